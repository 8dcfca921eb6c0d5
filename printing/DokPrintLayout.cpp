#include "printing/DokPrintLayout.h"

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
