/*
 * Finds and opens the three configuration files and adds missing defaults to the user INI. The
 * setup and language paths are built from the current directory at each call, so changing that
 * directory changes which files are used. The user INI lies in the application data folder and is
 * prepared by OpenUserIni before it is opened. WriteDefaultOptions works on an INI that is already
 * open and does nothing without one.
 */
#include "common/Options.h"

#include "common/AppError.h"
#include "common/Common.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString SetupIniPath()
{
    return QDir::current().filePath(QStringLiteral("ZORVA500.INI"));
}

QString LanguageFilePath()
{
    return QDir::current().filePath(QStringLiteral("ZORVA500.LNG"));
}

QString UserIniFolder()
{
    return QDir(GetSpecialFolder(CSIDL_APPDATA)).filePath(QStringLiteral("ZORVA500_7"));
}

QString UserIniPath()
{
    return QDir(UserIniFolder()).filePath(QStringLiteral("ZORVA500.INI"));
}

std::shared_ptr<platform::IniFile> OpenUserIni()
{
    const QString folder = UserIniFolder();
    // mkpath also succeeds when the folder is already there, so only a real failure raises the
    // error.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = UserIniPath();
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("Cannot create %1: %2").arg(path, f.errorString()));
        f.close();
        // Runs only when the file is new; later opens leave the folder's permissions alone, while
        // the file's are set each time.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The file holds the encoded password: readable by its owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return platform::IniFile::open(path);
}

std::shared_ptr<platform::IniFile> OpenLanguageFile()
{
    return platform::IniFile::open(LanguageFilePath());
}

std::shared_ptr<platform::IniFile> OpenSetupIni()
{
    return platform::IniFile::open(SetupIniPath());
}

void WriteDefaultOptions(platform::IniFile* ini)
{
    if (!ini) ini = UserIni.get();
    if (!ini) return;

    struct Entry { const char* section; const char* key; int value; };
    // Print options: value per section (offer, order, service order,
    // production order); -1 = the key is not written for that section.
    struct PrintOption { const char* key; int v[4]; };
    // The four numbers follow the order of printSections. "okno_rabat_dealerski" with {-1, -1, -1,
    // 1} is therefore written to opcjezlec only.
    static const PrintOption print[] = {
        {"wstep", {1, 1, 1, 1}},
        {"zakonczenie", {1, 1, 1, 1}},
        {"ceny", {1, 1, 1, 1}},
        {"tylko_ceny_netto", {0, 0, 0, 0}},
        {"ceny_waluta_dodatkowa", {0, 0, 0, 0}},
        {"ceny_marza", {1, 1, 1, 1}},
        {"symbol", {0, 0, 0, 0}},
        {"okno_rabat", {1, 1, 1, 1}},
        {"okno_doplata", {0, 0, 0, 0}},
        {"okno_opis", {1, 1, 1, 1}},
        {"okno_dodatki", {1, 1, 1, 1}},
        {"okno_dodatki_ilosc", {1, 1, 1, 1}},
        {"okno_dodatki_cena", {1, 1, 1, 1}},
        {"okno_rabat_dealerski", {-1, -1, -1, 1}},
        {"okno_rozliczenie", {0, 0, -1, 0}},
        {"okno_wymiary", {1, 1, -1, 1}},
        {"naglowekstr", {1, 1, 1, 1}},
        {"jedno_okno_na_str", {0, 0, 0, 0}},
        {"bez_powt", {0, 0, -1, 0}},
        {"ceny_cen", {-1, -1, -1, 0}},
    };
    static const char* const printSections[4] = {"opcjeoferta", "opcjezam", "opcjezamuslug", "opcjezlec"};

    // Tests that the key exists, not what it holds, so an option the user has set to 0 stays 0.
    const auto ensure = [ini](const char* section, const char* key, int value) {
        if (!ini->valueExists(QLatin1String(section), QLatin1String(key)))
            ini->writeInteger(QLatin1String(section), QLatin1String(key), value);
    };
    ensure("opcje", "aktualizacja_programu", 1);
    ensure("opcje", "aktualizacja_cennika", 1);
    ensure("opcje", "wycena_domyslny_vat", 1);
    for (int s = 0; s < 4; ++s)
        for (const PrintOption& p : print)
            if (p.v[s] >= 0) ensure(printSections[s], p.key, p.v[s]);
}
