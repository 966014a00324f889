/*
 * Has the system write into a fixed buffer and cuts the tail; a failed lookup gives length 0,
 * which skips the loop and returns empty.
 */
#include "system_message.h"

#include <windows.h>

#include "wide_text.h"

std::u16string SystemErrorMessage(unsigned long errorCode) {
    wchar_t buffer[256];
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, errorCode, 0, buffer, ARRAYSIZE(buffer), nullptr);
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.')) {
        --length;
    }
    return FromWide(buffer, length);
}
