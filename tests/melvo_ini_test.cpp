/*
 * Checks that values are read from and written to INI files through the Windows profile functions,
 * with line breaks refused and failed writes raised as EIniFileException. Tests use a file in a
 * temporary folder, the default file beside the executable, chosen by an empty file name, or files
 * locked beforehand. For the default path, a test copies this program under other names and runs
 * each copy with print-ini-path; main then writes the path to a report file instead of running
 * tests, and the parent reads it back.
 */
#include "melvo_ini.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "exceptions.h"
#include "hex_text.h"
#include "ini_test_support.h"

using namespace ini_test;
using namespace std::string_literals;

namespace {

// A child copy of this program writes its IniFilePath() here, beside itself.
constexpr std::u16string_view kPathReport = u"ini-path.txt";

// Cuts before the last backslash, so C:\a\b.exe gives C:\a; a path without one comes back whole.
std::u16string FolderOf(const std::u16string& path) {
    return path.substr(0, path.find_last_of(u'\\'));
}

int ReportIniFilePath() {
    WriteTextFile(FolderOf(OwnExecutablePath()) + u"\\" + std::u16string(kPathReport),
                  IniFilePath());
    return 0;
}

// Each letter at its place, so a cut at the wrong end shows.
std::string Letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// Widens char by char, which is right only for ASCII: a byte above 0x7F would not give its letter.
std::u16string Widened(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

TEST(IniFilePath, IsBesideTheExecutableWithIniInCapitals) {
    const std::u16string path = IniFilePath();
    EXPECT_EQ(HexUnits(path), HexUnits(DefaultSettingsPath()));
    const std::u16string_view ending = u"\\melvo_ini_test.INI";
    ASSERT_GE(path.size(), ending.size());
    EXPECT_EQ(std::u16string_view(path).substr(path.size() - ending.size()), ending);
}

// Copies of this program under other names report where their settings file lies.
TEST(IniFilePath, ReplacesOnlyTheLastExtensionOfTheProgramFile) {
    // Case 1 loses only .exe and keeps .beta. Case 2 has no extension, so .INI is appended, and
    // the dot in the folder name must not be taken for the start of one.
    struct Case {
        std::u16string folder, program, expected;
    } const cases[] = {
        /* 0 */ {u"Outils", u"Veltrane.exe", u"Veltrane.INI"},
        /* 1 */ {u"Outils", u"conv.beta.exe", u"conv.beta.INI"},
        /* 2 */ {u"Mes.Outils", u"conv", u"conv.INI"},
        /* 3 */ {u"Outils", u"VELTRANE.EXE", u"VELTRANE.INI"},
        /* 4 */ {u"Outils", u"Veltrane.Exe", u"Veltrane.INI"},
    };
    TempFolder temp;
    const std::u16string self = OwnExecutablePath();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // The index keeps the folders apart, as in Outils-0 and Outils-1; CreateDirectoryW fails
        // on a folder that already exists.
        const std::u16string folder = temp.File(c.folder + u"-" + Widened(std::to_string(i)));
        ASSERT_TRUE(CreateDirectoryW(WidePtr(folder), nullptr));
        const std::u16string program = folder + u"\\" + c.program;
        ASSERT_TRUE(CopyFileW(WidePtr(self), WidePtr(program), TRUE));
        ASSERT_EQ(RunProgram(program, u"print-ini-path"), 0u);
        const auto reported = ReadTextFile(folder + u"\\" + std::u16string(kPathReport));
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(HexUnits(*reported), HexUnits(folder + u"\\" + c.expected));
    }
}

class SettingsFileTest : public ::testing::Test {
  protected:
    TempFolder temp_;
    // Must stay below temp_: members are built in the order of declaration, and the path comes
    // from the folder.
    const std::u16string file_ = temp_.File(u"Veltrane.INI");
};

TEST_F(SettingsFileTest, ReadGivesWhatTheFileHoldsAndWritesNothing) {
    // A missing file, section or key gives the default, but a key with nothing after the equals
    // sign gives an empty text. Longer values keep their first 2047 units: of the 2048 letters in
    // case 5 only the last is lost.
    struct Case {
        std::optional<std::string> content;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {std::nullopt, u"MAJ"},
        /* 1 */ {"[AUTRE]\r\nCASSE=MIN\r\n", u"MAJ"},
        /* 2 */ {"[OPTIONS]\r\nAUTRE=MIN\r\n", u"MAJ"},
        /* 3 */ {"[OPTIONS]\r\nCASSE=\r\n", u""},
        /* 4 */ {"[OPTIONS]\r\nCASSE=" + Letters(2047) + "\r\n", Widened(Letters(2047))},
        /* 5 */ {"[OPTIONS]\r\nCASSE=" + Letters(2048) + "\r\n", Widened(Letters(2047))},
        /* 6 */ {"[OPTIONS]\r\nCASSE=" + Letters(3000) + "\r\n", Widened(Letters(2047))},
        /* 7 */ {"[OPTIONS]\r\nCASSE=min\r\n", u"min"},
        /* 8 */ {"[OPTIONS]\r\nCASSE=Maj\r\n", u"Maj"},
        /* 9 */ {"[AIDE]\r\nCASSE=MIN\r\n[OPTIONS]\r\nCASSE=CAP\r\n", u"CAP"},
        /* 10 */ {"[OPTIONS]\r\nCASSE=un mot\r\n", u"un mot"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        std::error_code error;
        // Each case starts without a file, wherever it stands in the table. The error_code
        // overload does not throw when there is nothing to remove.
        std::filesystem::remove(PathOf(file_), error);
        if (cases[i].content) {
            WriteBytes(file_, *cases[i].content);
        }
        EXPECT_EQ(HexUnits(ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", file_)),
                  HexUnits(cases[i].expected));
        // In case 0 the optional holds nothing, so this also demands that the read created no
        // file.
        EXPECT_EQ(ReadBytes(file_), cases[i].content) << "the read must not write";
    }
}

TEST_F(SettingsFileTest, ReadKeepsTextsOutsideTheAnsiCodePage) {
    const std::u16string mode = u"été œ \u4E2D \U0001F600";
    WriteUtf16File(file_, u"[OPTIONS]\r\nCASSE=" + mode + u"\r\n");
    EXPECT_EQ(HexUnits(ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", file_)), HexUnits(mode));
}

TEST_F(SettingsFileTest, AnEmptyValueIsWrittenAsAKeyWithAnEmptyValue) {
    WriteIniValue(u"OPTIONS", u"CASSE", u"", file_);
    // The read falls back to MAJ when the key is missing, so an empty result proves that the key
    // was stored.
    EXPECT_EQ(HexUnits(ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", file_)), HexUnits(u""));
    WriteIniValue(u"OPTIONS", u"CASSE", u"MIN", file_);
    WriteIniValue(u"OPTIONS", u"CASSE", u"", file_);
    EXPECT_EQ(HexUnits(ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", file_)), HexUnits(u""))
        << "an empty value must not delete the key";
}

TEST_F(SettingsFileTest, OtherSectionsAndKeysSurviveEveryWrite) {
    WriteBytes(file_,
               "[PERSO]\r\nnote=1\r\n"
               "[OPTIONS]\r\nCASSE=MIN\r\nautre=2\r\n"
               "[AIDE]\r\nOPTIONS DISPONIBLES=vieux\r\n");
    struct Entry {
        std::u16string section, key, value;
    };
    // A model of what the file should hold. Each write is applied to it too, then every entry is
    // read back, so damage to a neighbour shows at the write that caused it. Writes 0 and 1
    // replace a value; 2 and 3 add one, and the list grows from four entries to six.
    std::vector<Entry> entries = {
        {u"PERSO", u"note", u"1"},
        {u"OPTIONS", u"CASSE", u"MIN"},
        {u"OPTIONS", u"autre", u"2"},
        {u"AIDE", u"OPTIONS DISPONIBLES", u"vieux"},
    };
    const Entry writes[] = {
        /* 0 */ {u"AIDE", u"OPTIONS DISPONIBLES", u">CASSE=MAJ,MIN,CAP"},
        /* 1 */ {u"OPTIONS", u"CASSE", u"CAP"},
        /* 2 */ {u"NOUVELLE", u"clé", u"x"},
        /* 3 */ {u"OPTIONS", u"nouvelle", u"y"},
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE("write " + std::to_string(i));
        const Entry& w = writes[i];
        WriteIniValue(w.section, w.key, w.value, file_);
        bool replaced = false;
        for (Entry& e : entries) {
            if (e.section == w.section && e.key == w.key) {
                e.value = w.value;
                replaced = true;
            }
        }
        if (!replaced) {
            entries.push_back(w);
        }
        for (const Entry& e : entries) {
            EXPECT_EQ(HexUnits(ReadIniValue(e.section, e.key, u"absent", file_)), HexUnits(e.value))
                << "[" << HexUnits(e.section) << "] " << HexUnits(e.key);
        }
    }
}

// The profile functions would store a line break as it is, so the text
// would read back as several keys and sections.
TEST_F(SettingsFileTest, WriteRefusesLineBreaksAndLeavesTheFileAsItWas) {
    // CR and LF are tried alone and together, and a break is placed in the section, the key and
    // the value. Case 0, stored as it is, would add a second [AIDE] section with a CASSE of its
    // own.
    struct Case {
        std::u16string section, key, value;
    } const cases[] = {
        /* 0 */ {u"OPTIONS", u"CASSE", u"X\r\n[AIDE]\r\nCASSE=MIN"},
        /* 1 */ {u"OPTIONS", u"CASSE", u"MIN\n"},
        /* 2 */ {u"OPTIONS", u"CASSE", u"\rMIN"},
        /* 3 */ {u"OPTIONS", u"CAS\nSE", u"MIN"},
        /* 4 */ {u"OPTIONS", u"CASSE\r", u"MIN"},
        /* 5 */ {u"OPT\r\nIONS", u"CASSE", u"MIN"},
        /* 6 */ {u"\n", u"CASSE", u"MIN"},
    };
    const std::string content = "[OPTIONS]\r\nCASSE=CAP\r\n[AIDE]\r\nOPTIONS DISPONIBLES=x\r\n";
    const std::u16string absent = temp_.File(u"absent.INI");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        WriteBytes(file_, content);
        // The refusal must leave an existing file unchanged and must not create a missing one, so
        // both are tried.
        for (const std::u16string& name : {file_, absent}) {
            ProfileSpy spy;
            try {
                WriteIniValue(c.section, c.key, c.value, name);
                ADD_FAILURE() << "no exception for " << HexUnits(name);
            } catch (const EIniFileException& error) {
                EXPECT_EQ(HexUnits(error.Message()), HexUnits(u"Impossible d'écrire dans " + name));
            }
            for (const ProfileCall& call : ProfileSpy::Calls()) {
                // A recorded call without a section is a flush, which changes no entry; one with a
                // section would be a write.
                EXPECT_FALSE(call.section.has_value()) << "nothing may be written";
            }
        }
        EXPECT_EQ(ReadBytes(file_), content);
        EXPECT_FALSE(Exists(absent));
    }
}

TEST_F(SettingsFileTest, WriteRefusesNothingElse) {
    const std::u16string texts[] = {
        u"a\tb", u"\x0B\x0C", u"\x01\x1F", u"\x7F", u"\0"s,
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " " + HexUnits(texts[i]));
        const std::u16string& text = texts[i];
        const std::u16string key = u"CAS" + text + u"SE";
        EXPECT_NO_THROW(WriteIniValue(u"OPTIONS", key, u"v" + text + u"v", file_));
        EXPECT_NO_THROW(WriteIniValue(u"OPT" + text + u"IONS", u"CASSE", u"v", file_));
        // A null code unit ends the text for the profile function.
        const bool cut = text == u"\0"s;
        // With a tab the key and value come back whole. With the null, CAS\0SE is stored as CAS
        // and v\0v as v, so the read asks for CAS and expects v.
        EXPECT_EQ(HexUnits(ReadIniValue(u"OPTIONS", cut ? u"CAS" : key, u"absent", file_)),
                  HexUnits(cut ? u"v" : u"v" + text + u"v"));
    }
}

TEST_F(SettingsFileTest, EveryCallIsOneOperationAndOneFlushOfItsFile) {
    ProfileSpy spy;
    WriteIniValue(u"OPTIONS", u"CASSE", u"x y", file_);
    ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", file_);
    ReadIniValue(u"AIDE", u"OPTIONS DISPONIBLES", u"", u"");
    const auto& calls = ProfileSpy::Calls();
    ASSERT_EQ(calls.size(), 6u);
    // Operations sit at even indexes and their flushes right after: the second read is operation
    // 2, at calls[4] with its flush at calls[5]. Its empty file name must have become the default
    // path.
    const std::u16string files[] = {file_, file_, DefaultSettingsPath()};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(calls[2 * i].isRead, i > 0);
        EXPECT_EQ(calls[2 * i].fileName, files[i]);
        EXPECT_FALSE(calls[2 * i + 1].section.has_value()) << "a flush follows";
        EXPECT_EQ(calls[2 * i + 1].fileName, files[i]);
    }
    EXPECT_EQ(calls[0].value, u"x y") << "the value reaches the profile function unchanged";
    EXPECT_EQ(calls[4].section, u"AIDE");
    EXPECT_EQ(calls[4].key, u"OPTIONS DISPONIBLES");
    EXPECT_EQ(calls[4].value, u"");
}

TEST(DefaultSettingsFile, AnEmptyFileNameSelectsItAndStaysEmpty) {
    const DefaultFileGuard guard;
    const std::u16string section = u"OPTIONS", key = u"CASSE", value = u"CAP";
    const std::u16string defaultValue = u"MAJ";
    // Variables rather than literals, so that the checks at the end show whether a call changed
    // its arguments.
    std::u16string s = section, k = key, v = value, d = defaultValue, fileName;

    // No file may exist yet, so the default comes back; after the write the same call must give
    // CAP, and so must one with the path spelled out.
    EXPECT_EQ(ReadIniValue(s, k, d, fileName), u"MAJ");
    EXPECT_FALSE(Exists(guard.Path())) << "the read must not create the file";
    WriteIniValue(s, k, v, fileName);
    EXPECT_TRUE(Exists(guard.Path()));
    EXPECT_EQ(ReadIniValue(s, k, d, fileName), u"CAP");
    EXPECT_EQ(ReadIniValue(s, k, d, guard.Path()), u"CAP");
    std::u16string broken = u"X\nY";
    EXPECT_THROW(WriteIniValue(s, k, broken, fileName), EIniFileException);

    EXPECT_EQ(fileName, u"") << "the default path is never handed back";
    EXPECT_EQ(s, section);
    EXPECT_EQ(k, key);
    EXPECT_EQ(v, value);
    EXPECT_EQ(d, defaultValue);
    EXPECT_EQ(HexUnits(broken), HexUnits(u"X\nY"));
}

TEST(DefaultSettingsFile, RefusedWriteNamesItsFullPath) {
    const DefaultFileGuard guard;
    try {
        WriteIniValue(u"OPTIONS", u"CASSE", u"\r", u"");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(HexUnits(error.Message()), HexUnits(u"Impossible d'écrire dans " + guard.Path()));
    }
    EXPECT_FALSE(Exists(guard.Path()));
}

// The locked files come from the ctest fixture, since only an immutable
// file stops a write by root.
TEST(UnwritableSettingsFile, WriteRaisesWithItsFullPathAndTheFileStaysAsItWas) {
    const LockedFolder locked = FindLockedFolder();
    if (locked.path.empty()) {
        GTEST_SKIP() << locked.skipReason;
    }
    const std::u16string lockedFile = locked.path + u"\\locked.INI";
    const std::u16string inLockedFolder = locked.path + u"\\folder\\Veltrane.INI";
    // If the file could be written, the calls below would succeed and change the fixture's data.
    ASSERT_FALSE(CanOpenForWriting(lockedFile)) << "the fixture did not lock the file";

    for (const std::u16string& name : {lockedFile, inLockedFolder}) {
        SCOPED_TRACE(HexUnits(name));
        // Taken before the attempt, so a file that was missing must still be missing afterwards
        // and an existing one must keep its bytes.
        const auto before = ReadBytes(name);
        std::u16string s = u"AIDE", k = u"OPTIONS DISPONIBLES", v = u">CASSE=MAJ,MIN,CAP",
                       fileName = name;
        try {
            WriteIniValue(s, k, v, fileName);
            ADD_FAILURE() << "no exception";
        } catch (const EIniFileException& error) {
            EXPECT_EQ(HexUnits(error.Message()), HexUnits(u"Impossible d'écrire dans " + name));
        }
        EXPECT_EQ(ReadBytes(name), before);
        EXPECT_EQ(fileName, name);
        EXPECT_EQ(v, u">CASSE=MAJ,MIN,CAP");
    }
    // The fixture has to put CASSE=MIN under [OPTIONS] in locked.INI; MAJ here would mean that the
    // read fell back to the default.
    EXPECT_EQ(ReadIniValue(u"OPTIONS", u"CASSE", u"MAJ", lockedFile), u"MIN")
        << "a file that cannot be written can still be read";
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before GoogleTest starts: a copy that ran the tests instead would make and start
    // further copies of itself.
    if (argc == 2 && std::string_view(argv[1]) == "print-ini-path") {
        return ReportIniFilePath();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
