#!/usr/bin/env bash
# Checks what `cmake --install` and the Debian packages put on a system, each time into a fresh folder.
#
#   installation_test.sh contents           BUILD EXPECTED_LIST
#   installation_test.sh cli-version        BUILD LIBDIR
#   installation_test.sh pkg-config         BUILD LIBDIR C_COMPILER [COMPILER_FLAG...]
#   installation_test.sh build-packages     BUILD FOLDER       builds the packages into FOLDER as `make package` does
#   installation_test.sh lintian            BUILD FOLDER       lintian --pedantic finds nothing, info tags included
#   installation_test.sh packages           BUILD FOLDER EXPECTED_LIST VERSION LIBDIR
#   installation_test.sh installed-packages BUILD FOLDER VERSION C_COMPILER
#
# EXPECTED_LIST names every file and link of the installation, one a line, relative to the prefix; LIBDIR
# is the library folder it names. The checks of the packages skip (status 77) when they were not built.
set -euo pipefail

command=$1
build=$2
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestravon-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIPPED: $*"
  exit 77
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

cli_version() {
  local libdir=$1 prefix=$scratch/prefix output
  install_into "$prefix"
  output=$(LD_LIBRARY_PATH="$prefix/$libdir" "$prefix/bin/kestravon-cli" --version) ||
    fail "the installed kestravon-cli --version ended with status $?"
  [[ -n "$output" ]] || fail "the installed kestravon-cli --version printed nothing"
  echo "$output"
}

# builds_against PREFIX LIBDIR C_COMPILER [COMPILER_FLAG...]: a C program builds against the header and
# the library under PREFIX with the flags of their pkg-config file, and starts. The compiler flags are
# those every program of the build needs (a sanitizer's).
builds_against() {
  local prefix=$1 libdir=$2 compiler=$3 flags
  shift 3
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  pkg-config --validate kestravon || fail "pkg-config finds the installed kestravon.pc faulty"
  flags=$(pkg-config --cflags --libs kestravon)
  printf '#include <kestravon.h>\nint main(void) { return 0; }\n' >"$scratch/uses_library.c"
  # shellcheck disable=SC2086  # the flags are words
  "$compiler" "$@" -Werror -o "$scratch/uses_library" "$scratch/uses_library.c" -Wl,--no-as-needed $flags ||
    fail "a C program does not build against the installed header and library with: $flags"
  LD_LIBRARY_PATH="$prefix/$libdir" "$scratch/uses_library" || fail "the C program does not start with the installed library"
  echo "A C program builds against $prefix with: $flags"
}

pkg_config() {
  local libdir=$1 compiler=$2 prefix=$scratch/prefix
  shift 2
  install_into "$prefix"
  builds_against "$prefix" "$libdir" "$compiler" "$@"
}

# The Debian packages, by the names in debian/control.
debian_packages=(kestravon kestravon-cli libkestravon0 libkestravon-dev)

build_packages() {
  local folder=$1 tool jobs
  for tool in dpkg-buildpackage dh dh_auto_configure; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs debhelper and dpkg-dev)"
  done
  rm -rf "$folder"
  mkdir -p "$folder"
  jobs=$(nproc)
  ((jobs <= 4)) || jobs=4
  bash "$source_tree/scripts/build-packages.sh" "$folder" "$jobs" >"$folder/build.log" 2>&1 ||
    { tail -n 60 "$folder/build.log" >&2; fail "the packages were not built (the whole log is $folder/build.log)"; }
  ls -1 "$folder"
}

# deb_of FOLDER PACKAGE: the one .deb of PACKAGE in FOLDER.
deb_of() {
  local found
  found=$(find "$1" -maxdepth 1 -name "$2_*.deb")
  [[ -n "$found" && $(wc -l <<<"$found") -eq 1 ]] || fail "$1 holds no single .deb of $2: $found"
  echo "$found"
}

require_packages() {
  compgen -G "$1/*.changes" >/dev/null || skip "the packages were not built (see the test debian_packages.build)"
}

lintian_check() {
  local folder=$1
  require_packages "$folder"
  command -v lintian >/dev/null || skip "lintian is not installed (scripts/install-deps.sh installs it)"
  # Every tag fails the test, down to the pedantic, informational and experimental ones; a tag that
  # does not apply is overridden in debian/*.lintian-overrides with the reason. (Shown overrides would
  # count as failures too.)
  if ! lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
      --fail-on error,warning,info,pedantic,experimental "$folder"/*.changes >"$scratch/lintian" 2>&1; then
    cat "$scratch/lintian" >&2
    fail "lintian finds the tags above"
  fi
  cat "$scratch/lintian"
  echo "lintian finds nothing in $(find "$folder" -maxdepth 1 -name '*.*deb' | wc -l) packages."
}

field() { dpkg-deb -f "$1" "$2"; }

# The packages that a Depends field names, one a line, without versions.
depended_on() { tr ',|' '\n\n' <<<"$1" | sed -E 's/^ *//; s/[ (].*//' | sed '/^$/d'; }

# package_of PATH MULTIARCH: the package that should hold PATH (relative to /usr), from what each package is
# for; MULTIARCH names the folder of the libraries.
package_of() {
  local multiarch=$2
  case $1 in
    share/doc/*/*) local rest=${1#share/doc/} && echo "${rest%%/*}" ;;
    share/lintian/overrides/*) basename "$1" ;;
    bin/kestravon | share/applications/* | share/icons/* | share/man/*man1/kestravon.1.gz) echo kestravon ;;
    bin/kestravon-cli | share/bash-completion/* | share/man/*man1/kestravon-cli.1.gz) echo kestravon-cli ;;
    lib/"$multiarch"/libkestravon.so.*) echo libkestravon0 ;;
    include/* | lib/"$multiarch"/libkestravon.so | lib/"$multiarch"/pkgconfig/*) echo libkestravon-dev ;;
    *) echo "no package" ;;
  esac
}

check_fields() {
  local deb=$1 package=$2 version=$3 depends
  [[ $(field "$deb" Package) == "$package" ]] || fail "Package: $(field "$deb" Package), not $package"
  [[ $(field "$deb" Version) == "$version" || $(field "$deb" Version) == "$version"-* ]] ||
    fail "$package Version: $(field "$deb" Version), not $version"
  [[ $(field "$deb" Architecture) == $(dpkg --print-architecture) ]] || fail "$package Architecture: $(field "$deb" Architecture)"
  [[ $(field "$deb" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "$package Maintainer: $(field "$deb" Maintainer)"
  [[ -n $(field "$deb" Description) ]] || fail "$package has no Description"
  depends=$(field "$deb" Depends)
  local section=utils needed=(libc6) refused=()
  case $package in
    kestravon) needed+=(libstdc++6 libqt6widgets6 qt6-translations-l10n) ;;
    kestravon-cli) needed+=(libstdc++6 libsecret-1-0 libfuse3-3 fuse3) refused=('^libqt' '^qt6') ;;  # a server needs no Qt for the tool
    libkestravon0) section=libs; needed+=(libstdc++6) ;;
    libkestravon-dev) section=libdevel; needed=(libkestravon0)
      [[ $depends == *"libkestravon0 (= $(field "$deb" Version))"* ]] || fail "$package Depends: $depends" ;;
  esac
  [[ $(field "$deb" Section) == "$section" ]] || fail "$package Section: $(field "$deb" Section), not $section"
  local name
  for name in "${needed[@]}"; do
    depended_on "$depends" | grep -qxF "$name" || fail "$package Depends does not name $name: $depends"
  done
  for name in "${refused[@]}"; do
    ! depended_on "$depends" | grep -qE "$name" || fail "$package Depends names $name: $depends"
  done
  echo "$package $(field "$deb" Version): Depends: $depends"
}

packages() {
  local folder=$1 version=$3 libdir=$4 multiarch package deb path
  require_packages "$folder"
  expected_list "$2"
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  : >"$scratch/all"
  for package in "${debian_packages[@]}"; do
    deb=$(deb_of "$folder" "$package")
    check_fields "$deb" "$package" "$version"
    # Lines of dpkg-deb -c: permissions, owner, size, date, time, path (and "-> target" for a link).
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$scratch/$package"
    while read -r path; do
      [[ $(package_of "$path" "$multiarch") == "$package" ]] ||
        fail "$package holds /usr/$path, which belongs in $(package_of "$path" "$multiarch")"
    done <"$scratch/$package"
    for path in copyright changelog.gz; do
      grep -qxF "share/doc/$package/$path" "$scratch/$package" || fail "$package lacks /usr/share/doc/$package/$path"
    done
    cat "$scratch/$package" >>"$scratch/all"
  done
  grep -qE '^share/doc/libkestravon-dev/key-derivation\.md(\.gz)?$' "$scratch/libkestravon-dev" ||
    fail "libkestravon-dev lacks the description of the key derivation"

  # Together the packages hold what `cmake --install` installs, the library in the multiarch folder and
  # the manual pages compressed.
  grep -vE '^share/(doc|lintian)/' "$scratch/all" | sed -E "s|^lib/$multiarch/|$libdir/|; s|^(share/man/.*)\.gz$|\1|" |
    sort >"$scratch/actual"
  same_files "The packages together" "$scratch/expected" "$scratch/actual" || fail "package contents"
  echo "The packages hold the $(wc -l <"$scratch/actual") files of the installation."
}

# The settings with which a program runs in the locale $1 (LANG=..., and LOCPATH=... for a folder with the
# locale made for the test when the system lacks it).
locale_settings() {
  echo "LANG=$1"
  locale -a 2>/dev/null | grep -qixF "${1/UTF-8/utf8}" && return
  mkdir -p "$scratch/locales"
  localedef -i "${1%%.*}" -f UTF-8 "$scratch/locales/$1" >&2 || fail "the locale $1 cannot be made (package locales)"
  echo "LOCPATH=$scratch/locales"
}

installed_packages() {
  local folder=$1 version=$2 compiler=$3 root=$scratch/root package output
  require_packages "$folder"
  for package in "${debian_packages[@]}"; do
    dpkg-deb -x "$(deb_of "$folder" "$package")" "$root"
  done

  output=$("$root/usr/bin/kestravon-cli" --version) || fail "the installed kestravon-cli --version ended with status $?"
  [[ $output == "kestravon-cli $version" ]] || fail "the installed kestravon-cli --version says: $output"

  # man finds each page by its name in the folder of manual pages (for a Russian user the Russian page,
  # from its language folder).
  command -v man >/dev/null || skip "man (man-db) is not installed"
  local russian=ru_RU.UTF-8 in_russian
  mapfile -t in_russian < <(locale_settings "$russian")
  for package in kestravon kestravon-cli; do
    output=$(LC_ALL=C.UTF-8 MANWIDTH=200 MANPATH="$root/usr/share/man" man "$package" 2>&1) || fail "man $package: $output"
    grep -qE "^ +$package - protect the head" <<<"$output" || fail "man $package does not show the English page: $output"
    output=$(env -u LC_ALL -u LANGUAGE "${in_russian[@]}" MANWIDTH=200 MANPATH="$root/usr/share/man" man "$package" 2>&1) ||
      fail "LANG=$russian man $package: $output"
    grep -qE "^ +$package - защита начала файла" <<<"$output" || fail "LANG=$russian man $package does not show the Russian page: $output"
  done
  echo "man shows the English and the Russian pages of kestravon and kestravon-cli."

  bash "$source_tree/tests/packaging/completion_test.sh" "$root/usr/bin/kestravon-cli" \
    "$root/usr/share/bash-completion/completions/kestravon-cli"
  builds_against "$root/usr" "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" "$compiler"
}

case "$command" in
  contents) contents "$3" ;;
  cli-version) cli_version "$3" ;;
  pkg-config) pkg_config "${@:3}" ;;
  build-packages) build_packages "$3" ;;
  lintian) lintian_check "$3" ;;
  packages) packages "${@:3}" ;;
  installed-packages) installed_packages "${@:3}" ;;
  *) fail "unknown command $command" ;;
esac
