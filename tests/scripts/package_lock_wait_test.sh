#!/usr/bin/env bash
# The set-up waits while another installation holds the package manager's lock, says what it waits for,
# and gives up after its bounded time. A stand-in apt-get plays the other installation's lock, so that
# the system's package manager is never touched; the package asked for is one that is never installed.
# package_lock_wait_test.sh SCRIPTS_FOLDER
set -euo pipefail
scripts=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bin"
cat >"$folder/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
# Refused as long as the count file has tries left; every call is written down.
echo "apt-get $*" >>"$CALLS"
left=$(cat "$TRIES_LEFT")
if ((left > 0)); then
  echo $((left - 1)) >"$TRIES_LEFT"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
STANDIN
chmod +x "$folder/bin/apt-get"
export CALLS=$folder/calls TRIES_LEFT=$folder/tries PATH=$folder/bin:$PATH
package=kestravon-never-installed-package
fail() { echo "FAILED: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "the set-up runs apt-get itself only as root"; exit 77; }

# Two refusals, then the lock is free: it waits, says for what, and installs.
echo 2 >"$TRIES_LEFT"
: >"$CALLS"
KESTRAVON_APT_WAIT=60 bash "$scripts/install-missing-packages.sh" "$package" 2>"$folder/errors" ||
  fail "the set-up gave up although the lock was freed: $(cat "$folder/errors")"
grep -q "Waiting for another package installation to end (Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get))" \
  "$folder/errors" || fail "it did not say what it waits for: $(cat "$folder/errors")"
[[ $(grep -c "^apt-get update" "$CALLS") -eq 3 ]] || fail "update was not tried again: $(cat "$CALLS")"
grep -q "^apt-get install -y -q --no-install-recommends $package" "$CALLS" || fail "nothing was installed"

# A lock that stays taken: it gives up after its time, saying so, and installs nothing.
echo 1000 >"$TRIES_LEFT"
: >"$CALLS"
if KESTRAVON_APT_WAIT=5 bash "$scripts/install-missing-packages.sh" "$package" 2>"$folder/errors"; then
  fail "the set-up claimed success under a lock that stayed taken"
fi
grep -q "still holds the package manager's lock after 5 s" "$folder/errors" || fail "$(cat "$folder/errors")"
! grep -q "^apt-get install" "$CALLS" || fail "it installed under another's lock"

# Another failure is not waited on.
echo 0 >"$TRIES_LEFT"
cat >"$folder/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "apt-get $*" >>"$CALLS"
echo "E: Unable to locate package" >&2
exit 100
STANDIN
: >"$CALLS"
if bash "$scripts/install-missing-packages.sh" "$package" 2>"$folder/errors"; then fail "a failure passed"; fi
[[ $(wc -l <"$CALLS") -eq 1 ]] || fail "an ordinary failure was tried again: $(cat "$CALLS")"
echo "the set-up waits for the package manager's lock, and no longer than its time"
