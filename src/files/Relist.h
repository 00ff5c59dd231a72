// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ListFiles.h"

// Relisting: an empty filter is replaced by the default filter (the caller shows it in its
// field), then the folder is listed and every listed file is left checked.
struct RelistResult
{
    QString filterText; // the filter actually used
    ListResult listing;
};

RelistResult Relist(const QString &folder, const QString &filterText);
