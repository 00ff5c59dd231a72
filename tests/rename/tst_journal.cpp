// SPDX-License-Identifier: GPL-3.0-or-later
// Journals as they are read back from disk: what they may name, which folder they belong to, and
// what becomes of the batch before when a new one moves nothing.

#include "RenameTestFiles.h"

#include "files/rename/Journal.h"
#include "files/rename/RenameFs.h"
#include "lang/BatchErrorText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#ifndef Q_OS_WIN
#include "RenameTestUtil.h"
#endif

using namespace RenameTest;

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesOutsideTheFolderAreRefused_data();
    void namesOutsideTheFolderAreRefused();
    void followsTheFolderWhenItMoves();
    void journalOfAnotherFolderIsNotApplied();
    void olderJournalKeptByPathIsStillRead();
    void batchThatMovesNothingKeepsTheUndo();
    void runningBatchIsNotCalledCutShort();
    void relativeDataFolderIsIgnored();
    void lockAndJournalSayTheSystemsReason();
    void movesAreReadBackInTheirGroups_data();
    void movesAreReadBackInTheirGroups();
    void rowsBeyondAnyListAreDamage_data();
    void rowsBeyondAnyListAreDamage();
    void treeJournalsNameNothingOutsideTheTree_data();
    void treeJournalsNameNothingOutsideTheTree();
    void treeJournalIsNotAppliedAsOneFolders();

private:
    JournalStore store() const { return {m_store->path()}; }
    // A batch cut short right after its journal was written: every move still to do.
    void writeRunningJournal(const QString &folder, const QList<JournalEntry> &entries,
                             const QByteArray &identity = "same") const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_store;
};

namespace {

// True when the folder's file system gives it an identity that a rename keeps.
bool keepsFolderIdentity(const QString &path)
{
    RenameFs::Folder folder;
    QString why;
    return folder.open(path, why) && !folder.identity().isEmpty();
}

} // namespace

void TestJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_store->isValid());
}

void TestJournal::writeRunningJournal(const QString &folder, const QList<JournalEntry> &entries,
                                      const QByteArray &identity) const
{
    RenameFs::Folder dir;
    QString error;
    QVERIFY2(dir.open(folder, error), qPrintable(error));
    Journal journal;
    QVERIFY2(journal.create(JournalPathOf(folder, store()), JournalKind::Rename, folder,
                            identity == "same" ? dir.identity() : identity, entries,
                            QByteArray(entries.size(), EntryStatus::Pending), error),
             qPrintable(error));
}

void TestJournal::namesOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("into the folder above") << QByteArray("a.mp3") << QByteArray("../elsewhere/a.mp3");
    QTest::newRow("into a subfolder") << QByteArray("a.mp3") << QByteArray("sub/a.mp3");
    QTest::newRow("from outside") << QByteArray("../outside.mp3") << QByteArray("a2.mp3");
    QTest::newRow("onto the folder itself") << QByteArray("a.mp3") << QByteArray(".");
    QTest::newRow("onto its parent") << QByteArray("a.mp3") << QByteArray("..");
    QTest::newRow("empty name") << QByteArray("a.mp3") << QByteArray("");
    QTest::newRow("NUL in a name") << QByteArray("a.mp3") << QByteArray("b\0c.mp3", 7);
#ifdef Q_OS_WIN
    // Windows takes a backslash as a separator too, and a colon for a drive or a file's stream.
    QTest::newRow("into the folder above, by backslashes") << QByteArray("a.mp3") << QByteArray("..\\elsewhere\\a.mp3");
    QTest::newRow("into a subfolder, by a backslash") << QByteArray("a.mp3") << QByteArray("sub\\a.mp3");
    QTest::newRow("from outside, by a backslash") << QByteArray("..\\outside.mp3") << QByteArray("a2.mp3");
    QTest::newRow("into a stream of a file") << QByteArray("a.mp3") << QByteArray("b.mp3:stream");
#endif
}

// A journal is outside input: one that would move a file anywhere but within its folder is damaged,
// and neither recovery nor a new batch acts on it.
void TestJournal::namesOutsideTheFolderAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QString music = m_dir->path() + QStringLiteral("/music");
    QVERIFY(QDir().mkpath(music + QStringLiteral("/sub")) &&
            QDir().mkpath(m_dir->path() + QStringLiteral("/elsewhere")));
    QVERIFY(makeFile(music, "a.mp3"));
    QVERIFY(makeFile(m_dir->path(), "outside.mp3"));
    writeRunningJournal(music, {{0, 's', 0, from, to, from, {}}});

    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(music, store());
    QVERIFY(unfinished && unfinished->damaged);
    for (const RecoverMode mode : {RecoverMode::Finish, RecoverMode::Rollback}) {
        const BatchResult result = Recover(music, store(), mode);
        QVERIFY(!result.ok);
        QVERIFY2(result.failure.error == BatchError::JournalDamaged, qPrintable(errorText(result)));
    }
    const BatchResult batch = RunRename(planFor(music, checkedList({"a.mp3"}), {QStringLiteral("z.mp3")}), store());
    QVERIFY(!batch.ok);
    QCOMPARE(contentLines(music), list({"a.mp3=a.mp3", "sub="}));
    QCOMPARE(contentLines(m_dir->path() + QStringLiteral("/elsewhere")), QStringList());
    QVERIFY(namesIn(m_dir->path()).contains("outside.mp3"));
}

// The journal goes with the folder's identity: renamed or moved, the folder still has its unfinished
// batch, and a new folder made at the old path starts clean.
void TestJournal::followsTheFolderWhenItMoves()
{
    if (!keepsFolderIdentity(m_dir->path()))
        QSKIP("journals are kept by the folder's path here (Windows, or a file system without lasting file numbers)");
    const QString album = m_dir->path() + QStringLiteral("/album");
    const QString moved = m_dir->path() + QStringLiteral("/album (2001)");
    QVERIFY(QDir().mkpath(album));
    QVERIFY(makeFile(album, "a.mp3") && makeFile(album, "b.mp3"));
    writeRunningJournal(album,
                        {{0, 's', 0, "a.mp3", "A.mp3", "a.mp3", {}}, {1, 's', 0, "b.mp3", "B.mp3", "b.mp3", {}}});
    QVERIFY(QDir().rename(album, moved));

    QVERIFY(FindUnfinished(moved, store()).has_value());
    const BatchResult refused = RunRename(planFor(moved, checkedList({"a.mp3"}), {QStringLiteral("x.mp3")}), store());
    QVERIFY(!refused.ok);
    QVERIFY2(refused.failure.error == BatchError::Unfinished, qPrintable(errorText(refused)));

    // Another folder now at the old path has no batch to finish, and renames freely.
    QVERIFY(QDir().mkpath(album));
    QVERIFY(makeFile(album, "c.mp3"));
    QVERIFY(!FindUnfinished(album, store()).has_value());
    const BatchResult fresh = RunRename(planFor(album, checkedList({"c.mp3"}), {QStringLiteral("C.mp3")}), store());
    QVERIFY2(fresh.ok, qPrintable(errorText(fresh)));
    QCOMPARE(contentLines(album), list({"C.mp3=c.mp3"}));

    const BatchResult finished = Recover(moved, store(), RecoverMode::Finish);
    QVERIFY2(finished.ok, qPrintable(errorText(finished)));
    QCOMPARE(contentLines(moved), list({"A.mp3=a.mp3", "B.mp3=b.mp3"}));
    QVERIFY(!FindUnfinished(moved, store()).has_value());
}

void TestJournal::journalOfAnotherFolderIsNotApplied()
{
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    writeRunningJournal(m_dir->path(), {{0, 's', 0, "a.mp3", "b.mp3", "a.mp3", {}}}, "1:2");
    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(m_dir->path(), store());
    QVERIFY(unfinished && unfinished->damaged);
    QVERIFY2(unfinished->failure.error == BatchError::JournalForeign,
             qPrintable(BatchErrorText(Language::En, unfinished->failure)));
    QVERIFY(!Recover(m_dir->path(), store(), RecoverMode::Finish).ok);
    QCOMPARE(contentLines(m_dir->path()), list({"a.mp3=a.mp3"}));
}

// Journals written before they were kept by the folder's identity sit under a name made from the
// folder's path; an unfinished one is still offered and finished.
void TestJournal::olderJournalKeptByPathIsStillRead()
{
    if (!keepsFolderIdentity(m_dir->path()))
        QSKIP("journals are kept by the folder's path here (Windows, or a file system without lasting file numbers)");
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    const QString canonical = QFileInfo(m_dir->path()).canonicalFilePath();
    const QByteArray folder = canonical.toUtf8();
    const QByteArray text = "velmora-journal 3\nstate R\nkind r\nbatch 00000000000000ab\nfolder " +
                            QByteArray::number(folder.size()) + ':' + folder +
                            "\nentries 1\ns 1 0 - 5:a.mp3 0 4 1:b =\nstatus .\n";
    const QString legacy = Journal::pathFor(store(), canonical, {});
    QFile f(legacy);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    f.close();

    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(m_dir->path(), store());
    QVERIFY(unfinished && !unfinished->damaged);
    QCOMPARE(unfinished->total, 1);
    const BatchResult result = Recover(m_dir->path(), store(), RecoverMode::Finish);
    QVERIFY2(result.ok, qPrintable(errorText(result)));
    QCOMPARE(contentLines(m_dir->path()), list({"b.mp3=a.mp3"}));
    QVERIFY(!QFile::exists(legacy)); // replaced by the journal of the recovery
    QVERIFY(BatchStateOf(m_dir->path(), store()).hasUndo);
}

// A batch in which every rename fails (the folder became read-only) leaves the batch before it
// undoable.
void TestJournal::batchThatMovesNothingKeepsTheUndo()
{
#ifdef Q_OS_WIN
    QSKIP("a folder that refuses changes is made with Linux's immutable attribute");
#else
    QVERIFY(makeFile(m_dir->path(), "a.mp3") && makeFile(m_dir->path(), "b.mp3"));
    const BatchResult first = RunRename(
        planFor(m_dir->path(), checkedList({"a.mp3", "b.mp3"}), {QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}),
        store());
    QVERIFY(first.ok);
    {
        ImmutableGuard frozen(m_dir->path());
        if (!frozen.isOn())
            QSKIP("this file system cannot make a folder unchangeable");
        const BatchResult second = RunRename(
            planFor(m_dir->path(), checkedList({"A.mp3", "B.mp3"}), {QStringLiteral("x.mp3"), QStringLiteral("y.mp3")}),
            store());
        QVERIFY(second.ok);
        QCOMPARE(statusTexts(second.items), list({"failed:SystemError", "failed:SystemError"}));
    }
    QVERIFY(BatchStateOf(m_dir->path(), store()).hasUndo);
    const BatchResult undo = UndoLastBatch(m_dir->path(), store());
    QVERIFY2(undo.ok, qPrintable(errorText(undo)));
    QCOMPARE(contentLines(m_dir->path()), list({"a.mp3=a.mp3", "b.mp3=b.mp3"}));
#endif
}

// While another process runs a batch (it holds the folder's lock), the batch is busy, not cut short.
void TestJournal::runningBatchIsNotCalledCutShort()
{
    QVERIFY(makeFile(m_dir->path(), "a.mp3") && makeFile(m_dir->path(), "b.mp3"));
    writeRunningJournal(m_dir->path(),
                        {{0, 's', 0, "a.mp3", "A.mp3", "a.mp3", {}}, {1, 's', 0, "b.mp3", "B.mp3", "b.mp3", {}}});
    // By way of another name: wine's MoveFileExW leaves a change of letter case alone.
    QVERIFY(QDir().rename(m_dir->path() + QStringLiteral("/a.mp3"), m_dir->path() + QStringLiteral("/moving")));
    QVERIFY(QDir().rename(m_dir->path() + QStringLiteral("/moving"), m_dir->path() + QStringLiteral("/A.mp3")));
    QString lockPath = JournalPathOf(m_dir->path(), store());
    lockPath.replace(QStringLiteral(".journal"), QStringLiteral(".lock"));
    {
        RenameFs::FolderLock held;
        qint64 holder = 0;
        QString error;
        QVERIFY(held.tryLock(lockPath, holder, error) == RenameFs::FolderLock::Result::Locked);
        const std::optional<UnfinishedBatch> busy = FindUnfinished(m_dir->path(), store());
        QVERIFY(busy && busy->running);
        const BatchResult result = Recover(m_dir->path(), store(), RecoverMode::Finish);
        QVERIFY(!result.ok);
        QVERIFY2(result.failure.error == BatchError::Locked, qPrintable(errorText(result)));
    }
    // Cut short: the count is what the folder shows, one file moved of two.
    const std::optional<UnfinishedBatch> cut = FindUnfinished(m_dir->path(), store());
    QVERIFY(cut && !cut->running);
    QCOMPARE(cut->done, 1);
    QCOMPARE(cut->total, 2);
}

// The base-directory rules: a relative data folder is not valid, and the default is used instead,
// so journals never land in whatever folder the program was started from.
void TestJournal::relativeDataFolderIsIgnored()
{
#ifdef Q_OS_WIN
    QSKIP("XDG_DATA_HOME is a Linux setting: Windows keeps the data folder elsewhere");
#else
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "rel");
    const QString directory = JournalStore::standard().directory;
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
    QVERIFY2(QDir::isAbsolutePath(directory), qPrintable(directory));
    QCOMPARE(directory, QDir::homePath() + QStringLiteral("/.local/share/velmora"));
#endif
}

// A lock or journal that cannot be made says why, in the system's words: not "another rename is
// running", not "Unknown error".
void TestJournal::lockAndJournalSayTheSystemsReason()
{
#ifdef Q_OS_WIN
    QSKIP("a journal folder that refuses changes, or is full, is made with Linux's immutable attribute and a tmpfs");
#else
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    const RenamePlan plan = planFor(m_dir->path(), checkedList({"a.mp3"}), {QStringLiteral("b.mp3")});
    {
        ImmutableGuard frozen(m_store->path());
        if (!frozen.isOn())
            QSKIP("this file system cannot make a folder unchangeable");
        const BatchResult result = RunRename(plan, store());
        QVERIFY(!result.ok);
        QVERIFY2(result.failure.error == BatchError::LockNotMade && !result.failure.detail.isEmpty(),
                 qPrintable(errorText(result)));
    }
    // A journal folder on a full file system.
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    const QString full = m_store->path() + QStringLiteral("/full");
    QVERIFY(QDir().mkpath(full));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), full});
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("cannot mount a small tmpfs here");
    // Room for the lock, none for the journal.
    {
        QFile filler(full + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        QVERIFY(filler.resize(filler.size() - 4096));
    }
    const BatchResult result = RunRename(plan, JournalStore{full});
    QProcess::execute(QStringLiteral("umount"), {full});
    QVERIFY(!result.ok);
    QVERIFY2(errorText(result).contains(QStringLiteral("No space left on device")), qPrintable(errorText(result)));
    QCOMPARE(contentLines(m_dir->path()), list({"a.mp3=a.mp3"}));
#endif
}

// Each move is written as one letter of its kind and read back in the groups the batch runs it in:
// a move of its own, or a cycle's head with the members after it. A letter this program never
// writes, or a cycle's member with no cycle before it, makes the journal damaged.
void TestJournal::movesAreReadBackInTheirGroups_data()
{
    QTest::addColumn<QByteArray>("letters"); // one entry per letter, written as it stands
    QTest::addColumn<QStringList>("groups"); // "first-end" of each group read back; empty: refused

    QTest::newRow("moves of their own") << QByteArray("sx") << list({"0-1", "1-2"});
    QTest::newRow("a cycle between single moves") << QByteArray("scmms") << list({"0-1", "1-4", "4-5"});
    QTest::newRow("two cycles in a row") << QByteArray("cmcm") << list({"0-2", "2-4"});
    QTest::newRow("a parked head and its members") << QByteArray("pmmx") << list({"0-3", "3-4"});
    QTest::newRow("a head without members") << QByteArray("cs") << list({"0-1", "1-2"});
    QTest::newRow("a letter never written") << QByteArray("sqs") << QStringList();
    QTest::newRow("a capital letter") << QByteArray("S") << QStringList();
    QTest::newRow("a member first") << QByteArray("ms") << QStringList();
    QTest::newRow("a member after a move of its own") << QByteArray("sm") << QStringList();
    QTest::newRow("a member after a move through a temporary name") << QByteArray("xm") << QStringList();
}

void TestJournal::movesAreReadBackInTheirGroups()
{
    QFETCH(QByteArray, letters);
    QFETCH(QStringList, groups);
    QList<JournalEntry> entries;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QByteArray from = "a" + QByteArray::number(i) + ".mp3";
        const QByteArray to = "b" + QByteArray::number(i) + ".mp3";
        entries.append({i, letters.at(i), 0, from, to, from, {}});
    }
    const QString path = m_store->path() + QStringLiteral("/moves.journal");
    QString error;
    {
        Journal written;
        QVERIFY2(written.create(path, JournalKind::Rename, m_dir->path(), {}, entries,
                                QByteArray(entries.size(), EntryStatus::Pending), error),
                 qPrintable(error));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Journal read;
    const bool parsed = read.parse(file.readAll(), error);
    QCOMPARE(parsed, !groups.isEmpty());
    if (!parsed)
        return;
    QStringList found;
    for (const MoveGroup &group : read.groups()) {
        found.append(QStringLiteral("%1-%2").arg(group.first()).arg(group.end()));
        QCOMPARE(group.head().from, entries.at(group.first()).from);
        for (const qsizetype k : group.members())
            QCOMPARE(read.entries().at(k).kind, MoveKind::CycleMember);
    }
    QCOMPARE(found, groups);
    for (qsizetype i = 0; i < read.size(); ++i)
        QCOMPARE(char(read.entries().at(i).kind), letters.at(i));
}

// A row is read back into a 32-bit field: a journal that names a row no list can have is damaged,
// not a row cut down to another one.
void TestJournal::rowsBeyondAnyListAreDamage_data()
{
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("the last row a list can have") << qsizetype(std::numeric_limits<qint32>::max() - 1) << false;
    QTest::newRow("one beyond") << qsizetype(std::numeric_limits<qint32>::max()) << true;
    QTest::newRow("far beyond") << (qsizetype(1) << 40) << true;
}

void TestJournal::rowsBeyondAnyListAreDamage()
{
    QFETCH(qsizetype, row);
    QFETCH(bool, damaged);
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    writeRunningJournal(m_dir->path(), {{row, 's', 0, "a.mp3", "b.mp3", "a.mp3", {}}});
    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(m_dir->path(), store());
    QVERIFY(unfinished);
    QCOMPARE(unfinished->damaged, damaged);
}

// A batch across a tree writes the folders its steps refer to and each step's folders. Read back,
// it comes whole, or, when anything in it could reach outside the tree or is not what this program
// writes, not at all.
void TestJournal::treeJournalsNameNothingOutsideTheTree_data()
{
    QTest::addColumn<QByteArrayList>("folders"); // the root first
    QTest::addColumn<QByteArrayList>("steps");   // "<letter> <from folder> <to folder> [<from> <to>]"
    QTest::addColumn<bool>("read");

    const QByteArrayList library{"", "Queen", "Queen/Jazz", "Old"};
    const QByteArrayList moves{
        "k 1 1", "k 2 2", "s 0 2 a.mp3 01 Mustapha.mp3", "c 3 2 b.mp3 02.mp3", "m 2 3 02.mp3 b.mp3", "v 3 3"};
    QTest::newRow("folders made, files moved across, a cycle, a folder removed") << library << moves << true;
    QTest::newRow("only the root") << QByteArrayList{""} << QByteArrayList{"s 0 0 a.mp3 b.mp3"} << true;
    QTest::newRow("a folder above the root") << QByteArrayList{"", "../x"} << moves.mid(0, 1) << false;
    QTest::newRow("a folder by its whole path") << QByteArrayList{"", "/etc"} << moves.mid(0, 1) << false;
    QTest::newRow("a dot part") << QByteArrayList{"", "a/./b"} << moves.mid(0, 1) << false;
    QTest::newRow("a parent part inside") << QByteArrayList{"", "a/../../b"} << moves.mid(0, 1) << false;
    QTest::newRow("a slash at the end") << QByteArrayList{"", "a/"} << moves.mid(0, 1) << false;
    QTest::newRow("NUL in a folder") << QByteArrayList{"", QByteArray("a\0b", 3)} << moves.mid(0, 1) << false;
    QTest::newRow("the root named again") << QByteArrayList{"", ""} << moves.mid(0, 1) << false;
    QTest::newRow("the root not first") << QByteArrayList{"a", ""} << moves.mid(0, 1) << false;
    QTest::newRow("a folder twice") << QByteArrayList{"", "a", "a"} << moves.mid(0, 1) << false;
    QTest::newRow("a folder beyond the list") << library << QByteArrayList{"s 0 4 a.mp3 b.mp3"} << false;
    QTest::newRow("the root made") << library << QByteArrayList{"k 0 0"} << false;
    QTest::newRow("the root removed") << library << QByteArrayList{"v 0 0"} << false;
    QTest::newRow("a folder made from another") << library << QByteArrayList{"k 1 2"} << false;
    QTest::newRow("a folder step naming a file") << library << QByteArrayList{"v 1 1 a.mp3 b.mp3"} << false;
    QTest::newRow("a path as a file's name") << library << QByteArrayList{"s 0 1 a.mp3 Jazz/b.mp3"} << false;
}

void TestJournal::treeJournalsNameNothingOutsideTheTree()
{
    QFETCH(QByteArrayList, folders);
    QFETCH(QByteArrayList, steps);
    QFETCH(bool, read);
    QList<JournalFolder> table;
    for (const QByteArray &path : std::as_const(folders))
        table.append({path, path.isEmpty() ? QByteArray("1:2") : QByteArray()});
    QList<JournalEntry> entries;
    for (const QByteArray &step : std::as_const(steps)) {
        const QByteArrayList f = step.split(' ');
        const QByteArray from = f.value(3);
        JournalEntry e(entries.size(), f.at(0).at(0), 0, from, f.value(4), from, {});
        e.fromFolder = f.at(1).toInt();
        e.toFolder = f.at(2).toInt();
        entries.append(e);
    }
    const QString path = m_store->path() + QStringLiteral("/tree.journal");
    QString error;
    {
        Journal written;
        QVERIFY2(written.create(path, JournalKind::Rename, m_dir->path(), "1:2", table, entries,
                                QByteArray(entries.size(), EntryStatus::Pending), error),
                 qPrintable(error));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    Journal back;
    QCOMPARE(back.parse(text, error), read);
    if (!read)
        return;
    QCOMPARE(Journal::version(path), 5);
    JournalKind kind;
    char state = 0;
    QCOMPARE(Journal::inspectText(text, kind, state, error), Journal::Health::Sound);
    QCOMPARE(back.folders(), table);
    QCOMPARE(back.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const JournalEntry &e = back.entries().at(i);
        QCOMPARE(e.kind, entries.at(i).kind);
        QCOMPARE(e.fromFolder, entries.at(i).fromFolder);
        QCOMPARE(e.toFolder, entries.at(i).toFolder);
        QCOMPARE(e.from, entries.at(i).from);
        QCOMPARE(e.to, entries.at(i).to);
    }
}

// A batch across the tree under a folder is undone and recovered from there, with its folders:
// read as the folder's own journal, its moves would land in the wrong places, so nothing of it is
// applied and the person is told.
void TestJournal::treeJournalIsNotAppliedAsOneFolders()
{
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    RenameFs::Folder folder;
    QString error;
    QVERIFY(folder.open(m_dir->path(), error));
    Journal journal;
    JournalEntry e(0, 's', 0, "a.mp3", "b.mp3", "a.mp3", {});
    e.toFolder = 1;
    QVERIFY2(journal.create(JournalPathOf(m_dir->path(), store()), JournalKind::Rename, m_dir->path(),
                            folder.identity(), {{{}, folder.identity()}, {"Sub", {}}}, {e},
                            QByteArray(1, EntryStatus::Pending), error),
             qPrintable(error));
    const BatchResult result = Recover(m_dir->path(), store(), RecoverMode::Finish);
    QVERIFY(!result.ok);
    QCOMPARE(result.failure.error, BatchError::JournalDamaged);
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("a.mp3"))));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Sub"))));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
