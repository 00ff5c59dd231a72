// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/ReasonText.h"

namespace {

// A character named on its own is quoted; a code point ("U+D800") is not.
QString character(const QString &detail)
{
    // The size counts UTF-16 units, so "/" (one unit) comes back as "\"/\"", while "U+D800" (six)
    // comes back as it is. The quotes are added here because the sentences that take this value,
    // ReasonPathSeparator and ReasonUnstorable, have none around their %1.
    return detail.size() == 1 ? u'"' + detail + u'"' : detail;
}

// The new name's length and the limit, in the unit the file system counts in.
QString tooLong(Language language, const ReasonDetail &detail)
{
    // An empty detail has no figures to show, so it is sorted out first; length() and limit() are
    // read only from a detail that is not empty.
    if (detail.isEmpty())
        return Tr(language, Text::ReasonTooLongPlain);
    // The unit is itself a small template with a %1, so it is filled twice, once for the length
    // and once for the limit, before both go into the sentence. A length of 260 and a limit of 255
    // in bytes become "260 bytes" and "255 bytes", giving "The new name is 260 bytes long; ...
    // allows at most 255 bytes."
    const Text unit = detail.inUnits() ? Text::LengthUnits : Text::LengthBytes;
    return Tr(language, Text::ReasonTooLong)
        .arg(Tr(language, unit).arg(detail.length()), Tr(language, unit).arg(detail.limit()));
}

// Undo leaves a file alone when it cannot be sure it is the file the batch renamed; the detail
// says what made it unsure.
QString changedSince(Language language, const ReasonDetail &detail)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when ChangedSince grows.
    switch (detail.changed()) {
    case ChangedSince::Replaced:
        return Tr(language, Text::ReasonReplacedSince);
    case ChangedSince::Altered:
        return Tr(language, Text::ReasonAlteredSince);
    case ChangedSince::Unconfirmed:
        return Tr(language, Text::ReasonUnconfirmed);
    case ChangedSince::Gone:
        // Gone has no sentence of its own and leaves the switch for the general one below, which
        // says the file was renamed again.
        break;
    }
    return Tr(language, Text::ReasonChangedSince);
}

// The system's message, and what became of the file where a move was cut off halfway.
QString systemError(Language language, const ReasonDetail &detail)
{
    const SystemErrorParts parts = detail.systemError();
    // The cases that return put the name and the message into one sentence about the file. None
    // leaves the switch, because then there is only the message to report.
    switch (parts.aftermath) {
    case Aftermath::None:
        break;
    case Aftermath::LeftAs:
        // Both values go into a single arg() call, which fills %1 and %2 in one pass. With chained
        // calls a file name or message that itself holds "%2" would be taken for a placeholder and
        // changed.
        return Tr(language, Text::ReasonSystemErrorLeftAs).arg(parts.message, parts.name);
    case Aftermath::BothNames:
        // This sentence has no %2, so the name is not passed; arg() warns at run time about an
        // argument that finds no placeholder.
        return Tr(language, Text::ReasonSystemErrorBothNames).arg(parts.message);
    case Aftermath::LeftAlone:
        return Tr(language, Text::ReasonSystemErrorLeftAlone).arg(parts.message, parts.name);
    case Aftermath::MaybeEmpty:
        return Tr(language, Text::ReasonSystemErrorMaybeEmpty).arg(parts.message, parts.name);
    }
    // Without a message, the sentence ending in ": %1" would stop after the colon, so the plain
    // one is used.
    return parts.message.isEmpty() ? Tr(language, Text::ReasonSystemErrorPlain)
                                   : Tr(language, Text::ReasonSystemError).arg(parts.message);
}

// The text with the detail in it, or the text for no detail.
QString withDetail(Language language, Text text, Text plain, const QString &detail)
{
    // `text` must hold one %1 and `plain` none; the plain sentence is returned without going
    // through arg().
    return detail.isEmpty() ? Tr(language, plain) : Tr(language, text).arg(detail);
}

} // namespace

// Each reason selects its text key here, and the reasons whose sentence depends on the detail go
// through tooLong(), systemError(), changedSince() or withDetail(). What the detail's text stands
// for differs by reason: a character for PathSeparator, a row number for ListedTwice, a file name
// for TargetExists. A new reason needs a case here and its text in the tables of Texts.cpp.
QString ReasonText(Language language, RenameReason reason, const ReasonDetail &reasonDetail)
{
    const QString &detail = reasonDetail.text();
    switch (reason) {
    case RenameReason::None:
        return {};
    case RenameReason::EmptyName:
        return Tr(language, Text::ReasonEmptyName);
    case RenameReason::DotName:
        return Tr(language, Text::ReasonDotName);
    case RenameReason::PathSeparator:
        return Tr(language, Text::ReasonPathSeparator).arg(character(detail));
    case RenameReason::TooLong:
        return tooLong(language, reasonDetail);
    case RenameReason::Unstorable:
        return Tr(language, Text::ReasonUnstorable).arg(character(detail));
    case RenameReason::BadEnding:
        return Tr(language, Text::ReasonBadEnding);
    case RenameReason::DeviceName:
        return Tr(language, Text::ReasonDeviceName);
    case RenameReason::MissingTag:
        return Tr(language, Text::ReasonMissingTag).arg(detail);
    case RenameReason::UnreadableTags:
        return withDetail(language, Text::ReasonUnreadableTags, Text::ReasonUnreadableTagsPlain, detail);
    case RenameReason::NotMusic:
        return Tr(language, Text::ReasonNotMusic);
    case RenameReason::NoFolders:
        return Tr(language, Text::ReasonNoFolders);
    case RenameReason::FolderIsFile:
        return Tr(language, Text::ReasonFolderIsFile).arg(detail);
    case RenameReason::FolderIsLink:
        return Tr(language, Text::ReasonFolderIsLink).arg(detail);
    case RenameReason::FoldersDifferInCase:
        // The sentence puts no quotes around its %1, unlike the other folder sentences here, so
        // any quotes or separators between the folder names have to be in the detail already.
        return Tr(language, Text::ReasonFoldersDifferInCase).arg(detail);
    case RenameReason::BadFolderName:
        return Tr(language, Text::ReasonBadFolderName).arg(detail);
    case RenameReason::PathTooLong:
        // Chaining arg() is fine for two figures, as digits cannot form a new placeholder: the
        // first call fills %1 with the length, the second fills the remaining %2 with the limit.
        return Tr(language, Text::ReasonPathTooLong).arg(reasonDetail.length()).arg(reasonDetail.limit());
    case RenameReason::DamagedTags:
        return withDetail(language, Text::ReasonDamagedTags, Text::ReasonDamagedTagsPlain, detail);
    case RenameReason::DuplicateTarget:
        return Tr(language, Text::ReasonDuplicateTarget).arg(detail);
    case RenameReason::TargetExists:
        return Tr(language, Text::ReasonTargetExists).arg(detail);
    case RenameReason::ListedTwice:
        return Tr(language, Text::ReasonListedTwice).arg(detail);
    case RenameReason::SourceMissing:
        return Tr(language, Text::ReasonSourceMissing);
    case RenameReason::TargetAppeared:
        return withDetail(language, Text::ReasonTargetAppeared, Text::ReasonTargetAppearedPlain, detail);
    case RenameReason::SystemError:
        return systemError(language, reasonDetail);
    case RenameReason::ChangedSince:
        return changedSince(language, reasonDetail);
    case RenameReason::NotFound:
        return Tr(language, Text::ReasonNotFound);
    case RenameReason::FailedBeforeCut:
        return Tr(language, Text::ReasonFailedBeforeCut);
    case RenameReason::CycleNotClosed:
        return Tr(language, Text::ReasonCycleNotClosed);
    }
    // A value that matches no case still gets a sentence, "Not renamed.", so it cannot be mistaken
    // for None, whose text is empty.
    return Tr(language, Text::ReasonUnknown);
}
