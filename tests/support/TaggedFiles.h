// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small music files with tags, made byte by byte in the test: the least TagLib reads as music.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// ID3v2 text frames by their ids ("TPE1" artist, "TIT2" title, "TRCK" track, ...), in order.
using Id3Frames = QList<std::pair<QByteArray, QString>>;

// An ID3v2.4 tag of UTF-8 text frames, then two MPEG frames.
QByteArray TaggedMp3(const Id3Frames &frames);
