// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming on a case-insensitive file system without atomic no-replace renames or hard links:
// an exFAT image mounted through FUSE. Skips, saying why, where the machine cannot mount one.

#include "BothPlans.h"
#include "RenameTestUtil.h"
#include "TaggedFiles.h"

#include "files/rename/BatchRename.h"

#include <QDir>
#include <QFile>

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace RenameTest;

class TestRenameExfat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void plansWithTheFileSystemsRules_data();
    void plansWithTheFileSystemsRules();
    void swapThatDiffersInCaseRuns();
    void renamesWithoutOverwriting();
    void caseOnlyRenameAndUndo();
    void undoLeavesAnotherFileAlone_data();
    void undoLeavesAnotherFileAlone();
    void killedBatchRecoveredByNames_data();
    void killedBatchRecoveredByNames();
    void tagsCleanedForWindowsNames();

private:
    JournalStore store() const { return {m_store.path()}; }

    QTemporaryDir m_work;
    QTemporaryDir m_store;
    ExfatMount m_exfat;
    QString m_mount;
};

void TestRenameExfat::initTestCase()
{
    const QString why = m_exfat.mount(m_work.path());
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    m_mount = m_exfat.path();
}

void TestRenameExfat::init()
{
    removeAllIn(m_mount);
}

// What this file system cannot do is found while planning, with the real reason, so a preview
// that says "rename" with exit status 0 is not contradicted by the rename itself.
void TestRenameExfat::plansWithTheFileSystemsRules_data()
{
    QTest::addColumn<QStringList>("others"); // files in the folder that are not renamed
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("expected");

    const QString e200(200, QChar(0xE9)); // 400 bytes in UTF-8, 200 UTF-16 units
    const QString x252(252, u'x');
    QTest::newRow("two new names that differ only in case")
        << QStringList() << list({"aFoo.mp3", "bfoo.mp3"}) << list({"Foo.mp3", "foo.mp3"})
        << list({"rename", "refused:DuplicateTarget"});
    QTest::newRow("new name held by another file in another case")
        << list({"Keep.mp3"}) << list({"a.mp3"}) << list({"keep.mp3"}) << list({"refused:TargetExists"});
    QTest::newRow("case-only change of one file")
        << QStringList() << list({"song.mp3"}) << list({"Song.mp3"}) << list({"rename"});
    QTest::newRow("colon") << QStringList() << list({"a.mp3"}) << list({"a: b.mp3"}) << list({"refused:Unstorable"});
    QTest::newRow("question mark") << QStringList() << list({"a.mp3"}) << list({"a?.mp3"})
                                   << list({"refused:Unstorable"});
    QTest::newRow("backslash") << QStringList() << list({"a.mp3"}) << list({"a\\b.mp3"})
                               << list({"refused:Unstorable"});
    QTest::newRow("control character") << QStringList() << list({"a.mp3"}) << list({"a\x01.mp3"})
                                       << list({"refused:Unstorable"});
    QTest::newRow("dot at the end") << QStringList() << list({"a.mp3"}) << list({"a."}) << list({"refused:BadEnding"});
    QTest::newRow("space at the end") << QStringList() << list({"a.mp3"}) << list({"a.mp3 "})
                                      << list({"refused:BadEnding"});
    QTest::newRow("device name") << QStringList() << list({"a.mp3"}) << list({"con.mp3"})
                                 << list({"refused:DeviceName"});
    QTest::newRow("device name, other case, with a space")
        << QStringList() << list({"a.mp3"}) << list({"Com1 .mp3"}) << list({"refused:DeviceName"});
    QTest::newRow("200 accented letters are 204 units, not 404 bytes")
        << QStringList() << list({"a.mp3"}) << QStringList{e200 + u".mp3"} << list({"rename"});
    QTest::newRow("256 units") << QStringList() << list({"a.mp3"}) << QStringList{x252 + u".mp3"}
                               << list({"refused:TooLong"});
}

void TestRenameExfat::plansWithTheFileSystemsRules()
{
    QFETCH(QStringList, others);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QFETCH(QStringList, expected);
    for (const QString &name : others + from)
        QVERIFY(makeFile(m_mount, FileName::encode(name)));
    QList<QByteArray> names;
    for (const QString &name : from)
        names.append(FileName::encode(name));
    const RenamePlan plan = planFor(m_mount, checkedList(names), to);
    QCOMPARE(statusTexts(plan.items), expected);

    // What the plan allows, the file system takes.
    const BatchResult result = RunRename(plan, store());
    QVERIFY2(result.ok, qPrintable(errorText(result)));
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        const RenameItem &item = result.items.at(i);
        if (expected.at(i) == QLatin1StringView("rename"))
            QCOMPARE(item.status, RenameStatus::Renamed);
        else
            QCOMPARE(item.status, RenameStatus::Refused);
    }
    QVERIFY(!anyTemporaryName(m_mount));
}

// Two files that trade names in another case: to this file system the names are each other's, so
// the pair is a swap and passes through a temporary name.
void TestRenameExfat::swapThatDiffersInCaseRuns()
{
    QVERIFY(makeFile(m_mount, "a.mp3") && makeFile(m_mount, "b.mp3"));
    const RenamePlan plan = planFor(m_mount, checkedList({"a.mp3", "b.mp3"}), list({"B.mp3", "A.mp3"}));
    QCOMPARE(statusTexts(plan.items), list({"rename", "rename"}));
    const BatchResult result = RunRename(plan, store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed", "renamed"}));
    QCOMPARE(contentLines(m_mount), list({"A.mp3=b.mp3", "B.mp3=a.mp3"}));
}

void TestRenameExfat::renamesWithoutOverwriting()
{
    for (const char *name : {"a.mp3", "b.mp3", "plain.mp3", "k.mp3", "keep.mp3"})
        QVERIFY(makeFile(m_mount, name));
    // "KEEP.mp3" is "keep.mp3" to this file system: the rename must fail, not replace it.
    const RenamePlan plan = planFor(m_mount, checkedList({"a.mp3", "b.mp3", "plain.mp3", "k.mp3"}),
                                    list({"b.mp3", "a.mp3", "new.mp3", "KEEP.mp3"}));
    const BatchResult result = RunRename(plan, store());
    QVERIFY(result.ok);
    QCOMPARE(result.items.at(0).status, RenameStatus::Renamed);
    QCOMPARE(result.items.at(1).status, RenameStatus::Renamed);
    QCOMPARE(result.items.at(2).status, RenameStatus::Renamed);
    QVERIFY(result.items.at(3).status == RenameStatus::Refused || result.items.at(3).status == RenameStatus::Failed);
    QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a.mp3", "b.mp3"},
                                                                {"b.mp3", "a.mp3"},
                                                                {"new.mp3", "plain.mp3"},
                                                                {"k.mp3", "k.mp3"},
                                                                {"keep.mp3", "keep.mp3"}}));
}

void TestRenameExfat::caseOnlyRenameAndUndo()
{
    QVERIFY(makeFile(m_mount, "song title.mp3"));
    const RenamePlan plan = planFor(m_mount, checkedList({"song title.mp3"}), list({"Song Title.mp3"}));
    QCOMPARE(statusTexts(plan.items), list({"rename"}));
    QVERIFY(plan.items.at(0).viaTemporary); // the same file answers to both names here

    const BatchResult result = RunRename(plan, store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed"}));
    QCOMPARE(namesIn(m_mount), QSet<QByteArray>{"Song Title.mp3"});
    QCOMPARE(contentOf(m_mount, "Song Title.mp3"), QByteArray("song title.mp3"));

    const BatchResult undone = UndoLastBatch(m_mount, store());
    QVERIFY2(undone.ok, qPrintable(errorText(undone)));
    QCOMPARE(statusTexts(undone.items), list({"renamed"}));
    QCOMPARE(namesIn(m_mount), QSet<QByteArray>{"song title.mp3"});
}

// This file system gives every file the same inode number, so a file cannot be known by it. After
// a batch, the file under a new name is replaced by another: undo must leave that one alone, told
// apart by its size or its modification time.
void TestRenameExfat::undoLeavesAnotherFileAlone_data()
{
    QTest::addColumn<QByteArray>("content"); // of the file put under the new name
    QTest::addColumn<bool>("backdated");     // its modification time set to that of the old file
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QMap<QByteArray, QByteArray>>("after");

    QTest::newRow("another size") << QByteArray("another file") << true << list({"refused:ChangedSince"})
                                  << QMap<QByteArray, QByteArray>{{"b.mp3", "another file"}, {"keep.mp3", "a.mp3"}};
    QTest::newRow("same size, another time") << QByteArray("12345") << false << list({"refused:ChangedSince"})
                                             << QMap<QByteArray, QByteArray>{{"b.mp3", "12345"}, {"keep.mp3", "a.mp3"}};
    QTest::newRow("the renamed file itself")
        << QByteArray() << false << list({"renamed"}) << QMap<QByteArray, QByteArray>{{"a.mp3", "a.mp3"}};
}

void TestRenameExfat::undoLeavesAnotherFileAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, backdated);
    QFETCH(QStringList, statuses);
    using Contents = QMap<QByteArray, QByteArray>;
    QFETCH(Contents, after);

    QVERIFY(makeFile(m_mount, "a.mp3"));
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, pathOf(m_mount, "a.mp3").constData(), old, 0) == 0);
    QVERIFY(RunRename(planFor(m_mount, checkedList({"a.mp3"}), list({"b.mp3"})), store()).ok);
    if (!content.isNull()) {
        QCOMPARE(::rename(pathOf(m_mount, "b.mp3").constData(), pathOf(m_mount, "keep.mp3").constData()), 0);
        QVERIFY(makeFile(m_mount, "b.mp3", content));
        const time_t when = backdated ? 1000000000 : 1500000000;
        const struct timespec other[2] = {{when, 0}, {when, 0}};
        QVERIFY(::utimensat(AT_FDCWD, pathOf(m_mount, "b.mp3").constData(), other, 0) == 0);
    }

    const BatchResult undone = UndoLastBatch(m_mount, store());
    QVERIFY2(undone.ok, qPrintable(errorText(undone)));
    QCOMPARE(statusTexts(undone.items), statuses);
    QCOMPARE(contentsIn(m_mount), after);
}

// Killed at each move of a cycle and a plain rename, then finished or rolled back: with no
// identities to go by, recovery reads the names. Here a move claims the new name with an empty file,
// then renames over it with renameat (the journal is put in place with rename, not counted): killed
// right after the k-th renameat, the batch has made k moves.
void TestRenameExfat::killedBatchRecoveredByNames_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<RecoverMode>("mode");
    for (int k = 1; k <= 4; ++k) {
        QTest::addRow("killed after move %d, finish", k) << k << RecoverMode::Finish;
        QTest::addRow("killed after move %d, rollback", k) << k << RecoverMode::Rollback;
    }
}

void TestRenameExfat::killedBatchRecoveredByNames()
{
    QFETCH(int, killAfter);
    QFETCH(RecoverMode, mode);
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the batch at an exact move (apt-get install strace)");
    for (const char *name : {"a", "b", "c", "d"})
        QVERIFY(makeFile(m_mount, name));
    const QString pairs = m_work.path() + QStringLiteral("/pairs");
    {
        QFile f(pairs);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a\tb\nb\tc\nc\ta\nd\te\n");
    }
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const TracedRun killed = runTraced(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/rename_helper"),
                                       {m_mount, pairs}, env, afterCall("renameat", killAfter));
    QVERIFY2(killed.killed, qPrintable(killed.problem + QString::fromLocal8Bit(killed.err)));

    const JournalStore journals{data.path() + QStringLiteral("/velmora")};
    QVERIFY(FindUnfinished(m_mount, journals));
    const BatchResult recovered = Recover(m_mount, journals, mode);
    QVERIFY2(recovered.ok, qPrintable(errorText(recovered)));
    QVERIFY(!FindUnfinished(m_mount, journals));
    if (mode == RecoverMode::Finish)
        QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a", "c"}, {"b", "a"}, {"c", "b"}, {"e", "d"}}));
    else
        QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));
}

// A name made from tags suits the file system it goes on: here the characters Windows keeps out of
// names are replaced, and its device names refused, as they would be on Windows, though the
// program runs on Linux. The window's
// preview and the command-line tool's plan agree, and the rename goes through.
void TestRenameExfat::tagsCleanedForWindowsNames()
{
    // The first title is cleaned; the second would be a device's name there, and is refused.
    const QString cleaned = QStringLiteral("Why_ _Live__ _a_b_ _1_.mp3");
    const std::pair<const char *, QString> made[] = {{"01.mp3", QStringLiteral("Why? \"Live\": <a|b> *1*")},
                                                     {"02.mp3", QStringLiteral("CON")}};
    for (const auto &[name, title] : made) {
        QFile file(QDir(m_mount).filePath(QLatin1StringView(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = TaggedFiles::mp3({{"TIT2", title}});
        QCOMPARE(file.write(bytes), bytes.size());
    }
    RuleSettings rules;
    rules.set(u"tags", true, {QStringLiteral("%title%")});

    const BothPlans plans = PlanBothWays(m_mount, QStringLiteral("*.mp3"), rules);
    QVERIFY2(plans.error.isEmpty(), qPrintable(plans.error));
    for (const RenamePlan *plan : {&plans.fromPreview, &plans.direct}) {
        QCOMPARE(plan->items.size(), 2);
        QCOMPARE(plan->items.at(0).status, RenameStatus::Rename);
        QCOMPARE(plan->items.at(0).toName(), cleaned);
        QCOMPARE(plan->items.at(1).status, RenameStatus::Refused);
        QCOMPARE(plan->items.at(1).reason, RenameReason::DeviceName);
    }
    const BatchResult result = RunRename(plans.direct, store());
    QVERIFY(result.ok);
    QCOMPARE(result.moved, 1);
    QCOMPARE(namesIn(m_mount), (QSet<QByteArray>{cleaned.toUtf8(), "02.mp3"}));
}

QTEST_GUILESS_MAIN(TestRenameExfat)
#include "tst_rename_exfat.moc"
