/*
 * Turns the windows of an order into two kinds of rich-text sticker documents: guide-rail stickers
 * in a table and box stickers one to a page. czytajOkna supplies the Okno rows from the database;
 * each komponuj function then empties the document body, sets the page and appends its content, so
 * whatever the body held before is gone. The texts and the page list are built from plain data,
 * apart from the document. Box pages point back into the vector of windows, which has to stay
 * alive and unchanged while they are in use.
 */
#include "printing/Naklejki.h"

#include "drawing/DrawingServices.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/Builder.h"
#include "platform/richtext/RichDocument.h"

namespace naklejki {

namespace {

constexpr int kStylBold = 1;
constexpr int kStylExtra = 3;
constexpr int kWysrodkowany = 1;
constexpr int kWysokoscWiersza = 134;   // px, the least height of a guide-rail row
constexpr int kRysunek = 400;           // px rendered
constexpr int kRysunekPokazany = 300;   // px shown

// %1 is the slot for the optional drawing column: czytajOkna fills it with ", o.rys" or with
// nothing, so drawings are not fetched unless asked for. The order by o.lp fixes the sequence of
// the stickers.
const char* const kSql =
    "select d.dokument_id, d.NR1, d.NR2,  k.nazwa klient_nazwa, o.szer, o.wys, o.lp, o.ilosc%1 from dokument d "
    ", klient k, okno o where o.DOKUMENT_ID = d.dokument_id and d.KLIENT_ID = k.KLIENT_ID and d.DOKUMENT_ID = "
    ":DOKUMENT_ID and d.typ = 1 order by o.lp";

}  // namespace

std::vector<Okno> czytajOkna(zdb::Database& db, const QString& dokumentId, bool zRysunkiem)
{
    zdb::Dataset q(db);
    q.setSql(QString::fromLatin1(kSql).arg(zRysunkiem ? QStringLiteral(", o.rys") : QString()));
    bool ok = false;
    const qlonglong id = dokumentId.trimmed().toLongLong(&ok);
    // An id that is not a number is bound as a null value; an SQL equality with NULL holds for no
    // row, so the list comes back empty.
    q.setParam(QStringLiteral("DOKUMENT_ID"), ok ? QVariant(id) : QVariant());
    q.open();
    std::vector<Okno> okna;
    for (q.first(); !q.eof(); q.next()) {
        Okno o;
        o.klient = q.field(QStringLiteral("KLIENT_NAZWA")).asString();
        o.numer = q.field(QStringLiteral("NR1")).asString() + q.field(QStringLiteral("NR2")).asString();
        o.lp = q.field(QStringLiteral("LP")).asInteger();
        o.szer = q.field(QStringLiteral("SZER")).asInteger();
        o.wys = q.field(QStringLiteral("WYS")).asInteger();
        o.ilosc = q.field(QStringLiteral("ILOSC")).asInteger();
        // RYS is in the result set only when it was asked for, so zRysunkiem has to be tested
        // before the field is looked up.
        if (zRysunkiem && !q.field(QStringLiteral("RYS")).isNull())
            o.rys = q.field(QStringLiteral("RYS")).asBytes();
        okna.push_back(std::move(o));
    }
    return okna;
}

QStringList tekstProwadnicy(const Okno& okno)
{
    return {QStringLiteral("Rollladenführungsschiene"),
            QStringLiteral("Prowadnica"),
            QStringLiteral(" "),
            okno.klient,
            okno.numer,
            QStringLiteral(" "),
            QStringLiteral("Position/Pozycja %1").arg(okno.lp),
            QStringLiteral("Maasse/Wymiary %1x%2").arg(okno.szer).arg(okno.wys)};
}

richtext::Table tabelaProwadnic(const std::vector<Okno>& okna)
{
    // The table starts with one row; the loops fill the last row and append another only when a
    // piece or a window follows. Pieces 2, 0, 1 give four rows: two for the first window, an empty
    // one for the second, one for the third. Without windows a single empty row remains.
    richtext::Table t(1, 3);
    t.hideAllBorders();
    t.borderWidth = 0;
    t.cellBorderWidth = 0;
    t.cellPadding = 0;
    for (size_t w = 0; w < okna.size(); ++w) {
        const Okno& o = okna[w];
        const QStringList linie = tekstProwadnicy(o);
        for (int n = 1; n <= o.ilosc; ++n) {
            const int row = t.rows() - 1;
            for (int c = 0; c < 3; ++c)
                for (const QString& l : linie) t.cell(row, c).content.addText(l, kStylBold, kWysrodkowany);
            if (n < o.ilosc) t.appendRow();
        }
        if (w + 1 < okna.size()) t.appendRow();
    }
    for (int r = 0; r + 1 < t.rows(); ++r) t.setRowHeightMm(r, richtext::pixelsToMm(kWysokoscWiersza));
    return t;
}

void ustawStroneProwadnic(richtext::RichDocument& doc)
{
    // a4() replaces the whole page set-up, so the margins have to be set after it or they would be
    // lost.
    doc.page = richtext::PageSetup::a4();
    doc.page.leftMm = 5;
    doc.page.topMm = 7;
    doc.title = QStringLiteral("Naklejki");
}

void ustawStroneSkrzynek(richtext::RichDocument& doc)
{
    doc.page = richtext::PageSetup::a5();
}

void komponujProwadnice(richtext::RichDocument& doc, const std::vector<Okno>& okna)
{
    doc.clearBody();
    ustawStroneProwadnic(doc);
    richtext::RichDocument::Batch batch(doc);
    richtext::Builder(doc).appendTable(tabelaProwadnic(okna));
}

std::vector<StronaSkrzynki> stronySkrzynek(const std::vector<Okno>& okna, const QString& klient, const QString& numer)
{
    std::vector<StronaSkrzynki> strony;
    for (const Okno& o : okna) {
        for (int n = 1; n <= o.ilosc; ++n) {
            StronaSkrzynki s;
            s.okno = &o;
            s.zRysunkiem = true;
            // n runs up to o.ilosc, so the short form is reached just for a single piece: one
            // piece prints 1, three print 1/3, 2/3 and 3/3. A quantity of 0 gives no page.
            s.linie = {o.klient, QString(), QStringLiteral("Bestellung / Zamówienie"), o.numer, QString(),
                       QStringLiteral("Position / Pozycja: %1").arg(o.lp),
                       o.ilosc < 2 ? QStringLiteral("Stück / Sztuka: %1").arg(o.ilosc)
                                   : QStringLiteral("Stück / Sztuka: %1/%2").arg(n).arg(o.ilosc),
                       QString(), QString(), QString()};
            strony.push_back(std::move(s));
        }
    }
    // Added even when there are no windows. Its okno stays null and zRysunkiem false, which keeps
    // komponujSkrzynki from placing a picture.
    StronaSkrzynki dodatki;
    dodatki.linie = {QString(), QString(), klient, QString(), QStringLiteral("Bestellung / Zamówienie"), numer,
                     QString(), QString(), QStringLiteral("Zubehör/Dodatki"), QStringLiteral("Karton/Karton 1/1"),
                     QString()};
    strony.push_back(std::move(dodatki));
    return strony;
}

QImage rysunekOkna(const Okno& okno)
{
    // Handed over as a single white pixel, so any larger size of the result comes from
    // RenderDrawingToBitmap.
    QImage bitmap(1, 1, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    RenderDrawingToBitmap(bitmap, okno.rys, true, kRysunek);
    return bitmap;
}

void komponujSkrzynki(richtext::RichDocument& doc, const std::vector<Okno>& okna, const RysujOkno& rysuj)
{
    doc.clearBody();
    ustawStroneSkrzynek(doc);
    // The accessories page names the customer and the order of the last row read.
    const QString klient = okna.empty() ? QString() : okna.back().klient;
    const QString numer = okna.empty() ? QString() : okna.back().numer;
    richtext::RichDocument::Batch batch(doc);
    richtext::Builder b(doc);
    bool pierwsza = true;
    for (const StronaSkrzynki& s : stronySkrzynek(okna, klient, numer)) {
        if (!pierwsza) b.addPageBreak();   // each sticker on a page of its own
        pierwsza = false;
        b.addText(QString(), kStylBold, kWysrodkowany);
        for (const QString& l : s.linie) b.addText(l, l.isEmpty() ? kStylBold : kStylExtra, kWysrodkowany);
        if (s.zRysunkiem && s.okno) {
            // rysuj runs once per piece: a window of three pieces is drawn and added three times.
            // It is also called for a window whose rys is nullopt, which a replacement function
            // has to cope with.
            const QString name = doc.addPicture(rysuj(*s.okno));
            b.addPicture(name, QSize(kRysunekPokazany, kRysunekPokazany), richtext::PictureAlign::Baseline,
                         kWysrodkowany);
        }
    }
}

}  // namespace naklejki
