// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the rules added to the drawn eight: closed, the form is the drawn one; open, it
// grows, and its rules name real tagged files, refuse what they cannot name, stop on values they
// cannot run with, and keep rule sets by name.

#include "WindowFixture.h"

#include "TaggedFiles.h"

#include "rules/StoredRuleSets.h"
#include "window/FolderController.h"
#include "window/Twips.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Writes one file in an existing folder and counts the write as good only if all bytes went out.
// QVERIFY2 returns from this helper alone: a failure marks the test failed, but the caller runs
// on. The file is closed when the QFile goes out of scope, so its bytes are on disk before a
// window loads the folder.
void writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(name));
}

// The window's own frame of added rules, once it has been opened.
RulesPanel *frame3(const Window &w)
{
    // Null until the frame is first opened. Closing it afterwards only hides it, so tests then ask
    // isHidden() rather than test for null.
    return w.control<RulesPanel>("Frame3");
}

// Found whether the frame is open or not; its checked state tells which.
QToolButton *cmdMoreRules(const Window &w)
{
    return w.control<QToolButton>("cmdMoreRules");
}

// Searches inside the added frame only, and needs both the object name and the type W to match,
// else it gives null. Most callers use the result unchecked, so the frame must have been opened
// first. The default QWidget serves where only identity counts, as in the Tab order checks.
template <typename W = QWidget> W *added(const Window &w, const char *name)
{
    return frame3(w) ? frame3(w)->findChild<W *>(QLatin1StringView(name)) : nullptr;
}

// The control Tab goes to from `from`: the next in the focus chain that Tab stops at.
QWidget *nextTabStop(QWidget *from)
{
    // The focus chain is a ring, so coming back to `from` ends the walk; `from` itself is returned
    // when nothing else takes Tab. Only the focus policy is looked at, so this works on a form
    // that is not on screen.
    QWidget *at = from->nextInFocusChain();
    // A bit test, because StrongFocus and WheelFocus contain TabFocus too.
    while (at != from && !(at->focusPolicy() & Qt::TabFocus))
        at = at->nextInFocusChain();
    return at;
}

// Example, until the refused rows are marked.
void preview(const Window &w)
{
    // The spy must exist before the click, or a signal sent during the click would be lost.
    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    // wait() sees only signals that come after it is called, so one that has already arrived is
    // accepted first; without that test a quick check would time out after 10 seconds.
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own Window, so none depends on what another left
// behind.
class TstFrmMoreRules final : public QObject
{
    Q_OBJECT

private slots:
    void closedIsTheDrawnForm();
    void openGrowsAndIsRemembered();
    void tagsNameFilesAndMarkRefusals();
    void escapeStopsTheTagRead();
    void problemStopsExampleAndConvert_data();
    void problemStopsExampleAndConvert();
    void ruleSets();
    void dutchTexts();
};

void TstFrmMoreRules::closedIsTheDrawnForm()
{
    // Declared before the Window so that it is destroyed after it: the folder outlives the form
    // that has it loaded.
    QTemporaryDir music;
    touch(music.path(), {u"a_b.mp3"_s});
    Window w(u"nl"_s);
    w.load(music.path());
    QCOMPARE(w.frm->size(), QSize(641, 473));
    QVERIFY(!frame3(w));
    QVERIFY(cmdMoreRules(w));
    QVERIFY(!cmdMoreRules(w)->isChecked());
    QCOMPARE(cmdMoreRules(w)->accessibleName(), u"Meer regels"_s);
    QCOMPARE(nextTabStop(w.cmdUndo()), cmdMoreRules(w));

    // Rules ticked in the open frame do not run once it is closed: the drawn rules alone do.
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    added<QCheckBox>(w, "chk-replace")->setChecked(true);
    added<QLineEdit>(w, "replace-0")->setText(u"a"_s);
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    QVERIFY(frame3(w)->isHidden());
    QCOMPARE(w.frm->size(), QSize(641, 473));
    w.box("chkUnderscores")->setChecked(true);
    preview(w);
    // The underscore became a space and the "a" is still there, so the ticked replace rule, which
    // looks for "a", did not run.
    QCOMPARE(w.frm->folderModel()->preview(), QStringList{u"a b.mp3"_s});
}

void TstFrmMoreRules::openGrowsAndIsRemembered()
{
    QTemporaryDir music;
    {
        Window w;
        w.load(music.path());
        w.frm->show();
        // isVisible() is true only when the form itself is shown, so the form has to be on screen
        // before the frame is judged.
        QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
        // Both are taken before the click, as the baseline for everything measured below.
        const QSize closed = w.frm->size();
        const QRect frame2 = w.Frame2()->geometry();
        QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
        QVERIFY(cmdMoreRules(w)->isChecked());
        RulesPanel *more = frame3(w);
        QVERIFY(more && more->isVisible());
        const int grown = w.frm->height() - closed.height();
        // The form grows by the frame and one gap of 60 twips, and by nothing else.
        QCOMPARE(grown, more->height() + Twips::toPixels(60));
        QCOMPARE(w.frm->width(), closed.width());
        // Everything above the new frame stands where it stood; the frame lies under the rules.
        QCOMPARE(w.Frame2()->geometry(), frame2);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first
        // row below it: top 100 and height 50 give bottom 149, and the gap starts at 150.
        QCOMPARE(more->geometry().topLeft(), QPoint(frame2.left(), frame2.bottom() + 1 + Twips::toPixels(60)));
        QCOMPARE(more->width(), w.List()->width());
        QVERIFY(w.frm->rect().contains(more->geometry()));
        for (QWidget *child : more->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(more->rect().contains(child->geometry()), qPrintable(child->objectName()));
        // The open form may not be made smaller than this, or the added frame would be cut off.
        QCOMPARE(w.frm->minimumHeight(), w.frm->height());

        // Taller: the lists take the extra height, and both frames follow the bottom edge.
        const QRect placed = more->geometry();
        const int listHeight = w.List()->height();
        w.frm->resize(w.frm->width(), w.frm->height() + 100);
        QCOMPARE(more->geometry(), placed.translated(0, 100));
        QCOMPARE(w.Frame2()->geometry(), frame2.translated(0, 100));
        QVERIFY(w.List()->height() > listHeight);
        // Smaller than the open form's minimum: it snaps back to it.
        w.frm->resize(w.frm->width(), 100);
        QCOMPARE(w.frm->size(), closed + QSize(0, grown));
        QCOMPARE(more->geometry(), placed);

        // The next start opens it as it was left, and the form with it.
        w.frm.reset();
        // The first form is destroyed before the second is made, so the open state can only come
        // from what was stored.
        w.open();
        // isHidden() tells of the frame's own flag, so it holds whether or not the reopened form
        // has been shown.
        QVERIFY(frame3(w) && !frame3(w)->isHidden());
        QCOMPARE(w.frm->size(), QSize(641, 473 + grown));
        QVERIFY(cmdMoreRules(w)->isChecked());
        // Tab runs from the button into the frame, through the tag, replace and number rules in
        // that order, and ends at the rule sets.
        QCOMPARE(nextTabStop(cmdMoreRules(w)), added(w, "chk-tags"));
        QCOMPARE(nextTabStop(added(w, "chk-tags")), added(w, "tags-0"));
        QCOMPARE(nextTabStop(added(w, "replace-3")), added(w, "chk-number"));
        QCOMPARE(nextTabStop(added(w, "number-1")), added(w, "cboRuleSets"));
        // Closed again, the form is the drawn one, now and at the next start.
        QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
        QCOMPARE(w.frm->size(), QSize(641, 473));
        w.frm.reset();
        w.open();
        // A form that starts closed does not have the frame at all, unlike one in which it was
        // opened and closed again.
        QVERIFY(!frame3(w));
        QCOMPARE(w.frm->size(), QSize(641, 473));
    }
}

void TstFrmMoreRules::tagsNameFilesAndMarkRefusals()
{
    QTemporaryDir music;
    // TPE1, TIT2 and TRCK are the ID3v2 frames for artist, title and track. "3/12" means track 3
    // of 12, of which %track% must use only the 3.
    writeFile(music.path(), u"01.mp3"_s,
              TaggedFiles::mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"Waterloo"_s}, {"TRCK", u"3/12"_s}}));
    writeFile(music.path(), u"02.mp3"_s, TaggedFiles::mp3({{"TIT2", u"No Artist"_s}, {"TRCK", u"4"_s}}));
    writeFile(music.path(), u"03.mp3"_s, QByteArray("not music at all"));
    Window w(u"en"_s);
    w.load(music.path());
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    added<QCheckBox>(w, "chk-tags")->setChecked(true);
    QCOMPARE(added<QLineEdit>(w, "tags-0")->text(), u"%artist% - %title%"_s);
    added<QLineEdit>(w, "tags-0")->setText(u"%track% %artist% - %title%"_s);
    added<QCheckBox>(w, "chk-number")->setChecked(true);
    // Trace for 01.mp3: the pattern gives "03 Abba - Waterloo", with the track in two digits, and
    // numbering from 7 puts "07 - " before it. 02.mp3 lacks an artist and 03.mp3 has no tags to
    // read, so neither uses up a number.
    added<QLineEdit>(w, "number-0")->setText(u"7"_s);
    preview(w);
    // The refused rows keep their names, and are not numbered: only the files renamed are.
    QCOMPARE(w.frm->folderModel()->preview(),
             (QStringList{u"07 - 03 Abba - Waterloo.mp3"_s, u"02.mp3"_s, u"03.mp3"_s}));
    QAbstractItemModel *names = w.Names()->model();
    // The reason for a refusal is the tooltip of its row; row 1 is 02.mp3.
    const QString noArtist = names->data(names->index(1, 0), Qt::ToolTipRole).toString();
    QVERIFY2(noArtist.contains(u"has no artist tag"_s), qPrintable(noArtist));
    const QString notMusic = names->data(names->index(2, 0), Qt::ToolTipRole).toString();
    QVERIFY2(notMusic.contains(u"not music"_s), qPrintable(notMusic));
    // A row that was not refused has no tooltip at all.
    QVERIFY(names->data(names->index(0, 0), Qt::ToolTipRole).isNull());

    // The same bytes that were written to 02.mp3, built again to prove that converting left the
    // refused file's content alone as well as its name.
    const QByteArray tagged = TaggedFiles::mp3({{"TIT2", u"No Artist"_s}, {"TRCK", u"4"_s}});
    QVERIFY(w.convertAndWait(w.cmdConvertFiles()));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{u"02.mp3"_s, u"03.mp3"_s, u"07 - 03 Abba - Waterloo.mp3"_s}));
    QFile kept(QDir(music.path()).filePath(u"02.mp3"_s));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), tagged);
}

// Esc stops a read of tags: no names are shown, and the window is ready again.
void TstFrmMoreRules::escapeStopsTheTagRead()
{
    QTemporaryDir music;
    writeFile(music.path(), u"01.mp3"_s, TaggedFiles::mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"Waterloo"_s}}));
    Window w(u"en"_s);
    w.load(music.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    w.frm->activateWindow();
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    added<QCheckBox>(w, "chk-tags")->setChecked(true);
    // Set up before the click, so that the end of the read cannot be missed.
    QSignalSpy ended(w.frm->controller(), &FolderController::tagReadEnded);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    // Tested straight after the click with no wait: the controls must already be locked when the
    // click returns.
    QVERIFY(!w.cmdConvert()->isEnabled());
    QVERIFY(!added<QCheckBox>(w, "chk-tags")->isEnabled());
    // format() gives the text with its placeholders; QProgressBar fills in %v with the value and
    // %m with the maximum when it draws.
    QCOMPARE(w.prgBatch()->format(), u"Reading tags %v of %m (Esc stops)"_s);
    // The key goes to a button that is now disabled, so stopping must not depend on that button
    // being enabled.
    QTest::keyClick(w.cmdConvert(), Qt::Key_Escape);
    // This passes only if the signal comes after the wait begins, so the end of the read must
    // arrive through the event loop and not within the key press.
    QVERIFY(ended.wait(10000));
    QVERIFY(w.frm->folderModel()->preview().isEmpty());
    QVERIFY(w.cmdConvert()->isEnabled());
    QVERIFY(w.prgBatch()->isHidden());

    // Not stopped, the same read shows its names.
    preview(w);
    QCOMPARE(w.frm->folderModel()->preview(), QStringList{u"Abba - Waterloo.mp3"_s});
}

void TstFrmMoreRules::problemStopsExampleAndConvert_data()
{
    // The column types must be the ones QFETCH names in the test. `rule` completes the name of the
    // tick box, `field` is the name of the input, and `said` is the beginning of the message.
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown field") << QByteArray("tags") << QByteArray("tags-0") << u"%artst% - %title%"_s
                                   << u"Tag pattern names a field no file has: %artst% at character 1"_s;
    // Positions count from 1: in "100% %title%" the lone % is the fourth character.
    QTest::newRow("lone percent") << QByteArray("tags") << QByteArray("tags-0") << u"100% %title%"_s
                                  << u"Tag pattern holds a % that opens no field at character 4"_s;
    QTest::newRow("bad expression") << QByteArray("replace") << QByteArray("replace-0") << u"(a"_s
                                    << u"Find is not a valid regular expression"_s;
    QTest::newRow("empty find") << QByteArray("replace") << QByteArray("replace-0") << QString() << u"Find is empty"_s;
    QTest::newRow("start not a number") << QByteArray("number") << QByteArray("number-0") << u"1a"_s
                                        << u"First number is not a whole number from 0"_s;
}

void TstFrmMoreRules::problemStopsExampleAndConvert()
{
    QFETCH(QByteArray, rule);
    QFETCH(QByteArray, field);
    QFETCH(QString, value);
    QFETCH(QString, said);
    QTemporaryDir music;
    // With the underscore rule ticked as well, this name would become "(a) b.mp3", so an Example
    // or Convert that was not stopped would show.
    touch(music.path(), {u"(a)_b.mp3"_s});
    Window w(u"en"_s);
    w.load(music.path());
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    // The joined name is a temporary that lives until the end of the statement, which is long
    // enough for the lookup.
    added<QCheckBox>(w, QByteArray("chk-" + rule).constData())->setChecked(true);
    if (rule == "replace")
        added<QCheckBox>(w, "replace-2")->setChecked(true); // a regular expression
    auto *input = added<QLineEdit>(w, field.constData());
    input->setText(value);
    w.box("chkUnderscores")->setChecked(true);

    // Clicked directly, since preview() fails when no check of the names follows. The short wait
    // gives a late result time to show itself.
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(w.frm->folderModel()->preview().isEmpty());
    auto *problem = added<QLabel>(w, "lblRuleProblem");
    // Only the beginning is compared, so a message may go on with more detail.
    QVERIFY2(problem->text().startsWith(said), qPrintable(problem->text()));
    QCOMPARE(input->toolTip(), problem->text());
    const QList<QAction *> marks = input->actions();
    // The mark is an action inside the input. The list is kept, as the same actions are looked at
    // again once the problem is gone.
    QVERIFY(std::any_of(marks.begin(), marks.end(), [](QAction *a) { return a->isVisible(); }));

    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!w.frm->isBatchRunning());
    QCOMPARE(filesOnDisk(music.path()), QStringList{u"(a)_b.mp3"_s});

    // Mended, the mark goes at once and Example runs again.
    added<QCheckBox>(w, QByteArray("chk-" + rule).constData())->setChecked(false);
    // The bad value is still in the input; unticking its rule is enough, and the message clears
    // without another click on Example.
    QVERIFY(problem->text().isEmpty());
    QVERIFY(input->toolTip().isEmpty());
    QVERIFY(std::none_of(marks.begin(), marks.end(), [](QAction *a) { return a->isVisible(); }));
    preview(w);
    QCOMPARE(w.frm->folderModel()->preview(), QStringList{u"(a) b.mp3"_s});
}

void TstFrmMoreRules::ruleSets()
{
    QTemporaryDir music;
    Window w(u"en"_s);
    w.load(music.path());
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    auto *sets = added<QComboBox>(w, "cboRuleSets");
    auto *save = added<QPushButton>(w, "cmdSaveRules");
    auto *remove = added<QPushButton>(w, "cmdDeleteRules");

    // No name: nothing kept, and the user is told.
    QTest::mouseClick(save, Qt::LeftButton);
    // The fixture records messages in `informs`. Taking this one out lets the later isEmpty()
    // check speak for the next save alone.
    QCOMPARE(w.dialogs.informs.size(), 1);
    QCOMPARE(w.dialogs.informs.takeFirst().text, u"Type a name for the rule set first."_s);

    // Kept: drawn and added rules alike, with their values.
    w.box("ChkVerwijderPre")->setChecked(true);
    w.field("AantTekensPre")->setText(u"3"_s);
    added<QCheckBox>(w, "chk-replace")->setChecked(true);
    added<QLineEdit>(w, "replace-0")->setText(u"feat."_s);
    added<QCheckBox>(w, "replace-3")->setChecked(true);
    // The slash is deliberate: QSettings treats it as a group separator, yet the name must come
    // back whole.
    sets->setEditText(u"Live/Rock"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(w.dialogs.informs.isEmpty());
    QCOMPARE(StoredRuleSets(*w.settings).names(), QStringList{u"Live/Rock"_s});

    // Picked again after the rules changed: each one is back as it was kept.
    w.box("ChkVerwijderPre")->setChecked(false);
    w.field("AantTekensPre")->setText(QString());
    added<QCheckBox>(w, "chk-replace")->setChecked(false);
    added<QCheckBox>(w, "replace-3")->setChecked(false);
    // Was off when the set was saved, so picking the set must also switch rules off, not just on.
    added<QCheckBox>(w, "chk-tags")->setChecked(true);
    sets->setCurrentIndex(0);
    // Setting the index from code does not send activated(), which QComboBox keeps for a choice by
    // the user, so it is sent by hand.
    emit sets->activated(0);
    QVERIFY(w.box("ChkVerwijderPre")->isChecked());
    QCOMPARE(w.field("AantTekensPre")->text(), u"3"_s);
    QVERIFY(added<QCheckBox>(w, "chk-replace")->isChecked());
    QCOMPARE(added<QLineEdit>(w, "replace-0")->text(), u"feat."_s);
    QVERIFY(added<QCheckBox>(w, "replace-3")->isChecked());
    QVERIFY(!added<QCheckBox>(w, "chk-tags")->isChecked());

    // A set edited by hand into something unreadable is refused whole.
    w.settings->setValue(u"RuleSets/set-"_s + QString::fromLatin1(QByteArray("Broken").toHex()),
                         u"[{\"rule\":\"prefix\",\"on\":true,\"values\":[\"x\"]},{\"rule\":\"nope\"}]"_s);
    // Reopened so that the list is filled anew and includes the set written straight to the
    // settings.
    w.frm->close();
    w.open();
    w.load(music.path());
    // Looked up afresh, because the pointers taken earlier belong to the previous form.
    auto *sets2 = added<QComboBox>(w, "cboRuleSets");
    QVERIFY2(sets2, "the frame opens as it was left");
    QCOMPARE(sets2->count(), 2);
    // Found by its text, so the test does not rely on the order of the sets.
    const int broken = sets2->findText(u"Broken"_s);
    sets2->setCurrentIndex(broken);
    emit sets2->activated(broken);
    // The prefix entry came before the bad one and still was not applied.
    QVERIFY(!w.box("ChkVoegteksttoePre")->isChecked());
    QCOMPARE(w.dialogs.informs.size(), 1);
    QVERIFY2(w.dialogs.informs.constFirst().text.startsWith(u"The rule set \"Broken\" cannot be used"_s),
             qPrintable(w.dialogs.informs.constFirst().text));

    // Deleted only when the user says so.
    auto *remove2 = added<QPushButton>(w, "cmdDeleteRules");
    Q_UNUSED(remove);
    sets2->setEditText(u"Broken"_s);
    // `answers` holds the reply to the coming question: 1 leaves both sets in place, 0 deletes the
    // one named.
    w.dialogs.answers = {1};
    QTest::mouseClick(remove2, Qt::LeftButton);
    QCOMPARE(StoredRuleSets(*w.settings).names().size(), 2);
    w.dialogs.answers = {0};
    QTest::mouseClick(remove2, Qt::LeftButton);
    QCOMPARE(StoredRuleSets(*w.settings).names(), QStringList{u"Live/Rock"_s});
    QCOMPARE(sets2->count(), 1);
}

void TstFrmMoreRules::dutchTexts()
{
    Window w(u"en"_s);
    QTest::mouseClick(cmdMoreRules(w), Qt::LeftButton);
    w.frm->Taal(u"en"_s);
    QCOMPARE(frame3(w)->title(), u"More rules"_s);
    QCOMPARE(added<QCheckBox>(w, "replace-2")->text(), u"Regular expression"_s);
    QCOMPARE(added<QLabel>(w, "lbl-replace-1")->text(), u"Replace with:"_s);
    // The language changes while the frame is open, so controls that already exist must take on
    // the new texts.
    w.frm->Taal(u"nl"_s);
    QCOMPARE(frame3(w)->title(), u"Meer regels"_s);
    QCOMPARE(cmdMoreRules(w)->accessibleName(), u"Meer regels"_s);
    QCOMPARE(added<QCheckBox>(w, "chk-tags")->text(), u"Naam uit de tags:"_s);
    QCOMPARE(added<QLabel>(w, "lbl-replace-1")->text(), u"Vervang door:"_s);
    QCOMPARE(added<QPushButton>(w, "cmdSaveRules")->text(), u"Opslaan"_s);
    QCOMPARE(added<QComboBox>(w, "cboRuleSets")->accessibleName(), u"Regelset"_s);
    // Every control Tab stops at is named and described for a screen reader, in the new language.
    const QList<QWidget *> controls = frame3(w)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *control : controls) {
        // Labels and other controls that Tab passes over need no name of their own here.
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!control->accessibleDescription().isEmpty(), qPrintable(control->objectName()));
    }
    // An input takes its spoken name from its caption without the colon: "Vervang door:" on the
    // label, "Vervang door" here.
    QCOMPARE(added<QLineEdit>(w, "replace-1")->accessibleName(), u"Vervang door"_s);
}

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TstFrmMoreRules)
#include "tst_frmmorerules.moc"
