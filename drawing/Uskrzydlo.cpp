/*
 * Each pane or element opener creates the dialog on the stack, points it at its target by index,
 * fills one page and runs it modally; the grid dimension opener has no drawing and works on a
 * copy. During the run the handlers find the target again through pole() or elementPola(), write
 * the new value and repaint. Filling a control can look like user input, so openers hold the
 * handlers back with wypelnianie or signal blockers where that matters. The result of exec() is
 * ignored, so values not written live are collected afterwards however the dialog was closed.
 */
#include "drawing/Uskrzydlo.h"

// The pane editor's events (the kind chosen, the muntins changed, the page shown) and the
// openers the drawing calls for a grid dimension, a roller, a sash, a text or an element.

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

bool TFskrzydlo::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a spin edit presses OK.
    if (e->type() == QEvent::KeyPress && qobject_cast<QSpinBox*>(o)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The typed text is committed before the click, because the click closes the dialog
            // and the opener then reads the value.
            static_cast<QSpinBox*>(o)->interpretText();
            ok_btn->click();
            // Consuming the key keeps the same Enter from reaching the default button a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFskrzydlo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The flag limits the shift to the first show; without it, each hide and show would push the
    // dialog another 200 pixels to the right.
    if (!m_przesuniety) {
        m_przesuniety = true;
        move(pos() + QPoint(200, 0));
    }
}

// The constructor leaves the tabs hidden, so the page is revealed before it is made current.
// Hiding the tab bar leaves the user no way to another page. An earlier page would not be hidden
// again, so an opener calls this once.
void TFskrzydlo::pokazStrone(QWidget* page)
{
    const int i = PageControl1->indexOf(page);
    PageControl1->setTabVisible(i, true);
    PageControl1->setCurrentIndex(i);
    PageControl1->tabBar()->hide();
    adjustSize();
}

// Null means there is nothing to edit: no drawing is set, or the index is out of range. With 3
// panes, 0 to 2 pass and the initial -1 does not. The drawing keeps ownership of the pane.
TPole* TFskrzydlo::pole() const
{
    if (!okno || skrzydlo < 0 || skrzydlo >= okno->Ilosc_Pol())
        return nullptr;
    return okno->Pole[skrzydlo].get();
}

TElement* TFskrzydlo::elementPola() const
{
    TPole* p = pole();
    if (!p || element < 0 || element >= p->Ilosc_Elementow())
        return nullptr;
    return p->Element[element].get();
}

void TFskrzydlo::przerysuj()
{
    if (okno)
        okno->OdswiezOkno();
}

void TFskrzydlo::wybierzRodzaj(TTypPola t)
{
    TPole* p = pole();
    if (!p)
        return;
    p->typ = t;
    // Everything is enabled first, so that the limits of the previous kind do not linger; the
    // steps below then switch off what the new kind rules out.
    for (QWidget* w : std::initializer_list<QWidget*>{gruba_cb, slupek_cb, symbol_cb, Klamka_CB})
        w->setEnabled(true);
    if (!SlupekPrzyZmianie(t)) {
        // With wypelnianie set, the checkbox handler stays silent, so the pane's own flag is
        // cleared directly below and the repaint waits until the end.
        wypelnianie = true;
        slupek_cb->setChecked(false);
        wypelnianie = false;
        slupek_cb->setEnabled(false);
        p->slupek_ruchomy = false;
    }
    // A pane without a handle stays without one; an existing handle is passed through
    // KlamkaPoZmianie, and the combo is set to the answer.
    if (Klamka_CB->currentIndex() != tkBrak) {
        p->klamka = KlamkaPoZmianie(t, TTypKlamki(Klamka_CB->currentIndex()));
        wypelnianie = true;
        Klamka_CB->setCurrentIndex(p->klamka);
        wypelnianie = false;
    }
    // This must come after the enabling above, or an empty kind would get its controls back.
    if (t == tpNULL)
        for (QWidget* w : std::initializer_list<QWidget*>{gruba_cb, slupek_cb, symbol_cb, Klamka_CB})
            w->setEnabled(false);
    // setChecked does not emit idClicked, so this cannot call the method again.
    if (QAbstractButton* b = rodzaje->button(t))
        b->setChecked(true);
    przerysuj();
}

void TFskrzydlo::idOpuszczone()
{
    TPole* p = pole();
    if (!p || !okno)
        return;
    // The stored ID is what IdPolaPoEdycji returns, which may differ from the typed text, so the
    // field is refilled from the pane.
    p->ID = IdPolaPoEdycji(*okno, skrzydlo, ID_Edit->text());
    ID_Edit->setText(p->ID);
    przerysuj();
}

void TFskrzydlo::zmianaSzprosow()
{
    if (wypelnianie)
        return;
    TElement* e = elementPola();
    if (!e)
        return;
    if (PageControl1->currentWidget() == szprospole_tab) {
        // A field emptied while retyping is not a number yet. Nothing is written until all three
        // hold text, so the element keeps its last values meanwhile.
        for (QSpinBox* s : {s_Szpros_edit, w_Szpros_edit, szerokosc_edit})
            if (s->cleanText().trimmed().isEmpty())
                return;
        e->typElementu = promien_Cb->isChecked() ? teSzprosProm : teSzprosPole;
        e->s_szpros = s_Szpros_edit->value();
        e->w_szpros = w_Szpros_edit->value();
        e->GR_szpros = szerokosc_edit->value();
    } else if (PageControl1->currentWidget() == szpros_tab) {
        if (szerokosc1_Edit->cleanText().trimmed().isEmpty())
            return;
        e->GR_szpros = okno ? SzerokoscSzprosu(*okno, szerokosc1_Edit->value()) : szerokosc1_Edit->value();
    } else {
        return;
    }
    przerysuj();
}

// ---- Openers -----------------------------------------------------------------------------------

Twymiar_siatki EditGridDimension(const Twymiar_siatki& s, bool edytowalny, QWidget* parent)
{
    TFskrzydlo f(parent);
    f.pokazStrone(f.wymiar_tab);
    f.setWindowTitle(Translate(QStringLiteral("Wymiar"), 133));
    f.wymiar_edit->setValue(s.v);
    f.wymiar_CB->setChecked(s.wymiar);
    f.wymiar_edit->setEnabled(edytowalny);
    if (edytowalny)
        f.wymiar_edit->setFocus();
    // The caller's value is untouched; the edited copy is returned even when the dialog is
    // dismissed with Escape.
    f.exec();
    f.wymiar_edit->interpretText();
    Twymiar_siatki w = s;
    w.v = f.wymiar_edit->value();
    w.wymiar = f.wymiar_CB->isChecked();
    return w;
}

void EditRollerPane(TOkno& okno, int pole, QWidget* parent)
{
    if (pole < 0 || pole >= okno.Ilosc_Pol())
        return;
    TFskrzydlo f(parent);
    f.okno = &okno;
    f.skrzydlo = pole;
    TPole& p = *okno.Pole[pole];
    f.pokazStrone(f.Roleta_tab);
    f.setWindowTitle(Translate(QStringLiteral("Roleta"), 432));
    // The ID panel moves onto this page.
    f.Roleta_tab->layout()->addWidget(f.ID_Panel);
    // The checkboxes and the drive combo write live, so they are silenced while they are filled.
    // The four spin edits have no live handler and are read only after exec().
    f.wypelnianie = true;
    f.skrzynia_Edit->setValue(p.wys_skrzyni);
    f.prowadnica_Edit->setValue(p.szer_prow);
    f.pioro_Edit->setValue(p.wys_piora);
    f.listwa_Edit->setValue(p.wys_listwy_dolnej);
    f.SkrzyniaLewa_cb->setChecked(p.lewa_krawedz_skrzyni);
    f.SkrzyniaPrawa_CB->setChecked(p.prawa_krawedz_skrzyni);
    if (auto* b = f.ProwLewa_RG->button(p.prow_lewa)) b->setChecked(true);
    if (auto* b = f.ProwPrawa_RG->button(p.prow_prawa)) b->setChecked(true);
    f.naped_cb->setCurrentIndex(p.naped);
    f.ID_Edit->setText(p.ID);
    f.pokazID_cb->setChecked(p.pokaz_id);
    f.wypelnianie = false;
    f.exec();
    for (QSpinBox* s : {f.skrzynia_Edit, f.prowadnica_Edit, f.pioro_Edit, f.listwa_Edit})
        s->interpretText();
    if (f.ID_Edit->hasFocus() || f.ID_Edit->text() != p.ID)
        f.idOpuszczone();
    // The box height is kept aside and handed to UstawWysokoscSkrzyni last, once the other sizes
    // are in the pane, instead of being assigned here like them.
    const int nowaSkrzynia = f.skrzynia_Edit->value();
    p.szer_prow = f.prowadnica_Edit->value();
    p.wys_piora = f.pioro_Edit->value();
    p.wys_listwy_dolnej = f.listwa_Edit->value();
    if (UserIni) {
        UserIni->writeInteger(QStringLiteral("Rys"), QStringLiteral("SkrzyniaRol"), nowaSkrzynia);
        UserIni->writeInteger(QStringLiteral("Rys"), QStringLiteral("SzerProw"), p.szer_prow);
        UserIni->writeInteger(QStringLiteral("Rys"), QStringLiteral("WysPiora"), p.wys_piora);
        UserIni->writeInteger(QStringLiteral("Rys"), QStringLiteral("WysListwy"), p.wys_listwy_dolnej);
    }
    UstawWysokoscSkrzyni(okno, pole, nowaSkrzynia);
    okno.OdswiezOkno();
}

void EditSashPane(TOkno& okno, int pole, QWidget* parent)
{
    if (pole < 0 || pole >= okno.Ilosc_Pol())
        return;
    TFskrzydlo f(parent);
    f.okno = &okno;
    f.skrzydlo = pole;
    TPole& p = *okno.Pole[pole];
    f.pokazStrone(f.Skrzydlo_tab);
    f.setWindowTitle(Translate(QStringLiteral("Skrzydło"), 173));
    if (auto* b = f.rodzaje->button(p.typ))
        b->setChecked(true);
    {
        // The blockers end with this scope, before exec(), so the handlers work again once the
        // user can act. ID_Edit needs none, since setText emits neither textEdited nor
        // editingFinished.
        const QSignalBlocker b1(f.gruba_cb), b2(f.slupek_cb), b3(f.symbol_cb), b4(f.zaluzja_cb), b5(f.sito_cb),
            b6(f.pokazID_cb), b7(f.Klamka_CB), b8(f.opis_Edit);
        if (SlupekPrzyOtwarciu(p.typ)) {
            f.slupek_cb->setEnabled(true);
        } else {
            f.slupek_cb->setChecked(false);
            f.slupek_cb->setEnabled(false);
            // The pane itself is changed on opening if its kind allows no movable mullion, so the
            // checkbox filled below agrees with it.
            p.slupek_ruchomy = false;
        }
        f.gruba_cb->setChecked(p.GrubaLinia);
        f.slupek_cb->setChecked(p.slupek_ruchomy);
        f.zaluzja_cb->setChecked(p.Zaluzja);
        f.sito_cb->setChecked(p.Sito);
        f.Klamka_CB->setCurrentIndex(p.klamka);
        f.symbol_cb->setChecked(p.symbol);
        f.opis_Edit->setText(p.tekst);
        f.ID_Edit->setText(p.ID);
        f.pokazID_cb->setChecked(p.pokaz_id);
        if (p.typ == tpNULL)
            for (QWidget* w : std::initializer_list<QWidget*>{f.gruba_cb, f.slupek_cb, f.symbol_cb, f.Klamka_CB})
                w->setEnabled(false);
    }
    f.exec();
    // This catches an ID that was typed but not yet taken over by editingFinished.
    if (f.ID_Edit->text() != p.ID)
        f.idOpuszczone();
}

void EditTextPane(TOkno& okno, int pole, QWidget* parent)
{
    if (pole < 0 || pole >= okno.Ilosc_Pol())
        return;
    TFskrzydlo f(parent);
    f.okno = &okno;
    f.skrzydlo = pole;
    f.pokazStrone(f.Tekst_tab);
    f.setWindowTitle(Translate(QStringLiteral("Tekst"), 160));
    f.tekst_Edit->setText(okno.Pole[pole]->tekst);
    f.tekst_Edit->setFocus();
    f.exec();
    // The live handler writes only when editing finishes, so a remaining difference is stored
    // here; equal texts cost no repaint.
    if (okno.Pole[pole]->tekst != f.tekst_Edit->text()) {
        okno.Pole[pole]->tekst = f.tekst_Edit->text();
        okno.OdswiezOkno();
    }
}

void EditPaneElement(TTypEl typ, TOkno& okno, int pole, int element, QWidget* parent)
{
    if (pole < 0 || pole >= okno.Ilosc_Pol() || element < 0 || element >= okno.Pole[pole]->Ilosc_Elementow())
        return;
    TFskrzydlo f(parent);
    f.okno = &okno;
    f.skrzydlo = pole;
    f.element = element;
    f.typ = typ;
    TElement& e = *okno.Pole[pole]->Element[element];
    // Without this guard, setting the first grid count would run zmianaSzprosow at once: with 3 x
    // 4 stored, the second field still holds its minimum 1, and that 1 would overwrite the 4
    // before it is read.
    f.wypelnianie = true;
    switch (typ) {
    case teSzprosPole:
    case teSzprosProm: {
        f.pokazStrone(f.szprospole_tab);
        f.setWindowTitle(Translate(QStringLiteral("Siatka szprosów"), 158));
        f.s_Szpros_edit->setValue(e.s_szpros);
        f.w_Szpros_edit->setValue(e.w_szpros);
        f.szerokosc_edit->setValue(e.GR_szpros);
        f.promien_Cb->setChecked(typ == teSzprosProm);
        const TTypokna k = okno.TypOkna();
        f.promien_Cb->setEnabled(k == toLuk || k == toLukL || k == toLukP || k == toKolo || k == toNic);
        f.s_Szpros_edit->setFocus();
        break;
    }
    case teSzprosZwykly:
    case teSzprosKonstr:
        f.pokazStrone(f.szpros_tab);
        f.setWindowTitle(Translate(QStringLiteral("Szpros"), 156));
        // The field cannot go below okno.GL. With GL at 15 and a stored width of 10 it shows 15,
        // but the element keeps 10 until the user edits the field.
        f.szerokosc1_Edit->setMinimum(std::max(1, okno.GL));
        f.szerokosc1_Edit->setValue(e.GR_szpros);
        break;
    case teStrzalka:
        f.pokazStrone(f.Strzalka_tab);
        f.setWindowTitle(QStringLiteral("<--->"));
        f.strzalka_cb->setEditText(e.wymiar);
        break;
    default:
        f.pokazStrone(f.panele_tab);
        f.setWindowTitle(Translate(QStringLiteral("Panel wylełniający"), 159));
        // Only the five panel types map to a button, by their distance from tePanel1; another type
        // opens the page with none checked.
        if (typ >= tePanel1 && typ <= tePanel5)
            f.panele[typ - tePanel1]->setChecked(true);
        break;
    }
    f.wypelnianie = false;
    f.exec();
}
