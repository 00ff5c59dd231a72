# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    rules/RuleSettings.h
    rules/ReadCount.h rules/ReadCount.cpp
    rules/SplitAtLastDot.h rules/SplitAtLastDot.cpp
    rules/Rules.h rules/Rules.cpp
    rules/PreviewNames.h rules/PreviewNames.cpp
    rules/InTwoHalves.h
    rules/Utf16.h
)
