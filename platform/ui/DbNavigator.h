#pragma once
// DbNavigator: the row of buttons that moves through a dataset and edits it:
// first, prior, next, last, insert, delete, edit, post, cancel, refresh.
// The form chooses the buttons shown. Before a button acts, the before-action
// hook is asked: returning false vetoes the action (the hook may have done
// something else instead). Delete asks no question unless confirmDelete is set.
// Buttons are enabled by the dataset's state. Every button first writes what
// is still typed into a cell of a grid over the dataset (or into an editor a
// form keeps over its cell); after Insert (also one the hook made itself)
// the focus is in the new row's first editable cell. Errors of the dataset are
// shown through the message service in the error-to-text table's words; a
// refused post keeps the row and what was typed.

#include <QToolButton>
#include <QWidget>
#include <QPointer>
#include <functional>
#include <map>

#include "platform/db/Dataset.h"

namespace platform {

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit DbNavigator(QWidget* parent = nullptr);
    ~DbNavigator() override;

    void setDataset(zdb::Dataset* ds);
    zdb::Dataset* dataset() const { return m_ds; }

    // Which buttons are shown (all by default).
    void setVisibleButtons(std::initializer_list<Button> buttons);
    bool isButtonVisible(Button b) const;
    QToolButton* button(Button b) const { return m_buttons[b]; }

    // Hints (the buttons' tool tips); off from the start outside the Polish interface.
    void setHintsEnabled(bool on);
    void setHint(Button b, const QString& hint);
    // The question before Delete; no question when empty.
    void setConfirmDelete(const QString& question) { m_deleteQuestion = question; }

    // Called before a button acts; false vetoes it.
    std::function<bool(Button)> beforeAction;

    // Carries out a button's action as a click does (hook included).
    void click(Button b);
    void updateButtons();
    // The Insert key in a grid over `ds`: a click on the Insert button of a
    // navigator over `ds` in the window of `from`, when it is shown and
    // enabled. False when there is none.
    static bool clickInsertFor(zdb::Dataset* ds, const QWidget* from);

signals:
    void clicked(int button);

private:
    bool act(Button b);
    QPointer<zdb::Dataset> m_ds;
    QToolButton* m_buttons[kButtonCount] = {};
    QString m_hints[kButtonCount];
    bool m_hintsEnabled = true;
    QString m_deleteQuestion;
};

}  // namespace platform
