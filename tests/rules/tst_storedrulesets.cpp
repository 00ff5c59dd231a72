// SPDX-License-Identifier: GPL-3.0-or-later
// Rule sets kept in a settings file: any name comes back as it was given, apart from every other,
// and a set the file no longer holds in a readable form is refused whole.

#include "rules/StoredRuleSets.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstStoredRuleSets final : public QObject
{
    Q_OBJECT

private slots:
    void namesKeptApart();
    void spoiltSetRefused_data();
    void spoiltSetRefused();
};

namespace {

RuleSettings someRules(const QString &text)
{
    RuleSettings rules;
    rules.set(u"prefix", true, {text});
    rules.set(u"capitalise", false);
    rules.set(u"number", true, {QStringLiteral("5")});
    return rules;
}

} // namespace

void TstStoredRuleSets::namesKeptApart()
{
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    StoredRuleSets sets(settings);
    // Names that differ only in letter case, and names a settings key would split or misread.
    const QStringList names{QStringLiteral("rock"),     QStringLiteral("Rock"),      QStringLiteral("a/b\\c"),
                            QStringLiteral(" spaced "), QStringLiteral("[General]"), QStringLiteral("日本語")};
    QString error;
    for (const QString &name : names)
        QVERIFY2(sets.write(name, someRules(name), error), qPrintable(error));
    QVERIFY(!sets.write(QString(), someRules(QString()), error));

    // Read back from the file by a second store, as the next run would.
    QSettings again(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    StoredRuleSets later(again);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    QCOMPARE(later.names(), expected);
    for (const QString &name : names) {
        const std::optional<RuleSettings> read = later.read(name, error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, someRules(name));
    }

    // Writing a name again replaces its set; removing it leaves the others.
    QVERIFY(later.write(QStringLiteral("rock"), RuleSettings(), error));
    QCOMPARE(*later.read(QStringLiteral("rock"), error), RuleSettings());
    QVERIFY(later.remove(QStringLiteral("rock")));
    QVERIFY(!later.remove(QStringLiteral("rock")));
    QVERIFY(!later.read(QStringLiteral("rock"), error));
    QCOMPARE(error, QStringLiteral("no rule set is called \"rock\""));
    QVERIFY(later.read(QStringLiteral("Rock"), error));
}

void TstStoredRuleSets::spoiltSetRefused_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QVariant(QStringLiteral("[{\"rule\":")) << QStringLiteral("not readable at byte");
    QTest::newRow("an unknown rule after a good one")
        << QVariant(QStringLiteral(R"([{"rule":"prefix","on":true,"values":["x"]},{"rule":"shout","on":true}])"))
        << QStringLiteral("no rule is called \"shout\"");
    QTest::newRow("a value that is not text")
        << QVariant(QStringLiteral(R"([{"rule":"prefix","on":true,"values":[3]}])")) << QStringLiteral("is not text");
    QTest::newRow("a list where text belongs")
        << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}) << QStringLiteral("it is not text");
}

void TstStoredRuleSets::spoiltSetRefused()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    StoredRuleSets sets(settings);
    QString error;
    QVERIFY(sets.write(QStringLiteral("mine"), someRules(QStringLiteral("x")), error));
    // The key as the store makes it: the name's UTF-8 in hexadecimal.
    settings.setValue(QStringLiteral("RuleSets/set-6d696e65"), stored);

    QVERIFY(!sets.read(QStringLiteral("mine"), error));
    QVERIFY2(error.startsWith(QStringLiteral("the rule set \"mine\" cannot be read: ")) && error.contains(reason),
             qPrintable(error));
    QCOMPARE(sets.names(), QStringList{QStringLiteral("mine")});
}

QTEST_GUILESS_MAIN(TstStoredRuleSets)
#include "tst_storedrulesets.moc"
