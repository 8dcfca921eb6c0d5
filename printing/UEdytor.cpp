/*
 * Edits one rich-text field of a dataset in a dialog, with menus for files, tables, pictures and
 * text markers, and can print the stored record as a contract. The editor widget is bound to the
 * dataset and field; user changes raise m_zmiana, and that flag decides whether closing or
 * printing asks about saving first. Style controls and text influence each other both ways: a
 * click formats the text, and a caret move updates the controls under the IgnoreChanges guard.
 * PokazEdytor is the usual way in and sets everything up in the order needed.
 */
#include "printing/UEdytor.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <map>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/richtext/RichTextEdit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "printing/UDokPrint.h"

namespace {

// Used for the wrapping of the text and for the first window size, which is 80 wider: 800 x 600.
constexpr int kEditorWidth = 720;   // the text's width in pixels

// An empty result means the user cancelled, and the callers stop on it. Saving accepts a new name,
// opening only an existing file.
QString rtfDialog(QWidget* parent, bool save)
{
    QFileDialog d(parent);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setDefaultSuffix(QStringLiteral("rtf"));
    d.setNameFilter(QStringLiteral("rtf (*.rtf)"));
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

// The size box takes Enter for itself: the size is applied, the dialog is not closed.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}
    // Handles both the main and the keypad Enter. Returning true keeps the key from the line edit
    // and the dialog; other keys pass through untouched.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_onEnter;
};

}  // namespace

// The dialogs are kept in function members so that a caller can replace them before the window is
// shown. SetTypEdytora has to follow setupUi, because it walks the actions and variable entries
// created there.
TFEdytor::TFEdytor(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FEdytor"));
    setWindowTitle(QStringLiteral("Edytor"));
    plikRtfDoOtwarcia = [](QWidget* p) { return rtfDialog(p, false); };
    plikRtfDoZapisu = [](QWidget* p) { return rtfDialog(p, true); };
    plikObrazu = [](QWidget* p) {
        return QFileDialog::getOpenFileName(p, QStringLiteral("Inserting Image"), QString(),
                                            QStringLiteral("*.bmp;*.wmf;*.emf;*.ico;*.jpg;*.png (*.bmp *.wmf *.emf "
                                                           "*.ico *.jpg *.png);;All(*.*) (*.*)"));
    };
    wybierzKolor = [](QWidget* p, const QColor& c) { return QColorDialog::getColor(c, p); };
    // Reads the wydruk member when a printout is started, not now, so the sources may be assigned
    // after construction, as PokazEdytor does.
    utworzWydruk = [this](QWidget* p) { return new TFDokPrint(p, wydruk); };
    pokazPodglad = [](TFDokPrint& d) { d.exec(); };
    setupUi();
    TranslateForm(this);
    SetTypEdytora(teOferta);
}

TFEdytor::~TFEdytor() = default;

// Order matters in here: the editor widget is created before the handlers, since several of them
// connect straight to its slots and need the real pointer at that moment.
void TFEdytor::setupUi()
{
    auto& images = platform::MainImageList1();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Names the action, gives it the text id that TranslateForm needs later, and adds it to the
    // window; the key is optional.
    auto action = [this](const char* name, const QString& text, int id, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        setTextId(a, id);
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
        return a;
    };

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);

    QMenu* plik = MainMenu1->addMenu(QStringLiteral("P&lik"));
    setTextId(plik->menuAction(), 304);
    Otworz_Action = action("Otworz_Action", QStringLiteral("&Otwórz"), 130, QKeySequence(Qt::CTRL | Qt::Key_O));
    ZapiszJako_Action = action("ZapiszJako_Action", QStringLiteral("&Zapisz jako..."), 8201);
    Podglad_Action = action("Podglad_Action", QStringLiteral("&Podgląd"), 205);
    Podglad_Action->setIcon(images.icon(platform::imgPreview));
    Drukuj_Action = action("Drukuj_Action", QStringLiteral("&Drukuj"), 9410);
    Drukuj_Action->setIcon(images.icon(platform::imgPrint));
    plik->addActions({Otworz_Action, ZapiszJako_Action, Podglad_Action, Drukuj_Action});

    QMenu* edycja = MainMenu1->addMenu(QStringLiteral("&Edycja"));
    setTextId(edycja->menuAction(), 81);
    Cofnij_Action = action("Cofnij_Action", QStringLiteral("&Cofnij"), 138, QKeySequence(Qt::CTRL | Qt::Key_Z));
    Przywroc_Action =
        action("Przywroc_Action", QStringLiteral("&Przywróć"), 8202, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
    Kopiuj_Action = action("Kopiuj_Action", QStringLiteral("&Kopiuj"), 84, QKeySequence(Qt::CTRL | Qt::Key_C));
    Wklej_Action = action("Wklej_Action", QStringLiteral("&Wklej"), 313, QKeySequence(Qt::CTRL | Qt::Key_V));
    Wytnij_Action = action("Wytnij_Action", QStringLiteral("W&ytnij"), 8203, QKeySequence(Qt::CTRL | Qt::Key_X));
    Usun_Action = action("Usun_Action", QStringLiteral("&Usuń"), 80, QKeySequence(Qt::Key_Delete));
    edycja->addActions({Cofnij_Action, Przywroc_Action, Kopiuj_Action, Wklej_Action, Wytnij_Action, Usun_Action});
    // The editor handles these keys itself while it has the focus; the
    // shortcuts serve the menu and the other widgets of the window.
    for (QAction* a : {Cofnij_Action, Przywroc_Action, Kopiuj_Action, Wklej_Action, Wytnij_Action, Usun_Action})
        a->setShortcutContext(Qt::WidgetShortcut);

    QMenu* wstaw = MainMenu1->addMenu(QStringLiteral("&Wstaw"));
    setTextId(wstaw->menuAction(), 307);
    Wzor_Action = action("Wzor_Action", QStringLiteral("&Wzór tekstu"), 8204);
    Obraz_Action = action("Obraz_Action", QStringLiteral("&Obraz"), 8205);
    wstaw->addActions({Wzor_Action, Obraz_Action});
    QMenu* tabela = wstaw->addMenu(QStringLiteral("&Tabela"));
    setTextId(tabela->menuAction(), 88);
    Tabela_Action = action("Tabela_Action", QStringLiteral("&Tabela"), 88);
    WierszNad_Action = action("WierszNad_Action", QStringLiteral("&Wstaw wiersz nad"), 8206);
    WierszPod_Action = action("WierszPod_Action", QStringLiteral("W&staw wiersz pod"), 8207);
    UsunWiersz_Action = action("UsunWiersz_Action", QStringLiteral("&Usuń wiersz"), 620);
    UsunKolumne_Action = action("UsunKolumne_Action", QStringLiteral("Usuń &kolumne"), 622);
    KolumnaPrawa_Action = action("KolumnaPrawa_Action", QStringLiteral("Wst&aw kolumne z prawej"), 8208);
    KolumnaLewa_Action = action("KolumnaLewa_Action", QStringLiteral("Wstaw k&olumne z lewej"), 8209);
    tabela->addActions({Tabela_Action, WierszNad_Action, WierszPod_Action, UsunWiersz_Action, UsunKolumne_Action,
                        KolumnaPrawa_Action, KolumnaLewa_Action});

    Zmienne_Menu = MainMenu1->addMenu(QStringLiteral("&Zmienne"));
    Zmienne_Menu->setObjectName(QStringLiteral("Zmienne_Menu"));
    setTextId(Zmienne_Menu->menuAction(), 8210);
    // The variable handlers are connected before RichEdit exists. This works because they read the
    // member when an entry is chosen.
    zbudujZmienne(Zmienne_Menu);

    // Tool bar.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(images.imageSize(), images.imageSize()));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(ToolBar1);

    m_wyrownanie = new QActionGroup(this);
    m_wyrownanie->setExclusive(true);
    // Checkable variant with an icon, for buttons that also display the state of the text at the
    // caret.
    auto toggle = [&](const char* name, const QString& text, int id, int image) {
        QAction* a = action(name, text, id);
        a->setCheckable(true);
        a->setIcon(images.icon(image));
        return a;
    };
    AlignLeft_Action = toggle("AlignLeft_Action", QStringLiteral("Do lewej"), 8211, platform::imgAlignLeft);
    AlignCenter_Action = toggle("AlignCenter_Action", QStringLiteral("Wyśrodkuj"), 8212, platform::imgAlignCenter);
    AlignRight_Action = toggle("AlignRight_Action", QStringLiteral("Do prawej"), 8213, platform::imgAlignRight);
    AlignJustify_Action = toggle("AlignJustify_Action", QStringLiteral("Wyjustuj"), 8214, platform::imgAlignJustify);
    for (QAction* a : {AlignLeft_Action, AlignCenter_Action, AlignRight_Action, AlignJustify_Action}) {
        m_wyrownanie->addAction(a);
        ToolBar1->addAction(a);
    }
    AlignLeft_Action->setChecked(true);
    ToolBar1->addSeparator();
    Bold_Action = toggle("Bold_Action", QStringLiteral("Pogrubienie"), 8215, platform::imgBold);
    Italic_Action = toggle("Italic_Action", QStringLiteral("Kursywa"), 8216, platform::imgItalic);
    Underline_Action = toggle("Underline_Action", QStringLiteral("Podkreślenie"), 8217, platform::imgUnderline);
    ToolBar1->addActions({Bold_Action, Italic_Action, Underline_Action});
    ToolBar1->addSeparator();
    Kolor_Action = action("Kolor_Action", QStringLiteral("Kolor tekstu"), 8218);
    Kolor_Action->setIcon(images.icon(platform::imgTextColor));
    Tlo_Action = action("Tlo_Action", QStringLiteral("Kolor tła"), 8219);
    Tlo_Action->setIcon(images.icon(platform::imgTextBackground));
    WciecieMniej_Action = action("WciecieMniej_Action", QStringLiteral("Zmniejsz wcięcie"), 8220);
    WciecieMniej_Action->setIcon(images.icon(platform::imgIndentLess));
    WciecieWiecej_Action = action("WciecieWiecej_Action", QStringLiteral("Zwiększ wcięcie"), 8221);
    WciecieWiecej_Action->setIcon(images.icon(platform::imgIndentMore));
    ToolBar1->addActions({Kolor_Action, Tlo_Action});
    ToolBar1->addSeparator();
    ToolBar1->addActions({WciecieMniej_Action, WciecieWiecej_Action});
    ToolBar1->addSeparator();
    ToolBar1->addActions({Podglad_Action, Drukuj_Action});
    ToolBar1->addSeparator();

    FontName_CB = new QComboBox(ToolBar1);
    FontName_CB->setObjectName(QStringLiteral("FontName_CB"));
    FontName_CB->addItems(QFontDatabase::families());
    // Editable, so a family the system maps to another font ("Arial") still shows by its name.
    FontName_CB->setEditable(true);
    // Typed text is not added to the list, so the box keeps offering the installed families alone.
    FontName_CB->setInsertPolicy(QComboBox::NoInsert);
    FontName_CB->setMaxVisibleItems(20);
    FontName_CB->setMinimumContentsLength(18);
    FontName_CB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ToolBar1->addWidget(FontName_CB);
    FontSize_CB = new QComboBox(ToolBar1);
    FontSize_CB->setObjectName(QStringLiteral("FontSize_CB"));
    FontSize_CB->setEditable(true);
    FontSize_CB->setInsertPolicy(QComboBox::NoInsert);
    for (int s : edytor::rozmiaryCzcionki()) FontSize_CB->addItem(QString::number(s));
    FontSize_CB->setMinimumContentsLength(3);
    ToolBar1->addWidget(FontSize_CB);

    RichEdit = new richtext::DBRichEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    // Wraps at a fixed width, so line breaks do not move when the window is resized.
    RichEdit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    RichEdit->setLineWrapColumnOrWidth(kEditorWidth);
    layout->addWidget(RichEdit, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);
    layout->addWidget(StatusBar1);
    resize(kEditorWidth + 80, 600);

    // Handlers.
    platform::connectGuarded(RichEdit, &richtext::RichTextEdit::changedByUser, this, [this] { m_zmiana = true; });
    platform::connectGuarded(RichEdit, &richtext::RichTextEdit::caretStyleChanged, this,
            [this](const richtext::CaretStyle& s) { pokazStylKursora(s); });

    platform::connectGuarded(Otworz_Action, &QAction::triggered, this, &TFEdytor::OtworzExecute);
    platform::connectGuarded(ZapiszJako_Action, &QAction::triggered, this, &TFEdytor::ZapiszJakoExecute);
    platform::connectGuarded(Podglad_Action, &QAction::triggered, this, [this] { drukujUmowe(pmPreview); });
    platform::connectGuarded(Drukuj_Action, &QAction::triggered, this, [this] { drukujUmowe(pmPrint); });
    platform::connectGuarded(Cofnij_Action, &QAction::triggered, RichEdit, &QTextEdit::undo);
    platform::connectGuarded(Przywroc_Action, &QAction::triggered, RichEdit, &QTextEdit::redo);
    platform::connectGuarded(Kopiuj_Action, &QAction::triggered, RichEdit, &QTextEdit::copy);
    platform::connectGuarded(Wklej_Action, &QAction::triggered, RichEdit, &QTextEdit::paste);
    platform::connectGuarded(Wytnij_Action, &QAction::triggered, RichEdit, &QTextEdit::cut);
    // Deletes the selection and does nothing when there is none.
    platform::connectGuarded(Usun_Action, &QAction::triggered, this, [this] { RichEdit->textCursor().removeSelectedText(); });
    platform::connectGuarded(Wzor_Action, &QAction::triggered, this, &TFEdytor::WzorExecute);
    platform::connectGuarded(Obraz_Action, &QAction::triggered, this, &TFEdytor::ObrazExecute);
    platform::connectGuarded(Tabela_Action, &QAction::triggered, this, [this] { RichEdit->insertTable(1, 2); });
    platform::connectGuarded(WierszNad_Action, &QAction::triggered, this, [this] { RichEdit->insertRow(false); });
    platform::connectGuarded(WierszPod_Action, &QAction::triggered, this, [this] { RichEdit->insertRow(true); });
    platform::connectGuarded(KolumnaLewa_Action, &QAction::triggered, this, [this] { RichEdit->insertColumn(false); });
    platform::connectGuarded(KolumnaPrawa_Action, &QAction::triggered, this, [this] { RichEdit->insertColumn(true); });
    platform::connectGuarded(UsunWiersz_Action, &QAction::triggered, this, [this] { RichEdit->deleteRows(); });
    platform::connectGuarded(UsunKolumne_Action, &QAction::triggered, this, [this] { RichEdit->deleteColumns(); });

    // The group's triggered signal comes from a user's choice and not from setChecked, so showing
    // the caret's alignment does not apply it again.
    platform::connectGuarded(m_wyrownanie, &QActionGroup::triggered, this, [this] { zastosujWyrownanie(); });
    // The handler receives the new checked state, so one function serves both switching a style on
    // and switching it off.
    auto styl = [this](QAction* a, richtext::RichTextEdit::StyleBit bit) {
        platform::connectGuarded(a, &QAction::triggered, this, [this, bit](bool on) {
            if (!IgnoreChanges) RichEdit->applyStyleBit(bit, on);
        });
    };
    styl(Bold_Action, richtext::RichTextEdit::Bold);
    styl(Italic_Action, richtext::RichTextEdit::Italic);
    styl(Underline_Action, richtext::RichTextEdit::Underline);
    platform::connectGuarded(Kolor_Action, &QAction::triggered, this, [this] {
        const QColor c = wybierzKolor(this, RichEdit->caretStyle().color);
        // An invalid colour means the dialog was cancelled, and the text keeps its colour.
        if (c.isValid()) RichEdit->applyTextColor(c);
    });
    platform::connectGuarded(Tlo_Action, &QAction::triggered, this, [this] {
        const QColor bg = RichEdit->caretStyle().background;
        // Text without a background has an invalid colour, so the dialog starts from white in that
        // case.
        const QColor c = wybierzKolor(this, bg.isValid() ? bg : QColor(Qt::white));
        if (c.isValid()) RichEdit->applyBackground(c);
    });
    platform::connectGuarded(WciecieMniej_Action, &QAction::triggered, this,
            [this] { RichEdit->changeIndent(-richtext::RichTextEdit::IndentStep); });
    platform::connectGuarded(WciecieWiecej_Action, &QAction::triggered, this,
            [this] { RichEdit->changeIndent(richtext::RichTextEdit::IndentStep); });

    // activated reports a user's choice, unlike the index-changed signals, which would also fire
    // when the caret display sets the box.
    platform::connectGuarded(FontName_CB, &QComboBox::activated, this, [this](int index) {
        if (IgnoreChanges) return;
        FontName = FontName_CB->itemText(index);
        RichEdit->applyFontFamily(FontName);
        wrocDoEdytora();
    });
    // A size can arrive in three ways: picked from the list, by leaving the box, or with Enter
    // through the filter below. All of them end in zastosujRozmiar.
    platform::connectGuarded(FontSize_CB, &QComboBox::activated, this, [this](int) { zastosujRozmiar(); });
    platform::connectGuarded(FontSize_CB->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished can also come while the box still has the focus; the size is then left
        // alone until the user moves away.
        if (!FontSize_CB->lineEdit()->hasFocus()) zastosujRozmiar();   // left the box
    });
    FontSize_CB->lineEdit()->installEventFilter(new EnterFilter(this, [this] { zastosujRozmiar(); }));
}

// Builds the nested menus from a flat table in which each entry carries its menu path. Submenus
// are created when first met and reused afterwards, so the order of the table is the order of the
// menus.
void TFEdytor::zbudujZmienne(QMenu* root)
{
    std::map<QString, QMenu*> menus;
    for (const edytor::Zmienna& z : edytor::menuZmiennych()) {
        QMenu* target = root;
        QString path;
        for (const QString& part : z.menu) {
            // The key is the whole path, not the last name: parts A and B give "/A" and then
            // "/A/B", so a B under another parent gets a submenu of its own.
            path += QLatin1Char('/') + part;
            auto it = menus.find(path);
            if (it == menus.end()) {
                it = menus.emplace(path, target->addMenu(part)).first;
                setTextId(it->second->menuAction(), edytor::tekstZmiennej(part));
            }
            target = it->second;
        }
        if (z.separator()) {
            target->addSeparator();
            continue;
        }
        QAction* a = target->addAction(z.caption);
        setTextId(a, edytor::tekstZmiennej(z.caption));
        // Copied so that the handler does not depend on the loop's entry.
        const QString marker = z.znacznik;
        platform::connectGuarded(a, &QAction::triggered, this, [this, marker] {
            RichEdit->insertTextAtCaret(marker);
            wrocDoEdytora();
        });
        // Stores the address of the table entry, so the table must live as long as the window.
        // SetTypEdytora and akcjaZmiennej read this list; separators are not in it.
        m_zmienne.push_back({&z, a});
    }
}

// Answers the first entry with this marker. An empty category accepts every category, which
// matters when one marker occurs in several; with no match the answer is null.
QAction* TFEdytor::akcjaZmiennej(const QString& znacznik, const QString& kategoria) const
{
    for (const AkcjaZmiennej& a : m_zmienne)
        if (a.zmienna->znacznik == znacznik && (kategoria.isEmpty() || a.zmienna->kategoria == kategoria))
            return a.action;
    return nullptr;
}

// This and SetDataField each pass both values on to the editor, so either can be changed alone.
// PokazEdytor sets the field first, so the dataset arrives with the right field name.
void TFEdytor::SetDataSet(zdb::Dataset* ds)
{
    FDataSet = ds;
    RichEdit->setDataSource(FDataSet, FDataField);
}

void TFEdytor::SetDataField(const QString& field)
{
    FDataField = field;
    RichEdit->setDataSource(FDataSet, FDataField);
}

// Preview and print disappear altogether where the type does not offer them, while variables of an
// unavailable category stay visible but disabled. Disabling also switches off an action's
// shortcut.
void TFEdytor::SetTypEdytora(TTypEdytor typ)
{
    FTypEdytora = typ;
    const bool druk = edytor::podgladDostepny(typ);
    for (QAction* a : {Podglad_Action, Drukuj_Action}) {
        a->setEnabled(druk);
        a->setVisible(druk);
    }
    for (const AkcjaZmiennej& a : m_zmienne)
        a.action->setEnabled(edytor::kategoriaDostepna(typ, a.zmienna->kategoria));
}

// Runs on each caret style change and moves the controls to match. IgnoreChanges tells the
// handlers that the change came from the text; without it a control being updated could format the
// text again. The flag is simple, not counted, so this must not be nested.
void TFEdytor::pokazStylKursora(const richtext::CaretStyle& s)
{
    IgnoreChanges = true;
    // The match ignores case. A family that is not in the list is shown as plain text instead.
    const int fi = FontName_CB->findText(s.family, Qt::MatchFixedString);
    if (fi >= 0) FontName_CB->setCurrentIndex(fi);
    else FontName_CB->setEditText(s.family);
    FontSize_CB->setEditText(QString::number(s.sizePt));
    Bold_Action->setChecked(s.styleBits & richtext::RichTextEdit::Bold);
    Italic_Action->setChecked(s.styleBits & richtext::RichTextEdit::Italic);
    Underline_Action->setChecked(s.styleBits & richtext::RichTextEdit::Underline);
    if (s.align & Qt::AlignRight) AlignRight_Action->setChecked(true);
    else if (s.align & Qt::AlignHCenter) AlignCenter_Action->setChecked(true);
    else if (s.align & Qt::AlignJustify) AlignJustify_Action->setChecked(true);
    else AlignLeft_Action->setChecked(true);
    IgnoreChanges = false;
}

// An empty box is ignored and leaves the text's size unchanged; other text is turned into a size
// by rozmiarZPola.
void TFEdytor::zastosujRozmiar()
{
    const QString text = FontSize_CB->currentText();
    if (IgnoreChanges || text.trimmed().isEmpty()) return;
    FontSize = edytor::rozmiarZPola(text);
    RichEdit->applyFontSize(FontSize);
    wrocDoEdytora();
}

void TFEdytor::zastosujWyrownanie()
{
    if (IgnoreChanges) return;
    // Justified is the starting value and remains when none of the other three is checked.
    Qt::Alignment a = Qt::AlignJustify;
    if (AlignLeft_Action->isChecked()) a = Qt::AlignLeft;
    else if (AlignRight_Action->isChecked()) a = Qt::AlignRight;
    else if (AlignCenter_Action->isChecked()) a = Qt::AlignHCenter;
    RichEdit->applyAlignment(a);
}

// Gives the focus back so that typing continues in the text. Skipped while the window is hidden,
// for example when an action is triggered before it is shown.
void TFEdytor::wrocDoEdytora()
{
    if (isVisible()) RichEdit->setFocus();
}

void TFEdytor::blad(const QString& text)
{
    platform::messageService().show(platform::MessageIcon::Error, QStringLiteral("Error"), text);
}

void TFEdytor::OtworzExecute()
{
    const QString name = plikRtfDoOtwarcia(this);
    if (name.isEmpty()) return;
    try {
        RichEdit->appendRtfFile(name);
        // Reached only if the file was read, so a failed attempt does not raise the flag here.
        m_zmiana = true;
    } catch (const std::exception& e) {
        blad(Translate(QStringLiteral("Nie można odczytać pliku RTF:"), 9252) + QLatin1Char(' ') + name +
             QStringLiteral("\n") + QString::fromStdString(e.what()));
    }
}

// Writes a copy to a file and nothing more: the dataset is not posted and m_zmiana stays, so
// closing the window still asks about saving.
void TFEdytor::ZapiszJakoExecute()
{
    const QString name = plikRtfDoZapisu(this);
    if (name.isEmpty()) return;
    try {
        RichEdit->saveRtfFile(name);
    } catch (const std::exception& e) {
        blad(QString::fromStdString(e.what()));
    }
}

void TFEdytor::ObrazExecute()
{
    const QString name = plikObrazu(this);
    if (name.isEmpty()) return;
    try {
        RichEdit->insertPictureFile(name);
    } catch (const std::exception& e) {
        blad(QString::fromStdString(e.what()));
    }
}

// Replaces the whole field with the template, not just the selection. The template goes into the
// dataset first and the editor then reloads from it, so the two agree.
void TFEdytor::WzorExecute()
{
    if (!wzorField || !FDataSet) return;
    try {
        // Set before the steps that can throw, so closing asks about saving even after a template
        // was only partly applied.
        m_zmiana = true;
        // A field can be written only while the dataset is in an editing state.
        if (!FDataSet->isEditing()) FDataSet->edit();
        const zdb::Field wzor = *wzorField;
        zdb::Field pole = FDataSet->field(FDataField);
        // A null template clears the field to null, which is different from storing empty bytes.
        if (wzor.isNull()) pole.clear();
        else pole.setBytes(wzor.asBytes());
        RichEdit->reload();
    } catch (const std::exception& e) {
        blad(QString::fromStdString(e.what()));
    }
}

// Nothing is passed from the editor to the print window, only the data sources, so pending changes
// have to be posted before printing. Any answer other than Yes gives up the whole printout and
// leaves the changes pending.
void TFEdytor::drukujUmowe(TprintMode mode)
{
    if (!edytor::podgladDostepny(FTypEdytora)) return;
    if (m_zmiana
        && platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                          Translate(QStringLiteral("Czy zapisać zmiany?"), 72),
                                          platform::MessageButtons::YesNo,
                                          platform::MessageAnswer::Yes) != platform::MessageAnswer::Yes)
        return;
    try {
        // Also posts when m_zmiana is not set but the dataset is still in an editing state. If
        // posting fails the printout is dropped and the flag stays up.
        if (FDataSet && FDataSet->isEditing()) FDataSet->post();
    } catch (const std::exception& e) {
        blad(QString::fromStdString(e.what()));
        return;
    }
    m_zmiana = false;
    try {
        // The window has this dialog as owner, but the pointer frees it right after use, so
        // printouts do not pile up until the editor closes.
        std::unique_ptr<TFDokPrint> druk(utworzWydruk(this));
        druk->SetTypWydruku(tdUmowa);
        druk->drukuj(mode);
        if (mode == pmPreview) pokazPodglad(*druk);
    } catch (const std::exception& e) {
        blad(QString::fromStdString(e.what()));
    }
}

// Escape and the window's close button both arrive here. Yes posts and ends with Accepted, No
// cancels the edit and ends with Rejected, and Cancel keeps the window open. Without pending
// changes the result is Rejected, even if drukujUmowe posted some earlier, so Rejected does not
// prove that the record is unchanged.
void TFEdytor::reject()
{
    int wynik = QDialog::Rejected;
    if (m_zmiana) {
        const auto answer = platform::messageService().ask(
            platform::MessageIcon::Question, windowTitle(), Translate(QStringLiteral("Czy zapisać zmiany?"), 72),
            platform::MessageButtons::YesNoCancel, platform::MessageAnswer::Yes);
        try {
            if (answer == platform::MessageAnswer::Yes) {
                if (FDataSet && FDataSet->isEditing()) FDataSet->post();
                wynik = QDialog::Accepted;
            } else if (answer == platform::MessageAnswer::No) {
                if (FDataSet && FDataSet->isEditing()) FDataSet->cancel();
            } else {
                return;
            }
        } catch (const std::exception& e) {
            // A row that cannot be posted stays in the editor.
            blad(QString::fromStdString(e.what()));
            return;
        }
    }
    // Calls done directly because the result may be Accepted, which the base class's reject could
    // not deliver.
    done(wynik);
}

// Puts the caret in the text at once; otherwise the first widget in tab order could take the
// focus.
void TFEdytor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RichEdit->setFocus();
}

// Shows the editor modally and answers the dialog result. The dataset is used by reference and has
// to live until the call returns.
int PokazEdytor(QWidget* owner, zdb::Dataset& ds, const QString& field, TTypEdytor typ, const QString& caption,
                std::optional<zdb::Field> wzor, const std::function<void(TFEdytor&)>& przedPokazaniem,
                const DokPrintSources& wydruk)
{
    auto form = std::make_unique<TFEdytor>(owner);
    form->wydruk = wydruk;
    form->SetDataField(field);
    form->SetDataSet(&ds);
    form->SetTypEdytora(typ);
    // Set after the constructor, whose TranslateForm call has already run, so the caller's caption
    // stays.
    form->setWindowTitle(caption);
    form->wzorField = wzor;
    // Without a template the command is hidden as well as disabled, and WzorExecute returns at
    // once.
    form->Wzor_Action->setEnabled(wzor.has_value());
    form->Wzor_Action->setVisible(wzor.has_value());
    // Runs last, so the callback sees the finished set-up and can still override anything in it,
    // such as the dialog functions.
    if (przedPokazaniem) przedPokazaniem(*form);
    return form->exec();
}
