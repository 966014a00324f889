#include "melvo_STR.h"

#include <array>
#include <utility>

#include "../platform/text.h"

namespace {

// Plain letter for U+00E0..U+00FC; 0 where the code unit stays.
constexpr char16_t kFirstAccented = 0x00E0;
constexpr std::array<char16_t, 0x00FD - 0x00E0> kPlainLetter = {
    u'a', 0,    u'a', 0,    u'a', 0,    0,    u'c',  // à á â ã ä å æ ç
    u'e', u'e', u'e', u'e', 0,    0,    u'i', u'i',  // è é ê ë ì í î ï
    0,    0,    0,    0,    u'o', 0,    u'o', 0,     // ð ñ ò ó ô õ ö ÷
    0,    u'u', 0,    u'u', u'u',                    // ø ù ú û ü
};

inline char16_t FoldAccent(char16_t c) {
    const unsigned index = static_cast<unsigned>(c) - kFirstAccented;
    if (index < kPlainLetter.size()) {
        const char16_t plain = kPlainLetter[index];
        return plain != 0 ? plain : c;
    }
    return c;
}

constexpr bool IsWordSeparator(char16_t c) {
    return c == u' ' || c == u'-' || c == u'.' || c == u'\n' || c == u'\r';
}

}  // namespace

// A failure (only memory exhaustion, when the caller's copy is made) passes
// to the caller: swallowed, the run would put a stale text on the clipboard.
void RemoveAccents(std::u16string input, std::u16string& output) {
    for (char16_t& c : input) {
        c = FoldAccent(c);
    }
    output = std::move(input);
}

void CapitalizeWords(const std::u16string& input, std::u16string& output) {
    // Built aside and moved in at the end, so output may alias input.
    std::u16string result(input);
    bool wordStart = true;
    for (char16_t& c : result) {
        const char16_t original = c;
        // Capital first, fold second: a word-initial à comes out as a, not A.
        c = wordStart ? FoldAccent(UpperChar(c)) : LowerChar(c);
        wordStart = IsWordSeparator(original);
    }
    output = std::move(result);
}
