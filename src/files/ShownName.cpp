// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ShownName.h"

#include "common/HiddenCharacters.h"
#include "files/FileName.h"

#include <cstdio>

namespace ShownName {

bool isHidden(char32_t code)
{
    return HiddenCharacters::isHidden(code);
}

namespace {

bool isControl(unsigned char u)
{
    return u < 0x20 || u == 0x7F;
}

// Length of the hidden character whose UTF-8 starts at p (`left` bytes on), or 0 when there is
// none there. Every hidden character takes two or three bytes.
int hiddenAt(const unsigned char *p, qsizetype left, char32_t &code)
{
    if ((p[0] & 0xE0) == 0xC0 && left >= 2 && (p[1] & 0xC0) == 0x80) {
        code = char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
        return isHidden(code) ? 2 : 0;
    }
    if ((p[0] & 0xF0) == 0xE0 && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        code = char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return code >= 0x800 && isHidden(code) ? 3 : 0; // an overlong form is no character
    }
    return 0;
}

bool needsEscapes(const QByteArray &utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const qsizetype n = utf8.size();
    char32_t code = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (isControl(p[i]) || (p[i] >= 0xC0 && hiddenAt(p + i, n - i, code) > 0))
            return true;
    }
    return false;
}

void appendControl(QByteArray &out, unsigned char u)
{
    switch (u) {
    case '\n':
        out.append("\\n");
        return;
    case '\t':
        out.append("\\t");
        return;
    case '\r':
        out.append("\\r");
        return;
    case 0x1B:
        out.append("\\E");
        return;
    default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
        out.append(escaped);
    }
    }
}

// Copies `utf8` to `out` with its controls and hidden characters escaped, and with backslashes
// and single quotes escaped too when it goes between $'...'.
void appendEscaped(QByteArray &out, const QByteArray &utf8, bool quoting)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t code = 0;
        int length = 0;
        if (isControl(p[i])) {
            appendControl(out, p[i]);
        } else if (p[i] >= 0xC0 && (length = hiddenAt(p + i, n - i, code)) > 0) {
            // Four digits exactly: the shell reads at most four after \u, so a digit that follows
            // in the name stays a character of its own.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
            out.append(escaped);
            i += length - 1;
        } else {
            if (quoting && (p[i] == '\\' || p[i] == '\''))
                out.append('\\');
            out.append(char(p[i]));
        }
    }
}

// Appends `readable` with each hidden character as a visible marker.
void appendMarked(QString &out, const QString &readable)
{
    for (const QChar c : readable) {
        // Every hidden character is a single UTF-16 unit; the halves of a pair are none of them.
        if (!isHidden(c.unicode())) {
            out.append(c);
            continue;
        }
        out.append(u'\u27E8'); // angle brackets set the marker apart from the letters around it
        out.append(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
        out.append(u'\u27E9');
    }
}

} // namespace

QByteArray shellQuoted(const QByteArray &utf8)
{
    if (!needsEscapes(utf8))
        return utf8;
    QByteArray out("$'");
    out.reserve(utf8.size() + 16);
    appendEscaped(out, utf8, true);
    out.append('\'');
    return out;
}

QByteArray escaped(const QByteArray &utf8)
{
    if (!needsEscapes(utf8))
        return utf8;
    QByteArray out;
    out.reserve(utf8.size() + 16);
    appendEscaped(out, utf8, false);
    return out;
}

QString forWindow(const QString &name)
{
    const QString readable = FileName::display(name);
    QString out;
    out.reserve(readable.size() + 2);
    out.append(QChar(0x2068)); // FIRST STRONG ISOLATE
    appendMarked(out, readable);
    out.append(QChar(0x2069)); // POP DIRECTIONAL ISOLATE
    return out;
}

QString forScreenReader(const QString &name)
{
    const QString readable = FileName::display(name);
    QString out;
    out.reserve(readable.size());
    appendMarked(out, readable);
    return out;
}

} // namespace ShownName
