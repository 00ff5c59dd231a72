// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QImage;

// Colours that stay readable on whatever background the palette gives, measured as WCAG 2
// defines it. The window's own colours (refused rows, the logo's red, the undo arrow) are chosen
// for a light background; on a dark one they are lightened, keeping their hue, until they stand
// out enough.
namespace Contrast {

// WCAG's bar for normal text.
constexpr double TextMinimum = 4.5;

// The relative luminance of a colour: 0 for black, 1 for white.
double RelativeLuminance(const QColor &colour);

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), in either order.
double Ratio(const QColor &a, const QColor &b);

// `wanted` when it has at least `minimum` contrast on `background`; otherwise the colour of the
// same hue and saturation, lighter on a dark background and darker on a light one, that is nearest
// to `wanted` and reaches `minimum`. (White or black reach 4.5 on every background.) Opaque.
QColor Readable(const QColor &wanted, const QColor &background, double minimum = TextMinimum);

// A picture drawn in one colour, repainted in the colour Readable gives for it (its edges keep
// their transparency). The colour is that of its most opaque pixel; a picture that reads well as
// it is comes back unchanged.
QImage ReadablePicture(const QImage &picture, const QColor &background, double minimum = TextMinimum);

} // namespace Contrast
