#pragma once
// TKXCheckBoxInifile: a check box bound to one Boolean key of an INI file.
// loadFromIniFile shows the stored state, or `defaultValue` (the value the
// program takes for a missing key) when the key is missing; the box is only
// ever on or off. A click writes the new state at once when autosave is on.

#include <QCheckBox>
#include <QPointer>

#include "controls/KXIniFile.h"

class TKXCheckBoxInifile : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString section READ section WRITE setSection)
    Q_PROPERTY(QString ident READ ident WRITE setIdent)
    Q_PROPERTY(bool autosave READ autosave WRITE setAutosave)
public:
    explicit TKXCheckBoxInifile(QWidget* parent = nullptr);

    QString section() const { return m_section; }
    void setSection(const QString& s) { m_section = s; }
    QString ident() const { return m_ident; }
    void setIdent(const QString& i) { m_ident = i; }
    bool autosave() const { return m_autosave; }
    void setAutosave(bool a) { m_autosave = a; }
    bool defaultValue() const { return m_default; }
    void setDefaultValue(bool on) { m_default = on; }
    TKXIniFile* iniFileSource() const { return m_source; }
    void setIniFileSource(TKXIniFile* source) { m_source = source; }

    void loadFromIniFile();

private:
    bool bound() const;
    void onClicked();

    QString m_section;
    QString m_ident;
    bool m_autosave = true;
    bool m_default = false;
    QPointer<TKXIniFile> m_source;
};
