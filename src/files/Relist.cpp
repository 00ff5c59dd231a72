// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Relist.h"

RelistResult Relist(const QString &folder, const QString &filterText)
{
    RelistResult result;
    result.filterText = filterText.isEmpty() ? DefaultFilter() : filterText;
    result.listing = ListFiles(folder, result.filterText);
    // Every listed file comes out checked, whatever the number of pieces in the filter.
    for (FileEntry &entry : result.listing.files)
        entry.checked = true;
    return result;
}
