// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real FrmMain on temporary folders, with the settings and the rename journals kept in
// a temporary folder of their own and every dialog answered in advance.

#include "PresetDialogs.h"
#include "WindowFixture.h"

#include "window/ClickableLabel.h"
#include "window/CommandLine.h"
#include "window/Contrast.h"
#include "window/DriveBox.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMain.h"
#include "window/FrmMenu.h"
#include "window/Places.h"
#include "window/QuitSignals.h"
#include "window/RulesPanel.h"
#include "window/Twips.h"

#include "files/FileName.h"
#include "files/rename/CrashSeam.h"
#include "files/rename/Journal.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <csignal>

#include <memory>

#ifdef Q_OS_WIN
#include "RenameTestFiles.h" // forgetJournals
#endif
#ifdef Q_OS_LINUX
#include "RenameTestUtil.h" // runTraced: the command-line tool killed at an exact system call
#endif

// The form in each language, for screen readers, and on a dark palette.
class TstFrmLanguage final : public QObject
{
    Q_OBJECT

private slots:
    void languageMenuSwitchesAndStores();
    void accessibleTexts_data();
    void accessibleTexts();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void storedLanguage_data();
    void storedLanguage();
    void designTimeTexts_data();
    void designTimeTexts();
    void disguisedNamesShownIsolated();
    void coloursReadOnThePalette_data();
    void coloursReadOnThePalette();
};

void TstFrmLanguage::languageMenuSwitchesAndStores()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QCOMPARE(w.stored(), QStringLiteral("en"));

    QTest::mouseClick(w.cmdTaal(), Qt::LeftButton);
    QMenu *menu = w.frm->frmMenu()->MenuTaal;
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 2); // English and Dutch; no French item
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    menu->hide();

    QCOMPARE(w.cmdConvertFiles()->text(), QStringLiteral("Converteer"));
    QCOMPARE(w.lblFileType()->text(), QStringLiteral("Extentie(s):"));
    QCOMPARE(w.frm->frmMenu()->mnuSelectie.at(2)->text(), QStringLiteral("Omdraaien"));
    QCOMPARE(w.control<QLabel>("lblVersion")->text(), QStringLiteral("versie 1.1 rev 0002"));
    QCOMPARE(w.stored(), QStringLiteral("nl"));
    // Neither the caption nor the filter's tooltip changes with the language.
    QCOMPARE(w.frm->windowTitle(), QStringLiteral("Velmora"));
    QVERIFY(w.Filter()->toolTip().startsWith(QStringLiteral("Je mag meerdere extenties")));

    // The next start shows Dutch.
    w.open();
    w.load(w.home.path());
    QCOMPARE(w.cmdClose()->text(), QStringLiteral("Sluiten"));

    w.frm->frmMenu()->mnuTaal.at(0)->trigger();
    QCOMPARE(w.cmdClose()->text(), QStringLiteral("Close"));
    QCOMPARE(w.frm->frmMenu()->mnuTaal.at(1)->text(), QStringLiteral("Dutch"));
    QCOMPARE(w.stored(), QStringLiteral("en"));

    // An unknown code, even one that differs only in case, changes nothing and stores nothing.
    w.frm->Taal(QStringLiteral("NL"));
    QCOMPARE(w.cmdClose()->text(), QStringLiteral("Close"));
    QCOMPARE(w.stored(), QStringLiteral("en"));
}

void TstFrmLanguage::accessibleTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("switchTo"); // the item of the language menu chosen afterwards
    QTest::newRow("English, then Dutch") << QStringLiteral("en") << 1;
    QTest::newRow("Dutch, then English") << QStringLiteral("nl") << 0;
}

void TstFrmLanguage::accessibleTexts()
{
    QFETCH(QString, stored);
    QFETCH(int, switchTo);
    Window w(stored);
    w.load(w.home.path());
    w.frm->show();

    // What a screen reader is told of every control the keyboard can reach, by objectName.
    auto spoken = [&w] {
        QHash<QString, std::pair<QString, QString>> texts;
        const QList<QWidget *> widgets = w.frm->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (widget->focusPolicy() == Qt::NoFocus || widget->window() != w.frm.get() ||
                !widget->isVisibleTo(w.frm.get()))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            if (!iface)
                return decltype(texts){};
            texts.insert(widget->objectName(), {iface->text(QAccessible::Name), iface->text(QAccessible::Description)});
        }
        return texts;
    };
    const auto before = spoken();
    for (const char *control : {"Drive", "Dir1", "Filter", "List", "Names", "cmdConvert", "AantTekensPre", "TekstPost",
                                "ChkRemDblSpaces", "cmdUndo"})
        QVERIFY2(before.contains(QString::fromLatin1(control)), control);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(!it.key().isEmpty(), "every control that takes the focus is one of the window's own");
        QVERIFY2(!it->first.isEmpty(), qPrintable(it.key() + u": no name"_qs));
        QVERIFY2(!it->second.isEmpty(), qPrintable(it.key() + u": no description"_qs));
    }
    // The drive box says what it is, not only which drive it shows.
    QVERIFY2(!before.value(u"Drive"_qs).first.contains(w.Drive()->currentText()),
             qPrintable(before.value(u"Drive"_qs).first + u" / "_qs + w.Drive()->currentText()));
    // The label names the field beside it.
    QCOMPARE(w.lblFileType()->buddy(), w.Filter());
    const auto labels = QAccessible::queryAccessibleInterface(w.Filter())->relations(QAccessible::Label);
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [&w](const auto &relation) { return relation.first->object() == w.lblFileType(); }));

    // Another language renews every name and description.
    w.frm->frmMenu()->mnuTaal.at(switchTo)->trigger();
    const auto after = spoken();
    QCOMPARE(after.keys(), before.keys());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        QVERIFY2(!it->first.isEmpty() && it->first != before.value(it.key()).first,
                 qPrintable(it.key() + u": name "_qs + it->first));
        QVERIFY2(!it->second.isEmpty() && it->second != before.value(it.key()).second,
                 qPrintable(it.key() + u": description "_qs + it->second));
    }
}

void TstFrmLanguage::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dutch");
    QTest::newRow("English") << QStringLiteral("en") << false;
    QTest::newRow("Dutch") << QStringLiteral("nl") << true;
    QTest::newRow("French shows Dutch beyond its own captions, and so does Qt") << QStringLiteral("fr") << true;
    QTest::newRow("an unknown code keeps the Dutch design texts, Qt's as well") << QStringLiteral("de") << true;
}

void TstFrmLanguage::qtTextsFollowTheLanguage()
{
    QFETCH(QString, stored);
    QFETCH(bool, dutch);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + u"/qtbase_nl.qm"_qs))
        QSKIP(qPrintable(u"Qt's Dutch translation is not installed in "_qs + translations +
                         u" (Debian package qt6-translations-l10n)"_qs));
    // Qt's own texts: a button of a message box, and a standard button.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    auto standardCancel = [] {
        const QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    const QString englishCancel = QStringLiteral("Cancel");
    const QString dutchCancel = QStringLiteral("Annuleren");

    Window w(stored);
    w.load(w.home.path());
    QCOMPARE(cancel(), dutch ? dutchCancel : englishCancel);
    QCOMPARE(standardCancel().remove(u'&'), dutch ? dutchCancel : englishCancel);

    // The language command switches Qt's texts with the window's own.
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    QCOMPARE(cancel(), dutchCancel);
    w.frm->frmMenu()->mnuTaal.at(0)->trigger();
    QCOMPARE(cancel(), englishCancel);
    QCOMPARE(standardCancel().remove(u'&'), englishCancel);
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    QCOMPARE(cancel(), dutchCancel);
    // The translation goes with the window.
    w.frm.reset();
    QCOMPARE(cancel(), englishCancel);
}

void TstFrmLanguage::storedLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("removeAtStart");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("menuAll");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("fr: French first three, Dutch for the rest")
        << QStringLiteral("fr") << QStringLiteral("Suffixe(s):")
        << QStringLiteral("Essuyes le nombre signes sur le commencement:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie 1.1 rev 0002") << QStringLiteral("fr");
    QTest::newRow("EN: wrong case keeps the Dutch design texts")
        << QStringLiteral("EN") << QStringLiteral("Extentie(s):")
        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie #.# rev ####") << QStringLiteral("EN");
    QTest::newRow("de: unknown code keeps the Dutch design texts")
        << QStringLiteral("de") << QStringLiteral("Extentie(s):")
        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie #.# rev ####") << QStringLiteral("de");
    QTest::newRow("empty value reads as English")
        << QString(u""_qs) << QStringLiteral("Extentions:")
        << QStringLiteral("Remove number of characters at the beginning:") << QStringLiteral("Example")
        << QStringLiteral("All") << QStringLiteral("version 1.1 rev 0002") << QStringLiteral("en");
    QTest::newRow("nl") << QStringLiteral("nl") << QStringLiteral("Extentie(s):")
                        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
                        << QStringLiteral("Alles") << QStringLiteral("versie 1.1 rev 0002") << QStringLiteral("nl");
}

void TstFrmLanguage::storedLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, fileType);
    QFETCH(QString, removeAtStart);
    QFETCH(QString, preview);
    QFETCH(QString, menuAll);
    QFETCH(QString, version);
    QFETCH(QString, storedAfter);
    Window w(stored);
    w.load(w.home.path());
    QCOMPARE(w.lblFileType()->text(), fileType);
    QCOMPARE(w.box("ChkVerwijderPre")->text(), removeAtStart);
    QCOMPARE(w.cmdConvert()->text(), preview);
    QCOMPARE(w.frm->frmMenu()->mnuSelectie.at(0)->text(), menuAll);
    QCOMPARE(w.control<QLabel>("lblVersion")->text(), version);
    QCOMPARE(w.stored(), storedAfter);
}

// Before Taal first runs, and after it is given a code it does not know, every control keeps the
// text it was drawn with: Dutch, with only a placeholder for the version. The table here is typed
// out on purpose: the window builds these texts from the language table, whose Dutch column is
// not the same thing (the language button says "Taal" here, "Verander taal" once Dutch is chosen).
void TstFrmLanguage::designTimeTexts_data()
{
    QTest::addColumn<QString>("stored");  // a null string: the window is not started, Taal never ran
    QTest::addColumn<QString>("control"); // an objectName; "name(i)" is item i of a menu
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const QString &stored, const char *control, const char *property,
                  const QString &expected) {
        QTest::newRow(name) << stored << QString::fromLatin1(control) << QByteArray(property) << expected;
    };
    // Every design-time text, with the stored language "de", which Taal does not know.
    auto unknown = [&row](const char *control, const char *property, const QString &expected) {
        row(control, QStringLiteral("de"), control, property, expected);
    };
    unknown("FrmMain", "windowTitle", QStringLiteral("Velmora"));
    unknown("cmdTaal", "text", QStringLiteral("Taal"));
    unknown("cmdSelectie", "text", QStringLiteral("Selectie aanpassen"));
    unknown("cmdConvertFiles", "text", QStringLiteral("Converteer"));
    unknown("cmdClose", "text", QStringLiteral("Sluiten"));
    unknown("cmdConvert", "text", QStringLiteral("Voorbeeld"));
    unknown("lblVersion", "text", QStringLiteral("versie #.# rev ####"));
    unknown("Filter", "text", QStringLiteral("*.mp3;*.ogg;*.wma"));
    row("Filter tooltip", QStringLiteral("de"), "Filter", "toolTip",
        QStringLiteral("Je mag meerdere extenties hier plaatsen gescheiden met een punt-komma (;)"));
    unknown("lblFileType", "text", QStringLiteral("Extentie(s):"));
    unknown("chkUnderscores", "text", QStringLiteral("Underscores (_) veranderen naar spaties"));
    unknown("chkSpaties", "text", QStringLiteral("Spaties tussen de streepjes"));
    unknown("ChkHoofdletter", "text", QStringLiteral("Hoofdletter aan het begin van elk woord"));
    unknown("ChkVoegteksttoePre", "text", QStringLiteral("Voeg tekst toe aan het begin van de titel:"));
    unknown("ChkTekstPost", "text", QStringLiteral("Voeg tekst toe aan het eind van de titel:"));
    unknown("ChkVerwijderPre", "text", QStringLiteral("Verwijder aantal tekens aan het begin:"));
    unknown("ChkAantalTekensPost", "text", QStringLiteral("Verwijder aantal tekens aan het eind:"));
    unknown("ChkRemDblSpaces", "text", QStringLiteral("Haal dubbele spaties weg"));
    unknown("AantalTekensPost", "text", QString());
    unknown("TekstPre", "text", QString());
    unknown("TekstPost", "text", QString());
    unknown("AantTekensPre", "text", QString());
    unknown("frmMenu", "windowTitle", QStringLiteral("Form1"));
    unknown("MenuSelectie", "title", QStringLiteral("Selectie"));
    unknown("mnuSelectie(0)", "text", QStringLiteral("Alles"));
    unknown("mnuSelectie(1)", "text", QStringLiteral("Niets"));
    unknown("mnuSelectie(2)", "text", QStringLiteral("Omdraaien"));
    unknown("MenuTaal", "title", QStringLiteral("Taal"));
    unknown("mnuTaal(0)", "text", QStringLiteral("Engels"));
    unknown("mnuTaal(1)", "text", QStringLiteral("Nederlands"));
    // A known code in the wrong case is unknown too; before startup nothing has replaced a text yet.
    row("cmdTaal, stored EN", QStringLiteral("EN"), "cmdTaal", "text", QStringLiteral("Taal"));
    row("lblVersion, stored EN", QStringLiteral("EN"), "lblVersion", "text", QStringLiteral("versie #.# rev ####"));
    row("cmdTaal, before startup", QString(), "cmdTaal", "text", QStringLiteral("Taal"));
}

void TstFrmLanguage::designTimeTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    Window w(stored);
    if (!stored.isNull())
        w.load(w.home.path());
    w.frm->frmMenu(); // the hidden form is made on first use, with its own design-time texts

    const qsizetype open = control.indexOf(u'(');
    const QString name = open < 0 ? control : control.left(open);
    QList<QObject *> found;
    if (name == w.frm->objectName())
        found.append(w.frm.get());
    else
        found = w.frm->findChildren<QObject *>(name);
    QObject *object = nullptr;
    if (open < 0) {
        QCOMPARE(found.size(), 1);
        object = found.first();
    } else {
        // The items of a menu share one name and come in the order they were added.
        const int index = control.mid(open + 1, control.size() - open - 2).toInt();
        QVERIFY2(index < found.size(), qPrintable(control));
        object = found.at(index);
    }
    const QVariant value = object->property(property.constData());
    QVERIFY2(value.isValid(), property.constData());
    QCOMPARE(value.toString(), expected);
}

// A right-to-left override prints the rest of a name backwards, so "a<RLO>b_c.mp3" reads as
// another name, and one left open would reverse the sentence after the name too. The list, the
// preview, the reason and the summary show each name between isolate marks with the override as a
// marker; the files on disk keep their exact names.
void TstFrmLanguage::disguisedNamesShownIsolated()
{
    const QString rlo = QStringLiteral("\u202E");
    const auto shown = [&rlo](QString name) -> QString {
        return u'\u2068' + name.replace(rlo, QStringLiteral("\u27E8U+202E\u27E9")) + u'\u2069';
    };
    const QString refused = u"a"_qs + rlo + u"b_c.mp3"_qs;
    const QString inTheWay = u"a"_qs + rlo + u"b c.mp3"_qs;
    const QString renamed = u"x"_qs + rlo + u"y_z.mp3"_qs;
    QTemporaryDir music;
    touch(music.path(), {refused, inTheWay, renamed});
    Window w;
    w.load(music.path());
    QCOMPARE(w.listed(), (QStringList{inTheWay, refused, renamed}));
    w.uncheck(inTheWay);
    w.box("chkUnderscores")->setChecked(true);

    QAbstractItemModel *list = w.List()->model();
    QCOMPARE(list->data(list->index(1, w.List()->modelColumn())).toString(), shown(refused));
    // Typing the start of a name still finds its row.
    QTest::keyClicks(w.List(), QStringLiteral("x"));
    QCOMPARE(w.List()->currentIndex().row(), 2);

    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
    QAbstractItemModel *names = w.Names()->model();
    QCOMPARE(w.frm->folderModel()->preview(), (QStringList{inTheWay, u"x"_qs + rlo + u"y z.mp3"_qs}));
    QCOMPARE(names->data(names->index(0, 0)).toString(), shown(inTheWay));
    const QString tip = names->data(names->index(0, 0), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(u"is taken by \""_qs + shown(inTheWay) + u"\", which"_qs), qPrintable(tip));
    QVERIFY2(!tip.contains(rlo), qPrintable(tip));

    QVERIFY(w.convertAndWait(w.cmdConvertFiles()));
    QStringList onDisk = filesOnDisk(music.path());
    onDisk.sort();
    QStringList expected{inTheWay, refused, u"x"_qs + rlo + u"y z.mp3"_qs};
    expected.sort();
    QCOMPARE(onDisk, expected);
    QCOMPARE(w.dialogs.informs.size(), 1);
    const QStringList lines = w.dialogs.informs.constFirst().lines;
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(shown(refused) + u" \u2192 "_qs + shown(inTheWay) + u": "_qs),
             qPrintable(lines.constFirst()));
    QVERIFY2(!lines.constFirst().contains(rlo), qPrintable(lines.constFirst()));
}

void TstFrmLanguage::coloursReadOnThePalette_data()
{
    auto palette = [](QColor window, QColor base, QColor text) {
        QPalette p;
        for (auto role : {QPalette::Window, QPalette::Button})
            p.setColor(role, window);
        p.setColor(QPalette::Base, base);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, text);
        return p;
    };
    const QPalette light = palette(QColor(0xef, 0xef, 0xef), QColor(Qt::white), QColor(Qt::black));
    const QPalette dark = palette(QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e), QColor(Qt::white));
    QTest::addColumn<QPalette>("colours");
    QTest::addColumn<bool>("wholeProgram"); // set for the program, as a desktop theme is, or for the window
    QTest::newRow("light window") << light << false;
    QTest::newRow("dark window") << dark << false;
    QTest::newRow("dark theme for the whole program") << dark << true;
}

void TstFrmLanguage::coloursReadOnThePalette()
{
    QFETCH(QPalette, colours);
    QFETCH(bool, wholeProgram);
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("one_two.mp3"), QStringLiteral("one two.mp3")});
    Window w;
    w.load(music.path());
    w.uncheck(QStringLiteral("one two.mp3")); // in the way of one_two.mp3, which is refused
    w.box("chkUnderscores")->setChecked(true);
    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
    QAbstractItemModel *names = w.Names()->model();
    QVERIFY(!w.frm->folderModel()->mark(0).isEmpty());

    // The palette changes while the marks are shown: they follow it.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (wholeProgram) {
        QApplication::setPalette(colours);
        QCoreApplication::sendPostedEvents(); // the widgets hear of it through posted events
    } else
        w.frm->setPalette(colours);

    auto contrast = [](const QColor &a, const QColor &b) { return Contrast::Ratio(a, b); };
    const QColor refused = names->data(names->index(0, 0), Qt::ForegroundRole).value<QBrush>().color();
    const QColor listBase = w.Names()->palette().color(QPalette::Base);
    QCOMPARE(listBase, colours.color(QPalette::Base));
    QVERIFY2(contrast(refused, listBase) >= 4.5, qPrintable(refused.name() + u" on "_qs + listBase.name()));

    const QColor logo = w.control<QLabel>("Label3")->palette().color(QPalette::WindowText);
    const QColor panel = w.Frame1()->palette().color(QPalette::Window);
    QCOMPARE(panel, colours.color(QPalette::Window));
    QVERIFY2(contrast(logo, panel) >= 4.5, qPrintable(logo.name() + u" on "_qs + panel.name()));
    QVERIFY2(logo.hslHue() <= 10 || logo.hslHue() >= 350, qPrintable(logo.name())); // still red
    QCOMPARE(w.control<QLabel>("Label2")->palette().color(QPalette::WindowText), colours.color(QPalette::WindowText));

    const QColor button = w.cmdUndo()->palette().color(QPalette::Button);
    const QImage arrow = w.cmdUndo()->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < arrow.height(); ++y) {
        for (int x = 0; x < arrow.width(); ++x) {
            if (arrow.pixelColor(x, y).alpha() < 255)
                continue;
            ++opaque;
            QVERIFY2(contrast(arrow.pixelColor(x, y), button) >= 4.5, qPrintable(arrow.pixelColor(x, y).name()));
        }
    }
    QVERIFY(opaque > 0);
}

QTEST_MAIN(TstFrmLanguage)
#include "tst_frmlanguage.moc"
