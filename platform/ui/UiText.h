#pragma once
// Texts of the platform widgets in the interface language. The program's
// translator (common/Translate.h) installs itself here; without it the Polish
// source text is used.

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

void setTranslator(std::function<QString(const QString& text, int id)> translator);
// The text of `id`, `text` (the Polish source) when no translator is installed.
QString Translate(const QString& text, int id);

// The interface language ("PL" until the program installs its own answer).
void setLanguageSource(std::function<QString()> source);
QString interfaceLanguage();

// Money and floating numbers with two decimals in the program's money format
// (common/Money.h installs it); without it "1234.56".
void setMoneyFormatter(std::function<QString(const QVariant& value)> formatter);
QString formatMoney(const QVariant& value);

}  // namespace platform
