/*
 * Ties a check box to one key of an INI source: loading reads the key only while the source is
 * open, and a click can write it back.
 */
#include "controls/KXCheckBoxIniFile.h"

TKXCheckBoxInifile::TKXCheckBoxInifile(QWidget* parent) : QCheckBox(parent)
{
    // setChecked does not emit clicked, so showing a loaded state does not write it back.
    connect(this, &QCheckBox::clicked, this, &TKXCheckBoxInifile::onClicked);
}

bool TKXCheckBoxInifile::bound() const
{
    return m_source && m_source->active() && !m_section.trimmed().isEmpty() &&
           !m_ident.trimmed().isEmpty();
}

void TKXCheckBoxInifile::loadFromIniFile()
{
    if (!bound()) return;
    platform::IniFile* ini = m_source->iniFile();
    if (ini->valueExists(m_section, m_ident))
        setChecked(ini->readBool(m_section, m_ident, isChecked()));
    else
        setChecked(m_default);
}

void TKXCheckBoxInifile::onClicked()
{
    if (m_autosave && bound())
        m_source->iniFile()->writeBool(m_section, m_ident, checkState() == Qt::Checked);
}
