// The key part of a sparse variable: keys copied from a token range or read
// from serialised text, their numbering and locations, clearing, and the
// part going once the element definitions are matched.
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
using VD = XkVariableDefinition;

class XkKeyDefinitionTest : public ::testing::Test
{
protected:
    XkKeyDefinitionTest()
    {
        t.Complete();
        x = new XkNamedVariable(*t.model, t.Submodel(XkNamedSubmodel::ModelId));
    }
    VD& Def() { return x->VariableDefinition(); }
    QList<XkToken> Lexed(const QString& text)
    {
        XkParser parser(text, t.English(), x);
        QList<XkToken> tokens;
        for (;;) {
            tokens.append(parser.GetToken(XkParserHints(1)));
            if (tokens.last().Type() == XkToken::EndToken)
                return tokens;
        }
    }
    QString Text(const XkDefinition& definition)
    {
        return definition.GetTokens()->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }

    XkPredefinedTestModel t;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkKeyDefinitionTest, AddCopiesTheRangeAndEndsItWithAnEndToken)
{
    VD::KeyDefinitions& keys = Def().ElementPart().AcquireKeys();
    const QList<XkToken> tokens = Lexed(QStringLiteral("1, 2 => 10"));
    // "1, 2" for element 4.
    VD::KeyDefinition& key = keys.Add(tokens.constData(), tokens.constData() + 3, 4);
    EXPECT_EQ(key.FirstElement(), 4);
    EXPECT_EQ(key.GetTokens().Count(), 4);
    EXPECT_EQ(key.GetTokens().List().last().Type(), XkToken::EndToken);
    EXPECT_EQ(Text(key), QStringLiteral("1, 2"));
    EXPECT_TRUE(key.TestFlag(XkDefinition::Parsed));
    EXPECT_TRUE(key.HasTokens());

    // An empty range still gives a key: the end token alone.
    VD::KeyDefinition& empty = keys.Add(tokens.constData(), tokens.constData(), 5);
    ASSERT_EQ(empty.GetTokens().Count(), 1);
    EXPECT_EQ(empty.GetTokens().At(0).Type(), XkToken::EndToken);
    EXPECT_EQ(keys.Count(), 2);
}

TEST_F(XkKeyDefinitionTest, SerialisedKeysAreNumberedInTheOrderOfAppending)
{
    VD::KeyDefinitions& keys = Def().ElementPart().AcquireKeys();
    XkTokenlist list(*x, true, false);
    for (const XkToken& token : Lexed(QStringLiteral("7")))
        list += token;
    const QString text = XkSerializedText::AsSerialized(list);
    for (int i = 0; i < 3; ++i) {
        VD::KeyDefinition& key = keys.AppendSerialized(text);
        EXPECT_EQ(key.FirstElement(), i);
        EXPECT_EQ(key.Index(), i);
        EXPECT_EQ(Text(key), QStringLiteral("7"));
    }
    // Locations: the key part, and each key its number plus one.
    EXPECT_EQ(keys.Location().Word(), 0xA0000000u);
    EXPECT_EQ(keys.Definitions()[2]->Location().Word(), 0xA0000003u);
    EXPECT_EQ(Def()[keys.Definitions()[1]->Location()], keys.Definitions()[1].get());

    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
}

TEST_F(XkKeyDefinitionTest, TheKeyPartGoesOnceTheElementsAreMatched)
{
    VD::KeyDefinitions& keys = Def().ElementPart().AcquireKeys();
    const QList<XkToken> tokens = Lexed(QStringLiteral("1"));
    keys.Add(tokens.constData(), tokens.constData() + 1, 0);
    keys.BecomeDirtyIfTokensDeep();
    keys.BecomeCleanIfTokensDeep();
    EXPECT_EQ(Def().ElementPart().Keys(), &keys);

    Def().DimensionPart().SetFlag(VD::c_DimensionsMatched, true);
    keys.BecomeDirtyIfTokensDeep();
    keys.BecomeCleanIfTokensDeep();
    EXPECT_EQ(Def().ElementPart().Keys(), nullptr);
}

TEST_F(XkKeyDefinitionTest, TheFlowPartJoinsThePropertyBitsOfItsFlows)
{
    VD::FlowDefinitions::RFlowDefinitions& flows = Def().AcquireFlows();
    EXPECT_EQ(flows.PropertyBits(), 0u);
    flows.Insert(0).SetPropertyBits(0x5);
    flows.Insert(1).SetPropertyBits(0x300);
    EXPECT_EQ(flows.PropertyBits(), 0x305u);
}
