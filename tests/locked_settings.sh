#!/bin/sh
# Locked settings files for the write-failure tests, as a ctest fixture.
#   locked_settings.sh setup DIR     DIR/locked.INI and DIR/app/locked_settings.INI
#                                    cannot be written, no file can be made in DIR/folder
#   locked_settings.sh cleanup DIR   unlocks and removes DIR
set -u
action=${1:?setup or cleanup}
dir=${2:?folder}
lock="$(dirname "$0")/lock_files.sh"

case "$action" in
setup)
    sh "$lock" unlock "$dir" || exit 1
    mkdir -p "$dir/folder" "$dir/app" || exit 1
    printf '[AIDE]\r\nOPTIONS DISPONIBLES=>CASSE=MAJ,MIN,CAP\r\n[OPTIONS]\r\nCASSE=MIN\r\n' >"$dir/locked.INI"
    cp "$dir/locked.INI" "$dir/app/locked_settings.INI"
    exec sh "$lock" lock "$dir" locked.INI app/locked_settings.INI folder
    ;;
cleanup) exec sh "$lock" unlock "$dir" ;;
*)
    echo "usage: $0 setup|cleanup DIR" >&2
    exit 2
    ;;
esac
