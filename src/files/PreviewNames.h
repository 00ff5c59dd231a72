// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"
#include "rules/Rule.h"
#include "rules/RuleSettings.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class TagSource;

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

// What a caller that runs a preview off its own thread may add: where the tags come from, and a
// way to follow the preview and to stop it.
struct PreviewWork
{
    // Where the rules get the files' tags: a TagCache kept for the session, so that the next
    // preview of the same files reads none again. Null: each file is read from disk.
    const TagSource *tags = nullptr;
    // How far the preview has got: the number of files done and the total. Called now and then,
    // from the threads that make the names (not one file at a time: every few hundred), never
    // with fewer files done than an earlier call said.
    std::function<void(qsizetype done, qsizetype total)> progress;
    // Set from another thread to stop the preview soon, after the files in hand.
    const std::atomic<bool> *cancel = nullptr;
};

// As above; none when `work.cancel` stopped the preview before it was done.
std::optional<PreviewList> PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder,
                                        const PreviewWork &work);
