// SPDX-License-Identifier: GPL-3.0-or-later
// The contrast measure and the colours picked to read well on a background.

#include "window/Contrast.h"

#include <QImage>
#include <QTest>

// Tests the contrast ratio of two colours, then the two functions that use it to adapt a colour or
// a picture to a background. The ratio is checked first against fixed numbers, because the other
// tests measure their results with that same function. Each table states whether the input must
// come back untouched; if not, the result must reach Contrast::TextMinimum while keeping what it
// can of the original, the hue for a colour and the transparency for a picture.
class TstContrast final : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void readable_data();
    void readable();
    void readablePicture_data();
    void readablePicture();
};

void TstContrast::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");
    // Reference values from WCAG's own formula.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // The lighter colour is always divided by the darker: (1 + 0.05) / (0 + 0.05) = 21, whichever
    // comes first.
    QTest::newRow("white on black, either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(0xb0, 0x00, 0x00) << QColor(0xb0, 0x00, 0x00) << 1.0;
    // This grey and the next differ by one step per channel and lie on either side of WCAG's limit
    // of 4.5 for normal text.
    QTest::newRow("#767676 on white just passes") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white just fails") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    // Red has a luminance of 0.2126, so the ratio is 1.05 / 0.2626, or about 4.0.
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    QTest::newRow("refused red on a dark list") << QColor(0xb0, 0x00, 0x00) << QColor(0x1e, 0x1e, 0x1e) << 2.26;
}

void TstContrast::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    // The table rounds to two decimals, hence the tolerance of 0.01.
    QVERIFY2(std::abs(Contrast::Ratio(a, b) - expected) < 0.01, qPrintable(QString::number(Contrast::Ratio(a, b))));
}

void TstContrast::readable_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // Read only when the colour is not kept, so its value in a kept row has no effect.
    QTest::addColumn<bool>("lighter");
    QTest::newRow("refused red on white is kept") << QColor(0xb0, 0x00, 0x00) << QColor(Qt::white) << true << false;
    QTest::newRow("refused red on a dark list is lightened")
        << QColor(0xb0, 0x00, 0x00) << QColor(0x1e, 0x1e, 0x1e) << false << true;
    QTest::newRow("logo red on a light window is darkened")
        << QColor(Qt::red) << QColor(0xef, 0xef, 0xef) << false << false;
    QTest::newRow("logo red on a dark window is lightened")
        << QColor(Qt::red) << QColor(0x35, 0x35, 0x35) << false << true;
    // On #777777 even white reaches only 4.48, while black reaches about 4.69, so darkening is the
    // way with more room.
    QTest::newRow("red on mid grey goes the way with room")
        << QColor(Qt::red) << QColor(0x77, 0x77, 0x77) << false << false;
    QTest::newRow("undo blue on a dark button is lightened")
        << QColor(0x1d, 0x4f, 0x9c) << QColor(0x35, 0x35, 0x35) << false << true;
    // Black cannot get darker, and having no hue it also skips the hue check.
    QTest::newRow("black on black becomes light") << QColor(Qt::black) << QColor(Qt::black) << false << true;
    QTest::newRow("white on white becomes dark") << QColor(Qt::white) << QColor(Qt::white) << false << false;
}

void TstContrast::readable()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    QFETCH(bool, lighter);
    const QColor got = Contrast::Readable(wanted, background);
    const double ratio = Contrast::Ratio(got, background);
    QVERIFY2(ratio >= Contrast::TextMinimum, qPrintable(got.name() + u' ' + QString::number(ratio)));
    QCOMPARE(got.alpha(), 255);
    // A colour that already reads well must come back exactly; the checks of direction, distance
    // and hue below are for changed colours.
    if (kept) {
        QCOMPARE(got, wanted);
        return;
    }
    QCOMPARE(got.lightnessF() > wanted.lightnessF(), lighter);
    // The nearest colour that reads well, not simply white or black ...
    QVERIFY2(ratio < Contrast::TextMinimum + 0.3, qPrintable(got.name() + u' ' + QString::number(ratio)));
    // ... and of the same hue where there is one.
    if (wanted.hsvHue() >= 0 && wanted.hsvSaturation() > 0 && got.hsvSaturation() > 0)
        QVERIFY2(std::abs(got.hslHue() - wanted.hslHue()) <= 3, qPrintable(got.name()));
}

void TstContrast::readablePicture_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // The drawing's blue has a ratio of about 6.9 on this grey, but only about 1.5 on the dark one
    // below.
    QTest::newRow("light button keeps the drawing") << QColor(0xef, 0xef, 0xef) << true;
    QTest::newRow("dark button gets a lighter drawing") << QColor(0x35, 0x35, 0x35) << false;
}

void TstContrast::readablePicture()
{
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    // A dark blue stroke with a soft edge on a transparent ground, as the undo arrow is drawn.
    QImage picture(4, 1, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the ground must be filled before the stroke is
    // set.
    picture.fill(Qt::transparent);
    picture.setPixelColor(1, 0, QColor(0x1d, 0x4f, 0x9c, 255));
    // Pixel 1 is opaque and pixel 2 partly transparent; pixels 0 and 3 stay fully transparent.
    picture.setPixelColor(2, 0, QColor(0x1d, 0x4f, 0x9c, 100));

    // Brought to the format of the original, so that the images and their pixels can be compared
    // directly.
    const QImage got = Contrast::ReadablePicture(picture, background).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(got.size(), picture.size());
    if (kept) {
        QCOMPARE(got, picture);
        return;
    }
    for (int x = 0; x < got.width(); ++x)
        QCOMPARE(got.pixelColor(x, 0).alpha(), picture.pixelColor(x, 0).alpha()); // the shape stays
    // Measured on the opaque pixel, whose colour is seen unmixed with the background.
    QVERIFY(Contrast::Ratio(got.pixelColor(1, 0), background) >= Contrast::TextMinimum);
    // rgb() leaves the alpha out, so the soft edge can match the stroke in colour despite its
    // alpha of 100.
    QCOMPARE(got.pixelColor(2, 0).rgb(), got.pixelColor(1, 0).rgb()); // one colour throughout
}

QTEST_MAIN(TstContrast)
#include "tst_contrast.moc"
