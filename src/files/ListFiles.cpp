// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ListFiles.h"

#include "common/InTwoHalves.h"
#include "files/FileName.h"
#include "files/Wildcard.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

QString DefaultFilter()
{
    return QStringLiteral("*.mp3;*.ogg;*.wma");
}

QStringList FilterPieces(const QString &filterText)
{
    return filterText.split(u';', Qt::KeepEmptyParts);
}

bool IsUnsafePiece(const QString &piece)
{
    return piece.contains(u'/') || piece.contains(u'\\') || piece.contains(QLatin1StringView(".."));
}

ListResult ListingFailed(const QString &reason)
{
    ListResult result;
    result.reason = reason;
    return result;
}

namespace {

// A name as the listing sorts and matches it: folded to upper case, one code point at a time
// (Wildcard::appendFolded). A name in ASCII, most of them, is folded as it is read, a byte at a
// time, straight from its bytes; only the others are folded once into a buffer. A hundred thousand
// names then need no second copy in memory to be sorted.
struct SortKey
{
    const void *data; // the name's bytes (ASCII), or its folded text
    qint32 size;      // in bytes or UTF-16 units; negative for folded text
    qint32 index;     // where the name is in the list

    bool ascii() const { return size >= 0; }
    qint32 length() const { return size >= 0 ? size : -size; }
    char16_t unitAt(qint32 i) const
    {
        if (size < 0)
            return static_cast<const char16_t *>(data)[i];
        const char c = static_cast<const char *>(data)[i];
        return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : char16_t(static_cast<unsigned char>(c));
    }
};

bool isAscii(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The folded forms compared as UTF-16 units, as a QString comparison of them would.
int compareFolded(const SortKey &a, const SortKey &b)
{
    const qint32 n = std::min(a.length(), b.length());
    if (a.ascii() && b.ascii()) {
        const auto *x = static_cast<const unsigned char *>(a.data);
        const auto *y = static_cast<const unsigned char *>(b.data);
        for (qint32 i = 0; i < n; ++i) {
            if (x[i] == y[i])
                continue;
            const char16_t u = a.unitAt(i);
            const char16_t v = b.unitAt(i);
            if (u != v)
                return u < v ? -1 : 1;
        }
    } else {
        for (qint32 i = 0; i < n; ++i) {
            const char16_t u = a.unitAt(i);
            const char16_t v = b.unitAt(i);
            if (u != v)
                return u < v ? -1 : 1;
        }
    }
    return a.length() == b.length() ? 0 : (a.length() < b.length() ? -1 : 1);
}

// The key of every name, in list order, and whether it matches each pattern (`matches`, a row of
// one flag per name for each pattern), worked out per half of the list (each half may have a
// thread of its own). The folded text of names outside ASCII goes into a buffer per half.
std::vector<SortKey> keysOf(qsizetype n, const std::function<QByteArrayView(qsizetype)> &nameAt,
                            const std::vector<Wildcard::Pattern> &patterns, std::vector<char> &matches,
                            std::u16string (&folded)[2], qsizetype &secondHalf)
{
    std::vector<SortKey> keys(static_cast<size_t>(n));
    matches.assign(patterns.size() * static_cast<size_t>(n), 0);
    secondHalf = n;
    InTwoHalves(n, [&](qsizetype from, qsizetype to) {
        std::u16string &buffer = folded[from == 0 ? 0 : 1];
        if (from != 0)
            secondHalf = from;
        // Room for all the folded text at once, so the buffer never moves: names stay views into it.
        qsizetype bytes = 0;
        for (qsizetype i = from; i < to; ++i) {
            const QByteArrayView name = nameAt(i);
            if (!isAscii(name))
                bytes += name.size();
        }
        buffer.reserve(static_cast<size_t>(bytes));
        QString scratch;
        std::u16string asciiFolded;
        for (qsizetype i = from; i < to; ++i) {
            const QByteArrayView name = nameAt(i);
            SortKey &key = keys[static_cast<size_t>(i)];
            QStringView view;
            if (isAscii(name)) {
                key = {name.data(), qint32(name.size()), qint32(i)};
                asciiFolded.resize(static_cast<size_t>(name.size()));
                for (qint32 u = 0; u < key.size; ++u)
                    asciiFolded[static_cast<size_t>(u)] = key.unitAt(u);
                view = QStringView(asciiFolded.data(), name.size());
            } else {
                const size_t at = buffer.size();
                scratch = FileName::decode(name.toByteArray());
                Wildcard::appendFolded(scratch, buffer);
                key = {buffer.data() + at, -qint32(buffer.size() - at), qint32(i)};
                view = QStringView(buffer.data() + at, qsizetype(buffer.size() - at));
            }
            for (size_t p = 0; p < patterns.size(); ++p)
                matches[p * static_cast<size_t>(n) + static_cast<size_t>(i)] = patterns[p].matchesFolded(view);
        }
    });
    return keys;
}

// By name without regard to case, ties by exact name; the halves sorted apart (one on a thread of
// its own), then merged.
void sortKeys(std::vector<SortKey> &keys, qsizetype secondHalf, const std::function<QByteArrayView(qsizetype)> &nameAt)
{
    const auto before = [&](const SortKey &a, const SortKey &b) {
        const int c = compareFolded(a, b);
        if (c != 0)
            return c < 0;
        const QByteArrayView x = nameAt(a.index);
        const QByteArrayView y = nameAt(b.index);
        return std::string_view(x.data(), size_t(x.size())) < std::string_view(y.data(), size_t(y.size()));
    };
    const auto middle = keys.begin() + secondHalf;
    if (middle != keys.end()) {
        std::jthread second([&] { std::sort(middle, keys.end(), before); });
        std::sort(keys.begin(), middle, before);
    } else {
        std::sort(keys.begin(), keys.end(), before);
    }
    std::inplace_merge(keys.begin(), middle, keys.end(), before);
}

} // namespace

QList<qint32> ListIndices(qsizetype count, const std::function<QByteArrayView(qsizetype)> &nameAt,
                          const QString &filterText, QStringList &refusedPieces)
{
    std::vector<Wildcard::Pattern> patterns;
    for (const QString &piece : FilterPieces(filterText)) {
        if (IsUnsafePiece(piece))
            refusedPieces.append(piece);
        else
            patterns.emplace_back(piece);
    }

    // The folder is read once; every piece is matched against the same names, which are sorted
    // once by name without regard to case, ties by exact name.
    std::u16string folded[2];
    std::vector<char> matches;
    qsizetype secondHalf = 0;
    std::vector<SortKey> order = keysOf(count, nameAt, patterns, matches, folded, secondHalf);
    sortKeys(order, secondHalf, nameAt);

    QList<qint32> rows;
    for (size_t p = 0; p < patterns.size(); ++p) {
        const char *matched = matches.data() + p * static_cast<size_t>(count);
        for (const SortKey &k : order) {
            if (matched[k.index])
                rows.append(k.index);
        }
    }
    return rows;
}

ListResult ListNames(const QList<QByteArray> &raw, const QString &filterText)
{
    ListResult result;
    result.ok = true;
    const QList<qint32> rows = ListIndices(
        raw.size(), [&raw](qsizetype i) { return QByteArrayView(raw.at(i)); }, filterText, result.refusedPieces);
    // A file that matches two pieces is one name, listed twice: the rows share its bytes.
    result.files.reserve(rows.size());
    for (const qint32 i : rows)
        result.files.append(FileEntry{raw.at(i), false});
    return result;
}
