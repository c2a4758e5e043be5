#!/bin/sh
# SecretServiceSession.sh PROGRAM [ARGUMENT...]
#
# Runs the program on a D-Bus session bus of its own with a Secret Service of its own: GNOME Keyring, its
# login keyring created and unlocked with a test password. Everything lives in a temporary home that goes
# afterwards, so no real keyring is touched; the bus starts nothing on demand, and the keyring ends with
# the bus. KESTRAVON_SECRET_SERVICE tells the program what it got: "running", or why there is none.
set -u

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    export KESTRAVON_SECRET_SERVICE="none: $tool is not installed"
    exec "$@"
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestravon-secrets-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/home" "$scratch/run"
cat >"$scratch/bus.conf" <<CONFIGURATION
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIGURATION

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"

# gnome-keyring-daemon returns before it has taken its name on the bus.
dbus-run-session --config-file="$scratch/bus.conf" -- sh -c '
  printf "%s" "kestravon test password" |
    gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>"$XDG_RUNTIME_DIR/keyring.log"
  for attempt in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      export KESTRAVON_SECRET_SERVICE=running
      exec "$@"
    fi
    sleep 0.1
  done
  export KESTRAVON_SECRET_SERVICE="none: GNOME Keyring did not start: $(tr "\n" " " <"$XDG_RUNTIME_DIR/keyring.log")"
  exec "$@"
' sh "$@"
