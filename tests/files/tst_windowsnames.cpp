// SPDX-License-Identifier: GPL-3.0-or-later
// Windows names as the engine keeps them (pure, tested everywhere), and on Windows itself: what a
// listing shows, a name Windows holds but UTF-8 cannot, a folder name outside the ANSI code page,
// and every form a folder's path can be typed in, tags read through each.
#include "../UnderWine.h"
#include "files/FolderJob.h"
#include "files/WindowsNames.h"
#include "files/rename/BatchRename.h"
#include "rules/RuleSettings.h"

#include "BothPlans.h"
#include "TaggedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

class TstWindowsNames : public QObject
{
    Q_OBJECT

private slots:
    void bytesAndBack_data();
    void bytesAndBack();
    void notTheBytesOfAName_data();
    void notTheBytesOfAName();
    void longPaths_data();
    void longPaths();
    void plainNames_data();
    void plainNames();
    void listingLeavesOut();
    void unpairedSurrogateRenamedIntact();
    void folderOutsideTheCodePage();
    void everyFormOfAFolder_data();
    void everyFormOfAFolder();

private:
    static QString baseTemplate();
    QTemporaryDir m_base{baseTemplate()}; // holds Music, with one tagged song
};

// Wine reads a path from the root with forward slashes ("/x") as the Unix path, on drive Z:, where
// Windows takes the current drive's root: on Z:, under wine, both readings are one folder.
QString TstWindowsNames::baseTemplate()
{
    const QString name = QStringLiteral("/tst_windowsnames-XXXXXX");
    return RunningUnderWine() ? QStringLiteral("Z:/tmp") + name : QDir::tempPath() + name;
}

void TstWindowsNames::bytesAndBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QStringLiteral("song.mp3") << QByteArray("song.mp3");
    QTest::newRow("accent") << QStringLiteral("caf\u00E9.mp3") << QByteArray("caf\xC3\xA9.mp3");
    QTest::newRow("pair") << QString::fromUtf16(u"\U0001F3B5.mp3") << QByteArray("\xF0\x9F\x8E\xB5.mp3");
    QTest::newRow("lone high") << QString::fromUtf16(u"a\xD800"
                                                     u"b")
                               << QByteArray("a\xED\xA0\x80"
                                             "b");
    QTest::newRow("lone low") << QString::fromUtf16(u"a\xDC80") << QByteArray("a\xED\xB2\x80");
    QTest::newRow("low then high") << QString::fromUtf16(u"\xDC00\xD800") << QByteArray("\xED\xB0\x80\xED\xA0\x80");
    QTest::newRow("high at the end") << QString::fromUtf16(u"x\xDBFF") << QByteArray("x\xED\xAF\xBF");
}

void TstWindowsNames::bytesAndBack()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QCOMPARE(WindowsNames::toBytes(name), bytes);
    QString back;
    QVERIFY(WindowsNames::fromBytes(bytes, back));
    QCOMPARE(back, name);
}

void TstWindowsNames::notTheBytesOfAName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a Latin-1 byte") << QByteArray("caf\xE9");
    QTest::newRow("cut short") << QByteArray("a\xED\xA0");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("a pair as two sequences") << QByteArray("\xED\xA0\x80\xED\xB0\x80");
    QTest::newRow("a lone continuation byte") << QByteArray("\x80");
}

void TstWindowsNames::notTheBytesOfAName()
{
    QFETCH(QByteArray, bytes);
    QString name;
    QVERIFY(!WindowsNames::fromBytes(bytes, name));
}

void TstWindowsNames::longPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drive") << QStringLiteral("C:/Music/a.mp3") << QStringLiteral("\\\\?\\C:\\Music\\a.mp3");
    QTest::newRow("share") << QStringLiteral("\\\\server\\share\\a.mp3")
                           << QStringLiteral("\\\\?\\UNC\\server\\share\\a.mp3");
    QTest::newRow("share, forward slashes")
        << QStringLiteral("//server/share/x") << QStringLiteral("\\\\?\\UNC\\server\\share\\x");
    QTest::newRow("already long") << QStringLiteral("\\\\?\\C:\\x") << QStringLiteral("\\\\?\\C:\\x");
    QTest::newRow("already long, share") << QStringLiteral("\\\\?\\UNC\\s\\h\\x")
                                         << QStringLiteral("\\\\?\\UNC\\s\\h\\x");
}

void TstWindowsNames::longPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WindowsNames::longPath(path), expected);
}

void TstWindowsNames::plainNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("device");
    QTest::newRow("song") << QByteArray("song.mp3") << true << false;
    QTest::newRow("our temporary name") << QByteArray(".velmora-tmp-0123456789abcdef-1") << true << false;
    QTest::newRow("lone surrogate") << QByteArray("a\xED\xA0\x80.mp3") << true << false;
    QTest::newRow("CONSOLE is not CON") << QByteArray("CONSOLE.mp3") << true << false;
    QTest::newRow("COM0 is no port") << QByteArray("COM0.mp3") << true << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("dot") << QByteArray(".") << false << false;
    QTest::newRow("dot dot") << QByteArray("..") << false << false;
    QTest::newRow("backslash") << QByteArray("..\\x.mp3") << false << false;
    QTest::newRow("slash") << QByteArray("a/b") << false << false;
    QTest::newRow("drive colon") << QByteArray("C:x.mp3") << false << false;
    QTest::newRow("stream colon") << QByteArray("a.mp3:hidden") << false << false;
    QTest::newRow("control character") << QByteArray("a\tb") << false << false;
    QTest::newRow("trailing dot") << QByteArray("a.mp3.") << false << false;
    QTest::newRow("trailing space") << QByteArray("a.mp3 ") << false << false;
    QTest::newRow("CON") << QByteArray("CON") << false << true;
    QTest::newRow("con.mp3") << QByteArray("con.mp3") << false << true;
    QTest::newRow("NUL.tar.gz") << QByteArray("NUL.tar.gz") << false << true;
    QTest::newRow("AUX with a space") << QByteArray("AUX .mp3") << false << true;
    QTest::newRow("com9") << QByteArray("com9.mp3") << false << true;
    QTest::newRow("LPT1") << QByteArray("LPT1") << false << true;
    QTest::newRow("COM superscript one") << QByteArray("COM\xC2\xB9.mp3") << false << true;
    QTest::newRow("not the bytes of a name") << QByteArray("caf\xE9") << false << false;
}

void TstWindowsNames::plainNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, plain);
    QFETCH(bool, device);
    QCOMPARE(WindowsNames::isPlainName(name), plain);
    QString wide;
    if (WindowsNames::fromBytes(name, wide))
        QCOMPARE(WindowsNames::isDeviceName(wide), device);
}

#ifdef Q_OS_WIN
namespace {

void makeFile(const QString &path, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path + u": " + file.errorString()));
    file.close();
    if (attributes != FILE_ATTRIBUTE_NORMAL)
        QVERIFY(
            SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), attributes));
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace
#endif

// What a folder shows: its plain files, not its hidden, system or dot names, and never the
// engine's own temporary names, whichever way it is read.
void TstWindowsNames::listingLeavesOut()
{
#ifndef Q_OS_WIN
    QSKIP("Windows' attributes; the Linux listing is tested in tst_listfiles");
#else
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("song.mp3")));
    makeFile(dir.filePath(QStringLiteral("hidden.mp3")), FILE_ATTRIBUTE_HIDDEN);
    makeFile(dir.filePath(QStringLiteral("system.mp3")), FILE_ATTRIBUTE_SYSTEM);
    makeFile(dir.filePath(QStringLiteral(".dot.mp3")));
    makeFile(dir.filePath(QStringLiteral(".velmora-tmp-0123456789abcdef-0")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    for (const bool indexAhead : {false, true}) {
        const ListResult result = FolderJob(dir.path(), indexAhead).list(QStringLiteral("*")).listing;
        QVERIFY2(result.ok, qPrintable(result.reason));
        QStringList names;
        for (const FileEntry &e : result.files)
            names.append(e.name());
        QCOMPARE(names, QStringList{QStringLiteral("song.mp3")});
    }
#endif
}

// A name holding a surrogate without its partner goes from the listing through the rules to the
// disk unchanged: it is not turned into U+FFFD on its way through UTF-8.
void TstWindowsNames::unpairedSurrogateRenamedIntact()
{
#ifndef Q_OS_WIN
    QSKIP("UTF-16 names are Windows'");
#else
    // Wine turns every name into UTF-8 for Linux, so it cannot make such a name; the round trip of
    // the name's bytes is tested above.
    if (RunningUnderWine())
        QSKIP("wine cannot make a name holding an unpaired surrogate");
    QTemporaryDir dir;
    QTemporaryDir home;
    const QString odd = QString::fromUtf16(u"caf\xD800_song.mp3");
    makeFile(dir.filePath(odd));
    ListResult listed = FolderJob(dir.path(), false).list(QStringLiteral("*.mp3")).listing;
    QVERIFY(listed.ok);
    QCOMPARE(listed.files.size(), 1);
    RuleSettings rules;
    rules.set(u"underscores", true);
    RenamePlan plan = PlanRename(dir.path(), std::move(listed.files), rules, ReadFolderAhead(dir.path()));
    const BatchResult result = RunRename(std::move(plan), JournalStore{home.filePath(QStringLiteral("journals"))});
    QVERIFY2(result.ok, qPrintable(result.failure.detail));
    QCOMPARE(namesIn(dir.path()), QStringList{QString::fromUtf16(u"caf\xD800 song.mp3")});
#endif
}

// The command-line tool takes a folder named in any script: Windows hands the 8-bit argv over in
// the ANSI code page, which holds neither Cyrillic nor, in most code pages, both.
void TstWindowsNames::folderOutsideTheCodePage()
{
#ifndef Q_OS_WIN
    QSKIP("the ANSI code page is Windows'");
#else
    QTemporaryDir base;
    const QString folder =
        base.filePath(QString::fromUtf16(u"Musique d'\u00E9t\u00E9 \u041C\u0443\u0437\u044B\u043A\u0430"));
    QVERIFY(QDir().mkpath(folder));
    makeFile(folder + QStringLiteral("/a_b.mp3"));
    QProcess p;
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"),
            {QStringLiteral("--underscores"), QStringLiteral("--rename"), folder});
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("a b.mp3")});
#endif
}

// A folder typed in any form Windows takes is made whole, with its drive or share, before it is
// put in the long form: "\\?\" before "\Music" alone names no file at all, and every read of its
// tags was refused ("Invalid name"). Each form is given from the base folder, on its drive; the
// tool reads the tags through it, and so do the window's plan and the tool's plan in process.
void TstWindowsNames::everyFormOfAFolder_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("longPath"); // of song.mp3 in it
    QTest::addColumn<bool>("onDisk");      // false: the path alone, no share or drive to read
#ifdef Q_OS_WIN
    QVERIFY(m_base.isValid());
    const QString base = QDir::toNativeSeparators(m_base.path()); // "C:\users\...\Temp\tst_..."
    QVERIFY2(base.size() > 3 && base[1] == u':' && base[2] == u'\\', qPrintable(base));
    QVERIFY(QDir(base).mkdir(QStringLiteral("Music")));
    QFile song(base + QStringLiteral("\\Music\\song.mp3"));
    const QByteArray tagged =
        TaggedFiles::mp3({{"TPE1", QStringLiteral("Abba")}, {"TIT2", QStringLiteral("Waterloo")}});
    QVERIFY(song.open(QIODevice::WriteOnly) && song.write(tagged) == tagged.size());
    song.close();

    const QString drive = base.left(2);             // "C:"
    const QString fromRoot = base.mid(2);           // "\users\...\Temp\tst_..."
    const QString parent = base.section(u'\\', -1); // the base's own name, for a way up and back
    const QString inMusic = QStringLiteral("\\\\?\\") + base + QStringLiteral("\\Music\\song.mp3");
    QTest::newRow("from the current drive's root") << fromRoot + QStringLiteral("\\Music") << inMusic << true;
    QTest::newRow("from the root, forward slashes")
        << QDir::fromNativeSeparators(fromRoot) + QStringLiteral("/Music") << inMusic << true;
    QTest::newRow("relative") << QStringLiteral("Music") << inMusic << true;
    QTest::newRow("relative, with a dot") << QStringLiteral(".\\Music") << inMusic << true;
    QTest::newRow("up and back") << QStringLiteral("..\\") + parent + QStringLiteral("\\Music") << inMusic << true;
    QTest::newRow("relative to a drive's current folder") << drive + QStringLiteral("Music") << inMusic << true;
    QTest::newRow("whole") << base + QStringLiteral("\\Music") << inMusic << true;
    QTest::newRow("whole, forward slashes and one at the end")
        << QDir::fromNativeSeparators(base) + QStringLiteral("/Music/") << inMusic << true;
    QTest::newRow("already long") << QStringLiteral("\\\\?\\") + base + QStringLiteral("\\Music") << inMusic << true;
    // Wine serves no share: these forms are checked as paths only.
    QTest::newRow("a share") << QStringLiteral("\\\\server\\share\\Music")
                             << QStringLiteral("\\\\?\\UNC\\server\\share\\Music\\song.mp3") << false;
    QTest::newRow("a share, forward slashes") << QStringLiteral("//server/share/Music")
                                              << QStringLiteral("\\\\?\\UNC\\server\\share\\Music\\song.mp3") << false;
    QTest::newRow("a drive's root") << drive + QStringLiteral("\\")
                                    << QStringLiteral("\\\\?\\") + drive + QStringLiteral("\\song.mp3") << false;
#endif
}

void TstWindowsNames::everyFormOfAFolder()
{
#ifndef Q_OS_WIN
    QSKIP("the forms of a Windows path: drives, shares and their current folders");
#else
    QFETCH(QString, given);
    QFETCH(QString, longPath);
    QFETCH(bool, onDisk);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_base.path()));
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });

    QCOMPARE(WindowsNames::longPathIn(given, u"song.mp3"), longPath);
    if (!onDisk)
        return;

    RuleSettings rules;
    rules.set(u"tags", true, {QStringLiteral("%artist% - %title%")});
    const BothPlans plans = PlanBothWays(given, QStringLiteral("*.mp3"), rules);
    QVERIFY2(plans.error.isEmpty(), qPrintable(plans.error));
    for (const RenamePlan *plan : {&plans.fromPreview, &plans.direct}) {
        QCOMPARE(plan->items.size(), 1);
        QVERIFY2(plan->items.constFirst().status == RenameStatus::Rename,
                 qPrintable(plan->items.constFirst().detail.text()));
        QCOMPARE(plan->items.constFirst().toName(), QStringLiteral("Abba - Waterloo.mp3"));
    }

    QProcess tool;
    tool.setWorkingDirectory(m_base.path());
    tool.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"),
               {QStringLiteral("--tags"), QStringLiteral("%artist% - %title%"), given});
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    const QByteArray out = tool.readAllStandardOutput().replace("\r\n", "\n");
    QVERIFY2(tool.exitCode() == 0, QByteArray(out + tool.readAllStandardError()).constData());
    QCOMPARE(out, QByteArray("song.mp3 -> Abba - Waterloo.mp3  [rename]\n"));
#endif
}

QTEST_GUILESS_MAIN(TstWindowsNames)
#include "tst_windowsnames.moc"
