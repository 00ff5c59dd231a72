// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli on Windows: names are UTF-16, a console is written in characters, and Ctrl-C and a
// kill come as C signals.
#include "app/CliSystem.h"

#include "app/CliOutput.h"
#include "files/rename/RenameFs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <io.h>

namespace CliSystem {

QStringList arguments(int, char **)
{
    // The 8-bit argv is in the ANSI code page, which cannot hold every name; Qt's own list comes
    // from the wide command line.
    return QCoreApplication::arguments().mid(1);
}

bool stderrIsTerminal()
{
    return _isatty(_fileno(stderr));
}

namespace {

// The console behind `stream`, or nothing for a file, a pipe or the null device (which _isatty
// takes for a terminal too).
HANDLE consoleOf(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace

TextWay textWay(std::FILE *stream)
{
    return consoleOf(stream) ? TextWay::Characters : TextWay::Utf8Bytes;
}

QString writeText(std::FILE *stream, QByteArrayView utf8)
{
    const HANDLE console = consoleOf(stream);
    if (!console)
        return WriteBytes(stream, utf8);
    // What the C library holds for the stream goes out before these characters.
    std::fflush(stream);
    const QString text = QString::fromUtf8(utf8);
    // In pieces: a console takes only so much in one call (64 KB on older Windows), and a piece
    // never ends between the two halves of a pair.
    constexpr qsizetype piece = 8192;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(piece, text.size() - at);
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            --length;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.utf16() + at, static_cast<DWORD>(length), &written, nullptr) || written == 0) {
            const DWORD why = GetLastError();
            return RenameFs::systemMessage(static_cast<int>(why != ERROR_SUCCESS ? why : ERROR_WRITE_FAULT));
        }
        at += written;
    }
    return {};
}

void catchInterruptions(void (*handler)(int))
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

bool folderExists(const QString &folder)
{
    return QFileInfo(folder).isDir();
}

} // namespace CliSystem
