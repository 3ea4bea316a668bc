// cell, default and reference in and out of probe definitions; end and
// count of types and arrays.
#include "kernel/functions/registry/XkIntrospectionFunctions.h"

#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/model/XkCellProbe.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkArrayValue.h"

namespace {

// The parameter probe of a conditional-format entry, as the formatting code
// will offer it: the cell's value and its reference value, no default.
class XkTestCellProbe : public XkDefinedTestObject, public XkCellProbe
{
public:
    // Made as a variable: the model registers probes of its own kind only
    // once they exist; the compile sees a probe.
    XkTestCellProbe(XkModel& model, XkNamedObject* parent)
        : XkDefinedTestObject(model, XkNamedObject::VariableObject, parent)
    { }
    int ObjectType() const override { return XkNamedObject::ProbeObject; }
    bool HasValueOfCell() const override { return true; }
    bool HasReferenceValueOfCell() const override { return true; }
    XkValue ValueOfCell() const override { return cell; }
    XkValue ReferenceValueOfCell() const override { return XkIntegerType::NativeBase()->CreateValue(XkInteger(7)); }

    XkValue cell = XkRealType::NativeBase()->CreateValue(XkReal(1.5));
};

class XkIntrospectionFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkIntrospectionFunctionsTest()
    {
        t.Type(QStringLiteral("unbounded"), XkRealType::NativeBase());
        t.Type(QStringLiteral("five"), XkConstPtr<XkType>(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(5))));
    }
    template <class T> static XkValue Array(const XkType& type, std::initializer_list<T> elements)
    {
        const int n = int(elements.size());
        const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
        XkValue value(new XkArrayValue<T>(type, XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
        std::copy(elements.begin(), elements.end(), static_cast<T*>(value->AddressCompact()));
        return value;
    }
    // count over the array as a constant and from a variable holding it;
    // both must agree.
    int Count(const XkValue& array)
    {
        XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), array) };
        XkFunction::ExpressionDimensions dims;
        const int folded = int(Bits(t.Operator(189)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0), true));
        const QString name = QStringLiteral("array%1").arg(m_Count++);
        t.Variable(name, array);
        EXPECT_EQ(int(Bits(Compile(QStringLiteral("count(%1)").arg(name)), false)), folded);
        return folded;
    }
};

} // namespace

TEST_F(XkIntrospectionFunctionsTest, CountOfTypesAndArrays)
{
    EXPECT_EQ(int(Bits(Compile(QStringLiteral("count(five)")), true)), 5);
    EXPECT_EQ(t.Error(QStringLiteral("count(unbounded)")), QStringLiteral("Countable type expected."));
    EXPECT_EQ(t.Error(QStringLiteral("count(len)")), QStringLiteral("Array expected."));

    // Empty elements do not count, the indefinite value does.
    EXPECT_EQ(Count(Array(*XkRealType::NativeBase(), { XkReal(1.0), XkReal::Empty, XkReal::Indefinite })), 2);
    EXPECT_EQ(Count(Array(*XkStringType::NativeBase(), { QString(), QStringLiteral("a") })), 1);
    EXPECT_EQ(Count(Array(*XkIntegerType::NativeBase(), { XkInteger(0), XkInteger::Empty, XkInteger::Indefinite })), 2);
    EXPECT_EQ(Count(Array(*XkMixedType::NativeBase(),
                  { XkValue(), XkMixedType::NativeBase()->CreateValue(), XkStringType::NativeBase()->CreateValue(QStringLiteral("b")) })),
        1);
}

TEST_F(XkIntrospectionFunctionsTest, EndNeedsATypeWithAnUpperLimit)
{
    EXPECT_EQ(t.Error(QStringLiteral("end(unbounded)")), QStringLiteral("Type with upper limit expected."));
    EXPECT_EQ(t.Error(QStringLiteral("end(len)")), QStringLiteral("Type expected."));
    const XkFunction::Parameter end = Compile(QStringLiteral("end(five)"));
    EXPECT_TRUE(end->IsConstant());
    // The end of the last element's interval.
    EXPECT_EQ(int(end->Value()->Integer()), int(t.types.back()->TypePtr()->EndStop()->Integer()));
}

TEST_F(XkIntrospectionFunctionsTest, CellValuesOnlyInProbesThatOfferThem)
{

    EXPECT_EQ(t.Error(QStringLiteral("cell")), QStringLiteral("cell can only be used inside conditional format definitions"));
    EXPECT_EQ(t.Error(QStringLiteral("reference")),
        QStringLiteral("reference can only be used inside conditional format definitions"));

    XkTestCellProbe probe(t.m.model, t.m.root);
    probe.SetName(t.m.english, QStringLiteral("probe"));
    const auto compile = [&probe](const XkFunction& function) {
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameters none;
        return function.Compile(dims, probe.Def, XkSourceLocation(), none, 0);
    };
    const XkFunction::Parameter cell = compile(*t.Operator(400));
    EXPECT_EQ(double(cell->Value()->Real()), 1.5);
    EXPECT_FALSE(cell->IsConstant());
    // At run time the value the probe holds then.
    probe.cell = XkStringType::NativeBase()->CreateValue(QStringLiteral("now"));
    cell->AddReturnScalarMixed();
    XkValue result;
    context.Execute(nullptr, &result, cell->Code());
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->String(), QStringLiteral("now"));
    EXPECT_EQ(int(compile(*t.Operator(417))->Value()->Integer()), 7);
    // The probe offers no default value.
    try {
        compile(*t.Operator(416));
        ADD_FAILURE();
    } catch (const XkCompilerException& error) {
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral(" can only be used inside conditional format definitions")));
    }
    t.m.model.ErrorInfo().Clear();
}
