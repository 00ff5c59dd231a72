#include "files/rename/BatchRename.h"

#include <QStandardPaths>

JournalStore JournalStore::standard()
{
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

RenamePlan PlanRename(const QString &folder, const FileList &files, const PreviewList &preview)
{
    RenamePlan plan;
    plan.folder = folder;
    qsizetype k = 0;
    for (qsizetype row = 0; row < files.size(); ++row) {
        const FileEntry &entry = files.at(row);
        if (!entry.checked)
            continue;
        RenameItem item;
        item.row = row;
        item.from = entry.rawName;
        item.fromName = entry.name;
        item.toName = k < preview.size() ? preview.at(k) : entry.name;
        item.to = item.toName.toUtf8();
        item.status = item.from == item.to ? RenameStatus::Unchanged : RenameStatus::Refused;
        item.reason = item.status == RenameStatus::Refused ? RenameReason::SystemError : RenameReason::None;
        plan.items.append(item);
        ++k;
    }
    return plan;
}

BatchResult RunRename(const RenamePlan &plan, const JournalStore &, const RenameProgress &)
{
    BatchResult result;
    result.items = plan.items;
    result.error = QStringLiteral("renaming is not available yet");
    return result;
}

bool HasUndo(const QString &, const JournalStore &)
{
    return false;
}

BatchResult UndoLastBatch(const QString &, const JournalStore &, const RenameProgress &)
{
    BatchResult result;
    result.error = QStringLiteral("nothing to undo");
    return result;
}

std::optional<UnfinishedBatch> FindUnfinished(const QString &, const JournalStore &)
{
    return std::nullopt;
}

BatchResult Recover(const QString &, const JournalStore &, RecoverMode, const RenameProgress &)
{
    BatchResult result;
    result.error = QStringLiteral("no unfinished batch");
    return result;
}

QString RenameReasonText(RenameReason reason, const QString &detail)
{
    Q_UNUSED(reason);
    return detail;
}
