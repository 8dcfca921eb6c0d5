#pragma once
// The drawing library's data side: what it needs from the main data module,
// its statements, and the rules of its messages and keys. No widgets here.

#include <QString>

#include <functional>
#include <optional>

namespace zdb { class Database; class Dataset; }

// What the library, its names dialog and the chooser need of the program's
// main data module. The program installs it at start-up.
struct TRysKontekst {
    zdb::Database* db = nullptr;          // the main connection (default transaction)
    zdb::Dataset* jezyki = nullptr;       // the document languages; current row = the language
    std::function<QString()> wybranyJezyk;
    // Closes and reopens the dataset and finds the row with the same key again.
    std::function<void(zdb::Dataset&, const QString& keyFields)> dbRefresh;
};
// Installs the context (nullopt removes it).
void UstawKontekstRysunkow(const std::optional<TRysKontekst>& k);
// The installed context; nullopt before start-up installed one.
const std::optional<TRysKontekst>& KontekstRysunkow();

// Text ids of the library's messages.
enum : int {
    kTxtRysBrakNazwy = 522,        // "Nie podano nazwy rysunku."
    kTxtRysNazwaJezyk = 523,       // "Nazwa w wybranym języku już istnieje."
    kTxtRysSymbolIstnieje = 542,   // "Rysunek o tym symbolu już istnieje."
    kTxtRysNazwaIstnieje = 543,    // "Rysunek o tej nazwie już istnieje."
    kTxtRysUsunac = 132,           // "Usunąć wybrany rysunek?"
};

namespace rys_sql {
inline constexpr const char* Biblioteka =
    "select r.*,rn.nazwa,rn.jezyk from rys r left outer join rys_nazwa rn on r.rys_symbol = rn.rys_symbol "
    "and rn.jezyk = :JEZYK ORDER BY r.RYS_SYMBOL";
inline constexpr const char* RysInsert = "insert into rys (RYS, RYS_SYMBOL) values (:RYS, :RYS_SYMBOL)";
inline constexpr const char* RysModify =
    "update rys set RYS = :RYS, RYS_SYMBOL = :RYS_SYMBOL where RYS_SYMBOL = :OLD_RYS_SYMBOL";
inline constexpr const char* RysDelete = "delete from rys where RYS_SYMBOL = :OLD_RYS_SYMBOL";
inline constexpr const char* RysRefresh = "Select * from rys where RYS_SYMBOL = :RYS_SYMBOL";

inline constexpr const char* Nazwy = "select * from RYS_NAZWA where Rys_symbol = :RYS_SYMBOL";
inline constexpr const char* NazwaInsert =
    "insert into RYS_NAZWA (JEZYK, NAZWA, RYS_SYMBOL) values (:JEZYK, :NAZWA, :RYS_SYMBOL)";
inline constexpr const char* NazwaModify =
    "update RYS_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA, RYS_SYMBOL = :RYS_SYMBOL "
    "where JEZYK = :OLD_JEZYK and RYS_SYMBOL = :OLD_RYS_SYMBOL";
inline constexpr const char* NazwaDelete =
    "delete from RYS_NAZWA where JEZYK = :OLD_JEZYK and RYS_SYMBOL = :OLD_RYS_SYMBOL";
inline constexpr const char* NazwaRefresh =
    "Select RYS_SYMBOL, JEZYK, NAZWA from RYS_NAZWA where JEZYK = :JEZYK and RYS_SYMBOL = :RYS_SYMBOL";
inline constexpr const char* Jezyki = "select jezyk,def from JEZYK";

// The chooser's select; its last line is the order, so a filter goes before it.
inline constexpr const char* Wybor =
    "select r.rys_symbol, r.rys, rn.jezyk, rn.nazwa from rys r left outer join rys_nazwa rn "
    "on r.rys_symbol = rn.rys_symbol and rn.jezyk = :JEZYK\nORDER BY NAZWA";
// The type editor's filter: drawings that other types of the system use are left out.
inline constexpr const char* FiltrTypu =
    " where r.rys_symbol not in (select typ_symbol from typ where sys_symbol = :SYS_SYMBOL "
    "and typ_symbol <> :TYP_SYMBOL ) ";
inline constexpr const char* WyborNazwy = "select * from rys_nazwa where rys_symbol = :RYS_SYMBOL";
} // namespace rys_sql

// The message of a drawing row the server refused to post.
QString KomunikatBleduRysunku(const QString& tekstSerwera);
// The message of a name row the server refused to post.
QString KomunikatBleduNazwy(const QString& tekstSerwera);
// The message when OK is pressed with `iloscNazw` name rows; nullopt when enough.
std::optional<QString> BrakNazwyRysunku(int iloscNazw);
// A key typed into the symbol: upper case, a blank becomes "_".
QChar KlawiszSymbolu(QChar c);
// The chooser's statement, with the type filter when a system is given.
QString SqlWyboru(bool zFiltrem);
