// Many runs of one program at the same moment, with every dialog that any of
// them shows read and closed, so that none of them waits on a box forever.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "probe_tools.h"

namespace probe {

struct ProcessOutcome {
    DWORD exitCode = STILL_ACTIVE;
    bool timedOut = false;
    // Every dialog of this process, in the order they appeared.
    std::vector<Dialog> dialogs;
};

struct MultiRunResult {
    // GetLastError of the first CreateProcessW that failed; nothing runs then.
    DWORD startError = 0;
    // One per command line, in their order.
    std::vector<ProcessOutcome> outcomes;
};

// Creates one suspended process of program per command line, then resumes
// them all together so that they really overlap. Every dialog (#32770) of any
// of them is recorded and closed with OK. Waits at most timeoutMs for all;
// those still running then are terminated and marked timedOut. Crashes end a
// process with its exception code instead of starting the debugger.
MultiRunResult RunAllAtOnce(const std::u16string& program,
                            const std::vector<std::u16string>& commandLines, DWORD timeoutMs);

}  // namespace probe
