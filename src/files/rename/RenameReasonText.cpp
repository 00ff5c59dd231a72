// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/BatchRename.h"

#include "files/rename/RenameFs.h"

// Builds the sentence for a reason. What detail must hold depends on the reason: a file name, a
// row number, a system message, an offending character or a length with its limit. Several reasons
// ignore it.
QString RenameReasonText(RenameReason reason, const QString &detail)
{
    switch (reason) {
    case RenameReason::None:
        return {};
    case RenameReason::EmptyName:
        return QStringLiteral("the new name is empty");
    case RenameReason::DotName:
        return QStringLiteral("the new name \"%1\" is not a file name").arg(detail);
    case RenameReason::PathSeparator:
        // A single character is put in quotes and a longer word stands bare: "/" is shown quoted,
        // while NUL, as forbiddenCharacter() spells it, is not.
        return QStringLiteral("the new name holds %1, which a file name may not hold")
            .arg(detail.size() == 1 ? QStringLiteral("\"%1\"").arg(detail) : detail);
    // Detail is split at spaces into length, limit and unit. "300 255 units" gives 300 UTF-16
    // units with 255 allowed; three parts with any other last word are read as bytes.
    case RenameReason::TooLong: {
        const QStringList parts = detail.split(u' ');
        if (parts.size() == 3 && parts.at(2) == QLatin1StringView("units"))
            return QStringLiteral("the new name is %1 characters (UTF-16 units) long; the file system of this folder "
                                  "allows %2")
                .arg(parts.at(0), parts.at(1));
        if (parts.size() == 3)
            return QStringLiteral("the new name is %1 bytes long; the file system allows %2")
                .arg(parts.at(0), parts.at(1));
        // Any other form is taken as the bare length, and the limit comes from maxNameLength().
        // Both values go into one arg() call, so a percent sign in the first is not taken for a
        // placeholder.
        return QStringLiteral("the new name is %1 bytes long; the file system allows %2")
            .arg(detail, QString::number(RenameFs::maxNameLength()));
    }
    case RenameReason::Unstorable:
        return QStringLiteral("the new name holds %1, which the file system of this folder cannot store")
            .arg(detail.size() == 1 ? QStringLiteral("\"%1\"").arg(detail) : detail);
    case RenameReason::BadEnding:
        // Just two endings are told apart: "." is named a dot, and any other detail is worded as a
        // space.
        return QStringLiteral("the new name ends in %1, which Windows cannot open on this file system")
            .arg(detail == QLatin1StringView(".") ? QStringLiteral("a dot") : QStringLiteral("a space"));
    case RenameReason::DuplicateTarget:
        return QStringLiteral("\"%1\", earlier in the list, gets the same new name").arg(detail);
    case RenameReason::TargetExists:
        return QStringLiteral("the new name is taken by \"%1\", which is not being renamed").arg(detail);
    case RenameReason::ListedTwice:
        // Detail is the number of the row that does rename the file, not a name.
        return QStringLiteral("the same file is listed twice; row %1 renames it").arg(detail);
    case RenameReason::SourceMissing:
        return QStringLiteral("the file is gone");
    case RenameReason::TargetAppeared:
        return QStringLiteral("another program created \"%1\" meanwhile").arg(detail);
    case RenameReason::SystemError:
        // The system's own message is passed on unchanged; the general wording stands in when
        // there is none.
        return detail.isEmpty() ? QStringLiteral("the system refused") : detail;
    case RenameReason::ChangedSince:
        // Without detail the name itself no longer fits; with it, a file has that name but is left
        // alone for the reason given.
        return detail.isEmpty()
                   ? QStringLiteral("the file no longer has the name the batch gave it")
                   : QStringLiteral("the file under the name the batch gave it is left alone: %1").arg(detail);
    case RenameReason::NotFound:
        return QStringLiteral("missing: the file is under neither its old name nor its new name (renamed or deleted "
                              "since); left alone");
    case RenameReason::FailedBeforeCut:
        return QStringLiteral("not renamed: its move had failed before the batch was cut short");
    case RenameReason::CycleNotClosed:
        // The file is back under its old name in both wordings; detail, if there is one, replaces
        // the general explanation.
        return detail.isEmpty() ? QStringLiteral("not renamed: another file of its cycle could not move, so it "
                                                 "went back to its old name")
                                : QStringLiteral("moved back to its old name: %1").arg(detail);
    }
    // Reached if the value matches none of the cases above; the raw detail is then better than no
    // text.
    return detail;
}
