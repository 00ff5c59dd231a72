// SPDX-License-Identifier: GPL-3.0-or-later
// How often the window reads the folder for one user action, counted with strace: every complete
// pass over the folder's entries ends in a getdents64 call that returns 0. Opening the window is
// counted on its own and taken off, so what remains is the action's. The GUI thread itself never
// reads the folder nor opens its journal: on a slow drive either would freeze the window.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstFolderReads : public QObject
{
    Q_OBJECT

private slots:
    void oneReadPerAction_data();
    void oneReadPerAction();

private:
    struct Reads
    {
        int all = -1;        // complete reads of the folder, by any thread
        int onGui = 0;       // of those, by the GUI thread
        int journalsGui = 0; // files the GUI thread opened in the journal folder
    };
    // The reads while folder_reads does `action` in a window opened on the folder; `all` is -1 when
    // the run failed (the reason in `problem`).
    Reads readsFor(const QString &action, QString &problem);
};

TstFolderReads::Reads TstFolderReads::readsFor(const QString &action, QString &problem)
{
    Reads counted;
    QTemporaryDir home;
    QTemporaryDir music;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.ogg"}) {
        QFile file(music.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly)) {
            problem = file.errorString();
            return counted;
        }
    }
    const QString log = home.filePath(QStringLiteral("strace"));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    // -y names each descriptor's file, so the folder's reads are told from any other's; -ff keeps
    // each thread's calls in a file of its own, whole.
    run.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
              {QStringLiteral("-f"), QStringLiteral("-ff"), QStringLiteral("-y"), QStringLiteral("-e"),
               QStringLiteral("trace=getdents64,openat"), QStringLiteral("-o"), log,
               qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/folder_reads"), home.path(), music.path(),
               action});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        problem = QStringLiteral("folder_reads %1 ended with %2: %3")
                      .arg(action)
                      .arg(run.exitCode())
                      .arg(QString::fromLocal8Bit(run.readAllStandardError()));
        return counted;
    }
    const QString guiLog = log + u'.' + QString::fromLatin1(run.readAllStandardOutput().trimmed());
    if (!QFile::exists(guiLog)) {
        problem = QStringLiteral("no strace log for the GUI thread: ") + guiLog;
        return counted;
    }
    const QString folder = QDir(music.path()).canonicalPath();
    const QString journals = QDir(home.path()).canonicalPath() + QStringLiteral("/journals");
    const QRegularExpression endOfRead(
        QStringLiteral("^getdents64\\(\\d+<%1>, .*\\) = 0$").arg(QRegularExpression::escape(folder)));
    counted.all = 0;
    for (const QFileInfo &file : QDir(home.path()).entryInfoList({QStringLiteral("strace*")}, QDir::Files)) {
        QFile in(file.filePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const bool gui = file.filePath() == guiLog;
        for (const QByteArray &bytes : in.readAll().split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            if (endOfRead.match(line).hasMatch()) {
                ++counted.all;
                counted.onGui += gui ? 1 : 0;
            } else if (gui && line.startsWith(QLatin1String("openat(")) && line.contains(journals)) {
                ++counted.journalsGui;
            }
        }
    }
    return counted;
}

void TstFolderReads::oneReadPerAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("reads"); // beyond the opening's
    QTest::newRow("opening") << QStringLiteral("load") << 0;
    QTest::newRow("Example") << QStringLiteral("example") << 1;
    QTest::newRow("Convert") << QStringLiteral("convert") << 1;
}

void TstFolderReads::oneReadPerAction()
{
    QFETCH(QString, action);
    QFETCH(int, reads);
#ifndef Q_OS_LINUX
    QSKIP("the folder's reads are counted with strace, which is Linux's");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (apt-get install strace)");
    QString problem;
    const Reads opening = readsFor(QStringLiteral("load"), problem);
    QVERIFY2(opening.all >= 0, qPrintable(problem));
    const Reads withAction = readsFor(action, problem);
    QVERIFY2(withAction.all >= 0, qPrintable(problem));
    QCOMPARE(withAction.all - opening.all, reads);
    QCOMPARE(withAction.onGui, 0);
    QCOMPARE(withAction.journalsGui, 0);
#endif
}

QTEST_GUILESS_MAIN(TstFolderReads)
#include "tst_folderreads.moc"
