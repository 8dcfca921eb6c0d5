#pragma once
// The lookup tables: VAT rates, currencies, units and payment kinds (the last
// two with their names per language) and the languages. Every statement on
// these tables lives here; the settings window, the document module and the
// position editors open their lists through it.
//
// VAT rates and payment kinds carry a default flag (DEF = 1) that at most one
// row holds: setting it on one row clears it on every other, in one
// statement of the caller's transaction.

#include <QString>
#include <QVariant>
#include <vector>

namespace zdb {
class Database;
class Dataset;
class Transaction;
}  // namespace zdb

enum class TSlownik { Vat, Waluta, Jm, JmNazwa, Platnosc, PlatnoscNazwa, Jezyk };

// A currency and its rate to the base currency (the base currency has rate 1).
struct TWalutaKurs {
    QString waluta;
    double kurs = 0.0;
};

// Text id of the message for a row that is gone.
inline constexpr int kTxtSlownikBrakPozycji = 8300;

class TSlowniki {
public:
    // Statements run on `db` in `tr` (the default transaction when null).
    explicit TSlowniki(zdb::Database& db, zdb::Transaction* tr = nullptr);

    // Puts the table's select and its insert, update and delete statements on
    // `ds`; the caller opens it. VAT rates come sorted by rate; currencies
    // bring the base currency's symbol in WALUTA1. The name tables select the
    // names of their master's row (:JM, :PLATNOSC_SYMBOL): the caller links
    // the master. A language row is written back with all its printout texts
    // and read again after a post.
    static void Edycja(zdb::Dataset& ds, TSlownik s);
    // The select alone, for a read-only list (every column).
    static void Lista(zdb::Dataset& ds, TSlownik s);
    // The language codes alone.
    static void KodyJezykow(zdb::Dataset& ds);
    // The units with their names in `jezyk` (column JMN, null where a unit
    // has no name in that language).
    static void JednostkiWJezyku(zdb::Dataset& ds, const QVariant& jezyk);
    // The base currency (rate 1; empty when there is none), the first in the
    // table's order.
    QString WalutaBazowa() const;
    // The currency of customer `klientId` (empty when the customer has none
    // or it is not in the table), read through `q`, which stays open on it.
    static QString WalutaKlienta(zdb::Dataset& q, int klientId);
    // The statements of the two currency reads, for callers that prepare
    // their own (the pricing run): the rate of :WALUTA (column KURS) and the
    // base currency (columns WALUTA, KURS).
    static QString SqlKursWaluty();
    static QString SqlWalutaPodstawowa();
    // One language's row with its text templates (empty when there is none).
    static void Jezyk(zdb::Dataset& ds, const QString& jezyk);

    // The default VAT rate (0 when none is default) and the default payment
    // kind (empty when none), read through `q`, which is closed after.
    static double VatDomyslny(zdb::Dataset& q);
    static QString PlatnoscDomyslna(zdb::Dataset& q);
    // The base currency (rate 1; empty when there is none) and the rate of
    // `waluta` (-1 when there is no such currency), read through `q`, which
    // stays open on the row.
    static QString WalutaPodstawowa(zdb::Dataset& q);
    static double KursWaluty(zdb::Dataset& q, const QString& waluta);

    // The rates, ascending.
    std::vector<double> StawkiVat() const;
    // The currencies in the table's order.
    std::vector<TWalutaKurs> Waluty() const;

    // True for the tables with a default flag (VAT rates, payment kinds).
    static bool MaDomyslny(TSlownik s);
    // Makes the row with key `klucz` the only default, or (domyslny false)
    // leaves no default. A table without the flag is refused
    // (std::invalid_argument); a key no row has is refused with a message
    // (AppError) and nothing changes.
    void UstawDomyslny(TSlownik s, const QVariant& klucz, bool domyslny = true) const;

private:
    zdb::Database& m_db;
    zdb::Transaction* m_tr;
};
