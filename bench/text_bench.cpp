// The text conversions of the three case modes on 1 MiB and 64 MiB of mixed
// French text, each beside memcpy of the same buffer. After Google
// Benchmark's own table, a second one gives every time as a multiple of
// memcpy's for the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "melvo_STR.h"
#include "text.h"

namespace {

// Counts UTF-16 code units, not bytes: 1,048,576 / 2 = 524,288 per MiB.
constexpr std::size_t kUnitsPerMiB = (1u << 20) / sizeof(char16_t);

// Words as a clipboard of French prose holds them: accented letters, capitals
// with and without accents, letters the routines leave alone, punctuation.
const char16_t* const kWords[] = {
    u"Le",
    u"chat",
    u"noir",
    u"dort",
    u"près",
    u"du",
    u"lycée",
    u"Où",
    u"ça",
    u"?",
    u"Là-bas",
    u"crème",
    u"brûlée",
    u"Noël",
    u"à",
    u"l'île",
    u"naïve",
    u"façade",
    u"ÉCOLE",
    u"NORMALE",
    u"été",
    u"jean-pierre",
    u"DUPONT",
    u"œuf",
    u"cœur",
    u"mañana",
    u"Ça",
    u"va",
    u"rez-de-chaussée",
    u"1er",
    u"mai",
    u"(paris)",
    u"l\u2019arc",
    u"déjà",
    u"très",
    u"bientôt",
    u"août",
    u"où",
    u"Ève",
    u"hôtel",
    u"garçon",
    u"fenêtre",
    u"2024",
    u"€",
    u"«",
    u"»",
    u"aujourd'hui",
    u"Ÿ",
    u"ÿ",
};
// The plain space fills four of the ten slots, so about 40% of the gaps are single spaces. After a
// tab or U+00A0 CapitalizeWords starts no new word.
const char16_t* const kGaps[] = {u" ",  u" ",    u" ",  u" ",   u", ",
                                 u". ", u"\r\n", u"\t", u" - ", u"\u00A0"};

// The fixed seed makes runs built with the same standard library measure the same text. The loop
// overshoots by at most 17 units (a 15-unit word and a 3-unit gap added when one unit was
// missing), so the 64 spare units prevent a reallocation. The final cut may fall inside a word.
std::u16string FrenchText(std::size_t units) {
    std::mt19937 random(20240501);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<std::size_t> gap(0, std::size(kGaps) - 1);
    std::u16string text;
    text.reserve(units + 64);
    while (text.size() < units) {
        text += kWords[word(random)];
        text += kGaps[gap(random)];
    }
    text.resize(units);
    return text;
}

// Builds the text for a size on first use and keeps it until the program ends. References to map
// elements stay valid when another size is added, so callers may hold on to the result.
const std::u16string& Source(std::size_t mebibytes) {
    static std::map<std::size_t, std::u16string> texts;
    auto& text = texts[mebibytes];
    if (text.empty()) {
        text = FrenchText(mebibytes * kUnitsPerMiB);
    }
    return text;
}

using Clock = std::chrono::steady_clock;

// Times only the conversion: the working text is refilled from the source
// before each round, as the clipboard read fills it in the program.
template <typename Convert>
void TimeConversion(benchmark::State& state, Convert convert) {
    const std::u16string& source = Source(static_cast<std::size_t>(state.range(0)));
    std::u16string work;
    for (auto _ : state) {
        // Outside the timed span, and needed in each round: without it the second round would
        // convert text that is already converted.
        work.assign(source);
        const auto start = Clock::now();
        convert(work);
        // Stands before the second clock reading so that the compiler cannot move the conversion's
        // stores past it.
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(work.data());
    }
    // Only the conversion's manual time divides these bytes, so the reported rate leaves out the
    // refill.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * source.size() * sizeof(char16_t)));
}

void Memcpy(benchmark::State& state) {
    const std::u16string& source = Source(static_cast<std::size_t>(state.range(0)));
    // Writing the zeros touches the target's pages before the clock starts; otherwise the first
    // round would also pay for page faults.
    std::u16string target(source.size(), u'\0');
    for (auto _ : state) {
        const auto start = Clock::now();
        std::memcpy(target.data(), source.data(), source.size() * sizeof(char16_t));
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * source.size() * sizeof(char16_t)));
}

// The calls as the program's case dispatch makes them.
void MajRemoveAccentsUpper(benchmark::State& state) {
    TimeConversion(state, [](std::u16string& text) {
        // The move hands the buffer over and gets it back, so no allocation or copy enters the
        // measured time.
        RemoveAccents(std::move(text), text);
        UpperCaseInPlace(text);
    });
}

void MinLowerCase(benchmark::State& state) {
    // This mode has no folding step, so accented letters stay and one routine is all that is
    // timed.
    TimeConversion(state, [](std::u16string& text) { LowerCaseInPlace(text); });
}

void CapRemoveAccentsCapitalize(benchmark::State& state) {
    TimeConversion(state, [](std::u16string& text) {
        RemoveAccents(std::move(text), text);
        // Passing the same string twice selects the in-place branch of CapitalizeWords, which
        // neither clears nor resizes.
        CapitalizeWords(text, text);
    });
}

// Prints, once every benchmark has run, each time beside memcpy's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Prints the usual rows, then keeps the shortest time per iteration for each benchmark and
    // size, so with repetitions the fastest one counts.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Leaves out aggregates such as mean and median, failed runs, and zero iterations, by
            // which the next step would divide.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            // Under manual timing this total is the sum of the times set by the loops, in seconds:
            // 0.5 s over 250 iterations gives 0.002 s.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const Key key{run.run_name.function_name, run.run_name.args};
            // emplace leaves an existing entry alone and reports whether the key is new. order_
            // records first appearance, because the map itself sorts by name.
            auto [at, added] = best_.emplace(key, seconds);
            if (added) {
                order_.push_back(key);
            } else {
                at->second = std::min(at->second, seconds);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %8s %12s %12s %8s\n", "conversion", "MiB", "time (ms)", "memcpy (ms)",
                    "ratio");
        for (const Key& key : order_) {
            // Looks up the baseline by function name and the same size, so renaming Memcpy would
            // empty this table. When a filter excludes Memcpy, its rows are skipped.
            const auto baseline = best_.find(Key{"Memcpy", key.second});
            if (baseline == best_.end()) {
                continue;
            }
            const double seconds = best_[key];
            // With 0.003 s against 0.001 s the row shows 3.000, 1.000 and 3.00x; Memcpy's own row
            // shows 1.00x.
            std::printf("%-34s %8s %12.3f %12.3f %7.2fx\n", key.first.c_str(), key.second.c_str(),
                        seconds * 1e3, baseline->second * 1e3, seconds / baseline->second);
        }
        std::fflush(stdout);
    }

  private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, double> best_;
    std::vector<Key> order_;
};

// The argument is the size in MiB that the benchmarks read with state.range(0). UseManualTime is
// required for the times they set themselves to count.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The registration order sets the order of the rows, but the ratios do not depend on it, since
// they are computed after the last run.
BENCHMARK(Memcpy)->Apply(Sizes);
BENCHMARK(MajRemoveAccentsUpper)->Apply(Sizes);
BENCHMARK(MinLowerCase)->Apply(Sizes);
BENCHMARK(CapRemoveAccentsCapitalize)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // Removes the library's own flags from argv, so whatever remains is unknown and ends the
    // program before any text is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Also fills the cache, so the 1 MiB benchmarks reuse this very text.
    const std::u16string& sample = Source(1);
    const auto accented = std::count_if(sample.begin(), sample.end(), [](char16_t c) {
        // Small letters only: É, Ç, œ and ñ occur in the text but are not counted, as
        // RemoveAccents leaves them unchanged.
        return std::u16string_view(u"àâäçèéêëîïôöùûü").find(c) != std::u16string_view::npos;
    });
    std::printf(
        "text: mixed French, %.1f%% of its code units are among the fifteen accented letters\n",
        100.0 * static_cast<double>(accented) / static_cast<double>(sample.size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
