#pragma once
// TFOfertaEdit: the header dialog of a document (offer, order, service order,
// production order): number, dates, description, customer, realised flag,
// payment terms and advance, construction address, and for a production
// order the producer and whether add-ons go with it. A header confirmed with
// both number parts blank gets the kind's next number.
//
// Protocol: create it with the caller as owner, setTypDok, optionally point
// Dokument_DS at the service or production order, OpenTables, exec, free.
// The caller has put the row into insert or edit; OK numbers and posts it,
// anything else cancels it.

#include <QDialog>
#include <memory>

#include "common/Common.h"
#include "platform/ui/DataControls.h"
#include "platform/db/Dataset.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDokumentSuma;
class TFDokumentDM;
class TKXNumEdit;

class TFOfertaEdit : public QDialog {
    Q_OBJECT
public:
    TFOfertaEdit(TFDokumentDM& dm, QWidget* owner);
    ~TFOfertaEdit() override;

    void setTypDok(TTypDok typ);
    TTypDok typDok() const { return m_typDok; }
    // The header row edited (the document's header unless re-pointed).
    zdb::Dataset* Dokument_DS;
    void OpenTables();
    // Gives the row its number when both parts are blank.
    bool NadajNumer();   // true when the number was given now
    void pokazNumer();

    QTabWidget* PageControl1;
    QWidget* Oferta_tab;
    QWidget* Zlecenie_Tab;
    QWidget* platnosc_tab;
    QWidget* AdresBud_Tab;
    // General tab.
    QLineEdit* NR1;
    QLineEdit* NR2;
    platform::DBDateEdit* DATA;
    QLabel* termin_Label;
    platform::DBDateEdit* Termin_DBEdit;
    QPlainTextEdit* OPIS;
    QLineEdit* Klient_Edit;
    QToolButton* Klient_SB;
    QCheckBox* zrealizowane_CB;
    // Production-order tab.
    QLineEdit* KlientZlec_Edit;
    QLineEdit* NR1_Zlec;
    QLineEdit* NR2_Zlec;
    platform::DBDateEdit* DATA_Zlec;
    QPlainTextEdit* OPIS_Zlec;
    QCheckBox* DodatkiDoZlec_CB;
    QComboBox* Producent_cb;
    // Payment tab.
    QComboBox* Platnosc_cb;
    platform::DBDateEdit* DataZaplaty_Edit;
    QComboBox* ZalPlatnosc_cb;
    platform::DBDateEdit* DataZaplatyZal_Edit;
    TKXNumEdit* Zal_DBEdit;
    TKXNumEdit* ZalProc_Edit;
    // Construction address.
    QComboBox* KlientAdres_cb;
    QPushButton* OK_btn;
    QPushButton* Anuluj_btn;

    zdb::Dataset Producent_IBQ;
    zdb::Dataset Platnosc_IBQ;
    zdb::Dataset KlientAdres_IBQ;

    void Klient_SBClick();
    void Zal_DBEditExit();
    void ZalProc_EditExit();

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void wczytaj();
    bool zapiszPola();
    Currency bruttoZaliczki() const;
    void pokazKlienta();

    TFDokumentDM& m_dm;
    TTypDok m_typDok = tdOferta;
    std::unique_ptr<TDokumentSuma> doksuma;
    bool m_zmianaKlienta = false;
};

// The protocol as one call; true when the dialog closed with OK.
bool PokazNaglowek(TFDokumentDM& dm, QWidget* owner, TTypDok typ, zdb::Dataset* ds = nullptr);
