// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/tree/CompanionTargets.h"
#include "rules/RuleSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the tool is asked to do in FOLDER.
enum class CliAction { Preview, Rename, Undo, RecoverFinish, RecoverRollback };

struct CliOptions
{
    CliAction action = CliAction::Preview;
    bool rulesGiven = false; // any rule option or --filter was given
    QString folder = QStringLiteral(".");
    QString filter;
    bool subfolders = false; // the files of every folder under FOLDER too
    // Putting a library in order, where the tags pattern makes folders. None of these is a rule, so
    // none is ever kept in a rule set (--save-rules keeps `rules` alone).
    QString to;                               // --to: the folder the folders are made under; empty: FOLDER
    QString companions = DefaultCompanions(); // --companions: the files that go with the music; empty: none
    bool keepFolders = false;                 // --keep-folders: the folders a batch empties stay
    QString libraryOption;                    // the first of those options given, for its message
    RuleSettings rules;
    QString saveRules; // the name to keep the rules under; empty: they are not kept
    bool json = false;
    bool help = false;
    bool version = false;
};

// Reads a kept rule set by its name: the set, or nothing with the reason.
using RuleSetReader = std::function<std::optional<RuleSettings>(const QString &name, QString &error)>;

// Parses the arguments after the program's name, reading kept rule sets (--rules) through
// `readSet`. Returns false with a message on a usage error.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error,
                     const RuleSetReader &readSet = {});

QString CliUsage();

// The options that are not a rule's, as typed ("--filter"), for the checks that every one is
// documented.
QStringList CliOptionNames();
