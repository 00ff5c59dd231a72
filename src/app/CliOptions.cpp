// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliOptions.h"

#include "files/FileName.h"
#include "files/ListFiles.h"
#include "lang/RuleProblemText.h"
#include "rules/RuleList.h"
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

// An option that only means something where files are put in folders: the first given is named if
// they are not.
QString libraryOption(Parse &p, QLatin1StringView name)
{
    if (p.options.libraryOption.isEmpty())
        p.options.libraryOption = name;
    return {};
}

// Where the usage shows an option: the filter comes before the rules, as it chooses the files they
// work on; the rest after them.
enum class Shown { BeforeRules, AfterRules };

// Every option that is not a rule's: the parser and the usage text both read this table, so an
// option cannot be taken without being shown, or shown without being taken.
struct Option
{
    QLatin1StringView name;
    QLatin1StringView value; // the value's name in the usage; empty: it takes none
    bool choosesFiles;       // it chooses the files or their names, which undo and recovery do not take
    Shown shown;
    QLatin1StringView help;
    Apply apply;
};

constexpr Option cliOptions[] = {
    {QLatin1StringView("--filter"), QLatin1StringView("PATTERNS"), true, Shown::BeforeRules,
     QLatin1StringView("patterns separated by \";\" (default \"*.mp3;*.ogg;*.wma\"; an empty value means the "
                       "default)"),
     [](Parse &p, const QString &v) {
         p.options.filter = v.isEmpty() ? DefaultFilter() : v;
         return QString();
     }},
    {QLatin1StringView("--subfolders"),
     {},
     false,
     Shown::BeforeRules,
     QLatin1StringView("list the matching files in FOLDER and in every folder under it (links to folders, other "
                       "mounts and hidden folders are not entered); each file is shown by its path from FOLDER; "
                       "with --undo or --recover, the batch that moved files across the folders under FOLDER"),
     [](Parse &p, const QString &) {
         p.options.subfolders = true;
         return QString();
     }},
    {QLatin1StringView("--to"), QLatin1StringView("DIR"), true, Shown::AfterRules,
     QLatin1StringView("make the folders of the --tags pattern under DIR instead of FOLDER; DIR must be a folder "
                       "on FOLDER's mount, as nothing is ever copied"),
     [](Parse &p, const QString &dir) {
         if (dir.isEmpty())
             return QStringLiteral("--to needs a folder");
         p.options.to = dir;
         return libraryOption(p, QLatin1StringView("--to"));
     }},
    {QLatin1StringView("--companions"), QLatin1StringView("PATTERNS"), true, Shown::AfterRules,
     QLatin1StringView("the files that go with the music, separated by \";\" (default \"*.jpg;*.jpeg;*.png;*.gif;"
                       "*.webp;*.cue;*.log;*.nfo;*.txt;*.m3u;*.m3u8\"; an empty value means none): one follows when "
                       "all the music in its folder and under it goes to one folder, and keeps its name"),
     [](Parse &p, const QString &patterns) {
         p.options.companions = patterns;
         return libraryOption(p, QLatin1StringView("--companions"));
     }},
    {QLatin1StringView("--keep-folders"),
     {},
     true,
     Shown::AfterRules,
     QLatin1StringView("keep the folders that the moves leave empty (otherwise they are removed; never FOLDER or "
                       "DIR, nor a folder that still holds anything)"),
     [](Parse &p, const QString &) {
         p.options.keepFolders = true;
         return libraryOption(p, QLatin1StringView("--keep-folders"));
     }},
    // A kept set of rules, as if its options were given here: options after it add to it or
    // override it.
    {QLatin1StringView("--rules"), QLatin1StringView("NAME"), true, Shown::AfterRules,
     QLatin1StringView("start from the rule set kept as NAME; the rule options after it add to it or override it"),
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
    {QLatin1StringView("--save-rules"), QLatin1StringView("NAME"), false, Shown::AfterRules,
     QLatin1StringView("keep the rules of this command line as NAME (the window offers them too)"),
     [](Parse &p, const QString &name) {
         if (name.isEmpty())
             return QStringLiteral("--save-rules needs a name");
         p.options.saveRules = name;
         return QString();
     }},
    {QLatin1StringView("--rename"),
     {},
     false,
     Shown::AfterRules,
     QLatin1StringView("rename the listed files on disk (without it, the tool previews and changes nothing)"),
     [](Parse &p, const QString &) { return setAction(p, CliAction::Rename, QLatin1StringView("--rename")); }},
    {QLatin1StringView("--undo"),
     {},
     false,
     Shown::AfterRules,
     QLatin1StringView("undo the last rename batch made in FOLDER (by the window or this tool)"),
     [](Parse &p, const QString &) { return setAction(p, CliAction::Undo, QLatin1StringView("--undo")); }},
    {QLatin1StringView("--recover"), QLatin1StringView("finish|rollback"), false, Shown::AfterRules,
     QLatin1StringView("complete, or reverse, an unfinished batch in FOLDER (one cut short by a crash)"),
     [](Parse &p, const QString &how) {
         if (how == QLatin1StringView("finish"))
             return setAction(p, CliAction::RecoverFinish, QLatin1StringView("--recover"));
         if (how == QLatin1StringView("rollback"))
             return setAction(p, CliAction::RecoverRollback, QLatin1StringView("--recover"));
         return QStringLiteral("--recover takes \"finish\" or \"rollback\", not \"%1\"").arg(how);
     }},
    {QLatin1StringView("--json"),
     {},
     false,
     Shown::AfterRules,
     QLatin1StringView("print one JSON document instead of text"),
     [](Parse &p, const QString &) {
         p.options.json = true;
         return QString();
     }},
    {QLatin1StringView("--help"),
     {},
     false,
     Shown::AfterRules,
     QLatin1StringView("show this help"),
     [](Parse &p, const QString &) {
         p.options.help = true;
         return QString();
     }},
    {QLatin1StringView("--version"),
     {},
     false,
     Shown::AfterRules,
     QLatin1StringView("show the program's version"),
     [](Parse &p, const QString &) {
         p.options.version = true;
         return QString();
     }},
};

void addOptionLines(QString &usage, Shown shown)
{
    for (const Option &option : cliOptions) {
        if (option.shown != shown)
            continue;
        QString spelled = option.name;
        for (const ShortOption &alias : shortOptions) {
            if (alias.longName == option.name)
                spelled = alias.shortName + QStringLiteral(", ") + spelled;
        }
        if (!option.value.isEmpty())
            spelled += u' ' + option.value;
        addUsageLine(usage, spelled, option.help);
    }
}

} // namespace

QString CliUsage()
{
    QString usage =
        QStringLiteral("Usage: velmora-cli [OPTIONS] [FOLDER]\n"
                       "Previews new names for the music files in FOLDER (default: the current folder), and renames\n"
                       "them with --rename.\n"
                       "\n");
    addOptionLines(usage, Shown::BeforeRules);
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
    addOptionLines(usage, Shown::AfterRules);
    usage += QStringLiteral(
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

QStringList CliOptionNames()
{
    QStringList names;
    for (const Option &option : cliOptions)
        names.append(option.name);
    return names;
}

namespace {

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

// The arguments read one at a time: an option, its value (given after "=" or as the next
// argument), and what is left.
class Arguments
{
public:
    explicit Arguments(const QStringList &arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_next >= m_arguments.size(); }
    const QString &take() { return m_arguments.at(m_next++); }
    // The value of the option just taken, or an error said in `error`.
    bool value(const QString &option, const std::optional<QString> &inlineValue, QString &value, QString &error)
    {
        if (inlineValue) {
            value = *inlineValue;
            return true;
        }
        if (atEnd()) {
            error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        value = take();
        return true;
    }

private:
    const QStringList &m_arguments;
    qsizetype m_next = 0;
};

// A rule's option switches it on with its values; given again, the last values count. The values
// that have options of their own keep what those set.
bool applyRuleOption(const RuleDescriptor &rule, const QString &arg, const std::optional<QString> &inlineValue,
                     Arguments &args, CliOptions &options, QString &error)
{
    qsizetype wanted = 0;
    for (const RuleParam &param : rule.params)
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
        if (args.atEnd()) {
            error = wanted == 1 ? QStringLiteral("%1 needs a value").arg(arg)
                                : QStringLiteral("%1 needs %2 values").arg(arg).arg(wanted);
            return false;
        }
        values.append(args.take());
    }
    const RuleSetting *before = options.rules.find(rule.id);
    QStringList all = before ? before->values : InitialValues(rule);
    for (qsizetype p = 0, given = 0; p < all.size(); ++p) {
        if (rule.params[size_t(p)].option.isEmpty())
            all[p] = values.at(given++);
    }
    options.rules.set(rule.id, true, std::move(all));
    options.rulesGiven = true;
    return true;
}

// An option that tunes one value of a rule: a flag takes no value and sets "1".
bool applyValueOption(const ValueOption &given, const QString &arg, const std::optional<QString> &inlineValue,
                      Arguments &args, CliOptions &options, QString &error)
{
    QString value = QStringLiteral("1");
    if (given.param->kind == ParamKind::Flag) {
        if (inlineValue) {
            error = QStringLiteral("%1 takes no value").arg(arg);
            return false;
        }
    } else if (!args.value(arg, inlineValue, value, error)) {
        return false;
    }
    options.rules.setValue(given.rule->id, given.index, value);
    return true;
}

bool applyOption(const Option &option, const QString &arg, const std::optional<QString> &inlineValue, Arguments &args,
                 Parse &parse, QString &error)
{
    QString value;
    if (!option.value.isEmpty()) {
        if (!args.value(arg, inlineValue, value, error))
            return false;
    } else if (inlineValue) {
        error = QStringLiteral("%1 takes no value").arg(arg);
        return false;
    }
    error = option.apply(parse, value);
    parse.options.rulesGiven = parse.options.rulesGiven || option.choosesFiles;
    return error.isEmpty();
}

// What the options say together, once all are read.
QString combinationProblem(const CliOptions &options, const QList<ValueOption> &valueOptions)
{
    // Undo and recovery replay what a batch recorded; rules given with them would be ignored, which
    // a person would not expect.
    if (options.rulesGiven && options.action != CliAction::Preview && options.action != CliAction::Rename)
        return QStringLiteral("--undo and --recover take no rule options, no --filter and none of "
                              "--to, --companions and --keep-folders");
    // A batch across folders is journaled where its files are put in folders by their tags; renaming
    // in each folder on its own across a tree is not journaled as one batch yet, and no file moves
    // without its journal.
    if (options.subfolders && options.action == CliAction::Rename && !RuleList(options.rules).makesFolders())
        return QStringLiteral("--subfolders renames only with a --tags pattern that puts files in folders, for now: "
                              "rename in each folder on its own");
    // Without folders from the tags, no file changes folders: the options for that would do nothing,
    // which a person would not expect.
    if (!options.libraryOption.isEmpty() && !RuleList(options.rules).makesFolders())
        return QStringLiteral("%1 goes with a --tags pattern that puts files in folders (a \"/\" in its own text)")
            .arg(options.libraryOption);
    // An option that only tunes a rule does nothing without the rule's own.
    for (const ValueOption &given : valueOptions) {
        if (!options.rules.isOn(given.rule->id))
            return QStringLiteral("%1 goes with %2").arg(given.param->option, given.rule->option);
    }
    return ruleProblems(options.rules);
}

} // namespace

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error, const RuleSetReader &readSet)
{
    Parse parse{options, readSet};
    QList<ValueOption> valueOptions;
    bool folderGiven = false;
    bool onlyPositional = false;
    options.filter = DefaultFilter();
    Arguments args(arguments);
    while (!args.atEnd()) {
        const QString &given = args.take();
        QString arg = given;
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
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0 && arg.startsWith(QLatin1StringView("--"))) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        bool applied = false;
        if (const RuleDescriptor *rule = findRuleOption(arg)) {
            applied = applyRuleOption(*rule, arg, inlineValue, args, options, error);
        } else if (const ValueOption valueOption = findValueOption(arg); valueOption.rule) {
            applied = applyValueOption(valueOption, arg, inlineValue, args, options, error);
            valueOptions.append(valueOption);
        } else if (const Option *option = findOption(arg)) {
            applied = applyOption(*option, arg, inlineValue, args, parse, error);
        } else {
            error = QStringLiteral("unknown option %1 (a folder whose name starts with \"-\" goes after --)")
                        .arg(FileName::display(given));
        }
        if (!applied)
            return false;
    }
    error = combinationProblem(options, valueOptions);
    return error.isEmpty();
}
