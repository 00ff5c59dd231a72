// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Reads the leading number of a count field: blanks, tabs and line feeds are dropped first,
// then an optional sign, digits, decimals after ".", an exponent with E or D, or a whole
// number after &H (hexadecimal) or &O (octal). Reading stops at the first character that
// cannot continue the number; a text that does not start with a number reads as 0.
double ReadCount(const QString &text);

// Rounds to the nearest whole number, a half to the even neighbour, and clamps the result
// to the signed 32-bit range (NaN reads as 0) so that no count can overflow.
qint64 RoundHalfEven(double value);
