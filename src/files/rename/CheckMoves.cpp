// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a batch's moves against each other and against the folder, before anything moves.
#include "files/FileName.h"
#include "files/rename/ItemChecks.h"
#include "files/rename/RenameEngine.h"

#include <algorithm>
#include <array>

using namespace ItemChecks;

namespace {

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
