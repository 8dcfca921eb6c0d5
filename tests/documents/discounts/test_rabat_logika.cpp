// The decisions of the discount dialogs without a widget: the equivalent
// percentage and its text, the keys that switch the name edit, the material
// filter and the rows a discount goes to.

#include <gtest/gtest.h>

#include "documents/discounts/RabatLogika.h"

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
