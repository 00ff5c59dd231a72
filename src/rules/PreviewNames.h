// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"
#include "rules/RuleSettings.h"

#include <QStringList>

// One new name per checked entry of the file list, in list order: entry k belongs to the k-th
// checked file. Touches no file.
using PreviewList = QStringList;

// The rules as they stand, read once (the counts typed in), for new names one at a time.
class PreviewRules
{
public:
    explicit PreviewRules(const RuleSettings &settings);
    QString newName(QString name) const;
    // No rule is on: every name stays as it is.
    bool noneOn() const;

private:
    RuleSettings m_settings;
    double m_leading;
    double m_trailing;
};

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings);
