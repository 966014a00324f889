#!/bin/sh
# Copies of Veltrane.exe whose settings file cannot be written, as a ctest fixture.
#   locked_program.sh setup DIR EXE   DIR/file: the copy beside a settings file that
#                                     cannot be written; DIR/folder: the copy in a
#                                     folder where no file can be made
#   locked_program.sh cleanup DIR     unlocks and removes DIR
set -u
action=${1:?setup or cleanup}
dir=${2:?folder}
lock="$(dirname "$0")/../lock_files.sh"

case "$action" in
setup)
    exe=${3:?Veltrane.exe}
    sh "$lock" unlock "$dir" || exit 1
    mkdir -p "$dir/file" "$dir/folder" || exit 1
    cp "$exe" "$dir/file/Veltrane.exe" && cp "$exe" "$dir/folder/Veltrane.exe" || exit 1
    printf '[PERSO]\r\nclef=valeur\r\n[OPTIONS]\r\nCASSE=CAP\r\n' >"$dir/file/Veltrane.INI"
    exec sh "$lock" lock "$dir" file/Veltrane.INI folder
    ;;
cleanup) exec sh "$lock" unlock "$dir" ;;
*)
    echo "usage: $0 setup DIR EXE | cleanup DIR" >&2
    exit 2
    ;;
esac
