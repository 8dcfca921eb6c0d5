/*
 * Holds a shared INI object from open to close and uses the pointer itself as the active state, so
 * closing twice does nothing and signals nothing.
 */
#include "controls/KXIniFile.h"

TKXIniFile::TKXIniFile(QObject* parent) : QObject(parent) {}

TKXIniFile::~TKXIniFile()
{
    // Closed without signalling: the receivers may already be gone.
    m_ini.reset();
}

void TKXIniFile::setActive(bool on)
{
    if (on) open();
    else close();
}

void TKXIniFile::open()
{
    if (m_ini || m_fileName.trimmed().isEmpty()) return;
    m_ini = platform::IniFile::open(m_fileName);
    emit afterOpen();
}

void TKXIniFile::close()
{
    if (!m_ini) return;
    m_ini.reset();
    emit afterClose();
}
