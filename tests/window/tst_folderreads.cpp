// SPDX-License-Identifier: GPL-3.0-or-later
// How often the window reads the folder for one user action, counted with strace: every complete
// pass over the folder's entries ends in a getdents64 call that returns 0. Opening the window is
// counted on its own and taken off, so what remains is the action's.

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
    // Complete reads of `folder` while folder_reads does `action` in a window opened on it; -1 when
    // the run failed (the reason in `problem`).
    int readsFor(const QString &action, QString &problem);
};

int TstFolderReads::readsFor(const QString &action, QString &problem)
{
    QTemporaryDir home;
    QTemporaryDir music;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.ogg"}) {
        QFile file(music.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly)) {
            problem = file.errorString();
            return -1;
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
               QStringLiteral("trace=getdents64"), QStringLiteral("-o"), log,
               qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/folder_reads"), home.path(), music.path(),
               action});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        problem = QStringLiteral("folder_reads %1 ended with %2: %3")
                      .arg(action)
                      .arg(run.exitCode())
                      .arg(QString::fromLocal8Bit(run.readAllStandardError()));
        return -1;
    }
    const QString folder = QDir(music.path()).canonicalPath();
    const QRegularExpression endOfRead(
        QStringLiteral("^getdents64\\(\\d+<%1>, .*\\) = 0$").arg(QRegularExpression::escape(folder)));
    int reads = 0;
    for (const QFileInfo &file : QDir(home.path()).entryInfoList({QStringLiteral("strace*")}, QDir::Files)) {
        QFile in(file.filePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : in.readAll().split('\n')) {
            if (endOfRead.match(QString::fromUtf8(line)).hasMatch())
                ++reads;
        }
    }
    return reads;
}

void TstFolderReads::oneReadPerAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Example") << QStringLiteral("example");
    QTest::newRow("Convert") << QStringLiteral("convert");
}

void TstFolderReads::oneReadPerAction()
{
    QFETCH(QString, action);
#ifndef Q_OS_LINUX
    QSKIP("the folder's reads are counted with strace, which is Linux's");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (apt-get install strace)");
    QString problem;
    const int opening = readsFor(QStringLiteral("load"), problem);
    QVERIFY2(opening >= 0, qPrintable(problem));
    const int withAction = readsFor(action, problem);
    QVERIFY2(withAction >= 0, qPrintable(problem));
    QCOMPARE(withAction - opening, 1);
#endif
}

QTEST_GUILESS_MAIN(TstFolderReads)
#include "tst_folderreads.moc"
