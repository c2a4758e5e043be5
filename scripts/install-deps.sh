#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only when some are missing;
# among them those that `make package` builds the Debian packages with (debhelper) and that the tests
# check them with (lintian, man-db, bash-completion, locales).
# With the argument "fuzz" also those that only `make fuzz` needs: clang with libFuzzer.
# Nothing else is downloaded.
set -euo pipefail

packages=(
  build-essential
  cmake
  pkg-config
  qt6-base-dev
  qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libssl-dev
  openssl
  fonts-dejavu-core
  desktop-file-utils
  dpkg-dev
  file
  libsecret-1-dev
  # The key store's tests: a D-Bus session bus with a Secret Service of their own, and its tools.
  # dbus-x11 gives GNOME Keyring the session bus it asks for, where the other choice would bring systemd.
  dbus-daemon
  dbus-bin
  dbus-x11
  gnome-keyring
  libsecret-tools
  # The tests of files on a file system without permissions: exFAT through FUSE, on a loop device.
  exfatprogs
  exfat-fuse
  # mount serves its folder through FUSE; its tests read the mounted databases with mdbtools and copy
  # backups over them with rsync, as users do.
  libfuse3-dev
  fuse3
  mdbtools
  rsync
  # The Debian packages: debhelper builds them, and their tests read them with lintian, man and bash.
  debhelper
  lintian
  man-db
  bash-completion
  locales
  # The formatter, with which the tests check that the sources are as it writes them.
  clang-format-14
)
if [[ ${1:-} == fuzz ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

exec bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
