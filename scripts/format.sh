#!/usr/bin/env bash
# Formats the tree's C++ sources with clang-format 14 and the style in .clang-format, or, with
# --check, changes nothing and fails listing the files whose formatting differs.
# Usage: scripts/format.sh [--check] [CLANG_FORMAT]
#   CLANG_FORMAT: the program to use; default clang-format-14, else clang-format.
# Only version 14 (Debian 12's clang-format package, see scripts/packages.sh) is accepted:
# other versions format the same style differently, and the check would then flag files
# that another engineer's clang-format left as they should be.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
clang_format=${1:-$(command -v clang-format-14 || command -v clang-format || true)}
[ -n "$clang_format" ] && [ -x "$(command -v "$clang_format")" ] || {
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 2
}
version=$("$clang_format" --version)
[[ "$version" == *"clang-format version 14."* ]] || {
  echo "$clang_format is not clang-format 14 but: $version" >&2
  exit 2
}

# The C++ sources: every .cpp and .h that git tracks or would track (new files too); outside
# a git work tree, every one under the source folders.
sources=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find src tests benchmarks fuzz -name '*.cpp' -o -name '*.h' | sort)
fi

if ! $check; then
  "$clang_format" -i --style=file "${sources[@]}"
  echo "Formatted ${#sources[@]} files with $clang_format."
  exit 0
fi

# One run over every file; a file that differs is named on each of its lines that would change.
status=0
report=$("$clang_format" --dry-run --Werror --style=file "${sources[@]}" 2>&1) || status=$?
differing=$(sed -n 's/^\([^: ][^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" |
  sort -u)
if [ -n "$differing" ]; then
  echo "These files are not formatted as .clang-format says (scripts/format.sh formats them):" >&2
  echo "$differing" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "$report" >&2
  echo "$clang_format failed (exit $status)" >&2
  exit 1
fi
echo "The ${#sources[@]} C++ sources are formatted as .clang-format says."
