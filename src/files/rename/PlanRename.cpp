#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QSet>

namespace {

void refuse(RenameItem &item, RenameReason reason, const QString &detail = {})
{
    item.status = RenameStatus::Refused;
    item.reason = reason;
    item.detail = detail;
}

// A surrogate that is neither half of a pair nor a carried byte (see FileName.h) has no bytes
// to write: it would come out as U+FFFD, a name nobody asked for.
QString unwritableCharacter(const QString &name)
{
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            continue; // a byte of the old name that is not UTF-8, kept as it was
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

void checkName(RenameItem &item)
{
    if (item.toName.isEmpty())
        return refuse(item, RenameReason::EmptyName);
    if (item.toName == QLatin1StringView(".") || item.toName == QLatin1StringView(".."))
        return refuse(item, RenameReason::DotName, item.toName);
    QString bad = RenameFs::forbiddenCharacter(item.toName);
    if (bad.isEmpty())
        bad = unwritableCharacter(item.toName);
    if (!bad.isEmpty())
        return refuse(item, RenameReason::PathSeparator, bad);
    if (RenameFs::tooLong(item.to, item.toName))
        return refuse(item, RenameReason::TooLong, QString::number(item.to.size()));
}

} // namespace

QString DisplayName(const QByteArray &name)
{
    return FileName::display(FileName::decode(name));
}

void CheckMoves(QList<RenameItem> &items, const FolderEntries &entries, const RenameFs::Folder &folder)
{
    // One row per file: a file that matched two patterns is renamed by its first row.
    QHash<QByteArray, qsizetype> firstRow;
    firstRow.reserve(items.size());
    for (RenameItem &item : items) {
        const auto seen = firstRow.constFind(item.from);
        if (seen != firstRow.constEnd()) {
            refuse(item, RenameReason::ListedTwice, QString::number(seen.value() + 1));
            continue;
        }
        firstRow.insert(item.from, item.row);
        if (item.status != RenameStatus::Rename)
            continue;
        checkName(item);
        if (item.status == RenameStatus::Rename && !entries.contains(item.from))
            refuse(item, RenameReason::SourceMissing);
    }

    // Two files onto one name: the first in list order keeps it.
    QHash<QByteArray, qsizetype> targetOf;
    targetOf.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        RenameItem &item = items[i];
        if (item.status != RenameStatus::Rename)
            continue;
        const auto first = targetOf.constFind(item.to);
        if (first != targetOf.constEnd())
            refuse(item, RenameReason::DuplicateTarget, FileName::display(items.at(first.value()).fromName));
        else
            targetOf.insert(item.to, i);
    }

    // A new name must be free, or held by a file of this batch that moves away itself. A file
    // that stays where it is keeps its name taken, which can refuse the file that wanted that name,
    // and so on along a chain.
    QHash<QByteArray, qsizetype> movingFrom;
    movingFrom.reserve(targetOf.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).status == RenameStatus::Rename)
            movingFrom.insert(items.at(i).from, i);
    }
    QList<qsizetype> staying;
    for (qsizetype i = 0; i < items.size(); ++i) {
        RenameItem &item = items[i];
        if (item.status != RenameStatus::Rename || !entries.contains(item.to))
            continue;
        const qsizetype holder = movingFrom.value(item.to, -1);
        if (holder < 0) {
            refuse(item, RenameReason::TargetExists, DisplayName(item.to));
            staying.append(i);
        }
    }
    while (!staying.isEmpty()) {
        const qsizetype held = staying.takeLast();
        const qsizetype j = targetOf.value(items.at(held).from, -1);
        if (j < 0 || items.at(j).status != RenameStatus::Rename)
            continue;
        refuse(items[j], RenameReason::TargetExists, FileName::display(items.at(held).fromName));
        staying.append(j);
    }

    for (RenameItem &item : items) {
        if (item.status != RenameStatus::Rename)
            continue;
        item.fileId = entries.value(item.from);
        // A case-only change where the folder already answers to the new name, though no entry
        // is spelt that way: the file system ignores case, and sees one file under both names.
        if (!entries.contains(item.to) && QString::compare(item.fromName, item.toName, Qt::CaseInsensitive) == 0)
            item.viaTemporary = folder.exists(item.to);
    }
}

QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry)
{
    QHash<QByteArray, qsizetype> movingFrom;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).status == RenameStatus::Rename)
            movingFrom.insert(items.at(i).from, i);
    }
    // The item that must leave a name before `i` can take it.
    auto next = [&](qsizetype i) { return movingFrom.value(items.at(i).to, -1); };

    QList<JournalEntry> entries;
    entries.reserve(movingFrom.size());
    itemOfEntry.clear();
    itemOfEntry.reserve(movingFrom.size());
    enum : char { Unseen, OnPath, Placed };
    QList<char> mark(items.size(), Unseen);
    QList<qsizetype> path;
    auto place = [&](qsizetype i, char group) {
        const RenameItem &item = items.at(i);
        entries.append({item.row, group, item.fileId, item.from, item.to, item.from});
        itemOfEntry.append(i);
        mark[i] = Placed;
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).status != RenameStatus::Rename || mark.at(i) != Unseen)
            continue;
        // Follow the files in the way. Each name is wanted by one file at most, so the walk ends at
        // a free name (a chain) or comes back to where it started (a cycle).
        path.clear();
        qsizetype j = i;
        while (j >= 0 && mark.at(j) == Unseen) {
            mark[j] = OnPath;
            path.append(j);
            j = next(j);
        }
        if (j >= 0 && mark.at(j) == OnPath) {
            // The last file of the cycle parks under a temporary name, the others follow it round,
            // and it takes its new name last.
            place(path.last(), 'c');
            for (qsizetype k = path.size() - 2; k >= 0; --k)
                place(path.at(k), 'm');
        } else {
            for (qsizetype k = path.size() - 1; k >= 0; --k)
                place(path.at(k), items.at(path.at(k)).viaTemporary ? 'x' : 's');
        }
    }
    return entries;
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
        if (k < preview.size()) {
            item.toName = preview.at(k);
            item.to = FileName::encode(item.toName);
            item.status = item.to == item.from ? RenameStatus::Unchanged : RenameStatus::Rename;
        } else {
            refuse(item, RenameReason::EmptyName); // no preview name for this row
        }
        ++k;
        plan.items.append(item);
    }

    RenameFs::Folder dir;
    QString error;
    FolderEntries entries;
    if (!dir.open(folder, error) || !dir.scan(entries, error)) {
        for (RenameItem &item : plan.items) {
            if (item.status == RenameStatus::Rename)
                refuse(item, RenameReason::SystemError, error);
        }
        return plan;
    }
    CheckMoves(plan.items, entries, dir);
    return plan;
}
