/*
 * Keeps the application object, once created, alive through the main block, the error report and
 * the finalization, and destroys it after all three.
 */
#include "program.h"

#include <exception>
#include <optional>

#include "application.h"
#include "error_report.h"

int RunProgram(void (*mainBlock)(), void (*finalization)()) noexcept {
    int exitCode = 0;
    {
        std::optional<TApplication> application;
        try {
            application.emplace();
            mainBlock();
        } catch (...) {
            ShowErrorReport(std::current_exception());
            exitCode = 1;
        }
        finalization();
    }
    return exitCode;
}
