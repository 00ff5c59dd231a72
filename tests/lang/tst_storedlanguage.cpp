// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/StoredLanguage.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks that the chosen language survives in a settings file and that the application name is
// derived from the program's path. The storage tests each work on an INI file in a temporary
// folder of their own, so they touch no real settings.
class TstStoredLanguage final : public QObject
{
    Q_OBJECT

private slots:
    void missingReadsEmpty();
    void writtenValueIsReadBackFromTheSameAddress();
    void applicationName_data();
    void applicationName();
};

void TstStoredLanguage::missingReadsEmpty()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    // QString treats null and empty as equal here, so either result passes.
    QCOMPARE(StoredLanguage(settings).read(), QString());
}

void TstStoredLanguage::writtenValueIsReadBackFromTheSameAddress()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    {
        // The inner scope matters: the destructor of QSettings writes pending changes to the file
        // before the second store opens it.
        QSettings settings(file, QSettings::IniFormat);
        StoredLanguage(settings).write(QStringLiteral("nl"));
    }
    // A fresh store on the same file: the value outlives the run, under section Options, key Lang.
    QSettings again(file, QSettings::IniFormat);
    // Reads past StoredLanguage, so a change of section or key fails even if read() and write()
    // still agree.
    QCOMPARE(again.value(QStringLiteral("Options/Lang")).toString(), QStringLiteral("nl"));
    QCOMPARE(StoredLanguage(again).read(), QStringLiteral("nl"));
}

void TstStoredLanguage::applicationName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("Linux program") << QStringLiteral("/usr/bin/velmora") << QStringLiteral("velmora");
    QTest::newRow("Windows program") << QStringLiteral("C:/Program Files/Velmora/velmora.exe")
                                     << QStringLiteral("velmora");
    // An empty path falls back to the same name.
    QTest::newRow("unknown program") << QString() << QStringLiteral("velmora");
}

void TstStoredLanguage::applicationName()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QCOMPARE(StoredLanguage::applicationName(program), name);
}

QTEST_APPLESS_MAIN(TstStoredLanguage)
#include "tst_storedlanguage.moc"
