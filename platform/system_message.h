// The system's description of a Win32 error code, in the system's language.
#pragma once

#include <string>

// Without trailing blanks, line breaks and full stops; empty when the system
// has no description for the code.
std::u16string SystemErrorMessage(unsigned long errorCode);
