# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, not run: debian_source PACKAGE VERSION DIR unpacks Debian's source of PACKAGE at VERSION
# (with Debian's patches applied) into DIR, for the scripts that build a library for Windows from
# the same source Debian builds its own from. The source comes through a deb-src entry made from
# the machine's own apt sources: the same addresses and suites, so nothing names a host here.
debian_source() {
    local package=$1 version=$2 dir=$3 sudo="" src_list=/etc/apt/sources.list.d/velmora-deb-src.sources
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ ! -f "$src_list" ]; then
        local tmp f
        tmp=$(mktemp)
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
            awk 'BEGIN { RS=""; ORS="\n\n" }
                 /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
        done
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            sed -n 's/^deb /deb-src /p' "$f" >>"$tmp"
        done
        [ -s "$tmp" ] || { echo "debian-source: no apt source to take a deb-src entry from" >&2; rm -f "$tmp"; return 1; }
        $sudo install -m 0644 "$tmp" "$src_list"
        rm -f "$tmp"
    fi
    $sudo apt-get update -qq >&2
    (cd "$dir" && apt-get source -qq "$package=$version" >&2)
}
