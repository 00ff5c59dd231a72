// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderRights.h"

#include <QFileInfo>

namespace FolderRights {

bool canSearch(const QFileInfo &folder)
{
    // A folder that cannot be searched (no x right) cannot be listed either.
    return folder.isExecutable();
}

} // namespace FolderRights
