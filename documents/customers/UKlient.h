#pragma once
// TFKlient: the register of customers (TYP 0) or producers (TYP 1) in its own
// transaction Klient_IBT; also the chooser of a document's customer (Wybierz).
// The grid offers marks, title sort and an incremental search by the selected
// column; the search dialog adds conditions, "Odśwież" resets them.
//
// Protocol: create it, set Producent and/or Wybierz, OpenTables, optionally
// locate Klient_IBQ on KLIENT_ID, show it modally (in chooser mode OK means
// the current row is the choice), free it. PokazKlientow does exactly that.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "documents/customers/KlientLogika.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class TDokumentMainServices;

class TFKlient : public QDialog {
    Q_OBJECT
public:
    TFKlient(QWidget* owner, zdb::Database& db);
    ~TFKlient() override;

    bool Wybierz() const { return FWybierz; }
    void SetWybierz(bool on);
    bool Producent() const { return FProducent; }
    void SetProducent(bool on);
    void OpenTables();

    zdb::Transaction Klient_IBT;
    zdb::Dataset Klient_IBQ;
    platform::DataGrid* Klient_DBG = nullptr;
    QLabel* title_Label = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer FindTimer;

    QAction* New_Action = nullptr;
    QAction* Edit_Action = nullptr;
    QAction* Del_Action = nullptr;
    QAction* refresh_Action = nullptr;
    QAction* Szukaj_Action = nullptr;
    QAction* Dok_Action = nullptr;
    QAction* Wybierz_Action = nullptr;
    QAction* Zapisz_Action = nullptr;
    QAction* Action1 = nullptr;   // Mapa
    QAction* zamknij_Action = nullptr;

    // The program's document services, when the caller has them: the
    // customer editor shows the names of its discount rows and chooses their
    // items in the current document language. Without them the default
    // language is used.
    TDokumentMainServices* Uslugi = nullptr;

    // The conditions of the list in force.
    const klient::WarunkiSzukania& warunki() const { return m_warunki; }

    // Incremental search with `prefix` on the selected column (empty: ends it).
    void Szukaj(const QString& prefix);
    // Deletes the marked rows (the current one without marks); throws zdb::DbError.
    void UsunZaznaczonych();
    void DelExecute();
    void RefreshExecute();
    void SzukajExecute();
    void ZapiszExecute();
    void MapaExecute();

    // Replaceable by tests and callers: the save dialog (empty: cancelled), the
    // opening of a link, the search dialog's run (before it is shown), the
    // customer editor (New and Edycja; none: the actions are off) and the
    // documents of a customer (Dokumenty).
    std::function<QString(QWidget*)> plikCsv;
    std::function<void(const QUrl&)> otworzLink;
    std::function<void(QDialog&)> przedSzukaniem;
    std::function<bool(TFKlient&)> edytorKlienta;
    std::function<void(TFKlient&, qint64 klientId)> dokumentyKlienta;

protected:
    void done(int result) override;

private:
    void setupUi();
    void NowyEdycja(bool nowy);
    void wybierzLubDokumenty();
    void pokazLiczbe();
    QString kolumna() const;
    int typ() const { return FProducent ? 1 : 0; }

    bool FWybierz = false;
    bool FProducent = false;
    QString FFindKey;
    QString ftitle;
    klient::WarunkiSzukania m_warunki;
};

// Shows the register (or chooser) modally; answers true when a row was chosen
// (chooser: *wybrany gets its KLIENT_ID). `klientId` preselects a row.
bool PokazKlientow(QWidget* owner, zdb::Database& db, bool wybierz, bool producent, qint64 klientId = 0,
                   qint64* wybrany = nullptr, const std::function<void(TFKlient&)>& przedPokazaniem = {});

// The register as the chooser of a document's or an invoice's customer,
// located on `klientId`; the chosen KLIENT_ID, 0 when cancelled.
int WybierzKlienta(QWidget* owner, TDokumentMainServices& uslugi, int klientId);
