#pragma once
// What the catalogue editors share, without a widget: the lookup lists and
// the choosers' statements (every value bound), the keys their symbol fields
// take, how a post error becomes a text, the margin that cancels a dealer
// discount, the list of selected types or items, and the language of a new
// name. Each editor's own statements, post errors, dataset setup and
// decisions live in its own logic file (SysEditLogika.h, TypEditLogika.h,
// CenEditLogika.h, GrupaEditLogika.h, CechaEditLogika.h), included at the end.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/db/Statement.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/RabatDealerskiLogika.h"

namespace zdb { class Database; class Transaction; class Dataset; }

namespace cennik {

// ---- Statements -------------------------------------------------------------

namespace sql {
// Lookup lists.
extern const QString Waluta;
extern const QString WalutaSymbole;
extern const QString Vat;
extern const QString Jezyk;
// The top group of a group.
extern const QString GrupaNadrzedna;
// Item chooser.
extern const QString WyborGr;
extern const QString WyborPodgrupy;
extern const QString WyborPozycje;
extern const QString GrupaPozycji;
// Feature chooser: every feature, or the features of one type; the values a system may use.
extern const QString WyborCechy;
extern const QString WyborCechyTypu;
extern const QString WyborWartosciCechy;
}  // namespace sql

// The placeholders of an "in" list, ":<prefix>0,:<prefix>1,...", one per key,
// with the keys put into `params`. Empty for no keys.
QString InLista(const QString& prefix, const QStringList& keys, QVariantMap& params);

// ---- Symbols and parameter names ------------------------------------------------

// The keys a symbol field takes.
enum class KlawiszeSymbolu {
    Pelne,        // "0"-"9", "A"-"Z", "a"-"z", "_"
    Male,         // "0"-"9", "a"-"z", "_" (shown upper case): items and groups
    Parametr,     // "0"-"9", "A"-"Z", "a"-"z"; a typed "_" is dropped
};
// A typed character: a blank becomes "_" (in every set); false drops it.
// Backspace (U+0008) always passes.
bool FiltrujKlawisz(KlawiszeSymbolu zestaw, QChar& c);
// A parameter name: a formula's reserved name (ignoring case) becomes "?".
QString NazwaParametru(const QString& text);

// ---- Discounts ----------------------------------------------------------------

// The combined dealer discount is RabatLaczny (RabatDealerskiLogika.h).
// The margin that cancels the combined discount of rabat1 and rabat2; none
// at a combined discount of -100 %.
std::optional<double> MarzaZnoszacaRabat(double rabat1, double rabat2);

// ---- Post errors ----------------------------------------------------------------

// A rule: a text in the server message gives a text id (with its Polish text)
// and the field that gets the focus (empty: unchanged).
struct RegulaBledu {
    QString fragment;
    int textId = 0;
    QString tekst;
    QString pole;
};
struct BladWpisu {
    QString tekst;        // translated
    QString pole;         // empty: the focus stays
    bool znany = false;   // a rule matched
};
// The first rule whose fragment the message holds; otherwise the message, after
// `prefiks` + "\r" when a prefix is given.
BladWpisu ZnajdzBlad(const std::vector<RegulaBledu>& reguly, const QString& komunikat,
                     const QString& prefiks = QString());

// Text ids of the catalogue editors' messages.
enum : int {
    kTxtBrakNazwy = 522,
    kTxtMarzaNiemozliwa = 9830,   // "Przy łącznym rabacie -100 % nie można wyliczyć marży."
    kTxtZaznaczone = 9831,        // "Zaznaczone:" (a blank and the count follow)
    kTxtWybierzCeche = 605,
};

// ---- Selected types and items ---------------------------------------------------

struct TCennikPK {
    QString cennik_symbol;
};

// The selected keys with which the type and item editors edit several records.
template <class PK> class TSelectedList {
public:
    PK& AddItem()
    {
        m_items.push_back(PK{});
        FIndex = static_cast<int>(m_items.size()) - 1;
        return m_items.back();
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    const PK& Item(int i) const { return m_items[static_cast<size_t>(i)]; }
    const std::vector<PK>& Items() const { return m_items; }
    void Clear() { m_items.clear(); FIndex = -1; }
    int FIndex = -1;

private:
    std::vector<PK> m_items;
};
using TTypList = TSelectedList<TTypPK>;
using TCennikList = TSelectedList<TCennikPK>;

// The keys to bind for an "in" list: with more than one item every item's
// symbol, otherwise the editor's own symbol.
QStringList SelKeys(const TTypList& list, const QString& own);
QStringList SelKeys(const TCennikList& list, const QString& own);

// ---- Rows --------------------------------------------------------------------------

// Silver rows: with more than one selected record, a row present in fewer of them.
bool WierszSrebrny(int count, int zaznaczonych);

// The language of a new name row: user INI [lng] jezyk (empty when missing),
// and writing it back after a name is posted.
QString JezykNazwy();
void ZapamietajJezykNazwy(const QString& jezyk);

// ---- Shared by the editors' logic ---------------------------------------------

// A dataset's insert, modify, delete and refresh statements, from one table of four.
void UstawUpdate(zdb::Dataset& ds, const QString (&u)[4]);

// A field of an in-memory list.
zdb::FieldDef PoleListy(const char* name, zdb::FieldType t, int size = 0);

namespace bledy {
// Texts of the refusals several editors share (inline, so that the editors' rule
// tables, built at start-up in their own files, find them made).
inline const QString kSymbolIstnieje = QStringLiteral("Element cennika o tym symbolu już istnieje.");   // 531
inline const QString kNazwaIstnieje = QStringLiteral("Nazwa w wybranym języku już istnieje.");          // 523
}  // namespace bledy

}  // namespace cennik

