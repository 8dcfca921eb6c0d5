#pragma once
// TDBNumEdit: the numeric edit (TKXNumEdit) bound to a field of a dataset's
// row. Typing edits the row; leaving the edit, Enter or the dataset posting
// writes the number. Text that is no number is refused with the edit's own
// message and the field keeps its value.

#include "controls/KXNumEdit.h"

#include <QWidget>
#include <cmath>
#include "platform/ui/DataControls.h"

class TDBNumEdit : public TKXNumEdit, public platform::DataAware {
    Q_OBJECT
public:
    explicit TDBNumEdit(QWidget* parent = nullptr);
    platform::DataLink& dataLink() override { return m_link; }
    bool commit();

private:
    void load();
    platform::DataLink m_link;
    bool m_dirty = false;
    bool m_loading = false;
};
