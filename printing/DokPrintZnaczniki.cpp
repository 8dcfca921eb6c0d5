// The markers of the template blocks: "#FILE=" and the document markers of
// headers, intros, endings and contracts, and the invoice markers of invoice
// and delivery-note headers and footers. Blocks are detached copies of the
// stored texts; nothing here writes a row.

#include "printing/DokPrintLogika.h"

#include "common/Clock.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/LiczbaTekst.h"
#include "platform/db/Dataset.h"
#include "platform/ini/ExternalFile.h"
#include "platform/richtext/DocumentIO.h"
#include "printing/Uslownie.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

using richtext::RichDocument;

namespace {

// A "#FILE=" file larger than this is not a template.
constexpr qint64 kMaxFileBlock = 32LL * 1024 * 1024;

// Source tables are optional: a null pointer, a closed dataset or an empty one has no row, and the
// markers fed from it become empty text instead of stopping the print.
bool rowOf(zdb::Dataset* ds)
{
    return ds && ds->isOpen() && !ds->isEmpty();
}

// A field as text: dates in the program's short date format, numbers in their
// shortest form, other values as the dataset gives them; empty without a row.
QString tekst(zdb::Dataset* ds, const char* name)
{
    const QString f = QString::fromLatin1(name);
    if (!rowOf(ds) || !ds->hasField(f))
        return {};
    const zdb::Field field = ds->field(f);
    if (field.isNull())
        return {};
    switch (field.type()) {
    case zdb::FieldType::Date:
    case zdb::FieldType::DateTime:
        return FormatShortDate(field.asDate());
    default:
        return field.asString();
    }
}

// An exchange rate as the program writes rates ("4,3000"); empty without a value.
QString kurs(zdb::Dataset* ds, const char* name)
{
    const QString f = QString::fromLatin1(name);
    if (!rowOf(ds) || !ds->hasField(f) || ds->field(f).isNull())
        return {};
    return ProgramMoneyFormat().formatKind(ds->field(f).asDouble(), platform::NumberKind::Rate);
}

Currency kwotaPola(zdb::Dataset* ds, const char* name)
{
    const QString f = QString::fromLatin1(name);
    if (!rowOf(ds) || !ds->hasField(f) || ds->field(f).isNull())
        return {};
    return ds->field(f).asCurrency();
}

// The share of a part in a whole, in percent: 250 of 1000 gives 25. A zero total gives 0, which
// avoids a division by zero for a document without value.
QString procent(Currency czesc, Currency calosc)
{
    const double v = calosc.isZero() ? 0 : czesc.toDouble() * 100 / calosc.toDouble();
    return ProgramMoneyFormat().formatNumber(v, 15, 4) + QLatin1Char('%');
}

QString miara(double v)
{
    return ProgramMoneyFormat().formatNumber(v, 15, 3);
}

using Markers = std::vector<std::pair<const char*, QString>>;

// The markers are replaced one after another over the whole body, so an inserted value is searched
// again for the markers later in the list: a "#KN#" typed in the text behind "#OPIS#" is filled in
// as well. Changing the order of a list can therefore change the result.
void replaceAllMarkers(const Markers& markers, RichDocument& block)
{
    // The names are read as UTF-8 because one of them, "#DWAŻ#", holds a letter outside ASCII.
    for (const auto& [marker, value] : markers)
        DokPrintEngine::ReplacePlaceholder(QString::fromUtf8(marker), value, block);
}

}  // namespace

int DokPrintEngine::ReplacePlaceholder(const QString& marker, const QString& value, RichDocument& block)
{
    return richtext::replaceAll(block.body(), marker, value);
}

// A "#FILE=" directive replaces the whole block with the content of the named file; other text in
// the block is dropped. Only the first directive counts, and a block without one is left as it is.
// On failure the block holds a message in place of the file.
void DokPrintEngine::InsertFileBlock(RichDocument& block)
{
    // The search runs over the plain text, so the formatting of the directive does not matter.
    const QString text = richtext::plainText(block.body());
    const QString directive = QStringLiteral("#FILE=");
    const qsizetype at = text.indexOf(directive);
    if (at < 0)
        return;
    const qsizetype start = at + directive.size();
    // The path ends at the next "#" or, without one, at the end of the text: "#FILE=C:\txt\a.rtf#"
    // gives "C:\txt\a.rtf". A path can therefore not contain that sign itself.
    qsizetype end = text.indexOf(QLatin1Char('#'), start);
    if (end < 0)
        end = text.size();
    QString path = text.mid(start, end - start).trimmed();
    const qsizetype user = path.indexOf(QLatin1String("username"), 0, Qt::CaseInsensitive);
    if (user >= 0)
        path.replace(user, 8, LoginUser);

    // The path has been read out by now, so the directive can go. Each outcome below starts from
    // an empty body.
    block.clearBody();
    const QFileInfo info(path);
    // A missing file is reported in the block alone, without the warning that the other failures
    // raise.
    if (!info.exists()) {
        richtext::Builder(block).addText(QStringLiteral("File not found. ") + path, 0, 0);
        return;
    }
    // A file that is there but is not a readable RTF file prints its path and
    // the reason, never its bytes and never an empty block.
    QString reason;
    QByteArray data;
    QString detail;
    switch (platform::readExternalFile(path, kMaxFileBlock, data, &detail)) {
    case platform::ExternalFileError::None:
        // Blanks and line breaks ahead of the RTF signature are tolerated. An empty file fails
        // this test too and is reported as not RTF.
        if (!data.trimmed().startsWith("{\\rtf"))
            reason = uiText(QStringLiteral("plik nie jest w formacie RTF"), kTxtFileNotRtf);
        break;
    case platform::ExternalFileError::NotRegular: reason = uiText(QStringLiteral("to nie jest plik"), kTxtNotAFile); break;
    case platform::ExternalFileError::TooLarge: reason = uiText(QStringLiteral("plik jest za duży"), kTxtFileTooLarge); break;
    default: reason = detail.isEmpty() ? QStringLiteral("?") : detail; break;
    }
    // An empty reason means that nothing has gone wrong so far. A failure in the reading below
    // sets it and falls through to the common message at the end.
    if (reason.isEmpty()) {
        try {
            // The text goes straight into the block. A picture that had to be left out gives a
            // warning but does not count as a failure, so the rest of the file is kept.
            const richtext::RtfReadResult r = richtext::readRtf(block, data);
            if (!r.warning.isEmpty())
                warnOnce(uiText(QStringLiteral("W tekście \"%1\" pominięto obraz, którego nie można tu pokazać."),
                                kTxtPictureLeftOut)
                             .arg(path));
            return;
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
    }
    // Cleared once more, because a read that broke off may have left part of the text in the
    // block.
    block.clearBody();
    richtext::Builder(block).addText(path + QStringLiteral(": ") + reason, 0, 0);
    warnOnce(uiText(QStringLiteral("Pliku \"%1\" nie można wstawić do wydruku: %2"), kTxtFileBlockNotRtf)
                 .arg(path, reason));
}

// Fills a block with the values of the document, its order, services, client, producer and company
// settings. Markers that are not in the list stay as typed, while a listed one whose source has no
// row gets an empty or zero value. The totals are read through m_totals, which must be set
// beforehand.
void DokPrintEngine::FillPlaceholders(RichDocument& block)
{
    if (block.isEmpty())
        return;
    // The file goes in first, so that markers inside its text are filled like those typed in the
    // block.
    InsertFileBlock(block);

    zdb::Dataset* d = m_src.dokument;
    zdb::Dataset* u = m_src.zamUslug;
    zdb::Dataset* z = m_src.zlecenie;
    zdb::Dataset* k = m_src.klient;
    zdb::Dataset* p = m_src.producent;
    zdb::Dataset* ust = m_src.ustawienia;
    const TDokumentSuma& s = *m_totals;
    const bool marza = DrukujCenyMarza();
    // These two helpers settle the choice between margin and plain sums in one place. They give
    // values after discounts and are used for the document, windows, add-ons and services.
    const auto netto = [marza](const TElementSuma& e) { return marza ? e.netto_z_marza_z_rabatem() : e.netto_z_rabatem(); };
    const auto brutto = [marza](const TElementSuma& e) {
        return marza ? e.brutto_z_marza_z_rabatem() : e.brutto_z_rabatem();
    };
    const MoneyFormat& mf = ProgramMoneyFormat();
    const QString waluta = tekst(d, "WALUTA");
    // This local number hides the kurs helper above within the method. It feeds "#KW#", which
    // reads like "1 EUR = 4.3 PLN".
    const double kurs = rowOf(d) && d->hasField(QStringLiteral("KURS")) ? d->field(QStringLiteral("KURS")).asDouble() : 0;
    // The base currency and the weight come from the module; without it both are empty texts, and
    // their markers vanish from the print.
    const QString bazowa = m_src.module ? m_src.module->mainDM().WalutaPodstawowa() : QString();
    const QString waga = m_src.module ? LiczbaTekst(m_src.module->podsumujIloscCechy(QStringLiteral("WAGA")), mf) : QString();

    // All values are worked out before the first replacement, whether or not the block uses them.
    // Several markers share one value, such as "#NRO#" and "#NRZ#". The rest to pay is gross less
    // advance: 1000 with 300 paid gives 700.
    const Markers markers = {
        {"#BD#", FormatShortDate(Clock::today())},
        {"#H#", tekst(d, "HANDLOWIEC").trimmed()},
        {"#NRO#", tekst(d, "nr").trimmed()},
        {"#DO#", tekst(d, "DATA")},
        {"#DWAZ#", tekst(d, "DATA_WAZNOSCI")},
        {"#DWAŻ#", tekst(d, "DATA_WAZNOSCI")},
        {"#NRZ#", tekst(d, "nr").trimmed()},
        {"#DZ#", tekst(d, "DATA")},
        {"#TRZAM#", tekst(d, "DATA_WAZNOSCI")},
        {"#TZZAM#", tekst(d, "DATA_ZAPLATY")},
        {"#SZZAM#", tekst(d, "PLATNOSC_NAZWA")},
        {"#ZAL#", procent(kwotaPola(d, "ZALICZKA"), s.Dokument.brutto_z_marza_z_rabatem())},
        {"#WZ#", kwota(kwotaPola(d, "ZALICZKA"))},
        {"#SZZ#", tekst(d, "ZAL_PLATNOSC_NAZWA")},
        {"#TZZ#", tekst(d, "DATA_ZAPLATY_ZAL")},
        {"#ABUD#", tekst(d, "KLIENT_ADRES")},
        {"#W#", waluta},
        {"#KW#", QStringLiteral("1 ") + waluta + QStringLiteral(" = ") + mf.formatNumber(kurs, 10, 4) +
                     QLatin1Char(' ') + bazowa},
        {"#OPIS#", tekst(d, "OPIS")},
        {"#OFWN#", kwota(netto(s.Dokument))},
        {"#ZOWN#", kwota(netto(s.Dokument))},
        {"#OFWB#", kwota(brutto(s.Dokument))},
        {"#ZOWB#", kwota(brutto(s.Dokument))},
        {"#OFWBSL#", AmountInWords(brutto(s.Dokument))},
        {"#ZOWBSL#", AmountInWords(brutto(s.Dokument))},
        {"#RESZTA#", kwota(brutto(s.Dokument) - kwotaPola(d, "ZALICZKA"))},
        {"#OWN#", kwota(netto(s.Okna))},
        {"#OWB#", kwota(brutto(s.Okna))},
        {"#OWBSL#", AmountInWords(brutto(s.Okna))},
        {"#DWN#", kwota(netto(s.Dodatki))},
        {"#DWB#", kwota(brutto(s.Dodatki))},
        {"#DWBSL#", AmountInWords(brutto(s.Dodatki))},
        {"#UWN#", kwota(netto(s.Uslugi))},
        {"#UWB#", kwota(brutto(s.Uslugi))},
        {"#UWBSL#", AmountInWords(brutto(s.Uslugi))},
        {"#WAGA#", waga},
        {"#KN#", tekst(k, "NAZWA")},
        {"#KU#", tekst(k, "ADRES")},
        {"#KM#", tekst(k, "KOD") + QLatin1Char(' ') + tekst(k, "MIASTO")},
        {"#KT#", tekst(k, "TEL")},
        {"#KNIP#", tekst(k, "NIP")},
        {"#KN1#", tekst(k, "N1")},
        {"#KN2#", tekst(k, "N2")},
        {"#PRN#", tekst(p, "NAZWA")},
        {"#PRU#", tekst(p, "ADRES")},
        {"#PRM#", tekst(p, "KOD") + QLatin1Char(' ') + tekst(p, "MIASTO")},
        {"#PRT#", tekst(p, "TEL")},
        {"#IO#", QString::number(s.Okna.Ilosc)},
        {"#M2O#", miara(s.Okna.m2Okien)},
        {"#MBO#", miara(s.Okna.mboOkien)},
        {"#MBS#", miara(s.Okna.mbSzerOkien)},
        {"#UNRZ#", tekst(u, "nr").trimmed()},
        {"#UDZ#", tekst(u, "DATA")},
        {"#UTRZAM#", tekst(u, "DATA_WAZNOSCI")},
        {"#UTZZAM#", tekst(u, "DATA_ZAPLATY")},
        {"#USZZAM#", tekst(u, "PLATNOSC_NAZWA")},
        {"#UZAL#", procent(kwotaPola(u, "ZALICZKA"), s.ZamUslug.brutto_z_marza_z_rabatem())},
        {"#UWZ#", kwota(kwotaPola(u, "ZALICZKA"))},
        {"#USZZ#", tekst(u, "ZAL_PLATNOSC_NAZWA")},
        {"#UTZZ#", tekst(u, "DATA_ZAPLATY_ZAL")},
        {"#ZLNR#", tekst(z, "nr").trimmed()},
        {"#ZLD#", tekst(z, "DATA")},
        {"#ZLTZ#", tekst(z, "DATA_ZAPLATY")},
        {"#ZLSZ#", tekst(z, "PLATNOSC_NAZWA")},
        {"#ZLZAL#", procent(kwotaPola(z, "ZALICZKA"), s.Zlecenie.brutto())},
        {"#ZLWZ#", kwota(kwotaPola(z, "ZALICZKA"))},
        {"#ZLSZZ#", tekst(z, "ZAL_PLATNOSC_NAZWA")},
        {"#ZLTZZ#", tekst(z, "DATA_ZAPLATY_ZAL")},
        {"#ZLWN#", kwota(s.Zlecenie.netto())},
        {"#ZLWB#", kwota(s.Zlecenie.brutto())},
        {"#ZLWBSL#", AmountInWords(s.Zlecenie.brutto())},
        {"#FIN#", tekst(ust, "FIRMANAZWA")},
        {"#FIA#", tekst(ust, "FIRMAADRES")},
        {"#FIM#", tekst(ust, "FIRMAMIASTO")},
        {"#FINIP#", tekst(ust, "FIRMANIP")},
        {"#FIB#", tekst(ust, "FIRMABANK")},
    };
    replaceAllMarkers(markers, block);
}

// Fills invoice and delivery-note blocks from the invoice row and the company settings. A "#FILE="
// directive is not handled here, unlike in FillPlaceholders.
void DokPrintEngine::FillInvoicePlaceholders(RichDocument& block)
{
    if (block.isEmpty())
        return;
    zdb::Dataset* f = m_src.faktura;
    zdb::Dataset* ust = m_src.ustawienia;
    // The gross value comes from a callback, not from a field. Without the callback it is zero,
    // and the rest to pay then becomes the negative of the advance.
    const Currency brutto = m_src.fakturaBrutto ? m_src.fakturaBrutto() : Currency();
    const Currency zaliczka = kwotaPola(f, "_zaliczka_wal");

    Markers markers;
    if (rowOf(f) && f->hasField(QStringLiteral("TYP"))) {
        // Other kinds leave the marker as typed.
        switch (f->field(QStringLiteral("TYP")).asInteger()) {
        case 0: markers.push_back({"#FDOK#", Translate(QStringLiteral("Faktura VAT"), 411) + QStringLiteral(" PRO FORMA")}); break;
        case 1: markers.push_back({"#FDOK#", Translate(QStringLiteral("Faktura VAT"), 411)}); break;
        case 2: markers.push_back({"#FDOK#", Translate(QStringLiteral("Wz"), 515)}); break;
        default: break;
        }
    }
    // The client markers have the same names as in FillPlaceholders but read the K_ fields of the
    // invoice row, not the client table. "#FIM#" joins postal code and town here, while the
    // document version prints FIRMAMIASTO alone.
    const Markers rest = {
        {"#FNR#", tekst(f, "NR1") + tekst(f, "NR2")},
        {"#FD#", tekst(f, "DATA")},
        {"#FDSP#", tekst(f, "DATA_SPRZEDAZY")},
        {"#FSZ#", tekst(f, "PLATNOSC_NAZWA")},
        {"#FDZ#", tekst(f, "DATA_ZAPLATY")},
        {"#FWAL#", tekst(f, "WALUTA")},
        {"#FK#", kurs(f, "KURS")},
        {"#FM#", tekst(f, "MIEJSCOWOSC")},
        {"#FW#", kwota(brutto)},
        {"#FWSL#", AmountInWords(brutto)},
        {"#FZAL#", kwota(zaliczka)},
        {"#FRESZTA#", kwota(brutto - zaliczka)},
        {"#FS#", tekst(f, "HANDLOWIEC")},
        {"#FO#", tekst(f, "ODEBRAL")},
        {"#FSYM#", tekst(f, "SYMBOL")},
        {"#KN#", tekst(f, "K_NAZWA")},
        {"#KU#", tekst(f, "K_ADRES")},
        {"#KM#", tekst(f, "K_KOD") + QLatin1Char(' ') + tekst(f, "K_MIASTO")},
        {"#KNIP#", tekst(f, "K_NIP")},
        {"#KN1#", tekst(f, "K_N1")},
        {"#KN2#", tekst(f, "K_N2")},
        {"#KKR#", tekst(f, "K_KRAJ")},
        {"#FADO#", tekst(f, "KLIENT_ADRES")},
        {"#FU#", tekst(f, "UWAGI_STOPKA")},
        {"#OPIS#", tekst(f, "OPIS")},
        {"#FIN#", tekst(ust, "FIRMANAZWA")},
        {"#FIA#", tekst(ust, "FIRMAADRES")},
        {"#FIM#", tekst(ust, "FIRMAKOD") + QLatin1Char(' ') + tekst(ust, "FIRMAMIASTO")},
        {"#FINIP#", tekst(ust, "FIRMANIP")},
        {"#FIB#", tekst(ust, "FIRMABANK")},
        {"#FIN1#", tekst(ust, "FIRMAN1")},
        {"#FIN2#", tekst(ust, "FIRMAN2")},
    };
    // The document kind, if there is one, stays ahead of the rest, so it is replaced first.
    markers.insert(markers.end(), rest.begin(), rest.end());
    replaceAllMarkers(markers, block);
}

// Headers and footers can meet the same problem many times in one print. The texts already shown
// are kept in m_warned and compared whole, so the same file with another reason warns again.
void DokPrintEngine::warnOnce(const QString& text)
{
    if (m_warned.contains(text))
        return;
    m_warned << text;
    warnUser(text);
}
