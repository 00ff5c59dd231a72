// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RuleFiles.h"

// Settles once, for one folder, where tags come from and which name rules hold, then hands both to
// each file's context.
RuleFiles::RuleFiles(const RuleList &rules, const QString &folder, const RenameFs::NameRules *names,
                     const TagSource *tags)
    : m_folder(folder), m_readsFiles(rules.readsFiles())
{
    // Null keeps the default, this object's own m_fromDisk; a caller's source is only pointed to,
    // so it must outlive this object.
    if (tags)
        m_tags = tags;
    if (m_readsFiles && !folder.isEmpty())
        m_names = names ? *names : RenameFs::nameRulesAt(folder);
}

RuleContext RuleFiles::context(QByteArrayView fileName, qsizetype position, qsizetype count, RuleRefusal *refusal) const
{
    RuleContext context{m_folder, fileName, position, count};
    context.refusal = refusal;
    if (m_readsFiles) {
        // Without a folder there are names only, and no file to read.
        context.tags = m_folder.isEmpty() ? nullptr : m_tags;
        // With an empty folder these are still NameRules' defaults, as the constructor then skips
        // even the caller's `names`.
        context.windowsNames = m_names.windowsNames;
        context.lengthInUtf16 = m_names.lengthInUtf16;
        context.maxLength = m_names.maxLength;
    }
    return context;
}
