#include "controls/KXCheckBoxIniFile.h"

TKXCheckBoxInifile::TKXCheckBoxInifile(QWidget* parent) : QCheckBox(parent)
{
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
    if (ini->valueExists(m_section, m_ident)) {
        setTristate(false);
        setChecked(ini->readBool(m_section, m_ident, isChecked()));
    } else {
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    }
}

void TKXCheckBoxInifile::onClicked()
{
    // A click leaves the grayed state for good.
    if (checkState() != Qt::PartiallyChecked) setTristate(false);
    if (m_autosave && bound())
        m_source->iniFile()->writeBool(m_section, m_ident, checkState() == Qt::Checked);
}
