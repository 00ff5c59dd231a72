// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What planning a batch and checking it share: refusing an item, the checks of a new name on its
// own, and the names as the folder compares them.

#include "files/rename/BatchRename.h"
#include "files/rename/RenameFs.h"
#include "rules/Rule.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ItemChecks {

// The prefetch distance of a pass over the names: each lookup asks for its slot of the table this
// many lookups before it needs it.
inline constexpr qsizetype lookAhead = 16;

void refuse(RenameItem &item, RenameReason reason, const ReasonDetail &detail = {});
// A file a rule could not name: it keeps its name, for the reason the rule gave.
void refuseByRule(RenameItem &item, const RuleRefusal &refusal);

// Refuses the item when its new name cannot be given in this folder, whatever the other files.
// `toName` is the new name as the rules made it, before it was encoded into item.to.
void checkName(RenameItem &item, const QString &toName, const RenameFs::NameRules &rules);

// Names as a case-insensitive file system compares them: upper case, one code point at a time.
QByteArray caseKey(QByteArrayView name);

// The exact bytes of a new name, in a buffer of its own size (toUtf8 keeps three bytes a
// character, which a batch of a hundred thousand names would carry to the end).
QByteArray encodeName(const QString &name);

// The names of a check, as the folder compares them: the names themselves, or where the file
// system ignores letter case, their upper-case forms (made once, only then).
class Keys
{
public:
    Keys(const QList<RenameItem> &items, bool ignoreCase);
    QByteArrayView from(qsizetype i) const { return m_folded ? QByteArrayView(m_from.at(i)) : m_items.at(i).from; }
    QByteArrayView to(qsizetype i) const { return m_folded ? QByteArrayView(m_to.at(i)) : m_items.at(i).to; }
    bool folded() const { return m_folded; }

private:
    const QList<RenameItem> &m_items;
    bool m_folded;
    QList<QByteArray> m_from;
    QList<QByteArray> m_to;
};

} // namespace ItemChecks
