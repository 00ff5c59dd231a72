// SPDX-License-Identifier: GPL-3.0-or-later
// A batch across a tree, run on real trees made in the test: folders made, files moved between
// folders (chains and swaps included), emptied folders removed, and what changed on disk after the
// plan (a folder swapped for a link, a file put in a folder to be removed) never leading a file out
// of the tree or a folder's contents away.
#include "files/FolderJob.h"
#include "files/rename/Journal.h"
#include "files/rename/RenameFs.h"
#include "files/tree/PlanTree.h"
#include "files/tree/RunTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// A tree as the test writes it: "a/" a folder, "a/b.mp3" a file holding its own path (and the
// folders above it).
bool make(const QString &root, const QString &line)
{
    if (line.endsWith(u'/'))
        return QDir(root).mkpath(line);
    const QString path = root + u'/' + line;
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(line.toUtf8()) > 0;
}

// Every entry under `root`: "a/" for a folder, "a/b.mp3=what it holds" for a file, "name->" for a link.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString path = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            found.append(path + QStringLiteral("->"));
        } else if (info.isDir()) {
            found.append(path + u'/');
        } else {
            QFile file(info.filePath());
            found.append(path + u'=' +
                         (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString()));
        }
    }
    found.sort();
    return found;
}

// One entry: "FOLDER|NAME|NEW NAME|TARGET FOLDERS" (target folders joined by "/"; empty: stays).
QList<TreeEntry> entriesOf(const QStringList &lines)
{
    QList<TreeEntry> entries;
    for (const QString &line : lines) {
        const QStringList f = line.split(u'|');
        TreeEntry entry;
        entry.folder = f.at(0);
        entry.name = f.at(1).toUtf8();
        entry.newName = f.at(2);
        if (!f.at(3).isEmpty())
            entry.folders = f.at(3).split(u'/');
        entries.append(entry);
    }
    return entries;
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

} // namespace

class TestRunTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void movesAcrossTheTree_data();
    void movesAcrossTheTree();
    void undoPutsTheTreeBack_data();
    void undoPutsTheTreeBack();
    void batchesInOneTreeWaitForEachOther();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_store;
    std::unique_ptr<QTemporaryDir> m_outside;
};

void TestRunTree::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_store->isValid() && m_outside->isValid());
}

void TestRunTree::movesAcrossTheTree_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("afterPlan"); // what changes between the plan and the run
    QTest::addColumn<QStringList>("tree");  // the tree afterwards
    QTest::addColumn<qsizetype>("moved");

    const QStringList library = list({"a.mp3", "b.mp3", "Old/c.mp3", "Old/Deep/d.mp3"});
    const QStringList intoFolders = list({"|a.mp3|01 A.mp3|Queen/Jazz", "|b.mp3|02 B.mp3|Queen",
                                          "Old|c.mp3|03 C.mp3|Queen/Jazz", "Old/Deep|d.mp3|04 D.mp3|Queen"});
    QTest::newRow("folders made, files moved in, emptied folders removed")
        << library << intoFolders << QString()
        << list({"Queen/", "Queen/02 B.mp3=b.mp3", "Queen/04 D.mp3=Old/Deep/d.mp3", "Queen/Jazz/",
                 "Queen/Jazz/01 A.mp3=a.mp3", "Queen/Jazz/03 C.mp3=Old/c.mp3"})
        << qsizetype(4);
    QTest::newRow("a folder that gained a file after the plan is kept")
        << library << intoFolders << QStringLiteral("add Old/Deep/new.txt")
        << list({"Old/", "Old/Deep/", "Old/Deep/new.txt=Old/Deep/new.txt", "Queen/", "Queen/02 B.mp3=b.mp3",
                 "Queen/04 D.mp3=Old/Deep/d.mp3", "Queen/Jazz/", "Queen/Jazz/01 A.mp3=a.mp3",
                 "Queen/Jazz/03 C.mp3=Old/c.mp3"})
        << qsizetype(4);
    QTest::newRow("two files swap folders")
        << list({"X/a.mp3", "Y/a.mp3"}) << list({"X|a.mp3|a.mp3|Y", "Y|a.mp3|a.mp3|X"}) << QString()
        << list({"X/", "X/a.mp3=Y/a.mp3", "Y/", "Y/a.mp3=X/a.mp3"}) << qsizetype(2);
    QTest::newRow("a chain across folders, the folder it leaves removed")
        << list({"X/1.mp3", "Y/1.mp3"}) << list({"X|1.mp3|1.mp3|Y", "Y|1.mp3|2.mp3|Y"}) << QString()
        << list({"Y/", "Y/1.mp3=X/1.mp3", "Y/2.mp3=Y/1.mp3"}) << qsizetype(2);
#ifndef Q_OS_WIN
    QTest::newRow("a folder swapped for a link after the plan")
        << list({"a.mp3", "Queen/"}) << list({"|a.mp3|01 A.mp3|Queen"}) << QStringLiteral("link Queen")
        << list({"Queen->", "Queen.real/", "a.mp3=a.mp3"}) << qsizetype(0);
#endif
}

void TestRunTree::movesAcrossTheTree()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, entries);
    QFETCH(QString, afterPlan);
    QFETCH(QStringList, tree);
    QFETCH(qsizetype, moved);
    const QString root = m_root->path();
    for (const QString &line : std::as_const(layout))
        QVERIFY2(make(root, line), qPrintable(line));

    const TreePlan plan = PlanTree(root, entriesOf(entries));
    for (const TreeItem &item : plan.items)
        QCOMPARE(item.item.status, RenameStatus::Rename);
    if (afterPlan.startsWith(QLatin1StringView("add ")))
        QVERIFY(make(root, afterPlan.mid(4)));
#ifndef Q_OS_WIN
    if (afterPlan.startsWith(QLatin1StringView("link "))) {
        const QString folder = root + u'/' + afterPlan.mid(5);
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".real")));
        QVERIFY(::symlink(QFile::encodeName(m_outside->path()).constData(), QFile::encodeName(folder).constData()) ==
                0);
    }
#endif

    const TreeBatchResult result = RunTree(plan, JournalStore{m_store->path()});
    QVERIFY(result.ok);
    QCOMPARE(result.moved, moved);
    QCOMPARE(treeOf(root), tree);
    QCOMPARE(treeOf(m_outside->path()), QStringList());
    // The batch ends complete, with nothing to recover: each step says what became of it.
    JournalKind kind;
    char state = 0;
    QString problem;
    QCOMPARE(Journal::inspect(TreeJournalPathOf(root, JournalStore{m_store->path()}), kind, state, problem),
             Journal::Health::Sound);
    QCOMPARE(state, moved > 0 ? JournalState::Complete : JournalState::Closed);
}

// Undone, a batch gives every file its old path back, makes the folders it removed again and removes
// those it made; a folder that gained a file since is kept, with the file.
void TestRunTree::undoPutsTheTreeBack_data()
{
    QTest::addColumn<QString>("afterRun");
    QTest::addColumn<QStringList>("tree");

    const QStringList before = list({"Old/", "Old/Deep/", "Old/Deep/d.mp3=Old/Deep/d.mp3", "Old/c.mp3=Old/c.mp3", "X/",
                                     "X/a.mp3=Y/a.mp3", "Y/", "Y/a.mp3=X/a.mp3", "a.mp3=a.mp3"});
    QTest::newRow("the whole tree back") << QString() << before;
    QStringList kept = before;
    kept << list({"Queen/", "Queen/Jazz/", "Queen/Jazz/new.txt=Queen/Jazz/new.txt"});
    kept.sort();
    QTest::newRow("a folder that gained a file is kept") << QStringLiteral("Queen/Jazz/new.txt") << kept;
}

void TestRunTree::undoPutsTheTreeBack()
{
    QFETCH(QString, afterRun);
    QFETCH(QStringList, tree);
    const QString root = m_root->path();
    for (const char *line : {"a.mp3", "Old/c.mp3", "Old/Deep/d.mp3", "X/a.mp3", "Y/a.mp3"})
        QVERIFY(make(root, QString::fromUtf8(line)));
    // X and Y hold each other's file at first: the batch swaps them back, a cycle across folders.
    QVERIFY(QDir(root).rename(QStringLiteral("X/a.mp3"), QStringLiteral("t.mp3")));
    QVERIFY(QDir(root).rename(QStringLiteral("Y/a.mp3"), QStringLiteral("X/a.mp3")));
    QVERIFY(QDir(root).rename(QStringLiteral("t.mp3"), QStringLiteral("Y/a.mp3")));
    const QStringList before = treeOf(root);
    const JournalStore store{m_store->path()};
    const TreePlan plan =
        PlanTree(root, entriesOf(list({"|a.mp3|01 A.mp3|Queen/Jazz", "Old|c.mp3|03 C.mp3|Queen",
                                       "Old/Deep|d.mp3|04 D.mp3|Queen", "X|a.mp3|a.mp3|Y", "Y|a.mp3|a.mp3|X"})));
    const TreeBatchResult run = RunTree(plan, store);
    QVERIFY(run.ok);
    QCOMPARE(run.moved, qsizetype(5));
    QVERIFY(TreeBatchStateOf(root, store).hasUndo);
    if (!afterRun.isEmpty())
        QVERIFY(make(root, afterRun));

    const TreeBatchResult undo = RecoverTree(root, store, RecoverMode::Rollback);
    QVERIFY(undo.ok);
    QCOMPARE(treeOf(root), tree);
    if (afterRun.isEmpty())
        QCOMPARE(treeOf(root), before);
    const TreeBatchState after = TreeBatchStateOf(root, store);
    QVERIFY(!after.hasUndo && !after.unfinished);
}

// A batch across a tree and a batch in one of its folders never run over each other: while one is
// unfinished, the other is refused, naming the folder where it must be recovered.
void TestRunTree::batchesInOneTreeWaitForEachOther()
{
    const QString root = m_root->path();
    const JournalStore store{m_store->path()};
    for (const char *line : {"a.mp3", "Old/c.mp3"})
        QVERIFY(make(root, QString::fromUtf8(line)));
    const QString old = root + QStringLiteral("/Old");
    const QList<TreeEntry> entries = entriesOf(list({"|a.mp3|01 A.mp3|Queen", "Old|c.mp3|03 C.mp3|Queen"}));

    // A batch in Old cut short: its journal says running.
    {
        RenameFs::Folder folder;
        QString error;
        QVERIFY(folder.open(old, error));
        Journal journal;
        QVERIFY2(journal.create(JournalPathOf(old, store), JournalKind::Rename, old, folder.identity(),
                                {{0, 's', 0, "c.mp3", "d.mp3", "c.mp3", {}}}, QByteArray(1, EntryStatus::Pending),
                                error),
                 qPrintable(error));
    }
    const QStringList before = treeOf(root);
    const TreeBatchResult waiting = RunTree(PlanTree(root, entries), store);
    QVERIFY(!waiting.ok);
    QCOMPARE(waiting.failure.error, BatchError::Unfinished);
    QVERIFY2(waiting.failure.folder.endsWith(QStringLiteral("Old")), qPrintable(waiting.failure.folder));
    QCOMPARE(treeOf(root), before);
    QVERIFY(!TreeBatchStateOf(root, store).unfinished);
    QVERIFY(QFile::remove(JournalPathOf(old, store)));

    // The tree's batch cut short: a batch in Old waits for it to be recovered at the root.
    QVERIFY(RunTree(PlanTree(root, entries), store).ok);
    QVERIFY(make(root, QStringLiteral("Queen/x.mp3")));
    {
        QFile journal(TreeJournalPathOf(root, store));
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QByteArray text = journal.readAll();
        QVERIFY(text.contains("\nstate C\n") || text.contains("state C"));
        text.replace("state C", "state R");
        QVERIFY(journal.seek(0) && journal.write(text) == text.size());
    }
    QVERIFY(TreeBatchStateOf(root, store).unfinished);
    const QString queen = root + QStringLiteral("/Queen");
    FileList files;
    files.append({QByteArray("x.mp3"), true});
    PreviewList preview;
    preview.append(QStringLiteral("y.mp3"));
    const BatchResult inQueen = RunRename(FolderJob(queen).plan(files, preview), store);
    QVERIFY(!inQueen.ok);
    QCOMPARE(inQueen.failure.error, BatchError::Unfinished);
    QVERIFY(QFile::exists(queen + QStringLiteral("/x.mp3")));
}

QTEST_GUILESS_MAIN(TestRunTree)
#include "tst_runtree.moc"
