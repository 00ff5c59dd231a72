// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include "files/RuleFiles.h"
#include "files/RunRules.h"
#include "rules/RuleList.h"

#include <mutex>
#include <vector>

namespace {

// How far the preview has got, and whether it is to stop. The files done are told to the caller as
// each multiple of FilesBetweenLooks and the end are passed. Two threads may pass one at the same
// moment: the lock keeps the calls in order.
class Watch
{
public:
    Watch(const PreviewWork &work, qsizetype total) : m_report(work.progress), m_cancel(work.cancel), m_total(total) {}

    bool stopped() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

    void add(qsizetype files)
    {
        if (!m_report)
            return;
        const qsizetype done = m_done.fetch_add(files, std::memory_order_relaxed) + files;
        if (done / FilesBetweenLooks == (done - files) / FilesBetweenLooks && done != m_total)
            return;
        const std::lock_guard locked(m_lock);
        if (done <= m_told)
            return;
        m_told = done;
        m_report(done, m_total);
    }

private:
    const std::function<void(qsizetype, qsizetype)> &m_report;
    const std::atomic<bool> *m_cancel;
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
    Watch watch(work, rows.size());
    const bool done = RunRules(
        rules, inFiles, rows.size(), [&](qsizetype k) -> const QByteArray & { return files.at(rows.at(k)).rawName; },
        [&](int slot, qsizetype k, const QString &, RuleResult &&made) {
            out[k] = std::move(made.name);
            if (made.refusal)
                refused[size_t(slot)].insert(k, std::move(made.refusal));
        },
        watch);
    if (!done)
        return std::nullopt;
    result.refused = std::move(refused.front());
    for (size_t slot = 1; slot < refused.size(); ++slot)
        result.refused.insert(refused[slot]);
    return result;
}
