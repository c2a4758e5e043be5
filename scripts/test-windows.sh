#!/usr/bin/env bash
# test-windows.sh JOBS NAME:FOLDER:TARGET...: runs the whole test suite of each width of the Windows build
# under Wine, one width after the other, and says which widths ran. A width whose tests Wine cannot run
# here (the 32-bit ones without the 32-bit Wine) is named as not run; its build configured no tests.
set -uo pipefail

jobs=$1
shift
ran=() not_run=() failed=()
for width in "$@"; do
  IFS=: read -r name folder _ <<<"$width"
  if [[ ! -f "$folder/CTestTestfile.cmake" ]]; then
    not_run+=("$name-bit (Wine cannot run them here: bash scripts/install-windows-deps.sh)")
    continue
  fi
  echo "== The $name-bit tests under Wine ($folder)"
  (cd "$folder" && ctest --output-on-failure -j "$jobs") || failed+=("$name-bit")
  "$folder/run-under-wine" --stop || true
  ran+=("$name-bit")
done

echo "== Windows tests ran in: ${ran[*]:-no width}"
[[ ${#not_run[@]} -eq 0 ]] || echo "== Not run: ${not_run[*]}"
[[ ${#failed[@]} -eq 0 ]] || { echo "== Failed: ${failed[*]}"; exit 1; }
[[ ${#ran[@]} -gt 0 ]]
