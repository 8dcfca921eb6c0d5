// A typical feature formula: a block of ten statements with three identifier
// lookups, run on a parsed formula, through the per-text cache, and as its
// first evaluation (parsed, then run: the cache emptied before each).

#include "platform/script/Interpreter.h"

#include <benchmark/benchmark.h>

namespace {

const QString Formula = QStringLiteral(
    "var a, b: Double; n: Integer;\n"
    "begin\n"
    "  a := Szer / 1000;\n"
    "  b := Wys / 1000;\n"
    "  n := 2;\n"
    "  if a * b > 1.5 then n := n + 1;\n"
    "  Result := a * b * n;\n"
    "  if Ug < 1.1 then Result := Result * 1.05;\n"
    "  Result := Result + 0.25;\n"
    "  a := a + b;\n"
    "  Result := Result + a * 2;\n"
    "  if Result > 100 then Result := 100\n"
    "end;");

class SashContext : public script::ScriptContext {
public:
    // Names are compared without regard to case, so Szer in the formula finds szer here. An
    // identifier added to Formula needs its own branch, as other names leave the output as it
    // came.
    bool getIdentifier(const QString& name, script::Value& out) override
    {
        if (name.compare(QLatin1String("szer"), Qt::CaseInsensitive) == 0) out = script::Value::fromInt(1200);
        else if (name.compare(QLatin1String("wys"), Qt::CaseInsensitive) == 0) out = script::Value::fromInt(1400);
        else if (name.compare(QLatin1String("ug"), Qt::CaseInsensitive) == 0) out = script::Value::fromDouble(1.0);
        return true;
    }
};

void BM_ParsedFormula(benchmark::State& state)
{
    script::Interpreter interpreter;
    SashContext context;
    // Parsed once ahead of the loop, so only running is timed.
    const auto program = interpreter.compile(Formula);
    for (auto _ : state) {
        for (int i = 0; i < 100'000; ++i) benchmark::DoNotOptimize(interpreter.run(*program, context));
    }
    // A rate, inverted, gives seconds per evaluation: 100,000 runs in 0.2 s show as 2
    // microseconds. The factor must equal the inner loop's count.
    state.counters["per_eval"] = benchmark::Counter(100'000.0 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParsedFormula)->Unit(benchmark::kMillisecond);

void BM_CachedByText(benchmark::State& state)
{
    // The interpreter outlives the iterations, and its cache with it.
    script::Interpreter interpreter;
    SashContext context;
    for (auto _ : state) {
        for (int i = 0; i < 100'000; ++i) benchmark::DoNotOptimize(interpreter.evaluate(Formula, context));
    }
    state.counters["per_eval"] = benchmark::Counter(100'000.0 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedByText)->Unit(benchmark::kMillisecond);

void BM_FirstByText(benchmark::State& state)
{
    script::Interpreter interpreter;
    SashContext context;
    for (auto _ : state) {
        // Ten times fewer rounds than above, with the counter's factor reduced to match. Emptying
        // the cache is part of the measured time.
        for (int i = 0; i < 10'000; ++i) {
            interpreter.clearCache();
            benchmark::DoNotOptimize(interpreter.evaluate(Formula, context));
        }
    }
    state.counters["per_eval"] = benchmark::Counter(10'000.0 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstByText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
