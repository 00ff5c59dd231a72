// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli on a POSIX system: names are bytes, signals are caught with sigaction.
#include "app/CliSystem.h"

#include "app/CliOutput.h"
#include "files/FileName.h"

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace CliSystem {

QStringList arguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(FileName::decode(QByteArray(argv[i])));
    return args;
}

bool stderrIsTerminal()
{
    return isatty(fileno(stderr));
}

// A terminal here reads UTF-8 (Qt takes the locale's text for UTF-8 too): bytes everywhere.
TextWay textWay(std::FILE *)
{
    return TextWay::Utf8Bytes;
}

QString writeText(std::FILE *stream, QByteArrayView utf8)
{
    return WriteBytes(stream, utf8);
}

void catchInterruptions(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

bool folderExists(const QString &folder)
{
    struct stat st;
    return ::stat(FileName::encode(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace CliSystem
