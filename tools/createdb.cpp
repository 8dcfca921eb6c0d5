// zorva-createdb: creates a ZORVA500 database from the SQL scripts.
//
//   zorva-createdb [--force] [--demo] [--check] [--sql DIR] [--user U] [--password P] DATABASE
//
// DATABASE is a file path (embedded engine) or host:path (Firebird server).
// The schema scripts sql/schema/*.sql run in name order; with --demo the
// scripts sql/demo/*.sql follow, and then the demo drawings are drawn: every
// drawing-library row and every document window still without a drawing gets
// one made with the window model, saved as a drawing stream, and the
// printout templates of the languages PL and EN are written as RTF.
// --force replaces an existing database: only once the new one is whole.
//
// A database file is built under a temporary name beside it ("<name>.part")
// and takes its name only once the whole schema (and the demo, when asked)
// is in; on any failure the temporary file is removed. A "<name>.part" left
// by an interrupted run marks an installation that was never finished.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "drawing/Layout.h"
#include "drawing/Uokno.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "Version.h"

static int usage()
{
    std::fprintf(stderr, "usage: zorva-createdb [--force] [--demo] [--check] [--sql DIR] [--user U] [--password P] DATABASE\n");
    return 2;
}

// --check: 0 when the database was built whole (its settings row carries the
// version, written last), 3 when it was not: a file whose creation stopped
// half-way (only "<name>.part" is there, or the version is missing), or a
// server database without the version.
static int checkDatabase(const QString& database, const QString& user, const QString& password)
{
    const bool embedded = zdb::Database::isEmbeddedPath(database);
    if (embedded && !QFileInfo::exists(database) && QFileInfo::exists(database + QStringLiteral(".part"))) {
        std::fprintf(stderr, "%s is an incomplete installation: its creation was interrupted (%s.part)\n",
                     qPrintable(database), qPrintable(database));
        return 3;
    }
    // A local file that is not there is not whole either; asking the client
    // would hand the name on to a server on this machine, if one runs.
    if (embedded && !QFileInfo::exists(database)) {
        std::fprintf(stderr, "%s is an incomplete installation: its creation was interrupted\n", qPrintable(database));
        return 3;
    }
    try {
        zdb::Database db;
        db.setParams({database, user, password, QString()});
        db.connect();
        const QString v = db.queryValue(QStringLiteral("select first 1 BAZA_V from USTAWIENIA")).toString().trimmed();
        db.disconnect();
        if (!v.isEmpty())
            return 0;
    } catch (const zdb::DbError&) {
    }
    std::fprintf(stderr, "%s is an incomplete installation: its creation was interrupted\n", qPrintable(database));
    return 3;
}

static void runFolder(zdb::Database& db, const QString& dir)
{
    QDir d(dir);
    const QStringList files = d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (!d.exists() || files.isEmpty())
        throw zdb::DbError(QStringLiteral("%1: no SQL scripts (*.sql) found").arg(d.absolutePath()));
    for (const QString& f : files)
        zdb::runSqlScript(db, zdb::readSqlScriptFile(d.filePath(f)), d.filePath(f));
}

// The settings row carries the major.minor of the program that created the
// database; the program compares it at start.
static void writeDatabaseVersion(zdb::Database& db)
{
    db.executeSql(QStringLiteral("update USTAWIENIA set BAZA_V = :V"),
                  {{QStringLiteral("V"), QStringLiteral("%1.%2").arg(ZORVA_VERSION_MAJOR).arg(ZORVA_VERSION_MINOR)}});
    db.defaultTransaction().commit();
}

// ---- Demo drawings ------------------------------------------------------------
//
// Drawings for the demo installation, built as the drawing editor would build
// them: dividers, frame, panes with their kinds and handles, elements, and the
// layout pass that leaves the outlines the stream stores.

namespace {

struct Profil {
    int GO, GR, GL, GS;
};
constexpr Profil kPcv{70, 60, 20, 5};
constexpr Profil kAlu{60, 50, 20, 5};

// What a drawing shows.
enum class Rodzaj {
    JednoSkrzydlo,       // one tilt-and-turn sash
    DwaSkrzydla,         // two sashes with a fixed mullion between
    DrzwiBalkonowe,      // a tall tilt-and-turn sash with a panel at the bottom
    DrzwiWejsciowe,      // a door hinged on the right, panel below a glazed top
    Roleta,              // a roller shutter with its box
    Luk,                 // an arched window: fixed arch over a sash
    Trojkat,             // a fixed triangular window
};

class Rysunek {
public:
    Rysunek(int w, int h, TTypokna ksztalt, Profil pr, std::vector<int> xs = {}, std::vector<int> ys = {})
    {
        o.GO = pr.GO;
        o.GR = pr.GR;
        o.GL = pr.GL;
        o.GS = pr.GS;
        o.szerokosc = w;
        o.wysokosc = h;
        o.Add_X(w);
        o.Add_Y(h);
        for (int x : xs)
            o.Add_X(x);
        for (int y : ys)
            o.Add_Y(y);
        o.setTypOkna(ksztalt);
        o.setLeft(10);
        o.setTop(10);
        o.skala_1 = 400;
        o.setSkala(400);
        o.Create_Rama();
    }

    int idX(int v) const
    {
        for (const auto& d : o._siatka.X)
            if (d.v == v)
                return d.id;
        return 0;
    }
    int idY(int v) const { return o.Get_Index_Y(v); }
    void wymiarX(int v) { o.Set_X(idX(v), v, true); }
    void wymiarY(int v) { o.Set_Y(idY(v), v, true); }

    TPole* pole(int x1, int y1, int x2, int y2, TTypPola typ, TTypKlamki klamka = tkBrak)
    {
        const int i = o.Add_Pole(idX(x1), idY(y1), idX(x2), idY(y2), typ);
        if (i < 0)
            return nullptr;
        TPole* p = o.Pole[size_t(i)].get();
        p->klamka = klamka;
        UlozPole(o, *p);
        return p;
    }
    void element(TPole* p, int x1, int y1, int x2, int y2, TTypEl typ)
    {
        if (p)
            p->Add_Element(idX(x1), idY(y1), idX(x2), idY(y2), typ, 0, 0, 0);
    }
    void roleta(int w, int h, int skrzynia, bool krawedzie)
    {
        TPole* r = pole(0, 0, w, h, tpRoleta);
        if (!r)
            return;
        r->wys_skrzyni = skrzynia;
        r->szer_prow = 50;
        r->wys_piora = 40;
        r->wys_listwy_dolnej = 50;
        r->lewa_krawedz_skrzyni = r->prawa_krawedz_skrzyni = krawedzie;
        r->naped = nLewy;
    }

    QByteArray zapisz()
    {
        UlozOkno(o);
        QByteArray s;
        o.SaveToStream(s);
        return s;
    }

    TOkno o;
};

// The drawing of one window of w x h mm; with a roller shutter, its box takes
// the top `skrzynia` mm over the window.
QByteArray narysuj(Rodzaj r, int w, int h, Profil pr, int skrzynia = 0)
{
    const int y0 = skrzynia;
    switch (r) {
    case Rodzaj::JednoSkrzydlo:
    default: {
        Rysunek d(w, h, toKwadrat, pr, {}, {y0});
        if (skrzynia > 0)
            d.roleta(w, h, skrzynia, false);
        d.pole(0, y0, w, h, tpURL, tkPrawo);
        return d.zapisz();
    }
    case Rodzaj::DwaSkrzydla: {
        const int m = w / 2;
        Rysunek d(w, h, toKwadrat, pr, {m}, {y0});
        d.wymiarX(m);
        if (skrzynia > 0)
            d.roleta(w, h, skrzynia, false);
        d.pole(0, y0, m, h, tpRl, tkPrawo);
        d.pole(m, y0, w, h, tpURP, tkLewo);
        return d.zapisz();
    }
    case Rodzaj::DrzwiBalkonowe: {
        const int panel = h - std::min(500, h / 4);
        Rysunek d(w, h, toKwadrat, pr, {}, {y0, panel});
        if (skrzynia > 0)
            d.roleta(w, h, skrzynia, false);
        TPole* p = d.pole(0, y0, w, h, tpURL, tkPrawo);
        d.element(p, 0, panel, w, h, tePanel1);
        return d.zapisz();
    }
    case Rodzaj::DrzwiWejsciowe: {
        const int panel = y0 + (h - y0) / 3;
        Rysunek d(w, h, toKwadrat, pr, {}, {y0, panel});
        if (skrzynia > 0)
            d.roleta(w, h, skrzynia, false);
        TPole* p = d.pole(0, y0, w, h, tpRP, tkLewo);
        d.element(p, 0, panel, w, h, tePanel3);
        return d.zapisz();
    }
    case Rodzaj::Roleta: {
        Rysunek d(w, h, toKwadrat, pr);
        d.roleta(w, h, skrzynia > 0 ? skrzynia : 200, skrzynia == 0);
        return d.zapisz();
    }
    case Rodzaj::Luk: {
        // The arch springs at half the width (the frame adds that divider).
        Rysunek d(w, h, toLuk, pr);
        const int a = std::min(w / 2, h);
        d.wymiarY(a);
        d.pole(0, 0, w, a, tpS);
        d.pole(0, a, w, h, tpURL, tkPrawo);
        return d.zapisz();
    }
    case Rodzaj::Trojkat: {
        const int m = w / 2;
        Rysunek d(w, h, toKwadrat, pr, {m});
        // The square frame with both top corners deleted, as the editor
        // leaves it: a frame keeps at least four vertices, so the middle of
        // the bottom edge stays one.
        d.o.Rama->punkty = {{d.idX(m), d.idY(0)}, {d.idX(w), d.idY(h)}, {d.idX(m), d.idY(h)}, {d.idX(0), d.idY(h)}};
        UlozRame(d.o);
        d.pole(0, 0, w, h, tpS);
        return d.zapisz();
    }
    }
}

struct WzorRysunku {
    const char* symbol;   // drawing-library symbol, equal to the type symbol for type drawings
    Rodzaj rodzaj;
    int w, h;
    Profil pr;
};

const WzorRysunku kWzory[] = {
    {"PCV_O1", Rodzaj::JednoSkrzydlo, 1000, 1400, kPcv},
    {"PCV_O2", Rodzaj::DwaSkrzydla, 1500, 1400, kPcv},
    {"PCV_DB", Rodzaj::DrzwiBalkonowe, 900, 2200, kPcv},
    {"ALU_O1", Rodzaj::JednoSkrzydlo, 1000, 1200, kAlu},
    {"ALU_DW", Rodzaj::DrzwiWejsciowe, 1100, 2200, kAlu},
    {"ROL_NAD", Rodzaj::Roleta, 1000, 1600, kPcv},
    {"ROL_NAT", Rodzaj::Roleta, 1000, 1600, kPcv},
    {"120", Rodzaj::Luk, 1000, 1500, kPcv},
    {"121", Rodzaj::Trojkat, 1200, 900, kPcv},
};

const WzorRysunku* wzor(const QString& symbol)
{
    for (const WzorRysunku& w : kWzory)
        if (symbol == QLatin1String(w.symbol))
            return &w;
    return nullptr;
}

std::vector<std::vector<QVariant>> wiersze(zdb::Database& db, const QString& sql, const QVariantMap& params = {})
{
    zdb::Statement s(db, &db.defaultTransaction());
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    std::vector<std::vector<QVariant>> out;
    std::vector<QVariant> row;
    while (s.fetch(row))
        out.push_back(row);
    s.closeCursor();
    return out;
}

// Fills the drawing blobs the demo data leaves NULL.
void drawDemoDrawings(zdb::Database& db)
{
    // The drawing library: by symbol; a symbol without a pattern gets a
    // one-sash window.
    for (const auto& r : wiersze(db, QStringLiteral("select rys_symbol from rys where rys is null"))) {
        const QString symbol = r[0].toString();
        const WzorRysunku* w = wzor(symbol);
        const QByteArray s = w ? narysuj(w->rodzaj, w->w, w->h, w->pr) : narysuj(Rodzaj::JednoSkrzydlo, 1000, 1400, kPcv);
        db.executeSql(QStringLiteral("update rys set rys = :RYS where rys_symbol = :SYMBOL"),
                      {{QStringLiteral("RYS"), s}, {QStringLiteral("SYMBOL"), symbol}});
    }
    // Document windows: the size of the position, the look of the type of its
    // first construction row; a roller-shutter row (system kind 3) puts a
    // shutter with its box over the window.
    for (const auto& r : wiersze(db, QStringLiteral("select okno_id, szer, wys from okno where rys is null "
                                                    "and szer > 0 and wys > 0"))) {
        const QVariant id = r[0];
        const int w = r[1].toInt(), h = r[2].toInt();
        const auto sk = wiersze(db, QStringLiteral("select typ_symbol, systyp from skrzydlo where okno_id = :ID "
                                                   "order by skrzydlo_id"), {{QStringLiteral("ID"), id}});
        const WzorRysunku* w0 = nullptr;
        bool roleta = false;
        for (const auto& k : sk) {
            if (k[1].toInt() == 3)
                roleta = true;
            else if (!w0)
                w0 = wzor(k[0].toString());
        }
        const Rodzaj rodzaj = w0 ? w0->rodzaj : (roleta ? Rodzaj::Roleta : Rodzaj::JednoSkrzydlo);
        const Profil pr = w0 ? w0->pr : kPcv;
        const int skrzynia = roleta && rodzaj != Rodzaj::Roleta ? std::min(200, h / 5) : 0;
        db.executeSql(QStringLiteral("update okno set rys = :RYS where okno_id = :ID"),
                      {{QStringLiteral("RYS"), narysuj(rodzaj, w, h, pr, skrzynia)}, {QStringLiteral("ID"), id}});
    }
    db.defaultTransaction().commit();
}

// A text as RTF: \uN? for everything beyond ASCII, braces and backslashes escaped.
QByteArray rtfTekst(const QString& t)
{
    QByteArray out;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u < 128)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// An RTF text of Arial 10 paragraphs; a paragraph starting with "*" is bold 12.
QByteArray rtfAkapity(const QStringList& akapity)
{
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    for (const QString& a : akapity) {
        if (a.startsWith(QLatin1Char('*')))
            r += "\\pard\\plain\\f0\\fs24\\b " + rtfTekst(a.mid(1)) + "\\par\r\n";
        else
            r += "\\pard\\plain\\f0\\fs20 " + rtfTekst(a) + "\\par\r\n";
    }
    return r + "}";
}

// The printout templates of the demo languages, written with the markers.
void writeDemoTemplates(zdb::Database& db)
{
    struct Szablon {
        const char* kolumna;
        QStringList pl, en;
    };
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QStringList klientPl = {u("Klient: #KN#"), u("#KU#"), u("#KM#"), u("NIP: #KNIP#, tel. #KT#")};
    const QStringList klientEn = {u("Customer: #KN#"), u("#KU#"), u("#KM#"), u("VAT no.: #KNIP#, phone #KT#")};
    const QList<Szablon> szablony = {
        {"OFERTA_NAGLOWEK",
         QStringList{u("*Oferta nr #NRO#"), u("z dnia #DO#, ważna do #DWAZ#")} + klientPl + QStringList{u("Handlowiec: #H#")},
         QStringList{u("*Offer no. #NRO#"), u("of #DO#, valid until #DWAZ#")} + klientEn + QStringList{u("Sales: #H#")}},
        {"OFERTA_WSTEP",
         {u("Dziękujemy za zapytanie. Przedstawiamy ofertę na okna do obiektu: #ABUD#.")},
         {u("Thank you for your enquiry. Please find our offer for the site: #ABUD#.")}},
        {"OFERTA_ZAKONCZ",
         {u("Wartość oferty netto: #OFWN#, brutto: #OFWB#"), u("Słownie: #OFWBSL#"),
          u("Liczba okien: #IO#, powierzchnia #M2O# m2. Oferta ważna do #DWAZ#."), u("#FIN#, #FIA#, #FIM#")},
         {u("Offer value net: #OFWN#, gross: #OFWB#"), u("In words (PL): #OFWBSL#"),
          u("Windows: #IO#, area #M2O# m2. The offer is valid until #DWAZ#."), u("#FIN#, #FIA#, #FIM#")}},
        {"ZAM_NAGLOWEK",
         QStringList{u("*Zamówienie nr #NRZ#"), u("z dnia #DZ#, termin realizacji #TRZAM#")} + klientPl,
         QStringList{u("*Order no. #NRZ#"), u("of #DZ#, delivery by #TRZAM#")} + klientEn},
        {"ZAM_WSTEP",
         {u("Zamawiamy wykonanie i dostawę poniższych pozycji. Adres budowy: #ABUD#.")},
         {u("We order the making and delivery of the items below. Site address: #ABUD#.")}},
        {"ZAM_ZAKONCZ",
         {u("Wartość zamówienia brutto: #ZOWB#"), u("Słownie: #ZOWBSL#"),
          u("Zaliczka #WZ# (#ZAL#), #SZZ#, do dnia #TZZ#."),
          u("Pozostaje do zapłaty: #RESZTA#, #SZZAM#, termin zapłaty #TZZAM#.")},
         {u("Order value gross: #ZOWB#"), u("In words (PL): #ZOWBSL#"), u("Advance #WZ# (#ZAL#), #SZZ#, by #TZZ#."),
          u("Still to pay: #RESZTA#, #SZZAM#, due #TZZAM#.")}},
        {"ZAMUSLUG_NAGLOWEK",
         QStringList{u("*Zamówienie usług nr #UNRZ#"), u("z dnia #UDZ#, termin realizacji #UTRZAM#")} + klientPl,
         QStringList{u("*Service order no. #UNRZ#"), u("of #UDZ#, done by #UTRZAM#")} + klientEn},
        {"ZAMUSLUG_WSTEP",
         {u("Zamawiamy wykonanie poniższych usług. Adres budowy: #ABUD#.")},
         {u("We order the services below. Site address: #ABUD#.")}},
        {"ZAMUSLUG_ZAKONCZ",
         {u("Wartość usług brutto: #UWB#"), u("Słownie: #UWBSL#"), u("Zapłata: #USZZAM#, termin #UTZZAM#.")},
         {u("Services gross: #UWB#"), u("In words (PL): #UWBSL#"), u("Payment: #USZZAM#, due #UTZZAM#.")}},
        {"ZLEC_NAGLOWEK",
         {u("*Zlecenie do produkcji nr #ZLNR#"), u("z dnia #ZLD#"), u("Producent: #PRN#"), u("#PRU#, #PRM#, tel. #PRT#"),
          u("Do zamówienia nr #NRZ#, klient: #KN#")},
         {u("*Production order no. #ZLNR#"), u("of #ZLD#"), u("Producer: #PRN#"), u("#PRU#, #PRM#, phone #PRT#"),
          u("For order no. #NRZ#, customer: #KN#")}},
        {"ZLEC_WSTEP",
         {u("Zlecamy wykonanie poniższych pozycji.")},
         {u("Please make the items below.")}},
        {"ZLEC_ZAKONCZ",
         {u("Wartość zlecenia netto: #ZLWN#, brutto: #ZLWB#"), u("Słownie: #ZLWBSL#"),
          u("Zapłata: #ZLSZ#, termin #ZLTZ#.")},
         {u("Production order net: #ZLWN#, gross: #ZLWB#"), u("In words (PL): #ZLWBSL#"),
          u("Payment: #ZLSZ#, due #ZLTZ#.")}},
        {"UMOWA",
         {u("*Umowa do zamówienia nr #NRZ# z dnia #DZ#"), u("Wykonawca: #FIN#, #FIA#, #FIM#, NIP #FINIP#"),
          u("Zamawiający: #KN#, #KU#, #KM#, NIP #KNIP#"),
          u("Przedmiot umowy: wykonanie i montaż stolarki według zamówienia, adres budowy: #ABUD#."),
          u("Wynagrodzenie brutto: #ZOWB# (słownie: #ZOWBSL#), zaliczka #WZ#, termin realizacji #TRZAM#.")},
         {u("*Contract for order no. #NRZ# of #DZ#"), u("Contractor: #FIN#, #FIA#, #FIM#, VAT no. #FINIP#"),
          u("Customer: #KN#, #KU#, #KM#, VAT no. #KNIP#"),
          u("Subject: making and fitting the joinery of the order, site address: #ABUD#."),
          u("Price gross: #ZOWB# (in words, PL: #ZOWBSL#), advance #WZ#, delivery by #TRZAM#.")}},
        {"FAKTURA_NAGLOWEK",
         {u("*#FDOK# nr #FNR#"), u("#FM#, dnia #FD#, data sprzedaży #FDSP#"), u("Sprzedawca: #FIN#, #FIA#, #FIM#, NIP #FINIP#"),
          u("Nabywca: #KN#, #KU#, #KM#, NIP #KNIP#"), u("Adres dostawy: #FADO#")},
         {u("*#FDOK# no. #FNR#"), u("#FM#, #FD#, date of sale #FDSP#"), u("Seller: #FIN#, #FIA#, #FIM#, VAT no. #FINIP#"),
          u("Buyer: #KN#, #KU#, #KM#, VAT no. #KNIP#"), u("Delivery address: #FADO#")}},
        {"FAKTURA_STOPKA",
         {u("Do zapłaty: #FW#"), u("Słownie: #FWSL#"), u("Zapłacono zaliczką: #FZAL#, pozostaje: #FRESZTA#"),
          u("Sposób zapłaty: #FSZ#, termin zapłaty: #FDZ#, bank: #FIB#"), u("#FU#"),
          u("Wystawił(a): #FS#          Odebrał(a): #FO#")},
         {u("Amount due: #FW#"), u("In words (PL): #FWSL#"), u("Paid in advance: #FZAL#, still to pay: #FRESZTA#"),
          u("Payment: #FSZ#, due: #FDZ#, bank: #FIB#"), u("#FU#"), u("Issued by: #FS#          Received by: #FO#")}},
        {"WZ_NAGLOWEK",
         {u("*#FDOK# nr #FNR#"), u("#FM#, dnia #FD#"), u("Wydający: #FIN#, #FIA#, #FIM#"),
          u("Odbiorca: #KN#, #KU#, #KM#"), u("Adres dostawy: #FADO#")},
         {u("*#FDOK# no. #FNR#"), u("#FM#, #FD#"), u("Issued by: #FIN#, #FIA#, #FIM#"), u("Recipient: #KN#, #KU#, #KM#"),
          u("Delivery address: #FADO#")}},
        {"WZ_STOPKA",
         {u("#FU#"), u("Wydał(a): #FS#          Odebrał(a): #FO#")},
         {u("#FU#"), u("Issued by: #FS#          Received by: #FO#")}},
    };
    for (const Szablon& s : szablony) {
        for (const auto& [jezyk, akapity] : {std::pair{QStringLiteral("PL"), s.pl}, std::pair{QStringLiteral("EN"), s.en}})
            db.executeSql(QStringLiteral("update jezyk set %1 = :T where jezyk = :J").arg(QString::fromLatin1(s.kolumna)),
                          {{QStringLiteral("T"), rtfAkapity(akapity)}, {QStringLiteral("J"), jezyk}});
    }
    db.defaultTransaction().commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool force = false, demo = false, check = false;
    QString sqlDir = QStringLiteral(ZORVA_SQL_DIR);
    QString user = QStringLiteral("SYSDBA");
    QString password = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("masterkey"));
    QString database;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--force") force = true;
        else if (a == "--demo") demo = true;
        else if (a == "--check") check = true;
        else if (a == "--sql" && i + 1 < args.size()) sqlDir = args[++i];
        else if (a == "--user" && i + 1 < args.size()) user = args[++i];
        else if (a == "--password" && i + 1 < args.size()) password = args[++i];
        else if (a.startsWith("--")) return usage();
        else if (database.isEmpty()) database = a;
        else return usage();
    }
    if (database.isEmpty()) return usage();
    if (check)
        return checkDatabase(database, user, password);

    QString target;   // the final file name of an embedded database
    zdb::Database db;
    const bool embedded = zdb::Database::isEmbeddedPath(database);
    // Builds the whole database under `name`; the version is written last.
    auto build = [&](const QString& name) {
        db.setParams({name, user, password, QString()});
        db.createDatabase();
        runFolder(db, sqlDir + "/schema");
        if (demo) {
            runFolder(db, sqlDir + "/demo");
            drawDemoDrawings(db);
            writeDemoTemplates(db);
        }
        // Written last: a database with its version is a whole one.
        writeDatabaseVersion(db);
        db.disconnect();
    };
    auto dropIfThere = [&](const QString& name) {
        try {
            zdb::Database d;
            d.setParams({name, user, password, QString()});
            d.connect();
            d.dropDatabase();
            return true;
        } catch (const zdb::DbError&) {
            return false;
        }
    };
    QString serverPart;   // the server database built first when one is replaced
    try {
        if (embedded) {
            QFileInfo fi(database);
            if (fi.exists() && !force) {
                std::fprintf(stderr, "%s exists; use --force to replace it\n", qPrintable(database));
                return 1;
            }
            QDir().mkpath(fi.absolutePath());
            target = fi.absoluteFilePath();
            database = target + QStringLiteral(".part");
            QFile::remove(database);
            build(database);
            if (QFileInfo::exists(target) && !QFile::remove(target))
                throw zdb::DbError(QStringLiteral("%1 cannot be replaced").arg(target));
            if (!QFile::rename(database, target))
                throw zdb::DbError(QStringLiteral("%1 cannot be renamed to %2").arg(database, target));
        } else if (force) {
            // A server database cannot be renamed: the new one is first built
            // whole beside the old ("<path>.part"); only then is the old one
            // dropped and built again under its name, and the spare dropped.
            serverPart = database + QStringLiteral(".part");
            dropIfThere(serverPart);
            build(serverPart);
            dropIfThere(database);
            build(database);
            dropIfThere(serverPart);
            serverPart.clear();
        } else {
            build(database);
        }
    } catch (const zdb::DbError& e) {
        std::fprintf(stderr, "zorva-createdb: %s\n", e.message().toUtf8().constData());
        try {
            if (db.connected())
                db.disconnect();
        } catch (...) {
        }
        if (!target.isEmpty())
            QFile::remove(database);
        // A half-built spare on the server goes; the old database was not touched.
        if (!serverPart.isEmpty() && db.databaseName() == serverPart)
            dropIfThere(serverPart);
        return 1;
    }
    return 0;
}
