#pragma once
// The import of a price-list names file (".XML"): the rows are the child
// elements of the document element, each with TABELA, SYMBOL1, SYMBOL2 and,
// for its language L, NAZWA_L and OPIS_L. One fixed statement per TABELA;
// a failing row is undone alone and logged; other tables are skipped.

#include <QByteArray>
#include <QString>
#include <functional>

namespace zdb { class Database; class Transaction; }

namespace cennik {

struct WynikImportuXml {
    bool ok = false;
    QString komunikat;
    QString jezyk;
    int zapisane = 0;
};

// L of a file: the text after the first "_" of the last attribute of the first row.
WynikImportuXml ImportujNazwyXml(zdb::Database& db, zdb::Transaction& tr, const QByteArray& xml,
                                 const std::function<void(const QString&)>& log,
                                 const std::function<void(int wiersz, int wierszy)>& postep);

// Discards the transaction's work after a failed import: RollbackRetaining,
// or a hard rollback when the server refuses that. Never throws.
void WycofajImport(zdb::Transaction& tr) noexcept;

}  // namespace cennik
