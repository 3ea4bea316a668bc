// Elements of every kind: special-value questions, readings as other kinds,
// the key order and the element's value.
#include "kernel/values/XkValueElement.h"

#include "XkValueTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/types/XkIntegerType.h"

#include <gtest/gtest.h>

namespace {
template <class T> XkValueElement Element(const T& element)
{
    return XkValueElement(new XkElement<T>(element));
}

XkValueElement Real(double x)
{
    return Element(XkReal(x));
}

XkValueElement Integer(int n)
{
    return Element(XkInteger(n));
}

bool Less(const XkValueElement& a, const XkValueElement& b)
{
    return *a < *b;
}
} // namespace

TEST(XkValueElementOrder, IntegerCodesSortEmptyFirstAndIndefiniteLast)
{
    EXPECT_TRUE(Less(Integer(XkElementCode::Empty), Integer(XkElementCode::MinusInfinity)));
    EXPECT_TRUE(Less(Integer(XkElementCode::MinusInfinity), Integer(-2147483645)));
    EXPECT_TRUE(Less(Integer(2147483645), Integer(XkElementCode::PlusInfinity)));
    EXPECT_TRUE(Less(Integer(XkElementCode::PlusInfinity), Integer(XkElementCode::Indefinite)));
    EXPECT_TRUE(*Integer(3) <= *Integer(3));
    EXPECT_TRUE(*Integer(3) == *Integer(3));
}

TEST(XkValueElementOrder, AnotherKindReadsAsTheIndefiniteOfTheOwnKind)
{
    EXPECT_TRUE(Less(Integer(3), Real(2.5)));
    EXPECT_TRUE(Less(Real(2.5), Integer(3))) << "an integer reads as a real";
    const XkValueElement mixed = Element(XkTestInteger(1));
    EXPECT_TRUE(*Integer(XkElementCode::PlusInfinity) < *mixed);
    EXPECT_TRUE(*Element(XkInteger(XkElementCode::Indefinite)) == *mixed);
}

TEST(XkValueElementOrder, RealsPutEmptyFirstAndLeaveIndefiniteUnordered)
{
    const XkValueElement empty = Real(XkReal::NativeEmpty);
    const XkValueElement indefinite = Real(XkReal::NativeIndefinite);
    const XkValueElement five = Real(5.0);
    EXPECT_TRUE(Less(empty, indefinite));
    EXPECT_TRUE(Less(empty, Real(XkReal::NativeMinusInfinity)));
    EXPECT_FALSE(Less(indefinite, five));
    EXPECT_FALSE(Less(five, indefinite));
    EXPECT_TRUE(*indefinite <= *five);
    EXPECT_TRUE(*five <= *indefinite);
    EXPECT_TRUE(*Real(0.0) == *Real(-0.0));
    EXPECT_TRUE(*empty == *Real(XkReal::NativeEmpty));
    EXPECT_FALSE(*empty == *indefinite);
}

TEST(XkValueElementOrder, TextsFollowTheirCodeUnits)
{
    const auto text = [](const char* s) { return Element(QString::fromUtf8(s)); };
    EXPECT_TRUE(Less(text("B"), text("a")));
    EXPECT_TRUE(Less(text("ab"), text("abc")));
    EXPECT_TRUE(Less(text(""), text("0")));
    EXPECT_TRUE(*text("b") <= *text("b"));
    EXPECT_FALSE(*text("c") <= *text("b"));
}

TEST(XkValueElementOrder, AMixedElementCannotBeTheLeftOperand)
{
    const XkValueElement mixed = Element(XkTestInteger(1));
    const XkValueElement one = Integer(1);
    try {
        (void)(*mixed < *one);
        FAIL() << "a mixed element has no order of its own";
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Function operator< should never be called")));
    }
    EXPECT_THROW((void)(*mixed <= *one), XkSystemException);
    EXPECT_THROW((void)(*mixed == *one), XkSystemException);
}

TEST(XkValueElementReading, OnlyTheOwnKindAndIntegerToRealSurvive)
{
    EXPECT_EQ(XkReal(Integer(XkElementCode::Invalid)->Real()).Bits(), 0xFFF8000000000000ull);
    EXPECT_EQ(XkReal(Integer(XkElementCode::Empty)->Real()).Bits(), XkReal::c_EmptyBits);
    EXPECT_EQ(double(Integer(-7)->Real()), -7.0);
    const XkValueElement enumeration = Element(XkEnumeration(2));
    EXPECT_EQ(int(enumeration->Integer()), XkElementCode::Indefinite);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(enumeration->Real()));
    EXPECT_EQ(int(Element(XkError(XkError::Empty))->Integer()), XkElementCode::Indefinite);
    EXPECT_TRUE(Real(1.0)->String().isEmpty());
    EXPECT_TRUE(Real(1.0)->Value().IsNull());
    const XkValue inner = XkTestInteger(4);
    EXPECT_EQ(Element(inner)->Value().Get(), inner.Get());
    EXPECT_EQ(Element(QStringLiteral("x"))->String(), QStringLiteral("x"));
}

TEST(XkValueElementQuestions, EachKindAnswersItsOwnWay)
{
    EXPECT_TRUE(Real(XkReal::NativeDefault)->IsEmpty());
    EXPECT_TRUE(Real(XkReal::NativePlusInfinity)->IsNormal());
    EXPECT_FALSE(Real(XkReal::NativePlusInfinity)->IsFinite());
    EXPECT_TRUE(Integer(XkElementCode::PlusInfinity)->IsNormal());
    EXPECT_TRUE(Integer(XkElementCode::Empty)->IsAbnormal());
    EXPECT_TRUE(Element(XkLogical(2))->IsAbnormal());
    EXPECT_TRUE(Element(QString())->IsEmpty());
    EXPECT_TRUE(Element(QString())->IsNormal());
    EXPECT_TRUE(Element(XkValue())->IsEmpty());
    EXPECT_TRUE(Element(XkValue())->IsAbnormal());
    EXPECT_FALSE(Element(XkValue())->IsFinite());
    EXPECT_TRUE(Element(XkTestInteger(1))->IsFinite());
    EXPECT_EQ(Real(1.0)->Size(), 8);
    EXPECT_EQ(Element(XkError(XkError::DivZero))->Size(), 4);
    EXPECT_EQ(Element(XkEnumeration(0))->Family(), 6);
    EXPECT_EQ(Element(XkValue())->Family(), 1);
}

TEST(XkValueElementChanges, IncAndAssignDataChangeTheElementInPlace)
{
    XkElement<XkInteger> code { XkInteger(XkElementCode::PlusInfinity) };
    code.Inc(1);
    EXPECT_EQ(int(code.Integer()), XkElementCode::Indefinite);
    code.Inc(1);
    EXPECT_EQ(int(code.Integer()), XkElementCode::Invalid);
    const XkInteger nine = 9;
    code.AssignData(&nine);
    EXPECT_EQ(code.Ordinal(), 9);
    EXPECT_EQ(*static_cast<const XkInteger*>(std::as_const(code).DataPtr()), 9);
    code = XkReal(4.0); // no kind takes an assignment
    EXPECT_EQ(code.Ordinal(), 9);
    XkElement<XkReal> real(XkReal(1.0));
    real.Inc(1);
    EXPECT_EQ(double(real.Real()), 1.0);
    EXPECT_EQ(real.Ordinal(), -1);
    EXPECT_EQ(XkElement<XkError>(XkError::DivZero).Ordinal(), 1);
}

TEST(XkValueElementValue, AnElementBecomesAScalarOfAType)
{
    const XkValueElement seven = Integer(7);
    const XkValue value = seven->Value(*XkIntegerType::NativeBase());
    EXPECT_EQ(&value->Type(), XkIntegerType::NativeBase());
    EXPECT_EQ(int(value->Integer()), 7);
    EXPECT_EQ(seven->RefCount(), 1);
    QString text = QStringLiteral("x");
    XkValueElement().GetValue(text);
    EXPECT_TRUE(text.isNull());
    XkValueElement cleared = Integer(1);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsNull());
}
