#include "lang/Texts.h"

#include <array>
#include <utility>

namespace {

struct Entry
{
    Text key;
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

    {Text::ReasonEmptyName, u"The new name would be empty."},
    {Text::ReasonDotName, u"\".\" and \"..\" cannot be file names."},
    {Text::ReasonPathSeparator, u"The new name holds a character a file name cannot hold, such as \"/\"."},
    {Text::ReasonTooLong, u"The new name is longer than the file system of this folder allows (%1, at most %2)."},
    {Text::ReasonDuplicateTarget, u"\"%1\" gets the same new name; it keeps it."},
    {Text::ReasonTargetExists, u"Another file in this folder already has the new name."},
    {Text::ReasonListedTwice, u"This file is listed twice; it is renamed once, by its first row."},
    {Text::ReasonSourceMissing, u"The file is no longer there."},
    {Text::ReasonTargetAppeared, u"Another file took the new name in the meantime."},
    {Text::ReasonSystemError, u"The system refused: %1"},
    {Text::ReasonChangedSince, u"The file was renamed again since; it is left alone."},
    {Text::ReasonUnstorable, u"The new name holds %1, which the file system of this folder (FAT, exFAT or NTFS) cannot store."},
    {Text::ReasonBadEnding, u"The new name ends in a dot or a space, which Windows cannot open on this file system."},
    {Text::ReasonNotFound, u"The file is under neither its old name nor its new name (renamed or deleted since); it is left alone."},
    {Text::ReasonFailedBeforeCut, u"Not renamed: its rename had failed before the batch was cut short."},
    {Text::ReasonCycleNotClosed, u"Not renamed: another file it had to trade names with could not move, so it got its old name back."},
    {Text::ReasonUnknown, u"Not renamed."},

    {Text::RefusedMark, u"Will not be renamed: %1"},
    {Text::Progress, u"Renaming %v of %m"},
    {Text::ClosingAfterBatch, u"Renaming %v of %m; closing when done"},
    {Text::SummaryTitle, u"Not every file was renamed"},
    {Text::SummaryText, u"%1 of %2 files were renamed. These files were not:"},
    {Text::SummaryLine, u"%1 \u2192 %2: %3"},
    {Text::BatchNotStarted, u"Nothing was renamed: %1"},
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
                               u"Look in the folder for files whose names start with .velmora-tmp- and give them "
                               u"their names back, then move the record aside. It is:\n%2"},
    {Text::RecoverBusyText, u"A rename in %1 is running right now, in another window or program (%2 of %3 files done). Wait for it to end."},
    {Text::FolderErrorTitle, u"Folder"},
    {Text::FolderErrorText, u"The folder %1 cannot be listed: %2"},
    {Text::PatternTitle, u"Extensions"},
    {Text::PatternRefused, u"A pattern holding \"/\", \"\\\" or \"..\" would look outside the folder, so it matches nothing: %1"},
};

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

    {Text::ReasonEmptyName, u"De nieuwe naam zou leeg zijn."},
    {Text::ReasonDotName, u"\".\" en \"..\" kunnen geen bestandsnaam zijn."},
    {Text::ReasonPathSeparator, u"De nieuwe naam bevat een teken dat niet in een bestandsnaam mag, zoals \"/\"."},
    {Text::ReasonTooLong, u"De nieuwe naam is langer dan het bestandssysteem van deze map toestaat (%1, hoogstens %2)."},
    {Text::ReasonDuplicateTarget, u"\"%1\" krijgt dezelfde nieuwe naam en houdt die."},
    {Text::ReasonTargetExists, u"Een ander bestand in deze map heeft de nieuwe naam al."},
    {Text::ReasonListedTwice, u"Dit bestand staat twee keer in de lijst; het wordt één keer hernoemd, via de eerste regel."},
    {Text::ReasonSourceMissing, u"Het bestand is er niet meer."},
    {Text::ReasonTargetAppeared, u"Een ander bestand kreeg intussen de nieuwe naam."},
    {Text::ReasonSystemError, u"Het systeem weigerde: %1"},
    {Text::ReasonChangedSince, u"Het bestand is sindsdien opnieuw hernoemd en blijft zoals het is."},
    {Text::ReasonUnstorable, u"De nieuwe naam bevat %1, dat het bestandssysteem van deze map (FAT, exFAT of NTFS) niet kan opslaan."},
    {Text::ReasonBadEnding, u"De nieuwe naam eindigt op een punt of een spatie; zo'n bestand kan Windows op dit bestandssysteem niet openen."},
    {Text::ReasonNotFound, u"Het bestand staat niet onder zijn oude en niet onder zijn nieuwe naam (intussen hernoemd of verwijderd); het blijft zoals het is."},
    {Text::ReasonFailedBeforeCut, u"Niet hernoemd: het hernoemen was al mislukt voordat de reeks werd afgebroken."},
    {Text::ReasonCycleNotClosed, u"Niet hernoemd: een ander bestand waarmee het van naam moest ruilen kon niet worden verplaatst, dus het kreeg zijn oude naam terug."},
    {Text::ReasonUnknown, u"Niet hernoemd."},

    {Text::RefusedMark, u"Wordt niet hernoemd: %1"},
    {Text::Progress, u"Hernoemen: %v van %m"},
    {Text::ClosingAfterBatch, u"Hernoemen: %v van %m; sluit daarna"},
    {Text::SummaryTitle, u"Niet elk bestand is hernoemd"},
    {Text::SummaryText, u"%1 van %2 bestanden zijn hernoemd. Deze bestanden niet:"},
    {Text::SummaryLine, u"%1 \u2192 %2: %3"},
    {Text::BatchNotStarted, u"Er is niets hernoemd: %1"},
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
                               u"begint met .velmora-tmp- en geef ze hun naam terug; zet daarna de registratie "
                               u"opzij. Die staat hier:\n%2"},
    {Text::RecoverBusyText, u"Er loopt op dit moment een hernoeming in %1, in een ander venster of programma (%2 van %3 bestanden klaar). Wacht tot die klaar is."},
    {Text::FolderErrorTitle, u"Map"},
    {Text::FolderErrorText, u"De map %1 kan niet worden gelezen: %2"},
    {Text::PatternTitle, u"Extenties"},
    {Text::PatternRefused, u"Een patroon met \"/\", \"\\\" of \"..\" zou buiten de map kijken en vindt dus niets: %1"},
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
    std::array<const char16_t *, TextCount> table{};
    for (const Entry &entry : entries)
        table[static_cast<std::size_t>(entry.key)] = entry.text;
    return table;
}

const std::array<const char16_t *, TextCount> &tableFor(Language language)
{
    static const auto en = indexed(english);
    static const auto nl = indexed(dutch);
    static const auto fr = indexed(french);
    switch (language) {
    case Language::En:
        return en;
    case Language::Nl:
        return nl;
    case Language::Fr:
        break;
    }
    return fr;
}

} // namespace

std::optional<Language> LanguageFromCode(const QString &code)
{
    if (code == u"en")
        return Language::En;
    if (code == u"nl")
        return Language::Nl;
    if (code == u"fr")
        return Language::Fr;
    return std::nullopt;
}

QString LanguageCode(Language language)
{
    switch (language) {
    case Language::En:
        return QStringLiteral("en");
    case Language::Nl:
        return QStringLiteral("nl");
    case Language::Fr:
        break;
    }
    return QStringLiteral("fr");
}

QString OwnText(Language language, Text key)
{
    const int index = static_cast<int>(key);
    if (index < 0 || index >= TextCount)
        return {};
    const char16_t *text = tableFor(language)[static_cast<std::size_t>(index)];
    return text ? QString::fromUtf16(text) : QString();
}

QString Tr(Language language, Text key)
{
    QString text = OwnText(language, key);
    if (text.isNull() && language == Language::Fr)
        text = OwnText(Language::Nl, key);
    return text;
}

QString FormatRevision(int revision)
{
    // "0###": the leftmost placeholder is a "0", so every one of the four places shows a digit.
    return QStringLiteral("%1").arg(revision, 4, 10, QLatin1Char('0'));
}

QString VersionLabel(Language language, int major, int minor, int revision)
{
    return Tr(language, Text::VersionPrefix) + QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QStringLiteral(" rev ") + FormatRevision(revision);
}
