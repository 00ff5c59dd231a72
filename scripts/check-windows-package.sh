#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows package under wine, on a wine prefix that has never seen it: the zip and the
# installer hold the same files, Qt's, TagLib's and zlib's DLLs among them, and the licences of
# Velmora and of each library; every DLL a program, plugin or DLL of the package imports is in the
# package or in Windows; the silent install (/S) puts the programs, the Start menu entry and the
# uninstall entry in place; the installed velmora-cli gives its version, previews and renames a
# small folder of music files; the installed window program opens its window (on Xvfb, with the
# package's own platform plugin); and the silent uninstall takes everything away again. Any fault
# ends it with a nonzero exit.
# Usage: scripts/check-windows-package.sh INSTALLER.exe ZIP
# A fresh wine prefix is made for the check and removed after; WINEPREFIX names one to use instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
installer=$(realpath "${1:?usage: check-windows-package.sh INSTALLER.exe ZIP}")
zip=$(realpath "${2:?usage: check-windows-package.sh INSTALLER.exe ZIP}")
"$root/scripts/install-deps.sh" wine wine64 binutils-mingw-w64-x86-64 xvfb xauth x11-utils

version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "check-windows-package: no version in CMakeLists.txt" >&2; exit 1; }

work=$(mktemp -d /var/tmp/velmora-check-windows.XXXXXX)
fresh_prefix=0
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/wine
    fresh_prefix=1
fi
cleanup() {
    # Wait for this prefix's wine server to go (it lingers a few seconds after the last program).
    wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Wine's own menu entries and its Mono and Gecko installers would only slow this down; a UTF-8
# locale lets the file names below reach Windows as they are.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LC_ALL=C.UTF-8

fail() {
    echo "check-windows-package: $*" >&2
    exit 1
}
# Output of a Windows program, without its carriage returns.
run() {
    wine "$@" | tr -d '\r'
}

if [ $fresh_prefix -eq 1 ]; then
    echo "== wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
drive_c=$WINEPREFIX/drive_c
install_dir=$drive_c/Program\ Files/Velmora
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Velmora
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
[ ! -e "$install_dir" ] || fail "$install_dir is there before the install; use a prefix without Velmora"

echo "== zip"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
zip_top=$(find "$work/zip" -mindepth 1 -maxdepth 1)
[ "$(wc -l <<<"$zip_top")" -eq 1 ] && [ -d "$zip_top" ] || fail "the zip does not hold one folder at its top"
echo "${zip_top#"$work/zip/"}/"

echo "== silent install"
wine "$installer" /S
wineserver -w
[ -d "$install_dir" ] || fail "the installer made no $install_dir"
(cd "$install_dir" && find . -type f | LC_ALL=C sort)

expected=(Uninstall.exe bin/velmora.exe bin/velmora-cli.exe bin/Qt6Core.dll bin/Qt6Gui.dll
    bin/Qt6Widgets.dll bin/libtag.dll bin/zlib1.dll bin/platforms/qwindows.dll bin/translations/qtbase_nl.qm)
for file in "${expected[@]}"; do
    [ -f "$install_dir/$file" ] || fail "the install lacks $file"
done
# Each licence, and what it must say: its title and version, or for a copyright file the licence it
# names. Velmora's, then those of the libraries in bin/.
licences=(
    "Velmora/LICENSE.txt|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    "Qt/copyright.txt|Upstream-Name: qtbase|License: LGPL-3 or GPL-2"
    "Qt/LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    "Qt/GPL-3.txt|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    "Qt/GPL-2.txt|GNU GENERAL PUBLIC LICENSE|Version 2, June 1991"
    "TagLib/copyright.txt|Upstream-Name: TagLib|License: LGPL-2.1 or MPL-1.1"
    "TagLib/LGPL-2.1.txt|GNU LESSER GENERAL PUBLIC LICENSE|Version 2.1, February 1999"
    "TagLib/MPL-1.1.txt|MOZILLA PUBLIC LICENSE|Version 1.1"
    "zlib/copyright.txt|Upstream-Name: zlib|License: Zlib"
    "MinGW-w64/gcc-copyright.txt|GCC RUNTIME LIBRARY EXCEPTION|Version 3.1"
    "MinGW-w64/mingw-w64-copyright.txt|mingw-w64-libraries/winpthreads"
    "MinGW-w64/GPL-3.txt|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
)
for entry in "${licences[@]}"; do
    IFS='|' read -r -a parts <<<"$entry"
    file=$install_dir/licenses/${parts[0]}
    [ -f "$file" ] || fail "the install lacks licenses/${parts[0]}"
    for phrase in "${parts[@]:1}"; do
        grep -qF "$phrase" "$file" || fail "licenses/${parts[0]} does not say \"$phrase\""
    done
done
echo "the licences are in licenses/: ${#licences[@]} files"
compgen -G "$install_dir/bin/styles/*.dll" >/dev/null || fail "the install has no style in bin/styles"
[ -f "$start_menu/Velmora.lnk" ] || fail "no Start menu entry $start_menu/Velmora.lnk"
[ -f "$start_menu/Uninstall.lnk" ] || fail "no Start menu entry for the uninstaller"
registry=$(run reg query "$uninstall_key")
grep -Eq "DisplayVersion +REG_SZ +$version\$" <<<"$registry" || fail "the uninstall entry lacks version $version: $registry"
grep -Eq 'UninstallString +REG_SZ +"C:\\Program Files\\Velmora\\Uninstall.exe"$' <<<"$registry" ||
    fail "the uninstall entry does not name the uninstaller: $registry"

# The zip and the installer come from the same install rules: the same files, byte for byte
# (the installer adds its uninstaller).
(cd "$zip_top" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >"$work/zip.sums"
(cd "$install_dir" && find . -type f ! -path ./Uninstall.exe -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >"$work/installed.sums"
diff -u "$work/zip.sums" "$work/installed.sums" >&2 || fail "the zip and the installed files differ"
echo "the zip holds the installed files"

# Windows looks for a program's DLLs beside it and then in the system folder; the plugins and the
# DLLs load theirs from the same places, as the programs are what loads them. API sets (api-ms-*,
# ext-ms-*) are names the Windows loader maps to its own DLLs, not files.
echo "== imported DLLs"
system32=$drive_c/windows/system32
while IFS= read -r -d '' binary; do
    while IFS= read -r dll; do
        case "${dll,,}" in api-ms-* | ext-ms-*) continue ;; esac
        if [ -z "$(find "$install_dir/bin" "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
            fail "${binary#"$install_dir/"} imports $dll, which is neither in the package nor in Windows"
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p')
done < <(find "$install_dir/bin" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
echo "every imported DLL is in the package or in Windows"

echo "== installed velmora-cli"
cli='C:\Program Files\Velmora\bin\velmora-cli.exe'
out=$(run "$cli" --version)
echo "$out"
[ "$out" = "velmora-cli $version" ] || fail "velmora-cli --version printed '$out'"
out=$(run 'C:\Program Files\Velmora\bin\velmora.exe' --version)
[ "$out" = "velmora $version" ] || fail "velmora --version printed '$out'"

# A folder with a space in its path and a name outside ASCII, which must reach the program intact.
music=$drive_c/Music\ check
mkdir "$music"
for name in "01_the_band-live at home.mp3" "02_nina  simone-feeling good.ogg" "03_bjork-army of me.wma" \
    "04_élodie-été indien.mp3" "cover.jpg"; do
    : >"$music/$name"
done
rules=(--remove-start 3 --underscores --dash-spaces --capitalise --collapse-spaces)
preview=$(run "$cli" "${rules[@]}" 'C:\Music check')
echo "$preview"
# Patterns in filter order (*.mp3, then *.ogg, then *.wma), by name within each; cover.jpg is no music.
expected_preview="01_the_band-live at home.mp3 -> The Band - Live At Home.mp3  [rename]
04_élodie-été indien.mp3 -> Élodie - Été Indien.mp3  [rename]
02_nina  simone-feeling good.ogg -> Nina Simone - Feeling Good.ogg  [rename]
03_bjork-army of me.wma -> Bjork - Army Of Me.wma  [rename]"
[ "$preview" = "$expected_preview" ] || fail "the preview is not the expected one:
$expected_preview"
[ -f "$music/01_the_band-live at home.mp3" ] || fail "the preview renamed a file"

run "$cli" "${rules[@]}" --rename 'C:\Music check' >/dev/null 2>&1 || fail "velmora-cli --rename failed"
renamed=$(cd "$music" && ls | LC_ALL=C sort)
expected_names=$(printf '%s\n' "Bjork - Army Of Me.wma" "Nina Simone - Feeling Good.ogg" "The Band - Live At Home.mp3" \
    "cover.jpg" "Élodie - Été Indien.mp3" | LC_ALL=C sort)
[ "$renamed" = "$expected_names" ] || fail "after --rename the folder holds:
$renamed"
echo "renamed on disk"

# The window program with nothing but the package: its platform plugin must come from bin/platforms.
echo "== installed window program"
cat >"$work/window.sh" <<'EOF'
wine 'C:\Program Files\Velmora\bin\velmora.exe' 'C:\Music check' 2>"$1" &
program=$!
for _ in $(seq 60); do
    if xwininfo -root -tree | grep -q '"Velmora"'; then
        kill "$program"
        wait "$program" 2>/dev/null || true
        exit 0
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 1
done
echo "the windows on the screen:" >&2
xwininfo -root -tree | grep '"' >&2
kill "$program" 2>/dev/null || true
exit 1
EOF
unset QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH QT_QPA_PLATFORM
# Wine's desktop takes its display from the program that starts it and keeps it: the wine server
# of the steps above, which had none, must be gone first.
wineserver -w
# Without its platform plugin Qt shows only a message box, titled "velmora".
if ! xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/window.sh" "$work/window.log" 2>"$work/screen.log"; then
    grep -v '^X connection to' "$work/screen.log" >&2
    cat "$work/window.log" >&2
    fail "the installed velmora.exe showed no window"
fi
wineserver -w
echo "the window opened"

echo "== silent uninstall"
# The uninstaller copies itself away and returns at once; the wine server ends once it is done.
wine "$install_dir/Uninstall.exe" /S
wineserver -w
if [ -e "$install_dir" ]; then
    find "$install_dir" >&2
    fail "the uninstaller left $install_dir"
fi
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start menu folder $start_menu"
if run reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstaller left the registry key $uninstall_key"
fi
[ -f "$music/The Band - Live At Home.mp3" ] || fail "the uninstaller touched the music folder"
echo "uninstalled: no files, no Start menu entry, no registry entry left"
echo "check-windows-package: all checks passed"
