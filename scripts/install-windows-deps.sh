#!/usr/bin/env bash
# Installs the Debian packages that the Windows cross build and its test run under Wine need, only when
# some are missing: the mingw-w64 compilers with the POSIX thread model for 64 and 32 bits, Wine to run
# the 64-bit tests, and the GoogleTest sources, which the cross build compiles for Windows.
# Nothing else is downloaded.
set -euo pipefail

packages=(
  cmake
  make
  g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix
  wine
  wine64
  googletest
)

exec bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
