#!/usr/bin/env bash
# Builds everything and runs every test: the portable code natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build
# under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)

scripts/install-deps.sh

scripts/check-format.sh

echo "== native build (sanitizers)"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native -j "$jobs" --output-on-failure

if command -v clang++ >/dev/null 2>&1; then
    echo "== fuzzing (libFuzzer, 20 s per target)"
    cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_BUILD_FUZZ=ON \
        -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_WERROR=ON >/dev/null
    cmake --build build/fuzz -j "$jobs" --target text_fuzz command_line_fuzz
    for target in text_fuzz command_line_fuzz; do
        mkdir -p "build/fuzz/corpus/$target"
        # New inputs go to the build tree; the committed seeds stay as they are.
        "build/fuzz/fuzz/$target" -max_total_time=20 -artifact_prefix="build/fuzz/$target-" \
            "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 ||
            { tail -n 40 "build/fuzz/$target.log"; echo "fuzz: $target failed"; exit 1; }
        tail -n 1 "build/fuzz/$target.log"
    done
fi

echo "== clang-tidy (portable code)"
tidy_files=(platform/text.cpp platform/command_line.cpp platform/exceptions.cpp
            platform/error_report_text.cpp lib/melvo_STR.cpp app/case_conversion.cpp)
# Flags from the native build's compile_commands.json; the checks are in .clang-tidy.
if ! tidy_log=$(printf '%s\0' "${tidy_files[@]}" |
                xargs -0 -n 1 -P "$jobs" clang-tidy -p build/native --quiet 2>&1); then
    grep -v 'warnings generated\.$' <<<"$tidy_log" || true
    echo "clang-tidy: findings above"
    exit 1
fi
echo "clang-tidy: ${#tidy_files[@]} files clean"

echo "== Windows build (mingw-w64)"
cmake -S . -B build/win64 --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -DVELTRANE_WERROR=ON >/dev/null
cmake --build build/win64 -j "$jobs"

scripts/check-release.sh

echo "== Windows tests (Wine)"
bench="$root/tests/wine/bench.sh"
wine_dir="$root/build/win64/wine"
trap '"$bench" stop "$wine_dir"' EXIT
"$bench" start "$wine_dir"
ctest --test-dir build/win64 -j "$jobs" --output-on-failure
