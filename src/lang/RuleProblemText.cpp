// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/RuleProblemText.h"

// Turns the problem found in a rule into one sentence, chosen by its kind. The value's name goes
// into %1; the problem's detail, where the sentence has room for one, goes into %2, and the figure
// comes last. That figure is the offset turned into a place for every kind that uses it except
// TooLarge, which passes it on unchanged. None, like a value outside the enumeration, falls out of
// the switch to the empty text at the end.
QString RuleProblemText(Language language, const RuleProblem &problem, const QString &valueName)
{
    // Places are counted from 1, as a person counts characters.
    switch (problem.kind) {
    case RuleProblem::Kind::None:
        break;
    case RuleProblem::Kind::Empty:
        return Tr(language, Text::ProblemEmpty).arg(valueName);
    case RuleProblem::Kind::NotANumber:
        // An offset of 2, the "x" in "12x", is reported as character 3.
        return Tr(language, Text::ProblemNotANumber).arg(valueName).arg(problem.offset + 1);
    case RuleProblem::Kind::TooLarge:
        // Here the offset is not a place but the number of digits allowed, so nothing is added: 9
        // reads as "has more than 9 digits".
        return Tr(language, Text::ProblemTooLarge).arg(valueName).arg(problem.offset);
    case RuleProblem::Kind::BadExpression:
        return Tr(language, Text::ProblemBadExpression).arg(valueName, problem.detail).arg(problem.offset + 1);
    case RuleProblem::Kind::UnknownField:
        // The template holds "%%2%": arg() replaces just the "%2" in the middle and leaves the
        // outer percent signs, so the detail "foo" is shown as "%foo%", the way it is written in a
        // pattern.
        return Tr(language, Text::ProblemUnknownField).arg(valueName, problem.detail).arg(problem.offset + 1);
    case RuleProblem::Kind::LonePercent:
        // arg() does not turn "%%" into "%", so the advice to write "%%" reaches the reader with
        // both signs.
        return Tr(language, Text::ProblemLonePercent).arg(valueName).arg(problem.offset + 1);
    case RuleProblem::Kind::EmptyFolder:
        return Tr(language, Text::ProblemEmptyFolder).arg(valueName).arg(problem.offset + 1);
    case RuleProblem::Kind::HiddenFolder:
        return Tr(language, Text::ProblemHiddenFolder).arg(valueName).arg(problem.offset + 1);
    }
    return {};
}
