/*
 * Turns what the user typed or clicked, and what the database server answered, into values and
 * message texts for the settings window. The functions keep no state between calls, and the one
 * that reads the database does so in the caller's transaction. For number counters the pieces fit
 * together: LiczbaPola makes a number of the typed text, DecyzjaLicznika decides whether to set
 * it, skip it or ask, and NajwyzszyNumerLicznika finds the number that PytanieNumeruWUzyciu shows.
 */
#include "app/UstawieniaLogika.h"

#include <QStringList>

#include "common/Money.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "pricelist/CennikLogika.h"

QChar ZnakSufiksu(QChar typed, const QString& text)
{
    if (typed == QLatin1Char(' ')) return QLatin1Char('_');
    // The typed digit is replaced, not kept after the slash: "5" typed into an empty edit gives
    // "/", and a second "5" then stays as it is.
    if (typed.isDigit() && text.trimmed().isEmpty()) return QLatin1Char('/');
    return typed;
}

std::vector<int> DefVatPoKliknieciu(const std::vector<int>& defs, int clicked)
{
    // All flags start at 0, so a `clicked` outside the rows returns a list with no default at all.
    // With {0, 1, 0} a click on row 1 gives {0, 0, 0} and a click on row 2 gives {0, 0, 1}.
    std::vector<int> out(defs.size(), 0);
    if (clicked >= 0 && clicked < static_cast<int>(defs.size()))
        out[static_cast<size_t>(clicked)] = defs[static_cast<size_t>(clicked)] == 1 ? 0 : 1;
    return out;
}

std::vector<int> DefPlatnosciPoKliknieciu(const std::vector<int>& defs, int clicked)
{
    // Unlike the VAT version, the old flag is not looked at: {0, 1, 0} clicked on row 1 stays {0,
    // 1, 0}.
    std::vector<int> out(defs.size(), 0);
    if (clicked >= 0 && clicked < static_cast<int>(defs.size())) out[static_cast<size_t>(clicked)] = 1;
    return out;
}

bool NumeryRejestroweWidoczne(const QString& jezykInterfejsu)
{
    // The comparison is exact, so the code must come in upper case.
    return jezykInterfejsu == QLatin1String("SK") || jezykInterfejsu == QLatin1String("CZ");
}

bool JmWbudowana(const QString& jm)
{
    static const QStringList wbudowane{QStringLiteral("SZT"), QStringLiteral("M"), QStringLiteral("M2"),
                                       QStringLiteral("%")};
    // Blanks around the unit and its case do not matter: " m2 " is found as "M2".
    return wbudowane.contains(jm.trimmed().toUpper());
}

namespace {
// Puts `komunikat` in front of the server's text when that text names `klucz`, in either case. The
// dataset name and the server text follow in both cases, so no detail of the error is lost.
QString bladZapisu(const QString& serverText, const QString& datasetName, const QString& klucz,
                   const QString& komunikat)
{
    const QString reszta = datasetName + QLatin1Char('\r') + serverText;
    if (serverText.contains(klucz, Qt::CaseInsensitive)) return komunikat + QStringLiteral("\r\r") + reszta;
    return reszta;
}
}  // namespace

QString BladZapisuJm(const QString& serverText, const QString& datasetName)
{
    return bladZapisu(serverText, datasetName, QStringLiteral("PK_JM"), QStringLiteral("Podana J.m. już istnieje."));
}

QString BladZapisuPlatnosci(const QString& serverText, const QString& datasetName)
{
    return bladZapisu(serverText, datasetName, QStringLiteral("PK_PLATNOSC"),
                      Translate(QStringLiteral("Podana płatność już istnieje."), 539));
}

QString BladZapisuWaluty(const QString& serverText)
{
    // Here the message replaces the server text entirely, while units and payment kinds keep it
    // below theirs.
    if (serverText.contains(QStringLiteral("E_WALUTA1"), Qt::CaseInsensitive))
        return Translate(QStringLiteral("Waluta domyślna (kurs = 1) już istnieje!"), 541);
    return serverText;
}

QString BladUsuwania(const QString& serverText)
{
    // The match is on the English wording of the server, so the same error worded differently
    // comes back unchanged.
    if (serverText.contains(QStringLiteral("Foreign key references are present for the record"), Qt::CaseInsensitive))
        return Translate(QStringLiteral("Nie można usunąć rekordu, ponieważ jest używany."), 558) +
               cennik::NazwaOdwolania(serverText);
    return serverText;
}

qint64 NajwyzszyNumerLicznika(zdb::Database& db, zdb::Transaction& t, const QString& generator,
                              const std::function<QVariant(const QString&)>& ustawienie)
{
    // Offers, orders, service and production orders are numbered in DOKUMENT,
    // invoices and delivery notes in FAKTURA.
    struct Rodzaj { const char* generator; bool faktura; int typ; const char* sufiks; bool firmaId; };
    // Ties each counter to its table, document type and suffix setting. A counter missing here
    // yields 0, the same answer as a counter without documents, so a new one needs its row.
    static const Rodzaj rodzaje[] = {
        {"oferta_nr1", false, 0, "OFERTA_NR2", false},     {"zam_nr1", false, 1, "ZAM_NR2", false},
        {"zamUslug_nr1", false, 2, "ZAMUSLUG_NR2", false}, {"zlecenie_nr1", false, 3, "ZLECENIE_NR2", true},
        {"faktura_nr1", true, 1, "FAKTURA_NR2", false},    {"wz_nr1", true, 2, "WZ_NR2", false},
    };
    for (const Rodzaj& r : rodzaje) {
        if (generator.compare(QLatin1String(r.generator), Qt::CaseInsensitive) != 0) continue;
        // The suffix exactly as a new document of the kind gets it.
        QString nr2 = ustawienie(QString::fromLatin1(r.sufiks)).toString();
        // These numbers also carry the firm: a suffix "/P" with FIRMAID 3 is searched as "/P/3".
        if (r.firmaId) nr2 += QLatin1Char('/') + ustawienie(QStringLiteral("FIRMAID")).toString();
        // The coalesce compares a document whose nr2 is null as if it held an empty text; a plain
        // comparison would leave it out.
        const QString select =
            r.faktura ? QStringLiteral("select max(nr1) from faktura where typ = :TYP and coalesce(nr2, '') = :NR2")
                      : QStringLiteral("select max(nr1) from dokument where typ = :TYP and coalesce(nr2, '') = :NR2");
        const QVariant v = db.queryValue(select,
                                         {{QStringLiteral("TYP"), r.typ}, {QStringLiteral("NR2"), nr2}}, &t);
        // max() over no rows is null, which becomes 0 here.
        return v.isNull() ? 0 : v.toLongLong();
    }
    return 0;
}

QString PytanieNumeruWUzyciu(const QString& nazwa, qint64 najwyzszy, qint64 wpisany)
{
    // `nazwa` is joined outside the arg() calls, so a "%1" inside it is not taken for a place to
    // fill. Each translated text has its own %1 and gets its own arg().
    return nazwa + QStringLiteral("\r\r") +
           Translate(QStringLiteral("Istnieją już dokumenty o numerach do %1: kolejne nowe dokumenty dostałyby "
                                    "numery już użyte."), 10301)
               .arg(najwyzszy) +
           QStringLiteral("\r") + Translate(QStringLiteral("Czy mimo to ustawić licznik na %1?"), 10302).arg(wpisany);
}

QString RozmiarLogo(qint64 bytes)
{
    // The cast comes before the division to keep the fraction: 1536 bytes make 1.5, not 1.
    return ProgramMoneyFormat().formatKind(static_cast<double>(bytes) / 1024.0, platform::NumberKind::Number, 2) +
           QStringLiteral(" Kb");
}

LicznikZapis DecyzjaLicznika(qint64 odczytany, qint64 wpisany, qint64 obecny)
{
    // This test must come first. With 10 read, 10 typed and 15 now, the user changed nothing, so
    // the newer 15 stays without a question; 20 typed and 20 now needs no write either.
    if (wpisany == odczytany || wpisany == obecny) return LicznikZapis::Pomin;
    // With 10 read and 20 typed, a counter still at 10 is set, while one now at 15 leads to the
    // question.
    return obecny == odczytany ? LicznikZapis::Ustaw : LicznikZapis::Zapytaj;
}

QString PytanieLicznika(const QString& nazwa, qint64 obecny, qint64 wpisany)
{
    return nazwa + QStringLiteral("\r\r") +
           Translate(QStringLiteral("Inny użytkownik zmienił ten licznik po otwarciu okna; ostatni numer to teraz %1."), 9945)
               .arg(obecny) +
           QStringLiteral("\r") + Translate(QStringLiteral("Czy mimo to ustawić go na %1?"), 9946).arg(wpisany);
}

std::optional<qint64> LiczbaPola(const QString& text, qint64 min, qint64 max)
{
    const QString t = text.trimmed();
    // Eighteen digits at most stay below the qint64 limit of about 9.2e18, so the conversion below
    // cannot overflow. Leading zeros count towards the length.
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    // The explicit range refuses signs, inner blanks and the non-ASCII digits that isDigit() would
    // accept. "007" passes and becomes 7.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const qint64 v = t.toLongLong();
    if (v < min || v > max) return std::nullopt;
    return v;
}

QString BladLiczby(const QString& pole, qint64 min, qint64 max)
{
    QString nazwa = pole;
    // In a caption "&" marks the shortcut letter, which has no place in a message.
    nazwa.remove(QLatin1Char('&'));
    // The three values go into one arg() call, which fills them in a single pass, so a "%2" in the
    // caption is not replaced by the minimum.
    return Translate(QStringLiteral("Pole \"%1\" przyjmuje tylko liczbę całkowitą od %2 do %3."), 9875)
        .arg(nazwa.trimmed(), QString::number(min), QString::number(max));
}
