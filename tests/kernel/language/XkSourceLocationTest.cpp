// Source locations and the map from tokens to character ranges.
#include "kernel/language/XkSourceLocation.h"

#include "kernel/language/XkParser.h"
#include "kernel/model/XkNamedObjectTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;

class SourceLocations : public ::testing::Test
{
protected:
    SourceLocations() { owner = m.Variable(m.root, QStringLiteral("Total")); }

    // The tokens of the text, end token left out.
    QList<XkToken> Read(const QString& text)
    {
        XkParser parser(text, m.english, owner);
        QList<XkToken> tokens;
        for (XkToken token = parser.GetToken(SignIsOperator); token.Type() != XkToken::EndToken;
             token = parser.GetToken(SignIsOperator))
            tokens.append(token);
        return tokens;
    }

    XkTestNamedModel m;
    XkNamedObject* owner = nullptr;
};

} // namespace

TEST_F(SourceLocations, TokensMapToTheirCharactersInTheWrittenText)
{
    const QList<XkToken> tokens = Read(QStringLiteral("a \n\tbb  12"));
    ASSERT_EQ(tokens.size(), 3);
    XkTokenPosMap map;
    map.Fill(tokens, &m.english, *owner);
    // The white space before bb is recorded as a line break and a tab.
    EXPECT_EQ(map.Position(XkSourceLocation(tokens[1])), qMakePair(3, 5));
    EXPECT_EQ(map.Position(XkSourceLocation(tokens[1], tokens[2])), qMakePair(3, 9));
    EXPECT_EQ(map.Start(), 0);
    EXPECT_EQ(map.End(), 9);
}

TEST_F(SourceLocations, TokensMetTwiceOrNotAtAllStandForTheWholeText)
{
    // A copy of a token placed twice shares its representation.
    QList<XkToken> tokens = Read(QStringLiteral("a b"));
    tokens.append(tokens[1]);
    tokens.append(XkToken(Space::OneSpace(), u"7", XkInteger(7)));
    XkTokenPosMap map;
    map.Fill(tokens, &m.english, *owner);
    EXPECT_EQ(map.Position(XkSourceLocation(tokens[1], tokens[3])), qMakePair(0, 7));
    EXPECT_EQ(map.Position(XkSourceLocation(tokens[0], tokens[3])), qMakePair(0, 7));
    const XkToken stranger(Space(), u"1", XkInteger(1));
    EXPECT_EQ(map.Position(XkSourceLocation(stranger)), qMakePair(0, 7));
    EXPECT_EQ(map.Position(XkSourceLocation()), qMakePair(0, 7));
}

TEST_F(SourceLocations, LocationsOfSequences)
{
    EXPECT_TRUE(XkSourceLocation(QList<XkToken>()).IsNull());
    const QList<XkToken> tokens = Read(QStringLiteral("a b c"));
    const XkSourceLocation whole(tokens);
    EXPECT_EQ(whole.From().Rep(), tokens.first().Rep());
    EXPECT_EQ(whole.To().Rep(), tokens.last().Rep());
    const XkSourceLocation byPointer(&tokens[0], nullptr);
    EXPECT_TRUE(byPointer.To().IsNull());
    EXPECT_FALSE(byPointer.IsNull());
}
