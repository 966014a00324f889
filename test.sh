#!/usr/bin/env bash
# Builds everything and runs every test: the portable code natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build
# under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)

scripts/install-deps.sh

echo "== format (clang-format)"
# Every C++ file that git tracks, as the repository's .clang-format lays it out.
mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "format: git lists no C++ files (not a clone?)"; exit 1; }
unformatted=()
for file in "${sources[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${unformatted[@]}" 2>&1 | head -n 30 || true
    echo "format: not formatted: ${unformatted[*]} (fix with clang-format -i <file>)"
    exit 1
fi
echo "format: ${#sources[@]} files formatted"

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

echo "== release archive (CPack ZIP)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/win64/CPackConfig.cmake)
package="Veltrane-$version-win64"
rm -rf "build/win64/$package.zip" build/win64/package-check
cmake --build build/win64 --target package >build/win64/package.log 2>&1 ||
    { cat build/win64/package.log; echo "package: cpack failed"; exit 1; }
listing=$(cd build/win64 && cmake -E tar tf "$package.zip" | sort)
if [ "$listing" != "$(printf '%s\n' "$package/Guide-utilisateur.txt" "$package/Veltrane.exe")" ]; then
    printf 'package: %s holds\n%s\n' "$package.zip" "$listing"
    exit 1
fi
mkdir build/win64/package-check
(cd build/win64/package-check && cmake -E tar xf "../$package.zip")
shipped="build/win64/package-check/$package"
# The guide as Notepad wants it (UTF-8 mark, CRLF), word for word the README's French part.
[ "$(head -c 3 "$shipped/Guide-utilisateur.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    { echo "package: the guide has no UTF-8 byte-order mark"; exit 1; }
tail -c +4 "$shipped/Guide-utilisateur.txt" | sed 's/\r$//' | cmp -s - docs/Guide-utilisateur.txt ||
    { echo "package: the shipped guide differs from docs/Guide-utilisateur.txt"; exit 1; }
sed -n "/^$(head -n 1 docs/Guide-utilisateur.txt)\$/,\$p" README.md | cmp -s - docs/Guide-utilisateur.txt ||
    { echo "README.md: its French part differs from docs/Guide-utilisateur.txt"; exit 1; }
echo "package: $package.zip holds Veltrane.exe and Guide-utilisateur.txt"

echo "== Veltrane.exe: resources and imports (the shipped copy)"
headers=$(x86_64-w64-mingw32-objdump -p "$shipped/Veltrane.exe")
# Top level of the resource tree: 0x10 is the version, 0x18 the manifest.
for type in 000010 000018; do
    grep -Eq "^[0-9a-f]+   Entry: ID: 0x$type," <<<"$headers" ||
        { echo "resources: no resource of type 0x$type in Veltrane.exe"; exit 1; }
done
resources=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$shipped/Veltrane.exe")
for expected in 'level=""asInvoker"" uiAccess=""false""' \
                'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
                '>PerMonitorV2, PerMonitor<' '>true/pm<' \
                '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
                'VALUE "ProductName", "Veltrane"' "VALUE \"FileVersion\", \"$version\"" \
                'BLOCK "040C04B0"' 'VALUE "Translation", 0x40c, 1200'; do
    grep -Fq -- "$expected" <<<"$resources" ||
        { echo "resources: Veltrane.exe lacks $expected"; exit 1; }
done
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
[ -n "$imports" ] || { echo "imports: objdump lists no DLL for Veltrane.exe"; exit 1; }
# Only DLLs that every Windows has: no libstdc++, libgcc or winpthread beside the program.
foreign=$(grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|comctl32|ole32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<<"$imports" || true)
[ -z "$foreign" ] || { echo "imports: Veltrane.exe needs DLLs Windows lacks:" $foreign; exit 1; }
echo "Veltrane.exe: manifest, version $version, imports" $imports

echo "== Windows tests (Wine)"
bench="$root/tests/wine/bench.sh"
wine_dir="$root/build/win64/wine"
trap '"$bench" stop "$wine_dir"' EXIT
"$bench" start "$wine_dir"
ctest --test-dir build/win64 -j "$jobs" --output-on-failure
