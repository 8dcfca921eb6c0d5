/*
 * Ties editor widgets to one field of a dataset row through a DataLink, which reports row, field
 * and state changes to the widget and writes values back. Typing editors put the row into edit on
 * the first change, hold the text under a dirty flag and write it when input ends or the dataset
 * is about to post; combos, check boxes and radio groups write at once. After a refused write the
 * field's own value is loaded again. ControlGrid repeats a panel of such editors over consecutive
 * rows and moves the current row along with the focus.
 */
#include "platform/ui/DataControls.h"
#include "platform/db/DbError.h"
#include "platform/image/Wmf.h"
#include "platform/ini/ExternalFile.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCompleter>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

void showDataError(const QString& text)
{
    messageService().show(MessageIcon::Error, QString(), text);
}

namespace {

// The end of an editor's commit: the value goes into the field; a value the
// field refuses brings the field's own value back into the editor.
bool writeOrReload(DataLink& link, const QVariant& value, const std::function<void()>& reload)
{
    // write() shows its own error message, so a refusal only needs the old value brought back
    // here.
    if (link.write(value)) return true;
    reload();
    return false;
}

// A value as an editor shows it; numbers in the program's format for `kind`.
QString valueText(const QVariant& v, NumberKind kind = NumberKind::Number)
{
    // Invalid and null values both become an empty string. The combo, check box and radio group
    // compare values through this text, so for them null and empty are the same.
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return formatNumber(v, kind);
    default:
        // The id of a registered type is known only at run time, so Currency cannot be a case
        // label above.
        if (v.userType() == qMetaTypeId<Currency>()) return formatNumber(v, kind);
        break;
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(DBDateEdit::format());
    return v.toString();
}

// An editor that holds typed input until it writes it: a new row shows the
// field afresh, leaving edit state drops pending input, and the dataset's
// call to write pending input writes it.
void followPendingInput(QObject* editor, DataLink& link, const bool& dirty, const std::function<void()>& load,
                        const std::function<void()>& commit)
{
    link.setEditor(qobject_cast<QWidget*>(editor));
    // load clears the dirty flag, so a row change replaces the text even when input is pending;
    // that input survives only if commit ran before.
    QObject::connect(&link, &DataLink::rowChanged, editor, load);
    // The lambda keeps references, so link and dirty must live as long as the connection; the
    // callers pass members of the editor itself.
    QObject::connect(&link, &DataLink::stateChanged, editor, [&link, &dirty, load] {
        if (link.dataset() && !link.dataset()->isEditing() && dirty) load();
    });
    QObject::connect(&link, &DataLink::updateRecord, editor, commit);
}

// The editor's first change of input puts the row into edit and makes the
// input pending; false when the row refuses the edit.
bool beginInput(DataLink& link, bool& dirty)
{
    // An editor without an active link is free to change: the result is true but dirty stays
    // false, so a later commit writes nothing. Once dirty is set, further keystrokes do not ask
    // the dataset again.
    if (dirty || !link.active()) return true;
    if (!link.edit()) return false;
    dirty = true;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- DataLink

DataLink::DataLink(QObject* parent) : QObject(parent)
{
    installWindowEditCanceller();
}

// Passing null detaches the link. The closing snapshot and rowChanged run in that case too, so the
// bound widget reloads and shows an empty value.
void DataLink::bind(zdb::Dataset* ds, const QString& field)
{
    // Removes each connection from the former dataset to this link, so binding the same dataset
    // again does not deliver its signals twice.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_field = field;
    if (ds) {
        connect(ds, &zdb::Dataset::currentChanged, this, [this] {
            // A link pinned to a row by setRow ignores moves of the current row; only one with a
            // negative row follows them.
            if (m_row >= 0) return;
            snapshot();
            emit rowChanged();
        });
        connect(ds, &zdb::Dataset::dataReset, this, [this] {
            snapshot();
            emit rowChanged();
        });
        connect(ds, &zdb::Dataset::rowChanged, this, &DataLink::rowDataChanged);
        connect(ds, &zdb::Dataset::stateChanged, this, [this] {
            // Goes out before the field comparison below so that editors can drop pending input
            // first: an editor that is still dirty ignores fieldChanged.
            emit stateChanged();
            // A cancelled edit brings the old values back.
            if (m_ds && !m_ds->isEditing()) rowDataChanged(effectiveRow());
        });
        connect(ds, &zdb::Dataset::aboutToPost, this, [this] {
            // Several links can share the dataset on different rows, as in ControlGrid. Only those
            // showing the row being posted may write: with row 4 being posted, a link on row 6
            // stays quiet, since its write would move the dataset to row 6 in the middle of the
            // post.
            if (m_ds && m_ds->recNo() == effectiveRow()) emit updateRecord();
        });
    }
    snapshot();
    emit rowChanged();
}

// A row of 0 or more pins the link to it, a negative one lets it follow the dataset's current row.
// rowChanged is sent even when the row is the same, so editors reload each time.
void DataLink::setRow(int row)
{
    m_row = row;
    snapshot();
    emit rowChanged();
}

int DataLink::effectiveRow() const
{
    // -1 stands for no open dataset. A row returned otherwise may still lie past the end, which
    // active() checks.
    if (!m_ds || !m_ds->isOpen()) return -1;
    return m_row >= 0 ? m_row : m_ds->recNo();
}

// The order matters: fieldIndex() is negative without an open dataset, so m_ds is not dereferenced
// in that case.
bool DataLink::active() const { return fieldIndex() >= 0 && effectiveRow() >= 0 && effectiveRow() < m_ds->recordCount(); }

int DataLink::fieldIndex() const
{
    if (!m_ds || !m_ds->isOpen() || m_field.isEmpty()) return -1;
    return m_ds->fieldIndex(m_field);
}

// Null when there is no open dataset or the field is not found; callers test the pointer before
// they use it.
const zdb::FieldDef* DataLink::fieldDef() const
{
    const int fi = fieldIndex();
    return fi < 0 ? nullptr : &m_ds->fieldDefs()[static_cast<size_t>(fi)];
}

QVariant DataLink::value() const
{
    if (!active()) return QVariant();
    try {
        const int row = effectiveRow();
        // The current row is read through the same field object that write() sets, so a value just
        // written is the one read back. Other rows are read by index.
        if (row == m_ds->recNo()) return m_ds->field(fieldIndex()).value();
        return m_ds->valueAt(row, fieldIndex());
    } catch (const std::exception&) {
        // A read error shows as an empty value, so the exception does not escape into the signal
        // handler that asked for it.
        return QVariant();
    }
}

bool DataLink::readOnly() const
{
    const zdb::FieldDef* d = fieldDef();
    // Also true when no field is found, which is why the widgets test fieldDef() first: an unbound
    // editor must stay writable. The test of d also guards the use of m_ds after it.
    return m_readOnly || !d || d->calculated || !m_ds->canModify();
}

bool DataLink::edit()
{
    if (!active() || readOnly()) return false;
    try {
        // edit() works on the dataset's current row, so a pinned row has to become current before
        // the dataset enters edit state.
        if (m_row >= 0 && m_ds->recNo() != m_row) m_ds->setRecNo(m_row);
        if (!m_ds->isEditing()) m_ds->edit();
        return true;
    } catch (const zdb::AbortOperation&) {
        // An abort is a refusal without a message, so it is caught ahead of the general handler
        // that shows one.
        return false;
    } catch (const std::exception& e) {
        showDataError(errorText(e));
        return false;
    }
}

// Puts the row into edit if needed and sets the field, returning false when either step is
// refused. The row is not posted here; the value stays in the dataset's edit until something else
// posts or cancels it.
bool DataLink::write(const QVariant& v)
{
    if (!edit()) return false;
    m_writing = true;
    bool ok = true;
    try {
        m_ds->field(fieldIndex()).setValue(v);
    } catch (const zdb::AbortOperation&) {
        ok = false;
    } catch (std::exception& e) {
        nameField(e, m_editor);
        showDataError(errorText(e));
        ok = false;
    }
    m_writing = false;
    // Runs after a failure too, so later row changes are compared with what the field holds now
    // and not with the value from before the attempt.
    snapshot();
    return ok;
}

// Stores the linked field at index 0 and the watched fields after it in their own order.
// rowDataChanged pairs names and values by these positions.
void DataLink::snapshot()
{
    m_last.clear();
    if (!m_ds || !m_ds->isOpen()) return;
    const int row = effectiveRow();
    auto read = [&](const QString& f) -> QVariant {
        const int fi = m_ds->fieldIndex(f);
        // A field that is not found or a row out of range still gives an invalid value as a
        // placeholder, so the entries after it keep their positions.
        if (fi < 0 || row < 0 || row >= m_ds->recordCount()) return QVariant();
        try {
            return row == m_ds->recNo() ? m_ds->field(fi).value() : m_ds->valueAt(row, fi);
        } catch (const std::exception&) {
            return QVariant();
        }
    };
    m_last << read(m_field);
    for (const QString& w : m_watched) m_last << read(w);
}

// Turns a change of the whole row into one fieldChanged for each linked or watched field whose
// value differs from the last snapshot; changes to other rows are ignored.
void DataLink::rowDataChanged(int row)
{
    if (!m_ds || row != effectiveRow()) return;
    const QVariantList before = m_last;
    // Taken before any signal goes out, so a handler that causes another row change is compared
    // with the new values and does not have the same difference reported again.
    snapshot();
    QStringList names = {m_field};
    names += m_watched;
    // Both bounds are needed: with the dataset closed the snapshot is empty and nothing is
    // reported.
    for (int i = 0; i < names.size() && i < m_last.size(); ++i) {
        const QVariant old = i < before.size() ? before[i] : QVariant();
        // A null and an empty value may compare equal as variants, so the change from one to the
        // other is tested separately.
        if (old != m_last[i] || old.isNull() != m_last[i].isNull()) emit fieldChanged(names[i]);
    }
}

// ---------------------------------------------------------------- DBLineEdit

DBLineEdit::DBLineEdit(QWidget* parent) : QLineEdit(parent)
{
    followPendingInput(this, m_link, m_dirty, [this] { load(); }, [this] { commit(); });
    connect(&m_link, &DataLink::fieldChanged, this, [this](const QString& f) {
        // A change of a watched field does not reload the text, and neither does a change of the
        // own field while typed input is waiting.
        if (f.compare(m_link.fieldName(), Qt::CaseInsensitive) == 0 && !m_dirty) load();
    });
    // textEdited is not sent for setText, so the text set by load does not count as input.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!beginInput(m_link, m_dirty)) load();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

void DBLineEdit::load()
{
    m_dirty = false;
    const zdb::FieldDef* d = m_link.fieldDef();
    // Set before the text, because a shorter limit left from an earlier field would cut the new
    // value. A String field of size 20 allows 20 characters; other types, or size 0, get 32767.
    setMaxLength(d && d->type == zdb::FieldType::String && d->size > 0 ? d->size : 32767);
    setText(valueText(m_link.value(), m_kind));
    QLineEdit::setReadOnly(m_link.fieldDef() && m_link.readOnly());
}

void DBLineEdit::setNumberKind(NumberKind kind)
{
    m_kind = kind;
    // Pending input is left as typed; the new format shows at the next load.
    if (!m_dirty) load();
}

bool DBLineEdit::commit()
{
    // The flag is cleared before anything else, so a second commit set off by the write, or by the
    // focus change of a message box, finds nothing to do. It also lets the fieldChanged that
    // follows a write reload the text in the field's own format.
    if (!std::exchange(m_dirty, false)) return true;
    QString typed = text();
    const zdb::FieldDef* d = m_link.fieldDef();
    QString plain;
    // Formatted numbers are reduced to their plain form for numeric fields. Text that readNumber
    // does not accept goes on unchanged, and the field decides about it.
    if (d && (d->type == zdb::FieldType::Integer || d->type == zdb::FieldType::Numeric || d->type == zdb::FieldType::Float) &&
        readNumber(typed, plain))
        typed = plain;
    // The check sees the text as typed, not the plain number. Its refusal counts as a failed
    // commit and brings the field's value back.
    if (check && !check(text())) {
        load();
        return false;
    }
    return writeOrReload(m_link, typed, [this] { load(); });
}

void DBLineEdit::keyPressEvent(QKeyEvent* e)
{
    // The paste shortcut is taken over so that the clipboard text goes through the length, line
    // and character rules of insertFromClipboard.
    if (e->matches(QKeySequence::Paste)) {
        insertFromClipboard();
        return;
    }
    const QString t = e->text();
    // Only a single printable character without Ctrl or Alt is filtered; editing and cursor keys
    // go straight to the base class.
    if (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isReadOnly()) {
        QChar c = t[0];
        if (m_upper) c = c.toUpper();
        if (keyFilter && !keyFilter(c)) return;
        // Only a character that was replaced is inserted here. In upper-case mode "a" becomes "A"
        // and is inserted, while a typed "A" takes the normal path through the base class.
        if (c != t[0]) {
            // The row must accept the edit before the text changes; on a refusal the key is
            // swallowed and the text stays as it was.
            if (!beginInput(m_link, m_dirty)) return;
            insert(QString(c));
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void DBLineEdit::insertFromClipboard()
{
    if (isReadOnly()) return;
    QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    clip.remove(QLatin1Char('\r'));
    // One trailing line break is dropped, so a copied whole line can be pasted: "12\r\n" first
    // loses the return, then the newline, and leaves "12". A break inside the text is still
    // refused below.
    if (clip.endsWith(QLatin1Char('\n'))) clip.chop(1);
    if (m_upper) clip = clip.toUpper();
    // The selection is replaced by the paste, so it does not count. With 18 characters, 5 of them
    // selected, and 8 on the clipboard the result is 21, which a limit of 20 refuses as a whole
    // instead of cutting it.
    const int resulting = text().size() - selectedText().size() + clip.size();
    if (clip.contains(QLatin1Char('\n')) || resulting > maxLength()) {
        showDataError(Translate(QStringLiteral("Wklejany tekst nie mieści się w polu"), kTxtTextTooLong));
        return;
    }
    if (keyFilter) {
        // Each character as typing it gives it (a filter may replace it).
        for (QChar& c : clip) {
            if (!keyFilter(c)) {
                showDataError(Translate(QStringLiteral("Wklejany tekst nie mieści się w polu"), kTxtTextTooLong));
                return;
            }
        }
    }
    if (!beginInput(m_link, m_dirty)) return;
    insert(clip);
}

void DBLineEdit::focusOutEvent(QFocusEvent* e)
{
    commit();
    QLineEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DateText"));
    m_edit->setPlaceholderText(QStringLiteral("dd-mm-rrrr"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("DateButton"));
    m_button->setArrowType(Qt::DownArrow);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_button);
    // Focus given to the compound widget goes to its text part.
    setFocusProxy(m_edit);
    followPendingInput(this, m_link, m_dirty, [this] { load(); }, [this] { commit(); });
    connect(&m_link, &DataLink::fieldChanged, this, [this] { if (!m_dirty) load(); });
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (!beginInput(m_link, m_dirty)) load();
    });
    // editingFinished comes both on Enter and on loss of focus. A repeated signal is harmless to
    // the field, since commit returns at once when nothing is pending.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    connect(m_button, &QToolButton::clicked, this, &DBDateEdit::popup);
}

void DBDateEdit::load()
{
    m_dirty = false;
    const QVariant v = m_link.value();
    m_edit->setText(v.isValid() && !v.isNull() ? v.toDate().toString(format()) : QString());
    const bool ro = m_link.fieldDef() && m_link.readOnly();
    m_edit->setReadOnly(ro);
    m_button->setEnabled(!ro);
}

// A bound editor answers with the field's value, so a date that is typed but not yet committed is
// not seen here. An unbound one parses its text and gives an invalid date if that fails.
QDate DBDateEdit::date() const
{
    if (!m_link.dataset()) {
        QDate d;
        return typedDate(d) ? d : QDate();
    }
    return m_link.value().toDate();
}

QString DBDateEdit::text() const { return m_edit->text(); }

// Empty text counts as success with an invalid date in out, so a caller must look at both; false
// means text that is not a date.
bool DBDateEdit::typedDate(QDate& out) const
{
    const QString t = m_edit->text().trimmed();
    out = QDate();
    if (t.isEmpty()) return true;
    out = QDate::fromString(t, format());
    // Second attempt for dates without leading zeros, such as 5-3-2024.
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("d-M-yyyy"));
    return out.isValid();
}

void DBDateEdit::setDate(const QDate& d)
{
    // A date set by code or picked in the calendar replaces whatever was being typed.
    m_dirty = false;
    if (!m_link.dataset()) {
        if (d.isValid() || m_emptyAllowed) m_edit->setText(d.isValid() ? d.toString(format()) : QString());
        return;
    }
    // An empty date that is not allowed leaves the field untouched, and the reload puts its
    // present value back into the text.
    if (!m_emptyAllowed && !d.isValid()) {
        load();
        return;
    }
    m_link.write(d.isValid() ? QVariant(d) : QVariant());
    load();
}

bool DBDateEdit::commit()
{
    if (!std::exchange(m_dirty, false)) return true;
    const QString t = m_edit->text().trimmed();
    QDate d;
    if (!t.isEmpty()) {
        d = QDate::fromString(t, format());
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d-M-yyyy"));
    }
    // Two cases are refused: text that is no date, and empty text where a date is required. Empty
    // text that is allowed goes on and is written as null.
    if ((!t.isEmpty() && !d.isValid()) || (t.isEmpty() && !m_emptyAllowed)) {
        showDataError(Translate(QStringLiteral("Nieprawidłowa data"), kTxtBadDate) + QStringLiteral(": ") + t);
        load();
        return false;
    }
    const bool ok = m_link.write(d.isValid() ? QVariant(d) : QVariant());
    // Reloading after the write, whether accepted or not, shows what the field really holds in the
    // standard format.
    load();
    return ok;
}

void DBDateEdit::popup()
{
    auto* cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    // Each click on the button creates a new calendar, so each one has to delete itself when
    // closed.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setObjectName(QStringLiteral("DateCalendar"));
    if (date().isValid()) cal->setSelectedDate(date());
    connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate& d) {
        // Closed before the write, so a message from setDate does not come up while the popup is
        // open. The deletion is deferred, so the signal can still return to the calendar.
        cal->close();
        setDate(d);
    });
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
}

// ---------------------------------------------------------------- DBLookupCombo

DBLookupCombo::DBLookupCombo(QWidget* parent) : QComboBox(parent)
{
    connect(&m_link, &DataLink::rowChanged, this, &DBLookupCombo::load);
    connect(&m_link, &DataLink::fieldChanged, this, &DBLookupCombo::load);
    // activated is sent for the user's choice only, not for setCurrentIndex, and the choice is
    // written at once, so no dirty flag is needed.
    connect(this, &QComboBox::activated, this, &DBLookupCombo::chosen);
}

void DBLookupCombo::setList(zdb::Dataset* list, const QString& keyField, const QString& listField)
{
    if (m_list) disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        connect(list, &zdb::Dataset::dataReset, this, &DBLookupCombo::reloadList);
        // Only an unbound combo follows the current row of its list; a bound one takes its
        // selection from the field.
        connect(list, &zdb::Dataset::currentChanged, this, [this] { if (m_link.dataset() == nullptr) load(); });
    }
    reloadList();
}

// Fills m_keys and the items in step, so that item r, key r and list record r belong together;
// chosen, keyValue and load rely on this. If either field is missing from the list, the combo
// stays empty.
void DBLookupCombo::reloadList()
{
    m_loading = true;
    clear();
    m_keys.clear();
    if (m_list && m_list->isOpen()) {
        const int ki = m_list->fieldIndex(m_keyField), li = m_list->fieldIndex(m_listField);
        for (int r = 0; ki >= 0 && li >= 0 && r < m_list->recordCount(); ++r) {
            m_keys << m_list->valueAt(r, ki);
            addItem(valueText(m_list->valueAt(r, li)));
        }
    }
    m_loading = false;
    // Clearing the items lost the selection, so it is found again from the field or from the
    // list's current row.
    load();
}

QVariant DBLookupCombo::keyValue() const
{
    const int i = currentIndex();
    return i >= 0 && i < m_keys.size() ? m_keys[i] : QVariant();
}

void DBLookupCombo::load()
{
    m_loading = true;
    if (m_link.dataset()) {
        const QString key = valueText(m_link.value());
        int found = -1;
        for (int i = 0; i < m_keys.size(); ++i)
            if (valueText(m_keys[i]) == key) { found = i; break; }
        setCurrentIndex(found);
        setEnabled(!(m_link.fieldDef() && m_link.readOnly()));
    } else if (m_list && m_list->isOpen()) {
        setCurrentIndex(m_list->recNo());
    }
    m_loading = false;
}

void DBLookupCombo::chosen(int index)
{
    if (m_loading || index < 0 || index >= m_keys.size()) return;
    if (m_link.dataset()) {
        if (!m_link.write(m_keys[index])) load();
        return;
    }
    // Unbound: the list follows the choice.
    try {
        // Moving the list makes it send currentChanged, which brings the combo into line with the
        // record found.
        if (m_list) m_list->locate(m_keyField, m_keys[index]);
    } catch (const std::exception& e) {
        showDataError(errorText(e));
    }
}

// ---------------------------------------------------------------- DBLookupEdit

DBLookupEdit::DBLookupEdit(QWidget* parent) : QLineEdit(parent)
{
    m_items = new QStandardItemModel(this);
    m_completer = new QCompleter(m_items, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // A tree view can show the second field in a column beside the value. The completer takes
    // ownership of it in setPopup.
    auto* view = new QTreeView;
    view->setRootIsDecorated(false);
    view->header()->hide();
    m_completer->setPopup(view);
    setCompleter(m_completer);
    followPendingInput(this, m_link, m_dirty, [this] { load(); }, [this] { commit(); });
    connect(&m_link, &DataLink::fieldChanged, this, [this] { if (!m_dirty) load(); });
    // Taking a suggestion changes the text without textEdited, so textChanged is used. It also
    // fires for load, which is told apart because the text then equals the field's value; the
    // focus test leaves out changes made by code while the user is elsewhere.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_dirty && hasFocus() && m_link.active() && text() != valueText(m_link.value()) &&
            !beginInput(m_link, m_dirty))
            load();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

// The list only offers suggestions: commit writes the text as it stands, whether or not it occurs
// in valueField. secondField may be empty, and then only one column is shown.
void DBLookupEdit::setList(zdb::Dataset* list, const QString& valueField, const QString& secondField)
{
    if (m_list) disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_valueField = valueField;
    m_secondField = secondField;
    if (list) connect(list, &zdb::Dataset::dataReset, this, &DBLookupEdit::reloadList);
    reloadList();
}

void DBLookupEdit::reloadList()
{
    m_items->clear();
    if (!m_list || !m_list->isOpen()) return;
    const int vi = m_list->fieldIndex(m_valueField);
    const int si = m_secondField.isEmpty() ? -1 : m_list->fieldIndex(m_secondField);
    for (int r = 0; vi >= 0 && r < m_list->recordCount(); ++r) {
        QList<QStandardItem*> row{new QStandardItem(valueText(m_list->valueAt(r, vi)))};
        // The second column is there to read; completion uses the first column, the completer's
        // default.
        if (si >= 0) row << new QStandardItem(valueText(m_list->valueAt(r, si)));
        m_items->appendRow(row);
    }
    if (auto* view = qobject_cast<QTreeView*>(m_completer->popup())) view->setColumnHidden(1, si < 0);
}

void DBLookupEdit::load()
{
    m_dirty = false;
    const zdb::FieldDef* d = m_link.fieldDef();
    setMaxLength(d && d->type == zdb::FieldType::String && d->size > 0 ? d->size : 32767);
    setText(valueText(m_link.value()));
    setReadOnly(d && m_link.readOnly());
}

bool DBLookupEdit::commit()
{
    if (!std::exchange(m_dirty, false)) return true;
    return writeOrReload(m_link, text(), [this] { load(); });
}

void DBLookupEdit::focusOutEvent(QFocusEvent* e)
{
    // Leaving for the suggestion list is not leaving the edit.
    if (!m_completer->popup()->isVisible()) commit();
    QLineEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(&m_link, &DataLink::rowChanged, this, &DBCheckBox::load);
    connect(&m_link, &DataLink::fieldChanged, this, &DBCheckBox::load);
    // toggled is also sent when load calls setChecked, so m_loading is what keeps a loaded value
    // from being written back.
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading) return;
        if (!m_link.write(on ? m_checked : m_unchecked)) load();
    });
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    load();
}

void DBCheckBox::load()
{
    m_loading = true;
    // Anything but the checked value shows as unchecked, including null and values equal to
    // neither string.
    setChecked(valueText(m_link.value()) == m_checked);
    setEnabled(!(m_link.fieldDef() && m_link.readOnly()));
    m_loading = false;
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(&m_link, &DataLink::rowChanged, this, &DBRadioGroup::load);
    connect(&m_link, &DataLink::fieldChanged, this, &DBRadioGroup::load);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_loading) return;
        // A button without a value of its own stands for its index: with values "A" and "B", the
        // third button writes "2". load uses the same rule in reverse.
        if (!m_link.write(id < m_values.size() ? m_values[id] : QString::number(id))) load();
    });
}

void DBRadioGroup::setItems(const QStringList& items, const QStringList& values)
{
    // buttons() returns a list of its own, so removing and deleting buttons does not disturb the
    // loop.
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_values = values;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        layout()->addWidget(b);
        // The id is the item's index, which ties the button to m_values and to itemIndex.
        m_group->addButton(b, i);
    }
    load();
}

QStringList DBRadioGroup::itemTexts() const
{
    QStringList t;
    for (QAbstractButton* b : m_group->buttons()) t << b->text();
    return t;
}

int DBRadioGroup::itemIndex() const { return m_group->checkedId(); }

void DBRadioGroup::setItemIndex(int i)
{
    // A click, unlike setChecked, goes through idClicked and so writes the field. An index without
    // a button is ignored, and a group disabled as read-only does not react.
    if (QAbstractButton* b = m_group->button(i)) b->click();
}

void DBRadioGroup::load()
{
    m_loading = true;
    const QString v = valueText(m_link.value());
    int found = -1;
    for (int i = 0; i < m_group->buttons().size(); ++i)
        if ((i < m_values.size() ? m_values[i] : QString::number(i)) == v) found = i;
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for a moment. With found at -1 this leaves no button checked.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(m_group->id(b) == found);
    m_group->setExclusive(true);
    setEnabled(!(m_link.fieldDef() && m_link.readOnly()));
    m_loading = false;
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    followPendingInput(this, m_link, m_dirty, [this] { load(); }, [this] { commit(); });
    connect(&m_link, &DataLink::fieldChanged, this, [this] { if (!m_dirty) load(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also comes from setPlainText, hence the loading flag. When the row refuses
        // the edit, load takes the typed change back.
        if (!m_loading && !beginInput(m_link, m_dirty)) load();
    });
}

void DBMemo::load()
{
    m_loading = true;
    m_dirty = false;
    setPlainText(valueText(m_link.value()));
    setReadOnly(m_link.fieldDef() && m_link.readOnly());
    m_loading = false;
}

bool DBMemo::commit()
{
    if (!std::exchange(m_dirty, false)) return true;
    const zdb::FieldDef* d = m_link.fieldDef();
    // A plain text edit has no length limit of its own, so the field size is checked here. In a
    // field of size 200, 201 characters are refused as a whole and the old text returns.
    if (d && d->type == zdb::FieldType::String && d->size > 0 && toPlainText().size() > d->size) {
        showDataError(Translate(QStringLiteral("Wklejany tekst nie mieści się w polu"), kTxtTextTooLong));
        load();
        return false;
    }
    return writeOrReload(m_link, toPlainText(), [this] { load(); });
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    commit();
    QPlainTextEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- DBLabel

DBLabel::DBLabel(QWidget* parent) : QLabel(parent)
{
    connect(&m_link, &DataLink::rowChanged, this, &DBLabel::load);
    connect(&m_link, &DataLink::fieldChanged, this, &DBLabel::load);
}

void DBLabel::load()
{
    const QVariant v = m_link.value();
    // A displayText function takes precedence, and numberKind then has no effect.
    setText(displayText ? displayText(v) : valueText(v, numberKind));
}

// ---------------------------------------------------------------- DBPicture

DBPicture::DBPicture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&m_link, &DataLink::rowChanged, this, &DBPicture::load);
    connect(&m_link, &DataLink::fieldChanged, this, &DBPicture::load);
}

// Returns a null image for empty or undecodable bytes; errorId, which may be null, tells them
// apart. It is 0 for empty bytes or a decoded picture, kTxtPictureFormat for a metafile that was
// not drawn and kTxtPictureUnreadable for the rest.
QImage DBPicture::decode(const QByteArray& bytes, int* errorId)
{
    if (errorId) *errorId = 0;
    if (bytes.isEmpty()) return QImage();
    // Windows metafiles are drawn; enhanced metafiles cannot be shown here.
    if (looksLikeWmf(bytes) || looksLikeEmf(bytes)) {
        QImage img;
        if (looksLikeWmf(bytes)) img = readWmf(bytes);
        if (img.isNull() && errorId) *errorId = kTxtPictureFormat;
        return img;
    }
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // The format is recognised from the bytes, as a buffer has no file name. Only JPEG, BMP and
    // PNG are read, even if Qt has plugins for more.
    const QByteArray fmt = reader.format().toLower();
    QImage img;
    if (fmt == "jpeg" || fmt == "jpg" || fmt == "bmp" || fmt == "png") img = reader.read();
    if (img.isNull() && errorId) *errorId = kTxtPictureUnreadable;
    return img;
}

void DBPicture::load()
{
    const QByteArray bytes = m_link.value().toByteArray();
    int err = 0;
    m_image = decode(bytes, &err);
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        // Only the metafile case is explained in the label; a picture that cannot be read leaves
        // it empty.
        if (err == kTxtPictureFormat)
            setText(Translate(QStringLiteral("Obrazów WMF i EMF nie można tu pokazać"), kTxtPictureFormat));
        else
            setText(QString());
        return;
    }
    QPixmap pm = QPixmap::fromImage(m_image);
    // m_image keeps the full-size picture; only the pixmap is scaled, to the size the label has at
    // this moment.
    if (m_stretch && width() > 0 && height() > 0) pm = pm.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(pm);
}

bool DBPicture::loadFromFile(const QString& fileName)
{
    // A regular file of a picture's size only: never a FIFO or a device.
    QByteArray bytes;
    if (readExternalFile(fileName, MaxFileBytes, bytes) != ExternalFileError::None) {
        showDataError(Translate(QStringLiteral("Nie można odczytać obrazu"), kTxtPictureUnreadable) + QStringLiteral(": ") + fileName);
        return false;
    }
    int err = 0;
    // Decoding here is just a test before the write. The field receives the file's bytes
    // unchanged, and load decodes them again for display.
    decode(bytes, &err);
    if (err == kTxtPictureFormat) {
        showDataError(Translate(QStringLiteral("Obrazów WMF i EMF nie można tu pokazać"), kTxtPictureFormat));
        return false;
    }
    if (err != 0) {
        showDataError(Translate(QStringLiteral("Nie można odczytać obrazu"), kTxtPictureUnreadable) + QStringLiteral(": ") + fileName);
        return false;
    }
    const bool ok = m_link.write(bytes);
    load();
    return ok;
}

void DBPicture::clearPicture()
{
    m_link.write(QVariant());
    // If the null was refused, this shows the picture that is still in the field.
    load();
}

// ---------------------------------------------------------------- ControlGrid

ControlGrid::ControlGrid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_area = new QWidget(this);
    new QVBoxLayout(m_area);
    m_area->layout()->setContentsMargins(0, 0, 0, 0);
    m_area->layout()->setSpacing(0);
    m_bar = new QScrollBar(Qt::Vertical, this);
    lay->addWidget(m_area, 1);
    lay->addWidget(m_bar);
    // The scroll bar drives the view: code that scrolls sets the bar's value, and this handler
    // updates m_top and relinks the panels.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
        m_top = v;
        relink();
    });
}

void ControlGrid::setDataset(zdb::Dataset* ds)
{
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &zdb::Dataset::dataReset, this, [this] { relink(); });
        // An inserted or removed row shifts the rows the panels show.
        connect(ds, &zdb::Dataset::rowInserted, this, [this] { relink(); });
        connect(ds, &zdb::Dataset::rowRemoved, this, [this] { relink(); });
        connect(ds, &zdb::Dataset::currentChanged, this, [this](int row) {
            scrollToRow(row);
            // Needed even after scrollToRow, which changes nothing when the new row is already
            // visible and so sets off no relink.
            highlight();
        });
    }
    relink();
}

// Rebuilds the panels by calling build once for each. build must create the editors as descendants
// of the panel and set their field names, because the binding below takes the name from each link.
// Controls added later get no event filter.
void ControlGrid::setPanels(int rowCount, int rowHeight, const std::function<void(QWidget*)>& build)
{
    for (QWidget* p : m_panels) delete p;
    m_panels.clear();
    m_rowHeight = rowHeight;
    for (int i = 0; i < rowCount; ++i) {
        auto* p = new QWidget(m_area);
        p->setObjectName(QStringLiteral("Panel%1").arg(i));
        p->setFixedHeight(rowHeight);
        // Without this the panel would not paint the window colour that highlight() sets in its
        // palette.
        p->setAutoFillBackground(true);
        build(p);
        for (QWidget* w : p->findChildren<QWidget*>()) {
            w->installEventFilter(this);
            if (auto* d = dynamic_cast<DataAware*>(w)) d->dataLink().bind(m_ds, d->dataLink().fieldName());
        }
        m_area->layout()->addWidget(p);
        m_panels.push_back(p);
    }
    static_cast<QVBoxLayout*>(m_area->layout())->addStretch();
    relink();
}

// Scrolls by the smallest step that shows the row. With 5 panels and m_top at 2, rows 2 to 6 are
// visible; row 8 sets the bar to 8 - 5 + 1 = 4, and row 1 sets it to 1.
void ControlGrid::scrollToRow(int row)
{
    if (row < 0 || m_panels.empty()) return;
    if (row < m_top) m_bar->setValue(row);
    else if (row >= m_top + panelCount()) m_bar->setValue(row - panelCount() + 1);
}

void ControlGrid::relink()
{
    const int count = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    // With 12 rows and 5 panels the last top row is 7. Narrowing the range can change the bar's
    // value, and its handler then runs relink again inside this call.
    m_bar->setRange(0, std::max(0, count - panelCount()));
    // m_top is a copy of the bar's value and is limited separately: if 12 rows shrink to 8, a top
    // of 7 becomes 3.
    m_top = std::clamp(m_top, 0, std::max(0, count - panelCount()));
    for (int i = 0; i < panelCount(); ++i) {
        const int row = m_top + i;
        QWidget* p = m_panels[static_cast<size_t>(i)];
        p->setVisible(row < count);
        for (QWidget* w : p->findChildren<QWidget*>())
            if (auto* d = dynamic_cast<DataAware*>(w)) {
                if (d->dataLink().dataset() != m_ds) d->dataLink().bind(m_ds, d->dataLink().fieldName());
                // A panel past the last row is hidden but still pinned, to row 0, because a
                // negative row would make its links follow the current row.
                d->dataLink().setRow(row < count ? row : 0);
            }
    }
    highlight();
}

void ControlGrid::highlight()
{
    // -1 matches no panel, so nothing is highlighted without an open dataset.
    const int cur = m_ds && m_ds->isOpen() ? m_ds->recNo() : -1;
    for (int i = 0; i < panelCount(); ++i) {
        QWidget* p = m_panels[static_cast<size_t>(i)];
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, m_top + i == cur ? palette().color(QPalette::AlternateBase).darker(105)
                                                        : palette().color(QPalette::Window));
        p->setPalette(pal);
    }
}

int ControlGrid::panelOf(const QObject* o) const
{
    const auto* w = qobject_cast<const QWidget*>(o);
    for (int i = 0; w && i < panelCount(); ++i) {
        const QWidget* p = m_panels[static_cast<size_t>(i)];
        // Ancestry is tested as well, so a part inside a compound editor, such as the text of a
        // date edit, counts for its panel.
        if (w == p || p->isAncestorOf(w)) return i;
    }
    return -1;
}

bool ControlGrid::selectPanel(int i)
{
    if (!m_ds || !m_ds->isOpen() || i < 0 || i >= panelCount()) return false;
    const int row = m_top + i;
    if (row >= m_ds->recordCount()) return false;
    // Staying on the current row does not touch the dataset, so moving between editors of one row
    // leaves its edit open.
    if (row == m_ds->recNo()) return true;
    try {
        m_ds->setRecNo(row);
        return true;
    } catch (const std::exception& ex) {
        try {
            // A move that failed during an edit drops that edit, including the values entered.
            // This happens before the message box, whose focus changes come back through
            // eventFilter and would try the move again.
            if (m_ds->isEditing()) m_ds->cancel();
        } catch (const std::exception&) {
        }
        showDataError(QString::fromUtf8(ex.what()));
        return false;
    }
}

bool ControlGrid::eventFilter(QObject* o, QEvent* e)
{
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) && m_ds && m_ds->isOpen()) {
        // The result is not used and the event goes on, so the widget still gets its focus or
        // click when the move was refused. The editor being left has had its focus-out by then, so
        // its input is committed before the row changes.
        selectPanel(panelOf(o));
    } else if (e->type() == QEvent::KeyPress && m_ds && m_ds->isOpen()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const int i = panelOf(o);
        auto* w = qobject_cast<QWidget*>(o);
        // Combos and memos are left out because they use the arrow keys themselves.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && i >= 0 && w && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QPlainTextEdit*>(w)) {
            // Counted from the panel that got the key: with m_top at 4, Down in panel 2 leads to
            // row 7. At either end of the data the key is consumed without effect.
            const int row = m_top + i + (key == Qt::Key_Up ? -1 : 1);
            if (row < 0 || row >= m_ds->recordCount()) return true;
            // The same editor of the row it moves to: found by name in that panel.
            if (auto* le = qobject_cast<QLineEdit*>(w)) le->clearFocus();
            try {
                m_ds->setRecNo(row);
            } catch (const std::exception& ex) {
                try {
                    if (m_ds->isEditing()) m_ds->cancel();
                } catch (const std::exception&) {
                }
                showDataError(QString::fromUtf8(ex.what()));
                return true;
            }
            // m_top is read again because the move may have scrolled. With 5 panels and m_top at
            // 4, Down in the last panel goes to row 9, m_top becomes 5 and the target is panel 4
            // again. Finding the editor requires build to give it the same object name in each
            // panel.
            const int p = row - m_top;
            if (p >= 0 && p < panelCount())
                if (QWidget* t = m_panels[static_cast<size_t>(p)]->findChild<QWidget*>(w->objectName()))
                    t->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void ControlGrid::wheelEvent(QWheelEvent* e)
{
    // Moves the view one row per wheel event; the bar keeps the value in range, and the dataset's
    // current row stays where it is.
    m_bar->setValue(m_bar->value() + (e->angleDelta().y() < 0 ? 1 : -1));
}

}  // namespace platform
