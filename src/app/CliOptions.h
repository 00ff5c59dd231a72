// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/RuleSettings.h"

#include <QString>
#include <QStringList>

// What the tool is asked to do in FOLDER.
enum class CliAction { Preview, Rename, Undo, RecoverFinish, RecoverRollback };

struct CliOptions
{
    CliAction action = CliAction::Preview;
    bool rulesGiven = false; // any rule option or --filter was given
    QString folder = QStringLiteral(".");
    QString filter;
    RuleSettings rules;
    bool json = false;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program's name. Returns false with a message on a usage error.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);

QString CliUsage();
