// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/tags/FileTags.h"
#include "rules/TagSource.h"

// The tags of the files on disk, read with ReadFileTags each time a rule asks for them.
class FileTagSource final : public TagSource
{
public:
    TagRead tagsOf(QStringView folder, QByteArrayView fileName) const override;
};

// What the rules get from a read: its values, or the refusal its problem comes to.
TagRead TagReadOf(FileTags &&tags);
