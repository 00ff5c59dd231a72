// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Contrast.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Ratio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor &wanted, const QColor &background, double minimum)
{
    const QColor colour(wanted.rgb()); // opaque, in 8-bit channels
    if (Ratio(colour, background) >= minimum)
        return colour;

    // Towards white or towards black, whichever can get further from the background.
    const bool lighten = Ratio(Qt::white, background) >= Ratio(Qt::black, background);
    QColor best = lighten ? QColor(Qt::white) : QColor(Qt::black);
    if (Ratio(best, background) < minimum)
        return best;

    // Lightness alone moves the luminance one way, so halving the step finds the nearest
    // lightness that reaches the minimum. Every colour kept has been measured as it will be drawn
    // (in 8-bit channels).
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    colour.getHslF(&hue, &saturation, &lightness);
    hue = std::max(hue, 0.0f); // grey has no hue
    float failing = lightness;
    float passing = lighten ? 1.0f : 0.0f;
    for (int step = 0; step < 24; ++step) {
        const float middle = (failing + passing) / 2;
        const QColor candidate(QColor::fromHslF(hue, saturation, middle).rgb());
        if (Ratio(candidate, background) >= minimum) {
            passing = middle;
            best = candidate;
        } else {
            failing = middle;
        }
    }
    return best;
}

QImage ReadablePicture(const QImage &picture, const QColor &background, double minimum)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 0 && (!ink.isValid() || pixel.alpha() > ink.alpha()))
                ink = pixel;
        }
    }
    if (!ink.isValid())
        return picture; // nothing drawn
    const QColor readable = Readable(ink, background, minimum);
    if (readable.rgb() == ink.rgb())
        return picture;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor pixel = readable;
            pixel.setAlpha(image.pixelColor(x, y).alpha());
            image.setPixelColor(x, y, pixel);
        }
    }
    return image;
}

} // namespace Contrast
