// RemoveAccents, CapitalizeWords and the casing, trimming, comparison and
// extension routines on arbitrary UTF-16 texts, against plain models.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_check.h"
#include "melvo_STR.h"
#include "text.h"

namespace {

// The fifteen letters, written out one by one rather than as a table.
char16_t ModelFold(char16_t c) {
    // Kept independent of the library's table, so that a wrong table entry shows up as a
    // difference. Capitals such as É and letters such as ñ or ÿ reach the default and stay.
    switch (c) {
        case u'à':
        case u'â':
        case u'ä':
            return u'a';
        case u'ç':
            return u'c';
        case u'è':
        case u'é':
        case u'ê':
        case u'ë':
            return u'e';
        case u'î':
        case u'ï':
            return u'i';
        case u'ô':
        case u'ö':
            return u'o';
        case u'ù':
        case u'û':
        case u'ü':
            return u'u';
        default:
            return c;
    }
}

// True for a letter that folding would still change, not for one already folded; none of the
// fifteen maps to itself.
bool IsFolded(char16_t c) {
    return ModelFold(c) != c;
}
bool IsLowerAscii(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool IsUpperAscii(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

// Carries one flag from unit to unit, where the library works in blocks. For "à-BON" the à folds
// to a, the hyphen starts a new word, B stays and ON is lowered, giving "a-Bon".
std::u16string ModelCapitalize(const std::u16string& text) {
    std::u16string out;
    bool wordStart = true;
    for (const char16_t c : text) {
        if (wordStart) {
            // A word-initial accented letter is folded but not raised, so à gives a and not A.
            // Inside a word, accents stay.
            out += IsLowerAscii(c) ? static_cast<char16_t>(c - 0x20) : ModelFold(c);
        } else {
            out += IsUpperAscii(c) ? static_cast<char16_t>(c + 0x20) : c;
        }
        // Judged on the input unit. Tab and U+00A0 are not separators, so a letter after them
        // counts as inside the word.
        wordStart = c == u' ' || c == u'-' || c == u'.' || c == u'\n' || c == u'\r';
    }
    return out;
}

// Calls RemoveAccents with a separate output, with one string as both arguments and with a moved
// input; all three must agree.
void CheckRemoveAccents(const std::u16string& input) {
    const std::u16string before = input;
    // Old content that must disappear, even when the input is empty.
    std::u16string folded = u"marker";
    RemoveAccents(input, folded);
    FUZZ_CHECK(input == before);
    FUZZ_CHECK(folded.size() == input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        FUZZ_CHECK(!IsFolded(folded[i]));
        FUZZ_CHECK(folded[i] == ModelFold(input[i]));
    }

    std::u16string same = input;
    // The parameter is taken by value, so the copy exists before the output is assigned.
    RemoveAccents(same, same);
    FUZZ_CHECK(same == folded);

    std::u16string owned = input;
    std::u16string output;
    RemoveAccents(std::move(owned), output);
    FUZZ_CHECK(output == folded);
}

void CheckCapitalizeWords(const std::u16string& input) {
    const std::u16string before = input;
    std::u16string caps = u"marker";
    CapitalizeWords(input, caps);
    FUZZ_CHECK(input == before);
    FUZZ_CHECK(caps.size() == input.size());
    FUZZ_CHECK(caps == ModelCapitalize(input));

    std::u16string same = input;
    // Takes the in-place branch, where a block's output overwrites its input; a word start read
    // from converted text would show here.
    CapitalizeWords(same, same);
    FUZZ_CHECK(same == caps);

    // On an accent-free text, as the CAP mode hands it over, only A..Z and
    // a..z may change, and only into the same letter of the other case.
    std::u16string folded;
    RemoveAccents(input, folded);
    const std::u16string foldedBefore = folded;
    std::u16string words;
    CapitalizeWords(folded, words);
    FUZZ_CHECK(folded == foldedBefore);
    FUZZ_CHECK(words.size() == folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (words[i] != folded[i]) {
            FUZZ_CHECK(IsLowerAscii(folded[i]) || IsUpperAscii(folded[i]));
            // The two cases of an ASCII letter differ in this one bit: 0x61 ^ 0x20 = 0x41 turns a
            // into A.
            FUZZ_CHECK(words[i] == (folded[i] ^ 0x20));
        }
    }
    FUZZ_CHECK(words == ModelCapitalize(folded));
}

void CheckCasing(const std::u16string& input) {
    const std::u16string before = input;
    const std::u16string upper = UpperCase(input);
    const std::u16string lower = LowerCase(input);
    FUZZ_CHECK(input == before);
    FUZZ_CHECK(upper.size() == input.size() && lower.size() == input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char16_t c = input[i];
        // Only ASCII letters may change; é, for instance, must come back as it was from both
        // routines.
        FUZZ_CHECK(upper[i] == (IsLowerAscii(c) ? c - 0x20 : c));
        FUZZ_CHECK(lower[i] == (IsUpperAscii(c) ? c + 0x20 : c));
    }
    // The in-place variants must agree with the copying ones.
    std::u16string inPlace = input;
    UpperCaseInPlace(inPlace);
    FUZZ_CHECK(inPlace == upper);
    inPlace = input;
    LowerCaseInPlace(inPlace);
    FUZZ_CHECK(inPlace == lower);
}

void CheckTrim(const std::u16string& input) {
    const std::u16string before = input;
    const std::u16string trimmed = Trim(input);
    FUZZ_CHECK(input == before);
    FUZZ_CHECK(trimmed == TrimView(input));
    // A piece of the input, with only code units up to U+0020 cut at either end.
    if (trimmed.empty()) {
        // An empty result is right only if the whole input could be cut; an empty input passes
        // without entering the loop.
        for (const char16_t c : input) {
            FUZZ_CHECK(c <= u' ');
        }
        return;
    }
    FUZZ_CHECK(trimmed.front() > u' ' && trimmed.back() > u' ');
    // For two spaces, "a b" and a tab, start becomes 2, the three units from there must equal the
    // result, and the tail from index 5 is the tab. The inner space must survive.
    std::size_t start = 0;
    while (input[start] <= u' ') {
        ++start;
    }
    FUZZ_CHECK(input.compare(start, trimmed.size(), trimmed) == 0);
    for (std::size_t i = start + trimmed.size(); i < input.size(); ++i) {
        FUZZ_CHECK(input[i] <= u' ');
    }
}

void CheckTextEquals(const std::u16string& input) {
    // An odd length gives halves of unequal size, such as 2 and 3 units for 5, so both unequal
    // lengths and unequal contents are tried.
    const std::u16string a = input.substr(0, input.size() / 2);
    const std::u16string b = input.substr(input.size() / 2);
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i) {
        same = a[i] == b[i];
    }
    FUZZ_CHECK(TextEquals(a, b) == same);
    FUZZ_CHECK(TextEquals(input, input));
    if (!input.empty()) {
        std::u16string changed = input;
        // Flipping the lowest bit always changes the last unit and keeps the length, which exposes
        // a comparison that stops one unit early.
        changed.back() = static_cast<char16_t>(changed.back() ^ 1);
        FUZZ_CHECK(!TextEquals(input, changed));
        FUZZ_CHECK(!TextEquals(input, input.substr(1)));
    }
}

// The first code unit picks how many of the next ones form the extension.
void CheckChangeFileExt(const std::u16string& input) {
    if (input.empty()) {
        return;
    }
    // Takes 0 to 7 units: a first unit of 11 gives 11 % 8 = 3. substr shortens the piece when
    // fewer remain, so the path's start below stays within the input.
    const std::u16string extension = input.substr(1, input[0] % 8u);
    const std::u16string path = input.substr(1 + extension.size());
    const std::u16string result = ChangeFileExt(path, extension);
    FUZZ_CHECK(result.size() >= extension.size());
    // The length of the part of the path that was kept. Path "a.b" with extension ".c" gives
    // "a.c", so cut is 3 - 2 = 1 and the replaced rest is ".b".
    const std::size_t cut = result.size() - extension.size();
    FUZZ_CHECK(result.compare(cut, extension.size(), extension) == 0);
    // The bound is checked first, since substr below throws when cut lies past the end of the
    // path.
    FUZZ_CHECK(cut <= path.size() && path.compare(0, cut, result, 0, cut) == 0);
    const std::u16string rest = path.substr(cut);
    if (!rest.empty()) {
        // Cut only before a '.' that is not the path's first code unit, with
        // no '.', '\' or ':' after it.
        FUZZ_CHECK(rest[0] == u'.' && cut > 0);
        FUZZ_CHECK(rest.find_first_of(u".\\:", 1) == std::u16string::npos);
    } else {
        // Nothing was cut, so the last of these marks must be missing, be the first unit as in
        // ".profile", or not be a dot, as in "dir.x\name".
        const std::size_t mark = path.find_last_of(u".\\:");
        FUZZ_CHECK(mark == std::u16string::npos || mark == 0 || path[mark] != u'.');
    }
}

}  // namespace

// The checks share only the constant input and change their own copies, so their order is free. A
// failed one aborts, and returning 0 means that all passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string input = UnitsOf(data, size);
    CheckRemoveAccents(input);
    CheckCapitalizeWords(input);
    CheckCasing(input);
    CheckTrim(input);
    CheckTextEquals(input);
    CheckChangeFileExt(input);
    return 0;
}
