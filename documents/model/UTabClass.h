#pragma once
// Price tables: one price per width x height (TABELATYP per system and type,
// TABELACENNIK per price-list item). TTabClass holds one table as a grid and
// finds the price for a requested size in one of four lookup modes
// (USTAWIENIA.SPOSOB_WYCENY), extrapolating beyond the largest sizes and, in
// mode 2, scaling by area.
//
// A stored price of -1 marks a size that cannot be made; any other negative
// price marks a cell sold without guarantee. The mark is taken from the chosen
// cell as stored, before extrapolation and scaling, and the price is then
// computed from the cell's absolute value.

#include "platform/db/Currency.h"

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// One row of a price table (SZER and WYS in mm, CENA as stored).
struct PriceTableRow {
    int szer = 0;
    int wys = 0;
    Currency cena;
};

enum class TableCellMark {
    Normal,
    NoGuarantee,   // stored price negative (but not -1): priced, with a warning
    Impossible     // stored price -1, or no price stored for the chosen cell, or an
                   // extrapolation that needs such a cell or falls to 0 or below: price 0
};

// A request outside the table while limits are on. `textId` and `text` are
// the translation key and the Polish text of the message.
class TableRangeError : public std::runtime_error {
public:
    TableRangeError(int textId, const QString& text)
        : std::runtime_error(text.toStdString()), m_textId(textId), m_text(text) {}
    int textId() const { return m_textId; }
    const QString& text() const { return m_text; }

private:
    int m_textId;
    QString m_text;
};

// Messages of table pricing: translation key and Polish text.
struct TableMessage {
    int id;
    const char* text;   // UTF-8
};
inline constexpr TableMessage MsgWidthOutOfRange{279, "Szerokość poza zakresem cennika."};
inline constexpr TableMessage MsgHeightOutOfRange{280, "Wysokość poza zakresem cennika."};
inline constexpr TableMessage MsgImpossible{382, "OKNO NIEMOŻLIWE DO WYKONANIA !!! ZMIEŃ WYMIARY !!!"};
inline constexpr TableMessage MsgNoGuarantee{414, "OKNO BEZ GWARANCJI!!!"};
inline constexpr TableMessage MsgEmptyTable{551, "Tabela cen jest pusta."};

class TTabClass {
public:
    struct Cell {
        int szer = 0;
        int wys = 0;
        Currency cena;
        bool stored = false;   // false: the table has no row for this width and height
    };

    TTabClass() = default;
    // Builds the grid from the table's rows, in any order.
    explicit TTabClass(const std::vector<PriceTableRow>& rows) { load(rows); }
    void load(const std::vector<PriceTableRow>& rows);

    // Request, set by the caller.
    int szerokosc = 0;
    int wysokosc = 0;
    std::uint8_t TrybWyceny = 0;   // 0..3; other values work as 0
    std::uint8_t ograniczenia = 0; // 1: a request outside the table is refused

    // Computes cena, oznaczenie, szer_tab and wys_tab for szerokosc x wysokosc.
    // Throws TableRangeError when limits are on and the request is outside the
    // table, std::overflow_error when the price does not fit.
    void wycen();

    // Result.
    Currency cena;                        // >= 0; 0 for an impossible size
    TableCellMark oznaczenie = TableCellMark::Normal;
    int szer_tab = 0;                     // SZER and WYS of the cell that was used
    int wys_tab = 0;

    // Grid: rows by ascending height, columns by ascending width. Every row
    // has a cell for every width of the table; cells the table does not fill
    // have stored == false and carry their column's width and row's height.
    int rowCount() const { return int(m_heights.size()); }
    int columnCount() const { return int(m_widths.size()); }
    const Cell& cell(int row, int column) const { return m_cells[std::size_t(row) * m_widths.size() + std::size_t(column)]; }
    bool isEmpty() const { return m_cells.empty(); }
    int min_szer() const { return m_widths.empty() ? 0 : m_widths.front(); }
    int max_szer() const { return m_widths.empty() ? 0 : m_widths.back(); }
    int min_wys() const { return m_heights.empty() ? 0 : m_heights.front(); }
    int max_wys() const { return m_heights.empty() ? 0 : m_heights.back(); }

private:
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    std::vector<Cell> m_cells;
};

// Table price of one size, the decisions of a priced lookup without its
// message boxes: a width or height of 0 gives 0 without a lookup; a refused
// request gives 0 with `error` set; an impossible cell gives 0 with
// mark Impossible; a no-guarantee cell gives its positive price with mark
// NoGuarantee. szerTab and wysTab name the chosen cell (0 when no lookup ran
// or it was refused).
struct TablePrice {
    Currency cena;
    TableCellMark mark = TableCellMark::Normal;
    int szerTab = 0;
    int wysTab = 0;
    int errorTextId = 0;   // translation key of `error`, 0 for an untranslated text
    QString error;         // empty when the lookup was not refused
};

TablePrice cenaZTabeli(const std::vector<PriceTableRow>& rows, int szer, int wys, int trybWyceny, int ograniczenia);
