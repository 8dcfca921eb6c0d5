#pragma once
// Decisions of the main window that need no widget: the database version
// check, the backup question, the price-list label and the update check.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform { class IniFile; }

// True when major and minor of the two versions agree (the release is not
// compared); otherwise `message` gets the text of the error box.
bool CheckDatabaseVersionText(const QString& programVersion, const QString& databaseVersion, QString* message);

// The question asked before closing, with the last backup's file and date from
// the setup INI [backup] (no last-backup lines when no file is recorded).
QString BackupQuestionText(const platform::IniFile& setupIni);

// The price-list label: "Cennik <version>", empty when the version is blank.
QString CennikLabelText(const QString& cennikWersja);

// A version file's lines ("name=value"): the value of the first line whose
// text before its first "=" is `key`, ignoring case but not blanks ("ver =1"
// is not "ver"); false and an empty value when there is none.
bool VersionFileKeyValue(const QStringList& lines, const QString& key, QString& value);
QStringList VersionFileLines(const QByteArray& file);
// The same on the file's bytes (empty when missing).
QString VersionFileValue(const QByteArray& file, const QString& key);

// The update check, run on a worker thread with values captured on the main thread.
struct UpdateCheckInput {
    int checkProgram = 1;         // user INI [opcje] aktualizacja_programu
    int checkCennik = 1;          // user INI [opcje] aktualizacja_cennika
    QString programVersion;       // VersionText
    QString programVersionUrl;    // the maker's version file
    QString cennikUrl;            // USTAWIENIA.CENNIK_URL
    QString cennikVersion;        // USTAWIENIA.CENNIK_V
};
struct UpdateCheckResult {
    bool ran = false;             // false when both checks are switched off
    bool programNewer = false;
    QString programVer;
    bool cennikChecked = false;
    bool cennikNewer = false;
    QString cennikVer;
};
// `fetch` GETs a URL into the body and answers false on any failure.
using FetchFn = std::function<bool(const QString& url, QByteArray& body)>;
UpdateCheckResult RunUpdateCheck(const UpdateCheckInput& in, const FetchFn& fetch);

// Caption of an update panel's link: the notice, " v" + version, a line break and text 589.
QString UpdateLinkCaption(bool program, const QString& version);

// Address of the program's version file: the path "/zorva500_7/zorva500.ver"
// on the update server, which is the maker's unless the setup INI [Update]
// `Server` names another (an http or https address, perhaps with a folder).
QString ProgramVersionFileUrl();
// Whether the setup INI [Update] `Server` names an update server (an http or
// https address); without one no newer version is ever found.
bool UpdateServerNamed();

// `url` with the interface language added as the query item "lng". Empty
// unless the address is http or https (an address from the network must not
// make the desktop open a local file or run a program).
QString UpdateUrlWithLanguage(const QString& url, const QString& language);

// The address the program-update link opens in the browser: the "url" of the
// program's version file with the language added (UpdateUrlWithLanguage).
QString ProgramUpdateBrowserUrl(const QByteArray& versionFile, const QString& language);

// The name a downloaded file is saved under: the last path segment of the
// address, without query or fragment. Empty (refused) when nothing usable
// remains: an empty name, "." or "..", or a name with a path separator.
QString DownloadFileName(const QString& url);
