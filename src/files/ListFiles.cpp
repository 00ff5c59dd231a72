#include "files/ListFiles.h"

#include "files/DirectoryReader.h"
#include "files/FileName.h"
#include "files/Wildcard.h"

#include <algorithm>
#include <numeric>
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
    ListResult result;
    QList<QByteArray> raw;
    QString reason;
    if (!ReadPlainFileNames(folder, raw, reason)) {
        result.error = QStringLiteral("Cannot list the folder %1: %2").arg(folder, reason);
        return result;
    }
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
    QStringList folded(n);
    for (qsizetype i = 0; i < n; ++i) {
        names[i] = FileName::decode(raw.at(i));
        folded[i] = Wildcard::foldForMatch(names.at(i));
    }
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = QString::compare(folded.at(a), folded.at(b), Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        return raw.at(a) < raw.at(b);
    });

    for (const Wildcard::Pattern &pattern : patterns) {
        for (qsizetype i : order) {
            if (pattern.matchesFolded(folded.at(i)))
                result.files.append(FileEntry{names.at(i), raw.at(i), false});
        }
    }
    return result;
}
