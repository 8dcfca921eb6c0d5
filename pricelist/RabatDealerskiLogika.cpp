/*
 * Works out and checks dealer percentages, then writes them with one UPDATE. The caller picks the
 * target with a flag: systems, or the items of price-list groups. KluczeZakresu yields a key list
 * the writer can take, and an empty one ends the call before any SQL is built.
 */
#include "pricelist/RabatDealerskiLogika.h"

#include <cmath>

#include "common/AppError.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "platform/db/Database.h"

namespace cennik {

QString TekstPrzecenaZeruje()
{
    return Translate(QStringLiteral("Ta przecena dałaby cenę zerową lub ujemną."), kTxtPrzecenaZeruje);
}

QString TekstRabatPonizej100()
{
    return Translate(QStringLiteral("Rabat ani marża nie może wynosić -100 % lub mniej: cena byłaby zerowa lub ujemna."),
                     kTxtRabatPonizej100);
}

double RabatLaczny(double r1, double r2)
{
    return (CombinePercents({r1, r2}, 1) - 1) * 100;
}

std::optional<double> MarzaZnoszaca(double laczny)
{
    const double czynnik = 1 + laczny / 100;
    // Written as a negated >= so that a NaN also ends here; the small bound keeps the division
    // below away from zero. A combined -20 gives a factor of 0.8 and so a margin of 25.
    if (!(czynnik >= 1e-12)) return std::nullopt;
    return (1 / czynnik - 1) * 100;
}

bool ProcentDozwolony(double procent)
{
    // The finite test is what stops plus infinity, which would pass as above -100; a NaN fails as
    // well.
    return std::isfinite(procent) && procent > -100;
}

bool RabatDealerskiDozwolony(double rabat1, double rabat2, double marza)
{
    return ProcentDozwolony(rabat1) && ProcentDozwolony(rabat2) && ProcentDozwolony(marza);
}

QStringList KluczeZakresu(const CennikDialogs::Klucze& klucze, TZakres zakres)
{
    if (zakres == zWszystko) return klucze.wszystkie;
    if (!klucze.zaznaczone.isEmpty()) return klucze.zaznaczone;
    if (!klucze.biezacy.isEmpty()) return {klucze.biezacy};
    return {};
}

void ZapiszRabatDealerski(zdb::Database& db, zdb::Transaction& tr, bool grupy, const QStringList& klucze,
                          const RabatDealerski& r)
{
    // Stands before the empty-key return, so bad percentages raise even when there is nothing to
    // write.
    if (!RabatDealerskiDozwolony(r.rabat1, r.rabat2, r.marza))
        throw AppError(TekstRabatPonizej100());
    if (klucze.isEmpty()) return;
    QVariantMap p;
    // The values as they were written with four decimals.
    auto cztery = [](double v) { return QVariant::fromValue(Currency::fromDouble(v)); };
    p[QStringLiteral("RABAT1")] = cztery(r.rabat1);
    p[QStringLiteral("RABAT2")] = cztery(r.rabat2);
    p[QStringLiteral("MARZA")] = cztery(r.marza);
    QStringList nazwy;
    // Two keys give the parameters K0 and K1 and the list ":K0, :K1", so no key text enters the
    // statement itself.
    for (int i = 0; i < klucze.size(); ++i) {
        const QString n = QStringLiteral("K%1").arg(i);
        p[n] = klucze[i];
        nazwy << QLatin1Char(':') + n;
    }
    QString sql;
    if (grupy) {
        p[QStringLiteral("RABAT_SYSTEMU")] = r.rabatSystemu ? 1 : 0;
        sql = QStringLiteral("update cennik set rabat1 = :RABAT1, rabat2 = :RABAT2, marza = :MARZA, "
                             "rabat_systemu = :RABAT_SYSTEMU where grupa_symbol in (%1)");
    } else {
        sql = QStringLiteral("update system set rabat1 = :RABAT1, rabat2 = :RABAT2, marza = :MARZA where sys_symbol in (%1)");
    }
    db.executeSql(sql.arg(nazwy.join(QStringLiteral(", "))), p, &tr);
}

}  // namespace cennik
