# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, not run: the wine prefix the Windows scripts share (WINEPREFIX, by default
# ~/.cache/velmora/wine), made the first time it is needed (about 15 s), with wine's debugging
# output and its desktop menu entries turned off unless the caller chose otherwise.
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/velmora/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine could not make its prefix $WINEPREFIX" >&2; exit 1; }
fi
