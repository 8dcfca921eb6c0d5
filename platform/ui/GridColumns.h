#pragma once
// Column layouts of the data grid, written one column a line:
//
//     grid->setColumns({platform::column("LP", 96, "Lp", 40),
//                       platform::column("NAZWA", 97, "System", 170).bold().questionWhenBlank()});
//
// A column is its field, its title (text id and source text; TranslateForm
// puts in the interface language's text) and its width; what differs from a
// plain column follows as calls.

#include <QString>

#include "platform/ui/DataGrid.h"

namespace platform {

class ColumnBuilder {
public:
    ColumnBuilder(const QString& field, int titleId, const QString& title, int width)
    {
        m_c.field = field;
        m_c.titleId = titleId;
        m_c.title = title;
        m_c.width = width;
    }

    ColumnBuilder& bold(bool on = true)
    {
        m_c.bold = on;
        return *this;
    }
    ColumnBuilder& readOnly(bool on = true)
    {
        m_c.readOnly = on;
        return *this;
    }
    // A blank text shows "?".
    ColumnBuilder& questionWhenBlank()
    {
        m_c.displayText = GridColumn::questionWhenBlank();
        return *this;
    }
    // Values in the program's formats (GridColumn::programFormat).
    ColumnBuilder& programFormat(bool on = true)
    {
        m_c.programFormat = on;
        return *this;
    }
    ColumnBuilder& alignment(Qt::Alignment a)
    {
        m_c.alignment = a;
        return *this;
    }
    ColumnBuilder& pickList(const QStringList& values)
    {
        m_c.pickList = values;
        return *this;
    }

    const GridColumn& get() const { return m_c; }
    operator GridColumn() const { return m_c; }

private:
    GridColumn m_c;
};

inline ColumnBuilder column(const QString& field, int titleId, const QString& title, int width)
{
    return ColumnBuilder(field, titleId, title, width);
}

}  // namespace platform
