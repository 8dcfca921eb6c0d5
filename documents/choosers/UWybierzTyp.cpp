/*
 * Lists the types of one system beside a picture that follows the current row. OpenTables binds
 * the system and language, opens the list, looks for the preselected type and draws it; from then
 * on the dataset's signals call PokazRysunek. Each drawing goes into a new m_podglad image, which
 * is then shown in Image1, with a "no drawing" picture as the fallback. done keeps the current
 * type in a static for the next use, even on cancel.
 */
#include "documents/choosers/UWybierzTyp.h"

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "documents/choosers/WyborKatalogu.h"
#include "drawing/DrawingServices.h"
#include "platform/ui/Guarded.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// Shared by all instances; OpenTables uses it when the caller gives no type.
QString TFWybierzTyp::OstatniTyp;

TFWybierzTyp::TFWybierzTyp(QWidget* owner, TDokumentMainServices& main)
    : QDialog(owner), Typ_IBQ(main.IBDatabase1()), m_main(main)
{
    setObjectName(QStringLiteral("FWybierzTyp"));
    setWindowTitle(QStringLiteral("Typ"));
    setTextId(this, 98);
    resize(640, 420);
    Typ_IBQ.setName(QStringLiteral("Typ_IBQ"));
    Typ_IBQ.setSql(SqlTypow());

    auto* lay = new QVBoxLayout(this);
    auto* mid = new QHBoxLayout;
    Typ_DBG = new platform::DataGrid(this);
    Typ_DBG->setObjectName(QStringLiteral("Typ_DBG"));
    Typ_DBG->setReadOnly(true);
    Typ_DBG->setRowSelect(true);
    Typ_DBG->setTitleSort(false);
    Typ_DBG->setColumns({KolumnaWyboru(QStringLiteral("LP"), QStringLiteral("LP"), 96, 40),
                         KolumnaWyboru(QStringLiteral("TYP_SYMBOL"), QStringLiteral("Symbol"), 389, 110),
                         KolumnaWyboru(QStringLiteral("TYP_NAZWA"), QStringLiteral("Typ"), 98, 180, true)});
    Typ_DBG->setDataset(&Typ_IBQ);
    mid->addWidget(Typ_DBG, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A plain child widget does not fill its own background, so the white palette colour would not
    // show without this.
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(pal);
    auto* pl = new QVBoxLayout(Panel1);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // PokazRysunek sizes its image from this label, so the fixed size also sets the size of the
    // preview: 260 by 280 pixels.
    Image1->setFixedSize(260, 280);
    Image1->setAlignment(Qt::AlignCenter);
    pl->addWidget(Image1);
    mid->addWidget(Panel1);
    lay->addLayout(mid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    wybierz_Btn = new QPushButton(QStringLiteral("Wybierz"), this);
    wybierz_Btn->setObjectName(QStringLiteral("wybierz_Btn"));
    setTextId(wybierz_Btn, 552);
    wybierz_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);
    buttons->addWidget(wybierz_Btn);
    buttons->addWidget(Anuluj_Btn);
    lay->addLayout(buttons);

    platform::connectGuarded(wybierz_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(Typ_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { wybierz_Btn->click(); });
    WybierzEnterem(Typ_DBG, wybierz_Btn);
    // Both signals are needed: one for a move to another row, the other for replaced rows, where a
    // different type may stand at the same position.
    connect(&Typ_IBQ, &zdb::Dataset::currentChanged, this, [this] { PokazRysunek(); });
    connect(&Typ_IBQ, &zdb::Dataset::dataReset, this, [this] { PokazRysunek(); });

    TranslateForm(this);
    CzytajRozmiarWyboru(this);
}

TFWybierzTyp::~TFWybierzTyp() = default;

void TFWybierzTyp::OpenTables()
{
    // A blank symbol falls back to the last type looked at, which may belong to another system;
    // the locate below then finds nothing.
    if (TYP_SYMBOL.trimmed().isEmpty()) TYP_SYMBOL = OstatniTyp;
    Typ_IBQ.close();
    Typ_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    // Bound exactly as the caller set it. There is no default, so setup has to supply the system
    // before this call.
    Typ_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_SYMBOL);
    Typ_IBQ.setParam(QStringLiteral("TYP_SYMBOL"), QStringLiteral("%"));
    Typ_IBQ.open();
    Typ_IBQ.locate(QStringLiteral("typ_symbol"), TYP_SYMBOL);
    // Draws the final row explicitly, so the first picture does not depend on which signals open
    // and locate have sent.
    PokazRysunek();
}

void TFWybierzTyp::PokazRysunek()
{
    // A signal can arrive while the dataset is closed, when no field can be read; the previous
    // picture then stays.
    if (!Typ_IBQ.isOpen()) return;
    // A new QImage has undefined pixels, so it must be filled before painting. Starting afresh
    // also keeps the previous type's drawing from showing through.
    m_podglad = QImage(Image1->size(), QImage::Format_RGB32);
    m_podglad.fill(Qt::white);
    // The empty list is tested first because there is no row to read RYS from. No row and a row
    // without a drawing both give empty bytes and end in ShowNoDrawing.
    const QByteArray rys = Typ_IBQ.isEmpty() ? QByteArray() : Typ_IBQ.field(QStringLiteral("RYS")).asBytes();
    if (!rys.isEmpty()) {
        try {
            // The painter lives inside the try block, so an exception ends it before the handler
            // draws on the same image; a QImage takes only one active painter at a time.
            QPainter p(&m_podglad);
            RenderDrawingOnCanvas(p, 220, rys, true);
        } catch (const std::exception&) {
            ShowNoDrawing(m_podglad);
        }
    } else {
        ShowNoDrawing(m_podglad);
    }
    Image1->setPixmap(QPixmap::fromImage(m_podglad));
}

void TFWybierzTyp::done(int r)
{
    // The result r is not looked at, so a cancelled dialog also moves the remembered type. An
    // empty list leaves it alone.
    if (Typ_IBQ.isOpen() && !Typ_IBQ.isEmpty()) OstatniTyp = Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString();
    ZapiszRozmiarWyboru(this);
    QDialog::done(r);
}

bool TFWybierzTyp::Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierzTyp&)>& setup,
                           const std::function<void(TFWybierzTyp&)>& onOk)
{
    TFWybierzTyp f(owner, main);
    if (setup) setup(f);
    // An exception from here goes on to the caller, and the dialog is not shown.
    f.OpenTables();
    const bool ok = f.exec() == QDialog::Accepted;
    if (ok && onOk) onOk(f);
    return ok;
}
