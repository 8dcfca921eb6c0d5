#include "documents/model/UTabClass.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

enum class Rounding { Up, Down, HalfUp, HalfDown };

// q = d / step rounded as asked; d >= 0, step > 0. Integer arithmetic, so a
// half is exactly a half.
std::int64_t roundedSteps(std::int64_t d, std::int64_t step, Rounding rounding)
{
    const std::int64_t q = d / step, r = d % step;
    switch (rounding) {
    case Rounding::Up: return q + (r > 0 ? 1 : 0);
    case Rounding::Down: return q;
    case Rounding::HalfUp: return q + (2 * r >= step ? 1 : 0);
    case Rounding::HalfDown: return q + (2 * r > step ? 1 : 0);
    }
    return q;
}

// Index of the width (or height) to use for a requested size.
int chooseIndex(const std::vector<int>& sizes, std::int64_t x, int mode)
{
    const int last = int(sizes.size()) - 1;
    if (mode == 1) {   // the first size >= x, else the last
        for (int i = 0; i <= last; ++i)
            if (sizes[std::size_t(i)] >= x) return i;
        return last;
    }
    if (mode == 3) {   // the last size <= x; below the table the first
        for (int i = last; i >= 0; --i)
            if (sizes[std::size_t(i)] <= x) return i;
        return 0;
    }
    // The nearest size; on a tie the larger one.
    int best = 0;
    std::int64_t bestDiff = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i <= last; ++i) {
        const std::int64_t diff = std::llabs(std::int64_t(sizes[std::size_t(i)]) - x);
        if (diff <= bestDiff) { best = i; bestDiff = diff; }
    }
    return best;
}

__int128 absRaw(const Currency& c) { return c.raw() < 0 ? -__int128(c.raw()) : __int128(c.raw()); }

bool usableForStep(const TTabClass::Cell& c)
{
    return c.stored && c.cena != Currency::fromInt(-1);
}

// Extrapolation along one axis: the number of steps beyond (positive) or
// below (negative) the table, the size of one step and the price of one step.
struct Extrapolation {
    std::int64_t steps = 0;
    std::int64_t step = 0;
    __int128 stepPrice = 0;
};

} // namespace

void TTabClass::load(const std::vector<PriceTableRow>& rows)
{
    m_widths.clear();
    m_heights.clear();
    m_cells.clear();
    for (const PriceTableRow& r : rows) {
        m_widths.push_back(r.szer);
        m_heights.push_back(r.wys);
    }
    std::sort(m_widths.begin(), m_widths.end());
    m_widths.erase(std::unique(m_widths.begin(), m_widths.end()), m_widths.end());
    std::sort(m_heights.begin(), m_heights.end());
    m_heights.erase(std::unique(m_heights.begin(), m_heights.end()), m_heights.end());

    m_cells.resize(m_widths.size() * m_heights.size());
    for (std::size_t row = 0; row < m_heights.size(); ++row)
        for (std::size_t col = 0; col < m_widths.size(); ++col) {
            Cell& c = m_cells[row * m_widths.size() + col];
            c.szer = m_widths[col];
            c.wys = m_heights[row];
        }
    // A later row for the same size replaces an earlier one.
    for (const PriceTableRow& r : rows) {
        const auto col = std::lower_bound(m_widths.begin(), m_widths.end(), r.szer) - m_widths.begin();
        const auto row = std::lower_bound(m_heights.begin(), m_heights.end(), r.wys) - m_heights.begin();
        Cell& c = m_cells[std::size_t(row) * m_widths.size() + std::size_t(col)];
        c.cena = r.cena;
        c.stored = true;
    }
}

void TTabClass::wycen()
{
    cena = Currency();
    oznaczenie = TableCellMark::Normal;
    szer_tab = 0;
    wys_tab = 0;
    if (m_cells.empty()) return;

    const std::int64_t W = szerokosc, H = wysokosc;
    if (ograniczenia == 1) {
        if (W > max_szer()) throw TableRangeError(MsgWidthOutOfRange.id, QString::fromUtf8(MsgWidthOutOfRange.text));
        if (H > max_wys()) throw TableRangeError(MsgHeightOutOfRange.id, QString::fromUtf8(MsgHeightOutOfRange.text));
        if (W < min_szer()) throw TableRangeError(MsgWidthOutOfRange.id, QString::fromUtf8(MsgWidthOutOfRange.text));
        if (H < min_wys()) throw TableRangeError(MsgHeightOutOfRange.id, QString::fromUtf8(MsgHeightOutOfRange.text));
    }

    const int mode = TrybWyceny <= 3 ? TrybWyceny : 0;
    const Rounding above = mode == 1 ? Rounding::Up : (mode == 3 ? Rounding::Down : Rounding::HalfUp);
    const Rounding below = (mode == 0 || mode == 2) ? Rounding::HalfDown : Rounding::Down;
    const int col = chooseIndex(m_widths, W, mode);
    const int row = chooseIndex(m_heights, H, mode);
    const int lastCol = columnCount() - 1;
    const int lastRow = rowCount() - 1;

    // Beyond the table the price grows by the difference of the last two
    // cells per step; below it the price stays, but the steps count for the
    // area of mode 2. A table with a single width (height) is not extrapolated
    // in that direction. A step whose two cells are not both priced (one
    // cannot be made or is missing) cannot be formed: the size is refused as
    // one that cannot be made rather than priced by a guess.
    Extrapolation w, h;
    bool stepImpossible = false;
    if (W > max_szer() && lastCol >= 1) {
        const Cell& c1 = cell(row, lastCol);
        const Cell& c0 = cell(row, lastCol - 1);
        w.step = std::int64_t(m_widths[std::size_t(lastCol)]) - m_widths[std::size_t(lastCol - 1)];
        w.steps = roundedSteps(W - max_szer(), w.step, above);
        if (usableForStep(c1) && usableForStep(c0)) w.stepPrice = absRaw(c1.cena) - absRaw(c0.cena);
        else if (w.steps > 0) stepImpossible = true;
    } else if (W < min_szer() && lastCol >= 1) {
        w.step = std::int64_t(m_widths[1]) - m_widths[0];
        w.steps = -roundedSteps(min_szer() - W, w.step, below);
    }
    if (H > max_wys() && lastRow >= 1) {
        const Cell& c1 = cell(lastRow, col);
        const Cell& c0 = cell(lastRow - 1, col);
        h.step = std::int64_t(m_heights[std::size_t(lastRow)]) - m_heights[std::size_t(lastRow - 1)];
        h.steps = roundedSteps(H - max_wys(), h.step, above);
        if (usableForStep(c1) && usableForStep(c0)) h.stepPrice = absRaw(c1.cena) - absRaw(c0.cena);
        else if (h.steps > 0) stepImpossible = true;
    } else if (H < min_wys() && lastRow >= 1) {
        h.step = std::int64_t(m_heights[1]) - m_heights[0];
        h.steps = -roundedSteps(min_wys() - H, h.step, below);
    }

    const Cell& chosen = cell(row, col);
    szer_tab = chosen.szer;
    wys_tab = chosen.wys;
    if (!chosen.stored || chosen.cena == Currency::fromInt(-1)) {
        oznaczenie = TableCellMark::Impossible;
        return;
    }
    if (stepImpossible) {
        oznaczenie = TableCellMark::Impossible;
        return;
    }
    if (chosen.cena < Currency()) oznaczenie = TableCellMark::NoGuarantee;

    // Steps below the table carry no price.
    __int128 price = absRaw(chosen.cena);
    if (w.steps > 0) price += w.stepPrice * w.steps;
    if (h.steps > 0) price += h.stepPrice * h.steps;
    // Falling prices extrapolated down to nothing or below give no price to
    // sell at: the size is refused like one that cannot be made.
    if (price <= 0 && price < absRaw(chosen.cena)) {
        oznaczenie = TableCellMark::Impossible;
        return;
    }

    if (mode == 2) {
        // Price per square metre of the chosen (or extrapolated) cell. A
        // dimension whose request or cell size is not positive is not scaled.
        std::int64_t wn = W, wd = std::int64_t(chosen.szer) + w.steps * w.step;
        std::int64_t hn = H, hd = std::int64_t(chosen.wys) + h.steps * h.step;
        if (wn <= 0 || wd <= 0) wn = wd = 1;
        if (hn <= 0 || hd <= 0) hn = hd = 1;
        const __int128 limit = std::numeric_limits<std::int64_t>::max();
        if (price > limit || price < -limit) throw std::overflow_error("Table price out of range");
        const __int128 cellPrice = price;
        price = divideHalfEven128(price * wn * hn, __int128(wd) * hd);
        // A window that fits inside the cell whose price was taken (the chosen
        // cell, grown by the steps above the table) never costs more than
        // that cell: below the table a step rounded past the request may make
        // the scaled area smaller than the request. A window wider or taller
        // than that cell is priced by its area.
        const std::int64_t cellW = std::int64_t(chosen.szer) + std::max<std::int64_t>(w.steps, 0) * w.step;
        const std::int64_t cellH = std::int64_t(chosen.wys) + std::max<std::int64_t>(h.steps, 0) * h.step;
        if (W <= cellW && H <= cellH && price > cellPrice) price = cellPrice;
    }
    if (price > std::numeric_limits<std::int64_t>::max()) throw std::overflow_error("Table price out of range");
    cena = Currency::fromRaw(std::int64_t(price));
}

TablePrice cenaZTabeli(const std::vector<PriceTableRow>& rows, int szer, int wys, int trybWyceny, int ograniczenia)
{
    TablePrice result;
    if (szer == 0 || wys == 0) return result;
    TTabClass table(rows);
    table.szerokosc = szer;
    table.wysokosc = wys;
    table.TrybWyceny = std::uint8_t(std::clamp(trybWyceny, 0, 255));
    table.ograniczenia = std::uint8_t(std::clamp(ograniczenia, 0, 255));
    try {
        table.wycen();
    } catch (const TableRangeError& e) {
        result.errorTextId = e.textId();
        result.error = e.text();
        return result;
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    result.cena = table.cena;
    result.mark = table.oznaczenie;
    result.szerTab = table.szer_tab;
    result.wysTab = table.wys_tab;
    return result;
}
