#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (installing what is missing): a release build with Debian's hardening
# flags, packed by cpack; checks the desktop entry, the AppStream metadata and the package
# (lintian, failing on any error or warning); then installs the package with dpkg and runs the
# installed programs. The package is left in build/package/.
# Usage: scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" dpkg-dev lintian desktop-file-utils appstream
build=$root/build/package
jobs=${JOBS:-2}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Debian's own flags, every hardening feature on: _FORTIFY_SOURCE=2 with -O2, the strong stack
# protector, RELRO with immediate binding; and a position-independent executable.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -fPIE"
ldflags="$(dpkg-buildflags --get LDFLAGS) -pie"

echo "== release build"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_RPATH=ON -DVELMORA_PACKAGE_DEB=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j "$jobs"

echo "== package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/velmora_*.deb)
echo "$deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== checks"
desktop-file-validate "$root/dist/linux/org.velmora.velmora.desktop"
report=$(appstreamcli validate --pedantic --no-net "$root/dist/linux/org.velmora.velmora.metainfo.xml")
echo "$report"
! grep -q '^[EWIP]: ' <<<"$report"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no errors, no warnings"
# Programs in /usr/bin find Qt where the system keeps it: a run path ($ORIGIN included, which
# Qt's project setup adds for relocatable installs) has no place in a system package.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in "$unpacked"/usr/bin/*; do
    if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then
        echo "package: ${program#"$unpacked"} has a run path" >&2
        exit 1
    fi
done

echo "== install"
$sudo dpkg -i "$deb"
/usr/bin/velmora-cli --version
QT_QPA_PLATFORM=offscreen /usr/bin/velmora --version
