// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file is not renamed, in words: one function for the window and velmora-cli.
#include "lang/ReasonText.h"

#include <QRegularExpression>
#include <QTest>

// Checks the sentences ReasonText() gives when the detail is a plain string. One slot sweeps a
// range of reasons in three languages for empty texts and leftover placeholders; details() then
// compares whole sentences, one for each row that details_data() adds. Since the detail is a
// string, figures and special cases are coded inside it, and the rows show which form belongs to
// which reason.
class TstReasonText final : public QObject
{
    Q_OBJECT

private slots:
    void everyReasonIsASentenceWithItsDetailFilledIn();
    void details_data();
    void details();
};

// No reason is left without words, and no placeholder is left in them, in any language.
void TstReasonText::everyReasonIsASentenceWithItsDetailFilledIn()
{
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const Language language : {Language::En, Language::Nl, Language::Fr}) {
        // Covers the reasons from EmptyName up to BadEnding by number, so their values must be
        // consecutive, and a reason placed after BadEnding needs a new bound.
        for (int r = static_cast<int>(RenameReason::EmptyName); r <= static_cast<int>(RenameReason::BadEnding); ++r) {
            // The last string has the form that TooLong takes apart; to a reason such as
            // PathSeparator it is just text. Either way no placeholder may remain.
            for (const QString &detail : {QString(), QStringLiteral("x"), QStringLiteral("300 255 bytes")}) {
                const QString text = ReasonText(language, static_cast<RenameReason>(r), detail);
                // One arg() call fills in both strings, so a percent sign with a digit in the
                // detail is shown as it is and not replaced.
                const QString where = QStringLiteral("reason %1, detail \"%2\": %3").arg(r).arg(detail, text);
                QVERIFY2(!text.isEmpty(), qPrintable(where));
                QVERIFY2(!text.contains(placeholder), qPrintable(where));
            }
        }
    }
    // None gives no text, even with a detail.
    QVERIFY(ReasonText(Language::En, RenameReason::None, QStringLiteral("x")).isEmpty());
}

void TstReasonText::details_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<RenameReason>("reason");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    // Takes the detail as plain UTF-8 characters, which lets a row pass a literal or one of the
    // ChangedSince constants.
    const auto row = [](const char *name, Language language, RenameReason reason, const char *detail,
                        const char *expected) {
        QTest::newRow(name) << language << reason << QString::fromUtf8(detail) << QString::fromUtf8(expected);
    };
    // The detail is length, limit and unit, separated by blanks: "300 255 bytes" becomes "300
    // bytes long" and "at most 255 bytes".
    row("too long, bytes", Language::En, RenameReason::TooLong, "300 255 bytes",
        "The new name is 300 bytes long; the file system of this folder allows at most 255 bytes.");
    // The word "units" in third place switches both figures to UTF-16 units.
    row("too long, UTF-16 units", Language::Nl, RenameReason::TooLong, "256 255 units",
        "De nieuwe naam is 256 tekens (UTF-16-eenheden) lang; het bestandssysteem van deze map staat hoogstens 255 "
        "tekens (UTF-16-eenheden) toe.");
    // Without figures to take apart, a sentence that names none is used.
    row("too long, no figures", Language::En, RenameReason::TooLong, "",
        "The new name is longer than the file system of this folder allows.");
    row("a character is quoted", Language::En, RenameReason::PathSeparator, "/",
        "The new name holds \"/\", which a file name cannot hold.");
    row("a code point is not", Language::En, RenameReason::Unstorable, "U+0007",
        "The new name holds U+0007, which the file system of this folder (FAT, exFAT or NTFS) cannot store.");
    row("the file in the way is named", Language::Nl, RenameReason::TargetExists, "a b.mp3",
        "De nieuwe naam is al van \"a b.mp3\", dat niet wordt hernoemd.");
    row("the system's message", Language::En, RenameReason::SystemError, "Permission denied",
        "The system refused: Permission denied");
    row("the system without a message", Language::En, RenameReason::SystemError, "", "The system refused.");
    // An empty detail means renamed again; the two constants in the rows below select the other
    // sentences for the same reason.
    row("undo: the name is gone", Language::En, RenameReason::ChangedSince, "",
        "The file was renamed again since; it is left alone.");
    row("undo: made anew", Language::En, RenameReason::ChangedSince, ChangedSinceReplaced,
        "The file under the name the rename gave it was made after the rename, in place of the renamed file; it is "
        "left alone.");
    row("undo: another size or time", Language::Nl, RenameReason::ChangedSince, ChangedSinceAltered,
        "Het bestand onder de naam die het bij het hernoemen kreeg, heeft een andere grootte of wijzigingstijd dan "
        "toen; het blijft zoals het is.");
    row("French takes the Dutch", Language::Fr, RenameReason::ListedTwice, "3",
        "Dit bestand staat twee keer in de lijst; het wordt één keer hernoemd, via regel 3.");
}

void TstReasonText::details()
{
    QFETCH(Language, language);
    QFETCH(RenameReason, reason);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    // Compares exactly, punctuation included.
    QCOMPARE(ReasonText(language, reason, detail), expected);
}

QTEST_GUILESS_MAIN(TstReasonText)
#include "tst_reasontext.moc"
