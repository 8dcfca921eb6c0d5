/*
 * Produces the printed invoice register: a query gives the rows, the rows are gathered into month
 * or year groups with running totals, and the groups are laid out as a landscape document.
 * RunFakturaRap() drives this in order, open(), then compose(), then the caller's show function.
 * open() ends by calling group(), which fills the members that compose() reads. Amounts are
 * written with the program-wide money format, whose currency is replaced for the duration of the
 * run, so that replacement has to outlive both composing and showing.
 */
#include "printing/FakturaRap.h"

#include "common/Money.h"
#include "common/Translate.h"
#include "common/Common.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/Builder.h"
#include "printing/DokPrintLayout.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <algorithm>

using richtext::FieldKind;
using richtext::Table;

namespace {

// The outer join keeps invoices whose payment symbol has no name in the chosen language. Ordering
// by data first matters to group(), which compares each row with the one before it.
const char* const kSql =
    "select f.*,pn.nazwa platnosc from v_faktury f left outer join platnosc_nazwa pn "
    "on f.platnosc_symbol = pn.platnosc_symbol and pn.jezyk = :JEZYK "
    "where (data between :Data_OD and :data_DO) and klient_id like :KL_ID order by data,nr2,nr1";

// An invalid date becomes empty text, which leaves its column blank.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

// The locale for month names, taken from the interface language and not from the language of the
// payment names.
QLocale interfaceLocale()
{
    QString code = UiLanguageCode.trimmed().toLower();
    // "cz" is a country code; the language code Qt knows for Czech is "cs".
    if (code == QLatin1String("cz"))
        code = QStringLiteral("cs");
    const QLocale l(code);
    // QLocale falls back to the C locale for a name it does not recognise; English is chosen
    // explicitly in that case.
    return l.language() == QLocale::C ? QLocale(QLocale::English) : l;
}

// The widths of the nine columns in millimetres (landscape A4; 0 takes the
// rest), the least the customer's column keeps when the amounts' columns grow,
// and the room between the gross amount and the customer.
const double kWidths[9] = {26, 20, 28, 20, 26, 24, 26, 0, 28};
// Index of the customer's column in kWidths and in the column titles; it has to follow any change
// in the column order.
constexpr int kKlient = 7;
const double kKlientMinMm = 40;
const double kKlientGapMm = 3;

}  // namespace

// Changes the shared money format, so everything that formats amounts while the guard lives sees
// the new currency. The old value is taken in the initialiser, before the body overwrites it.
RegisterCurrencyGuard::RegisterCurrencyGuard(const QString& currency)
    : m_old(ProgramMoneyFormat().currencyString)
{
    ProgramMoneyFormat().currencyString = currency;
}

RegisterCurrencyGuard::~RegisterCurrencyGuard()
{
    // Runs on every way out of the scope, exceptions included.
    ProgramMoneyFormat().currencyString = m_old;
}

void TQRFakturaRap::open(zdb::Database& db, const FakturaRapParams& p, zdb::Transaction* tr)
{
    zdb::Dataset q(db, tr);
    q.setName(QStringLiteral("Faktury_IBQ"));
    q.setSql(QString::fromLatin1(kSql));
    q.setParam(QStringLiteral("JEZYK"), p.jezyk);
    // An empty date leaves that end of the period open.
    q.setParam(QStringLiteral("DATA_OD"), p.dataOd.isValid() ? p.dataOd : QDate(1, 1, 1));
    q.setParam(QStringLiteral("DATA_DO"), p.dataDo.isValid() ? p.dataDo : QDate(9999, 12, 31));
    // The customer is matched with LIKE: "%" lets through every customer number, while a number
    // without wildcards matches just itself.
    q.setParam(QStringLiteral("KL_ID"), p.klientId < 1 ? QStringLiteral("%") : QString::number(p.klientId));
    q.open();
    std::vector<FakturaRapRow> rows;
    rows.reserve(static_cast<size_t>(q.recordCount()));
    // Column positions are looked up once, before the loop, rather than by name for every row.
    const int iNr = q.fieldIndex(QStringLiteral("NR")), iPl = q.fieldIndex(QStringLiteral("PLATNOSC")),
              iNaz = q.fieldIndex(QStringLiteral("NAZWA")), iNip = q.fieldIndex(QStringLiteral("NIP")),
              iData = q.fieldIndex(QStringLiteral("DATA")), iZap = q.fieldIndex(QStringLiteral("DATA_ZAPLATY")),
              iRok = q.fieldIndex(QStringLiteral("ROK")), iMies = q.fieldIndex(QStringLiteral("MIESIAC")),
              iNet = q.fieldIndex(QStringLiteral("WARTOSC_NETTO")), iVat = q.fieldIndex(QStringLiteral("WARTOSC_VAT")),
              iBr = q.fieldIndex(QStringLiteral("WARTOSC_BRUTTO"));
    for (q.first(); !q.eof(); q.next()) {
        FakturaRapRow r;
        r.nr = q.field(iNr).asString();
        r.platnosc = q.field(iPl).asString();
        r.nazwa = q.field(iNaz).asString();
        r.nip = q.field(iNip).asString();
        r.data = q.field(iData).asDate();
        r.dataZaplaty = q.field(iZap).asDate();
        r.rok = q.field(iRok).asInteger();
        r.miesiac = q.field(iMies).asInteger();
        r.netto = q.field(iNet).asCurrency();
        r.vat = q.field(iVat).asCurrency();
        r.brutto = q.field(iBr).asCurrency();
        rows.push_back(std::move(r));
    }
    group(std::move(rows), p.grupujMiesiace);
}

// Replaces any earlier result, then makes one pass over the rows. A new group starts whenever the
// period differs from the previous row's, so rows of one period must be adjacent or the period
// would appear twice. With no rows there are no groups and the totals stay zero.
void TQRFakturaRap::group(std::vector<FakturaRapRow> rows, bool byMonth)
{
    m_groups.clear();
    m_netto = m_vat = m_brutto = Currency();
    // A group is one (year, month), or one year: never a sum of the two numbers.
    int lastYear = 0, lastMonth = 0;
    for (FakturaRapRow& r : rows) {
        // Grouping by year sets the month to 0 for every row, so the comparison below then depends
        // on the year alone.
        const int month = byMonth ? r.miesiac : 0;
        // Year and month are compared separately: 12/2023 and 11/2024 both add up to 2035 and
        // would otherwise merge when adjacent. The empty() test opens the first group whatever its
        // year is.
        if (m_groups.empty() || r.rok != lastYear || month != lastMonth) {
            m_groups.emplace_back();
            m_groups.back().caption = groupCaption(r.rok, r.miesiac, byMonth);
            lastYear = r.rok;
            lastMonth = month;
        }
        FakturaRapGroup& g = m_groups.back();
        g.netto += r.netto;
        g.vat += r.vat;
        g.brutto += r.brutto;
        m_netto += r.netto;
        m_vat += r.vat;
        m_brutto += r.brutto;
        // Moved last, because the sums above still read the row.
        g.rows.push_back(std::move(r));
    }
}

// Uses the dates as the user gave them, so an open end prints as a blank and not as the substitute
// bound that open() puts in the query.
QString TQRFakturaRap::okresLabel(const QDate& od, const QDate& to)
{
    return Translate(QStringLiteral("Okres od"), kTxtOkresOd) + QLatin1Char(' ') + dateText(od) + QLatin1Char(' ') +
           Translate(QStringLiteral("do"), kTxtDo) + QLatin1Char(' ') + dateText(to);
}

QString TQRFakturaRap::groupCaption(int year, int month, bool byMonth)
{
    if (!byMonth)
        return QString::number(year);
    // The standalone form is the month's name as used without a day, in Polish "marzec" rather
    // than "marca".
    return interfaceLocale().standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(year);
}

// Lays out the header, measures the amounts, fixes the column grid, then writes each group and the
// grand totals. The grid is settled before any body table is made, because titles, tabbed lines
// and sums must all line up on it. A register without invoices still gets its header and summary.
std::unique_ptr<richtext::RichDocument> TQRFakturaRap::compose(const QString& okres) const
{
    auto doc = std::make_unique<richtext::RichDocument>();
    doc->title = QStringLiteral("ZORVA500");
    doc->page.widthMm = 297;
    doc->page.heightMm = 210;
    const MoneyFormat& mf = ProgramMoneyFormat();
    // Sums carry the currency after the number; the invoice lines print the bare number.
    auto sum = [&](Currency c) { return mf.formatNumber(c, 2) + QLatin1Char(' ') + mf.currencyString; };

    {
        // Page header on every page: title, period, page number.
        Table h(1, 3);
        PrepareTable(h);
        HideAllBorders(h);
        RuleBelowRow(h, 0);
        h.setColumnWidthMm(0, 60);
        h.setColumnWidthMm(2, 40);
        h.cell(0, 0).content.addText(Translate(QStringLiteral("Faktury"), kTxtFaktury), 6, 0);
        h.cell(0, 1).content.addText(okres, 1, 1);
        h.cell(0, 2).content.addText(Translate(QStringLiteral("str."), 10802) + QLatin1Char(' '), 0, 2);
        h.cell(0, 2).content.addField(FieldKind::PageNumber, 0, -1);
        richtext::Builder(*doc, doc->header()).appendTable(h);
    }

    // Lives until the function returns, so everything appended to the body below falls inside the
    // batch.
    const richtext::RichDocument::Batch batch(*doc);
    double widths[9];
    std::copy(std::begin(kWidths), std::end(kWidths), std::begin(widths));
    // Captures widths by reference: the probe table gets the starting widths, and the tables made
    // after the measuring get the widened ones.
    auto columns = [&widths](Table& t) {
        PrepareTable(t);
        HideAllBorders(t);
        t.borderWidth = 0;
        t.cellBorderWidth = 1;
        for (int c = 0; c < 9; ++c)
            t.setColumnWidthMm(c, widths[c]);
    };
    auto sums = [&](Table& t, int r, Currency n, Currency v, Currency g) {
        t.cell(r, 4).content.addText(sum(n), 4, 2);
        t.cell(r, 5).content.addText(sum(v), 4, 2);
        t.cell(r, 6).content.addText(sum(g), 4, 2);
    };
    // One entry per column, in the order of kWidths. The right flag sets both the title's
    // alignment and the kind of tab stop, so a heading and its values stay on the same edge.
    const struct { const char* text; int id; bool right; } titles[9] = {
        {"Nr", kTxtNr, false}, {"Data", kTxtData, false}, {"Płatność", kTxtPlatnosc, false},
        {"Data płat.", kTxtDataPlat, false}, {"wartość netto", kTxtNetto, true}, {"Vat", kTxtVat, true},
        {"wartość brutto", kTxtBrutto, true}, {"Klient", kTxtKlient, false}, {"NIP", kTxtNip, false}};

    {
        // The amounts' columns are as wide as their widest value (title,
        // invoice line or sum); the customer's column gives the room.
        double widest[3] = {};
        for (int k = 0; k < 3; ++k)
            widest[k] = doc->textWidth(Translate(QString::fromUtf8(titles[4 + k].text), titles[4 + k].id), 4);
        // Amounts written alike differ only in their digits, which are all as
        // wide: one amount of each length and sign is measured.
        QSet<int> measured[3];
        // Lines are measured in style 3 and sums in style 4 with the currency, matching how each
        // is printed later.
        auto widen = [&](Currency n, Currency v, Currency g, bool isSum) {
            const Currency a[3] = {n, v, g};
            for (int k = 0; k < 3; ++k) {
                const QString text = isSum ? sum(a[k]) : mf.formatNumber(a[k], 2);
                // Packs length, sign and kind into one key: a negative line amount of 8 characters
                // gives 8*4+2 = 34, a positive sum of the same length 33. The two low bits are
                // free after the shift, so different shapes never share a key.
                const int shape = (text.size() << 2) | (text.startsWith(QLatin1Char('-')) << 1) | int(isSum);
                if (!measured[k].contains(shape)) {
                    measured[k].insert(shape);
                    widest[k] = std::max(widest[k], doc->textWidth(text, isSum ? 4 : 3));
                }
            }
        };
        for (const FakturaRapGroup& g : m_groups) {
            for (const FakturaRapRow& r : g.rows)
                widen(r.netto, r.vat, r.brutto, false);
            widen(g.netto, g.vat, g.brutto, true);
        }
        widen(m_netto, m_vat, m_brutto, true);
        // A throwaway table that is never appended; it exists to have its columns widened and read
        // back.
        Table probe(1, 9);
        columns(probe);
        WidenColumnsTo(probe, *doc, {{4, widest[0]}, {5, widest[1]}, {6, widest[2]}}, kKlientMinMm);
        for (int c = 0; c < 9; ++c)
            widths[c] = probe.columnWidthMm(c);
    }

    // Detail rows are tabbed paragraphs on the table's column grid: a register
    // of thousands of invoices lays out in a fraction of the time of table cells.
    const double contentMm = doc->page.contentWidthMm();
    // What the other columns leave is the customer's share, as its width of 0 subtracts nothing.
    // The starting widths add up to 198 mm, so a content width of 277 mm, for example, would leave
    // 79 mm.
    double restMm = contentMm;
    for (double w : widths)
        restMm -= w;
    double startMm[10];
    startMm[0] = 0;
    // Left edges of the columns, plus the right edge of the last one. With the starting widths
    // they are 0, 26, 46, 74, 94, 120, 144 and 170 mm, where the customer's column begins.
    for (int c = 0; c < 9; ++c)
        startMm[c + 1] = startMm[c] + (widths[c] > 0 ? widths[c] : restMm);
    const double pad = 2 * 25.4 / richtext::LayoutDpi;   // the cells' padding
    // Where each column's text starts (after the customer's gap) and ends.
    auto textLeftMm = [&](int c) { return startMm[c] + pad + (c == kKlient ? kKlientGapMm : 0); };
    auto textRightMm = [&](int c) { return startMm[c + 1] - pad; };
    // Tab positions count from the paragraph's left margin, which is the
    // first column's padding.
    QList<QTextOption::Tab> tabs;
    // Starts at 1 because the first column begins at the margin and needs no tab. With the
    // customer's column at 170 mm its stop is at 173 mm: the padding cancels out and the 3 mm gap
    // remains.
    for (int c = 1; c < 9; ++c) {
        if (titles[c].right)
            tabs << QTextOption::Tab(richtext::mmToPixels(textRightMm(c) - pad), QTextOption::RightTab);
        else
            tabs << QTextOption::Tab(richtext::mmToPixels(textLeftMm(c) - pad), QTextOption::LeftTab);
    }
    QTextBlockFormat rowFormat = doc->styles().blockFormat(0);
    rowFormat.setTabPositions(tabs);
    rowFormat.setLeftMargin(richtext::mmToPixels(pad));
    const QTextCharFormat rowChars = doc->styles().charFormat(3);
    const QFontMetricsF fm(rowChars.font());
    // Cuts text to its column with an ellipsis. A longer text would run past the next tab stop and
    // push the rest of the line out of its columns. Amounts skip this, since their columns were
    // widened to hold them.
    auto fit = [&](const QString& text, int col) {
        const double w = richtext::mmToPixels(textRightMm(col) - textLeftMm(col));
        return fm.elidedText(text, Qt::ElideRight, w);
    };

    for (const FakturaRapGroup& g : m_groups) {
        // Caption and column titles, one line per invoice, the group's sums.
        Table t(2, 9);
        columns(t);
        // The caption and the titles head the invoice lines on every page they go on to.
        t.headerRows = 2;
        t.headsParagraphs = true;
        t.mergeCells(0, 0, 1, 9);
        t.cell(0, 0).content.addText(g.caption, 6, 0);
        for (int c = 0; c < 9; ++c)
            t.cell(1, c).content.addText(Translate(QString::fromUtf8(titles[c].text), titles[c].id), 4,
                                         titles[c].right ? 2 : 0);
        // Gives the customer's title the same gap as the tab stop below it. This follows the loop
        // because it alters the paragraph that the loop has just added.
        t.cell(1, kKlient).content.blocks.last().para.leftIndentMm = kKlientGapMm;
        RuleBelowRow(t, 1);
        richtext::Builder(*doc).appendTable(t);

        // A new cursor for each group, placed at the end so that the lines follow the title table
        // just appended.
        QTextCursor c(doc->body());
        c.movePosition(QTextCursor::End);
        for (const FakturaRapRow& r : g.rows) {
            // Eight tabs for nine columns, one for each stop. An empty value still keeps its tab,
            // otherwise the later values would slide to the left.
            const QString line = fit(r.nr, 0) + QLatin1Char('\t') + dateText(r.data) + QLatin1Char('\t') +
                                 fit(r.platnosc, 2) + QLatin1Char('\t') + dateText(r.dataZaplaty) + QLatin1Char('\t') +
                                 mf.formatNumber(r.netto, 2) + QLatin1Char('\t') + mf.formatNumber(r.vat, 2) +
                                 QLatin1Char('\t') + mf.formatNumber(r.brutto, 2) + QLatin1Char('\t') +
                                 fit(r.nazwa, 7) + QLatin1Char('\t') + fit(r.nip, 8);
            c.insertBlock(rowFormat, rowChars);
            c.insertText(line, rowChars);
        }

        Table f(1, 9);
        columns(f);
        RuleAboveRow(f, 0);
        sums(f, 0, g.netto, g.vat, g.brutto);
        richtext::Builder fb(*doc);
        // The empty paragraphs set the sums apart from the invoice lines above and from the next
        // group or the summary below.
        fb.addText(QString(), 0, 0);
        fb.appendTable(f);
        fb.addText(QString(), 0, 0);
    }

    // The summary of the whole register.
    Table s(2, 9);
    columns(s);
    RuleAboveRow(s, 0);
    s.cell(0, 0).content.addText(Translate(QStringLiteral("Razem"), kTxtRazem), 6, 0);
    s.cell(0, 4).content.addText(Translate(QStringLiteral("wartość netto"), kTxtNetto), 4, 2);
    s.cell(0, 5).content.addText(Translate(QStringLiteral("VAT"), kTxtVat), 4, 2);
    s.cell(0, 6).content.addText(Translate(QStringLiteral("wartość brutto"), kTxtBrutto), 4, 2);
    sums(s, 1, m_netto, m_vat, m_brutto);
    richtext::Builder(*doc).appendTable(s);
    return doc;
}

// Takes the parameters by value, so filling in the language leaves the caller's copy alone.
void RunFakturaRap(TDokumentMainServices& main, FakturaRapParams params,
                   const std::function<void(richtext::RichDocument&)>& show)
{
    // Declared first so that it covers compose() and show(); the previous currency returns when
    // the function ends.
    const RegisterCurrencyGuard currency(main.WalutaPodstawowa());
    if (params.jezyk.isEmpty())
        params.jezyk = main.WybranyJezyk();
    TQRFakturaRap rap;
    rap.open(main.IBDatabase1(), params, &main.IBTransaction1());
    const auto doc = rap.compose(TQRFakturaRap::okresLabel(params.dataOd, params.dataDo));
    // The document is destroyed on return, so show() has to finish with it and must not keep the
    // reference.
    show(*doc);
}
