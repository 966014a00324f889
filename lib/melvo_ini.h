// Settings-file routines: the default settings file, and one value read or
// written per call. Every call opens, uses and frees its own settings-file
// object, so nothing is cached between calls.
#pragma once

#include <string>

// The executable's path with its extension replaced by ".INI" (appended when
// it has none); empty when it cannot be worked out.
std::u16string IniFilePath();

// The value of key in section, or defaultValue when the file, the section or
// the key is missing; at most 2047 code units. An empty fileName selects
// IniFilePath().
std::u16string ReadIniValue(std::u16string section, std::u16string key, std::u16string defaultValue,
                            std::u16string fileName);

// Adds or replaces the value of key in section. An empty fileName selects
// IniFilePath(). Throws EIniFileException "Impossible d'écrire dans <file>"
// when the file cannot be written, and also, writing nothing, when the
// section, key or value holds a line feed or a carriage return.
void WriteIniValue(std::u16string section, std::u16string key, std::u16string value,
                   std::u16string fileName);
