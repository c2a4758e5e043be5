#!/usr/bin/env bash
# completion_test.sh CLI COMPLETION: the bash completion of kestravon-cli, sourced into bash after
# bash-completion and called as bash calls it (COMP_WORDS, COMP_CWORD, COMP_LINE, COMP_POINT), offers the
# commands and each command's options that the tool's help lists, file names where the tool takes a file,
# and no option twice.
# Not under "set -e": the completion runs, as in an interactive shell, where a failing test does not stop it.
set -o pipefail

skip() {
  echo "SKIPPED: $*"
  exit 77
}
bash_completion=/usr/share/bash-completion/bash_completion
[[ -r $bash_completion ]] || skip "bash-completion is not installed ($bash_completion)"

cli=$1
completion=$2
source "$(dirname "$0")/help_listing.sh"
# What the tool's help lists, read before the test moves to a folder of its own. A value stands for a
# file where the help writes it as it writes that of --key-file; other values (the label of a key in the
# system's key store) are not completed.
commands=$(help_commands "$cli") || exit 1
tool_options=$(help_tool_options "$cli") || exit 1
declare -A options_of value_options_of
for command in $commands; do
  options_of[$command]=$(help_options "$cli" "$command") || exit 1
  value_options_of[$command]=$(help_value_options "$cli" "$command")
done
file_value=$(grep -m1 '^--key-file ' <<<"${value_options_of[protect]}" | cut -d' ' -f2)
# A command takes its key from a file or from the key store, never from both; so does rekey its new key.
declare -A other_key_source=([--key-file]=--key-store [--key-store]=--key-file
  [--new-key-file]=--new-key-store [--new-key-store]=--new-key-file)
[[ -n $file_value ]] || { echo "FAIL: the help of protect shows no value of --key-file" >&2; exit 1; }

# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: bash cannot read $completion" >&2; exit 1; }
[[ $(complete -p kestravon-cli 2>/dev/null) == *"-F _kestravon_cli kestravon-cli"* ]] ||
  { echo "FAIL: $completion does not register a completion for kestravon-cli" >&2; exit 1; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/kestravon-completion-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir base
touch db.mdb db.key -- -odd.mdb
files=$(printf '%s\n' base db.key db.mdb -odd.mdb | sort)

# offered LINE: what the completion offers with the cursor at the end of LINE, sorted, one a line. bash
# splits the line into words at blanks, and at "=" among its other word breaks.
offered() {
  local line=$1 words=()
  read -ra words <<<"${line//=/ = }"
  [[ $line == *" " ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _kestravon_cli kestravon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

sorted() { printf '%s\n' "$@" | sed '/^$/d' | sort; }

failures=0 cases=0
expect() {
  local line=$1 expected=$2 actual
  cases=$((cases + 1))
  actual=$(offered "$line")
  if [[ "$actual" != "$expected" ]]; then
    echo "FAIL: for \"$line\" the completion offers [$(tr '\n' ' ' <<<"$actual")], not [$(tr '\n' ' ' <<<"$expected")]" >&2
    failures=$((failures + 1))
  fi
}
without() { grep -vxF -- "$1"; }

# shellcheck disable=SC2086  # the lists are words
expect "kestravon-cli " "$(sorted $commands help $tool_options)"
expect "kestravon-cli pro" "protect"
expect "kestravon-cli help " "$(sorted $commands)"
expect "kestravon-cli no-such-command -" ""
for command in $commands; do
  options=${options_of[$command]}
  value_options=$(cut -d' ' -f1 <<<"${value_options_of[$command]}")
  expect "kestravon-cli $command -" "$(sort <<<"$options")"
  for option in $options; do
    given=$option
    grep -qxF -- "$option" <<<"$value_options" && given="$option db.key"
    expect "kestravon-cli $command $given -" "$(without "$option" <<<"$options" | without "${other_key_source[$option]-}" | sort)"
  done
  while read -r option value; do
    [[ -n $option ]] || continue
    offered_files=$files prefixed_files=$(sorted db.key db.mdb)
    [[ $value == "$file_value" ]] || offered_files="" prefixed_files=""
    expect "kestravon-cli $command $option " "$offered_files"
    [[ $option == --* ]] && expect "kestravon-cli $command $option=db" "$prefixed_files"
  done <<<"${value_options_of[$command]}"
done
# Operands are files until the command has all it takes; then only the options not given yet are left.
# After "--" every word is an operand.
expect "kestravon-cli check --key-file db.key " "$files"
expect "kestravon-cli protect -- -" "-odd.mdb"
expect "kestravon-cli check --key-file=db.key d" "$(sorted db.key db.mdb)"
expect "kestravon-cli check --key-file db.key db.mdb " "$(sorted --help --quiet -q)"
expect "kestravon-cli unprotect --key-store=db db.mdb " "$(sorted --help --quiet -q --yes)"
expect "kestravon-cli recover -q db.mdb " "$(sorted --help --quiet)"
expect "kestravon-cli genkey " "$(sort <<<"${options_of[genkey]}")"
expect "kestravon-cli rekey --key-store=old --new-key-file new.key " "$files"
expect "kestravon-cli rekey --key-store=old --new-key-file new.key db.mdb " "$(sorted --help --quiet -q --yes)"
# "-" (standard input or output) is an operand like a file's name.
expect "kestravon-cli encrypt-file --key-file db.key - " "$files"
expect "kestravon-cli decrypt-file --key-store=k --base64 - - " "$(sorted --help --quiet -q --overwrite --yes)"

[[ $failures -eq 0 ]] || exit 1
echo "The completion offers what the tool's help lists in all $cases cases."
