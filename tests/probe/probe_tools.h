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

// Takes the clipboard between another program's read and its write. It
// offers a text by delayed rendering from a window of its own; when a program
// asks for the text, it renders it, and as soon as that program has closed
// the clipboard it opens it and keeps it open until destroyed. It works only
// while this thread answers messages (WaitPumping, RunAndCloseDialogs).
class HoldAfterRead {
  public:
    explicit HoldAfterRead(std::u16string text);
    ~HoldAfterRead();
    HoldAfterRead(const HoldAfterRead&) = delete;
    HoldAfterRead& operator=(const HoldAfterRead&) = delete;

    bool Offered() const { return offered_; }
    // The first process that asked for the text; 0 until one has.
    DWORD Reader() const { return readerProcess_; }
    // Whether the clipboard is held, since the reader closed it.
    bool Held() const { return held_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Render();
    void HoldOnceClosed();

    std::u16string text_;
    HWND window_ = nullptr;
    bool offered_ = false;
    DWORD readerProcess_ = 0;
    bool held_ = false;
};

// One dialog seen while a program ran.
struct Dialog {
    std::u16string caption;
    std::u16string text;
};

enum class CloseBy { Ok, Enter, Escape, CloseButton };

struct RunResult {
    DWORD startError = 0;  // GetLastError of a failed CreateProcessW
    DWORD processId = 0;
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
