// A copy of Veltrane.exe in a temporary folder of its own, so that each case
// has its own settings file beside it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "probe_tools.h"

class ProgramCopy {
  public:
    // folderName: a subfolder to put the copy in, e.g. one with a blank;
    // exeName and iniName: the copy's file name and the settings file's.
    explicit ProgramCopy(const std::u16string& folderName = u"",
                         const std::u16string& exeName = u"Veltrane.exe",
                         const std::u16string& iniName = u"Veltrane.INI");
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Copied() const { return copied_; }
    const std::u16string& Exe() const { return exe_; }
    const std::u16string& Ini() const { return ini_; }
    // A file of that name beside the copy.
    std::u16string Beside(const std::u16string& name) const { return folder_ + u"\\" + name; }

    void WriteIni(const std::string& content) const;
    // nullopt when there is no settings file.
    std::optional<std::string> IniBytes() const;
    // Through the profile functions; nullopt when the key is missing.
    std::optional<std::u16string> IniValue(const wchar_t* section, const wchar_t* key) const;

    // The program path quoted, then args as they are.
    std::u16string CommandLine(const std::u16string& args) const;
    probe::RunResult Run(const std::u16string& args,
                         probe::CloseBy closeBy = probe::CloseBy::Ok) const;
    probe::RunResult RunRaw(const std::u16string& commandLine,
                            probe::CloseBy closeBy = probe::CloseBy::Ok) const;

  private:
    std::u16string base_;
    std::u16string folder_;
    std::u16string exe_;
    std::u16string ini_;
    bool copied_ = false;
};

// "Exception <class> dans le module Veltrane.exe en <8 hex digits>." CR LF
// "<message>" CR LF, titled "Erreur d'application".
testing::AssertionResult IsErrorReport(const probe::Dialog& dialog, const std::u16string& className,
                                       const std::u16string& message);

// The system's text for an error, as the error report gives it.
std::u16string SystemText(DWORD error);
