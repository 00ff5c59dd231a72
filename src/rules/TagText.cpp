// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/TagText.h"

#include "common/HiddenCharacters.h"
#include "common/Utf16.h"

namespace {

bool isControl(char16_t u)
{
    // The C0 controls, then DEL together with the C1 controls.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool isWindowsOnly(char16_t u)
{
    switch (u) {
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool isTrimmed(QChar c)
{
    return c == u' ' || c == u'.';
}

// Bytes of UTF-8 for the character at i (a pair, or one unit: a lone surrogate counts as any other
// unit of its value would, three bytes).
qsizetype utf8Length(QStringView s, qsizetype i)
{
    const char16_t u = s[i].unicode();
    if (Utf16::isPairAt(s, i))
        return 4;
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

qsizetype lengthOf(QStringView s, LengthIn measure)
{
    if (measure == LengthIn::Utf16Units)
        return s.size();
    qsizetype bytes = 0;
    // Steps by whole characters, so a pair counts four bytes once and its second half is not
    // measured again.
    for (qsizetype i = 0; i < s.size(); i += Utf16::isPairAt(s, i) ? 2 : 1)
        bytes += utf8Length(s, i);
    return bytes;
}

} // namespace

QString CleanTagText(QString text, NamesFor names)
{
    if (text.isEmpty())
        return {};
    const qsizetype n = text.size();
    // Written in place: the text never grows, each unit becoming at most one unit.
    auto *s = reinterpret_cast<char16_t *>(text.data());
    // `o` is where the next kept unit goes and never passes `i`, so no unit is overwritten before
    // it is read.
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        // Pairs must be tested before single surrogates, or both halves of an emoji would become
        // U+FFFD.
        if (Utf16::isPairAt(s, n, i)) {
            s[o++] = u;
            s[o++] = s[++i];
        } else if (QChar::isSurrogate(u)) {
            s[o++] = 0xFFFD;
        } else if (HiddenCharacters::isHidden(u)) {
            // Tested before isControl, so a character that is both is dropped, not turned into
            // "_".
            continue;
        } else if (u == u'/') {
            s[o++] = u'-';
        } else if (isControl(u) || (names == NamesFor::Windows && isWindowsOnly(u))) {
            s[o++] = u'_';
        } else {
            s[o++] = u;
        }
    }
    // Trimmed after the loop, as dropping a hidden character can bring a dot or space to an end. "
    // .AC/DC. " has begin 2 and o 7 here, and gives "AC-DC".
    qsizetype begin = 0;
    while (begin < o && isTrimmed(QChar(s[begin])))
        ++begin;
    while (o > begin && isTrimmed(QChar(s[o - 1])))
        --o;
    // The tail goes first because `o` counts from the untrimmed start. Text of dots alone ends up
    // empty, which TagPattern::expand reports as missing.
    text.truncate(o);
    if (begin > 0)
        text.remove(0, begin);
    return text;
}

std::optional<QString> FitName(QStringView title, QStringView extension, qsizetype limit, LengthIn measure)
{
    // The extension is never shortened; only the title gives way. With a limit of 10 UTF-8 bytes,
    // ".mp3" leaves 6: "Été d'or" is cut to "Été ", then trimmed, giving "Été.mp3".
    const qsizetype room = limit - lengthOf(extension, measure);
    if (room <= 0)
        return std::nullopt;
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < title.size()) {
        const qsizetype units = Utf16::isPairAt(title, end) ? 2 : 1;
        const qsizetype length = measure == LengthIn::Utf16Units ? units : utf8Length(title, end);
        if (used + length > room)
            break;
        used += length;
        end += units;
    }
    QStringView kept = title.left(end);
    // Only a title that was cut is trimmed; one that fits keeps its ending as given.
    if (end < title.size()) {
        while (!kept.isEmpty() && isTrimmed(kept.back()))
            kept.chop(1);
    }
    // Refused when not even one character fits, or when the cut leaves only dots and spaces: a
    // bare extension is no name.
    if (kept.isEmpty())
        return std::nullopt;
    QString name;
    name.reserve(kept.size() + extension.size());
    name.append(kept);
    name.append(extension);
    return name;
}
