#include "kernel/compiler/XkFunctionNaming.h"

#include "XkConversionTestSupport.h"
#include "kernel/simulation/XkParameterValue.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>

namespace {

class XkFunctionNamingTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    // Runs ValNameOp<XkReal> over x with n arguments whose options the test
    // has pushed already; the language is pushed here when n >= 2.
    QString NameOfReal(double x, int n, const QString& language = QString())
    {
        context.realStack.Push(x);
        if (n >= 2)
            context.PushText(language);
        XkFunction::OpCodes code;
        code += &ValNameOp<XkReal>;
        code += new XkFunction::OpCodes::OwnedTypeObject(*XkRealType::NativeBase());
        code.AddPointer(static_cast<const XkNamedObject*>(&compiled));
        const uint8_t count = uint8_t(n);
        code.Append(&count, 1);
        EXPECT_EQ(code.Size(), 33);
        XkCompilerTestRun(context, code);
        return context.PopString();
    }

    QString NameOfRealArray(const double* reals, int n, const QString& language)
    {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(reals));
        context.PushText(language);
        XkFunction::OpCodes code;
        code += &ArrayValNameOp<XkReal>;
        code += new XkFunction::OpCodes::OwnedDimensionsObject(XkIndexDimensions(3));
        code += new XkFunction::OpCodes::OwnedTypeObject(*XkRealType::NativeBase());
        code.AddPointer(static_cast<const XkNamedObject*>(&compiled));
        const uint8_t count = uint8_t(n);
        code.Append(&count, 1);
        EXPECT_EQ(code.Size(), 49);
        XkCompilerTestRun(context, code);
        return context.PopString();
    }

    template <class T> qint32 Count(const T* elements, int32_t m)
    {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
        XkFunction::OpCodes code;
        code += &CountOp<T>;
        code += m;
        EXPECT_EQ(code.Size(), 12);
        XkCompilerTestRun(context, code);
        return qint32(context.integerStack.Pop());
    }
};

} // namespace

TEST_F(XkFunctionNamingTest, ValuesAreWrittenInTheLanguageAskedFor)
{
    const QString current = NameOfReal(2.5, 1);
    EXPECT_TRUE(current.contains(QLatin1Char('2'))) << current.toStdString();
    EXPECT_EQ(NameOfReal(2.5, 2, QString()), current);
    // "_" and anything starting with it: the neutral language.
    const QString neutral = NameOfReal(2.5, 2, QStringLiteral("_"));
    EXPECT_TRUE(neutral.contains(QLatin1Char('2'))) << neutral.toStdString();
    EXPECT_EQ(NameOfReal(2.5, 2, QStringLiteral("_xx")), neutral);
    // A language the model does not have, or no language code at all.
    EXPECT_EQ(NameOfReal(2.5, 2, QStringLiteral("zz")), QString());
    EXPECT_EQ(NameOfReal(2.5, 2, QStringLiteral("not a language")), QString());

    // The options given are all popped, the scope object last given first.
    for (int n = 3; n <= 7; ++n) {
        SCOPED_TRACE(n);
        for (int i = 3; i <= n && i <= 6; ++i)
            context.integerStack.Push(qint32(XkLogical::False));
        if (n == 7)
            context.pointerStack.Push(0ull);
        EXPECT_EQ(NameOfReal(2.5, n, QString()), current);
        EXPECT_THROW(context.integerStack.Pop(), XkException);
    }
}

TEST_F(XkFunctionNamingTest, ArraysAreWrittenAsLiteralsAndANullArrayAsNothing)
{
    const double reals[] = { 1.0, 2.0, 3.0 };
    const QString text = NameOfRealArray(reals, 2, QString());
    for (const char digit : { '1', '2', '3' })
        EXPECT_TRUE(text.contains(QLatin1Char(digit))) << text.toStdString();
    EXPECT_EQ(NameOfRealArray(nullptr, 2, QString()), QString());
    EXPECT_EQ(NameOfRealArray(reals, 2, QStringLiteral("zz")), QString());
}

TEST_F(XkFunctionNamingTest, CountsSkipOnlyEmptyElements)
{
    const double reals[] = { 1.0, XkReal::NativeEmpty, XkReal::NativeIndefinite, 2.0 };
    EXPECT_EQ(Count<XkReal>(reinterpret_cast<const XkReal*>(reals), 4), 3);
    EXPECT_EQ(Count<XkReal>(nullptr, 4), 0);
    const QString texts[] = { QStringLiteral("a"), QString(), QStringLiteral("b") };
    EXPECT_EQ(Count<QString>(texts, 3), 2);
    const qint32 logicals[] = { XkElementCode::Empty, qint32(XkLogical::False), XkElementCode::Indefinite };
    EXPECT_EQ(Count<XkLogical>(reinterpret_cast<const XkLogical*>(logicals), 3), 2);
    const XkValue mixed[] = { XkValue(), XkMixed(XkPlainInteger(1)), XkMixed(XkText(QString())) };
    EXPECT_EQ(Count<XkValue>(mixed, 3), 1);
    EXPECT_EQ(Count<XkInteger>(reinterpret_cast<const XkInteger*>(logicals), 0), 0);
}

namespace {
// A parameter variable's value and code that reads it through the appender.
class XkParameterValueOpTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    // Runs a copy of the code (the test keeps its own).
    void RunCode()
    {
        XkFunction::OpCodes run = code;
        XkCompilerTestRun(context, run);
    }

    XkNamedVariable variable { u.model, nullptr };
    XkFunction::OpCodes code;
    const XkSourceLocation at;
};
} // namespace

TEST_F(XkParameterValueOpTest, CodeReadsWhatTheRunsSetBetweenEvaluations)
{
    // An integer parameter over 1..9 starts at its middle element, 5.
    const XkConstPtr<XkType> nine = XkIntegerType::Create(1, 1, 9);
    XkPtr<XkParameterValue> value(new XkParameterValue(variable, *nine));
    XkAppendParameterValueOp(code, value.Get(), at);
    ASSERT_EQ(code.Size(), 24);
    // The model's first parameter variable takes the first slot.
    EXPECT_EQ(value->SlotNumber(), 0);
    RunCode();
    EXPECT_EQ(context.integerStack.Pop(), 5);
    // The same code reads each value the runs choose; an index outside the
    // type keeps the current one.
    value->SetValueIndex(0);
    RunCode();
    EXPECT_EQ(context.integerStack.Pop(), 1);
    value->SetValueIndex(9);
    RunCode();
    EXPECT_EQ(context.integerStack.Pop(), 1);
    value->SetDefaultValue();
    RunCode();
    EXPECT_EQ(context.integerStack.Pop(), 5);
    // The code holds its own reference; a holder given the object it
    // already holds keeps it alive.
    EXPECT_EQ(value->RefCount(), 2);
    code = XkFunction::OpCodes();
    EXPECT_EQ(value->RefCount(), 1);
    XkPtr<XkFunction::OpCodes::OwnedObject> holder(value.Get());
    value = nullptr;
    holder = holder.Get();
    EXPECT_EQ(holder->RefCount(), 1);
}

TEST_F(XkParameterValueOpTest, EachFamilyReadsItsKindAndOthersAreRefused)
{
    XkValue half;
    half = 0.5;
    // A real parameter with a default given; without one the uncountable type
    // has no middle element and the code reads the empty real.
    XkPtr<XkParameterValue> real(new XkParameterValue(variable, *XkRealType::NativeBase(), half));
    XkPtr<XkParameterValue> noDefault(new XkParameterValue(variable, *XkRealType::NativeBase()));
    const XkConstPtr<XkType> list(new XkElementListType(nullptr, 3));
    XkPtr<XkParameterValue> element(new XkParameterValue(variable, *list));
    XkPtr<XkParameterValue> logical(new XkParameterValue(variable, *XkLogicalType::NativeBase()));
    XkAppendParameterValueOp(code, real.Get(), at);
    XkAppendParameterValueOp(code, noDefault.Get(), at);
    XkAppendParameterValueOp(code, element.Get(), at);
    XkAppendParameterValueOp(code, logical.Get(), at);
    RunCode();
    // The logical at index 1.
    EXPECT_EQ(context.integerStack.Pop(), qint32(XkLogical::True));
    EXPECT_EQ(context.integerStack.Pop(), 1);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(context.realStack.Pop(), 0.5);

    XkPtr<XkParameterValue> text(new XkParameterValue(variable, *XkStringType::NativeBase()));
    XkFunction::OpCodes refused;
    EXPECT_EQ(XkConversionTestError([&] { XkAppendParameterValueOp(refused, text.Get(), at); }),
        QStringLiteral("Real, integer, list element, or logical expected."));
    EXPECT_EQ(refused.Size(), 0);
    EXPECT_EQ(text->RefCount(), 1);
}
