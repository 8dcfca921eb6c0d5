/*
 * Runs a modal dialog in which a formula is typed, filled from insert menus, loaded from or saved
 * to a text file, and checked before it is accepted. PokazFxEdit drives it: it sets the formula
 * context, the system symbol and the text, then runs the dialog and hands the text back. Menu
 * items carry the text they insert, and their triggers meet in wstaw. The context set by settyp
 * decides which menus show and is also passed to the syntax check in ok.
 */
#include "pricelist/UFxEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "pricelist/FxEditLogika.h"
#include "pricelist/Uscript.h"

TFFxEdit::TFFxEdit(zdb::Database& db, zdb::Transaction& tr, QWidget* owner) : QDialog(owner), m_db(db), m_tr(tr)
{
    setObjectName(QStringLiteral("FFxEdit"));
    setWindowTitle(QStringLiteral("Fx"));
    resize(640, 420);
    Editor = new platform::HighlightEditor(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    Plik1 = MainMenu1->addMenu(QStringLiteral("Plik"));
    Plik1->setObjectName(QStringLiteral("Plik1"));
    setTextId(Plik1->menuAction(), 304);
    Otworz1 = Plik1->addAction(QStringLiteral("Otwórz"));
    Otworz1->setObjectName(QStringLiteral("Otworz1"));
    setTextId(Otworz1, 64);
    Zapisz1 = Plik1->addAction(QStringLiteral("Zapisz"));
    Zapisz1->setObjectName(QStringLiteral("Zapisz1"));
    setTextId(Zapisz1, 129);

    // Adds one insert item to a menu. A textId of 0 means the item gets no translation id, and an
    // item marked ukryta is still created, but hidden and disabled.
    auto dodaj = [this](QMenu* menu, const cennik::WstawPozycja& p) {
        auto* a = new TMenuItemExtended(p.caption, p.tekst, menu);
        a->setObjectName(p.nazwa);
        if (p.textId) setTextId(a, p.textId);
        a->setVisible(!p.ukryta);
        a->setEnabled(!p.ukryta);
        menu->addAction(a);
        // Copied out because the lambda runs long after the loop variable p is gone.
        const int back = p.caretBack;
        platform::connectGuarded(a, &QAction::triggered, this, [this, a, back] { wstaw(a->Value, back); });
    };
    WstawCechy_Menu = MainMenu1->addMenu(QStringLiteral("Wstaw"));
    WstawCechy_Menu->setObjectName(QStringLiteral("Wstaw1"));
    setTextId(WstawCechy_Menu->menuAction(), 307);
    for (const cennik::WstawPozycja& p : cennik::MenuWstawCechy()) dodaj(WstawCechy_Menu, p);
    // Closes the fixed part of the menu; items added by DodajParametrySystemuDoMenu land below
    // this separator.
    WstawCechy_Menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    WstawDodatek_Menu = MainMenu1->addMenu(QStringLiteral("Wstaw"));
    WstawDodatek_Menu->setObjectName(QStringLiteral("Wstaw2"));
    setTextId(WstawDodatek_Menu->menuAction(), 307);
    for (const cennik::WstawPozycja& p : cennik::MenuWstawDodatku()) dodaj(WstawDodatek_Menu, p);
    Script1 = MainMenu1->addAction(QStringLiteral("Script"));
    Script1->setObjectName(QStringLiteral("Script1"));
    setTextId(Script1, cennik::kTxtFxSkrypt);

    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, [this] { ok(); });
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(Otworz1, &QAction::triggered, this, [this] { otworz(); });
    platform::connectGuarded(Zapisz1, &QAction::triggered, this, [this] { zapisz(); });
    platform::connectGuarded(Script1, &QAction::triggered, this, [this] { PokazSkrypty(m_db, this); });

    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->setMenuBar(MainMenu1);
    uklad->addWidget(Editor, 1);
    uklad->addLayout(dol);
    // Runs after the text ids above are set. System parameters are added to the menu later, so
    // their captions do not pass through here.
    TranslateForm(this);
    RestoreFormPlacement(this);
    // Comes last because settyp reads and changes the menus and the Script action, which must
    // exist by then.
    settyp(fxCechy);
}

TFFxEdit::~TFFxEdit()
{
    // An exception leaving a destructor would end the program, so a failed save of the placement
    // is only shown.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Stores the context and recomputes the menus. StanMenu gets the present visibility as well as the
// context, so the result may depend on the state before the call. The flags are read from the
// actions, not from the screen, which lets this work before the dialog is shown.
void TFFxEdit::settyp(TTypFx t)
{
    Ftyp = t;
    cennik::StanMenuFx teraz;
    teraz.wstawCechy = WstawCechy_Menu->menuAction()->isVisible();
    teraz.wstawDodatku = WstawDodatek_Menu->menuAction()->isVisible();
    teraz.skrypt = Script1->isVisible();
    const cennik::StanMenuFx s = cennik::StanMenu(t, teraz);
    auto ustaw = [](QAction* a, bool on) {
        a->setVisible(on);
        a->setEnabled(on);
    };
    ustaw(WstawCechy_Menu->menuAction(), s.wstawCechy);
    ustaw(WstawDodatek_Menu->menuAction(), s.wstawDodatku);
    ustaw(Script1, s.skrypt);
}

// SYS_SYMBOL must be set before this call, since it selects the parameters read. Each call
// appends, so a second one would list them twice.
void TFFxEdit::DodajParametrySystemuDoMenu()
{
    for (const cennik::WstawPozycja& p : cennik::ParametrySystemu(m_db, m_tr, SYS_SYMBOL)) {
        auto* a = new TMenuItemExtended(p.caption, p.tekst, WstawCechy_Menu);
        a->setObjectName(p.nazwa);
        WstawCechy_Menu->addAction(a);
        platform::connectGuarded(a, &QAction::triggered, this, [this, a] { wstaw(a->Value, 0); });
    }
}

void TFFxEdit::showEvent(QShowEvent* e)
{
    // The focus is set after the base class has handled the event, so typing starts in the editor
    // and not in another control.
    QDialog::showEvent(e);
    Editor->setFocus();
}

void TFFxEdit::wstaw(const QString& tekst, int caretBack)
{
    Editor->insertAtCaret(tekst, caretBack);
}

void TFFxEdit::ok()
{
    // No value means the formula passed, and only then is the dialog accepted. Otherwise the
    // dialog stays open with the text untouched.
    const auto blad = cennik::SprawdzFormule(text(), Ftyp, cennik::SkryptyBazy(m_db, m_tr));
    if (!blad) {
        accept();
        return;
    }
    QTextCursor c = Editor->textCursor();
    // The position is limited to the text's length because QTextCursor refuses one past the end.
    // With 5 characters and an error at 8, the caret goes to 5.
    c.setPosition(std::min(blad->pozycja, static_cast<int>(text().size())));
    Editor->setTextCursor(c);
    Editor->setFocus();
    platform::messageService().show(platform::MessageIcon::Error, windowTitle(), blad->komunikat);
    // The message box took the focus, so it is given back for the correction to be typed at the
    // caret.
    Editor->setFocus();
}

void TFFxEdit::otworz()
{
    const QString plik = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.txt (*.txt)"));
    if (plik.isEmpty()) return;
    QString blad;
    if (!Editor->loadTextFile(plik, &blad)) ShowError(blad);
}

void TFFxEdit::zapisz()
{
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "wzor" is saved as "wzor.txt".
    d.setDefaultSuffix(QStringLiteral("txt"));
    d.setNameFilter(QStringLiteral("*.txt (*.txt)"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    QString blad;
    if (!Editor->saveTextFile(d.selectedFiles().first(), &blad)) ShowError(blad);
}

bool PokazFxEdit(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, TTypFx typ, const QString& sysSymbol,
                 bool parametrySystemu, QString& text)
{
    TFFxEdit f(db, tr, owner);
    // The symbol is set before the parameters are added, as that step reads it. The caller's text
    // is written only after acceptance, so on cancel it keeps its old value.
    f.settyp(typ);
    f.SYS_SYMBOL = sysSymbol;
    if (parametrySystemu) f.DodajParametrySystemuDoMenu();
    f.setText(text);
    if (f.exec() != QDialog::Accepted) return false;
    text = f.text();
    return true;
}
