// Cuts a process command line into arguments, as the program's callers
// expect: blanks and control characters separate, double quotes group and
// are dropped, with no escape character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Number of arguments after the program's path token.
std::size_t ParamCount(std::u16string_view commandLine);

// Argument index; 0 is the program's path token, cut by the same rules.
// An index beyond the count gives an empty text.
std::u16string ParamStr(std::u16string_view commandLine, std::size_t index);
