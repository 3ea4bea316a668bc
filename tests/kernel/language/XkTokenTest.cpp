// Tokens: white space records, the pooled representation, equality, literal
// vectors, packed cell references, grid placement, display text, keyword
// resolution and the scenario rewrites.
#include "kernel/language/XkToken.h"

#include "foundation/XkException.h"
#include "kernel/language/XkArchivedModelTestSupport.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;
using RToken = XkToken::RToken;

class Tokens : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XkLocale::Init(); }

    Tokens()
    {
        leftPar = m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral("("), 0, XkKeyword::LeftPar);
        refError = m.Make(XkNamedObject::VariableObject, m.globals, QStringLiteral("#REF!"), 0, 3);
        m.table.PredefinedVariable(3) = refError;
        revenue = m.Variable(m.root, QStringLiteral("Revenue"));
        german = m.table.Locales().RawAppend(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), false);
    }

    QString Show(const XkToken& token, const XkLocaleInfo& language) const
    {
        return token.AsTextWithoutSpace(language, XkNameFormat::DisplayDefinitionFormat(), *revenue);
    }

    XkTestNamedModel m;
    XkNamedObject* leftPar = nullptr;
    XkNamedObject* refError = nullptr;
    XkNamedObject* revenue = nullptr;
    const XkLocaleInfo* german = nullptr;
};

} // namespace

TEST(XkTokenWhiteSpaceRecord, CountsAfterTheLastLineBreakAndSaturates)
{
    Space space(QStringLiteral("  \n\t  "));
    EXPECT_EQ(space.LineBreaks(), 1);
    EXPECT_EQ(space.Tabs(), 1);
    EXPECT_EQ(space.Spaces(), 2);
    EXPECT_EQ(QString(space), QStringLiteral("\n\t  "));

    space.SetAttributes(Space::c_Plural);
    space = QStringView(u" ");
    EXPECT_EQ(space.Attributes(), Space::c_Plural);
    EXPECT_EQ(space.Spaces(), 1);
    EXPECT_EQ(space.LineBreaks(), 0);

    EXPECT_EQ(Space(QString(300, QLatin1Char(' '))).Spaces(), 255);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Space(QStringLiteral("\n ")).Store(buffer);
    EXPECT_EQ(buffer.data(), QByteArray("\n "));
}

TEST_F(Tokens, NumbersCompareByValueNotText)
{
    EXPECT_TRUE(
        *XkToken(Space(), u"1.0", XkReal(1.0), false).Rep() == *XkToken(Space(), u"1.00", XkReal(1.0), false).Rep());
    EXPECT_TRUE(*XkToken(Space(), u"7", XkInteger(7)).Rep() == *XkToken(Space(), u"07", XkInteger(7)).Rep());
    EXPECT_FALSE(*XkToken(Space(), u"7", XkInteger(7)).Rep() == *XkToken(Space(), u"7", XkReal(7.0), false).Rep());
    // Special values compare by their code.
    EXPECT_TRUE(*XkToken(Space(), u"?", XkReal::Indefinite, false).Rep()
        == *XkToken(Space(), u"?", XkReal::Indefinite, false).Rep());
    EXPECT_FALSE(
        *XkToken(Space(), u"?", XkReal::Indefinite, false).Rep() == *XkToken(Space(), u"", XkReal::Empty, false).Rep());
    EXPECT_TRUE(*XkToken(Space(), u"a", XkToken::TextToken).Rep() == *XkToken(Space(), u"a", XkToken::TextToken).Rep());
    EXPECT_FALSE(
        *XkToken(Space(), u"a", XkToken::TextToken).Rep() == *XkToken(Space(), u"a", XkToken::PlaceholderToken).Rep());
}

TEST_F(Tokens, RealsAreShownInTheLanguageUnlessStoredAsTyped)
{
    const XkToken grouped(Space(), u"1,234.5", XkReal(1234.5), false);
    EXPECT_EQ(Show(grouped, *german), QStringLiteral("1.234,5"));
    EXPECT_EQ(Show(grouped, m.english), QStringLiteral("1,234.5"));
    const XkToken stored(Space(), u"1,234.5", XkReal(1234.5), true);
    EXPECT_EQ(Show(stored, *german), QStringLiteral("1,234.5"));
}

TEST_F(Tokens, RealVectorsTakeTheShortFormOnlyWhenEveryElementFits)
{
    const XkReal exact[] = { XkReal(1.0), XkReal(2.5), XkReal(3.0) };
    const RToken shortForm(exact, 3);
    EXPECT_EQ(shortForm.Text().size(), 15);
    const XkReal mixed[] = { XkReal(1.0), XkReal(2.5), XkReal(3.0), XkReal(0.1) };
    const RToken longForm(mixed, 4);
    EXPECT_EQ(longForm.Text().size(), 40);

    unsigned int count = 0;
    EXPECT_EQ(longForm.VectorType(count), 3u);
    EXPECT_EQ(count, 4u);
    XkReal back[4];
    longForm.GetVector(back, 4);
    EXPECT_EQ(double(back[3]), 0.1);
    EXPECT_EQ(double(shortForm.RealAt(1)), 2.5);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(shortForm.RealAt(3))));
    EXPECT_EQ(int(shortForm.IntegerAt(0)), int(XkInteger::Indefinite));

    unsigned int untouched = 99;
    EXPECT_EQ(XkToken(Space(), u"1", XkInteger(1)).Rep()->VectorType(untouched), RToken::c_NoVector);
    EXPECT_EQ(untouched, 99u);
}

TEST_F(Tokens, VectorsOfEveryKindComeBack)
{
    const XkInteger integers[] = { XkInteger(-5), XkInteger::Empty, XkInteger(2147483645) };
    const RToken integerVector(integers, 3);
    EXPECT_EQ(integerVector.KindWord() & 0xFFF, RToken::c_IntegerVector);
    EXPECT_EQ(int(integerVector.IntegerAt(0)), -5);
    EXPECT_EQ(int(integerVector.IntegerAt(1)), int(XkInteger::Empty));
    EXPECT_EQ(int(integerVector.IntegerAt(2)), 2147483645);

    const XkLogical logicals[] = { XkLogical::True, XkLogical::Empty, XkLogical::Indefinite };
    const RToken logicalVector(logicals, 3);
    EXPECT_EQ(logicalVector.Text(), QByteArray("132"));
    XkLogical back[3];
    logicalVector.GetVector(back, 3);
    EXPECT_EQ(int(back[1]), int(XkLogical::Empty));

    const XkError errors[] = { XkError::DivZero, XkError::Indefinite };
    EXPECT_EQ(int(RToken(errors, 2).ErrorAt(0)), int(XkError::DivZero));

    const XkEnumeration ordinals[] = { XkEnumeration(3), XkEnumeration(0) };
    EXPECT_EQ(int(RToken(ordinals, 2).EnumerationAt(0)), 3);
}

TEST_F(Tokens, IntegerVectorsWriteFiveElementsALine)
{
    const XkInteger values[] = { 1, 2, 3, 4, 5, 6, 7 };
    const XkToken vector(Space(), new RToken(values, 7));
    EXPECT_EQ(Show(vector, m.english), QStringLiteral(" 1, 2, 3, 4, 5,\n6, 7"));
}

TEST_F(Tokens, PluralNumbers)
{
    struct Case
    {
        const char* name;
        XkToken token;
        bool zeroIsSingular;
        bool plural;
    };
    const Case cases[] = {
        { "2", XkToken(Space(), u"2", XkInteger(2)), false, true },
        { "-2", XkToken(Space(), u"-2", XkInteger(-2)), false, true },
        { "2.0", XkToken(Space(), u"2.0", XkReal(2.0), false), false, true },
        { "0 plural", XkToken(Space(), u"0", XkInteger(0)), false, true },
        { "0 singular", XkToken(Space(), u"0", XkInteger(0)), true, false },
        { "1", XkToken(Space(), u"1", XkInteger(1)), false, false },
        { "-1", XkToken(Space(), u"-1", XkInteger(-1)), false, false },
        { "1.5", XkToken(Space(), u"1.5", XkReal(1.5), false), false, false },
        { "indefinite", XkToken(Space(), u"?", XkInteger::Indefinite), false, false },
        { "infinite", XkToken(Space(), u"", XkReal::PlusInfinity, false), false, false },
        { "text", XkToken(Space(), u"2", XkToken::TextToken), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.token.Rep()->IsPluralNumber(c.zeroIsSingular), c.plural);
    }
}

TEST_F(Tokens, CellReferencesSurviveThePacking)
{
    XkCellReference reference;
    reference.BaseRow = 65535;
    reference.BaseColumn = 200;
    reference.FirstRow = 1;
    reference.LastRow = 60000;
    reference.FirstColumn = 2;
    reference.LastColumn = 255;
    reference.FirstRowAbsolute = true;
    reference.LastColumnAll = true;
    reference.Valid = true;
    reference.Unprefixed = false;
    const XkToken token(Space(), reference);
    EXPECT_EQ(token.Rep()->Reference(), reference);
    EXPECT_TRUE(*token.Rep() == *XkToken(Space(), reference).Rep());

    reference.Valid = false;
    token.Rep()->SetReference(reference);
    EXPECT_EQ(token.Rep()->Reference(), reference);
    EXPECT_EQ(Show(token, m.english), QStringLiteral("#REF!"));
}

TEST_F(Tokens, GridPlacementMovesRelativePartsOnce)
{
    XkCellReference reference;
    reference.BaseRow = 5;
    reference.FirstRow = reference.LastRow = 3;
    reference.FirstColumnAbsolute = reference.LastColumnAbsolute = true;
    reference.Valid = true;
    reference.ReadAsA1 = false;
    const XkToken token(Space(), reference);
    token.Rep()->SetPositionInGrid(10, 0, 20, 5);
    EXPECT_EQ(token.Rep()->Reference().FirstRow, 8);
    token.Rep()->SetPositionInGrid(12, 0, 20, 5);
    EXPECT_EQ(token.Rep()->Reference().FirstRow, 8);
    EXPECT_EQ(token.Rep()->Reference().BaseRow, 12);

    reference.LastRowAll = true;
    reference.ReadAsA1 = true;
    token.Rep()->SetReference(reference);
    token.Rep()->SetPositionInGrid(1, 0, 20, 5);
    EXPECT_EQ(token.Rep()->Reference().LastRow, 20);
    token.Rep()->SetPositionInGrid(1, 0, 30, 5);
    EXPECT_EQ(token.Rep()->Reference().LastRow, 30);

    reference.LastRowAll = false;
    reference.ReadAsA1 = false;
    reference.BaseRow = 5;
    token.Rep()->SetReference(reference);
    token.Rep()->SetPositionInGrid(0, 0, 20, 5);
    EXPECT_FALSE(token.Rep()->Reference().Valid);
}

TEST_F(Tokens, KeywordsResolveInPlace)
{
    const XkToken word(Space(), QStringLiteral("("), m.english, false, true);
    const XkToken copy = word;
    EXPECT_EQ(word.Rep()->PeekKeywordAndResolve(*revenue), int(XkKeyword::LeftPar));
    EXPECT_EQ(copy.Type(), XkToken::NameToken);
    EXPECT_EQ(copy.ObjectPtr(), leftPar);
    EXPECT_TRUE(copy.Rep()->ResolveAndTestKeyword(XkKeyword::LeftPar, *revenue));
    EXPECT_FALSE(copy.Rep()->ResolveAndTestKeyword(XkKeyword::RightPar, *revenue));

    const XkToken variable(Space(), QStringLiteral("Revenue"), m.english, false, true);
    EXPECT_EQ(variable.Rep()->PeekKeywordAndResolve(*revenue), -1);
    EXPECT_EQ(variable.Type(), XkToken::UnknownNameToken);
}

TEST_F(Tokens, CopiesOnWriteAndRefusesKindsThatAreNeverCopied)
{
    XkToken token(Space(), u"a", XkToken::TextToken);
    const XkToken other = token;
    EXPECT_NE(&token.Unshared(), other.Rep());
    EXPECT_TRUE(*token.Rep() == *other.Rep());
    RToken* alone = token.Rep();
    EXPECT_EQ(&token.Unshared(), alone);

    const XkToken unparsed(u"x + 1", m.english);
    EXPECT_THROW(RToken copy(*unparsed.Rep()), XkSystemException);
    try {
        XkToken(Space(), u"1", XkInteger(1)).Rep()->Object();
        ADD_FAILURE() << "no error";
    } catch (const XkSystemException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Object type 1 is not a NameToken"));
    }
}

TEST_F(Tokens, NamesFallBackToTheirFormsWhenTheObjectGoes)
{
    revenue->SetName(m.english, QStringLiteral("Rev"), ShortNameForm);
    XkToken token(Space(), *revenue, false);
    token.ReplaceNameWithUnknown();
    ASSERT_EQ(token.Type(), XkToken::UnknownNameToken);
    EXPECT_EQ(token.TokenText(), QStringLiteral("Revenue\x01Rev"));
    EXPECT_EQ(Show(token, m.english), QStringLiteral("Revenue&Rev"));

    XkToken predefined(Space(), *leftPar, false);
    predefined.ReplaceNameWithUnknown();
    EXPECT_EQ(predefined.ObjectPtr(), leftPar);

    const XkToken full(Space(), *revenue, true);
    EXPECT_EQ(Show(full, m.english), QStringLiteral("Revenue&Rev"));
}

TEST_F(Tokens, ScenarioPreparationSwapsCopiesAndOriginals)
{
    XkTestScenario scenario;
    scenario.original = revenue;
    scenario.copy
        = m.Make(XkNamedObject::VariableObject, m.root, QStringLiteral("Copy"), XkNamedObject::c_ScenarioObject);
    XkToken token(Space(), *revenue, true);
    token.PrepareForArchive(scenario);
    EXPECT_EQ(token.ObjectPtr(), scenario.copy);
    EXPECT_TRUE(token.Rep()->HasFlag(RToken::c_FullNames));
    token.PrepareForModel(scenario);
    EXPECT_EQ(token.ObjectPtr(), revenue);

    XkToken destroyed(Space(), *revenue, false);
    destroyed.Unshared().MakeDestroyedName(*revenue);
    destroyed.PrepareForArchive(scenario);
    EXPECT_EQ(destroyed.Type(), XkToken::PlaceholderToken);
    EXPECT_EQ(destroyed.TokenText(), QStringLiteral("missing"));
}
