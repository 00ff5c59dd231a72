// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/SplitAtLastDot.h"

TitleAndExtension SplitAtLastDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}
