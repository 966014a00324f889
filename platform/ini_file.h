// The settings-file class: one INI file reached through the Windows profile
// functions, which do the parsing, caching and writing.
#pragma once

#include <string>

class TIniFile {
  public:
    // Keeps the name only: a missing file is no failure here.
    explicit TIniFile(std::u16string fileName);
    // Flushes the system's cached copy of the file; never throws.
    ~TIniFile();

    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::u16string& FileName() const noexcept { return fileName_; }

    // The stored value, at most 2047 code units; defaultValue when the file,
    // the section or the key is missing. A key with an empty value reads empty.
    std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                              const std::u16string& defaultValue) const;

    // Adds or replaces the value; an empty value keeps the key. Throws
    // EIniFileException "Impossible d'écrire dans <file name>" when refused.
    void WriteString(const std::u16string& section, const std::u16string& key,
                     const std::u16string& value);

    // Asks the system to flush its cached copy of the file; the result is ignored.
    void UpdateFile() noexcept;

  private:
    std::u16string fileName_;
};
