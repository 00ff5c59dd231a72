// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Dialogs.h"

#include <QList>

// Dialogs answered in advance: every call is recorded, and choose() returns the next preset
// answer (-1, as if the dialog were closed, when none is left).
class PresetDialogs final : public Dialogs
{
public:
    struct Call
    {
        QString title;
        QString text;
        QStringList lines; // details of inform, choices of choose
    };

    void inform(QWidget *, const QString &title, const QString &text, const QStringList &details) override
    {
        informs.append({title, text, details});
    }

    int choose(QWidget *, const QString &title, const QString &text, const QStringList &choices) override
    {
        chooses.append({title, text, choices});
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }

    QList<Call> informs;
    QList<Call> chooses;
    QList<int> answers;
};
