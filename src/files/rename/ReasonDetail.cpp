// SPDX-License-Identifier: GPL-3.0-or-later
// The detail of a reason, as the engine gives it and the words of src/lang read it.
#include "files/rename/BatchRename.h"

// Builds the detail of a reason as a shared, constant Parts, left null where there is nothing to
// tell, and reads it back through parts(), which hides the null from callers.
ReasonDetail ReasonDetail::text(const QString &text)
{
    ReasonDetail detail;
    if (!text.isEmpty())
        detail.m_parts =
            std::make_shared<const Parts>(Parts{text, Aftermath::None, {}, 0, 0, false, ChangedSince::Gone});
    return detail;
}

ReasonDetail ReasonDetail::systemError(const SystemErrorParts &parts)
{
    ReasonDetail detail;
    // An aftermath is kept even without a message; a name alone is not, and is dropped.
    if (!parts.message.isEmpty() || parts.aftermath != Aftermath::None)
        detail.m_parts = std::make_shared<const Parts>(
            Parts{parts.message, parts.aftermath, parts.name, 0, 0, false, ChangedSince::Gone});
    return detail;
}

ReasonDetail ReasonDetail::tooLong(qint64 length, qint64 limit, bool inUnits)
{
    ReasonDetail detail;
    detail.m_parts =
        std::make_shared<const Parts>(Parts{{}, Aftermath::None, {}, length, limit, inUnits, ChangedSince::Gone});
    return detail;
}

ReasonDetail ReasonDetail::changedSince(ChangedSince why)
{
    ReasonDetail detail;
    // Gone is told by leaving the detail null, so it compares equal to an empty one.
    if (why != ChangedSince::Gone)
        detail.m_parts = std::make_shared<const Parts>(Parts{{}, Aftermath::None, {}, 0, 0, false, why});
    return detail;
}

const ReasonDetail::Parts &ReasonDetail::parts() const
{
    // Static, so the reference returned for a null detail outlives the call.
    static const Parts none;
    return m_parts ? *m_parts : none;
}

bool operator==(const ReasonDetail &a, const ReasonDetail &b)
{
    // Compared by content: details built apart can be equal.
    return a.parts() == b.parts();
}
