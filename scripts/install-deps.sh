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
  debhelper
  lintian
  man-db
  bash-completion
  locales
)
if [[ ${1:-} == fuzz ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

exec bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
