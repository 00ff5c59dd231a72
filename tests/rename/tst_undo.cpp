// SPDX-License-Identifier: GPL-3.0-or-later
// Undo of the last batch in a folder: every file still under its new name goes back; a file
// changed since is reported and left alone.

#include "RenameTestFiles.h"

#include "files/rename/BatchRename.h"
#include "files/rename/RenameFs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void undo_data();
    void undo();
    void onlyTheLastBatchAndOnlyOnce();
    void nothingToUndo();

private:
    JournalStore store() const { return {m_store->path()}; }
    QString path(const char *name) const { return m_dir->path() + u'/' + QLatin1StringView(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_store;
};

void TestUndo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QTemporaryDir>();
}

// The batch renames a->b, b->a (a swap), c->d, e->f, x->y; then `meddle` changes the folder.
void TestUndo::undo_data()
{
    QTest::addColumn<QString>("meddle");
    QTest::addColumn<QStringList>("statuses"); // undo items in list order of the batch
    QTest::addColumn<QStringList>("after");

    QTest::newRow("everything goes back") << QString() << list({"renamed", "renamed", "renamed", "renamed", "renamed"})
                                          << list({"a=a", "b=b", "c=c", "e=e", "x=x"});
    QTest::newRow("file renamed since") << QStringLiteral("rename d")
                                        << list({"renamed", "renamed", "refused:ChangedSince", "renamed", "renamed"})
                                        << list({"a=a", "b=b", "d2=c", "e=e", "x=x"});
    QTest::newRow("file deleted since") << QStringLiteral("delete f")
                                        << list({"renamed", "renamed", "renamed", "refused:ChangedSince", "renamed"})
                                        << list({"a=a", "b=b", "c=c", "x=x"});
    QTest::newRow("file replaced by another of the same name")
        << QStringLiteral("replace f") << list({"renamed", "renamed", "renamed", "refused:ChangedSince", "renamed"})
        << list({"a=a", "b=b", "c=c", "f=new f", "x=x"});
    QTest::newRow("file deleted and made anew under its new name")
        << QStringLiteral("recreate f") << list({"renamed", "renamed", "renamed", "refused:ChangedSince", "renamed"})
        << list({"a=a", "b=b", "c=c", "f=new f", "x=x"});
    QTest::newRow("old name taken since")
        << QStringLiteral("create c") << list({"renamed", "renamed", "refused:TargetExists", "renamed", "renamed"})
        << list({"a=a", "b=b", "c=new c", "d=c", "e=e", "x=x"});
    QTest::newRow("half of a swap changed")
        << QStringLiteral("rename a") << list({"renamed", "refused:ChangedSince", "renamed", "renamed", "renamed"})
        << list({"a=a", "a2=b", "c=c", "e=e", "x=x"});
}

void TestUndo::undo()
{
    QFETCH(QString, meddle);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, after);

    for (const char *name : {"a", "b", "c", "e", "x"})
        QVERIFY(makeFile(m_dir->path(), name));
    const RenamePlan plan =
        planFor(m_dir->path(), checkedList({"a", "b", "c", "e", "x"}), list({"b", "a", "d", "f", "y"}));
    QVERIFY(RunRename(plan, store()).ok);
    QVERIFY(BatchStateOf(m_dir->path(), store()).hasUndo);

    if (meddle == QLatin1StringView("rename d"))
        QVERIFY(QFile::rename(path("d"), path("d2")));
    if (meddle == QLatin1StringView("rename a"))
        QVERIFY(QFile::rename(path("a"), path("a2")));
    if (meddle == QLatin1StringView("delete f"))
        QVERIFY(QFile::remove(path("f")));
    if (meddle == QLatin1StringView("replace f")) {
        // Made before the old one goes, so it cannot get the same identity back.
        QVERIFY(makeFile(m_dir->path(), "f.new", "new f"));
        QVERIFY(replaceByRename(m_dir->path(), "f.new", "f"));
    }
    if (meddle == QLatin1StringView("recreate f")) {
        // The file system may hand the freed number straight to the new file, so the number
        // alone cannot tell them apart; its birth time can, where the file system keeps one.
        QVERIFY(QFile::remove(path("f")));
        QVERIFY(makeFile(m_dir->path(), "f", "new f"));
        if (RenameFs::BirthTimeOf(path("f")) < 0)
            QSKIP("this file system keeps no birth times");
    }
    if (meddle == QLatin1StringView("create c"))
        QVERIFY(makeFile(m_dir->path(), "c", "new c"));

    const BatchResult result = UndoLastBatch(m_dir->path(), store());
    QVERIFY2(result.ok, qPrintable(errorText(result)));
    QCOMPARE(statusTexts(result.items), statuses);
    QCOMPARE(contentLines(m_dir->path()), after);
    QVERIFY(!BatchStateOf(m_dir->path(), store()).hasUndo);
    QVERIFY(!FindUnfinished(m_dir->path(), store()));
}

void TestUndo::onlyTheLastBatchAndOnlyOnce()
{
    QVERIFY(makeFile(m_dir->path(), "a"));
    QVERIFY(RunRename(planFor(m_dir->path(), checkedList({"a"}), list({"b"})), store()).ok);
    QVERIFY(RunRename(planFor(m_dir->path(), checkedList({"b"}), list({"c"})), store()).ok);
    // A batch with nothing to rename leaves the last real one to undo.
    QVERIFY(RunRename(planFor(m_dir->path(), checkedList({"c"}), list({"c"})), store()).ok);

    const BatchResult undone = UndoLastBatch(m_dir->path(), store());
    QVERIFY(undone.ok);
    QCOMPARE(namesIn(m_dir->path()), QSet<QByteArray>{"b"});
    const BatchResult again = UndoLastBatch(m_dir->path(), store());
    QVERIFY(!again.ok);
    QVERIFY(again.failure.error == BatchError::NothingToUndo);
    QCOMPARE(namesIn(m_dir->path()), QSet<QByteArray>{"b"});
}

void TestUndo::nothingToUndo()
{
    QVERIFY(!BatchStateOf(m_dir->path(), store()).hasUndo);
    const BatchResult result = UndoLastBatch(m_dir->path(), store());
    QVERIFY(!result.ok);
    QVERIFY(result.failure.error == BatchError::NothingToUndo);
    QVERIFY(!UndoLastBatch(QStringLiteral("/no/such/folder"), store()).ok);
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
