/*
 * Runs a modal dialog that lists library drawings in a grid, previews the current row and returns
 * the stored bytes of the chosen one. openTables fills the dataset Rys_IBQ, which drives both the
 * grid and the preview: a change of its current row or a reset of its data calls Podglad. The
 * bytes are read from the dataset's current row after the dialog closes, so the dataset has to
 * stay open until then. The window size is kept in UserIni between runs.
 */
#include "drawing/UWybierzRys.h"

#include "drawing/RysLista.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "drawing/DrawingServices.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"

namespace {
constexpr int kPodglad = 240;
constexpr int kSzerokosc = 640;
constexpr int kWysokosc = 420;
}

TFWybierzRys::TFWybierzRys(const TRysKontekst& k, QWidget* parent) : QDialog(parent), kontekst(k)
{
    setObjectName(QStringLiteral("FWybierzRys"));
    setTextId(this, 87);
    setWindowTitle(QStringLiteral("Rysunek"));

    Rys_IBQ = std::make_unique<zdb::Dataset>(*kontekst.db);
    Rys_IBQ->setName(QStringLiteral("Rys_IBQ"));
    RysNazwa_IBQ = std::make_unique<zdb::Dataset>(*kontekst.db);
    RysNazwa_IBQ->setName(QStringLiteral("RysNazwa_IBQ"));
    RysNazwa_IBQ->setSql(QString::fromUtf8(rys_sql::WyborNazwy));
    RysNazwa_IBQ->setMaster(Rys_IBQ.get());

    auto* lay = new QVBoxLayout(this);
    auto* srodek = new QHBoxLayout;
    {
        TRysListaUklad u;
        u.nazwaSiatki = QStringLiteral("DBGrid1");
        u.sekcja = QStringLiteral("FWybierzRys.DBGrid1");
        u.symbolTextId = 389;
        u.szerSymbolu = 130;
        u.szerNazwy = 230;
        u.porzadek = QStringLiteral("NAZWA");
        u.podglad = kPodglad;
        const TRysLista l = ZbudujListeRysunkow(this, srodek, Rys_IBQ.get(), u, podglad);
        DBGrid1 = l.siatka;
        Image1 = l.obraz;
    }
    lay->addLayout(srodek, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    wybierz_btn = new QPushButton(QStringLiteral("Wybierz"), this);
    wybierz_btn->setObjectName(QStringLiteral("wybierz_btn"));
    setTextId(wybierz_btn, 552);
    anuluj_btn = new QPushButton(QStringLiteral("Anuluj"), this);
    anuluj_btn->setObjectName(QStringLiteral("anuluj_btn"));
    setTextId(anuluj_btn, 13);
    // QDialog clicks an auto-default button when Enter is pressed. With that turned off, Enter in
    // the grid reaches wybierz_btn only through enterPressed.
    wybierz_btn->setAutoDefault(false);
    anuluj_btn->setAutoDefault(false);
    dol->addWidget(wybierz_btn);
    dol->addWidget(anuluj_btn);
    lay->addLayout(dol);
    platform::connectGuarded(wybierz_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(DBGrid1, &platform::DataGrid::enterPressed, wybierz_btn, &QPushButton::click);
    platform::connectGuarded(DBGrid1, &platform::DataGrid::cellDoubleClicked, wybierz_btn, &QPushButton::click);
    connect(Rys_IBQ.get(), &zdb::Dataset::currentChanged, this, [this] { Podglad(); });
    connect(Rys_IBQ.get(), &zdb::Dataset::dataReset, this, [this] { Podglad(); });

    TranslateForm(this);
    int w = kSzerokosc, h = kWysokosc;
    if (UserIni) {
        w = UserIni->readInteger(objectName(), QStringLiteral("width"), kSzerokosc);
        h = UserIni->readInteger(objectName(), QStringLiteral("height"), kWysokosc);
    }
    // Limits whatever the ini file holds to a usable size: a stored width of 50 opens as 200.
    resize(std::clamp(w, 200, 4000), std::clamp(h, 150, 3000));
}

TFWybierzRys::~TFWybierzRys()
{
    // The grid is a child widget, deleted by the base destructor after the datasets held as
    // members are gone. It is detached here, while Rys_IBQ still exists.
    DBGrid1->setDataset(nullptr);
}

void TFWybierzRys::openTables()
{
    Rys_IBQ->close();
    // The test is for null, not for empty: an empty but non-null system still switches the filter
    // on.
    const bool filtr = !filtrSystem.isNull();
    Rys_IBQ->setSql(SqlWyboru(filtr));
    Rys_IBQ->setParam(QStringLiteral("JEZYK"), kontekst.wybranyJezyk ? kontekst.wybranyJezyk() : QString());
    if (filtr) {
        Rys_IBQ->setParam(QStringLiteral("SYS_SYMBOL"), filtrSystem);
        Rys_IBQ->setParam(QStringLiteral("TYP_SYMBOL"), filtrTyp);
    }
    Rys_IBQ->open();
    // Locating needs an open dataset, so it follows open. With no RYS_SYMBOL the current row is
    // left as open set it.
    if (!RYS_SYMBOL.isEmpty())
        Rys_IBQ->locate(QStringLiteral("rys_symbol"), RYS_SYMBOL);
    Podglad();
}

void TFWybierzRys::Podglad()
{
    if (Rys_IBQ->isOpen() && !Rys_IBQ->isEmpty()) {
        // The painter lives only in this block, so it has finished with podglad before the image
        // is turned into a pixmap.
        QPainter p(&podglad);
        RenderDrawingOnCanvas(p, 200, Rys_IBQ->field(QStringLiteral("RYS")).asBytes(), true);
    } else {
        ShowNoDrawing(podglad);
    }
    Image1->setPixmap(QPixmap::fromImage(podglad));
}

void TFWybierzRys::zapiszRozmiar()
{
    if (m_rozmiarZapisany)
        return;
    // Closing the window passes through closeEvent and then done, so this would run twice. The
    // flag is set before writing, so a failed write is also reported only once.
    m_rozmiarZapisany = true;
    try {
        if (UserIni) {
            UserIni->writeInteger(objectName(), QStringLiteral("width"), width());
            UserIni->writeInteger(objectName(), QStringLiteral("height"), height());
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFWybierzRys::closeEvent(QCloseEvent* e)
{
    zapiszRozmiar();
    QDialog::closeEvent(e);
}

void TFWybierzRys::done(int r)
{
    // Both accept and reject end in done, so the size is stored whichever button is used.
    zapiszRozmiar();
    QDialog::done(r);
}

std::optional<QByteArray> ChooseLibraryDrawing(QWidget* parent)
{
    const auto& k = KontekstRysunkow();
    if (!k || !k->db)
        return std::nullopt;
    TFWybierzRys f(*k, parent);
    f.openTables();
    // Accepting an empty list gives no drawing either, because there is no current row to read.
    if (f.exec() != QDialog::Accepted || !f.Rys_IBQ->isOpen() || f.Rys_IBQ->isEmpty())
        return std::nullopt;
    return f.Rys_IBQ->field(QStringLiteral("RYS")).asBytes();
}
