// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"
#include "rules/RuleProblem.h"

// Why a rule cannot run, in `language`, naming the value at fault as `valueName` (an option's
// value as its usage names it, or a field as the window names it). Empty for no problem.
QString RuleProblemText(Language language, const RuleProblem &problem, const QString &valueName);
