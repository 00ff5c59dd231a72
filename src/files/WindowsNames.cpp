// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/WindowsNames.h"

#include "files/Utf8.h"

namespace WindowsNames {

QByteArray toBytes(QStringView name)
{
    QByteArray out(name.size() * 3, Qt::Uninitialized); // a pair (2 units) takes 4 bytes, a unit at most 3
    qsizetype o = 0;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode()))
            code = QChar::surrogateToUcs4(u, name[++i].unicode());
        o += Utf8::put(code, out.data() + o);
    }
    out.truncate(o);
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
        char32_t code = 0;
        const int length = Utf8::sequenceAt(p + i, n - i, code, true);
        if (length == 0)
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
