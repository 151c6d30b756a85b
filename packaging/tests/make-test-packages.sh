#!/usr/bin/env bash
# Makes what the package tests check, in <folder>: a minisign key pair of their own (key/), the
# packages of this version trusting it (current/), and the same packages one version later
# (next/), to be released with scripts/release.sh. Usage: make-test-packages.sh <folder>
set -euo pipefail
folder=$(realpath -m "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$folder" && mkdir -p "$folder/key"
minisign -G -W -p "$folder/key/minisign.pub" -s "$folder/key/minisign.key" >/dev/null
VESPANE_UPDATE_PUBLIC_KEY=$(base64 -w0 "$folder/key/minisign.pub")
export VESPANE_UPDATE_PUBLIC_KEY

current=$(sed -n 's/^project(vespane VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")
next=${current%.*}.$((${current##*.} + 1))
VESPANE_PACKAGE_DIR=$folder/current "$repo/scripts/package.sh"
VESPANE_PACKAGE_DIR=$folder/next VESPANE_VERSION=$next "$repo/scripts/package.sh"
