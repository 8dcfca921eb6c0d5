#pragma once
// The price table editor without a screen: the table of a type (TABELATYP,
// with the forced feature items of its cells in TABELATYP_CECHA) or of an
// item (TABELACENNIK) held in memory datasets, the marking of cells by a
// condition, the feature set collected for "Zastosuj", the mark-down of
// cells, and the saving of all changes at once.
//
// The table rows carry the key they were read with (OLD_SZER, OLD_WYS) and a
// row number of the session (ROW_ID) that their feature rows refer to, so a
// renamed width or height keeps its cells' features. Saving writes against
// the table as read: deletions, then updates by the old key, then inserts;
// the features of a cell follow its key through the schema's cascade.
// Everything stays in memory, change log included, until the commit has
// succeeded, so a failed save can be retried.

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/db/Dataset.h"

class TDBTabModel;
namespace zdb { class Database; class Transaction; }

namespace cennik {

enum TTypTab { tTyp, tCennik };
enum TZaznaczanie { zzWszystko = 0, zzPow, zzSzer, zzWys, zzCena };

// Text ids of this unit's captions and messages.
enum : int {
    kTxtTabZaznaczone = 9900,   // "Zaznaczone: "
    kTxtTabZastosuj = 623,      // "Zastosuj"
    kTxtTabKolor = 8100,        // "Kolor komórki" (hint of the colour box)
};

// The quantity that Zaznacz compares for a cell: area in square metres
// (sizes in millimetres), width, height or price.
double WielkoscKomorki(TZaznaczanie zaznaczanie, int szer, int wys, double cena);
// q compared with v by ">", ">=", "=", "<=" or "<"; false for any other sign.
bool SpelniaZnak(double q, const QString& znak, double v);
// Marks (never unmarks) the price cells that meet the condition; zzWszystko
// marks every cell. Returns the number of marked cells afterwards.
int Zaznacz(TDBTabModel& tab, TZaznaczanie zaznaczanie, const QString& znak, double v);

// The mark-down of one price: (1 + procent/100) x cena rounded to two
// decimals (RoundMoney). -1 marks a size that cannot be made and stays.
double Przecenione(double cena, double procent);
// Marks down the marked price cells (tylkoZaznaczone) or all of them.
// Returns the number of cells changed. A mark-down that would leave a price
// zero or turn its sign raises AppError and changes nothing.
int Przecen(TDBTabModel& tab, double procent, bool tylkoZaznaczone);

// One forced feature item of a cell.
struct CechaKomorki {
    QString cecha;        // CECHA_SYMBOL
    QString cennik;       // CENNIK_SYMBOL
    QString cechaNazwa;
    QString cennikNazwa;
    bool operator==(const CechaKomorki&) const = default;
};

// The feature set that "Zastosuj" gives to the marked cells (SelCechy_cds):
// while at least one cell is marked, every visited cell adds its features
// (a feature already there is skipped, so the item first collected wins); a
// visit with no cell marked closes and empties it.
class ZbiorCech {
public:
    void odwiedz(int zaznaczonych, const QList<CechaKomorki>& cechyKomorki);
    bool otwarty() const { return m_otwarty; }
    const QList<CechaKomorki>& cechy() const { return m_cechy; }
    void zamknij();

private:
    bool m_otwarty = false;
    QList<CechaKomorki> m_cechy;
};

// The table of one type or item in memory, and its saving.
class TTabelaDane {
public:
    TTabelaDane(zdb::Database& db, zdb::Transaction& tr);
    ~TTabelaDane();

    // Reads the table of a type (with its cells' features, names in `jezyk`)
    // or of an item; the change log starts empty.
    void TabelaTyp(const QString& sysSymbol, const QString& typSymbol, const QString& jezyk);
    void TabelaCennik(const QString& cennikSymbol);

    TTypTab TypTab() const { return m_typTab; }
    const QString& SYS_SYMBOL() const { return m_sys; }
    const QString& TYP_SYMBOL() const { return m_typ; }
    const QString& CENNIK_SYMBOL() const { return m_cennik; }

    zdb::Dataset tabela_cds;   // SZER, WYS, CENA (, KOLOR, symbols), OLD_SZER, OLD_WYS, ROW_ID
    zdb::Dataset cecha_cds;    // the features of the current table row (type tables)

    // The features of the current table row.
    QList<CechaKomorki> cechyBiezacej();
    bool maCechy() { return !cecha_cds.isEmpty(); }
    // The ROW_ID of every table row that has feature rows.
    std::set<int> wierszeZCechami();
    // Sets a feature of the current cell: a new row, or the current feature
    // row replaced. False (nothing changed) when the cell already has that
    // feature in another row.
    bool ustawCeche(const CechaKomorki& c, bool nowa);
    // Deletes the current feature row (when there is one).
    void usunCeche();
    // Zastosuj: every marked cell, column by column and row by row, gets the
    // colour and exactly the given features, and loses its mark.
    void Zastosuj(TDBTabModel& tab, int kolor, const QList<CechaKomorki>& cechy);

    // Unsaved changes in the table or its features.
    bool zmiany() const;
    // Writes every change against the table as read and commits (retaining).
    // On an error the transaction is rolled back (retaining), the error
    // raised, and every change kept in memory. A cell another user changed
    // (price, colour or a forced item) or deleted since it was read raises
    // RecordChangedError or RecordDeletedError with the message for the user,
    // and nothing is written.
    void zapisz();

private:
    struct Wiersz { int szer = 0, wys = 0; Currency cena; bool bezCeny = false; QVariant kolor; };
    void otworzPamiec();
    void przyjmijStan();
    void zapiszTabele();
    void zapiszCechy();
    std::map<int, Wiersz> biezace();
    std::map<int, std::map<QString, QString>> cechyWszystkie();

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    TTypTab m_typTab = tTyp;
    QString m_sys, m_typ, m_cennik;
    int m_nastepnyId = 1;
    bool m_wczytywanie = false;
    std::map<int, Wiersz> m_wczytane;                            // by ROW_ID, as read or last saved
    std::map<int, std::map<QString, QString>> m_wczytaneCechy;   // ROW_ID -> feature -> item
};

}  // namespace cennik
