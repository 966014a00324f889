// Helpers of the settings-file tests under Wine: temporary folders, raw file
// contents, the default settings file beside the test program, the locked
// files that the ctest fixture prepares, copies of the test program run as
// children, and a recorder of the profile-function calls.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "wide_text.h"

namespace ini_test {

inline std::filesystem::path PathOf(const std::u16string& text) {
    return std::filesystem::path(std::wstring(WidePtr(text), text.size()));
}

inline std::u16string TextOf(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return FromWide(native.c_str(), native.size());
}

// The bytes of the file, or nothing when there is no such file.
inline std::optional<std::string> ReadBytes(const std::u16string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::u16string& path, std::string_view bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write the test file";
}

// A settings file in UTF-16LE with its byte-order mark, for texts outside
// the ANSI code page.
inline void WriteUtf16File(const std::u16string& path, std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    WriteBytes(path, bytes);
}

inline bool Exists(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::exists(PathOf(path), error);
}

// Whether the file could be opened for writing (it is not truncated).
inline bool CanOpenForWriting(const std::u16string& path) {
    const HANDLE file = CreateFileW(WidePtr(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

inline std::u16string OwnExecutablePath() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
    return FromWide(buffer, length);
}

// The test program's path with ".exe" replaced by ".INI", worked out apart
// from the code under test.
inline std::u16string DefaultSettingsPath() {
    std::u16string path = OwnExecutablePath();
    const std::u16string_view exe = u".exe";
    if (path.size() > exe.size()) {
        std::u16string ending = path.substr(path.size() - exe.size());
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 0x20 : c; });
        if (ending == exe) {
            path.resize(path.size() - exe.size());
        }
    }
    return path + u".INI";
}

// A folder of its own for one test in one process, removed with its content.
class TempFolder {
  public:
    TempFolder() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ostringstream name;
        name << "veltrane-" << test->test_suite_name() << "-" << test->name() << "-"
             << GetCurrentProcessId();
        path_ = std::filesystem::path(std::wstring(temp, length)) / name.str();
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::u16string Path() const { return TextOf(path_); }
    std::u16string File(std::u16string_view name) const {
        return TextOf(path_ / std::u16string(name));
    }
    bool IsEmpty() const { return std::filesystem::is_empty(path_); }

  private:
    std::filesystem::path path_;
};

// Takes the default settings file out of the way for one test and puts back
// what was there (usually nothing) when the test ends.
class DefaultFileGuard {
  public:
    DefaultFileGuard() : path_(DefaultSettingsPath()), saved_(ReadBytes(path_)) {
        std::error_code error;
        std::filesystem::remove(PathOf(path_), error);
    }
    ~DefaultFileGuard() {
        std::error_code error;
        std::filesystem::remove(PathOf(path_), error);
        if (saved_) {
            std::ofstream(PathOf(path_), std::ios::binary) << *saved_;
        }
    }
    DefaultFileGuard(const DefaultFileGuard&) = delete;
    DefaultFileGuard& operator=(const DefaultFileGuard&) = delete;

    const std::u16string& Path() const { return path_; }

  private:
    std::u16string path_;
    std::optional<std::string> saved_;
};

// The folder that the locked_settings ctest fixture prepares (see
// tests/locked_settings.sh): locked.INI that cannot be written, folder/
// where no file can be created, app/locked_settings.INI that cannot be
// written beside a writable folder. skipReason says why there is none.
struct LockedFolder {
    std::u16string path;
    std::string skipReason;
};

inline LockedFolder FindLockedFolder() {
    wchar_t unixPath[4096];
    const DWORD length = GetEnvironmentVariableW(L"VELTRANE_LOCKED_DIR", unixPath, 4096);
    if (length == 0 || length >= 4096) {
        return {u"",
                "VELTRANE_LOCKED_DIR is not set: run through ctest, whose fixture locks the files"};
    }
    // Wine's drive Z: is the Unix root.
    std::u16string path = u"Z:" + FromWide(unixPath, length);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    const auto status = ReadBytes(path + u"\\status");
    if (!status) {
        return {u"", "the fixture left no status in the locked folder"};
    }
    if (status->rfind("none", 0) == 0) {
        return {u"", "this file system offers no way to lock a file for this user: " + *status};
    }
    return {path, ""};
}

// Runs program with the command line's arguments and gives its exit code,
// or ~0 when it cannot be started or does not end within a minute.
inline DWORD RunProgram(const std::u16string& program, const std::u16string& arguments) {
    std::u16string commandLine = u"\"" + program + u"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(WidePtr(program), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr,
                        nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return ~DWORD{0};
    }
    CloseHandle(process.hThread);
    DWORD code = ~DWORD{0};
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, code);
    }
    CloseHandle(process.hProcess);
    return code;
}

// UTF-16 text files for what a child reports back.
inline void WriteTextFile(const std::u16string& path, const std::u16string& text) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(text.data()),
              static_cast<std::streamsize>(text.size() * sizeof(char16_t)));
}

inline std::optional<std::u16string> ReadTextFile(const std::u16string& path) {
    const auto bytes = ReadBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    std::u16string text(bytes->size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * sizeof(char16_t));
    return text;
}

// One call of a profile function as the code under test made it; an absent
// argument is recorded as such, apart from an empty text.
struct ProfileCall {
    bool isRead = false;
    std::optional<std::u16string> section, key, value, fileName;
    DWORD bufferSize = 0;
    DWORD result = 0;
};

// Sits in this program's import table in place of GetPrivateProfileStringW
// and WritePrivateProfileStringW while it lives, records every call and
// hands it on to the real function, so the files are really read and written.
class ProfileSpy {
  public:
    ProfileSpy() {
        readSlot_ = ImportSlot("GetPrivateProfileStringW");
        writeSlot_ = ImportSlot("WritePrivateProfileStringW");
        if (readSlot_ == nullptr || writeSlot_ == nullptr) {
            ADD_FAILURE() << "the profile functions are not in this program's import table";
            return;
        }
        RealRead() = *readSlot_;
        RealWrite() = *writeSlot_;
        Patch(readSlot_, reinterpret_cast<ULONG_PTR>(&SpyRead));
        Patch(writeSlot_, reinterpret_cast<ULONG_PTR>(&SpyWrite));
        Calls().clear();
    }
    ~ProfileSpy() {
        if (readSlot_ != nullptr && writeSlot_ != nullptr) {
            Patch(readSlot_, RealRead());
            Patch(writeSlot_, RealWrite());
        }
    }
    ProfileSpy(const ProfileSpy&) = delete;
    ProfileSpy& operator=(const ProfileSpy&) = delete;

    static std::vector<ProfileCall>& Calls() {
        static std::vector<ProfileCall> calls;
        return calls;
    }

  private:
    using ReadFunction = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, DWORD, LPCWSTR);
    using WriteFunction = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);

    static ULONG_PTR& RealRead() {
        static ULONG_PTR address = 0;
        return address;
    }
    static ULONG_PTR& RealWrite() {
        static ULONG_PTR address = 0;
        return address;
    }

    static std::optional<std::u16string> Recorded(const wchar_t* text) {
        if (text == nullptr) {
            return std::nullopt;
        }
        return FromWide(text);
    }

    static DWORD WINAPI SpyRead(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                DWORD size, LPCWSTR fileName) {
        const auto real = reinterpret_cast<ReadFunction>(RealRead());
        const DWORD result = real(section, key, defaultValue, buffer, size, fileName);
        Calls().push_back({true, Recorded(section), Recorded(key), Recorded(defaultValue),
                           Recorded(fileName), size, result});
        return result;
    }

    static BOOL WINAPI SpyWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
        const auto real = reinterpret_cast<WriteFunction>(RealWrite());
        const BOOL result = real(section, key, value, fileName);
        Calls().push_back({false, Recorded(section), Recorded(key), Recorded(value),
                           Recorded(fileName), 0, static_cast<DWORD>(result)});
        return result;
    }

    // The import-table slot through which this program calls the function.
    static ULONG_PTR* ImportSlot(const char* function) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
        for (; module->Name != 0; ++module) {
            const DWORD namesOffset =
                module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesOffset);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                    continue;
                }
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                    return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
                }
            }
        }
        return nullptr;
    }

    static void Patch(ULONG_PTR* slot, ULONG_PTR address) {
        DWORD oldProtection = 0;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
        *slot = address;
        VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    }

    ULONG_PTR* readSlot_ = nullptr;
    ULONG_PTR* writeSlot_ = nullptr;
};

}  // namespace ini_test
