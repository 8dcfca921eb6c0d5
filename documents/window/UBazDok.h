#pragma once
// TFBazDok: the document browser. Four tabs list offers, orders (with their
// service and production orders), invoices and delivery notes, of one
// customer or all, and optionally only the signed-in user's; from here the
// user starts a new document, edits, copies, deletes, saves to and imports
// from files, searches by number and toggles the realised and paid flags.
//
// Protocol: create it with the caller as owner, set TYPDOK (and KLIENT_ID),
// OpenTables, exec, free.

#include <QDialog>
#include <functional>
#include <memory>

#include "common/Common.h"
#include "documents/window/BazDokLogika.h"
#include "platform/db/Dataset.h"

class QAction;
class QLabel;
class QStatusBar;
class QTabWidget;
class QToolBar;
namespace platform { class DataGrid; }
class TDokumentMainServices;
class TKXCheckBoxInifile;
class TKXIniFile;
class TKXPanel;

class TFBazDok : public QDialog {
    Q_OBJECT
public:
    TFBazDok(TDokumentMainServices& main, QWidget* owner = nullptr);
    ~TFBazDok() override;

    void setTYPDOK(TTypDok typ) { m_typDok = typ; }
    int KLIENT_ID = 0;
    void OpenTables();

    TKXPanel* Panel2;
    QLabel* title_Label;
    QTabWidget* PageControl1;
    QWidget* oferty_tab;
    QWidget* Zam_tab;
    QWidget* Faktura_tab;
    QWidget* wz_tab;
    platform::DataGrid* Oferta_DBG;
    platform::DataGrid* Zam_DBG;
    platform::DataGrid* faktura_DBG;
    platform::DataGrid* WZ_DBG;
    TKXCheckBoxInifile* mojedok_cb;
    TKXIniFile* IniFile;
    QStatusBar* StatusBar1;

    zdb::Dataset Oferta_IBQ;
    zdb::Dataset Zamowienie_IBQ;
    zdb::Dataset Faktura_IBQ;
    zdb::Dataset WZ_IBQ;

    QAction* akcja(const QString& nazwa) const;
    TBazDokZakladka zakladka() const;
    // The list of the active tab.
    zdb::Dataset& lista() const;
    platform::DataGrid* siatka() const;
    // "today" of the overdue marks (tests set it).
    QDate dzis;

    void New_ActionExecute();
    void Edit_ActionExecute();
    void Del_ActionExecute();
    void refresh_ActionExecute();
    void Szukaj_ActionExecute();
    void Kopiuj_ActionExecute();
    void Zapisz_ActionExecute();
    void Otworz_ActionExecute();
    void OtworzPlik(const QString& plik);
    void Upusc(const QStringList& pliki);
    // Flips the realised (orders) or paid (invoices) flag of the current row.
    void Przelacz();
    void done(int r) override;

protected:
    bool event(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void budujUklad();
    static QVariant wartosc(zdb::Dataset& ds, int row, const char* pole);
    // The user INI opened and the check boxes bound to it read again.
    void wczytajOpcje();
    void zmianaZakladki(int index);
    void otworzListe(TBazDokZakladka z, bool odNowa);
    void status();
    void wykonaj(const QString& nazwa);
    void ustawAkcje();
    TBazDokWarunki warunki(TBazDokZakladka z) const;
    void lokalizuj(const QVariant& id);
    // Runs an action that opens another window, unless one is running; the
    // list is read afresh after it, however it ended.
    void naWylacznosc(const std::function<void()>& f);

    TDokumentMainServices& m_main;
    TTypDok m_typDok = tdOferta;
    TBazDokWarunki m_szukaj;   // the number search (where_sql)
    bool m_zajety = false;
    QHash<QString, QAction*> m_akcje;
    QToolBar* m_paski[4] = {};
};

// The browser as one call: opens on the kind for the customer (0: all).
void PokazBazeDokumentow(TDokumentMainServices& main, QWidget* owner, TTypDok typ, int klientId = 0);
