// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/CommandLine.h"

#include <QFileInfo>

namespace {

struct RequestOption
{
    QLatin1StringView name;
    CommandLineRequest request;
};
constexpr RequestOption requestOptions[] = {
    {QLatin1StringView("--help"), CommandLineRequest::Help},
    {QLatin1StringView("-h"), CommandLineRequest::Help},
    {QLatin1StringView("--version"), CommandLineRequest::Version},
    {QLatin1StringView("-V"), CommandLineRequest::Version},
};

} // namespace

CommandLineRequest CommandLineRequestOf(const QStringList &arguments)
{
    // Only alone: the words of a folder name with spaces arrive as several arguments, and one of
    // them may look like an option.
    if (arguments.size() == 2) {
        for (const RequestOption &option : requestOptions) {
            if (arguments.at(1) == option.name)
                return option.request;
        }
    }
    return CommandLineRequest::OpenWindow;
}

QString CommandLineFolder(const QStringList &arguments)
{
    const qsizetype first = arguments.size() > 1 && arguments.at(1) == QLatin1StringView("--") ? 2 : 1;
    QString text = arguments.mid(first).join(QLatin1Char(' '));
    text.remove(QLatin1Char('"'));
    // A file manager's "open with" hands over a file as readily as a folder.
    const QFileInfo given(text);
    if (!text.isEmpty() && given.isFile())
        return given.absolutePath();
    return text;
}

QString CommandLineUsage()
{
    return QStringLiteral("Usage: velmora [FOLDER | FILE]\n"
                          "Opens the Velmora window on FOLDER, or on the folder that holds FILE (default: the\n"
                          "current folder), to rename the music files in it.\n"
                          "\n"
                          "  -h, --help     show this help\n"
                          "  -V, --version  show the program's version\n"
                          "  --             end of the options: what follows is the folder\n"
                          "\n"
                          "Double quotes in FOLDER are removed; a folder that cannot be opened is ignored.\n"
                          "velmora-cli does the same renaming without a window.\n");
}
