// Shows a UTF-16 text as code units in hex, for failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string HexUnits(std::u16string_view text) {
    std::string out;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%s%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(c));
        out += unit;
    }
    return "[" + out + "]";
}
