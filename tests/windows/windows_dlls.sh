#!/usr/bin/env bash
# Every DLL that a Windows program of ours imports must be one that each
# Windows 10 and 11 keeps in its system folder, or one that ships beside the
# program: a DLL that is neither stops the program on a clean Windows before
# it shows anything at all, with a box that names the DLL.
#   windows_dlls.sh FILE...
# FILE is a zip (every .exe and .dll in it is checked, against the DLLs the
# zip holds beside it) or a program (against the DLLs in its folder). Prints
# what each program imports; exit 0 when nothing is missing, 1 when anything
# is, 2 for a wrong command line.
set -euo pipefail

# What our programs import from Windows itself, each a DLL of the system
# folder of every Windows 10 and 11 (msvcrt.dll too: MinGW's C library runs
# on it). A new import is added here only once it is known to be one of them.
system_dlls=(
  advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll
  shell32.dll shlwapi.dll user32.dll version.dll winmm.dll
)

(($# > 0)) || {
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
missing=0

lower() { tr '[:upper:]' '[:lower:]'; }
is_system_dll() {
  local dll
  for dll in "${system_dlls[@]}"; do
    [[ $1 == "$dll" ]] && return 0
  done
  return 1
}

# check PROGRAM FOLDER NAME: the program's imports, each a system DLL or a
# file in FOLDER; NAME is how the report names the program.
check() {
  local program=$1 folder=$2 name=$3 imports dll shipped
  if ! imports=$(x86_64-w64-mingw32-objdump -p "$program" 2>&1); then
    echo "$name: not a Windows program: $imports"
    missing=1
    return
  fi
  imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$imports" | lower | sort -u)
  echo "$name imports: $(paste -sd ' ' <<<"$imports")"
  shipped=$(find "$folder" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | lower)
  for dll in $imports; do
    is_system_dll "$dll" && continue
    grep -qxF "$dll" <<<"$shipped" && continue
    echo "$name: needs $dll, which is neither a DLL of Windows nor beside it"
    missing=1
  done
}

for file in "$@"; do
  case $file in
  *.zip)
    unpacked=$work/$(basename "$file" .zip)
    mkdir -p "$unpacked"
    unzip -q -o "$file" -d "$unpacked"
    found=0
    while IFS= read -r program; do
      found=1
      check "$program" "$(dirname "$program")" "$(basename "$file"):${program#"$unpacked"/}"
    done < <(find "$unpacked" -type f \( -iname '*.exe' -o -iname '*.dll' \) | LC_ALL=C sort)
    ((found)) || {
      echo "$file holds no program"
      missing=1
    }
    ;;
  *)
    [[ -f $file ]] || {
      echo "no program $file"
      missing=1
      continue
    }
    check "$file" "$(dirname "$file")" "$file"
    ;;
  esac
done
exit "$missing"
