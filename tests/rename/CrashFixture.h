// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the crash tests share: one small batch with every shape of move, the kinds of file system it
// runs on, a fresh folder and journal store for each run, and the checks of a recovery.

#include "RenameTestUtil.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace RenameTest {

using Contents = QMap<QByteArray, QByteArray>;

// One small batch with each shape of move: a chain onto a free name (a->b, b->c), a swap (s, t), a
// three-file cycle (p->q->r->p), a change of case only, and a file whose new name is held by a file
// outside the batch (k->keep), which is refused and keeps its name. Each file holds its first name.
inline constexpr char batchPairs[] = "a\tb\nb\tc\ns\tt\nt\ts\np\tq\nq\tr\nr\tp\nx.mp3\tX.mp3\nk\tkeep\n";

inline const Contents &oldNames()
{
    static const Contents names = {{"a", "a"}, {"b", "b"}, {"s", "s"},         {"t", "t"}, {"p", "p"},
                                   {"q", "q"}, {"r", "r"}, {"x.mp3", "x.mp3"}, {"k", "k"}, {"keep", "keep"}};
    return names;
}

inline const Contents &newNames()
{
    static const Contents names = {{"b", "a"}, {"c", "b"}, {"t", "s"},         {"s", "t"}, {"q", "p"},
                                   {"r", "q"}, {"p", "r"}, {"X.mp3", "x.mp3"}, {"k", "k"}, {"keep", "keep"}};
    return names;
}

// A kind of file system: where its folders are made, and the calls it lacks, made to fail in every
// program run on it (the batch, the undo and the recovery alike), as the file system itself would.
struct Kind
{
    QString root;
    QStringList faults;
    QString whyNot; // why it cannot be had on this machine
};

// One folder holding the batch's files under their old names, with a journal store of its own. Each
// run gets new ones: a folder is never copied, since a journal may know its folder by identity.
struct Setup
{
    QString folder;
    QString data;
    QProcessEnvironment env;
    JournalStore store() const { return {data + QStringLiteral("/velmora")}; }
};

inline QString listing(const QString &folder)
{
    return contentLines(folder).join(QStringLiteral(", "));
}

inline QString output(const Run &run)
{
    QByteArray text = QByteArray(run.out + run.err).trimmed();
    text.replace('\n', " | ");
    return QString::fromLocal8Bit(text.left(600));
}

// Empty when a harmless batch runs in the folder (no unfinished batch, no lock left behind).
inline QString takesNextBatch(const Setup &setup)
{
    if (!makeFile(setup.folder, "next"))
        return QStringLiteral("cannot make a file for the next batch");
    const BatchResult next = RunRename(planFor(setup.folder, checkedList({"next"}), list({"next.mp3"})), setup.store());
    if (!next.ok)
        return QStringLiteral("the next batch is refused: ") + errorText(next);
    if (next.items.size() != 1 || next.items.at(0).status != RenameStatus::Renamed)
        return QStringLiteral("the next batch does not rename: ") + statusTexts(next.items).join(u' ');
    return {};
}

// Empty when the recovery left `expected`, or, saying there was nothing to recover, left one of
// `expected` and `other` (the cut came before the journal was written or after the batch ended),
// and the folder takes the next batch. Otherwise what went wrong.
inline QString recovered(const Setup &setup, const TracedRun &recovery, const Contents &expected, const Contents &other)
{
    if (!recovery.problem.isEmpty())
        return QStringLiteral("the recovery could not be run: ") + recovery.problem;
    if (recovery.crashed)
        return QStringLiteral("the recovery crashed: ") + output(recovery);
    const Contents now = contentsIn(setup.folder);
    const bool nothingToRecover = recovery.exitCode == 2 && recovery.err.contains("no unfinished batch");
    if (nothingToRecover && now != expected && now != other)
        return QStringLiteral("it says there is no unfinished batch, but the folder is half renamed");
    if (!nothingToRecover && recovery.exitCode != 0)
        return QStringLiteral("the recovery exited %1: '%2'").arg(recovery.exitCode).arg(output(recovery));
    if (anyTemporaryName(setup.folder))
        return QStringLiteral("a file is left under a temporary name");
    if (!nothingToRecover && now != expected)
        return QStringLiteral("the folder is not what was asked for (exit %1: '%2')")
            .arg(recovery.exitCode)
            .arg(output(recovery));
    return takesNextBatch(setup);
}

// The kinds of file system a batch meets, made for as long as this lives: a tmpfs of the test's own
// with renames that refuse to replace in one step ("noreplace"), the same without that rename
// ("link": hard links claim the new name) and without hard links either ("placeholder": an empty
// file claims it), and exFAT through FUSE (case-insensitive, no no-replace rename, no hard links, no
// inode numbers).
class CrashKinds
{
public:
    CrashKinds() = default;
    ~CrashKinds()
    {
        if (!m_tmpfs.isEmpty())
            ::umount2(QFile::encodeName(m_tmpfs).constData(), MNT_DETACH);
    }
    CrashKinds(const CrashKinds &) = delete;
    CrashKinds &operator=(const CrashKinds &) = delete;

    // Mounts what can be mounted under `work`; a kind that cannot be had says why.
    void make(const QString &work)
    {
        m_work = work;
        QString tmpfsWhyNot;
        const QString tmpfs = work + QStringLiteral("/tmpfs");
        if (::geteuid() != 0)
            tmpfsWhyNot = QStringLiteral("mounting a tmpfs needs root");
        else if (!QDir().mkpath(tmpfs) || ::mount("tmpfs", QFile::encodeName(tmpfs).constData(), "tmpfs",
                                                  MS_NOSUID | MS_NODEV, "size=64m,mode=0755") != 0)
            tmpfsWhyNot = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            m_tmpfs = tmpfs;
        const QString noRenameat2 = QStringLiteral("renameat2:error=EINVAL");
        m_kinds.insert(QStringLiteral("noreplace"), {tmpfs, {}, tmpfsWhyNot});
        m_kinds.insert(QStringLiteral("link"), {tmpfs, {noRenameat2}, tmpfsWhyNot});
        m_kinds.insert(QStringLiteral("placeholder"),
                       {tmpfs, {noRenameat2, QStringLiteral("linkat:error=EPERM")}, tmpfsWhyNot});
        const QString exfatWork = work + QStringLiteral("/exfat");
        QDir().mkpath(exfatWork);
        const QString exfatWhyNot = m_exfat.mount(exfatWork);
        m_kinds.insert(QStringLiteral("exfat"), {m_exfat.path(), {}, exfatWhyNot});
    }

    // A run may ask for some kinds only (VELMORA_CRASH_KINDS, separated by commas): the sanitizer
    // build kills at every call on one kind, where each kill costs a traced start of an instrumented
    // program, and leaves the others to the plain build, which covers every kind.
    Kind kind(const QString &name) const
    {
        Kind k = m_kinds.value(name);
        const QString wanted = qEnvironmentVariable("VELMORA_CRASH_KINDS");
        if (k.whyNot.isEmpty() && !wanted.isEmpty() && !wanted.split(u',').contains(name))
            k.whyNot = QStringLiteral("VELMORA_CRASH_KINDS=%1 leaves %2 to another build").arg(wanted, name);
        return k;
    }

    // A new folder holding the batch's files under their old names, and a new journal store.
    bool fresh(const Kind &kind, Setup &setup)
    {
        ++m_setups;
        setup.folder = kind.root + QStringLiteral("/run-") + QString::number(m_setups);
        setup.data = m_work + QStringLiteral("/data-") + QString::number(m_setups);
        setup.env = QProcessEnvironment::systemEnvironment();
        setup.env.insert(QStringLiteral("XDG_DATA_HOME"), setup.data);
        if (!QDir().mkpath(setup.folder) || !QDir().mkpath(setup.data))
            return false;
        for (auto it = oldNames().cbegin(); it != oldNames().cend(); ++it) {
            if (!makeFile(setup.folder, it.key(), it.value()))
                return false;
        }
        return true;
    }

    static void discard(const Setup &setup)
    {
        removeAllIn(setup.folder);
        QDir().rmdir(setup.folder);
        QDir(setup.data).removeRecursively();
    }

private:
    QString m_work;
    QString m_tmpfs; // mounted here, unmounted at the end
    ExfatMount m_exfat;
    QMap<QString, Kind> m_kinds;
    int m_setups = 0;
};

} // namespace RenameTest
