#include "pricelist/KatalogLogika.h"
#include "pricelist/RabatDealerskiLogika.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "common/Common.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ini/IniFile.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString System = S("select * from system where sys_symbol = :SYS_SYMBOL");
const QString SystemUpdate[4] = {
    S("insert into SYSTEM (KOD, LP, MARZA, PKWIU, PRODUCENT_ID, RABAT1, RABAT2, RABAT3, SYMBOL, SYS_SYMBOL, TYP, "
      "UKRYJ, VAT, WALUTA, WEB, WSPOLCZYNNIK) values (:KOD, :LP, :MARZA, :PKWIU, :PRODUCENT_ID, :RABAT1, :RABAT2, "
      ":RABAT3, :SYMBOL, :SYS_SYMBOL, :TYP, :UKRYJ, :VAT, :WALUTA, :WEB, :WSPOLCZYNNIK)"),
    S("update SYSTEM set KOD = :KOD, LP = :LP, MARZA = :MARZA, PKWIU = :PKWIU, PRODUCENT_ID = :PRODUCENT_ID, "
      "RABAT1 = :RABAT1, RABAT2 = :RABAT2, RABAT3 = :RABAT3, SYMBOL = :SYMBOL, SYS_SYMBOL = :SYS_SYMBOL, TYP = :TYP, "
      "UKRYJ = :UKRYJ, VAT = :VAT, WALUTA = :WALUTA, WEB = :WEB, WSPOLCZYNNIK = :WSPOLCZYNNIK "
      "where SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("delete from SYSTEM where SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("select * from SYSTEM where SYS_SYMBOL = :SYS_SYMBOL")};
const QString SystemNazwa = S("select * from SYSTEM_NAZWA where sys_symbol = :SYS_SYMBOL");
const QString SystemNazwaUpdate[4] = {
    S("insert into SYSTEM_NAZWA (JEZYK, NAZWA, OPIS, SYS_SYMBOL) values (:JEZYK, :NAZWA, :OPIS, :SYS_SYMBOL)"),
    S("update SYSTEM_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL "
      "where SYS_SYMBOL = :OLD_SYS_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from SYSTEM_NAZWA where SYS_SYMBOL = :OLD_SYS_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
const QString SystemParam = S("select * from SYSTEM_PARAM where SYS_SYMBOL = :SYS_SYMBOL order by nazwa");
const QString SystemParamUpdate[4] = {
    S("insert into SYSTEM_PARAM (NAZWA, OPIS, SYS_SYMBOL, WARTOSC) values (:NAZWA, :OPIS, :SYS_SYMBOL, :WARTOSC)"),
    S("update SYSTEM_PARAM set NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL, WARTOSC = :WARTOSC "
      "where NAZWA = :OLD_NAZWA and SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("delete from SYSTEM_PARAM where NAZWA = :OLD_NAZWA and SYS_SYMBOL = :OLD_SYS_SYMBOL"), QString()};
const QString Waluta = S("select * from WALUTA");
const QString WalutaSymbole = S("select WALUTA from WALUTA");
const QString Vat = S("select * from VAT");
const QString Jezyk = S("select jezyk,def from JEZYK");

const QString Typ = S("select * from TYP where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL");
const QString TypUpdate[4] = {
    S("insert into TYP (FCENA, LP, SYMBOL, SYS_SYMBOL, TYP_SYMBOL, UKRYJ, WEB, WEB_RYS) values (:FCENA, :LP, "
      ":SYMBOL, :SYS_SYMBOL, :TYP_SYMBOL, :UKRYJ, :WEB, :WEB_RYS)"),
    S("update TYP set FCENA = :FCENA, LP = :LP, SYMBOL = :SYMBOL, SYS_SYMBOL = :SYS_SYMBOL, TYP_SYMBOL = "
      ":TYP_SYMBOL, UKRYJ = :UKRYJ, WEB = :WEB, WEB_RYS = :WEB_RYS where SYS_SYMBOL = :OLD_SYS_SYMBOL and "
      "TYP_SYMBOL = :OLD_TYP_SYMBOL"),
    S("delete from TYP where SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = :OLD_TYP_SYMBOL"), QString()};
const QString TypNazwa = S("select * from TYP_NAZWA where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL");
const QString TypNazwaUpdate[4] = {
    S("insert into TYP_NAZWA (JEZYK, NAZWA, OPIS, SYS_SYMBOL, TYP_SYMBOL) values (:JEZYK, :NAZWA, :OPIS, "
      ":SYS_SYMBOL, :TYP_SYMBOL)"),
    S("update TYP_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL, TYP_SYMBOL = "
      ":TYP_SYMBOL where JEZYK = :OLD_JEZYK and SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = :OLD_TYP_SYMBOL"),
    S("delete from TYP_NAZWA where JEZYK = :OLD_JEZYK and SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = "
      ":OLD_TYP_SYMBOL"),
    QString()};
const QString TypCechaWczytaj =
    S("select tc.*, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa from typ_cecha tc left outer join cecha_nazwa chn "
      "on tc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK left outer join cennik_nazwa cn on "
      "tc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = :SYS_SYMBOL and "
      "tc.typ_symbol in (%1) order by tc.lp");
const QString TypCechaUsun =
    S("delete from typ_cecha where sys_symbol = :SYS_SYMBOL and typ_symbol in (%1) and cecha_symbol in (%2)");
const QString TypCechaZapisz =
    S("update or insert into typ_cecha (LP,BLOKADA, CECHA_SYMBOL, CENNIK_SYMBOL, DRUKRYS, DRUKUJ, FILOSC,  RABAT, "
      "SYS_SYMBOL, TYP_SYMBOL,FSZER,FWYS, DRUKUJ_ILOSC,DRUKUJ_CENA, FONTCOLOR, FONTSTYLE, TYPDOK) values  (:LP, "
      ":BLOKADA, :CECHA_SYMBOL, :CENNIK_SYMBOL, :DRUKRYS, :DRUKUJ, :FILOSC,  :RABAT, :SYSTEM_SYMBOL, :TYP_SYMBOL, "
      ":FSZER,:FWYS, :DRUKUJ_ILOSC, :DRUKUJ_CENA, :FONTCOLOR, :FONTSTYLE, :TYPDOK) matching "
      "(TYP_SYMBOL,SYS_SYMBOL,CECHA_SYMBOL)");
const QString TypCechaLp =
    S("select cecha_symbol, lp from typ_cecha where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL and "
      "cecha_symbol in (%1) order by lp, cecha_symbol");
const QString TypCechaUstawLp =
    S("update typ_cecha set lp = :LP where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL and cecha_symbol = "
      ":CECHA_SYMBOL");
const QString RysNazwy = S("select * from RYS_NAZWA where rys_symbol = :RYS_SYMBOL");

const QString Cennik = S("select * from CENNIK where cennik_symbol = :CENNIK_symbol");
const QString CennikUpdate[4] = {
    S("insert into CENNIK (CENA, CENNIK_SYMBOL, DO_OFERTY, DO_OKNA, FILOSC, GRUPA_SYMBOL, JM, KOD, LP, MARZA, "
      "PICTURE, PKWIU, PRODUCENT_ID, RABAT_SYSTEMU, RABAT1, RABAT2, RABAT3, SYMBOL, TAB, U, UKRYJ, VAT, WALUTA, WEB) "
      "values (:CENA, :CENNIK_SYMBOL, :DO_OFERTY, :DO_OKNA, :FILOSC, :GRUPA_SYMBOL, :JM, :KOD, :LP, :MARZA, "
      ":PICTURE, :PKWIU, :PRODUCENT_ID, :RABAT_SYSTEMU, :RABAT1, :RABAT2, :RABAT3, :SYMBOL, :TAB, :U, :UKRYJ, :VAT, "
      ":WALUTA, :WEB)"),
    S("update CENNIK set CENA = :CENA, CENNIK_SYMBOL = :CENNIK_SYMBOL, DO_OFERTY = :DO_OFERTY, DO_OKNA = :DO_OKNA, "
      "FILOSC = :FILOSC, GRUPA_SYMBOL = :GRUPA_SYMBOL, JM = :JM, KOD = :KOD, LP = :LP, MARZA = :MARZA, PICTURE = "
      ":PICTURE, PKWIU = :PKWIU, PRODUCENT_ID = :PRODUCENT_ID, RABAT_SYSTEMU = :RABAT_SYSTEMU, RABAT1 = :RABAT1, "
      "RABAT2 = :RABAT2, RABAT3 = :RABAT3, SYMBOL = :SYMBOL, TAB = :TAB, U = :U, UKRYJ = :UKRYJ, VAT = :VAT, "
      "WALUTA = :WALUTA, WEB = :WEB where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL"),
    S("delete from CENNIK where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL"), QString()};
const QString CennikNazwa = S("select * from CENNIK_NAZWA where cennik_symbol = :CENNIK_SYMBOL");
const QString CennikNazwaUpdate[4] = {
    S("insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values (:CENNIK_SYMBOL, :JEZYK, :NAZWA)"),
    S("update CENNIK_NAZWA set CENNIK_SYMBOL = :CENNIK_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA where CENNIK_SYMBOL = "
      ":OLD_CENNIK_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CENNIK_NAZWA where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
const QString CennikParam = S("select * from CENNIK_PARAM where CENNIK_SYMBOL = :CENNIK_SYMBOL order by nazwa");
const QString CennikParamUpdate[4] = {
    S("insert into CENNIK_PARAM (CENNIK_SYMBOL, NAZWA, OPIS, WARTOSC) values (:CENNIK_SYMBOL, :NAZWA, :OPIS, "
      ":WARTOSC)"),
    S("update CENNIK_PARAM set CENNIK_SYMBOL = :CENNIK_SYMBOL, NAZWA = :NAZWA, OPIS = :OPIS, WARTOSC = :WARTOSC "
      "where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and NAZWA = :OLD_NAZWA"),
    S("delete from CENNIK_PARAM where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and NAZWA = :OLD_NAZWA"), QString()};
const QString Jm = S("select jm.jm, jmn.nazwa from jm left outer join jm_nazwa jmn on jm.jm = jmn.jm and jmn.jezyk = "
                     ":JEZYK");
const QString GrupaNadrzedna = S("select parent_symbol from cennikgr where grupa_symbol = :GRUPA_SYMBOL");
const QString SystemCennikWczytaj =
    S("select sc.*, sn.nazwa from systemcennik sc left outer join system_nazwa sn on sn.sys_symbol = sc.sys_symbol "
      "and sn.jezyk = :JEZYK where sc.cennik_symbol in (%1)");
const QString SystemCennikUsun = S("delete from systemcennik where cennik_symbol in (%1) and  sys_symbol in (%2)");
const QString SystemCennikZapisz =
    S("update or insert into systemcennik (sys_symbol,cennik_symbol) values  (:sys_symbol,:cennik_symbol) matching "
      "(sys_symbol,cennik_symbol)");

const QString CennikGr = S("select * from CENNIKGR where grupa_symbol = :GRUPA_SYMBOL");
const QString CennikGrUpdate[4] = {
    S("insert into CENNIKGR (GRUPA_SYMBOL, LP, PARENT_SYMBOL, UKRYJ) values (:GRUPA_SYMBOL, :LP, :PARENT_SYMBOL, "
      ":UKRYJ)"),
    S("update CENNIKGR set GRUPA_SYMBOL = :GRUPA_SYMBOL, LP = :LP, PARENT_SYMBOL = :PARENT_SYMBOL, UKRYJ = :UKRYJ "
      "where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL"),
    S("delete from CENNIKGR where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL"), QString()};
const QString CennikGrNazwa = S("select * from CENNIKGR_NAZWA where Grupa_symbol = :GRUPA_SYMBOL");
const QString CennikGrNazwaUpdate[4] = {
    S("insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values (:GRUPA_SYMBOL, :JEZYK, :NAZWA)"),
    S("update CENNIKGR_NAZWA set GRUPA_SYMBOL = :GRUPA_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA where GRUPA_SYMBOL = "
      ":OLD_GRUPA_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CENNIKGR_NAZWA where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
const QString Cecha = S("select * from cecha where cecha_symbol = :CECHA_SYMBOL");
const QString CechaUpdate[4] = {
    S("insert into CECHA (CECHA_SYMBOL, LP) values (:CECHA_SYMBOL, :LP)"),
    S("update CECHA set CECHA_SYMBOL = :CECHA_SYMBOL, LP = :LP where CECHA_SYMBOL = :OLD_CECHA_SYMBOL"),
    S("delete from CECHA where CECHA_SYMBOL = :OLD_CECHA_SYMBOL"), QString()};
const QString CechaNazwa = S("select * from cecha_nazwa where cecha_symbol = :CECHA_SYMBOL order by jezyk");
const QString CechaNazwaUpdate[4] = {
    S("insert into CECHA_NAZWA (CECHA_SYMBOL, JEZYK, NAZWA, OPIS) values (:CECHA_SYMBOL, :JEZYK, :NAZWA, :OPIS)"),
    S("update CECHA_NAZWA set CECHA_SYMBOL = :CECHA_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS where "
      "CECHA_SYMBOL = :OLD_CECHA_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CECHA_NAZWA where CECHA_SYMBOL = :OLD_CECHA_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};

const QString WyborGr =
    S("select cg.*, cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on cg.grupa_symbol = cn.grupa_symbol "
      "and cn.jezyk = :JEZYK where cg.parent_symbol is null order by cg.lp");
const QString WyborPodgrupy =
    S("select cg.*,  cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on cg.grupa_symbol = "
      "cn.grupa_symbol and cn.jezyk = :JEZYK where cg.parent_symbol = :GRUPA_SYMBOL order by cg.lp");
const QString WyborPozycje =
    S("select c.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn from cennik c left outer join cennik_nazwa cn on "
      "c.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK left outer join jm_nazwa jmn on c.jm = jmn.jm and "
      "jmn.jezyk = :JEZYK where c.grupa_symbol = :GRUPA_SYMBOL order by c.lp");
const QString GrupaPozycji = S("select grupa_symbol from cennik where cennik_symbol = :CENNIK_SYMBOL");
const QString WyborCechy =
    S("select c.*, cn.nazwa, cn.opis, cn.jezyk from cecha c left outer join cecha_nazwa cn on c.cecha_symbol = "
      "cn.cecha_symbol and cn.jezyk = :JEZYK order by c.lp");
const QString WyborCechyTypu =
    S("select tc.*, cn.nazwa, cn.opis, cn.jezyk from typ_cecha tc left outer join cecha_nazwa cn on tc.cecha_symbol "
      "= cn.cecha_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = :SYS_SYMBOL and tc.typ_symbol = :TYP_SYMBOL "
      "order by tc.lp");
const QString WyborWartosciCechy =
    S("select cw.*, cn.nazwa, cn.opis, cn.jezyk, c.* from cecha_wartosc cw left outer join cennik_nazwa cn on "
      "cw.cennik_symbol = cn.cennik_symbol and cn.JEZYK = :JEZYK left outer join cennik c on cw.cennik_symbol = "
      "c.cennik_symbol where cw.cecha_symbol = :CECHA_SYMBOL and ( c.cennik_symbol in (select sc.cennik_symbol from "
      "systemcennik sc where sc.sys_symbol = :SYS_SYMBOL )   or c.cennik_symbol not in (select sc.cennik_symbol from "
      "systemcennik sc) ) order by cw.lp");
#undef S
}  // namespace sql

QString InLista(const QString& prefix, const QStringList& keys, QVariantMap& params)
{
    QStringList marks;
    marks.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = prefix + QString::number(i);
        marks << QLatin1Char(':') + name;
        params.insert(name, keys[i]);
    }
    return marks.join(QLatin1Char(','));
}

bool FiltrujKlawisz(KlawiszeSymbolu zestaw, QChar& c)
{
    if (c == QChar(8)) return true;
    if (c == QLatin1Char(' ')) {
        c = QLatin1Char('_');
        return true;
    }
    const ushort u = c.unicode();
    const bool cyfra = u >= '0' && u <= '9';
    const bool male = u >= 'a' && u <= 'z';
    const bool duze = u >= 'A' && u <= 'Z';
    switch (zestaw) {
    case KlawiszeSymbolu::Pelne: return cyfra || male || duze || u == '_';
    case KlawiszeSymbolu::Male: return cyfra || male || u == '_';
    case KlawiszeSymbolu::Parametr: return cyfra || male || duze;
    }
    return false;
}

QString NazwaParametru(const QString& text)
{
    for (const QString& r : FxReservedNames)
        if (text.compare(r, Qt::CaseInsensitive) == 0) return QStringLiteral("?");
    return text;
}

std::optional<double> MarzaZnoszacaRabat(double rabat1, double rabat2)
{
    const double laczny = RabatLaczny(rabat1, rabat2);
    if (!std::isfinite(laczny)) return std::nullopt;
    return MarzaZnoszaca(laczny);
}

BladWpisu ZnajdzBlad(const std::vector<RegulaBledu>& reguly, const QString& komunikat, const QString& prefiks)
{
    for (const RegulaBledu& r : reguly)
        if (komunikat.contains(r.fragment)) return {Translate(r.tekst, r.textId), r.pole, true};
    return {prefiks.isEmpty() ? komunikat : prefiks + QLatin1Char('\r') + komunikat, QString(), false};
}

namespace bledy {
#define S QStringLiteral
static const QString kSymbolIstnieje = S("Element cennika o tym symbolu już istnieje.");
static const QString kNazwaIstnieje = S("Nazwa w wybranym języku już istnieje.");
const std::vector<RegulaBledu> System = {
    {S("PK_SYSTEM"), 524, S("System o tym symbolu już istnieje."), S("SYS_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("SYS_SYMBOL")},
    {S("SYSTEM_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> SystemNazwa = {
    {S("PK_SYSTEM_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("SYSTEMNAZWA_UNIQUE"), 120, S("System o tej nazwie już istnieje."), QString()},
};
const std::vector<RegulaBledu> Typ = {
    {S("PK_TYP_NAZWA"), 523, kNazwaIstnieje, QString()},   // never on the type row; keeps PK_TYP exact
    {S("PK_TYP"), 525, S("Typ o tym symbolu już istnieje."), S("TYP_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("TYP_SYMBOL")},
    {S("TYP_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> TypNazwa = {
    {S("PK_TYP_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("SYSTEMTYPNAZWA_UNIQUE"), 128, S("Typ o tej nazwie już istnieje."), QString()},
};
const std::vector<RegulaBledu> Cennik = {
    {S("PK_CENNIK_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("PK_CENNIK"), 531, kSymbolIstnieje, S("CENNIK_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("CENNIK_SYMBOL")},
    {S("CENNIK_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> CennikNazwa = {
    {S("PK_CENNIK_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("CENNIKNAZWA_UNIQUE"), 121, S("Element o tej nazwie już istnieje."), QString()},
};
const std::vector<RegulaBledu> Grupa = {
    {S("PK_GRUPA"), 533, S("Grupa o tym symbolu już istnieje."), S("GRUPA_SYMBOL")},
};
const std::vector<RegulaBledu> GrupaNazwa = {
    {S("PK_CENNIKGR_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("CENNIKGRNAZWA_UNIQUE"), 534, S("Grupa o tej nazwie już istnieje."), QString()},
};
// The feature editor's texts are its own and not translated (id 0).
const std::vector<RegulaBledu> Cecha = {
    {S("PK_CECHA_NAZWA"), 0, S("Nazwa w podanym języku już istnieje"), QString()},
    {S("PK_CECHA"), 0, S("Element o tym symbolu już jest w bazie."), S("CECHA_SYMBOL")},
    {S("Field 'CECHA_SYMBOL' must have a value"), 0, S("Pole 'Symbol' jest wymagane."), S("CECHA_SYMBOL")},
};
const std::vector<RegulaBledu> CechaNazwa = {
    {S("PK_CECHA_NAZWA"), 0, S("Nazwa w podanym języku już istnieje"), QString()},
    {S("Field 'NAZWA' must have a value"), 0, S("Pole 'Nazwa' jest wymagane."), QString()},
    {S("Field 'JEZYK' must have a value"), 0, S("Pole 'Język' jest wymagane."), QString()},
};
#undef S
}  // namespace bledy

WidokPozycji WidokDlaGrupy(const QString& gr)
{
    WidokPozycji w;
    w.fxTyp = fxCechy;
    if (gr == QLatin1String("RABATY")) {
        w.parametry = w.rysunek = false;
        w.cenaPanel = false;
        w.iloscPanel = false;
        w.cenaProcent = true;
    } else if (gr == QLatin1String("USLUGI")) {
        w.parametry = w.rysunek = false;
        w.fxTyp = fxDodatek;
    } else if (gr == QLatin1String("DODATKI")) {
        w.parametry = false;
        w.doOknaOferty = true;
        w.fxTyp = fxDodatek;
    }
    return w;
}

template <class L, class F> static QStringList keysOf(const L& list, const QString& own, F f)
{
    if (list.Count() <= 1) return {own};
    QStringList out;
    for (const auto& it : list.Items()) out << f(it);
    return out;
}

QStringList SelKeys(const TTypList& list, const QString& own)
{
    return keysOf(list, own, [](const TTypPK& p) { return p.typ_symbol; });
}

QStringList SelKeys(const TCennikList& list, const QString& own)
{
    return keysOf(list, own, [](const TCennikPK& p) { return p.cennik_symbol; });
}

// ---- Feature list ------------------------------------------------------------

static zdb::FieldDef pole(const char* name, zdb::FieldType t, int size = 0)
{
    zdb::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = t;
    d.size = size;
    return d;
}

void PrzygotujListeCech(zdb::Dataset& cds)
{
    using T = zdb::FieldType;
    auto cecha = pole("CECHA_SYMBOL", T::String, 10);
    cecha.nullable = false;
    cds.setMemoryFields({cecha, pole("CENNIK_SYMBOL", T::String, 10), pole("LP", T::Integer),
                         pole("DRUKUJ", T::Integer), pole("BLOKADA", T::Integer), pole("RABAT", T::Integer),
                         pole("DRUKRYS", T::Integer), pole("CECHA_NAZWA", T::String, 100),
                         pole("CENNIK_NAZWA", T::String, 100), pole("FILOSC", T::Memo), pole("FSZER", T::Memo),
                         pole("FWYS", T::Memo), pole("DRUKUJ_ILOSC", T::Integer), pole("DRUKUJ_CENA", T::Integer),
                         pole("FONTCOLOR", T::Integer), pole("FONTSTYLE", T::String, 12), pole("TYPDOK", T::Integer),
                         pole("COUNT", T::Integer)});
    cds.setUniqueField(QStringLiteral("CECHA_SYMBOL"));
    cds.setFetchOrder(QStringLiteral("LP"));
}

void PonumerujCechy(zdb::Dataset& cds)
{
    const QString klucz = cds.isEmpty() ? QString() : cds.field(QStringLiteral("CECHA_SYMBOL")).asString();
    cds.setFetchOrderActive(false);
    {
        zdb::ControlsDisabled cd{&cds};
        int lp = 1;
        for (cds.first(); !cds.eof(); cds.next()) {
            if (cds.field(QStringLiteral("LP")).asInteger() == lp && !cds.field(QStringLiteral("LP")).isNull()) {
                ++lp;
                continue;
            }
            cds.edit();
            cds.field(QStringLiteral("LP")).setInteger(lp++);
            cds.post();
        }
        if (!klucz.isEmpty()) cds.locate(QStringLiteral("CECHA_SYMBOL"), klucz);
    }
    cds.setFetchOrderActive(true);
}

void WczytajCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QString& sysSymbol,
                  const QStringList& typy, const QString& jezyk)
{
    cds.close();
    cds.open();
    if (typy.isEmpty()) return;
    QVariantMap params{{QStringLiteral("JEZYK"), jezyk}, {QStringLiteral("SYS_SYMBOL"), sysSymbol}};
    const QString in = InLista(QStringLiteral("T"), typy, params);
    zdb::Statement st(db, &tr);
    st.prepare(sql::TypCechaWczytaj.arg(in));
    const auto rows = st.rows(params);
    std::vector<int> src(cds.fieldCount(), -1);
    const auto& cols = st.columns();
    for (int f = 0; f < cds.fieldCount(); ++f)
        for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].name.compare(cds.fieldDefs()[static_cast<size_t>(f)].name, Qt::CaseInsensitive) == 0) {
                src[static_cast<size_t>(f)] = static_cast<int>(c);
                break;
            }
    const int fCecha = cds.fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    const int fCennik = cds.fieldIndex(QStringLiteral("CENNIK_SYMBOL"));
    const int fCount = cds.fieldIndex(QStringLiteral("COUNT"));
    const int fStyle = cds.fieldIndex(QStringLiteral("FONTSTYLE"));
    zdb::ControlsDisabled cd{&cds};
    for (const auto& row : rows) {
        const QVariant cecha = row[static_cast<size_t>(src[static_cast<size_t>(fCecha)])];
        if (cds.locate(QStringLiteral("CECHA_SYMBOL"), cecha)) {
            const QVariant cennik = row[static_cast<size_t>(src[static_cast<size_t>(fCennik)])];
            if (cds.field(fCennik).value().toString() == cennik.toString()) {
                cds.edit();
                cds.field(fCount).setInteger(cds.field(fCount).asInteger() + 1);
                cds.post();
            }
            continue;
        }
        cds.append();
        for (int f = 0; f < cds.fieldCount(); ++f) {
            const int c = src[static_cast<size_t>(f)];
            if (c < 0 || f == fCount) continue;
            const QVariant& v = row[static_cast<size_t>(c)];
            if (f == fStyle) cds.field(f).setValue(v.isValid() ? QVariant(QString::number(v.toLongLong())) : v);
            else cds.field(f).setValue(v);
        }
        cds.field(fCount).setInteger(1);
        cds.post();
    }
    PonumerujCechy(cds);
    cds.mergeChangeLog();
    cds.first();
}

static QVariant wartosc(zdb::Dataset& cds, const QString& name)
{
    const QVariant v = cds.field(name).value();
    return v;
}

void ZapiszCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const std::vector<TTypPK>& typy)
{
    cds.checkBrowseMode();
    if (cds.changeCount() == 0 || typy.empty()) return;
    const int fCecha = cds.fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    // Features that no longer stand in the list as they were loaded.
    QStringList usun;
    for (const auto& d : cds.deletedRows()) usun << d[static_cast<size_t>(fCecha)].toString();
    std::set<QString> niezmienione;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const QString teraz = cds.valueAt(r, fCecha).toString();
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) {
            niezmienione.insert(teraz);
            continue;
        }
        const auto& zaladowane = cds.loadedValues(r);
        if (!zaladowane.empty()) {
            const QString stara = zaladowane[static_cast<size_t>(fCecha)].toString();
            if (stara != teraz) usun << stara;
        }
    }
    QStringList doUsuniecia;
    for (const QString& c : usun)
        if (!c.isEmpty() && !niezmienione.count(c) && !doUsuniecia.contains(c)) doUsuniecia << c;

    // The types grouped by system (a multi-edit lies in one system).
    std::map<QString, QStringList> wgSystemu;
    for (const TTypPK& t : typy) wgSystemu[t.system_symbol] << t.typ_symbol;
    if (!doUsuniecia.isEmpty()) {
        for (const auto& [sys, ts] : wgSystemu) {
            QVariantMap p{{QStringLiteral("SYS_SYMBOL"), sys}};
            const QString inT = InLista(QStringLiteral("T"), ts, p);
            const QString inC = InLista(QStringLiteral("C"), doUsuniecia, p);
            db.executeSql(sql::TypCechaUsun.arg(inT, inC), p, &tr);
        }
    }
    // With several types, a row that differs from what was loaded in LP alone
    // was only moved: it is not written into every type (that would add it
    // where it is missing); the moved features are put in the list's order
    // within each type that has them, below.
    const bool wiele = typy.size() > 1;
    const int fLp = cds.fieldIndex(QStringLiteral("LP"));
    const int fCount = cds.fieldIndex(QStringLiteral("COUNT"));
    auto tylkoLp = [&](int r) {
        const auto& z = cds.loadedValues(r);
        if (z.empty()) return false;
        for (int f = 0; f < cds.fieldCount() && f < static_cast<int>(z.size()); ++f) {
            if (f == fLp || f == fCount) continue;
            const QVariant v = cds.valueAt(r, f);
            const QVariant& w = z[static_cast<size_t>(f)];
            const bool pustaV = !v.isValid() || v.isNull(), pustaW = !w.isValid() || w.isNull();
            if (pustaV != pustaW || (!pustaV && v.toString() != w.toString())) return false;
        }
        return true;
    };
    std::map<QString, int> przesuniete;   // feature -> its LP in the list

    zdb::Statement st(db, &tr);
    st.prepare(sql::TypCechaZapisz);
    const zdb::Dataset::Bookmark bm = cds.bookmark();
    zdb::ControlsDisabled cd{&cds};
    for (cds.first(); !cds.eof(); cds.next()) {
        if (cds.updateStatus() == zdb::Dataset::UpdateStatus::Unmodified) continue;
        if (wiele && tylkoLp(cds.recNo())) {
            przesuniete[cds.field(fCecha).asString()] = cds.field(fLp).asInteger();
            continue;
        }
        QVariantMap p;
        for (const QString& n : st.paramNames()) {
            if (n == QLatin1String("SYSTEM_SYMBOL") || n == QLatin1String("SYS_SYMBOL") ||
                n == QLatin1String("TYP_SYMBOL"))
                continue;
            QVariant v = cds.hasField(n) ? wartosc(cds, n) : QVariant();
            if (n == QLatin1String("FONTSTYLE") && v.isValid()) {
                bool ok = false;
                const int i = v.toString().toInt(&ok);
                v = ok ? QVariant(i) : QVariant();
            }
            p.insert(n, v);
        }
        for (const TTypPK& t : typy) {
            p.insert(QStringLiteral("SYSTEM_SYMBOL"), t.system_symbol);
            p.insert(QStringLiteral("TYP_SYMBOL"), t.typ_symbol);
            st.setParams(p);
            st.execute();
        }
    }
    if (cds.bookmarkValid(bm)) cds.gotoBookmark(bm);
    if (przesuniete.empty()) return;

    // Each type keeps its own LP values; the moved features it has take them
    // in the list's order.
    QVariantMap pc;
    QStringList moved;
    for (const auto& [c, lp] : przesuniete) moved << c;
    const QString inC = InLista(QStringLiteral("C"), moved, pc);
    zdb::Statement lp(db, &tr);
    lp.prepare(sql::TypCechaUstawLp);
    for (const TTypPK& t : typy) {
        QVariantMap p = pc;
        p.insert(QStringLiteral("SYS_SYMBOL"), t.system_symbol);
        p.insert(QStringLiteral("TYP_SYMBOL"), t.typ_symbol);
        zdb::Statement q(db, &tr);
        q.prepare(sql::TypCechaLp.arg(inC));
        std::vector<std::pair<QString, QVariant>> maTyp;   // in the type's LP order
        for (const auto& row : q.rows(p)) maTyp.emplace_back(row[0].toString(), row[1]);
        std::vector<std::pair<QString, QVariant>> nowe = maTyp;
        std::stable_sort(nowe.begin(), nowe.end(), [&](const auto& a, const auto& b) {
            return przesuniete.at(a.first) < przesuniete.at(b.first);
        });
        for (size_t i = 0; i < nowe.size(); ++i) {
            if (nowe[i].first == maTyp[i].first) continue;
            lp.setParams({{QStringLiteral("LP"), maTyp[i].second},
                          {QStringLiteral("SYS_SYMBOL"), t.system_symbol},
                          {QStringLiteral("TYP_SYMBOL"), t.typ_symbol},
                          {QStringLiteral("CECHA_SYMBOL"), nowe[i].first}});
            lp.execute();
        }
    }
}

// ---- System list -----------------------------------------------------------------

void PrzygotujListeSystemow(zdb::Dataset& cds)
{
    using T = zdb::FieldType;
    auto sys = pole("SYS_SYMBOL", T::String, 40);
    sys.nullable = false;
    auto cen = pole("CENNIK_SYMBOL", T::String, 40);
    cen.nullable = false;
    cds.setMemoryFields({sys, cen, pole("NAZWA", T::String, 400), pole("COUNT", T::Integer)});
    cds.setUniqueField(QStringLiteral("SYS_SYMBOL"));
}

void WczytajSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje,
                    const QString& cennikSymbol, const QString& jezyk)
{
    cds.close();
    cds.open();
    if (pozycje.isEmpty()) return;
    QVariantMap params{{QStringLiteral("JEZYK"), jezyk}};
    const QString in = InLista(QStringLiteral("C"), pozycje, params);
    zdb::Statement st(db, &tr);
    st.prepare(sql::SystemCennikWczytaj.arg(in));
    const auto rows = st.rows(params);
    int cSys = -1, cNazwa = -1;
    for (size_t c = 0; c < st.columns().size(); ++c) {
        if (st.columns()[c].name.compare(QLatin1String("SYS_SYMBOL"), Qt::CaseInsensitive) == 0) cSys = int(c);
        if (st.columns()[c].name.compare(QLatin1String("NAZWA"), Qt::CaseInsensitive) == 0) cNazwa = int(c);
    }
    zdb::ControlsDisabled cd{&cds};
    for (const auto& row : rows) {
        const QVariant sys = row[static_cast<size_t>(cSys)];
        if (cds.locate(QStringLiteral("SYS_SYMBOL"), sys)) {
            cds.edit();
            cds.field(QStringLiteral("COUNT")).setInteger(cds.field(QStringLiteral("COUNT")).asInteger() + 1);
            cds.post();
            continue;
        }
        cds.append();
        cds.field(QStringLiteral("SYS_SYMBOL")).setValue(sys);
        cds.field(QStringLiteral("CENNIK_SYMBOL")).setString(cennikSymbol);
        cds.field(QStringLiteral("NAZWA")).setValue(row[static_cast<size_t>(cNazwa)]);
        cds.field(QStringLiteral("COUNT")).setInteger(1);
        cds.post();
    }
    cds.mergeChangeLog();
    cds.first();
}

void ZapiszSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje)
{
    cds.checkBrowseMode();
    if (!cds.isOpen() || cds.changeCount() == 0 || pozycje.isEmpty()) return;
    const int fSys = cds.fieldIndex(QStringLiteral("SYS_SYMBOL"));
    QStringList usun;
    std::set<QString> niezmienione;
    for (const auto& d : cds.deletedRows()) usun << d[static_cast<size_t>(fSys)].toString();
    for (int r = 0; r < cds.recordCount(); ++r) {
        const QString teraz = cds.valueAt(r, fSys).toString();
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) {
            niezmienione.insert(teraz);
            continue;
        }
        const auto& zaladowane = cds.loadedValues(r);
        if (!zaladowane.empty() && zaladowane[static_cast<size_t>(fSys)].toString() != teraz)
            usun << zaladowane[static_cast<size_t>(fSys)].toString();
    }
    QStringList doUsuniecia;
    for (const QString& s : usun)
        if (!s.isEmpty() && !niezmienione.count(s) && !doUsuniecia.contains(s)) doUsuniecia << s;
    if (!doUsuniecia.isEmpty()) {
        QVariantMap p;
        const QString inC = InLista(QStringLiteral("C"), pozycje, p);
        const QString inS = InLista(QStringLiteral("S"), doUsuniecia, p);
        db.executeSql(sql::SystemCennikUsun.arg(inC, inS), p, &tr);
    }
    zdb::Statement st(db, &tr);
    st.prepare(sql::SystemCennikZapisz);
    for (int r = 0; r < cds.recordCount(); ++r) {
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) continue;
        for (const QString& c : pozycje) {
            st.setParams({{QStringLiteral("SYS_SYMBOL"), cds.valueAt(r, fSys)}, {QStringLiteral("CENNIK_SYMBOL"), c}});
            st.execute();
        }
    }
}

bool WierszSrebrny(int count, int zaznaczonych)
{
    return zaznaczonych > 1 && count < zaznaczonych;
}

QString JezykNazwy()
{
    return UserIni ? UserIni->readString(QStringLiteral("lng"), QStringLiteral("jezyk"), QString()) : QString();
}

void ZapamietajJezykNazwy(const QString& jezyk)
{
    if (!UserIni) return;
    try {
        UserIni->writeString(QStringLiteral("lng"), QStringLiteral("jezyk"), jezyk);
    } catch (...) {
        // A settings file that cannot be written keeps the old language.
    }
}

}  // namespace cennik
