// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/RuleTexts.h"
#include "lang/Texts.h"
#include "rules/RuleRegistry.h"

#include <QTest>

// Checks the interface texts: the captions per language, the texts of the rules, the language
// codes and the version label. Two lookups are set against each other: Tr() gives the text to
// show, while OwnText() gives null where a language has none of its own, which is how the French
// texts borrowed from Dutch are told apart. Enum values travel through the test tables as int and
// are cast back in the test.
class TstTexts final : public QObject
{
    Q_OBJECT

private slots:
    void everyLanguageDefinesEveryText_data();
    void everyLanguageDefinesEveryText();
    void captionTable_data();
    void captionTable();
    void frenchOwnsOnlyItsThreeCaptions();
    void everyRuleHasItsTexts();
    void codes_data();
    void codes();
    void versionLabel_data();
    void versionLabel();
};

void TstTexts::everyLanguageDefinesEveryText_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << static_cast<int>(Language::En);
    QTest::newRow("Dutch") << static_cast<int>(Language::Nl);
    QTest::newRow("French, with the Dutch texts it lacks") << static_cast<int>(Language::Fr);
}

void TstTexts::everyLanguageDefinesEveryText()
{
    QFETCH(int, language);
    const auto lang = static_cast<Language>(language);
    // Keys are plain numbers from 0 to TextCount - 1, so a new key is covered as soon as TextCount
    // counts it.
    for (int key = 0; key < TextCount; ++key) {
        // For French this may be the Dutch text; the check asks only that there is something to
        // show.
        const QString text = Tr(lang, static_cast<Text>(key));
        QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("key %1 has no text").arg(key)));
        // English and Dutch stand on their own: neither borrows from the other.
        if (lang != Language::Fr)
            QVERIFY2(!OwnText(lang, static_cast<Text>(key)).isNull(),
                     qPrintable(QStringLiteral("key %1 is not its own").arg(key)));
    }
}

void TstTexts::captionTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("nl");
    QTest::addColumn<QString>("fr");
    // The u"" literals are UTF-16 and fromUtf16() reads up to the closing zero, so no length is
    // passed along.
    auto row = [](const char *name, Text key, const char16_t *en, const char16_t *nl, const char16_t *fr) {
        QTest::newRow(name) << static_cast<int>(key) << QString::fromUtf16(en) << QString::fromUtf16(nl)
                            << QString::fromUtf16(fr);
    };
    // This row and the next two are the ones where French differs from Dutch; in the rows after
    // them the French column repeats the Dutch text. The spelling is pinned as it stands, so
    // correcting a caption means changing its row as well.
    row("file type label", Text::lblFileType, u"Extentions:", u"Extentie(s):", u"Suffixe(s):");
    row("remove at start", Text::ChkVerwijderPre, u"Remove number of characters at the beginning:",
        u"Verwijder aantal tekens aan het begin:", u"Essuyes le nombre signes sur le commencement:");
    row("remove at end", Text::ChkAantalTekensPost, u"Remove number of characters at the end:",
        u"Verwijder aantal tekens aan het eind:", u"Essuyes le nombre signes sur le fin:");
    row("add at start, French same as Dutch", Text::ChkVoegteksttoePre, u"Add text to the beginning of the title:",
        u"Voeg tekst toe aan het begin van de titel:", u"Voeg tekst toe aan het begin van de titel:");
    row("add at end", Text::ChkTekstPost, u"Add text to the end of the title:",
        u"Voeg tekst toe aan het eind van de titel:", u"Voeg tekst toe aan het eind van de titel:");
    row("underscores", Text::chkUnderscores, u"Change underscores (_) to spaces",
        u"Underscores (_) veranderen naar spaties", u"Underscores (_) veranderen naar spaties");
    row("dash spaces", Text::chkSpaties, u"Spaces between the stripes", u"Spaties tussen de streepjes",
        u"Spaties tussen de streepjes");
    row("capitals", Text::ChkHoofdletter, u"Capital at the start of each word",
        u"Hoofdletter aan het begin van elk woord", u"Hoofdletter aan het begin van elk woord");
    row("double spaces", Text::ChkRemDblSpaces, u"Remove double spaces", u"Haal dubbele spaties weg",
        u"Haal dubbele spaties weg");
    row("preview button", Text::cmdConvert, u"Example", u"Voorbeeld", u"Voorbeeld");
    row("convert button", Text::cmdConvertFiles, u"Convert", u"Converteer", u"Converteer");
    row("selection button", Text::cmdSelectie, u"Change selection", u"Selectie aanpassen", u"Selectie aanpassen");
    row("language button", Text::cmdTaal, u"Change language", u"Verander taal", u"Verander taal");
    row("close button", Text::cmdClose, u"Close", u"Sluiten", u"Sluiten");
    row("menu all", Text::mnuSelectie0, u"All", u"Alles", u"Alles");
    row("menu none", Text::mnuSelectie1, u"None", u"Niets", u"Niets");
    row("menu invert", Text::mnuSelectie2, u"Invert", u"Omdraaien", u"Omdraaien");
    row("menu English", Text::mnuTaal0, u"English", u"Engels", u"Engels");
    row("menu Dutch", Text::mnuTaal1, u"Dutch", u"Nederlands", u"Nederlands");
    // The blank at the end belongs to the text: the version number follows it directly in the
    // label, as in "version 1.1 rev 0002".
    row("version prefix", Text::VersionPrefix, u"version ", u"versie ", u"versie ");
    row("selection menu title", Text::MenuSelectie, u"Selection", u"Selectie", u"Selectie");
    row("language menu title", Text::MenuTaal, u"Language", u"Taal", u"Taal");
}

void TstTexts::captionTable()
{
    QFETCH(int, key);
    QFETCH(QString, en);
    QFETCH(QString, nl);
    QFETCH(QString, fr);
    // The three languages are compared in turn and the first difference ends the row, so a failure
    // in English hides one in Dutch or French.
    QCOMPARE(Tr(Language::En, static_cast<Text>(key)), en);
    QCOMPARE(Tr(Language::Nl, static_cast<Text>(key)), nl);
    QCOMPARE(Tr(Language::Fr, static_cast<Text>(key)), fr);
}

void TstTexts::frenchOwnsOnlyItsThreeCaptions()
{
    for (int key = 0; key < TextCount; ++key) {
        // Null, not empty, marks a text as missing: an own text of "" would count as owned here.
        const bool own = !OwnText(Language::Fr, static_cast<Text>(key)).isNull();
        const bool expected = key == static_cast<int>(Text::lblFileType) ||
                              key == static_cast<int>(Text::ChkVerwijderPre) ||
                              key == static_cast<int>(Text::ChkAantalTekensPost);
        // Works both ways: it fails when one of the three captions is lost and also when French
        // gains a fourth, in which case the list above has to grow with it.
        QCOMPARE(own, expected);
    }
}

void TstTexts::everyRuleHasItsTexts()
{
    // The rules frame names every rule's check box and field from these, in both languages.
    for (const RuleDescriptor &rule : RuleRegistry()) {
        // RuleTexts() returns a pointer, null when a rule has no texts. QVERIFY2 leaves the test
        // at that point, so the lines below never use a null pointer.
        const RuleTextKeys *texts = RuleTexts(rule.id);
        QVERIFY2(texts, qPrintable(rule.id.toString()));
        // A rule with two parameters needs two field texts. The counts alone are compared, so the
        // order of the fields is not covered here.
        QCOMPARE(texts->fields.size(), rule.params.size());
        // French is left out, as it owns none of these texts: frenchOwnsOnlyItsThreeCaptions()
        // allows it three captions, and the rest comes from Dutch.
        for (const Language language : {Language::En, Language::Nl}) {
            QVERIFY(!Tr(language, texts->caption).isEmpty());
            QVERIFY(!Tr(language, texts->description).isEmpty());
            for (const RuleFieldTexts &field : texts->fields)
                QVERIFY(!Tr(language, field.name).isEmpty() && !Tr(language, field.description).isEmpty());
        }
    }
}

void TstTexts::codes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("language"); // -1: unknown
    QTest::newRow("en") << QStringLiteral("en") << static_cast<int>(Language::En);
    QTest::newRow("nl") << QStringLiteral("nl") << static_cast<int>(Language::Nl);
    QTest::newRow("fr") << QStringLiteral("fr") << static_cast<int>(Language::Fr);
    // From here on the codes must be refused: the match is exact, without folding case or trimming
    // blanks, so "EN" and " en" are as unknown as "de".
    QTest::newRow("upper case is another code") << QStringLiteral("EN") << -1;
    QTest::newRow("mixed case") << QStringLiteral("Nl") << -1;
    QTest::newRow("unknown language") << QStringLiteral("de") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("blank around a code") << QStringLiteral(" en") << -1;
}

void TstTexts::codes()
{
    QFETCH(QString, code);
    QFETCH(int, language);
    const std::optional<Language> found = LanguageFromCode(code);
    // No result becomes -1, the value the table uses for an unknown code, so one comparison covers
    // both outcomes.
    QCOMPARE(found ? static_cast<int>(*found) : -1, language);
    // For a known code the way back must give the same string, so a code that is saved can be read
    // again.
    if (found)
        QCOMPARE(LanguageCode(*found), code);
}

void TstTexts::versionLabel_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("label");
    // The revision is padded with zeros to four digits: 2 becomes "0002".
    QTest::newRow("English, this release")
        << static_cast<int>(Language::En) << 2 << QStringLiteral("version 1.1 rev 0002");
    QTest::newRow("Dutch") << static_cast<int>(Language::Nl) << 2 << QStringLiteral("versie 1.1 rev 0002");
    QTest::newRow("French takes the Dutch prefix")
        << static_cast<int>(Language::Fr) << 2 << QStringLiteral("versie 1.1 rev 0002");
    QTest::newRow("revision 0") << static_cast<int>(Language::En) << 0 << QStringLiteral("version 1.1 rev 0000");
    QTest::newRow("four digits") << static_cast<int>(Language::En) << 1234 << QStringLiteral("version 1.1 rev 1234");
    // Four digits is a minimum width and not a limit: 12345 is neither cut nor wrapped.
    QTest::newRow("five digits show in full")
        << static_cast<int>(Language::En) << 12345 << QStringLiteral("version 1.1 rev 12345");
}

void TstTexts::versionLabel()
{
    QFETCH(int, language);
    QFETCH(int, revision);
    QFETCH(QString, label);
    // The version stays 1.1 in each row; the language and the revision are what vary.
    QCOMPARE(VersionLabel(static_cast<Language>(language), 1, 1, revision), label);
}

// Runs without an application object, so code tested here must not depend on one.
QTEST_APPLESS_MAIN(TstTexts)
#include "tst_texts.moc"
