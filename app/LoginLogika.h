#pragma once
// What the login form does apart from its widgets: the values it offers from
// the INI files, and signing in (user record, role, connection, remembered choices).

#include <QString>
#include <QStringList>

class TFMainDM;

struct LoginDefaults {
    QStringList languages;     // sections of the language file
    QString language;          // chosen interface language ("PL" when the file lacks it)
    QString databasePath;      // setup INI [Database] Path
    QStringList users;         // setup INI [users] keys: users who signed in before
    QString user;
    QString password;
    bool embedded = true;      // the path opens with the embedded engine
    QString server;            // server name for a "host:path" database
};

// Reads the INI files as the login form does when it opens, and sets
// UiLanguageCode, RollerShutterExtras and the database name of `dm`.
LoginDefaults LoadLoginDefaults(TFMainDM& dm, const QString& currentLanguage = QString());

// Signs in: reads the user's names and role from the user record, opens the
// connection with that role and starts the default transaction, then remembers
// the language, user and password. True when the database is connected.
// Database errors (wrong password, unreachable server...) are raised.
bool LoginConnect(TFMainDM& dm, const QString& user, const QString& password);
