/*
 * Reads a VAT rate from text and writes a rate to the rows of one document. Parsing and writing
 * are separate steps: ZmienVatDokumentu does not check the range itself. Its two updates run in
 * the default transaction and are not committed here.
 */
#include "documents/discounts/VatDokumentu.h"

#include <QLocale>
#include <QRegularExpression>

#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"

std::optional<double> ParsujVat(const QString& tekst)
{
    // Signs, exponents and a bare trailing comma fail the pattern. "23,5" passes and becomes 23.5;
    // "100,5" passes too but is stopped by the limit of 100 below.
    static const QRegularExpression wzor(QStringLiteral("^[0-9]{1,3}([.,][0-9]+)?$"));
    const QString t = tekst.trimmed();
    if (!wzor.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok || v < 0 || v > 100) return std::nullopt;
    return v;
}

void ZmienVatDokumentu(TDokumentMainServices& main, int dokumentId, double vat)
{
    const QVariantMap p{{QStringLiteral("VAT"), vat}, {QStringLiteral("DOKUMENT_ID"), dokumentId}};
    main.IBTransaction1().ensureStarted();
    main.IBDatabase1().executeSql(QStringLiteral("update okno set vat = :VAT where dokument_id = :DOKUMENT_ID"), p,
                                  &main.IBTransaction1());
    main.IBDatabase1().executeSql(QStringLiteral("update dodatek set vat = :VAT where dokument_id = :DOKUMENT_ID"), p,
                                  &main.IBTransaction1());
}
