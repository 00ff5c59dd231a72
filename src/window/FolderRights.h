// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileInfo;

// What the system's rights on a folder mean for opening it in the folder tree.
namespace FolderRights {

// Whether the rights let this program into `folder` (known to be a folder) to list what it holds,
// beside reading it.
bool canSearch(const QFileInfo &folder);

} // namespace FolderRights
