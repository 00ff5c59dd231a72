// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/TreeReasonText.h"

// Turns a reason into a sentence, putting detail into its placeholder; None gives an empty string.
QString TreeReasonText(Language language, TreeReason reason, const QString &detail)
{
    switch (reason) {
    case TreeReason::None:
        return {};
    case TreeReason::OtherMount:
        return Tr(language, Text::ReasonOtherMount).arg(detail);
    }
    return Tr(language, Text::ReasonUnknown);
}
