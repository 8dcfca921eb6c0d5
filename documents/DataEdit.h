#pragma once
// TDataEdit: a date field that may stay empty, typed as "dd-MM-yyyy".
// An empty text is no date; a text that is not a date is refused when the
// form reads it.

#include <QDate>
#include <QLineEdit>

class TDataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDataEdit(QWidget* parent = nullptr);
    void setDate(const QDate& d);
    // The date typed; false when the text is neither empty nor a date.
    bool date(QDate& out) const;
};
