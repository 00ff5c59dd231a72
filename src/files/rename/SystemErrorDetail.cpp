// SPDX-License-Identifier: GPL-3.0-or-later
// The detail of a SystemError, as the engine writes it and the words of src/lang read it.
#include "files/rename/BatchRename.h"

#include <iterator>

namespace {

// The parts of a system error's detail are kept apart by a character no system message holds;
// the name comes last, as a name may hold any character.
constexpr QChar partsApart = QChar(0x1F);
constexpr const char *aftermathWords[] = {"", "left-as", "both-names", "left-alone", "maybe-empty"};

} // namespace

QString SystemErrorDetail(const QString &message, Aftermath aftermath, const QString &name)
{
    if (aftermath == Aftermath::None)
        return message;
    return message + partsApart + QLatin1StringView(aftermathWords[static_cast<int>(aftermath)]) + partsApart + name;
}

SystemErrorParts SplitSystemErrorDetail(const QString &detail)
{
    const qsizetype first = detail.indexOf(partsApart);
    const qsizetype second = first < 0 ? -1 : detail.indexOf(partsApart, first + 1);
    if (second < 0)
        return {detail, Aftermath::None, {}};
    const QStringView word = QStringView(detail).sliced(first + 1, second - first - 1);
    for (int a = 1; a < int(std::size(aftermathWords)); ++a) {
        if (word == QLatin1StringView(aftermathWords[a]))
            return {detail.left(first), static_cast<Aftermath>(a), detail.mid(second + 1)};
    }
    return {detail, Aftermath::None, {}};
}
