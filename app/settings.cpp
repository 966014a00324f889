#include "settings.h"

#include "melvo_ini.h"

// The empty file name selects the default settings file.

std::u16string ReadCaseMode() {
    return ReadIniValue(kOptionsSection, kCaseModeKey, kDefaultCaseMode, u"");
}

void WriteHelpEntry() {
    WriteIniValue(kHelpSection, kHelpKey, kHelpValue, u"");
}

void WriteCaseMode(const std::u16string& mode) {
    WriteIniValue(kOptionsSection, kCaseModeKey, mode, u"");
}
