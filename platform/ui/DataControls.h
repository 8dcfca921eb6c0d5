#pragma once
// Data-aware editors: widgets bound to one field of a dataset's current row
// (or, inside a control grid, of one fixed row) through a DataLink.
//
// An editor shows the field's value whenever the row or the field changes.
// Editing puts the dataset into edit state; the editor writes its value into
// the field when it is left, on Enter, or when the dataset posts (moving to
// another row posts). Input the field refuses (a bad date, a number that is
// no number, a pasted text too long, a picture file that cannot be read) is
// shown through the message service and the editor goes back to the field's
// value, changing nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/ui/UiText.h"

class QButtonGroup;
class QCompleter;
class QStandardItemModel;

namespace platform {

// Text ids of the editors' messages.
enum DataControlText : int {
    kTxtBadDate = 9760,
    kTxtPictureFormat = 9762,
    kTxtPictureUnreadable = 9763,
    kTxtTextTooLong = 9764,
};

class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(QObject* parent = nullptr);

    // Binds to `field` of `ds` (both may change at run time; null unbinds).
    void bind(zdb::Dataset* ds, const QString& field);
    zdb::Dataset* dataset() const { return m_ds; }
    const QString& fieldName() const { return m_field; }
    // A fixed visible row instead of the current one (-1: the current row).
    void setRow(int row);
    int row() const { return m_row; }
    int effectiveRow() const;

    bool active() const;
    int fieldIndex() const;
    const zdb::FieldDef* fieldDef() const;
    QVariant value() const;
    bool readOnly() const;
    void setReadOnly(bool ro) { m_readOnly = ro; }

    // Makes the linked row current and puts it into edit state; false (error shown) when refused.
    bool edit();
    // Writes a value into the field (editing the row first); false (error shown,
    // the row edit cancelled) when the field refuses it.
    bool write(const QVariant& v);

    // Also report changes of this field of the row (fieldChanged).
    void watchField(const QString& field) { m_watched << field.toUpper(); }
    // The editor that shows the field (its label names the field in messages).
    void setEditor(QWidget* editor) { m_editor = editor; }

signals:
    void rowChanged();                       // moved to another row, reopened, rebound
    void stateChanged();
    void fieldChanged(const QString& field); // the bound or a watched field changed its value
    void updateRecord();                     // the dataset is about to post: write pending input

private:
    void rowDataChanged(int row);
    void snapshot();
    QPointer<zdb::Dataset> m_ds;
    QString m_field;
    int m_row = -1;
    bool m_readOnly = false;
    QStringList m_watched;
    QPointer<QWidget> m_editor;
    QVariantList m_last;   // bound field, then watched ones
    bool m_writing = false;
};

// The interface the control grid uses to reach an editor's link.
class DataAware {
public:
    virtual ~DataAware() = default;
    virtual DataLink& dataLink() = 0;
    void bind(zdb::Dataset* ds, const QString& field) { dataLink().bind(ds, field); }
};

// Shows a message of the editors through the message service.
void showDataError(const QString& text);

class DBLineEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBLineEdit(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }

    void setUpperCase(bool on) { m_upper = on; }
    // A typed character: false drops it; it may be replaced.
    std::function<bool(QChar& c)> keyFilter;
    // Asked before pending input is written: false keeps the field's value and
    // brings it back into the editor (the check has said why).
    std::function<bool(const QString& text)> check;
    // Writes pending input; false when refused. A number typed into a numeric
    // field is read in the program's format.
    bool commit();
    // How a number of the field is shown (UiText.h); Number shows it as it comes.
    void setNumberKind(NumberKind kind);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromClipboard();

private:
    void load();
    DataLink m_link;
    NumberKind m_kind = NumberKind::Number;
    bool m_upper = false;
    bool m_dirty = false;
};

class DBDateEdit : public QWidget, public DataAware {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    QLineEdit* lineEdit() const { return m_edit; }
    void setEmptyAllowed(bool on) { m_emptyAllowed = on; }
    // Without a bound field the control is a free date field: date() and
    // setDate() read and write its text.
    QDate date() const;
    void setDate(const QDate& d);   // edits the row
    // The typed date (invalid for an empty text); false when the text is neither empty nor a date.
    bool typedDate(QDate& out) const;
    QString text() const;
    bool commit();
    static QString format() { return QStringLiteral("dd-MM-yyyy"); }

private:
    void load();
    void popup();
    DataLink m_link;
    QLineEdit* m_edit;
    QToolButton* m_button;
    bool m_emptyAllowed = true;
    bool m_dirty = false;
};

class DBLookupCombo : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    // The list: its rows, the key written into the bound field, the field shown.
    void setList(zdb::Dataset* list, const QString& keyField, const QString& listField);
    // Without a bound field, choosing an item moves the list dataset to it.
    void reloadList();
    QVariant keyValue() const;

private:
    void load();
    void chosen(int index);
    DataLink m_link;
    QPointer<zdb::Dataset> m_list;
    QString m_keyField, m_listField;
    QVariantList m_keys;
    bool m_loading = false;
};

class DBLookupEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBLookupEdit(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    // The suggestions: the list's `valueField` (written), `secondField` shown beside it.
    void setList(zdb::Dataset* list, const QString& valueField, const QString& secondField = QString());
    void reloadList();
    QCompleter* listCompleter() const { return m_completer; }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void load();
    DataLink m_link;
    QPointer<zdb::Dataset> m_list;
    QString m_valueField, m_secondField;
    QCompleter* m_completer;
    QStandardItemModel* m_items;
    bool m_dirty = false;
};

class DBCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    // The stored texts for checked and unchecked ("1"/"0" by default; swapped for inverted boxes).
    void setValues(const QString& checked, const QString& unchecked);

private:
    void load();
    DataLink m_link;
    QString m_checked = QStringLiteral("1"), m_unchecked = QStringLiteral("0");
    bool m_loading = false;
};

class DBRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    // Items and the value each stores (its index as text when values are empty).
    void setItems(const QStringList& items, const QStringList& values = {});
    int itemIndex() const;
    void setItemIndex(int i);   // edits the row
    QStringList itemTexts() const;

private:
    void load();
    DataLink m_link;
    QButtonGroup* m_group;
    QStringList m_values;
    bool m_loading = false;
};

class DBMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void load();
    DataLink m_link;
    bool m_dirty = false;
    bool m_loading = false;
};

class DBLabel : public QLabel, public DataAware {
    Q_OBJECT
public:
    explicit DBLabel(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    std::function<QString(const QVariant&)> displayText;
    // Without displayText, a number of the field in the program's format for this kind.
    NumberKind numberKind = NumberKind::Number;

private:
    void load();
    DataLink m_link;
};

class DBPicture : public QLabel, public DataAware {
    Q_OBJECT
public:
    explicit DBPicture(QWidget* parent = nullptr);
    DataLink& dataLink() override { return m_link; }
    // Loads a JPEG, BMP, PNG or WMF file of at most MaxFileBytes into the field;
    // EMF, a WMF that does not draw, unreadable and larger files and anything
    // but a regular file are refused with a message.
    static constexpr qint64 MaxFileBytes = qint64(16) << 20;
    bool loadFromFile(const QString& fileName);
    void clearPicture();
    QSize pictureSize() const { return m_image.size(); }
    const QImage& image() const { return m_image; }
    void setStretch(bool on) { m_stretch = on; load(); }

    // Reads picture bytes; a null image and the message id when they cannot be shown.
    static QImage decode(const QByteArray& bytes, int* errorId = nullptr);

private:
    void load();
    DataLink m_link;
    QImage m_image;
    bool m_stretch = false;
};

// A grid of row panels: `rowCount` panels, each built once by the factory with
// data-aware editors; panel i shows visible row (top + i). Focusing a panel's
// editor or clicking anywhere in a panel makes its row current; Up and Down in
// an editor move to the same editor of the row above or below. No insert or
// delete of its own.
class ControlGrid : public QWidget {
    Q_OBJECT
public:
    explicit ControlGrid(QWidget* parent = nullptr);
    void setDataset(zdb::Dataset* ds);
    zdb::Dataset* dataset() const { return m_ds; }
    // Builds the panels (call after setDataset); `build` binds editors to fields.
    void setPanels(int rowCount, int rowHeight, const std::function<void(QWidget* panel)>& build);
    QWidget* panel(int i) const { return m_panels[static_cast<size_t>(i)]; }
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    int topRow() const { return m_top; }
    void scrollToRow(int row);
    // The panel holding `w` (-1 when none) and the visible row it shows.
    int panelOf(const QObject* w) const;
    int rowOf(const QObject* w) const { const int p = panelOf(w); return p < 0 ? -1 : m_top + p; }
    // Makes the row of panel `i` current (a pending edit of another row is
    // posted; an error is shown and the edit cancelled); false when refused.
    bool selectPanel(int i);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void relink();
    void highlight();
    QPointer<zdb::Dataset> m_ds;
    std::vector<QWidget*> m_panels;
    QWidget* m_area;
    QScrollBar* m_bar;
    int m_top = 0;
    int m_rowHeight = 28;
};

}  // namespace platform
