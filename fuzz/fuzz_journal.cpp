// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the journal reader. A journal is read back from disk, so whatever it
// holds must be either refused or taken in with every name inside the folder: never a crash, and
// never a name that is empty, "." or "..", or holds "/" or NUL.

#include "files/rename/Journal.h"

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
    for (const JournalEntry &e : journal.entries()) {
        if (!Journal::isPlainName(e.from) || !Journal::isPlainName(e.to) || !Journal::isPlainName(e.origin))
            std::abort();
    }
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (!EntryStatus::isKnown(journal.status(i)) || !Journal::isPlainName(journal.tempName(i)))
            std::abort();
    }
    if (const std::optional<JournalClaim> claim = journal.claim()) {
        if (!Journal::isPlainName(claim->from) || !Journal::isPlainName(claim->to))
            std::abort();
    }
    return 0;
}
