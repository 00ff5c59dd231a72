// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every dialog the window shows goes through here, so a test can answer it without a modal
// window blocking the test.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Tells the user something; `details` are listed below the text, one per line.
    virtual void inform(QWidget *parent, const QString &title, const QString &text, const QStringList &details) = 0;

    // Lets the user pick one of `choices`; returns its index, or -1 when the dialog is closed
    // without a choice.
    virtual int choose(QWidget *parent, const QString &title, const QString &text, const QStringList &choices) = 0;
};

// The dialogs the program shows: message boxes.
class MessageBoxDialogs final : public Dialogs
{
public:
    void inform(QWidget *parent, const QString &title, const QString &text, const QStringList &details) override;
    int choose(QWidget *parent, const QString &title, const QString &text, const QStringList &choices) override;
};
