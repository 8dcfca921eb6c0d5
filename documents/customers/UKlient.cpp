/*
 * Shows customers or producers as a modal list over one query, Klient_IBQ, which runs in the
 * dialog's own transaction, Klient_IBT. The role flags come first, because OpenTables takes the
 * TYP parameter from them; then the list is opened and shown. Toolbar, grid and popup share the
 * same actions, whose handlers change the dataset or run SQL and then commit or roll back
 * Klient_IBT. The conditions in m_warunki survive from one search dialog to the next until
 * OpenTables resets them. Typing in the grid runs a separate search that only moves the current
 * row, with its state in FFindKey, ftitle and FindTimer.
 */
#include "documents/customers/UKlient.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/ChildProgram.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/customers/UKlientEdit.h"
#include "documents/customers/UKlientSzukaj.h"
#include "documents/model/UDokumentContext.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"

namespace {

platform::GridColumn kolumnaSiatki(const QString& field, const QString& title, int id, int width)
{
    platform::GridColumn c;
    c.field = field;
    c.title = title;
    c.titleId = id;
    c.width = width;
    return c;
}

}  // namespace

// The transaction is declared before the dataset in the class, so it already exists when
// Klient_IBQ takes its address, and it is destroyed after it. Keep that member order. No rows are
// read here; that waits for OpenTables.
TFKlient::TFKlient(QWidget* owner, zdb::Database& db) : QDialog(owner), Klient_IBT(db), Klient_IBQ(db, &Klient_IBT)
{
    setObjectName(QStringLiteral("FKlient"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    Klient_IBQ.setName(QStringLiteral("Klient_IBQ"));
    Klient_IBQ.setSql(klient::sqlListy());
    Klient_IBQ.setUpdateSql(klient::zapisKlienta());
    Klient_IBQ.setGeneratorField(QStringLiteral("KLIENT_ID"));
    // Single shot, and restarted by each key, so the prefix ends two seconds after the last one:
    // keys at 0 and 1500 ms let it lapse at 3500 ms.
    FindTimer.setInterval(2000);
    FindTimer.setSingleShot(true);
    platform::connectGuarded(&FindTimer, &QTimer::timeout, this, [this] { Szukaj(QString()); });

    // These hooks get working defaults that a caller may replace after construction.
    // dokumentyKlienta and przedSzukaniem stay empty, and their users test for that before
    // calling.
    plikCsv = [](QWidget* p) {
        return QFileDialog::getSaveFileName(p, QString(), QString(), QStringLiteral("CSV (*.csv)"));
    };
    otworzLink = [](const QUrl& u) {
        if (!OpenUrlExternally(u)) ShowError(klient::brakProgramuDlaAdresu(u));
    };
    // The editor works on the row that NowyEdycja has already put into insert or edit state in
    // this list. Its true answer is what makes NowyEdycja commit.
    edytorKlienta = [](TFKlient& list) {
        TFKlientEdit editor(list);
        editor.SetProducent(list.Producent());
        return editor.exec() == QDialog::Accepted;
    };
    // Must come before the calls below: translation needs the widgets and their text ids, and
    // SetWybierz and SetProducent dereference the actions.
    setupUi();
    // The count under the list follows every row the list gains or loses.
    for (auto signal : {&zdb::Dataset::rowInserted, &zdb::Dataset::rowRemoved})
        connect(&Klient_IBQ, signal, this, [this] { pokazLiczbe(); });
    connect(&Klient_IBQ, &zdb::Dataset::dataReset, this, [this] { pokazLiczbe(); });
    TranslateForm(this);
    RestoreFormPlacement(this);
    SetWybierz(false);
    SetProducent(false);
}

TFKlient::~TFKlient() = default;

void TFKlient::setupUi()
{
    auto& images = platform::MainImageList1();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    title_Label = new QLabel(QStringLiteral("Klienci"), this);
    title_Label->setObjectName(QStringLiteral("title_Label"));
    setTextId(title_Label, 2);
    QFont f = title_Label->font();
    f.setPointSize(14);
    f.setBold(true);
    title_Label->setFont(f);
    title_Label->setContentsMargins(8, 6, 8, 6);
    // A label does not paint its palette's Window colour unless this is on, so the colour set
    // below would not show.
    title_Label->setAutoFillBackground(true);
    QPalette pal = title_Label->palette();
    // The trailing note gives the bytes in blue, green, red order, so F2 B1 71 becomes red 0x71,
    // green 0xB1, blue 0xF2.
    pal.setColor(QPalette::Window, QColor(0x71, 0xB1, 0xF2));   // $F2B171
    title_Label->setPalette(pal);
    lay->addWidget(title_Label);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates an action owned by the dialog. It is added to the dialog as well as to the bar, so a
    // shortcut works even with no button. An id of 0 means no text id, and an image of 0 means no
    // icon.
    auto action = [&](const char* name, const QString& text, int id, int image, const QKeySequence& key = {},
                      bool onBar = true) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (id) setTextId(a, id);
        if (image) a->setIcon(images.icon(image));
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
        if (onBar) ToolBar1->addAction(a);
        return a;
    };
    New_Action = action("New_Action", QStringLiteral("Nowy"), 79, platform::imgInsert, QKeySequence(Qt::Key_Insert));
    Edit_Action = action("Edit_Action", QStringLiteral("Edycja"), 81, platform::imgEdit, QKeySequence(Qt::Key_F2));
    Del_Action = action("Del_Action", QStringLiteral("Usuń"), 80, platform::imgDelete,
                        QKeySequence(Qt::CTRL | Qt::Key_Delete));
    refresh_Action = action("refresh_Action", QStringLiteral("Odśwież"), 82, platform::imgRefresh, QKeySequence(Qt::Key_F5));
    Szukaj_Action = action("Szukaj_Action", QStringLiteral("Szukaj"), 173, platform::imgChoose, QKeySequence(Qt::Key_F6));
    Dok_Action = action("Dok_Action", QStringLiteral("Dokumenty"), 15, platform::imgOffers);
    Zapisz_Action = action("Zapisz_Action", QStringLiteral("Zapisz;Zapisz do *.csv"), 129, platform::imgPost);
    // The text passed above joins caption and hint with a semicolon; they are set apart here so
    // that the button carries only the caption.
    Zapisz_Action->setText(QStringLiteral("Zapisz"));
    Zapisz_Action->setToolTip(QStringLiteral("Zapisz do *.csv"));
    Action1 = action("Action1", QStringLiteral("Mapa"), 9621, 0);
    Wybierz_Action = action("Wybierz_Action", QStringLiteral("Wybierz"), 552, platform::imgPost);
    // Has no text and no button; it exists for its Escape shortcut.
    zamknij_Action = action("zamknij_Action", QString(), 0, 0, QKeySequence(Qt::Key_Escape), false);
    lay->addWidget(ToolBar1);

    Klient_DBG = new platform::DataGrid(this);
    Klient_DBG->setObjectName(QStringLiteral("Klient_DBG"));
    Klient_DBG->setReadOnly(true);
    Klient_DBG->setRowSelect(true);
    Klient_DBG->setMultiSelect(true);
    Klient_DBG->setTitleSort(true);
    Klient_DBG->setKeyFields(QStringLiteral("KLIENT_ID"));
    platform::GridColumn opis = kolumnaSiatki(QStringLiteral("OPIS"), QStringLiteral("Opis"), 0, 200);
    // The value may arrive as bytes, which are read as UTF-8, or as text. Only the first 200
    // characters go to the cell, so a note of 500 characters loses its last 300 on display, not in
    // the data.
    opis.displayText = [](int, const QVariant& v) {
        const QString t = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        return t.left(200);
    };
    Klient_DBG->setColumns({kolumnaSiatki(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 197, 220),
                            kolumnaSiatki(QStringLiteral("ADRES"), QStringLiteral("Adres"), 57, 160),
                            kolumnaSiatki(QStringLiteral("KOD"), QStringLiteral("Kod"), 65, 60),
                            kolumnaSiatki(QStringLiteral("MIASTO"), QStringLiteral("Miasto"), 58, 120),
                            kolumnaSiatki(QStringLiteral("KRAJ"), QStringLiteral("Kraj"), 398, 90),
                            kolumnaSiatki(QStringLiteral("NIP"), QStringLiteral("NIP"), 61, 100),
                            kolumnaSiatki(QStringLiteral("TEL"), QStringLiteral("Tel"), 59, 110),
                            kolumnaSiatki(QStringLiteral("EMAIL"), QStringLiteral("email"), 62, 150), opis});
    Klient_DBG->setLayoutSection(QStringLiteral("FKlient.Klient_DBG"));
    Klient_DBG->setOrderFields(QStringLiteral("NAZWA"));
    // A click on a title rebuilds the whole statement with the new sort columns, so it must keep
    // the same parameters as the one set in the constructor.
    Klient_DBG->orderHook = [](const QString& order) { return klient::sqlListy(order); };
    Klient_DBG->setDataset(&Klient_IBQ);
    Klient_DBG->restoreLayout();
    lay->addWidget(Klient_DBG, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    lay->addWidget(StatusBar1);
    resize(1000, 600);

    platform::connectGuarded(New_Action, &QAction::triggered, this, [this] { NowyEdycja(true); });
    platform::connectGuarded(Edit_Action, &QAction::triggered, this, [this] { NowyEdycja(false); });
    platform::connectGuarded(Del_Action, &QAction::triggered, this, &TFKlient::DelExecute);
    platform::connectGuarded(refresh_Action, &QAction::triggered, this, &TFKlient::RefreshExecute);
    platform::connectGuarded(Szukaj_Action, &QAction::triggered, this, &TFKlient::SzukajExecute);
    platform::connectGuarded(Zapisz_Action, &QAction::triggered, this, &TFKlient::ZapiszExecute);
    platform::connectGuarded(Action1, &QAction::triggered, this, &TFKlient::MapaExecute);
    platform::connectGuarded(Wybierz_Action, &QAction::triggered, this, &QDialog::accept);
    platform::connectGuarded(zamknij_Action, &QAction::triggered, this, &QDialog::reject);
    // Needs list mode, a handler from the caller and a current row; otherwise the action does
    // nothing.
    platform::connectGuarded(Dok_Action, &QAction::triggered, this, [this] {
        if (!FWybierz && dokumentyKlienta && !Klient_IBQ.isEmpty())
            dokumentyKlienta(*this, Klient_IBQ.field(QStringLiteral("KLIENT_ID")).asInt64());
    });
    platform::connectGuarded(Klient_DBG, &platform::DataGrid::enterPressed, this, [this] { wybierzLubDokumenty(); });
    platform::connectGuarded(Klient_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { wybierzLubDokumenty(); });
    // Codes up to 31, such as Backspace (8) or Escape (27), never enter the prefix. With "ko"
    // typed so far, "w" starts a search for "kow".
    platform::connectGuarded(Klient_DBG, &platform::DataGrid::keyTyped, this, [this](const QString& text, const QString&) {
        if (!text.isEmpty() && text.at(0).unicode() > 31) Szukaj(FFindKey + text);
    });
    // Keeps the title without the bracketed prefix, so that Szukaj can put it back when the search
    // ends.
    platform::connectGuarded(Klient_DBG, &platform::DataGrid::columnEntered, this,
            [this](const QString& field) { ftitle = Klient_DBG->column(Klient_DBG->columnIndex(field)).title; });
    platform::connectGuarded(Klient_DBG, &platform::DataGrid::columnLeft, this, [this] { Szukaj(QString()); });
    connect(&Klient_IBQ, &zdb::Dataset::dataReset, this, [this] { pokazLiczbe(); });
    // The grid's popup menu.
    Klient_DBG->setContextMenuPolicy(Qt::ActionsContextMenu);
    Klient_DBG->addActions({New_Action, Edit_Action, Del_Action});
    // Gives Szukaj a title to restore before the first columnEntered arrives.
    ftitle = Klient_DBG->column(0).title;
}

// Dokumenty depends on both flags, so it stays hidden for producers even when the chooser mode is
// switched off.
void TFKlient::SetWybierz(bool on)
{
    FWybierz = on;
    Dok_Action->setVisible(!on && !FProducent);
    Wybierz_Action->setVisible(on);
}

// Changes what typ() answers but does not reload the list, so call it before OpenTables.
void TFKlient::SetProducent(bool on)
{
    FProducent = on;
    if (on) {
        title_Label->setText(Translate(QStringLiteral("Producenci"), 20));
        // Hiding alone is not enough: Enter and double click call trigger() on this action, and a
        // disabled QAction ignores that.
        Dok_Action->setEnabled(false);
        Dok_Action->setVisible(false);
    }
}

// Reads the list afresh with just the TYP condition; an earlier search is dropped. Database errors
// go to the caller.
void TFKlient::OpenTables()
{
    Klient_IBQ.close();
    m_warunki.resetuj();
    // Called on a temporary map, asKeyValueRange takes the map over, so it lives as long as the
    // loop.
    for (auto [k, v] : m_warunki.parametry(typ()).asKeyValueRange()) Klient_IBQ.setParam(k, v);
    Klient_IBQ.open();
    // Tested at each opening, so an editor hook replaced or emptied after construction takes
    // effect here.
    New_Action->setEnabled(bool(edytorKlienta));
    Edit_Action->setEnabled(bool(edytorKlienta));
    pokazLiczbe();
}

void TFKlient::pokazLiczbe()
{
    StatusBar1->showMessage(QString::number(Klient_IBQ.recordCount()));
}

// The search column, NAZWA while the grid reports no current field.
QString TFKlient::kolumna() const
{
    const QString f = Klient_DBG->currentField();
    return f.isEmpty() ? QStringLiteral("NAZWA") : f;
}

// Takes the whole prefix, not the added character: typing "k" then "o" calls it with "k" and then
// "ko", and the title reads "Nazwa [ko]". The result of locate is not used, so a prefix without a
// match stays in force and visible until it lapses.
void TFKlient::Szukaj(const QString& prefix)
{
    FFindKey = prefix;
    const QString field = kolumna();
    const int col = Klient_DBG->columnIndex(field);
    if (!prefix.isEmpty()) {
        Klient_IBQ.locate(field, prefix, zdb::Dataset::CaseInsensitive | zdb::Dataset::PartialKey);
        // Starting a running timer begins its interval again, which is how a new key prolongs the
        // search.
        FindTimer.start();
        if (col >= 0) Klient_DBG->setColumnTitle(field, ftitle + QStringLiteral(" [") + prefix + QLatin1Char(']'));
    } else {
        FindTimer.stop();
        if (col >= 0 && !ftitle.isEmpty()) Klient_DBG->setColumnTitle(field, ftitle);
    }
}

void TFKlient::wybierzLubDokumenty()
{
    if (FWybierz) Wybierz_Action->trigger();
    else Dok_Action->trigger();
}

// Puts the row into insert or edit state, lets the editor work on it, then commits Klient_IBT on
// true or undoes everything on false. The editor's writes must go through that transaction to
// share its fate.
void TFKlient::NowyEdycja(bool nowy)
{
    if (!edytorKlienta) return;
    try {
        if (nowy) {
            Klient_IBQ.insert();
            // Without the TYP of the shown list, the new row would not match the list's own
            // condition at the next opening.
            Klient_IBQ.field(QStringLiteral("TYP")).setInteger(typ());
            for (const char* f : {"RABATPCV_STOPNIOWY", "RABATALU_STOPNIOWY", "RABATDREWNO_STOPNIOWY",
                                  "RABATROLETA_STOPNIOWY"})
                Klient_IBQ.field(QString::fromLatin1(f)).setInteger(0);
            // Looked up in the list's own transaction; an empty answer leaves WALUTA unset.
            const QString waluta = TSlowniki(Klient_IBT.database(), &Klient_IBT).WalutaBazowa();
            if (!waluta.isEmpty()) Klient_IBQ.field(QStringLiteral("WALUTA")).setString(waluta);
        } else {
            if (Klient_IBQ.isEmpty()) return;
            Klient_IBQ.edit();
        }
        if (edytorKlienta(*this)) {
            try {
                Klient_IBT.commitRetaining();
            } catch (const std::exception& e) {
                // Rolled back, and said so: the customer, addresses and discounts are not stored.
                const QString text = QString::fromUtf8(e.what());
                // The message was copied first, and a failing rollback is swallowed, so the user
                // still sees why the commit failed.
                try {
                    Klient_IBT.rollbackRetaining();
                } catch (const std::exception&) {
                }
                ShowError(text);
                try {
                    // The rows in memory may still show values that were just rolled back, so they
                    // are read again.
                    OpenTables();
                } catch (const std::exception&) {
                }
            }
        } else {
            // The editor may already have posted the row, so cancel runs only while it is still
            // being edited; the rollback then undoes what was posted.
            if (Klient_IBQ.isEditing()) Klient_IBQ.cancel();
            Klient_IBT.rollbackRetaining();
        }
    } catch (const std::exception& e) {
        if (Klient_IBQ.isEditing()) Klient_IBQ.cancel();
        ShowError(platform::errorText(e));
    }
}

// Does not commit: the caller must commit on return and roll back on an exception, as DelExecute
// does.
void TFKlient::UsunZaznaczonych()
{
    // Without marks the current row goes; otherwise the marked rows, however
    // few, and never the current row unless it is marked.
    const QList<int> rows = Klient_DBG->markedRows();
    if (rows.isEmpty()) {
        Klient_IBQ.deleteRecord();
        return;
    }
    QList<qint64> ids;
    const int idCol = Klient_IBQ.fieldIndex(QStringLiteral("KLIENT_ID"));
    // Values are read by row index without moving the current row. The indexes fit only the rows
    // now loaded, so the ids are gathered before anything is deleted.
    for (int r : rows) ids << Klient_IBQ.valueAt(r, idCol).toLongLong();
    const klient::Polecenie p = klient::usunZaznaczonych(ids);
    // This goes past the dataset, so the list keeps showing the deleted rows until it is reopened.
    Klient_IBT.database().executeSql(p.sql, p.parametry, &Klient_IBT);
    Klient_DBG->clearMarks();
}

void TFKlient::DelExecute()
{
    if (Klient_IBQ.isEmpty()) return;
    const int marks = Klient_DBG->markCount();
    // No is the default answer, so a stray Enter deletes nothing.
    if (platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                       klient::pytanieUsun(FProducent, marks), platform::MessageButtons::YesNo,
                                       platform::MessageAnswer::No) != platform::MessageAnswer::Yes)
        return;
    // Deletion and commit stand or fall together: if one marked customer cannot be deleted, none
    // is.
    try {
        UsunZaznaczonych();
        Klient_IBT.commitRetaining();
    } catch (const std::exception& e) {
        Klient_IBT.rollbackRetaining();
        ShowError(klient::bladUsuwania(QString::fromUtf8(e.what())));
    }
    // Runs after success and after failure alike, and also drops the search conditions.
    OpenTables();
}

// Ends the pending work before reading again. A failed commit is rolled back without a message,
// and the list is still reread.
void TFKlient::RefreshExecute()
{
    try {
        Klient_IBT.commitRetaining();
    } catch (const std::exception&) {
        Klient_IBT.rollbackRetaining();
    }
    OpenTables();
}

void TFKlient::SzukajExecute()
{
    TFKlientSzukaj dlg(this);
    if (przedSzukaniem) przedSzukaniem(dlg);
    if (dlg.exec() != QDialog::Accepted) return;
    // Conditions add up: a search for the city "krak" followed by one for the name "abc" leaves
    // both in force, since the empty city text of the second dialog changes nothing.
    m_warunki.zastosuj(dlg.Nazwa_Edit->text(), dlg.Adres_Edit->text(), dlg.Miasto_Edit->text(), dlg.Kraj_Edit->text(),
                       dlg.Nip_Edit->text(), [this](const QString& kolumna) {
                           const int i = Klient_IBQ.fieldIndex(kolumna);
                           // 0 tells zastosuj that the length is unknown, so nothing is cut. With
                           // a size of 10, "%WARSZAWSKA%" (12 characters) would be cut to 10.
                           return i < 0 ? 0 : Klient_IBQ.fieldDefs()[static_cast<size_t>(i)].size;
                       });
    Klient_IBQ.close();
    for (auto [k, v] : m_warunki.parametry(typ()).asKeyValueRange()) Klient_IBQ.setParam(k, v);
    Klient_IBQ.open();
}

void TFKlient::ZapiszExecute()
{
    const QList<int> rows = Klient_DBG->markedRows();
    if (Klient_DBG->markCount() == 0 || rows.isEmpty()) {
        ShowInfo(Translate(QStringLiteral("Nie zaznaczono żadnego klienta."), 9251));
        return;
    }
    if (platform::messageService().ask(platform::MessageIcon::Information, windowTitle(),
                                       klient::eksportZaznaczonych(static_cast<int>(rows.size())),
                                       platform::MessageButtons::OkCancel,
                                       platform::MessageAnswer::Ok) != platform::MessageAnswer::Ok)
        return;
    const QString name = klient::plikCsv(plikCsv(this));
    // An empty name means the dialog was cancelled; no file has been touched yet.
    if (name.isEmpty()) return;
    auto* model = Klient_DBG->gridModel();
    QStringList titles;
    std::vector<int> cols;
    // cols keeps the model indexes of the visible columns, so titles and values stay aligned: with
    // column 1 hidden it holds 0, 2, 3 and so on, and the rows below use the same list.
    for (int c = 0; c < model->columnCountEffective(); ++c) {
        if (!model->gridColumn(c).visible) continue;
        cols.push_back(c);
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QVector<QStringList> lines;
    for (int r : rows) {
        QStringList values;
        for (int c : cols) values << model->displayText(r, c);
        lines << values;
    }
    // Written beside the old file and put in its place when complete: a failed
    // write leaves the old file as it was, never half a list.
    const QByteArray tekst = klient::csv(titles, lines);
    QSaveFile f(name);
    // A short write counts as failure too. Without a successful commit, QSaveFile discards its
    // temporary file. Text mode is left out so that the line ends made by csv are written
    // unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(tekst) != tekst.size() || !f.commit())
        ShowError(f.errorString());
}

// Uses the current row; marks play no part.
void TFKlient::MapaExecute()
{
    if (Klient_IBQ.isEmpty()) return;
    try {
        otworzLink(klient::mapa(Klient_IBQ.field(QStringLiteral("KRAJ")).asString(),
                                Klient_IBQ.field(QStringLiteral("MIASTO")).asString(),
                                Klient_IBQ.field(QStringLiteral("ADRES")).asString()));
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

// Accept and reject both end here, so the layout is saved however the dialog closes. A failure to
// save is shown but does not keep the dialog open.
void TFKlient::done(int result)
{
    try {
        Klient_DBG->saveLayout();
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    QDialog::done(result);
}

bool PokazKlientow(QWidget* owner, zdb::Database& db, bool wybierz, bool producent, qint64 klientId, qint64* wybrany,
                   const std::function<void(TFKlient&)>& przedPokazaniem)
{
    TFKlient form(owner, db);
    form.SetProducent(producent);
    form.SetWybierz(wybierz);
    // Placed after the flags and before the opening, so the caller can still replace hooks that
    // OpenTables looks at.
    if (przedPokazaniem) przedPokazaniem(form);
    // A list that cannot be read is not shown; the error is.
    if (!platform::runGuarded(&form, [&] {
            form.OpenTables();
            // A klientId of 0 means no preselection; an id not in the list is no error.
            if (klientId) form.Klient_IBQ.locate(QStringLiteral("KLIENT_ID"), klientId);
        }))
        return false;
    // OK on an empty list counts as no choice, as there is no current row to read an id from.
    const bool ok = form.exec() == QDialog::Accepted && !form.Klient_IBQ.isEmpty();
    if (ok && wybrany) *wybrany = form.Klient_IBQ.field(QStringLiteral("KLIENT_ID")).asInt64();
    // In register mode the answer is false even after an accepted dialog.
    return ok && wybierz;
}

int WybierzKlienta(QWidget* owner, TDokumentMainServices& uslugi, int klientId)
{
    qint64 wybrany = 0;
    const bool ok = PokazKlientow(owner, uslugi.IBDatabase1(), true, false, klientId, &wybrany,
                                  [&uslugi](TFKlient& lista) { lista.Uslugi = &uslugi; });
    // Callers can take 0 as "nothing chosen"; the 64-bit id is narrowed to int, so it must fit
    // that range.
    return ok ? static_cast<int>(wybrany) : 0;
}
