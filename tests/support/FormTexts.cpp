#include "support/FormTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace testing_support {

namespace {

QString nameOf(const QObject* o)
{
    if (!o->objectName().isEmpty()) return o->objectName();
    QString n = QString::fromLatin1(o->metaObject()->className());
    // A nameless widget is named through its named parent.
    if (o->parent() && !o->parent()->objectName().isEmpty()) n = o->parent()->objectName() + '.' + n;
    const int id = o->property("textId").toInt();
    return id ? n + QStringLiteral(" (text %1)").arg(id) : n;
}

bool hasTextId(const QObject* o)
{
    return o->property("textId").toInt() != 0;
}

class Walker {
public:
    Walker(QWidget* form, bool polish) : m_form(form), m_polish(polish) {}
    QStringList faults;

    void check(const QObject* o, const QString& what, const QString& text, bool emptyIsFault)
    {
        const QString t = QString(text).remove('&').trimmed();
        if (t == QLatin1String("?"))
            faults << QStringLiteral("%1/%2: %3 is \"?\"").arg(m_form->objectName(), nameOf(o), what);
        else if (t.isEmpty() && emptyIsFault)
            faults << QStringLiteral("%1/%2: %3 is empty").arg(m_form->objectName(), nameOf(o), what);
        else if (m_polish && !o->inherits("TKXLink") && t.contains(kPolishLetters))
            faults << QStringLiteral("%1/%2: %3 \"%4\" is not translated").arg(m_form->objectName(), nameOf(o), what, t);
    }

    void action(const QAction* a, bool inMenu)
    {
        if (a->isSeparator() || !a->isVisible()) return;
        check(a, QStringLiteral("action"), a->text(), inMenu || hasTextId(a));
        if (a->menu()) menu(a->menu());
    }

    void menu(const QMenu* m)
    {
        if (m_menus.contains(m)) return;
        m_menus << m;
        for (const QAction* a : m->actions()) action(a, true);
    }

    void widget(QWidget* w)
    {
        const bool tagged = hasTextId(w);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->pixmap().isNull() && !label->isHidden()) check(w, QStringLiteral("label"), label->text(), tagged);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            check(w, QStringLiteral("group box"), box->title(), tagged);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            check(w, QStringLiteral("button"), button->text(), tagged && button->icon().isNull());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) check(tabs->widget(i), QStringLiteral("tab"), tabs->tabText(i), true);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // The column titles' header (not the row header a table view also has).
            QHeaderView* table = nullptr;
            if (auto* tv = qobject_cast<QTableView*>(view)) table = tv->horizontalHeader();
            else if (auto* tree = qobject_cast<QTreeView*>(view)) table = tree->header();
            else table = view->findChild<QHeaderView*>();
            if (view->model() && table) {
                const QStringList ids = view->property("columnTextIds").toStringList();
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    if (table->orientation() != Qt::Horizontal || table->isSectionHidden(c)) continue;
                    const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
                    check(w, QStringLiteral("column %1").arg(c), title, !ids.value(c).trimmed().isEmpty());
                }
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (const QAction* a : bar->actions()) action(a, true);
        } else if (auto* m = qobject_cast<QMenu*>(w)) {
            menu(m);
        }
        if (!qobject_cast<QMenu*>(w) && !qobject_cast<QMenuBar*>(w))
            for (const QAction* a : w->actions()) action(a, false);
    }

private:
    const QRegularExpression kPolishLetters{QStringLiteral("[ąćęłńśźżóĄĆĘŁŃŚŹŻÓ]")};
    QWidget* m_form;
    bool m_polish;
    QList<const QMenu*> m_menus;
};

}  // namespace

QStringList MissingCaptions(QWidget* form, bool polishLettersAreFaults)
{
    Walker walker(form, polishLettersAreFaults);
    // A window without a frame (splash, wait window) shows no title.
    const bool titled = form->isWindow() && !(form->windowFlags() & Qt::FramelessWindowHint);
    walker.check(form, QStringLiteral("window title"), form->windowTitle(), titled);
    // Titles of one plain Polish word carry no Polish letter to give them away.
    static const QStringList kPolishTitles = {
        QStringLiteral("Okno"),    QStringLiteral("Cennik"), QStringLiteral("Dokumenty"), QStringLiteral("Klienci"),
        QStringLiteral("Rysunek"), QStringLiteral("Szukaj"), QStringLiteral("Ustawienia"), QStringLiteral("Tabela"),
        QStringLiteral("Cecha"),   QStringLiteral("Grupa"),  QStringLiteral("Faktura"),   QStringLiteral("Drukuj")};
    if (polishLettersAreFaults && kPolishTitles.contains(form->windowTitle().trimmed()))
        walker.faults << QStringLiteral("%1: window title \"%2\" is not translated")
                             .arg(form->objectName(), form->windowTitle());
    for (QWidget* w : form->findChildren<QWidget*>()) walker.widget(w);
    for (QAction* a : form->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) walker.action(a, false);
    walker.faults.removeDuplicates();
    return walker.faults;
}

}  // namespace testing_support
