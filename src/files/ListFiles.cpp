// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ListFiles.h"

#include "common/InTwoHalves.h"
#include "files/DirectoryReader.h"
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

ListResult ListFiles(const QString &folder, const QString &filterText)
{
    QList<QByteArray> raw;
    QString reason;
    if (!ReadPlainFileNames(folder, raw, reason))
        return ListingFailed(reason);
    return ListNames(raw, filterText);
}

ListResult ListingFailed(const QString &reason)
{
    ListResult result;
    result.reason = reason;
    return result;
}

namespace {

// A name's folded form, as a plain view into a buffer of them all, with where the name is in the list.
struct SortKey
{
    std::u16string_view key;
    qint32 index;
};

// A name folded as Wildcard::appendFolded folds its text: a name in ASCII (most of them) straight
// from its bytes, any other decoded first.
void appendFoldedName(QByteArrayView name, std::u16string &out, QString &scratch)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        scratch = FileName::decode(name.toByteArray());
        Wildcard::appendFolded(scratch, out);
        return;
    }
    for (const char c : name)
        out.push_back(c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : char16_t(c));
}

// Every name folded side by side into a buffer per half of the list (each half may have a thread
// of its own): a hundred thousand names should not cost a hundred thousand allocations just to be
// sorted and matched. Returns a key per name, in list order, and where the second half begins (the
// list's size when there is one half).
std::vector<SortKey> foldAll(qsizetype n, const std::function<QByteArrayView(qsizetype)> &nameAt,
                             std::u16string (&folded)[2], qsizetype &secondHalf)
{
    std::vector<SortKey> keys(static_cast<size_t>(n));
    secondHalf = n;
    InTwoHalves(n, [&](qsizetype from, qsizetype to) {
        std::u16string &buffer = folded[from == 0 ? 0 : 1];
        if (from != 0)
            secondHalf = from;
        std::vector<size_t> at(static_cast<size_t>(to - from) + 1);
        // Room for the whole half at once: a name takes no more UTF-16 units than it has bytes, and
        // folding keeps its length. Grown step by step, the buffer would be copied each time and
        // hold up to twice its size.
        qsizetype bytes = 0;
        for (qsizetype i = from; i < to; ++i)
            bytes += nameAt(i).size();
        buffer.reserve(static_cast<size_t>(bytes));
        QString scratch;
        for (qsizetype i = from; i < to; ++i) {
            at[static_cast<size_t>(i - from)] = buffer.size();
            appendFoldedName(nameAt(i), buffer, scratch);
        }
        at.back() = buffer.size();
        // Views only now that the buffer has stopped growing.
        const std::u16string_view all(buffer);
        for (qsizetype i = from; i < to; ++i) {
            const size_t k = static_cast<size_t>(i - from);
            keys[static_cast<size_t>(i)] = {all.substr(at[k], at[k + 1] - at[k]), qint32(i)};
        }
    });
    return keys;
}

// By name without regard to case, ties by exact name; the halves sorted apart (one on a thread of
// its own), then merged.
void sortKeys(std::vector<SortKey> &keys, qsizetype secondHalf, const std::function<QByteArrayView(qsizetype)> &nameAt)
{
    // Plain views side by side: a hundred thousand names take well over a million comparisons, and
    // each should be a short inlined loop.
    const auto before = [&](const SortKey &a, const SortKey &b) {
        const int c = a.key.compare(b.key);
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
    qsizetype secondHalf = 0;
    std::vector<SortKey> order = foldAll(count, nameAt, folded, secondHalf);
    sortKeys(order, secondHalf, nameAt);

    QList<qint32> rows;
    rows.reserve(count);
    for (const Wildcard::Pattern &pattern : patterns) {
        for (const SortKey &k : order) {
            if (pattern.matchesFolded(QStringView(k.key.data(), static_cast<qsizetype>(k.key.size()))))
                rows.append(k.index);
        }
    }
    rows.squeeze();
    return rows;
}

ListResult ListNames(const QList<QByteArray> &raw, const QString &filterText)
{
    ListResult result;
    result.ok = true;
    const QList<qint32> rows = ListIndices(
        raw.size(), [&raw](qsizetype i) { return QByteArrayView(raw.at(i)); }, filterText, result.refusedPieces);
    // A file that matches two pieces is one name, listed twice.
    QList<QString> names(raw.size());
    result.files.reserve(rows.size());
    for (const qint32 i : rows) {
        if (names.at(i).isNull())
            names[i] = FileName::decode(raw.at(i));
        result.files.append(FileEntry{names.at(i), raw.at(i), false});
    }
    return result;
}
