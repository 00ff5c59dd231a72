// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/TagSource.h"

#include <QtGlobal>

#include <memory>

// The tags of the files read so far, remembered for the rest of the session: a second preview of
// a folder (another pattern, a rule turned on) reads no file again, only looks at each. A read is
// remembered by which file it came from (its volume and its number there, so a renamed file is
// still known) with the file's size and modification time; a file whose size or time differs, or
// another file put in its place, is read again. A name is looked at with one stat (on Windows, a
// handle opened for its attributes only), and a file is opened only when it is read.
//
// A read that failed because the file could not be opened is not remembered: a right granted or a
// disk that wakes up leaves the file's size and time as they were. One that found no music or a
// damaged tag is, like any other: those come from the bytes, which the key stands for. Nor is the
// read of a file changed in the last three seconds (or dated ahead of the clock): a second change
// within the same tick of the file system's clock could leave its time as it was.
//
// Safe from any number of threads at once. A file with the usual tags takes about 200 bytes:
// 19 MB for 100,000 files.
class TagCache final : public TagSource
{
public:
    TagCache();
    ~TagCache() override;
    Q_DISABLE_COPY_MOVE(TagCache)

    TagRead tagsOf(QStringView folder, QByteArrayView fileName) const override;

    // How many files' reads are remembered.
    qsizetype size() const;
    // Forgets every read.
    void clear();

private:
    struct Shard;
    std::unique_ptr<Shard[]> m_shards;
};
