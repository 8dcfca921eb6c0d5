/*
 * Asks what to do when a document number is taken and hands the answer to the record transfer as a
 * plain function. PytajDokIstnieje builds the dialog, fills in the number, runs it modally and
 * reads `result`, which the button handlers set before closing. InstallDokIstniejeDialog has to be
 * called once before transfers can use the question by default.
 */
#include "common/UDokIstnieje.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"

TFDokIstnieje::TFDokIstnieje(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDokIstnieje"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    // The id on the dialog itself makes TranslateForm replace the window title.
    setTextId(this, 1);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 12);
    // Has no text id, so translation leaves it alone; PytajDokIstnieje fills it after
    // construction.
    nr_Label = new QLabel(this);
    nr_Label->setObjectName(QStringLiteral("nr_Label"));
    QFont f = nr_Label->font();
    f.setBold(true);
    nr_Label->setFont(f);
    Label1 = new QLabel(QStringLiteral("Dokument o tym numerze już jest w bazie."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextId(Label1, 547);
    nowy_btn = new QPushButton(QStringLiteral("Nadaj nowy numer"), this);
    nowy_btn->setObjectName(QStringLiteral("nowy_btn"));
    setTextId(nowy_btn, 289);
    nowy_btn->setDefault(true);
    anuluj_btn = new QPushButton(QStringLiteral("Anuluj"), this);
    anuluj_btn->setObjectName(QStringLiteral("anuluj_btn"));
    setTextId(anuluj_btn, 13);
    lay->addWidget(nr_Label);
    lay->addWidget(Label1);
    lay->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(nowy_btn);
    buttons->addWidget(anuluj_btn);
    lay->addLayout(buttons);
    platform::connectGuarded(nowy_btn, &QPushButton::clicked, this, [this] { result = daNowy; accept(); });
    // Closing the window by its title bar bypasses this handler, but `result` starts as daAnuluj,
    // so the answer is the same.
    platform::connectGuarded(anuluj_btn, &QPushButton::clicked, this, [this] { result = daAnuluj; reject(); });
    // Comes last, because it only reaches children that exist and have their ids by now.
    TranslateForm(this);
}

void TFDokIstnieje::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred, then moved 130 pixels up so the document behind stays visible.
    const QWidget* ref = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = ref ? ref->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) move(area.center() - rect().center() - QPoint(0, 130));
}

TDokIstniejeAkcja PytajDokIstnieje(QObject* owner, const QString& text)
{
    // An owner that is null or not a widget gives a dialog without parent, which showEvent centres
    // on the screen.
    TFDokIstnieje d(qobject_cast<QWidget*>(owner));
    d.nr_Label->setText(text);
    d.exec();
    return d.result;
}

void InstallDokIstniejeDialog()
{
    TKopiuj::setDefaultPytanie(&PytajDokIstnieje);
}
