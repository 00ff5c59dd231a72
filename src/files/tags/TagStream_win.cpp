// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/TagStream.h"

#include "files/WindowsNames.h"
#include "files/rename/RenameFs.h"

#include <tfilestream.h>

#include <windows.h>

std::unique_ptr<TagLib::IOStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error,
                                                std::optional<FileState> *state)
{
    // The UTF-16 name the bytes stand for, in the long form, so that a path beyond 260 characters
    // opens too. Bytes that no Windows name gives become "?", which no file is called.
    QString name;
    if (!WindowsNames::fromBytes(rawName, name))
        name = QStringLiteral("?");
    const std::wstring path = WindowsNames::longPathIn(folder, name).toStdWString();
    SetLastError(ERROR_SUCCESS);
    auto stream = std::make_unique<TagLib::FileStream>(path.c_str(), /*openReadOnly=*/true);
    if (!stream->isOpen()) {
        const DWORD why = GetLastError();
        error = RenameFs::systemMessage(static_cast<int>(why != ERROR_SUCCESS ? why : ERROR_OPEN_FAILED));
        return nullptr;
    }
    // TagLib keeps its handle to itself: the file is looked at again by its name, while the stream
    // holds it open. A file changed meanwhile gives a state that the caller's earlier look does not
    // match, which is all the caller needs to know.
    if (state)
        *state = StateOfFile(folder, rawName);
    return stream;
}
