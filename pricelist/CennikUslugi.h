#pragma once
// What the price-list window takes from the main data module: the connection
// (with its default transaction), the price-list version, the edit rights of
// the installation, the row moves and renumbering of lists, the document
// language and the generators. The program fills it at start-up from
// TFMainDM; tests may fill it themselves.

#include <QString>
#include <functional>

namespace zdb { class Database; class Dataset; }

namespace cennik {

struct TCennikUslugi {
    zdb::Database* db = nullptr;
    std::function<QString()> CennikWersja;
    std::function<bool()> EdycjaCennikaDozwolona;
    // Swaps the current row's LP with the previous (VK_UP 38) or next (VK_DOWN 40) row.
    std::function<void(zdb::Dataset&, int key)> ZamienPozycje;
    std::function<void(zdb::Dataset&, const QString& keyFields)> ponumerujLP;
    std::function<void(zdb::Dataset&, const QString& keyFields)> DBRefresh;
    std::function<int(const QString& name, int step)> GetGen;
    // Makes `jezyk` the program's document language (located case-insensitively).
    std::function<void(const QString& jezyk)> UstawJezyk;
};

// The services the window uses; the program's start-up installs them.
TCennikUslugi& uslugiCennika();

}  // namespace cennik
