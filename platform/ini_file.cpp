#include "ini_file.h"

#include <windows.h>

#include <utility>

#include "exceptions.h"
#include "wide_text.h"

namespace {

// 2047 characters and the terminating null.
constexpr DWORD kReadBufferSize = 2048;

// The profile functions drop blanks around a value and one pair of quotes
// that encloses it. Such a value goes in quoted, so it reads back as given.
bool LosesItsEndsWhenStored(const std::u16string& value) {
    const auto isBlank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    if (value.empty()) {
        return false;
    }
    return isBlank(value.front()) || isBlank(value.back()) ||
           (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front());
}

}  // namespace

TIniFile::TIniFile(std::u16string fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() {
    UpdateFile();
}

// Every text goes in as a text, an empty one too: a null section, key or
// default would ask the profile function for something else (the list of
// sections or keys, or deleting them).
std::u16string TIniFile::ReadString(const std::u16string& section, const std::u16string& key,
                                    const std::u16string& defaultValue) const {
    wchar_t buffer[kReadBufferSize];
    const DWORD length =
        GetPrivateProfileStringW(WidePtr(section), WidePtr(key), WidePtr(defaultValue), buffer,
                                 kReadBufferSize, WidePtr(fileName_));
    return FromWide(buffer, length);
}

void TIniFile::WriteString(const std::u16string& section, const std::u16string& key,
                           const std::u16string& value) {
    const std::u16string stored = LosesItsEndsWhenStored(value) ? u'"' + value + u'"' : value;
    if (!WritePrivateProfileStringW(WidePtr(section), WidePtr(key), WidePtr(stored),
                                    WidePtr(fileName_))) {
        throw EIniFileException(u"Impossible d'écrire dans " + fileName_);
    }
}

void TIniFile::UpdateFile() noexcept {
    // All three null: the documented request to flush the cache of this file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, WidePtr(fileName_));
}
