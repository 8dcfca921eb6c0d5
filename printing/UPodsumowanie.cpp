#include "printing/UPodsumowanie.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentSuma.h"
#include "printing/DokPrintLogika.h"

namespace {

constexpr int kSzerokosc = 753, kWysokosc = 164, kWaski = 450, kWysokoscWiersza = 24;
constexpr int kSzerokosciKolumn[TPodsumowanieTabela::kKolumny] = {157, 52, 106, 103, 103, 106, 109, 64};

// Every cell as the summary draws it, whatever its state (the grid is
// disabled): the heading row on the button face, the others on the window
// colour; column 0 at the left edge, the amounts right-aligned 5 px from the
// right edge; bold where the item's font says so.
class KomorkaPodsumowania : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        p->save();
        p->setClipRect(r);
        p->fillRect(r, index.row() == 0 ? pal.color(QPalette::Active, QPalette::Button)
                                        : pal.color(QPalette::Active, QPalette::Base));
        QFont f = option.font;
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid()) f = font.value<QFont>();
        p->setFont(f);
        p->setPen(pal.color(QPalette::Active, QPalette::Text));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics fm(f);
        const int x = index.column() == 0 ? r.left() : r.right() + 1 - fm.horizontalAdvance(text) - 5;
        p->drawText(QPoint(x, r.top() + fm.ascent()), text);
        p->restore();
    }
};

}  // namespace

TFPodsumowanie::TFPodsumowanie(QWidget* owner, TFDokumentDM& dm, const TDokumentSuma& sumy, TTypDok typ)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FPodsumowanie"));
    setWindowTitle(QStringLiteral("Podsumowanie"));
    setTextId(this, 333);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, kSzerokosc - 6 - 742, kWysokosc - 6 - 150);
    StringGrid1 = new QTableWidget(TPodsumowanieTabela::kWiersze, TPodsumowanieTabela::kKolumny, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(false);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setItemDelegate(new KomorkaPodsumowania(StringGrid1));
    for (int k = 0; k < TPodsumowanieTabela::kKolumny; ++k)
        StringGrid1->setColumnWidth(k, kSzerokosciKolumn[k]);
    for (int w = 0; w < TPodsumowanieTabela::kWiersze; ++w)
        StringGrid1->setRowHeight(w, kWysokoscWiersza);
    StringGrid1->setEnabled(false);
    lay->addWidget(StringGrid1);

    FormCreate(dm, sumy, typ);
}

void TFPodsumowanie::FormCreate(TFDokumentDM& dm, const TDokumentSuma& sumy, TTypDok typ)
{
    const DokPrintSources dokument = DokPrintSources::fromModule(dm);
    // The summary of a printout speaks the printout's language.
    const InterfaceLanguageSwitch jezyk(dokument.jezykDokumentu());
    TranslateForm(this);
    // The language file pads its texts with a blank; the caption keeps none.
    setWindowTitle(windowTitle().trimmed() + QStringLiteral(" - ")
                   + Translate(QStringLiteral("?"), PodsumowanieIdRodzaju(typ)).trimmed());
    m_tabela = BudujPodsumowanie(sumy, dokument.drukowaneListy(typ), typ, ProgramMoneyFormat());
    pokaz(m_tabela);
}

void TFPodsumowanie::pokaz(const TPodsumowanieTabela& t)
{
    i_razem = t.i_razem;
    QFont gruby = font();
    gruby.setBold(true);
    for (int w = 0; w < TPodsumowanieTabela::kWiersze; ++w)
        for (int k = 0; k < TPodsumowanieTabela::kKolumny; ++k) {
            auto* item = new QTableWidgetItem(t(w, k));
            item->setFont(t.pogrubiony(w) ? gruby : font());
            StringGrid1->setItem(w, k, item);
        }
    // The production order shows the narrow window; the grid keeps its margins.
    setFixedSize(t.waski ? kWaski : kSzerokosc, kWysokosc);
}

void TFPodsumowanie::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TFPodsumowanie::keyPressEvent(QKeyEvent* e)
{
    // Esc closes, whatever modifier keys are held.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PokazPodsumowanie(QWidget* owner, TFDokumentDM& dm, TTypDok typ)
{
    // Summing walks the position lists to their ends; each list is back on its
    // row before the summary shows, so the window behind it does not jump.
    TMiejscaPozycji miejsca(dm);
    TDokumentSuma sumy(&dm);
    const bool zsumowano = sumy.sumuj();
    miejsca.wroc();
    // The summing failed and has said so: no zeros are shown as the document's worth.
    if (!zsumowano) return;
    TFPodsumowanie f(owner, dm, sumy, typ);
    f.exec();
}
