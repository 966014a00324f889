#include "module_path.h"

#include <windows.h>

#include <algorithm>

#include "wide_text.h"

std::u16string ExecutablePath() {
    constexpr DWORD kRoom = MAX_PATH + 1;
    wchar_t buffer[kRoom];
    const DWORD count = GetModuleFileNameW(nullptr, buffer, kRoom);
    // The count is the length. Only a path that had to be cut fills the
    // buffer, and some systems then count the null they put last.
    const wchar_t* end = std::find(buffer, buffer + std::min(count, kRoom), L'\0');
    return FromWide(buffer, static_cast<std::size_t>(end - buffer));
}
