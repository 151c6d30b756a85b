#!/usr/bin/env bash
# Publishes the desktop program of the last `make package` as an update: signs it with minisign
# and writes it, its signature and latest.json into <updates dir>/linux-x86_64/, the folder the
# service serves under /updates/. Usage: release.sh <minisign secret key> <updates dir>
#
# Settings, from the environment:
#   VESPANE_PACKAGE_DIR  where `make package` wrote (default build/package)
#   VESPANE_RELEASE_URL  the service's address as users reach it (default: the one built into
#                        the program); the update's download address starts with it
set -euo pipefail
cd "$(dirname "$0")/.."
fail() {
  echo "release: $*" >&2
  exit 1
}
[ $# -eq 2 ] || fail "usage: scripts/release.sh <minisign secret key> <updates dir>"
secret_key=$1 updates=$2
[ -r "$secret_key" ] || fail "cannot read the secret key $secret_key"
package_dir=${VESPANE_PACKAGE_DIR:-build/package}
program=$package_dir/root/vespane/usr/bin/vespane
if [ ! -f "$program" ] || [ ! -f "$package_dir/build-settings" ]; then
  fail "no package in $package_dir: run make package first"
fi
setting() { sed -n "s/^$1=//p" "$package_dir/build-settings"; }
version=$(setting version)
public_key=$(setting update_public_key)
base_url=${VESPANE_RELEASE_URL:-$(setting service_url)}
base_url=${base_url%/}
[ -n "$public_key" ] ||
  fail "the packaged vespane trusts no update key (VESPANE_UPDATE_PUBLIC_KEY): it installs no release"

platform=linux-x86_64
name=vespane-$version-$platform
folder=$updates/$platform
mkdir -p "$folder"
if [ -f "$folder/latest.json" ]; then
  offered=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' \
    "$folder/latest.json")
  [ "$(printf '%s\n%s\n' "$offered" "$version" | sort -V | tail -1)" = "$version" ] ||
    fail "latest.json already offers $offered, newer than $version"
fi
if [ -f "$folder/$name" ] && ! cmp -s "$program" "$folder/$name"; then
  fail "$name is already released with other bytes: raise the version and package again"
fi

# Sign a copy beside the destination, check it against the key the program trusts, then move it
# into place; latest.json comes last, so that it never offers a file that is not there yet.
staging=$(mktemp -d "$folder/.release-XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$program" "$staging/$name"
minisign -S -s "$secret_key" -m "$staging/$name" -x "$staging/$name.minisig" \
  -t "version:$version file:$name"
base64 -d <<<"$public_key" >"$staging/update.pub"
minisign -V -q -p "$staging/update.pub" -m "$staging/$name" -x "$staging/$name.minisig" ||
  fail "$secret_key is not the key the packaged vespane trusts"
python3 - "$version" "$base_url/updates/$platform/$name" "$staging/$name.minisig" "$platform" \
  "$staging/$name" >"$staging/latest.json" <<'PYTHON'
import datetime, json, os, sys
version, url, signature_file, platform, program = sys.argv[1:]
with open(signature_file, encoding="utf-8") as file:
    signature = file.read()
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
manifest = {
    "version": version,
    "pub_date": now.isoformat().replace("+00:00", "Z"),
    "platforms": {
        platform: {"url": url, "signature": signature, "size": os.path.getsize(program)}
    },
}
print(json.dumps(manifest, indent=2))
PYTHON
chmod 644 "$staging/$name" "$staging/$name.minisig" "$staging/latest.json"
mv "$staging/$name" "$staging/$name.minisig" "$folder/"
mv "$staging/latest.json" "$folder/latest.json"
echo "released $version: $folder/latest.json offers $base_url/updates/$platform/$name"
