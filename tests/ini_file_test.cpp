/*
 * Tests TIniFile on real files in temporary or locked folders, and on the exact profile-function
 * calls it makes, which ProfileSpy records while passing them on. The recorded calls sit in one
 * static list that a new spy clears, so the spy has to be made before the calls that are counted.
 * The flush comes from the destructor, so the tests close the object's block before they look for
 * it. Where values are read back, a second object does the reading after the first is gone.
 */
#include "ini_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "exceptions.h"
#include "hex_text.h"
#include "ini_test_support.h"

using namespace ini_test;

namespace {

// The key k stands in both sections with different values, which shows whether the right section
// was read or kept. The key vide is present with an empty value, which is not the same as missing.
const std::string kFile =
    "[S]\r\n"
    "k=v\r\n"
    "j=w\r\n"
    "vide=\r\n"
    "[T]\r\n"
    "k=t\r\n";

// A flush is a write call in which section, key and value are all null and only the file name is
// given. Its result is not checked, as the class ignores it too.
void ExpectFlushOf(const ProfileCall& call, const std::u16string& fileName) {
    EXPECT_FALSE(call.isRead);
    EXPECT_FALSE(call.section.has_value());
    EXPECT_FALSE(call.key.has_value());
    EXPECT_FALSE(call.value.has_value());
    EXPECT_EQ(call.fileName, fileName);
}

// Whether address lies in the loaded image of this test program. The module handle is the image's
// base address; e_lfanew leads from there to the headers that hold the image size, and the end is
// exclusive.
bool IsInOwnModule(const void* address) {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto* at = static_cast<const BYTE*>(address);
    return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
}

TEST(TIniFile, CreatingAndFreeingTouchesNoFile) {
    TempFolder folder;
    const std::u16string name = folder.File(u"absent.INI");
    {
        TIniFile ini(name);
        EXPECT_EQ(ini.FileName(), name);
    }
    // Looked at after the block, so that the destructor's flush is covered as well: it must not
    // create the file either.
    EXPECT_TRUE(folder.IsEmpty());
}

TEST(TIniFile, ReadIsOneCallWithRoomFor2047AndTheFlushFollows) {
    TempFolder folder;
    const std::u16string name = folder.File(u"lecture.INI");
    // 3000 characters are more than one read can return, so case 3 shows the value cut to 2047.
    WriteBytes(name, kFile + "[L]\r\nlong=" + std::string(3000, 'x') + "\r\n");

    struct Case {
        std::u16string section, key, defaultValue;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {u"S", u"k", u"déf", u"v"},
        /* 1 */ {u"S", u"absente", u"déf", u"déf"},
        /* 2 */ {u"S", u"vide", u"déf", u""},
        /* 3 */ {u"L", u"long", u"déf", std::u16string(2047, u'x')},
        /* 4 */ {u"", u"", u"", u""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // A new spy for each case starts with an empty list, and it outlives the object below, so
        // it still records the flush.
        ProfileSpy spy;
        std::u16string result;
        {
            const TIniFile ini(name);
            result = ini.ReadString(c.section, c.key, c.defaultValue);
            ASSERT_EQ(ProfileSpy::Calls().size(), 1u) << "one read, nothing flushed yet";
        }
        EXPECT_EQ(HexUnits(result), HexUnits(c.expected));
        const auto& calls = ProfileSpy::Calls();
        ASSERT_EQ(calls.size(), 2u);
        const ProfileCall& read = calls[0];
        EXPECT_TRUE(read.isRead);
        // An argument recorded as null never equals a text, so case 4 also proves that empty texts
        // are not passed as null.
        EXPECT_EQ(read.section, c.section);
        EXPECT_EQ(read.key, c.key);
        EXPECT_EQ(read.value, c.defaultValue);
        EXPECT_EQ(read.fileName, name);
        // 2047 code units and the terminating null.
        EXPECT_EQ(read.bufferSize, 2048u);
        EXPECT_EQ(read.result, result.size()) << "as many characters as reported";
        ExpectFlushOf(calls[1], name);
    }
}

TEST(TIniFile, WriteIsOneCallAndTheFlushFollows) {
    TempFolder folder;
    const std::u16string name = folder.File(u"ecriture.INI");
    ProfileSpy spy;
    {
        TIniFile ini(name);
        ini.WriteString(u"OPTIONS", u"CASSE", u"min");
        ASSERT_EQ(ProfileSpy::Calls().size(), 1u) << "one write, nothing flushed yet";
    }
    const auto& calls = ProfileSpy::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].isRead);
    EXPECT_EQ(calls[0].section, u"OPTIONS");
    EXPECT_EQ(calls[0].key, u"CASSE");
    EXPECT_EQ(calls[0].value, u"min");
    EXPECT_EQ(calls[0].fileName, name);
    EXPECT_NE(calls[0].result, 0u);
    ExpectFlushOf(calls[1], name);
    EXPECT_TRUE(Exists(name));
}

// Blanks around a value and an enclosing pair of quotes would be dropped by
// the profile functions; written through the class, every value reads back
// as it was given.
TEST(TIniFile, ValuesReadBackAsWritten) {
    TempFolder folder;
    const std::u16string name = folder.File(u"aller-retour.INI");
    const std::u16string values[] = {
        /* 0 */ u" ",
        /* 1 */ u" MIN",
        /* 2 */ u"MIN ",
        /* 3 */ u"\tx\t",
        /* 4 */ u"\"x\"",
        /* 5 */ u"'x'",
        /* 6 */ u"\"x",
        /* 7 */ u"x\"",
        /* 8 */ u"\"",
        /* 9 */ u"\" a \"",
        /* 10 */ u"a b",
        /* 11 */ u"",
        /* 12 */ u"MAJ",
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " " + HexUnits(values[i]));
        {
            TIniFile ini(name);
            ini.WriteString(u"OPTIONS", u"CASSE", values[i]);
        }
        // The first object has flushed and gone before this one reads. The default is none of the
        // values, so a lost key cannot pass for a stored one, not even in case 11, where the value
        // is empty.
        const TIniFile ini(name);
        EXPECT_EQ(HexUnits(ini.ReadString(u"OPTIONS", u"CASSE", u"défaut")), HexUnits(values[i]));
    }
}

TEST(TIniFile, PlainValuesAreStoredUnquoted) {
    TempFolder folder;
    const std::u16string name = folder.File(u"simple.INI");
    {
        TIniFile ini(name);
        ini.WriteString(u"OPTIONS", u"CASSE", u"MAJ");
        ini.WriteString(u"AIDE", u"OPTIONS DISPONIBLES", u">CASSE=MAJ,MIN,CAP");
    }
    // The raw bytes are searched because the profile functions drop an enclosing pair of quotes on
    // reading, so a read through the class would not show quotes that need not be there.
    const std::string bytes = ReadBytes(name).value_or("(no file)");
    EXPECT_NE(bytes.find("CASSE=MAJ\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("OPTIONS DISPONIBLES=>CASSE=MAJ,MIN,CAP\r\n"), std::string::npos) << bytes;
}

// An absent argument means something else to the profile functions (list
// the sections or the keys, delete a key or a whole section, fail), so each
// of these shows whether an empty text went in as a text.
TEST(TIniFile, EmptyTextsReachTheProfileFunctionsAsTexts) {
    TempFolder folder;
    const std::u16string name = folder.File(u"vides.INI");
    WriteBytes(name, kFile);

    {
        const TIniFile ini(name);
        EXPECT_EQ(HexUnits(ini.ReadString(u"S", u"", u"déf")), HexUnits(u"déf"))
            << "a null key lists the keys";
        EXPECT_EQ(HexUnits(ini.ReadString(u"", u"", u"déf")), HexUnits(u"déf"))
            << "a null section lists the sections";
        EXPECT_EQ(HexUnits(ini.ReadString(u"S", u"absente", u"")), HexUnits(u""));
    }
    {
        // A null in one of the first two writes would do its damage silently, by deleting j or the
        // whole of [T]; only the reads further down can show it.
        TIniFile ini(name);
        ini.WriteString(u"S", u"j", u"");
        ini.WriteString(u"T", u"", u"x");
        EXPECT_NO_THROW(ini.WriteString(u"", u"hors", u"y")) << "a null section fails";
    }
    const TIniFile ini(name);
    EXPECT_EQ(HexUnits(ini.ReadString(u"S", u"j", u"déf")), HexUnits(u""))
        << "a null value deletes the key";
    EXPECT_EQ(ini.ReadString(u"S", u"k", u"déf"), u"v");
    EXPECT_EQ(ini.ReadString(u"T", u"k", u"déf"), u"t") << "a null key deletes the section";
    EXPECT_EQ(ini.ReadString(u"", u"hors", u"déf"), u"y");
}

// The locked files come from the ctest fixture, since only an immutable
// file stops a write by root.
TEST(TIniFile, RefusedWriteRaisesWithTheFileNameAfterOneCallAndStillFlushes) {
    const LockedFolder locked = FindLockedFolder();
    if (locked.path.empty()) {
        GTEST_SKIP() << locked.skipReason;
    }
    const std::u16string lockedFile = locked.path + u"\\locked.INI";
    // Two ways to be refused: the first file exists but cannot be written, the second does not
    // exist and cannot be created.
    const std::u16string inLockedFolder = locked.path + u"\\folder\\new.INI";
    // If the lock did not hold, the write would succeed and the missing exception would be blamed
    // on the class.
    ASSERT_FALSE(CanOpenForWriting(lockedFile)) << "the fixture did not lock the file";

    for (const std::u16string& name : {lockedFile, inLockedFolder}) {
        SCOPED_TRACE(HexUnits(name));
        // Nothing for the file that does not exist, so the comparison at the end also shows that
        // none was created.
        const auto before = ReadBytes(name);
        ProfileSpy spy;
        // Without this flag, a write that raised nothing would skip the handler and all its
        // checks, and the test would pass.
        bool raised = false;
        try {
            TIniFile ini(name);
            ini.WriteString(u"OPTIONS", u"CASSE", u"CAP");
        } catch (const EIniFileException& error) {
            raised = true;
            EXPECT_STREQ(error.ClassName(), "EIniFileException");
            EXPECT_EQ(HexUnits(error.Message()), HexUnits(u"Impossible d'écrire dans " + name));
            // The address has to be that of code in this program, not of a system library.
            EXPECT_TRUE(IsInOwnModule(error.RaiseAddress()));
            // The object is gone by now: its flush came before the handler.
            const auto& calls = ProfileSpy::Calls();
            ASSERT_EQ(calls.size(), 2u) << "no second attempt";
            EXPECT_EQ(calls[0].result, 0u);
            ExpectFlushOf(calls[1], name);
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(ReadBytes(name), before);
    }
}

}  // namespace
