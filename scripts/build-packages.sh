#!/usr/bin/env bash
# build-packages.sh OUTPUT_FOLDER [JOBS]: builds the Debian packages of this source tree (debian/) with
# dpkg-buildpackage and leaves them in OUTPUT_FOLDER: kestravon, kestravon-cli, libkestravon0 and
# libkestravon-dev, with the .changes and .buildinfo files. The packages of debugging symbols (-dbgsym)
# that debhelper would add are left out (DEB_BUILD_OPTIONS=noautodbgsym), so that the folder holds the
# four packages to install.
#
# dpkg-buildpackage works in the source tree it is given and writes the packages beside it, so it is
# given a copy of the tree inside OUTPUT_FOLDER (without the version control and the build folders); the
# copy is removed once the packages are built. Set PACKAGE_MAINTAINER="Name <address>" to name who builds
# and answers for the packages.
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: $0 OUTPUT_FOLDER [JOBS]" >&2; exit 2; }
source_tree=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
output=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

version=$(dpkg-parsechangelog --file "$source_tree/debian/changelog" --show-field Version)
copy=$output/kestravon-$version
rm -rf "$copy"
rm -f "$output"/kestravon*_* "$output"/libkestravon*_*

excluded=(--exclude=./.git --exclude='./build*' --exclude=./compile_commands.json)
if [[ $output == "$source_tree"/* ]]; then
  excluded+=("--exclude=./${output#"$source_tree"/}")
fi
mkdir -p "$copy"
tar -C "$source_tree" "${excluded[@]}" -cf - . | tar -C "$copy" -xf -

(
  cd "$copy"
  export DEB_BUILD_OPTIONS="parallel=$jobs noautodbgsym ${DEB_BUILD_OPTIONS:-}"
  dpkg-buildpackage --build=binary --no-sign
)
rm -rf "$copy"
echo "The Debian packages are in $output:"
ls -1 "$output"
