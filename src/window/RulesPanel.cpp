// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RulesPanel.h"

#include "lang/RuleTexts.h"
#include "rules/RuleRegistry.h"
#include "window/Places.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The rules the form was drawn with: where each one's check box and field sit.
struct DrawnRule
{
    QStringView rule;
    const Places::Place &check;
    const Places::Place *field;
};

constexpr DrawnRule drawnRules[] = {
    {u"remove-start", Places::ChkVerwijderPre, &Places::AantTekensPre},
    {u"remove-end", Places::ChkAantalTekensPost, &Places::AantalTekensPost},
    {u"prefix", Places::ChkVoegteksttoePre, &Places::TekstPre},
    {u"suffix", Places::ChkTekstPost, &Places::TekstPost},
    {u"underscores", Places::chkUnderscores, nullptr},
    {u"dash-spaces", Places::chkSpaties, nullptr},
    {u"capitalise", Places::ChkHoofdletter, nullptr},
    {u"collapse-spaces", Places::ChkRemDblSpaces, nullptr},
};

// The order Tab visits the drawn controls in, as the form was drawn.
constexpr const char16_t *drawnFocusOrder[] = {
    u"ChkRemDblSpaces",    u"AantalTekensPost", u"ChkAantalTekensPost", u"AantTekensPre",
    u"ChkVerwijderPre",    u"TekstPost",        u"ChkTekstPost",        u"TekstPre",
    u"ChkVoegteksttoePre", u"ChkHoofdletter",   u"chkSpaties",          u"chkUnderscores",
};

constexpr int firstRow = 240;
constexpr int rowHeight = 255;

bool samePlace(const Places::Place &a, const Places::Place &b)
{
    return QStringView(a.name) == QStringView(b.name);
}

bool isDrawn(const RuleDescriptor &rule)
{
    for (const DrawnRule &drawn : drawnRules) {
        if (drawn.rule == rule.id)
            return true;
    }
    return false;
}

} // namespace

RulesPanel::RulesPanel(Holds holds, QWidget *parent) : QGroupBox(parent)
{
    for (const RuleDescriptor &rule : RuleRegistry()) {
        if (isDrawn(rule) == (holds == Holds::DrawnRules))
            m_rules.push_back(RuleControls{&rule, nullptr, {}});
    }
    if (holds == Holds::AddedRules) {
        int top = firstRow;
        for (RuleControls &controls : m_rules)
            addRuleRow(controls, top);
        return;
    }

    // The drawn controls are made in the form's own order, which is also the order screen readers
    // and the stacking follow.
    for (const Places::Place &place : Places::all) {
        if (place.in != Places::In::Frame2 || samePlace(place, Places::cmdUndo))
            continue;
        for (const DrawnRule &drawn : drawnRules) {
            const RuleDescriptor *rule = FindRule(drawn.rule);
            if (!rule)
                continue;
            RuleControls &controls = controlsOf(*rule);
            if (samePlace(place, drawn.check))
                controls.check = Places::place(new QCheckBox(this), place);
            else if (drawn.field && samePlace(place, *drawn.field))
                controls.fields.append(Places::place(new QLineEdit(this), place));
        }
    }
    // The count fields sit on their check boxes' rows and must stay above them to be clicked.
    for (QLineEdit *field : fields())
        field->raise();
}

RulesPanel::RuleControls &RulesPanel::controlsOf(const RuleDescriptor &rule)
{
    for (RuleControls &controls : m_rules) {
        if (controls.rule == &rule)
            return controls;
    }
    Q_UNREACHABLE();
}

void RulesPanel::addRuleRow(RuleControls &controls, int &top)
{
    // A check box across the frame, a count at its right end, a text on a row of its own.
    const QString name = controls.rule->id.toString();
    controls.check = new QCheckBox(this);
    controls.check->setObjectName(QStringLiteral("chk-") + name);
    controls.check->setGeometry(Twips::rect(120, top, 3975, rowHeight));
    top += rowHeight;
    for (size_t i = 0; i < controls.rule->params.size(); ++i) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
        if (controls.rule->params[i].kind == ParamKind::Count) {
            field->setGeometry(Twips::rect(4080, top - rowHeight, 495, 285));
        } else {
            field->setGeometry(Twips::rect(360, top, 3495, 285));
            top += 300;
        }
        controls.fields.append(field);
    }
}

RuleSettings RulesPanel::settings() const
{
    RuleSettings settings;
    for (const RuleControls &controls : m_rules) {
        QStringList values;
        for (const QLineEdit *field : controls.fields)
            values.append(field->text());
        settings.set(controls.rule->id, controls.check->checkState() != Qt::Unchecked, std::move(values));
    }
    return settings;
}

void RulesPanel::setLanguage(Language language)
{
    // Check boxes are named by their captions; each field by what it holds.
    for (const RuleControls &controls : m_rules) {
        const RuleTextKeys *texts = RuleTexts(controls.rule->id);
        if (!texts)
            continue;
        controls.check->setText(Tr(language, texts->caption));
        controls.check->setAccessibleName(Tr(language, texts->caption));
        controls.check->setAccessibleDescription(Tr(language, texts->description));
        for (qsizetype i = 0; i < controls.fields.size() && size_t(i) < texts->fields.size(); ++i) {
            controls.fields.at(i)->setAccessibleName(Tr(language, texts->fields[size_t(i)].name));
            controls.fields.at(i)->setAccessibleDescription(Tr(language, texts->fields[size_t(i)].description));
        }
    }
}

void RulesPanel::setInputsEnabled(bool enabled)
{
    for (const RuleControls &controls : m_rules) {
        controls.check->setEnabled(enabled);
        for (QLineEdit *field : controls.fields)
            field->setEnabled(enabled);
    }
}

QList<QWidget *> RulesPanel::focusOrder() const
{
    QList<QWidget *> order;
    for (const char16_t *name : drawnFocusOrder) {
        if (QWidget *control = findChild<QWidget *>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly))
            order.append(control);
    }
    // The rules added since follow, in the order they run.
    for (const RuleControls &controls : m_rules) {
        if (order.contains(controls.check))
            continue;
        order.append(controls.check);
        for (QLineEdit *field : controls.fields)
            order.append(field);
    }
    return order;
}

QList<QLineEdit *> RulesPanel::fields() const
{
    QList<QLineEdit *> all;
    for (const RuleControls &controls : m_rules)
        all.append(controls.fields);
    return all;
}
