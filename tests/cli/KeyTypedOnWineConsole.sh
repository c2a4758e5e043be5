#!/bin/sh
# Under Wine, on a console (Wine's, on a pseudo-terminal that `script` opens): protect asks for the key,
# the key typed does not show, and the file is protected with it. Arguments: the Wine runner, the
# tool, a fixture, a folder to work in.
set -eu
runner=$1 tool=$2 fixture=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$fixture" db.mdb
"$runner" "$tool" genkey > key.txt
key=$(head -c 1024 key.txt)
mkfifo typing
# The writer keeps the pipe open until it has typed the key and the tool has ended.
"$runner" "$tool" --version > /dev/null  # Wine's prefix is set up before the console opens
script -qfc "\"$runner\" \"$tool\" protect --key-file - db.mdb; echo \"exit \$?\"" /dev/null < typing > screen.txt &
session=$!
exec 3> typing
waited=0
until grep -q "Enter:" screen.txt; do
  sleep 1; waited=$((waited + 1))
  [ "$waited" -lt 120 ] || { echo "no question for the key"; cat -v screen.txt; exit 1; }
done
printf '%s\r' "$key" >&3  # Enter on a terminal is a carriage return
until grep -q "exit [0-9]" screen.txt; do
  sleep 1; waited=$((waited + 1))
  [ "$waited" -lt 240 ] || { echo "the tool did not end"; cat -v screen.txt; exit 1; }
done
exec 3>&-
wait "$session" || true
grep -q "exit 0" screen.txt || { echo "protect failed"; cat -v screen.txt; exit 1; }
grep -q "Готово" screen.txt || { echo "no success reported"; cat -v screen.txt; exit 1; }
if grep -q "$(printf '%s' "$key" | head -c 40)" screen.txt; then echo "the key was shown"; exit 1; fi
"$runner" "$tool" check --key-file key.txt db.mdb | grep -q "Ключ подходит" || { echo "not protected with the key"; exit 1; }
