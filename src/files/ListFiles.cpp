// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ListFiles.h"

#include "files/DirectoryReader.h"
#include "files/FileName.h"
#include "files/Wildcard.h"

#include <algorithm>
#include <string_view>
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
        return ListingFailed(folder, reason);
    return ListNames(raw, filterText);
}

ListResult ListingFailed(const QString &folder, const QString &reason)
{
    ListResult result;
    result.error = QStringLiteral("Cannot list the folder %1: %2").arg(folder, reason);
    return result;
}

ListResult ListNames(const QList<QByteArray> &raw, const QString &filterText)
{
    ListResult result;
    result.ok = true;

    std::vector<Wildcard::Pattern> patterns;
    for (const QString &piece : FilterPieces(filterText)) {
        if (IsUnsafePiece(piece))
            result.refusedPieces.append(piece);
        else
            patterns.emplace_back(piece);
    }

    // The folder is read once; every piece is matched against the same names, which are sorted
    // once by name without regard to case, ties by exact name.
    const qsizetype n = raw.size();
    QStringList names(n);
    // The folded names side by side in one buffer: a hundred thousand names should not cost a
    // hundred thousand more allocations just to be sorted and matched.
    std::u16string folded;
    std::vector<qsizetype> start(static_cast<size_t>(n) + 1);
    qsizetype total = 0;
    for (qsizetype i = 0; i < n; ++i)
        total += raw.at(i).size();
    folded.reserve(static_cast<size_t>(total));
    for (qsizetype i = 0; i < n; ++i) {
        names[i] = FileName::decode(raw.at(i));
        start[static_cast<size_t>(i)] = static_cast<qsizetype>(folded.size());
        Wildcard::appendFolded(names.at(i), folded);
    }
    start[static_cast<size_t>(n)] = static_cast<qsizetype>(folded.size());
    auto foldedName = [&](qsizetype i) {
        const auto from = static_cast<size_t>(start[static_cast<size_t>(i)]);
        return std::u16string_view(folded).substr(from, static_cast<size_t>(start[static_cast<size_t>(i) + 1]) - from);
    };
    // The sort works on plain views of the keys, side by side in one array: a hundred thousand
    // names take well over a million comparisons, and each should be a short inlined loop.
    struct SortKey
    {
        std::u16string_view key;
        qsizetype index;
    };
    std::vector<SortKey> order;
    order.reserve(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order.push_back({foldedName(i), i});
    std::sort(order.begin(), order.end(), [&](const SortKey &a, const SortKey &b) {
        const int c = a.key.compare(b.key);
        if (c != 0)
            return c < 0;
        return raw.at(a.index) < raw.at(b.index);
    });

    result.files.reserve(n);
    for (const Wildcard::Pattern &pattern : patterns) {
        for (const SortKey &k : order) {
            if (pattern.matchesFolded(QStringView(k.key.data(), static_cast<qsizetype>(k.key.size()))))
                result.files.append(FileEntry{names.at(k.index), raw.at(k.index), false});
        }
    }
    return result;
}
