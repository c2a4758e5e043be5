#!/usr/bin/env bash
# install-missing-packages.sh PACKAGE...: installs those of the named Debian packages that are not
# installed yet, with apt-get, and nothing else. While another installation holds the package manager's
# lock, it waits for that one to end (KESTRAVON_APT_WAIT seconds at most, 900 by default), saying so.
set -euo pipefail

missing=()
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo to set up: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get ARGUMENT...: apt-get, tried again every few seconds while the lock it needs is another's.
apt_get() {
  local waited=0 limit=${KESTRAVON_APT_WAIT:-900} errors holder
  errors=$(mktemp)
  trap 'rm -f "$errors"' RETURN
  while true; do
    # The errors go through a file that is complete once apt-get has ended, and are shown from it.
    if "${as_root[@]}" apt-get "$@" 2>"$errors"; then
      cat "$errors" >&2
      return 0
    fi
    cat "$errors" >&2
    holder=$(grep -o 'Could not get lock .*' "$errors" | head -n 1 || true)
    if [[ -z $holder ]]; then return 1; fi
    if ((waited >= limit)); then
      echo "Another package installation still holds the package manager's lock after ${limit} s;" \
        "let it end, then run this again." >&2
      return 1
    fi
    echo "Waiting for another package installation to end (${holder}); ${waited} of at most ${limit} s." >&2
    sleep 5
    waited=$((waited + 5))
  done
}

apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
