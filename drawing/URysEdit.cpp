/*
 * Edits one drawing's symbol and its names per language inside a database transaction. The
 * constructor ties the names query to the library's current row and hangs the row rules on its
 * events; OpenTables then loads the language list and the names and has to run before the form is
 * used. Closing passes through done: OK goes to Zatwierdz, which posts, checks and commits, while
 * other results cancel pending edits and roll back.
 */
#include "drawing/URysEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {
enum : int {
    kTxtPoleWymagane = 9806,   // "Pole %1 musi mieć wartość."
};
}

TFRysEdit::TFRysEdit(zdb::Dataset& rys, const TRysKontekst& k, QWidget* parent)
    : QDialog(parent), Rys_IBQ(rys), kontekst(k)
{
    setObjectName(QStringLiteral("FRysEdit"));
    setTextId(this, 5);
    setWindowTitle(QStringLiteral("Rysunek"));

    RysNazwa_IBQ = std::make_unique<zdb::Dataset>(*kontekst.db);
    RysNazwa_IBQ->setName(QStringLiteral("RysNazwa_IBQ"));
    RysNazwa_IBQ->setSql(QString::fromUtf8(rys_sql::Nazwy));
    RysNazwa_IBQ->setUpdateSql({QString::fromUtf8(rys_sql::NazwaInsert), QString::fromUtf8(rys_sql::NazwaModify),
                                QString::fromUtf8(rys_sql::NazwaDelete), QString::fromUtf8(rys_sql::NazwaRefresh)});
    RysNazwa_IBQ->setMaster(&Rys_IBQ);
    Jezyk_IBQ = std::make_unique<zdb::Dataset>(*kontekst.db);
    Jezyk_IBQ->setSql(QString::fromUtf8(rys_sql::Jezyki));

    // Before a name row: the drawing row is posted; a refusal stops the insert
    // (its own message was shown by the library's post error).
    RysNazwa_IBQ->beforeInsert = [this](zdb::Dataset&) {
        // afterInsert copies RYS_SYMBOL into the new name row, so the symbol has to be posted
        // first; a drawing row that is not being edited needs no post.
        if (Rys_IBQ.isEditing())
            Rys_IBQ.post();
    };
    RysNazwa_IBQ->afterInsert = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("RYS_SYMBOL")).setString(Rys_IBQ.field(QStringLiteral("RYS_SYMBOL")).asString());
        // Starts with the language of the last posted name: after a post with JEZYK PL, afterPost
        // stores PL and the next new row reads it here. Without UserIni the field starts empty and
        // beforePost asks for it.
        ds.field(QStringLiteral("JEZYK"))
            .setString(UserIni ? UserIni->readString(QStringLiteral("lng"), QStringLiteral("jezyk")) : QString());
        Nazwa_DBG->setFocus();
    };
    RysNazwa_IBQ->beforePost = [](zdb::Dataset& ds) {
        // Checks in the listed order and stops at the first blank field; spaces alone count as
        // blank.
        for (const char* pole : {"RYS_SYMBOL", "JEZYK", "NAZWA"})
            if (ds.field(QString::fromLatin1(pole)).asString().trimmed().isEmpty()) {
                ShowError(Translate(QStringLiteral("Pole %1 musi mieć wartość."), kTxtPoleWymagane)
                              .arg(QString::fromLatin1(pole)));
                throw zdb::AbortOperation();
            }
    };
    RysNazwa_IBQ->afterPost = [](zdb::Dataset& ds) {
        // The name is already posted at this point, so a failure to remember its language is
        // swallowed rather than reported as a failed post.
        try {
            if (UserIni)
                UserIni->writeString(QStringLiteral("lng"), QStringLiteral("jezyk"),
                                     ds.field(QStringLiteral("JEZYK")).asString());
        } catch (...) {
        }
    };
    RysNazwa_IBQ->onPostError = [](zdb::Dataset&, zdb::DbError& e) {
        ShowError(KomunikatBleduNazwy(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };

    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    symbol_DBEdit = new platform::DBLineEdit(this);
    symbol_DBEdit->setObjectName(QStringLiteral("symbol_DBEdit"));
    symbol_DBEdit->setUpperCase(true);
    symbol_DBEdit->setMaxLength(25);
    symbol_DBEdit->keyFilter = [](QChar& c) {
        c = KlawiszSymbolu(c);
        return true;
    };
    symbol_DBEdit->bind(&Rys_IBQ, QStringLiteral("RYS_SYMBOL"));
    auto* sl = new QLabel(QStringLiteral("Symbol"), this);
    sl->setObjectName(QStringLiteral("Label1"));
    setTextId(sl, 398);
    form->addRow(sl, symbol_DBEdit);
    lay->addLayout(form);

    DBNavigator1 = new platform::DbNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                     platform::DbNavigator::Edit, platform::DbNavigator::Post,
                                     platform::DbNavigator::Cancel});
    DBNavigator1->setDataset(RysNazwa_IBQ.get());
    lay->addWidget(DBNavigator1);

    Nazwa_DBG = new platform::DataGrid(this);
    Nazwa_DBG->setObjectName(QStringLiteral("Nazwa_DBG"));
    {
        platform::GridColumn n;
        n.field = QStringLiteral("NAZWA");
        n.title = QStringLiteral("Nazwa");
        n.width = 300;
        platform::GridColumn j;
        j.field = QStringLiteral("JEZYK");
        j.title = QStringLiteral("Język");
        j.width = 70;
        if (UiLanguageCode != QLatin1String("PL")) {
            n.titleId = 115;
            j.titleId = 10600;
        }
        Nazwa_DBG->addColumn(n);
        Nazwa_DBG->addColumn(j);
    }
    Nazwa_DBG->setDataset(RysNazwa_IBQ.get());
    lay->addWidget(Nazwa_DBG, 1);

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    ok_btn = new QPushButton(QStringLiteral("OK"), this);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    setTextId(ok_btn, 12);
    anuluj_btn = new QPushButton(QStringLiteral("Anuluj"), this);
    anuluj_btn->setObjectName(QStringLiteral("anuluj_btn"));
    setTextId(anuluj_btn, 13);
    // With autoDefault on, Enter in the symbol field would press a button and could close the
    // form.
    ok_btn->setAutoDefault(false);
    anuluj_btn->setAutoDefault(false);
    dol->addWidget(ok_btn);
    dol->addWidget(anuluj_btn);
    lay->addLayout(dol);
    platform::connectGuarded(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForm(this);
    if (UiLanguageCode != QLatin1String("PL"))
        DBNavigator1->setHintsEnabled(false);
    resize(460, 320);
}

TFRysEdit::~TFRysEdit()
{
    // The datasets are members and go before the child widgets, which the QDialog base deletes
    // later, so grid and navigator let go of RysNazwa_IBQ here.
    Nazwa_DBG->setDataset(nullptr);
    DBNavigator1->setDataset(nullptr);
}

void TFRysEdit::OpenTables()
{
    Jezyk_IBQ->open();
    QStringList jezyki;
    for (Jezyk_IBQ->first(); !Jezyk_IBQ->eof(); Jezyk_IBQ->next())
        jezyki << Jezyk_IBQ->field(QStringLiteral("JEZYK")).asString();
    const int c = Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"));
    // The pick list is changed inside the grid's column, so columnsChanged has to tell the grid;
    // with no JEZYK column the list is skipped.
    if (c >= 0) {
        Nazwa_DBG->column(c).pickList = jezyki;
        Nazwa_DBG->columnsChanged();
    }
    RysNazwa_IBQ->open();
}

bool TFRysEdit::Zatwierdz()
{
    try {
        // The symbol may so far exist just in the edit, so it is moved to the field first; then
        // the drawing row is posted before the name row that carries its symbol.
        symbol_DBEdit->commit();
        if (Rys_IBQ.isEditing())
            Rys_IBQ.post();
        if (RysNazwa_IBQ->isEditing())
            RysNazwa_IBQ->post();
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    // The rows are posted but not yet committed here, so after this refusal the user can add a
    // name and press OK again, or cancel and have it all rolled back. A closed query counts as 0
    // names.
    if (const auto brak = BrakNazwyRysunku(RysNazwa_IBQ->isOpen() ? RysNazwa_IBQ->recordCount() : 0)) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), *brak);
        return false;
    }
    try {
        kontekst.db->defaultTransaction().commitRetaining();
    } catch (const std::exception& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TFRysEdit::done(int r)
{
    if (r == QDialog::Accepted) {
        if (!Zatwierdz())
            return;
    } else {
        try {
            if (RysNazwa_IBQ->isEditing())
                RysNazwa_IBQ->cancel();
            if (Rys_IBQ.isEditing())
                Rys_IBQ.cancel();
            // Rollback is needed besides cancel: adding a name posts the drawing row, so a later
            // Cancel finds Rys_IBQ no longer editing and just the rollback removes that row.
            kontekst.db->defaultTransaction().rollbackRetaining();
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
        }
    }
    // Reached after a failed rollback too, so the form closes once the error is shown; a failed
    // Zatwierdz returned earlier and keeps it open.
    QDialog::done(r);
}
