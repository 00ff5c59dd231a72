// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/NameFromTags.h"

#include "rules/SplitAtLastDot.h"
#include "rules/TagSource.h"

namespace {

// Builds a file's name, and folders where wanted, from its tags and a pattern parsed once in the
// constructor. apply() settles the pattern, the folders and the tags in turn before it expands
// anything. On a refusal it returns the name unchanged and puts the reason in the context, if the
// caller gave a place for one, so an unchanged name alone does not tell success from refusal.
void refuse(const RuleContext &context, RuleRefusal::Kind kind, const QString &detail)
{
    if (context.refusal)
        *context.refusal = RuleRefusal{kind, detail};
}

} // namespace

RuleProblem NameFromTags::check(const QString &pattern)
{
    TagPatternError error;
    if (TagPattern::parse(pattern, error))
        return {};
    switch (error.kind) {
    case TagPatternError::Kind::None:
        break;
    case TagPatternError::Kind::Empty:
        return {RuleProblem::Kind::Empty, 0, -1, {}};
    case TagPatternError::Kind::UnknownField:
        return {RuleProblem::Kind::UnknownField, 0, error.position, error.field};
    case TagPatternError::Kind::LonePercent:
        return {RuleProblem::Kind::LonePercent, 0, error.position, {}};
    case TagPatternError::Kind::EmptyFolder:
        return {RuleProblem::Kind::EmptyFolder, 0, error.position, {}};
    case TagPatternError::Kind::HiddenFolder:
        return {RuleProblem::Kind::HiddenFolder, 0, error.position, {}};
    }
    return {};
}

// A pattern that does not parse leaves m_pattern empty, and apply() then refuses each file.
NameFromTags::NameFromTags(const QString &pattern)
{
    TagPatternError error;
    m_pattern = TagPattern::parse(pattern, error);
}

QString NameFromTags::apply(QString name, const RuleContext &context) const
{
    if (!m_pattern) {
        refuse(context, RuleRefusal::Kind::UnreadableTags, {});
        return name;
    }
    // Tested before the tags are read, so a pattern that cannot be carried out here costs no file
    // access.
    if (m_pattern->makesFolders() && !context.folders) {
        refuse(context, RuleRefusal::Kind::NoFolders, {});
        return name;
    }
    if (!context.tags) {
        refuse(context, RuleRefusal::Kind::UnreadableTags, {});
        return name;
    }
    // Looked up by the context's file name, because name may already have been changed by earlier
    // rules.
    TagRead read = context.tags->tagsOf(context.folder, context.fileName);
    if (!read.values) {
        // The source's own reason is passed on when it gives one; otherwise the general one stands
        // in.
        if (context.refusal)
            *context.refusal = read.refusal ? read.refusal : RuleRefusal{RuleRefusal::Kind::UnreadableTags, {}};
        return name;
    }
    std::optional<TagValues> &values = read.values;
    // Set before the expansion, so a file refused below for a missing tag still reports its album.
    if (context.album)
        *context.album = AlbumKey(*values);
    TitleAndExtension parts = SplitAtLastDot(name);
    // The pattern can draw on the current title, without its extension, as one more value.
    values->name = parts.title;
    const NamesFor names = context.windowsNames ? NamesFor::Windows : NamesFor::Posix;
    const TagExpansion expansion = m_pattern->expand(*values, names);
    if (!expansion.ok()) {
        refuse(context, RuleRefusal::Kind::MissingTag, TagFieldName(*expansion.missing).toString());
        return name;
    }
    // Reached only after a successful expansion: a refusal leaves the caller's list as it was.
    if (context.folders) {
        // A folder's name is cut as a title is, with no extension to keep.
        context.folders->clear();
        for (const QString &folder : expansion.folders) {
            const std::optional<QString> fitted = FitName(
                folder, {}, context.maxLength, context.lengthInUtf16 ? LengthIn::Utf16Units : LengthIn::Utf8Bytes);
            context.folders->append(fitted ? *fitted : folder);
        }
    }
    // A title of 10,000 characters is cut to what the file system takes, keeping the extension.
    const std::optional<QString> fitted = FitName(expansion.text, parts.extension, context.maxLength,
                                                  context.lengthInUtf16 ? LengthIn::Utf16Units : LengthIn::Utf8Bytes);
    // When nothing fitted, the full name is returned uncut, so the result may exceed maxLength.
    return fitted ? *fitted : expansion.text + parts.extension;
}
