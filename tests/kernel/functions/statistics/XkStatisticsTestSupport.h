// Compiling statistical calls from text in a model with the registry's
// functions: a computed call runs its code, a constant call folds.
#pragma once

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkArrayValue.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// A vector over the integers 1 to n with the given elements.
template <class T> XkValue StatisticsTestVector(const XkType& elements, const std::vector<T>& values)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(int(values.size()))));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    XkValue value(new XkArrayValue<T>(elements, dimensions));
    T* storage = static_cast<T*>(value->AddressCompact());
    for (size_t i = 0; i < values.size(); ++i)
        storage[i] = values[i];
    return value;
}

// Equal reals, but for rounding; NaNs by their class.
inline bool StatisticsSame(double a, double b)
{
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::IsEmptyCoded(a) == XkReal::IsEmptyCoded(b) && XkReal::IsNaN(a) == XkReal::IsNaN(b);
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)) || a == b;
}

class XkStatisticsCompileTest : public ::testing::Test
{
protected:
    XkConstPtr<XkType> RealIn(XkUnitDefinition& definition, bool point = false)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(definition, 1.0, 0.0, point), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    XkConstPtr<XkType> Metres() { return RealIn(m_Metre); }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }

    // The real a computed call leaves when its code runs.
    double Run(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_FALSE(node->IsConstant()) << text.toStdString();
        EXPECT_EQ(node->Value()->Type().Family(), RealFamily) << text.toStdString();
        double result = 0.0;
        node->AddReturn();
        context.Execute(&t.Definition(), &result, node->Code());
        return result;
    }

    // The folded value of a constant call.
    double Fold(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_TRUE(node->IsConstant()) << text.toStdString();
        return double(node->Value()->Real());
    }

    // The message a text fails to compile with; empty when it compiles.
    QString Refusal(const QString& text)
    {
        try {
            Compile(text);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};
