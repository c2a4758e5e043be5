#!/usr/bin/env bash
# Formats every C and C++ source of the checkout as .clang-format says, or with --check only tells which
# sources differ from that and fails then. The generated code page table is left as it is written.
# Exits 77, which the tests count as skipped, where the formatter or the checkout's list of files is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "skipped: $formatter is not installed"
  exit 77
fi
if ! listed=$(git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null); then
  echo "skipped: this is not a git checkout, whose list of files says which sources are ours"
  exit 77
fi
mapfile -t sources < <(grep -v '/cp1251_table\.cpp$' <<<"$listed")
if [[ ${1:-} == --check ]]; then
  exec "$formatter" --dry-run --Werror "${sources[@]}"
fi
exec "$formatter" -i "${sources[@]}"
