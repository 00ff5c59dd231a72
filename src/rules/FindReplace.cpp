// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/FindReplace.h"

#include "rules/SplitAtLastDot.h"

namespace {

// Replaces text in the title part of a name, either as plain text or through a regular expression.
// Both check() and the constructor build the expression with compile(), so the one that was
// checked is the one that runs. It is compiled once per rule and reused by apply() for each name.
QRegularExpression compile(const FindReplace::Options &options)
{
    // \w and the case rules know every script's letters, as names of music often hold them.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (options.ignoreCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(options.find, flags);
}

} // namespace

RuleProblem FindReplace::check(const Options &options)
{
    // Empty text matches at every position, so it is refused in both modes.
    if (options.find.isEmpty())
        return {RuleProblem::Kind::Empty, 0, -1, {}};
    if (!options.expression)
        return {};
    const QRegularExpression expression = compile(options);
    if (!expression.isValid())
        return {RuleProblem::Kind::BadExpression, 0, expression.patternErrorOffset(), expression.errorString()};
    return {};
}

FindReplace::FindReplace(Options options) : m_options(std::move(options))
{
    if (m_options.expression)
        m_expression = compile(m_options);
}

QString FindReplace::apply(QString name, const RuleContext &) const
{
    // Measured before replacing, since the new title may be longer or shorter: in "a_b.mp3" the
    // first 3 units are swapped out below.
    const qsizetype end = TitleLength(name);
    QString title = name.left(end);
    if (m_options.expression) {
        if (!m_expression.isValid())
            return name;
        title.replace(m_expression, m_options.replaceWith);
    } else if (!m_options.find.isEmpty()) {
        title.replace(m_options.find, m_options.replaceWith,
                      m_options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    name.replace(0, end, title);
    return name;
}
