// A model to compile calls of the scalar functions in: every case is
// computed once with a constant argument and once from a variable holding
// it, and both must give the same bits.
#pragma once

#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <bit>
#include <gtest/gtest.h>

inline constexpr uint64_t c_ScalarEmpty = 0x7FF8000000000000ull;
inline const uint64_t c_ScalarIndefinite = std::bit_cast<uint64_t>(XkReal::NativeIndefinite);
inline const uint64_t c_ScalarPlusInf = std::bit_cast<uint64_t>(XkReal::NativePlusInfinity);

class XkScalarFunctionsFixture : public ::testing::Test
{
protected:
    XkScalarFunctionsFixture()
    {
        t.Variable(QStringLiteral("len"), XkConstPtr<XkType>(new XkRealType(XkUnit(m_Metre, 1.0, 0.0, false),
                                                XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity,
                                                Fixpoints))
                                                ->CreateValueFromReal(-5.0));
        t.Variable(QStringLiteral("date"), XkConstPtr<XkType>(new XkRealType(XkUnit(m_Second, 1.0, 0.0, true),
                                                 XkReal::MinusInfinity, XkUnit::ContinuousUnit(),
                                                 XkInteger::PlusInfinity, Fixpoints))
                                                 ->CreateValueFromReal(100.0));
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
    }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }

    // The result bits of a node: a real as its 64 bits, an integer or a
    // logical as its code.
    uint64_t Bits(XkFunction::Parameter node, bool constant)
    {
        EXPECT_EQ(node->IsConstant(), constant);
        const int family = node->TypeEx()->Family();
        if (node->IsConstant()) {
            if (family == RealFamily)
                return std::bit_cast<uint64_t>(double(node->Value()->Real()));
            if (family == LogicalFamily)
                return uint32_t(int(node->Value()->Logical()));
            return uint32_t(int(node->Value()->Integer()));
        }
        node->AddReturn();
        if (family == RealFamily) {
            double result = -1.0;
            context.Execute(nullptr, &result, node->Code());
            return std::bit_cast<uint64_t>(result);
        }
        int result = -1;
        context.Execute(nullptr, &result, node->Code());
        return uint32_t(result);
    }

    // The call with the constant argument text, then with the argument in a
    // variable of its kind; both must give the same bits, which are returned.
    uint64_t Call(const char* function, const char* argument, int family)
    {
        const QString name = QStringLiteral("arg%1").arg(m_Count++);
        const XkFunction::Parameter constant = Compile(QString::fromUtf8(argument));
        t.Variable(name, constant->Value());
        const QString folded = QString::fromUtf8(function).arg(QString::fromUtf8(argument));
        const QString computed = QString::fromUtf8(function).arg(name);
        XkFunction::Parameter foldedNode = Compile(folded);
        EXPECT_EQ(foldedNode->TypeEx()->Family(), family) << folded.toStdString();
        const uint64_t bits = Bits(foldedNode, true);
        EXPECT_EQ(Bits(Compile(computed), false), bits) << folded.toStdString();
        return bits;
    }
    uint64_t R(const char* function, const char* argument) { return Call(function, argument, RealFamily); }
    int I(const char* function, const char* argument) { return int(Call(function, argument, IntegerFamily)); }
    static uint64_t B(double x) { return std::bit_cast<uint64_t>(x); }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    int m_Count = 0;
};
