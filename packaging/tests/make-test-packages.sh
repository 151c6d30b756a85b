#!/usr/bin/env bash
# Makes what the package tests check, in <folder>: a minisign key pair of their own (key/), the
# packages of this version trusting it (current/), and the same packages one version later
# (next/), to be released with scripts/release.sh. Usage: make-test-packages.sh <folder>
#
# scripts/package.sh rebuilds web/dist and builds in build/package-cmake; it runs here on a copy
# of the tree (source/), so that the tests running beside this one keep serving the pages they
# started with, and a build of `make package` is left as it was.
set -euo pipefail
folder=$(realpath -m "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$folder" && mkdir -p "$folder/key" "$folder/source"
minisign -G -W -p "$folder/key/minisign.pub" -s "$folder/key/minisign.key" >/dev/null
VESPANE_UPDATE_PUBLIC_KEY=$(base64 -w0 "$folder/key/minisign.pub")
export VESPANE_UPDATE_PUBLIC_KEY

# The tracked and new files as they are in the work tree; the installed web packages are shared.
git -C "$repo" ls-files -z --cached --others --exclude-standard |
  tar -C "$repo" --null --files-from=- --ignore-failed-read -cf - | tar -C "$folder/source" -xf -
ln -s "$repo/web/node_modules" "$folder/source/web/node_modules"
# The release date package.sh would take from the repository.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

current=$(sed -n 's/^project(vespane VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")
next=${current%.*}.$((${current##*.} + 1))
VESPANE_PACKAGE_DIR=$folder/current "$folder/source/scripts/package.sh"
VESPANE_PACKAGE_DIR=$folder/next VESPANE_VERSION=$next "$folder/source/scripts/package.sh"
