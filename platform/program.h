// Start-up, the outermost error handler and the halt, around a main block.
#pragma once

// Creates the application object, runs mainBlock, then finalization (the
// program's own, first of the shut-down), and gives the exit code: 0 when the
// main block returned, 1 after a failure, which is reported before the
// finalization runs.
int RunProgram(void (*mainBlock)(), void (*finalization)()) noexcept;
