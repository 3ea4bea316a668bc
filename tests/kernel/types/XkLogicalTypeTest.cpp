// The logical type: its three elements, shared values, conversions, tokens
// and XML.
#include "kernel/types/XkLogicalType.h"

#include "XkTypeTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {
int LogicalCodeOf(const XkValue& value)
{
    return value.IsNull() ? XkElementCode::Empty : int(value->Logical());
}

QString LogicalWritten(XkLogical code, bool parseable)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, parseable, false);
    XkLogicalType::NativeBase()->ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), code);
    return tokens.PlainText();
}

XkValueElement Read(const XkLogicalType& logicals, QDomDocument& document, const QString& text)
{
    QDomElement element = document.createElement(QStringLiteral("element"));
    element.appendChild(document.createTextNode(text));
    return logicals.CreateElement(element);
}
} // namespace

TEST(XkLogicalTypeElements, FalseTrueAndIndefiniteInOrdinalOrder)
{
    const XkLogicalType& logicals = *XkLogicalType::NativeBase();
    EXPECT_EQ(logicals.Cardinality(), 3);
    EXPECT_EQ(logicals[1].Get(), XkLogicalType::SharedValue(1).Get());
    EXPECT_EQ(LogicalCodeOf(logicals[7]), XkElementCode::Indefinite);
    EXPECT_EQ(logicals[unsigned(XkElementCode::Empty)].Get(), XkLogicalType::SharedEmpty().Get());
    // The last element is indefinite, not true.
    EXPECT_EQ(LogicalCodeOf(logicals.Last()), XkElementCode::Indefinite);
    EXPECT_EQ(LogicalCodeOf(logicals.First()), 0);
    EXPECT_EQ(double(logicals.RealOrdinalEx(XkLogical::Indefinite, 0, 3)), 2.0);
    EXPECT_EQ(double(logicals.RealOrdinalEx(XkLogical::Empty, 0, 3)), -1.0);
    EXPECT_EQ(logicals.Ordinal(logicals.CreateValue(XkLogical::True)), 1);
    EXPECT_EQ(LogicalCodeOf(logicals.StepAt(0)), XkElementCode::Indefinite);
    EXPECT_EQ(LogicalCodeOf(logicals.StepAt(5)), XkElementCode::Indefinite);
}

TEST(XkLogicalTypeElements, ElementXmlIgnoresCaseAndSurroundingSpace)
{
    const XkLogicalType& logicals = *XkLogicalType::NativeBase();
    QDomDocument document;
    EXPECT_EQ(int(Read(logicals, document, QStringLiteral("TRUE"))->Logical()), 1);
    EXPECT_EQ(int(Read(logicals, document, QStringLiteral(" False "))->Logical()), 0);
    EXPECT_EQ(int(Read(logicals, document, QStringLiteral("maybe"))->Logical()), XkElementCode::Indefinite);
    EXPECT_EQ(int(logicals.CreateElement(document.createElement(QStringLiteral("element")))->Logical()),
        XkElementCode::Empty);
    for (XkLogical code : { XkLogical::False, XkLogical::True, XkLogical::Indefinite, XkLogical::Empty }) {
        const QDomElement written = logicals.AsDomElement(document, logicals.CreateValueElement(&code));
        EXPECT_EQ(int(logicals.CreateElement(written)->Logical()), int(code));
    }
    const XkLogical indefinite = XkLogical::Indefinite;
    EXPECT_EQ(logicals.AsDomElement(document, logicals.CreateValueElement(&indefinite)).text(), QStringLiteral("?"));
}

TEST(XkLogicalTypeConversion, RealsCastAndOnlyLogicalsConvert)
{
    const XkLogicalType& logicals = *XkLogicalType::NativeBase();
    EXPECT_EQ(LogicalCodeOf(logicals.CreateValueFromReal(1.0)), 1);
    EXPECT_EQ(LogicalCodeOf(logicals.CreateValueFromReal(2.0)), XkElementCode::Indefinite);
    EXPECT_TRUE(logicals.CreateValue(XkIntegerType::One()).IsNull());
    const XkValue wrapped = XkMixedType::NativeBase()->CreateValue(logicals.CreateValue(XkLogical::True));
    EXPECT_EQ(LogicalCodeOf(logicals.CreateValue(wrapped)), 1);
    EXPECT_EQ(logicals.CreateIndefiniteValue().Get(), XkLogicalType::SharedValue(2).Get());
    EXPECT_TRUE(logicals.Compatible(logicals));
    EXPECT_FALSE(logicals.Compatible(*XkIntegerType::NativeBase()));
    EXPECT_TRUE(logicals.CreateSubrange(0, 2).IsNull());
}

TEST(XkLogicalTypeText, StoredTextNamesSpecialValuesWithTheirType)
{
    EXPECT_EQ(LogicalWritten(XkLogical::True, false), QStringLiteral("true"));
    EXPECT_EQ(LogicalWritten(XkLogical::False, true), QStringLiteral("false"));
    EXPECT_EQ(LogicalWritten(XkLogical::Empty, false), QString());
    EXPECT_EQ(LogicalWritten(XkLogical::Indefinite, false), QStringLiteral("?"));
    EXPECT_EQ(LogicalWritten(XkLogical::Empty, true), QStringLiteral("empty(logical)"));
    EXPECT_EQ(LogicalWritten(XkLogical::Indefinite, true), QStringLiteral("indefinite(logical)"));
}

TEST(XkLogicalTypeSort, CodesSortEmptyFalseTrueIndefinite)
{
    XkLogical codes[] = { XkLogical::Indefinite, XkLogical::True, XkLogical::Empty, XkLogical::False };
    XkLogicalType::NativeBase()->Sort(codes, 4);
    EXPECT_EQ(int(codes[0]), XkElementCode::Empty);
    EXPECT_EQ(int(codes[1]), 0);
    EXPECT_EQ(int(codes[2]), 1);
    EXPECT_EQ(int(codes[3]), XkElementCode::Indefinite);
}
