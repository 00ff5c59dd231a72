// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliOptions.h"
#include "rules/RuleRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Checks that ParseCliOptions turns an argument list into rules, a folder and an action or refuses
// it with a telling message, and that the written help keeps up with the options. The parse rows
// hold an argument list with its outcome, and rules() builds the expected settings, which are
// compared as JSON. The other tests start from RuleRegistry(), so a rule added there has to appear
// in the usage text, the manual page and the shell completions too. They read CliUsage() and the
// source files as plain text; the tool itself is not run.
class TstCliOptions final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs parse() once for each row that parse_data() adds, pairing the two by the _data
    // suffix, so they have to be renamed together.
    void parse_data();
    void parse();
    void usageListsEveryRule();
    void usageGivesTheCompanionsDefault();
    void documentsEveryOption_data();
    void documentsEveryOption();
};

namespace {

// Splits on single spaces and drops empty parts, so it can produce neither an empty argument nor
// one with a space in it. Rows that need an empty argument of its own build the QStringList by
// hand.
QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// The rules as the command line should leave them.
QByteArray rules(std::initializer_list<std::pair<const char16_t *, QStringList>> on,
                 std::initializer_list<const char16_t *> off = {})
{
    RuleSettings settings;
    for (const auto &[id, values] : on)
        settings.set(id, true, values);
    // Switched off explicitly rather than left out, as the kept set in parse() does with
    // capitalise.
    for (const char16_t *id : off)
        settings.set(id, false);
    // The comparison relies on JSON that does not depend on the order of the set() calls: the kept
    // set in parse() turns capitalise off before it sets number, this helper after it.
    return settings.toJson();
}

} // namespace

void TstCliOptions::parse_data()
{
    QTest::addColumn<QStringList>("args");
    // A row with an error text leaves placeholders in the three columns after it, since parse()
    // returns before comparing them.
    QTest::addColumn<QString>("error"); // a piece of the message; empty when the line is taken
    QTest::addColumn<QByteArray>("rulesJson");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("action");

    const int preview = int(CliAction::Preview);
    QTest::newRow("nothing previews the current folder")
        << QStringList() << QString() << rules({}) << u"."_qs << preview;
    QTest::newRow("a count and a switch, in any order")
        << words("--underscores song --remove-start 3") << QString()
        << rules({{u"remove-start", {u"3"_qs}}, {u"underscores", {}}}) << u"song"_qs << preview;
    // Only the first = separates the option from its value: --prefix=a=b gives prefix the value
    // "a=b".
    QTest::newRow("a value after =, which may hold =")
        << words("--prefix=a=b") << QString() << rules({{u"prefix", {u"a=b"_qs}}}) << u"."_qs << preview;
    QTest::newRow("an empty value after = is a value")
        << QStringList{u"--suffix="_qs} << QString() << rules({{u"suffix", {QString()}}}) << u"."_qs << preview;
    // An option that needs a value takes the next argument whatever it starts with, so --x is
    // neither looked up as an option nor refused.
    QTest::newRow("a value that looks like an option is the value")
        << words("--prefix --x") << QString() << rules({{u"prefix", {u"--x"_qs}}}) << u"."_qs << preview;
    QTest::newRow("a rule given twice keeps its last value")
        << words("--remove-end 1 --remove-end 2") << QString() << rules({{u"remove-end", {u"2"_qs}}}) << u"."_qs
        << preview;
    // The options come in the reverse of the expected list, so the order on the command line must
    // not reach the result. Replace, number and tags have rows of their own.
    QTest::newRow("every rule at once, with --rename")
        << words("--rename --collapse-spaces --capitalise --dash-spaces --underscores --suffix s --prefix p "
                 "--remove-end 2 --remove-start 1")
        << QString()
        << rules({{u"remove-start", {u"1"_qs}},
                  {u"remove-end", {u"2"_qs}},
                  {u"prefix", {u"p"_qs}},
                  {u"suffix", {u"s"_qs}},
                  {u"underscores", {}},
                  {u"dash-spaces", {}},
                  {u"capitalise", {}},
                  {u"collapse-spaces", {}}})
        << u"."_qs << int(CliAction::Rename);
    QTest::newRow("a switch takes no value")
        << words("--underscores=1") << u"--underscores takes no value"_qs << QByteArray() << QString() << 0;
    // Nothing follows the option here, which is an error, while an = with nothing after it counts
    // as an empty value.
    QTest::newRow("a count needs its value")
        << words("--remove-end") << u"--remove-end needs a value"_qs << QByteArray() << QString() << 0;
    QTest::newRow("an unknown option is named")
        << words("--remove-middle 2") << u"unknown option --remove-middle"_qs << QByteArray() << QString() << 0;
    QTest::newRow("undo takes no rules") << words("--undo --capitalise") << u"take no rule options"_qs << QByteArray()
                                         << QString() << 0;
    QTest::newRow("recover names how") << words("--recover later") << u"\"finish\" or \"rollback\""_qs << QByteArray()
                                       << QString() << 0;
    QTest::newRow("rename and undo do not mix")
        << words("--rename --undo") << u"cannot be combined"_qs << QByteArray() << QString() << 0;
    QTest::newRow("a second folder") << words("a b") << u"more than one folder"_qs << QByteArray() << QString() << 0;

    // Options that tune a rule may come before or after it, and keep their values when the rule's
    // option is given again.
    QTest::newRow("replace takes two values, tuned before and after")
        << words("--regex --replace a(b) x\\1 --ignore-case") << QString()
        << rules({{u"replace", {u"a(b)"_qs, u"x\\1"_qs, u"1"_qs, u"1"_qs}}}) << u"."_qs << preview;
    // The four values of replace are the text to find, its replacement, then "1" or empty for
    // --regex and for --ignore-case. The second --replace changes only the first two, a and b to c
    // and d, and the "1" of --regex stays.
    QTest::newRow("replace given again keeps --regex")
        << words("--replace a b --regex --replace c d") << QString()
        << rules({{u"replace", {u"c"_qs, u"d"_qs, u"1"_qs, QString()}}}) << u"."_qs << preview;
    QTest::newRow("replace with an empty TO")
        << QStringList{u"--replace"_qs, u"_"_qs, QString()} << QString()
        << rules({{u"replace", {u"_"_qs, QString(), QString(), QString()}}}) << u"."_qs << preview;
    QTest::newRow("number with its separator by default")
        << words("--number 7") << QString() << rules({{u"number", {u"7"_qs, u" - "_qs}}}) << u"."_qs << preview;
    // The separator comes before the rule it tunes and has to survive until --number is read. The
    // row also shows that 0 is an accepted start.
    QTest::newRow("number with a separator of its own")
        << words("--number-sep=. --number 0") << QString() << rules({{u"number", {u"0"_qs, u"."_qs}}}) << u"."_qs
        << preview;
    QTest::newRow("replace needs both values")
        << words("--replace a") << u"--replace needs 2 values"_qs << QByteArray() << QString() << 0;
    // Another rule on the line does not help: a tuning option is refused unless its own rule is
    // given.
    QTest::newRow("--regex without --replace")
        << words("--regex --capitalise") << u"--regex goes with --replace"_qs << QByteArray() << QString() << 0;
    QTest::newRow("--number-sep without --number")
        << words("--number-sep x") << u"--number-sep goes with --number"_qs << QByteArray() << QString() << 0;
    QTest::newRow("a flag takes no value")
        << words("--replace a b --regex=1") << u"--regex takes no value"_qs << QByteArray() << QString() << 0;
    // Positions are counted from 1, and "(ab" has three characters, so character 4 is just past
    // its end, where the parenthesis is missed. As --regex comes after --replace, FROM can be
    // judged as an expression only once that later option has been read.
    QTest::newRow("an expression that does not compile says where")
        << words("--replace (ab x --regex")
        << u"--replace: FROM is not a valid regular expression: missing closing parenthesis at character 4"_qs
        << QByteArray() << QString() << 0;
    QTest::newRow("without --regex the same text is plain")
        << words("--replace (ab x") << QString() << rules({{u"replace", {u"(ab"_qs, u"x"_qs, QString(), QString()}}})
        << u"."_qs << preview;
    QTest::newRow("nothing to find") << QStringList{u"--replace"_qs, QString(), u"x"_qs}
                                     << u"--replace: FROM is empty"_qs << QByteArray() << QString() << 0;
    QTest::newRow("a start that is not a number")
        << words("--number 1a") << u"--number: START is not a whole number from 0 (character 2 is not a digit)"_qs
        << QByteArray() << QString() << 0;
    QTest::newRow("a negative start") << words("--number=-1") << u"START is not a whole number from 0"_qs
                                      << QByteArray() << QString() << 0;
    // Ten digits, one over the limit; the largest accepted length still fits a 32-bit integer.
    QTest::newRow("a start too long") << words("--number 1234567890") << u"START has more than 9 digits"_qs
                                      << QByteArray() << QString() << 0;

    // The kept set "tidy" replaces "_" with " " and numbers from 1, with capitals off.
    QTest::newRow("a kept set as it is") << words("--rules tidy") << QString()
                                         << rules({{u"replace", {u"_"_qs, u" "_qs, QString(), QString()}},
                                                   {u"number", {u"1"_qs, u" - "_qs}}},
                                                  {u"capitalise"})
                                         << u"."_qs << preview;
    // Only the start changes, from 1 to 9: the separator, the replacement and the switched-off
    // capitals stay as the kept set has them.
    QTest::newRow("options after a kept set add and override")
        << words("--rules tidy --number 9 --underscores") << QString()
        << rules({{u"replace", {u"_"_qs, u" "_qs, QString(), QString()}},
                  {u"underscores", {}},
                  {u"number", {u"9"_qs, u" - "_qs}}},
                 {u"capitalise"})
        << u"."_qs << preview;
    // The reverse order: --capitalise ends up off and the start 4 becomes 1, because the set is
    // applied at its place in the line.
    QTest::newRow("a kept set overrides what came before it")
        << words("--capitalise --number 4 --rules tidy") << QString()
        << rules({{u"replace", {u"_"_qs, u" "_qs, QString(), QString()}}, {u"number", {u"1"_qs, u" - "_qs}}},
                 {u"capitalise"})
        << u"."_qs << preview;
    // The text after "--rules: " comes from the lookup function in parse(), so this row also
    // checks that its message reaches the user.
    QTest::newRow("a set that is not kept")
        << words("--rules messy") << u"--rules: no rule set is called \"messy\""_qs << QByteArray() << QString() << 0;
    QTest::newRow("keeping needs a name") << QStringList{u"--save-rules"_qs, QString()}
                                          << u"--save-rules needs a name"_qs << QByteArray() << QString() << 0;
    QTest::newRow("undo takes no kept set")
        << words("--undo --rules tidy") << u"take no rule options"_qs << QByteArray() << QString() << 0;

    // Where a library is put in order is no rule: --save-rules keeps options.rules alone, which
    // holds no trace of it.
    QTest::newRow("the options of a library move are no rules")
        << words("--tags %artist%/%title% --to lib --companions= --keep-folders --subfolders") << QString()
        << rules({{u"tags", {u"%artist%/%title%"_qs}}}) << u"."_qs << preview;
    // The pattern has no "/", so it only renames files, and --to would have no folders to fill.
    QTest::newRow("--to without folders from the tags")
        << words("--tags %artist%-%title% --to lib") << u"--to goes with a --tags pattern that puts files in folders"_qs
        << QByteArray() << QString() << 0;
    QTest::newRow("--keep-folders without a pattern")
        << words("--subfolders --keep-folders") << u"--keep-folders goes with a --tags pattern"_qs << QByteArray()
        << QString() << 0;
    // Although --to is no rule, it is refused with the same message as the rule options.
    QTest::newRow("undo takes no --to") << words("--undo --to lib") << u"take no rule options"_qs << QByteArray()
                                        << QString() << 0;
}

void TstCliOptions::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(QByteArray, rulesJson);
    QFETCH(QString, folder);
    QFETCH(int, action);

    CliOptions options;
    QString message;
    // Stands in for the store of kept sets, so that no row depends on files of the user. It knows
    // "tidy" alone; for another name it fills the error and returns an empty optional.
    const bool ok = ParseCliOptions(args, options, message, [](const QString &name, QString &error) {
        std::optional<RuleSettings> set;
        if (name == u"tidy") {
            set.emplace();
            // Two of the four values are given here and none for number below, yet the rows expect
            // full lists: the settings have to supply the rest, such as "1" and " - " for number.
            set->set(u"replace", true, {u"_"_qs, u" "_qs});
            set->set(u"capitalise", false);
            set->set(u"number", true);
        } else {
            error = QStringLiteral("no rule set is called \"%1\"").arg(name);
        }
        return set;
    });
    if (!error.isEmpty()) {
        QVERIFY(!ok);
        // Only a piece of the message has to match, so its other wording may change freely.
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    QVERIFY2(ok, qPrintable(message));
    QCOMPARE(options.rules.toJson(), rulesJson);
    QCOMPARE(options.folder, folder);
    QCOMPARE(int(options.action), action);
}

void TstCliOptions::usageListsEveryRule()
{
    // Each rule's option and its values, at the start of a usage line, in the order the rules run.
    const QString usage = CliUsage();
    // indexOf() returns -1 for a line that is absent, which is not greater than this start, so one
    // comparison catches both a missing line and one out of order.
    qsizetype last = -1;
    for (const RuleDescriptor &rule : RuleRegistry()) {
        // The line break and the indent tie the match to the start of a usage line, so a mention
        // of the option in running text does not count.
        QString line = QStringLiteral("\n  ") + rule.option;
        for (const RuleParam &param : rule.params) {
            // A parameter without an option of its own is a value typed right after the rule's
            // option, so its name belongs on the same line.
            if (param.option.isEmpty())
                line += u' ' + param.name;
        }
        const qsizetype at = usage.indexOf(line);
        QVERIFY2(at > last, qPrintable(line));
        last = at;
        // The options that tune the rule follow it.
        for (const RuleParam &param : rule.params) {
            if (param.option.isEmpty())
                continue;
            const qsizetype tuned = usage.indexOf(QStringLiteral("\n  ") + param.option);
            QVERIFY2(tuned > last, qPrintable(param.option));
            // Moving the mark on makes the next rule's line come after this rule's tuning options
            // as well.
            last = tuned;
        }
    }
}

// The default the help states is the one the tool uses, and an option left out keeps it.
void TstCliOptions::usageGivesTheCompanionsDefault()
{
    QVERIFY(CliUsage().contains(u'"' + DefaultCompanions() + u'"'));
    CliOptions options;
    QString message;
    QVERIFY(ParseCliOptions(words("--tags %artist%/%title%"), options, message));
    QCOMPARE(options.companions, DefaultCompanions());
    // The same options object is parsed into again, so the empty value also has to replace the
    // default left there by the first call.
    QVERIFY(ParseCliOptions(QStringList{u"--tags=%artist%/%title%"_qs, u"--companions="_qs}, options, message));
    QCOMPARE(options.companions, QString());
}

void TstCliOptions::documentsEveryOption_data()
{
    QTest::addColumn<QString>("file");
    // How the file writes an option, as a regular expression: %1 is its name without "--",
    // escaped, and what follows it tells it from a longer option that starts the same way.
    QTest::addColumn<QString>("form");

    // The page writes each hyphen as \-, so a backslash after the name means a longer option:
    // \-\-number\-sep must not pass for --number.
    QTest::newRow("manual page") << u"dist/man/velmora-cli.1.in"_qs << u"\\\\-\\\\-%1(?![\\w\\\\])"_qs;
    QTest::newRow("bash completion") << u"dist/completions/velmora-cli.bash"_qs << u"--%1(?![\\w-])"_qs;
    // Here the character after the name has to be one of =, [ or }, which rules out --number
    // inside --number-sep.
    QTest::newRow("zsh completion") << u"dist/completions/_velmora-cli"_qs << u"--%1[=\\[}]"_qs;
    QTest::newRow("fish completion") << u"dist/completions/velmora-cli.fish"_qs << u"-l %1 "_qs;
}

void TstCliOptions::documentsEveryOption()
{
    QFETCH(QString, file);
    QFETCH(QString, form);
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/") + file);
    // The source path is fixed at build time, so a missing file is skipped rather than failed.
    if (!f.exists())
        QSKIP("the sources are not where the build put them (a build run elsewhere)");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // These names are joined with the options of the rules and of their parameters, so that both
    // kinds are looked for in the file.
    QStringList options = CliOptionNames();
    for (const RuleDescriptor &rule : RuleRegistry()) {
        options.append(rule.option);
        for (const RuleParam &param : rule.params) {
            if (!param.option.isEmpty())
                options.append(param.option);
        }
    }
    for (const QString &option : options) {
        QString name = option.mid(2);
        // Only the manual page's form starts with a backslash. Its inner hyphens are rewritten
        // before escape() runs, so that the added backslash is matched literally: number-sep
        // becomes number\-sep, then number\\\-sep in the expression.
        if (form.startsWith(u'\\'))
            name.replace(u'-', QStringLiteral("\\-"));
        const QRegularExpression written(form.arg(QRegularExpression::escape(name)));
        QVERIFY2(text.contains(written), qPrintable(file + QStringLiteral(" misses ") + option));
    }
}

// No application object is created; parsing strings and reading files do without one.
QTEST_APPLESS_MAIN(TstCliOptions)
#include "tst_clioptions.moc"
