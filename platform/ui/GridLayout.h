#pragma once
// Column layouts and sort orders of data grids, kept in an INI file (the user
// INI in the program), one section per grid named "<form>.<grid>":
//   Columns=<count>
//   Column<i>=<field>,<width>,<visible 1/0>,<expanded 1/0>   (i from 1, display order)
//   OrderFields=<FIELD [DESC], ...>
// The file is edited by users, so reading skips every entry that is damaged,
// names no field of the grid or repeats one; an order is only taken when it
// names the grid's own fields with ASC or DESC.
//
// No widget here: the grid (DataGrid.h) and the tests use these functions.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform {

class IniFile;

struct GridColumnLayout {
    QString field;
    int width = 64;
    bool visible = true;
    bool expanded = false;
};

struct GridLayoutState {
    std::vector<GridColumnLayout> columns;   // display order
    QString orderFields;                     // normalized, empty for none
};

// The file grid layouts go to (none until the program sets one).
void setGridLayoutStore(std::shared_ptr<IniFile> ini);
std::shared_ptr<IniFile> gridLayoutStore();

// Reads a grid's section; `knownFields` are the grid's columns (any case).
GridLayoutState readGridLayout(const IniFile& ini, const QString& section, const QStringList& knownFields);
// Replaces the grid's section. Raises IniError when the file cannot be written.
void writeGridLayout(IniFile& ini, const QString& section, const GridLayoutState& state);

// "a desc, B" -> "A DESC, B" when every item is a known field with an optional
// ASC/DESC; empty otherwise.
QString normalizeOrderFields(const QString& text, const QStringList& knownFields);

// The select with its top-level ORDER BY replaced by `order` (appended when it
// has none; removed when `order` is empty). A trailing ";" is dropped.
QString selectWithOrder(const QString& sql, const QString& order);

}  // namespace platform
