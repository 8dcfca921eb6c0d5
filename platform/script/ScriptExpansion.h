#pragma once
// Inclusion of named scripts into a formula. A call
//     skrypt('name');
// (written in exactly this letter case, up to and including the next ";") is
// replaced everywhere in the text, in any letter case, by the text of the
// script, whose own calls are expanded first. A script that is not found
// becomes the statement  warning('Nie znaleziono skryptu "name"');
// An empty name is replaced by nothing.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace script {

// The text of a script by name, or nullopt when there is no such script.
using ScriptLookup = std::function<std::optional<QString>(const QString& name)>;

// Returns the expanded text. Throws ScriptError when a call has no ";" or no
// ")", when scripts include themselves directly or in a circle, or when the
// expansion grows beyond `maxLength` characters.
QString expandScripts(const QString& text, const ScriptLookup& lookup, int maxLength = 1'000'000);

// A script call of the given text and where its expansion lies in the
// expanded text (scripts the script includes lie inside its span).
struct ExpandedSpan {
    QString name;
    qsizetype start = 0;         // in the expanded text
    qsizetype length = 0;
    qsizetype sourceStart = 0;   // the call in the given text
    qsizetype sourceLength = 0;
};

// The same, also giving the spans of the calls it replaced in the given
// text, in the order they lie in the expanded text.
QString expandScripts(const QString& text, const ScriptLookup& lookup, std::vector<ExpandedSpan>& spans,
                      int maxLength = 1'000'000);

} // namespace script
