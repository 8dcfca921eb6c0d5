#pragma once
// The logic of the price-table grid, without a screen: a dataset with the
// fields SZER and WYS (integers), CENA (price) and optionally KOLOR (colour)
// shown as a two-dimensional table. Row 0 holds the widths, column 0 the
// heights, every other cell the price of the dataset row with that width and
// height; cells are ordered by height, then width, whatever the dataset's order.
//
// Widths and heights are SMALLINT values from 1 to 32767; an operation that
// would make one that exists, 0 or beyond that range changes nothing and
// says why. A pasted text is checked whole before any row is replaced.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zdb { class Dataset; }

// One price cell.
struct TCell {
    int SZER = 0;
    int WYS = 0;
    bool Selected = false;
    bool cechy = false;     // set by the grid's user: the cell carries forced feature items
    int kolor = 0xFFFFFF;   // the cell's colour ($BBGGRR)
};

// Text ids of the model's messages.
enum DBTabGridText : int {
    kTxtTabRozmiarIstnieje = 9770,
    kTxtTabRozmiarPozaZakresem = 9771,
    kTxtTabWklejanieProstokat = 9772,
    kTxtTabWklejanieNaglowki = 9773,
};

class TDBTabModel {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 32767;

    void setDataset(zdb::Dataset* ds) { m_ds = ds; }
    zdb::Dataset* dataset() const { return m_ds; }

    // Reads the dataset (opening it when closed); false when it cannot be opened.
    bool fill();
    void clear();

    int colCount() const { return static_cast<int>(m_widths.size()) + 1; }
    int rowCount() const { return static_cast<int>(m_heights.size()) + 1; }
    const std::vector<int>& widths() const { return m_widths; }
    const std::vector<int>& heights() const { return m_heights; }
    bool hasKolor() const { return m_hasKolor; }
    // The cell's text: widths in row 0, heights in column 0, prices elsewhere; "" for the corner or a missing cell.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& t);
    // The cell object of a price cell (null for headers and missing cells).
    TCell* cell(int col, int row);
    const TCell* cell(int col, int row) const;

    // Raised for every price cell while filling, with that cell's dataset row current.
    std::function<void(int col, int row)> onLoad;

    // Makes the dataset row of a cell current (headers: the first row with that width or height).
    bool locateCell(int col, int row);

    // Marks.
    void selectAll();
    void clearMarks();
    int selCount() const;

    // The width a new column after `selCol` gets (0 = the header column); the
    // error text and nullopt when it would exist or leave the range.
    std::optional<int> newWidth(int selCol, QString* error) const;
    std::optional<int> newHeight(int selRow, QString* error) const;
    bool insCol(int selCol, QString* error);
    bool insRow(int selRow, QString* error);
    // Deletes the column (row) of the dataset's current row.
    void delCol();
    void delRow();
    // Changes a width (height) in every row; refused when the new one exists or is out of range.
    bool changeWidth(int oldWidth, int newWidth, QString* error);
    bool changeHeight(int oldHeight, int newHeight, QString* error);
    // Writes a price into the cell's dataset row (edit, post); on a refusal the
    // row edit is cancelled and the error returned.
    bool setPrice(int col, int row, double price, QString* error);
    double price(int col, int row) const;

    // All cells, header row and column included, tab separated, every row ended by a line feed.
    QString copyText() const;
    // Replaces all rows by the pasted table; refused (nothing changed) unless it is a rectangle
    // whose width and height headers are distinct whole numbers in range.
    bool paste(const QString& text, QString* error);

    // Price texts: two decimals with the program's decimal separator; reads '.' or ','.
    static QString priceText(double v);
    static std::optional<double> parseNumber(const QString& s);

private:
    struct Entry { int szer, wys; double cena; int kolor; };
    std::vector<Entry> readRows() const;
    void insertRow(int szer, int wys, double cena);
    bool checkNewSize(int v, const std::vector<int>& existing, QString* error) const;
    // Gives every cell of the width or height `oldSize` (field SZER or WYS) the size `newSize`.
    bool changeSize(const QString& field, int oldSize, int newSize, const std::vector<int>& existing, QString* error);
    // Runs `change` on the rows with their views still; an error cancels a
    // pending row and is given back. The grid is read again either way.
    // False when the change refused or failed.
    bool applyChange(const std::function<bool()>& change, QString* error);
    // Deletes every cell of the current cell's width (SZER) or height (WYS).
    void deleteLine(const QString& field);

    zdb::Dataset* m_ds = nullptr;
    std::vector<int> m_widths, m_heights;
    std::map<std::pair<int, int>, TCell> m_cells;      // (col, row)
    std::map<std::pair<int, int>, QString> m_texts;    // price texts by (col, row)
    bool m_hasKolor = false;
};
