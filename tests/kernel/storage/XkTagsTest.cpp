// The tag registry: shared tags, lookups through super chains, message names
// and alternatives; and the read-version table of the part header.
#include "kernel/storage/XkTags.h"

#include "foundation/XkSerializable.h"

#include <gtest/gtest.h>

namespace {

// A super context 16384 with attributes 100 "Name" and 101 "Colour";
// element 6 inherits them, element 7 overrides "Name" with its own 120; a
// list 16385 with the values 0, 1, 3 and 4 registered out of order.
class XkTagsFixture : public ::testing::Test
{
protected:
    XkTagsFixture()
    {
        tags.Register(16384, "/XkNamedObjectSuperTag/", XkTags::c_NoTag, XkTags::c_NoTag);
        tags.Register(100, "Name", 16384, XkTags::c_NoTag);
        tags.Register(101, "Colour", 16384, XkTags::c_NoTag);
        tags.Register(6, "Variable", XkTags::c_NoTag, 16384);
        tags.Register(7, "Submodel", XkTags::c_NoTag, 16384);
        tags.Register(120, "Name", 7, XkTags::c_NoTag);
        tags.Register(16385, "/ReviewStatusList/", XkTags::c_NoTag, XkTags::c_NoTag);
        tags.Register(3, "Rejected", 16385, XkTags::c_NoTag);
        tags.Register(0, "Open", 16385, XkTags::c_NoTag);
        tags.Register(4, "Withdrawn", 16385, XkTags::c_NoTag);
        tags.Register(1, "Accepted", 16385, XkTags::c_NoTag);
    }

    XkTags tags;
};

TEST_F(XkTagsFixture, SharedAttributesHoldOnEveryRegisteredElementOnly)
{
    EXPECT_EQ(tags.Tag("Id", 6), XkTags::c_IdTag);
    EXPECT_EQ(tags.Tag("Version", 7), XkTags::c_VersionTag);
    EXPECT_EQ(tags.Tag("xlink:href", 16384), XkTags::c_XlinkHrefTag);
    EXPECT_EQ(tags.Tag("Id", 4711), XkTags::c_NoTag);
    EXPECT_STREQ(tags.Name(XkTags::c_ReadVersionTag, 6), "ReadVersion");
}

TEST_F(XkTagsFixture, AttributesComeFromTheSuperChainUnlessTheElementHasItsOwn)
{
    EXPECT_EQ(tags.Tag("Name", 6), 100);
    EXPECT_EQ(tags.Tag("Colour", 7), 101);
    EXPECT_EQ(tags.Tag("Name", 7), 120);
    EXPECT_STREQ(tags.Name(100, 6), "Name");
    EXPECT_STREQ(tags.Name(120, 6), "");
    // A chain of two: element 8 inherits from 7 and so from 16384.
    tags.Register(8, "Module", XkTags::c_NoTag, 7);
    EXPECT_EQ(tags.Tag("Name", 8), 120);
    EXPECT_EQ(tags.Tag("Colour", 8), 101);
    EXPECT_STREQ(tags.Name(101, 8), "Colour");
}

TEST_F(XkTagsFixture, GlobalLookupNeverSearchesAttributeContexts)
{
    EXPECT_EQ(tags.Tag("Variable"), 6);
    EXPECT_EQ(tags.Tag("Name"), XkTags::c_NoTag);
    EXPECT_EQ(tags.Tag("variable"), XkTags::c_NoTag);
}

TEST_F(XkTagsFixture, LaterRegistrationsReplaceTheTagButKeepBothNames)
{
    tags.Register(102, "Name", 6, XkTags::c_NoTag);
    tags.Register(103, "Name", 6, XkTags::c_NoTag);
    EXPECT_EQ(tags.Tag("Name", 6), 103);
    EXPECT_STREQ(tags.Name(102, 6), "Name");
    EXPECT_STREQ(tags.Name(103, 6), "Name");
}

TEST_F(XkTagsFixture, MessageNamesFallBackToTheNumber)
{
    EXPECT_EQ(tags.NameInMessage(4711), QStringLiteral("4711"));
    EXPECT_EQ(tags.NameInMessage(4711, 6), QStringLiteral("4711"));
    EXPECT_EQ(tags.NameInMessage(6), QStringLiteral("Variable"));
    EXPECT_EQ(tags.NameInMessage(101, 6), QStringLiteral("Colour"));
}

TEST_F(XkTagsFixture, AlternativesListAListsValuesInValueOrder)
{
    EXPECT_EQ(tags.Alternatives(16385),
        QStringList({ QStringLiteral("Open"), QStringLiteral("Accepted"), QStringLiteral("Rejected"),
            QStringLiteral("Withdrawn") }));
    EXPECT_EQ(tags.Alternatives(6), QStringList());
    // Inherited entries are not the element's own.
    EXPECT_EQ(tags.Alternatives(7), QStringList({ QStringLiteral("Name") }));
}

TEST(XkPartHeader, ReadVersionsNameTheOldestReader)
{
    EXPECT_EQ(XkSerializable::c_ReadVersions[47], 45);
    EXPECT_EQ(XkSerializable::c_ReadVersions[90], 87);
    EXPECT_EQ(XkSerializable::c_ReadVersions[96], 94);
    EXPECT_EQ(XkSerializable::c_ReadVersions[99], 99);
    EXPECT_EQ(XkSerializable::c_ReadVersions[75], 75);
}

} // namespace
