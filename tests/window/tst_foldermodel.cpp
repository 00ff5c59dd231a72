// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one list: which row a preview entry, and a plan's mark, belong to, as the check
// marks and the listing change under them; and what List and Names show of it.

#include "window/FolderModel.h"
#include "window/ListRows.h"
#include "window/NamesRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

FileList filesOf(const QStringList &names, const QList<bool> &checks)
{
    FileList files;
    for (qsizetype i = 0; i < names.size(); ++i)
        files.append(FileEntry{names.at(i).toUtf8(), checks.at(i)});
    return files;
}

RenameItem itemFor(qsizetype row, RenameStatus status, RenameReason reason = RenameReason::None)
{
    RenameItem item;
    item.row = qint32(row);
    item.status = status;
    item.reason = reason;
    return item;
}

QStringList shownIn(const QAbstractItemModel &model, int column)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row, column), FolderModel::PlainNameRole).toString());
    return rows;
}

} // namespace

class TstFolderModel final : public QObject
{
    Q_OBJECT

private slots:
    void previewPairsWithTheRowsCheckedWhenMade();
    void marksTakenOnlyForTheirOwnRows_data();
    void marksTakenOnlyForTheirOwnRows();
};

void TstFolderModel::previewPairsWithTheRowsCheckedWhenMade()
{
    FolderModel model;
    NamesRows names(&model);
    ListRows list(&model);
    // All three keep the model contract through every change below.
    const QAbstractItemModelTester modelChecks(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QAbstractItemModelTester namesChecks(&names, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QAbstractItemModelTester listChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFiles(filesOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                           {true, false, true, true}));
    QCOMPARE(list.columnCount(), 1);
    QCOMPARE(shownIn(list, 0),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    QSignalSpy namesReset(&names, &QAbstractItemModel::modelReset);
    QSignalSpy listChanged(&list, &QAbstractItemModel::dataChanged);
    model.setPreview({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")});
    QCOMPARE(namesReset.count(), 1);
    QCOMPARE(listChanged.count(), 0); // a preview changes nothing List shows
    QCOMPARE(model.previewRows(), (QList<qsizetype>{0, 2, 3}));
    QCOMPARE(shownIn(names, 0), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    // Row b has no new name; each other row its own.
    QCOMPARE(shownIn(model, FolderModel::NamesColumn),
             (QStringList{QStringLiteral("A"), QString(), QStringLiteral("C"), QStringLiteral("D")}));
    QCOMPARE(names.mapToSource(names.index(1, 0)), model.index(2, FolderModel::NamesColumn));
    QCOMPARE(names.mapFromSource(model.index(3, FolderModel::NamesColumn)), names.index(2, 0));
    QVERIFY(!names.mapFromSource(model.index(1, FolderModel::NamesColumn)).isValid());

    // Ticking b afterwards changes the list, not the preview made before it.
    model.setChecked(1, true);
    QCOMPARE(model.previewRows(), (QList<qsizetype>{0, 2, 3}));
    // List shows the tick.
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(listChanged.at(0).at(0).value<QModelIndex>(), list.index(1, 0));
    QCOMPARE(list.data(list.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QCOMPARE(shownIn(names, 0), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));

    // A new listing (after a Convert) keeps the names shown, paired with no row any more.
    QSignalSpy reset(&names, &QAbstractItemModel::modelReset);
    model.setFiles(filesOf({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}, {true, true, true}));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(shownIn(names, 0), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    QCOMPARE(shownIn(model, FolderModel::NamesColumn), (QStringList{QString(), QString(), QString()}));
    QVERIFY(!names.mapToSource(names.index(0, 0)).isValid());

    QVERIFY(names.hasChildren());
    QCOMPARE(names.itemData(names.index(0, 0)).value(Qt::DisplayRole).toString(), names.data(names.index(0, 0)));

    model.clearPreview();
    QCOMPARE(names.rowCount(), 0);
}

void TstFolderModel::marksTakenOnlyForTheirOwnRows_data()
{
    // Rows a, b, c with b unchecked: the preview's entries stand for rows 0 and 2.
    QTest::addColumn<QList<RenameItem>>("items");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the plan of this preview")
        << QList<RenameItem>{itemFor(0, RenameStatus::Rename),
                             itemFor(2, RenameStatus::Refused, RenameReason::TargetExists)}
        << true;
    QTest::newRow("an earlier preview's, as many items but other rows")
        << QList<RenameItem>{itemFor(0, RenameStatus::Refused, RenameReason::TargetExists),
                             itemFor(1, RenameStatus::Rename)}
        << false;
    QTest::newRow("one item short") << QList<RenameItem>{itemFor(0, RenameStatus::Rename)} << false;
}

void TstFolderModel::marksTakenOnlyForTheirOwnRows()
{
    QFETCH(QList<RenameItem>, items);
    QFETCH(bool, taken);
    FolderModel model;
    NamesRows names(&model);
    const QAbstractItemModelTester namesChecks(&names, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMarkText([](RenameReason reason, const ReasonDetail &) { return QString::number(int(reason)); });
    model.setFiles(filesOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {true, false, true}));
    model.setPreview({QStringLiteral("A"), QStringLiteral("C")});
    QSignalSpy marked(&names, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.setItems(items), taken);
    QCOMPARE(marked.count(), taken ? 1 : 0); // Names redraws its marks, once, when it has new ones
    QCOMPARE(model.mark(0), QString());
    QCOMPARE(model.mark(1), taken ? QString::number(int(RenameReason::TargetExists)) : QString());
    QCOMPARE(names.data(names.index(1, 0), Qt::ToolTipRole).toString(), model.mark(1));
    QCOMPARE(names.data(names.index(1, 0), Qt::DecorationRole).isNull(), !taken);

    // Worded anew when the words change (another language).
    model.setMarkText(
        [](RenameReason reason, const ReasonDetail &) -> QString { return u"#"_qs + QString::number(int(reason)); });
    QCOMPARE(marked.count(), taken ? 2 : 1);
    QCOMPARE(names.data(names.index(1, 0), Qt::ToolTipRole).toString().startsWith(u'#'), taken);
}

QTEST_MAIN(TstFolderModel)
#include "tst_foldermodel.moc"
