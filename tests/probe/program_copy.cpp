/*
 * Gives a test case its own folder with a copy of the program, runs that copy and deletes the
 * folder again. The constructor fixes all paths and copies the file without reporting failure
 * itself, so a test checks Copied() before anything else. Run builds a quoted command line and
 * goes through RunRaw to probe::RunAndCloseDialogs. The settings file can be seen as raw bytes or
 * through the profile functions, and two free functions supply the error texts to expect.
 */
#include <gtest/gtest.h>

#include "program_copy.h"

#include <fstream>
#include <iterator>

namespace {

constexpr DWORD kRunTimeoutMs = 60000;

std::u16string Units(const wchar_t* text) {
    return reinterpret_cast<const char16_t*>(text);
}
const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

ProgramCopy::ProgramCopy(const std::u16string& folderName, const std::u16string& exeName,
                         const std::u16string& iniName) {
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running side by side, the counter the copies within
    // one: the second copy of process 1234 gets veltrane-run-1234-2.
    base_ =
        Units(temp) + u"veltrane-run-" +
        probe::Utf8ToUnits(std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    CreateDirectoryW(Wide(base_), nullptr);
    folder_ = folderName.empty() ? base_ : base_ + u"\\" + folderName;
    // CreateDirectoryW makes one level at a time, so base_ comes first. Without a folder name both
    // paths are equal and this call fails without effect.
    CreateDirectoryW(Wide(folder_), nullptr);
    exe_ = Beside(exeName);
    ini_ = Beside(iniName);
    copied_ = CopyFileW(Wide(probe::WinePath(VELTRANE_EXE)), Wide(exe_), FALSE) != FALSE;
}

ProgramCopy::~ProgramCopy() {
    // Every file, also a settings file written under a name it should not have.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(Beside(u"*")), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // The search also yields "." and "..", on which DeleteFileW merely fails.
            DeleteFileW(Wide(Beside(Units(found.cFileName))));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Inner folder first, since a directory must be empty to be removed.
    RemoveDirectoryW(Wide(folder_));
    RemoveDirectoryW(Wide(base_));
}

void ProgramCopy::WriteIni(const std::string& content) const {
    // Binary, so that CR LF reaches the file exactly as given.
    std::ofstream(probe::UnitsToUtf8(ini_), std::ios::binary) << content;
}

std::optional<std::string> ProgramCopy::IniBytes() const {
    std::ifstream in(probe::UnitsToUtf8(ini_), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::u16string> ProgramCopy::IniValue(const wchar_t* section,
                                                    const wchar_t* key) const {
    wchar_t value[4096];
    // The odd default tells a missing key from one with an empty value, which comes back as an
    // empty string.
    GetPrivateProfileStringW(section, key, L"\x1<missing>", value, 4096, Wide(ini_));
    if (std::wstring(value) == L"\x1<missing>") {
        return std::nullopt;
    }
    return Units(value);
}

std::u16string ProgramCopy::CommandLine(const std::u16string& args) const {
    // Nothing is put between the quote and args, so a test brings its own separator: " MIN" with
    // its blank is an argument, while a no-break space stays glued to the path.
    return u"\"" + exe_ + u"\"" + args;
}

probe::RunResult ProgramCopy::Run(const std::u16string& args, probe::CloseBy closeBy) const {
    return RunRaw(CommandLine(args), closeBy);
}

probe::RunResult ProgramCopy::RunRaw(const std::u16string& commandLine,
                                     probe::CloseBy closeBy) const {
    // exe_ goes along as the program to start, so the copy runs however oddly commandLine is
    // quoted.
    return probe::RunAndCloseDialogs(exe_, commandLine, closeBy, kRunTimeoutMs);
}

testing::AssertionResult IsErrorReport(const probe::Dialog& dialog, const std::u16string& className,
                                       const std::u16string& message) {
    const std::u16string head = u"Exception " + className + u" dans le module Veltrane.exe en ";
    const std::u16string tail = u".\r\n" + message + u"\r\n";
    const std::u16string& text = dialog.text;
    // The length is compared first: it keeps the later offsets inside the text, where compare
    // would otherwise throw. The eight digits between head and tail may vary, but must be digits
    // or capitals A to F.
    bool shaped = dialog.caption == u"Erreur d'application" &&
                  text.size() == head.size() + 8 + tail.size() &&
                  text.compare(0, head.size(), head) == 0 &&
                  text.compare(head.size() + 8, tail.size(), tail) == 0;
    for (std::size_t i = head.size(); shaped && i < head.size() + 8; ++i) {
        shaped = (text[i] >= u'0' && text[i] <= u'9') || (text[i] >= u'A' && text[i] <= u'F');
    }
    if (shaped) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "[" << probe::UnitsToUtf8(dialog.caption) << "] " << probe::UnitsToUtf8(text);
}

std::u16string SystemText(DWORD error) {
    wchar_t buffer[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, buffer, 512, nullptr);
    // System texts usually end in a full stop and CR LF. These are cut, so "Denied.\r\n" becomes
    // "Denied" and the caller adds its own full stop. A failed lookup has length 0 and gives an
    // empty text.
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.')) {
        --length;
    }
    return std::u16string(reinterpret_cast<char16_t*>(buffer), length);
}
