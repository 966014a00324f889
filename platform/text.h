// Text routines of the run-time: ASCII-only casing, trimming of control
// characters and blanks, exact comparison, file-extension replacement.
// Every routine works on UTF-16 code units and leaves its input unchanged.
#pragma once

#include <string>
#include <string_view>

// Per-code-unit casing, shared by the routines that convert whole texts.
constexpr char16_t UpperChar(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
}
constexpr char16_t LowerChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
}

// a..z raised, everything else (é, œ, ÿ ...) unchanged.
std::u16string UpperCase(std::u16string text);
void UpperCaseInPlace(std::u16string& text);

// A..Z lowered, everything else (É, Ç ...) unchanged.
std::u16string LowerCase(std::u16string text);
void LowerCaseInPlace(std::u16string& text);

// Without the code units up to and including U+0020 at both ends; U+00A0 stays.
std::u16string_view TrimView(std::u16string_view text);
std::u16string Trim(std::u16string_view text);

// Same length and the same code unit at every position.
bool TextEquals(std::u16string_view a, std::u16string_view b);

// Replaces the text from the last '.' after the last '\' or ':' by extension,
// or appends it when there is none. '/' is no folder separator here, and a
// '.' that opens the path is no extension.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view extension);
