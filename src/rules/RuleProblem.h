// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a rule cannot be made from the values it was given, said of the value at fault, so the
// command-line tool can refuse to start and the window can point at the field.
struct RuleProblem
{
    enum class Kind {
        None,
        Empty,         // the value may not be empty
        NotANumber,    // a whole number from 0 was wanted
        TooLarge,      // the number has more digits than a rule takes
        BadExpression, // a regular expression that does not compile; `detail` says why
        UnknownField,  // a pattern names a field no file has; `detail` is its name as typed
        LonePercent,   // a pattern holds a % that opens no field (a % of its own is written %%)
        EmptyFolder,   // a pattern's "/" has nothing but dots and spaces (or nothing) on one side
        HiddenFolder,  // a folder of a pattern starts with a dot, which would hide its files
    };
    Kind kind = Kind::None;
    qsizetype param = -1;  // the value at fault, by its place among the rule's parameters
    qsizetype offset = -1; // where in that value, when the fault has a place
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
};
