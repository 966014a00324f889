#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and run.sh need, when missing.
set -euo pipefail

packages=(
    cmake g++ googletest libbenchmark-dev
    g++-mingw-w64-x86-64-posix mingw-w64
    wine64 xvfb hyperfine
    clang clang-format clang-tidy
)
# libFuzzer's runtime, for the clang the machine has.
if command -v clang >/dev/null 2>&1; then
    clang_major=$(clang -dumpversion | cut -d. -f1)
    packages+=("libclang-rt-${clang_major}-dev")
else
    packages+=(libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    $sudo apt-get update -qq
    # With the recommended packages too: Wine's X11 driver and fonts come that way.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
