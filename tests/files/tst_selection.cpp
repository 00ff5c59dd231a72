// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Selection.h"

#include <QTest>

// Runs ApplySelectionIndex over a table of cases and compares the check marks it leaves. Each
// row's indexes are applied in turn to one list, so a later index works on what the earlier one
// left.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
};

void TestSelection::commands_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<bool>>("after");

    // Holds both states, so that all, none and invert each give a different result from it.
    const QList<bool> mixed{true, false, false, true};
    QTest::newRow("all") << mixed << QList<int>{0} << QList<bool>{true, true, true, true};
    QTest::newRow("none") << mixed << QList<int>{1} << QList<bool>{false, false, false, false};
    QTest::newRow("invert") << mixed << QList<int>{2} << QList<bool>{false, true, true, false};
    QTest::newRow("invert twice restores") << mixed << QList<int>{2, 2} << mixed;
    // One past the highest index the other rows use, and one below zero.
    QTest::newRow("unknown index changes nothing") << mixed << QList<int>{3, -1} << mixed;
    QTest::newRow("empty list") << QList<bool>{} << QList<int>{0, 1, 2} << QList<bool>{};
}

void TestSelection::commands()
{
    QFETCH(QList<bool>, before);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<bool>, after);

    FileList files;
    // The files can share one name, as only the marks are compared, in list order.
    for (bool checked : before)
        files.append(FileEntry{QByteArray("a.mp3"), checked});
    for (int index : indexes)
        ApplySelectionIndex(files, index);
    QList<bool> result;
    for (const FileEntry &e : files)
        result.append(e.checked);
    QCOMPARE(result, after);
}

QTEST_APPLESS_MAIN(TestSelection)
#include "tst_selection.moc"
