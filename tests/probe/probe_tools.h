// What the end-to-end tests do around Veltrane.exe, on the real clipboard and
// windows: shared by the tests and the veltrane_probe command.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace probe {

// A window of our own for clipboard sessions: under Wine a clipboard opened
// without a window does not keep other programs out.
HWND ProbeWindow();

// Waits like WaitForSingleObject, but answers the messages sent meanwhile:
// the probe's window may own the clipboard, and a program that empties it
// sends that window WM_DESTROYCLIPBOARD and waits for the answer.
DWORD WaitPumping(HANDLE object, DWORD timeoutMs);

// Replaces the clipboard's content with exactly these code units and a NUL.
bool PutText(const std::u16string& units);
// Replaces the clipboard's content with a small bitmap only.
bool PutBitmap();
// Empties the clipboard.
bool Clear();

struct ClipboardContent {
    std::vector<UINT> formats;
    // CF_UNICODETEXT up to its first NUL, when present.
    std::optional<std::u16string> text;
    bool HasFormat(UINT format) const;
};
ClipboardContent ReadClipboard();

// Opens the clipboard and keeps it open until release is signalled or
// timeoutMs has passed; held is signalled once it is open.
bool HoldClipboard(HANDLE held, HANDLE release, DWORD timeoutMs);

// One dialog seen while a program ran.
struct Dialog {
    std::u16string caption;
    std::u16string text;
};

enum class CloseBy { Ok, Enter, Escape, CloseButton };

struct RunResult {
    DWORD startError = 0;  // GetLastError of a failed CreateProcessW
    DWORD exitCode = STILL_ACTIVE;
    bool timedOut = false;
    std::vector<Dialog> dialogs;
};

// Starts program with this exact command line (CreateProcessW, so quotes,
// tabs and no-break spaces arrive unaltered), closes each of its dialogs as
// told, and waits for it to end, at most timeoutMs.
RunResult RunAndCloseDialogs(const std::u16string& program, const std::u16string& commandLine,
                             CloseBy closeBy, DWORD timeoutMs);

// The text of a message box's message.
std::u16string DialogText(HWND dialog);
std::u16string WindowText(HWND window);
void CloseDialog(HWND dialog, CloseBy closeBy);

// A path of the build as the Windows side sees it: a Unix path on Wine's Z: drive.
std::u16string WinePath(const std::string& unixPath);

std::u16string HexToUnits(const std::string& hex);
std::u16string Utf8ToUnits(const std::string& utf8);
std::string UnitsToUtf8(const std::u16string& units);

}  // namespace probe
