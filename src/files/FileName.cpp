// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileName.h"

#include <algorithm>

#include "common/Utf16.h"
#include "files/Utf8.h"

#include <cstring>

namespace FileName {

namespace {

constexpr char16_t escapeBase = 0xDC00; // U+DC80..U+DCFF carry the bytes 0x80..0xFF

bool isEscape(QChar c)
{
    return c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xFF;
}

} // namespace

bool isTextOf(const QString &name, const QByteArray &bytes)
{
    const auto *text = reinterpret_cast<const char16_t *>(name.constData());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype common = std::min(name.size(), bytes.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (text[i] >= 0x80 || p[i] >= 0x80)
            return encode(name) == bytes; // the rest the long way
        if (text[i] != p[i])
            return false;
    }
    // ASCII throughout: one byte per character.
    return name.size() == bytes.size();
}

QString decode(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(bytes);

    // At most one UTF-16 unit per byte: a 4-byte sequence gives two units.
    QString result(n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    qsizetype o = 0;
    for (qsizetype k = 0; k < i; ++k)
        out[o++] = p[k];
    while (i < n) {
        char32_t code = 0;
        const int length = Utf8::sequenceAt(p + i, n - i, code);
        if (length == 0) {
            out[o++] = char16_t(escapeBase + p[i]);
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            out[o++] = QChar::highSurrogate(code);
            out[o++] = QChar::lowSurrogate(code);
        } else {
            out[o++] = char16_t(code);
        }
        i += length;
    }
    result.truncate(o);
    return result;
}

namespace {

// Writes the bytes of `name` to `out`, which has room for 3 bytes per UTF-16 unit; returns how
// many were written.
qsizetype encodeTo(const QString &name, char *out)
{
    const auto *p = reinterpret_cast<const char16_t *>(name.constData());
    const qsizetype n = name.size();
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        char32_t code = u;
        if (u < 0x80) {
            out[o++] = char(u);
            continue;
        }
        if (Utf16::isPairAt(p, n, i)) {
            code = QChar::surrogateToUcs4(u, p[i + 1]);
            ++i;
        } else if (isEscape(QChar(u))) {
            out[o++] = char(u - escapeBase);
            continue;
        } else if (QChar::isSurrogate(u)) {
            code = 0xFFFD; // a lone surrogate that carries no byte has no UTF-8 form
        }
        o += Utf8::put(code, out + o);
    }
    return o;
}

} // namespace

QByteArray encode(const QString &name)
{
    // Sized exactly: a batch keeps a new name for every file, and three bytes a unit would leave
    // most of each buffer unused. A surrogate pair (2 units) gives 4 bytes, every other unit at most 3.
    const auto *p = reinterpret_cast<const char16_t *>(name.constData());
    qsizetype length = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = p[i];
        if (u < 0x80 || isEscape(QChar(u)))
            length += 1;
        else if (u < 0x800)
            length += 2;
        else
            length += 3; // a pair counts 3 + 3 here and writes 4, which the room below covers
    }
    QByteArray result(length, Qt::Uninitialized);
    result.truncate(encodeTo(name, result.data()));
    return result;
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        // Most names are ASCII: eight bytes at a time while no byte has its high bit set.
        while (n - i >= 8) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i < n && p[i] < 0x80) {
            ++i;
            continue;
        }
        if (i >= n)
            break;
        char32_t code = 0;
        const int length = Utf8::sequenceAt(p + i, n - i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

namespace {

// Index of the next escaped byte at or after `from`, or -1. The low half of a surrogate pair is
// a character of its own, not an escape.
qsizetype nextEscape(const QString &name, qsizetype from)
{
    const qsizetype n = name.size();
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = name.at(i);
        if (Utf16::isPairAt(name, i))
            ++i;
        else if (isEscape(c))
            return i;
    }
    return -1;
}

} // namespace

bool hasRawBytes(const QString &name)
{
    return nextEscape(name, 0) >= 0;
}

QString display(const QString &name)
{
    qsizetype i = nextEscape(name, 0);
    if (i < 0)
        return name;
    QString result = name;
    for (; i >= 0; i = nextEscape(result, i + 1))
        result[i] = QChar(QChar::ReplacementCharacter);
    return result;
}

} // namespace FileName
