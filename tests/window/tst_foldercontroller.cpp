// SPDX-License-Identifier: GPL-3.0-or-later
// The work on a folder without the window: what the controller lets the window do and when, the
// order of a batch's signals, when a Convert reads the rules, and what it tells the user. It runs
// without a GUI application, on real temporary folders, with every dialog answered in advance.

#include "PresetDialogs.h"
#include "TaggedFiles.h"

#include "window/FolderController.h"
#include "window/FolderModel.h"

#include "files/rename/Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QStringList filesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool touch(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

bool writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

RuleSettings only(QStringView rule)
{
    RuleSettings rules;
    rules.set(rule, true);
    return rules;
}

// A controller on a folder, with its own journal folder and preset dialogs.
struct Controlled
{
    explicit Controlled(const QString &folder) : controller(JournalStore{journals.path()}, model)
    {
        controller.setDialogs(dialogs, nullptr);
        controller.setLanguage(Language::En);
        controller.setFolder(folder);
    }

    // Lists the folder and waits for the listing.
    bool relist(const QString &filter, FolderController::Offer offer = FolderController::Offer::Recovery)
    {
        QSignalSpy listed(&controller, &FolderController::folderListed);
        controller.relist(filter, offer);
        return !listed.isEmpty() || listed.wait(10000);
    }

    QStringList listed() const
    {
        QStringList names;
        for (const FileEntry &entry : model.files())
            names.append(entry.name());
        return names;
    }

    // Runs `start` and waits for the batch it starts to be told; false when none ends.
    template <typename F> bool batch(F start)
    {
        QSignalSpy finished(&controller, &FolderController::batchFinished);
        start();
        return !finished.isEmpty() || finished.wait(10000);
    }

    QTemporaryDir journals;
    FolderModel model;
    PresetDialogs dialogs;
    FolderController controller;
};

} // namespace

class TstFolderController final : public QObject
{
    Q_OBJECT

private slots:
    void convertAndUndo();
    void whatTheUserIsTold_data();
    void whatTheUserIsTold();
    void tagsReadBesideTheWindow();
    void stoppedTagReadShowsAndRenamesNothing();
};

// What the window may do before, during and after a listing, a Convert and its undo, and that the
// rules of a Convert are read once, after the journal has been looked at.
void TstFolderController::convertAndUndo()
{
    QTemporaryDir music;
    QVERIFY(touch(music.path(), {QStringLiteral("b.mp3"), QStringLiteral("a.mp3"), QStringLiteral("c.txt")}));
    Controlled c(music.path());
    FolderController &ctl = c.controller;
    QVERIFY(ctl.isIdle() && !ctl.isBusy() && ctl.inputsEnabled() && !ctl.canUndo());

    // An empty filter lists by the default, and says so to the filter field.
    QSignalSpy filters(&ctl, &FolderController::filterListed);
    QSignalSpy listed(&ctl, &FolderController::folderListed);
    ctl.relist(QString(), FolderController::Offer::Recovery);
    // While the folder is read the inputs stay open, but no command on the list may run.
    QVERIFY(ctl.isLooking() && ctl.isBusy() && !ctl.isIdle() && ctl.inputsEnabled());
    QVERIFY(listed.wait(10000));
    QCOMPARE(filters.count(), 1);
    QCOMPARE(filters.constFirst().constFirst().toString(), DefaultFilter());
    QCOMPARE(c.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QVERIFY(ctl.isIdle() && !ctl.isBusy() && !ctl.canUndo());

    // The rules are read once the journal has been looked at, not when Convert is asked for.
    int rulesRead = 0;
    bool readWhileLooking = false;
    QList<QString> order;
    auto watch = std::make_unique<QObject>(); // the Convert's signals; the undo's are not looked at
    connect(&ctl, &FolderController::batchStarted, watch.get(), [&] {
        order.append(QStringLiteral("started"));
        QVERIFY(ctl.isBatchRunning() && ctl.isBusy() && !ctl.inputsEnabled() && !ctl.isIdle() && !ctl.canUndo());
    });
    connect(&ctl, &FolderController::batchEnded, watch.get(), [&] {
        order.append(QStringLiteral("ended"));
        QVERIFY(!ctl.isBatchRunning() && ctl.inputsEnabled());
        QCOMPARE(c.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")})); // not relisted yet
    });
    connect(&ctl, &FolderController::batchFinished, watch.get(), [&] { order.append(QStringLiteral("finished")); });
    QVERIFY(c.batch([&] {
        ctl.convert(QStringLiteral("*.mp3"), [&] {
            ++rulesRead;
            readWhileLooking = ctl.isLooking();
            return only(u"capitalise");
        });
        QCOMPARE(rulesRead, 0);
        // Nothing else starts while the journal is looked at.
        ctl.undo(QStringLiteral("*.mp3"));
        ctl.convert(QStringLiteral("*.mp3"), [&] {
            ++rulesRead;
            return only(u"capitalise");
        });
    }));
    QCOMPARE(rulesRead, 1);
    QVERIFY(!readWhileLooking);
    QCOMPARE(order, (QList<QString>{QStringLiteral("started"), QStringLiteral("ended"), QStringLiteral("finished")}));
    QCOMPARE(filesOnDisk(music.path()),
             (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3"), QStringLiteral("c.txt")}));
    QCOMPARE(c.listed(), (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}));
    QVERIFY(ctl.canUndo());
    QVERIFY(c.dialogs.informs.isEmpty());
    watch.reset();

    QVERIFY(c.batch([&] { ctl.undo(QStringLiteral("*.mp3")); }));
    QCOMPARE(filesOnDisk(music.path()),
             (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.txt")}));
    QCOMPARE(c.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QVERIFY(!ctl.canUndo());
    QVERIFY(c.dialogs.informs.isEmpty());
}

// What the controller tells the user, and that nothing is renamed where it says no batch may run.
void TstFolderController::whatTheUserIsTold_data()
{
    QTest::addColumn<QString>("setup");  // what is wrong with the folder
    QTest::addColumn<QString>("action"); // relist, convert, undo
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textHas"); // %journal: the journal's path
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("rulesRead");

    QTest::newRow("a piece naming another folder")
        << QStringLiteral("plain") << QStringLiteral("relist:../*.mp3") << Tr(Language::En, Text::PatternTitle)
        << QStringLiteral("../*.mp3") << 0 << false;
    QTest::newRow("a folder that cannot be listed")
        << QStringLiteral("gone") << QStringLiteral("relist:*.mp3") << Tr(Language::En, Text::FolderErrorTitle)
        << QStringLiteral("gone") << 0 << false;
    QTest::newRow("nothing to undo") << QStringLiteral("plain") << QStringLiteral("undo")
                                     << Tr(Language::En, Text::UndoTitle) << Tr(Language::En, Text::UndoNothing) << 0
                                     << false;
    QTest::newRow("a refused row is summed up")
        << QStringLiteral("taken") << QStringLiteral("convert") << Tr(Language::En, Text::SummaryTitle)
        << QStringLiteral("0 of 1 files") << 1 << true;
    // A journal that cannot be read stops Convert before the rules are even read.
    QTest::newRow("a damaged journal, then Convert")
        << QStringLiteral("damaged") << QStringLiteral("convert") << Tr(Language::En, Text::RecoverTitle)
        << QStringLiteral("%journal") << 1 << false;
}

void TstFolderController::whatTheUserIsTold()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, textHas);
    QFETCH(int, lines);
    QFETCH(bool, rulesRead);

    QTemporaryDir parent;
    const QString music = parent.filePath(setup);
    QVERIFY(QDir().mkpath(music));
    // "taken": a_b.mp3 would become a b.mp3, which is there already.
    QVERIFY(touch(music, setup == u"taken" ? QStringList{QStringLiteral("a_b.mp3"), QStringLiteral("a b.mp3")}
                                           : QStringList{QStringLiteral("a_b.mp3")}));
    Controlled c(music);
    if (setup == u"damaged") {
        QVERIFY(touch(music, {QStringLiteral(".velmora-tmp-1-0")}));
        const JournalStore store{c.journals.path()};
        QFile journal(JournalPathOf(music, store));
        textHas = QDir::toNativeSeparators(journal.fileName());
        QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write("velmora-journal 3\nstate R\nkind r\nbat") > 0);
    }
    const QStringList before = filesOnDisk(music);
    if (setup == u"gone")
        QVERIFY(QDir(music).removeRecursively());

    bool read = false;
    if (action.startsWith(u"relist:")) {
        QVERIFY(c.relist(action.mid(7)));
    } else {
        QVERIFY(c.relist(QStringLiteral("*.mp3"), FolderController::Offer::Nothing));
        QVERIFY(c.dialogs.informs.isEmpty());
        QSignalSpy finished(&c.controller, &FolderController::batchFinished);
        if (action == u"undo") {
            c.controller.undo(QStringLiteral("*.mp3"));
        } else {
            c.controller.convert(QStringLiteral("*.mp3"), [&read] {
                read = true;
                return only(u"underscores");
            });
        }
        QVERIFY(QTest::qWaitFor([&c] { return c.controller.isIdle(); }, 10000));
        if (rulesRead)
            QVERIFY(!finished.isEmpty() || finished.wait(10000));
    }
    QCOMPARE(read, rulesRead);
    QVERIFY(c.dialogs.chooses.isEmpty());
    QCOMPARE(c.dialogs.informs.size(), 1);
    const PresetDialogs::Call &told = c.dialogs.informs.constFirst();
    QCOMPARE(told.title, title);
    QVERIFY2(told.text.contains(textHas), qPrintable(told.text));
    QCOMPARE(told.lines.size(), lines);
    if (setup != u"gone")
        QCOMPARE(filesOnDisk(music), before);
}

// Names from tags are made beside the window, with progress, while the commands wait; a file
// changed since the last preview is read again, one left alone keeps what was read.
void TstFolderController::tagsReadBesideTheWindow()
{
    QTemporaryDir music;
    QVERIFY(writeFile(music.path(), QStringLiteral("a.mp3"), TaggedFiles::mp3({{"TPE1", QStringLiteral("Abba")}})));
    QVERIFY(writeFile(music.path(), QStringLiteral("b.mp3"), TaggedFiles::mp3({{"TPE1", QStringLiteral("Blondie")}})));
    Controlled c(music.path());
    QVERIFY(c.relist(QStringLiteral("*.mp3")));
    RuleSettings rules;
    rules.set(u"tags", true, {QStringLiteral("%artist%")});

    QSignalSpy started(&c.controller, &FolderController::tagReadStarted);
    QSignalSpy progress(&c.controller, &FolderController::tagReadProgress);
    QSignalSpy ended(&c.controller, &FolderController::tagReadEnded);
    QSignalSpy checked(&c.controller, &FolderController::previewChecked);
    c.controller.preview(rules);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.constFirst().constFirst().value<qsizetype>(), 2);
    QVERIFY(c.controller.isReadingTags());
    QVERIFY(!c.controller.isIdle());
    QVERIFY(!c.controller.inputsEnabled());
    QVERIFY(checked.wait(10000));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.constLast().constFirst().value<qsizetype>(), 2);
    QVERIFY(!c.controller.isReadingTags());
    QVERIFY(c.controller.isIdle());
    QCOMPARE(c.model.preview(), (QStringList{QStringLiteral("Abba.mp3"), QStringLiteral("Blondie.mp3")}));

    // b.mp3 gets another artist, and another time; a.mp3 is left as it was.
    QVERIFY(writeFile(music.path(), QStringLiteral("b.mp3"), TaggedFiles::mp3({{"TPE1", QStringLiteral("Bowie")}})));
    QFile b(QDir(music.path()).filePath(QStringLiteral("b.mp3")));
    QVERIFY(b.open(QIODevice::ReadWrite));
    QVERIFY(b.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    b.close();
    c.controller.preview(rules);
    QVERIFY(checked.wait(10000));
    QCOMPARE(c.model.preview(), (QStringList{QStringLiteral("Abba.mp3"), QStringLiteral("Bowie.mp3")}));

    QVERIFY(c.batch([&] { c.controller.convert(QStringLiteral("*.mp3"), [&] { return rules; }); }));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("Abba.mp3"), QStringLiteral("Bowie.mp3")}));
}

// Stopped while the tags are read, a preview shows no names and a Convert renames nothing.
void TstFolderController::stoppedTagReadShowsAndRenamesNothing()
{
    QTemporaryDir music;
    QVERIFY(writeFile(music.path(), QStringLiteral("a.mp3"), TaggedFiles::mp3({{"TPE1", QStringLiteral("Abba")}})));
    Controlled c(music.path());
    QVERIFY(c.relist(QStringLiteral("*.mp3")));
    RuleSettings rules;
    rules.set(u"tags", true, {QStringLiteral("%artist%")});

    QSignalSpy ended(&c.controller, &FolderController::tagReadEnded);
    QSignalSpy checked(&c.controller, &FolderController::previewChecked);
    c.controller.preview(rules);
    c.controller.cancelTagRead();
    QVERIFY(ended.wait(10000));
    QVERIFY(c.model.preview().isEmpty());
    QVERIFY(c.controller.isIdle());
    QVERIFY(c.controller.inputsEnabled());
    QTest::qWait(50);
    QVERIFY(checked.isEmpty());

    QSignalSpy started(&c.controller, &FolderController::tagReadStarted);
    QSignalSpy batchStarted(&c.controller, &FolderController::batchStarted);
    c.controller.convert(QStringLiteral("*.mp3"), [&] { return rules; });
    QVERIFY(started.wait(10000));
    c.controller.cancelTagRead();
    QVERIFY(ended.wait(10000));
    QTest::qWait(50);
    QVERIFY(batchStarted.isEmpty());
    QVERIFY(c.controller.isIdle());
    QCOMPARE(filesOnDisk(music.path()), QStringList{QStringLiteral("a.mp3")});
}

QTEST_GUILESS_MAIN(TstFolderController)
#include "tst_foldercontroller.moc"
