#pragma once
// The configuration files: where they are, and the option defaults of the
// user INI that the main window fills in at start.
//
// Setup INI  ZORVA500.INI in the current directory: [Database] Path, username,
//            password; [users] <user>=<last login>; [Options] trovanexmodus;
//            [backup] AskForBackup (1), AutoBackup (0), AdminPassword, path,
//            fileName, date.
// User INI   ZORVA500_7/ZORVA500.INI in the user's configuration folder
//            (mode 0600): [Options] lng, [Database] username/password (Encode),
//            [opcje], [email], the print options and one section per form.
// Language   ZORVA500.LNG in the current directory.

#include <QString>
#include <memory>

namespace platform { class IniFile; }

QString SetupIniPath();       // <current directory>/ZORVA500.INI
QString LanguageFilePath();   // <current directory>/ZORVA500.LNG
QString UserIniFolder();      // <configuration folder>/ZORVA500_7
QString UserIniPath();        // <configuration folder>/ZORVA500_7/ZORVA500.INI

// Creates the user INI's folder (mode 0700) and the file (mode 0600) when they
// are missing and opens it. Raises AppError when the folder or file cannot be
// created.
std::shared_ptr<platform::IniFile> OpenUserIni();
// Opens the language file (a missing file reads as empty).
std::shared_ptr<platform::IniFile> OpenLanguageFile();
// Opens the setup INI.
std::shared_ptr<platform::IniFile> OpenSetupIni();

// Writes every option key of the user INI that is missing, with its default;
// keys that exist are never changed. Works on UserIni when `ini` is null.
void WriteDefaultOptions(platform::IniFile* ini = nullptr);

// Defaults of keys that readers use.
namespace OptionDefaults {
inline constexpr const char* Language = "PL";          // [Options] lng, [opcje] SelLng
inline constexpr bool AskForBackup = true;             // setup [backup] AskForBackup
inline constexpr bool AutoBackup = false;              // setup [backup] AutoBackup
inline constexpr int RollerBox = 162;                  // [Rys] SkrzyniaRol
inline constexpr int RollerGuideWidth = 57;            // [Rys] SzerProw
inline constexpr int SlatHeight = 37;                  // [Rys] WysPiora
inline constexpr int EndSlatHeight = 51;               // [Rys] WysListwy
} // namespace OptionDefaults
