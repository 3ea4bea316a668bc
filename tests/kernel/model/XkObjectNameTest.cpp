// Names of objects: trimming, templates, the "&" text form, packing and
// comparison.
#include "kernel/model/XkObjectName.h"

#include "foundation/XkException.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <gtest/gtest.h>

namespace {
struct Languages
{
    XkSymbolTable table;
    const XkLocaleInfo& english = *table.Locales().English();
    const XkLocaleInfo& neutral = *table.Locales().Neutral();
};
} // namespace

TEST(XkObjectName, TrimKeepsTheFirstOfEachRunOfIgnorableCharacters)
{
    const struct
    {
        const char* name;
        QString text;
        QString trimmed;
    } cases[] = {
        { "mixed runs", QStringLiteral("  Net__cash\n flow_ "), QStringLiteral("Net_cash flow") },
        { "only ignorable", QStringLiteral(" _\t\u00AD "), QString() },
        { "line feeds become a space", QStringLiteral("a\n\nb"), QStringLiteral("a b") },
        { "underscore first", QStringLiteral("a_ b"), QStringLiteral("a_b") },
        { "tab kept as first of run", QStringLiteral("a\t b"), QStringLiteral("a\tb") },
        { "plain", QStringLiteral("Stock"), QStringLiteral("Stock") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XkObjectName::Trim(c.text), c.trimmed);
    }
}

TEST(XkObjectName, BecomeTemplateReplacesTheLastRunOfDigits)
{
    const struct
    {
        const char* text;
        const char* result;
    } cases[] = {
        { "Stock 12", "Stock %1" },
        { "A1b22", "A1b%1" },
        { "Stock", "Stock %1" },
        { "Flow %1 2", "Flow %1 2" },
        { "x9y", "x%1y" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkObjectName name(QString::fromUtf8(c.text), QStringLiteral("en"));
        name.BecomeTemplate();
        EXPECT_EQ(name.Text(), QString::fromUtf8(c.result));
    }
}

TEST(XkObjectName, EqualityIgnoresCaseButNotTheLanguage)
{
    Languages languages;
    EXPECT_EQ(XkObjectName(languages.english, QStringLiteral("Stock")),
        XkObjectName(languages.english, QStringLiteral("STOCK")));
    EXPECT_NE(XkObjectName(languages.english, QStringLiteral("Stock")),
        XkObjectName(languages.neutral, QStringLiteral("Stock")));
    EXPECT_NE(XkObjectNames(languages.english, QStringLiteral("a"), {}, {}, {}),
        XkObjectNames(languages.neutral, QStringLiteral("a"), {}, {}, {}));
}

TEST(XkObjectNames, TextFormSeparatesFormsWithAmpersands)
{
    Languages languages;
    const XkLocaleInfo& en = languages.english;
    EXPECT_EQ(XkObjectNames(en, QStringLiteral("Stock"), {}, QStringLiteral("Stocks"), {}).AsText(false, false),
        QStringLiteral("Stock&&Stocks"));
    EXPECT_EQ(XkObjectNames(en, {}, QStringLiteral("S"), {}, {}).AsText(false, false), QStringLiteral("&S"));
    EXPECT_EQ(XkObjectNames(en, {}, {}, {}, QStringLiteral("ss")).AsText(false, false), QStringLiteral("&&&ss"));
    EXPECT_EQ(XkObjectNames(en, QStringLiteral("it's"), {}, {}, {}).AsText(false, false), QStringLiteral("'it''s'"));
    EXPECT_EQ(XkObjectNames(en, QStringLiteral("a"), {}, {}, {}).AsText(true, false), QStringLiteral("_en_a"));
}

TEST(XkObjectNames, AssignReadsFormsAndQuotes)
{
    Languages languages;
    XkObjectNames names(languages.english, {}, {}, {}, {});
    names.Assign(QStringLiteral("&&&ss"));
    EXPECT_EQ(names.Text(ShortPluralNameForm), QStringLiteral("ss"));
    EXPECT_TRUE(names.Text(NameForm).isEmpty());

    names.Assign(QStringLiteral("'a&b'&c"));
    EXPECT_EQ(names.Text(NameForm), QStringLiteral("a&b"));
    EXPECT_EQ(names.Text(ShortNameForm), QStringLiteral("c"));

    names.Assign(QStringLiteral("'it''s'"));
    EXPECT_EQ(names.Text(NameForm), QStringLiteral("it's"));
    EXPECT_EQ(names.PickText(), QStringLiteral("it's"));
}

TEST(XkObjectNames, AssignRefusesAFifthForm)
{
    Languages languages;
    XkObjectNames names(languages.english, {}, {}, {}, {});
    try {
        names.Assign(QStringLiteral("a&b&c&d&e"));
        FAIL() << "no exception";
    } catch (const XkUserException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too many name forms."));
    }
    // The texts read so far stay.
    EXPECT_EQ(names.Text(ShortPluralNameForm), QStringLiteral("d"));
}

TEST(XkObjectName, PackingKeepsFourCharactersOfTheLanguageCode)
{
    Languages languages;
    XkObjectName name(QStringLiteral("x"), QStringLiteral("abcde"));
    EXPECT_EQ(name.LanguageCode(true), QStringLiteral("abcd"));

    XkObjectName neutral(languages.neutral, QStringLiteral("x"));
    neutral.Pack();
    EXPECT_EQ(neutral.Slot().Word(), 0u);
    EXPECT_TRUE(neutral.LanguageCode(true).isEmpty());
    neutral.Unpack(languages.table);
    EXPECT_EQ(neutral.LanguagePtr(), &languages.neutral);

    // Codes the model lacks resolve to its built-in English entry.
    for (const char* code : { "xx", "en" }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(XkObjectName(QStringLiteral("x"), QString::fromLatin1(code)).Unpacked(languages.table).LanguagePtr(),
            &languages.english);
    }
}

TEST(XkObjectNameAndForm, VariantRoundTripUnpacksToTheSameLanguage)
{
    Languages languages;
    const XkObjectNameAndForm name(languages.english, QStringLiteral("Birth rate"), PluralNameForm);
    const QVariant variant = name.ToVariant(false);
    EXPECT_EQ(variant.toList().value(1).toString(), QStringLiteral("en"));
    const XkObjectNameAndForm read(variant);
    EXPECT_EQ(read.Name().LanguageCode(true), QStringLiteral("en"));
    const XkObjectNameAndForm unpacked = read.Unpacked(languages.table);
    EXPECT_EQ(unpacked, name);
    EXPECT_EQ(unpacked.Name().LanguagePtr(), &languages.english);
}

TEST(XkObjectNameList, EqualityIgnoresOrderButNotCount)
{
    Languages languages;
    const XkObjectNameAndForm a(languages.english, QStringLiteral("a"), NameForm);
    const XkObjectNameAndForm b(languages.english, QStringLiteral("b"), ShortNameForm);
    const XkObjectNameList ab { a, b };
    EXPECT_EQ(ab, (XkObjectNameList { b, a }));
    EXPECT_NE(ab, (XkObjectNameList { a }));
    EXPECT_TRUE(ab.Contains(XkObjectNameAndForm(languages.english, QStringLiteral("A"), NameForm)));

    const XkObjectNameList fromSets(
        QList<XkObjectNames> { XkObjectNames(languages.english, QStringLiteral("a"), QStringLiteral("b"), {}, {}) });
    EXPECT_EQ(fromSets, ab);

    XkObjectNameList copy = ab;
    copy.Remove(languages.english);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(ab.size(), 2);
}
