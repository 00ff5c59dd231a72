// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Places.h"

#include <array>
#include <functional>

// Where the resizable controls of FrmMain go for a given outer window size, in twips.
//
// The lists share the extra height 55 : 45, the folder tree grows downwards, the filter row and
// both frames follow the bottom edge and the column of buttons follows the right edge. Heights
// that the controls may adjust are read back: the caller passes what the controls report.
namespace ResizeLayout {

constexpr int MinimumWidth = 9735;
constexpr int MinimumHeight = 7500;

// The buttons of the right-hand column, top to bottom.
enum Button { Convert, ConvertFiles, Selectie, Taal, Close, ButtonCount };
// Their places at design time.
inline constexpr std::array<Places::Place, ButtonCount> ButtonPlaces{
    Places::cmdConvert, Places::cmdConvertFiles, Places::cmdSelectie, Places::cmdTaal, Places::cmdClose};

struct Input
{
    int width = MinimumWidth;   // outer width, frame included
    int height = MinimumHeight; // outer height, frame and caption included
    int filterHeight = Places::Filter.height;
    std::array<int, ButtonCount> buttonHeights{ButtonPlaces[Convert].height, ButtonPlaces[ConvertFiles].height,
                                               ButtonPlaces[Selectie].height, ButtonPlaces[Taal].height,
                                               ButtonPlaces[Close].height};
    // What List reports as its height after being given one; by default it keeps what it is given.
    std::function<int(int)> listHeightReadBack;
    // The height the frame of the added rules takes below the rules frame, gap included; 0 while
    // it is closed, when the layout is the drawn form's.
    int moreRulesHeight = 0;
};

struct Result
{
    int listWidth = 0;
    int listHeight = 0;
    int namesTop = 0;
    int namesWidth = 0;
    int namesHeight = 0;
    int dir1Height = 0;
    int lblFileTypeTop = 0;
    int filterTop = 0;
    int frame1Top = 0;
    int frame2Top = 0;
    int frame3Top = 0; // the added rules' frame, when open
    int buttonLeft = 0;
    std::array<int, ButtonCount> buttonTops{};
};

// The layout for a size at or above the minimum (MinimumHeight plus moreRulesHeight); the caller
// enforces the minimum first. The added rules' frame, when open, keeps its height under the rules
// frame: everything above it is laid out as for the height without it.
Result Compute(const Input &input);

} // namespace ResizeLayout
