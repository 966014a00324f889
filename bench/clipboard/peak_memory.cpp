// peak_memory PROGRAM [ARGUMENT...]: runs PROGRAM and prints what
// GetProcessMemoryInfo says of its peak memory, in KiB:
//   exit CODE sampled PEAK_WORKING_SET PEAK_PAGEFILE after-exit PEAK_WORKING_SET PEAK_PAGEFILE
// "sampled" is the largest value read while it ran (every millisecond);
// "after-exit" is read once it has ended, with its handle still open, which
// is what Windows answers with the true peaks (0 0 when the call fails).
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::wstring QuotedCommandLine(int argc, wchar_t** argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += L' ';
        }
        line += L'"';
        line += argv[i];
        line += L'"';
    }
    return line;
}

struct Peaks {
    SIZE_T workingSet = 0;
    SIZE_T pagefile = 0;
};

bool Read(HANDLE process, Peaks& peaks) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        return false;
    }
    peaks.workingSet = std::max(peaks.workingSet, counters.PeakWorkingSetSize);
    peaks.pagefile = std::max(peaks.pagefile, counters.PeakPagefileUsage);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: peak_memory PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    std::wstring line = QuotedCommandLine(argc, argv);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "peak_memory: cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    Peaks sampled;
    while (WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
        Read(process.hProcess, sampled);
    }
    Peaks afterExit;
    Read(process.hProcess, afterExit);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    std::printf("exit %lu sampled %zu %zu after-exit %zu %zu\n", exitCode,
                sampled.workingSet / 1024, sampled.pagefile / 1024, afterExit.workingSet / 1024,
                afterExit.pagefile / 1024);
    return 0;
}
