#include "ini_file.h"

#include <windows.h>

#include <utility>

#include "exceptions.h"
#include "wide_text.h"

namespace {

// 2047 characters and the terminating null.
constexpr DWORD kReadBufferSize = 2048;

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
    if (!WritePrivateProfileStringW(WidePtr(section), WidePtr(key), WidePtr(value),
                                    WidePtr(fileName_))) {
        throw EIniFileException(u"Impossible d'écrire dans " + fileName_);
    }
}

void TIniFile::UpdateFile() noexcept {
    // All three null: the documented request to flush the cache of this file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, WidePtr(fileName_));
}
