/*
 * Lets the user pick one text line from a stored setting. The constructor reads OPISY and splits
 * it into list rows; a double click or Enter copies the selected row into wybrane and accepts, and
 * the static Wybierz wraps building, showing and returning the choice. On a cancel the caller's
 * string is left alone.
 */
#include "documents/window/uopis.h"

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "platform/ui/Guarded.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TFOpis* FOpis = nullptr;

TFOpis::TFOpis(QWidget* owner, TDokumentMainServices& main) : QDialog(owner)
{
    FOpis = this;
    setObjectName(QStringLiteral("FOpis"));
    setWindowTitle(QStringLiteral("Opcje opisu okna"));
    setTextId(this, 71);
    setWindowFlag(Qt::Tool);
    resize(360, 260);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    Opis_ListBox = new QListWidget(this);
    Opis_ListBox->setObjectName(QStringLiteral("Opis_ListBox"));
    Opis_ListBox->setToolTip(Translate(QStringLiteral("Aby wybrać kliknij dwukrotnie myszką"), 9766));
    lay->addWidget(Opis_ListBox);
    platform::connectGuarded(Opis_ListBox, &QListWidget::itemDoubleClicked, this, [this] { Wybierz(); });

    // FormCreate
    TranslateForm(this);
    QString opisy;
    try {
        opisy = main.Ustawienie(QStringLiteral("OPISY")).toString();
    } catch (const std::exception&) {
        // A setting that cannot be read gives an empty list instead of stopping the dialog.
        opisy.clear();
    }
    opisy.remove(QLatin1Char('\r'));
    QStringList lines = opisy.split(QLatin1Char('\n'));
    // A closing line break leaves one empty part: "A\r\nB\r\n" becomes A, B and an empty string,
    // which is dropped; blank lines inside stay.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    Opis_ListBox->addItems(lines);
    Opis_ListBox->setCurrentRow(-1);
    if (lines.size() > 1) Opis_ListBox->setCurrentRow(0);
}

TFOpis::~TFOpis()
{
    // A newer dialog may have taken FOpis over, and its pointer must survive.
    if (FOpis == this) FOpis = nullptr;
}

void TFOpis::Wybierz()
{
    QListWidgetItem* it = Opis_ListBox->currentItem();
    if (!it || !it->isSelected()) return;
    wybrane = it->text();
    accept();
}

void TFOpis::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Wybierz();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFOpis::Wybierz(QWidget* owner, TDokumentMainServices& main, QString& wybrane)
{
    TFOpis f(owner, main);
    if (f.exec() != QDialog::Accepted) return false;
    wybrane = f.wybrane;
    return true;
}
