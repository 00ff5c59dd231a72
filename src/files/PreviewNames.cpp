// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include "files/RuleFiles.h"
#include "rules/RuleList.h"

#include <mutex>
#include <vector>

namespace {

// How often a preview looks whether it is to stop, and says how far it has got: often enough to
// stop in a moment and to move a progress bar smoothly, seldom enough to cost nothing.
constexpr qsizetype filesBetweenLooks = 256;

// The files done, told to the caller as each multiple of filesBetweenLooks and the end are
// passed. Two threads may pass one at the same moment: the lock keeps the calls in order.
class Progress
{
public:
    Progress(const PreviewWork &work, qsizetype total) : m_report(work.progress), m_total(total) {}

    void add(qsizetype files)
    {
        if (!m_report)
            return;
        const qsizetype done = m_done.fetch_add(files, std::memory_order_relaxed) + files;
        if (done / filesBetweenLooks == (done - files) / filesBetweenLooks && done != m_total)
            return;
        const std::lock_guard locked(m_lock);
        if (done <= m_told)
            return;
        m_told = done;
        m_report(done, m_total);
    }

private:
    const std::function<void(qsizetype, qsizetype)> &m_report;
    const qsizetype m_total;
    std::atomic<qsizetype> m_done{0};
    std::mutex m_lock;
    qsizetype m_told = 0;
};

} // namespace

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder)
{
    return *PreviewNames(files, settings, folder, PreviewWork{});
}

std::optional<PreviewList> PreviewNames(const FileList &files, const RuleSettings &settings, const QString &folder,
                                        const PreviewWork &work)
{
    const QList<qsizetype> rows = CheckedRows(files);
    // The rules are pure functions of one file each, so a long list is shared between threads.
    const RuleList rules(settings);
    const RuleFiles inFiles(rules, folder, nullptr, work.tags);
    PreviewList result(rows.size());
    QString *out = result.data();
    std::vector<QHash<qsizetype, RuleRefusal>> refused(size_t(inFiles.parts()));
    Progress progress(work, rows.size());
    const auto stopped = [&work] { return work.cancel && work.cancel->load(std::memory_order_relaxed); };
    std::atomic<bool> cut{false};
    inFiles.forEachPart(rows.size(), [&](int slot, qsizetype from, qsizetype to) {
        QHash<qsizetype, RuleRefusal> &mine = refused[size_t(slot)];
        while (from < to && !stopped()) {
            const qsizetype end = std::min(to, from + filesBetweenLooks);
            for (qsizetype k = from; k < end; ++k) {
                const FileEntry &file = files.at(rows.at(k));
                RuleRefusal refusal;
                const QString name = file.name();
                out[k] = rules.newName(name, inFiles.context(file.rawName, k, rows.size(), &refusal));
                if (refusal) {
                    out[k] = name; // the file keeps its name
                    mine.insert(k, std::move(refusal));
                }
            }
            progress.add(end - from);
            from = end;
        }
        if (from < to)
            cut.store(true, std::memory_order_relaxed);
    });
    if (cut.load())
        return std::nullopt;
    result.refused = std::move(refused.front());
    for (size_t slot = 1; slot < refused.size(); ++slot)
        result.refused.insert(refused[slot]);
    return result;
}
