// SPDX-License-Identifier: GPL-3.0-or-later
// What a new name may hold and how long it may be, on Linux: the system itself takes any byte but
// "/" and NUL; the file system of the folder (FAT, exFAT, NTFS) may take less (see NameRules).
#include "files/rename/RenameFs.h"

#include "files/WindowsNames.h"

#include <climits>

namespace RenameFs {

QString forbiddenCharacter(const QString &name)
{
    if (name.contains(u'/'))
        return QStringLiteral("/");
    if (name.contains(QChar(0)))
        return QStringLiteral("NUL");
    return {};
}

bool isPlainName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

QString unstorableCharacter(const QString &name, const NameRules &rules)
{
    if (!rules.windowsNames)
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (QStringView(u"\\:*?\"<>|").contains(c))
            return QString(c);
    }
    return {};
}

bool badEnding(const QString &name, const NameRules &rules)
{
    return rules.windowsNames && !name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' '));
}

bool deviceName(const QString &name, const NameRules &rules)
{
    return rules.windowsNames && WindowsNames::isDeviceName(name);
}

qsizetype nameLength(const QByteArray &encoded, const QString &name, const NameRules &rules)
{
    return rules.lengthInUtf16 ? name.size() : encoded.size();
}

bool tooLong(const QByteArray &encoded, const QString &name, const NameRules &rules)
{
    // However the file system counts, the system's own calls take no name longer than this.
    return nameLength(encoded, name, rules) > rules.maxLength || encoded.size() > 1024;
}

int maxNameLength()
{
    return NAME_MAX;
}

} // namespace RenameFs
