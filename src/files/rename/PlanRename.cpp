// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/InTwoHalves.h"
#include "common/Utf16.h"
#include "files/FileName.h"
#include "files/ListFiles.h"
#include "files/Wildcard.h"
#include "files/rename/FolderReadAhead.h"
#include "files/rename/NameBlock.h"
#include "files/rename/RenameEngine.h"
#include "rules/RuleList.h"

#include <algorithm>
#include <array>

namespace {

void refuse(RenameItem &item, RenameReason reason, const ReasonDetail &detail = {})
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
        if (Utf16::isPairAt(name, i)) {
            ++i;
            continue;
        }
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            continue; // a byte of the old name that is not UTF-8, kept as it was
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

// `toName` is the new name as the rules made it, before it was encoded into item.to.
void checkName(RenameItem &item, const QString &toName, const RenameFs::NameRules &rules)
{
    if (toName.isEmpty())
        return refuse(item, RenameReason::EmptyName);
    if (toName == QLatin1StringView(".") || toName == QLatin1StringView(".."))
        return refuse(item, RenameReason::DotName, ReasonDetail::text(toName));
    QString bad = RenameFs::forbiddenCharacter(toName);
    if (bad.isEmpty())
        bad = unwritableCharacter(toName);
    if (!bad.isEmpty())
        return refuse(item, RenameReason::PathSeparator, ReasonDetail::text(bad));
    bad = RenameFs::unstorableCharacter(toName, rules);
    if (!bad.isEmpty())
        return refuse(item, RenameReason::Unstorable, ReasonDetail::text(bad));
    if (RenameFs::badEnding(toName, rules))
        return refuse(item, RenameReason::BadEnding, ReasonDetail::text(toName.right(1)));
    if (RenameFs::deviceName(toName, rules))
        return refuse(item, RenameReason::DeviceName, ReasonDetail::text(toName));
    if (RenameFs::tooLong(item.to, toName, rules))
        return refuse(
            item, RenameReason::TooLong,
            ReasonDetail::tooLong(RenameFs::nameLength(item.to, toName, rules), rules.maxLength, rules.lengthInUtf16));
}

// Names as a case-insensitive file system compares them: upper case, one code point at a time.
QByteArray caseKey(QByteArrayView name)
{
    return FileName::encode(Wildcard::foldForMatch(FileName::decode(name.toByteArray())));
}

// The names of a check, as the folder compares them: the names themselves, or where the file
// system ignores letter case, their upper-case forms (made once, only then).
class Keys
{
public:
    Keys(const QList<RenameItem> &items, bool ignoreCase) : m_items(items), m_folded(ignoreCase)
    {
        if (!m_folded)
            return;
        m_from.reserve(items.size());
        m_to.reserve(items.size());
        for (const RenameItem &item : items) {
            m_from.append(caseKey(item.from));
            m_to.append(item.to.isEmpty() ? QByteArray() : caseKey(item.to));
        }
    }
    QByteArrayView from(qsizetype i) const { return m_folded ? QByteArrayView(m_from.at(i)) : m_items.at(i).from; }
    QByteArrayView to(qsizetype i) const { return m_folded ? QByteArrayView(m_to.at(i)) : m_items.at(i).to; }
    bool folded() const { return m_folded; }

private:
    const QList<RenameItem> &m_items;
    bool m_folded;
    QList<QByteArray> m_from;
    QList<QByteArray> m_to;
};

bool isAscii(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether two names differ in letter case only (or not at all); names in ASCII, most of them, are
// told apart without being decoded.
bool sameIgnoringCase(const QByteArray &a, const QByteArray &b)
{
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() && qstrnicmp(a.constData(), a.size(), b.constData(), b.size()) == 0;
    return QString::compare(FileName::decode(a), FileName::decode(b), Qt::CaseInsensitive) == 0;
}

// The exact bytes of a new name, in a buffer of its own size (toUtf8 keeps three bytes a
// character, which a batch of a hundred thousand names would carry to the end).
QByteArray encodeName(const QString &name)
{
    return FileName::encode(name);
}

} // namespace

QString DisplayName(const QByteArray &name)
{
    return FileName::display(FileName::decode(name));
}

QString RenameItem::fromName() const
{
    return FileName::decode(from);
}

QString RenameItem::toName() const
{
    return FileName::decode(to);
}

namespace {

// The prefetch distance of a pass over the names: each lookup asks for its slot of the table this
// many lookups before it needs it.
constexpr qsizetype lookAhead = 16;

// The checks of one batch against each other and the folder, in passes over the items.
class Checks
{
public:
    Checks(QList<RenameItem> &items, FolderEntries &folderEntries, FolderEntries &entries,
           const RenameFs::Folder &folder, bool namesChecked)
        : m_items(items), m_folderEntries(folderEntries), m_entries(entries), m_folder(folder),
          m_namesChecked(namesChecked), m_rules(folder.nameRules()), m_keys(items, m_rules.ignoresCase),
          m_n(items.size()), m_fromEntry(m_n, -1), m_sourceOf(entries.size(), -1), m_wantedBy(entries.size(), -1)
    {
    }

    // One row per file: a file that matched two patterns is renamed by its first row. Each item
    // that would move also gets its new name checked, and must be in the folder.
    void findSources()
    {
        walk([](qsizetype) { return true; }, [this](qsizetype i) { return m_keys.from(i); },
             [this](qsizetype i, quint64 h) {
                 RenameItem &item = m_items[i];
                 const qsizetype e = m_entries.find(m_keys.from(i), h);
                 m_fromEntry[i] = qint32(e);
                 if (e >= 0) {
                     if (m_sourceOf.at(e) >= 0) {
                         // A second row that leaves the name as it is changes nothing, so there is
                         // nothing to refuse.
                         if (item.status != RenameStatus::Unchanged)
                             refuse(item, RenameReason::ListedTwice,
                                    ReasonDetail::text(QString::number(m_items.at(m_sourceOf.at(e)).row + 1)));
                         return;
                     }
                     m_sourceOf[e] = qint32(i);
                 }
                 if (item.status != RenameStatus::Rename)
                     return;
                 if (!m_namesChecked)
                     checkName(item, item.toName(), m_rules);
                 if (item.status == RenameStatus::Rename && e < 0)
                     refuse(item, RenameReason::SourceMissing);
             });
    }

    // Each new name once: the first file in list order keeps it. It must be free, or held by a file
    // of this batch that moves away itself. Returns the items refused here, whose files stay where
    // they are.
    QList<qsizetype> claimNewNames()
    {
        auto moves = [this](qsizetype i) { return m_items.at(i).status == RenameStatus::Rename; };
        auto toOf = [this](qsizetype i) { return m_keys.to(i); };
        // A new name that no entry of the folder has is claimed by the first item that asks for it.
        // The table holds item numbers only: the names stay where they are, in the items.
        NameTable claimed;
        claimed.build(0, toOf, std::count_if(m_items.cbegin(), m_items.cend(), [](const RenameItem &item) {
                          return item.status == RenameStatus::Rename;
                      }));
        QList<qsizetype> staying;
        walk(moves, toOf, [&](qsizetype i, quint64 h) {
            RenameItem &item = m_items[i];
            if (item.status != RenameStatus::Rename)
                return;
            const qsizetype t = m_entries.find(m_keys.to(i), h);
            const qsizetype earlier = t >= 0 ? m_wantedBy.at(t) : claimed.find(m_keys.to(i), h, toOf);
            if (earlier >= 0) {
                refuse(item, RenameReason::DuplicateTarget,
                       ReasonDetail::text(FileName::display(m_items.at(earlier).fromName())));
                staying.append(i);
                return;
            }
            if (t < 0) {
                claimed.insert(h, i);
                return;
            }
            m_wantedBy[t] = qint32(i);
            const qsizetype holder = m_sourceOf.at(t);
            if (holder < 0 || m_items.at(holder).status != RenameStatus::Rename) {
                // Named as the folder spells it, which may differ in case from the new name.
                const qsizetype spelt = m_rules.ignoresCase ? -1 : t;
                refuse(item, RenameReason::TargetExists,
                       ReasonDetail::text(DisplayName(spelt >= 0 ? item.to : m_folderEntries.name(t).toByteArray())));
                staying.append(i);
            }
        });
        return staying;
    }

    // A file that stays where it is keeps its name taken, which refuses the file that wanted that
    // name, and so on back along a chain.
    void refuseAlongChains(QList<qsizetype> staying)
    {
        while (!staying.isEmpty()) {
            const qsizetype held = staying.takeLast();
            const qsizetype e = m_fromEntry.at(held);
            const qsizetype j = e >= 0 ? m_wantedBy.at(e) : -1;
            if (j < 0 || m_items.at(j).status != RenameStatus::Rename)
                continue;
            refuse(m_items[j], RenameReason::TargetExists,
                   ReasonDetail::text(FileName::display(m_items.at(held).fromName())));
            staying.append(j);
        }
    }

    // What the moves that pass need later: the file's identity (or, without one, its size and
    // time), and whether it steps aside through a temporary name.
    void describeMoves()
    {
        for (qsizetype i = 0; i < m_n; ++i) {
            RenameItem &item = m_items[i];
            if (item.status != RenameStatus::Rename)
                continue;
            item.entry = m_fromEntry.at(i);
            item.fileId = m_entries.id(item.entry);
            // Without an identity, undo needs another way to know the file later: its size and time.
            // One call per file, only on file systems that give no identities.
            if (item.fileId == 0)
                item.stamp = m_folder.stamp(item.from);
            // A case-only change where the file system ignores case: it sees one file under both
            // names, so the file steps aside through a temporary name.
            if (m_keys.folded())
                item.viaTemporary = m_keys.from(i) == m_keys.to(i);
            else if (sameIgnoringCase(item.from, item.to) && !m_folderEntries.contains(item.to))
                item.viaTemporary = m_folder.exists(item.to);
        }
    }

private:
    // Calls visit(i, h) for each item in list order, h being the hash of key(i), or 0 where
    // wanted(i) says it is not looked up. Each hash is made lookAhead items early and its slot in
    // the folder's table asked for then: the lookups land all over a table of megabytes, and
    // waiting for memory one lookup at a time would be most of their cost.
    template <typename Wanted, typename Key, typename Visit> void walk(Wanted wanted, Key key, Visit visit)
    {
        std::array<quint64, lookAhead> ahead{};
        const auto prepare = [&](qsizetype i) {
            const quint64 h = wanted(i) ? NameTable::hash(key(i)) : 0;
            ahead[std::size_t(i % lookAhead)] = h;
            if (h != 0)
                m_entries.prefetch(h);
        };
        for (qsizetype i = 0; i < std::min(m_n, lookAhead); ++i)
            prepare(i);
        for (qsizetype i = 0; i < m_n; ++i) {
            const quint64 h = ahead[std::size_t(i % lookAhead)];
            if (i + lookAhead < m_n)
                prepare(i + lookAhead);
            visit(i, h);
        }
    }

    QList<RenameItem> &m_items;
    FolderEntries &m_folderEntries; // as read from the folder
    FolderEntries &m_entries;       // as the folder compares names: the same, or their upper-case forms
    const RenameFs::Folder &m_folder;
    const bool m_namesChecked;
    const RenameFs::NameRules &m_rules;
    const Keys m_keys;
    const qsizetype m_n;
    // Four bytes an index, as in the name tables: these are a hundred thousand long.
    QList<qint32> m_fromEntry; // item -> the entry it starts from
    QList<qint32> m_sourceOf;  // entry -> the first item that starts from it
    QList<qint32> m_wantedBy;  // entry -> the item whose new name it is
};

} // namespace

void CheckMoves(QList<RenameItem> &items, FolderEntries &folderEntries, const RenameFs::Folder &folder,
                bool namesChecked)
{
    // Only a file that would move can be refused (a plain listing, with no rule on, has none).
    if (std::none_of(items.cbegin(), items.cend(),
                     [](const RenameItem &item) { return item.status == RenameStatus::Rename; }))
        return;
    // Where the file system ignores case, the folder's names are compared in upper case too.
    const bool ignoresCase = folder.nameRules().ignoresCase;
    FolderEntries foldedEntries;
    if (ignoresCase) {
        for (qsizetype i = 0; i < folderEntries.size(); ++i)
            foldedEntries.add(caseKey(folderEntries.name(i)), folderEntries.id(i));
        foldedEntries.finish();
    }
    Checks checks(items, folderEntries, ignoresCase ? foldedEntries : folderEntries, folder, namesChecked);
    checks.findSources();
    checks.refuseAlongChains(checks.claimNewNames());
    checks.describeMoves();
}

QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry, const QList<bool> &parked,
                               bool ignoreCase)
{
    QList<qsizetype> renames;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).status == RenameStatus::Rename)
            renames.append(i);
    }
    const Keys keys(items, ignoreCase);
    auto fromOf = [&](qsizetype k) { return keys.from(renames.at(k)); };
    NameTable sources;
    sources.build(renames.size(), fromOf);
    // For each item, the item that must leave its new name before it can take it.
    QList<qsizetype> next(items.size(), -1);
    QList<quint64> hashes(renames.size());
    for (qsizetype k = 0; k < renames.size(); ++k)
        hashes[k] = NameTable::hash(keys.to(renames.at(k)));
    for (qsizetype k = 0; k < renames.size(); ++k) {
        if (k + lookAhead < renames.size())
            sources.prefetch(hashes.at(k + lookAhead));
        const qsizetype i = renames.at(k);
        const qsizetype found = sources.find(keys.to(i), hashes.at(k), fromOf);
        // A case-only change waits for no other file (it steps aside through a temporary name).
        next[i] = found < 0 || renames.at(found) == i ? -1 : renames.at(found);
    }

    QList<JournalEntry> entries;
    entries.reserve(renames.size());
    itemOfEntry.clear();
    itemOfEntry.reserve(renames.size());
    enum : char { Unseen, OnPath, Placed };
    QList<char> mark(items.size(), Unseen);
    QList<qsizetype> path;
    auto place = [&](qsizetype i, MoveKind kind) {
        const RenameItem &item = items.at(i);
        entries.append({item.row, kind, item.fileId, item.from, item.to, item.from, item.stamp});
        itemOfEntry.append(i);
        mark[i] = Placed;
    };
    // A move that waits for no file and that no file waits for stands alone. Those run after the
    // chains and cycles, in the order the folder lists its files: a file system that keeps a folder
    // as a hashed tree (ext4) then goes through its blocks one after the other, instead of all over
    // them as in name order. Chains and cycles keep their own order.
    QList<bool> waitedFor(items.size(), false);
    for (const qsizetype i : std::as_const(renames)) {
        if (next.at(i) >= 0)
            waitedFor[next.at(i)] = true;
    }
    const auto standsAlone = [&](qsizetype i) {
        return next.at(i) < 0 && !waitedFor.at(i) && (parked.isEmpty() || !parked.at(i));
    };
    QList<qsizetype> alone;
    for (const qsizetype i : std::as_const(renames)) {
        if (mark.at(i) != Unseen)
            continue;
        if (standsAlone(i)) {
            alone.append(i);
            continue;
        }
        // Follow the files in the way. Each name is wanted by one file at most, so the walk ends at
        // a free name (a chain) or comes back to where it started (a cycle).
        path.clear();
        qsizetype j = i;
        while (j >= 0 && mark.at(j) == Unseen) {
            mark[j] = OnPath;
            path.append(j);
            j = next.at(j);
        }
        if (j >= 0 && mark.at(j) == OnPath) {
            // The last file of the cycle parks under a temporary name, the others follow it round,
            // and it takes its new name last.
            place(path.last(), MoveKind::CycleHead);
            for (qsizetype k = path.size() - 2; k >= 0; --k)
                place(path.at(k), MoveKind::CycleMember);
        } else if (!parked.isEmpty() && parked.at(path.first())) {
            // A chain that ends at a file an interrupted batch left parked is the rest of that
            // batch's cycle: run as a cycle, so the parked file goes back if the chain cannot close.
            place(path.first(), MoveKind::Parked);
            for (qsizetype k = path.size() - 1; k >= 1; --k)
                place(path.at(k), MoveKind::CycleMember);
        } else {
            for (qsizetype k = path.size() - 1; k >= 0; --k)
                place(path.at(k), items.at(path.at(k)).viaTemporary ? MoveKind::ViaTemp : MoveKind::Single);
        }
    }
    std::stable_sort(alone.begin(), alone.end(),
                     [&](qsizetype a, qsizetype b) { return items.at(a).entry < items.at(b).entry; });
    for (const qsizetype i : std::as_const(alone))
        place(i, items.at(i).viaTemporary ? MoveKind::ViaTemp : MoveKind::Single);
    return entries;
}

RenamePlan PlanRename(const QString &folder, const FileList &files, const PreviewList &preview)
{
    // The folder is read on a thread of its own while the items are put together.
    return PlanRename(folder, files, preview, ReadFolderAhead(folder));
}

namespace {

// One item per checked row, in list order, holding the row and its old name (shared with the
// list, not copied); no new name yet.
QList<RenameItem> itemsOf(const FileList &files)
{
    QList<qsizetype> rows;
    rows.reserve(files.size());
    for (qsizetype row = 0; row < files.size(); ++row) {
        if (files.at(row).checked)
            rows.append(row);
    }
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
// name is checked as the rules made it, before it is encoded: the text is not kept.
void pair(RenameItem &item, const QString &oldName, QString &&newName, const RenameFs::NameRules *rules)
{
    if (newName.isSharedWith(oldName)) {
        // No rule touched the name (a plain listing has none on): nothing to encode or compare.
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
            if (k < preview.size())
                pair(items[k], files.at(items[k].row).name, QString(preview.at(k)), rules);
            else
                refuse(items[k], RenameReason::EmptyName); // no preview name for this row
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
    const bool moves = std::any_of(plan.items.cbegin(), plan.items.cend(),
                                   [](const RenameItem &item) { return item.status == RenameStatus::Rename; });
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
    RenameItem *data = items.data();
    InTwoHalves(items.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            const QString &oldName = files.at(data[k].row).name;
            pair(data[k], oldName, newNames.newName(oldName), nameRules);
        }
    });
    // The items share the old names' bytes with the list, whose text can go now: the items are the
    // only list of a large folder held with its new names.
    files = FileList();
    return checked(folder, std::move(items), readAhead);
}

RenamePlan PlanRename(const QString &folder, const QList<qint32> &listed, const RuleSettings &rules,
                      const std::shared_ptr<FolderReadAhead> &readAhead)
{
    // The old names are the read's own; the new ones go into a block for each half of the list.
    struct Names
    {
        std::shared_ptr<FolderReadAhead> read;
        NameBlock made[2];
    };
    const auto names = std::make_shared<Names>();
    names->read = readAhead;
    QList<RenameItem> items(listed.size());
    const FolderEntries &entries = readAhead->entries();
    const RuleList newNames(rules);
    const RenameFs::NameRules *nameRules = nameRulesOf(readAhead);
    RenameItem *data = items.data();
    InTwoHalves(items.size(), [&](qsizetype from, qsizetype to) {
        NameBlock &block = names->made[from == 0 ? 0 : 1];
        for (qsizetype k = from; k < to; ++k) {
            RenameItem &item = data[k];
            item.row = qint32(k);
            item.from = entries.bytes(listed.at(k));
            if (newNames.isEmpty()) {
                item.to = item.from;
                continue;
            }
            // The text of the old name lives only while its new name is made.
            const QString oldName = FileName::decode(item.from);
            pair(item, oldName, newNames.newName(oldName), nameRules);
            if (!item.to.isSharedWith(item.from))
                item.to = block.add(item.to);
        }
    });
    RenamePlan plan = checked(folder, std::move(items), readAhead);
    plan.names = names;
    return plan;
}
