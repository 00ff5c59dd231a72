// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileTagSource.h"

#include "files/tags/FileTags.h"

TagRead FileTagSource::tagsOf(QStringView folder, QByteArrayView fileName) const
{
    const FileTags tags = ReadFileTags(folder.toString(), fileName.toByteArray());
    TagRead read;
    switch (tags.problem) {
    case TagsProblem::None:
        read.values = TagValues{tags.artist, tags.album, tags.title, tags.genre, tags.albumArtist,
                                tags.track,  tags.disc,  tags.date,  {}};
        break;
    case TagsProblem::CannotOpen:
        read.refusal = {RuleRefusal::Kind::UnreadableTags, tags.detail};
        break;
    case TagsProblem::NotMusic:
        read.refusal = {RuleRefusal::Kind::NotMusic, {}};
        break;
    case TagsProblem::Damaged:
        read.refusal = {RuleRefusal::Kind::DamagedTags, tags.detail};
        break;
    }
    return read;
}
