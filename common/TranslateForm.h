#pragma once
// Translating whole forms and reports, and the house style of forms.

#include <QWidget>

class QPushButton;

// Applies the house style, then (outside "PL") translates the form's title
// and every child widget, action and item-view header that carries a text id
// (see common/Translate.h). A value "caption;hint" gives a tool button or an
// action both; other widgets get the caption. A missing key gives "?".
void TranslateForm(QWidget* form);

// Outside "PL": every object of the report tree with a text id gets the text
// (cut before ';', "?" when missing) as its "caption" property, or, when its
// "systemData" property is true, as its "text" property followed by a blank.
void TranslateReport(QObject* report);

// House style: every TKXPanel placed at the top of its form (property
// "align" = alTop) gets the colour $F2B171 with a horizontal gradient of -50.
void StyleComponents(QWidget* form);

// A dialog's "OK" (text 12) and "Anuluj" (13) buttons, named `okName` and
// `anulujName`; the caller connects them. With Domyslny, OK is the dialog's
// default button; with BezDomyslnego, neither takes Enter by default.
enum class PrzyciskOk { BezDomyslnego, Domyslny };
void PrzyciskiOkAnuluj(QWidget* parent, QPushButton*& ok, QPushButton*& anuluj,
                       PrzyciskOk domyslny = PrzyciskOk::BezDomyslnego, const char* okName = "OK_Btn",
                       const char* anulujName = "Anuluj_Btn");
