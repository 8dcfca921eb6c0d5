#pragma once
// TKXIniFile: a form's handle on an INI file. Open (or active = true) opens the
// shared INI object of fileName and signals afterOpen; close releases it and
// signals afterClose. Forms load their INI-bound check boxes on afterOpen.

#include "platform/ini/IniFile.h"

#include <QObject>
#include <memory>

class TKXIniFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
    Q_PROPERTY(bool active READ active WRITE setActive)
public:
    explicit TKXIniFile(QObject* parent = nullptr);
    ~TKXIniFile() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    bool active() const { return m_ini != nullptr; }
    void setActive(bool on);

    // Does nothing when already open or when fileName is blank.
    void open();
    void close();

    // The INI object while open, else null.
    platform::IniFile* iniFile() const { return m_ini.get(); }

signals:
    void afterOpen();
    void afterClose();

private:
    QString m_fileName;
    std::shared_ptr<platform::IniFile> m_ini;
};
