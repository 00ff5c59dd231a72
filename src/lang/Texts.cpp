// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/Texts.h"

#include <array>
#include <utility>

namespace {

// Holds the program's texts in three languages and looks them up by key. Each language is written
// as a list of key and text pairs, which indexed() turns into an array with one slot per key;
// tableFor() keeps those arrays and picks the one for a language. OwnText() reads a single slot
// and returns a null string where the language has no text, and Tr() builds on that null to let
// French fall back on Dutch. Most texts are templates whose placeholders the caller still has to
// fill. The other functions convert language codes and put together the version label.
struct Entry
{
    // Its numeric value becomes the slot in the lookup array, so it must lie from 0 up to but not
    // including TextCount.
    Text key;
    // Points at a string literal, which lives as long as the program, so the pointer can be copied
    // freely and nothing has to free it. Callers fill %1, %2 and so on by number, so a translation
    // may put them in another order but must keep each number's meaning: RecoverDamagedText uses
    // %1, then %3, then %2. The %v and %m in the progress texts are the value and maximum in
    // QProgressBar's format; arg() leaves them alone, as no digit follows the percent sign.
    const char16_t *text;
};

// clang-format off
constexpr Entry english[] = {
    {Text::lblFileType, u"Extentions:"},
    {Text::ChkVerwijderPre, u"Remove number of characters at the beginning:"},
    {Text::ChkAantalTekensPost, u"Remove number of characters at the end:"},
    {Text::ChkVoegteksttoePre, u"Add text to the beginning of the title:"},
    {Text::ChkTekstPost, u"Add text to the end of the title:"},
    {Text::chkUnderscores, u"Change underscores (_) to spaces"},
    {Text::chkSpaties, u"Spaces between the stripes"},
    {Text::ChkHoofdletter, u"Capital at the start of each word"},
    {Text::ChkRemDblSpaces, u"Remove double spaces"},
    {Text::cmdConvert, u"Example"},
    {Text::cmdConvertFiles, u"Convert"},
    {Text::cmdSelectie, u"Change selection"},
    {Text::cmdTaal, u"Change language"},
    {Text::cmdClose, u"Close"},
    {Text::mnuSelectie0, u"All"},
    {Text::mnuSelectie1, u"None"},
    {Text::mnuSelectie2, u"Invert"},
    {Text::mnuTaal0, u"English"},
    {Text::mnuTaal1, u"Dutch"},
    {Text::VersionPrefix, u"version "},
    {Text::MenuSelectie, u"Selection"},
    {Text::MenuTaal, u"Language"},
    {Text::FilterTip, u"You may put several extensions here, separated by a semicolon (;)"},

    {Text::ReasonEmptyName, u"The new name would be empty."},
    {Text::ReasonDotName, u"\".\" and \"..\" cannot be file names."},
    {Text::ReasonPathSeparator, u"The new name holds %1, which a file name cannot hold."},
    {Text::ReasonTooLong, u"The new name is %1 long; the file system of this folder allows at most %2."},
    {Text::ReasonTooLongPlain, u"The new name is longer than the file system of this folder allows."},
    {Text::LengthBytes, u"%1 bytes"},
    {Text::LengthUnits, u"%1 characters (UTF-16 units)"},
    {Text::ReasonDuplicateTarget, u"\"%1\", earlier in the list, gets the same new name; it keeps it."},
    {Text::ReasonTargetExists, u"The new name is taken by \"%1\", which is not being renamed."},
    {Text::ReasonListedTwice, u"This file is listed twice; it is renamed once, by row %1."},
    {Text::ReasonSourceMissing, u"The file is no longer there."},
    {Text::ReasonTargetAppeared, u"Another program created \"%1\" in the meantime."},
    {Text::ReasonTargetAppearedPlain, u"Another file took the new name in the meantime."},
    {Text::ReasonSystemError, u"The system refused: %1"},
    {Text::ReasonSystemErrorPlain, u"The system refused."},
    {Text::ReasonSystemErrorLeftAs, u"The system refused (%1), and the file is left as %2; give it its name back by hand."},
    {Text::ReasonSystemErrorBothNames, u"The system refused (%1), and the file is under both names now."},
    {Text::ReasonSystemErrorLeftAlone, u"The system refused (%1); \"%2\" was left as it is."},
    {Text::ReasonSystemErrorMaybeEmpty, u"The system refused (%1); the file may be the empty one now named \"%2\"."},
    {Text::ReasonChangedSince, u"The file was renamed again since; it is left alone."},
    {Text::ReasonReplacedSince, u"The file under the name the rename gave it was made after the rename, in place of the renamed file; it is left alone."},
    {Text::ReasonAlteredSince, u"The file under the name the rename gave it has another size or modification time than when it was renamed; it is left alone."},
    {Text::ReasonUnconfirmed, u"This file system gives no way to confirm that the file under the name the rename gave it is still the file that was renamed; it is left alone."},
    {Text::ReasonUnstorable, u"The new name holds %1, which the file system of this folder (FAT, exFAT or NTFS) cannot store."},
    {Text::ReasonBadEnding, u"The new name ends in a dot or a space, which Windows cannot open on this file system."},
    {Text::ReasonDeviceName, u"Windows keeps the new name for a device, so a file cannot be opened by it."},
    {Text::ReasonNotFound, u"The file is under neither its old name nor its new name (renamed or deleted since); it is left alone."},
    {Text::ReasonFailedBeforeCut, u"Not renamed: its rename had failed before the batch was cut short."},
    {Text::ReasonCycleNotClosed, u"Not renamed: another file it had to trade names with could not move, so it got its old name back."},
    {Text::ReasonUnknown, u"Not renamed."},

    {Text::RefusedMark, u"Will not be renamed: %1"},
    {Text::Progress, u"Renaming %v of %m"},
    {Text::ProgressSyncing, u"Writing the new names to the disk…"},
    {Text::ProgressSafe, u"Done: the files are safely on the disk"},
    {Text::ClosingAfterBatch, u"Renaming %v of %m; closing when done"},
    {Text::SummaryTitle, u"Not every file was renamed"},
    {Text::SummaryText, u"%1 of %2 files were renamed. These files were not:"},
    {Text::SummaryLine, u"%1 \u2192 %2: %3"},
    {Text::BatchNotStarted, u"Nothing was renamed: %1"},
    {Text::BatchNotEnded, u"The rename did not end cleanly: %1"},
    {Text::UndoButton, u"Undo"},
    {Text::UndoTip, u"Give the files of the last Convert in this folder their old names back (Ctrl+Z)"},
    {Text::UndoTitle, u"Undo"},
    {Text::UndoNothing, u"There is no Convert to undo in this folder."},
    {Text::UndoText, u"%1 of %2 files got their old names back. These did not:"},
    {Text::RecoverTitle, u"Unfinished rename"},
    {Text::RecoverText, u"A rename of %2 files in %1 was cut short before it finished.\n\n"
                        u"Finish it, or give every file its old name back?"},
    {Text::RecoverUndoText, u"Undoing a rename of %2 files in %1 was cut short before it finished.\n\n"
                            u"Finish the undo, or give every file its new name back?"},
    {Text::RecoverFinish, u"Finish"},
    {Text::RecoverRollback, u"Roll back"},
    {Text::RecoverLater, u"Later"},
    {Text::RecoverDamagedText, u"The record of the last rename in %1 is damaged, so it cannot be finished, rolled "
                               u"back or undone, and nothing is renamed in this folder until it is dealt with.\n\n"
                               u"Look in the folder for files whose names start with %3 and give them "
                               u"their names back, then move the record aside. It is:\n%2"},
    {Text::BatchFolderNotOpened, u"The folder %1 cannot be opened: %2"},
    {Text::BatchFolderNotOpenedPlain, u"The folder %1 cannot be opened."},
    {Text::BatchFolderNotRead, u"The folder %1 cannot be read: %2"},
    {Text::BatchFolderNotReadPlain, u"The folder %1 cannot be read."},
    {Text::BatchNoJournalFolder, u"The folder for the records of renames, %1, cannot be made: %2"},
    {Text::BatchNoJournalFolderPlain, u"The folder for the records of renames, %1, cannot be made."},
    {Text::BatchLockNotMade, u"The lock file %1, which keeps two renames in one folder apart, cannot be made: %2"},
    {Text::BatchLocked, u"Another rename is running in %1 (process %2); wait for it to end."},
    {Text::BatchLockedPlain, u"Another rename is running in %1; wait for it to end."},
    {Text::BatchUnfinished, u"An unfinished rename in %1 must be finished or rolled back first."},
    {Text::BatchJournalForeign, u"The record %1 was written for another folder (%2, which was at this path or is a copy of it), so it is not applied here. Move it aside to rename in this folder."},
    {Text::BatchJournalNotWritten, u"The record of this rename, %1, cannot be written: %2"},
    {Text::BatchJournalNotWrittenPlain, u"The record of this rename, %1, cannot be written."},
    {Text::BatchJournalNotDurable, u"The end of this rename could not be saved for certain in its record, %1: %2"},
    {Text::BatchJournalNotDurablePlain, u"The end of this rename could not be saved for certain in its record, %1."},
    {Text::BatchFolderNotDurable, u"The system could not confirm that the changes in %1 are on the disk: %2. Do not remove the drive yet. The rename stays unfinished: the next time this folder is opened, it is offered for finishing or rolling back, which checks every file."},
    {Text::BatchNothingToUndo, u"There is no rename to undo in %1."},
    {Text::BatchNothingToRecover, u"There is no unfinished batch in %1."},
    {Text::RecoverBusyText, u"A rename in %1 is running right now, in another window or program (%2 of %3 files done). Wait for it to end."},
    {Text::FolderErrorTitle, u"Folder"},
    {Text::FolderErrorText, u"The folder %1 cannot be listed: %2"},
    {Text::PatternTitle, u"Extensions"},
    {Text::PatternRefused, u"A pattern holding \"/\", \"\\\" or \"..\" would look outside the folder, so it matches nothing: %1"},
    {Text::AccDriveName, u"Drive"},
    {Text::AccDriveDesc, u"The drive whose folders the folder tree shows"},
    {Text::AccDir1Name, u"Folder"},
    {Text::AccDir1Desc, u"The folders of the drive; Enter or a double click opens a folder and lists its files"},
    {Text::AccFilterName, u"Extensions"},
    {Text::AccFilterDesc, u"Patterns of the files to list, separated by semicolons (;); Enter lists the folder again"},
    {Text::AccListName, u"Files"},
    {Text::AccListDesc, u"The files of the folder that match the extensions; ticked files are renamed"},
    {Text::AccNamesName, u"New names"},
    {Text::AccNamesDesc, u"The new names of the ticked files; a row with a warning sign will not be renamed, and says why"},
    {Text::AccCmdConvertDesc, u"Shows the new names of the ticked files, without renaming anything"},
    {Text::AccCmdConvertFilesDesc, u"Renames the ticked files on disk to their new names; nothing is overwritten"},
    {Text::AccCmdSelectieDesc, u"Ticks all files, none, or the opposite"},
    {Text::AccCmdTaalDesc, u"Switches the window between English and Dutch"},
    {Text::AccCmdCloseDesc, u"Closes the window"},
    {Text::AccChkVerwijderPreDesc, u"Rule 1: removes the number of characters given in the field beside it from the start of the name"},
    {Text::AccAantTekensPreName, u"Number of characters to remove at the beginning"},
    {Text::AccAantTekensPreDesc, u"A whole number, used when the rule beside it is ticked"},
    {Text::AccChkAantalTekensPostDesc, u"Rule 2: removes the number of characters given in the field beside it from the end of the title"},
    {Text::AccAantalTekensPostName, u"Number of characters to remove at the end"},
    {Text::AccAantalTekensPostDesc, u"A whole number, used when the rule beside it is ticked"},
    {Text::AccChkVoegteksttoePreDesc, u"Rule 3: adds the text of the field below it at the start of the name"},
    {Text::AccTekstPreName, u"Text to add at the beginning of the title"},
    {Text::AccTekstPreDesc, u"Used when the rule above it is ticked"},
    {Text::AccChkTekstPostDesc, u"Rule 4: adds the text of the field below it at the end of the title, before the extension"},
    {Text::AccTekstPostName, u"Text to add at the end of the title"},
    {Text::AccTekstPostDesc, u"Used when the rule above it is ticked"},
    {Text::AccChkUnderscoresDesc, u"Rule 5: turns every underscore into a space"},
    {Text::AccChkSpatiesDesc, u"Rule 6: puts a space on each side of the first dash"},
    {Text::AccChkHoofdletterDesc, u"Rule 7: starts every word with a capital"},
    {Text::AccChkRemDblSpacesDesc, u"Rule 8: turns each double space into one space"},
    {Text::RuleTags, u"Name from tags:"},
    {Text::AccRuleTagsDesc, u"Makes each name from the file's tags by the pattern; a file lacking a field keeps its name"},
    {Text::AccTagsPatternName, u"Tag pattern"},
    {Text::AccTagsPatternDesc, u"Fields between percent signs, such as %artist% - %title%; %% is a percent sign"},
    {Text::RuleReplace, u"Find and replace in the title"},
    {Text::AccRuleReplaceDesc, u"Replaces every occurrence of a text in the title with another"},
    {Text::AccReplaceFromName, u"Find"},
    {Text::AccReplaceFromDesc, u"The text to find in the title, or a regular expression"},
    {Text::AccReplaceToName, u"Replace with"},
    {Text::AccReplaceToDesc, u"The text that takes its place; \\1 to \\9 name the expression's groups"},
    {Text::AccReplaceRegexName, u"Regular expression"},
    {Text::AccReplaceRegexDesc, u"The text to find is a regular expression"},
    {Text::AccReplaceCaseName, u"Ignore case"},
    {Text::AccReplaceCaseDesc, u"Finds the text whatever its letter case"},
    {Text::RuleNumber, u"Number the files, starting at:"},
    {Text::AccRuleNumberDesc, u"Puts a number at the start of each name, in list order, zero-padded to the same width"},
    {Text::AccNumberStartName, u"First number"},
    {Text::AccNumberStartDesc, u"The number the first file gets"},
    {Text::AccNumberSepName, u"Separator"},
    {Text::AccNumberSepDesc, u"The text between the number and the name"},
    {Text::ProblemEmpty, u"%1 is empty"},
    {Text::ProblemNotANumber, u"%1 is not a whole number from 0 (character %2 is not a digit)"},
    {Text::ProblemTooLarge, u"%1 has more than %2 digits"},
    {Text::ProblemBadExpression, u"%1 is not a valid regular expression: %2 at character %3"},
    {Text::ProblemUnknownField, u"%1 names a field no file has: %%2% at character %3"},
    {Text::ProblemLonePercent, u"%1 holds a % that opens no field at character %2 (write %% for a percent sign)"},
    {Text::ProblemEmptyFolder, u"%1 has a folder with no name at character %2 (a \"/\" with nothing, or only dots and spaces, beside it)"},
    {Text::ProblemHiddenFolder, u"%1 has a folder starting with a dot at character %2, which would hide its files"},
    {Text::ReasonMissingTag, u"The file has no %1 tag."},
    {Text::ReasonUnreadableTags, u"The file's tags cannot be read: %1"},
    {Text::ReasonUnreadableTagsPlain, u"The file's tags cannot be read."},
    {Text::ReasonNotMusic, u"The file is not music whose tags can be read (MP3, Ogg Vorbis, Opus, FLAC, WMA, M4A)."},
    {Text::ReasonDamagedTags, u"The file is cut short or damaged where its %1 tags are."},
    {Text::ReasonDamagedTagsPlain, u"The file is cut short or damaged where its tags are."},
    {Text::ReasonNoFolders, u"The tag pattern puts files in folders, which is not done here: only velmora-cli previews that for now."},
    {Text::ReasonFolderIsFile, u"The new path goes through \"%1\", which is a file, not a folder."},
    {Text::ReasonFolderIsLink, u"The new path goes through \"%1\", which is a link; links are never followed."},
    {Text::ReasonFoldersDifferInCase, u"The folders %1 differ only in case: which one is meant cannot be told."},
    {Text::ReasonBadFolderName, u"The folder \"%1\" cannot be made: its name is not allowed on this file system."},
    {Text::ReasonPathTooLong, u"The new path is %1 characters long; Windows programs open at most %2."},
    {Text::ReasonOtherMount, u"The folder \"%1\" is on another mount: a file cannot be moved there without copying it, which is never done."},
    {Text::TreeCompanionStays, u"%1 stays where it is: %2 goes to another folder than the rest of the music beside or under it"},
    {Text::TreePlaylistNames, u"%1 names %2 (%3 file(s) in all), which would be renamed; the playlist is left as it is"},
    {Text::TreeAlbumSplit, u"the album \"%1\" by \"%2\" would be split across %3 folders: %4"},
    {Text::TreeFolderRemoved, u"would remove the folder %1, which the batch empties"},
    {Text::TreeFolderKept, u"would keep the folder %1, which the batch empties"},
    {Text::MoreRules, u"More rules"},
    {Text::AccMoreRulesDesc, u"Shows or hides the rules beyond the first eight: names from tags, find and replace, numbering and saved rule sets"},
    {Text::lblRuleSets, u"Rule set:"},
    {Text::AccRuleSetsName, u"Rule set"},
    {Text::AccRuleSetsDesc, u"Pick a saved set to put its rules in place, or type a name to save the rules under"},
    {Text::cmdSaveRules, u"Save"},
    {Text::AccSaveRulesDesc, u"Saves every rule as it stands under the name typed"},
    {Text::cmdDeleteRules, u"Delete"},
    {Text::AccDeleteRulesDesc, u"Forgets the saved set of that name"},
    {Text::AccRuleProblemName, u"Why the rules cannot run"},
    {Text::RuleSetsTitle, u"Rule sets"},
    {Text::RuleSetsNoName, u"Type a name for the rule set first."},
    {Text::RuleSetsUnknown, u"There is no saved rule set called \"%1\"."},
    {Text::RuleSetsUnreadable, u"The rule set \"%1\" cannot be used, so none of it was put in place: %2"},
    {Text::RuleSetsNotSaved, u"The rule set \"%1\" could not be saved: %2"},
    {Text::RuleSetsDeleteAsk, u"Delete the rule set \"%1\"?"},
    {Text::RuleSetsDelete, u"Delete"},
    {Text::RuleSetsKeep, u"Keep"},
    {Text::RulesProblemTitle, u"Rules"},
    {Text::ReadingTags, u"Reading tags %v of %m (Esc stops)"},
};

// These texts serve French as well, for each key the French list lacks. A key left out here
// therefore gives a null string from Tr() in Dutch, and in French too unless that list has it.
// Placeholder numbers must mean the same as in the English list, because the calling code passes
// its arguments in one order for all languages: in RecoverText %1 is the folder and %2 the number
// of files, although %2 comes first in the sentence.
constexpr Entry dutch[] = {
    {Text::lblFileType, u"Extentie(s):"},
    {Text::ChkVerwijderPre, u"Verwijder aantal tekens aan het begin:"},
    {Text::ChkAantalTekensPost, u"Verwijder aantal tekens aan het eind:"},
    {Text::ChkVoegteksttoePre, u"Voeg tekst toe aan het begin van de titel:"},
    {Text::ChkTekstPost, u"Voeg tekst toe aan het eind van de titel:"},
    {Text::chkUnderscores, u"Underscores (_) veranderen naar spaties"},
    {Text::chkSpaties, u"Spaties tussen de streepjes"},
    {Text::ChkHoofdletter, u"Hoofdletter aan het begin van elk woord"},
    {Text::ChkRemDblSpaces, u"Haal dubbele spaties weg"},
    {Text::cmdConvert, u"Voorbeeld"},
    {Text::cmdConvertFiles, u"Converteer"},
    {Text::cmdSelectie, u"Selectie aanpassen"},
    {Text::cmdTaal, u"Verander taal"},
    {Text::cmdClose, u"Sluiten"},
    {Text::mnuSelectie0, u"Alles"},
    {Text::mnuSelectie1, u"Niets"},
    {Text::mnuSelectie2, u"Omdraaien"},
    {Text::mnuTaal0, u"Engels"},
    {Text::mnuTaal1, u"Nederlands"},
    {Text::VersionPrefix, u"versie "},
    {Text::MenuSelectie, u"Selectie"},
    {Text::MenuTaal, u"Taal"},
    {Text::FilterTip, u"Je mag meerdere extenties hier plaatsen gescheiden met een punt-komma (;)"},

    {Text::ReasonEmptyName, u"De nieuwe naam zou leeg zijn."},
    {Text::ReasonDotName, u"\".\" en \"..\" kunnen geen bestandsnaam zijn."},
    {Text::ReasonPathSeparator, u"De nieuwe naam bevat %1, dat niet in een bestandsnaam mag."},
    {Text::ReasonTooLong, u"De nieuwe naam is %1 lang; het bestandssysteem van deze map staat hoogstens %2 toe."},
    {Text::ReasonTooLongPlain, u"De nieuwe naam is langer dan het bestandssysteem van deze map toestaat."},
    {Text::LengthBytes, u"%1 bytes"},
    {Text::LengthUnits, u"%1 tekens (UTF-16-eenheden)"},
    {Text::ReasonDuplicateTarget, u"\"%1\", eerder in de lijst, krijgt dezelfde nieuwe naam en houdt die."},
    {Text::ReasonTargetExists, u"De nieuwe naam is al van \"%1\", dat niet wordt hernoemd."},
    {Text::ReasonListedTwice, u"Dit bestand staat twee keer in de lijst; het wordt één keer hernoemd, via regel %1."},
    {Text::ReasonSourceMissing, u"Het bestand is er niet meer."},
    {Text::ReasonTargetAppeared, u"Een ander programma maakte intussen \"%1\" aan."},
    {Text::ReasonTargetAppearedPlain, u"Een ander bestand kreeg intussen de nieuwe naam."},
    {Text::ReasonSystemError, u"Het systeem weigerde: %1"},
    {Text::ReasonSystemErrorPlain, u"Het systeem weigerde."},
    {Text::ReasonSystemErrorLeftAs, u"Het systeem weigerde (%1), en het bestand staat nu als %2; geef het zelf zijn naam terug."},
    {Text::ReasonSystemErrorBothNames, u"Het systeem weigerde (%1), en het bestand staat nu onder beide namen."},
    {Text::ReasonSystemErrorLeftAlone, u"Het systeem weigerde (%1); \"%2\" is gelaten zoals het was."},
    {Text::ReasonSystemErrorMaybeEmpty, u"Het systeem weigerde (%1); het bestand kan het lege bestand zijn dat nu \"%2\" heet."},
    {Text::ReasonChangedSince, u"Het bestand is sindsdien opnieuw hernoemd en blijft zoals het is."},
    {Text::ReasonReplacedSince, u"Het bestand onder de naam die het bij het hernoemen kreeg, is daarna gemaakt, in de plaats van het hernoemde bestand; het blijft zoals het is."},
    {Text::ReasonAlteredSince, u"Het bestand onder de naam die het bij het hernoemen kreeg, heeft een andere grootte of wijzigingstijd dan toen; het blijft zoals het is."},
    {Text::ReasonUnconfirmed, u"Dit bestandssysteem kan niet bevestigen dat het bestand onder de naam die het bij het hernoemen kreeg nog het hernoemde bestand is; het blijft zoals het is."},
    {Text::ReasonUnstorable, u"De nieuwe naam bevat %1, dat het bestandssysteem van deze map (FAT, exFAT of NTFS) niet kan opslaan."},
    {Text::ReasonBadEnding, u"De nieuwe naam eindigt op een punt of een spatie; zo'n bestand kan Windows op dit bestandssysteem niet openen."},
    {Text::ReasonDeviceName, u"Windows houdt de nieuwe naam vrij voor een apparaat; een bestand met die naam kan niet worden geopend."},
    {Text::ReasonNotFound, u"Het bestand staat niet onder zijn oude en niet onder zijn nieuwe naam (intussen hernoemd of verwijderd); het blijft zoals het is."},
    {Text::ReasonFailedBeforeCut, u"Niet hernoemd: het hernoemen was al mislukt voordat de reeks werd afgebroken."},
    {Text::ReasonCycleNotClosed, u"Niet hernoemd: een ander bestand waarmee het van naam moest ruilen kon niet worden verplaatst, dus het kreeg zijn oude naam terug."},
    {Text::ReasonUnknown, u"Niet hernoemd."},

    {Text::RefusedMark, u"Wordt niet hernoemd: %1"},
    {Text::Progress, u"Hernoemen: %v van %m"},
    {Text::ProgressSyncing, u"De nieuwe namen worden naar de schijf geschreven…"},
    {Text::ProgressSafe, u"Klaar: de bestanden staan veilig op de schijf"},
    {Text::ClosingAfterBatch, u"Hernoemen: %v van %m; sluit daarna"},
    {Text::SummaryTitle, u"Niet elk bestand is hernoemd"},
    {Text::SummaryText, u"%1 van %2 bestanden zijn hernoemd. Deze bestanden niet:"},
    {Text::SummaryLine, u"%1 \u2192 %2: %3"},
    {Text::BatchNotStarted, u"Er is niets hernoemd: %1"},
    {Text::BatchNotEnded, u"De hernoeming is niet netjes afgesloten: %1"},
    {Text::UndoButton, u"Ongedaan maken"},
    {Text::UndoTip, u"Geef de bestanden van de laatste conversie in deze map hun oude namen terug (Ctrl+Z)"},
    {Text::UndoTitle, u"Ongedaan maken"},
    {Text::UndoNothing, u"Er is in deze map geen conversie om ongedaan te maken."},
    {Text::UndoText, u"%1 van %2 bestanden hebben hun oude naam terug. Deze niet:"},
    {Text::RecoverTitle, u"Onvoltooide hernoeming"},
    {Text::RecoverText, u"Het hernoemen van %2 bestanden in %1 is afgebroken voordat het klaar was.\n\n"
                        u"Afmaken, of elk bestand zijn oude naam teruggeven?"},
    {Text::RecoverUndoText, u"Het ongedaan maken van een hernoeming van %2 bestanden in %1 is afgebroken voordat "
                            u"het klaar was.\n\nAfmaken, of elk bestand zijn nieuwe naam teruggeven?"},
    {Text::RecoverFinish, u"Afmaken"},
    {Text::RecoverRollback, u"Terugdraaien"},
    {Text::RecoverLater, u"Later"},
    {Text::RecoverDamagedText, u"De registratie van de laatste hernoeming in %1 is beschadigd. Die kan daarom niet "
                               u"worden afgemaakt, teruggedraaid of ongedaan gemaakt, en in deze map wordt niets "
                               u"hernoemd tot dit is opgelost.\n\nZoek in de map naar bestanden waarvan de naam "
                               u"begint met %3 en geef ze hun naam terug; zet daarna de registratie "
                               u"opzij. Die staat hier:\n%2"},
    {Text::BatchFolderNotOpened, u"De map %1 kan niet worden geopend: %2"},
    {Text::BatchFolderNotOpenedPlain, u"De map %1 kan niet worden geopend."},
    {Text::BatchFolderNotRead, u"De map %1 kan niet worden gelezen: %2"},
    {Text::BatchFolderNotReadPlain, u"De map %1 kan niet worden gelezen."},
    {Text::BatchNoJournalFolder, u"De map voor de registraties van hernoemingen, %1, kan niet worden gemaakt: %2"},
    {Text::BatchNoJournalFolderPlain, u"De map voor de registraties van hernoemingen, %1, kan niet worden gemaakt."},
    {Text::BatchLockNotMade, u"Het slotbestand %1, dat twee hernoemingen in één map uit elkaar houdt, kan niet worden gemaakt: %2"},
    {Text::BatchLocked, u"Er loopt al een hernoeming in %1 (proces %2); wacht tot die klaar is."},
    {Text::BatchLockedPlain, u"Er loopt al een hernoeming in %1; wacht tot die klaar is."},
    {Text::BatchUnfinished, u"Een onvoltooide hernoeming in %1 moet eerst worden afgemaakt of teruggedraaid."},
    {Text::BatchJournalForeign, u"De registratie %1 is geschreven voor een andere map (%2, die op deze plek stond of waarvan dit een kopie is) en wordt hier dus niet gebruikt. Zet haar opzij om in deze map te hernoemen."},
    {Text::BatchJournalNotWritten, u"De registratie van deze hernoeming, %1, kan niet worden geschreven: %2"},
    {Text::BatchJournalNotWrittenPlain, u"De registratie van deze hernoeming, %1, kan niet worden geschreven."},
    {Text::BatchJournalNotDurable, u"Het einde van deze hernoeming kon niet met zekerheid worden vastgelegd in de registratie, %1: %2"},
    {Text::BatchJournalNotDurablePlain, u"Het einde van deze hernoeming kon niet met zekerheid worden vastgelegd in de registratie, %1."},
    {Text::BatchFolderNotDurable, u"Het systeem kon niet bevestigen dat de wijzigingen in %1 op de schijf staan: %2. Verwijder de schijf nog niet. De hernoeming blijft onvoltooid: de volgende keer dat deze map wordt geopend, wordt aangeboden haar af te maken of terug te draaien, waarbij elk bestand wordt gecontroleerd."},
    {Text::BatchNothingToUndo, u"Er is in %1 geen hernoeming om ongedaan te maken."},
    {Text::BatchNothingToRecover, u"Er is in %1 geen onvoltooide hernoeming."},
    {Text::RecoverBusyText, u"Er loopt op dit moment een hernoeming in %1, in een ander venster of programma (%2 van %3 bestanden klaar). Wacht tot die klaar is."},
    {Text::FolderErrorTitle, u"Map"},
    {Text::FolderErrorText, u"De map %1 kan niet worden gelezen: %2"},
    {Text::PatternTitle, u"Extenties"},
    {Text::PatternRefused, u"Een patroon met \"/\", \"\\\" of \"..\" zou buiten de map kijken en vindt dus niets: %1"},
    {Text::AccDriveName, u"Station"},
    {Text::AccDriveDesc, u"Het station waarvan de mappenboom de mappen toont"},
    {Text::AccDir1Name, u"Map"},
    {Text::AccDir1Desc, u"De mappen van het station; Enter of dubbelklikken opent een map en toont haar bestanden"},
    {Text::AccFilterName, u"Extenties"},
    {Text::AccFilterDesc, u"Patronen van de bestanden die getoond worden, gescheiden door een punt-komma (;); Enter leest de map opnieuw"},
    {Text::AccListName, u"Bestanden"},
    {Text::AccListDesc, u"De bestanden in de map die bij de extenties passen; aangevinkte bestanden worden hernoemd"},
    {Text::AccNamesName, u"Nieuwe namen"},
    {Text::AccNamesDesc, u"De nieuwe namen van de aangevinkte bestanden; een regel met een waarschuwingsteken wordt niet hernoemd en zegt waarom"},
    {Text::AccCmdConvertDesc, u"Toont de nieuwe namen van de aangevinkte bestanden, zonder iets te hernoemen"},
    {Text::AccCmdConvertFilesDesc, u"Geeft de aangevinkte bestanden op schijf hun nieuwe naam; er wordt niets overschreven"},
    {Text::AccCmdSelectieDesc, u"Vinkt alle bestanden aan, geen enkel, of juist de andere"},
    {Text::AccCmdTaalDesc, u"Zet het venster in het Engels of het Nederlands"},
    {Text::AccCmdCloseDesc, u"Sluit het venster"},
    {Text::AccChkVerwijderPreDesc, u"Regel 1: haalt het aantal tekens uit het veld ernaast weg aan het begin van de naam"},
    {Text::AccAantTekensPreName, u"Aantal tekens om weg te halen aan het begin"},
    {Text::AccAantTekensPreDesc, u"Een heel getal, gebruikt als de regel ernaast is aangevinkt"},
    {Text::AccChkAantalTekensPostDesc, u"Regel 2: haalt het aantal tekens uit het veld ernaast weg aan het eind van de titel"},
    {Text::AccAantalTekensPostName, u"Aantal tekens om weg te halen aan het eind"},
    {Text::AccAantalTekensPostDesc, u"Een heel getal, gebruikt als de regel ernaast is aangevinkt"},
    {Text::AccChkVoegteksttoePreDesc, u"Regel 3: zet de tekst uit het veld eronder aan het begin van de naam"},
    {Text::AccTekstPreName, u"Tekst om toe te voegen aan het begin van de titel"},
    {Text::AccTekstPreDesc, u"Gebruikt als de regel erboven is aangevinkt"},
    {Text::AccChkTekstPostDesc, u"Regel 4: zet de tekst uit het veld eronder aan het eind van de titel, voor de extentie"},
    {Text::AccTekstPostName, u"Tekst om toe te voegen aan het eind van de titel"},
    {Text::AccTekstPostDesc, u"Gebruikt als de regel erboven is aangevinkt"},
    {Text::AccChkUnderscoresDesc, u"Regel 5: maakt van elke underscore een spatie"},
    {Text::AccChkSpatiesDesc, u"Regel 6: zet een spatie aan weerszijden van het eerste streepje"},
    {Text::AccChkHoofdletterDesc, u"Regel 7: begint elk woord met een hoofdletter"},
    {Text::AccChkRemDblSpacesDesc, u"Regel 8: maakt van elke dubbele spatie één spatie"},
    {Text::RuleTags, u"Naam uit de tags:"},
    {Text::AccRuleTagsDesc, u"Maakt elke naam uit de tags van het bestand volgens het patroon; een bestand zonder een veld houdt zijn naam"},
    {Text::AccTagsPatternName, u"Tagpatroon"},
    {Text::AccTagsPatternDesc, u"Velden tussen procenttekens, zoals %artist% - %title%; %% is een procentteken"},
    {Text::RuleReplace, u"Zoek en vervang in de titel"},
    {Text::AccRuleReplaceDesc, u"Vervangt elke keer dat een tekst in de titel staat door een andere"},
    {Text::AccReplaceFromName, u"Zoek"},
    {Text::AccReplaceFromDesc, u"De tekst die in de titel gezocht wordt, of een reguliere expressie"},
    {Text::AccReplaceToName, u"Vervang door"},
    {Text::AccReplaceToDesc, u"De tekst die ervoor in de plaats komt; \\1 tot en met \\9 noemen de groepen van de expressie"},
    {Text::AccReplaceRegexName, u"Reguliere expressie"},
    {Text::AccReplaceRegexDesc, u"De gezochte tekst is een reguliere expressie"},
    {Text::AccReplaceCaseName, u"Hoofdletters negeren"},
    {Text::AccReplaceCaseDesc, u"Vindt de tekst, met hoofdletters of kleine letters"},
    {Text::RuleNumber, u"Nummer de bestanden, beginnend bij:"},
    {Text::AccRuleNumberDesc, u"Zet een nummer voor elke naam, in de volgorde van de lijst, met voorloopnullen even breed"},
    {Text::AccNumberStartName, u"Eerste nummer"},
    {Text::AccNumberStartDesc, u"Het nummer dat het eerste bestand krijgt"},
    {Text::AccNumberSepName, u"Scheidingsteken"},
    {Text::AccNumberSepDesc, u"De tekst tussen het nummer en de naam"},
    {Text::ProblemEmpty, u"%1 is leeg"},
    {Text::ProblemNotANumber, u"%1 is geen geheel getal vanaf 0 (teken %2 is geen cijfer)"},
    {Text::ProblemTooLarge, u"%1 heeft meer dan %2 cijfers"},
    {Text::ProblemBadExpression, u"%1 is geen geldige reguliere expressie: %2 bij teken %3"},
    {Text::ProblemUnknownField, u"%1 noemt een veld dat geen bestand heeft: %%2% bij teken %3"},
    {Text::ProblemLonePercent, u"%1 heeft een % die geen veld opent bij teken %2 (schrijf %% voor een procentteken)"},
    {Text::ProblemEmptyFolder, u"%1 heeft een map zonder naam bij teken %2 (een \"/\" met niets, of alleen punten en spaties, ernaast)"},
    {Text::ProblemHiddenFolder, u"%1 heeft een map die met een punt begint bij teken %2, waardoor de bestanden erin verborgen zouden zijn"},
    {Text::ReasonMissingTag, u"Het bestand heeft geen %1-tag."},
    {Text::ReasonUnreadableTags, u"De tags van het bestand kunnen niet worden gelezen: %1"},
    {Text::ReasonUnreadableTagsPlain, u"De tags van het bestand kunnen niet worden gelezen."},
    {Text::ReasonNotMusic, u"Het bestand is geen muziek waarvan de tags gelezen kunnen worden (MP3, Ogg Vorbis, Opus, FLAC, WMA, M4A)."},
    {Text::ReasonDamagedTags, u"Het bestand is afgebroken of beschadigd waar de %1-tags staan."},
    {Text::ReasonDamagedTagsPlain, u"Het bestand is afgebroken of beschadigd waar de tags staan."},
    {Text::ReasonNoFolders, u"Het tagpatroon zet bestanden in mappen, wat hier niet gebeurt: alleen velmora-cli toont dat voorlopig."},
    {Text::ReasonFolderIsFile, u"Het nieuwe pad gaat door \"%1\", dat een bestand is, geen map."},
    {Text::ReasonFolderIsLink, u"Het nieuwe pad gaat door \"%1\", dat een koppeling is; koppelingen worden nooit gevolgd."},
    {Text::ReasonFoldersDifferInCase, u"De mappen %1 verschillen alleen in hoofdletters: welke bedoeld is, valt niet te zeggen."},
    {Text::ReasonBadFolderName, u"De map \"%1\" kan niet worden gemaakt: die naam is op dit bestandssysteem niet toegestaan."},
    {Text::ReasonPathTooLong, u"Het nieuwe pad is %1 tekens lang; Windows-programma's openen er hoogstens %2."},
    {Text::ReasonOtherMount, u"De map \"%1\" staat op een ander koppelpunt: een bestand kan er niet heen zonder het te kopiëren, en dat gebeurt nooit."},
    {Text::TreeCompanionStays, u"%1 blijft waar het is: %2 gaat naar een andere map dan de rest van de muziek ernaast of eronder"},
    {Text::TreePlaylistNames, u"%1 noemt %2 (%3 bestand(en) in totaal), dat een nieuwe naam zou krijgen; de afspeellijst blijft zoals hij is"},
    {Text::TreeAlbumSplit, u"het album \"%1\" van \"%2\" zou over %3 mappen verdeeld raken: %4"},
    {Text::TreeFolderRemoved, u"zou de map %1 verwijderen, die de reeks leegmaakt"},
    {Text::TreeFolderKept, u"zou de map %1 houden, die de reeks leegmaakt"},
    {Text::MoreRules, u"Meer regels"},
    {Text::AccMoreRulesDesc, u"Toont of verbergt de regels na de eerste acht: namen uit tags, zoeken en vervangen, nummeren en opgeslagen regelsets"},
    {Text::lblRuleSets, u"Regelset:"},
    {Text::AccRuleSetsName, u"Regelset"},
    {Text::AccRuleSetsDesc, u"Kies een opgeslagen set om zijn regels over te nemen, of typ een naam om de regels onder op te slaan"},
    {Text::cmdSaveRules, u"Opslaan"},
    {Text::AccSaveRulesDesc, u"Slaat alle regels zoals ze staan op onder de getypte naam"},
    {Text::cmdDeleteRules, u"Verwijderen"},
    {Text::AccDeleteRulesDesc, u"Vergeet de opgeslagen set met die naam"},
    {Text::AccRuleProblemName, u"Waarom de regels niet kunnen werken"},
    {Text::RuleSetsTitle, u"Regelsets"},
    {Text::RuleSetsNoName, u"Typ eerst een naam voor de regelset."},
    {Text::RuleSetsUnknown, u"Er is geen opgeslagen regelset met de naam \"%1\"."},
    {Text::RuleSetsUnreadable, u"De regelset \"%1\" kan niet worden gebruikt, dus er is niets van overgenomen: %2"},
    {Text::RuleSetsNotSaved, u"De regelset \"%1\" kon niet worden opgeslagen: %2"},
    {Text::RuleSetsDeleteAsk, u"De regelset \"%1\" verwijderen?"},
    {Text::RuleSetsDelete, u"Verwijderen"},
    {Text::RuleSetsKeep, u"Bewaren"},
    {Text::RulesProblemTitle, u"Regels"},
    {Text::ReadingTags, u"Tags lezen: %v van %m (Esc stopt)"},
};

// Only the first three captions have French texts; every other key takes the Dutch text.
constexpr Entry french[] = {
    {Text::lblFileType, u"Suffixe(s):"},
    {Text::ChkVerwijderPre, u"Essuyes le nombre signes sur le commencement:"},
    {Text::ChkAantalTekensPost, u"Essuyes le nombre signes sur le fin:"},
};
// clang-format on

template <std::size_t N> std::array<const char16_t *, TextCount> indexed(const Entry (&entries)[N])
{
    // The empty braces set every slot to null. OwnText() relies on that to recognise a key without
    // a text; without them the unfilled slots would hold indeterminate pointers. For the French
    // list this concerns all but three slots.
    std::array<const char16_t *, TextCount> table{};
    // The array's length N is deduced from the argument, so lists of different lengths go through
    // the same code. The order of a list does not matter, since each entry goes to the slot its
    // key names; if a key stands in a list twice, the later text replaces the earlier. The slot
    // number is not checked, so TextCount must stay above the highest key used.
    for (const Entry &entry : entries)
        table[static_cast<std::size_t>(entry.key)] = entry.text;
    // Returning the array by value copies pointers, not texts; the literals they point at stay
    // where they are.
    return table;
}

// Returns a reference to an array that lasts until the program ends, so callers can index it
// without copying it. Slots in it can be null, and it does no fallback between languages; that is
// left to Tr().
const std::array<const char16_t *, TextCount> &tableFor(Language language)
{
    // Being static locals, the three arrays are set up once and reused by later calls. All three
    // are made whichever language is asked for first, and C++ guarantees that two threads arriving
    // together do not both initialise them.
    static const auto en = indexed(english);
    static const auto nl = indexed(dutch);
    // Of this table only the slots for lblFileType, ChkVerwijderPre and ChkAantalTekensPost are
    // filled; the rest are null.
    static const auto fr = indexed(french);
    switch (language) {
    case Language::En:
        return en;
    case Language::Nl:
        return nl;
    case Language::Fr:
        // French leaves the switch for the return below it, so the function returns a table on
        // every path, also for a value that matches no case. LanguageCode() is laid out the same
        // way, so the two agree on such a value.
        break;
    }
    return fr;
}

} // namespace

// The reverse of LanguageCode(): each of the three codes that function gives is turned back into
// the same language here. The whole text must match, in lower case, so "NL" and "nl_NL" are both
// unknown. A language added to one function has to be added to the other, or its code could be
// written but not understood again.
std::optional<Language> LanguageFromCode(const QString &code)
{
    if (code == u"en")
        return Language::En;
    if (code == u"nl")
        return Language::Nl;
    if (code == u"fr")
        return Language::Fr;
    // An unknown code is reported as no language rather than replaced by a default, so the caller
    // decides what to use. The empty text StoredLanguage::read() gives when nothing is stored ends
    // up here too.
    return std::nullopt;
}

// The spelling must stay equal to what LanguageFromCode() compares with. If a code changed here
// alone, reading it back would give no language.
QString LanguageCode(Language language)
{
    switch (language) {
    case Language::En:
        return QStringLiteral("en");
    case Language::Nl:
        return QStringLiteral("nl");
    case Language::Fr:
        // French shares the final return with any value that matches no case, so the result is
        // never empty.
        break;
    }
    return QStringLiteral("fr");
}

// Looks a key up in one language without falling back on another, which lets a caller tell whether
// that language has a text of its own. For French, lblFileType gives "Suffixe(s):" while cmdClose
// gives a null string. Null covers two situations: a key outside the table and a slot that was not
// filled.
QString OwnText(Language language, Text key)
{
    // The key is checked as a signed number, so a negative one is still recognisable. Converted
    // straight to std::size_t, -1 would become a huge index.
    const int index = static_cast<int>(key);
    // Valid slots run from 0 to TextCount - 1, so TextCount itself is refused. The test has to
    // come before the lookup, because operator[] of std::array does not check its index.
    if (index < 0 || index >= TextCount)
        return {};
    // The cast to std::size_t is sound at this point, since the test above has ruled out negative
    // values.
    const char16_t *text = tableFor(language)[static_cast<std::size_t>(index)];
    // fromUtf16() is given no length, so it reads up to the literal's terminating zero and copies
    // the text into a QString. An unfilled slot becomes QString(), which is null, and that null is
    // what Tr() tests for.
    return text ? QString::fromUtf16(text) : QString();
}

// The lookup for text that is to be shown. It asks for the language's own text first and, for
// French alone, then for the Dutch one: cmdClose in French finds a null slot and gives "Sluiten",
// while lblFileType gives "Suffixe(s):" at once. English and Dutch do not stand in for one
// another. Placeholders are still in the result, so callers such as ReasonText() apply arg() to
// it.
QString Tr(Language language, Text key)
{
    QString text = OwnText(language, key);
    // The language test limits the fallback to French, the one list that is meant to be
    // incomplete. The second lookup goes through OwnText() and not through Tr(), so there is one
    // step of fallback and no recursion.
    if (text.isNull() && language == Language::Fr)
        text = OwnText(Language::Nl, key);
    // Still null when neither lookup found a text, for instance for a key outside the table.
    return text;
}

// Writes the revision in decimal with at least four digits: 7 becomes "0007" and 123 becomes
// "0123". Four is a minimum width, not a limit, so 12345 keeps all five digits.
QString FormatRevision(int revision)
{
    // "0###": the leftmost placeholder is a "0", so every one of the four places shows a digit.
    return QStringLiteral("%1").arg(revision, 4, 10, QLatin1Char('0'));
}

// Joins the translated prefix, the two version numbers and the padded revision. For 1, 4 and 27 it
// gives "version 1.4 rev 0027" in English and "versie 1.4 rev 0027" in Dutch. French gives the
// Dutch form as well, because its list has no VersionPrefix and Tr() falls back.
QString VersionLabel(Language language, int major, int minor, int revision)
{
    // The prefix texts end in a space of their own, so none is added between prefix and number; a
    // translation without that space would run the two together. The version numbers are not
    // padded, so a minor of 5 reads ".5" and not ".05"; only the revision has a minimum width. The
    // word "rev" is fixed and the same in every language.
    return Tr(language, Text::VersionPrefix) + QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QStringLiteral(" rev ") + FormatRevision(revision);
}
