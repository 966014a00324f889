#include "message_dialog.h"

#include <windows.h>

#include "application.h"
#include "wide_text.h"

void ShowMessage(const std::u16string& text) {
    TApplication& application = Application();
    // With MB_OK alone, Esc and the close button end the box like OK.
    MessageBoxW(static_cast<HWND>(application.Handle()), WidePtr(text),
                WidePtr(application.Title()), MB_OK | MB_APPLMODAL | MB_SETFOREGROUND);
}
