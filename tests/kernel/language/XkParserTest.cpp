// The lexer: white space, numbers, quotes, prefixes, special integers,
// operators, names and paths, name lists, cell references, and the errors
// of malformed text.
#include "kernel/language/XkParser.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;

// A model with the operators "+", "-", "=" and "(" in "globals", a German
// language, and a submodel "Sales" holding the variable "Revenue".
class Lexer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XkLocale::Init(); }

    Lexer()
    {
        plus = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("+"));
        minus = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("-"));
        equals = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("="), 0, 114);
        leftPar = m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral("("), 0, 0);
        lessEqual = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("<="));
        less = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("<"));
        sales = m.Make(XkNamedObject::SubmodelObject, m.root, QStringLiteral("Sales"));
        revenue = m.Variable(sales, QStringLiteral("Revenue"));
        owner = m.Variable(sales, QStringLiteral("Profit"));
        german = m.table.Locales().RawAppend(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), false);
    }

    // Every token of the text up to the end.
    QList<XkToken> All(const QString& text, XkParserHints hints = {}, const XkLocaleInfo* language = nullptr)
    {
        XkParser parser(text, language ? *language : m.english, owner);
        QList<XkToken> tokens;
        for (int guard = 0; guard < 1000; ++guard) {
            tokens.append(parser.GetToken(hints));
            if (tokens.last().Type() == XkToken::EndToken)
                break;
        }
        return tokens;
    }
    XkToken First(const QString& text, XkParserHints hints = {}, const XkLocaleInfo* language = nullptr)
    {
        XkParser parser(text, language ? *language : m.english, owner);
        return parser.GetToken(hints);
    }

    XkTestNamedModel m;
    XkNamedObject* plus = nullptr;
    XkNamedObject* minus = nullptr;
    XkNamedObject* equals = nullptr;
    XkNamedObject* leftPar = nullptr;
    XkNamedObject* lessEqual = nullptr;
    XkNamedObject* less = nullptr;
    XkNamedObject* sales = nullptr;
    XkNamedObject* revenue = nullptr;
    XkNamedObject* owner = nullptr;
    const XkLocaleInfo* german = nullptr;
};

struct NumberCase
{
    const char* text;
    unsigned int hints;
    XkToken::TokenType type;
    double value;
    const char* tokenText;
};

// A malformed text: the message and the stretch it marks.
struct ErrorCase
{
    std::u16string_view text;
    unsigned int hints;
    const char* message;
    int start;
    int end;
};

} // namespace

TEST_F(Lexer, NumbersAndTheirCanonicalText)
{
    const NumberCase cases[] = {
        { "2147483645", 0, XkToken::IntegerToken, 2147483645.0, "2147483645" },
        { "2147483646", 0, XkToken::RealToken, 2147483646.0, "2147483646" },
        { "-2147483646", 0, XkToken::RealToken, -2147483646.0, "-2147483646" },
        { "1e3", 0, XkToken::RealToken, 1000, "1e3" },
        { "1E+3", 0, XkToken::RealToken, 1000, "1e+3" },
        { ".5", 0, XkToken::RealToken, 0.5, ".5" },
        { "0.1", 0, XkToken::RealToken, 0.1, "0.1" },
        { "-5", 0, XkToken::IntegerToken, -5, "-5" },
        { "1e", 0, XkToken::IntegerToken, 1, "1" },
        { "1,234.5", GroupSeparators, XkToken::RealToken, 1234.5, "1,234.5" },
        { "1,234.5", 0, XkToken::IntegerToken, 1, "1" },
        { "\u0661\u0662", 0, XkToken::IntegerToken, 12, "\u0661\u0662" },
        { "1e400", 0, XkToken::RealToken, HUGE_VAL, "1e400" },
        { "1e99999999999999999999", 0, XkToken::RealToken, HUGE_VAL, "1e99999999999999999999" },
        { "1e-99999999999999999999", 0, XkToken::RealToken, 0.0, "1e-99999999999999999999" },
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const XkToken token = First(QString::fromUtf8(c.text), XkParserHints::fromInt(int(c.hints)));
        ASSERT_EQ(token.Type(), c.type);
        if (c.type == XkToken::IntegerToken)
            EXPECT_EQ(token.Rep()->IntegerValue(), qint32(c.value));
        else
            EXPECT_EQ(token.Rep()->RealValue(), c.value);
        EXPECT_EQ(token.TokenText(), QString::fromUtf8(c.tokenText));
    }
}

TEST_F(Lexer, GermanNumbersReadWithTheirSeparatorsAndShowThemAgain)
{
    const XkToken grouped = First(QStringLiteral("1.234,5"), GroupSeparators, german);
    ASSERT_EQ(grouped.Type(), XkToken::RealToken);
    EXPECT_EQ(grouped.Rep()->RealValue(), 1234.5);
    EXPECT_EQ(grouped.TokenText(), QStringLiteral("1,234.5"));
    EXPECT_EQ(grouped.AsTextWithoutSpace(*german, XkNameFormat::DisplayDefinitionFormat(), *owner),
        QStringLiteral("1.234,5"));
    EXPECT_EQ(grouped.AsTextWithoutSpace(m.english, XkNameFormat::DisplayDefinitionFormat(), *owner),
        QStringLiteral("1,234.5"));

    const XkToken prefixed = First(QStringLiteral("_de_1,5"));
    ASSERT_EQ(prefixed.Type(), XkToken::RealToken);
    EXPECT_EQ(prefixed.Rep()->RealValue(), 1.5);
}

TEST_F(Lexer, MalformedTextGivesItsMessageAtItsPosition)
{
    const ErrorCase cases[] = {
        { u"1.5.2", 0, "Ambiguous use of separators.", 3, 4 },
        { u"_deutsch_x", 0, "Invalid locale prefix: deutsch.", 0, 9 },
        { u"_d-_x", 0, "Invalid locale prefix: d-.", 0, 2 },
        { u"_de", 0, "Mismatched _.", 0, 1 },
        { u"_", 0, "Mismatched _.", 0, 1 },
        { u"x + \"abc", 0, "Mismatched \".", 4, 5 },
        { u"\"a\nb\"", 0, "Mismatched \".", 0, 1 },
        { u"'abc", 0, "Mismatched '.", 0, 1 },
        { u"\u00ABab", 0, "Mismatched \u00AB.", 0, 1 },
        { u"\u00A7ab", 0, "Mismatched \u00A7.", 0, 1 },
        { u"\u00BD", 0, "Digit expected.", 0, 1 },
        { u"1.\u00BD", 0, "Digit expected.", 2, 3 },
        { u"''", 0, "Name cannot be empty.", 0, 2 },
        { u"x \u0001", 0, "Syntax error.", 2, 3 },
        { std::u16string_view(u"x\u0000y", 3), 0, "Syntax error.", 1, 2 },
        { u"\xD800", 0, "Syntax error.", 0, 1 },
        { u"a \xDC00 b", 0, "Syntax error.", 2, 3 },
        { u"!", 0, "Syntax error.", 0, 1 },
        { u"Missing", RejectUnknown, "Missing is not found by search starting from Sales.", 0, 7 },
        { u"Sales.Cost.x", 0, "Cost is not a child of Sales.", 6, 10 },
        { u"Sales.", 0, "Name expected.", 6, 7 },
        { u"....", 0, "Name path extends beyond toplevel. (Too many '.')", 3, 4 },
        { u"a&b&c&d&e&f", KeepNames, "Too many name forms.", 10, 11 },
        { u"&", KeepNames, "Name cannot be empty.", 0, 1 },
    };
    XkScopedSetting<bool> nondiscarding(XkSerializable::c_NondiscardingDelete, true);
    for (const ErrorCase& c : cases) {
        const QString text = QString::fromUtf16(c.text.data(), qsizetype(c.text.size()));
        SCOPED_TRACE(text.toStdString());
        try {
            All(text, XkParserHints::fromInt(int(c.hints)));
            ADD_FAILURE() << "no error";
        } catch (const XkParser::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.Start, c.start);
            EXPECT_EQ(e.End, c.end);
            EXPECT_EQ(e.Text, text);
        }
    }
}

TEST_F(Lexer, LanguageTheModelLacksIsRefusedWhileDeletesKeepObjects)
{
    XkScopedSetting<bool> nondiscarding(XkSerializable::c_NondiscardingDelete, true);
    try {
        First(QStringLiteral("_fr_x"));
        ADD_FAILURE() << "no error";
    } catch (const XkParser::LocaleException& e) {
        EXPECT_EQ(e.Locale, XkLocaleId(QStringLiteral("fr"), QString()));
        EXPECT_EQ(e.Start, 0);
        EXPECT_EQ(e.End, 4);
    }
    EXPECT_THROW(First(QStringLiteral("_qq_x")), XkParser::Exception);
}

TEST_F(Lexer, WhiteSpaceIsRecordedBeforeEveryToken)
{
    const QList<XkToken> tokens = All(QStringLiteral("  \n\n\t Revenue \t"));
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[0].Space().LineBreaks(), 2);
    EXPECT_EQ(tokens[0].Space().Tabs(), 1);
    EXPECT_EQ(tokens[0].Space().Spaces(), 1);
    EXPECT_EQ(tokens[0].Space().Text(), QStringLiteral("\n\n\t "));
    EXPECT_EQ(tokens[0].ObjectPtr(), revenue);
    EXPECT_EQ(tokens[1].Type(), XkToken::EndToken);
    EXPECT_EQ(tokens[1].Space().Text(), QStringLiteral("\t "));

    XkParser parser(QStringLiteral("   "), m.english, owner);
    EXPECT_EQ(parser.GetToken({}).Space().Spaces(), 3);
    EXPECT_EQ(parser.GetToken({}).Type(), XkToken::EndToken);
}

TEST_F(Lexer, TextsPlaceholdersAndSpecialIntegers)
{
    EXPECT_EQ(First(QStringLiteral("\"a\"\"b\"")).TokenText(), QStringLiteral("a\"b"));
    EXPECT_EQ(First(QStringLiteral("\u201EText\u201D")).TokenText(), QStringLiteral("Text"));
    EXPECT_EQ(First(QStringLiteral("\u00A7two\nlines\u00A7")).TokenText(), QStringLiteral("two\nlines"));
    const XkToken placeholder = First(QStringLiteral("\u00AB a b \u00BB"));
    EXPECT_EQ(placeholder.Type(), XkToken::PlaceholderToken);
    EXPECT_EQ(placeholder.TokenText(), QStringLiteral(" a b "));

    const QList<XkToken> specials = All(QStringLiteral("-? ? +?"), SpecialNumbers);
    ASSERT_EQ(specials.size(), 4);
    EXPECT_EQ(specials[0].Rep()->IntegerValue(), XkInteger::MinusInfinity);
    EXPECT_EQ(specials[0].TokenText(), QStringLiteral("-"));
    EXPECT_EQ(specials[1].Rep()->IntegerValue(), XkInteger::Indefinite);
    EXPECT_EQ(specials[2].Rep()->IntegerValue(), XkInteger::PlusInfinity);
}

TEST_F(Lexer, OperatorsTakeTheLongestSpecialWord)
{
    const QList<XkToken> tokens = All(QStringLiteral("1<=2<3 -5"), SignIsOperator);
    ASSERT_EQ(tokens.size(), 8);
    EXPECT_EQ(tokens[1].ObjectPtr(), lessEqual);
    EXPECT_EQ(tokens[3].ObjectPtr(), less);
    EXPECT_EQ(tokens[5].ObjectPtr(), minus);
    EXPECT_EQ(tokens[6].Rep()->IntegerValue(), 5);

    const QList<XkToken> signedNumber = All(QStringLiteral("-5 - Revenue"));
    ASSERT_EQ(signedNumber.size(), 4);
    EXPECT_EQ(signedNumber[0].Rep()->IntegerValue(), -5);
    EXPECT_EQ(signedNumber[1].ObjectPtr(), minus);
}

TEST_F(Lexer, NamesResolveOrBecomeUnknownObjects)
{
    EXPECT_EQ(First(QStringLiteral("Revenue")).ObjectPtr(), revenue);
    EXPECT_EQ(First(QStringLiteral("'Revenue'")).ObjectPtr(), revenue);
    EXPECT_EQ(First(QStringLiteral("Sales.Revenue")).ObjectPtr(), revenue);
    EXPECT_EQ(First(QStringLiteral(".._en_Revenue")).ObjectPtr(), revenue);

    const XkToken unknown = First(QStringLiteral("'2 years'"));
    ASSERT_EQ(unknown.Type(), XkToken::NameToken);
    EXPECT_EQ(unknown.ObjectPtr()->ObjectType(), XkNamedObject::UnknownObject);
    EXPECT_EQ(First(QStringLiteral("'2 years'")).ObjectPtr(), unknown.ObjectPtr());
}

TEST_F(Lexer, RelativePathsClimbWithEveryFurtherDot)
{
    EXPECT_EQ(First(QStringLiteral(".")).ObjectPtr(), owner);
    EXPECT_EQ(First(QStringLiteral("..")).ObjectPtr(), sales);
    EXPECT_EQ(First(QStringLiteral("..Revenue")).ObjectPtr(), revenue);
    EXPECT_EQ(First(QStringLiteral("#")).ObjectPtr(), m.globals);

    const XkToken kept = First(QStringLiteral("......x"), UnresolvedPaths);
    ASSERT_EQ(kept.Type(), XkToken::UnknownNameToken);
    EXPECT_EQ(kept.TokenText(), QStringLiteral("x"));
}

TEST_F(Lexer, KeptNamesCarryTheirFormsAndLanguages)
{
    const XkToken forms = First(QStringLiteral("Revenue&Rev&R"), KeepNames);
    ASSERT_EQ(forms.Type(), XkToken::UnknownNameToken);
    EXPECT_EQ(forms.TokenText(), QStringLiteral("Revenue\x01Rev\x01R"));
    EXPECT_FALSE(forms.Rep()->HasFlag(XkToken::RToken::c_Plain));
    const QList<XkObjectNames> names = forms.Rep()->Names();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].Text(ShortNameForm), QStringLiteral("Rev"));

    EXPECT_TRUE(First(QStringLiteral("Revenue"), KeepNames).Rep()->HasFlag(XkToken::RToken::c_Plain));

    const XkToken switched = First(QStringLiteral("a&b&c&d&e&_de_f"), KeepNames);
    ASSERT_EQ(switched.Type(), XkToken::UnknownNameToken);
    const QList<XkObjectNames> sets = switched.Rep()->Names();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1].LanguagePtr(), german);
    EXPECT_EQ(sets[1].Text(NameForm), QStringLiteral("f"));
    EXPECT_EQ(switched.AsTextWithoutSpace(m.english, XkNameFormat::InputDefinitionFormat(), *owner),
        QStringLiteral("a&b&c&d&e&_de_f"));
}

TEST_F(Lexer, NamesBeforeADefinition)
{
    bool namesFound = false;
    bool definitionFollows = false;
    XkParser both(QStringLiteral("a&b = x + 1"), m.english, owner);
    const QList<XkObjectNames> names = both.GetNamesBeforeDefinition(namesFound, definitionFollows);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].Text(NameForm), QStringLiteral("a"));
    EXPECT_EQ(names[0].Text(ShortNameForm), QStringLiteral("b"));
    EXPECT_TRUE(namesFound);
    EXPECT_TRUE(definitionFollows);

    XkParser spaced(QStringLiteral("a &b = x + 1"), m.english, owner);
    EXPECT_TRUE(spaced.GetNamesBeforeDefinition(namesFound, definitionFollows).isEmpty());
    EXPECT_FALSE(namesFound);
    EXPECT_TRUE(definitionFollows);
    EXPECT_EQ(spaced.Position(), 0);

    XkParser alone(QStringLiteral("a=b"), m.english, owner);
    const QList<XkObjectNames> single = alone.GetNamesOnly();
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].Text(NameForm), QStringLiteral("a=b"));

    XkParser past(QStringLiteral("a = b"), m.english, owner);
    try {
        past.GetNamesOnly();
        ADD_FAILURE() << "no error";
    } catch (const XkParser::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Characters past end."));
    }
}

TEST_F(Lexer, CellReferencesWhenAsked)
{
    const XkToken lastColumn = First(QStringLiteral("IV1"), CellReferences);
    ASSERT_EQ(lastColumn.Type(), XkToken::CellReferenceToken);
    EXPECT_EQ(lastColumn.Rep()->Reference().FirstColumn, 255);

    const XkToken name = First(QStringLiteral("IW1"), CellReferences);
    EXPECT_EQ(name.Type(), XkToken::NameToken);

    const XkToken offset = First(QStringLiteral("R[-3]C1"), CellReferences);
    ASSERT_EQ(offset.Type(), XkToken::CellReferenceToken);
    EXPECT_EQ(offset.Rep()->Reference().BaseRow, 3);
    EXPECT_EQ(offset.Rep()->Reference().FirstRow, 0);

    EXPECT_EQ(First(QStringLiteral("A1")).Type(), XkToken::NameToken);
}
