/*
 * Starts a batch of processes suspended, lets them go together and follows them from a single
 * polling loop until they have ended or the time is up. A map from process id to command line
 * index, built before the first one is resumed, ties each window found on the desktop to the
 * outcome it belongs to. Each round first collects exit codes, then records and clicks dialogs,
 * then sleeps briefly on the processes still running. The process handles stay open until the
 * function returns, which keeps Windows from giving their ids to other processes and so keeps the
 * map right.
 */
#include "multi_run.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <utility>

namespace probe {

namespace {

// Closes its handle exactly once. Null means empty, and a moved-from object is left null, so a
// vector of these can be built and filled without closing anything twice.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        // The old handle passes to other, which closes it when it is destroyed; for a temporary
        // that is at the end of the statement.
        std::swap(handle_, other.handle_);
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE Get() const noexcept { return handle_; }

  private:
    HANDLE handle_ = nullptr;
};

struct Started {
    OwnedHandle process;
    OwnedHandle thread;
    DWORD id = 0;
    bool ended = false;
};

struct DialogSweep {
    const std::map<DWORD, std::size_t>* indexOf;
    std::vector<std::pair<std::size_t, HWND>> found;
};

// Called by EnumWindows for each top-level window. It returns TRUE in every case, so that the
// sweep reaches all windows and finds the dialogs of several processes in one pass.
BOOL CALLBACK CollectDialogs(HWND window, LPARAM parameter) {
    auto* sweep = reinterpret_cast<DialogSweep*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    const auto at = sweep->indexOf->find(owner);
    if (at == sweep->indexOf->end() || !IsWindowVisible(window)) {
        return TRUE;
    }
    // A longer class name is cut to 15 characters, which still cannot equal the six of #32770.
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) {
        sweep->found.emplace_back(at->second, window);
    }
    return TRUE;
}

}  // namespace

MultiRunResult RunAllAtOnce(const std::u16string& program,
                            const std::vector<std::u16string>& commandLines, DWORD timeoutMs) {
    MultiRunResult result;
    result.outcomes.resize(commandLines.size());

    // Inherited by the children: a crash must end the process, not open
    // the debugger's window, which belongs to no process of ours.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::vector<Started> started(commandLines.size());
    for (std::size_t i = 0; i < commandLines.size(); ++i) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        // CreateProcessW may write into the command line it is given, so it gets a copy.
        std::u16string line = commandLines[i];
        // startError is also the sign of failure further down, so it must not be 0 even if the
        // call fails without setting an error.
        SetLastError(0xdeadbeef);
        if (!CreateProcessW(reinterpret_cast<const wchar_t*>(program.c_str()),
                            reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, FALSE,
                            CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
            result.startError = GetLastError();
            break;
        }
        started[i].process = OwnedHandle(info.hProcess);
        started[i].thread = OwnedHandle(info.hThread);
        started[i].id = info.dwProcessId;
    }
    SetErrorMode(oldMode);
    if (result.startError != 0) {
        // Those already created are still suspended and would stay so forever. From the failed one
        // onwards the handles are null and are passed over.
        for (Started& each : started) {
            if (each.process.Get() != nullptr) {
                TerminateProcess(each.process.Get(), 255);
                WaitForSingleObject(each.process.Get(), 5000);
            }
        }
        return result;
    }

    std::map<DWORD, std::size_t> indexOf;
    for (std::size_t i = 0; i < started.size(); ++i) {
        indexOf[started[i].id] = i;
    }
    for (Started& each : started) {
        ResumeThread(each.thread.Get());
    }

    std::set<std::pair<std::size_t, HWND>> seen;
    const DWORD start = GetTickCount();
    std::size_t running = started.size();
    // The unsigned difference stays right when the tick count wraps around to 0.
    while (running > 0 && GetTickCount() - start <= timeoutMs) {
        for (std::size_t i = 0; i < started.size(); ++i) {
            if (!started[i].ended &&
                WaitForSingleObject(started[i].process.Get(), 0) == WAIT_OBJECT_0) {
                started[i].ended = true;
                GetExitCodeProcess(started[i].process.Get(), &result.outcomes[i].exitCode);
                --running;
            }
        }
        DialogSweep sweep = {&indexOf, {}};
        EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&sweep));
        for (const auto& [index, dialog] : sweep.found) {
            // A box can be found in several rounds before it closes; it is recorded only the first
            // time.
            if (seen.insert({index, dialog}).second) {
                result.outcomes[index].dialogs.push_back({WindowText(dialog), DialogText(dialog)});
            }
            // Repeated until the box is gone: a click may come before its loop runs.
            CloseDialog(dialog, CloseBy::Ok);
        }
        // Wakes as soon as one more of them ends, or to look for dialogs again.
        std::vector<HANDLE> waiting;
        // Only running processes are waited for: the handle of an ended one stays signalled and
        // would make every wait return at once.
        for (const Started& each : started) {
            if (!each.ended) {
                waiting.push_back(each.process.Get());
            }
        }
        if (!waiting.empty()) {
            // At most 64 at a time; the others are seen at the next round.
            const std::size_t count = std::min<std::size_t>(waiting.size(), MAXIMUM_WAIT_OBJECTS);
            WaitForMultipleObjects(static_cast<DWORD>(count), waiting.data(), FALSE,
                                   sweep.found.empty() ? 10 : 30);
        }
    }
    for (std::size_t i = 0; i < started.size(); ++i) {
        if (!started[i].ended) {
            // exitCode keeps its default STILL_ACTIVE here; the 255 is not copied into the
            // outcome.
            result.outcomes[i].timedOut = true;
            TerminateProcess(started[i].process.Get(), 255);
            WaitForSingleObject(started[i].process.Get(), 5000);
        }
    }
    return result;
}

}  // namespace probe
