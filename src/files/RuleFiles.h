// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/rename/RenameFs.h"
#include "files/tags/FileTagSource.h"
#include "rules/RuleList.h"

// What the rules may look at in the files of one folder: their tags, read when a rule asks, and the
// folder's rules for names, which a name made from tags must suit. Set up only when a rule that is
// on looks inside the files: a list whose rules work on names alone opens nothing.
class RuleFiles
{
public:
    // `names`: the folder's rules for names where the caller knows them already.
    RuleFiles(const RuleList &rules, const QString &folder, const RenameFs::NameRules *names = nullptr);

    // The context of the file `fileName`, at `position` among `count` files being renamed; a rule
    // that cannot name it says why in `refusal`.
    RuleContext context(QByteArrayView fileName, qsizetype position, qsizetype count, RuleRefusal *refusal) const;

private:
    QString m_folder;
    bool m_readsFiles = false;
    FileTagSource m_tags;
    RenameFs::NameRules m_names;
};
