// The feature list of a window block and its small rules, without a document:
// merging and repetitions, quantities of units and percentages, the
// area-weighted "UW", the description rows, which features are printed, their
// text styles and the roller-shutter cut list.

#include <gtest/gtest.h>

#include "common/Money.h"
#include "printing/TCechy.h"

namespace {

// Makes the prices handed to add; entries without a price pass {} instead.
Currency zl(double v)
{
    return Currency::fromDouble(v);
}

class TCechyTest : public ::testing::Test {
protected:
    // The money format is shared by the whole program. Resetting it before each test keeps texts
    // such as "200,00 PLN" independent of what ran earlier.
    void SetUp() override { ProgramMoneyFormat() = MoneyFormat(); }
};

TEST_F(TCechyTest, MergingJoinsEqualSymbolsAndRepetitionsKeepEveryEntry)
{
    // Two sashes with the same system, two types and the same handle.
    auto fill = [](TCechy& c) {
        // The two passes differ in the type alone, so in the second one everything else meets an
        // entry with the same symbols.
        for (const char* typ : {"O1", "O2"}) {
            c.add("@SYS", "SYSTEM", "PCV70", "System PCV 70", "", 0, {}, 0, 0, 0, 0);
            c.add("@TYP", "TYP", QString::fromLatin1(typ), QStringLiteral("Typ ") + typ, "", 0, zl(100), 0, 0, 0, 0);
            c.add("KLAMKA", "Klamka", "KL_BIALA", "Klamka biała", "szt.", 1, zl(10), 1, 1, 0, 0);
            c.add("@SYSOPIS", "", "PCV70", "Opis systemu", "", 0, {}, 0, 0, 0, 0);
            c.add("@TYPOPIS", "", QString::fromLatin1(typ), "Opis typu", "", 0, {}, 0, 0, 0, 0);
        }
    };
    TCechy merged;
    // Set before the first add. The list named kept leaves the flag at its default and holds on to
    // repetitions.
    merged.powtorzenia = false;
    fill(merged);
    merged.opis_na_koniec();
    QStringList symbols;
    for (const TCecha& c : merged.cecha)
        symbols << c.cecha_symbol;
    // Ten calls leave five entries, in the order in which the symbols first came.
    EXPECT_EQ(symbols, QStringList({"@SYS", "@TYP", "KLAMKA", "@SYSOPIS", "@TYPOPIS"}));
    EXPECT_EQ(merged.WartNazwa(0), QStringLiteral("System PCV 70"));
    EXPECT_EQ(merged.WartNazwa(1), QStringLiteral("Typ O1; Typ O2"));   // every type, prices summed
    EXPECT_EQ(merged.WartCena(1), QStringLiteral("200,00 PLN"));
    // The handle was added twice with quantity 1 and price 10, which gives 2 and 20,00.
    EXPECT_EQ(merged.WartIlosc(2), QStringLiteral("2 szt."));
    EXPECT_EQ(merged.WartCena(2), QStringLiteral("20,00 PLN"));

    TCechy kept;
    fill(kept);
    // Two sashes with five entries each; the size is asserted because index 5 is read next.
    ASSERT_EQ(kept.cecha.size(), 10);
    // Index 5 is where the second sash begins, with its system repeated.
    EXPECT_EQ(kept.cecha[5].cecha_symbol, QStringLiteral("@SYS"));
    EXPECT_EQ(kept.WartIlosc(2), QStringLiteral("1 szt."));
    // Rows that do not exist give empty texts.
    EXPECT_EQ(kept.WartNazwa(-1), QString());
    // The text is the number, a blank and the unit, so a row that does not exist leaves the zero
    // and the blank.
    EXPECT_EQ(kept.WartIlosc(-1), QStringLiteral("0 "));
    EXPECT_EQ(kept.WartCena(-1), QStringLiteral("0,00 PLN"));
}

TEST_F(TCechyTest, QuantityTextOfMergedValues)
{
    struct Case {
        const char* name;
        // The pairs are added one after another under the same feature and item. Percentages are
        // compared, not summed, so 10 and 10 stay 10, while lengths add up: 1.5 + 2.25 = 3.75. The
        // value 0.0625 is exact in binary, so it is a true tie between 0.062 and 0.063.
        QVector<std::pair<double, const char*>> values;   // quantity, unit; one item symbol
        const char* expected;
    } cases[] = {
        {"percentages that differ", {{10, "%"}, {20, "%"}}, "."},
        {"equal percentages: the value, not the sum", {{10, "%"}, {10, "%"}}, "10 %"},
        {"a zero percentage does not disagree", {{10, "%"}, {0, "%"}}, "10 %"},
        {"units are added", {{1.5, "m"}, {2.25, "m"}}, "3,75 m"},
        {"rounded to three decimals, ties to even", {{0.0625, "m"}, {0.0, "m"}}, "0,062 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCechy t;
        t.powtorzenia = false;
        for (const auto& [q, unit] : c.values)
            t.add("F", "Feature", "ITEM", "Item", QString::fromUtf8(unit), q, {}, 1, 1, 0, 0);
        EXPECT_EQ(t.WartIlosc(0), QString::fromUtf8(c.expected));
    }
    // Different items of one feature with different units give ".".
    TCechy mixed;
    mixed.powtorzenia = false;
    mixed.add("F", "Feature", "A", "A", "m", 1, {}, 1, 1, 0, 0);
    mixed.add("F", "Feature", "B", "B", "szt.", 1, {}, 1, 1, 0, 0);
    // One metre and one piece have no common sum, so the dot replaces the quantity; the names are
    // still listed side by side.
    EXPECT_EQ(mixed.WartIlosc(0), QStringLiteral("."));
    EXPECT_EQ(mixed.WartNazwa(0), QStringLiteral("A; B"));
}

TEST_F(TCechyTest, UwIsWeightedBySashAreaWhenMerging)
{
    const QVector<std::pair<int, int>> sashes = {{1000, 1000}, {1000, 500}};   // 1 m² and 0.5 m²
    // The sides are in millimetres and the total in square metres. It covers the whole window and
    // must be known before the first feature is added, as each sash's share is taken from it.
    const double area = SashAreaTotal(sashes);
    EXPECT_DOUBLE_EQ(area, 1.5);
    TCechy t;
    t.powtorzenia = false;
    t.add("UW", "Uw", "U", "Uw", "W/m2K", FeatureQuantity("UW", 1.1, 1000, 1000, area, true), {}, 1, 0, 0, 0);
    t.add("UW", "Uw", "U", "Uw", "W/m2K", FeatureQuantity("UW", 1.4, 1000, 500, area, true), {}, 1, 0, 0, 0);
    // Each call gives the sash's share and merging adds the shares: 1.1 × 1 / 1.5 + 1.4 × 0.5 /
    // 1.5 = 1.8 / 1.5 = 1.2. Without the weights the sum would be 2.5.
    EXPECT_EQ(t.WartIlosc(0), QStringLiteral("1,2 W/m2K"));

    // Only "UW" in merging mode is weighted; a window whose sashes have no area keeps ILOSC.
    EXPECT_DOUBLE_EQ(FeatureQuantity("UW", 1.1, 1000, 1000, area, false), 1.1);
    EXPECT_DOUBLE_EQ(FeatureQuantity("SZYBA", 2.0, 1000, 1000, area, true), 2.0);
    // Each sash has one side of zero, so both areas vanish and the total is 0.
    const double zero = SashAreaTotal({{0, 1200}, {800, 0}});
    EXPECT_EQ(zero, 0.0);
    const double q = FeatureQuantity("UW", 1.3, 0, 1200, zero, true);
    // Weighting here would divide zero by zero and give NaN, which would then spoil the merged
    // sum.
    EXPECT_TRUE(std::isfinite(q));
    EXPECT_DOUBLE_EQ(q, 1.3);
}

TEST_F(TCechyTest, PrintedFeaturesAndTheirStyles)
{
    // A feature is printed when drukuj is above zero, the price list symbol is not "NULL" and it
    // is not "SW" in merging mode. The rows break one of these conditions at a time.
    struct Case {
        const char* cecha;
        const char* cennik;
        int drukuj;
        bool merging;
        bool printed;
    } cases[] = {
        {"PARAPET", "NULL", 1, false, false},   // the "no item" symbol
        {"KLAMKA", "KL_BIALA", 0, false, false},
        {"KLAMKA", "KL_BIALA", -1, false, false},
        {"KLAMKA", "KL_BIALA", 1, false, true},
        {"SW", "SW_1", 1, false, true},
        {"SW", "SW_1", 1, true, false},          // left out when merging
        {"KLAMKA", "null", 1, false, true},      // only the exact text "NULL"
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeaturePrinted(c.cecha, c.cennik, c.drukuj, c.merging), c.printed) << c.cecha << " " << c.cennik;

    // Pairs of input bits and expected style. The styles do not follow the bits in a simple
    // sequence, so the values 0 to 7 are listed in full; 8, 9 and -1 stand for input outside that
    // range and give 0.
    const std::pair<int, int> styles[] = {{0, 3}, {1, 4}, {2, 7}, {3, 12}, {4, 11}, {5, 13}, {6, 14}, {7, 15},
                                          {8, 0}, {9, 0}, {-1, 0}};
    for (const auto& [bits, style] : styles)
        EXPECT_EQ(FeatureTextStyle(bits), style) << bits;
}

TEST_F(TCechyTest, CutListOfARollerShutter)
{
    // The rows that come with any drive, for a width of 1200 and a height of 1560. The slat count
    // is the height divided by 39: 1560 / 39 = 40.
    const QStringList base = {"1180mm", "1110mm", "1130mm", "1110mm", "40 szt", "1110mm", "1179mm", "1179mm"};
    struct Case {
        const char* naped;
        const char* lewy;
        const char* prawy;
        // Labels and values alternate, so six strings stand for three rows. In the last case the
        // left code alone gives two rows, a tape and a motor.
        QStringList extra;   // labels and values after the base rows
    } cases[] = {
        {"", "", "", {}},
        {"NAP_TASMA", "", "", {"Taśma:", "5180mm"}},
        {"NAP_SILNIK", "", "", {"Silnik:", "1 szt"}},
        {"", "TASMA_SILNIK", "SILNIK_P", {"Taśma lewa:", "5180mm", "Silnik lewy:", "1 szt", "Silnik prawy:", "1 szt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naped);
        const auto rows = CutListRows(1200, 1560, c.naped, c.lewy, c.prawy);
        // Asserted, not just expected, because the loops below index rows by these sizes.
        ASSERT_EQ(rows.size(), base.size() + c.extra.size() / 2);
        for (int i = 0; i < base.size(); ++i)
            EXPECT_EQ(rows[i].second, base[i]) << rows[i].first.toStdString();
        EXPECT_EQ(rows[0].first, QString::fromUtf8("Profile, przód, tył, rewizja:"));
        // The drive rows follow the base rows; pair i has its label at 2 * i and its value right
        // after it.
        for (int i = 0; i < c.extra.size() / 2; ++i) {
            EXPECT_EQ(rows[base.size() + i].first, QString::fromUtf8(c.extra[2 * i].toUtf8()));
            EXPECT_EQ(rows[base.size() + i].second, c.extra[2 * i + 1]);
        }
    }
    // 39 × 40.5 mm ties to an even count of slats.
    EXPECT_EQ(CutListRows(1000, 1579, "", "", "")[4].second, QStringLiteral("40 szt"));   // 40.487
    // 1599 / 39 is exactly 41, while 1579 / 39 above stays just under the half and rounds down to
    // 40.
    EXPECT_EQ(CutListRows(1000, 1599, "", "", "")[4].second, QStringLiteral("41 szt"));   // 41.0
}

}  // namespace
