// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader or a braille display gets of List and Names, through Qt's accessibility
// interfaces on the real window: one item per row, named as the row reads on screen.

#include "WindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TstAccessibleLists final : public QObject
{
    Q_OBJECT

private slots:
    void rowItems_data();
    void rowItems();
};

void TstAccessibleLists::rowItems_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QList<bool>>("checks"); // empty: the rows have no check mark
    QTest::addColumn<QString>("drawnSecond");

    // The folder (see rowItems) holds an override, a zero-width space and an isolate of its own,
    // and one of its files is unchecked, so Names holds fewer rows than List.
    QTest::newRow("List: the files, with their check marks")
        << QStringLiteral("List")
        << QStringList{u"a_b.mp3"_qs, u"c\u27E8U+202E\u27E9d.mp3"_qs, u"e\u27E8U+200B\u27E9f.mp3"_qs,
                       u"g\u27E8U+2069\u27E9h_i.mp3"_qs}
        << QList<bool>{true, false, true, true} << u"\u2068c\u27E8U+202E\u27E9d.mp3\u2069"_qs;
    QTest::newRow("Names: the new names of the checked files")
        << QStringLiteral("Names")
        << QStringList{u"a b.mp3"_qs, u"e\u27E8U+200B\u27E9f.mp3"_qs, u"g\u27E8U+2069\u27E9h i.mp3"_qs} << QList<bool>{}
        << u"\u2068e\u27E8U+200B\u27E9f.mp3\u2069"_qs;
}

// A view shows only one column of its model, but a screen reader is given every column: a list
// over a model of two columns reads as twice its rows, every other item empty. And a row's name
// is the text drawn for it unless the model gives one of its own: the isolate marks around a shown
// name, there to keep it from reordering the row, would be read out or shown on a braille line.
void TstAccessibleLists::rowItems()
{
    QFETCH(QString, control);
    QFETCH(QStringList, spoken);
    QFETCH(QList<bool>, checks);
    QFETCH(QString, drawnSecond);

    QTemporaryDir music;
    touch(music.path(), {u"a_b.mp3"_qs, u"c\u202Ed.mp3"_qs, u"e\u200Bf.mp3"_qs, u"g\u2069h_i.mp3"_qs});
    Window w;
    w.load(music.path());
    QCOMPARE(w.listed().size(), 4);
    w.uncheck(u"c\u202Ed.mp3"_qs);
    w.box("chkUnderscores")->setChecked(true);
    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QVERIFY(!checked.isEmpty() || checked.wait(10000));

    auto *view = w.frm->findChild<QListView *>(control);
    QVERIFY(view);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), spoken.size());
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), spoken.size());
    QCOMPARE(table->columnCount(), 1);

    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *item = list->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        names.append(item->text(QAccessible::Name));
        QCOMPARE(item->state().checkable, !checks.isEmpty());
        if (!checks.isEmpty())
            QVERIFY2(bool(item->state().checked) == checks.at(i), qPrintable(names.last()));
    }
    QCOMPARE(names, spoken);

    // On screen the names stay isolated from the row.
    QAbstractItemModel *model = view->model();
    QCOMPARE(model->data(model->index(1, view->modelColumn())).toString(), drawnSecond);
}

QTEST_MAIN(TstAccessibleLists)
#include "tst_accessiblelists.moc"
