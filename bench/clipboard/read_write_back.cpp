// Baseline: read the clipboard's Unicode text and put it back unchanged, with
// the least a program can do: one copy, straight into the block it hands over.
#include <cstring>

#include "hidden_window.h"

namespace {

// The text up to its first NUL, never past the block, in a new block of its own.
HGLOBAL CopyOfText() {
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        return nullptr;
    }
    const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
    if (units == nullptr) {
        return nullptr;
    }
    const SIZE_T capacity = GlobalSize(data) / sizeof(wchar_t);
    SIZE_T length = 0;
    while (length < capacity && units[length] != L'\0') {
        ++length;
    }
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (length + 1) * sizeof(wchar_t));
    if (copy != nullptr) {
        if (auto* target = static_cast<wchar_t*>(GlobalLock(copy))) {
            std::memcpy(target, units, length * sizeof(wchar_t));
            target[length] = L'\0';
            GlobalUnlock(copy);
        } else {
            copy = GlobalFree(copy);
        }
    }
    GlobalUnlock(data);
    return copy;
}

}  // namespace

int main() {
    const HWND window = CreateHiddenWindow();
    if (window == nullptr || !OpenClipboard(window)) {
        return 1;
    }
    HGLOBAL text = CopyOfText();
    CloseClipboard();
    if (text == nullptr) {
        return 1;
    }
    // Opened a second time, as Veltrane does for its write.
    if (!OpenClipboard(window)) {
        GlobalFree(text);
        return 1;
    }
    EmptyClipboard();
    const bool handedOver = SetClipboardData(CF_UNICODETEXT, text) != nullptr;
    CloseClipboard();
    if (!handedOver) {
        GlobalFree(text);
        return 1;
    }
    DestroyWindow(window);
    return 0;
}
