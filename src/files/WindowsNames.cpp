// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/WindowsNames.h"

namespace WindowsNames {

QByteArray toBytes(QStringView name)
{
    QByteArray out;
    out.reserve(name.size() * 3);
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode()))
            code = QChar::surrogateToUcs4(u, name[++i].unicode());
        if (code < 0x80) {
            out.append(char(code));
        } else if (code < 0x800) {
            out.append(char(0xC0 | (code >> 6)));
            out.append(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.append(char(0xE0 | (code >> 12)));
            out.append(char(0x80 | ((code >> 6) & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        } else {
            out.append(char(0xF0 | (code >> 18)));
            out.append(char(0x80 | ((code >> 12) & 0x3F)));
            out.append(char(0x80 | ((code >> 6) & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

bool fromBytes(QByteArrayView bytes, QString &name)
{
    name.clear();
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    bool afterHigh = false; // the last unit written was an unpaired high surrogate
    for (qsizetype i = 0; i < n;) {
        const unsigned char b0 = p[i];
        int length = 0;
        char32_t code = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            length = 1;
            code = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            code = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            code = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            code = b0 & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF)
            return false;
        // A pair written as two sequences is not the form toBytes gives: it would come back as
        // one character, and so as other bytes.
        if (afterHigh && QChar::isLowSurrogate(code))
            return false;
        afterHigh = QChar::isHighSurrogate(code);
        if (QChar::requiresSurrogates(code)) {
            name.append(QChar(QChar::highSurrogate(code)));
            name.append(QChar(QChar::lowSurrogate(code)));
        } else {
            name.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return true;
}

QString longPath(const QString &path)
{
    QString native = path;
    native.replace(u'/', u'\\'); // as QDir::toNativeSeparators does on Windows, on every system
    if (native.startsWith(QLatin1StringView("\\\\?\\")) || native.startsWith(QLatin1StringView("\\\\.\\")))
        return native;
    if (native.startsWith(QLatin1StringView("\\\\")))
        return QLatin1StringView("\\\\?\\UNC\\") + QStringView(native).mid(2);
    return QLatin1StringView("\\\\?\\") + native;
}

bool isDeviceName(QStringView name)
{
    // The system reads "CON .mp3" as CON too: the stem ends at the first dot, spaces dropped.
    QStringView stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (stem.endsWith(u' '))
        stem.chop(1);
    if (stem.size() == 3) {
        for (const char *device : {"CON", "PRN", "AUX", "NUL"}) {
            if (stem.compare(QLatin1StringView(device), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    if (stem.size() != 4)
        return false;
    const QStringView head = stem.left(3);
    if (head.compare(QLatin1StringView("COM"), Qt::CaseInsensitive) != 0 &&
        head.compare(QLatin1StringView("LPT"), Qt::CaseInsensitive) != 0)
        return false;
    const char16_t digit = stem[3].unicode();
    return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

bool isPlainName(QByteArrayView name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.endsWith('.') || name.endsWith(' '))
        return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    QString wide;
    return fromBytes(name, wide) && !isDeviceName(wide);
}

} // namespace WindowsNames
