/*
 * Holds the logic behind a document list with four tabs (bzOferty, bzZamowienia, bzFaktury, bzWz):
 * its queries, columns, actions, statuses and colours, and the changes made from it. A typed
 * number goes through PodzielNumer and UstawSzukanie into TBazDokWarunki, which BazDokSelect turns
 * into SQL text and parameters. Deleting, toggling and saving run on the caller's transaction and
 * end with a retaining commit or, on a database error, a retaining rollback. Nothing is kept
 * between calls; even today's date comes in as an argument. Field names tie the parts together,
 * since the columns, sort rules and colours refer to names that the queries produce.
 */
#include "documents/window/BazDokLogika.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <climits>

#include "common/AppError.h"
#include "common/Translate.h"
#include "common/UKopiuj.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/DokumentAkcjeLogika.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guarded.h"

// Cuts the text after its leading digits: "12/A" gives "12" and "/A", while "/A" gives an empty
// first part and the whole text as the rest. Only '0' to '9' count, so digits of other scripts
// stay in the rest.
TNumerSzukany PodzielNumer(const QString& tekst)
{
    int i = 0;
    while (i < tekst.size() && tekst[i] >= '0' && tekst[i] <= '9') ++i;
    return {tekst.left(i), tekst.mid(i)};
}

// Turns the split number into search conditions. No digits leaves nr1 unset, which BazDokSelect
// reads as no condition on it, unlike a typed "0", which searches for zero.
void UstawSzukanie(TBazDokWarunki& w, const TNumerSzukany& numer)
{
    // Both conditions are cleared first, so when the number is refused below no part of an earlier
    // search remains.
    w.nr1.reset();
    w.nr2.clear();
    if (!numer.cyfry.isEmpty()) {
        // Leading zeros go before the length test, so "000000000012" is accepted as 12. The last
        // digit always stays, so "000" becomes "0".
        QString cyfry = numer.cyfry;
        while (cyfry.size() > 1 && cyfry.startsWith('0')) cyfry.remove(0, 1);
        bool ok = false;
        // Ten digits are enough for INT_MAX (2147483647) and fit easily in a qlonglong. Longer
        // text is not converted, which leaves ok false and leads to the same error as a value such
        // as 3000000000.
        const qlonglong v = cyfry.size() <= 10 ? cyfry.toLongLong(&ok) : 0;
        if (!ok || v > INT_MAX)
            throw AppError(Translate(QStringLiteral("Numer dokumentu jest za długi."), kTxtNumerZaDlugi));
        w.nr1 = static_cast<int>(v);
    }
    w.nr2 = numer.reszta;
}

// Translates a field name with an optional direction into an order by list. An empty result means
// the text was not accepted, and BazDokSelect then uses the default order of the tab.
QString BazDokSortuj(TBazDokZakladka zakladka, const QString& sort)
{
    // The sort text ends up inside the SQL and cannot be a bound parameter, so only one plain
    // identifier with ASC or DESC may pass; commas, dots and brackets are refused.
    static const QRegularExpression valid(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(\\s+(ASC|DESC))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString s = sort.trimmed();
    const auto m = valid.match(s);
    if (!m.hasMatch()) return QString();
    const QString pole = m.captured(1).toUpper();
    const QString kier = m.captured(3).toUpper() == QLatin1String("DESC") ? QStringLiteral(" DESC") : QString();
    // The direction has to be repeated, because in SQL it applies to one key only: "nr desc" on
    // the orders tab becomes "d.NR2 DESC,d.NR1 DESC".
    auto two = [&kier](const QString& a, const QString& b) { return a + kier + ',' + b + kier; };
    if (pole == QLatin1String("DATA")) return two(QStringLiteral("DATA"), QStringLiteral("DOKUMENT_ID"));
    // The displayed numbers are nr1 and nr2 joined as text, so sorting uses the parts, NR2 first.
    // The aliases zu and z exist only in the orders query, which is why these cases depend on the
    // tab.
    if (zakladka == bzZamowienia) {
        if (pole == QLatin1String("NR")) return two(QStringLiteral("d.NR2"), QStringLiteral("d.NR1"));
        if (pole == QLatin1String("ZAMUSL_NR")) return two(QStringLiteral("zu.NR2"), QStringLiteral("zu.NR1"));
        if (pole == QLatin1String("ZLEC_NR")) return two(QStringLiteral("z.NR2"), QStringLiteral("z.NR1"));
    } else if (pole == QLatin1String("NR")) {
        return two(QStringLiteral("NR2"), QStringLiteral("NR1"));
    }
    return pole + kier;
}

namespace {

// DOKUMENT.NR2 is VARCHAR(30): a pattern longer than the column is refused by
// the engine, so the searched text is cut to fit, its escapes and the "%" counted.
constexpr int kNr2Dlugosc = 30;

// Builds a "starts with" pattern in which the typed wildcards are literal: "a_b" becomes "a\_b%".
// Text that does not fit is matched by its beginning only.
QString likePrefix(const QString& text)
{
    QString out;
    int znaki = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool ucieczka = c == '\\' || c == '%' || c == '_';
        // The added 1 reserves room for the closing "%", so at most 29 plain characters are taken.
        // An escaped character counts as 2 and is taken whole or not at all, so the pattern cannot
        // end in a lone backslash.
        if (znaki + (ucieczka ? 2 : 1) + 1 > kNr2Dlugosc) break;
        if (ucieczka) out += '\\';
        out += c;
        // A character outside the basic plane is one character of the column.
        if (c.isHighSurrogate() && i + 1 < text.size()) out += text[++i];
        znaki += ucieczka ? 2 : 1;
    }
    return out + '%';
}

}  // namespace

// Assembles the query of one tab. Each condition starts with "and" and ends with a space, because
// it is inserted between a finished where clause and "order by"; a parameter is added only
// together with its placeholder.
TSqlZParametrami BazDokSelect(const TBazDokWarunki& w)
{
    TSqlZParametrami r;
    QString warunki;
    const bool faktury = w.zakladka == bzFaktury || w.zakladka == bzWz;
    const QString d = faktury ? QStringLiteral("f") : QStringLiteral("d");
    // A client id of zero or less means documents of all clients.
    if (w.klientId > 0) {
        warunki += QStringLiteral("and %1.klient_id = :KLIENT_ID ").arg(d);
        r.params.insert(QStringLiteral("KLIENT_ID"), w.klientId);
    }
    if (w.mojeDok) {
        warunki += QStringLiteral("and %1.username = :USERNAME ").arg(d);
        r.params.insert(QStringLiteral("USERNAME"), w.login.trimmed());
    }
    // The number search applies to offers and orders only; on the other two tabs nr1 and nr2 are
    // ignored.
    if (!faktury) {
        if (w.nr1) {
            warunki += QStringLiteral("and d.nr1 = :NR1 ");
            r.params.insert(QStringLiteral("NR1"), *w.nr1);
        }
        if (!w.nr2.isEmpty()) {
            warunki += QStringLiteral("and d.nr2 like :NR2 escape '\\' ");
            r.params.insert(QStringLiteral("NR2"), likePrefix(w.nr2));
        }
    }
    QString order = BazDokSortuj(w.zakladka, w.sort);
    switch (w.zakladka) {
    case bzOferty:
        if (order.isEmpty()) order = QStringLiteral("data desc, d.dokument_id desc");
        r.sql = QStringLiteral(
                    "select d.dokument_id, d.data, d.data_waznosci, d.nr1 || d.nr2 nr, d.typ, k.nazwa klient, "
                    "d.klient_id, d.opis, d.handlowiec, d.username from Dokument d, Klient k "
                    "where k.klient_id = d.klient_id and d.typ = 0 ")
                + warunki + QStringLiteral("order by ") + order;
        break;
    case bzZamowienia:
        if (order.isEmpty()) order = QStringLiteral("data desc, d.dokument_id desc");
        // The order row is read twice, as d and d1, so that each copy can carry its own outer
        // join: zu for a linked document of typ 2, z for one of typ 3. The outer joins keep orders
        // without such documents. Several linked documents of one typ repeat the order's row.
        r.sql = QStringLiteral(
                    "select d.dokument_id, d.typ, d.data, d.data_waznosci, d.nr1 || d.nr2 nr, "
                    "zu.nr1 || zu.nr2 zamusl_nr, z.nr1 || z.nr2 zlec_nr, z.wyslane zlec_wyslane, "
                    "z.wyslane_data zlec_wyslane_data, k.nazwa klient, d.klient_id, d.zrealizowane, d.opis, "
                    "d.handlowiec, d.username from Klient k, "
                    "(Dokument d left outer join dokument zu on zu.fkdokument_id = d.dokument_id and zu.typ = 2), "
                    "(Dokument d1 left outer join dokument z on z.fkdokument_id = d1.dokument_id and z.typ = 3) "
                    "where d.dokument_id = d1.dokument_id and k.klient_id = d.klient_id and d.typ = 1 ")
                + warunki + QStringLiteral("order by ") + order;
        break;
    case bzFaktury:
        if (order.isEmpty()) order = QStringLiteral("NR2 DESC,NR1 DESC");
        // The totals are computed per invoice by subqueries, so an invoice without lines is still
        // listed, with NULL for netto and brutto.
        r.sql = QStringLiteral(
                    "select f.*, f.nr1 || f.nr2 nr, k.nazwa klient, "
                    "(select sum(el.cena * el.ilosc) from faktura_el el where el.faktura_id = f.faktura_id) netto, "
                    "(select sum(el.cena * el.ilosc * (1+vat/100)) from faktura_el el "
                    "where el.faktura_id = f.faktura_id) brutto, "
                    "f.handlowiec , f.username from faktura f , Klient k "
                    "where f.klient_id = k.klient_id and f.typ in (0,1) ")
                + warunki + QStringLiteral("ORDER BY ") + order;
        break;
    case bzWz:
        if (order.isEmpty()) order = QStringLiteral("f.nr2, f.nr1 desc");
        r.sql = QStringLiteral(
                    "select f.*, f.nr1 || f.nr2 nr, k.nazwa klient ,f.handlowiec , f.username "
                    "from faktura f , Klient k where f.klient_id = k.klient_id and f.typ = 2 ")
                + warunki + QStringLiteral("order by ") + order;
        break;
    }
    return r;
}

// Being settled outweighs the date. The due day itself still counts as waiting: a term of 10 May
// becomes overdue on 11 May. Without a valid date nothing becomes overdue.
TTerminStan KlasyfikujTermin(bool zalatwione, const QDate& termin, const QDate& dzis)
{
    if (zalatwione) return TTerminStan::Zalatwione;
    if (termin.isValid() && dzis > termin) return TTerminStan::PoTerminie;
    return TTerminStan::Oczekuje;
}

QString StatusZamowienia(TTerminStan s)
{
    switch (s) {
    case TTerminStan::PoTerminie:
        return Translate(QStringLiteral("Zamówienie nie zrealizowane. Termin realizacji upłyną!"), 191);
    case TTerminStan::Oczekuje: return Translate(QStringLiteral("Zamówienie oczekuje na realizacje."), 192);
    case TTerminStan::Zalatwione: return Translate(QStringLiteral("Zamówienie zrealizowane."), 193);
    }
    return QString();
}

QString StatusFaktury(TTerminStan s)
{
    switch (s) {
    case TTerminStan::PoTerminie: return Translate(QStringLiteral("?"), 604);
    case TTerminStan::Oczekuje: return Translate(QStringLiteral("?"), 603);
    case TTerminStan::Zalatwione: return Translate(QStringLiteral("?"), 602);
    }
    return QString();
}

// Returns either the path or an error text. An empty list gives both empty, so the caller has to
// treat that as nothing to open rather than as success.
TUpuszczone SprawdzUpuszczone(const QStringList& pliki, const QString& rozszerzenie)
{
    if (pliki.size() > 1)
        return {QString(), Translate(QStringLiteral("Można otworzyć tylko jeden plik!"), kTxtJedenPlik)};
    if (pliki.isEmpty()) return {};
    const QString nazwa = QFileInfo(pliki.first()).fileName();
    const int kropka = nazwa.lastIndexOf('.');
    // The compared part includes the dot and respects case, so rozszerzenie must be passed with
    // its dot. Only the last dot of the file name counts, and dots in folder names play no part.
    if (kropka < 0 || nazwa.mid(kropka) != rozszerzenie)
        return {QString(), Translate(QStringLiteral("Niewłaściwy format pliku"), kTxtZlyFormatPliku)};
    return {pliki.first(), QString()};
}

// The two accepted fields are the ones that PrzelaczZrealizowane and PrzelaczZaplacone write.
bool DwuklikPrzelacza(TBazDokZakladka zakladka, const QString& pole)
{
    return (zakladka == bzZamowienia && pole.compare(QLatin1String("ZREALIZOWANE"), Qt::CaseInsensitive) == 0)
        || (zakladka == bzFaktury && pole.compare(QLatin1String("ZAPLACONE"), Qt::CaseInsensitive) == 0);
}

// Starts a new record and fills its first values. The insert must come first, because the field
// written next belongs to the new record. The currency step runs after NowaOferta but before
// NoweZamowienie; other types get only the client and the currency.
void NowyDokument(TFDokumentDM& dm, TTypDok typ, int klientId)
{
    zdb::Dataset& d = dm.Dokument_IBQ;
    d.insert();
    d.field(QStringLiteral("KLIENT_ID")).setInteger(klientId);
    if (typ == tdOferta) dm.NowaOferta();
    UstawWaluteKlienta(dm.mainDM(), d, klientId);
    if (typ == tdZamowienie) dm.NoweZamowienie();
}

namespace {

// Runs a delete and commits; a refusal becomes the user's text.
void usun(zdb::Database& db, zdb::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    try {
        tr.ensureStarted();
        db.executeSql(sql, params, &tr);
        tr.commitRetaining();
    } catch (const zdb::DbError& e) {
        tr.rollbackRetaining();
        const QString text = platform::dbErrorText(e);
        // When no user text exists for the error, the database's own message is shown, so the user
        // never gets an empty one.
        throw AppError(text.isEmpty() ? e.message() : text);
    }
}

// Flips a flag from the value shown to the user, not from the one stored: 0 becomes 1, anything
// else becomes 0. The new value is returned for display, and errors are passed on unchanged after
// the rollback.
int przelacz(zdb::Database& db, zdb::Transaction& tr, const QString& sql, int id, int pokazana)
{
    const int nowa = pokazana != 0 ? 0 : 1;
    try {
        tr.ensureStarted();
        db.executeSql(sql, {{QStringLiteral("ID"), id}, {QStringLiteral("WARTOSC"), nowa}}, &tr);
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    return nowa;
}

}  // namespace

// Deletes all the given documents in one statement, so a refusal for one of them leaves all of
// them in place.
void UsunDokumenty(zdb::Database& db, zdb::Transaction& tr, const QList<int>& ids)
{
    // An empty list would produce "in ()", which is not valid SQL.
    if (ids.isEmpty()) return;
    QStringList names;
    QVariantMap params;
    for (int i = 0; i < ids.size(); ++i) {
        // Each id gets its own parameter: two ids give "in (:ID0,:ID1)" with the keys ID0 and ID1.
        const QString n = QStringLiteral("ID%1").arg(i);
        names << ':' + n;
        params.insert(n, ids[i]);
    }
    usun(db, tr, QStringLiteral("delete from dokument where dokument_id in (%1)").arg(names.join(',')), params);
}

void UsunFakture(zdb::Database& db, zdb::Transaction& tr, const QVariant& fakturaId)
{
    usun(db, tr, QStringLiteral("delete from faktura where faktura_id = :ID"), {{QStringLiteral("ID"), fakturaId}});
}

// The placeholders :WARTOSC and :ID must keep these names, since przelacz binds the values under
// them.
int PrzelaczZrealizowane(zdb::Database& db, zdb::Transaction& tr, int dokumentId, int pokazana)
{
    return przelacz(db, tr, QStringLiteral("update dokument set zrealizowane = :WARTOSC where dokument_id = :ID"),
                    dokumentId, pokazana);
}

int PrzelaczZaplacone(zdb::Database& db, zdb::Transaction& tr, int fakturaId, int pokazana)
{
    return przelacz(db, tr, QStringLiteral("update faktura set zaplacone = :WARTOSC where faktura_id = :ID"),
                    fakturaId, pokazana);
}

QList<TBazDokKolumna> BazDokKolumny(TBazDokZakladka zakladka)
{
    auto k = [](const char* pole, const char* tytul, int id, bool pogrubiona = false, bool flaga = false) {
        TBazDokKolumna c{QString::fromLatin1(pole), QString::fromUtf8(tytul), id, pogrubiona, flaga};
        // The width is chosen by the upper-case name, and a flag column is decided before any name
        // is looked at. Fields not named here keep the default width of TBazDokKolumna.
        const QString p = c.pole.toUpper();
        if (flaga) c.szerokosc = 100;
        else if (p == QLatin1String("OPIS") || p == QLatin1String("KLIENT") || p == QLatin1String("UWAGI")) c.szerokosc = 260;
        else if (p == QLatin1String("HANDLOWIEC")) c.szerokosc = 150;
        else if (p == QLatin1String("NR") || p == QLatin1String("ZLEC_NR") || p == QLatin1String("ZAMUSL_NR")) c.szerokosc = 90;
        return c;
    };
    switch (zakladka) {
    case bzOferty:
        return {k("NR", "Nr", 179), k("DATA", "Data", 194), k("DATA_WAZNOSCI", "Termin", 195), k("OPIS", "Opis", 118),
                k("KLIENT", "Klient", 197), k("HANDLOWIEC", "Handlowiec", 196)};
    case bzZamowienia:
        return {k("ZREALIZOWANE", "Zrealizowane", 237, false, true), k("NR", "Nr", 179), k("DATA", "Data", 194),
                k("DATA_WAZNOSCI", "Termin", 195), k("OPIS", "Opis", 118), k("ZLEC_NR", "Nr", 250),
                k("ZLEC_WYSLANE", "Wysłane", 8237, false, true), k("ZLEC_WYSLANE_DATA", "Data", 194),
                k("ZAMUSL_NR", "Zam. Usł. Nr", 29), k("KLIENT", "Klient", 197), k("HANDLOWIEC", "Handlowiec", 196)};
    case bzFaktury:
        // The lower-case "saldo" matters: KolorFaktury compares the field name exactly, so another
        // spelling would lose the payment colours.
        return {k("NR", "Nr", 179), k("DATA", "Data", 194), k("KLIENT", "Klient", 197),
                k("HANDLOWIEC", "Handlowiec", 196), k("NETTO", "Wartość netto", 227),
                k("BRUTTO", "Wartość brutto", 228), k("ZALICZKA", "Zaliczka", 8229),
                k("saldo", "Pozostaje do zapłaty", 427, true), k("ZAPLACONE", "Zapłacone", 602, false, true),
                k("UWAGI", "Uwagi", 118)};
    case bzWz:
        return {k("NR", "Nr", 179), k("DATA", "Data", 194), k("KLIENT", "Klient", 197),
                k("HANDLOWIEC", "Handlowiec", 196), k("UWAGI", "Uwagi", 118)};
    }
    return {};
}

QStringList BazDokPasek(TBazDokZakladka zakladka)
{
    QStringList p = {"New_Action", "Edit_Action", "Del_Action", "refresh_Action"};
    if (zakladka == bzOferty || zakladka == bzZamowienia)
        p << QStringList{"Kopiuj_Action", "Zapisz_Action", "Otworz_Action", "Szukaj_Action"};
    else if (zakladka == bzFaktury)
        p << "Raport_Action";
    return p;
}

// Decides which actions are usable now, independently of BazDokPasek, so the result may name
// actions that the tab's bar does not list. Edit, delete, copy and save need a current row;
// opening a file needs only an offers or orders tab, and the report only the okres hook.
QSet<QString> BazDokWlaczone(TBazDokZakladka zakladka, bool wiersz, const TDokumentHooks& h)
{
    const bool dok = zakladka == bzOferty || zakladka == bzZamowienia;
    QSet<QString> w = {"refresh_Action", "Szukaj_Action"};
    auto set = [&w](const char* a, bool on) {
        if (on) w.insert(QString::fromLatin1(a));
    };
    set("New_Action", true);
    set("Edit_Action", wiersz);
    set("Del_Action", wiersz);
    set("Kopiuj_Action", dok && wiersz);
    set("Zapisz_Action", dok && wiersz);
    set("Otworz_Action", dok);
    set("Raport_Action", bool(h.okres));
    return w;
}

// Types without a tab give an empty optional, which the caller must check before using the value.
std::optional<TBazDokZakladka> BazDokZakladkaTypu(TTypDok typ)
{
    switch (typ) {
    case tdOferta: return bzOferty;
    case tdZamowienie: return bzZamowienia;
    case tdFaktura: return bzFaktury;
    case tdWz: return bzWz;
    default: return std::nullopt;
    }
}

// Runs the given save and commits it, reporting failure as text instead of throwing. A database
// error carries its code after a carriage return, for example a message followed by "\r-803".
TNowyDokument ZapiszNowyDokument(zdb::Transaction& tr, const std::function<int()>& zapisz)
{
    TNowyDokument n;
    try {
        n.id = zapisz();
        tr.commitRetaining();
    } catch (const zdb::DbError& e) {
        tr.rollbackRetaining();
        // A new result with id 0 is returned, because n may already hold an id when it is the
        // commit that fails.
        return {0, e.message() + '\r' + QString::number(e.sqlCode())};
    } catch (const std::exception& e) {
        tr.rollbackRetaining();
        return {0, platform::errorText(e)};
    }
    return n;
}

// The client has to be set before the copy starts, and the new id can be read only after it.
int KopiujDokumentWBazie(zdb::Database& db, int dokumentId, int klientId)
{
    TKopiuj k(db);
    k.KLIENT_ID = klientId;
    k.KopiujDokument(dokumentId);
    return k.DOKUMENT_ID;
}

void ZapiszDokumentDoPliku(zdb::Database& db, int dokumentId, const QString& plik)
{
    TKopiuj k(db);
    k.ZapiszDokument(dokumentId, plik);
}

// All settings, including the progress callback, must be in place before otworz, which does the
// whole load; DOKUMENT_ID is read afterwards.
int OtworzPlikDokumentu(zdb::Database& db, QObject* owner, const QString& plik, int klientId,
                        const std::function<bool(qint64 done, qint64 total)>& postep)
{
    TKopiuj k(db, owner);
    k.nowyNumer = false;
    k.KLIENT_ID = klientId;
    k.postep = postep;
    k.otworz(plik, DocumentTransferTables());
    return k.DOKUMENT_ID;
}

namespace {

// A waiting document gives an invalid QColor, meaning no colour of its own; KolorFaktury tests for
// this with isValid.
QColor kolorTerminu(TTerminStan s)
{
    if (s == TTerminStan::PoTerminie) return QColor(Qt::red);
    if (s == TTerminStan::Zalatwione) return QColor(0x00, 0x80, 0x00);
    return {};
}

}  // namespace

QColor KolorZamowienia(const QString& pole, bool zrealizowane, const QDate& termin, const QDate& dzis)
{
    if (pole == QLatin1String("ZREALIZOWANE") || pole == QLatin1String("OPIS") || pole == QLatin1String("ZLEC_WYSLANE"))
        return {};
    return kolorTerminu(KlasyfikujTermin(zrealizowane, termin, dzis));
}

// Marks the columns that the orders query takes from the linked document z, so they stand out as a
// group.
QColor TloZamowienia(const QString& pole)
{
    if (pole == QLatin1String("ZLEC_NR") || pole == QLatin1String("ZLEC_WYSLANE")
        || pole == QLatin1String("ZLEC_WYSLANE_DATA"))
        return QColor(0xDE, 0xE9, 0xFA);
    return {};
}

// Only the balance shows the payment state: green when paid, red when overdue. A waiting balance
// falls through to the typ rule like the other fields, so it is grey for typ 0 and uncoloured
// otherwise.
QColor KolorFaktury(const QString& pole, bool zaplacone, const QDate& termin, int typ, const QDate& dzis)
{
    if (pole == QLatin1String("saldo")) {
        const QColor k = kolorTerminu(KlasyfikujTermin(zaplacone, termin, dzis));
        if (k.isValid()) return k;
    }
    if (typ == 0) return QColor(0xC0, 0xC0, 0xC0);
    return {};
}

// Once paid, the amounts are not looked at. Otherwise the deposit is subtracted, so 1230 with a
// deposit of 230 leaves 1000, and a deposit above the gross value gives a negative balance.
Currency SaldoFaktury(bool zaplacone, Currency brutto, Currency zaliczka)
{
    return zaplacone ? Currency() : brutto - zaliczka;
}
