// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"
#include "rules/RuleSettings.h"

#include <QGroupBox>

#include <vector>

class QCheckBox;
class QLineEdit;
struct RuleDescriptor;

// The rules frame: a check box for every rule of the registry and a field for each of its
// parameters. The eight rules the form was drawn with sit at their drawn places under their
// drawn names (ChkVerwijderPre, AantTekensPre, ...) in a panel of their own, which is exactly the
// drawn frame; the rules added since get a row each in a second panel.
class RulesPanel final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RulesPanel)

public:
    enum class Holds { DrawnRules, AddedRules };
    RulesPanel(Holds holds, QWidget *parent);

    // The rules as they stand: each one on or off, with its fields' texts as typed.
    RuleSettings settings() const;

    // Captions, accessible names and descriptions in `language`.
    void setLanguage(Language language);
    void setInputsEnabled(bool enabled);

    // The panel's controls in the order Tab visits them.
    QList<QWidget *> focusOrder() const;
    // Every text field, for the window to watch (drops on them).
    QList<QLineEdit *> fields() const;

private:
    struct RuleControls
    {
        const RuleDescriptor *rule = nullptr;
        QCheckBox *check = nullptr;
        QList<QLineEdit *> fields;
    };
    RuleControls &controlsOf(const RuleDescriptor &rule);
    void addRuleRow(RuleControls &controls, int &top);

    std::vector<RuleControls> m_rules; // in the registry's order
};
