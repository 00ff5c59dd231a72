// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/BatchErrorText.h"

namespace {

// The text with the system's reason in it, or the text for none.
QString withReason(Language language, Text text, Text plain, const QString &first, const QString &reason)
{
    // Both values go in with one arg() call: a "%2" in a folder's name is then plain text, where a
    // second call would take it for a place to fill in.
    return reason.isEmpty() ? Tr(language, plain).arg(first) : Tr(language, text).arg(first, reason);
}

} // namespace

QString BatchErrorText(Language language, const BatchFailure &f)
{
    // There is no default, so a compiler that checks switches over an enum can point out an error
    // added without a text.
    switch (f.error) {
    case BatchError::None:
        return {};
    case BatchError::FolderNotOpened:
        return withReason(language, Text::BatchFolderNotOpened, Text::BatchFolderNotOpenedPlain, f.folder, f.detail);
    case BatchError::FolderNotRead:
        return withReason(language, Text::BatchFolderNotRead, Text::BatchFolderNotReadPlain, f.folder, f.detail);
    case BatchError::NoJournalFolder:
        // The journal errors name f.path, the place of the record, where the folder errors name
        // f.folder.
        return withReason(language, Text::BatchNoJournalFolder, Text::BatchNoJournalFolderPlain, f.path, f.detail);
    case BatchError::LockNotMade:
        // This text has no plain form: the detail goes in even when it is empty, so whoever
        // reports the error should fill it in.
        return Tr(language, Text::BatchLockNotMade).arg(f.path, f.detail);
    case BatchError::Locked:
        return withReason(language, Text::BatchLocked, Text::BatchLockedPlain, f.folder, f.detail);
    case BatchError::Unfinished:
        return Tr(language, Text::BatchUnfinished).arg(f.folder);
    case BatchError::JournalDamaged:
        // Written once for the window and velmora-cli: where the record is, and what to look for
        // in the folder before it is moved aside.
        return Tr(language, Text::RecoverDamagedText).arg(f.folder, f.path, QLatin1StringView(TempPrefix));
    case BatchError::JournalForeign:
        return Tr(language, Text::BatchJournalForeign).arg(f.path, f.detail);
    case BatchError::JournalNotWritten:
        return withReason(language, Text::BatchJournalNotWritten, Text::BatchJournalNotWrittenPlain, f.path, f.detail);
    case BatchError::JournalNotDurable:
        return withReason(language, Text::BatchJournalNotDurable, Text::BatchJournalNotDurablePlain, f.path, f.detail);
    case BatchError::FolderNotDurable:
        return Tr(language, Text::BatchFolderNotDurable).arg(f.folder, f.detail);
    case BatchError::NothingToUndo:
        // Only the folder is named; a detail set on this failure is not shown.
        return Tr(language, Text::BatchNothingToUndo).arg(f.folder);
    case BatchError::NothingToRecover:
        return Tr(language, Text::BatchNothingToRecover).arg(f.folder);
    }
    // Reached only for a value outside the cases above; like None, it gives an empty text.
    return {};
}
