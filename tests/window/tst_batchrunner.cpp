// SPDX-License-Identifier: GPL-3.0-or-later
// The runner of the window's work beside the GUI thread: which checks of a preview are reported,
// and how a batch's progress and result come back.

#include "window/BatchRunner.h"

#include "files/FolderJob.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The files of `names`, made in `folder` and listed there, every one ticked.
FileList listed(const QTemporaryDir &folder, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(QDir(folder.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
    }
    return FolderJob(folder.path(), false).list(QStringLiteral("*.mp3")).listing.files;
}

QStringList newNames(const QVariant &plan)
{
    QStringList names;
    for (const RenameItem &item : plan.value<RenamePlan>().items)
        names.append(item.toName());
    return names;
}

} // namespace

class TstBatchRunner final : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheNewestCheckIsReported();
    void checkAfterADropAndAtTheEnd();
    void batchProgressAndResult();
    void onlyTheNewestLookAnswers();
};

void TstBatchRunner::onlyTheNewestCheckIsReported()
{
    QTemporaryDir folder;
    const FileList files = listed(folder, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    QCOMPARE(files.size(), 2);
    BatchRunner runner;
    QSignalSpy checked(&runner, &BatchRunner::planChecked);
    // The first runs at once; the second waits for it and is overtaken by the third.
    for (const QString &prefix : {QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3 ")})
        runner.checkPlan(folder.path(), files, {prefix + u"a.mp3", prefix + u"b.mp3"});
    QVERIFY(checked.wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(checked.count(), 1);
    QCOMPARE(newNames(checked.constFirst().constFirst()), (QStringList{u"3 a.mp3"_qs, u"3 b.mp3"_qs}));
}

void TstBatchRunner::checkAfterADropAndAtTheEnd()
{
    QTemporaryDir folder;
    const FileList files = listed(folder, {QStringLiteral("a.mp3")});
    auto runner = std::make_unique<BatchRunner>();
    QSignalSpy checked(runner.get(), &BatchRunner::planChecked);
    runner->checkPlan(folder.path(), files, {u"x.mp3"_qs});
    runner->dropChecks(); // a new preview is shown
    // The checks asked for after it still count.
    runner->checkPlan(folder.path(), files, {u"y.mp3"_qs});
    QVERIFY(checked.wait(10000));
    QCOMPARE(newNames(checked.constFirst().constFirst()), QStringList{u"y.mp3"_qs});

    // The runner goes while a check is in flight: it waits for the check, and reports nothing.
    runner->checkPlan(folder.path(), files, {u"z.mp3"_qs});
    runner->dropChecks();
    runner.reset();
    QCoreApplication::processEvents();
    QCOMPARE(checked.count(), 1);
}

void TstBatchRunner::batchProgressAndResult()
{
    BatchRunner runner;
    QSignalSpy progress(&runner, &BatchRunner::batchProgress);
    QSignalSpy finished(&runner, &BatchRunner::batchFinished);
    runner.startBatch(
        [](const RenameProgress &report) {
            // The batch finds it has more to do than first thought: the new total shows at once.
            for (qsizetype done = 0; done <= 10; ++done)
                report(done, 10, BatchStage::Moving);
            // Waiting for the disk shows at once, however soon after the last report.
            report(10, 10, BatchStage::Syncing);
            BatchResult result;
            result.ok = true;
            result.moved = 10;
            return result;
        },
        5);
    QVERIFY(runner.isBatchRunning());
    QVERIFY(finished.wait(10000));
    QVERIFY(!runner.isBatchRunning());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.constFirst().constFirst().value<BatchResult>().moved, 10);
    // Delivered on the GUI thread before the result: at least the first report with its new total.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.constFirst().at(0).value<qsizetype>(), 0);
    QCOMPARE(progress.constFirst().at(1).value<qsizetype>(), 10);
    QCOMPARE(progress.constLast().at(2).value<BatchStage>(), BatchStage::Syncing);
}

void TstBatchRunner::onlyTheNewestLookAnswers()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir journals;
    QCOMPARE(listed(first, {QStringLiteral("a.mp3")}).size(), 1);
    QCOMPARE(listed(second, {QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}).size(), 2);
    const JournalStore store{journals.path()};
    BatchRunner runner;
    QStringList answers;
    const auto answer = [&answers](const QString &who) {
        return [&answers, who](const FolderLook &look) {
            QStringList names;
            if (look.listing) {
                for (const FileEntry &entry : look.listing->listing.files)
                    names.append(entry.name());
            }
            answers.append(who + u':' + names.join(u','));
        };
    };
    // Asked one after the other, as quick changes of folder ask: whichever ends first, only the
    // last is answered. A look at the journal alone lists nothing.
    runner.lookAt(first.path(), QString(), store, answer(u"first"_qs));
    runner.lookAt(second.path(), QString(), store, answer(u"second"_qs));
    runner.lookAt(second.path(), std::nullopt, store, answer(u"journal"_qs));
    QVERIFY(runner.isLooking());
    QVERIFY(QTest::qWaitFor([&runner] { return !runner.isLooking(); }, 10000));
    QTest::qWait(200); // time for an overtaken answer to arrive, were it given
    QCOMPARE(answers, QStringList{u"journal:"_qs});

    runner.lookAt(second.path(), QString(), store, answer(u"again"_qs));
    QVERIFY(QTest::qWaitFor([&runner] { return !runner.isLooking(); }, 10000));
    QCOMPARE(answers.constLast(), u"again:b.mp3,c.mp3"_qs);
}

QTEST_GUILESS_MAIN(TstBatchRunner)
#include "tst_batchrunner.moc"
