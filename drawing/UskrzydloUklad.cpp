/*
 * The constructor builds all the pages once, whichever one an opener will show, then translates
 * the form, hides the tabs and connects the handlers last. Controls are tied to the drawing's
 * enums by number: button ids and combo indexes are cast straight to the enum values, so their
 * order is part of the contract. Most handlers follow one path: return if the dialog is being
 * filled, find the pane or element, write one field, repaint. Spin edits outside the bar pages
 * have no handler of this kind and are read by their opener after the dialog closes.
 */
#include "drawing/Uskrzydlo.h"

// The pane editor's widgets: its pages (sash, grid, roller, text, element), their fields,
// the field-kind icons, and the wiring.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "drawing/Painter.h"
#include "drawing/RysLogika.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

namespace {

// The text given here is the Polish wording; the id is attached for the TranslateForm call at the
// end of the constructor. The parent owns the label, and without a name the object name stays
// empty.
QLabel* etykieta(const QString& t, int id, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(t, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    setTextId(l, id);
    return l;
}

QCheckBox* pole_wyboru(const char* name, const QString& t, int id, QWidget* parent)
{
    auto* c = new QCheckBox(t, parent);
    c->setObjectName(QString::fromLatin1(name));
    setTextId(c, id);
    return c;
}

// The range also limits values set from code: a field made with 1 to 99 turns a stored 0 into 1
// and 120 into 99.
QSpinBox* liczba(const char* name, int mn, int mx, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(mn, mx);
    s->setMinimumWidth(80);
    return s;
}

} // namespace

// Paints a real one-pane window with the drawing's own code, so the icon matches what the kind
// looks like in a drawing. Each kind is painted once and then served from the cache for the rest
// of the run. QPixmap needs the running GUI application, so this cannot be called before that
// exists.
QIcon IkonaRodzajuPola(TTypPola t)
{
    static std::map<int, QIcon> cache;
    auto it = cache.find(t);
    if (it != cache.end())
        return it->second;
    QImage img(30, 38, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The scope ends the painter before the image is converted. The window is declared after
        // the painter it points to, so it is destroyed first.
        QPainter p(&img);
        TOkno o(&p);
        o.painter = &MalarzOkien();
        o.prezentacja = true;
        o.PokazWymiary = false;
        o.szerokosc = 800;
        o.wysokosc = 1000;
        o.GR = 60; o.GL = 15; o.GO = 40; o.GS = 10;
        o.Add_X(800);
        o.Add_Y(1000);
        o.setLeft(2);
        o.setTop(2);
        o.setSkala(34);
        o.skala_1 = 34;
        o.Create_Rama();
        const int i = o.Add_Pole(1, 1, 2, 2, t);
        // A negative index means that no pane was added; the icon then shows the bare frame. The
        // symbol is switched off before the painting below.
        if (i >= 0)
            o.Pole[i]->symbol = false;
        o.AktualizujUstawienia();
        o.OdswiezOkno();
    }
    QIcon i(QPixmap::fromImage(img));
    cache[t] = i;
    return i;
}

// The widgets start without a target: okno is null and the indexes are -1 until an opener sets
// them. The widget pointers have no initial values in the class, so each must be assigned here
// before it is used.
TFskrzydlo::TFskrzydlo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fskrzydlo"));
    setTextId(this, 173);
    setWindowTitle(QStringLiteral("Skrzydło"));
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    // ---- Sash page ----
    Skrzydlo_tab = new QWidget;
    Skrzydlo_tab->setObjectName(QStringLiteral("Skrzydlo_tab"));
    auto* sl = new QVBoxLayout(Skrzydlo_tab);
    auto* siatkaRodzajow = new QGridLayout;
    siatkaRodzajow->setSpacing(2);
    rodzaje = new QButtonGroup(this);
    // n counts the buttons placed, apart from the kind t, so the skipped roller leaves no gap in
    // the grid. With 9 to a row, n = 10 lands in row 1, column 1.
    int n = 0;
    for (int t = tpS; t <= kTypPolaMax; ++t) {
        if (t == tpRoleta)
            continue;
        auto* b = new QToolButton(Skrzydlo_tab);
        b->setObjectName(QStringLiteral("typ%1_SB").arg(t));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(IkonaRodzajuPola(TTypPola(t)));
        b->setIconSize(QSize(30, 38));
        b->setToolTip(QString::fromUtf8(OpisTypuPola(TTypPola(t)).podpowiedz));
        // The kind itself is the button id, which lets the click handler cast it back and lets an
        // opener find the button of a pane's kind. For the roller the lookup gives null.
        rodzaje->addButton(b, t);
        siatkaRodzajow->addWidget(b, n / 9, n % 9);
        ++n;
    }
    sl->addLayout(siatkaRodzajow);
    auto* opcje = new QGridLayout;
    gruba_cb = pole_wyboru("gruba_cb", QStringLiteral("Pogrubiona linia"), 492, Skrzydlo_tab);
    slupek_cb = pole_wyboru("slupek_cb", QStringLiteral("Słupek ruchomy"), 165, Skrzydlo_tab);
    symbol_cb = pole_wyboru("symbol_cb", QStringLiteral("Pokaż symbol skrzydła"), 166, Skrzydlo_tab);
    zaluzja_cb = pole_wyboru("zaluzja_cb", QStringLiteral("Żaluzja"), 640, Skrzydlo_tab);
    sito_cb = pole_wyboru("sito_cb", QStringLiteral("Moskitiera"), 641, Skrzydlo_tab);
    opcje->addWidget(gruba_cb, 0, 0);
    opcje->addWidget(slupek_cb, 1, 0);
    opcje->addWidget(symbol_cb, 2, 0);
    opcje->addWidget(zaluzja_cb, 0, 1);
    opcje->addWidget(sito_cb, 1, 1);
    sl->addLayout(opcje);
    auto* form = new QFormLayout;
    Klamka_CB = new QComboBox(Skrzydlo_tab);
    Klamka_CB->setObjectName(QStringLiteral("Klamka_CB"));
    // The index is cast to TTypKlamki and back, so these entries must stay in the order of that
    // enum.
    Klamka_CB->addItems({QStringLiteral("Brak"), QStringLiteral("Lewa"), QStringLiteral("Prawa"),
                         QStringLiteral("Góra"), QStringLiteral("Dół")});
    // Combo entries carry no text id of their own, so they are translated here one by one: entries
    // 1 to 4 use the ids 470 to 473. In Polish the texts above stand.
    if (UiLanguageCode != QLatin1String("PL")) {
        Klamka_CB->setItemText(0, Translate(QStringLiteral("-"), 441));
        for (int i = 1; i <= 4; ++i)
            Klamka_CB->setItemText(i, Translate(Klamka_CB->itemText(i), 469 + i));
    }
    form->addRow(etykieta(QStringLiteral("Klamka:"), 476, Skrzydlo_tab, "Klamka_L"), Klamka_CB);
    opis_Edit = new QLineEdit(Skrzydlo_tab);
    opis_Edit->setObjectName(QStringLiteral("opis_Edit"));
    form->addRow(etykieta(QStringLiteral("Opis:"), 118, Skrzydlo_tab, "opis_L"), opis_Edit);
    sl->addLayout(form);
    // The ID controls sit in a widget of their own so that EditRollerPane can move them to its
    // page in one step; they exist once and serve both pages.
    ID_Panel = new QWidget(Skrzydlo_tab);
    ID_Panel->setObjectName(QStringLiteral("ID_Panel"));
    auto* il = new QHBoxLayout(ID_Panel);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new QLabel(QStringLiteral("ID:"), ID_Panel));
    ID_Edit = new QLineEdit(ID_Panel);
    ID_Edit->setObjectName(QStringLiteral("ID_Edit"));
    ID_Edit->setMaximumWidth(60);
    // Letters and digits are accepted in either case, and an empty ID passes too; the textEdited
    // handler below turns the letters into capitals.
    ID_Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), ID_Edit));
    il->addWidget(ID_Edit);
    pokazID_cb = pole_wyboru("pokazID_cb", QStringLiteral("Pokaż ID"), 616, ID_Panel);
    il->addWidget(pokazID_cb);
    il->addStretch();
    sl->addWidget(ID_Panel);
    sl->addStretch();
    PageControl1->addTab(Skrzydlo_tab, QStringLiteral("Skrzydło"));

    // ---- Roller page ----
    Roleta_tab = new QWidget;
    Roleta_tab->setObjectName(QStringLiteral("Roleta_tab"));
    auto* rl = new QVBoxLayout(Roleta_tab);
    auto* rf = new QFormLayout;
    // These four edits have no live handler, so a change shows in the drawing only after the
    // dialog closes. Zero is allowed for each.
    skrzynia_Edit = liczba("skrzynia_Edit", 0, 9999, Roleta_tab);
    prowadnica_Edit = liczba("prowadnica_Edit", 0, 9999, Roleta_tab);
    pioro_Edit = liczba("pioro_Edit", 0, 9999, Roleta_tab);
    listwa_Edit = liczba("listwa_Edit", 0, 9999, Roleta_tab);
    rf->addRow(etykieta(QStringLiteral("Wys. skrzyni"), 442, Roleta_tab, "skrzynia_L"), skrzynia_Edit);
    rf->addRow(etykieta(QStringLiteral("Szer. prowadnicy"), 443, Roleta_tab, "prowadnica_L"), prowadnica_Edit);
    rf->addRow(etykieta(QStringLiteral("Wys. pióra"), 444, Roleta_tab, "pioro_L"), pioro_Edit);
    rf->addRow(etykieta(QStringLiteral("Wys. listwy dolnej"), 445, Roleta_tab, "listwa_L"), listwa_Edit);
    rl->addLayout(rf);
    SkrzyniaLewa_cb = pole_wyboru("SkrzyniaLewa_cb", QStringLiteral("Lewa krawędź skrzyni"), 435, Roleta_tab);
    SkrzyniaPrawa_CB = pole_wyboru("SkrzyniaPrawa_CB", QStringLiteral("Prawa krawędź skrzyni"), 436, Roleta_tab);
    rl->addWidget(SkrzyniaLewa_cb);
    rl->addWidget(SkrzyniaPrawa_CB);
    auto* prow = new QHBoxLayout;
    // Builds one guide group and hands the button group back through g. The references it captures
    // are used only while the constructor runs. The ids 0 to 2 are later cast to TTypProwadnicy,
    // so the order of the captions matters; their translations use the ids 439 to 441.
    auto grupa = [&](const char* name, const QString& title, int id, QButtonGroup*& g) {
        auto* box = new QGroupBox(title, Roleta_tab);
        box->setObjectName(QString::fromLatin1(name));
        setTextId(box, id);
        auto* bl = new QVBoxLayout(box);
        g = new QButtonGroup(box);
        const QString pozycje[] = {QStringLiteral("Krańcowa"), QStringLiteral("Środkowa"), QStringLiteral("Brak")};
        for (int i = 0; i < 3; ++i) {
            QString t = pozycje[i];
            if (UiLanguageCode != QLatin1String("PL"))
                t = Translate(t, 439 + i);
            auto* r = new QRadioButton(t, box);
            r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
            g->addButton(r, i);
            bl->addWidget(r);
        }
        prow->addWidget(box);
    };
    grupa("ProwLewa_RG", QStringLiteral("Lewa prowadnica"), 437, ProwLewa_RG);
    grupa("ProwPrawa_RG", QStringLiteral("Prawa prowadnica"), 438, ProwPrawa_RG);
    rl->addLayout(prow);
    auto* nf = new QFormLayout;
    naped_cb = new QComboBox(Roleta_tab);
    naped_cb->setObjectName(QStringLiteral("naped_cb"));
    // The index is cast to TNaped, so the order of the entries must match it.
    naped_cb->addItems({QStringLiteral("Brak"), QStringLiteral("Lewy"), QStringLiteral("Prawy")});
    auto* naped = new QLabel(QStringLiteral("Napęd:"), Roleta_tab);
    setTextId(naped, 9624);
    nf->addRow(naped, naped_cb);
    rl->addLayout(nf);
    rl->addStretch();
    PageControl1->addTab(Roleta_tab, QStringLiteral("Roleta"));

    // ---- Divider page ----
    wymiar_tab = new QWidget;
    wymiar_tab->setObjectName(QStringLiteral("wymiar_tab"));
    auto* wl = new QVBoxLayout(wymiar_tab);
    wl->addWidget(etykieta(QStringLiteral("Podaj wymiar"), 170, wymiar_tab, "wymiar_L"));
    // EditGridDimension uses this page without a drawing, so nothing is connected to its two
    // controls; the opener reads them itself.
    wymiar_edit = liczba("wymiar_edit", 0, 99999, wymiar_tab);
    wl->addWidget(wymiar_edit);
    wymiar_CB = pole_wyboru("wymiar_CB", QStringLiteral("Pokaż wymiar na rysunku"), 171, wymiar_tab);
    wl->addWidget(wymiar_CB);
    wl->addStretch();
    PageControl1->addTab(wymiar_tab, QStringLiteral("Wymiar"));

    // ---- Text page ----
    Tekst_tab = new QWidget;
    Tekst_tab->setObjectName(QStringLiteral("Tekst_tab"));
    auto* tl = new QVBoxLayout(Tekst_tab);
    tl->addWidget(etykieta(QStringLiteral("Tekst:"), 172, Tekst_tab, "tekst_L"));
    tekst_Edit = new QLineEdit(Tekst_tab);
    tekst_Edit->setObjectName(QStringLiteral("tekst_Edit"));
    tekst_Edit->setMinimumWidth(260);
    tl->addWidget(tekst_Edit);
    tl->addStretch();
    PageControl1->addTab(Tekst_tab, QStringLiteral("Tekst"));

    // ---- Panels ----
    panele_tab = new QWidget;
    panele_tab->setObjectName(QStringLiteral("panele_tab"));
    auto* pl = new QHBoxLayout(panele_tab);
    // The group makes the five buttons exclusive. The ids run from tePanel1 upwards and are cast
    // to TTypEl on a click, so the panel types must be consecutive: the button marked 3 has the id
    // tePanel1 + 2.
    auto* panGrupa = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        panele[i] = new QToolButton(panele_tab);
        panele[i]->setObjectName(QStringLiteral("P%1_SB").arg(i + 1));
        panele[i]->setCheckable(true);
        panele[i]->setText(QString::number(i + 1));
        panele[i]->setMinimumSize(40, 40);
        panGrupa->addButton(panele[i], tePanel1 + i);
        pl->addWidget(panele[i]);
    }
    PageControl1->addTab(panele_tab, QStringLiteral("Panel wylełniający"));

    // ---- Arrow ----
    Strzalka_tab = new QWidget;
    Strzalka_tab->setObjectName(QStringLiteral("Strzalka_tab"));
    auto* al = new QVBoxLayout(Strzalka_tab);
    al->addWidget(etykieta(QStringLiteral("Podaj wymiar"), 170, Strzalka_tab, "strzalka_L"));
    strzalka_cb = new QComboBox(Strzalka_tab);
    strzalka_cb->setObjectName(QStringLiteral("strzalka_cb"));
    // The entries are only suggestions; the field takes free text, and the element stores the text
    // as it stands.
    strzalka_cb->setEditable(true);
    strzalka_cb->addItems({QStringLiteral("="), QStringLiteral("1/2"), QStringLiteral("1/3")});
    al->addWidget(strzalka_cb);
    al->addStretch();
    PageControl1->addTab(Strzalka_tab, QStringLiteral("<--->"));

    // ---- Bar ----
    szpros_tab = new QWidget;
    szpros_tab->setObjectName(QStringLiteral("szpros_tab"));
    auto* bl = new QFormLayout(szpros_tab);
    // The lower limit of 1 is provisional: EditPaneElement raises it to the drawing's GL when that
    // is larger.
    szerokosc1_Edit = liczba("szerokosc1_Edit", 1, 999, szpros_tab);
    bl->addRow(etykieta(QStringLiteral("Szerokość szprosu "), 167, szpros_tab, "szer1_L"), szerokosc1_Edit);
    PageControl1->addTab(szpros_tab, QStringLiteral("Szpros"));

    // ---- Bar grid ----
    szprospole_tab = new QWidget;
    szprospole_tab->setObjectName(QStringLiteral("szprospole_tab"));
    auto* gl = new QFormLayout(szprospole_tab);
    auto* ile = new QHBoxLayout;
    // Both counts start at 1, so a grid cannot be given zero fields in either direction.
    s_Szpros_edit = liczba("s_Szpros_edit", 1, 99, szprospole_tab);
    w_Szpros_edit = liczba("w_Szpros_edit", 1, 99, szprospole_tab);
    ile->addWidget(s_Szpros_edit);
    ile->addWidget(new QLabel(QStringLiteral("x"), szprospole_tab));
    ile->addWidget(w_Szpros_edit);
    gl->addRow(etykieta(QStringLiteral("Ilość pól"), 168, szprospole_tab, "ile_L"), ile);
    szerokosc_edit = liczba("szerokosc_edit", 1, 999, szprospole_tab);
    gl->addRow(etykieta(QStringLiteral("Szerokość szprosu "), 167, szprospole_tab, "szer_L"), szerokosc_edit);
    promien_Cb = pole_wyboru("promien_Cb", QStringLiteral("Szpros promienisty"), 169, szprospole_tab);
    gl->addRow(promien_Cb);
    PageControl1->addTab(szprospole_tab, QStringLiteral("Siatka szprosów"));

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    ok_btn = new QPushButton(QStringLiteral("OK"), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    setTextId(ok_btn, 12);
    // As the default button, OK also answers Enter in the line edits; the spin edits get the same
    // through eventFilter.
    ok_btn->setDefault(true);
    dol->addWidget(ok_btn);
    lay->addLayout(dol);
    platform::connectGuarded(ok_btn, &QPushButton::clicked, this, &QDialog::accept);

    // This comes after the last widget is created, so that the whole form is there to be
    // translated.
    TranslateForm(this);
    // With the tabs hidden here, pokazStrone has to reveal just the one page its opener needs.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);

    // ---- Live handlers ----
    platform::connectGuarded(rodzaje, &QButtonGroup::idClicked, this, [this](int t) { wybierzRodzaj(TTypPola(t)); });
    // Connects a checkbox to one flag of the pane. The setter f is captured by value because the
    // connection outlives this constructor. The pane is looked up at the time of the toggle, since
    // none is set yet while the connection is made.
    auto flaga = [this](QCheckBox* c, std::function<void(TPole&, bool)> f) {
        platform::connectGuarded(c, &QCheckBox::toggled, this, [this, f](bool v) {
            if (wypelnianie) return;
            if (TPole* p = pole()) { f(*p, v); przerysuj(); }
        });
    };
    flaga(gruba_cb, [](TPole& p, bool v) { p.GrubaLinia = v; });
    flaga(slupek_cb, [](TPole& p, bool v) { p.slupek_ruchomy = v; });
    flaga(symbol_cb, [](TPole& p, bool v) { p.symbol = v; });
    flaga(zaluzja_cb, [](TPole& p, bool v) { p.Zaluzja = v; });
    flaga(sito_cb, [](TPole& p, bool v) { p.Sito = v; });
    flaga(pokazID_cb, [](TPole& p, bool v) { p.pokaz_id = v; });
    flaga(SkrzyniaLewa_cb, [](TPole& p, bool v) { p.lewa_krawedz_skrzyni = v; });
    flaga(SkrzyniaPrawa_CB, [](TPole& p, bool v) { p.prawa_krawedz_skrzyni = v; });
    platform::connectGuarded(Klamka_CB, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A combo reports -1 when nothing is selected, which is no value of the enum.
        if (wypelnianie || i < 0) return;
        if (TPole* p = pole()) { p->klamka = TTypKlamki(i); przerysuj(); }
    });
    // The description is written at each change of the text, whereas the text page below waits
    // until editing finishes. Both store into the same field, tekst.
    platform::connectGuarded(opis_Edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (wypelnianie) return;
        if (TPole* p = pole()) { p->tekst = t; przerysuj(); }
    });
    platform::connectGuarded(tekst_Edit, &QLineEdit::editingFinished, this, [this] {
        if (TPole* p = pole()) { p->tekst = tekst_Edit->text(); przerysuj(); }
    });
    platform::connectGuarded(ID_Edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its place is saved and restored. Typing b
        // between A and C gives AbC with the cursor at 2; after the change it reads ABC and the
        // cursor is back at 2, not 3. setText does not emit textEdited, so the handler does not
        // call itself.
        const int pos = ID_Edit->cursorPosition();
        ID_Edit->setText(t.toUpper());
        ID_Edit->setCursorPosition(pos);
    });
    // editingFinished comes with Enter or when the field loses focus, so the ID is settled once
    // per edit and not at each key.
    platform::connectGuarded(ID_Edit, &QLineEdit::editingFinished, this, &TFskrzydlo::idOpuszczone);
    platform::connectGuarded(ProwLewa_RG, &QButtonGroup::idClicked, this, [this](int i) {
        if (TPole* p = pole()) { p->prow_lewa = TTypProwadnicy(i); przerysuj(); }
    });
    platform::connectGuarded(ProwPrawa_RG, &QButtonGroup::idClicked, this, [this](int i) {
        if (TPole* p = pole()) { p->prow_prawa = TTypProwadnicy(i); przerysuj(); }
    });
    platform::connectGuarded(naped_cb, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (wypelnianie || i < 0) return;
        if (TPole* p = pole()) { p->naped = TNaped(i); przerysuj(); }
    });
    platform::connectGuarded(panGrupa, &QButtonGroup::idClicked, this, [this](int t) {
        if (TElement* e = elementPola()) { e->typElementu = TTypEl(t); przerysuj(); }
    });
    // This signal covers both typing and picking an entry. EditPaneElement fills the field with
    // setEditText, which emits it too, hence the check.
    platform::connectGuarded(strzalka_cb, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (wypelnianie) return;
        if (TElement* e = elementPola()) { e->wymiar = t; przerysuj(); }
    });
    // textChanged also reports a field that has just been emptied; zmianaSzprosow recognises that
    // state and writes nothing.
    for (QSpinBox* s : {s_Szpros_edit, w_Szpros_edit, szerokosc_edit, szerokosc1_Edit})
        platform::connectGuarded(s, &QSpinBox::textChanged, this, [this] { zmianaSzprosow(); });
    // The checkbox shares the handler of the spin edits because it decides the element type that
    // is written together with the counts.
    platform::connectGuarded(promien_Cb, &QCheckBox::toggled, this, [this] { zmianaSzprosow(); });
    // The search goes through all the pages, so it has to follow their creation; a spin edit added
    // after it would not press OK on Enter.
    for (QSpinBox* s : findChildren<QSpinBox*>())
        s->installEventFilter(this);
}
