// SPDX-License-Identifier: GPL-3.0-or-later
#include "TaggedFiles.h"

namespace {

QByteArray synchsafe(quint32 v)
{
    // Each byte carries seven bits, so 200 becomes 00 00 01 48; bits above the 28th are dropped.
    const char bytes[] = {char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)};
    return QByteArray(bytes, 4);
}

} // namespace

QByteArray TaggedMp3(const Id3Frames &frames)
{
    QByteArray body;
    for (const auto &[id, text] : frames) {
        const QByteArray data = '\x03' + text.toUtf8();
        body += id + synchsafe(quint32(data.size())) + QByteArray(2, '\0') + data;
    }
    // The header gives 32 kbit/s at 32 kHz, so a frame must be 144 * 32000 / 32000 = 144 bytes,
    // header included.
    const QByteArray frame = QByteArray("\xff\xfb\x18\xc0", 4) + QByteArray(140, '\0');
    return QByteArray("ID3\x04\0\0", 6) + synchsafe(quint32(body.size())) + body + frame + frame;
}
