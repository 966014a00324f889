#include "command_line.h"

namespace {

constexpr char16_t kQuote = u'"';

// U+0000 ends the line as the end of the view does; nothing past either is read.
class Cursor {
  public:
    explicit Cursor(std::u16string_view line) : line_(line) {}

    bool AtEnd() const { return pos_ >= line_.size() || line_[pos_] == 0; }
    // The code unit at offset ahead, or 0 past the end of the view.
    char16_t Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < line_.size() ? line_[pos_ + ahead] : u'\0';
    }
    void Skip(std::size_t count = 1) { pos_ += count; }

  private:
    std::u16string_view line_;
    std::size_t pos_ = 0;
};

constexpr bool IsSeparator(char16_t c) {
    return c >= 0x0001 && c <= 0x0020;
}

// Cuts the next token, or an empty text once the line has ended (a lone
// quote at the end gives one too).
std::u16string NextToken(Cursor& cursor) {
    // Where a token would begin, separators and empty quote pairs are both
    // skipped, so `"" MIN` and `""MIN` start at MIN.
    for (;;) {
        while (IsSeparator(cursor.Peek())) {
            cursor.Skip();
        }
        if (cursor.Peek() == kQuote && cursor.Peek(1) == kQuote) {
            cursor.Skip(2);
        } else {
            break;
        }
    }

    std::u16string token;
    bool quoted = false;
    while (!cursor.AtEnd()) {
        const char16_t c = cursor.Peek();
        if (c == kQuote) {
            quoted = !quoted;
        } else if (!quoted && IsSeparator(c)) {
            break;
        } else {
            token.push_back(c);
        }
        cursor.Skip();
    }
    return token;
}

}  // namespace

std::size_t ParamCount(std::u16string_view commandLine) {
    Cursor cursor(commandLine);
    NextToken(cursor);  // the program's path
    std::size_t count = 0;
    // A token is empty only at the end of the line, so stopping at the first
    // empty one counts every argument and never an empty mode.
    while (!NextToken(cursor).empty()) {
        ++count;
    }
    return count;
}

std::u16string ParamStr(std::u16string_view commandLine, std::size_t index) {
    Cursor cursor(commandLine);
    std::u16string token = NextToken(cursor);
    for (std::size_t i = 0; i < index && !token.empty(); ++i) {
        token = NextToken(cursor);
    }
    return token;
}
