// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include "files/RuleFiles.h"
#include "rules/RuleList.h"

#include <vector>

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder)
{
    const QList<qsizetype> rows = CheckedRows(files);
    // The rules are pure functions of one file each, so a long list is shared between threads.
    const RuleList rules(settings);
    const RuleFiles inFiles(rules, folder);
    PreviewList result(rows.size());
    QString *out = result.data();
    std::vector<QHash<qsizetype, RuleRefusal>> refused(size_t(inFiles.parts()));
    inFiles.forEachPart(rows.size(), [&](int slot, qsizetype from, qsizetype to) {
        QHash<qsizetype, RuleRefusal> &mine = refused[size_t(slot)];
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
    result.refused = std::move(refused.front());
    for (size_t slot = 1; slot < refused.size(); ++slot)
        result.refused.insert(refused[slot]);
    return result;
}
