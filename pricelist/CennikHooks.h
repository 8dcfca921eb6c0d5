#pragma once
// The price-list window reaches the dialogs it opens through these hooks, so
// the window and each dialog are built and tested on their own. A hook left
// empty leaves its action disabled. `InstallCennik()` (CennikStart.h) fills
// every hook with the real dialogs; tests install fakes.

#include "common/Common.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace cennik {

// A selected type of a system (the type editor edits several at once).
struct TTypPK {
    QString system_symbol;
    QString typ_symbol;
};

// The catalogue editors. Each opens its modal dialog with `owner` as owner,
// as the price-list window's New and Edit do, and returns true when the
// dialog ended with OK (its changes then are committed).
struct CatalogueEditors {
    // Systems: SYS_SYMBOL of the current system (empty for a new one), the
    // data language, LP of the last system row (new: the row is inserted).
    std::function<bool(QWidget* owner, TDBAkcja akcja, const QString& sysSymbol, const QString& jezyk, int lp)>
        editSystem;
    // Types: the marked types (edit; one per marked row, or the current one),
    // the current system and type, the data language, LP of the last type.
    std::function<bool(QWidget* owner, TDBAkcja akcja, const QList<TTypPK>& selected, const QString& sysSymbol,
                       const QString& typSymbol, const QString& jezyk, int lp)>
        editTypes;
    // Top groups (parentSymbol empty) and sub-groups.
    std::function<bool(QWidget* owner, TDBAkcja akcja, const QString& grupaSymbol, const QString& parentSymbol,
                       int lp)>
        editGroup;
    // Items of a sub-group: the marked items (edit), the current item, its
    // group, the dialog's caption (the group's name), the data language, LP of
    // the group's last item.
    std::function<bool(QWidget* owner, TDBAkcja akcja, const QStringList& selected, const QString& cennikSymbol,
                       const QString& grupaSymbol, const QString& caption, const QString& jezyk, int lp)>
        editItems;
    // Features: the current feature (empty for a new one), LP for a new one.
    std::function<bool(QWidget* owner, TDBAkcja akcja, const QString& cechaSymbol, int lp)> editFeature;
    // The item chooser of a feature's values: caption (the feature's name),
    // the item to preselect, the data language, several marks allowed (new)
    // or one (edit). The chosen items in mark order (the current item when
    // none is marked); nullopt when cancelled.
    std::function<std::optional<QStringList>(QWidget* owner, const QString& caption, const QString& cennikSymbol,
                                             const QString& jezyk, bool several)>
        chooseFeatureValues;
};

// The dialogs of the price tables, mark-downs, discounts, copies and imports,
// reached from the same window.
struct CennikDialogs {
    // Price table of a type (sysSymbol, typSymbol) or of an item (cennikSymbol).
    std::function<void(QWidget* owner, const QString& caption, const QString& sysSymbol, const QString& typSymbol)>
        tabelaTyp;
    std::function<void(QWidget* owner, const QString& caption, const QString& cennikSymbol)> tabelaCennik;
    // The mark-down dialog: the percentage and range (1 every row, 0 the
    // marked rows); nullopt when cancelled.
    struct Przecena {
        double wartosc = 0;
        int zakres = 0;
    };
    std::function<std::optional<Przecena>(QWidget* owner, const QString& caption)> przecena;
    // The keys of one of the window's lists: every row (as listed), the marked
    // rows in mark order, and the current row.
    struct Klucze {
        QStringList wszystkie;
        QStringList zaznaczone;
        QString biezacy;
    };
    // Dealer discount; grRabat 0: the window's systems (keys SYS_SYMBOL),
    // otherwise its sub-groups (keys GRUPA_SYMBOL). True on OK.
    std::function<bool(QWidget* owner, int grRabat, const Klucze& klucze)> rabatDealerski;
    // Copying features (kCechy) or limits (kOgraniczenia) from a system.
    std::function<void(QWidget* owner, bool ograniczenia, const QString& sysSymbol)> kopiujCechy;
    // "Import csv [;]" into a sub-group; Import of a package or names file;
    // Export of a package (the window has asked for the file).
    std::function<void(QWidget* owner, const QString& grupaSymbol)> importCsv;
    std::function<void(QWidget* owner, const QString& fileName)> importuj;
    std::function<void(QWidget* owner, const QString& fileName)> eksportuj;
    // The formula editor: `typ` is the formula context (0 features, 1 add-on,
    // 2 type, 3 window add-on, 4 script), sysSymbol the system whose
    // parameters its menu offers (empty: none). Edits `text` in place; true on OK.
    std::function<bool(QWidget* owner, int typ, const QString& sysSymbol, QString& text)> fxEdit;
    // The feature chooser limited to the features of one type (the price
    // table's forced features): positioned on `cecha` and its item `cennik`
    // when given; the chosen feature and item with their names, nullopt when
    // cancelled.
    struct CechaTypu {
        QString cecha;
        QString cennik;
        QString cechaNazwa;
        QString cennikNazwa;
    };
    std::function<std::optional<CechaTypu>(QWidget* owner, const QString& sysSymbol, const QString& typSymbol,
                                            const QString& cecha, const QString& cennik)>
        wybierzCecheTypu;
};

CatalogueEditors& catalogueEditors();
CennikDialogs& cennikDialogs();

}  // namespace cennik
