# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, not run: fill_screenshot_folder FOLDER makes the folder both screenshots show (empty
# files with the names of a compilation, and a cover that the default patterns leave out).
fill_screenshot_folder() {
    mkdir -p "$1"
    local name
    for name in "01_artist-song title.mp3" "02_the_band-live at home.mp3" "03_nina  simone-feeling good.ogg" \
        "04_bjork-army of me.wma" "05_los_lobos-la bamba.mp3" "06_sigur  ros-hoppipolla.ogg" \
        "07_dj-shadow-midnight in a perfect world.mp3" "08_elodie-été indien.mp3" "cover.jpg"; do
        : >"$1/$name"
    done
}
