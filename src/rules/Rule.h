// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// What a rule may know of the file whose new name it makes, besides the name the rules before it
// left: the file itself (so a rule can look inside it, only when it runs) and its place among the
// files being renamed.
struct RuleContext
{
    QStringView folder;      // the folder the file is in; empty where only a name is known
    QByteArrayView fileName; // the file's name on disk, as the system gave it
    qsizetype position = 0;  // its place among the files being renamed, from 0
    qsizetype count = 1;     // how many files are being renamed
};

// One name rule with its own settings, read once: new names are made by running the rules that
// are on, in order, each on the name the one before left (see RuleList). A rule is made by its
// row in the registry (RuleRegistry.cpp).
class Rule
{
public:
    virtual ~Rule() = default;
    // The name as this rule leaves it. Taken by value, so a caller that moves its name in lets the
    // rule edit it in place.
    virtual QString apply(QString name, const RuleContext &context) const = 0;
    // How many UTF-16 units the rule may add to a name, so that a name's room is made once.
    virtual qsizetype growth() const { return 0; }
};
