#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root and runs the installed tool. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(ls "$scratch"/out/quorvane_1.00_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6webenginewidgets6 libqt6webenginecore6 libqt6webchannel6 libqt6widgets6 libqt6core6 \
               libqt6webenginecore6-bin; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends lacks $package: $depends"; exit 1; }
done

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root/usr
test -x "$root/bin/quorvane"
grep -qx 'Name\[ja\]=祭り' "$root/share/applications/quorvane.desktop"
grep -qx 'Exec=quorvane' "$root/share/applications/quorvane.desktop"
test -s "$root/share/icons/hicolor/scalable/apps/quorvane.svg"
version=$("$root/bin/quorvane" --version)
[ "$version" = "Quorvane 1.00" ] || { echo "installed quorvane --version says: $version"; exit 1; }
echo "package ok: $(basename "$deb")"
