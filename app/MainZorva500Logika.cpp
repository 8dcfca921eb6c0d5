/*
 * Works out the launcher's texts and decisions without touching widgets: the version match, the
 * backup question, the price-list label and the update check with its links. The check gets its
 * settings as a structure and downloads through a callable, so it can be run without a network.
 * Downloaded version files are split into key=value lines, and one reader supplies both the
 * version numbers and the address to open. The update server comes from the setup INI, with a
 * built-in one as fallback.
 */
#include "app/MainZorva500Logika.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Http.h"

bool CheckDatabaseVersionText(const QString& programVersion, const QString& databaseVersion, QString* message)
{
    int pMaj = 0, pMin = 0, pRel = 0, dMaj = 0, dMin = 0, dRel = 0;
    ParseVersion(programVersion, pMaj, pMin, pRel);
    ParseVersion(databaseVersion, dMaj, dMin, dRel);
    // The release number is ignored: program 7.2.5 accepts database 7.2.0 but not 7.3.0. The
    // message is written only on a mismatch, and the caller may pass null for it.
    if (pMaj == dMaj && pMin == dMin) return true;
    if (message) {
        *message = Translate(QStringLiteral("?"), 590) + QStringLiteral("\r\r") + QStringLiteral("Program: v") +
                   QString::number(pMaj) + '.' + QString::number(pMin) + '\r' + Translate(QStringLiteral("?"), 591) +
                   QStringLiteral(": v") + QString::number(dMaj) + '.' + QString::number(dMin);
    }
    return false;
}

// A Delphi date number (days since 1899-12-30) or an ISO date, as the backup writes it.
static QDate backupDate(const QString& text)
{
    bool ok = false;
    // A decimal comma is accepted too. The fraction, which is the time of day, is cut off: "2,75"
    // counts as 2 days and gives 1900-01-01.
    const double days = text.trimmed().replace(',', '.').toDouble(&ok);
    if (ok) return QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    // Ten characters hold the ISO date, so a time after it is ignored. Unreadable text gives the
    // same base date as the number 0.
    const QDate d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return d.isValid() ? d : QDate(1899, 12, 30);
}

QString BackupQuestionText(const platform::IniFile& setupIni)
{
    QString info;
    const QString file = setupIni.readString(QStringLiteral("backup"), QStringLiteral("filename"), QString());
    // Without a recorded file the question is asked with no details of a last backup.
    if (!file.isEmpty()) {
        info = Translate(QStringLiteral("Ostatnia kopia bazy: "), 408) + '\r' + Translate(QStringLiteral("Plik"), 304) +
               QStringLiteral(":  ") + file + '\r' + Translate(QStringLiteral("Data"), 194) + QStringLiteral(":  ") +
               FormatShortDate(backupDate(setupIni.readString(QStringLiteral("backup"), QStringLiteral("date"), QStringLiteral("0"))));
    }
    return Translate(QStringLiteral("Czy chcesz utworzyć kopie zapasową bazy?"), 400) + QStringLiteral("\r\r") + info;
}

QString CennikLabelText(const QString& cennikWersja)
{
    if (cennikWersja.trimmed().isEmpty()) return QString();
    return Translate(QStringLiteral("Cennik"), 6) + ' ' + cennikWersja;
}

QStringList VersionFileLines(const QByteArray& file)
{
    // The pair \r\n comes first in the pattern so that it counts as one break and leaves no empty
    // line between.
    return QString::fromUtf8(file).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

bool VersionFileKeyValue(const QStringList& lines, const QString& key, QString& value)
{
    value.clear();
    for (const QString& line : lines) {
        // Only the first equals sign separates, so a value may contain more of them: "url=a?x=1"
        // gives "a?x=1". Keys match regardless of case but are not trimmed, and the first match
        // wins.
        const int eq = static_cast<int>(line.indexOf('='));
        if (eq < 0) continue;
        if (line.left(eq).compare(key, Qt::CaseInsensitive) == 0) {
            value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

QString VersionFileValue(const QByteArray& file, const QString& key)
{
    QString v;
    VersionFileKeyValue(VersionFileLines(file), key, v);
    // A missing key and an empty value look the same here; VersionFileKeyValue tells them apart.
    return v;
}

UpdateCheckResult RunUpdateCheck(const UpdateCheckInput& in, const FetchFn& fetch)
{
    UpdateCheckResult r;
    if (in.checkProgram == 0 && in.checkCennik == 0) return r;
    r.ran = true;
    QByteArray body;
    // The program's version file is fetched even when only the price list is to be checked, and a
    // failure here ends both checks with ran already set.
    if (!fetch(in.programVersionUrl, body)) return r;   // the check ends early
    const QString ver = VersionFileValue(body, QStringLiteral("ver"));
    if (in.checkProgram == 1 && IsNewerVersion(in.programVersion, ver)) {
        r.programNewer = true;
        r.programVer = ver;
    }
    if (in.checkCennik == 1 && !in.cennikUrl.trimmed().isEmpty()) {
        // Emptied so that the price list cannot be judged by what the program's file left behind.
        body.clear();
        // The program's result is kept on this exit, and cennikChecked stays false to show that no
        // price-list version was compared.
        if (!fetch(in.cennikUrl.trimmed(), body)) return r;
        r.cennikChecked = true;
        const QString cver = VersionFileValue(body, QStringLiteral("ver"));
        if (IsNewerVersion(in.cennikVersion, cver)) {
            r.cennikNewer = true;
            r.cennikVer = cver;
        }
    }
    return r;
}

QString UpdateLinkCaption(bool program, const QString& version)
{
    const QString head = program ? Translate(QStringLiteral("Dostępna jest nowa wersja programu"), 586)
                                 : Translate(QStringLiteral("Dostępna jest nowa wersja cennika"), 585);
    return head + QStringLiteral(" v") + version + '\n' + Translate(QStringLiteral("Kliknij tutaj aby pobrać aktualizację."), 589);
}

namespace {
QString UpdateServer()
{
    const QString server = OpenSetupIni()->readString(QStringLiteral("Update"), QStringLiteral("Server")).trimmed();
    // A value that is not a web address counts as no server, both for UpdateServerNamed and for
    // the fallback in ProgramVersionFileUrl.
    return znet::isWebUrl(server) ? server : QString();
}
}  // namespace

bool UpdateServerNamed() { return !UpdateServer().isEmpty(); }

QString ProgramVersionFileUrl()
{
    QString server = UpdateServer();
    if (server.isEmpty()) server = QStringLiteral("https://update.zorva500.example");
    while (server.endsWith(QLatin1Char('/'))) server.chop(1);
    return server + QStringLiteral("/zorva500_7/zorva500.ver");
}

QString UpdateUrlWithLanguage(const QString& url, const QString& language)
{
    if (!znet::isWebUrl(url)) return QString();
    QUrl u(url.trimmed());
    QUrlQuery q(u);
    // Adding to the parsed query keeps the parameters already there: "?a=1" becomes "?a=1&lng=PL".
    q.addQueryItem(QStringLiteral("lng"), language);
    u.setQuery(q);
    return u.toString(QUrl::FullyEncoded);
}

QString ProgramUpdateBrowserUrl(const QByteArray& versionFile, const QString& language)
{
    return UpdateUrlWithLanguage(VersionFileValue(versionFile, QStringLiteral("url")), language);
}

QString DownloadFileName(const QString& url)
{
    QString s = url.trimmed();
    // Query and fragment go first so that they cannot become part of the file name.
    const int cut = static_cast<int>(s.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    if (cut >= 0) s.truncate(cut);
    QString name = FileNameFromUrl(s);
    // Decoding has to precede the checks below, because an encoded separator shows only
    // afterwards: "a%2Fb.cen" turns into "a/b.cen" and is refused with an empty result.
    name = QUrl::fromPercentEncoding(name.toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/') ||
        name.contains('\\') || name.contains(QChar(0)))
        return QString();
    return name;
}
