#pragma once
// The formula editor without a screen: the items of its two "Wstaw" menus,
// which menus each formula context offers, the system parameters it lists,
// and the syntax check of OK (scripts expanded as pricing expands them, then
// parsed, nothing evaluated).

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "common/Common.h"

namespace zdb { class Database; class Transaction; struct UpdateSql; }

namespace cennik {

// Text ids of this unit's captions and messages.
enum : int {
    kTxtFxBladSkladni = 9901,     // "Błąd w wierszu %1, kolumna %2: %3"
    kTxtFxBladSkryptu = 9902,     // "Błąd w skrypcie \"%1\" (wiersz %2, kolumna %3): %4"
    kTxtFxSkrypt = 9903,          // "Script"
};

// One item of a "Wstaw" menu: the text inserted at the caret and how far the
// caret then moves back.
struct WstawPozycja {
    QString nazwa;        // object name of the menu item
    QString caption;
    int textId = 0;       // 0: the caption is not translated
    QString tekst;
    int caretBack = 0;
    bool ukryta = false;
};

QList<WstawPozycja> MenuWstawCechy();
QList<WstawPozycja> MenuWstawDodatku();

// Which menus a formula context shows (each shown menu is enabled).
struct StanMenuFx {
    bool wstawCechy = true;
    bool wstawDodatku = true;
    bool skrypt = true;
};
// fxOknododatek leaves the menus as they were (`poprzedni`).
StanMenuFx StanMenu(TTypFx typ, const StanMenuFx& poprzedni = StanMenuFx());

// The parameters of a system for the feature menu: caption Trim(NAZWA) +
// " - " + Trim(OPIS), inserted text Trim(NAZWA) + " ". None for an empty symbol.
QList<WstawPozycja> ParametrySystemu(zdb::Database& db, zdb::Transaction& tr, const QString& sysSymbol);

// A syntax error found by the check: the message to show and where to put the
// caret (a 0-based offset into the checked text).
struct BladFormuly {
    QString komunikat;
    int linia = 0;       // 1-based, in the checked text
    int kolumna = 0;
    int pozycja = 0;
    QString skrypt;      // the script the error lies in; empty when in the text itself
};

// The script texts by name (nullopt when there is none).
using SzukajSkryptu = std::function<std::optional<QString>(const QString& nazwa)>;
// Checks a formula: empty texts and scripts (fxScript) are not checked.
std::optional<BladFormuly> SprawdzFormule(const QString& tekst, TTypFx typ, const SzukajSkryptu& szukaj);
// A key typed into a script's name: a blank becomes "_"; Backspace, digits,
// ASCII letters and "_" are kept; any other key is dropped (a null QChar).
QChar KlawiszNazwySkryptu(QChar c);

// The scripts of table SCRIPT through `tr`.
// The script list's select and its statements (keyed by the old NAZWA).
QString SkryptySelect();
zdb::UpdateSql SkryptyZapis();
SzukajSkryptu SkryptyBazy(zdb::Database& db, zdb::Transaction& tr);

}  // namespace cennik
