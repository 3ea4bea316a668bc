// "sum", "sum squared" and "product" over one whole array or over several
// scalars; constant and computed calls give the same results.
#include "kernel/functions/math/XkSumFunctions.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkArrayValue.h"

#include <cstring>

namespace {

constexpr int c_SumIntegerEmpty = XkElementCode::Empty;

class XkSumFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkSumFunctionsTest()
    {
        t.Real(QStringLiteral("none"), XkReal::NativeEmpty);
        t.Real(QStringLiteral("x"), 2.0);
        t.Variable(QStringLiteral("km"), Metres(1000.0)->CreateValueFromReal(2.0));
    }

    XkConstPtr<XkType> Metres(double scale)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(m_Metre, scale, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    template <class T> static XkValue Array(const XkType& type, std::initializer_list<T> elements)
    {
        const int n = int(elements.size());
        const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
        XkValue value(new XkArrayValue<T>(type, XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
        std::copy(elements.begin(), elements.end(), static_cast<T*>(value->AddressCompact()));
        return value;
    }
    static XkValue Integers(std::initializer_list<XkInteger> elements)
    {
        return Array(*XkIntegerType::NativeBase(), elements);
    }
    static XkValue Reals(std::initializer_list<XkReal> elements) { return Array(*XkRealType::NativeBase(), elements); }

    // The function of the id over the array as a constant, and "name(v)"
    // with a variable v holding it; both give the same bits, returned.
    uint64_t Reduce(int id, const char* name, const XkValue& array)
    {
        XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), array) };
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter folded = t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        const uint64_t bits = Bits(folded, true);
        const QString variable = QStringLiteral("array%1").arg(m_Count++);
        t.Variable(variable, array);
        EXPECT_EQ(Bits(Compile(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name), variable)), false), bits)
            << name;
        return bits;
    }
    // The operation of the entry `back` bytes before the end of the code.
    static XkFunction::Operation EntryAt(XkFunction::Parameter node, int back)
    {
        const XkFunction::OpCodes& code = node->Code();
        XkFunction::Operation op = nullptr;
        std::memcpy(&op, code.Data() + code.Size() - back, sizeof op);
        return op;
    }
};

TEST_F(XkSumFunctionsTest, ArraysReduceAlikeConstantOrComputed)
{
    const XkInteger e = XkInteger::Empty;
    EXPECT_EQ(int(Reduce(68, "sum", Integers({ 1, 2, e }))), 3);
    // One rule for constant and computed arrays: all empty is empty.
    EXPECT_EQ(int(Reduce(68, "sum", Integers({ e, e }))), c_SumIntegerEmpty);
    EXPECT_EQ(int(Reduce(69, "sum_squared", Integers({ 1, 2, 3 }))), 14);
    EXPECT_EQ(int(Reduce(69, "sumsq", Integers({ e, e }))), 0);
    EXPECT_EQ(int(Reduce(42, "product", Integers({ 2, e, 3 }))), 6);
    EXPECT_EQ(int(Reduce(42, "product", Integers({ 100000, 100000 }))), int(XkElementCode::PlusInfinity));

    const XkReal empty = XkReal::Empty;
    EXPECT_EQ(Reduce(68, "sum", Reals({ 1.5, empty, 2.0 })), B(3.5));
    EXPECT_EQ(Reduce(68, "sum", Reals({ empty, empty })), c_ScalarEmpty);
    EXPECT_EQ(Reduce(68, "sum", Reals({ 1.0, XkReal::Indefinite, empty })), c_ScalarIndefinite);
    EXPECT_EQ(Reduce(42, "product", Reals({ 2.0, empty, 3.0 })), B(6.0));
    EXPECT_EQ(Reduce(69, "sumsq", Reals({ 3.0, empty, 4.0 })), B(25.0));
}

TEST_F(XkSumFunctionsTest, ArrayKindsAndUnits)
{
    t.Variable(QStringLiteral("lengths"), Array(*Metres(1.0), { XkReal(3.0), XkReal(4.0) }));
    XkFunction::Parameter squares = Compile(QStringLiteral("sumsq(lengths)"));
    EXPECT_TRUE(squares->TypeEx()->Unit()->Compatible(*(XkUnit(m_Metre, 1.0, 0.0, false) ^ 2)));
    EXPECT_EQ(Bits(squares, false), B(25.0));
    XkFunction::Parameter total = Compile(QStringLiteral("sum(lengths)"));
    EXPECT_TRUE(total->TypeEx()->Unit()->Compatible(*XkUnit(m_Metre, 1.0, 0.0, false)));

    t.Variable(QStringLiteral("texts"),
        Array(*XkStringType::NativeBase(), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    XkFunction::Parameter joined = Compile(QStringLiteral("sum(texts)"));
    joined->AddReturn();
    QString text;
    context.Execute(nullptr, &text, joined->Code());
    EXPECT_EQ(text, QStringLiteral("abc"));

    t.Variable(QStringLiteral("flags"), Array(*XkLogicalType::NativeBase(), { XkLogical(XkLogical::True) }));
    const QString unsupported = t.Error(QStringLiteral("sum(flags)"));
    EXPECT_TRUE(unsupported.startsWith(QStringLiteral("sum does not support argument type"))) << unsupported.toStdString();
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "sum(3)", "Array expected." },
        { "product(lengths)", "Type or unit mismatch." },
        { "product(texts)", "Real or integer expected." },
        { "sumsq(texts)", "Real or integer expected." },
        { "sum(s, 1)", "Real or integer expected." },
        { "sumsq(date, 1)", "Normal unit expected." },
        { "product(len, 2)", "Type or unit mismatch." },
        { "sum(len, date)", "Type or unit mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

TEST_F(XkSumFunctionsTest, ScalarArguments)
{
    EXPECT_EQ(I("sum(%1, 3)", "2"), 5);
    EXPECT_EQ(R("sum(%1, 3.5)", "2"), B(5.5));
    EXPECT_EQ(I("sumsq(%1, 3)", "2"), 13);
    EXPECT_EQ(R("sumsq(%1, 3.0)", "4"), B(25.0));
    EXPECT_EQ(I("product(%1, 3)", "2"), 6);
    EXPECT_EQ(R("product(%1, 3)", "2.5"), B(7.5));
    // The kind's rules, not wrapping 32-bit codes.
    EXPECT_EQ(I("product(%1, 100000)", "100000"), int(XkElementCode::PlusInfinity));
    EXPECT_EQ(Bits(Compile(QStringLiteral("product(x, none)")), false), c_ScalarEmpty);
    EXPECT_EQ(Bits(Compile(QStringLiteral("sum(none, none)")), false), c_ScalarEmpty);
    EXPECT_EQ(Bits(Compile(QStringLiteral("sum(none, x)")), false), B(2.0));
    // The first real argument's unit: 2 m (0.002 km) added to -5 m.
    XkFunction::Parameter metres = Compile(QStringLiteral("sum(len, km)"));
    EXPECT_TRUE(metres->TypeEx()->Unit()->Compatible(*XkUnit(m_Metre, 1.0, 0.0, false)));
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(Bits(metres, false)), -3.0);

    QString many = QStringLiteral("sum(1");
    for (int i = 1; i < 255; ++i)
        many += QStringLiteral(", 1");
    EXPECT_EQ(t.Error(many + QStringLiteral(")")).toStdString(), "");
    EXPECT_EQ(t.Error(many + QStringLiteral(", 1)")).toStdString(), "Too many parameters.");
}

TEST_F(XkSumFunctionsTest, EntriesCarryTheirCounts)
{
    XkFunction::Parameter scalars = Compile(QStringLiteral("sum(x, 2.0, x)"));
    EXPECT_EQ(EntryAt(scalars, 9), &SumRealOp);
    EXPECT_EQ(scalars->Code().Data()[scalars->Code().Size() - 1], 3);
    t.Variable(QStringLiteral("v"), Reals({ 1.0, 2.0, 4.0 }));
    XkFunction::Parameter array = Compile(QStringLiteral("sum(v)"));
    EXPECT_EQ(EntryAt(array, 12), &SumRealArrayOp);
    int32_t n = 0;
    std::memcpy(&n, array->Code().Data() + array->Code().Size() - 4, 4);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(array->Code().Data() + array->Code().Size() - 12), 12);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(scalars->Code().Data() + scalars->Code().Size() - 9), 9);
    EXPECT_EQ(Bits(array, false), B(7.0));

    XkFunction::OpCodes entry;
    entry += SumRealOp;
    const unsigned char two = 2;
    entry.Append(&two, 1);
    context.realStack.Push(1.0);
    context.realStack.Push(XkReal::NativeEmpty);
    context.code = entry.Data();
    EXPECT_EQ(SumRealOp(context), 9);
    EXPECT_EQ(context.realStack.Pop(), 1.0);
    EXPECT_TRUE(context.realStack.IsEmpty());
}

} // namespace

namespace {
TEST_F(XkSumFunctionsTest, MixedValuesAddInArgumentOrder)
{
    // Texts and a number that no single kind holds: the array stays mixed.
    const XkValue mixed = Array(*XkMixedType::NativeBase(),
        { XkStringType::NativeBase()->CreateValue(QStringLiteral("a")),
            XkRealType::NativeBase()->CreateValue(XkReal(3.0)),
            XkStringType::NativeBase()->CreateValue(QStringLiteral("b")) });
    const XkValue* elements = static_cast<const XkValue*>(mixed->AddressCompact());
    const XkValue fold = XkSumRules::SumValues(elements, 3);
    t.Variable(QStringLiteral("mix"), mixed);
    XkFunction::Parameter node = Compile(QStringLiteral("sum(mix)"));
    EXPECT_EQ(node->TypeEx()->Family(), MixedFamily);
    EXPECT_EQ(EntryAt(node, 12), &SumMixedArrayOp);
    node->AddReturn();
    XkValue result;
    context.Execute(nullptr, &result, node->Code());
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->String(), fold->String());
    // The operation of an absent array pushes no value.
    XkFunction::OpCodes entry;
    entry += SumMixedArrayOp;
    entry += int32_t(3);
    context.pointerStack.Push(0);
    context.code = entry.Data();
    EXPECT_EQ(SumMixedArrayOp(context), 12);
    EXPECT_TRUE(context.PopValue().IsNull());
}
} // namespace
