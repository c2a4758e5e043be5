# What the help of kestravon-cli lists, read from its layout as a user reads it; sourced by the tests
# that hold other descriptions of the tool (the manual pages, the bash completion) against the tool.
#
#   help_commands CLI                 the commands that `CLI --help` lists ("  genkey        ...")
#   help_tool_options CLI             the options of its lines that show a call ("  kestravon-cli --version")
#   help_options CLI COMMAND          the options that `CLI COMMAND --help` lists ("  --key-file ФАЙЛ  ...",
#                                     both forms of "  -q, --quiet  ...")
#   help_value_options CLI COMMAND    those of them that take a value, each with the word that stands
#                                     for the value ("--key-file ФАЙЛ")
#
# Each prints one a line and fails when the tool fails or lists nothing.

_help_lines() {
  local output
  output=$("$@" --help) || { echo "FAIL: $* --help ended with status $?" >&2; return 1; }
  printf '%s\n' "$output"
}

_listed() {
  local what=$1 list
  list=$(cat)
  [[ -n "$list" ]] || { echo "FAIL: the help lists no $what" >&2; return 1; }
  printf '%s\n' "$list"
}

help_commands() {
  _help_lines "$1" | sed -nE 's/^  ([a-z][a-z0-9-]*) {2,}[^ ].*/\1/p' | _listed commands
}

help_tool_options() {
  _help_lines "$1" | grep -E '^  kestravon-cli ' | grep -oE '(^| )--?[a-zA-Z][a-zA-Z0-9-]*' | tr -d ' ' |
    sort -u | _listed "tool options"
}

help_options() {
  _help_lines "$1" "$2" |
    sed -nE -e 's/^  (-[a-zA-Z0-9]), (--[-a-zA-Z0-9]+)( |$).*/\1\n\2/p' -e 's/^  (-[-a-zA-Z0-9]+)( |$).*/\1/p' |
    _listed "options of $2"
}

help_value_options() {
  _help_lines "$1" "$2" | sed -nE 's/^  (-[-a-zA-Z0-9]+) ([^ ]+)( {2,}.*)?$/\1 \2/p'
}
