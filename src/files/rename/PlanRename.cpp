// SPDX-License-Identifier: GPL-3.0-or-later
// A rename plan: each checked row paired with its new name, then checked (CheckMoves.cpp).
#include "common/InTwoHalves.h"
#include "files/FileName.h"
#include "files/ListFiles.h"
#include "files/RuleFiles.h"
#include "files/RunRules.h"
#include "files/rename/FolderReadAhead.h"
#include "files/rename/ItemChecks.h"
#include "files/rename/NameBlock.h"
#include "files/rename/RenameEngine.h"
#include "rules/RuleList.h"

#include <algorithm>

using namespace ItemChecks;

namespace {

// One item per checked row, in list order, holding the row and its old name (shared with the
// list, not copied); no new name yet.
QList<RenameItem> itemsOf(const FileList &files)
{
    const QList<qsizetype> rows = CheckedRows(files);
    QList<RenameItem> items(rows.size()); // sized exactly: resize() would keep room to spare
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const FileEntry &entry = files.at(rows.at(k));
        RenameItem &item = items[k];
        item.row = qint32(rows.at(k));
        item.from = entry.rawName;
    }
    return items;
}

// The item of an old name with its new name, checked on its own where the folder's rules for
// names are known (`rules`; otherwise the folder could not be opened, and nothing moves). The new
// name is checked as the rules made it, before it is encoded: the text is not kept. `oldName` is
// the old name as text where the caller has it at hand.
void pair(RenameItem &item, const QString *oldName, QString &&newName, const RenameFs::NameRules *rules)
{
    if ((oldName && newName.isSharedWith(*oldName)) || FileName::isTextOf(newName, item.from)) {
        // No rule changed the name (a plain listing has none on): nothing to encode.
        item.to = item.from;
        item.status = RenameStatus::Unchanged;
        return;
    }
    item.to = encodeName(newName);
    item.status = item.to == item.from ? RenameStatus::Unchanged : RenameStatus::Rename;
    if (item.status == RenameStatus::Unchanged)
        item.to = item.from; // one copy of a name the rules left alone (often most of a list)
    else if (rules)
        checkName(item, newName, *rules);
}

// The item of an old name with what the rules made of it (`oldName`: that name as text).
void pair(RenameItem &item, const QString &oldName, RuleResult &&made, const RenameFs::NameRules *rules)
{
    if (made.refusal)
        refuseByRule(item, made.refusal);
    else
        pair(item, &oldName, std::move(made.name), rules);
}

const RenameFs::NameRules *nameRulesOf(const std::shared_ptr<FolderReadAhead> &readAhead)
{
    return readAhead && readAhead->opened() ? &readAhead->folder().nameRules() : nullptr;
}

// One item per checked row, paired with its preview name, before any check.
QList<RenameItem> itemsFor(const FileList &files, const PreviewList &preview, const RenameFs::NameRules *rules)
{
    QList<RenameItem> result = itemsOf(files);
    RenameItem *items = result.data();
    InTwoHalves(result.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (k >= preview.size())
                refuse(items[k], RenameReason::EmptyName); // no preview name for this row
            else if (const auto refusal = preview.refused.constFind(k); refusal != preview.refused.cend())
                refuseByRule(items[k], *refusal);
            else
                pair(items[k], nullptr, QString(preview.at(k)), rules); // no need to decode the old name
        }
    });
    return result;
}

RenamePlan checked(const QString &folder, QList<RenameItem> &&items, const std::shared_ptr<FolderReadAhead> &readAhead)
{
    RenamePlan plan;
    plan.folder = folder;
    plan.items = std::move(items);
    // Names are looked up only for files that move: a plain listing needs them read, not searchable.
    const bool moves = AnyToRename(plan.items);
    QString error;
    if (!readAhead || !(moves ? readAhead->wait(error) : readAhead->waitForNames(error))) {
        for (RenameItem &item : plan.items) {
            if (item.status == RenameStatus::Rename)
                refuse(item, RenameReason::SystemError, ReasonDetail::systemError({error, Aftermath::None, {}}));
        }
        return plan;
    }
    const FolderEntries &entries = readAhead->entries();
    for (const qsizetype i : entries.temporaries())
        plan.temporaries.append(FileName::decode(entries.name(i).toByteArray()));
    plan.temporaries.sort();
    CheckMoves(plan.items, readAhead->entries(), readAhead->folder(), true);
    return plan;
}

} // namespace

RenamePlan PlanRename(const QString &folder, const FileList &files, const PreviewList &preview,
                      const std::shared_ptr<FolderReadAhead> &readAhead)
{
    return checked(folder, itemsFor(files, preview, nameRulesOf(readAhead)), readAhead);
}

RenamePlan PlanRename(const QString &folder, FileList &&files, const RuleSettings &rules,
                      const std::shared_ptr<FolderReadAhead> &readAhead)
{
    QList<RenameItem> items = itemsOf(files);
    const RuleList newNames(rules);
    const RenameFs::NameRules *nameRules = nameRulesOf(readAhead);
    const RuleFiles inFiles(newNames, folder, nameRules);
    RenameItem *data = items.data();
    RunRules(
        newNames, inFiles, items.size(), [&](qsizetype k) -> const QByteArray & { return data[k].from; },
        [&](int, qsizetype k, const QString &oldName, RuleResult &&made) {
            pair(data[k], oldName, std::move(made), nameRules);
        });
    // The items share the old names' bytes with the list, whose text can go now: the items are the
    // only list of a large folder held with its new names.
    files = FileList();
    return checked(folder, std::move(items), readAhead);
}

RenamePlan PlanRename(const QString &folder, const QList<qint32> &listed, const RuleSettings &rules,
                      const std::shared_ptr<FolderReadAhead> &readAhead)
{
    // The old names are the read's own; the new ones go into a block for each thread that makes them.
    struct Names
    {
        std::shared_ptr<FolderReadAhead> read;
        std::vector<NameBlock> made;
    };
    const auto names = std::make_shared<Names>();
    names->read = readAhead;
    QList<RenameItem> items(listed.size());
    const FolderEntries &entries = readAhead->entries();
    const RuleList newNames(rules);
    const RenameFs::NameRules *nameRules = nameRulesOf(readAhead);
    const RuleFiles inFiles(newNames, folder, nameRules);
    names->made.resize(size_t(inFiles.parts()));
    RenameItem *data = items.data();
    const auto oldName = [&](qsizetype k) -> const QByteArray & {
        RenameItem &item = data[k];
        item.row = qint32(k);
        item.from = entries.bytes(listed.at(k));
        return item.from;
    };
    if (newNames.isEmpty()) {
        // No rule is on: every file keeps its name, and no name is decoded.
        InTwoHalves(items.size(), [&](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k)
                data[k].to = oldName(k);
        });
    } else {
        RunRules(newNames, inFiles, items.size(), oldName,
                 [&](int slot, qsizetype k, const QString &oldText, RuleResult &&made) {
                     RenameItem &item = data[k];
                     pair(item, oldText, std::move(made), nameRules);
                     if (!item.to.isSharedWith(item.from))
                         item.to = names->made[size_t(slot)].add(item.to);
                 });
    }
    RenamePlan plan = checked(folder, std::move(items), readAhead);
    plan.names = names;
    return plan;
}
