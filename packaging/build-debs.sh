#!/usr/bin/env bash
# Lays out the files of the two packages and builds vespane_<version>_amd64.deb and
# vespane-server_<version>_amd64.deb from a release build, with their dependencies computed
# from the binaries by dpkg-shlibdeps. Run by scripts/package.sh, which builds the programs.
# Usage: build-debs.sh <cmake build dir> <output dir> <version> <maintainer>
# The staged trees stay in <output dir>/root/<package>/ (scripts/release.sh signs the vespane
# found there, so a release carries the same bytes as the package).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 out=$(realpath -m "$2") version=$3 maintainer=$4
packaging=$PWD/packaging
work=$out/work
umask 022
rm -rf "$out/root" "$work" "$out"/*.deb
mkdir -p "$out/root" "$work/debian"

release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
first_year=$(git log --reverse --format=%cd --date=format:%Y 2>/dev/null | sed -n 1p)
years=${first_year:-${release_date%%-*}}
[ "$years" = "${release_date%%-*}" ] || years=$years-${release_date%%-*}
cp "$packaging/debian/control" "$work/debian/control"
cat >"$work/debian/changelog" <<CHANGELOG
vespane ($version) unstable; urgency=medium

  * Release $version.

 -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
CHANGELOG

# put <mode> <source> <destination under the package root>
put() {
  install -D -m "$1" "$2" "$root/$3"
}

docs() {
  mkdir -p "$root/usr/share/doc/$1"
  sed "s/@YEARS@/$years/" "$packaging/copyright" >"$root/usr/share/doc/$1/copyright"
  gzip -9n <"$work/debian/changelog" >"$root/usr/share/doc/$1/changelog.gz"
  mkdir -p "$root/usr/share/man/man1"
  gzip -9n <"$packaging/$1/$1.1" >"$root/usr/share/man/man1/$1.1.gz"
}

program() {
  put 755 "$1" "usr/bin/$2"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/$2"
}

root=$out/root/vespane
program "$build/desktop/vespane" vespane
put 644 "$packaging/vespane/com.vespane.desktop.desktop" usr/share/applications/com.vespane.desktop.desktop
mkdir -p "$root/usr/share/metainfo"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$release_date/" \
  "$packaging/vespane/com.vespane.desktop.metainfo.xml" \
  >"$root/usr/share/metainfo/com.vespane.desktop.metainfo.xml"
# The pages' icons at the sizes the hicolor theme has, and the drawing for any other size.
for size in 72 96 128 192 512; do
  put 644 "web/dist/app-icons/icon-${size}x${size}.png" \
    "usr/share/icons/hicolor/${size}x${size}/apps/com.vespane.desktop.png"
done
put 644 web/dist/app-icons/icon-512x512.svg usr/share/icons/hicolor/scalable/apps/com.vespane.desktop.svg
docs vespane

root=$out/root/vespane-server
program "$build/server/vespane-server" vespane-server
mkdir -p "$root/usr/share/vespane-server"
cp -r web/dist "$root/usr/share/vespane-server/web"
put 644 "$packaging/vespane-server/vespane-server.service" lib/systemd/system/vespane-server.service
put 644 "$packaging/vespane-server/vespane-server.env" etc/vespane/vespane-server.env
docs vespane-server
mkdir -p "$root/DEBIAN"
for script in postinst prerm postrm; do put 755 "$packaging/vespane-server/$script" "DEBIAN/$script"; done
echo /etc/vespane/vespane-server.env >"$root/DEBIAN/conffiles"

for package in vespane vespane-server; do
  root=$out/root/$package
  mkdir -p "$root/DEBIAN"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
    xargs -0 md5sum >DEBIAN/md5sums)
  (cd "$work" &&
    dpkg-shlibdeps -T"debian/$package.substvars" "$root/usr/bin/$package" &&
    dpkg-gencontrol -p"$package" -P"$root" -T"debian/$package.substvars" \
      -V"maintainer=$maintainer")
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${package}_${version}_amd64.deb" >/dev/null
  echo "wrote $out/${package}_${version}_amd64.deb"
done
rm -rf "$work"
