#include "command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hex_text.h"

using namespace std::string_literals;

namespace {

struct Case {
    std::u16string line;
    // The program's path token, then every argument that is counted.
    std::vector<std::u16string> tokens;
};

// Splits a heap copy of exactly the line's size, so that AddressSanitizer
// reports any read past its end.
void ExpectSplit(std::u16string_view text, const std::vector<std::u16string>& tokens) {
    const auto copy = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), copy.get());
    const std::u16string_view line(copy.get(), text.size());
    const std::size_t count = tokens.size() - 1;
    ASSERT_EQ(ParamCount(line), count);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(HexUnits(ParamStr(line, i)), HexUnits(tokens[i])) << "token " << i;
    }
    EXPECT_EQ(ParamStr(line, count + 1), u"") << "past the count";
    EXPECT_EQ(ParamStr(line, count + 7), u"") << "far past the count";
}

TEST(CommandLine, WholeLines) {
    const Case cases[] = {
        /* 0 */ {u"C:\\Veltrane.exe MIN CAP", {u"C:\\Veltrane.exe", u"MIN", u"CAP"}},
        /* 1 */
        {u"\"C:\\Program Files\\Veltrane.exe\" MIN", {u"C:\\Program Files\\Veltrane.exe", u"MIN"}},
        // Nothing but an empty pair after the path: no argument at all.
        /* 2 */ {u"Veltrane.exe \"\"", {u"Veltrane.exe"}},
        /* 3 */ {u"Veltrane.exe \" \"", {u"Veltrane.exe", u" "}},
        // An unquoted path with a blank: its second piece is the first argument.
        /* 4 */ {u"C:\\Program Files\\Veltrane.exe", {u"C:\\Program", u"Files\\Veltrane.exe"}},
        /* 5 */
        {u"C:\\Mes Outils\\Veltrane.exe MIN", {u"C:\\Mes", u"Outils\\Veltrane.exe", u"MIN"}},
        // An open quote runs to the end, blanks included.
        /* 6 */ {u"Veltrane.exe \"CAP", {u"Veltrane.exe", u"CAP"}},
        /* 7 */ {u"Veltrane.exe \"CAP  ", {u"Veltrane.exe", u"CAP  "}},
        // U+00A0 and every code unit above U+0020 join the token.
        /* 8 */ {u"Veltrane.exe\u00A0MIN", {u"Veltrane.exe\u00A0MIN"}},
        /* 9 */
        {u"Veltrane.exe MIN\u007FCAP\u3000X\u2028Y",
         {u"Veltrane.exe", u"MIN\u007FCAP\u3000X\u2028Y"}},
        /* 10 */ {u"Veltrane.exe MI\"N\"", {u"Veltrane.exe", u"MIN"}},
        /* 11 */ {u"Veltrane.exe \"a b\"\"c d\"e", {u"Veltrane.exe", u"a bc de"}},
        /* 12 */ {u"Veltrane.exe MI\"N C", {u"Veltrane.exe", u"MIN C"}},
        // Empty pairs where an argument would begin are skipped, as often as they come.
        /* 13 */ {u"Veltrane.exe \"\" MIN", {u"Veltrane.exe", u"MIN"}},
        /* 14 */ {u"Veltrane.exe \"\"\"\"MIN", {u"Veltrane.exe", u"MIN"}},
        /* 15 */ {u"Veltrane.exe \"\" \t\"\"  \"\"MIN \"\" CAP", {u"Veltrane.exe", u"MIN", u"CAP"}},
        /* 16 */ {u"Veltrane.exe \"\" \"\"", {u"Veltrane.exe"}},
        // Inside a token a pair just adds nothing.
        /* 17 */ {u"Veltrane.exe MI\"\"N", {u"Veltrane.exe", u"MIN"}},
        /* 18 */ {u"Veltrane.exe\tMIN\t\tCAP\t", {u"Veltrane.exe", u"MIN", u"CAP"}},
        /* 19 */ {u"Veltrane.exe \"\t\"", {u"Veltrane.exe", u"\t"}},
        /* 20 */
        {u"Veltrane.exe\x01MIN\x1F"
         u"CAP\r\nX",
         {u"Veltrane.exe", u"MIN", u"CAP", u"X"}},
        // A lone quote at the end is an empty token: the count stops there.
        /* 21 */ {u"Veltrane.exe MIN \"", {u"Veltrane.exe", u"MIN"}},
        /* 22 */ {u"Veltrane.exe \"\"\"", {u"Veltrane.exe"}},
        /* 23 */ {u"Veltrane.exe \"", {u"Veltrane.exe"}},
        // No escape character: a backslash is ordinary and never keeps a quote.
        /* 24 */ {u"Veltrane.exe a\\\"b c\" \\\\ \\", {u"Veltrane.exe", u"a\\b c", u"\\\\", u"\\"}},
        // U+0000 ends the line, also inside quotes.
        /* 25 */ {u"Veltrane.exe MIN\0CAP"s, {u"Veltrane.exe", u"MIN"}},
        /* 26 */ {u"Veltrane.exe \"MIN\0 CAP\""s, {u"Veltrane.exe", u"MIN"}},
        /* 27 */ {u"Veltrane.exe \0MIN"s, {u"Veltrane.exe"}},
        /* 28 */ {u"", {u""}},
        /* 29 */ {u" \t ", {u""}},
        /* 30 */ {u"  Veltrane.exe   MIN   ", {u"Veltrane.exe", u"MIN"}},
        // The path token follows the same rules, empty pairs included.
        /* 31 */ {u"\"\" MIN CAP", {u"MIN", u"CAP"}},
        /* 32 */ {u"\"C:\\a b\\Veltrane.exe", {u"C:\\a b\\Veltrane.exe"}},
        // Surrogates and combining marks are plain code units here.
        /* 33 */
        {u"V.exe \xD83D\xDE00 \xDC00\"\xD800\" e\u0301",
         {u"V.exe", u"\xD83D\xDE00", u"\xDC00\xD800", u"e\u0301"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + " " + HexUnits(cases[i].line));
        ExpectSplit(cases[i].line, cases[i].tokens);
    }
}

// The view ends the line even where the storage behind it goes on.
TEST(CommandLine, NeverLooksPastTheView) {
    const std::u16string storage = u"Veltrane.exe \"\"CAP MIN";
    const struct {
        std::size_t length;
        std::vector<std::u16string> tokens;
    } cases[] = {
        /* 0 */ {14, {u"Veltrane.exe"}},  // ends on the first quote: a lone quote
        /* 1 */ {15, {u"Veltrane.exe"}},  // ends after the pair
        /* 2 */ {17, {u"Veltrane.exe", u"CA"}},
        /* 3 */ {12, {u"Veltrane.exe"}},
        /* 4 */ {4, {u"Velt"}},
        /* 5 */ {0, {u""}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        ExpectSplit(std::u16string_view(storage).substr(0, cases[i].length), cases[i].tokens);
    }
}

}  // namespace
