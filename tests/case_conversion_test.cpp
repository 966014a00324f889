/*
 * Runs ConvertCase over a table of mode, input and expected text, and checks apart from it that
 * the mode text is left alone. The table expects only the exact modes MIN and CAP to differ from
 * upper case. It also pins the accents: é comes out as E where letters are raised, while É, œ and
 * ÿ stay.
 */
#include "case_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "hex_text.h"

using namespace std::string_literals;

namespace {

// The s suffix keeps a null inside a literal; without it case 12 would be plain CAP and expect the
// wrong result.
TEST(ConvertCase, DispatchesOnTheExactMode) {
    struct Case {
        std::u16string mode;
        std::u16string input;
        std::u16string expected;
    } const cases[] = {
        /* 0 */ {u"MAJ", u"café crème", u"CAFE CREME"},
        /* 1 */ {u"MAJ", u"École œuf ÿ", u"ÉCOLE œUF ÿ"},
        /* 2 */ {u"MIN", u"ÉCOLE Ça VA", u"École Ça va"},
        /* 3 */ {u"MIN", u"été", u"été"},
        /* 4 */ {u"MAJ", u"été", u"ETE"},
        /* 5 */ {u"CAP", u"jean-pierre DUPONT.le chat\tnoir", u"Jean-Pierre Dupont.Le Chat\tnoir"},
        /* 6 */ {u"CAP", u"l'été à paris", u"L'ete A Paris"},
        /* 7: anything else takes the upper-case road */
        {u"min", u"Été", u"ÉTE"},
        /* 8 */ {u"Maj", u"abc", u"ABC"},
        /* 9 */ {u"cap", u"un deux", u"UN DEUX"},
        /* 10 */ {u" MIN", u"AbC", u"ABC"},
        /* 11 */ {u"MIN ", u"AbC", u"ABC"},
        /* 12 */ {u"CAP\0"s, u"un deux", u"UN DEUX"},
        /* 13 */ {u" ", u"à", u"A"},
        /* 14: no trimming here, that is the caller's */
        {u"CAP", u"  deux  mots  ", u"  Deux  Mots  "},
        /* 15 */ {u"MAJ", u"a\0é"s, u"A\0E"s},
        /* 16 */ {u"CAP", u"", u""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // In hex, the blanks and the null in the modes of cases 10 to 13 can be seen.
        SCOPED_TRACE("case " + std::to_string(i) + " mode " + HexUnits(cases[i].mode));
        std::u16string text = cases[i].input;
        ConvertCase(cases[i].mode, text);
        EXPECT_EQ(HexUnits(text), HexUnits(cases[i].expected));
    }
}

TEST(ConvertCase, LeavesTheModeUnchanged) {
    const std::u16string mode = u"CAP";
    std::u16string text = u"été";
    ConvertCase(mode, text);
    EXPECT_EQ(mode, u"CAP");
}

}  // namespace
