#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary DESTDIR and checks the layout a Linux desktop expects: both
# programs, the desktop entry, every icon size, the AppStream metadata, the manual pages and the
# shell completions; then validates the desktop entry and the metadata where the tools are there.
# Usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
app_id=org.velmora.velmora

destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
DESTDIR=$destdir cmake --install "$build" --prefix /usr >/dev/null
usr=$destdir/usr

expected=(
    bin/velmora bin/velmora-cli
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man1/velmora.1.gz share/man/man1/velmora-cli.1.gz
    share/bash-completion/completions/velmora-cli
    share/zsh/site-functions/_velmora-cli
    share/fish/vendor_completions.d/velmora-cli.fish
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

missing=0
for path in "${expected[@]}"; do
    if [ ! -f "$usr/$path" ]; then
        echo "check-install: missing /usr/$path" >&2
        missing=1
    fi
done
for program in bin/velmora bin/velmora-cli; do
    [ -x "$usr/$program" ] || { echo "check-install: /usr/$program is not executable" >&2; missing=1; }
done
# Each icon is as big as the folder it is in says.
for size in 16 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || continue
    read -r width height < <(od -An -j16 -N8 -tu1 "$icon" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
        echo "check-install: the ${size}x$size icon is ${width}x$height" >&2
        missing=1
    fi
done
[ $missing -eq 0 ] || exit 1

if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$usr/share/applications/$app_id.desktop"
else
    echo "check-install: desktop-file-validate is not installed; the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    # Clean even of pedantic notes: any line of findings fails.
    report=$(appstreamcli validate --pedantic --no-net "$usr/share/metainfo/$app_id.metainfo.xml") &&
        ! grep -q '^[EWIP]: ' <<<"$report" || { echo "$report" >&2; exit 1; }
else
    echo "check-install: appstreamcli is not installed; the metadata is not validated"
fi
echo "check-install: the installed layout is complete (${#expected[@]} files)"
