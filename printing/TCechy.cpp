/*
 * Collects feature entries into rows and turns each row into the name, quantity and price texts
 * that get printed. Entries come in through add, which either appends a row for each entry or
 * merges it by its symbols; the text methods then read a row without changing it. Rows are
 * addressed by index, so an index kept from before opis_na_koniec or MoveDown may point to another
 * row afterwards. The free functions keep no state and work on their arguments alone.
 */
#include "printing/TCechy.h"

#include "common/Money.h"
#include "documents/model/LiczbaTekst.h"

#include <cmath>

namespace {

QString amountText(Currency c)
{
    return ProgramMoneyFormat().formatCurrency(c, 2);
}

}  // namespace

// With powtorzenia set the answer is -1 even for a symbol that is present; this is what makes add
// append a row every time.
int TCechy::FindCecha(const QString& symbol) const
{
    if (powtorzenia)
        return -1;
    for (int i = 0; i < cecha.size(); ++i)
        if (cecha[i].cecha_symbol == symbol)
            return i;
    return -1;
}

// The row index is used unchecked, so it must be valid; add calls this only after FindCecha has
// found a row.
int TCechy::FindWartosc(int row, const QString& wartSymbol) const
{
    const QVector<TWartosc>& w = cecha[row].wart;
    for (int i = 0; i < w.size(); ++i)
        if (w[i].wart_symbol == wartSymbol)
            return i;
    return -1;
}

int TCechy::add(const QString& cecha_symbol, const QString& cecha_nazwa, const QString& wart_symbol,
                const QString& wart_nazwa, const QString& jmn, double ilosc, Currency cena, int drukuj_ilosc,
                int drukuj_cena, int fs, int fc)
{
    const TWartosc nowa{wart_symbol, wart_nazwa, jmn, ilosc, cena};
    const int row = FindCecha(cecha_symbol);
    // Name, print flags and font come from the entry that creates the row; entries merged in later
    // leave them as they are.
    if (row < 0) {
        TCecha c;
        c.cecha_symbol = cecha_symbol;
        c.cecha_nazwa = cecha_nazwa;
        c.drukuj_ilosc = drukuj_ilosc;
        c.drukuj_cena = drukuj_cena;
        c.fontstyle = fs;
        c.fontcolor = fc;
        c.wart.append(nowa);
        cecha.append(c);
        return 0;
    }
    const int w = FindWartosc(row, wart_symbol);
    // "@TYP" values are not merged, so one value symbol can stand several times in that row.
    if (w < 0 || cecha_symbol == QLatin1String("@TYP")) {
        cecha[row].wart.append(nowa);
        return int(cecha[row].wart.size()) - 1;
    }
    // The unit already stored decides: quantities add up (2 and 3 give 5), but equal percentages
    // stay (50 and 50 give 50). 50 followed by 30 gives -1, and no later percentage restores it.
    // Prices add up in both cases.
    TWartosc& v = cecha[row].wart[w];
    if (v.jmn.trimmed() != QLatin1String("%"))
        v.ilosc += ilosc;
    else if (ilosc != 0 && ilosc != v.ilosc)
        v.ilosc = -1;
    v.cena += cena;
    return w;
}

QString TCechy::WartNazwa(int row) const
{
    if (row < 0 || row >= cecha.size())
        return {};
    QString s;
    for (const TWartosc& w : cecha[row].wart)
        s += w.wart_nazwa + QStringLiteral("; ");
    s.chop(2);
    return s;
}

QString TCechy::WartCena(int row) const
{
    Currency sum;
    if (row >= 0 && row < cecha.size())
        for (const TWartosc& w : cecha[row].wart)
            sum += w.cena;
    return amountText(sum);
}

QString TCechy::WartIlosc(int row) const
{
    if (row < 0 || row >= cecha.size())
        return QStringLiteral("0 ");
    const QVector<TWartosc>& w = cecha[row].wart;
    QString jm;
    // The first non-empty unit stands for the whole row; a value with a different unit, or with
    // none, then makes the answer ".".
    for (const TWartosc& v : w)
        if (!v.jmn.isEmpty()) {
            jm = v.jmn;
            break;
        }
    const bool percent = jm.trimmed() == QLatin1String("%");
    const double pierwsza = w.isEmpty() ? 0 : w.first().ilosc;
    double suma = 0;
    for (const TWartosc& v : w) {
        suma += v.ilosc;
        if (v.jmn != jm)
            return QStringLiteral(".");
        if (percent && pierwsza != 0 && v.ilosc != 0 && pierwsza != v.ilosc)
            return QStringLiteral(".");
        if (v.ilosc < 0)
            return QStringLiteral(".");
        // Replaces the running sum, so two values of 50 % print as 50 and not as 100.
        if (percent)
            suma = v.ilosc;
    }
    // Three decimals, ties to even.
    const double r = std::nearbyint(suma * 1000) / 1000;
    return LiczbaTekst(r, ProgramMoneyFormat()) + QLatin1Char(' ') + jm;
}

void TCechy::MoveDown(int row)
{
    if (row >= 0 && row + 1 < cecha.size())
        std::swap(cecha[row], cecha[row + 1]);
}

void TCechy::opis_na_koniec()
{
    for (const char* symbol : {"@SYSOPIS", "@TYPOPIS"}) {
        int row = -1;
        // Searched here directly because FindCecha finds nothing while powtorzenia is set.
        for (int i = 0; i < cecha.size(); ++i)
            if (cecha[i].cecha_symbol == QLatin1String(symbol)) {
                row = i;
                break;
            }
        if (row < 0)
            continue;
        // Neighbour swaps keep the other rows in order: @SYSOPIS, A, @TYPOPIS, B becomes A,
        // @TYPOPIS, B, @SYSOPIS and, after the second pass, A, B, @SYSOPIS, @TYPOPIS.
        for (; row + 1 < cecha.size(); ++row)
            MoveDown(row);
    }
}

int FeatureTextStyle(int fontStyle)
{
    // The numbers don't rise with the bits (3 gives 12, 4 gives 11), so no offset can replace the
    // table.
    switch (fontStyle) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 7;
    case 3: return 12;
    case 4: return 11;
    case 5: return 13;
    case 6: return 14;
    case 7: return 15;
    default: return 0;
    }
}

bool FeaturePrinted(const QString& cechaSymbol, const QString& cennikSymbol, int drukuj, bool merging)
{
    if (cennikSymbol == QLatin1String("NULL") || drukuj <= 0)
        return false;
    return !(merging && cechaSymbol == QLatin1String("SW"));
}

double SashAreaTotal(const QVector<std::pair<int, int>>& sashes)
{
    double total = 0;
    for (const auto& [szer, wys] : sashes)
        total += szer / 1000.0 * (wys / 1000.0);
    return total;
}

double FeatureQuantity(const QString& cechaSymbol, double ilosc, int sashSzer, int sashWys, double totalArea,
                       bool merging)
{
    // Written as a negated comparison so that zero, negative and NaN areas all skip the division
    // below.
    if (!merging || cechaSymbol != QLatin1String("UW") || !(totalArea > 0))
        return ilosc;
    // With sashes 1000 x 1500 and 500 x 1500 the total is 2.25, so a quantity of 9 gives the first
    // sash 9 * 1.5 / 2.25 = 6.
    return ilosc * (sashSzer / 1000.0 * (sashWys / 1000.0)) / totalArea;
}

QVector<std::pair<QString, QString>> CutListRows(int szer, int wys, const QString& naped, const QString& napedL,
                                                 const QString& napedP)
{
    const auto mm = [](int v) { return QString::number(v) + QStringLiteral("mm"); };
    QVector<std::pair<QString, QString>> rows = {
        {QString::fromUtf8("Profile, przód, tył, rewizja:"), mm(szer - 20)},
        {QStringLiteral("Rura stalowa:"), mm(szer - 90)},
        {QStringLiteral("Styropian:"), mm(szer - 70)},
        {QStringLiteral("Pancerz:"), mm(szer - 90)},
        {QString::fromUtf8("Ilość lamelek pancerza:"),
         QString::number(static_cast<long long>(std::nearbyint(wys / 39.0))) + QStringLiteral(" szt")},
        {QStringLiteral("Listwa dolna:"), mm(szer - 90)},
        {QStringLiteral("Profil adaptacyjny:"), mm(szer - 21)},
        {QStringLiteral("Szyna tynkowa:"), mm(szer - 21)},
    };
    const struct {
        const QString& item;
        const char* tape;
        const char* motor;
    } drives[] = {{naped, "Taśma:", "Silnik:"}, {napedL, "Taśma lewa:", "Silnik lewy:"},
                  {napedP, "Taśma prawa:", "Silnik prawy:"}};
    // The tests are independent: one item naming both TASMA and SILNIK adds two rows. A height of
    // 2000 gives a tape of 2000 * 3 + 500 = 6500mm.
    for (const auto& d : drives) {
        if (d.item.contains(QLatin1String("TASMA")))
            rows.append({QString::fromUtf8(d.tape), mm(wys * 3 + 500)});
        if (d.item.contains(QLatin1String("SILNIK")))
            rows.append({QString::fromUtf8(d.motor), QStringLiteral("1 szt")});
    }
    return rows;
}
