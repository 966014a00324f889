/*
 * Checks RemoveAccents, which folds fifteen lower-case letters, and CapitalizeWords, which raises
 * a to z at word starts and lowers A to Z elsewhere. Both fill an output text with as many units
 * as the input. Tables of short texts fix the rules, and sweeps over all 65536 code units compare
 * with results built from parallel strings or the two Expected functions. Further tests use one
 * variable as input and output, or move the input in.
 */
#include "melvo_STR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hex_text.h"

using namespace std::string_literals;

namespace {

struct Case {
    std::u16string input;
    std::u16string expected;
};

// The output starts as "marker" so that text left over from before the call would show in the
// result.
std::u16string Removed(const std::u16string& input) {
    std::u16string output = u"marker";
    RemoveAccents(input, output);
    return output;
}

std::u16string Capitalized(const std::u16string& input) {
    std::u16string output = u"marker";
    CapitalizeWords(input, output);
    return output;
}

TEST(RemoveAccents, ReplacesExactlyTheFifteenLetters) {
    const std::u16string folded = u"àâäçèéêëîïôöùûü";
    EXPECT_EQ(Removed(folded), u"aaaceeeeiioouuu");

    // Every other code unit passes, among them the Latin-1 neighbours of the
    // fifteen, the capitals, œ and the surrogates.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        // The counter is wider than a code unit: a char16_t would wrap from 0xFFFF to 0 and the
        // loop would not end.
        const auto c = static_cast<char16_t>(u);
        if (folded.find(c) != std::u16string::npos) {
            continue;
        }
        const std::u16string one(1, c);
        ASSERT_EQ(Removed(one), one) << std::hex << static_cast<unsigned>(u);
    }
}

TEST(RemoveAccents, Texts) {
    // Case 10 keeps its combining accent, because only single composed letters are folded. In case
    // 12 the pieces are separate literals so that the e is not read as one more digit of \xDE00.
    const Case cases[] = {
        /* 0 */ {u"café", u"cafe"},
        /* 1 */ {u"é", u"e"},
        /* 2 */ {u"", u""},
        /* 3 */ {u"École", u"École"},
        /* 4 */ {u"ÇA ça", u"ÇA ca"},
        /* 5 */ {u"Noël à l'île", u"Noel a l'ile"},
        /* 6 */ {u"crème brûlée", u"creme brulee"},
        /* 7 */ {u"Où ça ? Là-bas, près du lycée", u"Ou ca ? La-bas, pres du lycee"},
        /* 8 */ {u"œuf mañana", u"œuf mañana"},
        /* 9 */ {u"áãåæìíðñòóõøúýþÿ", u"áãåæìíðñòóõøúýþÿ"},
        /* 10 */ {u"e\u0301", u"e\u0301"},
        /* 11 */ {u"x\0é"s, u"x\0e"s},
        /* 12 */
        {u"\xD83D"
         u"\xDE00"
         u"é"
         u"\xDC00",
         u"\xD83D"
         u"\xDE00"
         u"e"
         u"\xDC00"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " " + HexUnits(cases[i].input));
        const std::u16string before = cases[i].input;
        const std::u16string actual = Removed(cases[i].input);
        EXPECT_EQ(HexUnits(actual), HexUnits(cases[i].expected));
        EXPECT_EQ(actual.size(), cases[i].input.size());
        EXPECT_EQ(cases[i].input, before) << "input changed";
    }
}

// Long texts go through the vector loops: every code unit at every position
// of a block, with every length of tail after the last whole block.
TEST(RemoveAccents, LongTextsAtEveryPositionOfABlock) {
    const std::u16string folded = u"àâäçèéêëîïôöùûü";
    const std::u16string plain = u"aaaceeeeiioouuu";
    std::u16string all(0x10000, u'\0');
    std::u16string allFolded(0x10000, u'\0');
    for (std::size_t u = 0; u < all.size(); ++u) {
        all[u] = static_cast<char16_t>(u);
        // folded and plain run in parallel: é is at index 5 of folded, and plain[5] is e.
        const auto at = folded.find(all[u]);
        allFolded[u] = at == std::u16string::npos ? all[u] : plain[at];
    }
    // The text has 65536 + shift units, so with blocks of 16, for instance, shift 5 leaves a tail
    // of 5 and moves each unit five places.
    for (std::size_t shift = 0; shift <= 32; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        const std::u16string input = std::u16string(shift, u'é') + all;
        const std::u16string expected = std::u16string(shift, u'e') + allFolded;
        std::u16string output = u"marker";
        RemoveAccents(input, output);
        ASSERT_EQ(output.size(), expected.size());
        const auto [got, want] = std::mismatch(output.begin(), output.end(), expected.begin());
        // The position prints in decimal and the unit in hex, because std::hex comes between them.
        // The message is built only on failure, when got is a valid index into input.
        ASSERT_TRUE(got == output.end()) << "at " << (got - output.begin()) << std::hex << " unit "
                                         << +input[static_cast<std::size_t>(got - output.begin())];
    }
}

TEST(RemoveAccents, SameVariableAsInputAndOutput) {
    std::u16string text = u"Noël à l'île";
    RemoveAccents(text, text);
    EXPECT_EQ(text, u"Noel a l'ile");
}

TEST(RemoveAccents, MovedInputIsConvertedInItsOwnStorage) {
    // The text is long enough to live on the heap: a short one sits inside the string object, and
    // its address would change even with a proper move.
    std::u16string text(4096, u'é');
    const char16_t* storage = text.data();
    std::u16string output;
    RemoveAccents(std::move(text), output);
    EXPECT_EQ(output, std::u16string(4096, u'e'));
    EXPECT_EQ(output.data(), storage) << "a moved-in text must not be copied";
}

TEST(CapitalizeWords, Texts) {
    // A word starts at the beginning and after a space, hyphen, full stop, CR or LF, but not after
    // a tab or apostrophe. Any other unit uses up the start, so (paris) keeps its p. ÉTÉ becomes
    // ÉtÉ since only A to Z is lowered, and été becomes eté since a starting é is folded but not
    // raised.
    const Case cases[] = {
        /* 0 */ {u"", u""},
        /* 1 */ {u"a", u"A"},
        /* 2 */ {u"A", u"A"},
        /* 3 */ {u"é", u"e"},
        /* 4 */ {u"arc-en-ciel GRAND.le chat\tnoir", u"Arc-En-Ciel Grand.Le Chat\tnoir"},
        /* 5 */ {u"  deux  mots  ", u"  Deux  Mots  "},
        /* 6 */ {u"1er-mai", u"1er-Mai"},
        /* 7 */ {u"(paris)", u"(paris)"},
        /* 8 */ {u"l'ete a paris", u"L'ete A Paris"},
        /* 9 */ {u"rue d\u2019arc", u"Rue D\u2019arc"},
        /* 10 */ {u"x,y", u"X,y"},
        /* 11 */ {u"a/b", u"A/b"},
        /* 12 */ {u"a\u00A0b", u"A\u00A0b"},
        /* 13 */ {u"mot\r\nsuite", u"Mot\r\nSuite"},
        /* 14 */ {u"a.b.c", u"A.B.C"},
        /* 15 */ {u"MOT.", u"Mot."},
        /* 16 */ {u"deux--mots", u"Deux--Mots"},
        /* 17 */ {u"un . deux", u"Un . Deux"},
        /* 18 */ {u"ÉCOLE", u"École"},
        /* 19 */ {u"ÉTÉ", u"ÉtÉ"},
        /* 20 */ {u"CAFÉ", u"CafÉ"},
        /* 21 */ {u"ÀLA", u"Àla"},
        /* 22 */ {u"École NORMALE", u"École Normale"},
        /* 23 */ {u"élan", u"elan"},
        /* 24 */ {u"été", u"eté"},
        /* 25 */ {u"ça va", u"ca Va"},
        /* 26 */ {u"crème brûlée", u"Crème Brûlée"},
        /* 27 */ {u"rez-de-chaussée", u"Rez-De-Chaussée"},
        /* 28 */ {u"œuf", u"œuf"},
        /* 29 */ {u"a\0b"s, u"A\0b"s},
        /* 30 */ {u"\0b"s, u"\0b"s},
        /* 31 */
        {u"\xD83D"
         u"\xDE00"
         u"abc d"
         u"\xDC00"
         u"E",
         u"\xD83D"
         u"\xDE00"
         u"abc D"
         u"\xDC00"
         u"e"},
        /* 32 */ {u"\tmot", u"\tmot"},
        /* 33 */ {u"\u0301a -\u0301B", u"\u0301a -\u0301b"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " " + HexUnits(cases[i].input));
        const std::u16string before = cases[i].input;
        const std::u16string actual = Capitalized(cases[i].input);
        EXPECT_EQ(HexUnits(actual), HexUnits(cases[i].expected));
        EXPECT_EQ(actual.size(), cases[i].input.size());
        EXPECT_EQ(cases[i].input, before) << "input changed";
    }
}

// What one code unit becomes, written from the rules rather than the code.
char16_t ExpectedAtWordStart(char16_t c) {
    const std::u16string folded = u"àâäçèéêëîïôöùûü";
    const std::u16string plain = u"aaaceeeeiioouuu";
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - 0x20);
    }
    const auto at = folded.find(c);
    // An accented letter at a word start loses its accent but stays lower case, so é gives e, not
    // E.
    return at != std::u16string::npos ? plain[at] : c;
}

// Accents are left alone here: é and É both come back unchanged, and R becomes r.
char16_t ExpectedInsideWord(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
}

TEST(CapitalizeWords, EveryCodeUnitAtAWordStartAndInsideAWord) {
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const auto c = static_cast<char16_t>(u);
        const char16_t atStart = ExpectedAtWordStart(c);
        const char16_t inside = ExpectedInsideWord(c);
        // '0' is the same at a word start and inside, and never starts a word.
        const std::u16string input = {c, u'0', c};
        // For é the input é0é must give e0é, and for A the input A0A must give A0a. A separator as
        // c comes back unchanged in both places.
        const std::u16string expected = {atStart, u'0', inside};
        ASSERT_EQ(HexUnits(Capitalized(input)), HexUnits(expected))
            << std::hex << static_cast<unsigned>(u);
    }
}

// Every code unit at a word start (after each separator in turn), inside a
// word, and before a letter, at every position of a block and across block
// boundaries.
TEST(CapitalizeWords, LongTextsAtEveryPositionOfABlock) {
    const char16_t separators[] = {u' ', u'-', u'.', u'\n', u'\r'};
    std::u16string groups;
    std::u16string converted;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const auto c = static_cast<char16_t>(u);
        const char16_t atStart = ExpectedAtWordStart(c);
        const char16_t inside = ExpectedInsideWord(c);
        const char16_t separator = separators[u % std::size(separators)];
        const bool separates = c == u' ' || c == u'-' || c == u'.' || c == u'\n' || c == u'\r';
        // Groups of five units start at changing offsets of a power-of-two block. The closing a
        // shows whether c separates: a hyphen gives " -0-a", which must become " -0-A", while the
        // letter a gives ".a0aa", which must become ".A0aa".
        groups += {separator, c, u'0', c, u'a'};
        converted += {separator, atStart, u'0', inside, separates ? u'A' : u'a'};
    }
    for (std::size_t shift = 0; shift <= 32; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        const std::u16string input = std::u16string(shift, u'x') + groups;
        std::u16string expected = std::u16string(shift, u'x') + converted;
        // The leading run of x is one word, so only its first unit is raised. At shift 0 the text
        // opens with the space of the first group, and nothing needs adjusting.
        if (shift > 0) {
            expected[0] = u'X';
        }
        std::u16string output = u"marker";
        CapitalizeWords(input, output);
        std::u16string same = input;
        CapitalizeWords(same, same);
        for (const std::u16string* actual : {&output, &same}) {
            ASSERT_EQ(actual->size(), expected.size());
            const auto [got, want] =
                std::mismatch(actual->begin(), actual->end(), expected.begin());
            ASSERT_TRUE(got == actual->end())
                << (actual == &same ? "in place, " : "") << "at " << (got - actual->begin())
                << std::hex << " unit " << +input[static_cast<std::size_t>(got - actual->begin())];
        }
    }
}

TEST(CapitalizeWords, SameVariableAsInputAndOutput) {
    std::u16string text = u"jean-pierre DUPONT.le chat";
    CapitalizeWords(text, text);
    EXPECT_EQ(text, u"Jean-Pierre Dupont.Le Chat");
}

TEST(CapitalizeWords, EmptyInputEmptiesTheOutput) {
    std::u16string output = u"ancien texte";
    CapitalizeWords(u"", output);
    EXPECT_TRUE(output.empty());
}

TEST(CapitalizeWords, AfterRemoveAccentsAsTheCapModeDoes) {
    std::u16string folded;
    // The order matters: CapitalizeWords alone would turn à into a small a, whereas after folding
    // it sees a plain a and raises it to A.
    RemoveAccents(u"l'été à paris", folded);
    std::u16string output;
    CapitalizeWords(folded, output);
    EXPECT_EQ(output, u"L'ete A Paris");
}

}  // namespace
