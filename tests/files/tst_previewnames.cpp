// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PreviewNames.h"

#include <QTest>

// Runs PreviewNames over lists of checked and unchecked rows and expects one new name for each
// checked row, in list order. The data slot gives the checks and the expected names; the test slot
// builds the files from a repeating set of three names, so what a row should give follows from its
// position.
class TestPreviewNames : public QObject
{
    Q_OBJECT

private slots:
    void pairsWithCheckedRows_data();
    void pairsWithCheckedRows();
};

void TestPreviewNames::pairsWithCheckedRows_data()
{
    QTest::addColumn<QList<bool>>("checks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing checked gives an empty preview") << QList<bool>{false, false, false} << QStringList{};
    QTest::newRow("everything checked keeps list order")
        << QList<bool>{true, true, true}
        << QStringList{QStringLiteral("C B.mp3"), QStringLiteral("A A.mp3"), QStringLiteral("C B.mp3")};
    QTest::newRow("unchecked rows leave no gaps")
        << QList<bool>{false, true, false} << QStringList{QStringLiteral("A A.mp3")};
    QTest::newRow("a file listed twice appears twice")
        << QList<bool>{true, false, true} << QStringList{QStringLiteral("C B.mp3"), QStringLiteral("C B.mp3")};
    QTest::newRow("empty list") << QList<bool>{} << QStringList{};
    // Long enough to be shared between two threads.
    QList<bool> checks;
    QStringList expected;
    // Each round is one full cycle of the three names with the third unchecked: 90000 rows, 60000
    // of them expected in the preview.
    for (int i = 0; i < 30000; ++i) {
        checks << true << true << false;
        expected << QStringLiteral("C B.mp3") << QStringLiteral("A A.mp3");
    }
    QTest::newRow("a long list keeps list order") << checks << expected;
}

void TestPreviewNames::pairsWithCheckedRows()
{
    QFETCH(QList<bool>, checks);
    QFETCH(QStringList, expected);
    // The first and third names are equal, which the row about a file listed twice relies on.
    const QStringList names{QStringLiteral("c_b.mp3"), QStringLiteral("a_a.mp3"), QStringLiteral("c_b.mp3")};
    FileList files;
    for (qsizetype i = 0; i < checks.size(); ++i)
        files.append(FileEntry{names.at(i % 3).toUtf8(), checks.at(i)});
    RuleSettings settings;
    // The expected names need both rules: c_b.mp3 becomes C B.mp3, its extension unchanged.
    settings.set(u"underscores", true);
    settings.set(u"capitalise", true);
    QCOMPARE(PreviewNames(files, settings), expected);
}

QTEST_APPLESS_MAIN(TestPreviewNames)
#include "tst_previewnames.moc"
