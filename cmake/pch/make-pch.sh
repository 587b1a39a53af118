#!/usr/bin/env bash
# The compiler launcher of the precompiled headers' own targets. Usage:
#   make-pch.sh <source root> <launcher and compiler command...>
# Runs the compile; when it made a .pch, writes "<pch>.sum" beside it. ccache hashes that
# file in place of the .pch (pch_external_checksum), whose bytes hold this tree's absolute
# paths: with the sum, a clone in another folder reuses the compiles that include it. The
# sum covers the compile's arguments, with the source root taken out, and the contents of
# every file the compile read (its depfile's list), so any change to either changes it.
set -euo pipefail
root=$1
shift
"$@"
out=""
depfile=""
previous=""
for arg in "$@"; do
  case "$previous" in
    -o) out=$arg ;;
    -MF) depfile=$arg ;;
  esac
  previous=$arg
done
case "$out" in
  *.pch) ;;
  *) exit 0 ;;
esac
{
  printf '%s\n' "$@" | sed -e "s#$root#.#g"
  sed -e 's/\\$//' -e 's/^[^:]*://' "$depfile" | tr ' ' '\n' | sed '/^$/d' | while read -r input; do
    sha256sum < "$input"
  done
} | sha256sum | cut -d' ' -f1 > "$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
