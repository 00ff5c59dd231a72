// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/tags/FileState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// Why the tags of a file could not be read, for src/lang to put into words.
enum class TagsProblem : quint8 {
    None,
    CannotOpen, // the system would not open the file for reading; detail: its message
    NotMusic,   // none of the formats whose tags are read: MP3, Ogg Vorbis, Opus, FLAC, WMA, M4A
    Damaged,    // the format is known but the file is cut short or broken where the tags are;
                // detail: the format
};

// The tags of one music file, as text. A field the file does not have is empty; a field with more
// than one value gives the first. Track and disc are the text as tagged ("3", "3/12", "A1"):
// what a number means is for whoever uses it.
struct FileTags
{
    QString artist;
    QString album;
    QString title;
    QString genre;
    QString albumArtist;
    QString track;
    QString disc;
    QString date;

    TagsProblem problem = TagsProblem::None;
    QString detail;

    bool readable() const { return problem == TagsProblem::None; }
};

// Reads the tags of the file `rawName` (the name's exact bytes, as FileEntry keeps them) in
// `folder`. The file is only ever opened for reading, and only its tags are read, not its audio.
// Which format it is comes from its content, not its name. A file that is not music, is cut
// short or is broken gives a problem, never a crash. Where `opened` is given, it gets the state of
// the file that was read (see OpenTagStream), so that a caller can tell which bytes the tags came from.
FileTags ReadFileTags(const QString &folder, const QByteArray &rawName, std::optional<FileState> *opened = nullptr);

// Whether the name ends in ".mp3", in any case. A file whose content shows no format is still read
// as an MP3 when its name says it is one: the one way a file's name changes what is read from it.
bool NamedMp3(QByteArrayView rawName);
