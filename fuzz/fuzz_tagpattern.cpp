// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds an arbitrary pattern and arbitrary tag values through TagPattern::parse and expand,
// CleanTagText and FitName, as a file whose tags anyone may have written would.
// Checks what must hold for every input: a refused pattern says where, a cleaned value holds no
// "/", NUL, control, hidden character or lone surrogate (nor Windows' reserved characters where
// they apply) and no space or dot at either end, cleaning twice changes nothing, an expansion adds
// no "/" or NUL the pattern did not have, and a fitted name fits its limit, keeps its extension
// and splits no surrogate pair.

#include "common/HiddenCharacters.h"
#include "rules/TagPattern.h"
#include "rules/TagText.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A string of up to 63 UTF-16 units, any of them (lone surrogates too), from the input.
QString takeString(const uint8_t *&data, size_t &size)
{
    if (size == 0)
        return {};
    size_t length = data[0] % 64;
    ++data;
    --size;
    length = std::min(length * 2, size - size % 2);
    QString s(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(length / 2));
    data += length;
    size -= length;
    return s;
}

bool isPairAt(const QString &s, qsizetype i)
{
    return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
}

qsizetype loneSurrogates(const QString &s)
{
    qsizetype lone = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isPairAt(s, i))
            ++i;
        else if (s.at(i).isSurrogate())
            ++lone;
    }
    return lone;
}

// The name's length as the file system counts it; in UTF-8 a lone surrogate takes three bytes.
qsizetype lengthIn(const QString &s, LengthIn measure)
{
    if (measure == LengthIn::Utf16Units)
        return s.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (isPairAt(s, i)) {
            bytes += 4;
            ++i;
        } else {
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

void checkCleaned(const QString &raw, NamesFor names)
{
    const QString clean = CleanTagText(raw, names);
    if (loneSurrogates(clean) != 0)
        std::abort();
    for (const QChar c : clean) {
        const char16_t u = c.unicode();
        if (u == u'/' || u < 0x20 || (u >= 0x7F && u <= 0x9F) || HiddenCharacters::isHidden(u))
            std::abort();
        if (names == NamesFor::Windows && QStringView(u"\\:*?\"<>|").contains(c))
            std::abort();
    }
    if (!clean.isEmpty() &&
        (clean.front() == u' ' || clean.front() == u'.' || clean.back() == u' ' || clean.back() == u'.'))
        std::abort();
    if (CleanTagText(clean, names) != clean)
        std::abort();
}

void checkFit(const QString &title, const QString &extension, qsizetype limit, LengthIn measure)
{
    const std::optional<QString> name = FitName(title, extension, limit, measure);
    if (!name) {
        // Refused only when not even the title's first character fits beside the extension (or
        // it would be a space or a dot left alone at the end).
        if (title.isEmpty() || title.front() == u' ' || title.front() == u'.')
            return;
        const qsizetype first = isPairAt(title, 0) ? 2 : 1;
        // Measured apart: a lone half at the title's end and one at the extension's start are two
        // characters to FitName, which is what the name holds when the cut falls between them.
        if (lengthIn(title.left(first), measure) + lengthIn(extension, measure) <= limit)
            std::abort();
        return;
    }
    if (lengthIn(*name, measure) > limit || !name->endsWith(extension))
        std::abort();
    const QString kept = name->chopped(extension.size());
    if (kept.isEmpty() || !title.startsWith(kept))
        std::abort();
    if (kept.size() < title.size()) {
        // Cut: never between the halves of a pair, never leaving a space or a dot at the end.
        if (kept.back().isHighSurrogate() && title.at(kept.size()).isLowSurrogate())
            std::abort();
        if (kept.back() == u' ' || kept.back() == u'.')
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const NamesFor names = (data[0] & 1) ? NamesFor::Windows : NamesFor::Posix;
    const LengthIn measure = (data[0] & 2) ? LengthIn::Utf8Bytes : LengthIn::Utf16Units;
    const qsizetype limit = (data[1] | (data[2] << 8)) % 300;
    data += 3;
    size -= 3;

    const QString patternText = takeString(data, size);
    TagValues values;
    for (QString *field : {&values.artist, &values.album, &values.title, &values.genre, &values.albumArtist,
                           &values.track, &values.disc, &values.date, &values.name}) {
        *field = takeString(data, size);
        checkCleaned(*field, names);
    }
    const QString extension = takeString(data, size);

    TagPatternError error;
    const std::optional<TagPattern> pattern = TagPattern::parse(patternText, error);
    if (!pattern) {
        if (error.kind == TagPatternError::Kind::None)
            std::abort();
        // A field's fault is at its %; a folder's at the start of its part, just after a "/" (or at
        // the start of the pattern), and a hidden folder's part starts with its dot.
        const bool aboutAFolder =
            error.kind == TagPatternError::Kind::EmptyFolder || error.kind == TagPatternError::Kind::HiddenFolder;
        if (error.kind != TagPatternError::Kind::Empty && !aboutAFolder &&
            (error.position < 0 || error.position >= patternText.size() || patternText.at(error.position) != u'%'))
            std::abort();
        if (aboutAFolder && (error.position < 0 || error.position > patternText.size() ||
                             (error.position > 0 && patternText.at(error.position - 1) != u'/')))
            std::abort();
        if (error.kind == TagPatternError::Kind::HiddenFolder &&
            (error.position >= patternText.size() || patternText.at(error.position) != u'.'))
            std::abort();
        if (error.kind == TagPatternError::Kind::UnknownField &&
            (error.field.isEmpty() || patternText.mid(error.position + 1, error.field.size()) != error.field))
            std::abort();
        checkFit(values.title, extension, limit, measure);
        return 0;
    }
    if (error.kind != TagPatternError::Kind::None || pattern->fields().size() > 9)
        std::abort();

    const TagExpansion out = pattern->expand(values, names);
    if (!out.ok()) {
        if (!out.text.isEmpty() || !pattern->fields().contains(*out.missing))
            std::abort();
        checkFit(values.title, extension, limit, measure);
        return 0;
    }
    if (out.text.isEmpty())
        std::abort();
    // A folder is made by the pattern's own "/" alone, and is never empty, "." or "..".
    if (out.folders.size() > patternText.count(u'/'))
        std::abort();
    for (const QString &folder : out.folders) {
        if (folder.isEmpty() || folder == QLatin1StringView(".") || folder == QLatin1StringView("..") ||
            folder.contains(u'/'))
            std::abort();
    }
    // Whatever the values, a "/" or NUL in the name can only be one the pattern's own text had, and
    // so can a lone surrogate.
    if (out.text.contains(u'/') && !patternText.contains(u'/'))
        std::abort();
    if (out.text.contains(QChar(0)) && !patternText.contains(QChar(0)))
        std::abort();
    if (loneSurrogates(out.text) > loneSurrogates(patternText))
        std::abort();
    checkFit(out.text, extension, limit, measure);
    return 0;
}
