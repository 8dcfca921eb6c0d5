/*
 * Holds the discount arithmetic, the choice of rows and material groups, and the SQL over RABAT,
 * as functions that keep no state between calls. SqlRabatow and SqlPoliczRabat build their filter
 * with the same warunek, so the rows on screen and the percentages behind the total cannot drift
 * apart.
 */
#include "documents/discounts/RabatLogika.h"

#include <Qt>

#include "common/Money.h"

namespace rabat {

// CombinePercents yields a factor, which is turned back into a percentage here. For -10 and -5 the
// stepped way gives 0.9 * 0.95 = 0.855, so -14.5; the added way gives 0.85, so -15.
double Rownowazny(const QList<double>& procenty, bool stopniowy)
{
    if (procenty.isEmpty()) return 0.0;
    return (CombinePercents(procenty, stopniowy ? 1 : 0) - 1.0) * 100.0;
}

QString Tekst(double procent, QChar separator)
{
    // A result like -1e-15 is shown as 0, not "-0,0000".
    if (procent > -0.00005 && procent < 0.00005) procent = 0.0;
    QString s = QString::asprintf("%10.4f", procent);
    s.replace(QLatin1Char('.'), separator);
    return s + QStringLiteral(" %");
}

bool KlawiszEdytujeNazwe(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete ||
           (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

int SysTyp(bool pcw, bool alu, bool drewno, bool rolety)
{
    return (pcw ? kSysPcw : 0) | (alu ? kSysAlu : 0) | (drewno ? kSysDrewno : 0) | (rolety ? kSysRolety : 0);
}

bool SysTypPasuje(const QVariant& systyp, int maska)
{
    // Text that is not a number also reads as 0, because toInt returns 0 for it. The range test
    // below must come before the shift, which is undefined for a negative count. With maska 5,
    // SYSTYP 2 matches (bit 4) and SYSTYP 1 does not (bit 2).
    const int n = systyp.isValid() && !systyp.isNull() ? systyp.toInt() : 0;
    if (n < 0 || n > 7) return false;
    return (maska & (1 << n)) != 0;
}

std::vector<int> Wiersze(TZakres zakres, int liczbaWierszy, int biezacy, const QList<int>& zaznaczone)
{
    std::vector<int> out;
    if (liczbaWierszy <= 0) return out;
    if (zakres != zZaznaczone) {
        for (int i = 0; i < liczbaWierszy; ++i) out.push_back(i);
        return out;
    }
    // A single mark is ignored in favour of the current row: with five rows, current row 3 and
    // mark 4, the result is row 3. Marks 4 and 1 give 4, 1. Without a valid current row the result
    // is empty.
    if (zaznaczone.size() < 2) {
        if (biezacy >= 0 && biezacy < liczbaWierszy) out.push_back(biezacy);
        return out;
    }
    for (int r : zaznaczone)
        if (r >= 0 && r < liczbaWierszy) out.push_back(r);
    return out;
}

namespace {

// The alias carries its own dot, "r." or nothing, so "r." gives "r.klient_id = :KLIENT_ID and
// r.typ = :RABAT_TYP". The general case has no parameters and leaves the switch for the return
// below.
QString warunek(Wlasciciel w, const QString& alias)
{
    switch (w) {
    case Wlasciciel::Klient:
        return alias + QStringLiteral("klient_id = :KLIENT_ID and ") + alias + QStringLiteral("typ = :") + kParametrTypu;
    case Wlasciciel::Dokument:
        return alias + QStringLiteral("dokument_id = :DOKUMENT_ID and ") + alias + QStringLiteral("typ = :") +
               kParametrTypu;
    case Wlasciciel::Ogolne:
        break;
    }
    return alias + QStringLiteral("okno_id is null and ") + alias + QStringLiteral("dodatek_id is null and ") + alias +
           QStringLiteral("dokument_id is null and ") + alias + QStringLiteral("klient_id is null");
}

}  // namespace

QString SqlRabatow(Wlasciciel w)
{
    // The outer join keeps discounts that have no price-list symbol, or no name in the chosen
    // language; their cennik_nazwa is then null.
    return QStringLiteral("select r.*, cn.nazwa cennik_nazwa from rabat r left outer join cennik_nazwa cn on "
                          "r.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK where ") +
           warunek(w, QStringLiteral("r.")) + QStringLiteral(" order by r.rabat_id");
}

QString SqlPoliczRabat(Wlasciciel w)
{
    return QStringLiteral("select rabat from rabat where ") + warunek(w, QString()) +
           QStringLiteral(" order by rabat_id");
}

zdb::UpdateSql ZapisRabatu()
{
    return {QStringLiteral("insert into RABAT (RABAT_ID, RABAT, NAZWA, CENNIK_SYMBOL, TYP, OKNO_ID, DODATEK_ID, "
                           "DOKUMENT_ID, KLIENT_ID) values (:RABAT_ID, :RABAT, :NAZWA, :CENNIK_SYMBOL, :TYP, :OKNO_ID, "
                           ":DODATEK_ID, :DOKUMENT_ID, :KLIENT_ID)"),
            QStringLiteral("update RABAT set RABAT = :RABAT, NAZWA = :NAZWA, CENNIK_SYMBOL = :CENNIK_SYMBOL, "
                           "TYP = :TYP, OKNO_ID = :OKNO_ID, DODATEK_ID = :DODATEK_ID, DOKUMENT_ID = :DOKUMENT_ID, "
                           "KLIENT_ID = :KLIENT_ID where RABAT_ID = :OLD_RABAT_ID"),
            QStringLiteral("delete from RABAT where RABAT_ID = :OLD_RABAT_ID"), QString()};
}

}  // namespace rabat
