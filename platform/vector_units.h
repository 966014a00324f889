// Which vector units the text loops may use. Whole clipboard texts go
// through them, so they work a vector at a time: SSE2 on every x86-64, AVX2
// where the processor has it, the plain loop elsewhere and for the tail.
// AVX2 stays off for GCC on Windows, which does not align the stack for
// 32-byte spills.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define VELTRANE_SSE2 1
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define VELTRANE_AVX2 1

// Asked once per process.
inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif
