/*
 * Shows the drawing library in a dialog: a list of drawings with a preview, over one dataset that
 * all the commands share. The constructor builds the queries, actions and signal links. OpenTables
 * then opens the data and must run before the dialog is shown. Adding and editing a row put the
 * dataset into insert or edit state first and then hand it to a second dialog, while the drawing
 * itself goes through EditDrawing inside a transaction. These paths normally end by reloading the
 * list on the same row and repainting the preview.
 */
#include "drawing/UBazRys.h"

#include "drawing/RysLista.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "drawing/DrawingServices.h"
#include "drawing/URysEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"

namespace {
constexpr int kPodglad = 300;

// Reloads a dataset and returns to the row it was on. A dbRefresh hook in the context takes over
// the whole job; otherwise the dataset is closed, reopened and searched by key.
void odswiezZbior(const TRysKontekst& k, zdb::Dataset& ds, const QString& klucz)
{
    if (k.dbRefresh) {
        k.dbRefresh(ds, klucz);
        return;
    }
    // The key must be read before close(). A closed or empty dataset gives an invalid QVariant,
    // and then no row is searched for after the reopening.
    const QVariant v = ds.isOpen() && !ds.isEmpty() ? ds.field(klucz).value() : QVariant();
    ds.close();
    ds.open();
    if (v.isValid())
        ds.locate(klucz, v);
}
} // namespace

TFBazRys::TFBazRys(const TRysKontekst& k, QWidget* parent) : QDialog(parent), kontekst(k)
{
    setObjectName(QStringLiteral("FBazRys"));
    setTextId(this, 1);
    setWindowTitle(QStringLiteral("ZORVA500"));

    Rys_IBQ = std::make_unique<zdb::Dataset>(*kontekst.db);
    Rys_IBQ->setName(QStringLiteral("Rys_IBQ"));
    Rys_IBQ->setSql(QString::fromUtf8(rys_sql::Biblioteka));
    Rys_IBQ->setUpdateSql({QString::fromUtf8(rys_sql::RysInsert), QString::fromUtf8(rys_sql::RysModify),
                           QString::fromUtf8(rys_sql::RysDelete), QString::fromUtf8(rys_sql::RysRefresh)});
    Rys_IBQ->setGeneratorField(QStringLiteral("RYS_SYMBOL"), QStringLiteral("ID_GEN"));
    // With a language dataset as master the list follows its current row; without one OpenTables
    // sets the JEZYK parameter instead.
    if (kontekst.jezyki)
        Rys_IBQ->setMaster(kontekst.jezyki);
    // The message is shown here, so the AbortOperation handlers in Rysunek and Usun stay silent
    // rather than report the same failure twice.
    Rys_IBQ->onPostError = [](zdb::Dataset&, zdb::DbError& e) {
        ShowError(KomunikatBleduRysunku(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };
    // A delete the database refuses shows the server's text; the row stays.
    Rys_IBQ->onDeleteError = [](zdb::Dataset&, zdb::DbError& e) {
        ShowError(e.message());
        return zdb::Dataset::ErrorAction::Abort;
    };

    auto* lay = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lay->addWidget(ToolBar1);
    // Builds one action with its icon, shortcut and text id. An id of 0 sets no text id, as for
    // zamknij_Action. Adding the action to the dialog itself makes its shortcut work in the whole
    // window, not just through the toolbar.
    auto akcja = [&](const char* name, const QString& caption, int id, const QKeySequence& key, int obraz) {
        auto* a = new QAction(platform::MainImageList1().icon(obraz), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (id)
            setTextId(a, id);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    New_Action = akcja("New_Action", QStringLiteral("Nowy"), 79, QKeySequence(Qt::Key_Insert), platform::imgInsert);
    Edit_Action = akcja("Edit_Action", QStringLiteral("Edycja"), 81, QKeySequence(Qt::Key_F2), platform::imgEdit);
    Del_Action = akcja("Del_Action", QStringLiteral("Usuń"), 80, QKeySequence(Qt::CTRL | Qt::Key_Delete), platform::imgDelete);
    refresh_Action = akcja("refresh_Action", QStringLiteral("Odśwież"), 85, QKeySequence(Qt::Key_F5), platform::imgRefresh);
    Rysunek_Action = akcja("Rysunek_Action", QStringLiteral("Rysunek"), 5, QKeySequence(), platform::imgDrawings);
    zamknij_Action = akcja("zamknij_Action", QStringLiteral("zamknij"), 0, QKeySequence(Qt::Key_Escape), platform::imgExit);
    for (QAction* a : {New_Action, Edit_Action, Del_Action, refresh_Action, Rysunek_Action})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    auto* jl = new QLabel(QStringLiteral("Język"), ToolBar1);
    jl->setObjectName(QStringLiteral("Label1"));
    setTextId(jl, 372);
    ToolBar1->addWidget(jl);
    Jezyk_DBEdit = new platform::DBLookupCombo(ToolBar1);
    Jezyk_DBEdit->setObjectName(QStringLiteral("Jezyk_DBEdit"));
    Jezyk_DBEdit->setMinimumWidth(70);
    ToolBar1->addWidget(Jezyk_DBEdit);
    ToolBar1->addSeparator();
    ToolBar1->addAction(zamknij_Action);

    auto* srodek = new QHBoxLayout;
    {
        TRysListaUklad u;
        u.nazwaSiatki = QStringLiteral("Rys_DBG");
        u.sekcja = QStringLiteral("FBazRys.Rys_DBG");
        u.symbolTextId = 398;
        u.szerSymbolu = 140;
        u.szerNazwy = 250;
        u.porzadek = QStringLiteral("RYS_SYMBOL");
        u.podglad = kPodglad;
        const TRysLista l = ZbudujListeRysunkow(this, srodek, Rys_IBQ.get(), u, podglad);
        Rys_DBG = l.siatka;
        Image1 = l.obraz;
    }
    lay->addLayout(srodek, 1);

    platform::connectGuarded(New_Action, &QAction::triggered, this, &TFBazRys::Nowy);
    platform::connectGuarded(Edit_Action, &QAction::triggered, this, &TFBazRys::Edycja);
    platform::connectGuarded(Del_Action, &QAction::triggered, this, &TFBazRys::Usun);
    platform::connectGuarded(refresh_Action, &QAction::triggered, this, &TFBazRys::Odswiez);
    platform::connectGuarded(Rysunek_Action, &QAction::triggered, this, &TFBazRys::Rysunek);
    platform::connectGuarded(zamknij_Action, &QAction::triggered, this, &QWidget::close);
    platform::connectGuarded(Rys_DBG, &platform::DataGrid::enterPressed, this, [this] { Rysunek(); });
    platform::connectGuarded(Rys_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { Rysunek(); });
    platform::connectGuarded(Jezyk_DBEdit, &QComboBox::activated, this, [this] { JezykWybrany(); });
    // Moving to another row, reloading the set and changing a row each repaint the preview, so the
    // commands need not do it for those events.
    connect(Rys_IBQ.get(), &zdb::Dataset::currentChanged, this, [this] { Podglad(); });
    connect(Rys_IBQ.get(), &zdb::Dataset::dataReset, this, [this] { Podglad(); });
    connect(Rys_IBQ.get(), &zdb::Dataset::rowChanged, this, [this] { Podglad(); });

    TranslateForm(this);
    // The suffix is added after TranslateForm, so that it extends the translated title and is not
    // overwritten by it.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + Translate(QStringLiteral("Rysunki"), 5));
    resize(760, 460);
    RestoreFormPlacement(this);
}

// Members are destroyed before the QDialog base deletes its child widgets, so the grid would
// outlive Rys_IBQ. It has to let go of the dataset here, while both still exist.
TFBazRys::~TFBazRys()
{
    Rys_DBG->setDataset(nullptr);
}

// Exceptions are not caught here and reach the caller. The language source is prepared before
// Rys_IBQ is opened, because the query depends on it.
void TFBazRys::OpenTables()
{
    if (kontekst.jezyki) {
        if (!kontekst.jezyki->isOpen())
            kontekst.jezyki->open();
        Jezyk_DBEdit->setList(kontekst.jezyki, QStringLiteral("JEZYK"), QStringLiteral("JEZYK"));
        Jezyk_DBEdit->reloadList();
    } else {
        Rys_IBQ->setParam(QStringLiteral("JEZYK"), kontekst.wybranyJezyk ? kontekst.wybranyJezyk() : QString());
    }
    Rys_IBQ->open();
    Podglad();
}

// Starts from the "no drawing" image, which therefore remains when the dataset is closed, empty or
// being edited.
void TFBazRys::Podglad()
{
    ShowNoDrawing(podglad);
    if (Rys_IBQ->isOpen() && !Rys_IBQ->isEmpty() && !Rys_IBQ->isEditing()) {
        // The painter ends with this block, before the image is turned into a pixmap below.
        QPainter p(&podglad);
        RenderDrawingOnCanvas(p, 250, Rys_IBQ->field(QStringLiteral("RYS")).asBytes(), true);
    }
    Image1->setPixmap(QPixmap::fromImage(podglad));
}

void TFBazRys::JezykWybrany()
{
    // The list follows the language row (master); the choice is remembered.
    try {
        // Remembering the language is optional: an exception while writing is swallowed and the
        // preview is still updated.
        if (UserIni && kontekst.jezyki && !kontekst.jezyki->isEmpty())
            UserIni->writeString(QStringLiteral("opcje"), QStringLiteral("SelLng"),
                                 kontekst.jezyki->field(QStringLiteral("JEZYK")).asString());
    } catch (...) {
    }
    Podglad();
}

// Expects the row to be in insert or edit state already, as Nowy and Edycja leave it. The inner
// block destroys the edit dialog before Odswiez may close and reopen the dataset they share. The
// result of exec() is not examined, so the list is reloaded whichever way the dialog ends.
void TFBazRys::nazwy()
{
    {
        TFRysEdit d(*Rys_IBQ, kontekst, this);
        // A drawing whose lists cannot be read is not edited: the error is
        // shown and the new row (or the edit) given up.
        if (!platform::runGuarded(&d, [&] { d.OpenTables(); })) {
            if (Rys_IBQ->isEditing()) Rys_IBQ->cancel();
            return;
        }
        d.exec();
    }
    Odswiez();
}

void TFBazRys::Nowy()
{
    try {
        Rys_IBQ->insert();
    } catch (const zdb::AbortOperation&) {
        return;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return;
    }
    nazwy();
}

void TFBazRys::Edycja()
{
    if (Rys_IBQ->isEmpty())
        return;
    try {
        Rys_IBQ->edit();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return;
    }
    nazwy();
}

void TFBazRys::Usun()
{
    if (Rys_IBQ->isEmpty())
        return;
    // No is the preset answer, and anything other than Yes leaves the row alone.
    const auto a = platform::messageService().ask(
        platform::MessageIcon::Question, windowTitle(),
        Translate(QStringLiteral("Usunąć wybrany rysunek?"), kTxtRysUsunac),
        platform::MessageButtons::YesNo, platform::MessageAnswer::No);
    if (a != platform::MessageAnswer::Yes)
        return;
    try {
        Rys_IBQ->deleteRecord();
        kontekst.db->defaultTransaction().commitRetaining();
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    Podglad();
}

void TFBazRys::Odswiez()
{
    try {
        odswiezZbior(kontekst, *Rys_IBQ, QStringLiteral("rys_symbol"));
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    Podglad();
}

// Edits the drawing of the current row. When EditDrawing returns true the row is posted and
// committed; when it returns false, or the post or commit throws, the edit is cancelled and the
// transaction rolled back. Odswiez then reloads the list in each case.
void TFBazRys::Rysunek()
{
    if (!Rys_IBQ->isOpen() || Rys_IBQ->isEmpty())
        return;
    zdb::Transaction& tr = kontekst.db->defaultTransaction();
    try {
        Rys_IBQ->edit();
        if (EditDrawing(*Rys_IBQ)) {
            try {
                // The row may have left edit state by now, so it is posted only if still being
                // edited; the commit is made either way.
                if (Rys_IBQ->isEditing())
                    Rys_IBQ->post();
                tr.commitRetaining();
            } catch (const zdb::AbortOperation&) {
                Rys_IBQ->cancel();
                tr.rollbackRetaining();
            } catch (const std::exception& e) {
                Rys_IBQ->cancel();
                tr.rollbackRetaining();
                ShowError(platform::errorText(e));
            }
        } else {
            Rys_IBQ->cancel();
            tr.rollbackRetaining();
        }
    } catch (const std::exception& e) {
        // edit() itself may have thrown, in which case there is no edit to cancel.
        if (Rys_IBQ->isEditing())
            Rys_IBQ->cancel();
        ShowError(platform::errorText(e));
    }
    Odswiez();
}

// The flag is set before the work, so the dataset is closed and the placement saved once, even if
// closing is entered again. A failed save is reported but does not keep the dialog open.
void TFBazRys::closeEvent(QCloseEvent* e)
{
    if (!m_zamkniety) {
        m_zamkniety = true;
        Rys_IBQ->close();
        try {
            SaveFormPlacement(this);
        } catch (const std::exception& ex) {
            ShowError(QString::fromUtf8(ex.what()));
        }
    }
    QDialog::closeEvent(e);
}

// QDialog::reject would only hide the dialog and skip closeEvent, so the first call is turned into
// close(). Traced: reject, close, closeEvent sets m_zamkniety, QDialog::closeEvent calls reject
// again, and this time the base version ends the dialog.
void TFBazRys::reject()
{
    if (!m_zamkniety) {
        close();
        return;
    }
    QDialog::reject();
}

// Does nothing, without a message, when there is no drawing context or it has no database. The
// tables are opened before exec(), so if that throws the dialog is never shown.
void ShowDrawingLibrary(QWidget* owner)
{
    const auto& k = KontekstRysunkow();
    if (!k || !k->db)
        return;
    TFBazRys f(*k, owner);
    f.OpenTables();
    f.exec();
}
