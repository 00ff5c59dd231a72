// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliOptions.h"

#include "files/FileName.h"
#include "files/ListFiles.h"

#include <algorithm>
#include <iterator>

QString CliUsage()
{
    return QStringLiteral(
        "Usage: velmora-cli [OPTIONS] [FOLDER]\n"
        "Previews new names for the music files in FOLDER (default: the current folder), and renames\n"
        "them with --rename.\n"
        "\n"
        "  --filter PATTERNS     patterns separated by \";\" (default \"*.mp3;*.ogg;*.wma\";\n"
        "                        an empty value means the default)\n"
        "  --remove-start COUNT  remove COUNT characters at the start of the name\n"
        "  --remove-end COUNT    remove COUNT characters at the end of the title\n"
        "  --prefix TEXT         add TEXT at the start of the name\n"
        "  --suffix TEXT         add TEXT at the end of the title\n"
        "  --underscores         change underscores to spaces\n"
        "  --dash-spaces         put spaces around the first dash\n"
        "  --capitalise          a capital at the start of each word\n"
        "  --collapse-spaces     remove double spaces\n"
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

// The options that choose rules or files, which undo and recovery do not take.
constexpr QLatin1StringView ruleOptions[] = {
    QLatin1StringView("--filter"),      QLatin1StringView("--remove-start"), QLatin1StringView("--remove-end"),
    QLatin1StringView("--prefix"),      QLatin1StringView("--suffix"),       QLatin1StringView("--underscores"),
    QLatin1StringView("--dash-spaces"), QLatin1StringView("--capitalise"),   QLatin1StringView("--collapse-spaces"),
};

// An option is anything after a dash but the dash alone, which by custom names no option.
bool looksLikeOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(u'-');
}

} // namespace

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    bool folderGiven = false;
    bool actionGiven = false;
    auto setAction = [&](CliAction action, const QString &name) {
        if (actionGiven && options.action != action) {
            error = QStringLiteral("%1 cannot be combined with --rename, --undo or --recover").arg(name);
            return false;
        }
        options.action = action;
        actionGiven = true;
        return true;
    };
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
        QString inlineValue;
        bool hasInlineValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0 && arg.startsWith(QLatin1StringView("--"))) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
            hasInlineValue = true;
        }
        auto takeValue = [&](QString &into) {
            if (hasInlineValue) {
                into = inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            into = arguments.at(++i);
            return true;
        };
        auto flag = [&](bool &into) {
            if (hasInlineValue) {
                error = QStringLiteral("%1 takes no value").arg(arg);
                return false;
            }
            into = true;
            return true;
        };
        RuleSettings &r = options.rules;
        bool ok = true;
        if (arg == QLatin1StringView("--filter")) {
            ok = takeValue(options.filter);
            if (ok && options.filter.isEmpty())
                options.filter = DefaultFilter();
        } else if (arg == QLatin1StringView("--remove-start")) {
            ok = takeValue(r.leadingCount);
            r.removeLeading = true;
        } else if (arg == QLatin1StringView("--remove-end")) {
            ok = takeValue(r.trailingCount);
            r.removeTrailing = true;
        } else if (arg == QLatin1StringView("--prefix")) {
            ok = takeValue(r.prefixText);
            r.addPrefix = true;
        } else if (arg == QLatin1StringView("--suffix")) {
            ok = takeValue(r.suffixText);
            r.addSuffix = true;
        } else if (arg == QLatin1StringView("--underscores")) {
            ok = flag(r.underscoresToSpaces);
        } else if (arg == QLatin1StringView("--dash-spaces")) {
            ok = flag(r.spaceAroundDash);
        } else if (arg == QLatin1StringView("--capitalise")) {
            ok = flag(r.capitaliseWords);
        } else if (arg == QLatin1StringView("--collapse-spaces")) {
            ok = flag(r.collapseDoubleSpaces);
        } else if (arg == QLatin1StringView("--rename")) {
            bool on = false;
            ok = flag(on) && setAction(CliAction::Rename, arg);
        } else if (arg == QLatin1StringView("--undo")) {
            bool on = false;
            ok = flag(on) && setAction(CliAction::Undo, arg);
        } else if (arg == QLatin1StringView("--recover")) {
            QString how;
            ok = takeValue(how);
            if (ok && how == QLatin1StringView("finish")) {
                ok = setAction(CliAction::RecoverFinish, arg);
            } else if (ok && how == QLatin1StringView("rollback")) {
                ok = setAction(CliAction::RecoverRollback, arg);
            } else if (ok) {
                error = QStringLiteral("--recover takes \"finish\" or \"rollback\", not \"%1\"").arg(how);
                ok = false;
            }
        } else if (arg == QLatin1StringView("--json")) {
            ok = flag(options.json);
        } else if (arg == QLatin1StringView("--help")) {
            ok = flag(options.help);
        } else if (arg == QLatin1StringView("--version")) {
            ok = flag(options.version);
        } else {
            error = QStringLiteral("unknown option %1 (a folder whose name starts with \"-\" goes after --)")
                        .arg(FileName::display(arguments.at(i)));
            return false;
        }
        if (!ok)
            return false;
        if (std::find(std::begin(ruleOptions), std::end(ruleOptions), arg) != std::end(ruleOptions))
            options.rulesGiven = true;
    }
    // Undo and recovery replay what a batch recorded; rules given with them would be ignored, which
    // a person would not expect.
    if (options.rulesGiven && options.action != CliAction::Preview && options.action != CliAction::Rename) {
        error = QStringLiteral("--undo and --recover take no rule options and no --filter");
        return false;
    }
    return true;
}
