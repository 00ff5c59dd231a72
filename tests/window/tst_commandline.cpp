#include "window/CommandLine.h"

#include <QTest>

class TstCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void folder_data();
    void folder();
};

void TstCommandLine::folder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    const QString program = QStringLiteral("velmora");
    QTest::newRow("nothing given") << QStringList{program} << QString();
    QTest::newRow("plain folder") << QStringList{program, QStringLiteral("/music/album")}
                                  << QStringLiteral("/music/album");
    QTest::newRow("quoted folder with a space")
        << QStringList{program, QStringLiteral("\"/music/my album\"")} << QStringLiteral("/music/my album");
    QTest::newRow("words joined by single spaces")
        << QStringList{program, QStringLiteral("/music/my"), QStringLiteral("album")}
        << QStringLiteral("/music/my album");
    QTest::newRow("every quote removed, inside too")
        << QStringList{program, QStringLiteral("\"/mu\"sic\"\"")} << QStringLiteral("/music");
    QTest::newRow("only quotes") << QStringList{program, QStringLiteral("\"\"")} << QString();
    QTest::newRow("spaces inside an argument kept")
        << QStringList{program, QStringLiteral("/a  b")} << QStringLiteral("/a  b");
}

void TstCommandLine::folder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(CommandLineFolder(arguments), folder);
}

QTEST_APPLESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
