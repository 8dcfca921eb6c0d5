/*
 * Runs a two-grid picker in which the current row of CennikGR_IBQ decides which items the dataset
 * from pozycje() holds. A move to another group leads to otworzPozycje, which rebinds and reopens
 * the items; a calculated column then converts their prices, and PokazObrazek follows the current
 * item. The dataset filter and the yellow marking in rysujKomorke share m_filtr, which
 * zastosujFiltr sets. A derived class creates its grids first, then calls zbuduj, and asks
 * odmowZamkniecia before it lets the dialog close.
 */
#include "documents/choosers/UWyborPozycji.h"

#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "documents/choosers/WyborKatalogu.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

// The grids and pozycje() come from the derived class and are pure virtual here, so this
// constructor must not call them; whatever needs them waits for zbuduj.
TFWyborPozycji::TFWyborPozycji(QWidget* owner, TDokumentMainServices& main, const QString& poleNazwy)
    : QDialog(owner), CennikGR_IBQ(main.IBDatabase1()), m_main(main), m_poleNazwy(poleNazwy)
{
    CennikGR_IBQ.setName(QStringLiteral("CennikGR_IBQ"));
    setWindowTitle(QStringLiteral("Wybierz"));
    setTextId(this, 552);
    resize(820, 480);
    Rys_Image = new QLabel(this);
    Rys_Image->setObjectName(QStringLiteral("Rys_Image"));
    Rys_Image->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Filtr [Ctrl+F]"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextId(Label1, 9765);
    filtr_edit = new QLineEdit(this);
    filtr_edit->setObjectName(QStringLiteral("filtr_edit"));
    Label1->setBuddy(filtr_edit);
    filtredit_Action = new QAction(this);
    filtredit_Action->setObjectName(QStringLiteral("filtredit_Action"));
    filtredit_Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    filtredit_Action->setShortcutContext(Qt::WindowShortcut);
    addAction(filtredit_Action);
    Wybierz_Btn = new QPushButton(QStringLiteral("Wybierz"), this);
    Wybierz_Btn->setObjectName(QStringLiteral("Wybierz_Btn"));
    setTextId(Wybierz_Btn, 552);
    Wybierz_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);

    platform::connectGuarded(Wybierz_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(filtredit_Action, &QAction::triggered, this, [this] {
        filtr_edit->setFocus();
        filtr_edit->selectAll();
    });
    // setText moves the cursor to the end, so its position is put back to let the user type in the
    // middle of the text. textEdited fires for the user's edits only, so this setText does not
    // call the handler again.
    platform::connectGuarded(filtr_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = filtr_edit->cursorPosition();
        filtr_edit->setText(t.toLower());
        filtr_edit->setCursorPosition(pos);
    });
    platform::connectGuarded(filtr_edit, &QLineEdit::editingFinished, this, &TFWyborPozycji::zastosujFiltr);
    connect(&CennikGR_IBQ, &zdb::Dataset::currentChanged, this, [this] {
        if (!m_odlaczone) otworzPozycje();
    });
    // A reset can bring the same group symbol back with fresh data, so the items are reopened even
    // when the symbol has not changed.
    connect(&CennikGR_IBQ, &zdb::Dataset::dataReset, this, [this] {
        if (!m_odlaczone) otworzPozycje(true);
    });
}

// Has to run once, after the derived class has made both grids, because it calls gridPozycji,
// gridGrup and pozycje.
void TFWyborPozycji::zbuduj(QWidget* panelGrup, QWidget* panelRysunku)
{
    m_panelRysunku = panelRysunku;
    auto* lay = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->addWidget(panelGrup);
    split->addWidget(gridPozycji());
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);
    if (panelRysunku) {
        auto* pl = new QVBoxLayout(panelRysunku);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(Rys_Image);
        split->addWidget(panelRysunku);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(filtr_edit);
    bottom->addStretch();
    bottom->addWidget(Wybierz_Btn);
    bottom->addWidget(Anuluj_Btn);
    lay->addLayout(bottom);

    platform::DataGrid* g = gridPozycji();
    g->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& field, int,
                         const std::function<void()>& def) { rysujKomorke(p, r, row, field, def); };
    platform::connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this] { accept(); });
    WybierzEnterem(g, Wybierz_Btn);
    WybierzEnterem(gridGrup(), Wybierz_Btn);
    connect(&pozycje(), &zdb::Dataset::currentChanged, this, [this] { PokazObrazek(); });

    platform::DataGrid* gg = gridGrup();
    // Held arrows in the groups: one requery where the user stops.
    platform::connectGuarded(gg, &platform::DataGrid::arrowKeyDown, this, [this] { m_odlaczone = true; });
    // The group reached is opened without force, so coming back to the starting group before
    // releasing the key costs no query.
    platform::connectGuarded(gg, &platform::DataGrid::arrowKeyUp, this, [this] {
        m_odlaczone = false;
        otworzPozycje();
    });

    pozycje().addCalcField(QStringLiteral("_cena"), zdb::FieldType::Float);
    // Rates are looked up once per currency and kept in m_kursy, unusable ones too: 200 items in
    // one foreign currency ask DajKursWal once for it. otworzPozycje empties the cache before each
    // open.
    pozycje().onCalcFields = [this](zdb::Dataset& d) {
        const auto c = CenaPozycji(d.field(QStringLiteral("CENA")).asCurrency(), d.field(QStringLiteral("JM")).asString(),
                                   d.field(QStringLiteral("WALUTA")).asString(), ProgramMoneyFormat().currencyString,
                                   [this](const QString& w) {
                                       auto it = m_kursy.find(w);
                                       if (it == m_kursy.end()) it = m_kursy.insert(w, m_main.DajKursWal(w));
                                       return it.value();
                                   });
        // A price that cannot be converted becomes null, not 0, so it is not taken for a real
        // price of zero.
        if (c) d.field(QStringLiteral("_cena")).setDouble(*c);
        else d.field(QStringLiteral("_cena")).clear();
    };
    // PozycjaFiltra gives -1 for an empty filter, so this test would then reject every row;
    // filtering is therefore switched on only while m_filtr has text.
    pozycje().setFilter([this](zdb::Dataset& d) {
        return PozycjaFiltra(d.field(m_poleNazwy).asString(), m_filtr) >= 0;
    });
}

void TFWyborPozycji::rysujKomorke(QPainter& p, const QRect& r, int row, const QString& field, const std::function<void()>& def)
{
    zdb::Dataset& d = pozycje();
    if (field.compare(QStringLiteral("_cena"), Qt::CaseInsensitive) == 0) {
        // Painting covers rows other than the current one, hence valueAt with the row number. A
        // query without TAB gives an index below 0 and falls through to the plain price.
        const int ti = d.fieldIndex(QStringLiteral("TAB"));
        if (ti >= 0 && d.valueAt(row, ti).toInt() == 1) {
            // Priced from its own size table: a picture instead of the price.
            p.fillRect(r, Qt::white);
            platform::MainImageList1().draw(p, r.right() - 20, r.top() + std::max(0, (r.height() - 16) / 2),
                                            platform::imgPriceTable);
            return;
        }
        def();
        return;
    }
    def();
    if (field.compare(m_poleNazwy, Qt::CaseInsensitive) != 0 || m_filtr.isEmpty() || !d.filtered()) return;
    const QString text = NazwaLubPytajnik(d.valueAt(row, d.fieldIndex(m_poleNazwy)).toString());
    const int pos = PozycjaFiltra(text, m_filtr);
    if (pos < 0) return;
    const QFontMetrics fm(gridPozycji()->font());
    const QString match = text.mid(pos, m_filtr.size());
    // The box starts after the measured width of the text before the match. For the name "Okno
    // PCV" and the filter "pcv" pos is 5, so "Okno " is measured and "PCV" is redrawn in its own
    // letter case.
    const QRect box(r.left() + 2 + fm.horizontalAdvance(text.left(pos)), r.top() + 2, fm.horizontalAdvance(match),
                    fm.height());
    p.fillRect(box.intersected(r), Qt::yellow);
    p.setPen(Qt::black);
    p.setFont(gridPozycji()->font());
    // A match can run past the right edge of a narrow column; the clip keeps it out of the
    // neighbouring cell.
    p.setClipRect(r);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, match);
}

void TFWyborPozycji::zastosujFiltr()
{
    m_filtr = filtr_edit->text().trimmed();
    if (filtr_edit->text() != m_filtr) filtr_edit->setText(m_filtr);
    // While the items are closed the new text just waits in m_filtr; otworzPozycje applies it
    // after opening.
    if (!pozycje().isOpen()) return;
    // The predicate reads m_filtr, which may have changed, so filtering is switched off and on
    // again instead of being left on. An empty text leaves it off and shows all items.
    pozycje().setFiltered(false);
    if (!m_filtr.isEmpty()) pozycje().setFiltered(true);
    gridPozycji()->viewport()->update();
}

// A failed query is shown and answered with an empty text, so the caller cannot tell it from an
// unknown item.
QString TFWyborPozycji::DajGrupe(const QString& cennikSymbol)
{
    try {
        return GrupaPozycji(m_main.IBDatabase1(), cennikSymbol);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return QString();
    }
}

void TFWyborPozycji::otworzPozycje(bool wymus)
{
    if (!CennikGR_IBQ.isOpen()) return;
    // With no groups the parameter is bound as null, which equals nothing in SQL, so the item list
    // comes out empty.
    const QVariant grupa = CennikGR_IBQ.isEmpty() ? QVariant()
                                                  : CennikGR_IBQ.field(QStringLiteral("GRUPA_SYMBOL")).value();
    // A null and an empty string can compare equal as variants, so their nullness is compared as
    // well.
    if (!wymus && m_pozycjeOtwarte && grupa == m_otwartaGrupa && grupa.isNull() == m_otwartaGrupa.isNull()) return;
    try {
        zdb::Dataset& d = pozycje();
        d.close();
        // The rates go with the items they priced. The derived chooser then makes its own
        // preparations before the group is bound and the query opened.
        m_kursy.clear();
        przedOtwarciemPozycji();
        d.setParam(QStringLiteral("GRUPA_SYMBOL"), grupa);
        d.setFiltered(false);
        d.open();
        if (!m_filtr.isEmpty()) d.setFiltered(true);
        m_otwartaGrupa = grupa;
        m_pozycjeOtwarte = true;
        ++m_liczbaOtwarc;
        // For a group without items this removes the picture left from the previous group.
        PokazObrazek();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFWyborPozycji::PokazObrazek()
{
    if (!pokazujObrazki() || !pozycje().isOpen()) return;
    const QByteArray bytes = pozycje().isEmpty() ? QByteArray() : pozycje().field(QStringLiteral("PICTURE")).asBytes();
    QImage img;
    bool ok = false;
    try {
        ok = !bytes.isEmpty() && LoadPictureFromField(bytes, img) && !img.isNull();
    } catch (const std::exception&) {
        ok = false;   // a damaged picture is not shown
    }
    if (!ok) {
        Rys_Image->clear();
        Rys_Image->hide();
        return;
    }
    // The picture is fitted into a square as wide as its panel, at least 50 and 150 without a
    // panel: in a panel 200 wide a 400 x 100 picture becomes 200 x 50.
    const int w = std::max(50, m_panelRysunku ? m_panelRysunku->width() : 150);
    Rys_Image->setPixmap(QPixmap::fromImage(img.scaled(w, w, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Rys_Image->show();
}

// Moving the focus to the item grid is what lets the next attempt through: the first Enter
// filters, the second one chooses.
bool TFWyborPozycji::odmowZamkniecia()
{
    if (QApplication::focusWidget() != filtr_edit) return false;
    zastosujFiltr();
    gridPozycji()->setFocus();
    return true;
}
