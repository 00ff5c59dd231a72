// SPDX-License-Identifier: GPL-3.0-or-later
// What a new name may hold and how long it may be, on Windows: every volume refuses the same
// characters and a dot or a space at the end, and counts a name in UTF-16 units.
#include "files/rename/RenameFs.h"

#include "files/WindowsNames.h"

namespace RenameFs {

QString forbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\<>:\"|?*");
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (forbidden.contains(c))
            return QString(c);
    }
    return {};
}

bool isPlainName(QByteArrayView name)
{
    return WindowsNames::isPlainName(name);
}

QString unstorableCharacter(const QString &, const NameRules &)
{
    return {}; // forbiddenCharacter already refuses what no Windows volume holds
}

bool badEnding(const QString &name, const NameRules &)
{
    // The system would silently drop a dot or a space at the end, on every volume.
    return name.endsWith(u'.') || name.endsWith(u' ');
}

bool deviceName(const QString &name, const NameRules &)
{
    return WindowsNames::isDeviceName(name);
}

qsizetype nameLength(const QByteArray &, const QString &name, const NameRules &)
{
    return name.size();
}

bool tooLong(const QByteArray &, const QString &name, const NameRules &)
{
    return name.size() > maxNameLength();
}

int maxNameLength()
{
    return 255;
}

} // namespace RenameFs
