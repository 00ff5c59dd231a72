// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What only a plan across folders refuses a file for, beside the reasons a batch in one folder has
// (RenameReason); src/lang puts it into words (TreeReasonText).

#include <QtGlobal>

enum class TreeReason : quint8 {
    None,
    OtherMount, // the folder it would go to is on another mount, where a rename cannot take it and
                // nothing is ever copied; detail: that folder's path
};
