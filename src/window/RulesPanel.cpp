// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RulesPanel.h"

#include "lang/RuleProblemText.h"
#include "lang/RuleTexts.h"
#include "rules/RuleRegistry.h"
#include "window/Places.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

// The rules the form was drawn with: where each one's check box and field sit.
struct DrawnRule
{
    // The rule's id in the registry; a rule listed in this table belongs to the drawn panel, the
    // others to the added one.
    QStringView rule;
    const Places::Place &check;
    // Null for a rule that is only a check box.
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

// The added rules' blocks, in twips: two columns side by side, each as wide as the check boxes
// of the drawn frame leave room for.
constexpr int firstRow = 240;
// The left column ends at 120 + 3060 = 3180, 135 short of the right one, which ends at 3315 + 3060
// = 6375. That leaves 120 at the right of a frame 6495 wide, the same as at the left.
constexpr int columnLefts[] = {120, 3315};
constexpr int columnWidth = 3060;
constexpr int checkHeight = 255;
constexpr int fieldHeight = 285;
constexpr int countWidth = 495;
constexpr int labelWidth = 1035;
constexpr int indent = 240;

// True for the kinds whose field shares the check box's row; the others take a row of their own
// and move the block's end down.
bool onCheckRow(ParamKind kind)
{
    return kind == ParamKind::Count || kind == ParamKind::Number;
}

// Compares the names' text, not addresses: Places::all holds copies of the places, and equal
// literals need not share storage.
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

// Works in two steps: m_rules first takes the rules this panel holds, then their controls are
// made. The vector does not grow after the first step, so references into it stay valid. On both
// paths connectChanges comes last, so filling in the initial texts raises no changed().
RulesPanel::RulesPanel(Holds holds, QWidget *parent) : QGroupBox(parent)
{
    for (const RuleDescriptor &rule : RuleRegistry()) {
        // Kept when both sides agree: a drawn rule in the drawn panel, or a rule that is not drawn
        // in the added one.
        if (isDrawn(rule) == (holds == Holds::DrawnRules))
            m_rules.push_back(RuleControls{&rule, nullptr, {}, {}, {}});
    }
    if (holds == Holds::AddedRules) {
        // Each rule in turn goes to the column that ends higher, so the columns stay even.
        int tops[] = {firstRow, firstRow};
        for (RuleControls &controls : m_rules) {
            // A tie goes left. From 240 and 240 the first rule goes left; if it is a lone check
            // box, that column moves to 240 + 300 + 60 = 600, and the second rule goes right.
            const int column = tops[1] < tops[0] ? 1 : 0;
            addRuleBlock(controls, columnLefts[column], tops[column]);
            tops[column] += 60;
        }
        // Takes off the gap added after the last block. With one lone check box the rows end at
        // 600 - 60 = 540.
        m_rowsBottom = std::max(tops[0], tops[1]) - 60;
        connectChanges();
        return;
    }

    // The drawn controls are made in the form's own order, which is also the order screen readers
    // and the stacking follow.
    for (const Places::Place &place : Places::all) {
        // The two buttons have places in this frame but belong to no rule, so they are not made
        // here.
        if (place.in != Places::In::Frame2 || samePlace(place, Places::cmdUndo) ||
            samePlace(place, Places::cmdMoreRules))
            continue;
        for (const DrawnRule &drawn : drawnRules) {
            const RuleDescriptor *rule = FindRule(drawn.rule);
            if (!rule)
                continue;
            // Only drawn rules reach this line, and this panel holds those, as controlsOf
            // requires.
            RuleControls &controls = controlsOf(*rule);
            if (samePlace(place, drawn.check)) {
                controls.check = Places::place(new QCheckBox(this), place);
            } else if (drawn.field && samePlace(place, *drawn.field)) {
                controls.inputs.append(Places::place(new QLineEdit(this), place));
                // Holds the field's position so that marks and inputs share their indexes;
                // checkRules passes over a null mark.
                controls.marks.append(nullptr);
            }
        }
    }
    // The count fields sit on their check boxes' rows and must stay above them to be clicked.
    for (QLineEdit *field : fields())
        field->raise();
    m_rowsBottom = Places::Frame2.height;
    connectChanges();
}

// Matches by address, so the descriptor must be the registry's own and its rule one this panel
// holds. For another rule the end is reached, which is undefined behaviour.
RulesPanel::RuleControls &RulesPanel::controlsOf(const RuleDescriptor &rule)
{
    for (RuleControls &controls : m_rules) {
        if (controls.rule == &rule)
            return controls;
    }
    Q_UNREACHABLE();
}

// Moves `top` from the block's first row to just below its last one; the caller adds the gap
// between blocks. A rule with two texts that starts at 240 has its fields at 540 and 870 and
// leaves `top` at 1200.
void RulesPanel::addRuleBlock(RuleControls &controls, int left, int &top)
{
    // The check box, with a count or number at the end of its row; below it a row for each text
    // and each choice. A rule with one value lets its caption name it; with more, each text field
    // gets a label of its own.
    const QString name = controls.rule->id.toString();
    const auto &params = controls.rule->params;
    const bool countOnRow =
        std::any_of(params.begin(), params.end(), [](const RuleParam &param) { return onCheckRow(param.kind); });
    const bool labelled = params.size() > 1;
    controls.check = new QCheckBox(this);
    controls.check->setObjectName(QStringLiteral("chk-") + name);
    // With a count on the row the check box is 3060 - 555 = 2505 wide, which leaves 60 before the
    // field at 2565; without one it takes the whole column.
    controls.check->setGeometry(Twips::rect(left, top, columnWidth - (countOnRow ? countWidth + 60 : 0), checkHeight));
    // A count or number field goes back to this row after `top` has moved on.
    const int checkTop = top;
    top += 300;
    const QIcon markIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (size_t i = 0; i < params.size(); ++i) {
        // The index is the parameter's position in the rule, from 0, so reordering the parameters
        // changes the object names.
        const QString inputName = QStringLiteral("%1-%2").arg(name).arg(i);
        QAction *mark = nullptr;
        if (params[i].kind == ParamKind::Flag) {
            auto *box = new QCheckBox(this);
            box->setObjectName(inputName);
            box->setGeometry(Twips::rect(left + indent, top, columnWidth - indent, checkHeight));
            top += 270;
            controls.inputs.append(box);
            // A flag has no mark, but the lists must stay the same length.
            controls.marks.append(nullptr);
            continue;
        }
        auto *field = new QLineEdit(this);
        field->setObjectName(inputName);
        mark = field->addAction(markIcon, QLineEdit::TrailingPosition);
        // Hidden until checkRules finds this field's value at fault.
        mark->setVisible(false);
        if (onCheckRow(params[i].kind)) {
            field->setGeometry(Twips::rect(left + columnWidth - countWidth, checkTop, countWidth, fieldHeight));
        } else if (labelled) {
            auto *label = new QLabel(this);
            label->setObjectName(QStringLiteral("lbl-") + inputName);
            // The 15 centres a label 255 high beside a field 285 high.
            label->setGeometry(Twips::rect(left + indent, top + 15, labelWidth, checkHeight));
            // setLanguage finds the label of a field through this link, so a label without it
            // would stay blank.
            label->setBuddy(field);
            controls.labels.append(label);
            // The field starts 240 + 1035 + 45 = 1320 into the column and is 1740 wide, so it ends
            // at the column's right edge.
            field->setGeometry(
                Twips::rect(left + indent + labelWidth + 45, top, columnWidth - indent - labelWidth - 45, fieldHeight));
            top += 330;
        } else {
            field->setGeometry(Twips::rect(left + indent, top, columnWidth - indent, fieldHeight));
            top += 330;
        }
        field->setText(params[i].initial.toString());
        controls.inputs.append(field);
        controls.marks.append(mark);
    }
}

void RulesPanel::connectChanges()
{
    // Each control passes its own signal on, and only when its state or text really changes.
    for (const RuleControls &controls : m_rules) {
        connect(controls.check, &QCheckBox::toggled, this, &RulesPanel::changed);
        for (QWidget *input : controls.inputs) {
            if (auto *field = qobject_cast<QLineEdit *>(input))
                connect(field, &QLineEdit::textChanged, this, &RulesPanel::changed);
            else if (auto *box = qobject_cast<QCheckBox *>(input))
                connect(box, &QCheckBox::toggled, this, &RulesPanel::changed);
        }
    }
}

// Values are listed in the order of the inputs, which is the order setSettings reads them back in.
// A flag becomes "1" when ticked and an empty string when not.
RuleSettings RulesPanel::settings() const
{
    RuleSettings settings;
    for (const RuleControls &controls : m_rules) {
        QStringList values;
        for (const QWidget *input : controls.inputs) {
            if (const auto *field = qobject_cast<const QLineEdit *>(input))
                values.append(field->text());
            else if (const auto *box = qobject_cast<const QCheckBox *>(input))
                values.append(box->isChecked() ? QStringLiteral("1") : QString());
        }
        settings.set(controls.rule->id, controls.check->checkState() != Qt::Unchecked, std::move(values));
    }
    return settings;
}

// changed() is raised as each control changes, so a listener that calls settings() meanwhile can
// see new and old values mixed.
void RulesPanel::setSettings(const RuleSettings &rules)
{
    for (const RuleControls &controls : m_rules) {
        const RuleSetting *setting = rules.find(controls.rule->id);
        controls.check->setChecked(setting && setting->on);
        if (!setting)
            continue;
        // Stops at the shorter list: surplus values are ignored, and inputs without a value keep
        // theirs.
        for (qsizetype i = 0; i < controls.inputs.size() && i < setting->values.size(); ++i) {
            if (auto *field = qobject_cast<QLineEdit *>(controls.inputs.at(i)))
                field->setText(setting->values.at(i));
            else if (auto *box = qobject_cast<QCheckBox *>(controls.inputs.at(i)))
                box->setChecked(!setting->values.at(i).isEmpty());
        }
    }
}

// Goes through all the rules even after a problem is found, because the same pass clears the marks
// and tool tips of fields that are now in order.
QString RulesPanel::checkRules(Language language)
{
    QString first;
    const RuleSettings rules = settings();
    for (const RuleControls &controls : m_rules) {
        // Stays as made for a rule that is off or has no check, so the loop below clears that
        // rule's marks.
        RuleProblem problem;
        if (controls.rule->check && controls.check->isChecked()) {
            const RuleSetting *setting = rules.find(controls.rule->id);
            problem = controls.rule->check(setting ? setting->values : InitialValues(*controls.rule));
        }
        for (qsizetype i = 0; i < controls.inputs.size(); ++i) {
            QAction *mark = controls.marks.at(i);
            if (!mark)
                continue;
            // The problem names its parameter by index, which is also the index of the input and
            // its mark.
            const bool atFault = problem && problem.param == i;
            // The value is named as its field is for a screen reader, in the window's language.
            QWidget *input = controls.inputs.at(i);
            // setLanguage gives the fields their accessible names, so it has to run first with the
            // same language.
            const QString said = atFault ? RuleProblemText(language, problem, input->accessibleName()) : QString();
            mark->setVisible(atFault);
            mark->setToolTip(said);
            input->setToolTip(said);
            // Keeps the first message in the order of m_rules; later faults are still marked at
            // their fields.
            if (atFault && first.isEmpty())
                first = said;
        }
    }
    return first;
}

// Leaves the tool tips set by checkRules alone: they keep their former wording until that runs
// again.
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
        // Bounded by both lists, so an input without texts of its own is left as it was.
        for (qsizetype i = 0; i < controls.inputs.size() && size_t(i) < texts->fields.size(); ++i) {
            QWidget *input = controls.inputs.at(i);
            const QString fieldName = Tr(language, texts->fields[size_t(i)].name);
            input->setAccessibleName(fieldName);
            input->setAccessibleDescription(Tr(language, texts->fields[size_t(i)].description));
            // A choice is named by its caption; a text field by the label beside it, if it has one.
            if (auto *box = qobject_cast<QCheckBox *>(input))
                box->setText(fieldName);
            for (QLabel *label : controls.labels) {
                if (label->buddy() == input)
                    label->setText(fieldName + QLatin1Char(':'));
            }
        }
    }
}

// Switches the controls one by one and not the group box, so other children of the frame keep
// their own state.
void RulesPanel::setInputsEnabled(bool enabled)
{
    for (const RuleControls &controls : m_rules) {
        controls.check->setEnabled(enabled);
        for (QWidget *input : controls.inputs)
            input->setEnabled(enabled);
        for (QLabel *label : controls.labels)
            label->setEnabled(enabled);
    }
}

QList<QWidget *> RulesPanel::focusOrder() const
{
    QList<QWidget *> order;
    for (const char16_t *name : drawnFocusOrder) {
        // The added panel has no controls by these names, so there the list is still empty after
        // this loop.
        if (QWidget *control = findChild<QWidget *>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly))
            order.append(control);
    }
    // The rules added since follow, in the order they run.
    for (const RuleControls &controls : m_rules) {
        // A rule whose check box is already listed is skipped whole, so its fields must be in
        // drawnFocusOrder too.
        if (order.contains(controls.check))
            continue;
        order.append(controls.check);
        order.append(controls.inputs);
    }
    return order;
}

// Follows the order of m_rules, then of the parameters, and leaves out the check boxes made for
// flags. The constructor also uses it to raise the drawn fields.
QList<QLineEdit *> RulesPanel::fields() const
{
    QList<QLineEdit *> all;
    for (const RuleControls &controls : m_rules) {
        for (QWidget *input : controls.inputs) {
            if (auto *field = qobject_cast<QLineEdit *>(input))
                all.append(field);
        }
    }
    return all;
}
