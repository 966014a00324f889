// veltrane_probe: the tests' hands on the clipboard and on Veltrane's dialogs.
//   put HEX...              clipboard := these UTF-16 code units (hex)
//   put-stdin               clipboard := standard input (UTF-8)
//   put-bitmap              clipboard := a small bitmap only
//   get                     prints the formats and the text as hex
//   print                   prints the text (UTF-8)
//   hold MS HELD RELEASE    holds the clipboard open; HELD/RELEASE are event names
//   relay EXE [ARG...]      runs EXE with ARGs, prints and closes each dialog with OK,
//                           prints the exit code
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "../hex_text.h"
#include "probe_tools.h"

namespace {

std::u16string Arg(wchar_t* arg) {
    return reinterpret_cast<char16_t*>(arg);
}

int Usage() {
    std::fputs("usage: veltrane_probe put|put-stdin|put-bitmap|get|print|hold|relay ...\n", stderr);
    return 2;
}

// Quotes an argument for Veltrane's command line where it needs it; no
// argument can hold a double quote there.
std::u16string Quoted(const std::u16string& arg) {
    bool plain = !arg.empty();
    for (char16_t c : arg) {
        plain = plain && c > u' ' && c != u'"';
    }
    return plain ? arg : u"\"" + arg + u"\"";
}

int Relay(const std::vector<std::u16string>& args) {
    std::u16string commandLine = Quoted(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        commandLine += u" " + Quoted(args[i]);
    }
    const probe::RunResult run =
        probe::RunAndCloseDialogs(args[0], commandLine, probe::CloseBy::Ok, 600000);
    if (run.startError != 0) {
        std::fprintf(stderr, "veltrane_probe: cannot start the program (error %lu)\n",
                     run.startError);
        return 2;
    }
    for (const probe::Dialog& dialog : run.dialogs) {
        // One line per dialog on a Unix terminal: CR LF inside becomes LF.
        std::string text;
        for (char c : probe::UnitsToUtf8(dialog.text)) {
            if (c != '\r') {
                text += c;
            }
        }
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        std::printf("[%s] %s\n", probe::UnitsToUtf8(dialog.caption).c_str(), text.c_str());
    }
    std::fflush(stdout);
    return static_cast<int>(run.exitCode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return Usage();
    }
    // Texts go out byte for byte, with no CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    const std::u16string command = Arg(argv[1]);
    std::vector<std::u16string> args;
    for (int i = 2; i < argc; ++i) {
        args.push_back(Arg(argv[i]));
    }

    if (command == u"put") {
        std::string hex;
        for (const auto& arg : args) {
            hex += probe::UnitsToUtf8(arg) + " ";
        }
        return probe::PutText(probe::HexToUnits(hex)) ? 0 : 1;
    }
    if (command == u"put-stdin") {
        const std::string input{std::istreambuf_iterator<char>(std::cin),
                                std::istreambuf_iterator<char>()};
        return probe::PutText(probe::Utf8ToUnits(input)) ? 0 : 1;
    }
    if (command == u"put-bitmap") {
        return probe::PutBitmap() ? 0 : 1;
    }
    if (command == u"get" || command == u"print") {
        const probe::ClipboardContent content = probe::ReadClipboard();
        if (command == u"print") {
            std::fputs(probe::UnitsToUtf8(content.text.value_or(u"")).c_str(), stdout);
            return content.text ? 0 : 1;
        }
        std::printf("formats:");
        for (UINT format : content.formats) {
            std::printf(" %u", format);
        }
        std::printf("\ntext: %s\n", content.text ? HexUnits(*content.text).c_str() : "(none)");
        return 0;
    }
    if (command == u"hold" && args.size() == 3) {
        HANDLE held =
            CreateEventW(nullptr, TRUE, FALSE, reinterpret_cast<const wchar_t*>(args[1].c_str()));
        HANDLE release =
            CreateEventW(nullptr, TRUE, FALSE, reinterpret_cast<const wchar_t*>(args[2].c_str()));
        const DWORD ms = static_cast<DWORD>(std::stoul(probe::UnitsToUtf8(args[0])));
        return probe::HoldClipboard(held, release, ms) ? 0 : 1;
    }
    if (command == u"relay" && !args.empty()) {
        return Relay(args);
    }
    return Usage();
}
