// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include "common/InTwoHalves.h"
#include "files/RuleFiles.h"
#include "rules/RuleList.h"

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder)
{
    const QList<qsizetype> rows = CheckedRows(files);
    // The rules are pure functions of one file each, so a long list is shared between two threads.
    const RuleList rules(settings);
    const RuleFiles inFiles(rules, folder);
    PreviewList result(rows.size());
    QString *out = result.data();
    QHash<qsizetype, RuleRefusal> refused[2];
    InTwoHalves(rows.size(), [&](qsizetype from, qsizetype to) {
        QHash<qsizetype, RuleRefusal> &mine = refused[from == 0 ? 0 : 1];
        for (qsizetype k = from; k < to; ++k) {
            const FileEntry &file = files.at(rows.at(k));
            RuleRefusal refusal;
            const QString name = file.name();
            out[k] = rules.newName(name, inFiles.context(file.rawName, k, rows.size(), &refusal));
            if (refusal) {
                out[k] = name; // the file keeps its name
                mine.insert(k, std::move(refusal));
            }
        }
    });
    result.refused = std::move(refused[0]);
    result.refused.insert(refused[1]);
    return result;
}
