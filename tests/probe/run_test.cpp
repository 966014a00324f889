// Veltrane.exe end to end, under Wine: the real clipboard, the real settings
// file beside a copy of the program, the real dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "../hex_text.h"
#include "probe_tools.h"
#include "program_copy.h"

using namespace std::string_literals;

namespace {

// For runs started without ProgramCopy, which has its own limit.
constexpr DWORD kRunTimeoutMs = 60000;

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string DialogsOf(const probe::RunResult& run) {
    std::string all;
    for (const auto& dialog : run.dialogs) {
        all += "[" + probe::UnitsToUtf8(dialog.caption) + "] " + probe::UnitsToUtf8(dialog.text) +
               "\n";
    }
    return all;
}

// Having nullopt for a file that cannot be opened lets a before-and-after comparison also cover a
// file that was absent and must stay so.
std::optional<std::string> FileBytes(const std::u16string& path) {
    std::ifstream in(probe::UnitsToUtf8(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A conversion: clipboard text before, mode source, clipboard text after, mode stored after.
struct ConversionCase {
    // Appended directly to the quoted program path, so the separating blank or tab is part of the
    // value.
    std::u16string args;
    // With nullopt no settings file is written before the run.
    std::optional<std::string> iniBefore;
    std::u16string before;
    std::u16string after;
    std::u16string storedMode;
};

// A failed ASSERT leaves this function only, so the caller's loop still reaches the remaining
// cases, each with a fresh copy.
void ExpectConversion(const ConversionCase& c) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    if (c.iniBefore) {
        program.WriteIni(*c.iniBefore);
    }
    ASSERT_TRUE(probe::PutText(c.before));

    const probe::RunResult run = program.Run(c.args);

    ASSERT_FALSE(run.timedOut) << DialogsOf(run);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.dialogs.empty()) << DialogsOf(run);
    const probe::ClipboardContent content = probe::ReadClipboard();
    ASSERT_TRUE(content.text.has_value());
    // Compared as hex, so that blanks, no-break spaces and lone surrogates can be told apart in a
    // failure message.
    EXPECT_EQ(HexUnits(*content.text), HexUnits(c.after));
    // Expected after every conversion, also when there was no settings file before.
    EXPECT_EQ(program.IniValue(L"AIDE", L"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    const auto stored = program.IniValue(L"OPTIONS", L"CASSE");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(HexUnits(*stored), HexUnits(c.storedMode))
        << program.IniBytes().value_or("(no file)");
}

TEST(Run, ConvertsTheClipboardByTheMode) {
    // The trace prints the index, so the numbers in the comments must follow the order of the
    // rows. Expected texts pin the letter rules: upper case turns é and è into plain E but leaves
    // É, œ and ÿ alone (0, 1), and lower case leaves É and Ç (2). CAP starts a word after a blank,
    // a hyphen or a full stop, but not after a tab (3) or an apostrophe, and drops accents inside
    // words too: l'été becomes L'ete (4).
    const ConversionCase cases[] = {
        /* 0: no argument, no settings file */
        {u"", std::nullopt, u"café crème", u"CAFE CREME", u"MAJ"},
        /* 1 */ {u" MAJ", std::nullopt, u"École œuf ÿ", u"ÉCOLE œUF ÿ", u"MAJ"},
        /* 2 */ {u" MIN", std::nullopt, u"ÉCOLE Ça VA été", u"École Ça va été", u"MIN"},
        /* 3 */
        {u" CAP", std::nullopt, u"jean-pierre DUPONT.le chat\tnoir",
         u"Jean-Pierre Dupont.Le Chat\tnoir", u"CAP"},
        /* 4 */ {u" CAP", std::nullopt, u"l'été à paris", u"L'ete A Paris", u"CAP"},
        /* 5: stored mode used without an argument */
        {u"", "[OPTIONS]\r\nCASSE=MIN\r\n", u"ABC", u"abc", u"MIN"},
        /* 6: modes that are neither MIN nor CAP take the upper-case road, stored as given */
        {u" min", std::nullopt, u"été", u"ETE", u"min"},
        /* 7 */ {u" Maj", std::nullopt, u"été", u"ETE", u"Maj"},
        /* 8 */ {u" cap", std::nullopt, u"été", u"ETE", u"cap"},
        /* 9 */ {u" \" MIN\"", std::nullopt, u"été", u"ETE", u" MIN"},
        /* 10: a quoted blank is a mode of one blank */
        {u" \" \"", std::nullopt, u"été", u"ETE", u" "},
        /* 11: only the first argument counts */
        {u" MIN CAP", std::nullopt, u"ABC DEF", u"abc def", u"MIN"},
        /* 12: nothing but a pair of quotes: the stored mode */
        {u" \"\"", "[OPTIONS]\r\nCASSE=CAP\r\n", u"un deux", u"Un Deux", u"CAP"},
        /* 13: a quote and CAP at the very end */
        {u" \"CAP", std::nullopt, u"un deux", u"Un Deux", u"CAP"},
        /* 14: no-break space glues MIN to the path: no argument */
        {u"\u00A0MIN", "[OPTIONS]\r\nCASSE=CAP\r\n", u"un deux", u"Un Deux", u"CAP"},
        /* 15: the argument beats the stored mode */
        {u" MIN", "[OPTIONS]\r\nCASSE=CAP\r\n", u"UN DEUX", u"un deux", u"MIN"},
        /* 16: trimming at both ends only; no-break spaces stay */
        {u" MAJ", std::nullopt, u" \t\r\n a b \r\n\t ", u"A B", u"MAJ"},
        /* 17 */ {u" MAJ", std::nullopt, u"\u00A0a\u00A0", u"\u00A0A\u00A0", u"MAJ"},
        /* 18: only blanks and line breaks */
        {u" MAJ", std::nullopt, u" \t\r\n ", u"", u"MAJ"},
        /* 19: a NUL ends the text that is read */
        {u" MAJ", std::nullopt, u"abc\0def"s, u"ABC", u"MAJ"},
        /* 20: lone surrogates and other planes pass */
        {u" MAJ", std::nullopt,
         u"a\xD800"
         u"b\xDC00"
         u"\xD83D\xDE00",
         u"A\xD800"
         u"B\xDC00"
         u"\xD83D\xDE00",
         u"MAJ"},
        /* 21: a tab separates arguments */
        {u"\tMIN", std::nullopt, u"AB", u"ab", u"MIN"},
        /* 22: MI"N" is MIN */
        {u" MI\"N\"", std::nullopt, u"AB", u"ab", u"MIN"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Hex again, because several argument strings differ only in blanks, tabs or quotes.
        SCOPED_TRACE("case " + std::to_string(i) + " args " + HexUnits(cases[i].args));
        ExpectConversion(cases[i]);
    }
}

TEST(Run, KeepsOtherSectionsAndRestoresTheHelpEntry) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    // One file covers four outcomes: a foreign section and a foreign key beside CASSE must
    // survive, the altered help entry must be put back, and the stored MIN must give way to the
    // argument CAP.
    program.WriteIni(
        "[PERSO]\r\nclef=valeur\r\n[AIDE]\r\nOPTIONS DISPONIBLES=modifié\r\n[OPTIONS]\r\n"
        "CASSE=MIN\r\nautre=1\r\n");
    ASSERT_TRUE(probe::PutText(u"ABC"));
    const probe::RunResult run = program.Run(u" CAP");
    EXPECT_EQ(run.exitCode, 0u) << DialogsOf(run);
    // Comparing the optional itself makes a missing text fail the check instead of being
    // dereferenced.
    EXPECT_EQ(probe::ReadClipboard().text, u"Abc");
    EXPECT_EQ(program.IniValue(L"PERSO", L"clef"), u"valeur");
    EXPECT_EQ(program.IniValue(L"OPTIONS", L"autre"), u"1");
    EXPECT_EQ(program.IniValue(L"AIDE", L"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    EXPECT_EQ(program.IniValue(L"OPTIONS", L"CASSE"), u"CAP");
}

TEST(Run, NextRunWithoutArgumentRepeatsTheMode) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    ASSERT_TRUE(probe::PutText(u"ABC"));
    EXPECT_EQ(program.Run(u" MIN").exitCode, 0u);
    // Capitals tell the modes apart on the second run: the default MAJ would leave DEF and CAP
    // would give Def, so def can only come from the stored MIN.
    ASSERT_TRUE(probe::PutText(u"DEF"));
    EXPECT_EQ(program.Run(u"").exitCode, 0u);
    EXPECT_EQ(probe::ReadClipboard().text, u"def");
}

TEST(Run, UnquotedPathWithABlankGivesItsTailAsTheMode) {
    ProgramCopy program(u"Mon Outil");
    ASSERT_TRUE(program.Copied());
    ASSERT_TRUE(probe::PutText(u"été"));
    // The bare path is the whole command line. It breaks at the blank in "Mon Outil", so the rest,
    // Outil\Veltrane.exe, counts as the first argument. Being neither MIN nor CAP, it converts to
    // upper case and is stored as given.
    const probe::RunResult run = program.RunRaw(program.Exe());
    EXPECT_EQ(run.exitCode, 0u) << DialogsOf(run);
    EXPECT_EQ(probe::ReadClipboard().text, u"ETE");
    EXPECT_EQ(program.IniValue(L"OPTIONS", L"CASSE"), u"Outil\\Veltrane.exe");
}

TEST(Run, RenamedCopyTakesItsTitleAndSettingsFileFromItsName) {
    ProgramCopy program(u"", u"conv.beta.exe", u"conv.beta.INI");
    ASSERT_TRUE(program.Copied());
    // Only this file holds an empty mode: any other would give MAJ and no dialog.
    const std::string emptyMode = "[OPTIONS]\r\nCASSE=\r\n";
    program.WriteIni(emptyMode);
    ASSERT_TRUE(probe::PutText(u"ABC"));

    const probe::RunResult refused = program.Run(u"");
    EXPECT_EQ(refused.exitCode, 0u);
    ASSERT_EQ(refused.dialogs.size(), 1u) << DialogsOf(refused);
    // Cut at the first dot; the first letter keeps its case.
    EXPECT_EQ(refused.dialogs[0].caption, u"conv");
    EXPECT_EQ(refused.dialogs[0].text, u"Argument vide !");
    // A refused run writes nothing, not even the help entry.
    EXPECT_EQ(program.IniBytes(), emptyMode);

    const probe::RunResult run = program.Run(u" MIN");
    EXPECT_EQ(run.exitCode, 0u) << DialogsOf(run);
    EXPECT_EQ(probe::ReadClipboard().text, u"abc");
    EXPECT_EQ(program.IniValue(L"OPTIONS", L"CASSE"), u"MIN");
    EXPECT_EQ(program.IniValue(L"AIDE", L"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    // The wrong names to rule out: the usual fixed name, the name cut at its first dot as in the
    // caption, and the full file name with the extension added.
    for (const char16_t* other : {u"Veltrane.INI", u"conv.INI", u"conv.beta.exe.INI"}) {
        EXPECT_EQ(FileBytes(program.Beside(other)), std::nullopt) << probe::UnitsToUtf8(other);
    }
}

TEST(Run, PictureOnlyClipboardEndsWithAnEmptyText) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    ASSERT_TRUE(probe::PutBitmap());
    const probe::RunResult run = program.Run(u" MAJ");
    EXPECT_EQ(run.exitCode, 0u) << DialogsOf(run);
    const probe::ClipboardContent content = probe::ReadClipboard();
    // The text must be present and empty; nullopt would mean that no text was put and fails here.
    EXPECT_EQ(content.text, u"");
    // Both are checked because the system offers a CF_BITMAP derived from a CF_DIB, so either one
    // would betray a picture left behind.
    EXPECT_FALSE(content.HasFormat(CF_DIB));
    EXPECT_FALSE(content.HasFormat(CF_BITMAP));
    EXPECT_EQ(program.IniValue(L"OPTIONS", L"CASSE"), u"MAJ");
}

TEST(Run, EmptyStoredModeShowsArgumentVideHoweverItIsClosed) {
    const struct {
        probe::CloseBy closeBy;
        const char* name;
    } ways[] = {{probe::CloseBy::Ok, "OK"},
                {probe::CloseBy::Enter, "Enter"},
                {probe::CloseBy::Escape, "Esc"},
                {probe::CloseBy::CloseButton, "close button"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ProgramCopy program;
        ASSERT_TRUE(program.Copied());
        // The key exists but is empty. That is not the same as a missing key, which leads to MAJ
        // as in case 0 of the conversions.
        const std::string ini = "[OPTIONS]\r\nCASSE=\r\n";
        program.WriteIni(ini);
        ASSERT_TRUE(probe::PutText(u"texte intact"));

        const probe::RunResult run = program.Run(u"", way.closeBy);

        // Checked first, because a dialog that ignores this way of closing keeps the program
        // running until the time limit.
        ASSERT_FALSE(run.timedOut) << "the dialog was not closed by " << way.name;
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.dialogs.size(), 1u) << DialogsOf(run);
        EXPECT_EQ(run.dialogs[0].caption, u"Veltrane");
        EXPECT_EQ(run.dialogs[0].text, u"Argument vide !");
        EXPECT_EQ(probe::ReadClipboard().text, u"texte intact");
        EXPECT_EQ(program.IniBytes(), ini);
    }
}

// Another process holds the clipboard open for the whole run.
class HeldClipboard {
  public:
    // Starts the probe command in its own process and passes it the names of two events: one tells
    // us that the clipboard is taken, the other tells it to let go. Both exist before the process
    // starts, so it can find them by name at once.
    HeldClipboard() {
        // Process id and tick count keep test programs that run at the same time from sharing
        // events.
        const std::string id =
            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
        const std::u16string heldName = probe::Utf8ToUnits("veltrane-held-" + id);
        const std::u16string releaseName = probe::Utf8ToUnits("veltrane-release-" + id);
        held_ = CreateEventW(nullptr, TRUE, FALSE, Wide(heldName));
        release_ = CreateEventW(nullptr, TRUE, FALSE, Wide(releaseName));
        const std::u16string probePath = probe::WinePath(VELTRANE_PROBE);
        std::u16string commandLine =
            u"\"" + probePath + u"\" hold 60000 " + heldName + u" " + releaseName;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (CreateProcessW(Wide(probePath), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr,
                           nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            // Up to 20 seconds for the holder to report. If it does not, or never started, isHeld_
            // stays false and the test must not go on.
            isHeld_ = WaitForSingleObject(held_, 20000) == WAIT_OBJECT_0;
        }
    }
    // Release comes first, then the wait for the holder's end, so that the clipboard is free again
    // when the test reads it. The process handle is null when the start failed.
    ~HeldClipboard() {
        SetEvent(release_);
        if (process_.hProcess != nullptr) {
            WaitForSingleObject(process_.hProcess, 20000);
            CloseHandle(process_.hProcess);
        }
        CloseHandle(held_);
        CloseHandle(release_);
    }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;
    bool IsHeld() const { return isHeld_; }

  private:
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool isHeld_ = false;
};

// Runs the program without an argument while another process holds the
// clipboard open.
probe::RunResult RunWhileClipboardHeld(const ProgramCopy& program) {
    HeldClipboard holder;
    if (!holder.IsHeld()) {
        // A fatal assertion would need a void function. The default result that follows has no
        // dialogs and STILL_ACTIVE as its exit code, so the caller's checks fail as well.
        ADD_FAILURE() << "the holder never took the clipboard";
        return {};
    }
    return program.Run(u"");
}

TEST(RunFailure, BusyClipboardIsReportedAndChangesNothing) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    const std::string ini = "[OPTIONS]\r\nCASSE=MIN\r\n";
    // With MIN stored, a conversion that went through after all would show as texte.
    program.WriteIni(ini);
    ASSERT_TRUE(probe::PutText(u"TEXTE"));
    const probe::RunResult run = RunWhileClipboardHeld(program);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_EQ(run.dialogs.size(), 1u) << DialogsOf(run);
    // SystemText has lost its final full stop, hence the one added at the end.
    EXPECT_TRUE(IsErrorReport(
        run.dialogs[0], u"EClipboardException",
        u"Impossible d'ouvrir le Presse-papiers : " + SystemText(ERROR_ACCESS_DENIED) + u"."));
    EXPECT_EQ(probe::ReadClipboard().text, u"TEXTE");
    EXPECT_EQ(program.IniBytes(), ini);
}

TEST(RunFailure, EmptyModeNeverOpensTheClipboard) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    const std::string ini = "[OPTIONS]\r\nCASSE=\r\n";
    program.WriteIni(ini);
    ASSERT_TRUE(probe::PutText(u"texte intact"));
    // A busy clipboard makes the program report an exception and end with code 1, as the test
    // above shows. Getting the plain notice and code 0 instead proves that the mode is checked
    // before the clipboard is touched.
    const probe::RunResult run = RunWhileClipboardHeld(program);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.dialogs.size(), 1u) << DialogsOf(run);
    EXPECT_EQ(run.dialogs[0].caption, u"Veltrane");
    EXPECT_EQ(run.dialogs[0].text, u"Argument vide !");
    EXPECT_EQ(probe::ReadClipboard().text, u"texte intact");
    EXPECT_EQ(program.IniBytes(), ini);
}

TEST(RunFailure, ClipboardTakenBetweenReadAndWriteIsReportedAndKeepsItsText) {
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    // Large enough that converting it takes milliseconds: the holder, already
    // waiting, takes the clipboard long before the write tries to open it.
    const std::u16string pattern = u"l'été à paris, jean-pierre ";
    std::u16string text;
    // The pattern has 27 units, so 74,075 repeats give 2,000,025 units, about 4 MB. It is in small
    // letters and ends in a blank, so any conversion would change it.
    while (text.size() < 2000000) {
        text += pattern;
    }
    probe::RunResult run;
    DWORD reader = 0;
    {
        // The block ends the hold before the clipboard is read below. The text survives the holder
        // because it has been rendered by then.
        probe::HoldAfterRead holder(text);
        ASSERT_TRUE(holder.Offered());
        // Run pumps this thread's messages while it waits; without that the holder could neither
        // render the text nor take the clipboard.
        run = program.Run(u" MAJ");
        ASSERT_TRUE(holder.Held())
            << (holder.Reader() == 0 ? "nothing read the text" : "the clipboard never came free")
            << DialogsOf(run);
        reader = holder.Reader();
    }
    ASSERT_FALSE(run.timedOut);
    // Any program that watches the clipboard could have asked first, and the hold would then have
    // followed the wrong reader.
    EXPECT_EQ(reader, run.processId) << "another program asked for the text first";
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_EQ(run.dialogs.size(), 1u) << DialogsOf(run);
    EXPECT_TRUE(IsErrorReport(
        run.dialogs[0], u"EClipboardException",
        u"Impossible d'ouvrir le Presse-papiers : " + SystemText(ERROR_ACCESS_DENIED) + u"."));
    const std::optional<std::u16string> after = probe::ReadClipboard().text;
    ASSERT_TRUE(after.has_value());
    // EXPECT_EQ would print both texts, two million units each, so the message gives just the size
    // and the first 16 units.
    EXPECT_TRUE(*after == text) << "the clipboard holds " << after->size() << " code units, from "
                                << HexUnits(std::u16string_view(*after).substr(0, 16));
    // The failed write to the clipboard must end the run before the settings file is created.
    EXPECT_EQ(program.IniBytes(), std::nullopt) << "neither the help entry nor the mode";
}

// The copies made by locked_program.sh, or why there are none: the file
// system may offer no lock that holds.
struct LockedPrograms {
    std::string folder;
    std::string skipReason;
};

LockedPrograms FindLockedPrograms() {
    const char* dir = std::getenv("VELTRANE_LOCKED_PROGRAM_DIR");
    if (dir == nullptr) {
        return {"", "VELTRANE_LOCKED_PROGRAM_DIR is not set (run through ctest)"};
    }
    // The variable holds a Unix path, hence WinePath. A status file that cannot be read leaves
    // status empty, which ends in a skip and not in a failure.
    std::ifstream statusFile(probe::UnitsToUtf8(probe::WinePath(std::string(dir) + "/status")));
    std::string status;
    std::getline(statusFile, status);
    if (status != "immutable" && status != "read-only") {
        return {"", "no settings file can be locked here: " + status};
    }
    return {dir, ""};
}

TEST(RunFailure, UnwritableSettingsFileIsReportedAfterTheConversion) {
    const LockedPrograms locked = FindLockedPrograms();
    if (!locked.skipReason.empty()) {
        GTEST_SKIP() << locked.skipReason;
    }
    // Two prepared copies, in subfolders of these names, must behave alike.
    for (const char* place : {"file", "folder"}) {
        SCOPED_TRACE(place);
        const std::u16string folder = probe::WinePath(locked.folder + "/" + place);
        const std::u16string exe = folder + u"\\Veltrane.exe";
        const std::u16string ini = folder + u"\\Veltrane.INI";
        // Either the bytes or nullopt when there is no such file; the comparison at the end covers
        // both.
        const std::optional<std::string> before = FileBytes(ini);
        ASSERT_TRUE(probe::PutText(u"  ÉCOLE été  "));

        // These copies are run where they lie, since a new copy would not be locked, so the quoted
        // command line is put together here.
        const probe::RunResult run = probe::RunAndCloseDialogs(exe, u"\"" + exe + u"\" MIN",
                                                               probe::CloseBy::Ok, kRunTimeoutMs);

        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 1u);
        ASSERT_EQ(run.dialogs.size(), 1u) << DialogsOf(run);
        EXPECT_TRUE(IsErrorReport(run.dialogs[0], u"EIniFileException",
                                  u"Impossible d'écrire dans " + ini + u"."));
        // Blanks trimmed and small letters made, with É kept. Unlike a busy clipboard, which stops
        // the run before the settings are touched, this failure comes after the clipboard has its
        // new text.
        EXPECT_EQ(probe::ReadClipboard().text, u"École été") << "converted before the write";
        EXPECT_EQ(FileBytes(ini), before) << "the settings file must stay as it was";
    }
}

}  // namespace
