// The application object: one hidden top-level window, in whose name the
// clipboard is opened, and the title that dialogs show as their caption.
#pragma once

#include <string>
#include <string_view>

class TApplication {
  public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The hidden window, as an HWND.
    void* Handle() const noexcept { return handle_; }
    const std::u16string& Title() const noexcept { return title_; }

  private:
    void* handle_ = nullptr;
    std::u16string title_;
};

// The executable's file name without folder, cut at its first '.', every
// character after the first in lower case: Veltrane.exe gives "Veltrane".
std::u16string ApplicationTitle(std::u16string_view executablePath);

// The object made by the start-up (see program.h); only valid while it runs.
TApplication& Application();
