#pragma once
// The stickers of an order for roller shutters: one per piece of every window,
// with German / Polish wording. Guide-rail stickers are three to a table row;
// box stickers one to an A5 page, followed by the accessories page. Reading,
// composition and pagination need no widget.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zdb { class Database; }
namespace richtext {
class RichDocument;
class Table;
}

namespace naklejki {

// One window row of the order.
struct Okno {
    QString klient;
    QString numer;   // NR1 followed directly by NR2
    int lp = 0;
    int szer = 0, wys = 0;
    int ilosc = 0;
    std::optional<QByteArray> rys;   // the drawing (boxes only); nullopt without one
};

// The window rows of the order `dokumentId` in LP order; empty for any other
// kind of document. `zRysunkiem` reads the drawings too.
std::vector<Okno> czytajOkna(zdb::Database& db, const QString& dokumentId, bool zRysunkiem);

// The lines of one guide-rail sticker.
QStringList tekstProwadnicy(const Okno& okno);
// The guide-rail table: one row per piece, the three cells the same sticker (a
// window without pieces leaves an empty row); every row but the last at least
// 134 px high.
richtext::Table tabelaProwadnic(const std::vector<Okno>& okna);
void komponujProwadnice(richtext::RichDocument& doc, const std::vector<Okno>& okna);

// One box page: its text lines (the picture of the drawing follows them on
// window pages) and whether it is a window page.
struct StronaSkrzynki {
    QStringList linie;
    bool zRysunkiem = false;
    const Okno* okno = nullptr;
};
std::vector<StronaSkrzynki> stronySkrzynek(const std::vector<Okno>& okna, const QString& klient,
                                           const QString& numer);
// The drawing of a window as shown on its box page (400 px with dimensions).
using RysujOkno = std::function<QImage(const Okno&)>;
QImage rysunekOkna(const Okno& okno);
void komponujSkrzynki(richtext::RichDocument& doc, const std::vector<Okno>& okna, const RysujOkno& rysuj = rysunekOkna);

// The page set-ups: A4 with left margin 5 and top margin 7 mm; A5 with 10 mm margins.
void ustawStroneProwadnic(richtext::RichDocument& doc);
void ustawStroneSkrzynek(richtext::RichDocument& doc);

}  // namespace naklejki
