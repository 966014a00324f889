/*
 * Keeps one window handle and one title for the process. The constructor takes the title from the
 * executable's path, creates the window with it and only then publishes the object through a
 * file-level pointer, which Application() dereferences. A TApplication must therefore exist before
 * Application() is called.
 */
#include "application.h"

#include <windows.h>

#include "module_path.h"
#include "wide_text.h"

namespace {

TApplication* current = nullptr;

constexpr wchar_t kWindowClass[] = L"VeltraneApplication";

}  // namespace

std::u16string ApplicationTitle(std::u16string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of(u"\\:");
    std::u16string title(slash == std::u16string_view::npos ? executablePath
                                                            : executablePath.substr(slash + 1));
    // Cutting at the first dot turns tool.v2.exe into tool.
    if (const std::size_t dot = title.find(u'.'); dot != std::u16string::npos) {
        title.resize(dot);
    }
    // Lowering starts at the second unit, so VELTRANE becomes Veltrane and a one-unit title stays
    // as it is.
    if (title.size() > 1) {
        CharLowerBuffW(reinterpret_cast<wchar_t*>(title.data() + 1),
                       static_cast<DWORD>(title.size() - 1));
    }
    return title;
}

TApplication::TApplication() : title_(ApplicationTitle(ExecutablePath())) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    // Top-level but never shown: it owns the clipboard sessions.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, WidePtr(title_),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU, 0, 0, 0, 0,
                              nullptr, nullptr, instance, nullptr);
    current = this;
}

TApplication::~TApplication() {
    // An object that is no longer the current one leaves the pointer alone.
    if (current == this) {
        current = nullptr;
    }
    if (handle_ != nullptr) {
        DestroyWindow(static_cast<HWND>(handle_));
    }
}

TApplication& Application() {
    return *current;
}
