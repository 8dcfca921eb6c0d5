/*
 * Translates a form in place by walking its child objects: ids come from dynamic properties, texts
 * from ReadLanguageText, and the class of an object decides which setter receives the text. Before
 * a text is replaced, the old one is kept in a property of the same object, so a later
 * TranslateForm in "PL" can put it back without the language file. Ids and column lists therefore
 * have to be set before TranslateForm runs. Reports are filled through plain properties instead,
 * and their old texts are not kept.
 */
#include "common/TranslateForm.h"

#include "common/Common.h"
#include "common/Translate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

namespace {

// A caption without the blanks at its end: the language file pads a text of
// an odd length with one, which a title or tab would show.
QString caption(QString s)
{
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// The decoded text of `id`, "?" when it is missing.
QString formText(int id)
{
    QString value;
    return ReadLanguageText(id, value) ? caption(value) : QStringLiteral("?");
}

// The built-in (Polish) texts a widget had before its first translation, so a
// form translated again into Polish (the login form) gets them back.
constexpr const char* kSourceTexts = "_sourceTexts";

// Only the first call for an object stores anything. A second translation into another language
// finds the property valid and leaves the Polish texts alone, instead of keeping the first
// translation as the source.
void remember(QObject* obj, const QStringList& texts)
{
    if (!obj->property(kSourceTexts).isValid()) obj->setProperty(kSourceTexts, texts);
}

void translateColumns(QAbstractItemView* view)
{
    const QVariant ids = view->property(kColumnTextIdsProperty);
    // The model has to be attached before the form is translated; a view without one has no
    // headers to change.
    if (!ids.isValid() || !view->model()) return;
    const QStringList list = ids.toStringList();
    QStringList before;
    for (int col = 0; col < view->model()->columnCount(); ++col)
        before << view->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    // The headers of all model columns are kept, not just those with an id, so a position in the
    // kept list is the column number. This has to come before the first setHeaderData.
    remember(view, before);
    // Both bounds are needed: three ids on a model of five columns touch columns 0 to 2, and
    // surplus ids are ignored.
    for (int col = 0; col < list.size() && col < view->model()->columnCount(); ++col) {
        const QString hint = list[col].trimmed();
        if (hint.isEmpty()) continue;
        bool ok = false;
        const int id = hint.toInt(&ok);
        // A column whose id is no number is left as it is.
        if (!ok) continue;
        view->model()->setHeaderData(col, Qt::Horizontal, formText(id), Qt::DisplayRole);
    }
}

// An action counts as a menu entry when a QMenu shows it or when it is the child of one, which
// also finds an action not yet added to its menu.
bool inMenu(const QAction* action)
{
    for (QObject* o : action->associatedObjects())
        if (qobject_cast<QMenu*>(o)) return true;
    return qobject_cast<QMenu*>(action->parent()) != nullptr;
}

// The tab of a page of a tab widget, or -1.
int tabOf(QWidget* w, QTabWidget*& tabs)
{
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the grandparent
    // of a page, not its parent.
    QWidget* stack = w->parentWidget();
    tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs ? tabs->indexOf(w) : -1;
}

// Labels, group boxes and buttons are QWidgets too, so the general tab page branch has to stay
// last. The order of the texts in each list is what restoreSource reads back by position.
void rememberSource(QObject* obj)
{
    if (auto* action = qobject_cast<QAction*>(obj)) {
        remember(obj, {action->text(), action->toolTip()});
    } else if (auto* label = qobject_cast<QLabel*>(obj)) {
        remember(obj, {label->text()});
    } else if (auto* box = qobject_cast<QGroupBox*>(obj)) {
        remember(obj, {box->title()});
    } else if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        remember(obj, {button->text(), button->toolTip()});
    } else if (obj->inherits("TKXPanel")) {
        remember(obj, {obj->property("caption").toString()});
    } else if (auto* w = qobject_cast<QWidget*>(obj)) {
        QTabWidget* tabs = nullptr;
        const int index = tabOf(w, tabs);
        if (index >= 0) remember(obj, {tabs->tabText(index)});
    }
}

// Puts back what rememberSource kept.
void restoreSource(QObject* obj)
{
    const QVariant kept = obj->property(kSourceTexts);
    if (!kept.isValid()) return;
    const QStringList t = kept.toStringList();
    if (t.isEmpty()) return;
    // Views come first because their kept list holds column headers written by translateColumns,
    // not a caption.
    if (auto* view = qobject_cast<QAbstractItemView*>(obj)) {
        if (!view->model()) return;
        for (int col = 0; col < t.size() && col < view->model()->columnCount(); ++col)
            view->model()->setHeaderData(col, Qt::Horizontal, t[col], Qt::DisplayRole);
    } else if (auto* action = qobject_cast<QAction*>(obj)) {
        action->setText(t.value(0));
        action->setToolTip(t.value(1));
    } else if (auto* label = qobject_cast<QLabel*>(obj)) {
        label->setText(t[0]);
    } else if (auto* box = qobject_cast<QGroupBox*>(obj)) {
        box->setTitle(t[0]);
    } else if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        button->setText(t.value(0));
        button->setToolTip(t.value(1));
    } else if (obj->inherits("TKXPanel")) {
        obj->setProperty("caption", t[0]);
    } else if (auto* w = qobject_cast<QWidget*>(obj)) {
        QTabWidget* tabs = nullptr;
        const int index = tabOf(w, tabs);
        if (index >= 0) tabs->setTabText(index, t[0]);
    }
}

void translateObject(QObject* obj)
{
    // Headers have ids of their own, so they are handled before the return for objects with text
    // id 0.
    if (auto* view = qobject_cast<QAbstractItemView*>(obj)) translateColumns(view);

    const int id = textId(obj);
    auto* toolButton = qobject_cast<QToolButton*>(obj);
    if (id == 0) {
        // Buttons without an id show no (untranslated) hint.
        if (toolButton) toolButton->setToolTip(QString());
        return;
    }
    QString s = formText(id);
    QString hint = s;
    // "Druk;Drukuj dokument" gives the caption "Druk" and the hint "Drukuj dokument". Without a
    // ';' caption and hint are the same text.
    const int semi = s.indexOf(';');
    if (semi >= 0) {
        hint = s.mid(semi + 1);
        s = caption(s.left(semi));
    }

    // Has to run before the setters below, or the translated text would be kept as the source.
    rememberSource(obj);
    if (toolButton) {
        toolButton->setText(s);
        toolButton->setToolTip(hint);
    } else if (auto* action = qobject_cast<QAction*>(obj)) {
        if (inMenu(action)) {
            // A menu entry shows no hint, so a value such as ";Zapisz", whose caption is empty,
            // appears there as "Zapisz".
            action->setText(s.trimmed().isEmpty() ? hint : s);
        } else {
            action->setText(s);
            action->setToolTip(hint);
        }
    } else if (auto* label = qobject_cast<QLabel*>(obj)) {
        label->setText(s);
    } else if (auto* box = qobject_cast<QGroupBox*>(obj)) {
        box->setTitle(s);
    } else if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        button->setText(s);
    } else if (obj->inherits("TKXPanel")) {
        obj->setProperty("caption", s);
    } else if (auto* w = qobject_cast<QWidget*>(obj)) {
        // A page of a tab widget: the page's id names its tab.
        QTabWidget* tabs = nullptr;
        const int index = tabOf(w, tabs);
        if (index >= 0) tabs->setTabText(index, s);
    }
}

} // namespace

void StyleComponents(QWidget* form)
{
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->inherits("TKXPanel")) continue;
        if (w->property("align").toInt() != 1 /* alTop */) continue;
        // QColor takes red first, while $F2B171 is written blue first; both are the same light
        // blue.
        w->setProperty("color", QColor(0x71, 0xB1, 0xF2));
        w->setProperty("gradientDirection", 0 /* gdHorizontal */);
        w->setProperty("gradient", -50);
    }
}

void TranslateForm(QWidget* form)
{
    if (!form) return;
    // Styling does not depend on the language, so it comes before the "PL" branch returns.
    StyleComponents(form);
    if (UiLanguageCode == QLatin1String("PL")) {
        // Only a form translated before into another language changes back.
        const QVariant title = form->property(kSourceTexts);
        // findChildren does not include the form itself, so its title is restored here and
        // translated separately below.
        if (title.isValid()) form->setWindowTitle(title.toStringList().value(0));
        for (QObject* obj : form->findChildren<QObject*>())
            restoreSource(obj);
        return;
    }
    // A form without a text id keeps its title.
    if (textId(form) != 0) {
        remember(form, {form->windowTitle()});
        form->setWindowTitle(formText(textId(form)));
    }
    for (QObject* obj : form->findChildren<QObject*>())
        translateObject(obj);
}

void TranslateReport(QObject* report)
{
    if (!report || UiLanguageCode == QLatin1String("PL")) return;
    QList<QObject*> objects = report->findChildren<QObject*>();
    // The report object may carry an id of its own, and findChildren would leave it out.
    objects.prepend(report);
    for (QObject* obj : objects) {
        const int id = textId(obj);
        if (id == 0) continue;
        QString s = formText(id);
        const int semi = s.indexOf(';');
        if (semi >= 0) s = s.left(semi);
        if (obj->property("systemData").toBool())
            obj->setProperty("text", s + ' ');
        else
            obj->setProperty("caption", s);
    }
}

// Both buttons belong to `parent` and start with Polish texts; their ids take effect when
// TranslateForm is run on the dialog afterwards.
void PrzyciskiOkAnuluj(QWidget* parent, QPushButton*& ok, QPushButton*& anuluj, PrzyciskOk domyslny,
                       const char* okName, const char* anulujName)
{
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QString::fromLatin1(okName));
    setTextId(ok, 12);
    anuluj = new QPushButton(QStringLiteral("Anuluj"), parent);
    anuluj->setObjectName(QString::fromLatin1(anulujName));
    setTextId(anuluj, 13);
    if (domyslny == PrzyciskOk::Domyslny) {
        ok->setDefault(true);
    } else {
        // A push button in a QDialog is auto-default from the start, so Enter could press it; both
        // have to be switched off.
        ok->setAutoDefault(false);
        anuluj->setAutoDefault(false);
    }
}
