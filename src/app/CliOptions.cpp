// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliOptions.h"

#include "files/FileName.h"
#include "files/ListFiles.h"
#include "lang/RuleProblemText.h"
#include "rules/RuleRegistry.h"

#include <optional>

namespace {

// An option and its values as the usage text shows them, with what it does beside or under it.
void addUsageLine(QString &out, const QString &option, QLatin1StringView help)
{
    constexpr qsizetype helpColumn = 24;
    constexpr qsizetype width = 100;
    QString line = QStringLiteral("  ") + option;
    if (line.size() + 2 > helpColumn) {
        out += line + u'\n';
        line.clear();
    }
    line = line.leftJustified(helpColumn, u' ');
    // Wrapped at spaces, each further line under the first.
    qsizetype lineStart = out.size();
    out += line;
    for (const QString &word : QString(help).split(u' ')) {
        if (out.size() - lineStart + word.size() > width && out.size() - lineStart > helpColumn) {
            out += u'\n';
            lineStart = out.size();
            out += QString(helpColumn, u' ');
        } else if (out.size() - lineStart > helpColumn) {
            out += u' ';
        }
        out += word;
    }
    out += u'\n';
}

} // namespace

QString CliUsage()
{
    QString usage =
        QStringLiteral("Usage: velmora-cli [OPTIONS] [FOLDER]\n"
                       "Previews new names for the music files in FOLDER (default: the current folder), and renames\n"
                       "them with --rename.\n"
                       "\n"
                       "  --filter PATTERNS     patterns separated by \";\" (default \"*.mp3;*.ogg;*.wma\";\n"
                       "                        an empty value means the default)\n");
    for (const RuleDescriptor &rule : RuleRegistry()) {
        QString option = rule.option;
        for (const RuleParam &param : rule.params) {
            if (param.option.isEmpty())
                option += u' ' + param.name;
        }
        addUsageLine(usage, option, rule.help);
        // The options that set one of the rule's values follow it.
        for (const RuleParam &param : rule.params) {
            if (param.option.isEmpty())
                continue;
            QString valueOption = param.option;
            if (param.kind != ParamKind::Flag)
                valueOption += u' ' + param.name;
            addUsageLine(usage, valueOption, param.help);
        }
    }
    usage += QStringLiteral(
        "  --rules NAME          start from the rule set kept as NAME; the rule options after it add\n"
        "                        to it or override it\n"
        "  --save-rules NAME     keep the rules of this command line as NAME (the window offers them\n"
        "                        too)\n"
        "  --rename              rename the listed files on disk (without it, the tool previews and\n"
        "                        changes nothing)\n"
        "  --undo                undo the last rename batch made in FOLDER (by the window or this tool)\n"
        "  --recover finish|rollback\n"
        "                        complete, or reverse, an unfinished batch in FOLDER (one cut short by\n"
        "                        a crash)\n"
        "  --json                print one JSON document instead of text\n"
        "  -h, --help            show this help\n"
        "  -V, --version         show the program's version\n"
        "  --                    end of the options: what follows is the folder, even if it starts\n"
        "                        with \"-\"\n"
        "\n"
        "The rules always run in the order above, whatever the order of the options.\n"
        "Nothing is ever overwritten: a file whose new name is taken, empty or not allowed is left as it\n"
        "is, and the reason is shown.\n"
        "\n"
        "Exit status: 0 when every file is (or would be) renamed or left unchanged; 1 when any file is\n"
        "refused or fails; 2 on a usage error, a folder that cannot be read, or an unfinished batch.\n");
    return usage;
}

namespace {

// The one-letter spellings, each the same as its long option.
struct ShortOption
{
    QLatin1StringView shortName;
    QLatin1StringView longName;
};
constexpr ShortOption shortOptions[] = {
    {QLatin1StringView("-h"), QLatin1StringView("--help")},
    {QLatin1StringView("-V"), QLatin1StringView("--version")},
};

// An option is anything after a dash but the dash alone, which by custom names no option.
bool looksLikeOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(u'-');
}

struct Parse
{
    CliOptions &options;
    const RuleSetReader &readSet;
    bool actionGiven = false;
};

// What an option does with its value (empty for an option that takes none): an error, or nothing.
using Apply = QString (*)(Parse &, const QString &value);

QString setAction(Parse &p, CliAction action, QLatin1StringView name)
{
    if (p.actionGiven && p.options.action != action)
        return QStringLiteral("%1 cannot be combined with --rename, --undo or --recover").arg(name);
    p.options.action = action;
    p.actionGiven = true;
    return {};
}

struct Option
{
    QLatin1StringView name;
    bool takesValue;
    bool choosesFiles; // a rule or the filter, which undo and recovery do not take
    Apply apply;
};

constexpr Option cliOptions[] = {
    {QLatin1StringView("--filter"), true, true,
     [](Parse &p, const QString &v) {
         p.options.filter = v.isEmpty() ? DefaultFilter() : v;
         return QString();
     }},
    {QLatin1StringView("--rename"), false, false,
     [](Parse &p, const QString &) { return setAction(p, CliAction::Rename, QLatin1StringView("--rename")); }},
    {QLatin1StringView("--undo"), false, false,
     [](Parse &p, const QString &) { return setAction(p, CliAction::Undo, QLatin1StringView("--undo")); }},
    {QLatin1StringView("--recover"), true, false,
     [](Parse &p, const QString &how) {
         if (how == QLatin1StringView("finish"))
             return setAction(p, CliAction::RecoverFinish, QLatin1StringView("--recover"));
         if (how == QLatin1StringView("rollback"))
             return setAction(p, CliAction::RecoverRollback, QLatin1StringView("--recover"));
         return QStringLiteral("--recover takes \"finish\" or \"rollback\", not \"%1\"").arg(how);
     }},
    // A kept set of rules, as if its options were given here: options after it add to it or
    // override it.
    {QLatin1StringView("--rules"), true, true,
     [](Parse &p, const QString &name) {
         if (!p.readSet)
             return QStringLiteral("--rules: no rule sets are kept here");
         QString error;
         const std::optional<RuleSettings> set = p.readSet(name, error);
         if (!set)
             return QString(QStringLiteral("--rules: ") + error);
         for (const RuleSetting &setting : set->entries())
             p.options.rules.set(setting.id, setting.on, setting.values);
         return QString();
     }},
    {QLatin1StringView("--save-rules"), true, false,
     [](Parse &p, const QString &name) {
         if (name.isEmpty())
             return QStringLiteral("--save-rules needs a name");
         p.options.saveRules = name;
         return QString();
     }},
    {QLatin1StringView("--json"), false, false,
     [](Parse &p, const QString &) {
         p.options.json = true;
         return QString();
     }},
    {QLatin1StringView("--help"), false, false,
     [](Parse &p, const QString &) {
         p.options.help = true;
         return QString();
     }},
    {QLatin1StringView("--version"), false, false,
     [](Parse &p, const QString &) {
         p.options.version = true;
         return QString();
     }},
};

const Option *findOption(const QString &name)
{
    for (const Option &option : cliOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

const RuleDescriptor *findRuleOption(const QString &name)
{
    for (const RuleDescriptor &rule : RuleRegistry()) {
        if (name == rule.option)
            return &rule;
    }
    return nullptr;
}

// An option that sets one value of a rule (--regex of --replace).
struct ValueOption
{
    const RuleDescriptor *rule = nullptr;
    qsizetype index = -1;
    const RuleParam *param = nullptr;
};

ValueOption findValueOption(const QString &name)
{
    for (const RuleDescriptor &rule : RuleRegistry()) {
        for (size_t i = 0; i < rule.params.size(); ++i) {
            if (!rule.params[i].option.isEmpty() && name == rule.params[i].option)
                return {&rule, qsizetype(i), &rule.params[i]};
        }
    }
    return {};
}

// The rules' values that keep a rule from running, said as the usage names the value.
QString ruleProblems(const RuleSettings &rules)
{
    for (const RuleSetting &setting : rules.entries()) {
        const RuleDescriptor *rule = FindRule(setting.id);
        if (!setting.on || !rule || !rule->check)
            continue;
        const RuleProblem problem = rule->check(setting.values);
        if (!problem)
            continue;
        const RuleParam &param = rule->params[size_t(std::max<qsizetype>(problem.param, 0))];
        const QString valueName = param.option.isEmpty() ? QString(param.name) : QString(param.option);
        return QString(rule->option) + QStringLiteral(": ") + RuleProblemText(Language::En, problem, valueName);
    }
    return {};
}

} // namespace

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error, const RuleSetReader &readSet)
{
    Parse parse{options, readSet};
    QList<ValueOption> valueOptions;
    bool folderGiven = false;
    bool onlyPositional = false;
    options.filter = DefaultFilter();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        if (onlyPositional || !looksLikeOption(arg)) {
            if (folderGiven) {
                error = QStringLiteral("more than one folder given: \"%1\"").arg(arg);
                return false;
            }
            options.folder = arg;
            folderGiven = true;
            continue;
        }
        if (arg == QLatin1StringView("--")) {
            onlyPositional = true;
            continue;
        }
        for (const ShortOption &alias : shortOptions) {
            if (arg == alias.shortName)
                arg = alias.longName;
        }
        // --name=value as well as --name value
        std::optional<QString> inlineValue;
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0 && arg.startsWith(QLatin1StringView("--"))) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        if (const RuleDescriptor *rule = findRuleOption(arg)) {
            // A rule's option switches it on with its values; given again, the last values count.
            // The values that have options of their own keep what those set.
            qsizetype wanted = 0;
            for (const RuleParam &param : rule->params)
                wanted += param.option.isEmpty() ? 1 : 0;
            QStringList values;
            if (inlineValue) {
                if (wanted == 0) {
                    error = QStringLiteral("%1 takes no value").arg(arg);
                    return false;
                }
                values.append(*inlineValue);
            }
            while (values.size() < wanted) {
                if (i + 1 >= arguments.size()) {
                    error = wanted == 1 ? QStringLiteral("%1 needs a value").arg(arg)
                                        : QStringLiteral("%1 needs %2 values").arg(arg).arg(wanted);
                    return false;
                }
                values.append(arguments.at(++i));
            }
            const RuleSetting *before = options.rules.find(rule->id);
            QStringList all = before ? before->values : InitialValues(*rule);
            for (qsizetype p = 0, given = 0; p < all.size(); ++p) {
                if (rule->params[size_t(p)].option.isEmpty())
                    all[p] = values.at(given++);
            }
            options.rules.set(rule->id, true, std::move(all));
            options.rulesGiven = true;
            continue;
        }
        if (const ValueOption valueOption = findValueOption(arg); valueOption.rule) {
            QString value = QStringLiteral("1");
            if (valueOption.param->kind == ParamKind::Flag) {
                if (inlineValue) {
                    error = QStringLiteral("%1 takes no value").arg(arg);
                    return false;
                }
            } else if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            options.rules.setValue(valueOption.rule->id, valueOption.index, value);
            valueOptions.append(valueOption);
            continue;
        }
        const Option *option = findOption(arg);
        if (!option) {
            error = QStringLiteral("unknown option %1 (a folder whose name starts with \"-\" goes after --)")
                        .arg(FileName::display(arguments.at(i)));
            return false;
        }
        QString value;
        if (option->takesValue && inlineValue) {
            value = *inlineValue;
        } else if (option->takesValue) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            value = arguments.at(++i);
        } else if (inlineValue) {
            error = QStringLiteral("%1 takes no value").arg(arg);
            return false;
        }
        error = option->apply(parse, value);
        if (!error.isEmpty())
            return false;
        options.rulesGiven = options.rulesGiven || option->choosesFiles;
    }
    // Undo and recovery replay what a batch recorded; rules given with them would be ignored, which
    // a person would not expect.
    if (options.rulesGiven && options.action != CliAction::Preview && options.action != CliAction::Rename) {
        error = QStringLiteral("--undo and --recover take no rule options and no --filter");
        return false;
    }
    // An option that only tunes a rule does nothing without the rule's own.
    for (const ValueOption &given : valueOptions) {
        if (!options.rules.isOn(given.rule->id)) {
            error = QStringLiteral("%1 goes with %2").arg(given.param->option, given.rule->option);
            return false;
        }
    }
    error = ruleProblems(options.rules);
    return error.isEmpty();
}
