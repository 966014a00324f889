// The full path of the running program's own executable file.
#pragma once

#include <string>

// As the system reports it, with room for 260 characters and the terminating
// null: a longer path comes back cut. Empty when the system reports nothing.
std::u16string ExecutablePath();
