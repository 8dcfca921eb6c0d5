/*
 * Turns the state and selections of the price-list window into plain values: action flags, SQL
 * text with bound parameters, messages and dataset definitions. No statement is run here; the
 * caller executes what it gets. The bulk updates and counts share one path: porcje splits the keys
 * and listaParametrow binds each chunk, so an empty key list yields no statement. The counts of
 * przecenaZerujeSystemy and przecenaZerujeGrupy select the same rows as the matching mark-downs,
 * so they only make sense before those have run. The filter index goes through parametrTyp to
 * become the :TYP value of the System_IBQ select.
 */
#include "pricelist/CennikLogika.h"

#include "common/Common.h"
#include "common/Translate.h"
#include "pricelist/RabatDealerskiLogika.h"

#include <QRegularExpression>

namespace cennik {

namespace {

// Keys per statement: an "in" list of bound parameters stays well inside the
// server's limits on statement length and parameter count.
constexpr int kKluczyNaPolecenie = 500;

// Cuts the keys into runs in their given order: 1200 keys give chunks of 500, 500 and 200. An
// empty list gives no chunk at all, which keeps the callers from ever building an invalid "in ()".
std::vector<QStringList> porcje(const QStringList& klucze)
{
    std::vector<QStringList> out;
    for (int i = 0; i < klucze.size(); i += kKluczyNaPolecenie) out.push_back(klucze.mid(i, kKluczyNaPolecenie));
    return out;
}

}  // namespace

// For the keys A and B and the prefix K this returns ":K0, :K1" and adds K0 = A and K1 = B to `p`;
// the map's names carry no colon. Entries already in `p` stay, but one with the same name is
// overwritten, so the prefix must not collide with the statement's other parameters.
QString listaParametrow(const QStringList& klucze, QVariantMap& p, const QString& prefiks)
{
    QStringList nazwy;
    nazwy.reserve(klucze.size());
    for (int i = 0; i < klucze.size(); ++i) {
        const QString n = prefiks + QString::number(i);
        nazwy << QLatin1Char(':') + n;
        p.insert(n, klucze[i]);
    }
    return nazwy.join(QStringLiteral(", "));
}

// The steps build on each other: data and tab first, then the active grid, then the hooks.
// ApplyEditRights may only switch off what those steps enabled, and the tool bar's copy button is
// derived from the final flags.
Akcje stanAkcji(const SytuacjaAkcji& s)
{
    Akcje a;
    const bool okna = s.zakladka == Zakladka::Okna;
    const bool dodatki = s.zakladka == Zakladka::Dodatki;
    const bool cechy = s.zakladka == Zakladka::Cechy;

    // Any data change of the active list: Nowy, Edycja, Usuń.
    a.nowy.enabled = s.listaOtwarta && s.nadrzednaBiezaca && s.edytorListy;
    // Nowy leaves out the test for an empty list, so that a first row can be added; Edycja and
    // Usuń need a row to work on. Usuń opens no editor and so does not depend on edytorListy.
    a.edycja.enabled = s.listaOtwarta && !s.listaPusta && s.edytorListy;
    a.usun.enabled = s.listaOtwarta && !s.listaPusta;
    a.odswiez.enabled = true;

    // Tab change.
    a.rysunek.visible = okna;
    a.rysunek.enabled = okna && s.typBiezacy;
    a.tabela.visible = okna || dodatki;
    // One action serves two tabs. On the windows tab a current type is enough; on the extras tab
    // the current item must also be priced from a table, and its sub-group list must be open.
    a.tabela.enabled = s.hookTabela && (okna ? s.typBiezacy : (dodatki && s.podgrupyOtwarte && s.pozycjaBiezaca && s.pozycjaTab));
    a.przecen.visible = !cechy;
    a.rabatDealerski.visible = !cechy;
    a.kopiuj.enabled = true;
    a.kopiujCechy.visible = okna;
    a.kopiujOgraniczenia.visible = okna;
    a.kopiujCechy.enabled = okna && s.systemBiezacy && s.hookKopiujCechy;
    a.kopiujOgraniczenia.enabled = a.kopiujCechy.enabled;
    a.wczytaj.visible = dodatki;

    // Entering a grid.
    bool przecen = !cechy;
    // The tab alone does not settle these two actions. Of the lists on the first two tabs only
    // Systemy and Podgrupy keep the mark-down, because those are the keys its statements take;
    // groups and feature values cannot be copied, and MaxLp has no statement for them either.
    switch (s.lista) {
    case Lista::Systemy: break;
    case Lista::Typy: przecen = false; break;
    case Lista::Grupy: a.kopiuj.enabled = false; przecen = false; break;
    case Lista::Podgrupy: break;
    case Lista::Pozycje: przecen = false; break;
    case Lista::Cechy: break;
    case Lista::Wartosci: a.kopiuj.enabled = false; break;
    case Lista::Brak: a.kopiuj.enabled = false; przecen = false; break;
    }
    // A copy needs a row to copy.
    if (s.listaPusta || !s.listaOtwarta) a.kopiuj.enabled = false;
    // The mark-down and the dealer discount share the flag `przecen`, so both are offered for the
    // same lists and differ only in the hook they need.
    a.przecen.enabled = przecen && s.hookPrzecena && !s.listaPusta;
    a.rabatDealerski.enabled = przecen && s.hookRabat && !s.listaPusta;
    a.wczytaj.enabled = dodatki && s.lista == Lista::Pozycje && s.hookImportCsv && s.podgrupyOtwarte && s.nadrzednaBiezaca;

    // Moves and renumbering work on any list with rows.
    a.moveUp.enabled = a.moveDown.enabled = s.listaOtwarta && !s.listaPusta && s.lista != Lista::Brak;
    // Renumbering needs a key column to find the rows by, so a list for which kolumnaKlucza
    // returns an empty string leaves it disabled.
    a.lp.enabled = s.listaOtwarta && !s.listaPusta && !kolumnaKlucza(s.lista).isEmpty();

    a.import_.visible = a.eksport.visible = !s.handlowiec;
    a.import_.enabled = a.import_.visible && s.hookImport;
    a.eksport.enabled = a.eksport.visible && s.hookEksport;

    a.kolumnyVatWaluta = s.grupaGlowna.compare(QStringLiteral("RABATY"), Qt::CaseInsensitive) != 0;

    // Has to stay after every line that enables an action, since a later assignment would undo the
    // restriction, and before the copy button is derived, since it can clear a.kopiuj.
    ApplyEditRights(a, s.edycjaDozwolona);
    // A sub-item counts only while it is visible. Without edit rights a.kopiuj is off, yet on the
    // windows tab the button stays usable if the features of a current system can be copied.
    a.kopiujPrzycisk = a.kopiuj.enabled || (a.kopiujCechy.visible && a.kopiujCechy.enabled) ||
                       (a.kopiujOgraniczenia.visible && a.kopiujOgraniczenia.enabled);
    return a;
}

void ApplyEditRights(Akcje& a, bool edycjaDozwolona)
{
    // With the rights granted nothing is touched; the function never enables an action, so calling
    // it again changes nothing.
    if (edycjaDozwolona) return;
    for (StanAkcji* x : {&a.nowy, &a.edycja, &a.usun, &a.tabela, &a.kopiuj, &a.przecen, &a.rysunek})
        x->enabled = false;
}

// Feature, feature value and absent lists get no key action. The modifiers are compared for
// equality, so Ctrl+Enter or Shift+Alt+Up does nothing here.
Klawisz akcjaKlawisza(Lista lista, int key, Qt::KeyboardModifiers modifiers)
{
    switch (lista) {
    case Lista::Systemy: case Lista::Typy: case Lista::Grupy: case Lista::Podgrupy: case Lista::Pozycje: break;
    default: return Klawisz::Nic;
    }
    // Qt reports the Enter key of the numeric keypad with KeypadModifier set; without masking it
    // out, that key would fail the NoModifier comparison below.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::NoModifier) return Klawisz::Edycja;
    if (m == Qt::AltModifier && key == Qt::Key_Up) return Klawisz::WGore;
    if (m == Qt::AltModifier && key == Qt::Key_Down) return Klawisz::WDol;
    return Klawisz::Nic;
}

// Groups and sub-groups are rows of the same table and share a column. A feature value is
// identified by the item it points to, hence cennik_symbol.
QString kolumnaKlucza(Lista lista)
{
    switch (lista) {
    case Lista::Systemy: return QStringLiteral("sys_symbol");
    case Lista::Typy: return QStringLiteral("typ_symbol");
    case Lista::Grupy: case Lista::Podgrupy: return QStringLiteral("grupa_symbol");
    case Lista::Pozycje: case Lista::Wartosci: return QStringLiteral("cennik_symbol");
    case Lista::Cechy: return QStringLiteral("cecha_symbol");
    case Lista::Brak: break;
    }
    return QString();
}

// The comparison is exact and case-sensitive.
bool grupaWbudowana(const QString& g)
{
    return g == QLatin1String("DODATKI") || g == QLatin1String("USLUGI") || g == QLatin1String("RABATY");
}

// Only the symbol that belongs to the given list is used; the others are ignored. On a list
// without rows max(lp) still returns one row, holding null, which the caller has to treat as no LP
// yet.
Polecenie MaxLp(Lista lista, const QString& sysSymbol, const QString& parentSymbol, const QString& grupaSymbol)
{
    Polecenie p;
    switch (lista) {
    case Lista::Systemy: p.sql = QStringLiteral("select max(lp) from system"); break;
    case Lista::Typy:
        p.sql = QStringLiteral("select max(lp) from typ where sys_symbol = :SYS_SYMBOL");
        p.parametry.insert(QStringLiteral("SYS_SYMBOL"), sysSymbol);
        break;
    case Lista::Podgrupy:
        p.sql = QStringLiteral("select max(lp) from cennikgr where parent_symbol = :PARENT_SYMBOL");
        p.parametry.insert(QStringLiteral("PARENT_SYMBOL"), parentSymbol);
        break;
    case Lista::Pozycje:
        p.sql = QStringLiteral("select max(lp) from cennik where grupa_symbol = :GRUPA_SYMBOL");
        p.parametry.insert(QStringLiteral("GRUPA_SYMBOL"), grupaSymbol);
        break;
    case Lista::Cechy: p.sql = QStringLiteral("select max(lp) from cecha"); break;
    default: break;
    }
    return p;
}

// Every range other than zWszystko is folded into zZaznaczone before KluczeZakresu sees it, so an
// unexpected number cannot select the whole list.
QStringList symbolePrzeceny(int zakres, const QStringList& wszystkie, const QStringList& zaznaczone,
                            const QString& biezacy)
{
    return KluczeZakresu({wszystkie, zaznaczone, biezacy}, zakres == zWszystko ? zWszystko : zZaznaczone);
}

// The zero test, the -50 limit and the bound :PROCENT all use this one converted value, so the
// checks and the update cannot disagree about the percentage.
Currency procentPrzeceny(double wartosc) { return Currency::fromDouble(wartosc); }

// The update is relative: running it twice marks down twice. For the same reason the symbols
// should be distinct, since a repeated one is harmless within a chunk but would be applied again
// if it fell into a second chunk.
std::vector<Polecenie> przecenaSystemow(Currency procent, const QStringList& systemy)
{
    std::vector<Polecenie> out;
    if (procent.isZero()) return out;
    for (const QStringList& czesc : porcje(systemy)) {
        Polecenie p;
        p.parametry.insert(QStringLiteral("PROCENT"), QVariant::fromValue(procent));
        const QString in = listaParametrow(czesc, p.parametry);
        // A percentage of -10 gives the factor 0.9, so 200.00 becomes 180.00; a positive one
        // raises the price. The cast gives the parameter a fixed decimal type instead of leaving
        // the server to infer one from the expression around it.
        p.sql = QStringLiteral("update Tabelatyp set cena = cena * (1 + cast(:PROCENT as numeric(18,4)) / 100) "
                               "where sys_symbol in (%1) and cena <> -1").arg(in);
        out.push_back(p);
    }
    return out;
}

// Each chunk yields a pair of statements, first the items' own prices and then their price tables.
// Both must run for the prices to stay in step; their order does not matter, because neither
// changes grupa_symbol. The symbols should be distinct, as in przecenaSystemow.
std::vector<Polecenie> przecenaGrup(Currency procent, const QStringList& grupy)
{
    std::vector<Polecenie> out;
    if (procent.isZero()) return out;
    for (const QStringList& czesc : porcje(grupy)) {
        Polecenie c;
        c.parametry.insert(QStringLiteral("PROCENT"), QVariant::fromValue(procent));
        const QString in = listaParametrow(czesc, c.parametry);
        c.sql = QStringLiteral("update cennik set cena = cena * (1 + cast(:PROCENT as numeric(18,4)) / 100) "
                               "where grupa_symbol in (%1)").arg(in);
        Polecenie t;
        // Both statements contain the same ":K0, :K1, ..." text, so the second takes a copy of the
        // same values rather than binding the keys again.
        t.parametry = c.parametry;
        t.sql = QStringLiteral("update Tabelacennik set cena = cena * (1 + cast(:PROCENT as numeric(18,4)) / 100) "
                               "where cennik_symbol in (select cennik_symbol from cennik where grupa_symbol in (%1)) "
                               "and cena <> -1").arg(in);
        out.push_back(c);
        out.push_back(t);
    }
    return out;
}

namespace {
// The condition on CENA of a price the mark-down by :PROCENT leaves zero or
// turns in sign, with the price stored as the update stores it.
QString cenaZerowana()
{
    // The inner cast repeats the rounding to two decimals, which is what makes small prices
    // vanish: at -60 % a price of 0.01 gives 0.004 and counts as zero, while 0.05 gives 0.02 and
    // passes. At -150 % a price of 10.00 gives -5.00 and is caught by the sign tests. Prices that
    // are zero already are not counted.
    const QString nowa = QStringLiteral("cast(cena * (1 + cast(:PROCENT as numeric(18,4)) / 100) as numeric(18,2))");
    return QStringLiteral("cena <> 0 and (%1 = 0 or (%1 < 0 and cena > 0) or (%1 > 0 and cena < 0))").arg(nowa);
}

// Whether the mark-down can leave any price zero or turn its sign. Prices
// are stored with two decimals and multiplied by 1 + percent / 100 cut to
// four decimals; from -50 % up the factor is at least one half, so a price
// of 0.01 becomes 0.005 or more and is stored, rounded away from zero, as
// 0.01 again: no price can come out zero or of the other sign, and the
// counting (a read of every row the mark-down changes) is left out.
bool mozeZerowac(Currency procent) { return procent < Currency::fromRaw(-500000); }

// `sql` carries %1 for the keys and %2 for the price condition. The two-argument arg() fills both
// in one pass, so inserted text is not searched for markers. Building the key list also adds its
// values to p.parametry, next to the PROCENT that the condition refers to.
Polecenie ileZerowanych(Currency procent, const QStringList& czesc, const QString& sql)
{
    Polecenie p;
    p.parametry.insert(QStringLiteral("PROCENT"), QVariant::fromValue(procent));
    p.sql = sql.arg(listaParametrow(czesc, p.parametry), cenaZerowana());
    return p;
}
}  // namespace

// The row conditions mirror przecenaSystemow, including the exclusion of -1; a change to one has
// to be made in the other, or the count describes other rows than the update changes.
std::vector<Polecenie> przecenaZerujeSystemy(Currency procent, const QStringList& systemy)
{
    std::vector<Polecenie> out;
    if (procent.isZero() || !mozeZerowac(procent)) return out;
    for (const QStringList& czesc : porcje(systemy))
        out.push_back(ileZerowanych(procent, czesc,
                                    QStringLiteral("select count(*) from Tabelatyp where sys_symbol in (%1) and cena <> -1 "
                                                   "and %2")));
    return out;
}

// Returns two counts for each chunk, items and price tables, matching the pairs of przecenaGrup.
// The caller has to add up all of them, as a problem may show in just one.
std::vector<Polecenie> przecenaZerujeGrupy(Currency procent, const QStringList& grupy)
{
    std::vector<Polecenie> out;
    if (procent.isZero() || !mozeZerowac(procent)) return out;
    for (const QStringList& czesc : porcje(grupy)) {
        out.push_back(ileZerowanych(procent, czesc,
                                    QStringLiteral("select count(*) from cennik where grupa_symbol in (%1) and %2")));
        out.push_back(ileZerowanych(
            procent, czesc,
            QStringLiteral("select count(*) from Tabelacennik where cennik_symbol in (select cennik_symbol from cennik "
                           "where grupa_symbol in (%1)) and cena <> -1 and %2")));
    }
    return out;
}

// A single marked row does not count as a selection: with A marked and B current, the drag carries
// B. With fewer than two marked rows and no current row the result is empty, and the move
// functions then produce no statement.
QStringList kluczePrzeciagania(const QStringList& zaznaczone, const QString& biezacy)
{
    if (zaznaczone.size() >= 2) return zaznaczone;
    if (!biezacy.isEmpty()) return {biezacy};
    return {};
}

// All moved items get the same LP, so their order among themselves is undefined under "order by
// c.lp" until the list is renumbered.
std::vector<Polecenie> przeniesPozycje(const QString& grupaSymbol, const QStringList& pozycje)
{
    std::vector<Polecenie> out;
    for (const QStringList& czesc : porcje(pozycje)) {
        Polecenie p;
        p.parametry.insert(QStringLiteral("GRUPA_SYMBOL"), grupaSymbol);
        p.sql = QStringLiteral("update cennik set grupa_symbol = :GRUPA_SYMBOL, lp = 99999 where cennik_symbol in (%1)")
                    .arg(listaParametrow(czesc, p.parametry));
        out.push_back(p);
    }
    return out;
}

// The parent is what decides which list shows a group: the new value moves the rows into the
// CennikGr_IBQ result of that top group. They share one LP there until renumbering, like moved
// items.
std::vector<Polecenie> przeniesPodgrupy(const QString& parentSymbol, const QStringList& podgrupy)
{
    std::vector<Polecenie> out;
    for (const QStringList& czesc : porcje(podgrupy)) {
        Polecenie p;
        p.parametry.insert(QStringLiteral("PARENT_SYMBOL"), parentSymbol);
        p.sql = QStringLiteral("update cennikgr set parent_symbol = :PARENT_SYMBOL, lp = 99999 where grupa_symbol in (%1)")
                    .arg(listaParametrow(czesc, p.parametry));
        out.push_back(p);
    }
    return out;
}

QString NazwaOdwolania(const QString& serverText)
{
    // From a text containing constraint "FK_X" on table "Y" the group captures FK_X. Only the
    // first match is used, and the static object spares compiling the pattern at each call.
    static const QRegularExpression constraint(QStringLiteral("constraint \"([^\"]+)\""));
    const QRegularExpressionMatch m = constraint.match(serverText);
    if (!m.hasMatch()) return QString();
    return QStringLiteral("\r\r") + Translate(QStringLiteral("Powiązanie: %1"), 10655).arg(m.captured(1));
}

// If the server's text names no constraint, NazwaOdwolania adds nothing and the message ends after
// the translated sentence.
QString komunikatUsuwania(int sqlCode, const QString& serverText)
{
    // Of the server's English text only the name of the reference follows,
    // which says what still refers to the row.
    if (sqlCode == -530)
        return Translate(QStringLiteral("Nie można usunąć rekordu: inne dane się do niego odwołują."), 558) +
               NazwaOdwolania(serverText);
    return serverText + QStringLiteral("\r") + QString::number(sqlCode);
}

// The position of an entry is its meaning, because parametrTyp computes the material number from
// it. Both language branches must keep the same order; the text numbers are no guide, as 448
// stands before 447.
QStringList pozycjeFiltru()
{
    if (UiLanguageCode == QLatin1String("PL"))
        return {QStringLiteral("<wszystko>"), QStringLiteral("PCW"), QStringLiteral("Aluminium"),
                QStringLiteral("Drewno"), QStringLiteral("Rolety")};
    return {QLatin1Char('<') + Translate(QStringLiteral("Wszystko"), 122).trimmed() + QLatin1Char('>'),
            Translate(QStringLiteral("PCW"), 446), Translate(QStringLiteral("Aluminium"), 448),
            Translate(QStringLiteral("Drewno"), 447), Translate(QStringLiteral("Rolety"), 449)};
}

// Entry 0 means no restriction, and so does a negative index, which a Qt combo box reports when
// nothing is selected. Entry 1 gives "0" and entry 4 gives "3".
QVariant parametrTyp(int indeks)
{
    // The material number goes to a LIKE, so it is bound as its text.
    if (indeks <= 0) return QStringLiteral("%");
    return QString::number(indeks - 1);
}

namespace {

// Derives the three statements from one column list, so they cannot drift apart. For RYS with the
// key RYS_SYMBOL the update reads "set RYS = :RYS, RYS_SYMBOL = :RYS_SYMBOL where RYS_SYMBOL =
// :OLD_RYS_SYMBOL". `klucz` must not be empty, or the update and the delete would end in a bare
// "where".
zdb::UpdateSql zapis(const QString& tabela, const QString& kolumny, const QStringList& klucz)
{
    const QStringList cols = kolumny.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList nazwy, wartosci, ustaw, warunek;
    for (QString c : cols) {
        c = c.trimmed();
        nazwy << c;
        wartosci << QLatin1Char(':') + c;
        ustaw << c + QStringLiteral(" = :") + c;
    }
    // The OLD_ parameters stand for the key as it was before the edit, so a row is still found
    // when its key column is itself being changed.
    for (const QString& k : klucz) warunek << k + QStringLiteral(" = :OLD_") + k;
    zdb::UpdateSql u;
    u.insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(tabela, nazwy.join(QStringLiteral(", ")), wartosci.join(QStringLiteral(", ")));
    u.modifySql = QStringLiteral("update %1 set %2 where %3")
                      .arg(tabela, ustaw.join(QStringLiteral(", ")), warunek.join(QStringLiteral(" and ")));
    u.deleteSql = QStringLiteral("delete from %1 where %2").arg(tabela, warunek.join(QStringLiteral(" and ")));
    return u;
}

}  // namespace

// Looks the dataset up by its exact name; an unknown name gives an empty definition, not an error.
// Columns joined in from other tables, such as nazwa, appear in the selects but not in the lists
// given to zapis, because the statements write to one table only.
DefinicjaZbioru definicjaZbioru(const QString& nazwa)
{
    // The language test belongs in the join condition: in the where clause it would drop every
    // group that has no name in the chosen language. The other joined lists follow the same rule.
    // The %1 is filled with the condition that tells top groups from sub-groups.
    const QString grupy = QStringLiteral(
        "select cg.*, cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on cg.grupa_symbol = cn.grupa_symbol "
        "and cn.jezyk = :JEZYK where %1 order by cg.lp");
    const zdb::UpdateSql zapisGrup =
        zapis(QStringLiteral("CENNIKGR"), QStringLiteral("GRUPA_SYMBOL, LP, PARENT_SYMBOL, UKRYJ"), {QStringLiteral("GRUPA_SYMBOL")});
    if (nazwa == QLatin1String("System_IBQ"))
        return {QStringLiteral("select s.*, sn.nazwa from system s left outer join system_nazwa sn on s.sys_symbol = "
                               "sn.sys_symbol and sn.jezyk = :JEZYK where s.typ like :TYP order by s.lp"),
                zapis(QStringLiteral("SYSTEM"),
                      QStringLiteral("KOD, LP, MARZA, PKWIU, PRODUCENT_ID, RABAT1, RABAT2, RABAT3, SYS_SYMBOL, TYP, UKRYJ, "
                                     "VAT, WALUTA, WEB, WSPOLCZYNNIK"),
                      {QStringLiteral("SYS_SYMBOL")})};
    // A type is identified only together with its system, so the name join and the key for updates
    // both use the two symbols.
    if (nazwa == QLatin1String("Typ_IBQ"))
        return {QStringLiteral("select t.*, tn.nazwa, tn.jezyk from typ t left outer join typ_nazwa tn on t.sys_symbol = "
                               "tn.sys_symbol and t.typ_symbol = tn.typ_symbol and tn.jezyk = :JEZYK where t.sys_symbol = "
                               ":SYS_SYMBOL order by t.lp"),
                zapis(QStringLiteral("TYP"), QStringLiteral("FCENA, LP, SYS_SYMBOL, TYP_SYMBOL, UKRYJ, WEB, WEB_RYS"),
                      {QStringLiteral("SYS_SYMBOL"), QStringLiteral("TYP_SYMBOL")})};
    if (nazwa == QLatin1String("TypNazwa_IBQ"))
        return {QStringLiteral("select * from TYP_NAZWA where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL"), {}};
    // The type list carries the JEZYK of its name row, so the drawing's
    // language parameter has a name of its own (the master would fill :JEZYK).
    if (nazwa == QLatin1String("Rys_IBQ"))
        return {QStringLiteral("select r.* , rn.nazwa from (RYS r left outer join RYS_NAZWA rn on r.rys_symbol = "
                               "rn.rys_symbol and rn.jezyk = :JEZYK_RYS) where r.rys_symbol = :TYP_SYMBOL"),
                zapis(QStringLiteral("RYS"), QStringLiteral("RYS, RYS_SYMBOL"), {QStringLiteral("RYS_SYMBOL")})};
    // Reads the names in every language, which is why the language is part of the key.
    if (nazwa == QLatin1String("RysNazwa_IBQ"))
        return {QStringLiteral("select * from RYS_NAZWA where rys_symbol = :RYS_SYMBOL"),
                zapis(QStringLiteral("RYS_NAZWA"), QStringLiteral("JEZYK, NAZWA, RYS_SYMBOL"),
                      {QStringLiteral("RYS_SYMBOL"), QStringLiteral("JEZYK")})};
    if (nazwa == QLatin1String("Gr_IBQ")) return {grupy.arg(QStringLiteral("cg.parent_symbol is null")), zapisGrup};
    // The parameter bears the name of the master's key column, but is compared with the parent of
    // the rows.
    if (nazwa == QLatin1String("CennikGr_IBQ"))
        return {grupy.arg(QStringLiteral("cg.parent_symbol = :GRUPA_SYMBOL")), zapisGrup};
    // The item's name and the unit's name both come from columns called nazwa, so each gets an
    // alias of its own.
    if (nazwa == QLatin1String("Cennik_IBQ"))
        return {QStringLiteral("select c.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn from cennik c left outer join cennik_nazwa "
                               "cn on c.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK left outer join jm_nazwa jmn "
                               "on c.jm = jmn.jm and jmn.jezyk = :JEZYK where c.grupa_symbol = :GRUPA_SYMBOL order by c.lp"),
                zapis(QStringLiteral("CENNIK"),
                      QStringLiteral("CENA, CENNIK_SYMBOL, DO_OFERTY, DO_OKNA, FILOSC, GRUPA_SYMBOL, JM, KOD, LP, MARZA, "
                                     "PICTURE, PKWIU, PRODUCENT_ID, RABAT1, RABAT2, RABAT3, TAB, U, UKRYJ, VAT, WALUTA, WEB"),
                      {QStringLiteral("CENNIK_SYMBOL")})};
    if (nazwa == QLatin1String("Cecha_IBQ"))
        return {QStringLiteral("select c.*, cn.nazwa, cn.opis from cecha c left outer join cecha_nazwa cn on "
                               "c.cecha_symbol = cn.cecha_symbol and cn.jezyk = :JEZYK order by c.lp"),
                zapis(QStringLiteral("CECHA"), QStringLiteral("CECHA_SYMBOL, LP"), {QStringLiteral("CECHA_SYMBOL")})};
    // The price, table flag, currency and hidden flag come from the item and are for display; the
    // update statements write only the link between feature and item and its LP.
    if (nazwa == QLatin1String("CechaWartosc_IBQ"))
        return {QStringLiteral("select cw.*, cn.nazwa, cn.opis, c.cena,c.tab, c.waluta, c.ukryj, jmn.nazwa jmn from "
                               "cecha_wartosc cw left outer join cennik_nazwa cn on cw.cennik_symbol = cn.cennik_symbol and "
                               "cn.JEZYK = :JEZYK left outer join cennik c on c.cennik_symbol = cw.cennik_symbol left outer "
                               "join jm_nazwa jmn on jmn.jm = c.jm and jmn.jezyk = :JEZYK where cw.cecha_symbol = "
                               ":CECHA_SYMBOL order by cw.lp"),
                zapis(QStringLiteral("CECHA_WARTOSC"), QStringLiteral("CECHA_SYMBOL, CENNIK_SYMBOL, LP"),
                      {QStringLiteral("CECHA_SYMBOL"), QStringLiteral("CENNIK_SYMBOL")})};
    if (nazwa == QLatin1String("Jezyk_IBQ")) return {QStringLiteral("select jezyk from JEZYK"), {}};
    return {};
}

}  // namespace cennik
