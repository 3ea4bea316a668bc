// "@": a number read as a point on a unit's scale, folded when constant and
// computed by operation code otherwise.
#include "kernel/functions/math/XkUnitFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnitDefinition.h"

#include <gtest/gtest.h>

namespace {

// A unit object whose definition holds a unit without compiling a text.
class UnitFunctionsTestUnit : public XkTestObject
{
public:
    UnitFunctionsTestUnit(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::UnitObject, parent)
        , Def(*this, 200)
    { }
    XkDefinition* DefinitionPtr() override { return &Def; }
    const XkDefinition* DefinitionPtr() const override { return &Def; }

    XkUnitDefinition Def;
};

class XkUnitFunctionsTest : public ::testing::Test
{
protected:
    XkUnitFunctionsTest()
    {
        // Degrees on the kelvin scale shifted by 273.15, written as twice a
        // kelvin: x @ unit is 2x + 273.15 kelvin.
        kelvin.DefineBasicUnit(XkUnit::c_KelvinId, true);
        celsius.Def.SetUnit(XkUnit(celsius.Def, kelvin.Unit().DerivePointUnit(XkReal(2.0), XkReal(273.15))));
    }
    ~XkUnitFunctionsTest() override { t.m.model.ErrorInfo().Clear(); }

    XkFunction::Parameter UnitName()
    {
        const XkUnit normal = celsius.Def.Unit().AsNormal();
        const XkConstPtr<XkType> type = XkRealType::Create(
            normal, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        XkFunction::Parameter node(XkSourceLocation(), XkReal(normal->Scale()), *type);
        node->Kind = XkFunction::Parameter::RParameter::KindUnit;
        node->Referent = &celsius;
        return node;
    }
    XkFunction::Parameter At(const XkFunction::Parameter& number)
    {
        XkFunction::Parameters arguments { number, UnitName() };
        XkFunction::ExpressionDimensions dims;
        return t.Operator(XkBuiltInFunction::AtId)
            ->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
    }

    XkExpressionTestModel t;
    XkUnitDefinition kelvin { XkUnit::c_KelvinId };
    UnitFunctionsTestUnit celsius { t.m.model, t.m.globals };
    XkFunction::RuntimeContext context { t.m.model };
};

TEST_F(XkUnitFunctionsTest, ConstantAndComputedPointsAgree)
{
    const XkFunction::Parameter folded = At(XkFunction::Parameter(XkSourceLocation(), XkReal(3.0)));
    ASSERT_TRUE(folded->IsConstant());
    EXPECT_DOUBLE_EQ(double(folded->Value()->Real()), 279.15);
    const XkUnit unit = folded->TypeEx()->Unit();
    EXPECT_TRUE(unit->IsPoint());
    EXPECT_EQ(unit->Offset(), 273.15);

    // A number only known at run time: the same point from the code.
    XkFunction::Parameter number(XkSourceLocation(), XkInteger(3));
    number->PropertyBits |= XkFunction::Parameter::RParameter::ReadsModelData;
    XkFunction::Parameter computed = At(number);
    ASSERT_FALSE(computed->IsConstant());
    EXPECT_TRUE(computed->TypeEx()->Unit()->IsPoint());
    XkFunction::OpCodes& code = computed->Code();
    code.End();
    context.Execute(nullptr, nullptr, code);
    ASSERT_EQ(context.realStack.Count(), 1);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 279.15);
}

TEST_F(XkUnitFunctionsTest, RefusesAQuantityOrANonUnit)
{
    const auto message = [&](const XkFunction::Parameter& number, const XkFunction::Parameter& unit) {
        try {
            XkFunction::Parameters arguments { number, unit };
            XkFunction::ExpressionDimensions dims;
            t.Operator(XkBuiltInFunction::AtId)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        } catch (const XkCompilerException& error) {
            return error.Message().toStdString();
        }
        return std::string();
    };
    const XkFunction::Parameter three(XkSourceLocation(), XkReal(3.0));
    EXPECT_EQ(message(three, three), "Unit expected.");
    EXPECT_EQ(message(UnitName(), UnitName()), "Value without unit expected.");
}

} // namespace
