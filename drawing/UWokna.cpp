/*
 * Builds and runs a modal dialog that edits the widths and the dimension font size of one TOkno
 * directly. EditWindowProperties gives the dialog a pointer to the drawing, wypelnij copies the
 * drawing's values into the spin boxes, and the handlers write changes straight back. A change is
 * stored on the drawing first, then AktualizujUstawienia passes it to the parts and OdswiezOkno
 * lays out and repaints. Closing the dialog therefore neither saves nor undoes anything.
 */
#include "drawing/UWokna.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "drawing/Uokno.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

TFWOkna::TFWOkna(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWOkna"));
    setTextId(this, 146);
    setWindowTitle(QStringLiteral("Właściwości okna"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The suffix depends on the upper limit: 999 is above 20, so these edits show mm. The label is
    // named after its edit, for example GO_edit_L.
    auto edit = [&](const char* name, int mn, int mx, const char* label, int id) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(mn, mx);
        s->setSuffix(mx > 20 ? QStringLiteral(" mm") : QString());
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setObjectName(QStringLiteral("%1_L").arg(QString::fromLatin1(name)));
        setTextId(l, id);
        form->addRow(l, s);
        s->installEventFilter(this);
        return s;
    };
    GO_edit = edit("GO_edit", 0, 999, "Szerokość ościeznicy:", 500);
    GR_Edit = edit("GR_Edit", 0, 999, "Szerokość ramy skrzydla: ", 501);
    GL_Edit = edit("GL_Edit", 0, 999, "Szerokość listwy przyszybowej:", 502);
    GS_Edit = edit("GS_Edit", 0, 999, "Odstęp między skrzydlami:", 503);
    auto* row = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    SpeedButton1->setToolTip(QStringLiteral("Zastosuj do wszystkich rysunków"));
    row->addWidget(SpeedButton1);
    {
        auto* l = new QLabel(QStringLiteral("Rozmiar czcionki"), this);
        l->setObjectName(QStringLiteral("WymiarSize_L"));
        setTextId(l, 467);
        WymiarSize_Edit = new QSpinBox(this);
        WymiarSize_Edit->setObjectName(QStringLiteral("WymiarSize_Edit"));
        WymiarSize_Edit->setRange(4, 14);
        WymiarSize_Edit->installEventFilter(this);
        row->insertWidget(0, WymiarSize_Edit);
        form->addRow(l, row);
    }
    lay->addLayout(form);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    zamknij_btn = new QPushButton(QStringLiteral("Zamknij"), this);
    zamknij_btn->setObjectName(QStringLiteral("zamknij_btn"));
    setTextId(zamknij_btn, 14);
    dol->addWidget(zamknij_btn);
    lay->addLayout(dol);
    platform::connectGuarded(zamknij_btn, &QPushButton::clicked, this, &QDialog::accept);
    for (QSpinBox* s : {GO_edit, GR_Edit, GL_Edit, GS_Edit})
        platform::connectGuarded(s, &QSpinBox::editingFinished, this, &TFWOkna::szerokosci);
    // A changed value is only stored here; the parts receive it and the drawing repaints once
    // editing finishes.
    platform::connectGuarded(WymiarSize_Edit, &QSpinBox::valueChanged, this, &TFWOkna::rozmiarCzcionki);
    platform::connectGuarded(WymiarSize_Edit, &QSpinBox::editingFinished, this, [this] {
        if (!okno) return;
        okno->AktualizujUstawienia();
        okno->OdswiezOkno();
    });
    platform::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TFWOkna::zastosujDoWszystkich);
    TranslateForm(this);
    // Set again because TranslateForm has just run over the whole form; this text is the one that
    // stays.
    SpeedButton1->setToolTip(QStringLiteral("Zastosuj do wszystkich rysunków"));
}

bool TFWOkna::eventFilter(QObject* o, QEvent* e)
{
    return QDialog::eventFilter(o, e);
}

void TFWOkna::wypelnij()
{
    if (!okno) return;
    // setValue emits valueChanged and the edit limits values to 4..14, so without the blocker a
    // stored size of 16 would be written back as 14 just by opening the dialog. The width edits
    // need no blocker, as setValue does not emit editingFinished.
    const QSignalBlocker b(WymiarSize_Edit);
    GO_edit->setValue(okno->GO);
    GR_Edit->setValue(okno->GR);
    GL_Edit->setValue(okno->GL);
    GS_Edit->setValue(okno->GS);
    WymiarSize_Edit->setValue(okno->Wymiar_Size);
}

void TFWOkna::szerokosci()
{
    if (!okno) return;
    okno->GR = GR_Edit->value();
    okno->GO = GO_edit->value();
    okno->GL = GL_Edit->value();
    okno->GS = GS_Edit->value();
    // The panes and the frame hold their own copies of these widths, so the copies must be renewed
    // before the repaint.
    okno->AktualizujUstawienia();
    okno->OdswiezOkno();
}

void TFWOkna::rozmiarCzcionki(int v)
{
    if (okno)
        okno->Wymiar_Size = v;
}

void TFWOkna::zastosujDoWszystkich()
{
    if (UserIni)
        UserIni->writeInteger(QStringLiteral("RYS"), QStringLiteral("fontsize"), WymiarSize_Edit->value());
    if (okno) {
        okno->Wymiar_Size = WymiarSize_Edit->value();
        okno->AktualizujUstawienia();
        okno->OdswiezOkno();
    }
}

void EditWindowProperties(TOkno& okno, QWidget* parent)
{
    TFWOkna f(parent);
    // The pointer must be set before wypelnij, which returns at once without it.
    f.okno = &okno;
    f.wypelnij();
    f.exec();
}
