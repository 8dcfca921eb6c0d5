/*
 * Carries the user's input in the drawing editor to kontroler and shows its answer on the form.
 * Mouse, key and size events become controller calls; after a press, a release or a size change
 * stanPrzyciskow reads the controller's state back into the buttons, size fields and view box.
 * closeEvent lets the controller refuse closing, and TEdytorRys opens the form modally for the
 * rest of the program once RegisterDrawingEditor has run.
 */
#include "drawing/URys.h"

// The drawing editor's events: the state of its buttons, the size fields, the mouse on the
// image, the element menu, closing, and the editor the rest of the program opens.

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/ui/Guarded.h"

void TFrys::odswiezObraz()
{
    Image1->update();
}

void TFrys::Otworz()
{
    kontroler.Otworz();
    stanPrzyciskow();
}

void TFrys::stanPrzyciskow()
{
    const TStanPrzyciskow s = kontroler.stan();
    DodPunkt_SB->setEnabled(s.punktyRamy);
    UsunPunkt_SB->setEnabled(s.punktyRamy);
    PrzesunPunkt_SB->setEnabled(s.punktyRamy);
    // Unchecking the checked button of an exclusive group has no effect in Qt, so the switch comes
    // from checking the button whose index equals s.ksztalt, which releases the previous one.
    for (int t = 0; t <= kTypoknaMax; ++t)
        ksztalty[t]->setChecked(t == s.ksztalt);
    for (QToolButton* b : {SzprosZ_SB, SzprosK_SB, SzprosPole_SB, Panel_SB, Strzalka_SB, Wlasciwosci_SB})
        b->setEnabled(s.elementy);
    NaWierzch_SB->setEnabled(s.naWierzch);
    PodSpod_SB->setEnabled(s.naWierzch);
    OdbicieY_sb->setEnabled(s.odbicie);
    undo_sb->setEnabled(s.cofnij);
    szer_Edit->setText(QString::number(s.szerokosc));
    Wys_Edit->setText(QString::number(s.wysokosc));
    Widok_CB->setCurrentIndex(s.widok);
    if (QAbstractButton* b = narzedzia->button(kontroler.Funkcja))
        b->setChecked(true);
    // A tool can lose its permission while selected: if punktyRamy turns false with fDodajPunkt
    // active, DodPunkt_SB is checked but disabled here, so the controller and the buttons both go
    // back to fWskaznik.
    if (!narzedzia->checkedButton() || !narzedzia->checkedButton()->isEnabled()) {
        kontroler.UstawFunkcje(fWskaznik);
        nic_SB->setChecked(true);
    }
}

void TFrys::wymiarZEdycji()
{
    kontroler.Wymiar(szer_Edit->text(), Wys_Edit->text());
}

bool TFrys::eventFilter(QObject* o, QEvent* e)
{
    if ((o == szer_Edit || o == Wys_Edit)) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool cyfra = k->text().size() == 1 && k->text()[0].isDigit();
            const bool wolny = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return ||
                               k->key() == Qt::Key_Enter || k->key() == Qt::Key_Left ||
                               k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete ||
                               k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                               k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                               k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Copy) ||
                               k->matches(QKeySequence::SelectAll);
            if (!cyfra && !wolny)
                return true;
            // Enter applies both sizes and is consumed here; otherwise it would travel on to the
            // dialog, which may press a default button.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                wymiarZEdycji();
                stanPrzyciskow();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            auto* ed = static_cast<QLineEdit*>(o);
            // A blank field is not applied when focus leaves it, and m_zamykanie stops a focus
            // loss caused by closing from resizing the drawing.
            if (!ed->text().trimmed().isEmpty() && !m_zamykanie) {
                wymiarZEdycji();
                stanPrzyciskow();
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrys::popup(QPoint globalPos)
{
    PodSpod_MI->setEnabled(kontroler.popupKolejnosc());
    NaWierzch_MI->setEnabled(kontroler.popupKolejnosc());
    element_pm->popup(globalPos);
}

void TFrys::myszWcisnieta(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const bool prawy = e->button() == Qt::RightButton;
    if (!prawy && e->button() != Qt::LeftButton)
        return;
    const auto r = kontroler.MyszWcisnieta(p, prawy);
    if (r == TOdpowiedzMyszy::Popup)
        popup(e->globalPosition().toPoint());
    stanPrzyciskow();
    Image1->update();
}

void TFrys::myszRuch(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Taken before MyszRuch, so a drag that was running when the move arrived gets its rubber band
    // redrawn even if the flag changes in the call.
    const bool bylo = kontroler.Drawing;
    kontroler.MyszRuch(p);
    if (!kontroler.Drawing && (kontroler.Funkcja == fPodzialy || kontroler.Funkcja == fUsunPodzial)) {
        const TKursorRys k = kontroler.kursor;
        Image1->setCursor(k == TKursorRys::PodzialPoziomy ? Qt::SplitHCursor
                          : k == TKursorRys::PodzialPionowy ? Qt::SplitVCursor : Qt::ArrowCursor);
        Image1->setToolTip(kontroler.podpowiedzObrazu()
            ? QStringLiteral("Kliknij lewy przycisk myszy i przeciągnij wymiar. \n\rKliknij prawy przycisk myszy zeby wejść w opcje wymiaru.")
            : QString());
    }
    wymiar_label->setText(kontroler.pozycja(p));
    if (bylo)
        Image1->update();
}

void TFrys::myszPuszczona(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    kontroler.MyszPuszczona(e->position().toPoint());
    stanPrzyciskow();
    Image1->update();
}

void TFrys::closeEvent(QCloseEvent* e)
{
    // Set before Zamknij so that a focus loss during closing leaves the size alone; a refusal
    // takes it back and the editor stays open.
    m_zamykanie = true;
    if (!kontroler.Zamknij()) {
        m_zamykanie = false;
        e->ignore();
        return;
    }
    setResult(QDialog::Accepted);
    e->accept();
    QDialog::accept();
}

void TFrys::reject()
{
    close();
}

// ---- The editor seam ---------------------------------------------------------------------

namespace {

class TEdytorRys : public TEdytorRysunku {
public:
    void InicjujOkno(TOkno& o) override
    {
        TRysLogika::InicjujOkno(o, 1500, 1500);
    }
    bool Edytuj(TOkno& o, const QString& caption) override
    {
        // One editor at a time.
        static bool otwarty = false;
        if (otwarty)
            return false;
        otwarty = true;
        // The guard clears the flag on every way out, an exception included. It is declared before
        // f, so the form is gone by the time another editor may open.
        struct Zamknij { bool& b; ~Zamknij() { b = false; } } z{otwarty};
        TFrys f(o, QApplication::activeWindow());
        if (!caption.isNull())
            f.setWindowTitle(caption);
        f.Otworz();
        f.exec();
        // The answer is the controller's flag, not exec's result, since closeEvent ends a
        // permitted close as Accepted.
        return f.kontroler.zapisacZmiany;
    }
};

} // namespace

void RegisterDrawingEditor()
{
    // Static, because UstawEdytorRysunku gets its address, which has to stay valid after this
    // function returns.
    static TEdytorRys edytor;
    UstawEdytorRysunku(&edytor);
}
