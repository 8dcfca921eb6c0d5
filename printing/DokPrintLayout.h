#pragma once
// Layout routines shared by every printout composition: millimetres to
// pixels, and the table preparations and rules (horizontal lines drawn by the
// cells' own borders).

#include "platform/richtext/Builder.h"

// Millimetres in pixels of the layout resolution (the printout is laid out at
// a fixed resolution so it paginates the same on every machine), rounded.
int MmToScreenPixels(double mm);
// Millimetres in pixels at `dpi`, rounded.
int MmToPixels(double mm, double dpi);

// Borders in the cell border colour, every cell emptied, transparent table.
void PrepareTable(richtext::Table& table);
// Empties every cell of the row (after inserting a row).
void ClearRowCells(richtext::Table& table, int row);
void HideAllBorders(richtext::Table& table);
void HideRowBorders(richtext::Table& table, int row);
// A black line under / above the row.
void RuleBelowRow(richtext::Table& table, int row);
void RuleAboveRow(richtext::Table& table, int row);

// Widens the columns `cols` so that each line of their cells (below the
// heading rows; a paragraph's runs in their text styles of `doc`) fits on one
// line. The room comes from the column that takes the rest, which keeps at
// least `restMinMm`; what that leaves is all a column can get.
void WidenColumnsToFit(richtext::Table& table, const richtext::RichDocument& doc, const QVector<int>& cols,
                       double restMinMm);
// The same for lines measured elsewhere: each column of `widest` (column,
// widest line in pixels), in that order, is widened so that its widest line
// fits with the cells' padding and borders.
void WidenColumnsTo(richtext::Table& table, const richtext::RichDocument& doc,
                    const QVector<std::pair<int, double>>& widest, double restMinMm);
