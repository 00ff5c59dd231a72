# SPDX-License-Identifier: GPL-3.0-or-later
# The text table and the stored language.
target_sources(velmora_core PRIVATE
    lang/Texts.h lang/Texts.cpp lang/ReasonText.h lang/ReasonText.cpp lang/BatchErrorText.h lang/BatchErrorText.cpp
    lang/StoredLanguage.h lang/StoredLanguage.cpp lang/RuleTexts.h lang/RuleTexts.cpp
    lang/RuleProblemText.h lang/RuleProblemText.cpp lang/TreeReasonText.h lang/TreeReasonText.cpp
)
