#pragma once
// What the item editor (TFCenEdit) decides, without a widget: its statements,
// the post errors of an item and its names, how its datasets are set up, what
// a new item holds, which fields the item row enables, which parts a top group
// shows, and the system list of one or several items.

#include <functional>

#include "pricelist/KatalogLogika.h"

namespace cennik {

namespace sql {
// Items.
extern const QString Cennik;
extern const QString CennikUpdate[4];
extern const QString CennikNazwa;
extern const QString CennikNazwaUpdate[4];
extern const QString CennikParam;
extern const QString CennikParamUpdate[4];
extern const QString Jm;
extern const QString SystemCennikWczytaj;  // "%1": the in-list of the selected items
extern const QString SystemCennikUsun;     // "%1": items, "%2": systems
extern const QString SystemCennikZapisz;
}  // namespace sql

namespace bledy {
extern const std::vector<RegulaBledu> Cennik, CennikNazwa;
}  // namespace bledy

// The editor's datasets: their names and statements, the generated key and
// the combined discount RABAT of the item, its names and parameters under it
// (a new parameter takes the item's key and WARTOSC 0), the lookup lists and
// the system list.
void UstawZbioryEdytoraPozycji(zdb::Dataset& cennik, zdb::Dataset& nazwy, zdb::Dataset& parametry,
                               zdb::Dataset& waluty, zdb::Dataset& vat, zdb::Dataset& jm, zdb::Dataset& jezyki,
                               zdb::Dataset& systemy);
// A new item of group `grupa`, numbered after `lp`: no margin, discounts,
// price or table, shown, for windows and offers, with the first currency,
// VAT rate and unit of the lookup lists (when they are open).
void NowaPozycja(zdb::Dataset& cennik, const QString& grupa, int lp, zdb::Dataset& waluty, zdb::Dataset& vat,
                 zdb::Dataset& jm);
// What the item row enables: the price (not from a table) and the item's own
// discounts and margin (not the system's).
struct PolaPozycji {
    bool cena = true;
    bool rabaty = true;
};
PolaPozycji WlaczonePola(zdb::Dataset& cennik);
// "Ceny w tabeli" ticked: the price is the table's, the row's own becomes 0.
void CenaZTabeli(zdb::Dataset& cennik);
// A unit "%" is priced in the base currency (asked for only then).
void WalutaJednostki(zdb::Dataset& cennik, const std::function<QString()>& walutaPodstawowa);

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

// ---- The system list of one or several items --------------------------------------

void PrzygotujListeSystemow(zdb::Dataset& cds);
void WczytajSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje,
                    const QString& cennikSymbol, const QString& jezyk);
void ZapiszSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje);

}  // namespace cennik
