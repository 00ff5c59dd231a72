// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"
#include "rules/Rule.h"
#include "rules/RuleSettings.h"

#include <QHash>
#include <QStringList>

// One new name per checked entry of the file list, in list order: entry k belongs to the k-th
// checked file. An entry a rule could not name (a file without the tags a pattern uses) keeps the
// old name, and `refused` says why; the plan refuses it.
struct PreviewList : QStringList
{
    using QStringList::QStringList;
    PreviewList() = default;
    PreviewList(const QStringList &names) : QStringList(names) {}
    PreviewList(QStringList &&names) : QStringList(std::move(names)) {}

    QHash<qsizetype, RuleRefusal> refused;
};

// A rule may look inside the files in `folder` (their tags, read here); nothing is changed on disk.

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder = {});
