#pragma once
// The common routines of the program: globals of the running program, the
// shared enumerations (their ordinals are stored in the database), message
// boxes, version and text helpers, pictures from blobs, zlib files, folders
// and the thermal transmittance of a window.

#include "common/AppError.h"
#include "common/Money.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QPagedPaintDevice;
namespace platform { class IniFile; }

// ---- Globals --------------------------------------------------------------

extern QString UiLanguageCode;                        // "PL" shows the built-in texts
extern std::shared_ptr<platform::IniFile> LngIni;     // the language file
extern std::shared_ptr<platform::IniFile> UserIni;    // the user INI
extern QString LoginUser;                             // each text at most 30 characters
extern QString LoginPassword;
extern QString UserFirstName;
extern QString UserLastName;
extern QString UserRole;
extern bool RollerShutterExtras;                      // setup INI [Options] trovanexmodus
// Built-in formula identifiers that a catalogue parameter may not be named.
extern const QStringList FxReservedNames;

// ---- Shared enumerations (stored numbers are the ordinals) ----------------

enum TTypDok { tdOferta = 0, tdZamowienie = 1, tdZamUslug = 2, tdZlecenie = 3, tdFaktura = 4, tdWz = 5, tdUmowa = 6 };
enum TTypDokEl { teOkno = 0, teDodatek = 1, teUsluga = 2 };
enum TDBAkcja { aInsert = 0, aEdit = 1 };
enum TFakturaTyp { ftFakturaPro = 0, ftFaktura = 1, ftWZ = 2 };
enum TZakres { zZaznaczone = 0, zWszystko = 1, zOkna_i_Dodatki = 2 };
enum TGrupa { gOkna = 0, gSzyby = 1, gKolory = 2, gOkucia = 3, gDodatki = 4, gUslugi = 5, gRabaty = 6, gOpisy = 7 };
enum TTypFx { fxCechy = 0, fxDodatek = 1, fxTyp = 2, fxOknododatek = 3, fxScript = 4 };
using TStr = QStringList;

// Text ids of the messages of this unit.
enum : int {
    kTxtZlibCorrupt = 9001,      // "Plik jest uszkodzony lub niekompletny: %1"
    kTxtFileOpen = 9002,         // "Nie można otworzyć pliku: %1"
    kTxtZlibTooLarge = 9003,     // "Rozpakowane dane są za duże: %1"
    kTxtPictureCorrupt = 9004,   // "Obraz jest uszkodzony lub ma nieobsługiwany format."
    kTxtPictureMetafile = 9005,  // "Obrazów WMF/EMF nie można tu wyświetlić."
    kTxtUwSize = 9006,           // "Błąd formuły Uw: szerokość i wysokość okna muszą być większe od zera."
    kTxtUmowa = 52,              // "Umowa"
};

// ---- Message boxes (through the message service; never raise) -------------

void ShowError(const QString& text);     // caption "Error..."
void ShowInfo(const QString& text);      // caption "Information"
void ShowWarning(const QString& text);   // caption "Warning"

// ---- Fonts ------------------------------------------------------------------

// Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
int FontStyleToInt(const QFont& font);
void IntToFontStyle(int styles, QFont& font);

// ---- Pictures -----------------------------------------------------------------

// A picture from a blob field's bytes: JPEG, then BMP, then PNG, then a Windows
// metafile (WMF). An empty blob leaves `picture` alone and answers false. A
// damaged or cut-short picture, a WMF that does not read and an EMF (which
// cannot be shown here) raise AppError.
bool LoadPictureFromField(const QByteArray& blob, QImage& picture);
// The same, into a bitmap sized to the picture.
bool LoadBitmapFromField(const QByteArray& blob, QImage& bitmap);

// ---- Files and versions -------------------------------------------------------

// Inflates the whole file as one zlib stream into `stream` (from its current
// position) and sets the position to 0. A file that cannot be read, is not a
// zlib stream, is cut short, has data after the end of the stream, or is or
// inflates beyond `maxSize` bytes raises AppError. The default fits the
// price-list packages it reads (a few MB) with room to spare.
inline constexpr qint64 kZlibFileMaxSize = qint64(256) << 20;
void LoadZlibFile(const QString& fileName, QIODevice& stream, qint64 maxSize = kZlibFileMaxSize);

// Price-list files that come from outside: a package (".CEN") or a names file
// (".XML"). None is read or downloaded beyond this size.
inline constexpr qint64 kPriceListFileMaxSize = kZlibFileMaxSize;
// True for a plain file name (no folder, not hidden, no control character)
// with a price-list extension, ".CEN" or ".XML" in any case: the only names a
// price-list download may be saved under.
bool IsPriceListFileName(const QString& name);

// "major.minor.release" after trimming; parsing stops at the first part that
// is not an integer, keeping what came before. Never raises.
void ParseVersion(const QString& text, int& major, int& minor, int& release);
// True when candidate's (major, minor, release) is greater than current's.
bool IsNewerVersion(const QString& current, const QString& candidate);
// The text after the last "/" (the whole text when there is none).
QString FileNameFromUrl(const QString& url);

// The program's private temporary folder, with a trailing "/": made on first
// use under the system's temporary folder, exclusively and owner-only (0700),
// and removed with its files when the program ends. Raises AppError when it
// cannot be made.
QString GetTempDir();
// Folders by their Windows CSIDL: 26 (application data) is the user's
// configuration folder, 5 (documents) and 0/16 (desktop) the user's folders.
// Other values give "".
enum : int { CSIDL_DESKTOP = 0, CSIDL_PERSONAL = 5, CSIDL_DESKTOPDIRECTORY = 16, CSIDL_APPDATA = 26 };
QString GetSpecialFolder(int csidl);
// A new GUID: 36 upper-case hexadecimal characters with hyphens, no braces.
QString NewGuidString();

// ---- Texts ------------------------------------------------------------------------

// The text between the first startMarker and the next endMarker; "" when either is missing.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker);
// Index of the first item equal to text ignoring case; -1 when none.
int IndexOfText(const QStringList& items, const QString& text);
// Each item followed by the separator, then the last character removed.
QString JoinStrings(const QStringList& items, const QString& separator);
// Pieces ended by each separator; the rest after the last separator is a
// piece when it is not empty.
TStr SplitString(const QString& text, const QString& separator);
// The name of a document kind from the language file.
QString DocumentKindText(TTypDok kind);

// ---- Printer ----------------------------------------------------------------------

// Sets a Windows paper size code (DMPAPER_*: 1 Letter, 5 Legal, 8 A3, 9 A4,
// 11 A5, ...) on a printer or other paged device. False when the code is
// unknown or the device does not take the size.
bool SetPrinterPaper(QPagedPaintDevice& printer, int paperSize);

// ---- Thermal transmittance ----------------------------------------------------------

// Uw of a window (lengths in mm, U in W/m²K, psi in W/mK). A zero, negative or
// non-finite width or height raises AppError (a formula error).
double WindowUValue(double width, double height, double frameWidth, double mullionWidth,
                    double Uf, double Um, double Ug, double psi,
                    double verticalMullions, double horizontalMullions);
