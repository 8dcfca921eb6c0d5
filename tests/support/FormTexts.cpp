#include "support/FormTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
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
        if (!balanced(t))
            faults << QStringLiteral("%1/%2: %3 \"%4\" is cut short").arg(m_form->objectName(), nameOf(o), what, t);
        if (t == QLatin1String("?"))
            faults << QStringLiteral("%1/%2: %3 is \"?\"").arg(m_form->objectName(), nameOf(o), what);
        else if (t.isEmpty() && emptyIsFault)
            faults << QStringLiteral("%1/%2: %3 is empty").arg(m_form->objectName(), nameOf(o), what);
        else if (m_polish && !o->inherits("TKXLink") && t.contains(kPolishLetters))
            faults << QStringLiteral("%1/%2: %3 \"%4\" is not translated").arg(m_form->objectName(), nameOf(o), what, t);
    }

    // A title (of a window, tab, group box or column) reads as a name, not as
    // a label that introduces a value: no colon or blank at its end, and
    // outside Polish a capital first letter.
    void title(const QObject* o, const QString& what, const QString& text)
    {
        const QString t = QString(text).remove('&');
        if (t.trimmed().isEmpty()) return;
        if (t.endsWith(':') || t.trimmed().endsWith(':') || t.back().isSpace() || t.front().isSpace())
            faults << QStringLiteral("%1/%2: %3 \"%4\" reads as a label").arg(m_form->objectName(), nameOf(o), what, t);
        else if (m_polish && t.front().isLower())
            faults << QStringLiteral("%1/%2: %3 \"%4\" starts in lower case").arg(m_form->objectName(), nameOf(o), what, t);
    }

    // A visible text that needs more room than it has.
    void room(const QObject* o, const QString& what, const QString& text, int needed, int has)
    {
        if (needed > has)
            faults << QStringLiteral("%1/%2: %3 \"%4\" is cut off (needs %5 px, has %6)")
                          .arg(m_form->objectName(), nameOf(o), what, text)
                          .arg(needed)
                          .arg(has);
    }

    void labelRoom(QLabel* label)
    {
        if (!label->isVisible() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return;
        const QString t = QString(label->text()).remove('&');
        if (t.trimmed().isEmpty()) return;
        const int has = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        room(label, QStringLiteral("label"), t, label->fontMetrics().horizontalAdvance(t), has);
    }

    void tabRoom(QTabWidget* tabs)
    {
        QTabBar* bar = tabs->tabBar();
        if (!bar->isVisible()) return;
        // Every tab in full, none behind the scroll arrows.
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QRect r = bar->tabRect(i);
            const int needed = bar->fontMetrics().horizontalAdvance(QString(bar->tabText(i)).remove('&'));
            const int has = r.width() - 2 * bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) / 2;
            room(tabs->widget(i), QStringLiteral("tab"), bar->tabText(i), needed, has);
            if (r.right() > bar->width())
                room(tabs->widget(i), QStringLiteral("tab (behind the scroll arrows)"), bar->tabText(i), r.right(), bar->width());
        }
    }

    // Column titles and the values of the rows in sight.
    void viewRoom(QAbstractItemView* view, QHeaderView* header)
    {
        if (!view->isVisible() || !view->model() || !header || !header->isVisible()) return;
        QAbstractItemModel* m = view->model();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            const QString t = m->headerData(c, Qt::Horizontal).toString();
            room(view, QStringLiteral("column %1 title").arg(c), t,
                 header->fontMetrics().horizontalAdvance(t) + 2 * margin, header->sectionSize(c));
            // Columns of one title are told apart only by their values' weight
            // or colour (the prices with margin in bold beside the list prices,
            // the production order's number and date in its colour).
            QString key = t;
            if (m->rowCount() > 0) {
                const QModelIndex first = m->index(0, c);
                key += m->data(first, Qt::FontRole).value<QFont>().bold() ? QStringLiteral("|bold") : QString();
                key += QLatin1Char('|') + m->data(first, Qt::BackgroundRole).toString();
                if (const QVariant b = m->data(first, Qt::BackgroundRole); b.canConvert<QBrush>())
                    key += b.value<QBrush>().color().name();
            }
            if (titles.contains(key) && !t.trimmed().isEmpty())
                faults << QStringLiteral("%1/%2: two columns are titled \"%3\"").arg(m_form->objectName(), nameOf(view), t);
            titles << key;
        }
        auto* table = qobject_cast<QTableView*>(view);
        if (!table) return;
        const int first = table->rowAt(0);
        if (first < 0) return;
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0) last = m->rowCount() - 1;
        for (int r = first; r <= last; ++r) {
            for (int c = 0; c < m->columnCount(); ++c) {
                if (table->isColumnHidden(c) || table->columnWidth(c) == 0) continue;
                const QModelIndex i = m->index(r, c);
                if (m->data(i, Qt::DisplayRole).toString().isEmpty()) continue;
                if (table->indexWidget(i)) continue;
                room(view, QStringLiteral("row %1 column %2").arg(r).arg(c), m->data(i).toString(),
                     table->sizeHintForIndex(i).width(), table->columnWidth(c));
            }
            if (QHeaderView* rows = table->verticalHeader(); rows->isVisible()) {
                const QString n = m->headerData(r, Qt::Vertical).toString();
                room(view, QStringLiteral("row %1 number").arg(r), n,
                     rows->fontMetrics().horizontalAdvance(n) + 2 * margin, rows->width());
            }
        }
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
            if (label->pixmap().isNull() && !label->isHidden()) {
                check(w, QStringLiteral("label"), label->text(), tagged);
                labelRoom(label);
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            check(w, QStringLiteral("group box"), box->title(), tagged);
            title(w, QStringLiteral("group box"), box->title());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            check(w, QStringLiteral("button"), button->text(), tagged && button->icon().isNull());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                check(tabs->widget(i), QStringLiteral("tab"), tabs->tabText(i), true);
                title(tabs->widget(i), QStringLiteral("tab"), tabs->tabText(i));
            }
            tabRoom(tabs);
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
                    this->title(w, QStringLiteral("column %1").arg(c), title);
                }
                viewRoom(view, table);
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
    // Brackets closed as they were opened: a text cut short at a ";" of the
    // language file leaves one open ("Import csv [").
    static bool balanced(const QString& t)
    {
        int square = 0, round = 0;
        for (QChar c : t) {
            square += c == '[' ? 1 : c == ']' ? -1 : 0;
            round += c == '(' ? 1 : c == ')' ? -1 : 0;
        }
        return square == 0 && round == 0;
    }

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
    walker.title(form, QStringLiteral("window title"), form->windowTitle());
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
