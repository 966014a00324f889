#include "process_command_line.h"

#include <windows.h>

#include "wide_text.h"

std::u16string ProcessCommandLine() {
    // The process owns this text for its whole life; it is copied, never freed.
    const wchar_t* line = GetCommandLineW();
    return line != nullptr ? FromWide(line) : std::u16string();
}
