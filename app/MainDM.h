#pragma once
// TFMainDM: the main data module. It owns the only database connection, the
// default transaction, the transaction of the settings row, the languages and
// settings datasets and the scratch queries, and offers the small database
// services every subsystem calls. No widget lives here; the login dialog is
// reached through a hook that the program installs.
//
// The services the document module needs (languages, currencies, defaults,
// savepoints, DBRefresh) are carried out by one TDokumentMainServices built
// over this module's connection and datasets; the same-named methods here
// delegate to it, and the program hands it to every document's context.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include "documents/model/UDokumentContext.h"   // VK_UP, VK_DOWN

class TFMainDM : public QObject {
    Q_OBJECT
public:
    explicit TFMainDM(QObject* parent = nullptr);
    ~TFMainDM() override;

    zdb::Database IBDatabase1;
    zdb::Transaction& IBTransaction1;     // the default transaction
    zdb::Transaction Ustawienia_IBT;      // the settings row
    zdb::Dataset Jezyk_IBQ;               // current row = document language
    zdb::Dataset Ustawienia_IBQ;
    zdb::Dataset KursWal_IBQ;
    zdb::Dataset IBQuery1;
    zdb::Dataset IBQuery2;

    // Shows the login form; true when the user signed in. Installed by the program.
    std::function<bool()> showLoginHook;

    // Creates the user folder and INI, runs the login and opens the tables.
    // False when the program has to end (login cancelled, folder not writable).
    bool DataModuleCreate();
    void openTables();

    QString WybranyJezyk();
    QString WalutaPodstawowa();
    QString WalutaKlienta(int klientId);
    double DajKursWal(const QString& waluta);
    double ZamienWalute(Currency c, const QString& waluta1, const QString& waluta2);
    double VatDef();
    QString PlatnoscDomyslna();
    QString Cennik_v();
    QString CennikWersja();
    bool EdycjaCennikaDozwolona();
    int GetGen(const QString& aName, int step);
    void SetGen(const QString& aName, int value);
    void SetSavePoint(const QString& nazwa);
    void RollbackSavePoint(const QString& nazwa);
    // Swaps the LP of the current row with its neighbour (key 38 up, 40 down).
    void ZamienPozycje(zdb::Dataset& ds, int key);
    // Renumbers LP 1..n in the dataset's order, keeping the current row.
    void ponumerujLP(zdb::Dataset& ds, const QString& keyFields);
    // Closes and reopens the dataset and goes back to the same row.
    void DBRefresh(zdb::Dataset& ds, const QString& keyFields);
    bool ShowLogin();

    // The database services for the document module, on this module's
    // connection and datasets (Ustawienia_IBQ, Jezyk_IBQ, IBQuery1, KursWal_IBQ).
    TDokumentMainServices& uslugiDokumentu() const;

private:
    void relocate(zdb::Dataset& ds, const QStringList& fields, const QVariantList& values);

    // Declared after the datasets it points to, so it is destroyed first.
    std::unique_ptr<TDokumentMainServices> m_uslugiDokumentu;
};

extern TFMainDM* FMainDM;


// The program version "major.minor.release".
QString VersionText();
