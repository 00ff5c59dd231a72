// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ResizeLayout.h"

namespace ResizeLayout {

Result Compute(const Input &input)
{
    Result r;
    const int w = input.width;
    const int h = input.height - input.moreRulesHeight;

    // The height the two lists share. The sizes are whole twips already, so no rounding is
    // needed; an int rather than a 16-bit counter keeps very tall screens from overflowing.
    const int a = h - 3735;

    // Integer arithmetic keeps the floors exact (a × 0.55 in floating point can land a hair below
    // a whole number).
    r.listHeight = a * 55 / 100;
    r.listWidth = w - 3240;
    const int listHeight = input.listHeightReadBack ? input.listHeightReadBack(r.listHeight) : r.listHeight;

    r.namesTop = Places::List.top + listHeight + 60;
    r.namesHeight = a * 45 / 100;
    r.namesWidth = w - 3240;

    r.dir1Height = h - 4950;
    r.lblFileTypeTop = h - 4380;
    r.filterTop = r.lblFileTypeTop;
    r.frame1Top = r.filterTop + input.filterHeight + 15;
    r.frame2Top = h - 3360 - 240;
    r.frame3Top = r.frame2Top + Places::Frame2.height + Places::MoreRules::Gap;

    r.buttonLeft = w - 1935;
    static constexpr std::array<int, ButtonCount> gapAbove{90, 90, 135, 90, 135};
    int top = r.frame2Top;
    int previousHeight = 0;
    for (int b = 0; b < ButtonCount; ++b) {
        const auto i = static_cast<std::size_t>(b);
        top += previousHeight + gapAbove[i];
        r.buttonTops[i] = top;
        previousHeight = input.buttonHeights[i];
    }
    return r;
}

} // namespace ResizeLayout
