/*
 * Turns each button press into one operation on the bound dataset and keeps the buttons enabled to
 * match that dataset's state. A press goes through click(), which commits open cell editors, asks
 * beforeAction under runGuarded and then hands over to act(), where exceptions from the dataset
 * become messages. Signals of the dataset lead back to updateButtons(), so a move made elsewhere
 * refreshes the buttons too. A shared set of live navigators lets clickInsertFor() find the one
 * over a given dataset and window.
 */
#include "platform/ui/DbNavigator.h"
#include "platform/db/DbError.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"

#include <QHBoxLayout>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {
struct ButtonDef {
    const char* name;
    int image;
    const char* hint;
};
// The rows must stay in the order of the Button enum: the constructor uses one index both to read
// a row here and to cast to Button. Index 2, for example, is Next and gives the object name
// "nbNext".
const ButtonDef kDefs[DbNavigator::kButtonCount] = {
    {"First", imgFirst, "Pierwszy"},       {"Prior", imgPrior, "Poprzedni"},
    {"Next", imgNext, "Następny"},         {"Last", imgLast, "Ostatni"},
    {"Insert", imgInsert, "Wstaw"},        {"Delete", imgDelete, "Usuń"},
    {"Edit", imgEdit, "Edytuj"},           {"Post", imgPost, "Zatwierdź"},
    {"Cancel", imgCancel, "Anuluj"},       {"Refresh", imgRefresh, "Odśwież"},
};

// Filled by the constructor and emptied by the destructor, so a pointer found in the set is a
// navigator that still exists.
QSet<DbNavigator*>& liveNavigators()
{
    static QSet<DbNavigator*> s;
    return s;
}
}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent)
{
    installWindowEditCanceller();
    liveNavigators().insert(this);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("nb%1").arg(QLatin1String(kDefs[i].name)));
        b->setIcon(MainImageList1().icon(kDefs[i].image));
        b->setAutoRaise(false);
        m_hints[i] = QString::fromUtf8(kDefs[i].hint);
        b->setToolTip(m_hints[i]);
        lay->addWidget(b);
        // The index is captured by value because the loop variable is gone when the click comes.
        connect(b, &QToolButton::clicked, this, [this, i] { click(static_cast<Button>(i)); });
        m_buttons[i] = b;
    }
    // The hints are Polish; other interface languages show none.
    setHintsEnabled(interfaceLanguage() == QLatin1String("PL"));
    // No dataset is bound yet, so this disables every button until setDataset() is called.
    updateButtons();
}

DbNavigator::~DbNavigator()
{
    liveNavigators().remove(this);
}

// True means a click was delivered, not that a row was inserted: the hook may still veto it or the
// dataset refuse it.
bool DbNavigator::clickInsertFor(zdb::Dataset* ds, const QWidget* from)
{
    if (!ds || !from) return false;
    // values() is a copy, so the set may change during the loop; membership is tested before n is
    // dereferenced.
    for (DbNavigator* n : liveNavigators().values()) {
        if (!liveNavigators().contains(n) || n->m_ds != ds || n->window() != from->window()) continue;
        QToolButton* b = n->button(Insert);
        // isVisible() also covers hidden parents of the navigator, while isHidden() reads the
        // button's own flag as left by setVisibleButtons().
        if (!n->isVisible() || b->isHidden() || !b->isEnabled()) continue;
        n->click(Insert);
        return true;
    }
    return false;
}

void DbNavigator::setDataset(zdb::Dataset* ds)
{
    // Without this the former dataset would go on driving the buttons, and binding the same one
    // twice would double each connection. Null for ds just unbinds.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &zdb::Dataset::stateChanged, this, &DbNavigator::updateButtons);
        connect(ds, &zdb::Dataset::currentChanged, this, &DbNavigator::updateButtons);
        connect(ds, &zdb::Dataset::dataReset, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::setVisibleButtons(std::initializer_list<Button> buttons)
{
    for (auto* b : m_buttons) b->setVisible(false);
    for (Button b : buttons) m_buttons[b]->setVisible(true);
}

// isHidden() is used because isVisible() would be false for every button until the window itself
// is shown.
bool DbNavigator::isButtonVisible(Button b) const { return !m_buttons[b]->isHidden(); }

void DbNavigator::setHintsEnabled(bool on)
{
    // The texts stay in m_hints while hints are off, so turning them on again restores them,
    // including those changed by setHint() meanwhile.
    m_hintsEnabled = on;
    for (int i = 0; i < kButtonCount; ++i) m_buttons[i]->setToolTip(on ? m_hints[i] : QString());
}

void DbNavigator::setHint(Button b, const QString& hint)
{
    m_hints[b] = hint;
    if (m_hintsEnabled) m_buttons[b]->setToolTip(hint);
}

void DbNavigator::updateButtons()
{
    // m_ds is a QPointer and turns null when the dataset is destroyed. The flags below test open
    // first, so a missing or closed dataset is not asked for its position.
    const bool open = m_ds && m_ds->isOpen();
    const bool editing = open && m_ds->isEditing();
    const bool browse = open && !editing;
    const bool empty = !open || m_ds->isEmpty();
    // Record numbers count from 0. With 5 records, row 0 turns off First and Prior, and row 4 (5 -
    // 1) turns off Next and Last.
    const bool atFirst = empty || m_ds->recNo() <= 0;
    const bool atLast = empty || m_ds->recNo() >= m_ds->recordCount() - 1;
    const bool modifiable = open && m_ds->canModify();
    m_buttons[First]->setEnabled(open && !atFirst);
    m_buttons[Prior]->setEnabled(open && !atFirst);
    m_buttons[Next]->setEnabled(open && !atLast);
    m_buttons[Last]->setEnabled(open && !atLast);
    m_buttons[Insert]->setEnabled(modifiable && browse);
    m_buttons[Delete]->setEnabled(modifiable && browse && !empty);
    m_buttons[Edit]->setEnabled(modifiable && browse && !empty);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open);
}

void DbNavigator::click(Button b)
{
    if (!m_ds) return;
    // What is still typed into a cell belongs to the row the button acts on.
    DataGrid::commitEditorsOf(m_ds);
    // runGuarded tells only whether the hook threw, so its answer comes out through this variable.
    // After a throw the click ends, the error having been dealt with there.
    bool allowed = false;
    if (!runGuarded(this, [&] { allowed = !beforeAction || beforeAction(b); })) return;
    // The hook may have destroyed the dataset, so the pointer is tested again.
    if (!m_ds) return;
    if (!allowed) {
        // A hook that made the insert itself leaves the new row in the same
        // place as the navigator's own insert: its first editable cell.
        if (b == Insert && m_ds->state() == zdb::Dataset::State::Insert) DataGrid::focusNewRowOf(m_ds);
        return;
    }
    const bool done = act(b);
    if (done && (b == Insert) && m_ds && m_ds->state() == zdb::Dataset::State::Insert)
        DataGrid::focusNewRowOf(m_ds);
    // Sent after a failed or declined action as well; a veto, or a hook that threw, returns before
    // this point.
    emit clicked(b);
    updateButtons();
}

// True only when the operation ended without an exception and Delete was not declined. The caller
// must have checked m_ds.
bool DbNavigator::act(Button b)
{
    zdb::Dataset& ds = *m_ds;
    try {
        switch (b) {
        case First: ds.first(); break;
        case Prior: ds.prior(); break;
        case Next: ds.next(); break;
        case Last: ds.last(); break;
        case Insert: ds.insert(); break;
        case Edit: ds.edit(); break;
        case Post: ds.post(); break;
        case Cancel: ds.cancel(); break;
        case Refresh: {
            ds.checkBrowseMode();
            const int row = ds.recNo();
            ds.reopen();
            // The table may have shrunk: row 7 with 5 records left becomes min(7, 4) = 4. Row 0 or
            // below keeps the position reopen() gave.
            if (row > 0 && !ds.isEmpty()) ds.setRecNo(std::min(row, ds.recordCount() - 1));
            break;
        }
        case Delete:
            if (!m_deleteQuestion.isEmpty() &&
                messageService().ask(MessageIcon::Question, QString(), m_deleteQuestion, MessageButtons::OkCancel,
                                     MessageAnswer::Ok) != MessageAnswer::Ok)
                return false;
            ds.deleteRecord();
            break;
        }
        return true;
    } catch (const zdb::AbortOperation&) {
        // Refused by the form's own rule, which has said why if it had to.
    } catch (const std::exception& e) {
        // A refused post (or a move that posts) keeps the row and what was
        // typed; an insert or edit that failed half-way is undone.
        if (b == Insert || b == Edit) {
            // A second failure while undoing is swallowed, so that the message below still reports
            // the first one.
            try {
                if (ds.isEditing()) ds.cancel();
            } catch (const std::exception&) {
            }
        }
        messageService().show(MessageIcon::Error, QString(), errorText(e));
    }
    return false;
}

}  // namespace platform
