// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file is not renamed, and why a batch did not start, in words: one function each for the
// window and velmora-cli.
#include "files/rename/FolderEntries.h"
#include "lang/BatchErrorText.h"
#include "lang/ReasonText.h"

#include <QRegularExpression>
#include <QTest>

// Checks the sentences that ReasonText() and BatchErrorText() build from an enum value and its
// details. Each function is tested from two sides: a sweep over a range of enum values in three
// languages asks for a text that is not empty and has no placeholder left, and a table of rows
// pins the wording. QTest runs a slot once per row of the slot with the same name ending in _data,
// so the column names there must match the QFETCH names. The slots share no state and may run in
// any order.
class TstProblemTexts final : public QObject
{
    Q_OBJECT

private slots:
    void everyReasonIsASentenceWithItsDetailFilledIn();
    void details_data();
    void details();
    void everyBatchErrorIsASentenceWithItsPartsFilledIn();
    void batchErrors_data();
    void batchErrors();
};

// No reason is left without words, and no placeholder is left in them, in any language.
void TstProblemTexts::everyReasonIsASentenceWithItsDetailFilledIn()
{
    // A percent sign and a digit is how QString::arg() marks a place; one still there means a
    // sentence got fewer arguments than it has places.
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const Language language : {Language::En, Language::Nl, Language::Fr}) {
        // The enum is walked by number, so the reasons between these two must have consecutive
        // values. A reason added after DamagedTags is not covered until the upper bound moves with
        // it.
        for (int r = static_cast<int>(RenameReason::EmptyName); r <= static_cast<int>(RenameReason::DamagedTags); ++r) {
            // Every reason meets every kind of detail, also kinds that do not belong to it: a
            // PathSeparator with the figures 300 and 255 must still give a full sentence.
            const ReasonDetail details[] = {ReasonDetail(), ReasonDetail::text(QStringLiteral("x")),
                                            ReasonDetail::tooLong(300, 255, false),
                                            ReasonDetail::systemError({QStringLiteral("x"), Aftermath::LeftAs, {}}),
                                            ReasonDetail::changedSince(ChangedSince::Altered)};
            for (const ReasonDetail &detail : details) {
                const QString text = ReasonText(language, static_cast<RenameReason>(r), detail);
                // The detail and the text go in with one arg() call, which fills both places in a
                // single pass. With two calls, a "%3" inside the detail would be taken for a
                // place, and the message would misreport the text under test.
                const QString where = QStringLiteral("reason %1, detail \"%2\": %3").arg(r).arg(detail.text(), text);
                QVERIFY2(!text.isEmpty(), qPrintable(where));
                QVERIFY2(!text.contains(placeholder), qPrintable(where));
            }
        }
    }
    // None lies outside the sweep because its rule is the reverse: no text, even when a detail
    // comes with it.
    QVERIFY(ReasonText(Language::En, RenameReason::None, ReasonDetail::text(QStringLiteral("x"))).isEmpty());
}

void TstProblemTexts::details_data()
{
    // The values streamed into each row must follow these columns in order and type; QTest checks
    // that only when the test runs.
    QTest::addColumn<Language>("language");
    QTest::addColumn<RenameReason>("reason");
    QTest::addColumn<ReasonDetail>("detail");
    QTest::addColumn<QString>("expected");
    // The expected text is read as UTF-8, which keeps the accents in a Dutch word such as "één"
    // intact.
    const auto row = [](const char *name, Language language, RenameReason reason, const ReasonDetail &detail,
                        const char *expected) {
        QTest::newRow(name) << language << reason << detail << QString::fromUtf8(expected);
    };
    const auto text = [](const char *detail) { return ReasonDetail::text(QString::fromUtf8(detail)); };
    // A refusal after which there is nothing to tell about the file: no aftermath and no file
    // name. The rows that do have an aftermath build their detail in full below.
    const auto system = [](const char *message) {
        return ReasonDetail::systemError({QString::fromUtf8(message), Aftermath::None, {}});
    };
    // The figures land in order, 300 as the length and 255 as the limit; the false makes both
    // count in bytes.
    row("too long, bytes", Language::En, RenameReason::TooLong, ReasonDetail::tooLong(300, 255, false),
        "The new name is 300 bytes long; the file system of this folder allows at most 255 bytes.");
    // With true the same two figures count UTF-16 units, and both places in the sentence change
    // their unit. 256 is the smallest length over a limit of 255.
    row("too long, UTF-16 units", Language::Nl, RenameReason::TooLong, ReasonDetail::tooLong(256, 255, true),
        "De nieuwe naam is 256 tekens (UTF-16-eenheden) lang; het bestandssysteem van deze map staat hoogstens 255 "
        "tekens (UTF-16-eenheden) toe.");
    // A detail without figures selects a sentence of its own, rather than one with gaps or zeros
    // in it.
    row("too long, no figures", Language::En, RenameReason::TooLong, ReasonDetail(),
        "The new name is longer than the file system of this folder allows.");
    // This detail and the one in the next row are both made by text(), so the quotation marks
    // around "/" and their absence around U+0007 are the work of ReasonText().
    row("a character is quoted", Language::En, RenameReason::PathSeparator, text("/"),
        "The new name holds \"/\", which a file name cannot hold.");
    row("a code point is not", Language::En, RenameReason::Unstorable, text("U+0007"),
        "The new name holds U+0007, which the file system of this folder (FAT, exFAT or NTFS) cannot store.");
    row("the file in the way is named", Language::Nl, RenameReason::TargetExists, text("a b.mp3"),
        "De nieuwe naam is al van \"a b.mp3\", dat niet wordt hernoemd.");
    row("the system's message", Language::En, RenameReason::SystemError, system("Permission denied"),
        "The system refused: Permission denied");
    // With an empty message the colon goes as well, and the sentence ends in a full stop.
    row("the system without a message", Language::En, RenameReason::SystemError, system(""), "The system refused.");
    // For ChangedSince an empty detail is a case of its own, renamed again; Replaced and Altered
    // in the next two rows each select another sentence.
    row("undo: the name is gone", Language::En, RenameReason::ChangedSince, ReasonDetail(),
        "The file was renamed again since; it is left alone.");
    row("undo: made anew", Language::En, RenameReason::ChangedSince, ReasonDetail::changedSince(ChangedSince::Replaced),
        "The file under the name the rename gave it was made after the rename, in place of the renamed file; it is "
        "left alone.");
    row("undo: another size or time", Language::Nl, RenameReason::ChangedSince,
        ReasonDetail::changedSince(ChangedSince::Altered),
        "Het bestand onder de naam die het bij het hernoemen kreeg, heeft een andere grootte of wijzigingstijd dan "
        "toen; het blijft zoals het is.");
    // A move cut off halfway: the system's message and where the file is now, in either order a
    // language wants them, whatever the name holds.
    QTest::newRow("the file left under a temporary name")
        << Language::En << RenameReason::SystemError
        << ReasonDetail::systemError(
               {QStringLiteral("No space left on device"), Aftermath::LeftAs, QStringLiteral(".velmora-tmp-1")})
        << QStringLiteral("The system refused (No space left on device), and the file is left as .velmora-tmp-1; "
                          "give it its name back by hand.");
    // The name must come out exactly as it went in. If it were filled in before a later arg()
    // call, its "%1" would be replaced by that call's argument; if the parts were joined and split
    // on U+001F, the name would be cut after "a".
    QTest::newRow("a name holding the separator and a placeholder")
        << Language::Nl << RenameReason::SystemError
        << ReasonDetail::systemError(
               {QStringLiteral("Input/output error"), Aftermath::LeftAlone, QStringLiteral("a\u001Fb %1.mp3")})
        << QStringLiteral("Het systeem weigerde (Input/output error); \"a\u001Fb %1.mp3\" is gelaten zoals het was.");
    // The detail "3" is the list line that does the rename and ends up in "via regel 3".
    row("French takes the Dutch", Language::Fr, RenameReason::ListedTwice, text("3"),
        "Dit bestand staat twee keer in de lijst; het wordt één keer hernoemd, via regel 3.");
}

void TstProblemTexts::details()
{
    QFETCH(Language, language);
    QFETCH(RenameReason, reason);
    QFETCH(ReasonDetail, detail);
    QFETCH(QString, expected);
    // The whole sentence is compared, so a changed comma or full stop fails the row too.
    QCOMPARE(ReasonText(language, reason, detail), expected);
}

void TstProblemTexts::everyBatchErrorIsASentenceWithItsPartsFilledIn()
{
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const Language language : {Language::En, Language::Nl, Language::Fr}) {
        // As with the reasons, the errors between these bounds need consecutive values, and one
        // added after NothingToRecover needs a new upper bound.
        for (int e = static_cast<int>(BatchError::FolderNotOpened); e <= static_cast<int>(BatchError::NothingToRecover);
             ++e) {
            // The system does not always give a reason, so each sentence has to read well with an
            // empty detail too.
            for (const QString &detail : {QString(), QStringLiteral("Permission denied")}) {
                // The values go in by position: error, folder, journal, detail. The last three are
                // all strings, so the compiler would not notice two of them changing places.
                const BatchFailure failure{static_cast<BatchError>(e), QStringLiteral("/music"),
                                           QStringLiteral("/data/journal"), detail};
                const QString text = BatchErrorText(language, failure);
                const QString where = QStringLiteral("error %1, detail \"%2\": %3").arg(e).arg(detail, text);
                QVERIFY2(!text.isEmpty(), qPrintable(where));
                QVERIFY2(!text.contains(placeholder), qPrintable(where));
            }
        }
    }
    // A failure with nothing filled in stands for no error and has no text, the counterpart of
    // RenameReason::None.
    QVERIFY(BatchErrorText(Language::En, {}).isEmpty());
}

void TstProblemTexts::batchErrors_data()
{
    // The rows list fragments instead of the full sentence, so the wording around them may change
    // freely while the facts a user needs stay pinned.
    QTest::addColumn<Language>("language");
    QTest::addColumn<BatchError>("error");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("parts"); // what the sentence must name
    const QString folder = QStringLiteral("/music");
    const QString journal = QStringLiteral("/data/journal");
    // The process number travels in the detail. It is a separate fragment, so the words between it
    // and the folder are left open.
    QTest::newRow("locked, by a known process")
        << Language::En << BatchError::Locked << QStringLiteral("4242")
        << QStringList{QStringLiteral("Another rename is running in /music"), QStringLiteral("4242")};
    QTest::newRow("the journal cannot be written, with the system's reason")
        << Language::Nl << BatchError::JournalNotWritten << QStringLiteral("No space left on device")
        << QStringList{journal, QStringLiteral("No space left on device")};
    // The prefix comes from the constant and not from a copy of its value, so a text with the
    // prefix typed into it fails here once the constant changes.
    QTest::newRow("a damaged journal: where it is, and what to look for in the folder")
        << Language::En << BatchError::JournalDamaged << QStringLiteral("it is cut short")
        << QStringList{folder, journal, QString::fromLatin1(TempPrefix), QStringLiteral("damaged")};
    // For this error the detail is a path: the folder the journal belongs to, as opposed to
    // /music, where the batch was to run.
    QTest::newRow("a journal of another folder names that folder")
        << Language::En << BatchError::JournalForeign << QStringLiteral("/elsewhere")
        << QStringList{journal, QStringLiteral("/elsewhere")};
    // recovered() in CrashFixture.h searches the recovery's error output for these same words,
    // case included, so rewording them means changing both places.
    QTest::newRow("nothing to recover, as scripts look for it")
        << Language::En << BatchError::NothingToRecover << QString()
        << QStringList{QStringLiteral("no unfinished batch")};
}

void TstProblemTexts::batchErrors()
{
    QFETCH(Language, language);
    QFETCH(BatchError, error);
    QFETCH(QString, detail);
    QFETCH(QStringList, parts);
    // The two paths must stay equal to folder and journal in batchErrors_data(), since the
    // fragments there are made from them.
    const QString text = BatchErrorText(
        language, BatchFailure{error, QStringLiteral("/music"), QStringLiteral("/data/journal"), detail});
    // The row ends at the first fragment that is missing, and the message shows it beside the full
    // sentence.
    for (const QString &part : parts)
        QVERIFY2(text.contains(part), qPrintable(QStringLiteral("\"%1\" not in: %2").arg(part, text)));
}

// Starts the tests with a QCoreApplication and no GUI, so they need no display. The .moc include
// below is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstProblemTexts)
#include "tst_problemtexts.moc"
