// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include "common/InTwoHalves.h"
#include "rules/RuleList.h"

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder)
{
    const QList<qsizetype> rows = CheckedRows(files);
    // The rules are pure functions of one name each, so a long list is shared between two threads.
    const RuleList rules(settings);
    PreviewList result(rows.size());
    QString *out = result.data();
    InTwoHalves(rows.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            const FileEntry &file = files.at(rows.at(k));
            out[k] = rules.newName(file.name(), RuleContext{folder, file.rawName, k, rows.size()});
        }
    });
    return result;
}
