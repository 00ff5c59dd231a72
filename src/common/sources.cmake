# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers that every layer may use and that use no layer: UTF-16 steps, splitting work in two or in
# chunks over threads, the characters that show as nothing.
target_sources(velmora_core PRIVATE
    common/HiddenCharacters.h
    common/InChunks.h common/InChunks.cpp
    common/InTwoHalves.h
    common/Utf16.h
)
