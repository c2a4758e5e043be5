#!/usr/bin/env bash
# Checks the manual pages as man shows them.
#
#   manual_pages_test.sh warnings PAGE...      man reads each page without a warning
#   manual_pages_test.sh commands CLI PAGE...  each page of kestravon-cli describes every command of the
#                                              tool's help in a subsection of its own (the subsection's
#                                              heading begins with the command) that names every option
#                                              of the command's help; the options that the tool itself
#                                              takes (--help, --version) and those that every command
#                                              takes (--quiet) are named in the page
set -euo pipefail

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v man >/dev/null || skip "man (man-db) is not installed"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestravon-manual-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The page as man shows it, on lines wide enough that none is broken.
render() {
  LC_ALL=C.UTF-8 MANWIDTH=1000 man --warnings -E UTF-8 -l "$1" 2>"$scratch/warnings"
}

# The subsection of rendered text whose heading (indented by three) begins with the word $1, up to
# the next heading.
subsection() {
  awk -v name="$1" '
    /^[^ ]|^ [^ ]|^  [^ ]|^   [^ ]/ { inside = ($0 ~ "^   " name "( |$)"); next }
    inside { print }'
}

# Whether the text on standard input names the option $1 as a word of its own.
names_option() {
  grep -qE -- "(^|[^a-zA-Z0-9-])$1([^a-zA-Z0-9-]|$)"
}

warnings() {
  local page
  for page in "$@"; do
    render "$page" >/dev/null || fail "man cannot show $page"
    if [[ -s "$scratch/warnings" ]]; then
      fail "man warns about $page:"
      cat "$scratch/warnings" >&2
    fi
  done
  [[ $failures -ne 0 ]] || echo "man shows the $# pages without a warning."
}

commands() {
  local cli=$1 page command option
  shift
  source "$(dirname "$0")/help_listing.sh"
  local commands tool_options common_options
  commands=$(help_commands "$cli")
  tool_options=$(help_tool_options "$cli")
  # The options of every command, described once for all of them.
  common_options=$(for command in $commands; do help_options "$cli" "$command" | sort -u; done |
    sort | uniq -c | awk -v all="$(wc -w <<<"$commands")" '$1 == all { print $2 }')
  tool_options=$(printf '%s\n' $tool_options $common_options | sort -u)
  for page in "$@"; do
    render "$page" >"$scratch/page" || fail "man cannot show $page"
    for option in $tool_options; do
      names_option "$option" <"$scratch/page" || fail "$page does not name the tool's option $option"
    done
    for command in $commands; do
      subsection "$command" <"$scratch/page" >"$scratch/subsection"
      if [[ ! -s "$scratch/subsection" ]]; then
        fail "$page has no subsection for the command $command"
        continue
      fi
      for option in $(help_options "$cli" "$command"); do
        grep -qxF -- "$option" <<<"$tool_options" && continue  # described once for every command
        names_option "$option" <"$scratch/subsection" ||
          fail "$page does not name the option $option in its subsection for $command"
      done
    done
  done
  [[ $failures -ne 0 ]] || echo "The $# pages describe the commands $(tr '\n' ' ' <<<"$commands")with their options."
}

mode=$1
shift
case "$mode" in
  warnings) warnings "$@" ;;
  commands) commands "$@" ;;
  *) fail "unknown mode $mode" ;;
esac
[[ $failures -eq 0 ]]
