/*
 * Drives the real clipboard, windows and processes for the end-to-end tests. The plain clipboard
 * helpers open through OpenWithRetry with the window of ProbeWindow, do one thing and close again;
 * data goes in as global blocks from BlockWith. RunAndCloseDialogs starts a program and alternates
 * between WaitPumping and a search for its dialogs, which it records and closes until the process
 * ends. That pumping also drives HoldAfterRead: its window gets the render request and then its
 * own posted message from the same thread's queue, so the object must be created on the thread
 * that waits.
 */
#include "probe_tools.h"

#include <cstring>
#include <utility>

namespace probe {

namespace {

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Opens the clipboard for the probe, retrying for a while: a program under
// test may hold it for a moment.
bool OpenWithRetry() {
    // At most 200 tries with 10 ms between them, so a clipboard that stays busy costs about two
    // seconds before false. After true the caller must close the clipboard on every path.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (OpenClipboard(ProbeWindow())) {
            return true;
        }
        Sleep(10);
    }
    return false;
}

// The clipboard takes movable global memory, hence GMEM_MOVEABLE. The block belongs to the caller
// until SetClipboardData succeeds; from then on the system owns it and it must not be freed here.
HGLOBAL BlockWith(const void* data, SIZE_T bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) {
        return nullptr;
    }
    void* target = GlobalLock(block);
    std::memcpy(target, data, bytes);
    GlobalUnlock(block);
    return block;
}

}  // namespace

DWORD WaitPumping(HANDLE object, DWORD timeoutMs) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 is 32 ms.
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        // Clamped, since the subtraction would wrap to a huge wait once the time is up. With 0
        // left the call still looks once, so an object signalled at the last moment is reported.
        const DWORD left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        const DWORD woken = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
        // With one handle, WAIT_OBJECT_0 is the object and WAIT_OBJECT_0 + 1 means input in the
        // queue. Other results, a timeout or a failure among them, go to the caller as they are.
        if (woken != WAIT_OBJECT_0 + 1) {
            return woken;
        }
        MSG message;
        // Emptied completely before waiting again: the wait wakes for new input, not for messages
        // that an earlier peek has already seen and left. Peeking also delivers messages sent from
        // other threads.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
}

HWND ProbeWindow() {
    // Created by the first call and then reused. The window belongs to the thread of that first
    // call, and that thread has to answer its messages.
    static HWND window = CreateWindowExW(0, L"STATIC", L"veltrane probe", WS_POPUP, 0, 0, 0, 0,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window;
}

bool PutText(const std::u16string& units) {
    if (!OpenWithRetry()) {
        return false;
    }
    // Emptying also makes the probe's window the owner, which the SetClipboardData below relies
    // on.
    EmptyClipboard();
    // The length comes from the string and not from a search for a NUL, so inner NULs travel too:
    // seven units with a NUL among them become 8 units, 16 bytes.
    std::u16string withNul = units;
    withNul.push_back(u'\0');
    HGLOBAL block = BlockWith(withNul.data(), withNul.size() * sizeof(char16_t));
    const bool put = block != nullptr && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return put;
}

bool PutBitmap() {
    if (!OpenWithRetry()) {
        return false;
    }
    EmptyClipboard();
    // A 2x2 24-bit DIB.
    struct {
        BITMAPINFOHEADER header;
        // Two pixels of 3 bytes make 6, padded to 8 per row; two rows give 16. A 24-bit DIB needs
        // no colour table, so the pixels follow the header directly.
        unsigned char pixels[16];
    } dib = {};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 24;
    dib.header.biCompression = BI_RGB;
    std::memset(dib.pixels, 0x7F, sizeof dib.pixels);
    HGLOBAL block = BlockWith(&dib, sizeof dib);
    const bool put = block != nullptr && SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

bool Clear() {
    if (!OpenWithRetry()) {
        return false;
    }
    const bool emptied = EmptyClipboard() != FALSE;
    CloseClipboard();
    return emptied;
}

bool ClipboardContent::HasFormat(UINT format) const {
    for (UINT each : formats) {
        if (each == format) {
            return true;
        }
    }
    return false;
}

ClipboardContent ReadClipboard() {
    ClipboardContent content;
    // Content with no formats and no text is the answer both for an empty clipboard and for one
    // that would not open.
    if (!OpenWithRetry()) {
        return content;
    }
    // Formats that the system can derive are listed as well, for example CF_BITMAP when a CF_DIB
    // was put.
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        content.formats.push_back(format);
    }
    // The handle stays the clipboard's: it is not freed, and its text must be copied before
    // CloseClipboard.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // GlobalSize may exceed what was asked for, and a foreign block need not contain a
            // NUL, so the search stops at whichever comes first.
            const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < capacity && units[length] != u'\0') {
                ++length;
            }
            // Set also for length 0, so that an empty text differs from no text at all.
            content.text.emplace(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return content;
}

bool HoldClipboard(HANDLE held, HANDLE release, DWORD timeoutMs) {
    if (!OpenWithRetry()) {
        return false;
    }
    // Signalled after the open, so whoever waits for held finds the clipboard already taken. The
    // result of the wait below does not matter: release and timeout both end in closing and true.
    SetEvent(held);
    WaitPumping(release, timeoutMs);
    CloseClipboard();
    return true;
}

namespace {

constexpr wchar_t kHoldAfterReadClass[] = L"VeltraneProbeHoldAfterRead";
// Posted by the rendering: the reader still has the clipboard open then.
constexpr UINT kHoldOnceClosed = WM_APP + 1;

}  // namespace

HoldAfterRead::HoldAfterRead(std::u16string text) : text_(std::move(text)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHoldAfterReadClass;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kHoldAfterReadClass, L"veltrane probe hold after read", WS_POPUP,
                              0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (window_ == nullptr) {
        return;
    }
    // Stored before the offer, because WM_RENDERFORMAT finds the object through it. Messages
    // during CreateWindowExW still read zero here and go to DefWindowProcW. The pointer stays good
    // because the class cannot be copied or moved.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The window that empties the clipboard owns it and is asked to render.
    if (OpenClipboard(window_)) {
        // NULL data asks for delayed rendering; the call returns NULL either way.
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
    }
    // As the return value above tells nothing, success is read from the result: this window owns
    // the clipboard and the text format is listed.
    offered_ = GetClipboardOwner() == window_ && IsClipboardFormatAvailable(CF_UNICODETEXT);
}

HoldAfterRead::~HoldAfterRead() {
    // Closed while the window that opened it still exists. A text already rendered stays on the
    // clipboard after the window is gone; one that nobody asked for goes with it.
    if (held_) {
        CloseClipboard();
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK HoldAfterRead::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    auto* self = reinterpret_cast<HoldAfterRead*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
        self->Render();
        return 0;
    }
    if (self != nullptr && message == kHoldOnceClosed) {
        self->HoldOnceClosed();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void HoldAfterRead::Render() {
    // The first reader is the one the hold follows; it has the clipboard
    // open while it asks.
    const bool first = readerProcess_ == 0;
    // Taken before readerProcess_ changes, since the end of the method needs the same answer.
    if (first) {
        GetWindowThreadProcessId(GetOpenClipboardWindow(), &readerProcess_);
    }
    // c_str() ends with the NUL the block needs.
    if (HGLOBAL block = BlockWith(text_.c_str(), (text_.size() + 1) * sizeof(char16_t))) {
        // Inside WM_RENDERFORMAT the clipboard is not opened again.
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
            // A refused block is still ours to free.
            GlobalFree(block);
        }
    }
    if (first) {
        // Posted, not acted on here: the reader waits inside its GetClipboardData until this
        // rendering returns, so it could not close the clipboard while we tried to open it.
        PostMessageW(window_, kHoldOnceClosed, 0, 0);
    }
}

void HoldAfterRead::HoldOnceClosed() {
    // No sleep: the reader's next access follows its read within milliseconds.
    const DWORD start = GetTickCount();
    // Opening fails while the reader has the clipboard, so the first success marks its close. This
    // runs inside a dispatched message, so the caller's WaitPumping cannot return before it ends,
    // after 30 seconds at worst; held_ then stays false.
    while (!OpenClipboard(window_)) {
        if (GetTickCount() - start > 30000) {
            return;
        }
    }
    held_ = true;
}

std::u16string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One unit more for the NUL that GetWindowTextW writes. The announced length may be too large,
    // so the text is cut to what was really copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::u16string DialogText(HWND dialog) {
    // The message box keeps its message in the static control 0xFFFF.
    if (HWND message = GetDlgItem(dialog, 0xFFFF); message != nullptr) {
        return WindowText(message);
    }
    return {};
}

// Input is posted, not sent, so the caller never waits for the other program's dialog loop.
// Nothing confirms that it worked; the caller has to look again.
void CloseDialog(HWND dialog, CloseBy closeBy) {
    switch (closeBy) {
        case CloseBy::Ok:
            if (HWND ok = GetDlgItem(dialog, IDOK); ok != nullptr) {
                PostMessageW(ok, BM_CLICK, 0, 0);
            }
            break;
        case CloseBy::Enter:
        case CloseBy::Escape: {
            // Keys go to the control with the focus, as the dialog's own loop expects.
            const WPARAM key = closeBy == CloseBy::Enter ? VK_RETURN : VK_ESCAPE;
            HWND target = GetDlgItem(dialog, IDOK);
            if (target == nullptr) {
                target = dialog;
            }
            PostMessageW(target, WM_KEYDOWN, key, 1);
            // The top two bits mark a key that was down and is now released; the low 1 is the
            // repeat count.
            PostMessageW(target, WM_KEYUP, key, 0xC0000001);
            break;
        }
        case CloseBy::CloseButton:
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
    }
}

namespace {

struct DialogSearch {
    DWORD processId;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. A class name too long for the buffer is
// cut to 15 characters and still cannot equal the six of #32770.
BOOL CALLBACK FindProcessDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == search->processId && IsWindowVisible(window) &&
        std::wcscmp(className, L"#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

RunResult RunAndCloseDialogs(const std::u16string& program, const std::u16string& commandLine,
                             CloseBy closeBy, DWORD timeoutMs) {
    RunResult result;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets a copy.
    std::u16string mutableLine = commandLine;
    if (!CreateProcessW(Wide(program), reinterpret_cast<wchar_t*>(mutableLine.data()), nullptr,
                        nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        result.startError = GetLastError();
        return result;
    }
    // The process handle stays open to the end, which keeps the process id from being reused while
    // dialogs are searched by it.
    CloseHandle(process.hThread);
    result.processId = process.dwProcessId;

    const DWORD start = GetTickCount();
    HWND lastClosed = nullptr;
    // Slices of 20 ms: short enough to notice a dialog soon, and messages are answered during each
    // one.
    while (WaitPumping(process.hProcess, 20) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > timeoutMs) {
            result.timedOut = true;
            TerminateProcess(process.hProcess, 255);
            // Termination is not immediate. Waiting lets the process release its files before the
            // caller deletes them; exitCode keeps STILL_ACTIVE.
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
        DialogSearch search = {process.dwProcessId, nullptr};
        EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            continue;
        }
        // The same box is met on several rounds but recorded once, before the first attempt to
        // close it.
        if (search.found != lastClosed) {
            result.dialogs.push_back({WindowText(search.found), DialogText(search.found)});
            lastClosed = search.found;
        }
        // Repeated until the box is gone: a key may arrive before its loop runs.
        CloseDialog(search.found, closeBy);
        Sleep(50);
    }
    if (!result.timedOut) {
        GetExitCodeProcess(process.hProcess, &result.exitCode);
    }
    CloseHandle(process.hProcess);
    return result;
}

// "/tmp/a" becomes Z:\tmp\a, while "C:/a" becomes C:\a. Bytes are widened through unsigned char,
// so those above 0x7F are not sign-extended.
std::u16string WinePath(const std::string& unixPath) {
    // A build on Windows itself already names a drive.
    std::u16string path = unixPath.starts_with('/') ? u"Z:" : u"";
    for (char c : unixPath) {
        path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return path;
}

// Groups of hex digits are split at runs of blanks and commas: "41, E9" gives the two units 0x41
// and 0xE9. std::stoul throws on a group that does not start as a number.
std::u16string HexToUnits(const std::string& hex) {
    std::u16string units;
    std::size_t at = 0;
    while (at < hex.size()) {
        while (at < hex.size() && (hex[at] == ' ' || hex[at] == ',')) {
            ++at;
        }
        std::size_t end = at;
        while (end < hex.size() && hex[end] != ' ' && hex[end] != ',') {
            ++end;
        }
        if (end > at) {
            units += static_cast<char16_t>(std::stoul(hex.substr(at, end - at), nullptr, 16));
        }
        at = end;
    }
    return units;
}

std::u16string Utf8ToUnits(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    // The first call measures, the second fills. With an explicit byte count no NUL is added and
    // inner NULs are kept; a count of 0 would be an error, hence the early return.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                        reinterpret_cast<wchar_t*>(units.data()), length);
    return units;
}

// A lone surrogate comes out as U+FFFD, so the result suits messages and paths but does not always
// lead back to the same units.
std::string UnitsToUtf8(const std::u16string& units) {
    if (units.empty()) {
        return {};
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    const int count = static_cast<int>(units.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, count, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace probe
