// The command line this process was started with, as Windows keeps it.
#pragma once

#include <string>

std::u16string ProcessCommandLine();
