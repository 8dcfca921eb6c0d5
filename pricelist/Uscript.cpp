/*
 * Lists the named scripts in a grid and opens the text of the current one in the formula editor.
 * The dataset works in a transaction owned by the dialog, which is committed on closing, whatever
 * the dialog result. Names are typed through a key filter, and both the navigator's edit button
 * and a double click lead to Edycja, which writes the edited text back to the row.
 */
#include "pricelist/Uscript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "pricelist/FxEditLogika.h"
#include "pricelist/UFxEdit.h"
#include "platform/ui/GridColumns.h"

namespace {

// The keys of a script's name; true drops the key (a blank is typed as "_").
bool filtrujNazwe(QKeyEvent* e, const QString& pole)
{
    if (pole.compare(QLatin1String("NAZWA"), Qt::CaseInsensitive) != 0) return false;
    // Shortcuts with Ctrl or Alt pass through unfiltered.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // Backspace is given a fixed character, since the filter looks at text and the event's own
    // text may differ; other keys without printable text, such as arrows, are let through.
    const QString t = e->key() == Qt::Key_Backspace ? QStringLiteral("\b") : e->text();
    if (t.isEmpty() || (!t[0].isPrint() && t[0] != u'\b')) return false;
    const QChar c = cennik::KlawiszNazwySkryptu(t[0]);
    if (c.isNull()) return true;
    // A replaced character is sent as a new key press and the original is dropped. A blank becomes
    // "_", and the posted event passes this filter again, so a replacement must map to itself or
    // it would be posted endlessly.
    if (c != t[0]) {
        if (QWidget* w = QApplication::focusWidget())
            QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Underscore, Qt::NoModifier, QString(c)));
        return true;
    }
    return false;
}

}  // namespace

// script_ibt is declared before script_ibq, so the transaction exists when the dataset takes its
// address and outlives it on destruction.
TFscript::TFscript(zdb::Database& db, QWidget* owner)
    : QDialog(owner), script_ibt(db), script_ibq(db, &script_ibt), m_db(db)
{
    setObjectName(QStringLiteral("Fscript"));
    setWindowTitle(QStringLiteral("Scripts"));
    setTextId(this, 9915);
    resize(520, 360);
    script_ibq.setName(QStringLiteral("script_ibq"));
    script_ibq.setSql(cennik::SkryptySelect());
    script_ibq.setUpdateSql(cennik::SkryptyZapis());

    script_DBG = new platform::DataGrid(this);
    script_DBG->setObjectName(QStringLiteral("script_DBG"));
    script_DBG->setColumns({platform::column(QStringLiteral("NAZWA"), 115, QStringLiteral("Nazwa"), 150),
                            platform::column(QStringLiteral("OPIS"), 9916, QStringLiteral("Opis"), 300)});
    script_DBG->keyDown = filtrujNazwe;
    script_DBG->editorKeyPress = filtrujNazwe;
    script_DBN = new platform::DbNavigator(this);
    script_DBN->setObjectName(QStringLiteral("script_DBN"));
    script_DBN->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete, platform::DbNavigator::Edit,
                                   platform::DbNavigator::Post, platform::DbNavigator::Cancel});
    // Only Edit is taken over: Edycja runs in its place and false holds back the navigator's own
    // action. The other buttons go on as usual.
    script_DBN->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b != platform::DbNavigator::Edit) return true;
        platform::runGuarded(this, [this] { Edycja(); });
        return false;
    };
    platform::connectGuarded(script_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { Edycja(); });

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(script_DBN);
    uklad->addWidget(script_DBG, 1);
    script_ibq.open();
    script_DBG->setDataset(&script_ibq);
    script_DBN->setDataset(&script_ibq);
    TranslateForm(this);
}

TFscript::~TFscript()
{
    // The grid lets go of the dataset, which goes before the widgets do.
    script_DBG->setDataset(nullptr);
    script_DBN->setDataset(nullptr);
}

void TFscript::Edycja()
{
    // A row still being typed is posted before the emptiness check, so a first script just
    // inserted is stored before its text is edited.
    if (script_ibq.isEditing()) script_ibq.post();
    if (script_ibq.isEmpty()) return;
    QString tekst = script_ibq.field(QStringLiteral("SCRIPT")).asString();
    // tekst carries the script in and the edited text out; on cancel the row has not been put into
    // edit state, so nothing needs undoing.
    if (!PokazFxEdit(m_db, m_db.defaultTransaction(), this, fxScript, QString(), false, tekst)) return;
    script_ibq.edit();
    script_ibq.field(QStringLiteral("SCRIPT")).setString(tekst);
    script_ibq.post();
}

void TFscript::done(int r)
{
    // Every close keeps the changes.
    const bool ok = platform::runGuarded(this, [this] {
        if (script_ibq.isEditing()) script_ibq.post();
        // The commit needs a running transaction, also when nothing was changed. If posting or
        // committing fails, the window stays open.
        script_ibt.ensureStarted();
        script_ibt.commitRetaining();
    });
    if (ok) QDialog::done(r);
}

void PokazSkrypty(zdb::Database& db, QWidget* owner)
{
    TFscript f(db, owner);
    f.exec();
}
