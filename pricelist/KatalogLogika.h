#pragma once
// What the catalogue editors decide, without a widget: the statements they
// run (every value bound), the keys their symbol fields take, the texts of
// their post errors, the margin that cancels a dealer discount, which parts
// of the item editor a top group shows, the list of selected types or items
// and the feature and system lists that several types or items share.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "pricelist/CennikHooks.h"
#include "pricelist/RabatDealerskiLogika.h"

namespace zdb { class Database; class Transaction; class Dataset; }

namespace cennik {

// ---- Statements -------------------------------------------------------------

namespace sql {
// Systems.
extern const QString System;
extern const QString SystemUpdate[4];      // insert, modify, delete, refresh
extern const QString SystemNazwa;
extern const QString SystemNazwaUpdate[4];
extern const QString SystemParam;
extern const QString SystemParamUpdate[4];
extern const QString Waluta;
extern const QString WalutaSymbole;
extern const QString Vat;
extern const QString Jezyk;
// Types.
extern const QString Typ;
extern const QString TypUpdate[4];
extern const QString TypNazwa;
extern const QString TypNazwaUpdate[4];
extern const QString TypCechaWczytaj;      // "%1": the in-list of the selected types
extern const QString TypCechaUsun;         // "%1": types, "%2": features
extern const QString TypCechaZapisz;
extern const QString TypCechaLp;         // "%1": the moved features
extern const QString TypCechaUstawLp;
extern const QString RysNazwy;             // names of a drawing
// Items.
extern const QString Cennik;
extern const QString CennikUpdate[4];
extern const QString CennikNazwa;
extern const QString CennikNazwaUpdate[4];
extern const QString CennikParam;
extern const QString CennikParamUpdate[4];
extern const QString Jm;
extern const QString GrupaNadrzedna;
extern const QString SystemCennikWczytaj;  // "%1": the in-list of the selected items
extern const QString SystemCennikUsun;     // "%1": items, "%2": systems
extern const QString SystemCennikZapisz;
// Groups and features.
extern const QString CennikGr;
extern const QString CennikGrUpdate[4];
extern const QString CennikGrNazwa;
extern const QString CennikGrNazwaUpdate[4];
extern const QString Cecha;
extern const QString CechaUpdate[4];
extern const QString CechaNazwa;
extern const QString CechaNazwaUpdate[4];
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

namespace bledy {
extern const std::vector<RegulaBledu> System, SystemNazwa;
extern const std::vector<RegulaBledu> Typ, TypNazwa;
extern const std::vector<RegulaBledu> Cennik, CennikNazwa;
extern const std::vector<RegulaBledu> Grupa, GrupaNazwa;
extern const std::vector<RegulaBledu> Cecha, CechaNazwa;
}  // namespace bledy

// Text ids of the catalogue editors' messages.
enum : int {
    kTxtBrakNazwy = 522,
    kTxtMarzaNiemozliwa = 9830,   // "Przy łącznym rabacie -100 % nie można wyliczyć marży."
    kTxtZaznaczone = 9831,        // "Zaznaczone:" (a blank and the count follow)
    kTxtWybierzCeche = 605,
};

// ---- The item editor by top group ----------------------------------------------

struct WidokPozycji {
    bool parametry = true;      // "Parametry" tab
    bool rysunek = true;        // "Rysunek" tab
    bool cenaPanel = true;      // currency, VAT, unit, table flag, quantity, discounts
    bool iloscPanel = true;     // quantity panel
    bool doOknaOferty = false;  // "Do okna", "Do oferty"
    bool cenaProcent = false;   // the label after the price shows "%"
    int fxTyp = 0;              // kind of the quantity formula (TTypFx)
};
WidokPozycji WidokDlaGrupy(const QString& gr);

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

// ---- The feature list of one or several types --------------------------------------

// The fields of TypCecha_cds, its unique key (CECHA_SYMBOL) and its order (LP).
void PrzygotujListeCech(zdb::Dataset& cds);
// Loads the features of the selected types (`typy`, in-list keys) of the
// system: the first type's item of a feature stays; `count` counts the types
// holding the feature with that item. Then LP 1..n and the change log merged.
void WczytajCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QString& sysSymbol,
                  const QStringList& typy, const QString& jezyk);
// Writes the list's changes into every selected type (pairs of system and
// type): features deleted from the list, and the old feature of a row whose
// feature was changed, are deleted; every new or changed row is written
// (FRYS of an existing row is kept). With several types, a row moved (LP
// its only change) is written into no type: the moved features a type has
// take that type's own LP values in the list's order, and a type without a
// feature never gets it from a move. Nothing runs without changes.
void ZapiszCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const std::vector<TTypPK>& typy);
// Numbers LP 1..n over the list's own order (the LP order switched off meanwhile).
void PonumerujCechy(zdb::Dataset& cds);

// ---- The system list of one or several items --------------------------------------

void PrzygotujListeSystemow(zdb::Dataset& cds);
void WczytajSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje,
                    const QString& cennikSymbol, const QString& jezyk);
void ZapiszSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje);

// ---- Rows --------------------------------------------------------------------------

// Silver rows: with more than one selected record, a row present in fewer of them.
bool WierszSrebrny(int count, int zaznaczonych);

// The language of a new name row: user INI [lng] jezyk (empty when missing),
// and writing it back after a name is posted.
QString JezykNazwy();
void ZapamietajJezykNazwy(const QString& jezyk);

}  // namespace cennik
