// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The eight rule switches with their counts and texts, as they stand when a preview starts.
// Texts are kept exactly as typed; counts are read with ReadCount when a rule runs.
struct RuleSettings
{
    bool removeLeading = false; // rule 1
    QString leadingCount;
    bool removeTrailing = false; // rule 2
    QString trailingCount;
    bool addPrefix = false; // rule 3
    QString prefixText;
    bool addSuffix = false; // rule 4
    QString suffixText;
    bool underscoresToSpaces = false;  // rule 5
    bool spaceAroundDash = false;      // rule 6
    bool capitaliseWords = false;      // rule 7
    bool collapseDoubleSpaces = false; // rule 8
};
