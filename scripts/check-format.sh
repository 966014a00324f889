#!/usr/bin/env bash
# Fails when a C++ file that git tracks is not laid out as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."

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

