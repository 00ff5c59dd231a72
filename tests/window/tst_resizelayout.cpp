// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ResizeLayout.h"

#include <QTest>

using namespace ResizeLayout;

// Checks the pure geometry that Compute returns for a window size, without creating any widgets.
// Default Input is the baseline: one table-driven test pins its absolute values, and the others
// change one input and compare the result with that baseline or with literal numbers. The tests
// share no state, so they can run in any order.
class TstResizeLayout final : public QObject
{
    Q_OBJECT

private slots:
    void atMinimumSize_data();
    void atMinimumSize();
    void tallerWindowGrowsTheLists();
    void wideWindowMovesTheButtonColumn();
    void listHeightIsReadBack();
};

// Qt Test pairs this with atMinimumSize by the _data suffix and runs that test once per row, so
// one wrong value fails under its own row name without hiding the rest.
void TstResizeLayout::atMinimumSize_data()
{
    const Result r = Compute(Input{});
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    QTest::newRow("List width") << r.listWidth << 6495;
    QTest::newRow("List height") << r.listHeight << 2070;
    QTest::newRow("Names top") << r.namesTop << 2250;
    QTest::newRow("Names height") << r.namesHeight << 1694;
    QTest::newRow("Names width") << r.namesWidth << 6495;
    QTest::newRow("Dir1 height") << r.dir1Height << 2550;
    QTest::newRow("lblFileType top") << r.lblFileTypeTop << 3120;
    QTest::newRow("Filter top") << r.filterTop << 3120;
    QTest::newRow("Frame1 top") << r.frame1Top << 3420;
    QTest::newRow("Frame2 top") << r.frame2Top << 3900;
    QTest::newRow("buttons left") << r.buttonLeft << 7800;
    QTest::newRow("cmdConvert top") << r.buttonTops[Convert] << 3990;
    QTest::newRow("cmdConvertFiles top") << r.buttonTops[ConvertFiles] << 4575;
    QTest::newRow("cmdSelectie top") << r.buttonTops[Selectie] << 5205;
    QTest::newRow("cmdTaal top") << r.buttonTops[Taal] << 5790;
    QTest::newRow("cmdClose top") << r.buttonTops[Close] << 6420;
    // The heights added here, 3495, 3015 and 495, make both frames and the last button share one
    // bottom edge: 3420 + 3495 = 3900 + 3015 = 6420 + 495 = 6915.
    QTest::newRow("Frame1 ends with cmdClose") << r.frame1Top + 3495 << 6915;
    QTest::newRow("Frame2 ends with cmdClose") << r.frame2Top + 3015 << 6915;
    QTest::newRow("cmdClose bottom") << r.buttonTops[Close] + 495 << 6915;
}

void TstResizeLayout::atMinimumSize()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

void TstResizeLayout::tallerWindowGrowsTheLists()
{
    const Result small = Compute(Input{});
    Input tallInput;
    tallInput.height += 1000;
    const Result tall = Compute(tallInput);
    // The two stacked lists split the extra 1000 as 550 + 450, and Names moves down by the upper
    // list's share.
    QCOMPARE(tall.listHeight - small.listHeight, 550);
    QCOMPARE(tall.namesHeight - small.namesHeight, 450);
    QCOMPARE(tall.namesTop - small.namesTop, 550);
    QCOMPARE(tall.dir1Height - small.dir1Height, 1000);
    QCOMPARE(tall.filterTop - small.filterTop, 1000);
    QCOMPARE(tall.frame1Top - small.frame1Top, 1000);
    QCOMPARE(tall.frame2Top - small.frame2Top, 1000);
    for (int b = 0; b < ButtonCount; ++b)
        QCOMPARE(tall.buttonTops[static_cast<std::size_t>(b)] - small.buttonTops[static_cast<std::size_t>(b)], 1000);
    QCOMPARE(tall.buttonLeft, small.buttonLeft);
}

void TstResizeLayout::wideWindowMovesTheButtonColumn()
{
    Input wideInput;
    wideInput.width += 1500;
    const Result wide = Compute(wideInput);
    QCOMPARE(wide.buttonLeft, 7800 + 1500);
    QCOMPARE(wide.listWidth, 6495 + 1500);
    QCOMPARE(wide.namesWidth, 6495 + 1500);
    QCOMPARE(wide.listHeight, 2070);
}

void TstResizeLayout::listHeightIsReadBack()
{
    // A list that rounds its height to whole rows of 195 twips pushes Names to follow what it
    // really got, not what it was asked for.
    Input input;
    // Integer division rounds down to whole rows: 2070 / 195 gives 10, so 1950 is read back.
    input.listHeightReadBack = [](int asked) { return asked / 195 * 195; };
    const Result r = Compute(input);
    // The result keeps the requested height; only namesTop uses the read-back one, giving 2130
    // instead of 2250.
    QCOMPARE(r.listHeight, 2070);
    QCOMPARE(r.namesTop, 120 + 1950 + 60);
}

QTEST_APPLESS_MAIN(TstResizeLayout)
#include "tst_resizelayout.moc"
