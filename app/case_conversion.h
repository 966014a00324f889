// The conversion that a case mode selects.
#pragma once

#include <string>

// "MIN" lowers A..Z; "CAP" folds the accents, then capitalises the words; any
// other mode folds the accents, then raises a..z. The modes are compared
// exactly. text is converted in place.
void ConvertCase(const std::u16string& caseMode, std::u16string& text);
