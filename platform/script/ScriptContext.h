#pragma once
// The host's side of a formula: every identifier and call the interpreter
// does not know itself (anything but the block's variables, True and False)
// is passed here. A context that knows a name returns true and writes `out`;
// `out` arrives empty, so a name the context accepts without giving a value
// yields an empty value. Returning false makes the formula fail with
// "unknown identifier" / "unknown function". Names arrive as the formula
// writes them; identifiers are case-insensitive, so compare them ignoring case.
//
// A handler may throw ScriptError (or any std::exception); the formula then
// fails with that message at the position of the identifier or call.

#include "platform/script/Value.h"

#include <QString>
#include <vector>

namespace script {

class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    // A name written without parentheses: Szer, m2, Ug.
    virtual bool getIdentifier(const QString& name, Value& out)
    {
        (void)name; (void)out;
        return false;
    }
    // A name written with parentheses: m2('A'), round(x), warning('text').
    // Arguments are evaluated left to right and given in written order.
    virtual bool callFunction(const QString& name, const std::vector<Value>& args, Value& out)
    {
        (void)name; (void)args; (void)out;
        return false;
    }
};

} // namespace script
