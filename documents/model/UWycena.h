#pragma once
// Pricing of a document's rows from the catalogue.
//
// TWycen prices the current row of the document data module's datasets: a
// sash (catalogue price from the type's formula or price table, the system's
// coefficient, currency rate and three discounts), a feature of a sash (size,
// quantity, list and discounted unit price, margin), a window add-on and a
// document add-on or service. Prices are stored per unit in the base
// currency. Row locks (BLOKADA_CENA, BLOKADA_ILOSC, BLOKADA_MARZA = 1) keep
// the values typed by hand.
//
// The catalogue (types, systems, items, their formulas, price tables and the
// currency rates) is read through TWycenaKatalog with bound parameters; one
// catalogue object can serve a whole pricing run, so every row is read once.
//
// Money is Currency throughout: a double (a formula's value, a rate, a
// discount factor) enters it rounded half to even at the fourth decimal,
// and the columns keep their own decimals (half to even as well).
// PoliczOkno holds the window total's arithmetic, RoundMoney at every step.

#include "common/Common.h"
#include "documents/model/DokumentFx.h"
#include "documents/model/UTabClass.h"
#include "platform/db/Currency.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TFDokumentDM;
namespace zdb { class Database; class Transaction; class Dataset; class Statement; struct FieldDef; }
namespace platform { class MessageService; }

// Text id of the pricing message of its own (the others are the catalogue's
// texts 279, 280, 285, 287, 382, 414 and 551).
enum : int {
    kTxtWycenaWymiar = 9390,   // "%1: wymiar z formuły poza zakresem: %2"
};

// ---- Money helpers ----------------------------------------------------------

// x × (1 + p/100), exact, rounded half to even at the fourth decimal.
Currency ZProcentem(Currency x, Currency procent);
// a × b / dzielnik, exact, rounded half to even at the fourth decimal.
Currency Iloczyn(Currency a, Currency b, std::int64_t dzielnik = 1);
// A percentage given as a double (a stored column read as a number) as Currency.
Currency Procent(double p);

// ---- Window total -----------------------------------------------------------

// A feature or window add-on as the window total reads it.
struct TPozycjaOkna {
    Currency ilosc;     // ILOSC
    Currency cena;      // CENA: unit cost after discounts
    Currency cenaCen;   // CENA_CEN: unit list price
    Currency marza;     // MARZA: margin percent
    bool procent = false;   // unit "%": the prices are a base and ILOSC the percentage
    bool rabat = false;     // RABAT flag: the window discount applies
};

// A sash of a window with its features.
struct TSkrzydloOkna {
    Currency oknoCena;      // OKNO_CENA
    Currency oknoCenaTab;   // OKNO_CENA_TAB
    Currency oknoMarza;     // OKNO_MARZA (percent)
    std::vector<TPozycjaOkna> cechy;
};

// The window's own price columns per piece: cost, list value and margin amount.
struct TCenyOkna {
    Currency cena;      // CENA
    Currency cenaCen;   // CENA_CEN
    Currency marza;     // MARZA
};

// The window total of a window with discount `rabat` (signed percent).
TCenyOkna PoliczOkno(Currency rabat, const std::vector<TSkrzydloOkna>& skrzydla,
                     const std::vector<TPozycjaOkna>& dodatki);

// ---- Catalogue ----------------------------------------------------------------

// Catalogue rows that pricing reads, each read once per catalogue object.
// The catalogue is read as of one moment, the first read (a read-only
// snapshot transaction of its own that lasts as long as the object): a price
// list changed and committed meanwhile by another user does not reach the
// rows priced with this object, so every row of a run is priced from the
// same list.
class TWycenaKatalog {
public:
    struct Typ {
        QString fcena;             // TYP.FCENA
    };
    struct System {
        Currency wspolczynnik;     // WSPOLCZYNNIK (null: 0)
        QString waluta;
        Currency rabat1, rabat2, rabat3, marza;
    };
    struct Cennik {
        Currency cena;
        QString waluta;
        QString jm;
        int tab = 0;
        QString filosc;
        Currency rabat1, rabat2, rabat3, marza;
        int rabatSystemu = 0;
    };
    struct TypCecha {
        QString filosc, fszer, fwys;
    };
    struct Domyslna {
        QString symbol, nazwa;
    };

    // `tr`: the document's transaction, for what is read of the document's own rows.
    TWycenaKatalog(zdb::Database& db, zdb::Transaction& tr);
    ~TWycenaKatalog();
    TWycenaKatalog(const TWycenaKatalog&) = delete;
    TWycenaKatalog& operator=(const TWycenaKatalog&) = delete;

    const Typ* typ(const QString& sys, const QString& typ);
    const System* system(const QString& sys);
    const Cennik* cennik(const QString& symbol);
    const TypCecha* typCecha(const QString& sys, const QString& typ, const QString& cecha);
    const std::vector<PriceTableRow>& tabelaTyp(const QString& sys, const QString& typ);
    const std::vector<PriceTableRow>& tabelaCennik(const QString& symbol);
    // The item a price-table cell forces for a feature, with its name in `jezyk`.
    const Domyslna* tabelaTypCecha(const QString& sys, const QString& typ, int szer, int wys,
                                   const QString& cecha, const QString& jezyk);
    // Rate of a currency (KURS: the value of one unit in the base currency); -1 when unknown.
    double kurs(const QString& waluta);
    // The currency with rate 1 (empty when there is none).
    const QString& walutaBazowa();
    // The formulas' lookups of the run this catalogue serves.
    TFxPamiec& pamiecFx() { return m_fx; }

    // A select of the catalogue with bound parameters, prepared once; the
    // rows it returns. `columns` (when given) receives the descriptions of the columns.
    std::vector<std::vector<QVariant>> rows(const QString& sql, const QVariantMap& params,
                                            std::vector<zdb::FieldDef>* columns = nullptr);
    // The same for a select of the document's rows, read through the
    // document's transaction (what this workstation holds, saved or not).
    std::vector<std::vector<QVariant>> rowsDokumentu(const QString& sql, const QVariantMap& params);

private:
    zdb::Statement& statement(const QString& sql, bool dokument);

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    std::unique_ptr<zdb::Transaction> m_migawka;   // the catalogue's snapshot
    std::unordered_map<QString, std::unique_ptr<zdb::Statement>> m_statements;
    std::unordered_map<QString, std::unique_ptr<zdb::Statement>> m_statementsDokumentu;
    TFxPamiec m_fx;
    std::map<std::pair<QString, QString>, std::optional<Typ>> m_typ;
    std::map<QString, std::optional<System>> m_system;
    std::map<QString, std::optional<Cennik>> m_cennik;
    std::map<std::tuple<QString, QString, QString>, std::optional<TypCecha>> m_typCecha;
    std::map<std::pair<QString, QString>, std::vector<PriceTableRow>> m_tabelaTyp;
    std::map<QString, std::vector<PriceTableRow>> m_tabelaCennik;
    std::map<std::tuple<QString, QString, int, int, QString>, std::map<QString, Domyslna>> m_tabelaTypCecha;
    std::map<QString, double> m_kurs;
    std::optional<QString> m_walutaBazowa;
};

// ---- The pricing object ----------------------------------------------------------

class TWycen : public TFxWycena {
public:
    // Prices rows of `dm` (which must be given), reading the catalogue
    // through `katalog` (a catalogue of its own when null).
    explicit TWycen(TFDokumentDM* dm, std::shared_ptr<TWycenaKatalog> katalog = nullptr);
    ~TWycen() override;

    // 1: price-table limits are enforced (a size outside the table is refused).
    int TABLOCK = 1;

    // The current sash: catalogue price, discounts and margin. Leaves the row
    // in edit state (the caller posts). Throws AppError for a type missing
    // from the catalogue and a system currency without a rate.
    void WycenSkrzydlo();
    // The current feature of the current sash; left in edit state.
    void WycenCeche();
    // The current row of a document add-on or service dataset; left in edit state.
    void WycenDodatek(zdb::Dataset& ds);
    // The current window add-on; left in edit state.
    void WycenOknoDodatek();

    // Table price of a window type at height x width, in the system's
    // currency. Throws AppError when the type has no price table.
    double DajCenaTypZTabeli(const QString& sysSymbol, const QString& typSymbol, int wys, int szer) override;
    // The formulas' lookups last as long as the catalogue of the run.
    TFxPamiec* pamiec() override { return &m_katalog->pamiecFx(); }
    // Table price at width x height: 0 for a zero size; a size outside the
    // table (limits on) shows its message and prices 0; a cell that cannot be
    // made shows text 382 and prices 0; a cell without guarantee shows text
    // 414 and prices its absolute value. The module's SZER_TAB and WYS_TAB
    // name the cell used (0 when no lookup ran or it was refused).
    Currency CenaZTabeli(int szer, int wys, const std::vector<PriceTableRow>& tabela);
    // The discount factor and margin of a system (factor 1 and margin 0 when
    // the system is not in the catalogue).
    void DajRabatSystemu(const QString& sysSymbol, double& rabat, Currency& marza);
    // Zero price, quantity, margin and size of the current feature (CENA_CEN stays).
    void ZerujCeche();
    // Sum of OKNO_CENA_TAB over the current window's sashes.
    Currency SumaCenTabOkna();

    TWycenaKatalog& katalog() { return *m_katalog; }

private:
    struct CenaPozycji;
    void cenaPozycji(const TWycenaKatalog::Cennik& c, const QString& symbol, int szer, int wys, double F,
                     CenaPozycji& out);
    Currency naBazowa(const QString& waluta, Currency x, const QString& symbol);
    void pokaz(int ikona, const QString& tekst);

    TFDokumentDM& m_dm;
    std::shared_ptr<TWycenaKatalog> m_katalog;
};

// Sets the formulas' pricing run to `wycena` for a scope and restores it.
class TWycenaWToku {
public:
    TWycenaWToku(TWycen& wycena, TDokumentFx& fx);
    TWycenaWToku(const TWycenaWToku&) = delete;
    TWycenaWToku& operator=(const TWycenaWToku&) = delete;

private:
    TFxWycenaWToku m_fx;
};
