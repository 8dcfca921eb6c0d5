#pragma once
// What the price-list version tool does apart from its widgets: the connection
// data from the setup INI, the settings row it edits (CENNIK_OPIS, CENNIK_V,
// CENNIK_URL) and how closing the window keeps or discards the changes.

#include <QString>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace platform { class IniFile; }

// Column limits of the three edited columns (characters).
enum : int { kCennikOpisMax = 20, kCennikVMax = 10, kCennikUrlMax = 100 };

// The connection of the tool: setup INI [Database] Path, username and password
// (plain text), always with the SQL role "KIEROWNIK".
zdb::ConnectParams TabrevoConnectParams(const platform::IniFile& setupIni);

// The version edit takes digits only (an empty text is allowed while typing).
bool WersjaTextAllowed(const QString& text);

class TWersjaCennikData {
public:
    TWersjaCennikData();
    ~TWersjaCennikData();

    zdb::Database IBDatabase1;
    zdb::Transaction& IBTransaction1;   // read_committed, rec_version, nowait
    zdb::Dataset Ustawienia_IBQ;

    // Shown before the connection opens, filled with the connection data; the
    // user may change the user name and password. False = the user cancelled.
    std::function<bool(zdb::ConnectParams&)> loginPrompt;

    enum class OpenResult { Opened, Cancelled, Failed };
    // Opens the connection and the settings row. On Failed, `error` gets the
    // message for the error box; the connection may be open (when only the
    // dataset failed) or not (then the program ends).
    OpenResult open(const zdb::ConnectParams& params, QString* error);

    // True when there is a settings row to edit.
    bool hasRow() const;
    QString opis();
    QString wersja();
    QString url();
    // Puts a typed value into the row (the row goes into edit state; empty
    // text is stored as NULL).
    void setOpis(const QString& s) { setText(QStringLiteral("CENNIK_OPIS"), s); }
    void setWersja(const QString& s) { setText(QStringLiteral("CENNIK_V"), s); }
    void setUrl(const QString& s) { setText(QStringLiteral("CENNIK_URL"), s); }

    // Closing the window: with OK the row is posted and the transaction
    // committed (retaining); otherwise the edit is cancelled and rolled back.
    // A database error on OK is raised.
    void finish(bool ok);

private:
    void setText(const QString& field, const QString& s);
    QString text(const QString& field);
};
