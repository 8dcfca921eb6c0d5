// The window positions of a printout: one block per window (title, drawing,
// prices, discounts, features, add-ons, description, cut list, item
// pictures), the windows summary, and the add-on and service tables.

#include "printing/DokPrintLogika.h"

#include "common/AppError.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/LiczbaTekst.h"
#include "drawing/DrawingServices.h"
#include "platform/db/Dataset.h"
#include "printing/DokPrintLayout.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <cmath>

using richtext::Content;
using richtext::PictureAlign;
using richtext::Table;

namespace {

// A null pointer, a closed dataset and an empty one count alike as "no row". The field helpers
// below rest on this test, so an absent table prints as blanks and zeros, without checks at each
// call.
bool rowOf(zdb::Dataset* ds)
{
    return ds && ds->isOpen() && !ds->isEmpty();
}

// Tables of different kinds pass through the same print code, and some lack a column that others
// have. This check turns a missing column into the default of the helper that asks.
bool has(zdb::Dataset* ds, const char* name)
{
    return rowOf(ds) && ds->hasField(QString::fromLatin1(name));
}

QString str(zdb::Dataset* ds, const char* name)
{
    return has(ds, name) ? ds->field(QString::fromLatin1(name)).asString() : QString();
}

int num(zdb::Dataset* ds, const char* name)
{
    return has(ds, name) && !ds->field(QString::fromLatin1(name)).isNull()
               ? static_cast<int>(std::lround(ds->field(QString::fromLatin1(name)).asDouble()))
               : 0;
}

double dbl(zdb::Dataset* ds, const char* name)
{
    return has(ds, name) ? ds->field(QString::fromLatin1(name)).asDouble() : 0;
}

Currency cur(zdb::Dataset* ds, const char* name)
{
    return has(ds, name) && !ds->field(QString::fromLatin1(name)).isNull()
               ? ds->field(QString::fromLatin1(name)).asCurrency()
               : Currency();
}

// A missing row or column counts as null here, so a "not null" test before a picture is read also
// covers tables that have no such column.
bool isNull(zdb::Dataset* ds, const char* name)
{
    return !has(ds, name) || ds->field(QString::fromLatin1(name)).isNull();
}

// An empty array stands for "nothing stored"; AddItemPicture turns it down without a warning.
QByteArray blob(zdb::Dataset* ds, const char* name)
{
    return has(ds, name) ? ds->field(QString::fromLatin1(name)).asBytes() : QByteArray();
}

QString liczba(double v)
{
    return LiczbaTekst(v, ProgramMoneyFormat());
}

// The name of a discount row.
QString rabatNazwa(zdb::Dataset* ds)
{
    // The first name that is not blank wins, in this order. A row whose _NAZWA is spaces and whose
    // NAZWA is "Promo" gives "Promo"; a column the dataset lacks reads as empty and is passed
    // over. The name is returned with its outer spaces, as trimming serves the test alone.
    for (const char* f : {"_NAZWA", "NAZWA", "CENNIK_NAZWA"}) {
        const QString n = str(ds, f);
        if (!n.trimmed().isEmpty())
            return n;
    }
    return {};
}

// The text is lowered after translation, so the translated caption is what changes. The window
// block uses this for captions that the summary and the tables print unchanged under the same ids.
QString lower(const QString& text, int id)
{
    return Translate(text, id).toLower();
}

}  // namespace

// ---------------------------------------------------------------- window blocks

void DokPrintEngine::DrukujOkna()
{
    // DrukujOkno takes no argument: it prints the row on which this shared dataset stands. The
    // loop therefore moves the dataset itself, and code called inside it must leave the window
    // position alone.
    zdb::Dataset* okna = m_src.okno;
    if (!rowOf(okna))
        return;
    for (okna->first(); !okna->eof(); okna->next())
        DrukujOkno();
}

double DokPrintEngine::SashAreaTotal()
{
    // Read in place: moving through the sashes would make their features follow each one.
    QVector<std::pair<int, int>> sashes;
    zdb::Dataset* s = m_src.skrzydlo;
    if (rowOf(s)) {
        // The columns are looked up once before the loop; the rows are then read by number, which
        // leaves the current sash where it was.
        const int szer = s->fieldIndex(QStringLiteral("SZER"));
        const int wys = s->fieldIndex(QStringLiteral("WYS"));
        for (int r = 0; r < s->recordCount(); ++r)
            sashes.append({s->valueAt(r, szer).toInt(), s->valueAt(r, wys).toInt()});
    }
    // The leading colons pick the free function that takes the sizes. Inside the class the bare
    // name would find this member, which takes no arguments.
    return ::SashAreaTotal(sashes);
}

// Returns true when the picture went into the target, and callers raise their picture counter on
// that answer alone, so a picture left out uses up no number. A negative number means a picture
// without a "(n)" label, as in the add-on and service tables.
bool DokPrintEngine::AddItemPicture(const QByteArray& data, double boxMm, int number, Content& target,
                                    const QString& item)
{
    if (data.isEmpty())
        return false;
    QString name;
    try {
        // Picture data that cannot be taken raises an exception. It is turned into a warning
        // naming the item, and the printout goes on without that picture.
        name = m_rv->addPicture(data);
    } catch (const std::exception& e) {
        warnOnce(uiText(QStringLiteral("Obraz pozycji \"%1\" nie zostanie wydrukowany: %2"), kTxtItemPictureLeftOut)
                     .arg(item, QString::fromUtf8(e.what())));
        return false;
    }
    const QImage& img = m_rv->picture(name)->image;
    // This test comes before the label is written, so an image without width leaves no lone "(n)"
    // behind.
    if (img.width() < 1)
        return false;
    if (number >= 0)
        target.addText(QStringLiteral("(%1)   ").arg(number), 4, -1);
    // The longer side fills the box and the other keeps the proportion. An image of 400 by 200
    // pixels in a 20 mm box gets fh = 0.5 and prints 20 by 10 mm; a square one takes the second
    // branch with fw = 1.
    double fw = 1, fh = 1;
    if (img.width() > img.height())
        fh = double(img.height()) / img.width();
    else
        fw = double(img.width()) / img.height();
    // The sides are rounded to whole millimetres before they become pixels: 300 by 200 pixels in a
    // 20 mm box gives a height of 13.33 mm, which is taken as 13.
    const QSize size(MmToScreenPixels(std::round(boxMm * fw)), MmToScreenPixels(std::round(boxMm * fh)));
    target.addPicture(name, size, PictureAlign::Top, number >= 0 ? -1 : 0);
    if (number >= 0)
        target.addText(QStringLiteral("     "), 0, -1);
    return true;
}

// With prices switched off, a single line with the quantity takes the place of the table.
// Otherwise the table has captions in row 0 and the values of the current window in row 1; in
// net-only mode the fourth column stays in the table but is left blank.
void DokPrintEngine::windowPrices(Content& cell)
{
    zdb::Dataset* o = m_src.okno;
    if (!DrukujCeny()) {
        cell.addText(lower(QString::fromUtf8("Ilość"), 224) + QStringLiteral(": ") + str(o, "_ilosc"), 1, 0);
        return;
    }
    const bool netOnly = DrukujTylkoCenyNetto();
    Table& t = cell.addTable(2, 4);
    PrepareTable(t);
    // The zero widths are set after PrepareTable so that they have the last word on this table's
    // borders.
    t.borderWidth = 0;
    t.cellBorderWidth = 0;
    t.setColumnWidthMm(1, 20);
    t.cell(0, 0).content.addText(lower(QStringLiteral("Cena netto"), 225), 2, 2);
    t.cell(0, 1).content.addText(lower(QString::fromUtf8("Ilość"), 224), 2, 2);
    t.cell(0, 2).content.addText(lower(QString::fromUtf8("Wartość netto"), 227), 2, 2);
    if (!netOnly)
        t.cell(0, 3).content.addText(lower(QString::fromUtf8("Wartość brutto"), 228), 2, 2);
    // The three name lists run in the same order: net price, net value, gross value. One index
    // thus means the same column in each price mode. When both modes are on, the cen fields win
    // over the marza fields.
    const char* const* f;
    static const char* const cen[] = {"_cena_netto_cen", "_wartosc_netto_cen", "_wartosc_brutto_cen"};
    static const char* const marza[] = {"_cena_netto_marza", "_wartosc_netto_marza", "_wartosc_brutto_marza"};
    static const char* const zwykle[] = {"_cena_netto", "_wartosc_netto", "_wartosc_brutto"};
    f = DrukujCenyCen() ? cen : DrukujCenyMarza() ? marza : zwykle;
    kwotaDoKomorki(t.cell(1, 0).content, cur(o, f[0]), 1);
    t.cell(1, 1).content.addText(str(o, "_ilosc"), 1, 2);
    kwotaDoKomorki(t.cell(1, 2).content, cur(o, f[1]), 1);
    if (!netOnly)
        kwotaDoKomorki(t.cell(1, 3).content, cur(o, f[2]), 1);
}

// Collects the features of the current window's sashes into the shared list cechy and puts their
// pictures into the bottom row of the block. Nothing is printed as text here: windowFeatures reads
// the list afterwards, and windowAddOns carries the counter on.
void DokPrintEngine::BuildWindowFeatures(Table& block, int& counter)
{
    // The list outlives a window, so it is emptied, and the counter reset, before the early return
    // for a window without sashes. Otherwise the features of the window before would be printed
    // again.
    cechy.Clear();
    counter = 0;
    // The area covers all sashes of the window and is needed for the quantity of each feature, so
    // it is worked out before the walk starts.
    const double area = SashAreaTotal();
    const bool merging = !cechy.powtorzenia;
    const bool symbol = DrukujSymbol();
    const bool wymiary = DrukujWymiary();
    const bool marza = DrukujCenyMarza();
    zdb::Dataset* s = m_src.skrzydlo;
    zdb::Dataset* c = m_src.skrzydloCecha;
    if (!rowOf(s))
        return;
    // Row 2 was merged across both columns by DrukujOkno, so this cell is the full-width strip for
    // numbered pictures.
    Content& pictures = block.cell(2, 0).content;
    // The window's move put its sashes on the first one already, with its features.
    if (s->recNo() != 0 || s->eof())
        s->first();
    for (; !s->eof(); s->next()) {
        const QString sys = str(s, "SYS_SYMBOL");
        const QString typ = str(s, "TYP_SYMBOL");
        // The system entry must come before the type entry of the same sash: windowFeatures opens
        // a table on "@SYS" and writes "@TYP" into its second row. The bare symbol is passed apart
        // from the printed name, which may carry the symbol in front.
        cechy.add(QStringLiteral("@SYS"), Translate(QStringLiteral("SYSTEM"), 97).toUpper(), sys,
                  (symbol ? sys + QLatin1Char(' ') : QString()) + str(s, "_system"), QString(), 0, Currency(), 0, 0,
                  0, 0);
        QString typNazwa = (symbol ? typ + QLatin1Char(' ') : QString()) + str(s, "_typ");
        if (wymiary)
            typNazwa += QLatin1Char(' ') + str(s, "_SzerWys");
        if (DrukujPowOkna())
            typNazwa += QStringLiteral(" (") + str(s, "_pow") + QLatin1Char(')');
        // The price of the sash travels with the type entry, and windowFeatures shows it in the
        // third column of the system table.
        cechy.add(QStringLiteral("@TYP"), Translate(QStringLiteral("TYP"), 124).toUpper(), typ, typNazwa, QString(),
                  0, marza ? cur(s, "_cena_z_marza_z_rabatem") : cur(s, "_cena"), 0, 0, 0, 0);
        const int sSzer = num(s, "SZER");
        const int sWys = num(s, "WYS");
        if (rowOf(c)) {
            // The features follow the current sash, so this walk begins anew for each sash and
            // must stay inside the sash loop.
            for (c->first(); !c->eof(); c->next()) {
                const QString cecha = str(c, "CECHA_SYMBOL");
                const QString cennik = str(c, "CENNIK_SYMBOL");
                if (!FeaturePrinted(cecha, cennik, num(c, "DRUKUJ"), merging))
                    continue;
                QString nazwa = str(c, "_nazwa");
                if (num(c, "DRUKRYS") == 1 && !isNull(c, "PICTURE")) {
                    // The next number is only tried here and kept once the picture is in. With the
                    // counter at 2, an unreadable picture leaves it at 2, and the next good one
                    // becomes (3), the same number in the strip and in the feature's name.
                    const int n = counter + 1;
                    if (AddItemPicture(blob(c, "PICTURE"), 20, n, pictures, str(c, "_nazwa"))) {
                        counter = n;
                        nazwa += QStringLiteral(" (%1)").arg(n);
                    }
                }
                // The symbol goes in front after the picture number was added behind, and the size
                // comes last: symbol "K1", name "Klamka", picture 1 and size 300 by 200 give "K1
                // Klamka (1) 300x200".
                if (symbol)
                    nazwa = cennik + QLatin1Char(' ') + nazwa;
                if (wymiary) {
                    // A side of zero or less counts as not given. Both sides print as "300x200",
                    // and a single one as the bare number, whether it is the width or the height.
                    const int w = num(c, "SZER"), h = num(c, "WYS");
                    if (w > 0 && h > 0)
                        nazwa += QStringLiteral(" %1x%2").arg(w).arg(h);
                    else if (h > 0)
                        nazwa += QStringLiteral(" %1").arg(h);
                    else if (w > 0)
                        nazwa += QStringLiteral(" %1").arg(w);
                }
                // The two flags are stored beside the values they rule. A flag other than 1 leaves
                // a zero quantity or an empty price, and windowFeatures tests the flag again, so
                // such a zero is not printed.
                const int drukujIlosc = num(c, "DRUKUJ_ILOSC");
                const int drukujCena = num(c, "DRUKUJ_CENA");
                const double ilosc =
                    drukujIlosc == 1 ? FeatureQuantity(cecha, dbl(c, "ILOSC"), sSzer, sWys, area, merging) : 0;
                const Currency cena = drukujCena == 1 ? (marza ? cur(c, "_wartosc_z_marza_z_rabatem")
                                                               : cur(c, "_wartosc"))
                                                      : Currency();
                cechy.add(cecha, str(c, "CECHA_NAZWA"), cennik, nazwa, str(c, "JMN"), ilosc, cena, drukujIlosc,
                          drukujCena, num(c, "FONTSTYLE"), num(c, "FONTCOLOR"));
            }
        }
        // One test on the joined field brings in both descriptions, each stored under its own
        // symbol: the system's with sys, the type's with typ.
        if (!str(s, "_opis").isEmpty()) {
            cechy.add(QStringLiteral("@SYSOPIS"), QString(), sys, str(s, "SYS_OPIS").trimmed(), QString(), 0,
                      Currency(), 0, 0, 0, 0);
            cechy.add(QStringLiteral("@TYPOPIS"), QString(), typ, str(s, "TYP_OPIS").trimmed(), QString(), 0,
                      Currency(), 0, 0, 0, 0);
        }
    }
    // This needs the complete list, so it runs after the last sash, and only in merging mode.
    if (merging)
        cechy.opis_na_koniec();
}

// Prints the list built by BuildWindowFeatures in a single pass. "@SYS" opens a two-row table,
// "@TYP" fills its second row and opens the feature table, and the entries after that go into this
// table until the next "@TYP".
void DokPrintEngine::windowFeatures(Content& cell)
{
    const bool ilosc = DrukujCechyIlosc();
    // Feature prices need two switches: the one for features and the general one for prices.
    const bool cena = DrukujCechyCena() && DrukujCeny();
    Table* sysTable = nullptr;
    Table* current = nullptr;
    for (int i = 0; i < cechy.cecha.size(); ++i) {
        const TCecha& c = cechy.cecha[i];
        const bool last = i == cechy.cecha.size() - 1;
        if (c.cecha_symbol == QLatin1String("@SYS")) {
            sysTable = &cell.addTable(2, cena ? 3 : 2);
            sysTable->cellBorderWidth = 0;
            sysTable->setColumnWidthMm(0, 25);
            if (cena)
                sysTable->setColumnWidthMm(2, 20);
            PrepareTable(*sysTable);
            sysTable->cell(0, 0).content.addText(c.cecha_nazwa + QLatin1Char(':'), 4, 0);
            sysTable->cell(0, 1).content.addText(cechy.WartNazwa(i), 4, 0);
            continue;
        }
        if (c.cecha_symbol == QLatin1String("@TYP")) {
            if (sysTable) {
                sysTable->cell(1, 0).content.addText(c.cecha_nazwa + QLatin1Char(':'), 4, 0);
                sysTable->cell(1, 1).content.addText(cechy.WartNazwa(i), 4, 0);
                if (cena)
                    sysTable->cell(1, 2).content.addText(cechy.WartCena(i), 3, 2);
            }
            current = &cell.addTable(1, 2);
            current->cellBorderWidth = 0;
            current->setColumnWidthMm(0, 25);
            // Quantity is appended before price, so quantity, when shown, is column 2 and the
            // price is the last column: 3 with quantities, 2 without. That is why the price is
            // written to cols() - 1 further down.
            if (ilosc)
                current->appendColumn(15);
            if (cena)
                current->appendColumn(20);
            PrepareTable(*current);
            continue;
        }
        // Without a type entry there is no feature table yet, so entries ahead of the first one
        // are passed over.
        if (!current)
            continue;
        // Entries go into the last row, which is blank: it is either the one the table was made
        // with or the one appended after the entry before.
        const int r = current->rows() - 1;
        if (c.cecha_symbol == QLatin1String("@SYSOPIS") || c.cecha_symbol == QLatin1String("@TYPOPIS")) {
            // A description has no value columns, so its row is merged over the full width,
            // however many columns the switches added.
            current->mergeCells(r, 0, 1, current->cols());
            current->cell(r, 0).content.addText(cechy.WartNazwa(i), 3, 0);
        } else {
            const int style = FeatureTextStyle(c.fontstyle);
            current->cell(r, 0).content.addText(c.cecha_nazwa, style, 0);
            current->cell(r, 1).content.addText(cechy.WartNazwa(i), style, 0);
            if (ilosc && c.drukuj_ilosc == 1)
                current->cell(r, 2).content.addText(cechy.WartIlosc(i), style, 0);
            if (cena && c.drukuj_cena == 1)
                current->cell(r, current->cols() - 1).content.addText(cechy.WartCena(i), style, 2);
        }
        // The blank row for the next entry is prepared here, and the last entry of the whole list
        // adds none, so the block does not end in an empty line.
        if (!last)
            ClearRowCells(*current, current->appendRow());
    }
}

// Prints the add-ons of the current window below its features and goes on with the same picture
// strip and counter: if the features used (1) and (2), the first add-on picture is (3). For that
// it must run after BuildWindowFeatures, which sets the counter to zero.
void DokPrintEngine::windowAddOns(Content& cell, Table& block, int& counter)
{
    zdb::Dataset* d = m_src.oknoDodatek;
    if (!rowOf(d))
        return;
    const bool ilosc = DrukujCechyIlosc();
    const bool cena = DrukujCechyCena() && DrukujCeny();
    const bool marza = DrukujCenyMarza();
    cell.addText(Translate(QStringLiteral("Dodatki"), 93), 4, 0);
    // The table starts with the name column alone. Quantity, if wanted, becomes column 1 and the
    // price the last one, so the price lands in column 2 or, without quantities, in column 1.
    Table& t = cell.addTable(1, 1);
    t.cellBorderWidth = 0;
    if (ilosc)
        t.appendColumn(15);
    if (cena)
        t.appendColumn(20);
    PrepareTable(t);
    // The count tells the loop which row is the last, after which no further blank row is
    // appended.
    const int count = d->recordCount();
    int i = 0;
    for (d->first(); !d->eof(); d->next(), ++i) {
        const int r = t.rows() - 1;
        Content& name = t.cell(r, 0).content;
        QString nazwa = str(d, "_nazwa");
        if (DrukujSymbol())
            nazwa = str(d, "CENNIK_SYMBOL") + QLatin1Char(' ') + nazwa;
        // One side of at least 1 is enough for the size to be shown; its wording comes ready from
        // the dataset.
        if (DrukujWymiary() && (num(d, "SZER") >= 1 || num(d, "WYS") >= 1))
            nazwa += QLatin1Char(' ') + str(d, "_szerwys");
        name.addText(nazwa, 3, 0);
        if (num(d, "DRUKUJ_RYS") == 1 && !isNull(d, "PICTURE")) {
            const int n = counter + 1;
            if (AddItemPicture(blob(d, "PICTURE"), 20, n, block.cell(2, 0).content, str(d, "_nazwa"))) {
                counter = n;
                // The number is written once the picture is in the strip, so the name never refers
                // to a picture that was left out.
                name.addText(QStringLiteral(" (%1)").arg(n), 4, -1);
            }
        }
        if (ilosc)
            t.cell(r, 1).content.addText(str(d, "_ilosc"), 3, 0);
        if (cena)
            t.cell(r, t.cols() - 1)
                .content.addText(kwota(marza ? cur(d, "_wartosc_z_marza_z_rabatem") : cur(d, "_wartosc")), 3, 2);
        if (i < count - 1)
            ClearRowCells(t, t.appendRow());
    }
}

// Appends a heading and a table of label and value pairs, worked out by CutListRows from the size
// of the current window and three feature values.
void DokPrintEngine::CutList(Content& cell)
{
    zdb::Dataset* o = m_src.okno;
    cell.addText(QString::fromUtf8("Lista cięć"), 1, 0);
    Table& t = cell.addTable(1, 2);
    PrepareTable(t);
    t.borderWidth = 0;
    t.cellBorderWidth = 0;
    t.setColumnWidthMm(0, 35);
    // Without a module the feature reads as empty text, and the rows are still worked out from the
    // window size.
    const auto item = [this](const char* cecha) {
        return m_src.module ? m_src.module->sprCecha(QString::fromLatin1(cecha)) : QString();
    };
    const auto rows = CutListRows(num(o, "SZER"), num(o, "WYS"), item("NAPED"), item("NAPED_L"), item("NAPED_P"));
    for (int i = 0; i < rows.size(); ++i) {
        // The table was made with one row, so the first pair uses it and only later pairs append.
        const int r = i == 0 ? 0 : t.appendRow();
        t.cell(r, 0).content.addText(rows[i].first, 3, 0);
        t.cell(r, 1).content.addText(rows[i].second, 3, 2);
    }
}

// Builds one block of three rows and two columns: the title across the top, view and drawing on
// the left, prices, discounts and equipment on the right, numbered pictures across the bottom. The
// block is put together apart from the printout and appended in one piece at the end, when it is
// known whether the picture row is needed.
void DokPrintEngine::DrukujOkno()
{
    zdb::Dataset* o = m_src.okno;
    Table block(3, 2);
    block.keepRowsTogether = true;
    PrepareTable(block);
    block.borderWidth = 0;
    block.cellBorderWidth = 0;
    block.mergeCells(0, 0, 1, 2);
    block.mergeCells(2, 0, 1, 2);

    // Title.
    QString tytul = str(o, "LP") + QStringLiteral(") ") + str(o, "_nazwa") + QLatin1Char(' ');
    if (DrukujWymiary())
        tytul += str(o, "_szerwys");
    if (DrukujPowOkna())
        tytul += QStringLiteral(" (") + str(o, "_pow") + QLatin1Char(')');
    block.cell(0, 0).content.addText(tytul, 1, 0);
    // Ties the title to what follows, so that it is not left alone at the foot of a page.
    block.cell(0, 0).content.blocks.last().para.keepWithNext = true;

    // The view and the drawing.
    block.setColumnWidthMm(0, 55);
    Content& left = block.cell(1, 0).content;
    left.addText(str(o, "_widok"), 0, 0);
    if (!isNull(o, "RYS")) {
        // The drawing is kept as it is stored and drawn when its page is
        // painted; the bitmap goes once painted.
        // Drawn at the size of the output it is painted for (the preview's
        // or the printer's).
        const QByteArray rys = o->field(QStringLiteral("RYS")).asBytes();
        // The drawing is made later, when the dataset may stand on another window. The bytes and
        // the size switch are therefore held by value, while the output size is read through
        // m_drawingSize at painting time, so a change made in between takes effect.
        const bool wymiary = DrukujWymiary();
        const int size = *m_drawingSize;
        // The same drawing with and without dimensions makes two different pictures, so the mark
        // "w" or "-" is part of the key. Equal drawings with the same switch get equal keys.
        const QByteArray key = QCryptographicHash::hash(rys, QCryptographicHash::Sha1) + (wymiary ? "w" : "-");
        const QString name = m_rv->addDrawnPicture(key, QSize(size, size), [rys, wymiary, resolution = m_drawingSize] {
            // The two globals are saved around the rendering and put back, so painting a page does
            // not change the last drawing size that other code sees.
            const int szer = LastDrawingWidth, wys = LastDrawingHeight;
            QImage bitmap;
            RenderDrawingToBitmap(bitmap, std::optional<QByteArray>(rys), wymiary, *resolution);
            LastDrawingWidth = szer;
            LastDrawingHeight = wys;
            return bitmap;
        });
        // The size on the page is fixed at 200 by 200, whatever resolution the bitmap is painted
        // in.
        left.addPicture(name, QSize(200, 200), PictureAlign::Baseline, 0);
    }
    // When no drawing followed the view text, the row gets the height of 220 screen pixels in
    // millimetres, so the block keeps the room a drawing would take.
    if (left.blocks.size() < 2)
        block.setRowHeightMm(1, richtext::pixelsToMm(200) + richtext::pixelsToMm(20));

    // Prices, discounts, the dealer discount.
    Content& right = block.cell(1, 1).content;
    right.clear();
    windowPrices(right);
    zdb::Dataset* rabaty = m_src.oknoRabat;
    if (rowOf(rabaty)) {
        for (rabaty->first(); !rabaty->eof(); rabaty->next()) {
            const double rabat = dbl(rabaty, "RABAT");
            // Negative rates and the others have separate switches: -5 needs DrukujOknoRabat,
            // while 5 and also 0 need DrukujOknoDoplata.
            if ((rabat < 0 && DrukujOknoRabat()) || (rabat >= 0 && DrukujOknoDoplata()))
                right.addText(rabatNazwa(rabaty) + QLatin1Char(' ') + liczba(rabat) + QLatin1Char('%'), 4, 0);
        }
    }
    right.addText(QString(), 4, 0);
    if (DrukujOknoRabatDealerski() && m_src.module) {
        const QString dealer = m_src.module->DajRabatDealerskiWszystkichSkrzydelStr();
        if (!dealer.isEmpty()) {
            right.addText(QString(), 4, 0);
            right.addText(Translate(QStringLiteral("Rabat dealerski"), 465) + QStringLiteral("  ") + dealer, 4, 0);
            right.addText(QString(), 4, 0);
        }
    }

    // Stays zero when the equipment is switched off or has no printable picture; the bottom row is
    // then removed.
    int counter = 0;
    if (DrukujOknoWyposazenie()) {
        // The order matters: the first call fills the list and the counter, the second prints the
        // list, and the third continues the numbering.
        BuildWindowFeatures(block, counter);
        windowFeatures(right);
        windowAddOns(right, block, counter);
        const QString opis = str(o, "OPIS");
        if (DrukujOknoOpis() && !opis.trimmed().isEmpty()) {
            right.addText(QStringLiteral(" "), 0, 0);
            // The pair of carriage return and line feed stands first in the pattern, so it counts
            // as one break: such a pair between "a" and "b" gives two lines, not a blank one in
            // between.
            for (const QString& line : opis.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
                right.addText(line, 7, 0);
        }
        // The last sash of the window is the current one after the walk.
        if (FTypWydruku == tdZlecenie && RollerShutterExtras && num(m_src.skrzydlo, "SYSTYP") == 3)
            CutList(left);
    }
    // This must wait until features and add-ons have both had their chance to place pictures.
    if (counter == 0)
        block.removeRow(2);

    richtext::Builder b(*m_rv);
    b.appendTable(block);
    if (jednoOknoNaStr()) {
        b.addPageBreak();
        b.addText(QStringLiteral(" "), 0, 0);
    } else {
        b.addText(QStringLiteral(" "), 0, -1);
    }
}

// ---------------------------------------------------------------- summary and tables

void DokPrintEngine::PodsumowanieOkien()
{
    const TOknoSuma& okna = m_totals->Okna;
    if (okna.Ilosc == 0 || !DrukujCeny())
        return;
    const bool netOnly = DrukujTylkoCenyNetto();
    Table t(2, 4);
    t.keepRowsTogether = true;
    t.headerRows = 1;
    PrepareTable(t);
    t.borderWidth = 0;
    HideAllBorders(t);
    t.cellBorderWidth = 1;
    // The rule under the heading is drawn after all borders were hidden; in the other order it
    // would be hidden with them.
    RuleBelowRow(t, 0);
    t.setColumnWidthMm(1, 20);
    t.setColumnWidthMm(2, 30);
    t.setColumnWidthMm(3, 30);
    t.cell(0, 0).content.addText(Translate(QStringLiteral("Okna/Drzwi/Rolety"), 544), 4, 0);
    t.cell(0, 1).content.addText(Translate(QString::fromUtf8("Ilość"), 224), 4, 2);
    t.cell(0, 2).content.addText(Translate(QString::fromUtf8("Wartość netto"), 227), 4, 2);
    if (!netOnly)
        t.cell(0, 3).content.addText(Translate(QString::fromUtf8("Wartość brutto"), 228), 4, 2);
    QString jmn;
    if (rowOf(m_src.okno)) {
        // The unit is taken from the last window. This moves the shared window dataset, so the
        // method must not be called from inside a walk over the windows.
        m_src.okno->last();
        jmn = str(m_src.okno, "JMN");
    }
    t.cell(1, 1).content.addText(QString::number(okna.Ilosc) + QLatin1Char(' ') + jmn, 4, 2);
    const bool cen = DrukujCenyCen(), marza = DrukujCenyMarza();
    kwotaDoKomorki(t.cell(1, 2).content, cen ? okna.netto_cen() : marza ? okna.netto_z_marza() : okna.netto(), 4);
    if (!netOnly)
        kwotaDoKomorki(t.cell(1, 3).content, cen ? okna.brutto_cen() : marza ? okna.brutto_z_marza() : okna.brutto(),
                       4);
    zdb::Dataset* rabaty = m_src.dokOknaRabat;
    // For the other printout kinds each discount gets a row, and one closing row shows the values
    // after discounts. Without discount rows that closing row is left out too, as it would add
    // nothing.
    if (FTypWydruku != tdZlecenie && rowOf(rabaty)) {
        for (rabaty->first(); !rabaty->eof(); rabaty->next()) {
            const int r = t.appendRow();
            HideRowBorders(t, r);
            // The name takes the first three columns, which leaves column 3 for the percentage.
            t.mergeCells(r, 0, 1, 3);
            t.cell(r, 0).content.addText(rabatNazwa(rabaty), 3, 0);
            t.cell(r, 3).content.addText(liczba(dbl(rabaty, "RABAT")) + QStringLiteral(" %"), 3, 2);
        }
        const int r = t.appendRow();
        HideRowBorders(t, r);
        kwotaDoKomorki(t.cell(r, 2).content, marza ? okna.netto_z_marza_z_rabatem() : okna.netto_z_rabatem(), 4);
        if (!netOnly)
            kwotaDoKomorki(t.cell(r, 3).content, marza ? okna.brutto_z_marza_z_rabatem() : okna.brutto_z_rabatem(),
                           4);
    }
    richtext::Builder b(*m_rv);
    b.appendTable(t);
    b.addText(QStringLiteral(" "), 0, -1);
}

// Serves both the add-on table and the service table: the caller passes the rows, their discounts
// and their totals, which must belong together. The totals come from suma and are not added up
// from the rows.
void DokPrintEngine::DrukujDodatki(zdb::Dataset* rows, zdb::Dataset* rabaty, const TElementSuma& suma)
{
    if (!rowOf(rows))
        return;
    const bool ceny = DrukujCeny();
    const bool netOnly = DrukujTylkoCenyNetto();
    const bool cen = DrukujCenyCen(), marza = DrukujCenyMarza();
    const bool zlecenie = FTypWydruku == tdZlecenie;
    Table t(1, 7);
    t.headerRows = 1;
    PrepareTable(t);
    t.borderWidth = 0;
    HideAllBorders(t);
    t.cellBorderWidth = 1;
    RuleBelowRow(t, 0);
    // These widths are for columns 1 to 6, hence the index c - 1. Column 0, the name, is given no
    // width here.
    const double widths[] = {10, 20, 15, 20, 10, 20};
    for (int c = 1; c <= 6; ++c)
        t.setColumnWidthMm(c, widths[c - 1]);
    // The heading is chosen by comparing the dataset pointer, so a set of rows other than
    // m_src.dodatek is headed as services.
    const bool dodatki = rows == m_src.dodatek;
    t.cell(0, 0).content.addText(dodatki ? Translate(QStringLiteral("Dodatki"), 93)
                                         : Translate(QString::fromUtf8("Usługi"), 94),
                                 4, 0);
    t.cell(0, 1).content.addText(QStringLiteral("+/-"), 4, 2);
    t.cell(0, 3).content.addText(Translate(QString::fromUtf8("Ilość"), 224), 4, 2);
    // All seven columns exist even when prices are off; their cells are just left blank. The
    // column numbers below hold in each mode.
    if (ceny) {
        t.cell(0, 2).content.addText(Translate(QStringLiteral("Cena netto"), 225), 4, 2);
        t.cell(0, 4).content.addText(Translate(QString::fromUtf8("Wartość netto"), 227), 4, 2);
        if (!netOnly) {
            t.cell(0, 5).content.addText(Translate(QStringLiteral("VAT"), 113), 4, 2);
            t.cell(0, 6).content.addText(Translate(QString::fromUtf8("Wartość brutto"), 228), 4, 2);
        }
    }
    static const char* const fCen[] = {"_cena_netto_cen", "_wartosc_netto_cen", "_wartosc_brutto_cen"};
    static const char* const fMarza[] = {"_cena_netto_marza", "_wartosc_netto_marza", "_wartosc_brutto_marza"};
    static const char* const fZwykle[] = {"_cena_netto", "_wartosc_netto", "_wartosc_brutto"};
    const char* const* f = cen ? fCen : marza ? fMarza : fZwykle;
    for (rows->first(); !rows->eof(); rows->next()) {
        const int r = t.appendRow();
        ClearRowCells(t, r);
        HideRowBorders(t, r);
        QString nazwa = str(rows, "_nazwa");
        // The size is shown only for rows marked with TAB = 1.
        if (num(rows, "TAB") == 1 && DrukujWymiary())
            nazwa += QLatin1Char(' ') + str(rows, "SZER") + QLatin1Char('x') + str(rows, "WYS");
        if (DrukujSymbol())
            nazwa = str(rows, "CENNIK_SYMBOL") + QLatin1Char(' ') + nazwa;
        // The text is built from the inside out: name, size behind it, symbol in front, then the
        // position. Position 3, symbol "K1", name "Parapet" and size 1200 by 250 give "3) K1
        // Parapet 1200x250".
        nazwa = str(rows, "LP") + QStringLiteral(") ") + nazwa;
        Content& c0 = t.cell(r, 0).content;
        c0.addText(nazwa, 3, 0);
        // The services carry no picture column: a missing field counts as no picture.
        if (num(rows, "DRUKUJ_RYS") == 1 && !isNull(rows, "PICTURE"))
            AddItemPicture(blob(rows, "PICTURE"), 20, -1, c0, str(rows, "_nazwa"));
        t.cell(r, 3).content.addText(str(rows, "_ilosc"), 3, 2);
        // Name, picture and quantity are done by now, and what follows in the row is about money.
        if (!ceny)
            continue;
        const double rabat = dbl(rows, "RABAT");
        // A zero discount leaves the cell blank, so the second half of the test concerns
        // surcharges above zero. The switches are the ones used for window discounts.
        if (rabat != 0 && !zlecenie && ((rabat < 0 && DrukujOknoRabat()) || (rabat >= 0 && DrukujOknoDoplata())))
            t.cell(r, 1).content.addText(liczba(rabat) + QLatin1Char('%'), 3, 2);
        t.cell(r, 2).content.addText(kwota(cur(rows, f[0])), 4, 2);
        t.cell(r, 4).content.addText(kwota(cur(rows, f[1])), 4, 2);
        if (!netOnly) {
            // For tdZlecenie one rate from the module applies to all rows. Other kinds, or a print
            // without a module, use the rate stored in the row.
            const QString vat = zlecenie && m_src.module ? liczba(m_src.module->DajVATZlec()) : liczba(dbl(rows, "VAT"));
            t.cell(r, 5).content.addText(vat + QLatin1Char('%'), 4, 2);
            t.cell(r, 6).content.addText(kwota(cur(rows, f[2])), 4, 2);
        }
    }
    if (ceny) {
        int r = t.appendRow();
        HideRowBorders(t, r);
        // Columns 3 and 4 are joined, and so are 5 and 6, to give the sums more room. The net sum
        // is therefore written to column 3 and the gross sum to column 5, not to the value columns
        // 4 and 6 used by the rows above.
        t.mergeCells(r, 3, 1, 2);
        t.mergeCells(r, 5, 1, 2);
        t.cell(r, 2).content.addText(Translate(QStringLiteral("Razem"), kTxtRazem), 4, 0);
        kwotaDoKomorki(t.cell(r, 3).content, cen ? suma.netto_cen() : marza ? suma.netto_z_marza() : suma.netto(), 4);
        if (!netOnly)
            kwotaDoKomorki(t.cell(r, 5).content,
                           cen ? suma.brutto_cen() : marza ? suma.brutto_z_marza() : suma.brutto(), 4);
        if (!zlecenie && rowOf(rabaty)) {
            for (rabaty->first(); !rabaty->eof(); rabaty->next()) {
                r = t.appendRow();
                HideRowBorders(t, r);
                // Here the name covers columns 0 to 5 and the percentage goes to column 6, unlike
                // in the total rows, which join their cells in pairs.
                t.mergeCells(r, 0, 1, 6);
                t.cell(r, 0).content.addText(rabatNazwa(rabaty), 3, 0);
                t.cell(r, 6).content.addText(liczba(dbl(rabaty, "RABAT")) + QStringLiteral(" %"), 3, 2);
            }
            r = t.appendRow();
            HideRowBorders(t, r);
            // The row after discounts repeats the joins of the total row, so both sums stand under
            // the ones before discounts.
            t.mergeCells(r, 3, 1, 2);
            t.mergeCells(r, 5, 1, 2);
            kwotaDoKomorki(t.cell(r, 3).content, marza ? suma.netto_z_marza_z_rabatem() : suma.netto_z_rabatem(), 4);
            if (!netOnly)
                kwotaDoKomorki(t.cell(r, 5).content,
                               marza ? suma.brutto_z_marza_z_rabatem() : suma.brutto_z_rabatem(), 4);
        }
    }
    richtext::Builder b(*m_rv);
    b.appendTable(t);
    b.addText(QStringLiteral(" "), 0, -1);
}
