// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the journal reader. A journal is read back from disk, so whatever it
// holds must be either refused or taken in with every name inside the folder, or inside the tree for
// a batch across one: never a crash, never a name that is empty, "." or "..", or holds "/" or NUL,
// and never a folder outside the tree.

#include "files/rename/Journal.h"
#include "files/rename/JournalFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    JournalKind kind;
    char state = 0;
    QString problem;
    const Journal::Health health = Journal::inspectText(text, kind, state, problem);

    Journal journal;
    QString error;
    if (!journal.parse(text, error))
        return 0;
    // What the reader takes in, the quick check passes too.
    if (health != Journal::Health::Sound)
        std::abort();
    const qsizetype folders = journal.isTree() ? journal.folders().size() : 1;
    for (const JournalFolder &f : journal.folders()) {
        if (!Journal::isPlainPath(f.path))
            std::abort();
    }
    for (const JournalEntry &e : journal.entries()) {
        if (e.fromFolder < 0 || e.toFolder < 0 || e.fromFolder >= folders || e.toFolder >= folders)
            std::abort();
        if (changesFolder(e.kind)) {
            if (!journal.isTree() || !e.from.isEmpty() || !e.to.isEmpty() || e.fromFolder != e.toFolder ||
                e.fromFolder == 0)
                std::abort();
        } else if (!Journal::isPlainName(e.from) || !Journal::isPlainName(e.to) || !Journal::isPlainName(e.origin)) {
            std::abort();
        }
    }
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (!EntryStatus::isKnown(journal.status(i)) || !Journal::isPlainName(journal.tempName(i)))
            std::abort();
    }
    if (const std::optional<JournalClaim> claim = journal.claim()) {
        qint32 folder = 0;
        QByteArray name;
        const bool sound = journal.isTree() ? JournalFormat::splitTreeClaimName(claim->from, folders, folder, name) &&
                                                  JournalFormat::splitTreeClaimName(claim->to, folders, folder, name)
                                            : Journal::isPlainName(claim->from) && Journal::isPlainName(claim->to);
        if (!sound)
            std::abort();
    }
    return 0;
}
