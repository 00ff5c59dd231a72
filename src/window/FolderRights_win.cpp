// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderRights.h"

#include <QFileInfo>

namespace FolderRights {

bool canSearch(const QFileInfo &)
{
    // Windows has no right to search a folder apart from reading it, and reports folders as not
    // executable: reading decides.
    return true;
}

} // namespace FolderRights
