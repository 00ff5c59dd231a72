// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileTagSource.h"

// Reads a file's tags anew on each call and turns the outcome into values or a refusal, through a
// conversion TagCache shares.
TagRead FileTagSource::tagsOf(QStringView folder, QByteArrayView fileName) const
{
    return TagReadOf(ReadFileTags(folder.toString(), fileName.toByteArray()));
}

TagRead TagReadOf(FileTags &&tags)
{
    TagRead read;
    switch (tags.problem) {
    case TagsProblem::None:
        // Filled by position: the eight texts are all QStrings, so a swapped pair would still
        // compile.
        read.values = TagValues{std::move(tags.artist), std::move(tags.album),       std::move(tags.title),
                                std::move(tags.genre),  std::move(tags.albumArtist), std::move(tags.track),
                                std::move(tags.disc),   std::move(tags.date),        {}};
        break;
    case TagsProblem::CannotOpen:
        read.refusal = {RuleRefusal::Kind::UnreadableTags, std::move(tags.detail)};
        break;
    case TagsProblem::NotMusic:
        read.refusal = {RuleRefusal::Kind::NotMusic, {}};
        break;
    case TagsProblem::Damaged:
        // The detail is the format, such as "MP3", or empty where TagLib threw.
        read.refusal = {RuleRefusal::Kind::DamagedTags, std::move(tags.detail)};
        break;
    }
    return read;
}
