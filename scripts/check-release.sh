#!/usr/bin/env bash
# Builds the release ZIP of the cross build in build/win64 and checks what it ships:
# its two files, the user guide, and the resources and imports of Veltrane.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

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

