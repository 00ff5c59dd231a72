// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"
#include "rules/RuleProblem.h"
#include "rules/RuleSettings.h"

#include <QGroupBox>

#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
struct RuleDescriptor;

// The rules frame: a check box for every rule of the registry and a field for each of its
// parameters. The eight rules the form was drawn with sit at their drawn places under their
// drawn names (ChkVerwijderPre, AantTekensPre, ...) in a panel of their own, which is exactly the
// drawn frame; the rules added since get a block each in a second panel, in two columns: a check box,
// a count or number on its row, a field for each text (named by a label where the rule has more
// than one value) and a check box for each choice.
class RulesPanel final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RulesPanel)

public:
    enum class Holds { DrawnRules, AddedRules };
    RulesPanel(Holds holds, QWidget *parent);

    // The rules as they stand: each one on or off, with its fields' texts as typed.
    RuleSettings settings() const;
    // Puts `rules` in place: each of the panel's rules on or off with its values; a rule they do
    // not name is switched off and keeps its values.
    void setSettings(const RuleSettings &rules);

    // The first rule that is on but cannot run with its values, marked at its field (every other
    // field's mark goes), worded in `language`; empty when every rule that is on can run.
    QString checkRules(Language language);

    // Where the rows end, in twips from the panel's top: what follows them goes below.
    int rowsBottom() const { return m_rowsBottom; }

    // Captions, accessible names and descriptions in `language`.
    void setLanguage(Language language);
    void setInputsEnabled(bool enabled);

    // The panel's controls in the order Tab visits them.
    QList<QWidget *> focusOrder() const;
    // Every text field, for the window to watch (drops on them).
    QList<QLineEdit *> fields() const;

signals:
    // A check box was ticked or cleared, or a field's text changed.
    void changed();

private:
    struct RuleControls
    {
        const RuleDescriptor *rule = nullptr;
        QCheckBox *check = nullptr;
        // One per parameter: a QLineEdit for a count, a number or a text, a QCheckBox for a flag.
        QList<QWidget *> inputs;
        QList<QLabel *> labels; // the captions of the text fields that have one
        QList<QAction *> marks; // where a field's value keeps the rule from running
    };
    RuleControls &controlsOf(const RuleDescriptor &rule);
    void addRuleBlock(RuleControls &controls, int left, int &top);
    void connectChanges();

    std::vector<RuleControls> m_rules; // in the registry's order
    int m_rowsBottom = 0;
};
