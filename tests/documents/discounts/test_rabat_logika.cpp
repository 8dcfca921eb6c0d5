// The decisions of the discount dialogs without a widget: the equivalent
// percentage and its text, the keys that switch the name edit, the material
// filter and the rows a discount goes to; the statements over RABAT on a copy
// of the demo database.

#include <gtest/gtest.h>

#include "documents/discounts/RabatLogika.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"

TEST(RabatLogika, EquivalentPercentageOfTheRows)
{
    struct Case {
        QList<double> rows;
        bool stepped;
        double equivalent;
        QString text;
    };
    const Case cases[] = {
        {{-10, -5}, true, -14.5, QStringLiteral("  -14,5000 %")},
        {{-10, -5}, false, -15.0, QStringLiteral("  -15,0000 %")},
        {{}, true, 0.0, QStringLiteral("    0,0000 %")},
        {{}, false, 0.0, QStringLiteral("    0,0000 %")},
        {{8}, true, 8.0, QStringLiteral("    8,0000 %")},
        // A surcharge and the same discount, stepped: 1.1 x 0.9 = 0.99.
        {{10, -10}, true, -1.0, QStringLiteral("   -1,0000 %")},
        {{10, -10}, false, 0.0, QStringLiteral("    0,0000 %")},
    };
    for (const Case& c : cases) {
        const double v = rabat::Rownowazny(c.rows, c.stepped);
        EXPECT_NEAR(v, c.equivalent, 1e-9) << c.rows.size();
        EXPECT_EQ(rabat::Tekst(v, QLatin1Char(',')), c.text);
    }
    EXPECT_EQ(rabat::Tekst(-14.5, QLatin1Char('.')), QStringLiteral("  -14.5000 %"));
    // Wider than ten characters the number is not cut.
    EXPECT_EQ(rabat::Tekst(-12345678.25, QLatin1Char(',')), QStringLiteral("-12345678,2500 %"));
}

TEST(RabatLogika, KeysThatSwitchTheNameEditToTheStoredName)
{
    for (int k : {int(Qt::Key_Backspace), int(Qt::Key_Space), int(Qt::Key_Delete), int(Qt::Key_0), int(Qt::Key_9),
                  int(Qt::Key_A), int(Qt::Key_Z), int(Qt::Key_M)})
        EXPECT_TRUE(rabat::KlawiszEdytujeNazwe(k)) << k;
    for (int k : {int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_Home), int(Qt::Key_Tab), int(Qt::Key_Return),
                  int(Qt::Key_Up), int(Qt::Key_F1), int(Qt::Key_Shift), int(Qt::Key_Minus), int(Qt::Key_Escape),
                  int(Qt::Key_Aacute)})
        EXPECT_FALSE(rabat::KlawiszEdytujeNazwe(k)) << k;
}

TEST(RabatLogika, MaterialFilterAgainstSysTyp)
{
    const QVariant null;
    const QVariant systypy[] = {0, 1, 2, 3, 9, null};
    struct Case {
        int mask;
        bool expected[6];   // SYSTYP 0, 1, 2, 3, 9, NULL
    };
    const Case cases[] = {
        {rabat::SysTyp(true, false, false, false), {true, false, false, false, false, true}},
        {rabat::SysTyp(false, true, false, false), {false, true, false, false, false, false}},
        {rabat::SysTyp(false, false, true, false), {false, false, true, false, false, false}},
        {rabat::SysTyp(false, false, false, true), {false, false, false, true, false, false}},
        {rabat::SysTyp(true, true, true, true), {true, true, true, true, false, true}},
        {rabat::SysTyp(false, false, false, false), {false, false, false, false, false, false}},
        // Bits no box sets: SYSTYP 4..7 and above are never changed.
        {0xFF, {true, true, true, true, false, true}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rabat::SysTypPasuje(systypy[i], c.mask), c.expected[i]) << "mask " << c.mask << " systyp #" << i;
    EXPECT_EQ(rabat::SysTyp(true, true, true, true), 15);
    EXPECT_EQ(rabat::SysTyp(false, true, false, true), 10);
    EXPECT_TRUE(rabat::SysTypPasuje(7, 0x80));
    EXPECT_FALSE(rabat::SysTypPasuje(-1, 0xFF));
}

TEST(RabatLogika, RowsOfTheRange)
{
    using V = std::vector<int>;
    // Marks only: fewer than two marks mean the current row.
    EXPECT_EQ(rabat::Wiersze(zZaznaczone, 5, 3, {}), V({3}));
    EXPECT_EQ(rabat::Wiersze(zZaznaczone, 5, 3, {1}), V({3}));
    // Two or more: the marks in the order they were made, the current row not added.
    EXPECT_EQ(rabat::Wiersze(zZaznaczone, 5, 3, {4, 0, 2}), V({4, 0, 2}));
    // Marks out of range are dropped.
    EXPECT_EQ(rabat::Wiersze(zZaznaczone, 3, 0, {2, 7, 1}), V({2, 1}));
    // All rows, first to last, whatever is marked.
    EXPECT_EQ(rabat::Wiersze(zWszystko, 3, 1, {2, 0}), V({0, 1, 2}));
    EXPECT_EQ(rabat::Wiersze(zOkna_i_Dodatki, 2, 0, {}), V({0, 1}));
    // An empty list gives nothing.
    EXPECT_EQ(rabat::Wiersze(zZaznaczone, 0, -1, {}), V());
    EXPECT_EQ(rabat::Wiersze(zWszystko, 0, -1, {}), V());
}

namespace {

QList<double> rabaty(zdb::Dataset& ds)
{
    QList<double> out;
    ds.close();
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) out << ds.field(QStringLiteral("RABAT")).asDouble();
    return out;
}

}  // namespace

TEST(RabatLogika, EachOwnerReadsOnlyItsOwnRowsOfItsKind)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    // Beside the demo rows (customer 101: -8 and -3 of kind 0, -5 of kind 1;
    // document 200: -5 of kind 1; document 201: a window's -3 of no kind).
    for (const char* sql : {
             "insert into RABAT (RABAT_ID, RABAT, TYP) values (91001, -2, 0)",
             "insert into RABAT (RABAT_ID, RABAT, TYP) values (91002, -4, 2)",
             "insert into RABAT (RABAT_ID, RABAT, TYP, KLIENT_ID) values (91003, -6, 0, 102)",
             "insert into RABAT (RABAT_ID, RABAT, TYP, DOKUMENT_ID) values (91004, -7, 0, 200)",
             "insert into RABAT (RABAT_ID, RABAT, TYP, DOKUMENT_ID) values (91005, -1, 1, 201)",
         })
        db->executeSql(QString::fromLatin1(sql));

    // The customer's statements run under the customer row as master; its own
    // TYP (0 for customer 101) must not stand in for the discount's kind.
    zdb::Dataset klient(*db);
    klient.setSql(QStringLiteral("select * from KLIENT where KLIENT_ID = :ID"));

    struct Case {
        rabat::Wlasciciel wlasciciel;
        int wlascicielId;   // the customer or document; 0 for the general rows
        int typ;
        QList<double> expected;
    };
    using W = rabat::Wlasciciel;
    const Case cases[] = {
        {W::Ogolne, 0, 0, {-2, -4}},
        {W::Klient, 101, 0, {-8, -3}},
        {W::Klient, 101, 1, {-5}},
        {W::Klient, 101, 2, {}},
        {W::Klient, 102, 0, {-6}},
        {W::Dokument, 200, 0, {-7}},
        {W::Dokument, 200, 1, {-5}},
        {W::Dokument, 201, 1, {-1}},
    };
    for (const Case& c : cases) {
        std::vector<QString> statements = {rabat::SqlPoliczRabat(c.wlasciciel)};
        if (c.wlasciciel != W::Dokument) statements.push_back(rabat::SqlRabatow(c.wlasciciel));
        for (const QString& sql : statements) {
            zdb::Dataset ds(*db);
            ds.setSql(sql);
            ds.setParam(QStringLiteral("JEZYK"), QStringLiteral("EN"));
            ds.setParam(rabat::kParametrTypu, c.typ);
            if (c.wlasciciel == W::Klient) {
                klient.close();
                klient.setParam(QStringLiteral("ID"), c.wlascicielId);
                klient.open();
                ds.setMaster(&klient);
            } else if (c.wlasciciel == W::Dokument) {
                ds.setParam(QStringLiteral("DOKUMENT_ID"), c.wlascicielId);
            }
            EXPECT_EQ(rabaty(ds), c.expected) << int(c.wlasciciel) << " " << c.wlascicielId << " kind " << c.typ
                                              << "\n" << sql.toStdString();
        }
    }
}

TEST(RabatLogika, CustomerRowsAreNamedInTheLanguageAndStoredByTheirId)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    zdb::Dataset ds(*db);
    ds.setSql(rabat::SqlRabatow(rabat::Wlasciciel::Klient));
    ds.setUpdateSql(rabat::ZapisRabatu());
    ds.setGeneratorField(QStringLiteral("RABAT_ID"));
    ds.setParam(QStringLiteral("KLIENT_ID"), 101);
    ds.setParam(rabat::kParametrTypu, 0);
    for (const auto& [jezyk, nazwa] : {std::pair{"EN", "Regular customer discount"},
                                       std::pair{"PL", "Rabat dla stałego klienta"}}) {
        ds.close();
        ds.setParam(QStringLiteral("JEZYK"), QString::fromLatin1(jezyk));
        ds.open();
        ASSERT_TRUE(ds.locate(QStringLiteral("RABAT_ID"), 120));
        EXPECT_EQ(ds.field(QStringLiteral("CENNIK_NAZWA")).asString(), QString::fromUtf8(nazwa)) << jezyk;
    }

    ds.append();
    ds.field(QStringLiteral("RABAT")).setDouble(-12.5);
    ds.field(QStringLiteral("NAZWA")).setString(QStringLiteral("Jesień"));
    ds.field(QStringLiteral("TYP")).setInteger(0);
    ds.field(QStringLiteral("KLIENT_ID")).setInteger(101);
    ds.post();
    const qint64 id = ds.field(QStringLiteral("RABAT_ID")).asInt64();
    ASSERT_TRUE(ds.locate(QStringLiteral("RABAT_ID"), 121));
    ds.edit();
    ds.field(QStringLiteral("RABAT")).setDouble(-4);
    ds.post();
    ASSERT_TRUE(ds.locate(QStringLiteral("RABAT_ID"), 120));
    ds.deleteRecord();
    ds.transaction().commitRetaining();
    EXPECT_EQ(copy.rowsAsText(QStringLiteral("select RABAT_ID, RABAT, NAZWA, TYP, KLIENT_ID from RABAT "
                                             "where KLIENT_ID = 101 order by RABAT_ID")),
              QStringLiteral("121:-4.00:Rabat roczny:0:101,122:-5.00::1:101,%1:-12.50:Jesień:0:101").arg(id));
}
