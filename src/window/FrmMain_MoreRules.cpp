// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the rules added to the drawn eight (names from tags, find and replace, numbering)
// and its saved rule sets. It is made the first time it opens; closed, the form is the drawn one
// and the added rules do not run.
#include "window/FrmMain.h"

#include "rules/StoredRuleSets.h"
#include "window/Dialogs.h"
#include "window/FolderController.h"
#include "window/Places.h"
#include "window/RulesPanel.h"
#include "window/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace {

const QString moreRulesKey = QStringLiteral("Options/MoreRules");

} // namespace

void FrmMain::createFrame3()
{
    namespace More = Places::MoreRules;
    Frame3 = new RulesPanel(RulesPanel::Holds::AddedRules, this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    const int rows = Frame3->rowsBottom();
    Frame3->setGeometry(Twips::rect(More::Left, Places::Frame2.top + Places::Frame2.height + More::Gap, More::Width,
                                    More::Height(rows)));

    lblRuleProblem = new QLabel(Frame3);
    lblRuleProblem->setObjectName(QStringLiteral("lblRuleProblem"));
    lblRuleProblem->setGeometry(Twips::rect(120, rows + More::ProblemTop, More::Width - 240, More::ProblemHeight));
    lblRuleProblem->setTextFormat(Qt::PlainText);

    const int setsTop = rows + More::SetsTop;
    auto at = [&](QWidget *control, const char *name, const int(&place)[2]) {
        control->setObjectName(QLatin1StringView(name));
        control->setGeometry(Twips::rect(place[0], setsTop, place[1], More::SetsHeight));
    };
    lblRuleSets = new QLabel(Frame3);
    at(lblRuleSets, "lblRuleSets", More::lblRuleSets);
    cboRuleSets = new QComboBox(Frame3);
    at(cboRuleSets, "cboRuleSets", More::cboRuleSets);
    // A name is typed to save under it; picking one from the list puts its rules in place. What is
    // typed is never added to the list by Enter alone: only Save keeps a set.
    cboRuleSets->setEditable(true);
    cboRuleSets->setInsertPolicy(QComboBox::NoInsert);
    lblRuleSets->setBuddy(cboRuleSets);
    cmdSaveRules = new QPushButton(Frame3);
    at(cmdSaveRules, "cmdSaveRules", More::cmdSaveRules);
    cmdDeleteRules = new QPushButton(Frame3);
    at(cmdDeleteRules, "cmdDeleteRules", More::cmdDeleteRules);

    connect(Frame3, &RulesPanel::changed, this, [this] {
        // A problem shown goes as soon as it is mended; a new one shows at the next Example or
        // Convert, not while it is being typed.
        if (!lblRuleProblem->text().isEmpty())
            rulesCanRun();
    });
    connect(cboRuleSets, &QComboBox::activated, this, &FrmMain::cboRuleSets_Click);
    connect(cmdSaveRules, &QPushButton::clicked, this, &FrmMain::cmdSaveRules_Click);
    connect(cmdDeleteRules, &QPushButton::clicked, this, &FrmMain::cmdDeleteRules_Click);
    for (QLineEdit *field : Frame3->fields())
        field->installEventFilter(this);

    // Tab goes on from the button that opened the frame, through the rules in the order they run,
    // to the saved sets.
    QList<QWidget *> order{cmdMoreRules};
    order.append(Frame3->focusOrder());
    order.append({cboRuleSets, cmdSaveRules, cmdDeleteRules});
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    listRuleSets(QString());
    setMoreRulesTexts();
    applyPaletteColours();
    SetInputsEnabled(m_controller->inputsEnabled());
}

void FrmMain::cmdMoreRules_Click()
{
    setMoreRulesOpen(!isMoreRulesOpen());
    m_settings.setValue(moreRulesKey, isMoreRulesOpen());
    m_settings.sync();
}

bool FrmMain::isMoreRulesOpen() const
{
    return Frame3 && !Frame3->isHidden();
}

int FrmMain::moreRulesHeight() const
{
    return isMoreRulesOpen() ? Places::MoreRules::Gap + Places::MoreRules::Height(Frame3->rowsBottom()) : 0;
}

void FrmMain::setMoreRulesOpen(bool open)
{
    if (open == isMoreRulesOpen())
        return;
    // The form grows by the frame's height and shrinks back by as much, unless it fills the screen.
    const int before = moreRulesHeight();
    if (open && !Frame3)
        createFrame3();
    Frame3->setVisible(open);
    const int change = Twips::toPixels(moreRulesHeight()) - Twips::toPixels(before);
    cmdMoreRules->setChecked(open);
    cmdMoreRules->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    if (!open && Frame3->isAncestorOf(focusWidget()))
        cmdMoreRules->setFocus();
    // Before the form is shown it keeps its drawn size and places, grown by the frame; showing it
    // sets the minimum and lays it out. Once shown, the height is set after the new minimum,
    // which on its own would already stretch the form.
    const int target = height() + change;
    if (!isVisible()) {
        resize(width(), target);
        return;
    }
    updateMinimumSize();
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(width(), target);
    Form_Resize();
}

void FrmMain::setMoreRulesTexts()
{
    if (!Frame3)
        return;
    Frame3->setTitle(text(Text::MoreRules));
    Frame3->setLanguage(m_language);
    lblRuleSets->setText(text(Text::lblRuleSets));
    cmdSaveRules->setText(text(Text::cmdSaveRules));
    cmdDeleteRules->setText(text(Text::cmdDeleteRules));
    setAccessibleTexts();
    // A problem shown is said again in the new language.
    if (!lblRuleProblem->text().isEmpty())
        rulesCanRun();
}

bool FrmMain::rulesCanRun()
{
    if (!isMoreRulesOpen())
        return true;
    const QString problem = Frame3->checkRules(m_language);
    lblRuleProblem->setText(problem);
    return problem.isEmpty();
}

void FrmMain::listRuleSets(const QString &current)
{
    const StoredRuleSets sets(m_settings);
    cboRuleSets->clear();
    cboRuleSets->addItems(sets.names());
    cboRuleSets->setCurrentIndex(cboRuleSets->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
    cboRuleSets->setEditText(current);
}

void FrmMain::cboRuleSets_Click(int Index)
{
    const QString name = cboRuleSets->itemText(Index);
    QString error;
    const std::optional<RuleSettings> rules = StoredRuleSets(m_settings).read(name, error);
    if (!rules) {
        m_dialogs->inform(this, text(Text::RuleSetsTitle), text(Text::RuleSetsUnreadable).arg(name, error), {});
        return;
    }
    Frame2->setSettings(*rules);
    Frame3->setSettings(*rules);
    rulesCanRun();
}

void FrmMain::cmdSaveRules_Click()
{
    const QString name = cboRuleSets->currentText();
    if (name.isEmpty()) {
        m_dialogs->inform(this, text(Text::RuleSetsTitle), text(Text::RuleSetsNoName), {});
        return;
    }
    QString error;
    if (!StoredRuleSets(m_settings).write(name, ruleSettings(), error)) {
        m_dialogs->inform(this, text(Text::RuleSetsTitle), text(Text::RuleSetsNotSaved).arg(name, error), {});
        return;
    }
    listRuleSets(name);
}

void FrmMain::cmdDeleteRules_Click()
{
    const QString name = cboRuleSets->currentText();
    StoredRuleSets sets(m_settings);
    if (!sets.names().contains(name)) {
        m_dialogs->inform(this, text(Text::RuleSetsTitle), text(Text::RuleSetsUnknown).arg(name), {});
        return;
    }
    if (m_dialogs->choose(this, text(Text::RuleSetsTitle), text(Text::RuleSetsDeleteAsk).arg(name),
                          {text(Text::RuleSetsDelete), text(Text::RuleSetsKeep)}) != 0)
        return;
    sets.remove(name);
    listRuleSets(QString());
}
