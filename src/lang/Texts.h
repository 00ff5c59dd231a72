// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The window's texts in each language.
//
// The first block of keys is the caption table that Taal puts on the controls; the rest are the
// texts the program adds around renaming (marks, summaries, undo, recovery). English and Dutch
// define every key; French defines only its own few captions and takes the Dutch text for the rest.
enum class Language { En, Nl, Fr };

enum class Text {
    // Captions, in the order Taal sets them.
    lblFileType,
    ChkVerwijderPre,
    ChkAantalTekensPost,
    ChkVoegteksttoePre,
    ChkTekstPost,
    chkUnderscores,
    chkSpaties,
    ChkHoofdletter,
    ChkRemDblSpaces,
    cmdConvert,
    cmdConvertFiles,
    cmdSelectie,
    cmdTaal,
    cmdClose,
    mnuSelectie0,
    mnuSelectie1,
    mnuSelectie2,
    mnuTaal0,
    mnuTaal1,
    VersionPrefix,

    // Design-time texts that Taal leaves as they are: the titles of the two popup menus (a popup
    // does not show its title) and the filter's tooltip, which the window shows in Dutch in every
    // language.
    MenuSelectie,
    MenuTaal,
    FilterTip,

    // Renaming: why a file is not renamed.
    ReasonEmptyName,
    ReasonDotName,
    ReasonPathSeparator,
    ReasonTooLong,
    ReasonTooLongPlain,
    LengthBytes,
    LengthUnits,
    ReasonDuplicateTarget,
    ReasonTargetExists,
    ReasonListedTwice,
    ReasonSourceMissing,
    ReasonTargetAppeared,
    ReasonTargetAppearedPlain,
    ReasonSystemError,
    ReasonSystemErrorPlain,
    ReasonSystemErrorLeftAs,
    ReasonSystemErrorBothNames,
    ReasonSystemErrorLeftAlone,
    ReasonSystemErrorMaybeEmpty,
    ReasonChangedSince,
    ReasonReplacedSince,
    ReasonAlteredSince,
    ReasonUnconfirmed,
    ReasonUnstorable,
    ReasonBadEnding,
    ReasonDeviceName,
    ReasonNotFound,
    ReasonFailedBeforeCut,
    ReasonCycleNotClosed,
    ReasonUnknown,

    // Marks, progress, summaries, undo, recovery, folder errors.
    RefusedMark,
    Progress,
    ProgressSyncing,
    ProgressSafe,
    ClosingAfterBatch,
    SummaryTitle,
    SummaryText,
    SummaryLine,
    BatchNotStarted,
    BatchNotEnded,
    UndoButton,
    UndoTip,
    UndoTitle,
    UndoNothing,
    UndoText,
    RecoverTitle,
    RecoverText,
    RecoverUndoText,
    RecoverFinish,
    RecoverRollback,
    RecoverLater,
    RecoverDamagedText,
    RecoverBusyText,
    BatchFolderNotOpened,
    BatchFolderNotOpenedPlain,
    BatchFolderNotRead,
    BatchFolderNotReadPlain,
    BatchNoJournalFolder,
    BatchNoJournalFolderPlain,
    BatchLockNotMade,
    BatchLocked,
    BatchLockedPlain,
    BatchUnfinished,
    BatchJournalForeign,
    BatchJournalNotWritten,
    BatchJournalNotWrittenPlain,
    BatchJournalNotDurable,
    BatchJournalNotDurablePlain,
    BatchFolderNotDurable,
    BatchNothingToUndo,
    BatchNothingToRecover,
    FolderErrorTitle,
    FolderErrorText,
    PatternTitle,
    PatternRefused,

    // What a screen reader says of each control that takes the focus: a name where the control
    // shows no caption of its own (buttons and check boxes are named by their captions), and a
    // description of what it does.
    AccDriveName,
    AccDriveDesc,
    AccDir1Name,
    AccDir1Desc,
    AccFilterName,
    AccFilterDesc,
    AccListName,
    AccListDesc,
    AccNamesName,
    AccNamesDesc,
    AccCmdConvertDesc,
    AccCmdConvertFilesDesc,
    AccCmdSelectieDesc,
    AccCmdTaalDesc,
    AccCmdCloseDesc,
    AccChkVerwijderPreDesc,
    AccAantTekensPreName,
    AccAantTekensPreDesc,
    AccChkAantalTekensPostDesc,
    AccAantalTekensPostName,
    AccAantalTekensPostDesc,
    AccChkVoegteksttoePreDesc,
    AccTekstPreName,
    AccTekstPreDesc,
    AccChkTekstPostDesc,
    AccTekstPostName,
    AccTekstPostDesc,
    AccChkUnderscoresDesc,
    AccChkSpatiesDesc,
    AccChkHoofdletterDesc,
    AccChkRemDblSpacesDesc,

    // The rules added to the drawn eight: their captions, and what screen readers say of them and
    // of their fields.
    RuleTags,
    AccRuleTagsDesc,
    AccTagsPatternName,
    AccTagsPatternDesc,
    RuleReplace,
    AccRuleReplaceDesc,
    AccReplaceFromName,
    AccReplaceFromDesc,
    AccReplaceToName,
    AccReplaceToDesc,
    AccReplaceRegexName,
    AccReplaceRegexDesc,
    AccReplaceCaseName,
    AccReplaceCaseDesc,
    RuleNumber,
    AccRuleNumberDesc,
    AccNumberStartName,
    AccNumberStartDesc,
    AccNumberSepName,
    AccNumberSepDesc,

    // Why a rule cannot run with the values given (%1: the value's name).
    ProblemEmpty,
    ProblemNotANumber,    // %2: the first character that is not a digit, counted from 1
    ProblemTooLarge,      // %2: the most digits allowed
    ProblemBadExpression, // %2: what is wrong, %3: where, counted from 1
    ProblemUnknownField,  // %2: the field as typed, %3: where
    ProblemLonePercent,   // %2: where
    ProblemEmptyFolder,   // %2: where
    ProblemHiddenFolder,  // %2: where
    // Why a rule could not name a file.
    ReasonMissingTag,     // %1: the field
    ReasonUnreadableTags, // %1: why
    ReasonUnreadableTagsPlain,
    ReasonNotMusic,
    ReasonDamagedTags, // %1: the format
    ReasonDamagedTagsPlain,
    ReasonNoFolders,
    ReasonFolderIsFile,        // %1: the folder's path
    ReasonFolderIsLink,        // %1: the folder's path
    ReasonFoldersDifferInCase, // %1: both folders' paths
    ReasonBadFolderName,       // %1: the folder's path
    ReasonPathTooLong,         // %1: the path's length, %2: the limit
    ReasonOtherMount,          // %1: the folder on the other mount
    // What a preview of a library put in order says beside the files.
    TreeCompanionStays, // %1: the companion's path, %2: a music file that goes elsewhere
    TreePlaylistNames,  // %1: the playlist's path, %2: a file it names, %3: how many it names
    TreeAlbumSplit,     // %1: the album, %2: its artist, %3: how many folders, %4: the folders
    TreeFolderRemoved,  // %1: the folder's path
    TreeFolderKept,     // %1: the folder's path

    // The frame of the rules added to the drawn eight, its button and its saved rule sets.
    MoreRules,
    AccMoreRulesDesc,
    lblRuleSets,
    AccRuleSetsName,
    AccRuleSetsDesc,
    cmdSaveRules,
    AccSaveRulesDesc,
    cmdDeleteRules,
    AccDeleteRulesDesc,
    AccRuleProblemName,
    RuleSetsTitle,
    RuleSetsNoName,
    RuleSetsUnknown,    // %1: the name
    RuleSetsUnreadable, // %1: the name, %2: why
    RuleSetsNotSaved,   // %1: the name, %2: why
    RuleSetsDeleteAsk,  // %1: the name
    RuleSetsDelete,
    RuleSetsKeep,
    RulesProblemTitle,
    // Reading the files' tags for a preview.
    ReadingTags,

    Count_ // not a text: the number of keys
};

constexpr int TextCount = static_cast<int>(Text::Count_);

// The column for a language code; codes compare exactly, letter case included. An unknown code
// gives nothing.
std::optional<Language> LanguageFromCode(const QString &code);
QString LanguageCode(Language language);

// The text of `key` in `language`, French falling back to Dutch where it has no text of its own.
QString Tr(Language language, Text key);

// The text `language` defines itself for `key`, or a null string when it has none.
QString OwnText(Language language, Text key);

// The revision through the number pattern "0###": at least four digits, leading zeros added,
// longer numbers in full.
QString FormatRevision(int revision);

// "version 1.1 rev 0002" and its Dutch and French forms.
QString VersionLabel(Language language, int major, int minor, int revision);
