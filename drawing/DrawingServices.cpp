/*
 * Paints stored window drawings into bitmaps and onto canvases, and passes them through an editor.
 * The stream is loaded into a TOkno, which gets its place and scale and then redraws itself
 * through a painter. RenderDrawingOnCanvas adds trial paints to make the drawing fit with its
 * dimensions, while EditDrawing writes the edited stream back into the dataset. The globals
 * LastDrawingWidth and LastDrawingHeight carry the size of the last drawing to callers, and
 * EditDrawing can change a drawing only while an editor is registered through UstawEdytorRysunku.
 */
#include "drawing/DrawingServices.h"

#include "common/Common.h"
#include "common/Translate.h"
#include "drawing/Painter.h"
#include "drawing/Uokno.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MessageService.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

int LastDrawingWidth = 0;
int LastDrawingHeight = 0;

namespace {

TEdytorRysunku* g_edytor = nullptr;

void ustawOstatnie(const TOkno& o)
{
    LastDrawingWidth = o.szerokosc;
    LastDrawingHeight = o.wysokosc;
}

} // namespace

// Covers at least 600 x 600, and the whole device when that is larger. The fill follows the
// painter's current transform, so it belongs before any translate.
void ClearDrawingCanvas(QPainter& canvas)
{
    QRect r(0, 0, 600, 600);
    if (canvas.device())
        r = r.united(QRect(0, 0, canvas.device()->width(), canvas.device()->height()));
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.fillRect(r, Qt::white);
    canvas.restore();
}

void RenderDrawingToBitmap(QImage& bitmap, const std::optional<QByteArray>& blob, bool showDimensions, int size)
{
    // Without a blob the bitmap and the last sizes stay as they were; a blob that cannot be read
    // gives a white bitmap and sizes of 0.
    if (!blob)
        return;
    size = std::clamp(size, 1, 10000);
    // A new bitmap is filled white at once, not painted over pixel by pixel.
    bitmap = QImage(size, size, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter canvas(&bitmap);
    TOkno o(&canvas);
    o.painter = &MalarzOkien();
    o.prezentacja = true;
    GruboscLinii = 1;
    LastDrawingWidth = LastDrawingHeight = 0;
    if (!o.LoadFormStream(*blob).ok())
        return;
    o.setLeft(10);
    o.setTop(10);
    // At size 400 the scale is 350, which starts at 10 and leaves 40 beyond it.
    o.setSkala(size - 50);
    o.skala_1 = size - 50;
    o.Wymiar_Size = size <= 200 ? 9 : 16;
    o.PokazWymiary = showDimensions;
    o.AktualizujUstawienia();
    o.OdswiezOkno();
    ustawOstatnie(o);
}

namespace {

int idSiatki(const std::vector<Twymiar_siatki>& os, int v)
{
    for (const auto& d : os)
        if (d.v == v)
            return d.id;
    return 0;
}

} // namespace

// Expects an o without fields, since Pole[0] and Pole[1] are taken as the two added here. Fields
// are given by grid line ids, so the lines come first and each id is looked up by position: 0 to
// 750 for one field, 750 to 1500 for the other.
void ZrobOknoDwuskrzydlowe(TOkno& o)
{
    o.GR = 60; o.GL = 20; o.GO = 70; o.GS = 5;
    o.szerokosc = 1500;
    o.wysokosc = 1400;
    o.Add_X(1500);
    o.Add_X(750);
    o.Add_Y(1400);
    o.Set_X(idSiatki(o._siatka.X, 750), 750, true);
    o.Create_Rama();
    const int x0 = idSiatki(o._siatka.X, 0), x1 = idSiatki(o._siatka.X, 750), x2 = idSiatki(o._siatka.X, 1500);
    const int y0 = idSiatki(o._siatka.Y, 0), y1 = idSiatki(o._siatka.Y, 1400);
    o.Add_Pole(x0, y0, x1, y1, tpURL);
    o.Add_Pole(x1, y0, x2, y1, tpRP);
    o.Pole[0]->klamka = tkPrawo;
    o.Pole[1]->klamka = tkLewo;
    o.OdswiezOkno();
}

void WarmUpDrawing()
{
    // The renders below overwrite these, so they are kept and put back: callers must not see the
    // sample's 1500 x 1400.
    const int szer = LastDrawingWidth, wys = LastDrawingHeight;
    TOkno o;
    ZrobOknoDwuskrzydlowe(o);
    QByteArray strumien;
    o.SaveToStream(strumien);
    QImage bitmapa;
    // 150 and 400 lie on both sides of the limit of 200, so both text sizes, 9 and 16, get
    // painted.
    for (const int size : {150, 400})
        RenderDrawingToBitmap(bitmapa, std::optional<QByteArray>(strumien), true, size);
    LastDrawingWidth = szer;
    LastDrawingHeight = wys;
}

void RenderDrawingToBitmap(QImage& bitmap, const zdb::Field& field, bool showDimensions, int size)
{
    if (field.isNull())
        RenderDrawingToBitmap(bitmap, std::nullopt, showDimensions, size);
    else
        RenderDrawingToBitmap(bitmap, std::optional<QByteArray>(field.asBytes()), showDimensions, size);
}

namespace {

// Paints the drawing of `stream` on `canvas` with `skala` as its requested
// size; false when the stream cannot be read.
bool malujNaPlotnie(QPainter& canvas, int skala, const QByteArray& stream, bool showDimensions, TOkno*& wynik,
                    std::unique_ptr<TOkno>& okno)
{
    // The caller owns okno; wynik only points into it and is set on success alone. The TOkno is
    // built on the canvas, so it is not to outlive that painter.
    okno = std::make_unique<TOkno>(&canvas);
    TOkno& o = *okno;
    o.painter = &MalarzOkien();
    o.PokazWymiary = showDimensions;
    o.prezentacja = true;
    if (!o.LoadFormStream(stream).ok())
        return false;
    o.setLeft(o.GS / 2 + 5);
    o.setTop(o.GS / 2 + 5);
    o.setSkala(skala);
    o.skala_1 = skala;
    o.AktualizujUstawienia();
    o.OdswiezOkno();
    wynik = &o;
    return true;
}

// The rectangle of everything painted on a white image; null when nothing.
QRect zamalowane(const QImage& img)
{
    // The start values lie outside the image, so the first painted pixel sets all four. The image
    // must have 32-bit pixels; the mask skips the top byte. Edges are inclusive: l = 3 and r = 7
    // give a width of 5.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace

void RenderDrawingOnCanvas(QPainter& canvas, int scale, const QByteArray& stream, bool showDimensions)
{
    LastDrawingWidth = LastDrawingHeight = 0;
    ClearDrawingCanvas(canvas);
    if (stream.isEmpty())
        return;
    // The box is scale x scale pixels. The drawing is scaled to the box, but
    // its dimension lines and texts lie outside the drawing: a trial paint on
    // a larger white image measures what was painted, and the drawing is made
    // smaller (and moved) until the whole of it, dimensions included, fits.
    const int box = std::max(1, scale);
    int skala = scale;
    QPoint przesuniecie;
    // With scale 300 the trial image is 900 x 900 with the box in its middle, so paint up to 300
    // pixels outside it is still measured.
    const int zapas = box;   // room around the box on the trial image
    QImage proba(box + 2 * zapas, box + 2 * zapas, QImage::Format_RGB32);
    if (canvas.device()) {
        // Text given in points grows with the resolution, so the trial has to share the canvas's:
        // 96 dpi becomes 3780 dots per metre.
        proba.setDotsPerMeterX(qRound(canvas.device()->logicalDpiX() / 0.0254));
        proba.setDotsPerMeterY(qRound(canvas.device()->logicalDpiY() / 0.0254));
    }
    // At most six trials; when they run out, or skala is 10 or less, the last skala is painted
    // without a shift.
    for (int krok = 0; krok < 6 && skala > 10; ++krok) {
        proba.fill(Qt::white);
        QRect r;
        {
            QPainter p(&proba);
            p.translate(zapas, zapas);
            TOkno* o = nullptr;
            std::unique_ptr<TOkno> okno;
            if (!malujNaPlotnie(p, skala, stream, showDimensions, o, okno))
                return;
            r = zamalowane(proba).translated(-zapas, -zapas);
        }
        if (r.isNull())
            break;
        // One pixel of white stays around what is painted where there is room.
        const int margines = 1;
        const int potrzeba = std::max(r.width(), r.height()) + 2 * margines;
        // With box 300 and 340 painted, potrzeba is 342 and skala drops from 300 to 258. Texts
        // need not shrink with it, so the next pass measures again.
        if (potrzeba > box) {
            skala -= std::max(1, potrzeba - box);
            continue;
        }
        // Only reached when everything fits, so mending one side cannot push the other out. A left
        // edge at -12 moves by 13, to 1; a right edge at 305 in a box of 300 moves by -7, to 298.
        if (r.left() < margines)
            przesuniecie.setX(margines - r.left());
        else if (r.right() >= box - margines)
            przesuniecie.setX(box - margines - 1 - r.right());
        if (r.top() < margines)
            przesuniecie.setY(margines - r.top());
        else if (r.bottom() >= box - margines)
            przesuniecie.setY(box - margines - 1 - r.bottom());
        break;
    }
    canvas.save();
    canvas.translate(przesuniecie);
    TOkno* o = nullptr;
    std::unique_ptr<TOkno> okno;
    const bool ok = malujNaPlotnie(canvas, skala, stream, showDimensions, o, okno);
    canvas.restore();
    if (ok)
        ustawOstatnie(*o);
}

void ShowNoDrawing(QImage& image)
{
    if (image.isNull())
        return;
    image.fill(Qt::white);
    platform::Canvas c(image);
    c.setBrushStyle(platform::BrushStyle::Clear);
    const QString t = QStringLiteral("Brak rysunku");
    c.textOut(image.width() / 2 - c.textWidth(t) / 2, image.height() / 2, t);
}

// Returns the former editor so that a caller can put it back; only the pointer is kept, and null
// means no editor.
TEdytorRysunku* UstawEdytorRysunku(TEdytorRysunku* edytor)
{
    TEdytorRysunku* poprzedni = g_edytor;
    g_edytor = edytor;
    return poprzedni;
}

bool EditDrawing(zdb::Dataset& query)
{
    LastDrawingWidth = LastDrawingHeight = 0;
    TOkno o;
    const QString caption = query.hasField(QStringLiteral("nazwa"))
        ? query.field(QStringLiteral("nazwa")).asString() : QString();
    const QByteArray stream = query.field(QStringLiteral("rys")).asBytes();
    if (g_edytor)
        g_edytor->InicjujOkno(o);
    const TWynikOdczytu wynik = o.LoadFormStream(stream);
    // An empty stream is not damage: it passes on to the editor as a new drawing.
    if (!stream.isEmpty() && (wynik.stan == TWynikOdczytu::Blad || wynik.stan == TWynikOdczytu::BrakRysunku)) {
        // A stored drawing that cannot be read is never replaced unasked: the
        // user is told which window it is and may start a new drawing.
        QString tekst = Translate(QStringLiteral("Rysunek okna \"%s\" jest uszkodzony i nie został wczytany."),
                                  kTxtRysOknaUszkodzony).replace(QLatin1String("%s"), caption);
        if (!wynik.szczegoly.isEmpty())
            tekst += QStringLiteral(" (") + wynik.szczegoly + QLatin1Char(')');
        if (!g_edytor) {
            ShowError(tekst);
            return false;
        }
        tekst += QLatin1Char('\n') + Translate(QStringLiteral("Rozpocząć nowy rysunek w jego miejsce?"), kTxtRysNowyZamiast);
        if (platform::messageService().ask(platform::MessageIcon::Error, QStringLiteral("Error..."), tekst,
                                           platform::MessageButtons::YesNo, platform::MessageAnswer::No)
            != platform::MessageAnswer::Yes)
            return false;
    } else if (wynik.naprawiono) {
        ShowWarning(caption + QStringLiteral(": ") + Translate(wynik.tekst, wynik.idTekstu));
    }
    // After a discard the last sizes are those of the stored drawing.
    const bool zapisany = wynik.ok();
    // Taken before the editor runs, because Edytuj works on o itself and may change its sizes.
    const int zapisanaSzer = zapisany ? o.szerokosc : 0;
    const int zapisanaWys = zapisany ? o.wysokosc : 0;
    if (!g_edytor) {
        // No editor yet: nothing can change.
        ustawOstatnie(o);
        return false;
    }
    o.ustawWymiary(o.szerokosc, o.wysokosc);
    const bool zapisac = g_edytor->Edytuj(o, caption);
    if (zapisac) {
        if (query.name().toLower() != QLatin1String("okno_ibq"))
            o.bylaZmiana = false;
        QByteArray s;
        o.SaveToStream(s);
        // The row is only put into edit here; posting it is left to the caller.
        if (!query.isEditing())
            query.edit();
        query.field(QStringLiteral("rys")).setBytes(s);
        ustawOstatnie(o);
    } else {
        LastDrawingWidth = zapisanaSzer;
        LastDrawingHeight = zapisanaWys;
    }
    return zapisac;
}
