#pragma once
// TFDokument: the window of one open document, an offer or an order with its
// service order and production order. It shows the window positions with
// their drawing and features, the add-ons and the services, and carries every
// action on the document in the tool bars of its top tabs. It owns the
// document's data module; the module reads the kind the user looks at and
// sets the unsaved-changes mark through this window (TDokumentContext).
//
// Protocol: create it with the opener as owner, set DOKUMENT_ID, OpenTables,
// exec, free. The actions on positions get their handlers through
// setObsluga; an action without a handler stays disabled.

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

#include "common/Common.h"
#include "documents/model/UDokumentContext.h"
#include "documents/window/DokumentLogika.h"
#include "platform/db/Dataset.h"

class QAction;
class QComboBox;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTabWidget;
class QToolBar;
namespace platform { class DataGrid; }
class TFDokumentDM;
class TKXLink;
class TKXPanel;

class TFDokument : public QDialog, public TDokumentContext {
    Q_OBJECT
public:
    TFDokument(TDokumentMainServices& main, QWidget* owner = nullptr);
    ~TFDokument() override;

    TFDokumentDM& dm() const { return *m_dm; }

    int DOKUMENT_ID = 0;
    void OpenTables();

    // TDokumentContext
    TTypDok ActiveTypdok() const override;
    bool BylaZmiana() const override { return TDokumentContext::BylaZmiana(); }
    void setBylaZmiana(bool v) override;

    bool Drukowanie() const { return m_drukowanie; }
    void setDrukowanie(bool v) { m_drukowanie = v; }
    bool Skrolowanie() const { return m_skrolowanie; }
    void setSkrolowanie(bool v);

    // Opens a dropped window file (supplied with the position actions).
    std::function<void(const QString&)> OtworzPlik;
    // Dropped files: one ".okn" file is opened; anything else is refused with a message.
    void Upusc(const QStringList& pliki);

    // The handler of an action (the actions on positions are supplied this way).
    void setObsluga(const QString& akcja, std::function<void()> obsluga);
    QAction* akcja(const QString& nazwa) const { return m_akcje.value(nazwa); }
    // The state the actions and tabs were last set from.
    const TDokumentStan& stan() const { return m_stan; }

    void UstawTytul();
    void UstawAkcje();
    void OdswiezPodglad();
    // The number of times the side panel was drawn (for tests and benchmarks).
    int liczbaPodgladow() const { return m_podglady; }

    // Saves; false (message shown, window stays) when the save failed.
    bool Zapisz();
    bool EdytujNaglowek();
    void Klient_ActionExecute();
    void OfertaZam_actionExecute();
    void DzieckoExecute(TTypDok typ);
    void JezykCloseUp();
    void Odswiez(bool jezyk);
    void Drukuj(int wydruk);   // TDokWydruk
    void PrzezPozycje(const std::function<void()>& praca);
    void Tekst(const QString& akcja);

    TKXPanel* Panel2;
    TKXLink* Klient_link;
    QComboBox* Jezyk_DBEdit;
    QTabWidget* Menu_PageControl;
    QWidget* zakladki[kDokZakladek];
    QToolBar* paski[kDokZakladek];
    QTabWidget* PageControl1;
    QWidget* okna_Tab;
    QWidget* Dodatki_Tab;
    QWidget* Uslugi_Tab;
    platform::DataGrid* Okno_DBG;
    platform::DataGrid* Dodatek_DBG;
    platform::DataGrid* Usluga_DBG;
    QSplitter* Splitter;
    QWidget* Right_Panel;
    QLabel* Rys_Image;
    QLabel* Widok_Label;
    QLabel* SysTyp_Label;
    QTableWidget* CechyOkna_ve;
    QPlainTextEdit* Opis_Memo;
    QLabel* Dodatek_image;
    QCheckBox* DrukujRys_CB;
    QPushButton* BitBtn1;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void budujAkcje();
    void budujUklad();
    void podlaczListy();
    void walutaDokumentu();
    void wykonaj(const QString& nazwa);
    bool mozeZamknac();
    void zapiszUklad();
    void przeniesPozycje();
    void zmianaZakladki(int index);
    void pokazKlienta();
    void pokazObrazekDodatku(zdb::Dataset& ds);
    TDokumentStanWe stanWe() const;
    void zastosuj(const TDokumentStan& s);
    void reopenRabatyKlienta();

    std::unique_ptr<TFDokumentDM> m_dm;
    QHash<QString, QAction*> m_akcje;
    QHash<QString, std::function<void()>> m_obsluga;
    TDokumentStan m_stan;
    TDokZakladka m_prevTab = dzOgolne;
    bool m_drukowanie = false;
    bool m_skrolowanie = false;
    bool m_otwieranie = false;
    bool m_zamykanie = false;
    bool m_zamkniete = false;
    int m_podglady = 0;
    QString m_walutaPoprzednia;
    zdb::Dataset::Event m_oknoScroll;
    bool m_oknoScrollOdpiety = false;
};

// An action of a window, added to it: its component name, designed caption
// and text id (0: none), and its shortcut ("" for none) within the window.
QAction* DodajAkcje(QWidget* okno, const char* nazwa, const char* tytul, int id, const char* klawisz);

// Opens a document in its window and shows it modally (the browser's Edycja).
void PokazDokument(TDokumentMainServices& main, QWidget* owner, int dokumentId);
