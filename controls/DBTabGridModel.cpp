/*
 * Turns dataset rows into a grid and grid operations back into row edits. The dataset holds the
 * data: fill derives sorted widths and heights, cells and price texts from it, and whatever
 * changes the table's shape edits rows first and then fills again. That renumbers cells and drops
 * their marks. setPrice is the exception, replacing one text in place. Grid positions count from 1
 * because 0 is the header, so position n belongs to element n - 1 of the size vectors.
 */
#include "controls/DBTabGridModel.h"

#include "common/Money.h"
#include "common/Translate.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guarded.h"

#include <algorithm>
#include <cmath>
#include <set>

QString TDBTabModel::priceText(double v)
{
    QString s = QString::number(v, 'f', 2);
    s.replace(QLatin1Char('.'), ProgramMoneyFormat().decimalSeparator);
    return s;
}

std::optional<double> TDBTabModel::parseNumber(const QString& s)
{
    QString t = s.trimmed();
    // Both separators become a point, so "12,50" gives 12.5. An empty text or one with two
    // separators, such as "1.234,5", gives nullopt.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void TDBTabModel::clear()
{
    m_widths.clear();
    m_heights.clear();
    m_cells.clear();
    m_texts.clear();
}

std::vector<TDBTabModel::Entry> TDBTabModel::readRows() const
{
    std::vector<Entry> rows;
    const int si = m_ds->fieldIndex(QStringLiteral("SZER")), wi = m_ds->fieldIndex(QStringLiteral("WYS"));
    const int ci = m_ds->fieldIndex(QStringLiteral("CENA")), ki = m_ds->fieldIndex(QStringLiteral("KOLOR"));
    for (int r = 0; r < m_ds->recordCount(); ++r) {
        Entry e;
        e.szer = m_ds->valueAt(r, si).toInt();
        e.wys = m_ds->valueAt(r, wi).toInt();
        e.cena = m_ds->valueAt(r, ci).toDouble();
        const QVariant k = ki >= 0 ? m_ds->valueAt(r, ki) : QVariant();
        // Without a KOLOR field, or with a null in it, the cell is white.
        e.kolor = k.isValid() && !k.isNull() ? k.toInt() : 0xFFFFFF;
        rows.push_back(e);
    }
    return rows;
}

bool TDBTabModel::fill()
{
    // Done before the checks, so a failed fill leaves an empty table and not the previous one.
    clear();
    if (!m_ds) return false;
    try {
        if (!m_ds->isOpen()) m_ds->open();
    } catch (const std::exception&) {
        return false;
    }
    m_hasKolor = m_ds->hasField(QStringLiteral("KOLOR"));
    const std::vector<Entry> rows = readRows();
    // The sets sort the sizes and remove repeats. Rows of 200x100, 100x100 and 200x50 give widths
    // 100, 200 and heights 50, 100.
    std::set<int> ws, hs;
    for (const Entry& e : rows) {
        ws.insert(e.szer);
        hs.insert(e.wys);
    }
    m_widths.assign(ws.begin(), ws.end());
    m_heights.assign(hs.begin(), hs.end());
    for (const Entry& e : rows) {
        // lower_bound gives the offset in the sorted sizes and 1 is added for the header: with
        // widths 100 and 200, width 200 has offset 1 and lands in column 2.
        const int col = static_cast<int>(std::lower_bound(m_widths.begin(), m_widths.end(), e.szer) - m_widths.begin()) + 1;
        const int row = static_cast<int>(std::lower_bound(m_heights.begin(), m_heights.end(), e.wys) - m_heights.begin()) + 1;
        TCell c;
        c.SZER = e.szer;
        c.WYS = e.wys;
        c.kolor = e.kolor;
        // If two rows share the same width and height, the later one replaces the earlier in the
        // grid.
        m_cells[{col, row}] = c;
        m_texts[{col, row}] = priceText(e.cena);
    }
    if (onLoad) {
        zdb::ControlsDisabled off{m_ds};
        const int keep = m_ds->recNo();
        // The handler must not cause another fill or clear, since that would destroy the map being
        // iterated.
        for (const auto& [pos, c] : m_cells) {
            if (locateCell(pos.first, pos.second)) onLoad(pos.first, pos.second);
        }
        // Puts the dataset back on its earlier record, limited to the last one in case the handler
        // removed rows.
        if (keep >= 0 && !m_ds->isEmpty()) m_ds->setRecNo(std::min(keep, m_ds->recordCount() - 1));
    }
    return true;
}

QString TDBTabModel::text(int col, int row) const
{
    if (col == 0 && row == 0) return QString();
    if (row == 0) return col - 1 < static_cast<int>(m_widths.size()) ? QString::number(m_widths[static_cast<size_t>(col - 1)]) : QString();
    if (col == 0) return row - 1 < static_cast<int>(m_heights.size()) ? QString::number(m_heights[static_cast<size_t>(row - 1)]) : QString();
    auto it = m_texts.find({col, row});
    return it == m_texts.end() ? QString() : it->second;
}

void TDBTabModel::setText(int col, int row, const QString& t)
{
    // Headers and positions without a cell are ignored, so m_texts gains no entry that m_cells
    // lacks.
    if (col > 0 && row > 0 && m_cells.count({col, row})) m_texts[{col, row}] = t;
}

TCell* TDBTabModel::cell(int col, int row)
{
    // The pointer stays valid until the next clear or fill, so it must not be kept across an
    // operation that reads the table again.
    auto it = m_cells.find({col, row});
    return it == m_cells.end() ? nullptr : &it->second;
}

const TCell* TDBTabModel::cell(int col, int row) const
{
    auto it = m_cells.find({col, row});
    return it == m_cells.end() ? nullptr : &it->second;
}

bool TDBTabModel::locateCell(int col, int row)
{
    if (!m_ds || !m_ds->isOpen()) return false;
    try {
        if (const TCell* c = cell(col, row))
            return m_ds->locate(QStringLiteral("SZER;WYS"), {c->SZER, c->WYS});
        if (row == 0 && col > 0 && col < colCount()) return m_ds->locate(QStringLiteral("SZER"), m_widths[static_cast<size_t>(col - 1)]);
        if (col == 0 && row > 0 && row < rowCount()) return m_ds->locate(QStringLiteral("WYS"), m_heights[static_cast<size_t>(row - 1)]);
    } catch (const std::exception&) {
    }
    // A search that throws counts as not found.
    return false;
}

void TDBTabModel::selectAll()
{
    for (auto& [pos, c] : m_cells) c.Selected = true;
}

void TDBTabModel::clearMarks()
{
    for (auto& [pos, c] : m_cells) c.Selected = false;
}

int TDBTabModel::selCount() const
{
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(), [](const auto& p) { return p.second.Selected; }));
}

bool TDBTabModel::checkNewSize(int v, const std::vector<int>& existing, QString* error) const
{
    if (v < kMinSize || v > kMaxSize) {
        if (error) *error = Translate(QStringLiteral("Wymiar %1 jest poza zakresem 1..32767"), kTxtTabRozmiarPozaZakresem).arg(v);
        return false;
    }
    if (std::find(existing.begin(), existing.end(), v) != existing.end()) {
        if (error) *error = Translate(QStringLiteral("Wymiar %1 już jest w tabeli"), kTxtTabRozmiarIstnieje).arg(v);
        return false;
    }
    return true;
}

namespace {

// The text of an error of the table's rows in the interface language; a
// price the table refuses is named as the grid shows it.
QString tekstBledu(std::exception& e)
{
    // The caption has to be set on the exception before errorText builds the message from it.
    if (auto* f = dynamic_cast<zdb::FieldValueError*>(&e); f && f->field() == QLatin1String("CENA"))
        f->setCaption(Translate(QStringLiteral("Cena"), 110));
    return platform::errorText(e);
}

// The new size after index `sel` (0 = header) of `sizes`.
long long nextSize(const std::vector<int>& sizes, int sel)
{
    const int n = static_cast<int>(sizes.size());
    if (n == 0) return 100;
    // Past the last size the latest step is repeated: 100, 200, 400 with sel 3 gives 400 + 200 =
    // 600. The sum is formed in long long, so it cannot overflow int.
    if (sel >= n) {
        const long long last = sizes[static_cast<size_t>(n - 1)];
        const long long prev = n >= 2 ? sizes[static_cast<size_t>(n - 2)] : -1;
        return last + (last - prev);
    }
    // Otherwise the middle of the gap is taken: for 100, 200, 400, sel 1 gives 150 and sel 0 gives
    // 50. Between 100 and 101 the halved gap is 0, so the result is 100, which checkNewSize then
    // refuses as existing.
    const long long cur = sel == 0 ? 0 : sizes[static_cast<size_t>(sel - 1)];
    return cur + (sizes[static_cast<size_t>(sel)] - cur) / 2;
}

}  // namespace

std::optional<int> TDBTabModel::newWidth(int selCol, QString* error) const
{
    // The selection may lie beyond a table that has since shrunk, so it is limited to existing
    // columns first.
    const long long w = nextSize(m_widths, std::clamp(selCol, 0, colCount() - 1));
    const int v = static_cast<int>(std::clamp<long long>(w, INT_MIN, INT_MAX));
    if (!checkNewSize(v, m_widths, error)) return std::nullopt;
    return v;
}

std::optional<int> TDBTabModel::newHeight(int selRow, QString* error) const
{
    const long long h = nextSize(m_heights, std::clamp(selRow, 0, rowCount() - 1));
    const int v = static_cast<int>(std::clamp<long long>(h, INT_MIN, INT_MAX));
    if (!checkNewSize(v, m_heights, error)) return std::nullopt;
    return v;
}

void TDBTabModel::insertRow(int szer, int wys, double cena)
{
    // Appends and posts one row at a time; an exception passes to the caller, which cancels the
    // pending row.
    m_ds->append();
    m_ds->field(QStringLiteral("SZER")).setInteger(szer);
    m_ds->field(QStringLiteral("WYS")).setInteger(wys);
    m_ds->field(QStringLiteral("CENA")).setDouble(cena);
    if (m_hasKolor) m_ds->field(QStringLiteral("KOLOR")).setInteger(0xFFFFFF);
    m_ds->post();
}

bool TDBTabModel::applyChange(const std::function<bool()>& change, QString* error)
{
    if (!m_ds || !m_ds->isOpen()) return false;
    bool done = false;
    try {
        zdb::ControlsDisabled off{m_ds};
        done = change();
    } catch (std::exception& e) {
        // A cancel that fails itself must not replace the first error, so its exception is
        // swallowed.
        try { if (m_ds->isEditing()) m_ds->cancel(); } catch (const std::exception&) {}
        if (error) *error = tekstBledu(e);
    }
    // cancel concerns just the pending row; rows posted before the failure are not undone here, so
    // the grid is read again to show what the dataset now holds.
    fill();
    return done;
}

bool TDBTabModel::insCol(int selCol, QString* error)
{
    return applyChange([&] {
        // Without heights there is nothing to build a column from, so the table starts as a single
        // 100x100 cell with price 0.
        if (m_heights.empty()) {
            insertRow(100, 100, 0);
            return true;
        }
        const auto w = newWidth(selCol, error);
        if (!w) return false;
        // A column is one row per height, so three heights mean three new rows. m_heights stays
        // untouched during the loop because applyChange fills after the change has returned.
        for (int h : m_heights) insertRow(*w, h, 0);
        return true;
    }, error);
}

bool TDBTabModel::insRow(int selRow, QString* error)
{
    return applyChange([&] {
        if (m_widths.empty()) {
            insertRow(100, 100, 0);
            return true;
        }
        const auto h = newHeight(selRow, error);
        if (!h) return false;
        // The counterpart of insCol: one row per existing width, all with the new height.
        for (int w : m_widths) insertRow(w, *h, 0);
        return true;
    }, error);
}

void TDBTabModel::deleteLine(const QString& field)
{
    if (!m_ds || !m_ds->isOpen() || m_ds->isEmpty()) return;
    {
        zdb::ControlsDisabled off{m_ds};
        // Read before the loop, because the first deletion already moves the dataset off the
        // chosen row.
        const int v = m_ds->field(field).asInteger();
        while (m_ds->locate(field, v)) m_ds->deleteRecord();
    }
    fill();
}

void TDBTabModel::delCol()
{
    deleteLine(QStringLiteral("SZER"));
}

void TDBTabModel::delRow()
{
    deleteLine(QStringLiteral("WYS"));
}

bool TDBTabModel::changeWidth(int oldWidth, int newWidth, QString* error)
{
    return changeSize(QStringLiteral("SZER"), oldWidth, newWidth, m_widths, error);
}

bool TDBTabModel::changeHeight(int oldHeight, int newHeight, QString* error)
{
    return changeSize(QStringLiteral("WYS"), oldHeight, newHeight, m_heights, error);
}

bool TDBTabModel::changeSize(const QString& field, int oldSize, int newSize, const std::vector<int>& existing,
                             QString* error)
{
    // Must come before checkNewSize, which would refuse the unchanged size as existing. It also
    // guarantees that the loop below ends.
    if (oldSize == newSize) return true;
    if (!checkNewSize(newSize, existing, error)) return false;
    return applyChange([&] {
        // A posted row no longer matches oldSize, so repeating the search reaches the remaining
        // rows until none is left.
        while (m_ds->locate(field, oldSize)) {
            m_ds->edit();
            m_ds->field(field).setInteger(newSize);
            m_ds->post();
        }
        return true;
    }, error);
}

bool TDBTabModel::setPrice(int col, int row, double price, QString* error)
{
    // Returns false without an error text when the cell has no entry or its row is not found.
    if (!cell(col, row) || !locateCell(col, row)) return false;
    try {
        m_ds->edit();
        m_ds->field(QStringLiteral("CENA")).setDouble(price);
        m_ds->post();
    } catch (std::exception& e) {
        try { if (m_ds->isEditing()) m_ds->cancel(); } catch (const std::exception&) {}
        if (error) *error = tekstBledu(e);
        return false;
    }
    // Taken back from the field and not from the argument, so the grid shows the price as the
    // field holds it.
    setText(col, row, priceText(m_ds->field(QStringLiteral("CENA")).asDouble()));
    return true;
}

double TDBTabModel::price(int col, int row) const
{
    // Works from the displayed text, so the result has two decimals at most as filled, and a
    // missing cell counts as 0.
    return parseNumber(text(col, row)).value_or(0.0);
}

QString TDBTabModel::copyText() const
{
    QString out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        // The corner is empty, so the first line starts with a tab, the layout paste expects.
        for (int c = 0; c < colCount(); ++c) cells << text(c, r);
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

bool TDBTabModel::paste(const QString& text, QString* error)
{
    if (!m_ds || !m_ds->isOpen()) return false;
    QString t = text;
    t.remove(QLatin1Char('\r'));
    // Without this the final line feed would split off an extra empty line, and the rectangle
    // check would refuse text made by copyText.
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    const QStringList lines = t.split(QLatin1Char('\n'));
    std::vector<QStringList> rows;
    for (const QString& l : lines) rows.push_back(l.split(QLatin1Char('\t')));
    auto refuse = [&](const QString& msg) {
        if (error) *error = msg;
        return false;
    };
    const QString notRect = Translate(QStringLiteral("Wklejany tekst nie jest prostokątną tabelą"), kTxtTabWklejanieProstokat);
    // The smallest accepted table has one width, one height and one price. The content of the
    // corner is not examined.
    if (rows.size() < 2 || rows[0].size() < 2) return refuse(notRect);
    for (const QStringList& r : rows)
        if (r.size() != rows[0].size()) return refuse(notRect);
    auto header = [](const QString& s) -> std::optional<int> {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        if (!ok || v < kMinSize || v > kMaxSize) return std::nullopt;
        return v;
    };
    const QString badHeaders = Translate(QStringLiteral("Szerokości i wysokości muszą być różnymi liczbami całkowitymi od 1 do 32767"),
                                         kTxtTabWklejanieNaglowki);
    std::vector<int> ws, hs;
    for (int c = 1; c < rows[0].size(); ++c) {
        const auto v = header(rows[0][c]);
        // Repeated sizes are refused because two columns of one width would merge into one when
        // filled. Their order is free, as fill sorts them.
        if (!v || std::find(ws.begin(), ws.end(), *v) != ws.end()) return refuse(badHeaders);
        ws.push_back(*v);
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto v = header(rows[r][0]);
        if (!v || std::find(hs.begin(), hs.end(), *v) != hs.end()) return refuse(badHeaders);
        hs.push_back(*v);
    }
    try {
        // The checks of shape and headers are complete here, so a refusal by them leaves the
        // existing rows in place.
        zdb::ControlsDisabled off{m_ds};
        m_ds->first();
        while (!m_ds->isEmpty()) m_ds->deleteRecord();
        // Text row r and column c use hs[r - 1] and ws[c - 1], as the first line and column hold
        // headers. A price that does not parse is stored as 0 and does not stop the paste.
        for (size_t r = 1; r < rows.size(); ++r)
            for (int c = 1; c < rows[r].size(); ++c)
                insertRow(ws[static_cast<size_t>(c - 1)], hs[r - 1], parseNumber(rows[r][c]).value_or(0.0));
    } catch (std::exception& e) {
        try { if (m_ds->isEditing()) m_ds->cancel(); } catch (const std::exception&) {}
        if (error) *error = tekstBledu(e);
        // Old rows may already be deleted and part of the new ones posted, so the grid is read
        // again to match the dataset.
        fill();
        return false;
    }
    fill();
    return true;
}
