#!/usr/bin/env bash
# Builds the release programs and writes the two Debian packages into build/package/:
# vespane_<version>_amd64.deb (the desktop program) and vespane-server_<version>_amd64.deb (the
# service with the built pages).
#
# Settings, from the environment; one that is unset takes the build's default, never the value
# of an earlier run:
#   VESPANE_PACKAGE_DIR         where the packages go (default build/package)
#   VESPANE_VERSION             version of the programs and the packages (default CMakeLists.txt's)
#   VESPANE_UPDATE_PUBLIC_KEY   minisign public key that updates must be signed with (Base64 of
#                               the two-line .pub file); without it no update is ever installed
#   VESPANE_SERVICE_URL         service the desktop program talks to (default https://vespane.app)
#   VESPANE_PACKAGE_MAINTAINER  the packages' Maintainer, "Name <address>"
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${VESPANE_PACKAGE_DIR:-build/package}")
cmake_dir=$PWD/build/package-cmake
maintainer=${VESPANE_PACKAGE_MAINTAINER:-Vespane <packages@vespane.app>}

scripts/setup.sh
(cd web && npm run build --silent)

# A cache variable is set when its setting is given and removed otherwise, so that the value of
# an earlier run (a test key, a test version) never ends up in a package by accident.
cache_args=()
for name in VESPANE_VERSION VESPANE_UPDATE_PUBLIC_KEY VESPANE_SERVICE_URL; do
  if [ -n "${!name:-}" ]; then cache_args+=("-D$name=${!name}"); else cache_args+=("-U$name"); fi
done
[ -n "${VESPANE_UPDATE_PUBLIC_KEY:-}" ] ||
  echo "warning: VESPANE_UPDATE_PUBLIC_KEY is not set: this vespane never installs an update" >&2

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  "${cache_args[@]}" >/dev/null
cmake --build "$cmake_dir" -j "$(nproc)" --target vespane vespane-server
version=$(sed -n 's/^VESPANE_VERSION:STRING=//p' "$cmake_dir/CMakeCache.txt")

# The release date: the last commit's, so that the same tree makes the same packages.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
packaging/build-debs.sh "$cmake_dir" "$out" "$version" "$maintainer"
# What scripts/release.sh needs to know of this build.
printf 'version=%s\nservice_url=%s\nupdate_public_key=%s\n' "$version" \
  "$(sed -n 's/^VESPANE_SERVICE_URL:STRING=//p' "$cmake_dir/CMakeCache.txt")" \
  "$(sed -n 's/^VESPANE_UPDATE_PUBLIC_KEY:STRING=//p' "$cmake_dir/CMakeCache.txt")" \
  >"$out/build-settings"
