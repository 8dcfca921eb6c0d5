#pragma once
// The text and number functions that feature and window formulas may call:
//   round(x)                   nearest integer, halves to the even neighbour (64-bit integer)
//   trunc(x)                   fraction dropped towards zero (64-bit integer)
//   strcopy(text, start, n)    n characters of text from the 1-based position start
//   strpos(part, text)         1-based position of part in text, 0 when absent
// They are not built into the interpreter: a context that offers them calls
// this first, so contexts without them (document add-ons) leave the names to
// their own lookup.

#include "platform/script/Value.h"

#include <QString>
#include <vector>

namespace script {

// True when `name` (any letter case) is one of the functions above; `out`
// then holds its value. Throws ScriptError on a wrong argument count or an
// argument that is not a number where one is needed.
bool callStandardFunction(const QString& name, const std::vector<Value>& args, Value& out);

} // namespace script
