#pragma once
// The drawing stream: a window drawing as a sequence of tagged records in a
// TDataFile. There is no header, version or count; a drawing is complete when
// the stream has been read to its end. The same bytes are kept in the RYS
// blobs, in ".rys" files and in the editor's undo snapshots.
//
// Writing order: the window settings, the X then Y dividers (position, id,
// flag), the frame vertices, then each pane followed by its elements.
//
// Texts (pane description, pane id, arrow text) are written twice: a one-byte
// record in Windows-1250, which readers of the plain format understand, and a
// UTF-16 companion record under its own tag ("TXT_W", "ID_W", "EL_WYM_W"),
// which this reader prefers and older readers skip as unknown.
//
// The reader works on a copy: a drawing that cannot be read, or that has no
// size, leaves the window exactly as it was. A damaged record (a payload that
// cannot be what its tag holds, a record cut short at the end) is lost alone:
// the rest is read and the result says the drawing was repaired.

#include <QByteArray>
#include <QString>

namespace rys_tag {
// Window
inline constexpr const char* GR = "GR";
inline constexpr const char* GL = "GL";
inline constexpr const char* GO = "GO";
inline constexpr const char* GS = "GS";
inline constexpr const char* WSIZE = "WSIZE";
inline constexpr const char* ID_X = "ID_X";
inline constexpr const char* ID_Y = "ID_Y";
inline constexpr const char* SZER = "SZER";
inline constexpr const char* WYS = "WYS";
inline constexpr const char* SKALA = "SKALA";
inline constexpr const char* STALA = "STALA";
inline constexpr const char* TYPOKNA = "TYPOKNA";
inline constexpr const char* WIDOK = "WIDOK";
inline constexpr const char* LEFT = "LEFT";
inline constexpr const char* TOP = "TOP";
inline constexpr const char* ZMIANA = "ZMIANA";
// Dividers
inline constexpr const char* SX_V = "SX_V";
inline constexpr const char* SX_ID = "SX_ID";
inline constexpr const char* SX_WYM = "SX_WYM";
inline constexpr const char* SY_V = "SY_V";
inline constexpr const char* SY_ID = "SY_ID";
inline constexpr const char* SY_WYM = "SY_WYM";
// Frame
inline constexpr const char* RAMA_P = "RAMA_P";
// Pane
inline constexpr const char* P_TYP = "P_TYP";
inline constexpr const char* P_X1 = "P_X1";
inline constexpr const char* P_X2 = "P_X2";
inline constexpr const char* P_Y1 = "P_Y1";
inline constexpr const char* P_Y2 = "P_Y2";
inline constexpr const char* P_SLUPEK = "P_SLUPEK";
inline constexpr const char* P_KLAMKA = "P_KLAMKA";
inline constexpr const char* SYMBOL = "SYMBOL";
inline constexpr const char* GRLINIA = "GRLINIA";
inline constexpr const char* PIC = "PIC";
inline constexpr const char* TXT = "TXT";
inline constexpr const char* TXT_W = "TXT_W";
inline constexpr const char* ID = "ID";
inline constexpr const char* ID_W = "ID_W";
inline constexpr const char* POKAZ_ID = "POKAZ_ID";
inline constexpr const char* ZALUZJA = "ZALUZJA";
inline constexpr const char* SITO = "SITO";
inline constexpr const char* WYS_SKRZ = "WYS_SKRZ";
inline constexpr const char* SZER_PROW = "SZER_PROW";
inline constexpr const char* SZER_PROW_SR = "SZER_PROW_SR";
inline constexpr const char* WYS_PIORA = "WYS_PIORA";
inline constexpr const char* WYS_LISTWY = "WYS_LISTWY";
inline constexpr const char* LK_SKRZ = "LK_SKRZ";
inline constexpr const char* PK_SKRZ = "PK_SKRZ";
inline constexpr const char* PROW_L = "PROW_L";
inline constexpr const char* PROW_P = "PROW_P";
inline constexpr const char* NAPED = "NAPED";
inline constexpr const char* P_PO = "P_PO";
// Element
inline constexpr const char* EL_TYP = "EL_TYP";
inline constexpr const char* EL_X1 = "EL_X1";
inline constexpr const char* EL_X2 = "EL_X2";
inline constexpr const char* EL_Y1 = "EL_Y1";
inline constexpr const char* EL_Y2 = "EL_Y2";
inline constexpr const char* EL_GRSZPR = "EL_GRSZPR";
inline constexpr const char* EL_S_SZPR = "EL_S_SZPR";
inline constexpr const char* EL_W_SZPR = "EL_W_SZPR";
inline constexpr const char* EL_WYM = "EL_WYM";
inline constexpr const char* EL_WYM_W = "EL_WYM_W";
} // namespace rys_tag

// Text ids of the drawing stream's messages.
enum : int {
    kTxtRysUszkodzony = 9111,   // "Rysunek jest uszkodzony i nie został wczytany."
    kTxtRysNaprawiony = 9112,   // "Rysunek był uszkodzony. Wczytano to, co dało się odczytać."
    kTxtRysOknaUszkodzony = 9113,   // "Rysunek okna \"%s\" jest uszkodzony i nie został wczytany."
    kTxtRysNowyZamiast = 9114,      // "Rozpocząć nowy rysunek w jego miejsce?"
};

// Outcome of reading a drawing.
struct TWynikOdczytu {
    enum Stan {
        Wczytano,     // the window now holds the drawing read
        Pusty,        // empty source: the window is unchanged
        BrakRysunku,  // width or height 0: no drawing, the window is unchanged
        Blad,         // corrupt data or file error: the window is unchanged
    };
    Stan stan = Pusty;
    // Wczytano with damaged records lost: what could be read was kept, and
    // idTekstu/tekst say so (the rest of the drawing is as stored).
    bool naprawiono = false;
    int idTekstu = 0;   // for Blad and a repaired drawing: text id and Polish text to show
    QString tekst;
    QString szczegoly;  // offset, tag, file name ...
    bool ok() const { return stan == Wczytano; }
};

// Windows-1250 bytes of a text: characters outside that code page keep their
// low byte, as a plain one-byte record would.
QByteArray RysTekstNaCp1250(const QString& s);
