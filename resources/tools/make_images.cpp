// Draws the program's pictures: the window icon (16 to 256 pixels; velmora.svg beside them is the
// same drawing for the scalable size), the undo icon, the 96×96 logo
// and the hand pointer (32×32, hot spot at 11,5). The PNG files beside it are its output.
//
// Build and run by hand when a picture changes:
//   g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_images resources

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A beamed pair of eighth notes in a rounded tile, drawn on a 32-unit grid and scaled.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    tile.setColorAt(1, QColor(0x1d, 0x4f, 0x9c));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 20, 8, 6));
    p.drawEllipse(QRectF(18, 17, 8, 6));
    p.drawRect(QRectF(12, 8, 2.5, 15));
    p.drawRect(QRectF(24, 5, 2.5, 15));
    QPainterPath beam;
    beam.moveTo(12, 8);
    beam.lineTo(26.5, 5);
    beam.lineTo(26.5, 9);
    beam.lineTo(12, 12);
    beam.closeSubpath();
    p.drawPath(beam);
    return image;
}

QImage undoIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x1d, 0x4f, 0x9c), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath arc;
    arc.moveTo(4, 6);
    arc.lineTo(10, 6);
    arc.cubicTo(14.5, 6, 14.5, 13, 10, 13);
    arc.lineTo(6, 13);
    p.drawPath(arc);
    p.setBrush(QColor(0x1d, 0x4f, 0x9c));
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(1, 6) << QPointF(6, 2) << QPointF(6, 10);
    p.drawPolygon(head);
    return image;
}

QImage logo()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Three file cards in a fan, the front one with a note: names put in order.
    const QColor cards[] = {QColor(0xc9, 0xd9, 0xf2), QColor(0x8f, 0xb4, 0xe8), QColor(0x3a, 0x7b, 0xd5)};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(48, 52);
        p.rotate(-16 + 16 * i);
        p.setPen(QPen(QColor(0x1d, 0x4f, 0x9c), 1.5));
        p.setBrush(cards[i]);
        p.drawRoundedRect(QRectF(-22, -30, 44, 58), 5, 5);
        p.restore();
    }
    p.save();
    p.translate(48, 52);
    p.rotate(16);
    p.scale(1.1, 1.1);
    p.translate(-16, -18);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 20, 8, 6));
    p.drawEllipse(QRectF(18, 17, 8, 6));
    p.drawRect(QRectF(12, 8, 2.5, 15));
    p.drawRect(QRectF(24, 5, 2.5, 15));
    QPainterPath beam;
    beam.moveTo(12, 8);
    beam.lineTo(26.5, 5);
    beam.lineTo(26.5, 9);
    beam.lineTo(12, 12);
    beam.closeSubpath();
    p.drawPath(beam);
    p.restore();
    return image;
}

// A pointing hand whose fingertip is the hot spot (11, 5).
QImage hand()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(9.5, 7);
    path.cubicTo(9.5, 4, 13.5, 4, 13.5, 7); // fingertip, top at y = 5
    path.lineTo(13.5, 14);
    path.cubicTo(13.5, 12, 17, 12, 17, 14.5);
    path.cubicTo(17, 12.5, 20.5, 12.5, 20.5, 15);
    path.cubicTo(20.5, 13.5, 24, 13.5, 24, 16);
    path.lineTo(24, 22);
    path.cubicTo(24, 25, 22, 27, 20, 28);
    path.lineTo(12, 28);
    path.cubicTo(10, 26, 7, 22, 5, 19);
    path.cubicTo(4, 17, 6, 15.5, 8, 17);
    path.lineTo(9.5, 18.5);
    path.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(13.5, 14), QPointF(13.5, 19));
    p.drawLine(QPointF(17, 14.5), QPointF(17, 19));
    p.drawLine(QPointF(20.5, 15), QPointF(20.5, 19));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = icon(16).save(root + QStringLiteral("/icons/velmora-16.png"));
    for (const int size : {32, 48, 64, 128, 256})
        ok = icon(size).save(root + QStringLiteral("/icons/velmora-%1.png").arg(size)) && ok;
    ok = undoIcon().save(root + QStringLiteral("/icons/undo-16.png")) && ok;
    ok = logo().save(root + QStringLiteral("/images/logo.png")) && ok;
    ok = hand().save(root + QStringLiteral("/cursors/hand.png")) && ok;
    return ok ? 0 : 1;
}
