// Token sequences: the one-term-per-object table, prolog and tail cutting,
// parameter scans, bracket skipping and name resolution.
#include "kernel/language/XkTokens.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;

class TokenSequence : public ::testing::Test
{
protected:
    TokenSequence()
    {
        owner = t.Defined(QStringLiteral("x"));
        a = t.Defined(QStringLiteral("a"));
        b = t.Defined(QStringLiteral("b"));
        c = t.Defined(QStringLiteral("c"));
        d = t.Defined(QStringLiteral("d"));
        f = t.Termless(XkNamedObject::FunctionObject, QStringLiteral("f"), -1);
        g = t.Termless(XkNamedObject::FunctionObject, QStringLiteral("g"), -1);
    }

    static XkToken Name(XkNamedObject* object) { return XkToken(Space::NoSpace(), *object, false); }
    XkToken Word(int id) const { return Name(t.Keyword(id)); }

    // f(a, g(b, c), d) followed by an end token.
    XkTokens Call()
    {
        XkTokens tokens(owner->Def);
        for (const XkToken& token : { Name(f), Word(0), Name(a), Word(6), Name(g), Word(0), Name(b), Word(6), Name(c),
                 Word(1), Word(6), Name(d), Word(1), XkToken::CreateEnd(Space::NoSpace()) })
            tokens.Append(token);
        return tokens;
    }

    XkDefinitionTestModel t;
    XkDefinedTestObject* owner = nullptr;
    XkDefinedTestObject* a = nullptr;
    XkDefinedTestObject* b = nullptr;
    XkDefinedTestObject* c = nullptr;
    XkDefinedTestObject* d = nullptr;
    XkNamedObject* f = nullptr;
    XkNamedObject* g = nullptr;
};

} // namespace

TEST_F(TokenSequence, OneTermPerObjectAndNoneForOperators)
{
    XkTokens tokens(owner->Def);
    for (const XkToken& token : { Name(a), Name(t.plus), Name(a), Name(t.times), Name(a) })
        tokens.Append(token);
    ASSERT_EQ(tokens->Terms().size(), 1);
    EXPECT_EQ(&tokens->Terms().first()->Object(), a);

    // A copy shares the tokens and has terms of its own on the same objects.
    XkTokens other(b->Def);
    other = tokens;
    EXPECT_NE(other.Rep(), tokens.Rep());
    ASSERT_EQ(other->Terms().size(), 1);
    EXPECT_EQ(&other->Terms().first()->Tokens(), other.Rep());
}

TEST_F(TokenSequence, CuttingAPrologRebuildsTermsOnlyWhenItNamedAnObject)
{
    XkTokens tokens(owner->Def);
    for (const XkToken& token : { Word(33), Word(42), Name(a), Name(t.plus), Name(b) })
        tokens.Append(token);
    XkTokens::RTokens::Term* termOfA = tokens->FindTerm(*a);
    tokens->RemoveProlog(2);
    EXPECT_EQ(tokens->FindTerm(*a), termOfA) << "only reserved words were cut: the table stays";
    tokens->RemoveProlog(1);
    EXPECT_EQ(tokens->FindTerm(*a), nullptr);
    EXPECT_NE(tokens->FindTerm(*b), nullptr);
    EXPECT_EQ(tokens.Count(), 2);

    tokens->RemoveTail(1);
    EXPECT_EQ(tokens.Count(), 1);
    EXPECT_EQ(tokens->FindTerm(*b), nullptr);
}

TEST_F(TokenSequence, ParameterPositionsSkipNestedCalls)
{
    XkTokens tokens = Call();
    const XkToken* start = tokens->GetTokens().Begin();
    const XkToken* cursor = start + 1;
    QVector<int> positions;
    tokens->GetParameters(start, cursor, positions);
    EXPECT_EQ(positions, QVector<int>({ 1, 3, 10, 12 }));
    EXPECT_EQ(cursor, start + 13);

    // Not on "(": nothing.
    positions.clear();
    cursor = start;
    tokens->GetParameters(start, cursor, positions);
    EXPECT_TRUE(positions.isEmpty());

    // A missing ")" ends the list where the scan stopped.
    XkTokens open = tokens.Copy(start, start + 4);
    open.Append(XkToken::CreateEnd(Space::NoSpace()));
    positions.clear();
    cursor = open->GetTokens().Begin() + 1;
    open->GetParameters(open->GetTokens().Begin(), cursor, positions);
    EXPECT_EQ(positions, QVector<int>({ 1, 3, 4 }));
}

TEST_F(TokenSequence, ComponentScanMarksTheArgumentsTerms)
{
    XkTokens tokens = Call();
    XkToken* cursor = tokens->GetTokens().Begin() + 1;
    QVector<int> positions;
    tokens->GetCompFunParameters(cursor, positions);
    EXPECT_EQ(positions.size(), 4);
    for (XkNamedObject* object : { static_cast<XkNamedObject*>(a), static_cast<XkNamedObject*>(c) })
        EXPECT_TRUE(tokens->FindTerm(*object)->Roles() & XkTokens::ComponentArgument);
}

TEST_F(TokenSequence, MatchingBracketAndItsMissingCloser)
{
    XkTokens tokens = Call();
    const XkToken* cursor = tokens->GetTokens().Begin() + 1;
    XkTokens::AdvanceToMatchingPar(cursor, XkKeyword::RightPar);
    EXPECT_EQ(cursor, tokens->GetTokens().Begin() + 12);

    cursor = tokens->GetTokens().Begin() + 2;
    XkTokens::SkipParameter(cursor);
    EXPECT_EQ(cursor, tokens->GetTokens().Begin() + 3);

    XkTokens open = tokens.Copy(tokens->GetTokens().Begin(), tokens->GetTokens().Begin() + 4);
    open.Append(XkToken::CreateEnd(Space::NoSpace()));
    cursor = open->GetTokens().Begin() + 1;
    try {
        XkTokens::AdvanceToMatchingPar(cursor, XkKeyword::RightPar);
        FAIL() << "no exception";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unmatched parenthesis."));
        EXPECT_EQ(error.Location().From().Rep(), open.At(1).Rep());
    }
}

TEST_F(TokenSequence, UnknownNamesResolveToObjectsOrToOneNewUnknownObject)
{
    XkTokens tokens(owner->Def);
    tokens.Append(XkToken(Space::NoSpace(), QStringLiteral("a"), t.m.english, false, true));
    tokens.Append(XkToken(Space::NoSpace(), QStringLiteral("nowhere"), t.m.english, false, false));
    tokens->ResolveUnknownNames(false);
    ASSERT_EQ(tokens.At(0).Type(), XkToken::NameToken);
    EXPECT_EQ(tokens.At(0).ObjectPtr(), a);
    EXPECT_TRUE(owner->Def.Sources().contains(&a->Def));
    ASSERT_EQ(tokens.At(1).Type(), XkToken::NameToken);
    const XkNamedObject* unknown = tokens.At(1).ObjectPtr();
    EXPECT_EQ(unknown->ObjectType(), XkNamedObject::UnknownObject);
    const QList<XkObjectNames> names = unknown->GetNames();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.first().Text(NameForm), QStringLiteral("nowhere"));
    EXPECT_EQ(tokens->Terms().size(), 2);
}

TEST_F(TokenSequence, DestroyedObjectLeavesADestroyedNameAndNoTerm)
{
    XkTokens tokens(owner->Def);
    XkNamedObject* temporary = t.m.Variable(t.m.root, QStringLiteral("temporary"));
    tokens.Append(Name(temporary));
    tokens.Append(Name(a));
    tokens->MakeDestroyedName(*temporary);
    EXPECT_EQ(tokens.At(0).Type(), XkToken::DestroyedNameToken);
    EXPECT_EQ(tokens->Terms().size(), 1);
}
