# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    rules/RuleSettings.h
    rules/ReadCount.h rules/ReadCount.cpp
    rules/SplitAtLastDot.h rules/SplitAtLastDot.cpp
    rules/Rules.h rules/Rules.cpp
    rules/Rule.h rules/RuleList.h rules/RuleList.cpp
)
