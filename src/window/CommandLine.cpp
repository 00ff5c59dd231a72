#include "window/CommandLine.h"

QString CommandLineFolder(const QStringList &arguments)
{
    QString text = arguments.mid(1).join(QLatin1Char(' '));
    text.remove(QLatin1Char('"'));
    return text;
}
