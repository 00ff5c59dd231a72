// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleList.h"
#include "rules/RuleRegistry.h"
#include "rules/RuleSettings.h"

#include <QTest>

class TstRuleSettings final : public QObject
{
    Q_OBJECT

private slots:
    void storedFormReadsBack();
    void storedFormRefused_data();
    void storedFormRefused();
    void registryIsWhole();
};

void TstRuleSettings::storedFormReadsBack()
{
    // Off rules keep their values, as the window's fields keep their text; the order is the
    // order the rules run, whatever order they were set in.
    RuleSettings settings;
    settings.set(u"collapse-spaces", true);
    settings.set(u"prefix", false, {QStringLiteral("x \"y\" \\ é")});
    settings.set(u"remove-start", true, {QStringLiteral("2")});
    QCOMPARE(settings.entries().first().id, QStringLiteral("remove-start"));

    QString error;
    const std::optional<RuleSettings> back = RuleSettings::fromJson(settings.toJson(), error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, settings);
    QCOMPARE(RuleList(*back).newName(QStringLiteral("abc  d"), RuleContext{}), QStringLiteral("c d"));
}

void TstRuleSettings::storedFormRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("not JSON") << QByteArray("[{\"rule\":") << u"not readable"_qs;
    QTest::newRow("not a list") << QByteArray("{\"rule\":\"prefix\"}") << u"not a list"_qs;
    QTest::newRow("a rule no longer known")
        << QByteArray(R"([{"rule":"prefix","on":true,"values":["a"]},{"rule":"reverse","on":true}])")
        << u"\"reverse\""_qs;
    QTest::newRow("a rule given twice")
        << QByteArray(R"([{"rule":"prefix","on":true,"values":["a"]},{"rule":"prefix","on":false}])") << u"twice"_qs;
    QTest::newRow("on is not true or false") << QByteArray(R"([{"rule":"prefix","on":"yes"}])") << u"rule 1"_qs;
    QTest::newRow("a value that is not text")
        << QByteArray(R"([{"rule":"remove-start","on":true,"values":[3]}])") << u"not text"_qs;
    QTest::newRow("more values than the rule takes")
        << QByteArray(R"([{"rule":"underscores","on":true,"values":["a"]}])") << u"takes 0 values"_qs;
    QTest::newRow("an entry that is not an object")
        << QByteArray(R"([{"rule":"prefix","on":true},"capitalise"])") << u"rule 2"_qs;
}

void TstRuleSettings::storedFormRefused()
{
    // Whatever was stored is outside input: the whole of it is refused, with the reason, and
    // nothing of it is taken.
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!RuleSettings::fromJson(json, message));
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TstRuleSettings::registryIsWhole()
{
    // Ids and options are what stored settings and scripts name: each is unique, and each rule
    // can be made from empty values.
    QStringList ids;
    QStringList options;
    for (const RuleDescriptor &rule : RuleRegistry()) {
        QVERIFY2(!ids.contains(rule.id.toString()), qPrintable(rule.id.toString()));
        QVERIFY2(!options.contains(QString(rule.option)), qPrintable(QString(rule.option)));
        QVERIFY(rule.option.startsWith(QLatin1StringView("--")));
        ids.append(rule.id.toString());
        options.append(rule.option);
        QVERIFY(rule.make(QStringList(qsizetype(rule.params.size()), QString())));
    }
}

QTEST_APPLESS_MAIN(TstRuleSettings)
#include "tst_rulesettings.moc"
