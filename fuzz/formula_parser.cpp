// Feeds arbitrary text to the formula interpreter: script inclusion, parsing
// and running against a context that answers every name. Any outcome other
// than a value or a ScriptError (a crash, a hang, a sanitizer report) is a bug.
// fuzz-link: platform_script_core

#include "platform/script/Interpreter.h"
#include "platform/script/ScriptExpansion.h"
#include "platform/script/StandardFunctions.h"

#include <cstddef>
#include <cstdint>

namespace {

class AnswerAll : public script::ScriptContext {
public:
    bool getIdentifier(const QString& name, script::Value& out) override
    {
        if (name.size() % 3 == 0) out = script::Value::fromInt(name.size());
        else if (name.size() % 3 == 1) out = script::Value::fromString(name);
        return true;   // other names: no value
    }
    bool callFunction(const QString& name, const std::vector<script::Value>& args, script::Value& out) override
    {
        if (script::callStandardFunction(name, args, out)) return true;
        if (!args.empty()) out = args.back();
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    script::Limits limits;
    limits.maxSteps = 20'000;
    limits.maxTextLength = 100'000;
    AnswerAll context;
    try {
        // Scripts: "self" is the input itself, "two" a constant, others missing.
        const QString expanded = script::expandScripts(text, [&](const QString& name) -> std::optional<QString> {
            if (name == QLatin1String("self")) return text;
            if (name == QLatin1String("two")) return QStringLiteral("2");
            return std::nullopt;
        }, 100'000);
        const auto program = script::parseFormula(expanded, limits);
        const script::Value v = script::runFormula(*program, context, limits);
        (void)v.toString();
    } catch (const script::ScriptError&) {
    }
    return 0;
}
