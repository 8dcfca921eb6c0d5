// Drawing stream: the records a drawing writes, round trips, drawings written
// by other programs, and damaged input.
#include "drawing/Uokno.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// One record as read back from a saved stream, with its payload left undecoded so that tests can
// compare tags, types and bytes. `type` holds one of the `dt...` values.
struct Record {
    QString tag;
    int type;
    QByteArray payload;
};

// Walks the stream header by header and reads each payload by the size its header gives. A failed
// header ends the walk, and the check on Blad() then fails the calling test without stopping it.
// Use it on whole streams, since a damaged one is reported here as a failure.
std::vector<Record> records(const QByteArray& bytes)
{
    TDataFile d;
    d.SetData(bytes);
    std::vector<Record> out;
    while (!d.EndOfStream()) {
        Record r;
        std::int32_t size;
        if (!d.ReadHeader(r.type, r.tag, size))
            break;
        d.ReadString8(r.payload, size);
        out.push_back(r);
    }
    EXPECT_FALSE(d.Blad());
    return out;
}

QStringList tags(const QByteArray& bytes)
{
    QStringList t;
    for (const Record& r : records(bytes))
        t << r.tag;
    return t;
}

QByteArray save(const TOkno& o)
{
    QByteArray b;
    o.SaveToStream(b);
    return b;
}

// Looks a divider up by position, because panes and elements refer to dividers by id. Returns 0
// when no divider lies there; ids in these tests start at 1, the id of the divider at 0.
int idAt(const std::vector<Twymiar_siatki>& axis, int v)
{
    for (const auto& d : axis)
        if (d.v == v)
            return d.id;
    return 0;
}

// A single colour in a format without alpha, so the picture can be compared pixel by pixel after a
// round trip once both sides are in Format_RGB32.
QImage sampleImage()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    return img;
}

// A drawing with every kind of content: dividers with flags, a frame, a sash
// with a Polish description and a bar grid, a roller pane, a picture pane, a
// text pane, and an arrow with a text.
void buildFull(TOkno& o)
{
    o.GR = 60; o.GL = 20; o.GO = 70; o.GS = 5;
    o.Wymiar_Size = 9;
    o.szerokosc = 1500;
    o.wysokosc = 1400;
    o.setLeft(12);
    o.setTop(14);
    o.widok = wZewnatrz;
    o.bylaZmiana = true;
    // A new window already has a divider at 0 on each axis, so only the others are added. They are
    // not added in order of position, which makes the round trip depend on the stored order and
    // ids as well.
    o.Add_X(1500); o.Add_X(750);
    o.Add_Y(1400); o.Add_Y(200); o.Add_Y(900);
    // The third argument sets the divider's dimension flag, which the round trip checks through
    // Get_wymiar_X.
    o.Set_X(idAt(o._siatka.X, 750), 750, true);
    o.setSkala(350);
    o.Create_Rama();
    const auto X = [&](int v) { return idAt(o._siatka.X, v); };
    const auto Y = [&](int v) { return idAt(o._siatka.Y, v); };

    int a = o.Add_Pole(X(0), Y(200), X(750), Y(1400), tpURL);
    TPole& sash = *o.Pole[a];
    sash.tekst = QStringLiteral("Skrzydło łukowe – ąę");
    sash.klamka = tkPrawo;
    sash.slupek_ruchomy = true;
    sash.Zaluzja = true;
    sash.Sito = true;
    sash.pokaz_id = true;
    // The outline is set by hand, 85 inside the pane's edges: 0 + 85, 200 + 85, 750 - 85 = 665 and
    // 1400 - 85 = 1315. The reader drops the elements of a pane stored without an outline, so
    // without this line the two elements below would not come back.
    sash.punkty_obwodu = {{85, 285}, {665, 285}, {665, 1315}, {85, 1315}};
    sash.Add_Element(X(0), Y(200), X(750), Y(900), teSzprosPole, 26, 3, 2);
    // The arrow starts and ends on the divider at 900, so it has no height. Both elements are
    // expected back after loading, so a flat arrow must not be refused as empty.
    sash.Add_Element(X(0), Y(900), X(750), Y(900), teStrzalka, 0, 0, 0);
    sash.Element[1]->wymiar = QStringLiteral("Ø 40 mm");

    int r = o.Add_Pole(X(0), Y(0), X(1500), Y(200), tpRoleta);
    TPole& roll = *o.Pole[r];
    roll.wys_skrzyni = 165;
    roll.szer_prow = 40; roll.szer_prow_sr = 60; roll.wys_piora = 39; roll.wys_listwy_dolnej = 45;
    roll.lewa_krawedz_skrzyni = true;
    roll.prow_lewa = tprSrodkowa;
    roll.prow_prawa = tprBrak;
    roll.naped = nPrawy;

    int p = o.Add_Pole(X(750), Y(200), X(1500), Y(1400), tpObrazek);
    o.Pole[p]->pic->setFromImage(sampleImage());
    // Both corners are the same point. A text pane is accepted like this, while the reader refuses
    // a tpSR pane of zero width; the round trip counts on four panes.
    int t = o.Add_Pole(X(750), Y(900), X(750), Y(900), tpTekst);
    o.Pole[t]->tekst = QStringLiteral("Zażółć gęślą jaźń");
    o.Pole[t]->symbol = false;
    o.Pole[t]->GrubaLinia = false;
}

} // namespace

// Fixes the order and the types of the records. Readers depend on that order: the sizes must come
// before the dividers, which are checked against them.
TEST(DrawingStream, EmptyDrawingWritesWindowRecordsDividersAndFrame)
{
    TOkno o;
    o.szerokosc = 1000;
    o.wysokosc = 800;
    o.Add_X(1000);
    o.Add_Y(800);
    o.Add_Y(300);
    o.Create_Rama();
    const QByteArray bytes = save(o);
    QStringList expected{"GR", "GL", "GO", "GS", "WSIZE", "ID_X", "ID_Y", "SZER", "WYS", "SKALA",
                         "STALA", "TYPOKNA", "WIDOK", "LEFT", "TOP", "ZMIANA"};
    // One group for the divider at 0 and one for the divider at 1000; the Y axis has three, for 0,
    // 800 and 300.
    expected << "SX_V" << "SX_ID" << "SX_WYM" << "SX_V" << "SX_ID" << "SX_WYM";
    for (int i = 0; i < 3; ++i)
        expected << "SY_V" << "SY_ID" << "SY_WYM";
    // The number of vertices is taken from the frame that was built, so the test does not fix how
    // many Create_Rama makes.
    for (size_t i = 0; i < o.Rama->punkty.size(); ++i)
        expected << "RAMA_P";
    EXPECT_EQ(tags(bytes), expected);
    const auto recs = records(bytes);
    // Indexes count from 0 in the list above: 10 is STALA, 11 is TYPOKNA and 15 is ZMIANA, the
    // last window record before the dividers.
    EXPECT_EQ(recs[10].type, dtFloat);
    EXPECT_EQ(recs[11].type, dtByte);
    EXPECT_EQ(recs[15].type, dtBoolean);
    EXPECT_EQ(recs.back().type, dtPoint);

    TOkno back;
    ASSERT_TRUE(back.LoadFormStream(bytes).ok());
    ASSERT_EQ(back._siatka.Y.size(), 3u);
    // Compared index by index, so the order of the dividers must survive too, not just the set of
    // them.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back._siatka.Y[i].id, o._siatka.Y[i].id);
        EXPECT_EQ(back._siatka.Y[i].v, o._siatka.Y[i].v);
    }
    EXPECT_EQ(back.ID_X, o.ID_X) << "counters come back as stored";
    EXPECT_EQ(back.ID_Y, o.ID_Y);
    EXPECT_EQ(back.Rama->punkty, o.Rama->punkty);
}

// Comparing bytes covers the stored fields in one step, but a field that is neither written nor
// read would pass it. The checks on single values that follow catch a value lost on both sides.
TEST(DrawingStream, FullDrawingRoundTripsByteForByte)
{
    TOkno o;
    buildFull(o);
    const QByteArray first = save(o);

    TOkno back;
    ASSERT_TRUE(back.LoadFormStream(first).ok());
    const QByteArray second = save(back);
    EXPECT_TRUE(StreamsEqual(first, second));

    ASSERT_EQ(back.Ilosc_Pol(), 4);
    const TPole& sash = *back.Pole[0];
    EXPECT_EQ(sash.typ, tpURL);
    EXPECT_EQ(sash.tekst, QStringLiteral("Skrzydło łukowe – ąę"));
    // buildFull sets no ID; the first pane gets "A" from Add_Pole.
    EXPECT_EQ(sash.ID, "A");
    EXPECT_EQ(sash.klamka, tkPrawo);
    EXPECT_TRUE(sash.slupek_ruchomy && sash.Zaluzja && sash.Sito && sash.pokaz_id);
    ASSERT_EQ(sash.Ilosc_Elementow(), 2);
    EXPECT_EQ(sash.Element[0]->typElementu, teSzprosPole);
    EXPECT_EQ(sash.Element[0]->GR_szpros, 26);
    EXPECT_EQ(sash.Element[0]->s_szpros, 3);
    EXPECT_EQ(sash.Element[0]->w_szpros, 2);
    EXPECT_EQ(sash.Element[1]->wymiar, QStringLiteral("Ø 40 mm"));
    const TPole& roll = *back.Pole[1];
    EXPECT_EQ(roll.wys_skrzyni, 165);
    EXPECT_EQ(roll.prow_lewa, tprSrodkowa);
    EXPECT_EQ(roll.prow_prawa, tprBrak);
    EXPECT_EQ(roll.naped, nPrawy);
    // The loaded image may have another pixel format, so it is converted before the comparison.
    EXPECT_EQ(back.Pole[2]->pic->image().convertToFormat(QImage::Format_RGB32), sampleImage());
    EXPECT_EQ(back.Pole[3]->tekst, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_FALSE(back.Pole[3]->symbol);
    EXPECT_EQ(back.widok, wZewnatrz);
    EXPECT_TRUE(back.bylaZmiana);
    EXPECT_EQ(back.skala(), 350);
    EXPECT_EQ(back.stala, o.stala);
    EXPECT_EQ(back.Rama->GO, 70);
    EXPECT_EQ(back.Rama->Left(), 12);
    EXPECT_TRUE(back.Get_wymiar_X(idAt(back._siatka.X, 750)));

    // Loading twice into the same window gives the same drawing.
    ASSERT_TRUE(back.LoadFormStream(first).ok());
    // Fails if a load adds to the dividers, panes or elements already present instead of replacing
    // them. The ID_X check after it shows that the counter does not grow with each load either.
    EXPECT_TRUE(StreamsEqual(save(back), second));
    EXPECT_EQ(back.ID_X, o.ID_X);
}

TEST(DrawingStream, TextsAreWrittenInWindows1250WithAWideCompanion)
{
    TOkno o;
    o.szerokosc = o.wysokosc = 100;
    o.Add_X(100);
    o.Add_Y(100);
    o.Add_Pole(1, 1, 2, 2, tpSR);
    // The first three characters exist in Windows-1250 as b9, a3 and 80. The arrow U+2192 does
    // not, so the narrow text gets 92, while the wide text keeps it whole as the bytes 92 21, low
    // byte first.
    o.Pole[0]->tekst = QStringLiteral("ąŁ€→");
    std::vector<Record> recs = records(save(o));
    // Returns the first record with the tag, or an empty one with type 0 if there is none, so a
    // missing record fails the checks instead of crashing.
    auto find = [&](const char* t) {
        for (const Record& r : recs)
            if (r.tag == QLatin1String(t))
                return r;
        return Record{};
    };
    EXPECT_EQ(find("TXT").type, dtString);
    EXPECT_EQ(find("TXT").payload.toHex().toStdString(), "b9a38092") << "U+2192 keeps its low byte";
    EXPECT_EQ(find("TXT_W").type, dtWideString);
    EXPECT_EQ(find("TXT_W").payload.toHex().toStdString(), "05014101ac209221");
    EXPECT_EQ(find("ID").payload, QByteArray("A"));
    // The length is passed explicitly because QByteArray would otherwise stop at the zero byte.
    // The wide text is two bytes per character with no terminator.
    EXPECT_EQ(find("ID_W").payload, QByteArray("A\0", 2));
}

TEST(DrawingStream, PlainFormatFromAnotherProgramLoads)
{
    // Written record by record as the plain format lays it out: no wide
    // companions, an unknown record among the pane records, pane outline.
    TDataFile d;
    d.WriteInteger("SZER", 1000);
    d.WriteInteger("WYS", 500);
    d.WriteInteger("ID_X", 7);
    d.WriteInteger("ID_Y", 4);
    // Positions come out of order and with gaps in the ids, as stored: 1000 has id 7 and 400 has
    // id 3. The ids must be kept, because the frame and the pane below refer to them.
    for (auto [v, id] : {std::pair{0, 1}, {1000, 7}, {400, 3}}) {
        d.WriteInteger("SX_V", v);
        d.WriteInteger("SX_ID", id);
        d.WriteBoolean("SX_WYM", v == 400);
    }
    for (auto [v, id] : {std::pair{0, 1}, {500, 4}}) {
        d.WriteInteger("SY_V", v);
        d.WriteInteger("SY_ID", id);
        d.WriteBoolean("SY_WYM", false);
    }
    // These points hold divider ids, not positions: (7, 4) means x = 1000 and y = 500.
    for (QPoint p : {QPoint(1, 1), QPoint(7, 1), QPoint(7, 4), QPoint(1, 4)})
        d.WritePoint("RAMA_P", p);
    d.WriteByte("P_TYP", tpRl);
    // The corners are ids as well: X from 1 to 3 is 0 to 400, which is the width DajSzerPola gives
    // for this pane further down.
    d.WriteInteger("P_X1", 1);
    d.WriteInteger("P_X2", 3);
    d.WriteInteger("P_Y1", 1);
    d.WriteInteger("P_Y2", 4);
    // The reader must skip an unknown tag by its size and still give the records after it to the
    // same pane.
    d.WriteStream("SOMETHING_NEW", QByteArray(13, 'x'));
    d.WriteString("TXT", QStringLiteral("Okno ó"));
    d.WriteString("ID", "C");
    d.WriteInteger("NAPED", 1);
    // The outline lies 50 inside the pane and comes before the elements, which would not be loaded
    // without it.
    for (QPoint p : {QPoint(50, 50), QPoint(350, 50), QPoint(350, 450), QPoint(50, 450)})
        d.WritePoint("P_PO", p);
    d.WriteByte("EL_TYP", teSzprosZwykly);
    d.WriteInteger("EL_X1", 1);
    d.WriteInteger("EL_X2", 3);
    d.WriteInteger("EL_Y1", 1);
    d.WriteInteger("EL_Y2", 4);
    d.WriteString("EL_WYM", "abc");
    d.WriteInteger("EL_GRSZPR", 24);

    TOkno o;
    ASSERT_TRUE(o.FromStream(d).ok());
    EXPECT_EQ(o.szerokosc, 1000);
    EXPECT_EQ(o.ID_X, 7);
    EXPECT_EQ(o.Get_X(7), 1000);
    EXPECT_EQ(o.Get_X(3), 400);
    EXPECT_TRUE(o.Get_wymiar_X(3));
    ASSERT_EQ(o.Ilosc_Pol(), 1);
    const TPole& p = *o.Pole[0];
    EXPECT_EQ(p.typ, tpRl);
    EXPECT_EQ(p.tekst, QStringLiteral("Okno ó"));
    EXPECT_EQ(p.ID, "C");
    EXPECT_EQ(p.naped, nLewy);
    EXPECT_EQ(o.DajSzerPola("C"), 400);
    ASSERT_EQ(p.Ilosc_Elementow(), 1);
    EXPECT_EQ(p.Element[0]->wymiar, "abc");
    EXPECT_EQ(p.Element[0]->GR_szpros, 24);

    // The same stream without the unknown record loads the same drawing.
    QByteArray without;
    {
        QByteArray all = d.stream();
        const QByteArray marker = QByteArray("\x0dSOMETHING_NEW");
        const int at = all.indexOf(marker);
        ASSERT_GE(at, 0);
        // Cuts out one whole record of 32 bytes: the length byte, 13 letters of tag, the type
        // byte, 4 bytes of size and 13 bytes of payload. A wrong sum here would damage the record
        // that follows.
        without = all.left(at) + all.mid(at + 1 + 13 + 1 + 4 + 13);
    }
    TOkno o2;
    ASSERT_TRUE(o2.LoadFormStream(without).ok());
    EXPECT_TRUE(StreamsEqual(save(o), save(o2)));
}

// Each block builds its own stream and window, so the cases do not affect one another.
TEST(DrawingStream, ReaderEdgeCases)
{
    // Dividers before the sizes: only the one at 0 is kept.
    {
        TDataFile d;
        d.WriteInteger("SX_V", 0);
        // The width is still unknown at this point, so 500 cannot be accepted as lying inside the
        // window. Reading SZER later does not bring it back.
        d.WriteInteger("SX_V", 500);
        d.WriteInteger("SZER", 1000);
        d.WriteInteger("WYS", 1000);
        TOkno o;
        ASSERT_TRUE(o.FromStream(d).ok());
        ASSERT_EQ(o._siatka.X.size(), 1u);
        EXPECT_EQ(o._siatka.X[0].v, 0);
    }
    // Pane outline missing: panes load, elements do not.
    {
        TOkno src;
        buildFull(src);
        src.Pole[0]->punkty_obwodu.clear();
        TOkno o;
        ASSERT_TRUE(o.LoadFormStream(save(src)).ok());
        EXPECT_EQ(o.Ilosc_Pol(), 4);
        EXPECT_EQ(o.Pole[0]->Ilosc_Elementow(), 0);
    }
    // A pane with no size is not created, and its records touch no other pane.
    {
        TDataFile d;
        d.WriteInteger("SZER", 100);
        d.WriteInteger("WYS", 100);
        d.WriteInteger("SX_V", 0); d.WriteInteger("SX_V", 100);
        d.WriteInteger("SY_V", 0); d.WriteInteger("SY_V", 100);
        d.WriteByte("P_TYP", tpSR);
        d.WriteInteger("P_X1", 1); d.WriteInteger("P_X2", 2); d.WriteInteger("P_Y1", 1); d.WriteInteger("P_Y2", 2);
        d.WriteString("ID", "A");
        // The first pane's type and first corner have been given above; with X1 at 1, an X2 of 1
        // makes the width zero. The records after it belong to the refused pane, so they must be
        // dropped and not fall back to pane "A".
        d.WriteInteger("P_X2", 1);
        d.WriteInteger("P_Y2", 2);   // zero width: refused
        d.WriteString("ID", "Q");
        d.WriteString("TXT", "lost");
        d.WriteBoolean("ZALUZJA", true);
        TOkno o;
        ASSERT_TRUE(o.FromStream(d).ok());
        ASSERT_EQ(o.Ilosc_Pol(), 1);
        EXPECT_EQ(o.Pole[0]->ID, "A");
        EXPECT_EQ(o.Pole[0]->tekst, "");
        EXPECT_FALSE(o.Pole[0]->Zaluzja);
    }
    // Wide texts win whatever their order; enumerations out of range are ignored.
    {
        TDataFile d;
        d.WriteInteger("SZER", 100);
        d.WriteInteger("WYS", 100);
        d.WriteByte("TYPOKNA", 200);
        d.WriteByte("WIDOK", 7);
        d.WriteInteger("SX_V", 0); d.WriteInteger("SX_V", 100);
        d.WriteInteger("SY_V", 0); d.WriteInteger("SY_V", 100);
        // An unknown pane type does not cost the pane: it is still created, as tpTekst. The bad
        // shape, view, handle and drive likewise leave the defaults checked below.
        d.WriteByte("P_TYP", 99);
        d.WriteInteger("P_X1", 1); d.WriteInteger("P_X2", 2); d.WriteInteger("P_Y1", 1); d.WriteInteger("P_Y2", 2);
        d.WriteWideString("TXT_W", QStringLiteral("ąę"));
        d.WriteString("TXT", "ae");
        d.WriteByte("P_KLAMKA", 5);
        d.WriteInteger("NAPED", -1);
        TOkno o;
        ASSERT_TRUE(o.FromStream(d).ok());
        EXPECT_EQ(o.TypOkna(), toKwadrat);
        EXPECT_EQ(o.widok, wWewnatrz);
        ASSERT_EQ(o.Ilosc_Pol(), 1);
        EXPECT_EQ(o.Pole[0]->typ, tpTekst);
        EXPECT_EQ(o.Pole[0]->tekst, QStringLiteral("ąę"));
        EXPECT_EQ(o.Pole[0]->klamka, tkBrak);
        EXPECT_EQ(o.Pole[0]->naped, nBrak);
    }
}

// Traces how ids are given out. With the counter at 5, the dividers at 0 and 300 first get 6 and
// 7, then take their stored 1 and 4. The refused duplicate uses no id, so 1000 gets 8 and keeps
// it, as 4 is taken. The divider at 600 gets 9, then 40, which moves the counter to 40, so the
// next new divider is 41.
TEST(DrawingStream, StoredIdGoesOnlyToTheDividerJustCreated)
{
    TDataFile d;
    d.WriteInteger("SZER", 1000);
    d.WriteInteger("WYS", 1000);
    d.WriteInteger("ID_X", 5);
    d.WriteInteger("SX_V", 0);
    d.WriteInteger("SX_ID", 1);
    d.WriteInteger("SX_V", 300);
    d.WriteInteger("SX_ID", 4);
    d.WriteBoolean("SX_WYM", false);
    d.WriteInteger("SX_V", 300);   // duplicate position: refused
    d.WriteInteger("SX_ID", 2);    // must not renumber the divider at 300
    d.WriteBoolean("SX_WYM", true);
    d.WriteInteger("SX_V", 1000);
    d.WriteInteger("SX_ID", 4);    // would duplicate id 4: the fresh id stays
    d.WriteInteger("SX_V", 600);
    d.WriteInteger("SX_ID", 40);   // beyond the counter: the counter follows
    TOkno o;
    ASSERT_TRUE(o.FromStream(d).ok());
    EXPECT_EQ(o.Get_X(4), 300);
    EXPECT_FALSE(o.Get_wymiar_X(4));
    EXPECT_EQ(o.Get_X(2), 0) << "no divider has id 2";
    EXPECT_EQ(o.Get_X(8), 1000);
    EXPECT_EQ(o.Get_X(40), 600);
    EXPECT_EQ(o.ID_X, 40);
    o.Add_X(700);
    // Add_X appends, so the newest divider is the last one whatever its position.
    EXPECT_EQ(o._siatka.X.back().id, 41);
}

// One record as the stream holds it.
QByteArray encode(const Record& r)
{
    QByteArray b;
    b += char(r.tag.size());
    b += r.tag.toLatin1();
    b += char(r.type);
    const qint32 n = qint32(r.payload.size());
    for (int i = 0; i < 4; ++i)
        b += char((n >> (8 * i)) & 0xff);
    return b + r.payload;
}

// One window is used for all cases: each failed load must leave it unchanged, so `before` stays
// valid for the next one.
TEST(DrawingStream, BadInputWithNothingToShowLeavesTheWindowAsItWas)
{
    TOkno src;
    buildFull(src);
    const QByteArray good = save(src);

    TOkno o;
    buildFull(o);
    const QByteArray before = save(o);

    struct Case {
        const char* name;
        QByteArray data;
        TWynikOdczytu::Stan stan;
    };
    // An intact stream whose width is 0. It must be reported as holding no drawing, not as
    // damaged.
    TDataFile noSize;
    noSize.WriteInteger("SZER", 0);
    noSize.WriteInteger("WYS", 500);
    QByteArray huge = good;
    huge.replace(3, 4, QByteArray("\xff\xff\xff\x7f", 4));   // size of the first record
    QByteArray negative = good;
    negative.replace(3, 4, QByteArray("\xfe\xff\xff\xff", 4));
    // The cut at 40 bytes falls before the sizes: the headers of the first five records alone take
    // 4 * 8 + 11 = 43 bytes, and SZER is the eighth record.
    const Case cases[] = {
        {"empty", QByteArray(), TWynikOdczytu::Pusty},
        {"width 0", noSize.stream(), TWynikOdczytu::BrakRysunku},
        {"size beyond the end before the sizes", huge, TWynikOdczytu::Blad},
        {"negative size before the sizes", negative, TWynikOdczytu::Blad},
        {"cut before the sizes", good.left(40), TWynikOdczytu::Blad},
    };
    for (const Case& c : cases) {
        const TWynikOdczytu r = o.LoadFormStream(c.data);
        EXPECT_EQ(r.stan, c.stan) << c.name;
        EXPECT_TRUE(StreamsEqual(save(o), before)) << c.name;
        if (r.stan == TWynikOdczytu::Blad) {
            EXPECT_EQ(r.idTekstu, kTxtRysUszkodzony) << c.name;
            EXPECT_FALSE(r.tekst.isEmpty()) << c.name;
        }
    }
}

// A damaged record is lost alone: the rest of the drawing loads, the result
// says it was repaired, and the repaired drawing saves and loads unchanged.
TEST(DrawingStream, DamagedRecordIsLostAlone)
{
    TOkno src;
    buildFull(src);
    const QByteArray good = save(src);
    const std::vector<Record> recs = records(good);

    // The stream with the record of `tag` (its n-th occurrence) replaced.
    auto with = [&](const char* tag, int n, const QByteArray& replacement) {
        QByteArray out;
        int seen = 0;
        // `seen` grows only when the tag matches, because && skips its right side otherwise. That
        // makes `n` count the occurrences of this tag from 0, not the records.
        for (const Record& r : recs)
            out += (r.tag == QLatin1String(tag) && seen++ == n) ? replacement : encode(r);
        return out;
    };
    // Appended after a whole drawing, this gives a second width once the dividers and panes have
    // been read.
    TDataFile tail;
    tail.WriteInteger("SZER", 10);
    struct Case {
        const char* name;
        QByteArray data;
        int panes;   // panes that load
        int width;
    };
    // The literal "\x05" "AB" is split because \x05AB would be read as a single escape; it
    // promises a tag of five letters and gives two. In the TXT case left(5) keeps the length byte,
    // the three letters and the type, then a size of 16 follows with no payload.
    const Case cases[] = {
        {"handle ordinal out of range", with("P_KLAMKA", 0, encode({"P_KLAMKA", dtByte, QByteArray(1, char(200))})), 4, 1500},
        {"integer with a short payload", with("WYS_SKRZ", 0, encode({"WYS_SKRZ", dtInteger, QByteArray(2, '\0')})), 4, 1500},
        {"cut by one byte", good.left(good.size() - 1), 4, 1500},
        {"header cut short after the end", good + QByteArray("\x05" "AB", 3), 4, 1500},
        {"record size beyond the end", good + encode({"TXT", dtString, "x"}).left(5) + QByteArray("\x10\0\0\0", 4), 4, 1500},
        // The dividers the late width leaves outside are dropped, and the panes on them.
        {"width shrunk after the dividers", good + tail.stream(), 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOkno o;
        const TWynikOdczytu r = o.LoadFormStream(c.data);
        ASSERT_EQ(r.stan, TWynikOdczytu::Wczytano);
        EXPECT_TRUE(r.naprawiono);
        EXPECT_EQ(r.idTekstu, kTxtRysNaprawiony);
        EXPECT_EQ(o.szerokosc, c.width);
        EXPECT_EQ(o.wysokosc, 1400);
        EXPECT_EQ(o.Ilosc_Pol(), c.panes);
        const QByteArray first = save(o);
        TOkno again;
        const TWynikOdczytu r2 = again.LoadFormStream(first);
        ASSERT_TRUE(r2.ok());
        // A repair must leave nothing for the next load to repair, or a drawing would change each
        // time it is opened and saved.
        EXPECT_FALSE(r2.naprawiono);
        EXPECT_TRUE(StreamsEqual(save(again), first));
    }
    // Only the damaged record is lost.
    TOkno o;
    ASSERT_TRUE(o.LoadFormStream(cases[0].data).ok());
    // The handle falls back to the first enumerator, while the text and elements stored in the
    // same pane are kept.
    EXPECT_EQ(o.Pole[0]->klamka, TTypKlamki(0));
    EXPECT_EQ(o.Pole[0]->tekst, src.Pole[0]->tekst);
    EXPECT_EQ(o.Pole[0]->Ilosc_Elementow(), 2);
    // With the one lost value put back, the bytes must equal the undamaged stream, which shows
    // that nothing else was changed.
    o.Pole[0]->klamka = src.Pole[0]->klamka;
    EXPECT_TRUE(StreamsEqual(save(o), good));
    // An intact stream is not reported as repaired.
    const TWynikOdczytu r = o.LoadFormStream(good);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.naprawiono);
}

// Every cut of a valid stream loads exactly what the stream up to the last
// whole record holds (repaired when the cut falls inside a record), or, cut
// before the sizes, leaves the window as it was.
TEST(DrawingStream, CutStreamLoadsItsWholeRecords)
{
    TOkno src;
    buildFull(src);
    const QByteArray good = save(src);
    std::vector<int> ends;   // offsets where records end
    {
        int pos = 0;
        for (const Record& r : records(good)) {
            pos += encode(r).size();
            ends.push_back(pos);
        }
    }
    TOkno fresh;
    buildFull(fresh);
    const QByteArray before = save(fresh);
    // Tries the lengths 1, 4, 7 and so on; the full length is left out because it is not a cut.
    for (int len = 1; len < good.size(); len += 3) {
        SCOPED_TRACE(len);
        // Finds the first record end beyond the cut, so the one before it is the last whole
        // record. With ends at 12 and 24, a cut at 13 gives 12, and a cut at 12 also gives 12 but
        // counts as a boundary. A cut inside the first record gives 0.
        const auto next = std::upper_bound(ends.begin(), ends.end(), len);
        const int whole = next == ends.begin() ? 0 : *std::prev(next);
        const bool atBoundary = std::binary_search(ends.begin(), ends.end(), len);
        TOkno w;
        buildFull(w);
        const TWynikOdczytu r = w.LoadFormStream(good.left(len));
        TOkno clean;   // settings the stream has not reached yet stay the window's own
        buildFull(clean);
        const TWynikOdczytu rc = clean.LoadFormStream(good.left(whole));
        // WYS is the ninth record, so ends[8] is the first length at which both sizes are
        // complete. Below it, only cuts inside a record are checked.
        if (len < ends[8]) {   // the sizes "SZER", "WYS" not read whole
            // Cut inside a record before the sizes: nothing to show, the
            // window is unchanged.
            if (!atBoundary) {
                EXPECT_EQ(r.stan, TWynikOdczytu::Blad);
                EXPECT_TRUE(StreamsEqual(save(w), before));
            }
            continue;
        }
        ASSERT_TRUE(r.ok());
        // A cut on a boundary looks like a shorter but intact stream, so it must not be reported
        // as repaired.
        EXPECT_EQ(r.naprawiono, !atBoundary);
        EXPECT_FALSE(rc.naprawiono);
        EXPECT_EQ(w.szerokosc, 1500);
        // The torn record must leave no trace: the result equals loading only the whole records
        // into the same starting window.
        EXPECT_TRUE(StreamsEqual(save(w), save(clean)));
    }
}

TEST(DrawingStream, FrameIsKeptAsStoredNotRebuilt)
{
    struct Case { const char* name; TTypokna typ; int vertices; };
    const Case cases[] = {
        {"rectangle with two vertices", toKwadrat, 2},
        {"arch without vertices", toLuk, 0},
        {"arch with one vertex", toLuk, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOkno src;
        src.szerokosc = 1000;
        src.wysokosc = 600;
        src.Add_X(1000);
        src.Add_Y(600);
        src.Create_Rama();
        src.setTypOkna(c.typ);
        // Done after the frame is built, so the list gets exactly the count the case asks for. The
        // fill point is used only if the list has to grow.
        src.Rama->punkty.resize(size_t(c.vertices), QPoint(1, 1));
        const QByteArray stored = save(src);
        TOkno o;
        const TWynikOdczytu r = o.LoadFormStream(stored);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r.naprawiono);
        // An odd vertex count is kept and not taken for damage; rebuilding the frame on load would
        // change a drawing that was merely opened.
        EXPECT_EQ(o.Rama->punkty.size(), size_t(c.vertices));
        EXPECT_EQ(o._siatka.X.size(), 2u);
        EXPECT_EQ(o._siatka.Y.size(), 2u);
        // A later store of the drawing (a formula setter) writes it back unchanged.
        EXPECT_TRUE(StreamsEqual(save(o), stored));
    }
}

TEST(DrawingStream, JpegPicturesStayJpeg)
{
    TOkno o;
    o.szerokosc = o.wysokosc = 100;
    o.Add_X(100);
    o.Add_Y(100);
    const int p = o.Add_Pole(1, 1, 2, 2, tpObrazek);
    // A stored JPEG (from another program): kept as it is, even when broken.
    const QByteArray notDecodable("\xff\xd8\xff\xe0 broken", 11);
    o.Pole[p]->pic->setStoredData(notDecodable);
    TOkno back;
    ASSERT_TRUE(back.LoadFormStream(save(o)).ok());
    EXPECT_EQ(back.Pole[0]->pic->data(), notDecodable);
    EXPECT_EQ(back.Pole[0]->pic->format(), StoredPicture::Format::Jpeg);
}

TEST(DrawingStream, Files)
{
    QTemporaryDir dir;
    TOkno o;
    buildFull(o);
    const QString fn = dir.filePath("okno.rys");
    ASSERT_TRUE(o.SaveToFile(fn));
    TOkno back;
    ASSERT_TRUE(back.LoadFromFile(fn).ok());
    EXPECT_TRUE(StreamsEqual(save(back), save(o)));

    const TWynikOdczytu missing = back.LoadFromFile(dir.filePath("missing.rys"));
    EXPECT_EQ(missing.stan, TWynikOdczytu::Blad);
    EXPECT_EQ(missing.idTekstu, kTxtDataFileOpen);
    TDataFileBlad blad;
    // Saving into a directory that does not exist must return false and put the reason in `blad`.
    EXPECT_FALSE(o.SaveToFile(dir.filePath("no/dir/x.rys"), &blad));
    EXPECT_EQ(blad.id, kTxtDataFileWrite);

    // Only regular files of a drawing's size are read: a FIFO or a device
    // would be read until killed, a drawing padded to 100 MB is refused.
    const QString fifo = dir.filePath("fifo.rys");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A loader that opens it without checking the file type would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString padded = dir.filePath("padded.rys");
    ASSERT_TRUE(QFile::copy(fn, padded));
    {
        QFile f(padded);
        ASSERT_TRUE(f.resize(qint64(100) << 20));   // zeros after the drawing
    }
    for (const QString& name : {fifo, QStringLiteral("/dev/zero"), padded}) {
        const TWynikOdczytu r = back.LoadFromFile(name);
        EXPECT_EQ(r.stan, TWynikOdczytu::Blad) << name.toStdString();
        EXPECT_EQ(r.idTekstu, kTxtDataFileOpen) << name.toStdString();
    }
    // `back` still holds the drawing loaded first, so none of the four refused files may have
    // touched it.
    EXPECT_TRUE(StreamsEqual(save(back), save(o)));
}

// The damaged drawings kept as fuzzing seeds: each either loads, and then saves,
// loads and saves again to the same bytes, or is refused and leaves the window
// as it was.
TEST(DrawingStream, KeptDamagedDrawingsLoadStablyOrNotAtAll)
{
    const QDir seeds(QStringLiteral(ZORVA_SOURCE_DIR "/fuzz/seeds/drawing_stream"));
    const QStringList files = seeds.entryList(QDir::Files);
    // An empty or wrong directory would let the loop pass without checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(seeds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        TOkno o;
        // The window gets a small drawing of its own, so a refused file that had changed something
        // would show up in the comparison.
        o.szerokosc = 100;
        o.wysokosc = 100;
        o.Add_X(100);
        o.Add_Y(100);
        const QByteArray before = save(o);
        if (!o.LoadFormStream(f.readAll()).ok()) {
            EXPECT_TRUE(StreamsEqual(save(o), before)) << name.toStdString();
            continue;
        }
        // The reference is the first save, not the file itself: a repaired drawing may lack
        // records the file holds, but from then on its bytes must stay the same.
        const QByteArray first = save(o);
        TOkno again;
        ASSERT_TRUE(again.LoadFormStream(first).ok()) << name.toStdString();
        EXPECT_TRUE(StreamsEqual(save(again), first)) << name.toStdString();
    }
}
