// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileName.h"
#include "files/RuleFiles.h"
#include "rules/RuleList.h"

#include <algorithm>
#include <atomic>

// What the rules made of one file: its new name, or, where a rule could not name it, why
// (`refusal` is set, and `name` is the old name: the file keeps it).
struct RuleResult
{
    QString name;
    RuleRefusal refusal;
    QStringList folders; // the folders the rules put the file in, where the caller takes them
    QString album;       // the key of its album, where a rule read its tags and the caller takes folders
};

// How many files RunRules names between two looks at its watch: often enough to stop in a moment
// and to move a progress bar smoothly, seldom enough to cost nothing.
inline constexpr qsizetype FilesBetweenLooks = 256;

// The watch of a run that is neither stopped nor followed: a plan names every file.
struct RunToTheEnd
{
    bool stopped() const { return false; }
    void add(qsizetype) {}
};

// Runs the rules over the files at [0, count), each with its place among the `count` files being
// renamed, on the threads `files` hands out (RuleFiles::forEachPart):
// - oldName(k) is the name on disk of file k, a QByteArray that outlives the call to done();
// - done(slot, k, oldName, RuleResult &&) takes what the rules made of it, on the thread `slot`
//   (below files.parts()); `oldName` is that name as text;
// - before each run of FilesBetweenLooks files a thread asks watch.stopped(), and ends its part
//   there when it says so; after the run it tells watch.add(files in the run). Both are called
//   from several threads at once.
// Every callable is a template parameter, so the compiler sees through each file's call. Returns
// whether every file was named (false: the watch stopped the run first).
// `intoFolders`: the caller can move a file to other folders, so a rule may put it there
// (RuleResult::folders); otherwise such a rule refuses the file.
template <typename OldName, typename Done, typename Watch = RunToTheEnd>
bool RunRules(const RuleList &rules, const RuleFiles &files, qsizetype count, OldName &&oldName, Done &&done,
              Watch &&watch = {}, bool intoFolders = false)
{
    std::atomic<bool> cut{false};
    files.forEachPart(count, [&](int slot, qsizetype from, qsizetype to) {
        while (from < to && !watch.stopped()) {
            const qsizetype end = std::min(to, from + FilesBetweenLooks);
            for (qsizetype k = from; k < end; ++k) {
                const QByteArray &onDisk = oldName(k);
                const QString name = FileName::decode(onDisk);
                RuleResult made;
                RuleContext context = files.context(onDisk, k, count, &made.refusal);
                if (intoFolders) {
                    context.folders = &made.folders;
                    context.album = &made.album;
                }
                made.name = rules.newName(name, context);
                if (made.refusal)
                    made.name = name; // the file keeps its name
                done(slot, k, name, std::move(made));
            }
            watch.add(end - from);
            from = end;
        }
        if (from < to)
            cut.store(true, std::memory_order_relaxed);
    });
    return !cut.load();
}
