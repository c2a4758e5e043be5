#!/usr/bin/env bash
# Installs the Debian packages that the Windows cross build and its test run under Wine need, only when
# some are missing: the mingw-w64 compilers with the POSIX thread model for 64 and 32 bits, Wine to run
# the 64-bit tests, and the GoogleTest sources, which the cross build compiles for Windows. Then makes
# the locales that the tests run Wine in, when missing: Wine takes the Windows language and code page
# from the locale's name, and can name files in any letters only in a locale that exists.
# Nothing else is downloaded.
#
# A 32-bit Wine (Debian's wine32, from the i386 architecture) is not installed: on Debian it brings
# some 250 i386 packages and holds the build machine's own libraries to the same versions. The 32-bit
# library is built and its exports checked, but not run.
set -euo pipefail

packages=(
  cmake
  make
  g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix
  wine
  wine64
  googletest
  locales
)

bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"

# Russian (code page 1251), Western European (1252) and Japanese (932, several bytes a character).
for locale in ru_RU en_US ja_JP; do
  if ! locale -a 2>/dev/null | grep -qx "${locale}.utf8"; then
    echo "Making the locale ${locale}.UTF-8"
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
