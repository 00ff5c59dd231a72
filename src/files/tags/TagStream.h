// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one place where reading tags meets the system: the POSIX version opens the name's exact bytes
// and hands TagLib the file in windows of memory (TagStream_posix.cpp), the Windows one gives
// TagLib the UTF-16 name to open (TagStream_win.cpp).

#include "files/tags/FileState.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace TagLib {
class IOStream;
}

// The file `rawName` of `folder`, opened for reading only. Null, with the system's message in
// `error`, when it cannot be opened. Where `state` is given, it gets the state of the file that was
// opened (none when the system will not say, or it is no plain file).
std::unique_ptr<TagLib::IOStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error,
                                                std::optional<FileState> *state = nullptr);
