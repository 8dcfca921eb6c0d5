/*
 * Builds the editor form and joins three parts: the widgets, the window model okno and the
 * controller. The constructor creates the buttons with their icons, opens a painter on the cached
 * image, lends that painter and a TMalarzEdytora to okno, and sets the callbacks through which
 * kontroler opens dialogs. From then on a model repaint goes into Image1's image and ends in a
 * widget update, while mouse events run the other way, from the image to the form's handlers. The
 * destructor takes back what okno was lent.
 */
#include "drawing/URys.h"

// The drawing editor's widgets: the tool icons, the image the drawing is painted into,
// the two tool-bar rows with the size and view fields, the element menu, and the wiring.

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <optional>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXPanel.h"
#include "drawing/DrawingServices.h"
#include "drawing/FrameShapes.h"
#include "drawing/Layout.h"
#include "drawing/Painter.h"
#include "drawing/Uokno.h"
#include "drawing/UWokna.h"
#include "drawing/Uskrzydlo.h"
#include "drawing/UWybierzRys.h"
#include "platform/ui/Guarded.h"

namespace {

constexpr int kObrazSzer = 820;
constexpr int kObrazWys = 720;

// Repaints of the model go into the cached image; the widget then shows it.
class TMalarzEdytora : public OknoPainter {
public:
    explicit TMalarzEdytora(TFrys* f) : m_form(f) {}
    // The ruler is painted with every repaint, so it always follows the scale.
    void OdswiezOkno(TOkno& o) override
    {
        // The ruler needs a canvas, so it is skipped while RCanvas is null. It is painted before
        // the drawing, and the widget update comes last so that it shows the finished image.
        if (o.RCanvas)
            TRysLogika::RysujLinijke(*o.RCanvas, o, m_form->Image1->obraz.size());
        MalarzOkien().OdswiezOkno(o);
        m_form->odswiezObraz();
    }
    void UstawCzcionkeISkale(TOkno& o) override { MalarzOkien().UstawCzcionkeISkale(o); }
    void RysujSiatkeIRame(TOkno& o) override { MalarzOkien().RysujSiatkeIRame(o); }
private:
    TFrys* m_form;
};

// Owns the painter adapter of every open form, since okno holds a raw pointer to it. The
// constructor adds the entry and the destructor erases it, so an entry lives as long as its form.
std::map<TFrys*, std::unique_ptr<TMalarzEdytora>>& malarze()
{
    static std::map<TFrys*, std::unique_ptr<TMalarzEdytora>> m;
    return m;
}

// A shape icon: the frame outline of a small drawing of that shape.
QIcon ikonaKsztaltu(TTypokna t)
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    TOkno o;
    // A 1000 by 1000 model with grid positions at 500 and 1000 on both axes; the shape has to be
    // set before Create_Rama, as the frame's outline is read below.
    o.szerokosc = 1000;
    o.wysokosc = 1000;
    o.Add_X(500);
    o.Add_X(1000);
    o.Add_Y(500);
    o.Add_Y(1000);
    o.setSkala(18);
    o.setTypOkna(t);
    o.Create_Rama();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    QPolygonF poly;
    // Scales model units to pixels with a 2-pixel margin: 0 becomes 2, 500 becomes 11 and 1000
    // becomes 20, which fits the 22-pixel icon.
    for (const QPoint& q : o.Rama->punkty_obwodu)
        poly << QPointF(2 + q.x() * 0.018, 2 + q.y() * 0.018);
    if (poly.size() > 1)
        p.drawPolygon(poly);
    return QIcon(pm);
}

QIcon ikonaRysowana(const std::function<void(QPainter&)>& f)
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    f(p);
    return QIcon(pm);
}

QIcon ikonaMotywu(const char* name, QStyle::StandardPixmap sp, QWidget* w)
{
    QIcon i = QIcon::fromTheme(QString::fromLatin1(name));
    return i.isNull() ? w->style()->standardIcon(sp) : i;
}

} // namespace

QIcon IkonaNarzedzia(int n)
{
    // Values from 100 up are shapes, so 103 draws TTypokna(3). Lower values are tool constants or
    // the command codes 40 to 48; they share one switch, so a new tool constant must not take a
    // number already used as a case.
    if (n >= 100)
        return ikonaKsztaltu(TTypokna(n - 100));
    return ikonaRysowana([n](QPainter& p) {
        const QRectF r(3, 3, 16, 16);
        switch (n) {
        case fWskaznik: {
            QPolygonF a{{5, 3}, {5, 17}, {9, 13}, {12, 19}, {14, 18}, {11, 12}, {16, 12}};
            p.setBrush(Qt::white);
            p.drawPolygon(a);
            break;
        }
        case fPodzialX: p.drawRect(r); p.setPen(QPen(Qt::blue, 2)); p.drawLine(11, 3, 11, 19); break;
        case fPodzialY: p.drawRect(r); p.setPen(QPen(Qt::blue, 2)); p.drawLine(3, 11, 19, 11); break;
        case fSkrzydlo: p.drawRect(r); p.drawRect(QRectF(6, 6, 10, 10)); p.drawLine(6, 6, 16, 11); p.drawLine(16, 11, 6, 16); break;
        case fDodajPunkt: p.drawPolyline(QPolygonF{{3, 19}, {3, 8}, {11, 3}, {19, 8}, {19, 19}});
            p.setBrush(Qt::green); p.drawEllipse(QPointF(11, 3), 2.5, 2.5); break;
        case fUsunPunkt: p.drawPolyline(QPolygonF{{3, 19}, {3, 8}, {11, 3}, {19, 8}, {19, 19}});
            p.setBrush(Qt::red); p.drawEllipse(QPointF(11, 3), 2.5, 2.5); break;
        case fPrzesunPunkt: p.drawPolyline(QPolygonF{{3, 19}, {3, 8}, {11, 3}, {19, 8}, {19, 19}});
            p.setBrush(Qt::yellow); p.drawEllipse(QPointF(11, 3), 2.5, 2.5); p.drawLine(13, 3, 18, 3); break;
        case fPodzialy: p.drawRect(r); p.setPen(QPen(Qt::blue, 2)); p.drawLine(11, 3, 11, 19);
            p.drawLine(7, 11, 15, 11); break;
        case fUsunPodzial: p.drawRect(r); p.setPen(QPen(Qt::red, 2)); p.drawLine(11, 3, 11, 19);
            p.drawLine(7, 7, 15, 15); p.drawLine(15, 7, 7, 15); break;
        case fSzpros: p.drawRect(r); p.setPen(QPen(Qt::darkGray, 1.5)); p.drawLine(11, 3, 11, 19); break;
        case fPoprzeczka: p.drawRect(r); p.setPen(QPen(Qt::black, 3)); p.drawLine(3, 11, 19, 11); break;
        case fSiatkaSzprosow: p.drawRect(r); p.drawLine(11, 3, 11, 19); p.drawLine(3, 11, 19, 11); break;
        case fPanel: p.setBrush(Qt::lightGray); p.drawRect(r); p.drawRect(QRectF(6, 6, 10, 10)); break;
        case fObrazek: p.drawRect(r); p.setBrush(Qt::darkGreen);
            p.drawPolygon(QPolygonF{{4, 18}, {9, 10}, {13, 15}, {15, 12}, {18, 18}}); break;
        case fTekst: { QFont f = p.font(); f.setPixelSize(16); f.setBold(true); p.setFont(f);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("T")); break; }
        // The slats lie at y 7, 10, 13 and 16; the loop stops at 19, where the frame's lower edge
        // already is. The grey box is drawn last so that it covers the top.
        case fRoleta: p.drawRect(r); for (int y = 7; y < 19; y += 3) p.drawLine(3, y, 19, y);
            p.setBrush(Qt::gray); p.drawRect(QRectF(3, 3, 16, 4)); break;
        case fStrzalka: p.drawLine(3, 11, 19, 11); p.drawLine(3, 11, 7, 7); p.drawLine(3, 11, 7, 15);
            p.drawLine(19, 11, 15, 7); p.drawLine(19, 11, 15, 15); break;
        case 40: /* mirror */ p.drawRect(QRectF(3, 5, 7, 12)); p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.drawLine(11, 2, 11, 20); p.setPen(QPen(Qt::gray, 1.5)); p.drawRect(QRectF(12, 5, 7, 12)); break;
        case 41: /* equal X */ p.drawRect(r); p.drawLine(8, 3, 8, 19); p.drawLine(14, 3, 14, 19);
            p.setPen(QPen(Qt::blue, 1)); p.drawLine(3, 21, 19, 21); break;
        case 42: /* equal Y */ p.drawRect(r); p.drawLine(3, 8, 19, 8); p.drawLine(3, 14, 19, 14);
            p.setPen(QPen(Qt::blue, 1)); p.drawLine(21, 3, 21, 19); break;
        case 43: /* delete all */ p.drawRect(r); p.setPen(QPen(Qt::red, 2)); p.drawLine(4, 4, 18, 18);
            p.drawLine(18, 4, 4, 18); break;
        case 44: /* to front */ p.setBrush(Qt::white); p.drawRect(QRectF(3, 3, 10, 10));
            p.setBrush(Qt::darkBlue); p.drawRect(QRectF(9, 9, 10, 10)); break;
        case 45: /* to back */ p.setBrush(Qt::darkBlue); p.drawRect(QRectF(3, 3, 10, 10));
            p.setBrush(Qt::white); p.drawRect(QRectF(9, 9, 10, 10)); break;
        case 46: /* library */ p.setBrush(Qt::lightGray); p.drawRect(QRectF(3, 4, 4, 15));
            p.drawRect(QRectF(8, 4, 4, 15)); p.drawRect(QRectF(13, 6, 5, 13)); break;
        case 47: /* window properties */ p.drawRect(r); p.drawRect(QRectF(5, 5, 12, 12));
            p.setPen(QPen(Qt::blue, 2)); p.drawLine(8, 14, 14, 8); break;
        case 48: /* size */ p.drawLine(3, 11, 19, 11); p.drawLine(3, 7, 3, 15); p.drawLine(19, 7, 19, 15);
            p.drawLine(3, 11, 6, 8); p.drawLine(3, 11, 6, 14); p.drawLine(19, 11, 16, 8);
            p.drawLine(19, 11, 16, 14); break;
        default: p.drawRect(r); break;
        }
    });
}

// ---- The image ------------------------------------------------------------------------

TObrazRysunku::TObrazRysunku(TFrys* form) : QWidget(form), m_form(form)
{
    setObjectName(QStringLiteral("Image1"));
    // Without tracking Qt reports moves only while a button is held, and the position label and
    // divider cursor in myszRuch would not follow the free mouse.
    setMouseTracking(true);
    obraz = QImage(kObrazSzer, kObrazWys, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the first paint.
    obraz.fill(Qt::white);
    // One widget pixel is one image pixel, which lets the mouse handlers pass widget positions on
    // unchanged.
    setFixedSize(obraz.size());
}

void TObrazRysunku::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The rubber band is drawn on the widget over the cached image and not into it, so the next
    // update wipes the old band without repainting the model.
    p.drawImage(0, 0, obraz);
    QPoint a, b;
    const auto g = m_form->kontroler.gumka(a, b);
    if (g == TRysLogika::Gumka::Brak)
        return;
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Dragging up or to the left puts b before a; normalized turns the negative width or height
    // positive.
    if (g == TRysLogika::Gumka::Prostokat)
        p.drawRect(QRect(a, b).normalized());
    else
        p.drawLine(a, b);
}

void TObrazRysunku::mousePressEvent(QMouseEvent* e) { m_form->myszWcisnieta(e); }
void TObrazRysunku::mouseMoveEvent(QMouseEvent* e) { m_form->myszRuch(e); }
void TObrazRysunku::mouseReleaseEvent(QMouseEvent* e) { m_form->myszPuszczona(e); }

// ---- The form ------------------------------------------------------------------------------

QToolButton* TFrys::przycisk(const QString& name, int id, const QString& hint, const QString&)
{
    auto* b = new QToolButton(Panel1);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setText(hint);
    b->setToolTip(hint);
    if (id)
        setTextId(b, id);
    return b;
}

// The order of the stages matters: widgets first, then TranslateForm, then the canvas and painter
// for okno, then the controller's callbacks, and last the signals that use all of them. okno is
// borrowed and has to outlive the form, because the destructor still writes to it. The drawing
// itself is started later by Otworz.
TFrys::TFrys(TOkno& o, QWidget* parent) : QDialog(parent), okno(o), kontroler(o)
{
    setObjectName(QStringLiteral("Frys"));
    setTextId(this, 1);
    setWindowTitle(QStringLiteral("ZORVA 500"));
    setModal(true);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Panel1 = new TKXPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The upper panel has the button face colour, no gradient.
    Panel1->setProperty("color", palette().color(QPalette::Button));
    Panel1->setProperty("gradient", 0);
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(4, 2, 4, 2);
    pl->setSpacing(2);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(1);
    row2->setSpacing(1);
    pl->addLayout(row1);
    pl->addLayout(row2);
    lay->addWidget(Panel1);

    narzedzia = new QButtonGroup(this);
    // The group id of each button is its tool constant, so idClicked delivers the tool and
    // stanPrzyciskow finds the button for kontroler.Funkcja. Exclusive means that checking one
    // releases the other.
    narzedzia->setExclusive(true);
    auto narz = [&](const char* name, int f, int id, const char* hint) {
        QToolButton* b = przycisk(QString::fromLatin1(name), id, QString::fromUtf8(hint), {});
        b->setCheckable(true);
        b->setIcon(IkonaNarzedzia(f));
        narzedzia->addButton(b, f);
        row1->addWidget(b);
        return b;
    };
    nic_SB = narz("nic_SB", fWskaznik, 147, "Wskaźnik");
    nic_SB->setChecked(true);
    DodPion_SB = narz("DodPion_SB", fPodzialX, 151, "Dodaj podział pionowy");
    DodPoziom_SB = narz("DodPoziom_SB", fPodzialY, 152, "Dodaj podział poziomy");
    PionPoziom_SB = narz("PionPoziom_SB", fPodzialy, 154, "Manipulacja podziałami");
    UsunSiatke_SB = narz("UsunSiatke_SB", fUsunPodzial, 153, "Usuń podział");
    row1->addSpacing(8);
    DodPunkt_SB = narz("DodPunkt_SB", fDodajPunkt, 148, "Dodaj punkt do ramy");
    UsunPunkt_SB = narz("UsunPunkt_SB", fUsunPunkt, 149, "Usuń punkt z ramy");
    PrzesunPunkt_SB = narz("PrzesunPunkt_SB", fPrzesunPunkt, 150, "Przesuń punkt w ramie");
    row1->addSpacing(8);
    DodSkrzydlo_SB = narz("DodSkrzydlo_SB", fSkrzydlo, 155, "Dodaj skrzydło");
    // The roller and arrow tools share the hints of the sash and panel tools.
    DodRolete_SB = narz("DodRolete_SB", fRoleta, 155, "Dodaj skrzydło");
    SzprosZ_SB = narz("SzprosZ_SB", fSzpros, 156, "Szpros");
    SzprosK_SB = narz("SzprosK_SB", fPoprzeczka, 157, "Poprzeczka");
    SzprosPole_SB = narz("SzprosPole_SB", fSiatkaSzprosow, 158, "Siatka szprosów");
    Panel_SB = narz("Panel_SB", fPanel, 159, "Panel wypełniający");
    Strzalka_SB = narz("Strzalka_SB", fStrzalka, 159, "Panel wypełniający");
    tekst_SB = narz("tekst_SB", fTekst, 160, "Tekst");
    obrazek_SB = narz("obrazek_SB", fObrazek, 161, "Obrazek z pliku");
    row1->addSpacing(8);

    auto cmd = [&](QHBoxLayout* row, const char* name, int id, const char* hint, const QIcon& icon) {
        QToolButton* b = przycisk(QString::fromLatin1(name), id, QString::fromUtf8(hint), {});
        b->setIcon(icon);
        row->addWidget(b);
        return b;
    };
    // The position in the array is the TTypokna value, so the order has to match the enum. Twelve
    // names cover indexes 0 to 11; a larger kTypoknaMax needs more names here or the loop reads
    // past the end.
    const char* nazwyKsztaltow[] = {"OKwadrat_SB", "OLuk_SB", "OLukL_SB", "OLukP_SB", "OLukPlaski_SB",
                                    "OKolo_SB", "ONic_SB", "OLukPlaskiL_SB", "OLukPlaskiP_SB",
                                    "OLukKwadratLuk_SB", "OLukKwadrat_SB", "OKwadratLuk_SB"};
    auto* ksztaltGrupa = new QButtonGroup(this);
    for (int t = 0; t <= kTypoknaMax; ++t) {
        // Adding 1 to the name skips its first letter, so OLuk_SB gets the text Luk_SB. The
        // tooltip made from it is cleared on the next line, and the text itself stays hidden in
        // the icon-only style.
        ksztalty[t] = cmd(row2, nazwyKsztaltow[t], 0, nazwyKsztaltow[t] + 1, IkonaNarzedzia(100 + t));
        ksztalty[t]->setToolTip(QString());
        ksztalty[t]->setCheckable(true);
        ksztaltGrupa->addButton(ksztalty[t], t);
    }
    row2->addSpacing(8);
    OdbicieY_sb = cmd(row2, "OdbicieY_sb", 0, "", IkonaNarzedzia(40));
    SpeedButton2 = cmd(row2, "SpeedButton2", 0, "", IkonaNarzedzia(41));
    SpeedButton8 = cmd(row2, "SpeedButton8", 0, "", IkonaNarzedzia(42));
    row2->addSpacing(8);
    UsunSkrzydlo_SB = cmd(row1, "UsunSkrzydlo_SB", 143, "Usuń wybrany element",
                          ikonaMotywu("edit-delete", QStyle::SP_TrashIcon, this));
    usunskrzydla_SB = cmd(row1, "usunskrzydla_SB", 144, "Usun wszystkie skrzydła", IkonaNarzedzia(43));
    Wlasciwosci_SB = cmd(row1, "Wlasciwosci_SB", 142, "Właściwości wybranego elementu",
                         ikonaMotywu("document-properties", QStyle::SP_FileDialogInfoView, this));
    row1->addStretch();
    SpeedButton3 = cmd(row2, "SpeedButton3", 139, "Nowy rysunek", ikonaMotywu("document-new", QStyle::SP_FileIcon, this));
    SpeedButton6 = cmd(row2, "SpeedButton6", 0, "", ikonaMotywu("document-open", QStyle::SP_DialogOpenButton, this));
    SpeedButton5 = cmd(row2, "SpeedButton5", 0, "", ikonaMotywu("document-save", QStyle::SP_DialogSaveButton, this));
    SpeedButton7 = cmd(row2, "SpeedButton7", 0, "", IkonaNarzedzia(46));
    SpeedButton4 = cmd(row2, "SpeedButton4", 146, "Właściwości okna", IkonaNarzedzia(47));
    undo_sb = cmd(row2, "undo_sb", 138, "Cofnij", ikonaMotywu("edit-undo", QStyle::SP_ArrowBack, this));
    SpeedButton1 = cmd(row2, "SpeedButton1", 137, "Odśwież", ikonaMotywu("view-refresh", QStyle::SP_BrowserReload, this));
    row2->addSpacing(8);
    poprzedni_SB = cmd(row2, "poprzedni_SB", 135, "Poprzedni element", ikonaMotywu("go-previous", QStyle::SP_ArrowLeft, this));
    nastepny_SB = cmd(row2, "nastepny_SB", 136, "Następny element", ikonaMotywu("go-next", QStyle::SP_ArrowRight, this));
    NaWierzch_SB = cmd(row2, "NaWierzch_SB", 140, "Przesuń na wierzch", IkonaNarzedzia(44));
    PodSpod_SB = cmd(row2, "PodSpod_SB", 141, "Przesuń pod spód", IkonaNarzedzia(45));
    row2->addSpacing(8);
    auto* wl = new QLabel(QStringLiteral("Wymiar:"), Panel1);
    wl->setObjectName(QStringLiteral("Label1"));
    setTextId(wl, 133);
    row2->addWidget(wl);
    // Both fields start at 1500; stanPrzyciskow, run by Otworz, then writes the size reported by
    // the controller.
    szer_Edit = new QLineEdit(QStringLiteral("1500"), Panel1);
    szer_Edit->setObjectName(QStringLiteral("szer_Edit"));
    szer_Edit->setFixedWidth(64);
    Wys_Edit = new QLineEdit(QStringLiteral("1500"), Panel1);
    Wys_Edit->setObjectName(QStringLiteral("Wys_Edit"));
    Wys_Edit->setFixedWidth(64);
    auto* xl = new QLabel(QStringLiteral("x"), Panel1);
    row2->addWidget(szer_Edit);
    row2->addWidget(xl);
    row2->addWidget(Wys_Edit);
    wymiar_SB = cmd(row2, "wymiar_SB", 145, "Dostosuj rysunek do wymiaru", IkonaNarzedzia(48));
    row2->addSpacing(8);
    auto* vl = new QLabel(QStringLiteral("Widok od:"), Panel1);
    vl->setObjectName(QStringLiteral("Label2"));
    setTextId(vl, 134);
    row2->addWidget(vl);
    Widok_CB = new QComboBox(Panel1);
    Widok_CB->setObjectName(QStringLiteral("Widok_CB"));
    // The item index is the view value itself, passed to kontroler.Widok and set from s.widok, so
    // the order of the two items must not change.
    Widok_CB->addItem(QStringLiteral("wewnątrz"));
    Widok_CB->addItem(QStringLiteral("zewnątrz"));
    if (UiLanguageCode != QLatin1String("PL")) {
        Widok_CB->setItemText(0, Translate(QStringLiteral("wewnątrz"), 163));
        Widok_CB->setItemText(1, Translate(QStringLiteral("zewnątrz"), 164));
    }
    row2->addWidget(Widok_CB);
    row2->addStretch();

    Image1 = new TObrazRysunku(this);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(4, 4, 4, 4);
    middle->addWidget(Image1);
    middle->addStretch();
    lay->addLayout(middle, 1);
    wymiar_label = new QLabel(this);
    wymiar_label->setObjectName(QStringLiteral("wymiar_label"));
    wymiar_label->setContentsMargins(6, 2, 6, 4);
    lay->addWidget(wymiar_label);

    element_pm = new QMenu(this);
    element_pm->setObjectName(QStringLiteral("element_pm"));
    PodSpod_MI = element_pm->addAction(QStringLiteral("Przesuń pod spód"));
    PodSpod_MI->setObjectName(QStringLiteral("PodSpod_MI"));
    setTextId(PodSpod_MI, 141);
    NaWierzch_MI = element_pm->addAction(QStringLiteral("Przesuń na wierzch"));
    NaWierzch_MI->setObjectName(QStringLiteral("NaWierzch_MI"));
    setTextId(NaWierzch_MI, 140);
    Usun_MI = element_pm->addAction(QStringLiteral("Usuń"));
    Usun_MI->setObjectName(QStringLiteral("Usun_MI"));
    setTextId(Usun_MI, 143);
    Wlasciwosci_MI = element_pm->addAction(QStringLiteral("Właściwości"));
    Wlasciwosci_MI->setObjectName(QStringLiteral("Wlasciwosci_MI"));
    setTextId(Wlasciwosci_MI, 142);

    // Has to follow the creation of the named widgets and their text ids; the empty hints below
    // come after it so that translation does not fill them again.
    TranslateForm(this);
    // Hints that carry no text id of their own.
    OdbicieY_sb->setToolTip(QString());
    // The image's hint shows only while the divider tool points at a divider.
    Image1->setToolTip(QString());

    // The image's canvas.
    m_malarz.begin(&Image1->obraz);
    // The painter stays open on Image1->obraz for the life of the form, so that image must not be
    // replaced, resized or freed before the destructor ends the painter. okno gets a borrowed
    // pointer.
    okno.RCanvas = &m_malarz;
    {
        QFont f = m_malarz.font();
        f.setFamily(QStringLiteral("Arial"));
        m_malarz.setFont(f);
    }
    auto malarz = std::make_unique<TMalarzEdytora>(this);
    // The raw pointer is taken before the move empties malarz; it stays valid, because moving a
    // unique_ptr leaves the object where it is.
    okno.painter = malarz.get();
    malarze()[this] = std::move(malarz);
    okno.komunikat = [](int id, const QString& t) { ShowError(id ? Translate(t, id) : t); };

    kontroler.odswiez = [this] { odswiezObraz(); };
    kontroler.edytujSkrzydlo = [this](int p) { EditSashPane(okno, p, this); };
    kontroler.edytujRolete = [this](int p) { EditRollerPane(okno, p, this); };
    kontroler.edytujTekst = [this](int p) { EditTextPane(okno, p, this); };
    // p and e index okno.Pole and its Element list directly, so the controller has to pass
    // existing positions; the element's type selects the editor.
    kontroler.edytujElement = [this](int p, int e) {
        EditPaneElement(okno.Pole[p]->Element[e]->typElementu, okno, p, e, this);
    };
    kontroler.edytujPodzial = [this](const Twymiar_siatki& d, bool ed) { return EditGridDimension(d, ed, this); };
    kontroler.wybierzObrazek = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("*.bmp *.jpg *.jpeg *.png (*.bmp *.jpg *.jpeg *.png)"));
    };
    kontroler.blad = [](const QString& t) { ShowError(t); };
    wybierzPlik = [this](bool zapis) {
        QFileDialog d(this);
        d.setNameFilter(QStringLiteral("*.rys (*.rys)"));
        // A typed name without an extension gets one: okno becomes okno.rys. Opening demands an
        // existing file, saving accepts a new name, and a cancelled dialog returns an empty
        // string, which the callers test for.
        d.setDefaultSuffix(QStringLiteral("rys"));
        d.setAcceptMode(zapis ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(zapis ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };

    wybierzZBiblioteki = [this]() -> std::optional<QByteArray> { return ChooseLibraryDrawing(this); };
    // Decided once, here: the drawing context has to be set before the form is created, or the
    // library button stays disabled.
    SpeedButton7->setEnabled(KontekstRysunkow().has_value());

    // Tools.
    platform::connectGuarded(narzedzia, &QButtonGroup::idClicked, this, [this](int f) {
        // idClicked comes from a click, not from setChecked, so the setChecked calls in
        // stanPrzyciskow do not lead back here.
        kontroler.UstawFunkcje(f);
        // The arrow is the default and three tools replace it. The hint is cleared as well, since
        // myszRuch may have left the divider hint and touches it only for the two divider tools.
        Image1->setCursor(Qt::ArrowCursor);
        if (f == fWskaznik) Image1->setCursor(Qt::PointingHandCursor);
        if (f == fPodzialX) Image1->setCursor(Qt::SplitHCursor);
        if (f == fPodzialY) Image1->setCursor(Qt::SplitVCursor);
        Image1->setToolTip(QString());
        stanPrzyciskow();
    });
    platform::connectGuarded(ksztaltGrupa, &QButtonGroup::idClicked, this, [this](int t) {
        kontroler.Ksztalt(TTypokna(t));
        stanPrzyciskow();
    });
    // Every button joined here refreshes the form after its command, even when the command returns
    // early, such as after a cancelled library choice. The inner lambda keeps its own copy of f,
    // as the parameter is gone when the click comes.
    auto polacz = [this](QToolButton* b, std::function<void()> f) {
        platform::connectGuarded(b, &QToolButton::clicked, this, [this, f] {
            f();
            stanPrzyciskow();
        });
    };
    polacz(OdbicieY_sb, [this] { kontroler.Odbicie(); });
    polacz(SpeedButton2, [this] { kontroler.SymetriaX(); });
    polacz(SpeedButton8, [this] { kontroler.SymetriaY(); });
    polacz(UsunSkrzydlo_SB, [this] { kontroler.Usun(); });
    polacz(usunskrzydla_SB, [this] { kontroler.UsunWszystkie(); });
    polacz(SpeedButton3, [this] { kontroler.NowyRysunek(szer_Edit->text().toInt(), Wys_Edit->text().toInt()); });
    polacz(Wlasciwosci_SB, [this] { kontroler.Wlasciwosci(); });
    polacz(NaWierzch_SB, [this] { kontroler.NaWierzch(); });
    polacz(PodSpod_SB, [this] { kontroler.PodSpod(); });
    polacz(poprzedni_SB, [this] { kontroler.Poprzedni(); });
    polacz(nastepny_SB, [this] { kontroler.Nastepny(); });
    polacz(SpeedButton1, [this] { kontroler.Odswiez(); });
    polacz(undo_sb, [this] { kontroler.Cofnij(); });
    polacz(SpeedButton4, [this] {
        // The dialog gets okno directly, not through the controller, so the controller is
        // refreshed afterwards.
        EditWindowProperties(okno, this);
        kontroler.Odswiez();
    });
    polacz(SpeedButton6, [this] {
        const QString fn = wybierzPlik(false);
        if (!fn.isEmpty()) kontroler.WczytajPlik(fn);
    });
    polacz(SpeedButton5, [this] {
        const QString fn = wybierzPlik(true);
        if (!fn.isEmpty()) kontroler.ZapiszPlik(fn);
    });
    polacz(SpeedButton7, [this] {
        // A missing chooser counts as cancelled: calling an empty std::function would throw.
        const auto rys = wybierzZBiblioteki ? wybierzZBiblioteki() : std::nullopt;
        if (!rys) return;
        bool ok1 = false, ok2 = false;
        int s = szer_Edit->text().toInt(&ok1), w = Wys_Edit->text().toInt(&ok2);
        // Each size is judged alone and must be a number above 100, or the drawing's own is used.
        // With 80 and 1200 typed over a 1500 by 1400 drawing, s becomes 1500 and w stays 1200.
        if (!ok1 || s <= 100) s = okno.szerokosc;
        if (!ok2 || w <= 100) w = okno.wysokosc;
        kontroler.ZBiblioteki(*rys, s, w);
    });
    polacz(wymiar_SB, [this] { wymiarZEdycji(); });
    // activated fires for a user's choice but not for setCurrentIndex, so stanPrzyciskow can set
    // the box without calling Widok.
    platform::connectGuarded(Widok_CB, &QComboBox::activated, this, [this](int i) { kontroler.Widok(i); });
    // QMenu::popup does not wait for a choice, so each menu action refreshes the buttons itself.
    platform::connectGuarded(PodSpod_MI, &QAction::triggered, this, [this] { kontroler.PodSpod(); stanPrzyciskow(); });
    platform::connectGuarded(NaWierzch_MI, &QAction::triggered, this, [this] { kontroler.NaWierzch(); stanPrzyciskow(); });
    platform::connectGuarded(Usun_MI, &QAction::triggered, this, [this] { kontroler.Usun(); stanPrzyciskow(); });
    platform::connectGuarded(Wlasciwosci_MI, &QAction::triggered, this, [this] { kontroler.Wlasciwosci(); stanPrzyciskow(); });
    szer_Edit->installEventFilter(this);
    Wys_Edit->installEventFilter(this);

    // 820 plus 40 and 720 plus 110 give a start size of 860 by 830, leaving room around the image
    // for the tool rows and the position label.
    resize(kObrazSzer + 40, kObrazWys + 110);
}

TFrys::~TFrys()
{
    // okno was passed in and lives on, so what it borrowed is cleared before the targets go. The
    // painter ends while Image1 still exists, because the child widgets are deleted after this
    // body, and the adapter is erased last.
    okno.painter = nullptr;
    okno.komunikat = nullptr;
    okno.RCanvas = nullptr;
    if (m_malarz.isActive())
        m_malarz.end();
    malarze().erase(this);
}
