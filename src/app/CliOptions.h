#pragma once

#include "rules/RuleSettings.h"

#include <QString>
#include <QStringList>

struct CliOptions
{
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
