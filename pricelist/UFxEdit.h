#pragma once
// TFFxEdit: the formula editor. A highlighting editor with line numbers and
// "Wstaw" menus of the formula language's identifiers; which menus it offers
// depends on the formula context `typ`. OK checks the formula's syntax
// (scripts included) and stays open on an error with the caret on it.

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "common/Common.h"
#include "platform/ui/HighlightEditor.h"

namespace zdb { class Database; class Transaction; }

// A menu item that inserts its `Value`.
class TMenuItemExtended : public QAction {
    Q_OBJECT
public:
    TMenuItemExtended(const QString& caption, const QString& value, QObject* parent) : QAction(caption, parent), Value(value) {}
    QString Value;
};

class TFFxEdit : public QDialog {
    Q_OBJECT
public:
    TFFxEdit(zdb::Database& db, zdb::Transaction& tr, QWidget* owner = nullptr);
    ~TFFxEdit() override;

    QString SYS_SYMBOL;
    bool ponumerowane = false;
    TTypFx typ() const { return Ftyp; }
    void settyp(TTypFx t);
    // Appends the parameters of SYS_SYMBOL to the feature insert menu.
    void DodajParametrySystemuDoMenu();

    QString text() const { return Editor->toPlainText(); }
    void setText(const QString& t) { Editor->setPlainText(t); }

    platform::HighlightEditor* Editor;
    QMenuBar* MainMenu1;
    QMenu* Plik1;
    QMenu* WstawCechy_Menu;
    QMenu* WstawDodatek_Menu;
    QAction* Script1;
    QAction* Otworz1;
    QAction* Zapisz1;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ok();
    void wstaw(const QString& tekst, int caretBack);
    void otworz();
    void zapisz();

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    TTypFx Ftyp = fxCechy;
};

// Shows the editor on `text` (the protocol of its callers); true on OK with `text` changed.
bool PokazFxEdit(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, TTypFx typ, const QString& sysSymbol,
                 bool parametrySystemu, QString& text);
