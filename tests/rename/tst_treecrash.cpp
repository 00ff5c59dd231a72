// SPDX-License-Identifier: GPL-3.0-or-later
// A batch across a tree killed right after each of its system calls that change the disk (a folder
// made, a file moved between folders, a folder removed, the journal's own writes), on each kind of
// file system, then finished and rolled back: every file ends in the layout asked for, none under a
// temporary name, no folder the batch made left behind empty, nothing lost.

#include "CrashFixture.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

namespace {

// The tree: loose files and an album put into folders made from their tags, a folder emptied on the
// way, and two files that swap folders (a cycle across folders). Each file holds its first path.
constexpr const char *layout[] = {"a.mp3", "b.mp3", "Old/c.mp3", "Old/Deep/d.mp3", "X/s.mp3", "Y/s.mp3"};
constexpr char entries[] = "|a.mp3|01 A.mp3|Queen/Jazz\n|b.mp3|02 B.mp3|Queen/Jazz\nOld|c.mp3|03 C.mp3|Queen\n"
                           "Old/Deep|d.mp3|04 D.mp3|Queen\nX|s.mp3|s.mp3|Y\nY|s.mp3|s.mp3|X\n";

// Every entry under `root`: "a/" a folder, "a/b.mp3=what it holds" a file.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString path = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            found.append(path + u'/');
            continue;
        }
        QFile file(info.filePath());
        found.append(path + u'=' + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString()));
    }
    found.sort(Qt::CaseInsensitive);
    return found;
}

} // namespace

class TestTreeCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchKilledAtEachCall_data();
    void batchKilledAtEachCall();

private:
    bool fresh(const Kind &kind, Setup &setup);
    QString recoveredTo(const Setup &setup, const TracedRun &recovery, const QStringList &expected,
                        const QStringList &other) const;

    QTemporaryDir m_work;
    QString m_entries;
    CrashKinds m_crashKinds;
    QStringList m_before;
    int m_setups = 0;
};

void TestTreeCrash::initTestCase()
{
    QVERIFY2(QFile::exists(programPath("tree_helper")), "VELMORA_BIN_DIR must hold tree_helper");
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the programs at exact system calls (apt-get install strace)");
    QVERIFY(m_work.isValid());
    m_entries = m_work.filePath(QStringLiteral("entries"));
    QFile file(m_entries);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(entries) == qint64(sizeof entries - 1));
    file.close();
    m_crashKinds.make(m_work.path());
}

bool TestTreeCrash::fresh(const Kind &kind, Setup &setup)
{
    ++m_setups;
    setup.folder = kind.root + QStringLiteral("/tree-") + QString::number(m_setups);
    setup.data = m_work.path() + QStringLiteral("/tree-data-") + QString::number(m_setups);
    setup.env = QProcessEnvironment::systemEnvironment();
    setup.env.insert(QStringLiteral("XDG_DATA_HOME"), setup.data);
    if (!QDir().mkpath(setup.folder) || !QDir().mkpath(setup.data))
        return false;
    for (const char *line : layout) {
        const QString path = setup.folder + u'/' + QString::fromUtf8(line);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(line) != qint64(qstrlen(line)))
            return false;
    }
    m_before = treeOf(setup.folder);
    return true;
}

// Empty when the recovery left `expected`, or, saying there was nothing to recover, left `expected`
// or `other` (the cut came before the journal was written, or after the batch ended).
QString TestTreeCrash::recoveredTo(const Setup &setup, const TracedRun &recovery, const QStringList &expected,
                                   const QStringList &other) const
{
    if (!recovery.problem.isEmpty())
        return QStringLiteral("the recovery could not be run: ") + recovery.problem;
    if (recovery.crashed)
        return QStringLiteral("the recovery crashed: ") + output(recovery);
    const QStringList now = treeOf(setup.folder);
    if (now.join(u' ').contains(QLatin1StringView(".velmora-tmp-")))
        return QStringLiteral("a file is left under a temporary name");
    const bool nothing = recovery.exitCode == 3;
    if (nothing && now != expected && now != other)
        return QStringLiteral("it says there is nothing to recover, but the tree is half moved");
    if (!nothing && recovery.exitCode != 0)
        return QStringLiteral("the recovery exited %1: '%2'").arg(recovery.exitCode).arg(output(recovery));
    if (!nothing && now != expected)
        return QStringLiteral("the tree is not what was asked for");
    return {};
}

void TestTreeCrash::batchKilledAtEachCall_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"noreplace", "link", "placeholder", "exfat"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestTreeCrash::batchKilledAtEachCall()
{
    QFETCH(QString, kind);
    const Kind k = m_crashKinds.kind(kind);
    if (!k.whyNot.isEmpty())
        QSKIP(qPrintable(k.whyNot));
    const QString helper = programPath("tree_helper");
    Setup setup;
    QVERIFY(fresh(k, setup));
    const QStringList before = m_before;
    const Recording batch =
        recordKillPoints(helper, {QStringLiteral("run"), setup.folder, m_entries}, setup.env, k.faults);
    QVERIFY2(batch.problem.isEmpty(), qPrintable(batch.problem));
    QCOMPARE(batch.run.exitCode, 0);
    const QStringList after = treeOf(setup.folder);
    QVERIFY(after.contains(QStringLiteral("Queen/Jazz/01 A.mp3=a.mp3")));
    QVERIFY(!after.contains(QStringLiteral("Old/")));
    CrashKinds::discard(setup);

    QStringList failures;
    for (const KillPoint &point : batch.points) {
        for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
            const bool finish = mode == QLatin1StringView("finish");
            QVERIFY(fresh(k, setup));
            const TracedRun run =
                runTraced(helper, {QStringLiteral("run"), setup.folder, m_entries}, setup.env, point, k.faults);
            QString what;
            if (!run.problem.isEmpty())
                what = QStringLiteral("the kill could not be made: ") + run.problem;
            else if (!run.killed)
                what = QStringLiteral("it never made that call");
            else if (!stoppedWhereRecorded(run, point))
                what = QStringLiteral("the kill landed after another call: ") + QString::fromLatin1(run.stoppedAfter);
            if (what.isEmpty()) {
                const TracedRun recovery = runTraced(helper, {mode, setup.folder}, setup.env, {}, k.faults);
                what = recoveredTo(setup, recovery, finish ? after : before, finish ? before : after);
            }
            if (!what.isEmpty())
                failures.append(QStringLiteral("%1, killed after %2 [%3], %4: %5; tree: %6")
                                    .arg(kind, point.label(), Strace::shape(point.call), mode, what,
                                         treeOf(setup.folder).join(QStringLiteral(", "))));
            CrashKinds::discard(setup);
            QDir(setup.folder).removeRecursively();
        }
    }
    for (const QString &failure : std::as_const(failures))
        qWarning().noquote() << failure;
    qInfo().noquote() << QStringLiteral("%1: a batch across a tree killed at each of its %2 calls that change the "
                                        "disk, each then finished and rolled back")
                             .arg(kind)
                             .arg(batch.points.size());
    QVERIFY2(failures.isEmpty(), "broken kill points: see the warnings above");
}

QTEST_GUILESS_MAIN(TestTreeCrash)
#include "tst_treecrash.moc"
