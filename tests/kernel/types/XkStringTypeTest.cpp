// The text type: special values as texts, conversions, order and XML.
#include "kernel/types/XkStringType.h"

#include "XkTypeTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {
QString TextOf(const XkValue& value)
{
    QString text;
    value.GetValue(text);
    return text;
}
} // namespace

TEST(XkStringTypeValues, SpecialValuesAreOrdinaryTexts)
{
    const XkStringType& texts = *XkStringType::NativeBase();
    EXPECT_EQ(TextOf(texts.CreateValueFromReal(3.5)), QStringLiteral("?"));
    const XkValue plus = texts.CreatePlusInfinityValue();
    EXPECT_EQ(TextOf(plus), QStringLiteral("+?"));
    EXPECT_FALSE(plus->IsEmpty());
    EXPECT_EQ(TextOf(texts.CreateMinusInfinityValue()), QStringLiteral("-?"));
    EXPECT_TRUE(texts.CreateEmptyValue()->IsEmpty());
    // Made new on each request.
    EXPECT_NE(texts.CreateIndefiniteValue().Get(), texts.CreateIndefiniteValue().Get());
}

TEST(XkStringTypeValues, NoElementsOrdinalsOrBounds)
{
    const XkStringType& texts = *XkStringType::NativeBase();
    EXPECT_EQ(texts.Cardinality(), 0);
    EXPECT_TRUE(texts[0].IsNull());
    EXPECT_TRUE(texts.First().IsNull());
    QString element = QStringLiteral("x");
    texts.ValueAt(4, element);
    EXPECT_TRUE(element.isEmpty());
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(texts.RealOrdinalEx(texts.CreateValue(QStringLiteral("a")), 0, 0)));
    EXPECT_EQ(texts.Ordinal(texts.CreateValue(QStringLiteral("a"))), -1);
    EXPECT_TRUE(texts.AsSubset().IsNull());
}

TEST(XkStringTypeConversion, OnlyTextsConvertAndTheSameTypeIsShared)
{
    const XkStringType& texts = *XkStringType::NativeBase();
    const XkValue text = texts.CreateValue(QStringLiteral("abc"));
    EXPECT_EQ(texts.CreateValue(texts, text).Get(), text.Get());
    EXPECT_TRUE(texts.CreateValue(XkIntegerType::One()).IsNull());
    const XkValue wrapped = XkMixedType::NativeBase()->CreateValue(text);
    EXPECT_EQ(TextOf(texts.CreateValue(wrapped)), QStringLiteral("abc"));
    EXPECT_TRUE(texts.CreateValue(XkValue())->IsEmpty());
}

TEST(XkStringTypeOrder, SortIsByCodeUnits)
{
    QString elements[] = { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("") };
    XkStringType::NativeBase()->Sort(elements, 3);
    EXPECT_EQ(elements[0], QString());
    EXPECT_EQ(elements[1], QStringLiteral("B"));
    EXPECT_EQ(elements[2], QStringLiteral("a"));
    QVector<int> positions { 0, 1, 2 };
    const QString unsorted[] = { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a") };
    XkStringType::NativeBase()->SortPositions(positions, unsorted, true);
    EXPECT_EQ(positions, (QVector<int> { 1, 0, 2 }));
}

TEST(XkStringTypeSearch, ExactMatchUnderstandsWildcards)
{
    const XkStringType& texts = *XkStringType::NativeBase();
    const QString elements[] = { QStringLiteral("apple"), QStringLiteral("banana") };
    EXPECT_EQ(texts.MatchExact(texts.CreateValue(QStringLiteral("b*")), elements, 2), 1);
    EXPECT_EQ(texts.MatchExact(texts.CreateValue(QStringLiteral("cherry")), elements, 2), -1);
}

TEST(XkStringTypeElements, ElementXmlKeepsTheTextAsWritten)
{
    const XkStringType& texts = *XkStringType::NativeBase();
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("element"));
    element.appendChild(document.createTextNode(QStringLiteral("  padded")));
    const XkValueElement read = texts.CreateElement(element);
    EXPECT_EQ(read->String(), QStringLiteral("  padded"));
    EXPECT_EQ(texts.AsDomElement(document, read).text(), QStringLiteral("  padded"));
}
