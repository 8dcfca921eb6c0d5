#pragma once
// What a user reads on a form: walks the form's title, labels, buttons, check
// and radio boxes, group boxes, tabs, column titles, menus and actions, and
// names every caption that is "?" (a text id missing from the language file)
// or empty where a caption is due (a widget with a text id, a tab, a menu
// item, the title of a form), a caption cut short (a bracket left open), a
// title (of a form, tab, group box or column) that reads as a label (a colon
// or blank at its end; outside Polish, a small first letter), two columns of
// one list with the same title, and, on a form that is shown, a label, tab,
// column title, row number or value in sight that has less room than its
// text needs.

#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// One line per fault: "<form>/<object name or class>: <what>". With
// `polishLettersAreFaults` (a form in another interface language), a caption
// holding a letter only Polish uses (ą, ć, ę, ł, ń, ś, ź, ż, ó) is named too: a
// built-in text that was not translated. Links (TKXLink) show data and are
// left out of that check.
QStringList MissingCaptions(QWidget* form, bool polishLettersAreFaults = false);

}  // namespace testing_support
