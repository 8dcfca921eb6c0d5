#pragma once
// TFopcje, "Opcje wydruku": the print options of the open document's kinds as
// check boxes bound to the user INI. Every click is stored at once; the one
// button closes the dialog. One set of boxes moves to whichever tab is active.
//
// Protocol: create it (the open document decides the tabs), set ActiveTypDok,
// show it modally, free it. PokazOpcjeWydruku does exactly that.

#include <QDialog>
#include <QMap>

#include "common/Common.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TKXCheckBoxInifile;
class TKXIniFile;
class TFDokumentDM;

class TFopcje : public QDialog {
    Q_OBJECT
public:
    // `dokument` is the kind of the open document; `uslugiDoZam` its USLUGIDOZAM.
    TFopcje(QWidget* owner, TTypDok dokument, bool uslugiDoZam);
    // The document open in `dm`.
    TFopcje(QWidget* owner, TFDokumentDM& dm);

    TTypDok ActiveTypDok() const { return FActiveTypDok; }
    void SetActiveTypDok(TTypDok kind);

    QString inisection;
    QTabWidget* PageControl1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QGroupBox* GroupOgolne = nullptr;
    QGroupBox* GroupOkna = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
    TKXIniFile* IniFile = nullptr;

    // The box of a key.
    TKXCheckBoxInifile* pole(const QString& key) const { return m_pola.value(key); }
    // The kind shown on a tab.
    TTypDok rodzajZakladki(int index) const;

    // The one button both confirms and cancels: every way out keeps the clicks and answers OK.
    void reject() override { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi(TTypDok dokument, bool uslugiDoZam);
    void zmianaStrony(int index);
    void zaleznosci(const QString& key);
    void wczytaj();

    TTypDok FActiveTypDok = tdOferta;
    TTypDok m_biezacy = tdOferta;   // the kind of the tab on show
    QMap<QString, TKXCheckBoxInifile*> m_pola;
};

// Creates the dialog for the open document, selects `kind`, shows it modally.
void PokazOpcjeWydruku(QWidget* owner, TFDokumentDM& dm, TTypDok kind);
