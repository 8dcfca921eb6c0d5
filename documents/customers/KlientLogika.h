#pragma once
// The decisions of the customer register that need no widget: the search
// conditions and how the search dialog changes them, the texts of post and
// delete errors, the delete statement for marked rows, the CSV export, the
// map and mail links, the incremental search of the list, and the
// statements of the register and its editor.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QVector>
#include <functional>

#include "platform/db/Dataset.h"   // zdb::UpdateSql

namespace klient {

// The parameters of Klient_IBQ besides TYP: LIKE patterns over the upper-cased columns.
struct WarunkiSzukania {
    QString nazwa = QStringLiteral("%");
    QString adres = QStringLiteral("%");
    QString miasto = QStringLiteral("%");
    QString kraj = QStringLiteral("%");
    QString nip = QStringLiteral("%");

    // Odśwież and opening: every condition "%".
    void resetuj() { *this = WarunkiSzukania(); }
    // The search dialog: each non-empty text becomes "%TEXT%"; empty ones
    // leave the earlier condition in force. With `dlugosc` (the length in
    // characters of a column: NAZWA, ADRES, MIASTO, KRAJ, NIP; 0 when not
    // known) a pattern longer than its column is cut to the column's length,
    // so the server never refuses the parameter.
    void zastosuj(const QString& nazwa, const QString& adres, const QString& miasto, const QString& kraj,
                  const QString& nip, const std::function<int(const QString& kolumna)>& dlugosc = {});
    QVariantMap parametry(int typ) const;
    bool operator==(const WarunkiSzukania&) const = default;
};

// The dialog's "Szukaj" button is enabled when any of the five texts is filled.
bool moznaSzukac(const QStringList& teksty);

// The text shown for a failed post of a customer row.
QString bladZapisu(const QString& serverText);
// The text shown for a failed delete.
QString bladUsuwania(const QString& serverText);
// The delete question; `zaznaczone` > 1 adds the count.
QString pytanieUsun(bool producent, int zaznaczone);

// One statement deleting the marked customers, one bound parameter per id.
struct Polecenie {
    QString sql;
    QVariantMap parametry;
};
Polecenie usunZaznaczonych(const QList<qint64>& ids);

// The list of one :TYP of customers under the search conditions (the
// parameters of WarunkiSzukania::parametry), in the order of the grid's
// sort columns `kolejnosc` (NAZWA when empty).
QString sqlListy(const QString& kolejnosc = QString());
// Insert, change, delete and read again of one KLIENT row by KLIENT_ID.
zdb::UpdateSql zapisKlienta();
// The cities (with their post codes) and the countries already typed in.
QString sqlMiast();
QString sqlKrajow();
// A customer's building addresses (:KLIENT_ID) and storing one of them.
QString sqlAdresow();
zdb::UpdateSql zapisAdresu();

// The CSV file of the marked rows: the titles line, then the rows; ";" between
// values, values holding ";", '"', CR or LF quoted (inner quotes doubled),
// UTF-8 with a byte order mark, CRLF line ends.
QByteArray csv(const QStringList& tytuly, const QVector<QStringList>& wiersze);
// What the export says before it asks for the file: only the marked rows
// (`zaznaczone` of them) are written.
inline constexpr int kTxtEksportZaznaczonych = 8200;
QString eksportZaznaczonych(int zaznaczone);
// The file name chosen for the export, ".csv" added when the name has no
// extension of its own.
QString plikCsv(const QString& wybrany);

// The web map search for a customer's address; the mail link of an address.
QUrl mapa(const QString& kraj, const QString& miasto, const QString& adres);
QUrl mailto(const QString& email);
// The error shown when no program (web browser, mail program) could be
// started for `url`: what went wrong, then the address on a line of its own
// for the user to copy.
inline constexpr int kTxtBrakProgramuDlaAdresu = 9620;
QString brakProgramuDlaAdresu(const QUrl& url);

// The incremental search of the list: typed characters build a prefix that
// lapses FindTimer's 2 seconds after the last key.
class SzukaniePrzyrostowe {
public:
    static constexpr qint64 OdstepMs = 2000;
    explicit SzukaniePrzyrostowe(std::function<qint64()> zegarMs);

    // A key in the grid; answers the prefix to locate (empty for control characters).
    QString klawisz(QChar c);
    // The timer's tick or leaving the column: the prefix ends.
    void koniec() { m_prefix.clear(); }
    // True when the prefix lapsed by now (the timer would have ticked); ends it then.
    bool wygasl();
    const QString& prefix() const { return m_prefix; }
    // The selected column's title: `tytul` with the prefix in brackets while searching.
    QString tytulKolumny(const QString& tytul) const;

private:
    std::function<qint64()> m_zegar;
    QString m_prefix;
    qint64 m_ostatni = 0;
};

}  // namespace klient
