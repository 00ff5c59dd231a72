// SPDX-License-Identifier: GPL-3.0-or-later
// What velmora-cli's text looks like where it lands: UTF-8 bytes in a pipe or a file (the text, its
// errors and its JSON alike), and on a Windows console the characters themselves, whatever the
// console's code page, for a name of Cyrillic, a dash and an umbrella that no ANSI code page holds.
#include "app/CliSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString song = u"Мумий Тролль – ☂.mp3"_s;

} // namespace

class TstCliConsole final : public QObject
{
    Q_OBJECT

private slots:
    void pipeGetsUtf8_data();
    void pipeGetsUtf8();
    void wayForStreams_data();
    void wayForStreams();
    void consoleGetsCharacters();

private:
    QTemporaryDir m_music;
};

void TstCliConsole::pipeGetsUtf8_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("onStdout"); // else on standard error
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");

    QVERIFY(m_music.isValid());
    QFile file(m_music.filePath(song));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = m_music.path();
    const QString missing = m_music.filePath(u"Мумий Тролль – ☂"_s);

    QTest::newRow("a name in the text") << QStringList{u"--suffix"_s, u" (live)"_s, folder} << true
                                        << (song + u" -> Мумий Тролль – ☂ (live).mp3  [rename]\n"_s).toUtf8() << 0;
    QTest::newRow("a name in an error") << QStringList{missing} << false << QDir::toNativeSeparators(missing).toUtf8()
                                        << 2;
    QTest::newRow("a name in JSON") << QStringList{u"--json"_s, folder} << true
                                    << (u"{\"old\": \""_s + song + u"\", \"new\": \""_s + song).toUtf8() << 0;
}

// A pipe gets UTF-8, the text, the errors and the JSON alike: on Windows the errors once went out in
// the ANSI code page, which turned every Cyrillic letter into "?".
void TstCliConsole::pipeGetsUtf8()
{
    QFETCH(QStringList, args);
    QFETCH(bool, onStdout);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);

    QProcess tool;
    tool.start(qEnvironmentVariable("VELMORA_BIN_DIR") + u"/velmora-cli"_s, args);
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    // Windows' C library ends a line written in text mode with CR LF, in a pipe too.
    const QByteArray out = tool.readAllStandardOutput().replace("\r\n", "\n");
    const QByteArray err = tool.readAllStandardError().replace("\r\n", "\n");
    QVERIFY2(tool.exitCode() == exitCode, QByteArray(out + err).constData());
    if (args.contains(u"--json"_s)) // one entry among the document's other fields
        QVERIFY2(out.contains(expected), out);
    else if (onStdout)
        QCOMPARE(out, expected);
    else
        QVERIFY2(err.startsWith("velmora-cli: ") && err.contains(expected), err);
}

// Only a console gets characters: a file does not, nor the null device, which the C library
// takes for a terminal (_isatty) on Windows.
void TstCliConsole::wayForStreams_data()
{
    QTest::addColumn<QString>("path");
    QVERIFY(m_music.isValid());
    QTest::newRow("a file") << m_music.filePath(u"out.txt"_s);
#ifdef Q_OS_WIN
    QTest::newRow("the null device") << u"NUL"_s;
#else
    QTest::newRow("the null device") << u"/dev/null"_s;
#endif
}

void TstCliConsole::wayForStreams()
{
    QFETCH(QString, path);
    std::FILE *stream = std::fopen(QFile::encodeName(path).constData(), "w");
    QVERIFY(stream);
    QCOMPARE(CliSystem::textWay(stream), CliSystem::TextWay::Utf8Bytes);
    QCOMPARE(CliSystem::writeText(stream, song.toUtf8()), QString());
    std::fclose(stream);
}

// On a console the characters themselves: read back from the console, they are the name. Bytes
// would be read in the console's code page (437 here) and show as other letters.
void TstCliConsole::consoleGetsCharacters()
{
#ifndef Q_OS_WIN
    QSKIP("a terminal on POSIX reads the UTF-8 bytes a pipe gets");
#else
    // The probe gets a console of its own, without a window: the tests run without a display, and
    // wine then gives a console that keeps its characters without showing them, as Windows does.
    const QString probe = QDir::toNativeSeparators(
        QDir(qEnvironmentVariable("VELMORA_BIN_DIR")).absoluteFilePath(u"console_probe.exe"_s));
    const QString report = QDir::toNativeSeparators(m_music.filePath(u"console.txt"_s));
    std::wstring command = QString(u'"' + probe + u"\" \""_s + song + u"\" \""_s + report + u'"').toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    QVERIFY2(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process),
             qPrintable(QString::number(GetLastError())));
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    QCOMPARE(waited, DWORD(WAIT_OBJECT_0));
    QCOMPARE(exitCode, DWORD(0));

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(file.readAll());
    QCOMPARE(shown, u"characters\n"_s + song + u'\n' + song + u'\n');
#endif
}

QTEST_GUILESS_MAIN(TstCliConsole)
#include "tst_cliconsole.moc"
