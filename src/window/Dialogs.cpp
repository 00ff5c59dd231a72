// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

// Each method builds its message box on the stack and blocks in exec() until the user closes it,
// so nothing is kept between calls. inform just shows its text, while choose maps the pressed
// button back to an index into the given choices.
void MessageBoxDialogs::inform(QWidget *parent, const QString &title, const QString &text, const QStringList &details)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) {
        // A few lines fit in the text; a long list goes into the box's scrollable details.
        if (details.size() <= 10)
            box.setInformativeText(details.join(QLatin1Char('\n')));
        else
            box.setDetailedText(details.join(QLatin1Char('\n')));
    }
    box.exec();
}

int MessageBoxDialogs::choose(QWidget *parent, const QString &title, const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    // Escape then counts as a click on the last choice: offerRecovery puts Later last, so Escape
    // gives 2.
    if (!buttons.isEmpty())
        box.setEscapeButton(buttons.constLast());
    box.exec();
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}
