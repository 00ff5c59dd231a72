// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one place where reading tags meets the system: the Linux version gives TagLib the name's
// exact bytes (TagStream_posix.cpp), the Windows one its UTF-16 name (TagStream_win.cpp).

#include "files/tags/FileState.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace TagLib {
class FileStream;
}

// The file `rawName` of `folder`, opened for reading only. Null, with the system's message in
// `error`, when it cannot be opened. Where `state` is given, it gets the state of the file that was
// opened (none when the system will not say, or it is no plain file).
std::unique_ptr<TagLib::FileStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error,
                                                  std::optional<FileState> *state = nullptr);
