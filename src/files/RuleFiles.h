// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/InChunks.h"
#include "common/InTwoHalves.h"
#include "files/rename/RenameFs.h"
#include "files/tags/FileTagSource.h"
#include "rules/RuleList.h"

// What the rules may look at in the files of one folder: their tags, read when a rule asks, and the
// folder's rules for names, which a name made from tags must suit. Set up only when a rule that is
// on looks inside the files: a list whose rules work on names alone opens nothing.
class RuleFiles
{
public:
    // `names`: the folder's rules for names where the caller knows them already. `tags`: where the
    // tags come from where the caller keeps them (a TagCache); otherwise each file is read when a
    // rule asks.
    RuleFiles(const RuleList &rules, const QString &folder, const RenameFs::NameRules *names = nullptr,
              const TagSource *tags = nullptr);
    Q_DISABLE_COPY_MOVE(RuleFiles) // m_tags may point into it

    // The context of the file `fileName`, at `position` among `count` files being renamed; a rule
    // that cannot name it says why in `refusal`.
    RuleContext context(QByteArrayView fileName, qsizetype position, qsizetype count, RuleRefusal *refusal) const;

    // Whether a rule reads the files themselves, so that a new name waits on the disk.
    bool readsFiles() const { return m_readsFiles && !m_folder.isEmpty(); }

    // How many slots forEachPart may hand out.
    int parts() const { return readsFiles() ? ReadingThreads() : 2; }
    // Runs work(slot, from, to) over [0, count), the files' places in the list, with `slot` telling
    // the thread, below parts(). Rules on names alone go through the list in two halves, one per
    // core, as every name costs about the same. Rules that read files take chunks in turn on more
    // threads: a file read from the disk costs more than a name, and one file more than another
    // (an MP3 is looked through for its frames, a FLAC's tags are at its start).
    template <typename Work> void forEachPart(qsizetype count, Work &&work) const
    {
        if (readsFiles()) {
            constexpr qsizetype filesInAChunk = 16;
            InChunks(count, filesInAChunk, parts(), work);
        } else {
            InTwoHalves(count, [&work](qsizetype from, qsizetype to) { work(from == 0 ? 0 : 1, from, to); });
        }
    }

private:
    QString m_folder;
    bool m_readsFiles = false;
    FileTagSource m_fromDisk;
    const TagSource *m_tags = &m_fromDisk;
    RenameFs::NameRules m_names;
};
