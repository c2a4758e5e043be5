#!/usr/bin/env bash
# Checks what `cmake --install` and the Debian package put on a system, each time into a fresh folder.
#
#   installation_test.sh contents    BUILD EXPECTED_LIST
#   installation_test.sh package     BUILD EXPECTED_LIST VERSION
#   installation_test.sh cli-version BUILD LIBDIR
#   installation_test.sh pkg-config  BUILD LIBDIR C_COMPILER [COMPILER_FLAG...]
#
# EXPECTED_LIST names every file and link of the installation, one a line, relative to the prefix.
set -euo pipefail

command=$1
build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestravon-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

install_into() {
  cmake --install "$build" --prefix "$1" >"$scratch/install.log" || { cat "$scratch/install.log" >&2; fail "installation"; }
}

# Compares two sorted lists of paths and shows what is missing and what is extra.
same_files() {
  local what=$1 expected=$2 actual=$3
  if ! diff -u "$expected" "$actual" >"$scratch/difference"; then
    echo "$what differs from the expected list (- missing, + not expected):" >&2
    tail -n +3 "$scratch/difference" | grep '^[-+]' >&2
    return 1
  fi
}

expected_list() {
  grep -v '^$' "$1" | sort -u >"$scratch/expected"
  [[ -s "$scratch/expected" ]] || fail "the expected list $1 is empty"
}

check_icon_sizes() {
  local prefix=$1 icon size
  while read -r icon; do
    size=$(sed -E 's|.*/([0-9]+)x\1/apps/.*|\1|' <<<"$icon")
    file -b "$prefix/$icon" | grep -q "^PNG image data, $size x $size," ||
      fail "$icon is not a $size x $size PNG image: $(file -b "$prefix/$icon")"
  done < <(grep '/icons/hicolor/.*\.png$' "$scratch/expected")
}

contents() {
  expected_list "$1"
  local prefix=$scratch/prefix
  install_into "$prefix"
  (cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/actual"
  same_files "The installation" "$scratch/expected" "$scratch/actual" || fail "installation contents"
  check_icon_sizes "$prefix"
  local program
  for program in "$prefix"/bin/*; do
    [[ -x "$program" ]] || fail "$program is not executable"
  done
  echo "The installation holds the $(wc -l <"$scratch/actual") expected files."
}

field() { dpkg-deb -f "$1" "$2"; }

package() {
  expected_list "$1"
  local version=$2
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
  local deb
  deb=$(find "$scratch/package" -maxdepth 1 -name '*.deb')
  [[ $(wc -l <<<"$deb") -eq 1 && -n "$deb" ]] || fail "cpack made no single .deb: $deb"

  # Lines of dpkg-deb -c: permissions, owner, size, date, time, path (and "-> target" for a link).
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$scratch/actual"
  same_files "The package" "$scratch/expected" "$scratch/actual" || fail "package contents"

  [[ $(field "$deb" Package) == kestravon ]] || fail "Package: $(field "$deb" Package)"
  [[ $(field "$deb" Version) == "$version"-* ]] || fail "Version: $(field "$deb" Version), not $version"
  [[ $(field "$deb" Section) == utils ]] || fail "Section: $(field "$deb" Section)"
  [[ $(field "$deb" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field "$deb" Maintainer)"
  [[ -n $(field "$deb" Description) ]] || fail "no Description"
  local depends
  depends=$(field "$deb" Depends)
  for needed in libc6 libstdc++6 libqt6widgets6 libsecret-1-0 qt6-translations-l10n libfuse3-3 fuse3; do
    tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *//; s/[ (].*//' | grep -qxF "$needed" ||
      fail "Depends does not name $needed: $depends"
  done
  echo "The package $(basename "$deb") holds the $(wc -l <"$scratch/actual") expected files; Depends: $depends"
}

cli_version() {
  local libdir=$1 prefix=$scratch/prefix output
  install_into "$prefix"
  output=$(LD_LIBRARY_PATH="$prefix/$libdir" "$prefix/bin/kestravon-cli" --version) ||
    fail "the installed kestravon-cli --version ended with status $?"
  [[ -n "$output" ]] || fail "the installed kestravon-cli --version printed nothing"
  echo "$output"
}

# The compiler flags after the compiler are those every program of the build needs (a sanitizer's).
pkg_config() {
  local libdir=$1 compiler=$2 prefix=$scratch/prefix flags
  shift 2
  install_into "$prefix"
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  pkg-config --validate kestravon || fail "pkg-config finds the installed kestravon.pc faulty"
  flags=$(pkg-config --cflags --libs kestravon)
  printf '#include <kestravon.h>\nint main(void) { return 0; }\n' >"$scratch/uses_library.c"
  # shellcheck disable=SC2086  # the flags are words
  "$compiler" "$@" -Werror -o "$scratch/uses_library" "$scratch/uses_library.c" -Wl,--no-as-needed $flags ||
    fail "a C program does not build against the installed header and library with: $flags"
  LD_LIBRARY_PATH="$prefix/$libdir" "$scratch/uses_library" || fail "the C program does not start with the installed library"
  echo "A C program builds against the installation with: $flags"
}

case "$command" in
  contents) contents "$3" ;;
  package) package "$3" "$4" ;;
  cli-version) cli_version "$3" ;;
  pkg-config) pkg_config "${@:3}" ;;
  *) fail "unknown command $command" ;;
esac
