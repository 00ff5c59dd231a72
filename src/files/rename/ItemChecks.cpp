// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/ItemChecks.h"

#include "common/Utf16.h"
#include "files/FileName.h"
#include "files/Wildcard.h"
#include "files/rename/RenameEngine.h"

namespace {

// A surrogate that is neither half of a pair nor a carried byte (see FileName.h) has no bytes
// to write: it would come out as U+FFFD, a name nobody asked for.
QString unwritableCharacter(const QString &name)
{
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        if (!c.isSurrogate())
            continue;
        // A whole pair can be written, so its second half is skipped too. Looked at alone, that
        // half would be reported as unwritable, or taken for a carried byte if it lies in DC80 to
        // DCFF.
        if (Utf16::isPairAt(name, i)) {
            ++i;
            continue;
        }
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            continue; // a byte of the old name that is not UTF-8, kept as it was
        // Only the first such character is reported: a lone 0xD83D gives "U+D83D", the hex digits
        // being raised by toUpper().
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

} // namespace

namespace ItemChecks {

// Overwrites an earlier refusal whole, its detail included, and leaves item.to as it is.
void refuse(RenameItem &item, RenameReason reason, const ReasonDetail &detail)
{
    item.status = RenameStatus::Refused;
    item.reason = reason;
    item.detail = detail;
}

// The first check that fails decides the reason, and the rest are not run. An item that passes is
// not touched, so a status set earlier stays. item.to must already hold the encoded toName, as the
// length is taken from both.
void checkName(RenameItem &item, const QString &toName, const RenameFs::NameRules &rules)
{
    if (toName.isEmpty())
        return refuse(item, RenameReason::EmptyName);
    if (toName == QLatin1StringView(".") || toName == QLatin1StringView(".."))
        return refuse(item, RenameReason::DotName, ReasonDetail::text(toName));
    QString bad = RenameFs::forbiddenCharacter(toName);
    // Looked for only when no forbidden character was found; both share one reason, and the detail
    // tells which character it was.
    if (bad.isEmpty())
        bad = unwritableCharacter(toName);
    if (!bad.isEmpty())
        return refuse(item, RenameReason::PathSeparator, ReasonDetail::text(bad));
    bad = RenameFs::unstorableCharacter(toName, rules);
    if (!bad.isEmpty())
        return refuse(item, RenameReason::Unstorable, ReasonDetail::text(bad));
    if (RenameFs::badEnding(toName, rules))
        return refuse(item, RenameReason::BadEnding, ReasonDetail::text(toName.right(1)));
    if (RenameFs::deviceName(toName, rules))
        return refuse(item, RenameReason::DeviceName, ReasonDetail::text(toName));
    if (RenameFs::tooLong(item.to, toName, rules))
        return refuse(
            item, RenameReason::TooLong,
            ReasonDetail::tooLong(RenameFs::nameLength(item.to, toName, rules), rules.maxLength, rules.lengthInUtf16));
}

// A row a rule could not name: it keeps its name, for the reason the rule gave.
void refuseByRule(RenameItem &item, const RuleRefusal &refusal)
{
    item.to = item.from;
    switch (refusal.kind) {
    // None shares this case, so a row handed in here ends up refused even when its refusal has no
    // kind set.
    case RuleRefusal::Kind::None:
    case RuleRefusal::Kind::UnreadableTags:
        refuse(item, RenameReason::UnreadableTags, ReasonDetail::text(refusal.detail));
        return;
    case RuleRefusal::Kind::MissingTag:
        refuse(item, RenameReason::MissingTag, ReasonDetail::text(refusal.detail));
        return;
    case RuleRefusal::Kind::NotMusic:
        refuse(item, RenameReason::NotMusic);
        return;
    case RuleRefusal::Kind::DamagedTags:
        refuse(item, RenameReason::DamagedTags, ReasonDetail::text(refusal.detail));
        return;
    case RuleRefusal::Kind::NoFolders:
        refuse(item, RenameReason::NoFolders);
        return;
    }
}

QByteArray caseKey(QByteArrayView name)
{
    return FileName::encode(Wildcard::foldForMatch(FileName::decode(name.toByteArray())));
}

// Keeps a reference to `items`, so the list must outlive the keys. Folded keys are a snapshot: a
// change to an item's names afterwards shows only where case counts.
Keys::Keys(const QList<RenameItem> &items, bool ignoreCase) : m_items(items), m_folded(ignoreCase)
{
    if (!m_folded)
        return;
    m_from.reserve(items.size());
    m_to.reserve(items.size());
    for (const RenameItem &item : items) {
        m_from.append(caseKey(item.from));
        // An empty new name still gets an entry, so that index i means the same row in m_to as in
        // the items.
        m_to.append(item.to.isEmpty() ? QByteArray() : caseKey(item.to));
    }
}

QByteArray encodeName(const QString &name)
{
    return FileName::encode(name);
}

} // namespace ItemChecks

QString DisplayName(const QByteArray &name)
{
    return FileName::display(FileName::decode(name));
}

// Decoded anew on each call, so a caller that needs the text repeatedly does better to keep it.
QString RenameItem::fromName() const
{
    return FileName::decode(from);
}

QString RenameItem::toName() const
{
    return FileName::decode(to);
}
