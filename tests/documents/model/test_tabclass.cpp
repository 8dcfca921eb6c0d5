#include "documents/model/UTabClass.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

Currency money(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::tryParse(QString::fromLatin1(text), c)) << text;
    return c;
}

std::vector<PriceTableRow> grid(const std::vector<int>& widths, const std::vector<int>& heights,
                                const std::vector<const char*>& prices)
{
    std::vector<PriceTableRow> rows;
    std::size_t i = 0;
    for (int h : heights)
        for (int w : widths) rows.push_back({w, h, money(prices.at(i++))});
    return rows;
}

// Widths 1000, 1200, 1400 and heights 1000, 1200; +10 per width, +50 per height.
const auto Basic = grid({1000, 1200, 1400}, {1000, 1200}, {"100", "110", "120", "150", "160", "170"});

const std::map<std::string, std::vector<PriceTableRow>> Tables = {
    {"basic", Basic},
    {"noguarantee", grid({1000, 1200}, {1000}, {"100", "-250"})},
    {"impossible", grid({1000, 1200}, {1000, 1200}, {"100", "110", "150", "-1"})},
    {"minusone", grid({1000, 1200, 1400}, {1000}, {"100", "-1", "120"})},
    {"onecolumn", grid({1000}, {1000, 1200}, {"100", "150"})},
    {"onerow", grid({1000, 1200}, {1000}, {"100", "110"})},
    {"onecell", grid({1000}, {1000}, {"100"})},
    {"onecell250", grid({1000}, {1000}, {"250"})},
    // The lower height lacks the widest width; the upper one lacks the middle width.
    {"incomplete", {{1000, 1000, money("100")}, {1200, 1000, money("110")},
                    {1000, 1200, money("150")}, {1400, 1200, money("170")}}},
    {"zerowidth", grid({0, 1000}, {1000}, {"50", "100"})},
    {"falling", grid({1000, 1200}, {1000}, {"100", "60"})},
    {"fallingfar", grid({1000, 2000}, {1000}, {"500", "400"})},
    {"minusonebeforelast", grid({1000, 1500, 2000}, {1000}, {"500", "-1", "600"})},
    {"smallcell", grid({600, 900}, {900, 1200}, {"350", "400", "450", "500"})},
    {"threebythree", grid({600, 900, 1200}, {900, 1200, 1500},
                          {"350", "400", "450", "420", "480", "540", "490", "560", "630"})},
    {"unordered", {Basic[5], Basic[2], Basic[0], Basic[4], Basic[1], Basic[3]}},
    {"empty", {}},
};

struct PriceCase {
    const char* table;
    int mode;
    int width;
    int height;
    const char* price;
    int szerTab;
    int wysTab;
    TableCellMark mark = TableCellMark::Normal;
};

constexpr auto NoGuarantee = TableCellMark::NoGuarantee;
constexpr auto Impossible = TableCellMark::Impossible;

void PrintTo(const PriceCase& c, std::ostream* os)
{
    *os << c.table << "_mode" << c.mode << "_" << c.width << "x" << c.height;
}

class TablePrices : public ::testing::TestWithParam<PriceCase> {};

TEST_P(TablePrices, Lookup)
{
    const PriceCase& c = GetParam();
    const TablePrice p = cenaZTabeli(Tables.at(c.table), c.width, c.height, c.mode, 0);
    const std::string what = std::string(c.table) + " mode " + std::to_string(c.mode) + " " +
                             std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_TRUE(p.error.isEmpty()) << what << ": " << p.error.toStdString();
    EXPECT_EQ(p.cena.toString(4).toStdString(), money(c.price).toString(4).toStdString()) << what;
    EXPECT_EQ(p.szerTab, c.szerTab) << what;
    EXPECT_EQ(p.wysTab, c.wysTab) << what;
    EXPECT_EQ(int(p.mark), int(c.mark)) << what;
}

INSTANTIATE_TEST_SUITE_P(Inside, TablePrices, ::testing::Values(
    PriceCase{"basic", 0, 1100, 1000, "110", 1200, 1000},   // tie: the larger width
    PriceCase{"basic", 1, 1100, 1000, "110", 1200, 1000},
    PriceCase{"basic", 3, 1100, 1000, "100", 1000, 1000},
    PriceCase{"basic", 2, 1100, 1000, "100.8333", 1200, 1000},   // 110 x 1100/1200
    PriceCase{"basic", 0, 1299, 1099, "110", 1200, 1000},
    PriceCase{"basic", 1, 1100, 1100, "160", 1200, 1200},
    PriceCase{"basic", 3, 1399, 1199, "110", 1200, 1000},
    PriceCase{"basic", 1, 1000, 1000, "100", 1000, 1000},
    PriceCase{"basic", 3, 1400, 1200, "170", 1400, 1200},
    PriceCase{"basic", 2, 1400, 1200, "170", 1400, 1200},
    PriceCase{"basic", 7, 1100, 1000, "110", 1200, 1000},   // unknown mode works as mode 0
    PriceCase{"unordered", 1, 1100, 1100, "160", 1200, 1200}));

INSTANTIATE_TEST_SUITE_P(Beyond, TablePrices, ::testing::Values(
    PriceCase{"basic", 1, 1500, 1000, "130", 1400, 1000},   // half a step rounds up
    PriceCase{"basic", 3, 1500, 1000, "120", 1400, 1000},   // and down
    PriceCase{"basic", 0, 1500, 1000, "130", 1400, 1000},   // and half up
    PriceCase{"basic", 0, 1499, 1000, "120", 1400, 1000},
    PriceCase{"basic", 2, 1500, 1000, "121.875", 1400, 1000},   // 130 x 1500/1600
    PriceCase{"basic", 0, 1400, 1500, "270", 1400, 1200},   // 1.5 height steps of 50
    PriceCase{"basic", 1, 1500, 1300, "230", 1400, 1200},
    PriceCase{"basic", 3, 1900, 1300, "190", 1400, 1200},
    // Falling prices extrapolated to zero or below are refused, not sold at 0.
    PriceCase{"falling", 1, 3000, 1000, "0", 1200, 1000, TableCellMark::Impossible},
    PriceCase{"fallingfar", 0, 7000, 1000, "0", 2000, 1000, TableCellMark::Impossible},
    PriceCase{"fallingfar", 0, 3000, 1000, "300", 2000, 1000}));

INSTANTIATE_TEST_SUITE_P(Below, TablePrices, ::testing::Values(
    PriceCase{"basic", 0, 900, 1000, "100", 1000, 1000},
    PriceCase{"basic", 1, 900, 900, "100", 1000, 1000},
    PriceCase{"basic", 3, 900, 1100, "100", 1000, 1000},
    PriceCase{"basic", 2, 900, 1000, "90", 1000, 1000},    // half a step below: 0 steps, 900/1000
    PriceCase{"basic", 2, 800, 1000, "100", 1000, 1000},   // one step below: cell 800 wide
    PriceCase{"basic", 2, 1, 1, "100", 1000, 1000},       // extrapolated cell of size 0: not scaled
    // A step rounded past the request never raises the price above the
    // smallest cell: 350 x (420 x 860) / (300 x 900) would be 468.22.
    PriceCase{"smallcell", 2, 420, 860, "350", 600, 900},
    PriceCase{"smallcell", 2, 500, 900, "291.6667", 600, 900},
    // The area of the extrapolated cell as a whole, not capped per axis:
    // 350 x (450 x 700) / (600 x 600), width steps 0 and height steps -1.
    PriceCase{"threebythree", 2, 450, 700, "306.25", 600, 900},
    PriceCase{"threebythree", 2, 580, 880, "330.8148", 600, 900},   // less than half a step below: plain area
    // Narrower than the table but above it in height: the cap is the
    // extrapolated cell (150 + one step of 50), not the corner cell.
    PriceCase{"basic", 2, 850, 1400, "200", 1000, 1200},
    PriceCase{"basic", 2, 700, 1400, "175", 1000, 1200}));

// Mode 2 with one side below the table and the other not: the cap on the
// cell's price holds only for a window that fits inside the cell priced (the
// chosen cell, grown by any steps above the table); a window wider or taller
// than it is priced by its area.
INSTANTIATE_TEST_SUITE_P(PartlyBelow, TablePrices, ::testing::Values(
    PriceCase{"onecell250", 2, 3000, 999, "749.25", 1000, 1000},
    PriceCase{"onecell250", 2, 999, 3000, "749.25", 1000, 1000},
    PriceCase{"onecell250", 2, 1500, 700, "262.5", 1000, 1000},
    PriceCase{"onecell250", 2, 1000, 700, "175", 1000, 1000},
    PriceCase{"onecell250", 2, 700, 700, "122.5", 1000, 1000},
    PriceCase{"threebythree", 2, 1320, 880, "484", 1200, 900},    // 450 x (1320 x 880) / (1200 x 900)
    PriceCase{"threebythree", 2, 1000, 880, "434.5679", 900, 900},   // wider than the 900 column
    // Taller than the chosen cell, narrower than the table: 350 x (420 x 1000) / (300 x 900).
    PriceCase{"threebythree", 2, 420, 1000, "544.4444", 600, 900},
    // Taller than the cell grown by one step of height (1400): 200 x (850 x 1450) / (800 x 1400).
    PriceCase{"basic", 2, 850, 1450, "220.0893", 1000, 1200}));

INSTANTIATE_TEST_SUITE_P(Marks, TablePrices, ::testing::Values(
    PriceCase{"noguarantee", 0, 1200, 1000, "250", 1200, 1000, NoGuarantee},
    PriceCase{"noguarantee", 2, 1300, 1000, "371.4286", 1200, 1000, NoGuarantee},   // (250 + 150) x 1300/1400
    PriceCase{"noguarantee", 1, 1100, 1000, "250", 1200, 1000, NoGuarantee},
    PriceCase{"impossible", 0, 1200, 1200, "0", 1200, 1200, Impossible},
    // Stored -1 stays impossible when extrapolated or scaled.
    PriceCase{"impossible", 1, 1500, 1500, "0", 1200, 1200, Impossible},
    PriceCase{"impossible", 2, 1150, 1150, "0", 1200, 1200, Impossible},
    // A step that needs a -1 neighbour cannot be formed: refused, not guessed.
    PriceCase{"minusone", 1, 1500, 1000, "0", 1400, 1000, Impossible},
    PriceCase{"minusonebeforelast", 0, 2500, 1000, "0", 2000, 1000, Impossible},
    PriceCase{"minusone", 3, 1500, 1000, "120", 1400, 1000}));   // no step taken: priced

INSTANTIATE_TEST_SUITE_P(Degenerate, TablePrices, ::testing::Values(
    PriceCase{"onecolumn", 1, 1500, 1100, "150", 1000, 1200},
    PriceCase{"onecolumn", 2, 1500, 1000, "150", 1000, 1000},
    PriceCase{"onecolumn", 2, 500, 1000, "50", 1000, 1000},
    PriceCase{"onecolumn", 0, 500, 1400, "200", 1000, 1200},   // heights still extrapolate
    PriceCase{"onerow", 1, 1000, 2000, "100", 1000, 1000},
    PriceCase{"onerow", 3, 1300, 500, "110", 1200, 1000},
    PriceCase{"onecell", 2, 2000, 500, "100", 1000, 1000},
    PriceCase{"onecell", 0, 1, 99999, "100", 1000, 1000},
    PriceCase{"incomplete", 1, 1300, 1000, "0", 1400, 1000, Impossible},
    PriceCase{"incomplete", 0, 1200, 1200, "0", 1200, 1200, Impossible},
    PriceCase{"incomplete", 1, 1500, 1200, "0", 1400, 1200, Impossible},   // neighbour missing
    PriceCase{"incomplete", 3, 1300, 1300, "0", 1200, 1200, Impossible},
    PriceCase{"incomplete", 3, 1100, 1300, "150", 1000, 1200},
    PriceCase{"zerowidth", 2, 100, 1000, "50", 0, 1000},
    PriceCase{"zerowidth", 2, 500, 1000, "50", 1000, 1000},
    PriceCase{"empty", 1, 1000, 1000, "0", 0, 0}));

TEST(TablePriceLimits, OutsideIsRefusedWidthFirst)
{
    struct { int w, h, textId; } cases[] = {
        {1401, 1000, 279}, {1000, 1201, 280}, {999, 1000, 279}, {1000, 999, 280}, {1500, 1500, 279}, {900, 1300, 280},
    };
    for (const auto& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            const TablePrice p = cenaZTabeli(Basic, c.w, c.h, mode, 1);
            EXPECT_EQ(p.errorTextId, c.textId) << c.w << "x" << c.h;
            EXPECT_TRUE(p.cena.isZero());
            EXPECT_EQ(p.szerTab, 0);
            EXPECT_EQ(p.wysTab, 0);
        }
    }
    EXPECT_EQ(cenaZTabeli(Basic, 1000, 1000, 0, 1).errorTextId, 0);
    EXPECT_EQ(cenaZTabeli(Basic, 1400, 1200, 1, 1).cena, money("170"));

    TTabClass table(Basic);
    table.szerokosc = 1401;
    table.wysokosc = 1000;
    table.ograniczenia = 1;
    try {
        table.wycen();
        FAIL();
    } catch (const TableRangeError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("Szerokość poza zakresem cennika."));
    }
}

TEST(TablePriceLimits, ZeroSizeIsNotLookedUp)
{
    for (const auto& [w, h] : {std::pair{0, 1000}, std::pair{1000, 0}, std::pair{0, 0}}) {
        const TablePrice p = cenaZTabeli(Basic, w, h, 1, 1);
        EXPECT_TRUE(p.cena.isZero());
        EXPECT_TRUE(p.error.isEmpty());
        EXPECT_EQ(p.szerTab, 0);
        EXPECT_EQ(p.wysTab, 0);
    }
}

TEST(TablePriceLimits, HugeRequestsFailInsteadOfOverflowing)
{
    const auto steep = grid({1, 2}, {1}, {"0", "900000000000"});
    const TablePrice p = cenaZTabeli(steep, 2000000000, 1, 1, 0);
    EXPECT_FALSE(p.error.isEmpty());
    EXPECT_TRUE(p.cena.isZero());
    // Extreme sizes on an ordinary table stay in range.
    EXPECT_EQ(cenaZTabeli(Basic, 2147483647, 1000, 0, 0).error, QString());
    EXPECT_EQ(cenaZTabeli(Basic, -2147483647 - 1, 1000, 2, 0).cena, money("100"));
}

TEST(TableGrid, LaysCellsOutByWidthAndHeight)
{
    const TTabClass t(Tables.at("incomplete"));
    ASSERT_EQ(t.rowCount(), 2);
    ASSERT_EQ(t.columnCount(), 3);
    EXPECT_EQ(t.min_szer(), 1000);
    EXPECT_EQ(t.max_szer(), 1400);
    EXPECT_EQ(t.min_wys(), 1000);
    EXPECT_EQ(t.max_wys(), 1200);
    EXPECT_TRUE(t.cell(1, 2).stored);
    EXPECT_EQ(t.cell(1, 2).cena, money("170"));
    EXPECT_FALSE(t.cell(1, 1).stored);
    EXPECT_EQ(t.cell(1, 1).szer, 1200);
    EXPECT_FALSE(t.cell(0, 2).stored);
}

} // namespace
