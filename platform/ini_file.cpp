#include "ini_file.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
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

// Wine's profile functions rewrite the whole file with no lock of their own:
// two programs writing one file at once can lose the entries that a user
// added by hand. Every profile call on a file holds a mutex named after it.
// A holder that hangs delays the others by kLockWaitMs, never stops them.
constexpr DWORD kLockWaitMs = 10000;

class ProfileLock {
  public:
    explicit ProfileLock(const std::u16string& fileName) noexcept {
        wchar_t name[64];
        NameFor(fileName, name);
        mutex_ = CreateMutexW(nullptr, FALSE, name);
        if (mutex_ != nullptr) {
            const DWORD waited = WaitForSingleObject(mutex_, kLockWaitMs);
            owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    ~ProfileLock() {
        if (owned_) {
            ReleaseMutex(mutex_);
        }
        if (mutex_ != nullptr) {
            CloseHandle(mutex_);
        }
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    // One name per file, however it is spelt: the full path in capitals,
    // hashed, since a path may be longer than a mutex name.
    static void NameFor(const std::u16string& fileName, wchar_t (&name)[64]) noexcept {
        constexpr DWORD kRoom = 4096;
        wchar_t full[kRoom];
        const wchar_t* path = full;
        DWORD length = GetFullPathNameW(WidePtr(fileName), kRoom, full, nullptr);
        if (length == 0 || length >= kRoom) {
            path = WidePtr(fileName);
            length = static_cast<DWORD>(fileName.size());
        }
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (DWORD i = 0; i < length; ++i) {
            wchar_t c = path[i];
            CharUpperBuffW(&c, 1);
            hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211u;
        }
        std::swprintf(name, 64, L"Local\\VeltraneSettings-%016llx",
                      static_cast<unsigned long long>(hash));
    }

    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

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
    const ProfileLock lock(fileName_);
    const DWORD length =
        GetPrivateProfileStringW(WidePtr(section), WidePtr(key), WidePtr(defaultValue), buffer,
                                 kReadBufferSize, WidePtr(fileName_));
    return FromWide(buffer, length);
}

void TIniFile::WriteString(const std::u16string& section, const std::u16string& key,
                           const std::u16string& value) {
    const std::u16string stored = LosesItsEndsWhenStored(value) ? u'"' + value + u'"' : value;
    const ProfileLock lock(fileName_);
    if (!WritePrivateProfileStringW(WidePtr(section), WidePtr(key), WidePtr(stored),
                                    WidePtr(fileName_))) {
        throw EIniFileException(u"Impossible d'écrire dans " + fileName_);
    }
}

void TIniFile::UpdateFile() noexcept {
    // All three null: the documented request to flush the cache of this file.
    const ProfileLock lock(fileName_);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, WidePtr(fileName_));
}
