#pragma once
// What the document data module needs around it, as explicit objects:
//
// - TDokumentMainServices: the services of the main data module (connection,
//   default transaction, scratch query, settings row, base currency, default
//   VAT and payment kind, savepoints, reopening a dataset on the same row).
//   The main data module lives in app/, above this folder, so the document
//   code reaches it only through this class. The main module owns one built
//   on its own connection and datasets and carries out its same-named
//   services through it; tests build one on a connection alone.
// - TDokumentContext: what the module reads from and sets on its document
//   window (the document kind, the unsaved-changes mark) and the message
//   service. The document window derives from it or forwards to it; pricing,
//   totals and printing can run in tests on a plain context.

#include <QString>
#include <QVariant>
#include <memory>

#include "common/Common.h"

namespace zdb { class Database; class Transaction; class Dataset; }
namespace platform { class MessageService; }

// Key codes of the position moves.
enum : int { VK_UP = 38, VK_DOWN = 40 };

class TDokumentMainServices {
public:
    // Uses the given datasets of the main module when not null (settings row,
    // languages, scratch query IBQuery1, currency query KursWal_IBQ); the
    // missing ones are created on `db` in its default transaction.
    explicit TDokumentMainServices(zdb::Database& db,
                                   zdb::Dataset* ustawienia = nullptr,
                                   zdb::Dataset* jezyk = nullptr,
                                   zdb::Dataset* ibQuery1 = nullptr,
                                   zdb::Dataset* kursWal = nullptr);
    virtual ~TDokumentMainServices();
    TDokumentMainServices(const TDokumentMainServices&) = delete;
    TDokumentMainServices& operator=(const TDokumentMainServices&) = delete;

    zdb::Database& IBDatabase1() const { return m_db; }
    zdb::Transaction& IBTransaction1() const;
    zdb::Dataset& IBQuery1() const { return *m_ibQuery1; }
    zdb::Dataset& KursWal_IBQ() const { return *m_kursWal; }
    // The settings row (opened on first use).
    zdb::Dataset& Ustawienia_IBQ() const;
    // The languages; the current row is the document language (opened on first use).
    zdb::Dataset& Jezyk_IBQ() const;

    // A column of the settings row; an invalid QVariant when there is no row.
    QVariant Ustawienie(const QString& column) const;

    virtual QString WybranyJezyk();
    // WALUTA of the rate-1 currency, read into KursWal_IBQ; empty when none.
    virtual QString WalutaPodstawowa();
    // WALUTA of the customer's currency, read with its KURS into KursWal_IBQ;
    // empty when the customer has no currency (KursWal_IBQ is then empty).
    virtual QString WalutaKlienta(int klientId);
    // The next value of a generator moved by `step`.
    virtual int GetGen(const QString& aName, int step);
    // Rate of a currency; -1 when unknown.
    virtual double DajKursWal(const QString& waluta);
    // The default VAT rate; 0 when none.
    virtual double VatDef();
    // The default payment kind; empty when none.
    virtual QString PlatnoscDomyslna();
    virtual void SetSavePoint(const QString& nazwa);
    virtual void RollbackSavePoint(const QString& nazwa);
    // Closes and reopens the dataset and goes back to the row with the same key.
    virtual void DBRefresh(zdb::Dataset& ds, const QString& keyFields);
    // Swaps the LP of the current row with the previous (VK_UP) or next
    // (VK_DOWN) row and reopens the list on the same place (the neighbour
    // now there); at either end nothing changes.
    virtual void ZamienPozycje(zdb::Dataset& ds, int key);

private:
    zdb::Database& m_db;
    std::unique_ptr<zdb::Dataset> m_ownUstawienia, m_ownJezyk, m_ownQuery1, m_ownKursWal;
    zdb::Dataset* m_ustawienia;
    zdb::Dataset* m_jezyk;
    zdb::Dataset* m_ibQuery1;
    zdb::Dataset* m_kursWal;
};

// What the document data module reads from and sets on the document window.
// Without a window it keeps the values itself.
class TDokumentContext {
public:
    explicit TDokumentContext(TDokumentMainServices& main, TTypDok typdok = tdOferta)
        : m_main(main), m_typdok(typdok) {}
    virtual ~TDokumentContext() = default;

    TDokumentMainServices& main() const { return m_main; }

    // The kind of document the window shows.
    virtual TTypDok ActiveTypdok() const { return m_typdok; }
    virtual void setActiveTypdok(TTypDok t) { m_typdok = t; }

    // The document has unsaved changes.
    virtual bool BylaZmiana() const { return m_bylaZmiana; }
    virtual void setBylaZmiana(bool v) { m_bylaZmiana = v; }

    // Message boxes and questions (the installed service unless one is given).
    platform::MessageService& messages() const;
    void setMessages(platform::MessageService* m) { m_messages = m; }

private:
    TDokumentMainServices& m_main;
    TTypDok m_typdok;
    bool m_bylaZmiana = false;
    platform::MessageService* m_messages = nullptr;
};
