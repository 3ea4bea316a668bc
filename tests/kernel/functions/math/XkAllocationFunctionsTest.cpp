// "simplex" and "priority alloc" compiled from text: solutions folded and
// computed, warnings, units and the splitting of dimensions.
#include "kernel/functions/math/XkAllocationFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/types/XkIntegerType.h"

#include <cstring>

namespace {

class XkAllocationFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkAllocationFunctionsTest()
        : m_Two(XkIntegerType::Create(1, 1, 2))
        , m_Three(XkIntegerType::Create(11, 1, 3))
    { }

    static XkValue Array(const XkType& type, std::initializer_list<const XkType*> over, std::vector<double> x)
    {
        QVector<XkDimension> dimensions;
        for (const XkType* d : over)
            dimensions.append(XkDimension(*d));
        XkValue value = type.CreateValue(XkDimensions(dimensions));
        std::copy(x.begin(), x.end(), static_cast<XkReal*>(value->AddressCompact()));
        return value;
    }
    // The elements of the text's result, computed at run time against the
    // test's definition (which collects the warnings).
    std::vector<double> Run(const char* text)
    {
        t.m.model.ErrorInfo().Clear();
        t.Definition().SetFlag(XkDefinition::HasErrorInfo, false);
        XkFunction::Parameter node = Compile(QString::fromUtf8(text));
        EXPECT_FALSE(node->IsConstant()) << text;
        std::vector<double> x(size_t(node->Value()->CompactElementCount()), -1.0);
        node->AddReturn();
        context.Execute(&t.Definition(), x.data(), node->Code());
        return x;
    }
    QString Warning()
    {
        const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(&t.Definition().Owner());
        const XkDefinitionErrorInfo* record = records ? records->Find(&t.Definition()) : nullptr;
        return record ? record->Message() : QString();
    }
    static std::vector<uint64_t> BitsOf(const std::vector<double>& x)
    {
        std::vector<uint64_t> bits;
        for (double e : x)
            bits.push_back(B(e));
        return bits;
    }

    XkConstPtr<XkType> m_Two;
    XkConstPtr<XkType> m_Three;
};

TEST_F(XkAllocationFunctionsTest, SimplexSolvesFoldedAndComputed)
{
    const XkType& reals = *XkRealType::NativeBase();
    const XkValue coeff = Array(reals, { m_Two.Get() }, { 1, 1 });
    const XkValue left = Array(reals, { m_Three.Get(), m_Two.Get() }, { 1, 1, 1, 0, 0, 1 });
    const XkValue right = Array(reals, { m_Three.Get() }, { 4, 3, 3 });
    t.Variable(QStringLiteral("c"), coeff);
    t.Variable(QStringLiteral("l"), left);
    t.Variable(QStringLiteral("r"), right);
    XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), coeff),
        XkFunction::Parameter(XkSourceLocation(), left), XkFunction::Parameter(XkSourceLocation(), right) };
    XkFunction::ExpressionDimensions dims;
    XkFunction::Parameter folded = t.Operator(281)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
    ASSERT_TRUE(folded->IsConstant());
    const auto* constant = static_cast<const XkReal*>(folded->Value()->AddressCompact());
    EXPECT_DOUBLE_EQ(double(constant[0]) + double(constant[1]), 4.0);
    const std::vector<double> computed = Run("simplex(c, l, r)");
    EXPECT_DOUBLE_EQ(computed[0] + computed[1], 4.0);
    EXPECT_EQ(computed[0], double(constant[0]));
    EXPECT_TRUE(Warning().isEmpty());
    // Four counts: leq given, geq the rest.
    EXPECT_DOUBLE_EQ(Run("simplex(c, l, r, 3)")[0] + Run("simplex(c, l, r, 3, 0)")[1], 4.0);
}

TEST_F(XkAllocationFunctionsTest, SimplexOutcomesWarn)
{
    const XkType& reals = *XkRealType::NativeBase();
    const XkConstPtr<XkType> one = XkIntegerType::Create(1, 1, 1);
    t.Variable(QStringLiteral("c"), Array(reals, { one.Get() }, { 1 }));
    t.Variable(QStringLiteral("l"), Array(reals, { m_Two.Get(), one.Get() }, { 1, 1 }));
    t.Variable(QStringLiteral("r"), Array(reals, { m_Two.Get() }, { 1, 2 }));
    t.Variable(QStringLiteral("negative"), Array(reals, { m_Two.Get() }, { -1, 2 }));
    const double indefinite = XkReal::NativeIndefinite;
    const struct
    {
        const char* text;
        const char* warning;
        double element;
    } cases[] = {
        // x <= 1 and x >= 2.
        { "simplex(c, l, r, 1)", "No optimal solution", XkReal::NativeEmpty },
        { "simplex(c, l, r, 2, 1)", "Invalid constraint counts for optimisation", indefinite },
        { "simplex(c, l, r, -1, -1)", "Negative number of <= operations for optimisation", indefinite },
        { "simplex(c, l, r, 1, -1)", "Negative number of >= operations for optimisation", indefinite },
        { "simplex(c, l, negative)", "Negative value in optimisation tableau", indefinite },
        // x >= 1 and x >= 2, maximised.
        { "simplex(c, l, r, 0, 2)", "Unbounded optimal solution", XkReal::NativeEmpty },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BitsOf(Run(c.text)), BitsOf({ c.element }));
        EXPECT_EQ(Warning().toStdString(), c.warning);
    }
}

TEST_F(XkAllocationFunctionsTest, SimplexResultUnitIsRightOverLeft)
{
    XkUnitDefinition gram { XkUnit::c_GramId };
    const XkUnit metre(m_Metre, 1.0, 0.0, false);
    const XkUnit kilogram(gram, 1000.0, 0.0, false);
    const auto type = [](const XkUnit& unit) {
        return XkConstPtr<XkType>(new XkRealType(
            unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    };
    const XkConstPtr<XkType> one = XkIntegerType::Create(1, 1, 1);
    t.Variable(QStringLiteral("c"), Array(*XkRealType::NativeBase(), { one.Get() }, { 1 }));
    t.Variable(QStringLiteral("l"), Array(*type(metre / kilogram), { one.Get(), one.Get() }, { 1 }));
    t.Variable(QStringLiteral("r"), Array(*type(metre), { one.Get() }, { 2 }));
    XkFunction::Parameter node = Compile(QStringLiteral("simplex(c, l, r)"));
    EXPECT_TRUE(node->TypeEx()->Unit()->Compatible(*kilogram));
    // left holds the constraints' dimensions, then the variables'.
    EXPECT_EQ(t.Error(QStringLiteral("simplex(l, l, r)")), QStringLiteral("Dimension mismatch."));
    EXPECT_EQ(t.Error(QStringLiteral("simplex(c, r, r)")), QStringLiteral("Dimension mismatch."));
    EXPECT_EQ(t.Error(QStringLiteral("simplex(c, l, s)")), QStringLiteral("Array expected."));
}

TEST_F(XkAllocationFunctionsTest, PriorityAllocByPriority)
{
    const XkType& reals = *XkRealType::NativeBase();
    t.Real(QStringLiteral("ten"), 10.0);
    t.Variable(QStringLiteral("requests"), Array(reals, { m_Two.Get() }, { 6, 6 }));
    t.Variable(QStringLiteral("priorities"), Array(reals, { m_Two.Get() }, { 2, 1 }));
    EXPECT_EQ(Run("priority_alloc(ten, requests, priorities)"), std::vector<double>({ 6, 4 }));
    EXPECT_TRUE(Warning().isEmpty());
    t.Variable(QStringLiteral("some"), Array(reals, { m_Two.Get() }, { -1, 6 }));
    EXPECT_EQ(BitsOf(Run("priority_alloc(ten, some, priorities)")), BitsOf({ XkReal::NativeEmpty, 6 }));
    EXPECT_EQ(Warning(), QStringLiteral("Negative request"));
    t.Variable(QStringLiteral("zero"), Array(reals, { m_Two.Get() }, { 0, 1 }));
    EXPECT_EQ(BitsOf(Run("priority_alloc(ten, requests, zero)")), BitsOf({ XkReal::NativeEmpty, 6 }));
}

TEST_F(XkAllocationFunctionsTest, PriorityAllocSlicesByRegion)
{
    const XkType& reals = *XkRealType::NativeBase();
    const XkConstPtr<XkType> region = XkIntegerType::Create(1, 1, 2);
    const XkConstPtr<XkType> supplier = XkIntegerType::Create(11, 1, 2);
    const XkConstPtr<XkType> customer = XkIntegerType::Create(21, 1, 2);
    t.Variable(QStringLiteral("capacity"), Array(reals, { region.Get(), supplier.Get() }, { 5, 5, 1, 1 }));
    t.Variable(QStringLiteral("requests"), Array(reals, { region.Get(), customer.Get() }, { 4, 4, 3, 3 }));
    t.Variable(QStringLiteral("priorities"), Array(reals, { supplier.Get(), customer.Get() }, { 2, 1, 1, 2 }));
    XkFunction::Parameter node = Compile(QStringLiteral("priority_alloc(capacity, requests, priorities)"));
    const XkValue& value = node->Value();
    ASSERT_EQ(value->DimensionCount(), 3);
    EXPECT_EQ(&value->Dimension(0)->Type(), region.Get());
    EXPECT_EQ(&value->Dimension(1)->Type(), supplier.Get());
    EXPECT_EQ(&value->Dimension(2)->Type(), customer.Get());
    const std::vector<double> x = Run("priority_alloc(capacity, requests, priorities)");
    // Region 1: each supplier serves its preferred customer in full.
    EXPECT_DOUBLE_EQ(x[0], 4.0);
    EXPECT_DOUBLE_EQ(x[3], 4.0);
    // Region 2: one unit each.
    EXPECT_DOUBLE_EQ(x[4], 1.0);
    EXPECT_DOUBLE_EQ(x[7], 1.0);
    t.Variable(QStringLiteral("sliced"),
        Array(reals, { region.Get(), supplier.Get(), customer.Get() }, { 1, 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(t.Error(QStringLiteral("priority_alloc(capacity, requests, sliced)")),
        QStringLiteral("Dimension mismatch."));
}

TEST_F(XkAllocationFunctionsTest, BestMixShares)
{
    const XkType& reals = *XkRealType::NativeBase();
    const XkConstPtr<XkType> product = XkIntegerType::Create(1, 1, 2);
    const XkConstPtr<XkType> resource = XkIntegerType::Create(11, 1, 2);
    t.Variable(QStringLiteral("capacity"), Array(reals, { resource.Get() }, { 10, 10 }));
    t.Variable(QStringLiteral("request"), Array(reals, { product.Get() }, { 4, 8 }));
    // Product 1 needs one unit of resource 1, product 2 one unit of each.
    t.Variable(QStringLiteral("quantity"), Array(reals, { product.Get(), resource.Get() }, { 1, 0, 1, 1 }));
    t.Variable(QStringLiteral("priority"), Array(reals, { product.Get() }, { 1, 3 }));
    std::vector<double> x = Run("best_mix(capacity, request, quantity, priority)");
    EXPECT_TRUE(Warning().isEmpty()) << Warning().toStdString();
    EXPECT_DOUBLE_EQ(x[1], 8.0);
    EXPECT_DOUBLE_EQ(x[0], 2.0);
    // A product that needs nothing gets its full request.
    t.Variable(QStringLiteral("none"), Array(reals, { product.Get(), resource.Get() }, { 0, 0, 1, 1 }));
    x = Run("best_mix(capacity, request, none)");
    EXPECT_DOUBLE_EQ(x[0], 4.0);
    EXPECT_DOUBLE_EQ(x[1], 8.0);
    t.Variable(QStringLiteral("short"), Array(reals, { resource.Get() }, { -1, 10 }));
    Run("best_mix(short, request, quantity)");
    EXPECT_EQ(Warning(), QStringLiteral("Negative availability"));
    t.Variable(QStringLiteral("wrong"), Array(reals, { resource.Get(), resource.Get() }, { 1, 1, 1, 1 }));
    EXPECT_EQ(t.Error(QStringLiteral("best_mix(capacity, request, wrong)")), QStringLiteral("Dimension mismatch."));
    XkFunction::Parameter node = Compile(QStringLiteral("best_mix(capacity, request, quantity)"));
    const XkFunction::OpCodes& code = node->Code();
    XkFunction::Operation op = nullptr;
    std::memcpy(&op, code.Data() + code.Size() - 36, sizeof op);
    EXPECT_EQ(op, &BestMixOp);
}

} // namespace
