// SPDX-License-Identifier: GPL-3.0-or-later
#include "../UnderWine.h"
#include "files/FileName.h"
#include "files/FolderJob.h"
#include "files/ListFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include "files/WindowsNames.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Creates a file whose name is exactly these bytes (on Windows, the UTF-16 name they stand for).
void touch(const QTemporaryDir &dir, const QByteArray &name)
{
#ifdef Q_OS_WIN
    QString wide;
    // On failure this returns from the helper only: the failure is recorded, but the calling test
    // goes on without the file.
    QVERIFY2(WindowsNames::fromBytes(name, wide), name.constData());
    QFile file(dir.path() + u'/' + wide);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
#else
    // Only the folder's path goes through encodeName. The name's bytes are appended as they are,
    // so a byte that is not UTF-8, such as 0xE9, reaches the disk unchanged.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
#endif
}

// Keeps the listing's order and its repeated rows, so a comparison with the expected list checks
// both.
QStringList names(const ListResult &r)
{
    QStringList out;
    for (const FileEntry &e : r.files)
        out.append(e.name());
    return out;
}

// The folder's listing, from a read that makes the names searchable meanwhile (for the checks of
// Example and Convert) or not (opening the folder). The listing goes over the names while the other
// thread may be indexing them: both must list the same files.
ListResult listBy(bool indexAhead, const QString &folder, const QString &filter)
{
    return FolderJob(folder, indexAhead).list(filter).listing;
}

} // namespace

// Each test fills a temporary folder of its own, so no state passes between them. Qt Test runs a
// slot ending in _data first and then calls the slot of the same name once for each row.
class TestListFiles : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void onlyPlainVisibleFiles();
    void orderIgnoresCase();
    void namesThatAreNotUtf8();
    void folderThatCannotBeListed_data();
    void folderThatCannotBeListed();
    void relistRestoresDefaultAndChecksAll();
    void beyondSixteenBitRowCounts();
};

void TestListFiles::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The pieces of the filter that are turned down, spelled as in the filter and in its order.
    QTest::addColumn<QStringList>("refused");

    QTest::newRow("default filter, pieces in filter order, case ignored")
        << DefaultFilter()
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("B.MP3"), QStringLiteral("c.mp3"),
                       QStringLiteral("d.ogg"), QStringLiteral("e.wma")}
        << QStringList{};
    // What follows the separator counts as a piece that matches every file. Rows are not merged
    // between pieces, so the three mp3s come twice: 3 rows from the first piece and 6 from the
    // second make 9.
    QTest::newRow("trailing separator lists every file after the mp3s")
        << QStringLiteral("*.mp3;")
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("B.MP3"), QStringLiteral("c.mp3"),
                       QStringLiteral("a.mp3"), QStringLiteral("B.MP3"), QStringLiteral("c.mp3"),
                       QStringLiteral("d.ogg"), QStringLiteral("e.wma"), QStringLiteral("notes.txt")}
        << QStringList{};
    // The second piece is " *.ogg" with its space, which only a name starting with a space could
    // match, so d.ogg is left out.
    QTest::newRow("leading space in a piece is kept")
        << QStringLiteral("*.wma; *.ogg") << QStringList{QStringLiteral("e.wma")} << QStringList{};
    QTest::newRow("no match gives an empty list") << QStringLiteral("*.flac") << QStringList{} << QStringList{};
    QTest::newRow("question mark") << QStringLiteral("?.mp3")
                                   << QStringList{QStringLiteral("a.mp3"), QStringLiteral("B.MP3"),
                                                  QStringLiteral("c.mp3")}
                                   << QStringList{};
    // A refused piece does not spoil the rest of the filter: *.wma still finds its file. Both
    // slashes count as naming a folder, on every system.
    QTest::newRow("piece naming another folder matches nothing")
        << QStringLiteral("../*;sub/*;sub\\*;*.wma") << QStringList{QStringLiteral("e.wma")}
        << QStringList{QStringLiteral("../*"), QStringLiteral("sub/*"), QStringLiteral("sub\\*")};
}

void TestListFiles::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, refused);

    QTemporaryDir dir;
    // Made out of order, so that the expected order can only come from the listing's own sort.
    for (const char *name : {"c.mp3", "a.mp3", "B.MP3", "d.ogg", "e.wma", "notes.txt"})
        touch(dir, name);
    // The folder has to exist before touch() can put a file in it. Neither "sub" nor inner.mp3 may
    // appear in a result, even for the piece that matches every file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir, "sub/inner.mp3");

    const ListResult result = listBy(false, dir.path(), filter);
    QVERIFY(result.ok);
    QCOMPARE(names(result), expected);
    QCOMPARE(result.refusedPieces, refused);
}

void TestListFiles::onlyPlainVisibleFiles()
{
#ifdef Q_OS_WIN
    QSKIP("pipes, sockets and links as Linux has them; the Windows listing is tested in tst_windowsnames");
#else
    QTemporaryDir dir;
    touch(dir, "song.mp3");
    touch(dir, "Song.mp3");
    touch(dir, ".hidden.mp3");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    // Of the three links only this one leads to a plain file, so it alone is listed, under its own
    // name. The next leads nowhere and the last to a folder.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("link.mp3"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("broken.mp3"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("folder.mp3")), dir.filePath(QStringLiteral("dirlink.mp3"))));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mp3"))).constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("sock.mp3")));
    // sun_path is a short fixed array. When the temporary path does not fit with its closing NUL,
    // no socket file is made and the expected list stays the same.
    if (socketPath.size() < qsizetype(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        // Binding is what creates the socket's file in the folder, and closing the descriptor
        // afterwards does not remove it.
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    ::close(sock);

    for (const bool indexAhead : {false, true}) {
        const ListResult result = listBy(indexAhead, dir.path(), QStringLiteral("*"));
        QVERIFY(result.ok);
        // Sorted without regard to case; two names equal but for case keep a stable order.
        QCOMPARE(names(result),
                 (QStringList{QStringLiteral("link.mp3"), QStringLiteral("Song.mp3"), QStringLiteral("song.mp3")}));
    }
#endif
}

void TestListFiles::orderIgnoresCase()
{
    // Compared in upper case: letters come before the punctuation that sits between "Z" and "a",
    // and names that differ only in case or in an undecodable byte stay next to each other.
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no name that is not Unicode, and none that differ only in case");
#endif
    QTemporaryDir dir;
    // 0xE8 and 0xE9 stand alone here, which is not valid UTF-8, so these names cannot be decoded
    // without loss.
    for (const char *name : {"a_b.mp3", "ab.mp3", "aZ.mp3", "a[1].mp3", "ab\xe9.mp3", "AB\xe8.mp3", "ab\xe8.mp3"})
        touch(dir, name);
    const ListResult result = listBy(false, dir.path(), QStringLiteral("*"));
    QVERIFY(result.ok);
    QList<QByteArray> raw;
    for (const FileEntry &e : result.files)
        raw.append(e.rawName);
    // In upper case the second characters are B (0x42), Z (0x5A), [ (0x5B) and _ (0x5F), which
    // gives this order. Compared in lower case, "[" and "_" would come before "b" (0x62).
    QCOMPARE(raw,
             (QList<QByteArray>{"ab.mp3", "AB\xe8.mp3", "ab\xe8.mp3", "ab\xe9.mp3", "aZ.mp3", "a[1].mp3", "a_b.mp3"}));
}

void TestListFiles::namesThatAreNotUtf8()
{
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    // A surrogate without its partner: NTFS keeps such a name (wine cannot make one: it turns
    // every name into UTF-8 for Linux).
    if (RunningUnderWine())
        QSKIP("wine cannot make a name holding an unpaired surrogate");
    const QByteArray raw = WindowsNames::toBytes(u"caf\xD800 song.mp3");
#else
    // In UTF-8 the byte 0xE9 must be followed by two continuation bytes. Here a space follows, so
    // the name is not valid UTF-8.
    const QByteArray raw("caf\xe9 song.mp3");
#endif
    touch(dir, raw);

    for (const bool indexAhead : {false, true}) {
        const ListResult result = listBy(indexAhead, dir.path(), DefaultFilter());
        QVERIFY(result.ok);
        QCOMPARE(result.files.size(), 1);
        QCOMPARE(result.files.at(0).rawName, raw);
        // The name as a QString must turn back into the very bytes on disk, or the file could not
        // be found again by it.
        QCOMPARE(FileName::encode(result.files.at(0).name()), raw);
#ifndef Q_OS_WIN
        // The text for display is one-way: the byte becomes U+FFFD, and the original can no longer
        // be told from it.
        QCOMPARE(FileName::display(result.files.at(0).name()), QStringLiteral("caf\uFFFD song.mp3"));
#endif
    }
}

void TestListFiles::folderThatCannotBeListed_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("indexAhead");
    for (const bool indexAhead : {false, true}) {
        const char *way = indexAhead ? ", indexed ahead" : "";
        QTest::addRow("missing folder%s", way) << QStringLiteral("does-not-exist") << indexAhead;
        // This path exists, since the test makes file.mp3 itself, so the listing must fail on its
        // kind and not only on a missing path.
        QTest::addRow("a file, not a folder%s", way) << QStringLiteral("file.mp3") << indexAhead;
    }
}

void TestListFiles::folderThatCannotBeListed()
{
    QFETCH(QString, relative);
    QFETCH(bool, indexAhead);
    QTemporaryDir dir;
    touch(dir, "file.mp3");
    const ListResult result = listBy(indexAhead, dir.filePath(relative), DefaultFilter());
    QVERIFY(!result.ok);
    QVERIFY(!result.reason.isEmpty());
    QVERIFY(result.files.isEmpty());
}

void TestListFiles::relistRestoresDefaultAndChecksAll()
{
    QTemporaryDir dir;
    for (const char *name : {"a.mp3", "b.ogg", "c.wma"})
        touch(dir, name);
    // Given a null filter, the job lists with the default one and hands its text back in
    // filterText.
    const FolderListing result = FolderJob(dir.path(), false).list(QString());
    QCOMPARE(result.filterText, DefaultFilter());
    QCOMPARE(result.listing.files.size(), 3);
    for (const FileEntry &e : result.listing.files)
        QVERIFY2(e.checked, qPrintable(e.name()));
}

void TestListFiles::beyondSixteenBitRowCounts()
{
#ifdef Q_OS_WIN
    QSKIP("the same code on every system; making 40,000 files takes minutes under wine");
#endif
    QTemporaryDir dir;
    // More than 32,767, the highest number a signed 16-bit row count can hold.
    const int count = 40000;
    // Padded to six digits, names sort as their numbers do: 000002 comes before 000010, while "10"
    // would come before "2".
    for (int i = 0; i < count; ++i)
        touch(dir, QByteArray::number(i).rightJustified(6, '0') + ".mp3");
    const FolderListing result = FolderJob(dir.path(), false).list(DefaultFilter());
    QCOMPARE(result.listing.files.size(), count);
    // Sorted in two halves on two threads, then merged: every row in its place.
    for (int i = 0; i < count; ++i) {
        const QString expected = QString::number(i).rightJustified(6, u'0') + QStringLiteral(".mp3");
        if (result.listing.files.at(i).name() != expected)
            QFAIL(qPrintable(QStringLiteral("row %1 is %2").arg(i).arg(result.listing.files.at(i).name())));
    }
}

// No application object is created, so nothing tested here may depend on one or on its event loop.
QTEST_APPLESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
