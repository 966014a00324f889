#include "melvo_STR.h"

#include <array>
#include <cstddef>
#include <utility>

#include "../platform/text.h"
#include "../platform/vector_units.h"

namespace {

// Plain letter for U+00E0..U+00FC; 0 where the code unit stays.
constexpr char16_t kFirstAccented = 0x00E0;
constexpr std::array<char16_t, 0x00FD - 0x00E0> kPlainLetter = {
    u'a', 0,    u'a', 0,    u'a', 0, 0,    u'c',  // à á â ã ä å æ ç
    u'e', u'e', u'e', u'e', 0,    0, u'i', u'i',  // è é ê ë ì í î ï
    0,    0,    0,    0,    u'o', 0, u'o', 0,     // ð ñ ò ó ô õ ö ÷
    0,    u'u', 0,    u'u', u'u',                 // ø ù ú û ü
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

// The vector stages look at code units as bytes: packing with unsigned
// saturation keeps U+0000..U+00FF and turns every other code unit into 0x00
// or 0xFF, neither of which is a letter, a separator or one of the fifteen.
// Each stage converts the whole blocks it can and returns where it stopped;
// `previous` carries the last input code unit read into the next stage.

#if VELTRANE_SSE2
inline __m128i Bytes(int value) {
    return _mm_set1_epi8(static_cast<char>(value));
}

// For each byte: its plain letter when it is one of the fifteen, else 0.
inline __m128i PlainLetterBytes(__m128i b) {
    const __m128i d = _mm_sub_epi8(b, Bytes(kFirstAccented));
    const __m128i dOdd = _mm_and_si128(d, Bytes(0xFD));
    // à â ä: d is 0, 2 or 4 (d & ~6 == 0, but not æ at 6).
    const __m128i a = _mm_andnot_si128(_mm_cmpeq_epi8(d, Bytes(6)),
                                       _mm_cmpeq_epi8(_mm_and_si128(d, Bytes(0xF9)), Bytes(0)));
    const __m128i c = _mm_cmpeq_epi8(d, Bytes(7));
    const __m128i e = _mm_cmpeq_epi8(_mm_and_si128(d, Bytes(0xFC)), Bytes(8));   // 8..11
    const __m128i i = _mm_cmpeq_epi8(_mm_and_si128(d, Bytes(0xFE)), Bytes(14));  // 14, 15
    const __m128i o = _mm_cmpeq_epi8(dOdd, Bytes(20));                           // 20, 22
    const __m128i u =
        _mm_or_si128(_mm_cmpeq_epi8(dOdd, Bytes(25)), _mm_cmpeq_epi8(d, Bytes(28)));  // 25, 27, 28
    return _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_and_si128(a, Bytes('a')), _mm_and_si128(c, Bytes('c'))),
                     _mm_and_si128(e, Bytes('e'))),
        _mm_or_si128(_mm_or_si128(_mm_and_si128(i, Bytes('i')), _mm_and_si128(o, Bytes('o'))),
                     _mm_and_si128(u, Bytes('u'))));
}

// v where the 16-bit letter is 0, else the letter.
inline __m128i TakeLetters(__m128i v, __m128i letters) {
    return _mm_or_si128(_mm_and_si128(v, _mm_cmpeq_epi16(letters, _mm_setzero_si128())), letters);
}

std::size_t FoldAccentsSse2(char16_t* units, std::size_t count, std::size_t i) {
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(units + i);
        const __m128i v0 = _mm_loadu_si128(at);
        const __m128i v1 = _mm_loadu_si128(at + 1);
        const __m128i letters = PlainLetterBytes(_mm_packus_epi16(v0, v1));
        _mm_storeu_si128(at, TakeLetters(v0, _mm_unpacklo_epi8(letters, zero)));
        _mm_storeu_si128(at + 1, TakeLetters(v1, _mm_unpackhi_epi8(letters, zero)));
    }
    return i;
}

// Mask of the bytes from first to first + span.
inline __m128i InRange(__m128i b, int first, int span) {
    return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(b, Bytes(first)), Bytes(span)),
                          _mm_setzero_si128());
}

inline __m128i SeparatorBytes(__m128i b) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(b, Bytes(' ')), InRange(b, '-', 1)),  // '-' '.'
        _mm_or_si128(_mm_cmpeq_epi8(b, Bytes('\n')), _mm_cmpeq_epi8(b, Bytes('\r'))));
}

// What to add to each letter byte: its capital at a word start, its small
// letter inside a word (-0x20, +0x20 or 0); 0 for every other byte.
inline __m128i CaseDelta(__m128i b, __m128i start) {
    const __m128i small = _mm_or_si128(b, Bytes(0x20));
    const __m128i wanted = _mm_xor_si128(small, _mm_and_si128(start, Bytes(0x20)));
    return _mm_and_si128(_mm_sub_epi8(wanted, b), InRange(small, 'a', 25));
}

std::size_t CapitalizeSse2(const char16_t* input, char16_t* output, std::size_t count,
                           std::size_t i, char16_t& previous) {
    if (i + 16 > count) {
        return i;
    }
    const __m128i zero = _mm_setzero_si128();
    // Only the top byte is read: whether the unit before the block separates.
    __m128i before = _mm_slli_si128(Bytes(IsWordSeparator(previous) ? ' ' : 0), 15);
    __m128i last = zero;
    for (; i + 16 <= count; i += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + i + 8));
        const __m128i b = _mm_packus_epi16(v0, v1);
        const __m128i start =
            SeparatorBytes(_mm_or_si128(_mm_slli_si128(b, 1), _mm_srli_si128(before, 15)));
        before = b;
        last = v1;
        const __m128i delta = CaseDelta(b, start);
        const __m128i sign = _mm_cmpgt_epi8(zero, delta);
        __m128i o0 = _mm_add_epi16(v0, _mm_unpacklo_epi8(delta, sign));
        __m128i o1 = _mm_add_epi16(v1, _mm_unpackhi_epi8(delta, sign));
        // A word-initial accented letter is only folded; after RemoveAccents none is left.
        if (_mm_movemask_epi8(InRange(b, kFirstAccented, 0xFC - kFirstAccented)) != 0) {
            const __m128i letters = _mm_and_si128(PlainLetterBytes(b), start);
            o0 = TakeLetters(o0, _mm_unpacklo_epi8(letters, zero));
            o1 = TakeLetters(o1, _mm_unpackhi_epi8(letters, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i), o0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i + 8), o1);
    }
    previous = static_cast<char16_t>(_mm_extract_epi16(last, 7));
    return i;
}
#endif

#if VELTRANE_AVX2
__attribute__((target("avx2"))) inline __m256i Bytes256(int value) {
    return _mm256_set1_epi8(static_cast<char>(value));
}

// Plain letters of U+00E0..U+00EF and of U+00F0..U+00FF, as byte tables.
__attribute__((target("avx2"))) inline __m256i PlainLetterBytes256(__m256i b) {
    const __m256i low = _mm256_setr_epi8(                                    //
        'a', 0, 'a', 0, 'a', 0, 0, 'c', 'e', 'e', 'e', 'e', 0, 0, 'i', 'i',  //
        'a', 0, 'a', 0, 'a', 0, 0, 'c', 'e', 'e', 'e', 'e', 0, 0, 'i', 'i');
    const __m256i high = _mm256_setr_epi8(                         //
        0, 0, 0, 0, 'o', 0, 'o', 0, 0, 'u', 0, 'u', 'u', 0, 0, 0,  //
        0, 0, 0, 0, 'o', 0, 'o', 0, 0, 'u', 0, 'u', 'u', 0, 0, 0);
    // b - 0xE0 (or 0xF0) is the table index when it is below 16; adding 0x70
    // with saturation sets the top bit for every other byte, which looks up 0.
    const __m256i bias = Bytes256(0x70);
    const __m256i lowIndex = _mm256_adds_epu8(_mm256_sub_epi8(b, Bytes256(0xE0)), bias);
    const __m256i highIndex = _mm256_adds_epu8(_mm256_sub_epi8(b, Bytes256(0xF0)), bias);
    return _mm256_or_si256(_mm256_shuffle_epi8(low, lowIndex),
                           _mm256_shuffle_epi8(high, highIndex));
}

__attribute__((target("avx2"))) inline __m256i TakeLetters256(__m256i v, __m256i letters) {
    const __m256i keep = _mm256_cmpeq_epi16(letters, _mm256_setzero_si256());
    return _mm256_or_si256(_mm256_and_si256(v, keep), letters);
}

__attribute__((target("avx2"))) std::size_t FoldAccentsAvx2(char16_t* units, std::size_t count) {
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        auto* at = reinterpret_cast<__m256i*>(units + i);
        const __m256i v0 = _mm256_loadu_si256(at);
        const __m256i v1 = _mm256_loadu_si256(at + 1);
        // Packing works per 128-bit lane, and unpacking undoes it lane by lane.
        const __m256i letters = PlainLetterBytes256(_mm256_packus_epi16(v0, v1));
        _mm256_storeu_si256(at, TakeLetters256(v0, _mm256_unpacklo_epi8(letters, zero)));
        _mm256_storeu_si256(at + 1, TakeLetters256(v1, _mm256_unpackhi_epi8(letters, zero)));
    }
    return i;
}

__attribute__((target("avx2"))) inline __m256i InRange256(__m256i b, int first, int span) {
    return _mm256_cmpeq_epi8(_mm256_subs_epu8(_mm256_sub_epi8(b, Bytes256(first)), Bytes256(span)),
                             _mm256_setzero_si256());
}

// Separators by table: the low nibble picks the high nibbles it may have.
__attribute__((target("avx2"))) inline __m256i SeparatorBytes256(__m256i b) {
    // ' ' 0x20, '-' 0x2D, '.' 0x2E, LF 0x0A, CR 0x0D.
    const __m256i byLow = _mm256_setr_epi8(              //
        4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, 4, 0,  //
        4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, 4, 0);
    const __m256i byHigh = _mm256_setr_epi8(             //
        1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = Bytes256(0x0F);
    const __m256i low = _mm256_shuffle_epi8(byLow, _mm256_and_si256(b, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble));
    return _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256()),
                            Bytes256(-1));
}

__attribute__((target("avx2"))) std::size_t CapitalizeAvx2(const char16_t* input, char16_t* output,
                                                           std::size_t count, char16_t& previous) {
    if (count < 32) {
        return 0;
    }
    __m256i before = Bytes256(IsWordSeparator(previous) ? ' ' : 0);
    __m256i last = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + i));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + i + 16));
        // In text order, so that each byte can be lined up with the one before it.
        const __m256i b = _mm256_permute4x64_epi64(_mm256_packus_epi16(v0, v1), 0xD8);
        const __m256i shifted =
            _mm256_alignr_epi8(b, _mm256_permute2x128_si256(before, b, 0x21), 15);
        const __m256i start = SeparatorBytes256(shifted);
        before = b;
        last = v1;
        const __m256i small = _mm256_or_si256(b, Bytes256(0x20));
        const __m256i wanted = _mm256_xor_si256(small, _mm256_and_si256(start, Bytes256(0x20)));
        const __m256i delta =
            _mm256_and_si256(_mm256_sub_epi8(wanted, b), InRange256(small, 'a', 25));
        __m256i o0 = _mm256_add_epi16(v0, _mm256_cvtepi8_epi16(_mm256_castsi256_si128(delta)));
        __m256i o1 = _mm256_add_epi16(v1, _mm256_cvtepi8_epi16(_mm256_extracti128_si256(delta, 1)));
        const __m256i accented = InRange256(b, kFirstAccented, 0xFC - kFirstAccented);
        if (!_mm256_testz_si256(accented, accented)) {
            const __m256i letters = _mm256_and_si256(PlainLetterBytes256(b), start);
            o0 = TakeLetters256(o0, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(letters)));
            o1 = TakeLetters256(o1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(letters, 1)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(output + i), o0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(output + i + 16), o1);
    }
    previous = static_cast<char16_t>(_mm256_extract_epi16(last, 15));
    return i;
}
#endif

// Folds in place, one pass.
void FoldAccents(char16_t* units, std::size_t count) {
    std::size_t i = 0;
#if VELTRANE_AVX2
    if (HasAvx2()) {
        i = FoldAccentsAvx2(units, count);
    }
#endif
#if VELTRANE_SSE2
    i = FoldAccentsSse2(units, count, i);
#endif
    for (; i < count; ++i) {
        units[i] = FoldAccent(units[i]);
    }
}

// output may be input itself: every block is read before it is written, and
// the word start comes from the input code unit kept aside.
void Capitalize(const char16_t* input, char16_t* output, std::size_t count) {
    char16_t previous = u' ';  // the text begins a word
    std::size_t i = 0;
#if VELTRANE_AVX2
    if (HasAvx2()) {
        i = CapitalizeAvx2(input, output, count, previous);
    }
#endif
#if VELTRANE_SSE2
    i = CapitalizeSse2(input, output, count, i, previous);
#endif
    for (; i < count; ++i) {
        const char16_t c = input[i];
        // Capital first, fold second: a word-initial à comes out as a, not A.
        output[i] = IsWordSeparator(previous) ? FoldAccent(UpperChar(c)) : LowerChar(c);
        previous = c;
    }
}

}  // namespace

// A failure (only memory exhaustion, when the caller's copy is made) passes
// to the caller: swallowed, the run would put a stale text on the clipboard.
void RemoveAccents(std::u16string input, std::u16string& output) {
    FoldAccents(input.data(), input.size());
    output = std::move(input);
}

void CapitalizeWords(const std::u16string& input, std::u16string& output) {
    if (&input == &output) {
        Capitalize(output.data(), output.data(), output.size());
        return;
    }
    // Emptied first, so that a failed allocation leaves no stale text.
    output.clear();
    output.resize(input.size());
    Capitalize(input.data(), output.data(), input.size());
}
