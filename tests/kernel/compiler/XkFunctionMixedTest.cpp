#include "XkConversionTestSupport.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"

#include <gtest/gtest.h>

namespace {

using RParameter = XkFunction::Parameter::RParameter;

class XkFunctionMixedTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    static XkValue Mixed(const QVector<XkValue>& elements) { return XkIndexArrayOf<XkValue>(elements); }
    static XkValue Error(XkError error) { return XkErrorType::NativeBase()->CreateValue(error); }
};

} // namespace

TEST_F(XkFunctionMixedTest, ConstantMixedArraysDemoteWhenTheirElementsShareAKind)
{
    struct Case
    {
        const char* what;
        QVector<XkValue> elements;
        int family; // -1: stays mixed
    };
    const Case cases[] = {
        { "integer and real", { XkPlainInteger(1), XkPlainReal(2.5) }, RealFamily },
        { "integers", { XkPlainInteger(1), XkPlainInteger(2) }, IntegerFamily },
        { "zero beside metres", { XkPlainInteger(0), XkQuantity(3, u.metre) }, RealFamily },
        { "a plain number beside metres", { XkPlainInteger(2), XkQuantity(3, u.metre) }, -1 },
        { "metres beside seconds", { XkQuantity(1, u.metre), XkQuantity(3, u.second) }, -1 },
        { "text after a number", { XkText(QStringLiteral("a")), XkPlainInteger(1) }, -1 },
        { "texts and an error",
            { XkText(QStringLiteral("a")), Error(XkError::SubscriptError), XkText(QStringLiteral("b")) },
            StringFamily },
        { "an error before integers", { Error(XkError::Empty), XkPlainInteger(4) }, IntegerFamily },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::Parameter node = Node(Mixed(c.elements));
        EXPECT_EQ(node->CanDemoteFromMixedArray(), c.family >= 0);
        EXPECT_EQ(node->DemoteFromMixedArray(), c.family >= 0);
        EXPECT_EQ(int(node->ConstValue->Type().Family()), c.family >= 0 ? c.family : int(MixedFamily));
        EXPECT_EQ(OperationAt(node, 0), &LiteralArrOp);
    }

    XkFunction::Parameter reals = Node(Mixed({ XkPlainInteger(1), XkPlainReal(2.5) }));
    reals->DemoteFromMixedArray();
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(reals->ConstValue, 0), 1.0);
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(reals->ConstValue, 1), 2.5);

    XkFunction::Parameter metres = Node(Mixed({ XkPlainInteger(0), XkQuantity(3, u.metre) }));
    metres->DemoteFromMixedArray();
    EXPECT_TRUE(metres->ConstValue->Type().Unit()->Compatible(*u.metre));

    XkFunction::Parameter texts
        = Node(Mixed({ XkText(QStringLiteral("a")), Error(XkError::SubscriptError), Error(XkError::Empty) }));
    texts->DemoteFromMixedArray();
    EXPECT_EQ(XkElementAt<QString>(texts->ConstValue, 1), QString());
    EXPECT_EQ(XkElementAt<QString>(texts->ConstValue, 2), QString());
}

TEST_F(XkFunctionMixedTest, FloatingTypesAndKeptMixedValuesAreNotDemotedByTheChecks)
{
    for (const bool floating : { true, false }) {
        XkFunction::Parameter node = Node(Mixed({ XkPlainInteger(1), XkPlainInteger(2) }));
        if (floating)
            node->PropertyBits |= RParameter::FloatingType;
        else
            node->KeepMixed = 1;
        EXPECT_FALSE(node->CanDemoteFromMixedArray());
        // The vector check demotes regardless; the array check respects the bit.
        XkFunction::Parameter array = node->Clone();
        array->VerifyArrayValue(true);
        EXPECT_EQ(array->ConstValue->Type().Family(), floating ? MixedFamily : IntegerFamily);
        node->VerifyVectorValue();
        EXPECT_EQ(node->ConstValue->Type().Family(), IntegerFamily);
    }
}

TEST_F(XkFunctionMixedTest, ComputedMixedValuesAreTakenApartAtRunTime)
{
    // A computed mixed array to integers: the owned result is filled.
    XkFunction::Parameter array = Node(Mixed({ XkPlainInteger(1), Error(XkError::Empty) }), false);
    array->DemoteFromMixedArray(*XkIntegerType::NativeBase());
    EXPECT_EQ(OperationAt(array, 24), &FromMixedArrayOp<XkInteger>);
    RunNode(array);
    const auto* integers = reinterpret_cast<const qint32*>(context.pointerStack.Pop());
    EXPECT_EQ(integers[0], 1);
    EXPECT_EQ(integers[1], XkElementCode::Empty);

    // A mixed array with an element the target cannot hold.
    XkFunction::Parameter text = Node(Mixed({ XkText(QStringLiteral("a")) }), false);
    EXPECT_EQ(XkConversionTestError([&] { text->DemoteFromMixedArray(*XkRealType::NativeBase()); }),
        QStringLiteral("Type or unit mismatch."));

    // A floating mixed scalar is converted by its run-time kind.
    XkFunction::Parameter floating = Node(XkPlainReal(0), false);
    floating->ConstValue = XkMixed(XkValue());
    floating->PropertyBits |= RParameter::FloatingType;
    floating->Code().Clear();
    floating->Code() += &EmptyMixedOp;
    bool converted = false;
    ASSERT_TRUE(floating->TryDemoteFromMixedScalar(Definition(), *XkRealTypeOf(u.date), false, false, converted));
    EXPECT_EQ(OperationAt(floating, 8), &FromMixedToFixedOp<XkReal>);
    RunNode(floating);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));

    // A month date becomes a date in seconds, 3 metres no integer.
    const double seconds = XkTime(XkMonth(XkInteger(2003), XkEnumeration(7))).Value();
    context.PushValue(XkQuantity(XkMonth(XkTime(seconds)).Value(), u.monthPoint));
    context.PushValue(XkQuantity(3, u.metre));
    XkFunction::OpCodes code;
    code += &FromMixedToFixedOp<XkInteger>;
    code += new XkFunction::OpCodes::OwnedTypeObject(*XkIntegerType::NativeBase());
    code += &FromMixedToFixedOp<XkReal>;
    code += new XkFunction::OpCodes::OwnedTypeObject(*XkRealTypeOf(u.date));
    XkCompilerTestRun(context, code);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), seconds);
    EXPECT_EQ(context.integerStack.Pop(), XkElementCode::Indefinite);

    // Read as a logical, the empty text is the empty logical; any other text,
    // and a real, the indefinite one.
    const struct
    {
        const char* what;
        XkValue value;
        qint32 expected;
    } logicals[] = {
        { "the empty text", XkMixed(XkText(QString())), XkElementCode::Empty },
        { "a text", XkMixed(XkText(QStringLiteral("yes"))), XkElementCode::Indefinite },
        { "a real", XkMixed(XkPlainReal(1)), XkElementCode::Indefinite },
    };
    for (const auto& c : logicals) {
        SCOPED_TRACE(c.what);
        context.PushValue(c.value);
        XkFunction::OpCodes read;
        read += &FromMixedOp<XkLogical>;
        XkCompilerTestRun(context, read);
        EXPECT_EQ(context.integerStack.Pop(), c.expected);
    }
}

TEST_F(XkFunctionMixedTest, ScalarsMoveBetweenTheNumericKinds)
{
    // Errors promote to the empty or indefinite real literal.
    for (const XkError error : { XkError::Empty, XkError::SubscriptError }) {
        XkFunction::Parameter node(XkSourceLocation(), error);
        node->PromoteToRealScalar();
        EXPECT_EQ(node->CompiledCode->Size(), 16);
        RunNode(node);
        const double real = context.realStack.Pop();
        EXPECT_EQ(XkReal::IsEmptyCoded(real), error == XkError::Empty);
        EXPECT_TRUE(XkReal::IsNaN(real));
    }
    // A promoted mixed scalar stays as it is but is marked fresh.
    XkFunction::Parameter mixed = Node(XkPlainReal(0));
    mixed->ConstValue = XkMixed(XkPlainReal(1));
    mixed->PropertyBits = 0;
    mixed->PromoteToMixedScalar();
    EXPECT_EQ(mixed->ConstValue->Type().Family(), MixedFamily);
    EXPECT_EQ(mixed->CompiledCode->Size(), 16);
    EXPECT_NE(mixed->PropertyBits & RParameter::FreshValue, 0u);

    // A real with a unit is no integer.
    XkFunction::Parameter metres = Node(XkQuantity(2, u.metre));
    EXPECT_EQ(XkConversionTestError([&] { metres->DemoteToInteger(); }), QStringLiteral("Type or unit mismatch."));

    // A computed mixed scalar holding a number is demoted by the scalar check.
    XkFunction::Parameter held = Node(XkPlainReal(0), false);
    held->ConstValue = XkMixed(XkPlainInteger(4));
    held->Code().Clear();
    held->Code() += &LiteralValOp<XkInteger>;
    held->Code() += int32_t(4);
    held->Code() += &ToMixedOp<XkInteger>;
    held->Code() += new XkFunction::OpCodes::OwnedTypeObject(*XkIntegerType::NativeBase());
    held->VerifyScalarValue(true);
    EXPECT_EQ(held->ConstValue->Type().Family(), IntegerFamily);
    RunNode(held);
    EXPECT_EQ(context.integerStack.Pop(), 4);
}

namespace {

// Runs one FromMixedToFixedOp<T> over a value pushed on the value stack.
template <class T>
void XkFunctionMixedTestDemote(XkFunction::RuntimeContext& context, const XkValue& value, const XkType& target)
{
    context.PushValue(value);
    XkFunction::OpCodes code;
    code += &FromMixedToFixedOp<T>;
    code += new XkFunction::OpCodes::OwnedTypeObject(target);
    EXPECT_EQ(code.Size(), 24);
    XkCompilerTestRun(context, code);
}

} // namespace

TEST_F(XkFunctionMixedTest, MixedValuesDemotedAtRunTimeKeepOnlyWhatTheTargetCanHold)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 }, { QStringLiteral("USD"), 1.25 } });
    const double seconds = XkTime(XkMonth(XkInteger(2003), XkEnumeration(7))).Value();
    struct RealCase
    {
        const char* what;
        XkValue value;
        XkConstPtr<XkType> target;
        double expected; // NaN: see the flags
        bool empty;
    };
    const double nan = XkReal::NativeIndefinite;
    const RealCase reals[] = {
        { "a plain real", XkMixed(XkPlainReal(3)), XkRealType::NativeBase(), 3.0, false },
        { "nested mixed", XkMixed(XkMixed(XkPlainReal(3))), XkRealType::NativeBase(), 3.0, false },
        { "null", XkValue(), XkRealTypeOf(u.metre), nan, true },
        { "an integer into metres", XkMixed(XkPlainInteger(2)), XkRealTypeOf(u.metre), nan, false },
        { "an empty integer into metres", XkMixed(XkIntegerType::NativeBase()->CreateValue(XkInteger::Empty)),
            XkRealTypeOf(u.metre), nan, true },
        { "an integer unitless", XkMixed(XkPlainInteger(2)), XkRealType::NativeBase(), 2.0, false },
        { "months into seconds", XkMixed(XkQuantity(XkMonth(XkTime(seconds)).Value(), u.monthPoint)),
            XkRealTypeOf(u.date), seconds, false },
        { "dollars into euros", XkMixed(XkQuantity(10, u.dollar)), XkRealTypeOf(u.euro), 8.0, false },
        { "metres into seconds", XkMixed(XkQuantity(1, u.metre)), XkRealTypeOf(u.second), nan, false },
        { "an empty text", XkMixed(XkText(QString())), XkRealType::NativeBase(), nan, true },
        { "a text", XkMixed(XkText(QStringLiteral("a"))), XkRealType::NativeBase(), nan, false },
        { "an empty error", XkMixed(Error(XkError::Empty)), XkRealType::NativeBase(), nan, true },
    };
    for (const RealCase& c : reals) {
        SCOPED_TRACE(c.what);
        XkFunctionMixedTestDemote<XkReal>(context, c.value, *c.target);
        const double real = context.realStack.Pop();
        if (XkReal::IsNaN(c.expected))
            EXPECT_EQ(XkReal::IsEmptyCoded(real), c.empty) << real;
        else
            EXPECT_DOUBLE_EQ(real, c.expected);
        EXPECT_TRUE(XkReal::IsNaN(real) == XkReal::IsNaN(c.expected));
    }

    struct CodeCase
    {
        const char* what;
        XkValue value;
        XkConstPtr<XkType> target;
        qint32 expected;
    };
    const XkConstPtr<XkType> logical = XkLogicalType::NativeBase();
    const CodeCase codes[] = {
        { "a real into an integer", XkMixed(XkPlainReal(3)), XkIntegerType::NativeBase(), 3 },
        { "metres into an integer", XkMixed(XkQuantity(3, u.metre)), XkIntegerType::NativeBase(),
            XkElementCode::Indefinite },
        { "an empty text into a logical", XkMixed(XkText(QString())), logical, XkElementCode::Empty },
        { "a text into a logical", XkMixed(XkText(QStringLiteral("yes"))), logical, XkElementCode::Indefinite },
        { "a logical", XkMixed(XkValueArithmetic::Detail::NewScalar<XkLogical>(*logical, XkLogical::True)), logical,
            qint32(XkLogical::True) },
        { "null into a logical", XkValue(), logical, XkElementCode::Empty },
    };
    for (const CodeCase& c : codes) {
        SCOPED_TRACE(c.what);
        if (c.target->Family() == LogicalFamily)
            XkFunctionMixedTestDemote<XkLogical>(context, c.value, *c.target);
        else
            XkFunctionMixedTestDemote<XkInteger>(context, c.value, *c.target);
        EXPECT_EQ(context.integerStack.Pop(), c.expected);
    }

    // A text target takes texts only.
    XkFunctionMixedTestDemote<QString>(context, XkMixed(XkText(QStringLiteral("b"))), *XkStringType::NativeBase());
    EXPECT_EQ(context.PopString(), QStringLiteral("b"));
    XkFunctionMixedTestDemote<QString>(context, XkMixed(XkPlainReal(1)), *XkStringType::NativeBase());
    EXPECT_EQ(context.PopString(), QString());
}

TEST_F(XkFunctionMixedTest, ErrorsBecomeTheTargetsEmptyOrIndefiniteValueAlikeFoldedAndRun)
{
    // Scalars at run time; a text is "" for every error.
    for (const XkError error : { XkError::Empty, XkError::DivZero }) {
        const bool empty = error == XkError::Empty;
        XkFunction::OpCodes code;
        for (const XkFunction::Operation operation : { &ErrorToSimpleOp<XkReal>, &ErrorToSimpleOp<XkInteger>,
                 &ErrorToSimpleOp<QString>, &ErrorToSimpleOp<XkLogical> }) {
            code += &LiteralValOp<XkInteger>;
            code += int32_t(qint32(error));
            code += operation;
        }
        XkCompilerTestRun(context, code);
        EXPECT_EQ(context.integerStack.Pop(), empty ? XkElementCode::Empty : XkElementCode::Indefinite);
        EXPECT_EQ(context.PopString(), QString());
        EXPECT_EQ(context.integerStack.Pop(), empty ? XkElementCode::Empty : XkElementCode::Indefinite);
        const double real = context.realStack.Pop();
        EXPECT_TRUE(XkReal::IsNaN(real));
        EXPECT_EQ(XkReal::IsEmptyCoded(real), empty);
    }

    // Arrays: the folded constant and the array computed at run time agree.
    const XkValue errors = XkIndexArrayOf<XkError>({ XkError::Empty, XkError::SubscriptError });
    bool converted = false;
    XkFunction::Parameter integers = Node(errors);
    ASSERT_TRUE(
        integers->TryHarmonizeArray(Definition(), *XkIntegerType::NativeBase(), false, false, false, converted));
    EXPECT_EQ(OperationAt(integers, 0), &LiteralArrOp);
    EXPECT_EQ(qint32(XkElementAt<XkInteger>(integers->ConstValue, 0)), XkElementCode::Empty);
    EXPECT_EQ(qint32(XkElementAt<XkInteger>(integers->ConstValue, 1)), XkElementCode::Indefinite);

    for (const bool constant : { true, false }) {
        SCOPED_TRACE(constant);
        XkFunction::Parameter texts = Node(errors, constant);
        ASSERT_TRUE(
            texts->TryHarmonizeArray(Definition(), *XkStringType::NativeBase(), false, false, false, converted));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(XkElementAt<QString>(texts->ConstValue, i), QString());
        RunNode(texts);
        const auto* run = reinterpret_cast<const QString*>(context.pointerStack.Pop());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(run[i], QString());
    }
}

TEST_F(XkFunctionMixedTest, ArraysAreWrappedAndUnwrappedIntoTheOwnedTargets)
{
    // Three logicals wrapped into mixed elements of the logical type.
    const XkConstPtr<XkType> logical = XkLogicalType::NativeBase();
    const XkValue mixed = XkIndexArrayOf<XkValue>({ XkValue(), XkValue(), XkValue() });
    const qint32 logicals[] = { qint32(XkLogical::True), qint32(XkLogical::False), XkElementCode::Empty };
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(logicals));
    XkFunction::OpCodes wrap;
    wrap += &FixedToMixedArrayOp<XkLogical>;
    wrap += new XkFunction::OpCodes::OwnedValueObject(mixed);
    wrap += int32_t(3);
    wrap += new XkFunction::OpCodes::OwnedTypeObject(*logical);
    EXPECT_EQ(wrap.Size(), 44);
    XkCompilerTestRun(context, wrap);
    const auto* wrapped = reinterpret_cast<const XkValue*>(context.pointerStack.Pop());
    EXPECT_EQ(wrapped, mixed->AddressCompact());
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(wrapped[i].IsNull());
        EXPECT_EQ(&wrapped[i]->Type(), logical.Get());
        EXPECT_EQ(qint32(wrapped[i]->Logical()), logicals[i]);
    }

    // Unwrapped again, and a null source fills the target with empties.
    const XkValue integers = XkIndexArrayOf<XkInteger>({ XkInteger(5), XkInteger(6), XkInteger(7) });
    const XkValue source = XkIndexArrayOf<XkValue>({ XkMixed(XkPlainInteger(1)), XkValue(), Error(XkError::DivZero) });
    for (const bool null : { false, true }) {
        context.pointerStack.Push(null ? 0ull : reinterpret_cast<unsigned long long>(source->AddressCompact()));
        XkFunction::OpCodes unwrap;
        unwrap += &FromMixedArrayOp<XkInteger>;
        unwrap += new XkFunction::OpCodes::OwnedValueObject(integers);
        XkCompilerTestRun(context, unwrap);
        const auto* result = reinterpret_cast<const qint32*>(context.pointerStack.Pop());
        const qint32 expected[] = { null ? XkElementCode::Empty : 1, XkElementCode::Empty,
            null ? XkElementCode::Empty : XkElementCode::Indefinite };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(result[i], expected[i]) << i << null;
    }
}
