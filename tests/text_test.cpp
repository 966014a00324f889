/*
 * Checks the text helpers: case changes limited to ASCII letters, trimming at both ends, exact
 * comparison and replacing a file extension. The casing tests compare the code with a rule worked
 * out in the test itself, first for single code units, then for a short mixed text, then for texts
 * long enough to fill many blocks. The other tests check fixed examples, mostly in tables whose
 * case numbers appear in failure messages.
 */
#include "text.h"

#include <gtest/gtest.h>

#include "hex_text.h"

using namespace std::string_literals;

namespace {

// Covers all 65536 code units: 'a' (0x61) must become 0x41, while é must stay. The counter is
// char32_t because a char16_t would wrap from 0xFFFF to 0 and the loop would not end.
TEST(Casing, ChangesExactlyTheAsciiLetters) {
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const auto c = static_cast<char16_t>(u);
        const bool lower = c >= u'a' && c <= u'z';
        const bool upper = c >= u'A' && c <= u'Z';
        ASSERT_EQ(UpperChar(c), lower ? c - 0x20 : c) << std::hex << static_cast<unsigned>(u);
        ASSERT_EQ(LowerChar(c), upper ? c + 0x20 : c) << std::hex << static_cast<unsigned>(u);
    }
}

// The s suffix keeps the NUL and the Z after it in the string, proving that casing does not stop
// at a NUL. In "été" only the middle letter changes, giving "éTé".
TEST(Casing, WholeTextsKeepEveryOtherCodeUnit) {
    const std::u16string input =
        u"ÉCOLE Ça va, été œuf ÿ "
        u"\xD83D"
        u"\xDE00"
        u" z\0Z"s;
    EXPECT_EQ(HexUnits(UpperCase(input)), HexUnits(u"ÉCOLE ÇA VA, éTé œUF ÿ "
                                                   u"\xD83D"
                                                   u"\xDE00"
                                                   u" Z\0Z"s));
    EXPECT_EQ(HexUnits(LowerCase(input)), HexUnits(u"École Ça va, été œuf ÿ "
                                                   u"\xD83D"
                                                   u"\xDE00"
                                                   u" z\0z"s));
    EXPECT_EQ(input,
              u"ÉCOLE Ça va, été œuf ÿ "
              u"\xD83D"
              u"\xDE00"
              u" z\0Z"s)
        << "input must stay";
}

// Long texts go through the vector loops: every code unit at every position
// of a block, with every length of tail after the last whole block.
TEST(Casing, LongTextsAtEveryPositionOfABlock) {
    // Holds each code unit once, at the index equal to its value, NUL and lone surrogates
    // included.
    std::u16string all(0x10000, u'\0');
    for (std::size_t u = 0; u < all.size(); ++u) {
        all[u] = static_cast<char16_t>(u);
    }
    // The shift moves unit u to index u + shift: with shift 3, 'a' (97) lands at 100. As 65536 is
    // a multiple of 16 and of 32, the tail after the last whole block of such a size is shift
    // modulo that size, so 0 to 32 covers every tail length.
    for (std::size_t shift = 0; shift <= 32; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        const std::u16string input = std::u16string(shift, u'q') + all;
        std::u16string upper = input;
        std::u16string lower = input;
        UpperCaseInPlace(upper);
        LowerCaseInPlace(lower);
        ASSERT_EQ(upper.size(), input.size());
        ASSERT_EQ(lower.size(), input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            const char16_t c = input[i];
            const bool isLower = c >= u'a' && c <= u'z';
            const bool isUpper = c >= u'A' && c <= u'Z';
            // The plus promotes the unit to an integer, so the stream prints its hex value.
            ASSERT_EQ(upper[i], isLower ? c - 0x20 : c) << "at " << i << std::hex << " unit " << +c;
            ASSERT_EQ(lower[i], isUpper ? c + 0x20 : c) << "at " << i << std::hex << " unit " << +c;
        }
    }
}

// The border lies at the blank, 0x20: it and the controls below are removed at the ends, while '!'
// (0x21), 0x7F and the no-break space stay. Trim and TrimView must agree on every case.
TEST(Trim, RemovesControlsAndBlanksAtBothEndsOnly) {
    struct Case {
        std::u16string input;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {u"", u""},
        /* 1 */ {u" \t\r\n", u""},
        /* 2 */ {u"\0\x01\x1F mot \x1F\0"s, u"mot"},
        /* 3 */ {u"  deux  mots  ", u"deux  mots"},
        /* 4 */ {u"\u00A0nbsp\u00A0", u"\u00A0nbsp\u00A0"},
        /* 5 */ {u"\x21!\x21", u"!!!"},
        /* 6 */ {u" a\tb\nc ", u"a\tb\nc"},
        /* 7 */ {u"\x7F", u"\x7F"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(HexUnits(Trim(cases[i].input)), HexUnits(cases[i].expected));
        EXPECT_EQ(HexUnits(TrimView(cases[i].input)), HexUnits(cases[i].expected));
    }
}

TEST(TextEquals, IsExactAndCaseSensitive) {
    EXPECT_TRUE(TextEquals(u"MIN", u"MIN"));
    EXPECT_FALSE(TextEquals(u"MIN", u"min"));
    EXPECT_FALSE(TextEquals(u"MIN", u" MIN"));
    EXPECT_FALSE(TextEquals(u"MIN", u"MIN "));
    // The embedded NUL counts as a fourth unit, so the texts differ in length.
    EXPECT_FALSE(TextEquals(u"MIN", u"MIN\0"s));
    EXPECT_FALSE(TextEquals(u"", u" "));
    EXPECT_TRUE(TextEquals(u"", u""));
}

// Only a dot inside the file name, and not at its start, begins an extension: ".exe" gives
// ".exe.INI" and "C:.exe" gives "C:.INI" only because the colon case differs. A forward slash does
// not separate names, so "a.b/c" is cut at its dot and gives "a.INI".
TEST(ChangeFileExt, ReplacesTheLastExtensionOfTheFileName) {
    struct Case {
        std::u16string path;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {u"C:\\Outils\\Veltrane.exe", u"C:\\Outils\\Veltrane.INI"},
        /* 1 */ {u"C:\\Outils\\conv.beta.exe", u"C:\\Outils\\conv.beta.INI"},
        /* 2 */ {u"C:\\Mes.Outils\\conv", u"C:\\Mes.Outils\\conv.INI"},
        /* 3 */ {u"C:\\Outils\\Veltrane.EXE", u"C:\\Outils\\Veltrane.INI"},
        /* 4 */ {u"Veltrane.exe", u"Veltrane.INI"},
        /* 5 */ {u".exe", u".exe.INI"},
        /* 6 */ {u"C:conv", u"C:conv.INI"},
        /* 7 */ {u"C:.exe", u"C:.INI"},
        /* 8 */ {u"a.b/c", u"a.INI"},
        /* 9 */ {u"C:\\dossier.\\", u"C:\\dossier.\\.INI"},
        /* 10 */ {u"", u".INI"},
        /* 11 */ {u"conv.", u"conv.INI"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const std::u16string before = cases[i].path;
        EXPECT_EQ(ChangeFileExt(cases[i].path, u".INI"), cases[i].expected);
        // The path passed in must keep its old extension; only the returned text has the new one.
        EXPECT_EQ(cases[i].path, before);
    }
}

}  // namespace
