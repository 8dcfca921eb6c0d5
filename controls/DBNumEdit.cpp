/*
 * Moves a number between a dataset field and the edit. The link's signals bring the field in
 * through load; the first typed change puts the row into edit state and sets m_dirty, without
 * which commit writes nothing.
 */
#include "controls/DBNumEdit.h"

TDBNumEdit::TDBNumEdit(QWidget* parent) : TKXNumEdit(parent)
{
    m_link.setEditor(this);
    connect(&m_link, &platform::DataLink::rowChanged, this, &TDBNumEdit::load);
    connect(&m_link, &platform::DataLink::fieldChanged, this, [this] { if (!m_dirty) load(); });
    connect(&m_link, &platform::DataLink::stateChanged, this, [this] {
        if (m_link.dataset() && !m_link.dataset()->isEditing() && m_dirty) load();
    });
    connect(&m_link, &platform::DataLink::updateRecord, this, [this] { commit(); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Later keystrokes skip the request for edit state; if the first one is refused, load
        // drops the typed text.
        if (m_dirty || m_loading || !m_link.active()) return;
        if (!m_link.edit()) {
            load();
            return;
        }
        m_dirty = true;
    });
    connect(this, &TKXNumEdit::exited, this, [this] { commit(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

void TDBNumEdit::load()
{
    m_loading = true;
    m_dirty = false;
    const QVariant v = m_link.value();
    setValue(v.isValid() && !v.isNull() ? v.toDouble() : 0.0);
    setReadOnly(m_link.fieldDef() && m_link.readOnly());
    m_loading = false;
}

bool TDBNumEdit::commit()
{
    if (!m_dirty) return true;
    // Cleared before the write, so a commit re-entered from it returns at once.
    m_dirty = false;
    if (!commitText()) {
        load();
        return false;
    }
    // The field rounds the number to its type and refuses one beyond its range.
    if (!m_link.write(QVariant(value()))) {
        load();
        return false;
    }
    return true;
}
