#!/usr/bin/env bash
# Builds the pages and the C++ programs. Usage: build.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
shift || true
(cd web && npm run build --silent)
# Tests are built unless the caller's options turn them off (the later -D wins).
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPANE_BUILD_TESTS=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
