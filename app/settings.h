// The program's settings file: its sections, keys and values, and the three
// accesses of a run, all to the default settings file beside the executable.
#pragma once

#include <string>

// The case mode, read at the start of every run and written after every
// conversion, exactly as the run used it.
inline constexpr char16_t kOptionsSection[] = u"OPTIONS";
inline constexpr char16_t kCaseModeKey[] = u"CASSE";
inline constexpr char16_t kDefaultCaseMode[] = u"MAJ";

// The help entry for whoever opens the file; only ever written.
inline constexpr char16_t kHelpSection[] = u"AIDE";
inline constexpr char16_t kHelpKey[] = u"OPTIONS DISPONIBLES";
inline constexpr char16_t kHelpValue[] = u">CASSE=MAJ,MIN,CAP";

// OPTIONS/CASSE, "MAJ" when the file, the section or the key is missing.
std::u16string ReadCaseMode();

// AIDE/OPTIONS DISPONIBLES = ">CASSE=MAJ,MIN,CAP"; written before the mode.
// Throws EIniFileException when the file cannot be written.
void WriteHelpEntry();

// OPTIONS/CASSE = mode, unchanged. Throws EIniFileException when the file
// cannot be written or the mode holds a line break.
void WriteCaseMode(const std::u16string& mode);
