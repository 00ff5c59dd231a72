// SPDX-License-Identifier: GPL-3.0-or-later
// Started by tst_cliconsole on a console of its own (a new one, without a window, which wine gives
// too): writes its first argument, as a line, through CliSystem::writeText to standard output and
// then to standard error, both that console, and reads back the characters the console shows on
// those two lines. It writes, in UTF-8, to the file its second argument names: the way textWay
// chose for standard output, then the two lines as shown, then any error of the writes.
#include "app/CliSystem.h"

#include <QCoreApplication>
#include <QFile>

#include <windows.h>

#include <string>

namespace {

QString shownOnRow(HANDLE console, const CONSOLE_SCREEN_BUFFER_INFO &info, int row)
{
    std::wstring cells(static_cast<size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    const COORD at{0, static_cast<SHORT>(info.dwCursorPosition.Y + row)};
    if (!ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(cells.size()), at, &read))
        return QStringLiteral("(nothing read back)");
    QString shown = QString::fromWCharArray(cells.data(), static_cast<qsizetype>(read));
    while (shown.endsWith(u' ')) // the row's empty cells
        shown.chop(1);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = CliSystem::arguments(argc, argv);
    if (args.size() != 2)
        return 2;
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        info.dwSize.X = 0;

    QByteArray report = CliSystem::textWay(stdout) == CliSystem::TextWay::Characters ? "characters\n" : "bytes\n";
    const QByteArray line = args[0].toUtf8() + '\n';
    const QString outError = CliSystem::writeText(stdout, line);
    const QString errError = CliSystem::writeText(stderr, line);
    for (int row = 0; row < 2; ++row)
        report += shownOnRow(console, info, row).toUtf8() + '\n';
    for (const QString &error : {outError, errError}) {
        if (!error.isEmpty())
            report += "write error: " + error.toUtf8() + '\n';
    }

    QFile file(args[1]);
    return file.open(QIODevice::WriteOnly) && file.write(report) == report.size() ? 0 : 1;
}
