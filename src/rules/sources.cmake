# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    rules/ReadCount.h rules/ReadCount.cpp
    rules/SplitAtLastDot.h rules/SplitAtLastDot.cpp
    rules/Characters.h rules/Characters.cpp
    rules/Rule.h
    rules/RuleProblem.h
    rules/TextRules.h rules/TextRules.cpp
    rules/FindReplace.h rules/FindReplace.cpp
    rules/Numbering.h rules/Numbering.cpp
    rules/RuleRegistry.h rules/RuleRegistry.cpp
    rules/RuleSettings.h rules/RuleSettings.cpp
    rules/RuleList.h rules/RuleList.cpp
    rules/StoredRuleSets.h rules/StoredRuleSets.cpp
    rules/TagText.h rules/TagText.cpp
    rules/TagPattern.h rules/TagPattern.cpp
    rules/TagSource.h
    rules/NameFromTags.h rules/NameFromTags.cpp
)
