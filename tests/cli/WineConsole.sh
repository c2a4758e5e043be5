#!/bin/sh
# Under Wine, on a console (Wine's, on a pseudo-terminal that `script` opens). Arguments: the Wine runner,
# the tool, a fixture, a folder to work in, and what to show:
#   typed-key   protect asks for the key, the key typed does not show, and the file is protected with it;
#   redirected  with standard input redirected to a file by cmd, as on Windows, a question is still asked
#               on the console (CONIN$ and CONOUT$) and answered there, and with --key-file CONIN$ the
#               key is typed there unseen.
set -eu
runner=$1 tool=$2 fixture=$3 work=$4 scenario=$5
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$fixture" db.mdb
"$runner" "$tool" genkey > key.txt
key=$(head -c 1024 key.txt)

# Runs the shell command on a console of its own; once the screen shows `prompt`, types `typed` and Enter
# (a carriage return on a terminal). The screen is left in screen.txt.
on_console() {
  command=$1 prompt=$2 typed=$3
  rm -f typing screen.txt && mkfifo typing
  # The writer keeps the pipe open until it has typed and the tool has ended.
  script -qfc "$command; echo \"exit \$?\"" /dev/null < typing > screen.txt &
  session=$!
  exec 3> typing
  waited=0
  until grep -q "$prompt" screen.txt; do
    sleep 1; waited=$((waited + 1))
    [ "$waited" -lt 120 ] || { echo "no prompt for: $command"; cat -v screen.txt; exit 1; }
  done
  printf '%s\r' "$typed" >&3
  until grep -q "exit [0-9]" screen.txt; do
    sleep 1; waited=$((waited + 1))
    [ "$waited" -lt 240 ] || { echo "the tool did not end: $command"; cat -v screen.txt; exit 1; }
  done
  exec 3>&-
  wait "$session" || true
}

# The tool's command line run by cmd, which redirects as Windows does.
in_cmd() {
  printf '@"%s" %s\r\n' "$("$runner" winepath -w "$tool" | tr -d '\r')" "$1" > command.bat
  echo "\"$runner\" cmd /c command.bat"
}

fail() { echo "$1"; cat -v screen.txt; exit 1; }

expect_protected_with_the_key() {
  grep -q "exit 0" screen.txt || fail "protect failed"
  grep -q "Готово" screen.txt || fail "no success reported"
  if grep -q "$(printf '%s' "$key" | head -c 40)" screen.txt; then fail "the key was shown"; fi
  "$runner" "$tool" check --key-file key.txt db.mdb | grep -q "Ключ подходит" ||
    { echo "not protected with the key"; exit 1; }
}

"$runner" "$tool" --version > /dev/null  # Wine's prefix is set up before the console opens
case $scenario in
  typed-key)
    on_console "\"$runner\" \"$tool\" protect --key-file - db.mdb" "Enter:" "$key"
    expect_protected_with_the_key
    ;;
  redirected)
    # The key comes on standard input; the question about protecting a protected file reaches the console.
    "$runner" "$tool" protect --key-file key.txt db.mdb > /dev/null
    on_console "$(in_cmd "protect --key-file - db.mdb < key.txt")" "y/N" "y"
    grep -q "exit 0" screen.txt || fail "protect with the key on standard input failed"
    grep -q "Готово" screen.txt || fail "no success reported"
    "$runner" "$tool" check db.mdb > /dev/null || { echo "protecting twice did not give the plain file"; exit 1; }

    # Standard input is NUL, and the key is typed on the console.
    on_console "$(in_cmd "protect --key-file CONIN$ db.mdb < NUL")" "Enter:" "$key"
    expect_protected_with_the_key
    ;;
  *) echo "no such scenario: $scenario"; exit 2 ;;
esac
