// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/TagSource.h"

// The tags of the files on disk, read with ReadFileTags when a rule asks for them.
class FileTagSource final : public TagSource
{
public:
    TagRead tagsOf(QStringView folder, QByteArrayView fileName) const override;
};
