// SPDX-License-Identifier: GPL-3.0-or-later
// Where no tracer can stop a process at an exact system call (Windows), the engine of a test build
// stops itself before its Nth call that changes the disk (see CrashSeam.h). A batch, and an undo,
// are stopped before each such call in turn and then recovered both ways: no file is ever lost or
// left under a temporary name, and every file ends under all its old names or all its new ones,
// as the recovery chosen promises.
#include "files/rename/CrashSeam.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Old name -> new name. A swap and a cycle need a temporary name; a chain needs its order; a
// case-only change steps aside through a temporary name where case is ignored.
const QList<std::pair<QString, QString>> pairs = {
    {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")},        {QStringLiteral("b.mp3"), QStringLiteral("a.mp3")},
    {QStringLiteral("c.mp3"), QStringLiteral("d.mp3")},        {QStringLiteral("d.mp3"), QStringLiteral("e.mp3")},
    {QStringLiteral("e.mp3"), QStringLiteral("c.mp3")},        {QStringLiteral("f.mp3"), QStringLiteral("g.mp3")},
    {QStringLiteral("g.mp3"), QStringLiteral("h.mp3")},        {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")},
    {QStringLiteral("plain.mp3"), QStringLiteral("other.mp3")}};

struct Ran
{
    int exitCode = -1;
    QByteArray err;
};

Ran run(const QString &program, const QStringList &args, const QString &stopAt = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!stopAt.isEmpty())
        env.insert(QStringLiteral("VELMORA_CRASH_AT"), stopAt);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + u'/' + program, args);
    // A run that did not start or end says so, since its exit code alone says nothing.
    if (!p.waitForFinished(120000))
        return {-1, QByteArray(program.toUtf8() + ": " + p.errorString().toUtf8())};
    QByteArray err = p.readAllStandardError();
    if (p.exitCode() != 0 && p.exitCode() != CrashSeam::exitCode)
        err += QByteArray(program.toUtf8() + " ended with " + QByteArray::number(p.exitCode()));
    return {p.exitCode(), err};
}

// Name -> content, of every file in the folder.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.insert(name, file.readAll());
    }
    return found;
}

// Each file holds its first name, so its content says which file it is wherever it is found.
QMap<QString, QByteArray> before()
{
    QMap<QString, QByteArray> files;
    for (const auto &[from, to] : pairs)
        files.insert(from, from.toUtf8());
    return files;
}

QMap<QString, QByteArray> after()
{
    QMap<QString, QByteArray> files;
    for (const auto &[from, to] : pairs)
        files.insert(to, from.toUtf8());
    return files;
}

QString describe(const QMap<QString, QByteArray> &files)
{
    QStringList lines;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        lines.append(it.key() + u'=' + QString::fromUtf8(it.value()));
    return lines.join(u", ");
}

} // namespace

class TstCrashSeam : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStop_data();
    void everyStop();
};

void TstCrashSeam::initTestCase()
{
#ifndef VELMORA_CRASH_SEAM
    QSKIP("a build without the counted stop (VELMORA_CRASH_SEAM=OFF)");
#endif
}

void TstCrashSeam::everyStop_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("recovery");
    QTest::newRow("rename, finished") << false << QStringLiteral("finish");
    QTest::newRow("rename, rolled back") << false << QStringLiteral("rollback");
    QTest::newRow("undo, finished") << true << QStringLiteral("finish");
    QTest::newRow("undo, rolled back") << true << QStringLiteral("rollback");
}

void TstCrashSeam::everyStop()
{
    QFETCH(bool, undo);
    QFETCH(QString, recovery);
    const QMap<QString, QByteArray> start = undo ? after() : before();
    const QMap<QString, QByteArray> end = undo ? before() : after();
    int stops = 0;
    for (int at = 1;; ++at) {
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(folder));
        const QMap<QString, QByteArray> files = before();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(folder + u'/' + it.key());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        QFile pairsFile(base.filePath(QStringLiteral("pairs")));
        QVERIFY(pairsFile.open(QIODevice::WriteOnly));
        for (const auto &[from, to] : pairs)
            pairsFile.write((from + u'\t' + to + u'\n').toUtf8());
        pairsFile.close();

        const QString where = QStringLiteral("stopped before call %1").arg(at);
        const QStringList renameArgs{folder, pairsFile.fileName()};
        if (undo)
            QCOMPARE(run(QStringLiteral("rename_helper"), renameArgs).exitCode, 0);
        const Ran stopped =
            undo ? run(QStringLiteral("velmora-cli"), {QStringLiteral("--undo"), folder}, QString::number(at))
                 : run(QStringLiteral("rename_helper"), renameArgs, QString::number(at));
        if (stopped.exitCode != CrashSeam::exitCode) {
            // Past the last call: the batch ran to its end.
            QVERIFY2(stopped.exitCode == 0, stopped.err.constData());
            QCOMPARE(contentsOf(folder), end);
            break;
        }
        ++stops;
        const Ran recovered = run(QStringLiteral("velmora-cli"), {QStringLiteral("--recover"), recovery, folder});
        const bool nothingToRecover = recovered.err.contains("no unfinished batch");
        QVERIFY2(recovered.exitCode == 0 || nothingToRecover,
                 qPrintable(where + u": " + QString::fromLocal8Bit(recovered.err)));
        const QMap<QString, QByteArray> found = contentsOf(folder);
        // Stopped before the batch began, or after it had ended, there is nothing to recover.
        const QMap<QString, QByteArray> promised = nothingToRecover ? (found == end ? end : start)
                                                   : recovery == QLatin1StringView("finish") ? end
                                                                                             : start;
        QVERIFY2(found == promised,
                 qPrintable(where + u": found " + describe(found) + u"; expected " + describe(promised)));
    }
    // A batch without a stop would pass this test as well: it must have been stopped many times.
    QVERIFY2(stops >= 10, qPrintable(QStringLiteral("only %1 stops").arg(stops)));
    qInfo("stopped before each of %d calls that change the disk", stops);
}

QTEST_GUILESS_MAIN(TstCrashSeam)
#include "tst_crashseam.moc"
