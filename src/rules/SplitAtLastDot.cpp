// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/SplitAtLastDot.h"

TitleAndExtension SplitAtLastDot(const QString &name)
{
    // Both halves are cut at one index, so joined they give `name` back.
    const qsizetype end = TitleLength(name);
    return {name.left(end), name.mid(end)};
}
