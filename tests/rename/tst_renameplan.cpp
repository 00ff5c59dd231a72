// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a batch: every item is checked before anything touches the disk.

#include "RenameTestFiles.h"

#include "files/rename/BatchRename.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

// Builds rename batches and compares the plans made for them with the statuses, rows and names
// expected. Most cases are table rows: checks_data() writes a batch as short text, and checks()
// turns that text into real files, a file list and a preview list, hands them to planFor() and
// reads the outcome back as text. The other tests build their lists in code, for pairing, for
// rules applied while planning and for a folder that cannot be read. No state is shared between
// tests, and none of them runs a batch, so planning has to leave the disk as it was.
class TestRenamePlan : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void pairsWithCheckedRowsOnly();
    void longListPairsEveryCheckedRow();
    void rulesOnTheWayPlanAsAPreviewFirst_data();
    void rulesOnTheWayPlanAsAPreviewFirst();
    void changesNothingOnDisk();
    void unreadableFolderRefusesEveryRename();
};

// A row of `batch` is "old>new"; "-old" is a listed but unchecked row (no preview entry);
// "?old>new" names a file that is not in the folder.
void TestRenamePlan::checks_data()
{
    QTest::addColumn<QStringList>("others"); // entries of the folder outside the batch ("dir/" is a folder)
    QTest::addColumn<QStringList>("batch");
    // One status per checked row, in list order. An unchecked row makes no item in the plan, so it
    // has no entry here.
    QTest::addColumn<QStringList>("expected");

    // With ".mp3" added this makes 251 + 4 = 255 bytes, the longest name still accepted; the next
    // string makes 256, the first one refused.
    const QString s255(251, u'x');
    const QString s256(252, u'x');
    // With ".mp3" this is 128 + 4 = 132 UTF-16 units but 128 * 2 + 4 = 260 bytes, so the outcome
    // depends on which of the two the platform counts.
    const QString e128 = QString(128, QChar(0xE9)); // 2 bytes each in UTF-8
    // With ".mp3" this is 128 * 2 + 4 = 260 units and 128 * 4 + 4 = 516 bytes, over 255 by either
    // count, so it is refused on all platforms.
    QString clefs128;                               // U+1D11E: 2 UTF-16 units and 4 bytes each
    for (int i = 0; i < 128; ++i)
        clefs128 += QStringView(u"\U0001D11E");

    QTest::newRow("new name equals old") << QStringList() << list({"a.mp3>a.mp3"}) << list({"unchanged"});
    QTest::newRow("plain rename") << QStringList() << list({"a.mp3>b.mp3"}) << list({"rename"});
    QTest::newRow("empty name") << QStringList() << list({"a.mp3>"}) << list({"refused:EmptyName"});
    QTest::newRow("dot") << QStringList() << list({"a.mp3>."}) << list({"refused:DotName"});
    QTest::newRow("dot dot") << QStringList() << list({"a.mp3>.."}) << list({"refused:DotName"});
    // The folder exists, so the system itself would accept this as a move. The plan still refuses
    // it, because a new name must stay a name within the same folder.
    QTest::newRow("slash into an existing folder")
        << list({"sub/"}) << list({"a.mp3>sub/a.mp3"}) << list({"refused:PathSeparator"});
    QTest::newRow("slash at the end") << QStringList() << list({"a.mp3>a.mp3/"}) << list({"refused:PathSeparator"});
#ifdef Q_OS_WIN
    QTest::newRow("backslash") << list({"sub/"}) << list({"a.mp3>sub\\a.mp3"}) << list({"refused:PathSeparator"});
    // On Windows a colon inside a name addresses an alternate data stream of the file "a", not a
    // file with a colon in its name.
    QTest::newRow("colon") << QStringList() << list({"a.mp3>a:b.mp3"}) << list({"refused:PathSeparator"});
    // Windows reserves device names even when an extension follows, so "nul.mp3" is refused as
    // "nul" would be.
    QTest::newRow("device name") << QStringList() << list({"a.mp3>nul.mp3"}) << list({"refused:DeviceName"});
#else
    QTest::newRow("a device name of Windows is a plain name here")
        << QStringList() << list({"a.mp3>nul.mp3"}) << list({"rename"});
    QTest::newRow("backslash is a plain character here")
        << list({"sub/"}) << list({"a.mp3>sub\\a.mp3"}) << list({"rename"});
#endif
    // System calls take a name as text ended by NUL, so this one would be cut to "a". It shares
    // its refusal reason with the separators.
    QTest::newRow("NUL character") << QStringList() << QStringList{QStringLiteral("a.mp3>a") + QChar(0) + u"b.mp3"}
                                   << list({"refused:PathSeparator"});
    // 0xD800 is the first half of a surrogate pair and a dot follows it, so the text has no valid
    // UTF-8 form to store as a name.
    QTest::newRow("lone surrogate") << QStringList() << QStringList{QStringLiteral("a.mp3>a") + QChar(0xD800) + u".mp3"}
                                    << list({"refused:PathSeparator"});
    QTest::newRow("255 bytes") << QStringList() << QStringList{u"a.mp3>" + s255 + u".mp3"} << list({"rename"});
    QTest::newRow("256 bytes") << QStringList() << QStringList{u"a.mp3>" + s256 + u".mp3"} << list({"refused:TooLong"});
#ifdef Q_OS_WIN
    // Windows counts a name's length in UTF-16 units, not in bytes.
    QTest::newRow("132 characters, 260 bytes")
        << QStringList() << QStringList{u"a.mp3>" + e128 + u".mp3"} << list({"rename"});
#else
    QTest::newRow("132 characters but 260 bytes")
        << QStringList() << QStringList{u"a.mp3>" + e128 + u".mp3"} << list({"refused:TooLong"});
#endif
    QTest::newRow("132 characters but 260 UTF-16 units")
        << QStringList() << QStringList{u"a.mp3>" + clefs128 + u".mp3"} << list({"refused:TooLong"});
    QTest::newRow("two files onto one name, first keeps it")
        << QStringList() << list({"a.mp3>x.mp3", "b.mp3>x.mp3", "c.mp3>x.mp3"})
        << list({"rename", "refused:DuplicateTarget", "refused:DuplicateTarget"});
    QTest::newRow("name taken by a file outside the batch")
        << list({"x.mp3"}) << list({"a.mp3>x.mp3"}) << list({"refused:TargetExists"});
    // The unchecked file is in the list, but it is not going to move, so its name is as taken as
    // that of a file outside the batch.
    QTest::newRow("name taken by an unchecked row")
        << QStringList() << list({"-x.mp3", "a.mp3>x.mp3"}) << list({"refused:TargetExists"});
    QTest::newRow("name taken by a folder")
        << list({"x.mp3/"}) << list({"a.mp3>x.mp3"}) << list({"refused:TargetExists"});
    // Finding this clash depends on the folder being read with its hidden entries.
    QTest::newRow("name taken by a hidden file")
        << list({".x"}) << list({"a.mp3>.x"}) << list({"refused:TargetExists"});
    QTest::newRow("name held by a batch file that stays")
        << QStringList() << list({"a.mp3>b.mp3", "b.mp3>b.mp3"}) << list({"refused:TargetExists", "unchanged"});
    // "b.mp3" asks for an empty name, is refused and therefore stays, so the name that "a.mp3"
    // counted on never becomes free.
    QTest::newRow("name held by a batch file that is refused")
        << QStringList() << list({"a.mp3>b.mp3", "b.mp3>"}) << list({"refused:TargetExists", "refused:EmptyName"});
    // The refusal travels backwards: "d.mp3" is outside the batch, so "c.mp3" stays, which blocks
    // "b.mp3", which in turn blocks "a.mp3".
    QTest::newRow("a blocked chain refuses back to its start")
        << list({"d.mp3"}) << list({"a.mp3>b.mp3", "b.mp3>c.mp3", "c.mp3>d.mp3"})
        << list({"refused:TargetExists", "refused:TargetExists", "refused:TargetExists"});
    QTest::newRow("chain") << QStringList() << list({"01.mp3>02.mp3", "02.mp3>03.mp3"}) << list({"rename", "rename"});
    // Both targets exist on disk, yet both are given up by the batch itself, so neither counts as
    // taken.
    QTest::newRow("swap") << QStringList() << list({"a.mp3>b.mp3", "b.mp3>a.mp3"}) << list({"rename", "rename"});
    QTest::newRow("three-file cycle") << QStringList() << list({"a.mp3>b.mp3", "b.mp3>c.mp3", "c.mp3>a.mp3"})
                                      << list({"rename", "rename", "rename"});
    // Both rows ask for "x.mp3", but the second is refused for its repeated source and not as a
    // duplicate target.
    QTest::newRow("listed twice, first row renames")
        << QStringList() << list({"a.mp3>x.mp3", "a.mp3>x.mp3"}) << list({"rename", "refused:ListedTwice"});
    // A row that keeps its name asks for no rename, so repeating it is no conflict.
    QTest::newRow("an unchanged file listed twice stays unchanged")
        << QStringList() << list({"a.mp3>a.mp3", "a.mp3>a.mp3"}) << list({"unchanged", "unchanged"});
    QTest::newRow("file gone since listing")
        << QStringList() << list({"?a.mp3>b.mp3"}) << list({"refused:SourceMissing"});
    // Where the file system ignores case, "Song.mp3" already seems to exist. It is the file being
    // renamed, so it must not be reported as a taken target.
    QTest::newRow("case only") << QStringList() << list({"song.mp3>Song.mp3"}) << list({"rename"});
}

// Sets up the folder from the row's text, plans once, then checks the statuses, that refusals
// carry a reason, and that the folder still holds the same names.
void TestRenamePlan::checks()
{
    QFETCH(QStringList, others);
    QFETCH(QStringList, batch);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &other : others) {
        if (other.endsWith(u'/'))
            QVERIFY(QDir(dir.path()).mkdir(other.chopped(1)));
        else
            QVERIFY(makeFile(dir.path(), FileName::encode(other)));
    }
    FileList files;
    PreviewList preview;
    for (QString row : batch) {
        // The markers are read before the first character is cut off, since the cut would lose
        // them.
        const bool unchecked = row.startsWith(u'-');
        const bool missing = row.startsWith(u'?');
        if (unchecked || missing)
            row.remove(0, 1);
        // An unchecked row has no arrow: "-x.mp3" becomes "x.mp3", the search gives -1 and the
        // whole text is the old name.
        const qsizetype arrow = row.indexOf(u'>');
        const QString from = arrow < 0 ? row : row.left(arrow);
        const QByteArray raw = FileName::encode(from);
        // A file listed twice is created once, and a row marked as missing is not created at all.
        if (!missing && !QFile::exists(dir.path() + u'/' + from))
            QVERIFY(makeFile(dir.path(), raw));
        files.append({raw, !unchecked});
        // The preview gets entries for checked rows only, so it can be shorter than the file list.
        // For "a.mp3>" the part after the arrow is empty, which is how the empty name gets in.
        if (!unchecked)
            preview.append(row.mid(arrow + 1));
    }
    const QSet<QByteArray> before = namesIn(dir.path());

    const RenamePlan plan = planFor(dir.path(), files, preview);
    QCOMPARE(statusTexts(plan.items), expected);
    for (const RenameItem &item : plan.items) {
        if (item.status == RenameStatus::Refused)
            QVERIFY2(item.reason != RenameReason::None, "a refusal says why");
    }
    QCOMPARE(namesIn(dir.path()), before);
}

void TestRenamePlan::pairsWithCheckedRowsOnly()
{
    QTemporaryDir dir;
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
        QVERIFY(makeFile(dir.path(), name));
    FileList files = checkedList({"a.mp3", "b.mp3", "c.mp3"});
    // The middle row drops out, so the second preview name must go to row 2. Pairing by list
    // position would hand "C.mp3" to "b.mp3".
    files[1].checked = false;
    const RenamePlan plan = planFor(dir.path(), files, {QStringLiteral("A.mp3"), QStringLiteral("C.mp3")});
    QCOMPARE(plan.items.size(), 2);
    QCOMPARE(plan.items.at(0).row, 0);
    QCOMPARE(plan.items.at(0).to, QByteArray("A.mp3"));
    QCOMPARE(plan.items.at(1).row, 2);
    QCOMPARE(plan.items.at(1).from, QByteArray("c.mp3"));
    QCOMPARE(plan.items.at(1).to, QByteArray("C.mp3"));
}

// Long enough for the items to be put together on two threads: every item still pairs its own
// row with its own preview name, in list order.
void TestRenamePlan::longListPairsEveryCheckedRow()
{
    // The folder stays empty, as this test compares rows and names and does not look at the
    // statuses.
    QTemporaryDir dir;
    FileList files;
    PreviewList preview;
    for (int row = 0; row < 60000; ++row) {
        const QByteArray name = "f" + QByteArray::number(row) + ".mp3";
        // Rows 1, 4, 7 and so on are unchecked, which leaves two of every three: 40000 items from
        // 60000 rows.
        files.append(FileEntry{name, row % 3 != 1});
        if (row % 3 != 1)
            preview.append(QStringLiteral("g%1.mp3").arg(row));
    }
    const RenamePlan plan = planFor(dir.path(), files, preview);
    QCOMPARE(plan.items.size(), preview.size());
    for (qsizetype k = 0; k < plan.items.size(); ++k) {
        const RenameItem &item = plan.items.at(k);
        // Turns an item's position back into its list row. The checked rows run 0, 2, 3, 5, 6, 8,
        // so k = 5 gives 5 / 2 * 3 = 6, plus 5 % 2 * 2 = 2, which is row 8.
        const qsizetype row = k / 2 * 3 + k % 2 * 2;
        if (item.row != row || item.from != files.at(row).rawName || item.toName() != preview.at(k) ||
            item.to != preview.at(k).toLatin1())
            QFAIL(qPrintable(QStringLiteral("item %1 is row %2, %3 -> %4")
                                 .arg(k)
                                 .arg(item.row)
                                 .arg(item.fromName(), item.toName())));
    }
}

// Planning with the rules applied on the way (which lets go of the file list early) gives the items
// a preview followed by a plan gives, refusals and unchecked rows included.
void TestRenamePlan::rulesOnTheWayPlanAsAPreviewFirst_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("short list") << 12;
    QTest::newRow("long enough for two threads") << 24000;
}

void TestRenamePlan::rulesOnTheWayPlanAsAPreviewFirst()
{
    QFETCH(int, count);
    QTemporaryDir dir;
    FileList files;
    for (int row = 0; row < count; ++row) {
        // Every fifth name is already as the rules leave it; pairs of names lose their difference
        // to the rules (a duplicate new name); one new name is taken by a file outside the batch.
        const QByteArray name = row % 5 == 0
                                    ? QByteArray("X" + QByteArray::number(row) + ".mp3")
                                    : QByteArray("ab_" + QByteArray::number(row / 2) + (row % 2 ? "_" : " ") + ".mp3");
        QVERIFY(makeFile(dir.path(), name));
        // Rows 3, 10, 17 and so on are unchecked, so the two ways of planning must also agree on
        // which rows to leave out.
        files.append(FileEntry{name, row % 7 != 3});
    }
    // This is what row 2, "ab_1 .mp3", turns into under the rules below, so that row is refused
    // for a taken target. Rows 6 and 7 both become "Xb 3 .mp3" and give the duplicate.
    QVERIFY(makeFile(dir.path(), "Xb 1 .mp3"));
    RuleSettings rules;
    rules.set(u"remove-start", true, {QStringLiteral("1")});
    rules.set(u"prefix", true, {QStringLiteral("X")});
    rules.set(u"underscores", true);
    rules.set(u"collapse-spaces", true);

    // The reference goes in two steps: first all the new names, then the plan from them.
    const RenamePlan expected = planFor(dir.path(), files, PreviewNames(files, rules));
    // The planner is handed a copy of the list, because this way of planning lets go of the list
    // while it works.
    const RenamePlan plan = PlanRename(dir.path(), FileList(files), rules, ReadFolderAhead(dir.path()));
    QCOMPARE(plan.items.size(), expected.items.size());
    // These three checks make sure the test data really produces refusals and unchanged rows;
    // without them the comparison below could pass on plain renames alone.
    QVERIFY(statusTexts(expected.items).contains(QStringLiteral("refused:DuplicateTarget")));
    QVERIFY(statusTexts(expected.items).contains(QStringLiteral("refused:TargetExists")));
    QVERIFY(statusTexts(expected.items).contains(QStringLiteral("unchanged")));
    for (qsizetype k = 0; k < plan.items.size(); ++k) {
        const RenameItem &a = plan.items.at(k);
        const RenameItem &b = expected.items.at(k);
        if (a.row != b.row || a.from != b.from || a.to != b.to || a.fromName() != b.fromName() ||
            a.toName() != b.toName() || a.status != b.status || a.reason != b.reason || a.detail != b.detail ||
            a.fileId != b.fileId)
            QFAIL(qPrintable(
                QStringLiteral("item %1: %2 -> %3, not %4").arg(k).arg(a.fromName(), a.toName(), b.toName())));
    }
}

void TestRenamePlan::changesNothingOnDisk()
{
    QTemporaryDir dir;
    QTemporaryDir store;
    for (const char *name : {"a.mp3", "b.mp3"})
        QVERIFY(makeFile(dir.path(), name));
    const RenamePlan plan =
        planFor(dir.path(), checkedList({"a.mp3", "b.mp3"}), {QStringLiteral("b.mp3"), QStringLiteral("a.mp3")});
    QCOMPARE(namesIn(dir.path()), (QSet<QByteArray>{"a.mp3", "b.mp3"}));
    // Planning writes no journal, so there is no batch to undo, and asking for the state must not
    // create anything in the journal folder either.
    QVERIFY(!BatchStateOf(dir.path(), JournalStore{store.path()}).hasUndo);
    QVERIFY(namesIn(store.path()).isEmpty());
}

// The row that wants a new name is refused with the system's error, while the row that keeps its
// name stays "unchanged", as it needs nothing from the folder.
void TestRenamePlan::unreadableFolderRefusesEveryRename()
{
    const RenamePlan plan = planFor(QStringLiteral("/no/such/folder"), checkedList({"a.mp3", "b.mp3"}),
                                    {QStringLiteral("x.mp3"), QStringLiteral("b.mp3")});
    QCOMPARE(statusTexts(plan.items), list({"refused:SystemError", "unchanged"}));
    QVERIFY(!plan.items.at(0).detail.isEmpty());
}

// Starts the tests without a GUI application, so they need no display. The moc output is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRenamePlan)
#include "tst_renameplan.moc"
