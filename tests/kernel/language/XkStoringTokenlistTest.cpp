// The lists for the stored form: tokens kept exactly as added, and tokens
// streamed as serialised records.
#include "kernel/language/XkStoringTokenlist.h"

#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/model/XkNamedObject.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

class XkStoringTokenlistTest : public ::testing::Test
{
protected:
    XkStoringTokenlistTest() { metre = t.m.Make(XkNamedObject::UnitObject, t.m.globals, QStringLiteral("m")); }
    XkToken Name(const Space& space) const { return XkToken(space, *metre, false); }

    XkDefinitionTestModel t;
    XkNamedObject* metre = nullptr;
};
} // namespace

TEST_F(XkStoringTokenlistTest, SerialisingKeepsWhiteSpaceAndOnlyTheGivenEnd)
{
    XkSerializingTokenlist list(*t.m.root);
    list.Finalize();
    EXPECT_TRUE(list.IsEmpty());
    // No indentation: a new line inside "if" keeps its tabs as given.
    list.Add(XkToken(Space::NoSpace(), *t.ifFunction, false));
    list.Add(Name(Space(0x0100)));
    list.Add(XkToken::CreateEnd(Space::OneSpace()));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(1).Space().Word(), 0x0100u);
    list.Finalize();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(2).Type(), XkToken::EndToken);
    EXPECT_EQ(list.At(2).Space().Word(), Space::OneSpace().Word());
}

TEST_F(XkStoringTokenlistTest, StoringStreamsEveryTokenAndNeverAPlaceholder)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    XkStoringTokenlist list(*t.m.root, device);
    list.SetUseElementPlaceholder(XkLogical::True);
    EXPECT_EQ(int(list.UseElementPlaceholder()), XkLogical::False);
    const XkToken tokens[] = { Name(Space::NoSpace()), XkToken::CreateEnd(Space::OneSpace()), Name(Space(0x0100)) };
    QString expected;
    for (const XkToken& token : tokens) {
        list.Add(token);
        expected += XkSerializedText::AsSerialized(token, t.m.root);
    }
    list.AddElementPlaceholder(true, 7);
    list.Finalize();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(QString::fromUtf8(device.data()), expected);
}
