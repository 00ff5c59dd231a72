// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/RuleTexts.h"

namespace {

// Links a rule's id to the texts a window needs for it: caption, description and the texts of its
// fields. The tables hold Text keys rather than strings, so they are the same for every language
// and can be built at compile time; the caller turns a key into words with Tr(). The field arrays
// come first because the rows of ruleTexts refer to them through spans, which do not own what they
// point at. All of it has static storage, so a row returned by RuleTexts() stays valid for as long
// as the program runs.
constexpr RuleFieldTexts removeStartField[] = {{Text::AccAantTekensPreName, Text::AccAantTekensPreDesc}};
constexpr RuleFieldTexts removeEndField[] = {{Text::AccAantalTekensPostName, Text::AccAantalTekensPostDesc}};
constexpr RuleFieldTexts prefixField[] = {{Text::AccTekstPreName, Text::AccTekstPreDesc}};
constexpr RuleFieldTexts suffixField[] = {{Text::AccTekstPostName, Text::AccTekstPostDesc}};

constexpr RuleFieldTexts tagsFields[] = {{Text::AccTagsPatternName, Text::AccTagsPatternDesc}};
// Entries are matched to the rule's parameters by position alone: text to find, replacement,
// regular expression, ignore case. Changing the order here without changing the parameters would
// make a screen reader announce the wrong field.
constexpr RuleFieldTexts replaceFields[] = {
    {Text::AccReplaceFromName, Text::AccReplaceFromDesc},
    {Text::AccReplaceToName, Text::AccReplaceToDesc},
    {Text::AccReplaceRegexName, Text::AccReplaceRegexDesc},
    {Text::AccReplaceCaseName, Text::AccReplaceCaseDesc},
};
// The order counts here too: the first number, then the separator.
constexpr RuleFieldTexts numberFields[] = {
    {Text::AccNumberStartName, Text::AccNumberStartDesc},
    {Text::AccNumberSepName, Text::AccNumberSepDesc},
};

// One row per rule of the registry.
constexpr RuleTextKeys ruleTexts[] = {
    {u"tags", Text::RuleTags, Text::AccRuleTagsDesc, tagsFields},
    {u"replace", Text::RuleReplace, Text::AccRuleReplaceDesc, replaceFields},
    {u"remove-start", Text::ChkVerwijderPre, Text::AccChkVerwijderPreDesc, removeStartField},
    {u"remove-end", Text::ChkAantalTekensPost, Text::AccChkAantalTekensPostDesc, removeEndField},
    {u"prefix", Text::ChkVoegteksttoePre, Text::AccChkVoegteksttoePreDesc, prefixField},
    {u"suffix", Text::ChkTekstPost, Text::AccChkTekstPostDesc, suffixField},
    {u"underscores", Text::chkUnderscores, Text::AccChkUnderscoresDesc, {}},
    {u"dash-spaces", Text::chkSpaties, Text::AccChkSpatiesDesc, {}},
    {u"capitalise", Text::ChkHoofdletter, Text::AccChkHoofdletterDesc, {}},
    {u"collapse-spaces", Text::ChkRemDblSpaces, Text::AccChkRemDblSpacesDesc, {}},
    {u"number", Text::RuleNumber, Text::AccRuleNumberDesc, numberFields},
};

} // namespace

// Walks the table from the top and returns the first row whose id is equal, so an id should stand
// in one row only. The comparison is exact and case-sensitive: "remove-start" finds its row,
// "Remove-Start" does not.
const RuleTextKeys *RuleTexts(QStringView id)
{
    // Taking each row by reference matters, since its address is returned; the address of a copy
    // would dangle once the loop ends.
    for (const RuleTextKeys &texts : ruleTexts) {
        if (texts.rule == id)
            return &texts;
    }
    // An unknown id is an ordinary outcome, so the caller must test the pointer before using it.
    return nullptr;
}
