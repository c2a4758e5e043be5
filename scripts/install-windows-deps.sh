#!/usr/bin/env bash
# Installs the Debian packages that the Windows cross build, its packages and its test run under Wine
# need, only when some are missing: the mingw-w64 compilers with the POSIX thread model for 64 and 32
# bits, Wine for both widths (wine32 comes from the i386 architecture, which is added when missing), the
# GoogleTest sources, which the cross build compiles for Windows, msitools and wixl, which build and
# read the installer packages, and a virtual display with a small window manager, the keyboard and mouse
# tool and the clipboard tool, with which the window's tests drive the real Windows window. Then makes the locales
# that the tests run Wine in, when missing: Wine takes the Windows language and code page from the
# locale's name, and can name files in any letters only in a locale that exists. Installing wine32 may
# upgrade the C library, which drops the locales made earlier; they are made after it.
# Nothing else is downloaded.
set -euo pipefail

packages=(
  cmake
  make
  g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix
  wine
  wine64
  wine32:i386
  googletest
  msitools
  wixl
  xvfb
  openbox
  xdotool
  xclip
  locales
)

# Runs a command as root: directly when this is root, else through sudo.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Run as root or install sudo to set up the Windows build: $*" >&2
    exit 1
  fi
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture, for the 32-bit Wine"
  as_root dpkg --add-architecture i386
fi

# Updates the package lists (the i386 ones too) before it installs anything missing.
bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"

# Russian (code page 1251), Western European (1252) and Japanese (932, several bytes a character).
for locale in ru_RU en_US ja_JP; do
  if ! locale -a 2>/dev/null | grep -qx "${locale}.utf8"; then
    echo "Making the locale ${locale}.UTF-8"
    as_root localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
