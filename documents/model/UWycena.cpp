/*
 * Prices the lines of a window document: sashes, their features, window extras and document
 * extras. TWycenaKatalog reads catalogue rows through its own read-only transaction and keeps them
 * in maps, including the fact that a row was not found. TWycen takes a price from a formula, a
 * price table or the item itself, applies discounts, converts to the base currency and writes the
 * result into the current dataset row, which it leaves unposted. Sashes must be priced before
 * their percentage features and percentage window extras, which take OKNO_CENA_TAB as their base.
 * PoliczOkno then adds finished lines up without touching the database.
 */
#include "documents/model/UWycena.h"

#include "common/Slowniki.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentSql.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Serves both as a dataset column name and as a query parameter name, so the two must stay the
// same.
const QString kCennikSymbol = QStringLiteral("CENNIK_SYMBOL");

// Quotient rounded half to even (the currency type's rounding).
constexpr auto podzielHalfEven = [](__int128 num, __int128 den) { return divideHalfEven(num, den); };

// A column value of a catalogue row as Currency (null: 0).
Currency kwota(const QVariant& v, const zdb::FieldDef& def)
{
    // A Numeric column arrives as an unscaled integer, so the column's scale is needed to place
    // the decimal point: 12345 with scale 2 is 123.45.
    if (!v.isValid() || v.isNull()) return Currency();
    switch (def.type) {
    case zdb::FieldType::Numeric: return Currency::fromScaled(v.toLongLong(), def.scale);
    case zdb::FieldType::Integer: return Currency::fromInt(v.toLongLong());
    default: return Currency::fromDouble(v.toDouble());
    }
}

// Byte arrays are decoded as UTF-8 here; null becomes an empty text, so callers need no null check
// of their own.
QString tekst(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Null counts as 0, which for the flag columns read this way means the option is off.
int calkowita(const QVariant& v) { return v.isValid() && !v.isNull() ? int(v.toLongLong()) : 0; }

// A value rounded half to even to `decimals` decimals as a person reads it
// (1.2345 is a tie), via the value's decimal text.
double zaokraglij(double v, int decimals)
{
    // Ten decimals turn v into v × 10^10, and 9.0e8 × 10^10 = 9 × 10^18 still fits a signed 64-bit
    // integer. Larger values, infinities and NaN cannot take the text route and are rounded in
    // binary instead.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e8) return std::nearbyint(v * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    // Ten decimals hide the binary error of the double. For 1.2345 and 3 decimals the digits are
    // 12345000000, divided by 10^7 that is exactly 1234.5, and half to even gives 1234, so 1.234.
    QString s = QString::number(v, 'f', 10);
    const bool minus = s.startsWith(u'-');
    if (minus) s.remove(0, 1);
    s.remove(u'.');
    const __int128 n = s.toLongLong() * (minus ? -1 : 1);
    __int128 den = 1;
    // The digits carry ten decimals, so the divisor is 10^(10 - decimals); `decimals` must not
    // exceed 10.
    for (int i = decimals; i < 10; ++i) den *= 10;
    return double(podzielHalfEven(n, den)) / std::pow(10.0, decimals);
}

// Folds three discounts into one multiplier. Callers compute the discounted price as list price ×
// this factor, so 1.0 leaves a price unchanged.
double czynnik(Currency r1, Currency r2, Currency r3)
{
    return CombinePercents({r1.toDouble(), r2.toDouble(), r3.toDouble()}, 1);
}

// A dataset without the column reads as 0, so a BLOKADA_ flag that does not exist locks nothing.
int flaga(zdb::Dataset& ds, const char* pole)
{
    const int i = ds.fieldIndex(QString::fromLatin1(pole));
    return i < 0 ? 0 : ds.field(i).asInteger();
}

}  // namespace

// ---- Money helpers ------------------------------------------------------------

Currency ZProcentem(Currency x, Currency procent)
{
    // x × (100 + p) / 100 with p in ten-thousandths: den = 100 × 10^4.
    return Currency::fromRaw(podzielHalfEven(__int128(x.raw()) * (__int128(1000000) + procent.raw()), 1000000));
}

// Both raw values carry Scale, so their product carries it twice and one Scale is divided out; 128
// bits hold the intermediate product. With dzielnik 100 the first factor is a percentage: 10 of
// 250 gives 25. Rounding happens once, in the single division.
Currency Iloczyn(Currency a, Currency b, std::int64_t dzielnik)
{
    return Currency::fromRaw(podzielHalfEven(__int128(a.raw()) * b.raw(), __int128(Currency::Scale) * dzielnik));
}

Currency Procent(double p) { return Currency::fromDouble(p); }

// ---- Window total ---------------------------------------------------------------

TCenyOkna PoliczOkno(Currency rabat, const std::vector<TSkrzydloOkna>& skrzydla, const std::vector<TPozycjaOkna>& dodatki)
{
    TCenyOkna w;
    // Adds one feature or extra to the totals. The amounts are rounded line by line, so the totals
    // are sums of rounded lines and may differ from rounding one grand sum.
    auto pozycja = [&](const TPozycjaOkna& p) {
        // A "%" line: ILOSC is the percentage of the prices.
        const std::int64_t dzielnik = p.procent ? 100 : 1;
        const Currency FL = RoundMoney(Iloczyn(p.ilosc, p.cenaCen, dzielnik));
        const Currency FC = RoundMoney(Iloczyn(p.ilosc, p.cena, dzielnik));
        // Margin goes on first and the discount is taken from the increased price, with rounding
        // in between. A reduction is a negative rabat: cost 100, margin 20 and rabat -10 give 120,
        // then 108.
        Currency FS = RoundMoney(ZProcentem(FC, p.marza));
        if (p.rabat) FS = RoundMoney(ZProcentem(FS, rabat));
        // What is added is the gain left after the discount, 8 in the case of 108 against 100. It
        // turns negative when the discount outweighs the margin.
        w.marza += FS - FC;
        w.cenaCen += FL;
        w.cena += FC;
    };
    for (const TSkrzydloOkna& s : skrzydla) {
        // Same order as for a line, margin then discount, but a sash has no flag to opt out of the
        // discount. Its cost and catalogue price are added as they stand, without rounding here.
        const Currency S1 = RoundMoney(ZProcentem(s.oknoCena, s.oknoMarza));
        const Currency S2 = RoundMoney(ZProcentem(S1, rabat));
        w.marza += S2 - s.oknoCena;
        w.cenaCen += s.oknoCenaTab;
        w.cena += s.oknoCena;
        for (const TPozycjaOkna& c : s.cechy) pozycja(c);
    }
    for (const TPozycjaOkna& d : dodatki) pozycja(d);
    return w;
}

// ---- Catalogue --------------------------------------------------------------------

TWycenaKatalog::TWycenaKatalog(zdb::Database& db, zdb::Transaction& tr)
    : m_db(db), m_tr(tr),
      m_migawka(std::make_unique<zdb::Transaction>(
          db, zdb::Transaction::Concurrency | zdb::Transaction::ReadOnly | zdb::Transaction::NoWait))
{
}

// Statements prepared on the snapshot transaction are released before it is committed. A
// destructor must not let an exception out, hence the catch around the commit.
TWycenaKatalog::~TWycenaKatalog()
{
    m_statements.clear();
    if (m_migawka->inTransaction()) {
        try {
            m_migawka->commit();
        } catch (const std::exception&) {
            // Only read: the transaction is dropped with its object.
        }
    }
}

// Prepares each SQL text once per cache. Document queries run on the caller's transaction and so
// see changes made in it; catalogue queries run on this object's own read-only transaction. The
// caches are separate because a statement is tied to the transaction it was prepared with.
zdb::Statement& TWycenaKatalog::statement(const QString& sql, bool dokument)
{
    auto& lista = dokument ? m_statementsDokumentu : m_statements;
    auto it = lista.find(sql);
    if (it != lista.end()) return *it->second;
    zdb::Transaction* tr = &m_tr;
    // The snapshot starts with the first catalogue statement, not with the object, and that moment
    // decides which catalogue state is read.
    if (!dokument) {
        m_migawka->ensureStarted();
        tr = m_migawka.get();
    }
    auto s = std::make_unique<zdb::Statement>(m_db, tr);
    s->prepare(sql);
    // The map owns the statement through a pointer, so the returned reference survives later
    // insertions.
    return *lista.emplace(sql, std::move(s)).first->second;
}

std::vector<std::vector<QVariant>> TWycenaKatalog::rows(const QString& sql, const QVariantMap& params,
                                                       std::vector<zdb::FieldDef>* columns)
{
    zdb::Statement& s = statement(sql, false);
    // The column definitions are handed out because kwota needs the type and scale to interpret
    // raw values.
    if (columns) *columns = s.columns();
    return s.rows(params);
}

// Results are not kept: only the prepared statement is reused, so a changed document is read
// afresh on every call.
std::vector<std::vector<QVariant>> TWycenaKatalog::rowsDokumentu(const QString& sql, const QVariantMap& params)
{
    return statement(sql, true).rows(params);
}

// Returns a pointer into the cache, or null for an unknown type. The miss is stored as an empty
// optional, so asking again runs no second query; the lookups below follow the same pattern.
const TWycenaKatalog::Typ* TWycenaKatalog::typ(const QString& sys, const QString& typ)
{
    auto key = std::make_pair(sys, typ);
    auto it = m_typ.find(key);
    if (it == m_typ.end()) {
        const auto r = rows(sqlWycenaTyp(),
                            {{QStringLiteral("SYS_SYMBOL"), sys}, {QStringLiteral("TYP_SYMBOL"), typ}});
        std::optional<Typ> v;
        if (!r.empty()) v = Typ{tekst(r[0][0])};
        it = m_typ.emplace(key, v).first;
    }
    return it->second ? &*it->second : nullptr;
}

const TWycenaKatalog::System* TWycenaKatalog::system(const QString& sys)
{
    auto it = m_system.find(sys);
    if (it == m_system.end()) {
        std::vector<zdb::FieldDef> c;
        const auto r = rows(sqlWycenaSystem(), {{QStringLiteral("SYS_SYMBOL"), sys}}, &c);
        std::optional<System> v;
        if (!r.empty()) {
            // Values are matched by position: the select list of sqlWycenaSystem and the field
            // order of System must both agree with these indexes, with text in column 1 and
            // amounts in the others.
            v = System{kwota(r[0][0], c[0]), tekst(r[0][1]), kwota(r[0][2], c[2]), kwota(r[0][3], c[3]),
                       kwota(r[0][4], c[4]), kwota(r[0][5], c[5])};
        }
        it = m_system.emplace(sys, v).first;
    }
    return it->second ? &*it->second : nullptr;
}

const TWycenaKatalog::Cennik* TWycenaKatalog::cennik(const QString& symbol)
{
    auto it = m_cennik.find(symbol);
    if (it == m_cennik.end()) {
        std::vector<zdb::FieldDef> c;
        const auto r = rows(sqlWycenaCennik(), {{kCennikSymbol, symbol}}, &c);
        std::optional<Cennik> v;
        if (!r.empty()) {
            // Positions follow the select list of sqlWycenaCennik; moving a column there means
            // renumbering here, for the value and its definition alike.
            const auto& w = r[0];
            Cennik k;
            k.cena = kwota(w[0], c[0]);
            k.waluta = tekst(w[1]);
            k.jm = tekst(w[2]);
            k.tab = calkowita(w[3]);
            k.filosc = tekst(w[4]);
            k.rabat1 = kwota(w[5], c[5]);
            k.rabat2 = kwota(w[6], c[6]);
            k.rabat3 = kwota(w[7], c[7]);
            k.marza = kwota(w[8], c[8]);
            k.rabatSystemu = calkowita(w[9]);
            v = k;
        }
        it = m_cennik.emplace(symbol, v).first;
    }
    return it->second ? &*it->second : nullptr;
}

const TWycenaKatalog::TypCecha* TWycenaKatalog::typCecha(const QString& sys, const QString& typ, const QString& cecha)
{
    // The same feature can carry different formulas in different types, so all three symbols form
    // the key.
    auto key = std::make_tuple(sys, typ, cecha);
    auto it = m_typCecha.find(key);
    if (it == m_typCecha.end()) {
        const auto r = rows(sqlWycenaTypCecha(),
                            {{QStringLiteral("SYS_SYMBOL"), sys}, {QStringLiteral("TYP_SYMBOL"), typ},
                             {QStringLiteral("CECHA_SYMBOL"), cecha}});
        std::optional<TypCecha> v;
        if (!r.empty()) v = TypCecha{tekst(r[0][0]), tekst(r[0][1]), tekst(r[0][2])};
        it = m_typCecha.emplace(key, v).first;
    }
    return it->second ? &*it->second : nullptr;
}

namespace {

// Reads the width, height and price columns in that order. Rows stay in query order, since
// TTabClass accepts them in any order. An empty result means there is no table, which the pricing
// methods report as an error.
std::vector<PriceTableRow> tabela(TWycenaKatalog& k, const QString& sql, const QVariantMap& params)
{
    std::vector<PriceTableRow> out;
    std::vector<zdb::FieldDef> kolumny;
    const auto r = k.rows(sql, params, &kolumny);
    out.reserve(r.size());
    for (const auto& w : r) {
        PriceTableRow p;
        p.szer = calkowita(w[0]);
        p.wys = calkowita(w[1]);
        p.cena = kwota(w[2], kolumny[2]);
        out.push_back(p);
    }
    return out;
}

}  // namespace

const std::vector<PriceTableRow>& TWycenaKatalog::tabelaTyp(const QString& sys, const QString& typ)
{
    auto key = std::make_pair(sys, typ);
    // An empty table is cached like a filled one, so a type without prices is queried once. The
    // returned reference points into the cache.
    auto it = m_tabelaTyp.find(key);
    if (it == m_tabelaTyp.end())
        it = m_tabelaTyp.emplace(key, tabela(*this, sqlWycenaTabelaTyp(),
                                             {{QStringLiteral("SYS_SYMBOL"), sys}, {QStringLiteral("TYP_SYMBOL"), typ}}))
                 .first;
    return it->second;
}

const std::vector<PriceTableRow>& TWycenaKatalog::tabelaCennik(const QString& symbol)
{
    auto it = m_tabelaCennik.find(symbol);
    if (it == m_tabelaCennik.end())
        it = m_tabelaCennik.emplace(symbol, tabela(*this, sqlWycenaTabelaCennik(),
                                                   {{kCennikSymbol, symbol}}))
                 .first;
    return it->second;
}

const TWycenaKatalog::Domyslna* TWycenaKatalog::tabelaTypCecha(const QString& sys, const QString& typ, int szer, int wys,
                                                              const QString& cecha, const QString& jezyk)
{
    // One query per cell reads the items it forces for all features.
    auto key = std::make_tuple(sys, typ, szer, wys, jezyk);
    // The feature is left out of the key, so the first feature of a cell loads the forced items of
    // its siblings too, and the rest are answered from memory.
    auto it = m_tabelaTypCecha.find(key);
    if (it == m_tabelaTypCecha.end()) {
        const auto r = rows(
            sqlWycenaTabelaTypCecha(),
            {{QStringLiteral("JEZYK"), jezyk}, {QStringLiteral("TYP_SYMBOL"), typ}, {QStringLiteral("SYS_SYMBOL"), sys},
             {QStringLiteral("SZER"), szer}, {QStringLiteral("WYS"), wys}});
        std::map<QString, Domyslna> komorka;
        // emplace keeps the first row when a feature occurs twice, so the query's order decides
        // which one wins.
        for (const auto& w : r) komorka.emplace(tekst(w[0]), Domyslna{tekst(w[1]), tekst(w[2])});
        it = m_tabelaTypCecha.emplace(key, std::move(komorka)).first;
    }
    // Null means that this cell forces nothing for the feature.
    auto c = it->second.find(cecha);
    return c == it->second.end() ? nullptr : &c->second;
}

// Returns -1 when the currency has no rate row and 0 when the row holds a null rate. Callers test
// for a negative value, so a null rate raises no error and makes the converted price 0.
double TWycenaKatalog::kurs(const QString& waluta)
{
    auto it = m_kurs.find(waluta);
    if (it == m_kurs.end()) {
        std::vector<zdb::FieldDef> c;
        const auto r = rows(TSlowniki::SqlKursWaluty(),
                            {{QStringLiteral("WALUTA"), waluta}}, &c);
        double k = -1.0;
        if (!r.empty()) {
            const QVariant& v = r[0][0];
            // Numeric rates arrive unscaled, so 42500 with scale 4 becomes 4.25.
            if (!v.isValid() || v.isNull()) k = 0.0;
            else if (c[0].type == zdb::FieldType::Numeric) k = double(v.toLongLong()) / std::pow(10.0, c[0].scale);
            else k = v.toDouble();
        }
        it = m_kurs.emplace(waluta, k).first;
    }
    return it->second;
}

const QString& TWycenaKatalog::walutaBazowa()
{
    // The optional tells "not read yet" from "read, none found", so a missing base currency is
    // looked up once.
    if (!m_walutaBazowa) {
        const auto r = rows(TSlowniki::SqlWalutaPodstawowa(), {});
        m_walutaBazowa = r.empty() ? QString() : tekst(r[0][0]);
    }
    return *m_walutaBazowa;
}

// ---- The pricing object --------------------------------------------------------------

namespace {

// Turns a null pointer into an exception before the constructor binds its reference member to it.
TFDokumentDM& modul(TFDokumentDM* dm)
{
    if (!dm) throw std::logic_error("TWycen: no document module");
    return *dm;
}

}  // namespace

// Without a catalogue of its own the object shares the document module's. That fallback reads
// m_dm, so m_dm must be declared before m_katalog in the class.
TWycen::TWycen(TFDokumentDM* dm, std::shared_ptr<TWycenaKatalog> katalog)
    : m_dm(modul(dm)), m_katalog(katalog ? std::move(katalog) : m_dm.KatalogWyceny())
{
}

TWycen::~TWycen() = default;

void TWycen::pokaz(int ikona, const QString& tekst)
{
    const auto i = platform::MessageIcon(ikona);
    m_dm.context().messages().show(i, i == platform::MessageIcon::Error ? QStringLiteral("Error...")
                                                                        : QStringLiteral("Information"), tekst);
}

Currency TWycen::naBazowa(const QString& waluta, Currency x, const QString& symbol)
{
    // A zero needs no rate. Returning early lets unpriced items, including those without a known
    // currency, pass without the missing-rate error.
    if (x.isZero()) return x;
    const QString w = waluta.trimmed();
    // Both symbols are trimmed, so padding from the database does not make the base currency look
    // foreign.
    if (w == katalog().walutaBazowa().trimmed()) return x;
    const double k = katalog().kurs(w);
    if (k < 0)
        throw AppError(symbol + QLatin1Char('\r') + Translate(QStringLiteral("Kurs waluty nie został zdefiniowany!"), 285));
    // The base currency's rate is 1 by definition.
    return x * k;
}

// Fills both outputs in either case: an unknown system gives factor 1 and margin 0, leaving the
// price as it is.
void TWycen::DajRabatSystemu(const QString& sysSymbol, double& rabat, Currency& marza)
{
    if (const auto* s = katalog().system(sysSymbol)) {
        rabat = czynnik(s->rabat1, s->rabat2, s->rabat3);
        marza = s->marza;
    } else {
        rabat = 1.0;
        marza = Currency();
    }
}

// Base for percentage window extras: the catalogue prices of the open sash list, added up by row
// number so that the list's current row does not move. A closed list gives 0.
Currency TWycen::SumaCenTabOkna()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    Currency suma;
    if (!sk.isOpen()) return suma;
    const int i = sk.fieldIndex(QStringLiteral("OKNO_CENA_TAB"));
    for (int row = 0; row < sk.recordCount(); ++row) {
        const QVariant v = sk.valueAt(row, i);
        if (v.isValid()) suma += Currency::fromDouble(v.toDouble());
    }
    return suma;
}

// Clears the current feature row without consulting the BLOKADA_ flags, so locked prices and
// quantities are zeroed as well.
void TWycen::ZerujCeche()
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    if (!sc.isOpen() || sc.isEmpty()) return;
    sc.edit();
    for (const char* f : {"CENA", "ILOSC", "MARZA", "SZER", "WYS"}) sc.field(QString::fromLatin1(f)).setInteger(0);
}

// Runs the table lookup and turns its outcome into messages. A refused or impossible size shows an
// error and returns 0 instead of throwing, so the caller carries on and stores 0.
Currency TWycen::CenaZTabeli(int szer, int wys, const std::vector<PriceTableRow>& tabela)
{
    const TablePrice p = cenaZTabeli(tabela, szer, wys, m_dm.mainDM().Ustawienie(QStringLiteral("SPOSOB_WYCENY")).toInt(), TABLOCK);
    // Set before the outcome is examined, so after a refused request they hold 0 and not the cell
    // of an earlier lookup.
    m_dm.SZER_TAB = p.szerTab;
    m_dm.WYS_TAB = p.wysTab;
    if (!p.error.isEmpty()) {
        pokaz(int(platform::MessageIcon::Error), p.errorTextId ? Translate(p.error, p.errorTextId) : p.error);
        return Currency();
    }
    switch (p.mark) {
    case TableCellMark::Impossible:
        pokaz(int(platform::MessageIcon::Error),
              Translate(QStringLiteral("OKNO NIEMOŻLIWE DO WYKONANIA !!! ZMIEŃ WYMIARY !!!"), 382));
        return Currency();
    case TableCellMark::NoGuarantee:
        pokaz(int(platform::MessageIcon::Information), Translate(QStringLiteral("OKNO BEZ GWARANCJI!!!"), 414));
        return p.cena;
    case TableCellMark::Normal: break;
    }
    return p.cena;
}

// Takes height before width, the reverse of CenaZTabeli, so the arguments change places in the
// call below.
double TWycen::DajCenaTypZTabeli(const QString& sysSymbol, const QString& typSymbol, int wys, int szer)
{
    const auto& tabela = katalog().tabelaTyp(sysSymbol, typSymbol);
    if (tabela.empty())
        throw AppError(sysSymbol + QStringLiteral(" : ") + typSymbol + QLatin1Char('\r') +
                       Translate(QStringLiteral("Tabela cen jest pusta."), 551));
    // Failures inside the lookup, such as an overflowing price, gain the system and type in their
    // text so the user can tell which table is meant.
    try {
        return CenaZTabeli(szer, wys, tabela).toDouble();
    } catch (const std::exception& e) {
        throw AppError(QStringLiteral("System: ") + sysSymbol + QStringLiteral(", Typ: ") + typSymbol + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()));
    }
}

void TWycen::WycenSkrzydlo()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!sk.isOpen() || sk.isEmpty()) return;
    const QString sys = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
    const QString typ = sk.field(QStringLiteral("TYP_SYMBOL")).asString();

    const TWycenaKatalog::Typ* t = katalog().typ(sys, typ);
    if (!t) throw AppError(Translate(QStringLiteral("Podanego okna nie ma w cenniku!"), 287));
    // A type without its own formula is priced by the default formula "tab".
    const QString formula = t->fcena.trimmed().isEmpty() ? QStringLiteral("tab") : t->fcena;
    const double P = m_dm.Formuly().policzFx(formula, fxTyp);

    const TWycenaKatalog::System* s = katalog().system(sys);
    // Unlike naBazowa this has no shortcut for the base currency, so kurs must supply a rate for
    // it too. A missing rate stops the method before it writes to the row.
    const double R = katalog().kurs(s ? s->waluta : QString());
    if (R < 0) throw AppError(Translate(QStringLiteral("Kurs waluty nie został zdefiniowany!"), 285));
    const TWycenaKatalog::System zero{};
    const TWycenaKatalog::System& sy = s ? *s : zero;

    sk.edit();
    // BLOKADA_MARZA protects a margin from being overwritten, while the three discounts are
    // refreshed regardless.
    if (flaga(sk, "BLOKADA_MARZA") == 0) sk.field(QStringLiteral("OKNO_MARZA")).setCurrency(sy.marza);
    sk.field(QStringLiteral("RABAT1")).setCurrency(sy.rabat1);
    sk.field(QStringLiteral("RABAT2")).setCurrency(sy.rabat2);
    sk.field(QStringLiteral("RABAT3")).setCurrency(sy.rabat3);
    // BLOKADA_CENA protects both sash prices. Otherwise, with formula result 100, rate 4 and
    // coefficient 1.1, OKNO_CENA_TAB is 440, and a discount factor of 0.9 makes OKNO_CENA 396.
    if (flaga(sk, "BLOKADA_CENA") == 0) {
        // WSPOLCZYNNIK × (R × P), each product in Currency.
        const Currency T = (Currency::fromDouble(P) * R) * sy.wspolczynnik;
        sk.field(QStringLiteral("OKNO_CENA_TAB")).setCurrency(T);
        const double F = czynnik(sk.field(QStringLiteral("RABAT1")).asCurrency(), sk.field(QStringLiteral("RABAT2")).asCurrency(),
                                 sk.field(QStringLiteral("RABAT3")).asCurrency());
        sk.field(QStringLiteral("OKNO_CENA")).setCurrency(T * F);
    }
}

// Carries one item's prices from cenaPozycji to the caller. The amounts start at 0, so whatever is
// not filled in prices 0.
struct TWycen::CenaPozycji {
    Currency L, D;            // list and discounted unit price, in the item's currency
    std::optional<Currency> ilosc;   // the quantity a percentage item sets
    bool procent = false;     // a percentage item: L and D are already in the base currency
};

// Chooses the price source. The table flag is tested before the unit, so a table item is priced
// from its table even if its unit is "%". For a percentage item only the flag is set, because the
// base differs by caller: one sash, the whole window, or none.
void TWycen::cenaPozycji(const TWycenaKatalog::Cennik& c, const QString& symbol, int szer, int wys, double F,
                         CenaPozycji& out)
{
    if (c.tab == 1) {
        const auto& tabela = katalog().tabelaCennik(symbol);
        if (tabela.empty())
            throw AppError(symbol + QLatin1Char('\r') + Translate(QStringLiteral("Tabela cen jest pusta."), 551));
        try {
            out.L = CenaZTabeli(szer, wys, tabela);
        } catch (const std::exception& e) {
            throw AppError(symbol + QLatin1Char('\r') + QString::fromUtf8(e.what()));
        }
        out.D = out.L * F;
    } else if (c.jm.trimmed() != QLatin1String("%")) {
        out.L = c.cena;
        out.D = c.cena * F;
    } else {
        out.procent = true;
    }
}

void TWycen::WycenCeche()
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!sc.isOpen() || sc.isEmpty()) return;
    const QString symbol = sc.field(kCennikSymbol).asString();
    // The literal text NULL marks a feature with no item chosen; its row is zeroed and no formula
    // runs.
    if (symbol == QLatin1String("NULL")) {
        ZerujCeche();
        return;
    }
    const QString sys = sk.isOpen() && !sk.isEmpty() ? sk.field(QStringLiteral("SYS_SYMBOL")).asString() : QString();
    const QString typ = sk.isOpen() && !sk.isEmpty() ? sk.field(QStringLiteral("TYP_SYMBOL")).asString() : QString();
    const QString cecha = sc.field(QStringLiteral("CECHA_SYMBOL")).asString();
    const TWycenaKatalog::TypCecha* tc = katalog().typCecha(sys, typ, cecha);
    sc.edit();

    // A formula may reopen the feature list (setting a feature's item); the
    // row is then put back into edit state before it is written.
    auto wymiar = [&](const QString& fx) {
        const double v = zaokraglij(m_dm.Formuly().policzFx(fx, fxCechy), 0);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused together with values beyond the int range. The dimension then becomes 0 after a
        // message.
        if (!(std::fabs(v) <= double(std::numeric_limits<int>::max()))) {
            pokaz(int(platform::MessageIcon::Error),
                  Translate(QStringLiteral("%1: wymiar z formuły poza zakresem: %2"), kTxtWycenaWymiar).arg(cecha, fx));
            return 0;
        }
        return int(v);
    };
    const int szer = wymiar(tc ? tc->fszer : QString());
    const int wys = wymiar(tc ? tc->fwys : QString());
    if (!sc.isEditing()) sc.edit();
    // The dimensions go into the row before the quantity formula is evaluated.
    sc.field(QStringLiteral("SZER")).setInteger(szer);
    sc.field(QStringLiteral("WYS")).setInteger(wys);

    const TWycenaKatalog::Cennik* c = katalog().cennik(symbol);
    QString fIlosc = tc ? tc->filosc.trimmed() : QString();
    // The quantity formula of this type and feature takes precedence; the item's own is the
    // fallback.
    if (fIlosc.isEmpty() && c) fIlosc = c->filosc.trimmed();
    double Q = zaokraglij(m_dm.Formuly().policzFx(fIlosc, fxCechy), 3);
    if (!sc.isEditing()) sc.edit();

    double F = 1.0;
    Currency M;
    // With rabatSystemu set, the system's discounts and margin replace the item's own; the two are
    // not combined.
    if (c && c->rabatSystemu != 0) DajRabatSystemu(sys, F, M);
    else if (c) { F = czynnik(c->rabat1, c->rabat2, c->rabat3); M = c->marza; }

    // An item missing from the catalogue prices 0.
    CenaPozycji cena;
    Currency ilosc = Currency::fromDouble(Q);
    if (c) {
        cenaPozycji(*c, symbol, szer, wys, F, cena);
        if (cena.procent) {
            // A surcharge in percent of the sash's catalogue price, which is
            // already in the base currency.
            cena.L = sk.field(QStringLiteral("OKNO_CENA_TAB")).asCurrency();
            cena.D = cena.L * F;
            ilosc = c->cena;
            sc.field(QStringLiteral("JM")).setString(QStringLiteral("%"));
        } else if (c->tab != 1) {
            sc.field(QStringLiteral("JM")).setString(c->jm);
        }
    }
    if (!sc.isEditing()) sc.edit();
    const QString waluta = c ? c->waluta : QString();
    // The catalogue price is refreshed even when CENA is locked. A percentage price skips the
    // conversion, since its base has already been converted once.
    sc.field(QStringLiteral("CENA_CEN")).setCurrency(cena.procent ? cena.L : naBazowa(waluta, cena.L, symbol));
    if (flaga(sc, "BLOKADA_CENA") == 0)
        sc.field(QStringLiteral("CENA")).setCurrency(cena.procent ? cena.D : naBazowa(waluta, cena.D, symbol));
    if (flaga(sc, "BLOKADA_ILOSC") == 0) sc.field(QStringLiteral("ILOSC")).setCurrency(ilosc);
    if (flaga(sc, "BLOKADA_MARZA") == 0) sc.field(QStringLiteral("MARZA")).setCurrency(M);
}

void TWycen::WycenDodatek(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return;
    const QString symbol = ds.field(kCennikSymbol).asString();
    const TWycenaKatalog::Cennik* c = katalog().cennik(symbol);
    ds.edit();

    double F = 1.0;
    Currency M;
    if (c && c->rabatSystemu != 0) {
        // The system of the first sash of the first window.
        QString sys;
        // Row 0 is read by number, so the window the user is on neither matters nor changes.
        zdb::Dataset& ok = m_dm.Okno_IBQ;
        if (ok.isOpen() && !ok.isEmpty()) {
            const auto r = katalog().rowsDokumentu(
                sqlWycenaSystemOkna(),
                {{QStringLiteral("OKNO_ID"), ok.valueAt(0, ok.fieldIndex(QStringLiteral("OKNO_ID")))}});
            if (!r.empty()) sys = tekst(r[0][0]);
        }
        DajRabatSystemu(sys, F, M);
    } else if (c) {
        F = czynnik(c->rabat1, c->rabat2, c->rabat3);
        M = c->marza;
    }
    const double Q = m_dm.Formuly().policzFx(c ? c->filosc : QString(), fxDodatek);
    // Evaluating the formula may have ended the edit state, so it is restored before writing.
    if (!ds.isEditing()) ds.edit();

    CenaPozycji cena;
    // A percentage item has no base at document level: it prices 0.
    if (c) cenaPozycji(*c, symbol, ds.field(QStringLiteral("SZER")).asInteger(), ds.field(QStringLiteral("WYS")).asInteger(),
                       F, cena);
    const QString waluta = c ? c->waluta : QString();
    // For a percentage item both prices are still 0, and naBazowa returns them without asking for
    // a rate.
    ds.field(QStringLiteral("CENA_CEN")).setCurrency(naBazowa(waluta, cena.L, symbol));
    if (flaga(ds, "BLOKADA_CENA") == 0) ds.field(QStringLiteral("CENA")).setCurrency(naBazowa(waluta, cena.D, symbol));
    if (flaga(ds, "BLOKADA_ILOSC") == 0) ds.field(QStringLiteral("ILOSC")).setDouble(zaokraglij(Q, 3));
    if (flaga(ds, "BLOKADA_MARZA") == 0) ds.field(QStringLiteral("MARZA")).setCurrency(M);
}

void TWycen::WycenOknoDodatek()
{
    zdb::Dataset& od = m_dm.oknododatek_ibq;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!od.isOpen() || od.isEmpty()) return;
    const QString symbol = od.field(kCennikSymbol).asString();
    const TWycenaKatalog::Cennik* c = katalog().cennik(symbol);
    od.edit();

    double F = 1.0;
    Currency M;
    if (c && c->rabatSystemu != 0) {
        QString sys;
        if (sk.isOpen() && !sk.isEmpty()) {
            // Moves the sash list to its first row and leaves it there, because the first sash
            // decides which system's discount applies.
            if (sk.recNo() != 0) sk.first();
            sys = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
        }
        DajRabatSystemu(sys, F, M);
    } else if (c) {
        F = czynnik(c->rabat1, c->rabat2, c->rabat3);
        M = c->marza;
    }
    const double Q = m_dm.Formuly().policzFx(c ? c->filosc : QString(), fxOknododatek);
    if (!od.isEditing()) od.edit();

    CenaPozycji cena;
    // A variant, because the quantity is a rounded double from the formula or, for a percentage
    // item, the Currency taken from the catalogue.
    QVariant ilosc = zaokraglij(Q, 3);
    if (c) {
        cenaPozycji(*c, symbol, od.field(QStringLiteral("SZER")).asInteger(), od.field(QStringLiteral("WYS")).asInteger(), F,
                    cena);
        if (cena.procent) {
            // In percent of the window's catalogue price (base currency).
            cena.L = SumaCenTabOkna();
            cena.D = cena.L * F;
            ilosc = QVariant::fromValue(c->cena);
            od.field(QStringLiteral("JM")).setString(QStringLiteral("%"));
        }
    }
    const QString waluta = c ? c->waluta : QString();
    od.field(QStringLiteral("CENA_CEN")).setCurrency(cena.procent ? cena.L : naBazowa(waluta, cena.L, symbol));
    if (flaga(od, "BLOKADA_CENA") == 0)
        od.field(QStringLiteral("CENA")).setCurrency(cena.procent ? cena.D : naBazowa(waluta, cena.D, symbol));
    if (flaga(od, "BLOKADA_ILOSC") == 0) od.field(QStringLiteral("ILOSC")).setValue(ilosc);
    if (flaga(od, "BLOKADA_MARZA") == 0) od.field(QStringLiteral("MARZA")).setCurrency(M);
}

// ---- Scope of a pricing call -------------------------------------------------------

TWycenaWToku::TWycenaWToku(TWycen& wycena, TDokumentFx& fx) : m_fx(fx, &wycena) {}
