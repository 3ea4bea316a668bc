// Key tuples: setting positions, equality and the key order, and the text,
// XML and token forms.
#include "kernel/values/XkValueElements.h"

#include "XkValueTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimensions.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {
XkValueElements Integers(std::initializer_list<int> keys)
{
    XkValueElements tuple;
    for (int key : keys)
        tuple.Append(XkTestInteger(key));
    return tuple;
}

// The keys read back from an element "input" holding the given children.
XkValueElements FromXml(const QString& children, const XkType& type)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<input varIdx=\"2\">%1</input>").arg(children));
    return XkValueElements(document.documentElement(), type);
}

// The texts of the children of the written element.
QStringList Written(const XkValueElements& tuple, const XkType& type)
{
    QDomDocument document;
    const QDomElement input = tuple.AsDomElement(document, type, QStringLiteral("input"));
    EXPECT_EQ(input.tagName(), QStringLiteral("input"));
    QStringList texts;
    for (QDomElement child = input.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        EXPECT_EQ(child.tagName(), QStringLiteral("element"));
        texts.append(child.text());
    }
    return texts;
}
} // namespace

TEST(XkValueElementsOrder, LengthComesFirst)
{
    EXPECT_TRUE(Integers({ 9 }) < Integers({ 1, 1 }));
    EXPECT_FALSE(Integers({ 1, 1 }) < Integers({ 9 }));
    EXPECT_TRUE(Integers({ 1, 2 }) < Integers({ 1, 3 }));
    EXPECT_FALSE(Integers({ 1, 3 }) < Integers({ 1, 2 }));
    EXPECT_FALSE(Integers({ 1, 2 }) < Integers({ 1, 2 }));
    EXPECT_TRUE(XkValueElements() == XkValueElements());
    EXPECT_FALSE(XkValueElements() < XkValueElements());
    EXPECT_TRUE(Integers({ 1, 2 }) == Integers({ 1, 2 }));
    EXPECT_TRUE(Integers({ 1, 2 }) != Integers({ 1, 3 }));
}

TEST(XkValueElementsOrder, SpecialIntegerKeysSortBeforeNumbers)
{
    EXPECT_TRUE(Integers({ XkElementCode::Empty }) < Integers({ XkElementCode::MinusInfinity }));
    EXPECT_TRUE(Integers({ XkElementCode::MinusInfinity }) < Integers({ 0 }));
}

TEST(XkValueElementsOrder, AnIndefiniteRealKeyIsEquivalentButNotEqual)
{
    XkValueElements indefinite;
    indefinite.Append(XkTestReal(XkReal::NativeIndefinite));
    XkValueElements five;
    five.Append(XkTestReal(5.0));
    EXPECT_FALSE(indefinite < five);
    EXPECT_FALSE(five < indefinite);
    EXPECT_FALSE(indefinite == five);
}

TEST(XkValueElementsOrder, ComparableTuplesHoldOneKindPerPosition)
{
    XkValueElements real;
    real.Append(XkTestReal(1.0));
    EXPECT_FALSE(Integers({ 1 }).Comparable(real));
    XkValueElements a(1);
    a.Set(0, QStringLiteral("A"));
    XkValueElements b(1);
    b.Set(0, QStringLiteral("B"));
    EXPECT_TRUE(a.Comparable(b));
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(Integers({ 1 }).Comparable(Integers({ 1, 2 })));
}

TEST(XkValueElementsSetting, PositionsTakeScalarElementsOrAreCleared)
{
    XkValueElements tuple(2);
    EXPECT_EQ(tuple.Count(), 2);
    EXPECT_TRUE(tuple.At(0).IsNull());
    tuple.Set(1, XkTestInteger(4));
    EXPECT_EQ(int(tuple.At(1)->Integer()), 4);
    tuple.Set(1, XkValue());
    EXPECT_TRUE(tuple.At(1).IsNull());
    // Copies share their storage until one of them changes.
    XkValueElements copy = Integers({ 1 });
    const XkValueElements original = copy;
    copy.Set(0, XkTestInteger(2));
    EXPECT_EQ(int(original.At(0)->Integer()), 1);
}

TEST(XkValueElementsSetting, AnArrayHasNoSingleElement)
{
    const XkConstPtr<XkType> index(
        new XkRealType(XkUnit::DefaultUnit(), 1.0, XkUnit::DefaultUnit(), XkInteger(2), Fixpoints));
    const XkValue array
        = XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*index) }));
    XkValueElements tuple(1);
    EXPECT_THROW(tuple.Set(0, array), XkSystemException);
}

TEST(XkValueElementsXml, IntegerKeysWriteAndReadTheirSpecialValues)
{
    const XkType& integers = *XkIntegerType::NativeBase();
    const XkValueElements keys = Integers({ 3, XkElementCode::Empty, XkElementCode::PlusInfinity, -4 });
    EXPECT_EQ(Written(keys, integers),
        QStringList({ QStringLiteral("3"), QString(), QStringLiteral("+?"), QStringLiteral("-4") }));
    QDomDocument document;
    const XkValueElements back(keys.AsDomElement(document, integers, QStringLiteral("input")), integers);
    EXPECT_TRUE(back == keys);
    EXPECT_EQ(int(back.At(2)->Integer()), XkElementCode::PlusInfinity);
}

TEST(XkValueElementsXml, ReadingTrimsAndSkipsOtherChildren)
{
    const XkType& integers = *XkIntegerType::NativeBase();
    const XkValueElements keys
        = FromXml(QStringLiteral("<element> 7 </element><other>1</other><element>seven</element><element/>"), integers);
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(int(keys.At(0)->Integer()), 7);
    EXPECT_EQ(int(keys.At(1)->Integer()), XkElementCode::Indefinite);
    EXPECT_EQ(int(keys.At(2)->Integer()), XkElementCode::Empty);
    const XkValueElements logicals
        = FromXml(QStringLiteral("<element>TRUE</element><element>yes</element>"), *XkLogicalType::NativeBase());
    EXPECT_EQ(int(logicals.At(0)->Logical()), 1);
    EXPECT_EQ(int(logicals.At(1)->Logical()), XkElementCode::Indefinite);
}

TEST(XkValueElementsXml, ListOrdinalsOutsideTheListReadAsIndefinite)
{
    XkTestList list(5);
    const XkValueElements keys = FromXml(QStringLiteral("<element>5</element><element>4</element>"), list);
    ASSERT_EQ(keys.Count(), 2);
    EXPECT_EQ(int(keys.At(0)->Enumeration()), XkElementCode::Indefinite);
    EXPECT_EQ(int(keys.At(1)->Enumeration()), 4);
}

TEST(XkValueElementsXml, RealKeysAreWrittenInTheirUnit)
{
    XkTestUnits units;
    const XkConstPtr<XkType> kilometres = XkTestRealType(units.kilometre);
    XkValueElements keys;
    keys.Append(XkTestReal(2500.0, *kilometres));
    keys.Append(XkTestReal(XkReal::NativeMinusInfinity, *kilometres));
    EXPECT_EQ(Written(keys, *kilometres), QStringList({ QStringLiteral("2.5"), QStringLiteral("-?") }));
    const XkValueElements back = FromXml(QStringLiteral("<element>2.5</element>"), *kilometres);
    EXPECT_EQ(double(back.At(0)->Real()), 2500.0);
}

TEST(XkValueElementsText, KeysAreSeparatedByTheListSeparator)
{
    const XkTestContext context;
    const XkDimensions dimensions(QVector<XkDimension> {
        XkDimension(*XkStringType::NativeBase(), true), XkDimension(*XkIntegerType::NativeBase(), true) });
    XkValueElements keys(2);
    keys.Set(0, QStringLiteral("Oslo"));
    keys.Set(1, XkTestInteger(2010));
    EXPECT_EQ(keys.Text(XkTestEnglish(), XkNameFormat::DisplayValueFormat(), context, dimensions),
        QStringLiteral("Oslo,2010"));
    EXPECT_EQ(
        XkValueElements().Text(XkTestEnglish(), XkNameFormat::DisplayValueFormat(), context, dimensions), QString());
}

TEST(XkValueElementsTokens, KeysFollowTheSparseDimensions)
{
    const XkTestContext context;
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::NativeBase(), true),
        XkDimension(*XkLogicalType::NativeBase(), false), XkDimension(*XkIntegerType::NativeBase(), true),
        XkDimension(*XkIntegerType::NativeBase(), true) });
    XkFormattingTokenlist tokens(context, XkTestEnglish(), XkNameFormat::DisplayValueFormat());
    Integers({ 1, 2, 3 }).GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), dimensions);
    EXPECT_EQ(tokens.AsText(&context, nullptr), QStringLiteral("1, 2, 3"));
}
