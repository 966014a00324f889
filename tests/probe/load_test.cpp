// Veltrane.exe under load, under Wine: many runs at once on one clipboard and
// one settings file, and a clipboard text of 64 MiB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../hex_text.h"
#include "case_conversion.h"
#include "multi_run.h"
#include "probe_tools.h"
#include "program_copy.h"
#include "text.h"

namespace {

// The reference for what one run should leave on the clipboard: the mode is applied to the local
// copy in place, and only then are the blanks at both ends cut. The trimmed part is copied into a
// string of its own because text goes away when the function returns.
std::u16string Converted(const std::u16string& mode, std::u16string text) {
    ConvertCase(mode, text);
    return std::u16string(TrimView(text));
}

// Every text that runs in these modes can leave on the clipboard, starting
// from start: a run may read what another run has just written.
std::set<std::u16string> ReachableResults(const std::u16string& start,
                                          const std::vector<std::u16string>& modes) {
    // A worklist search: each text taken from pending is put through every mode, and what comes
    // out is looked at in turn. start itself is not put in the results, so a clipboard that no run
    // has changed does not pass, unless some mode gives that same text back.
    std::set<std::u16string> results;
    std::vector<std::u16string> pending = {start};
    while (!pending.empty()) {
        // A copy, because pop_back destroys the element on the next line.
        const std::u16string text = pending.back();
        pending.pop_back();
        for (const std::u16string& mode : modes) {
            std::u16string result = Converted(mode, text);
            // Only a text not met before goes back to pending. Without this test the search would
            // never end, as conversions can lead back to earlier texts. insert has taken its own
            // copy, so result may be moved afterwards.
            if (results.insert(result).second) {
                pending.push_back(std::move(result));
            }
        }
    }
    return results;
}

// The modes are dealt out in turn by i % 3, so of the 32 runs MAJ and MIN get 11 each and CAP gets
// 10. Each run may end in one of two ways: converted with exit code 0, or one error report with
// exit code 1 because another process had the clipboard open.
TEST(Load, ThirtyTwoRunsAtOnceShareOneClipboardAndOneSettingsFile) {
    constexpr std::size_t kRuns = 32;
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    // The [PERSO] entries have nothing to do with the case modes; they are here to be found again
    // after all the rewrites.
    program.WriteIni(
        "[PERSO]\r\nclef=valeur gardee\r\nautre=2\r\n"
        "[OPTIONS]\r\nCASSE=MIN\r\n");
    const std::u16string before = u" \t l'été à Paris, ÉCOLE-primaire.jean œuf ÿ\r\nnoël \t\r\n";
    ASSERT_TRUE(probe::PutText(before));

    const std::vector<std::u16string> modes = {u"MAJ", u"MIN", u"CAP"};
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < kRuns; ++i) {
        lines.push_back(program.CommandLine(u" " + modes[i % modes.size()]));
    }

    // The 180000 ms are for the whole group, not for each run.
    const probe::MultiRunResult all = probe::RunAllAtOnce(program.Exe(), lines, 180000);

    // When a start has failed, no process was resumed and the outcomes hold only their default
    // values, so the test must stop here.
    ASSERT_EQ(all.startError, 0u);
    std::set<std::u16string> convertedModes;
    std::size_t reported = 0;
    for (std::size_t i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i) + " " + probe::UnitsToUtf8(lines[i]));
        const probe::ProcessOutcome& run = all.outcomes[i];
        ASSERT_FALSE(run.timedOut) << "still running at the end of the wait";
        if (run.exitCode == 0) {
            // The message is built only when the expectation fails, and dialogs is then not empty,
            // so front() has an element to give.
            EXPECT_TRUE(run.dialogs.empty()) << probe::UnitsToUtf8(run.dialogs.front().caption)
                                             << " " << probe::UnitsToUtf8(run.dialogs.front().text);
            convertedModes.insert(modes[i % modes.size()]);
        } else if (run.exitCode == 1) {
            ++reported;
            // ASSERT rather than EXPECT, because the next check reads dialogs[0].
            ASSERT_EQ(run.dialogs.size(), 1u) << "an exit code 1 comes with one report";
            // SystemText cuts the final period of the system's message, so it is added again here.
            EXPECT_TRUE(IsErrorReport(run.dialogs[0], u"EClipboardException",
                                      u"Impossible d'ouvrir le Presse-papiers : " +
                                          SystemText(ERROR_ACCESS_DENIED) + u"."));
        } else {
            ADD_FAILURE() << "exit code 0x" << std::hex << run.exitCode;
        }
    }
    std::cout << "[ load     ] " << kRuns - reported << " runs converted, " << reported
              << " reported a busy clipboard\n";
    // The checks below compare with what successful runs did, and need at least one of them.
    ASSERT_FALSE(convertedModes.empty()) << "no run converted the clipboard";

    const probe::ClipboardContent after = probe::ReadClipboard();
    ASSERT_TRUE(after.text.has_value());
    // The order in which the runs got the clipboard is unknown, so the text has to be one of the
    // reachable ones rather than one fixed text.
    EXPECT_EQ(ReachableResults(before, modes).count(*after.text), 1u)
        << HexUnits(*after.text) << " is no text that these runs can produce";

    // Each run reads, changes and rewrites the whole file: if two of these
    // interleave, the entries the later one did not read are lost.
    const std::string ini = program.IniBytes().value_or("(no file)");
    EXPECT_EQ(program.IniValue(L"PERSO", L"clef"), u"valeur gardee") << ini;
    EXPECT_EQ(program.IniValue(L"PERSO", L"autre"), u"2") << ini;
    // This entry was not in the file written above, so it has to come from the runs.
    EXPECT_EQ(program.IniValue(L"AIDE", L"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP") << ini;
    const auto stored = program.IniValue(L"OPTIONS", L"CASSE");
    ASSERT_TRUE(stored.has_value()) << ini;
    // Runs that reported an error are not in convertedModes, so a mode that only such runs asked
    // for is not accepted here.
    EXPECT_EQ(convertedModes.count(*stored), 1u)
        << HexUnits(*stored) << " is the mode of no run that converted\n"
        << ini;
}

// French text with every kind of code unit the conversions treat apart:
// accented small and capital letters, œ and ÿ, word separators, tabs, CR LF,
// no-break spaces, other planes; blanks at both ends.
std::u16string MixedFrenchText(std::size_t units) {
    static constexpr std::u16string_view kWords[] = {
        u"café",   u"crème",        u"École",      u"ÉCOLE",     u"œuf",  u"ÿ",     u"l'été",
        u"à",      u"Paris",        u"ça",         u"GARÇON",    u"noël", u"naïve", u"où",
        u"déjà",   u"forêt",        u"île",        u"mûr",       u"Über", u"über",  u"hôtel",
        u"PÂQUES", u"jean-pierre",  u"le",         u"dupont.le", u"chat", u"ÀÉÎÕÜ", u"àáâãäå",
        u"2024",   u"\u03B1\u03B2", u"\U0001F600", u"x\u00A0y",  u"çà",   u"MiXtE"};
    static constexpr std::u16string_view kSeparators[] = {
        u" ",        u" ",  u" ",  u"  ", u"-",      u".",   u", ",    u"\r\n",
        u"\r\n\r\n", u"\t", u"\n", u"\r", u"\u00A0", u" ; ", u"\u2019"};
    const std::u16string_view head = u" \t\r\n  ";
    const std::u16string_view tail = u"  \r\n\t ";
    std::u16string text;
    text.reserve(units);
    // head and tail are six units each, so units must be at least 12 for both to fit; below 6 the
    // subtraction further down would wrap around.
    text += head;
    // A fixed start value gives the same text on every run of the test, so a failure can be
    // repeated. The state wraps modulo 2^32, and the shift drops the low bits, which repeat after
    // short periods in a generator of this kind.
    std::uint32_t state = 12345;
    auto next = [&state](std::size_t bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::size_t>(state >> 8) % bound;
    };
    while (text.size() < units - tail.size()) {
        text += kWords[next(std::size(kWords))];
        text += kSeparators[next(std::size(kSeparators))];
    }
    // The loop may run past the mark, so the last word or separator is cut to leave room for the
    // tail. With units at 100 the text is cut to 94 and the tail brings it to 100. The cut may
    // fall inside a surrogate pair or between CR and LF.
    text.resize(units - tail.size());
    text += tail;
    return text;
}

// Shows up to 16 units of each text around the first place where they differ, starting 8 units
// before it: a difference at 100 shows 92 to 107, one at 5 starts from 0. When one text is the
// beginning of the other, the place is the length of the shorter one.
std::string FirstDifference(const std::u16string& actual, const std::u16string& expected) {
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(a - actual.begin());
    const std::size_t from = at > 8 ? at - 8 : 0;
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + ": actual " +
           HexUnits(std::u16string_view(actual).substr(std::min(from, actual.size()), 16)) +
           " expected " +
           HexUnits(std::u16string_view(expected).substr(std::min(from, expected.size()), 16));
}

TEST(Load, SixtyFourMebibyteTextInEachMode) {
    constexpr std::size_t kUnits = 64u * 1024 * 1024 / sizeof(char16_t);
    const std::u16string text = MixedFrenchText(kUnits);
    ASSERT_EQ(text.size(), kUnits);

    // The text is built once, but each mode gets a new program copy and a freshly filled
    // clipboard, so no mode works on the result of another.
    for (const std::u16string mode : {u"MAJ", u"MIN", u"CAP"}) {
        SCOPED_TRACE("mode " + probe::UnitsToUtf8(mode));
        ProgramCopy program;
        ASSERT_TRUE(program.Copied());
        ASSERT_TRUE(probe::PutText(text));

        // Called directly and not through program.Run, whose limit of 60000 ms is shorter.
        const probe::RunResult run = probe::RunAndCloseDialogs(
            program.Exe(), program.CommandLine(u" " + mode), probe::CloseBy::Ok, 180000);

        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0u);
        for (const probe::Dialog& dialog : run.dialogs) {
            ADD_FAILURE() << "[" << probe::UnitsToUtf8(dialog.caption) << "] "
                          << probe::UnitsToUtf8(dialog.text);
        }
        std::optional<std::u16string> after = probe::ReadClipboard().text;
        ASSERT_TRUE(after.has_value());
        const std::u16string expected = Converted(mode, text);
        // Compared by hand, as EXPECT_EQ would print both texts of some 32 million units when they
        // differ.
        if (*after != expected) {
            ADD_FAILURE() << FirstDifference(*after, expected);
        }
        EXPECT_EQ(program.IniValue(L"OPTIONS", L"CASSE"), mode);
    }
}

}  // namespace
