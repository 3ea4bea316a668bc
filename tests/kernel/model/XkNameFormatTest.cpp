// Name formats: the packed word, its presets and the completion of the
// short-form setting.
#include "kernel/model/XkNameFormat.h"

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"

#include <gtest/gtest.h>

TEST(XkNameFormat, PresetsHaveTheirWords)
{
    const struct
    {
        const char* name;
        const XkNameFormat& format;
        quint32 word;
    } cases[] = {
        { "InputDefinition", XkNameFormat::InputDefinitionFormat(), 0x60222 },
        { "DisplayDefinition", XkNameFormat::DisplayDefinitionFormat(), 0x20200 },
        { "DisplayValue", XkNameFormat::DisplayValueFormat(), 0x200 },
        { "InputValue", XkNameFormat::InputValueFormat(), 0x40222 },
        { "DisplayName", XkNameFormat::DisplayNameFormat(), 0x222 },
        { "InputName", XkNameFormat::InputNameFormat(), 0x40202 },
        { "Name", XkNameFormat::NameFormat(), 0x222 },
        { "ShortName", XkNameFormat::ShortNameFormat(), 0x122 },
        { "PluralName", XkNameFormat::PluralNameFormat(), 0x10022 },
        { "ShortPluralName", XkNameFormat::ShortPluralNameFormat(), 0x10122 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format.Word(), c.word);
        EXPECT_EQ(c.format.Scope(), XkNameFormat::ModelScope);
        EXPECT_FALSE(c.format.RelativePath());
    }
    EXPECT_EQ(XkNameFormat::NameFormat(), XkNameFormat::DisplayNameFormat());
    EXPECT_NE(&XkNameFormat::NameFormat(), &XkNameFormat::DisplayNameFormat());
}

TEST(XkNameFormat, ThreeValuedCodes)
{
    const struct
    {
        int value;
        int code;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 0x7FFFFFFF, 2 }, { int(0x80000001u), 3 }, { 5, 2 }, { int(0xFFFFFFFFu), 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(XkNameFormat::Log2Int(XkLogical(c.value)), c.code);
    }
    for (XkLogical value : { XkLogical::False, XkLogical::True, XkLogical::Indefinite, XkLogical::Empty })
        EXPECT_EQ(int(XkNameFormat::Int2Log(XkNameFormat::Log2Int(value))), int(value));
}

TEST(XkNameFormat, FormConstructorAgreesWithTheSixArgumentOne)
{
    const XkNameFormat byForm(XkLogical::Indefinite, XkLogical::False, true, false, ShortPluralNameForm);
    EXPECT_EQ(byForm, XkNameFormat(XkLogical::Indefinite, XkLogical::False, true, false, XkLogical::True, true));
    const XkNameFormat longName(XkLogical::False, XkLogical::False, false, false, NameForm);
    EXPECT_EQ(longName.ShortForm(), 0);
    EXPECT_EQ(longName.Form(), NameForm);
    EXPECT_EQ(XkCreateNameForm(true, false), NameForm);
    EXPECT_EQ(XkCreateNameForm(false, false), ShortNameForm);
    EXPECT_EQ(XkCreateNameForm(true, true), PluralNameForm);
    EXPECT_EQ(XkCreateNameForm(false, true), ShortPluralNameForm);
    // An automatic setting that was not completed counts as long.
    EXPECT_EQ(XkNameFormat::NameFormat().Form(), NameForm);
}

TEST(XkNameFormat, CompletionTakesTheNameGroupsDefault)
{
    XkSymbolTable table;
    const struct
    {
        int kind;
        int shortForm;
    } cases[] = {
        { XkNamedObject::ReservedWordObject, 1 },
        { XkNamedObject::UnitObject, 1 },
        { XkNamedObject::ElementObject, 1 },
        { XkNamedObject::VariableObject, 0 },
        { XkNamedObject::DiagramObject, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        XkNameFormat automatic = XkNameFormat::NameFormat();
        EXPECT_EQ(table.CompleteNameFormat(automatic, c.kind).ShortForm(), c.shortForm);
        EXPECT_EQ(automatic.ShortForm(), c.shortForm);
        XkNameFormat empty(XkLogical::False, XkLogical::False, false, false, XkLogical::Empty, false);
        EXPECT_EQ(table.CompleteNameFormat(empty, c.kind).ShortForm(), c.shortForm);
        XkNameFormat fixed = XkNameFormat::ShortNameFormat();
        EXPECT_EQ(table.CompleteNameFormat(fixed, c.kind), XkNameFormat::ShortNameFormat());
    }
}
