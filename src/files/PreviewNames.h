// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"
#include "rules/RuleSettings.h"

#include <QStringList>

// One new name per checked entry of the file list, in list order: entry k belongs to the k-th
// checked file. A rule may look inside the files in `folder`; nothing is changed on disk.
using PreviewList = QStringList;

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder = {});
