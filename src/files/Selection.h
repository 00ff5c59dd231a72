// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"

// The three selection commands, applied to every row in one step.
enum class SelectionCommand { All = 0, None = 1, Invert = 2 };

void ApplySelection(FileList &files, SelectionCommand command);
// The menu's Index: 0 All, 1 None, 2 Invert; any other index changes nothing.
void ApplySelectionIndex(FileList &files, int index);
