// Baseline: start, open the clipboard once in a hidden window's name, close
// it, end. Everything Veltrane does beyond this is its own cost.
#include "hidden_window.h"

int main() {
    const HWND window = CreateHiddenWindow();
    if (window == nullptr || !OpenClipboard(window)) {
        return 1;
    }
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}
