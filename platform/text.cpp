/*
 * Changes ASCII letter case by adding a fixed offset to the code units of one 26-letter range, and
 * trims, compares and re-extends UTF-16 texts. The casing routines all end in ShiftLetters, where
 * one running index passes from the AVX2 stage to the SSE2 stage to the plain loop, so that no
 * unit is shifted twice or left out. The forms that return a text convert their own copy.
 */
#include "text.h"

#include <cstddef>

#include "vector_units.h"

namespace {

#if VELTRANE_AVX2
// Each stage converts the whole vectors it can and returns how many code
// units it did; the next stage goes on from there.
template <char16_t first, int delta>
__attribute__((target("avx2"))) std::size_t ShiftLettersAvx2(char16_t* units, std::size_t count) {
    const __m256i base = _mm256_set1_epi16(static_cast<short>(first));
    const __m256i last = _mm256_set1_epi16(25);
    const __m256i shift = _mm256_set1_epi16(static_cast<short>(delta));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* at = reinterpret_cast<__m256i*>(units + i);
        const __m256i v = _mm256_loadu_si256(at);
        // first <= v <= first + 25, as a mask: unsigned v - first saturates to 0 within.
        const __m256i in = _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(v, base), last),
                                              _mm256_setzero_si256());
        // Units outside the range have a mask of 0, so they get 0 added and are stored back as
        // they were.
        _mm256_storeu_si256(at, _mm256_add_epi16(v, _mm256_and_si256(in, shift)));
    }
    return i;
}
#endif

#if VELTRANE_SSE2
template <char16_t first, int delta>
std::size_t ShiftLettersSse2(char16_t* units, std::size_t count, std::size_t i) {
    const __m128i base = _mm_set1_epi16(static_cast<short>(first));
    const __m128i last = _mm_set1_epi16(25);
    const __m128i shift = _mm_set1_epi16(static_cast<short>(delta));
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m128i*>(units + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i in =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, base), last), _mm_setzero_si128());
        _mm_storeu_si128(at, _mm_add_epi16(v, _mm_and_si128(in, shift)));
    }
    return i;
}
#endif

// Adds delta to every code unit from first to first + 25, in place.
template <char16_t first, int delta>
void ShiftLetters(char16_t* units, std::size_t count) {
    std::size_t i = 0;
#if VELTRANE_AVX2
    if (HasAvx2()) {
        i = ShiftLettersAvx2<first, delta>(units, count);
    }
#endif
#if VELTRANE_SSE2
    // After AVX2 at most 15 units are left, so this does one more vector at most; without AVX2 it
    // starts at 0.
    i = ShiftLettersSse2<first, delta>(units, count, i);
#endif
    for (; i < count; ++i) {
        // The cast wraps units below first round to large values, so one comparison tests both
        // ends: with first = u'a', u'A' gives -32, which becomes 65504.
        if (static_cast<char16_t>(units[i] - first) <= 25) {
            units[i] = static_cast<char16_t>(units[i] + delta);
        }
    }
}

}  // namespace

std::u16string UpperCase(std::u16string text) {
    UpperCaseInPlace(text);
    return text;
}

void UpperCaseInPlace(std::u16string& text) {
    ShiftLetters<u'a', -0x20>(text.data(), text.size());
}

std::u16string LowerCase(std::u16string text) {
    LowerCaseInPlace(text);
    return text;
}

void LowerCaseInPlace(std::u16string& text) {
    ShiftLetters<u'A', 0x20>(text.data(), text.size());
}

std::u16string_view TrimView(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ') {
        ++first;
    }
    // The bound is first, not 0: a text of blanks only has first at its end already, and the view
    // comes out empty.
    while (last > first && text[last - 1] <= u' ') {
        --last;
    }
    return text.substr(first, last - first);
}

std::u16string Trim(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

bool TextEquals(std::u16string_view a, std::u16string_view b) {
    return a == b;
}

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view extension) {
    const std::size_t mark = path.find_last_of(u".\\:");
    std::size_t cut = path.size();
    // A dot in a folder name is not found, because a later separator is: in C:\a.b\c the mark is
    // the last backslash, so nothing is cut.
    if (mark != std::u16string_view::npos && mark > 0 && path[mark] == u'.') {
        cut = mark;
    }
    std::u16string result;
    result.reserve(cut + extension.size());
    result.append(path.substr(0, cut));
    result.append(extension);
    return result;
}
