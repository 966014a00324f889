#include "melvo_ini.h"

#include "../platform/exceptions.h"
#include "../platform/ini_file.h"
#include "../platform/module_path.h"
#include "../platform/text.h"

namespace {

// The profile functions would store such a text as several lines, which
// read back as other keys and sections.
bool HoldsLineBreak(const std::u16string& text) {
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

}  // namespace

std::u16string IniFilePath() {
    try {
        return ChangeFileExt(ExecutablePath(), u".INI");
    } catch (...) {
        // Only memory exhaustion can get here; the caller then goes on with
        // an empty name.
        return {};
    }
}

std::u16string ReadIniValue(std::u16string section, std::u16string key, std::u16string defaultValue,
                            std::u16string fileName) {
    if (fileName.empty()) {
        fileName = IniFilePath();
    }
    TIniFile ini(fileName);
    return ini.ReadString(section, key, defaultValue);
}

void WriteIniValue(std::u16string section, std::u16string key, std::u16string value,
                   std::u16string fileName) {
    if (fileName.empty()) {
        fileName = IniFilePath();
    }
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) {
        throw EIniFileException(u"Impossible d'écrire dans " + fileName);
    }
    TIniFile ini(fileName);
    ini.WriteString(section, key, value);
}
