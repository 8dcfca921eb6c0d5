/*
 * Converts millimetres to pixels and prepares the tables of the printouts: contents emptied,
 * borders hidden, rules drawn, columns widened. WidenColumnsToFit only measures; it passes the
 * widest line of each column to WidenColumnsTo, which does the widening. Fixed widths must be set
 * before either is called, and the cells filled before the first.
 */
#include "printing/DokPrintLayout.h"

#include <algorithm>
#include <cmath>

int MmToScreenPixels(double mm)
{
    return richtext::mmToPixels(mm);
}

int MmToPixels(double mm, double dpi)
{
    return static_cast<int>(std::lround(mm / 25.4 * dpi));
}

void PrepareTable(richtext::Table& table)
{
    table.borderWidth = 0;
    for (int r = 0; r < table.rows(); ++r)
        ClearRowCells(table, r);
}

void ClearRowCells(richtext::Table& table, int row)
{
    for (int c = 0; c < table.cols(); ++c)
        table.cell(row, c).content.clear();
}

void HideAllBorders(richtext::Table& table) { table.hideAllBorders(); }
void HideRowBorders(richtext::Table& table, int row) { table.hideRowBorders(row); }
void RuleBelowRow(richtext::Table& table, int row) { table.ruleBelowRow(row); }
void RuleAboveRow(richtext::Table& table, int row) { table.ruleAboveRow(row); }

void WidenColumnsToFit(richtext::Table& table, const richtext::RichDocument& doc, const QVector<int>& cols,
                       double restMinMm)
{
    QVector<std::pair<int, double>> widest;
    for (int c : cols) {
        // A width of 0 or less marks the column that takes the rest; it is left out here, as is a
        // column number outside the table.
        if (c < 0 || c >= table.cols() || table.columnWidthMm(c) <= 0)
            continue;
        double w = 0;
        for (int r = table.headerRows; r < table.rows(); ++r) {
            const richtext::Cell& cell = table.cell(r, c);
            if (cell.covered || cell.colSpan > 1)
                continue;
            for (const richtext::Block& b : cell.content.blocks) {
                double line = 0;
                for (const richtext::Run& run : b.para.runs)
                    if (run.picture.isEmpty())
                        line += doc.textWidth(run.text, run.style);
                w = std::max(w, line);
            }
        }
        widest.push_back({c, w});
    }
    WidenColumnsTo(table, doc, widest, restMinMm);
}

void WidenColumnsTo(richtext::Table& table, const richtext::RichDocument& doc,
                    const QVector<std::pair<int, double>>& widest, double restMinMm)
{
    double fixedMm = 0;
    bool hasRest = false;
    for (int c = 0; c < table.cols(); ++c) {
        fixedMm += table.columnWidthMm(c);
        hasRest = hasRest || table.columnWidthMm(c) <= 0;
    }
    // With fixed widths of 123 mm, a rest column kept at 30 mm and a page of 180 mm, 27 mm is left
    // to share.
    double spareMm = doc.page.contentWidthMm() - fixedMm - (hasRest ? restMinMm : 0);
    // A cell's text has its padding on both sides and the borders that may meet there.
    const double edges = 2 * table.cellPadding + 2 * std::max(table.cellBorderWidth, table.borderWidth) + 1;
    for (const auto& [c, w] : widest) {
        if (c < 0 || c >= table.cols() || table.columnWidthMm(c) <= 0)
            continue;
        // In half millimetres, rounded up.
        const double needMm = std::ceil(2 * richtext::pixelsToMm(w + edges)) / 2;
        // A 20 mm column that needs 23.2 mm asks for 23.5 and grows by 3.5, or by 2 if no more is
        // left. The upper bound is held at 0 because spareMm can be negative and clamp needs its
        // bounds in order.
        const double grow = std::clamp(needMm - table.columnWidthMm(c), 0.0, std::max(0.0, spareMm));
        if (grow > 0) {
            table.setColumnWidthMm(c, table.columnWidthMm(c) + grow);
            spareMm -= grow;
        }
    }
}
