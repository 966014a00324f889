/*
 * Checks that the case mode and the help entry reach the INI file beside the running program, and
 * that the mode is read back with MAJ as its default. Most tests work on this program's own
 * default file, held by a guard in the fixture, and look at the result through a separate INI read
 * or the raw bytes. The locked-file test cannot do that, because the path follows the executable:
 * it copies this program beside the locked file and starts it with "report-accesses". main then
 * makes the three accesses instead of running tests, and the parent compares the report they
 * leave.
 */
#include "settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "exceptions.h"
#include "hex_text.h"
#include "ini_test_support.h"
#include "melvo_ini.h"

using namespace ini_test;

namespace {

// A child copy of this program makes a run's three accesses and writes
// what each gave here, beside itself, one line per access.
constexpr std::u16string_view kAccessReport = u"settings-report.txt";

// Drops the last backslash and what follows. A path with no backslash comes back whole, since npos
// then takes the full length.
std::u16string FolderOf(const std::u16string& path) {
    return path.substr(0, path.find_last_of(u'\\'));
}

// Returns the access's text, or "ClassName: message" if it throws an Exception; other exception
// types pass through. The class name is widened char by char, which suits ASCII names only.
template <typename Access>
std::u16string Outcome(Access access) {
    try {
        return access();
    } catch (const Exception& error) {
        return std::u16string(error.ClassName(),
                              error.ClassName() + std::strlen(error.ClassName())) +
               u": " + error.Message();
    }
}

// Makes the accesses in the order read, help, mode. Each one is caught on its own, so a refused
// help entry does not hide what the mode write gave.
int ReportAccesses() {
    std::u16string report;
    report += u"lecture: " + Outcome([] { return ReadCaseMode(); }) + u"\n";
    report += u"aide: " + Outcome([] {
                  WriteHelpEntry();
                  return std::u16string(u"écrite");
              }) +
              u"\n";
    report += u"mode: " + Outcome([] {
                  WriteCaseMode(u"CAP");
                  return std::u16string(u"écrit");
              }) +
              u"\n";
    WriteTextFile(FolderOf(OwnExecutablePath()) + u"\\" + std::u16string(kAccessReport), report);
    // Zero even when the accesses failed: the exit code says only that the report was written, and
    // the failures are in its lines.
    return 0;
}

// What the file holds, read apart from the code under test.
std::u16string Stored(const std::u16string& file, const std::u16string& section,
                      const std::u16string& key) {
    // The "<absent>" default sets a missing key apart from one stored with an empty value.
    return ReadIniValue(section, key, u"<absent>", file);
}

class SettingsTest : public ::testing::Test {
  protected:
    // Must be declared before file_, which refers to the path held by this guard; members are
    // initialized in declaration order.
    const DefaultFileGuard guard_;
    const std::u16string& file_ = guard_.Path();
};

// A missing file, section or key gives MAJ, but an empty value is returned as empty. Case 5 stores
// 3000 characters and gets the first 2047 back, without an error.
TEST_F(SettingsTest, ReadCaseModeReadsOptionsCasseWithTheDefaultMaj) {
    struct Case {
        std::optional<std::string> content;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {std::nullopt, u"MAJ"},
        /* 1 */ {"[AIDE]\r\nCASSE=MIN\r\n", u"MAJ"},
        /* 2 */ {"[OPTIONS]\r\nMODE=MIN\r\n", u"MAJ"},
        /* 3 */ {"[OPTIONS]\r\nCASSE=\r\n", u""},
        /* 4 */ {"[OPTIONS]\r\nCASSE=min\r\n", u"min"},
        /* 5 */
        {"[OPTIONS]\r\nCASSE=" + std::string(3000, 'M') + "\r\n", std::u16string(2047, u'M')},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Each case starts without the file left by the one before. The error_code overload does
        // not throw.
        std::error_code error;
        std::filesystem::remove(PathOf(file_), error);
        if (cases[i].content) {
            WriteBytes(file_, *cases[i].content);
        }
        EXPECT_EQ(HexUnits(ReadCaseMode()), HexUnits(cases[i].expected));
        // For case 0 both sides must be std::nullopt, so a read may not create the file either.
        EXPECT_EQ(ReadBytes(file_), cases[i].content) << "the read must not write";
    }
}

// Writing the help entry must not create a mode. The mode appears only when the default just read,
// MAJ, is written back.
TEST_F(SettingsTest, FirstConversionCreatesTheHelpEntryThenTheMode) {
    WriteHelpEntry();
    EXPECT_EQ(Stored(file_, u"AIDE", u"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    EXPECT_EQ(Stored(file_, u"OPTIONS", u"CASSE"), u"<absent>");
    WriteCaseMode(ReadCaseMode());
    EXPECT_EQ(Stored(file_, u"OPTIONS", u"CASSE"), u"MAJ");
    EXPECT_EQ(Stored(file_, u"AIDE", u"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
}

// Every mode must come back unit for unit, including a single blank and blanks around a word. The
// 2047-character mode is as long as a read can return, so it is the longest that survives the
// round trip.
TEST_F(SettingsTest, TheModeIsStoredAsTheRunUsedIt) {
    const std::u16string modes[] = {
        u"MIN", u"min", u"Maj", u"CAP", u"un mot", u" ", u" MIN ", std::u16string(2047, u'c'),
        u"MAJ",
    };
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const std::u16string mode = modes[i];
        WriteCaseMode(mode);
        EXPECT_EQ(mode, modes[i]);
        EXPECT_EQ(HexUnits(ReadCaseMode()), HexUnits(modes[i]));
    }
}

TEST_F(SettingsTest, EachAccessHandsItsTextsToTheDefaultFile) {
    ProfileSpy spy;
    ReadCaseMode();
    WriteHelpEntry();
    WriteCaseMode(u"MIN");
    const auto& calls = ProfileSpy::Calls();
    // Fatal, because the loop below indexes calls in pairs: access i is at 2 * i and its flush at
    // 2 * i + 1, so the last pair is 4 and 5.
    ASSERT_EQ(calls.size(), 6u) << "each access is one call and one flush";
    struct Expected {
        bool isRead;
        std::u16string section, key, value;
    } const expected[] = {
        {true, u"OPTIONS", u"CASSE", u"MAJ"},
        {false, u"AIDE", u"OPTIONS DISPONIBLES", u">CASSE=MAJ,MIN,CAP"},
        {false, u"OPTIONS", u"CASSE", u"MIN"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("access " + std::to_string(i));
        const ProfileCall& call = calls[2 * i];
        EXPECT_EQ(call.isRead, expected[i].isRead);
        EXPECT_EQ(call.section, expected[i].section);
        EXPECT_EQ(call.key, expected[i].key);
        EXPECT_EQ(call.value, expected[i].value);
        EXPECT_EQ(call.fileName, file_);
        // A call without a section is what marks a flush.
        EXPECT_FALSE(calls[2 * i + 1].section.has_value()) << "a flush follows";
        EXPECT_EQ(calls[2 * i + 1].fileName, file_);
    }
}

// Each section carries a key the program does not own. The two writes are checked in turn, so the
// help write may not touch CAP and the mode write may not touch the restored help.
TEST_F(SettingsTest, HandEditedHelpIsRestoredAndOtherEntriesStay) {
    WriteBytes(file_,
               "[PERSO]\r\nnote=garder\r\n"
               "[AIDE]\r\nOPTIONS DISPONIBLES=n'importe quoi\r\nvoir=aussi\r\n"
               "[OPTIONS]\r\nCASSE=CAP\r\nautre=2\r\n");
    WriteHelpEntry();
    EXPECT_EQ(Stored(file_, u"AIDE", u"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    EXPECT_EQ(Stored(file_, u"OPTIONS", u"CASSE"), u"CAP");
    WriteCaseMode(u"MIN");
    EXPECT_EQ(Stored(file_, u"OPTIONS", u"CASSE"), u"MIN");
    EXPECT_EQ(Stored(file_, u"AIDE", u"OPTIONS DISPONIBLES"), u">CASSE=MAJ,MIN,CAP");
    EXPECT_EQ(Stored(file_, u"PERSO", u"note"), u"garder");
    EXPECT_EQ(Stored(file_, u"AIDE", u"voir"), u"aussi");
    EXPECT_EQ(Stored(file_, u"OPTIONS", u"autre"), u"2");
}

// A quoted argument can carry line breaks; stored, they would add a second
// CASSE key and a section of their own.
TEST_F(SettingsTest, AModeWithLineBreaksIsRefusedAndTheFileStays) {
    const std::string content =
        "[AIDE]\r\nOPTIONS DISPONIBLES=>CASSE=MAJ,MIN,CAP\r\n"
        "[OPTIONS]\r\nCASSE=CAP\r\n";
    WriteBytes(file_, content);
    try {
        // Written as is, this would store CASSE=X, then open a second [AIDE] section with
        // CASSE=MIN in it.
        WriteCaseMode(u"X\r\n[AIDE]\r\nCASSE=MIN");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& error) {
        // The refusal uses the same text as a failed write. It has no final full stop, whereas the
        // error dialog shows one after the path.
        EXPECT_EQ(HexUnits(error.Message()), HexUnits(u"Impossible d'écrire dans " + file_));
    }
    EXPECT_EQ(ReadBytes(file_), content);
    EXPECT_EQ(ReadCaseMode(), u"CAP");
}

// A copy of this program beside a settings file that the ctest fixture has
// locked, since only an immutable file stops a write by root.
TEST(ReadOnlySettingsFile, EveryWriteFailsWithItsPathAndTheFileKeepsItsMode) {
    const LockedFolder locked = FindLockedFolder();
    if (locked.path.empty()) {
        GTEST_SKIP() << locked.skipReason;
    }
    const std::u16string folder = locked.path + u"\\app";
    const std::u16string file = folder + u"\\locked_settings.INI";
    // The program's base name must match the INI file's, because the settings path is the
    // executable's path with its extension changed.
    const std::u16string program = folder + u"\\locked_settings.exe";
    const std::u16string report = folder + u"\\" + std::u16string(kAccessReport);
    ASSERT_FALSE(CanOpenForWriting(file)) << "the fixture did not lock the file";
    const auto before = ReadBytes(file);

    // Declared before the copy is made, so an ASSERT that returns early still removes the program
    // and the report. The locked INI file is left alone.
    struct Remover {
        std::u16string a, b;
        ~Remover() {
            DeleteFileW(WidePtr(a));
            DeleteFileW(WidePtr(b));
        }
    } const remover{program, report};
    // FALSE lets the copy replace one left by an interrupted run.
    ASSERT_TRUE(CopyFileW(WidePtr(OwnExecutablePath()), WidePtr(program), FALSE));
    ASSERT_EQ(RunProgram(program, u"report-accesses"), 0u);

    const std::u16string failure = u"EIniFileException: Impossible d'écrire dans " + file;
    // MIN in the first line shows that the locked file can still be read; both writes must fail
    // with the file's path. If no report exists, the placeholder appears in the failure message.
    EXPECT_EQ(HexUnits(ReadTextFile(report).value_or(u"<aucun rapport>")),
              HexUnits(u"lecture: MIN\naide: " + failure + u"\nmode: " + failure + u"\n"));
    EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace

// The child mode is recognised before GoogleTest sees the arguments, so a child makes its accesses
// and exits without running a test.
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "report-accesses") {
        return ReportAccesses();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
