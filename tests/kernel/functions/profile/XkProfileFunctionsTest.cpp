// The profile functions compiled from text and run: the granularity
// argument and its rounding, the triangular, uniform, normal and polygonal
// profiles over integer, real and interval axes, and profile alloc.
#include "kernel/functions/profile/XkProfileFunctions.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/profile/XkProfileOps.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkArrayValue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Reals = std::vector<double>;
using Integers = std::vector<int>;

XkConstPtr<XkType> ProfileTestPoints(int first, int step, int count)
{
    return XkConstPtr<XkType>(new XkIntegerType(XkInteger(first), XkInteger(step), XkInteger(count)));
}

// A real grid of count elements from first by step, as points or intervals.
XkConstPtr<XkType> ProfileTestRealGrid(double first, double step, int count, XkTypeCategory category)
{
    const int points = category == Fixpoints ? count : count + 1;
    return XkConstPtr<XkType>(new XkRealType(XkUnit::DefaultUnit(), XkReal(first),
        XkUnit::DefaultUnit().DeriveNormalUnit(step), XkInteger(points), category));
}

XkConstPtr<XkType> ProfileTestRealPoints(const QVector<XkReal>& points)
{
    return XkConstPtr<XkType>(new XkSubsetType<XkReal>(*XkRealType::NativeBase(), points, Fixpoints, nullptr));
}

// A vector over the type holding the values; T the element kind.
template <class T> XkValue ProfileTestVector(const XkType& keys, const XkType& elements, const std::vector<T>& values)
{
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(keys) });
    XkValue value(new XkArrayValue<T>(elements, dimensions));
    T* storage = static_cast<T*>(value->AddressCompact());
    for (size_t i = 0; i < values.size(); ++i)
        storage[i] = values[i];
    return value;
}

class XkProfileFunctionsTest : public ::testing::Test
{
protected:
    XkProfileFunctionsTest()
    {
        t.Type(QStringLiteral("x"), ProfileTestPoints(1, 1, 5));
        t.Real(QStringLiteral("e"), XkReal::NativeEmpty);
        t.Variable(QStringLiteral("yes"), XkLogicalType::NativeBase()->CreateValue(XkLogical::True));
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
        t.Variable(QStringLiteral("len"), RealsIn(m_Metre, 1.0)->CreateValueFromReal(2.0));
        t.Variable(QStringLiteral("mass"), RealsIn(m_Gram, 1000.0)->CreateValueFromReal(10300.0));
        t.Variable(QStringLiteral("grams"), RealsIn(m_Gram, 1.0)->CreateValueFromReal(500.0));
        t.Variable(QStringLiteral("date"), RealsIn(m_Second, 1.0, true)->CreateValueFromReal(100.0));
    }

    ~XkProfileFunctionsTest() override
    {
        // Tokens, the definition and the named types refer to the list's
        // elements: they go before them.
        t.tokens.clear();
        t.m.model.ErrorInfo().Clear();
        t.owner.reset();
        t.types.clear();
        m_List = {};
        while (!m_ListNodes.empty())
            m_ListNodes.pop_back();
    }

    // The named type "letters": the list a b c d e.
    void Letters()
    {
        XkListTestNode* top = ListNode(XkNamedObject::TypeObject, t.m.globals, QStringLiteral("L"));
        m_List = XkPtr<XkElementListType>(new XkElementListType(top));
        for (const char* name : { "a", "b", "c", "d", "e" })
            m_List->EditElements().Append(*ListNode(XkNamedObject::ElementObject, top, QString::fromUtf8(name)));
        t.Type(QStringLiteral("letters"), XkConstPtr<XkType>(m_List.Get()));
    }
    XkListTestNode* ListNode(int kind, XkNamedObject* parent, const QString& name)
    {
        m_ListNodes.push_back(std::make_unique<XkListTestNode>(t.m.model, kind, parent, 0));
        m_ListNodes.back()->SetName(t.m.english, name);
        return m_ListNodes.back().get();
    }

    XkConstPtr<XkType> RealsIn(XkUnitDefinition& base, double scale, bool point = false)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(base, scale, 0.0, point), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }

    // The elements the call computes when its code runs.
    template <class T> std::vector<T> Run(const QString& text, XkTypeFamily family)
    {
        XkFunction::Parameter node;
        try {
            node = Compile(text);
        } catch (const XkCompilerException& error) {
            ADD_FAILURE() << text.toStdString() << ": " << error.Message().toStdString();
            return {};
        }
        EXPECT_FALSE(node->IsConstant()) << text.toStdString();
        EXPECT_EQ(node->Value()->Type().Family(), family) << text.toStdString();
        std::vector<T> elements(size_t(node->Value()->CompactElementCount()));
        node->AddReturn();
        context.Execute(&t.Definition(), elements.data(), node->Code());
        return elements;
    }
    Reals RunReals(const QString& text) { return Run<double>(text, RealFamily); }
    Integers RunIntegers(const QString& text) { return Run<int>(text, IntegerFamily); }

    QStringList Warnings()
    {
        QStringList messages;
        if (const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(t.owner.get())) {
            for (const auto& [definition, record] : *records)
                messages.append(record.Message());
        }
        return messages;
    }

    static void ExpectReals(const Reals& actual, const Reals& expected, double tolerance, const QString& text)
    {
        ASSERT_EQ(actual.size(), expected.size()) << text.toStdString();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << text.toStdString() << " element " << i;
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Gram { XkUnit::c_GramId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    std::vector<std::unique_ptr<XkListTestNode>> m_ListNodes;
    XkPtr<XkElementListType> m_List;
};

struct RealCase
{
    const char* text;
    Reals expected;
};

struct IntegerCase
{
    const char* text;
    Integers expected;
};

bool AllBits(const Reals& values, uint64_t bits)
{
    for (double value : values) {
        if (XkReal::BitsOf(value) != bits)
            return false;
    }
    return !values.empty();
}

} // namespace

TEST_F(XkProfileFunctionsTest, GranularityIsCheckedAgainstTheQuantity)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "triangular_profile(x, 3, 9, 2.5)", "" },
        { "triangular_profile(x, 3, 9, len)", "Value without unit expected." },
        { "triangular_profile(x, 3, mass, grams)", "" },
        { "triangular_profile(x, 3, mass, len)", "Type or unit mismatch." },
        { "triangular_profile(x, 3, 9, s)", "Number or logical expected" },
        { "triangular_profile(x, 3, s)", "Real or integer expected." },
        { "uniform_profile(x, date)", "Normal unit expected." },
        { "normal_profile(x, 3, 1, 1.0, len)", "Type or unit mismatch." },
        { "triangular_profile(3, 3)", "Type of array dimension expected" },
        { "uniform_profile(x, 1, 2, 3, 4, 5)", "Too many parameters." },
        { "normal_profile(x, 3)", "Too few parameters." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(368));
}

TEST_F(XkProfileFunctionsTest, GranularityRoundsTheQuantityDownAndItsDefaultFollowsTheResultKind)
{
    t.Type(QStringLiteral("one"), ProfileTestPoints(1, 1, 1));
    // A millionth of a step is forgiven.
    ExpectReals(RunReals(QStringLiteral("uniform_profile(one, 7.9999999, 2)")), { 8.0 }, 0, QString());
    ExpectReals(RunReals(QStringLiteral("uniform_profile(one, 7.99, 2)")), { 6.0 }, 0, QString());
    // A granularity in grams rounds a quantity in kilograms (both held in
    // grams).
    ExpectReals(RunReals(QStringLiteral("uniform_profile(one, mass, grams)")), { 10000.0 }, 1e-9, QString());
    ExpectReals(RunReals(QStringLiteral("uniform_profile(one, 10.7, yes)")), { 10.0 }, 0, QString());
    // Integer results round to whole numbers by default; real ones not at all.
    EXPECT_EQ(RunIntegers(QStringLiteral("uniform_profile(x, 7)")), (Integers { 1, 2, 1, 2, 1 }));
    ExpectReals(RunReals(QStringLiteral("uniform_profile(x, 7.0)")), { 1.4, 1.4, 1.4, 1.4, 1.4 }, 1e-12, QString());
}

TEST_F(XkProfileFunctionsTest, TriangularProfileSpreadsByWeights)
{
    t.Type(QStringLiteral("x3"), ProfileTestPoints(3, 1, 3));
    t.Type(QStringLiteral("half"), ProfileTestRealGrid(0.0, 0.5, 5, Fixpoints));
    t.Type(QStringLiteral("uneven"), ProfileTestRealPoints({ XkReal(0.0), XkReal(1.0), XkReal(3.0), XkReal(4.0) }));
    t.Type(QStringLiteral("spans"), ProfileTestRealGrid(0.0, 1.0, 4, Intervals));
    const RealCase reals[] = {
        { "triangular_profile(x, 3)", { 1 / 9., 2 / 9., 3 / 9., 2 / 9., 1 / 9. } },
        // The flank after the top is not scaled to meet the rising one.
        { "triangular_profile(x, 2)", { 1 / 9., 2 / 9., 3 / 9., 2 / 9., 1 / 9. } },
        { "triangular_profile(x, 5, 1.0, 0, 1, 9)", { 1 / 15., 2 / 15., 3 / 15., 4 / 15., 5 / 15. } },
        // The weights before the axis stay in its first element.
        { "triangular_profile(x3, 4, 1.0, 0, 1, 5)", { 6 / 11., 4 / 11., 1 / 11. } },
        { "triangular_profile(half, 1)", { 1 / 9., 2 / 9., 3 / 9., 2 / 9., 1 / 9. } },
        { "triangular_profile(uneven, 2)", { 0, 0.125, 0.75, 0.125 } },
        // Intervals take the area up to their ends.
        { "triangular_profile(spans, 2)", { 0.125, 0.375, 0.375, 0.125 } },
    };
    for (const RealCase& c : reals) {
        const Reals result = RunReals(QString::fromUtf8(c.text));
        ExpectReals(result, c.expected, 1e-12, QString::fromUtf8(c.text));
        // Without rounding the last running total is exactly the sum.
        double sum = 0;
        for (double element : result)
            sum += element;
        EXPECT_NEAR(sum, 1.0, 1e-15) << c.text;
    }
    const IntegerCase integers[] = {
        { "triangular_profile(x, 3, 9)", { 1, 2, 3, 2, 1 } },
        { "triangular_profile(x, 3, 10)", { 1, 2, 4, 2, 1 } },
        { "triangular_profile(x, 3, 9, 2)", { 0, 2, 4, 2, 0 } },
    };
    for (const IntegerCase& c : integers)
        EXPECT_EQ(RunIntegers(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(XkProfileFunctionsTest, TriangularProfileWarnsOfDisorderedBoundsAndGivesIndefinite)
{
    const Reals empty = RunReals(QStringLiteral("triangular_profile(x, 3, 1.0, e)"));
    EXPECT_TRUE(AllBits(empty, XkReal::c_IndefiniteBits));
    EXPECT_TRUE(Warnings().isEmpty());

    // A triangle wholly after the axis has nothing to spread over, with or
    // without a granularity.
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("triangular_profile(x, 8, 1.0, 0, 7, 9)")), XkReal::c_IndefiniteBits));
    EXPECT_TRUE(
        AllBits(RunReals(QStringLiteral("triangular_profile(x, 8, 1.0, 0.5, 7, 9)")), XkReal::c_IndefiniteBits));
    // One wholly before it lands in the first element.
    ExpectReals(RunReals(QStringLiteral("triangular_profile(x, -2, 1.0, 0, -3, -1)")), { 1, 0, 0, 0, 0 }, 0, QString());
    EXPECT_TRUE(Warnings().isEmpty());

    const Reals disordered = RunReals(QStringLiteral("triangular_profile(x, 3, 1.0, 0, 4, 5)"));
    EXPECT_EQ(disordered.size(), 5u);
    EXPECT_TRUE(AllBits(disordered, XkReal::c_IndefiniteBits));
    EXPECT_EQ(
        Warnings(), QStringList { QStringLiteral("Left <= top <= right violated by arguments of triangular profile") });
}

TEST_F(XkProfileFunctionsTest, UniformProfileSpreadsOverTheCoveredPart)
{
    t.Type(QStringLiteral("spans"), ProfileTestRealGrid(0.0, 1.0, 4, Intervals));
    const RealCase reals[] = {
        { "uniform_profile(x)", { 0.2, 0.2, 0.2, 0.2, 0.2 } },
        { "uniform_profile(x, 1.0, 0, -2, 3)", { 1 / 3., 1 / 3., 1 / 3., 0, 0 } },
        { "uniform_profile(spans, 1.0, 0, 0.5, 2.5)", { 0.25, 0.5, 0.25, 0 } },
    };
    for (const RealCase& c : reals)
        ExpectReals(RunReals(QString::fromUtf8(c.text)), c.expected, 1e-12, QString::fromUtf8(c.text));
    // Without arguments to compute the operation's entry is the whole code,
    // and whatever walks the code knows its size.
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(Compile(QStringLiteral("uniform_profile(x)"))->Code().Data()), 28);
    const IntegerCase integers[] = {
        { "uniform_profile(x, 3, 1, 2, 4)", { 0, 1, 1, 1, 0 } },
        { "uniform_profile(x, 10)", { 2, 2, 2, 2, 2 } },
        // The sum is rounded down to 6; the halves of 0, 3, 6 round away from zero.
        { "uniform_profile(x, 7, 2, 2, 3)", { 0, 4, 2, 0, 0 } },
    };
    for (const IntegerCase& c : integers)
        EXPECT_EQ(RunIntegers(QString::fromUtf8(c.text)), c.expected) << c.text;

    // An unusable granularity gives empty elements; a range beside the axis
    // indefinite ones.
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("uniform_profile(x, 1.0, e)")), XkReal::c_EmptyBits));
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("uniform_profile(x, 1.0, 0, 7, 9)")), XkReal::c_IndefiniteBits));
}

TEST_F(XkProfileFunctionsTest, NormalProfileTakesTheMassOfEachStretch)
{
    t.Type(QStringLiteral("spans"), ProfileTestRealGrid(0.0, 1.0, 5, Intervals));
    const RealCase reals[] = {
        { "normal_profile(x, 3, 1)", { 0.1393, 0.3498, 0.3498, 0.1393, 0.0219 } },
        { "normal_profile(x, 3, 2)", { 0.1935, 0.2472, 0.2472, 0.1935, 0.1186 } },
        // A right bound given is not raised by one.
        { "normal_profile(x, 3, 1, 1.0, 0, 1, 5)", { 0.1424, 0.3576, 0.3576, 0.1424, 0 } },
        { "normal_profile(spans, 2.5, 1)", { 0.0614, 0.2448, 0.3877, 0.2448, 0.0614 } },
    };
    for (const RealCase& c : reals)
        ExpectReals(RunReals(QString::fromUtf8(c.text)), c.expected, 5e-5, QString::fromUtf8(c.text));
    EXPECT_EQ(RunIntegers(QStringLiteral("normal_profile(x, 3, 1, 100)")), (Integers { 14, 35, 35, 14, 2 }));
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("normal_profile(x, 3, 1, 1.0, e)")), XkReal::c_EmptyBits));
    for (double element : RunReals(QStringLiteral("normal_profile(x, 3, 0)")))
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(element));
}

TEST_F(XkProfileFunctionsTest, PolygonalProfileFollowsTheDrawnProfile)
{
    const XkConstPtr<XkType> four = ProfileTestPoints(1, 1, 4);
    t.Type(QStringLiteral("four"), four);
    t.Variable(QStringLiteral("steps"),
        ProfileTestVector<XkInteger>(
            *four, *XkIntegerType::NativeBase(), { XkInteger(1), XkInteger(1), XkInteger(2), XkInteger(0) }));
    EXPECT_EQ(RunIntegers(QStringLiteral("polygonal_profile(four, steps, 8)")), (Integers { 2, 2, 4, 0 }));
    // A sum of 10 with granularity 3 is first rounded down to 9.
    Integers nine = RunIntegers(QStringLiteral("polygonal_profile(four, steps, 10, 3)"));
    EXPECT_EQ(nine[0] + nine[1] + nine[2] + nine[3], 9);

    const XkConstPtr<XkType> corners = ProfileTestRealPoints({ XkReal(0.0), XkReal(10.0), XkReal(30.0) });
    t.Type(QStringLiteral("spans"), ProfileTestRealGrid(0.0, 10.0, 3, Intervals));
    t.Variable(QStringLiteral("heights"),
        ProfileTestVector<XkReal>(*corners, *XkRealType::NativeBase(), { XkReal(0.0), XkReal(10.0), XkReal(0.0) }));
    ExpectReals(
        RunReals(QStringLiteral("polygonal_profile(spans, heights, 300.0)")), { 100, 150, 50 }, 1e-9, QString());

    // Nothing between the bounds gives zeros; an unusable granularity empties.
    t.Variable(QStringLiteral("flat"),
        ProfileTestVector<XkReal>(
            *four, *XkRealType::NativeBase(), { XkReal(0.0), XkReal(0.0), XkReal(0.0), XkReal(0.0) }));
    ExpectReals(RunReals(QStringLiteral("polygonal_profile(four, flat)")), { 0, 0, 0, 0 }, 0, QString());
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("polygonal_profile(four, steps, 1.0, e)")), XkReal::c_EmptyBits));

    EXPECT_EQ(t.Error(QStringLiteral("polygonal_profile(x, heights)")),
        QStringLiteral("Array dimension must match first parameter"));
    EXPECT_EQ(t.Error(QStringLiteral("polygonal_profile(x, 3)")).toStdString(), "Array expected.");
}

TEST_F(XkProfileFunctionsTest, ProfileAllocServesRowsAgainstWhatIsLeft)
{
    const XkConstPtr<XkType> three = ProfileTestPoints(1, 1, 3);
    const XkConstPtr<XkType> two = ProfileTestPoints(1, 1, 2);
    const XkConstPtr<XkType> real(XkRealType::NativeBase());
    t.Variable(
        QStringLiteral("cap"), ProfileTestVector<XkReal>(*three, *real, { XkReal(10.0), XkReal(4.0), XkReal(6.0) }));
    t.Variable(
        QStringLiteral("req"), ProfileTestVector<XkReal>(*three, *real, { XkReal(2.0), XkReal(8.0), XkReal(3.0) }));
    ExpectReals(RunReals(QStringLiteral("profile_alloc(cap, req)")), { 3, 4, 6 }, 0, QString());
    ExpectReals(RunReals(QStringLiteral("profile_alloc(cap, req, 4)")), { 4, 4, 4 }, 0, QString());
    EXPECT_TRUE(AllBits(RunReals(QStringLiteral("profile_alloc(cap, req, e)")), XkReal::c_EmptyBits));

    // The second row meets the capacities the first one left: 7, 0, 0.
    const XkDimensions rows(QVector<XkDimension> { XkDimension(*two), XkDimension(*three) });
    XkValue orders(new XkArrayValue<XkReal>(*real, rows));
    const double amounts[] = { 2, 8, 3, 5, 5, 5 };
    std::copy(std::begin(amounts), std::end(amounts), static_cast<double*>(orders->AddressCompact()));
    t.Variable(QStringLiteral("orders"), orders);
    ExpectReals(RunReals(QStringLiteral("profile_alloc(cap, orders)")), { 3, 4, 6, 7, 0, 0 }, 0, QString());

    // Integer capacities carry the fractions of real requests on.
    t.Variable(QStringLiteral("icap"),
        ProfileTestVector<XkInteger>(
            *three, *XkIntegerType::NativeBase(), { XkInteger(5), XkInteger(5), XkInteger(5) }));
    t.Variable(
        QStringLiteral("bits"), ProfileTestVector<XkReal>(*three, *real, { XkReal(0.4), XkReal(0.4), XkReal(0.4) }));
    const Integers carried = RunIntegers(QStringLiteral("profile_alloc(icap, bits)"));
    EXPECT_EQ(carried[0] + carried[1] + carried[2], 1);
    EXPECT_EQ(std::count(carried.begin(), carried.end(), 0), 2);

    t.Variable(QStringLiteral("flags"),
        ProfileTestVector<XkLogical>(
            *three, *XkLogicalType::NativeBase(), { XkLogical::True, XkLogical::False, XkLogical::True }));
    t.Variable(QStringLiteral("five"),
        ProfileTestVector<XkReal>(
            *ProfileTestPoints(1, 1, 5), *real, { XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0) }));
    const struct
    {
        const char* text;
        const char* message;
    } errors[] = {
        { "profile_alloc(icap, bits, 2)", "Parameter not supported when first parameter is integer" },
        { "profile_alloc(cap, five)", "Dimension mismatch" },
        { "profile_alloc(orders, cap)", "Vector expected" },
        { "profile_alloc(flags, cap)", "Integer or real array expected" },
        // Arguments that are no arrays are refused as they are compiled.
        { "profile_alloc(cap, 3)", "Array expected." },
    };
    for (const auto& c : errors)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

TEST_F(XkProfileFunctionsTest, ProfileAllocNeverReadsPastARowThatDoesNotFit)
{
    // Five requests against three capacities, as only a run can meet them.
    const XkConstPtr<XkType> real(XkRealType::NativeBase());
    const XkValue capacities
        = ProfileTestVector<XkReal>(*ProfileTestPoints(1, 1, 3), *real, { XkReal(1.0), XkReal(1.0), XkReal(1.0) });
    const XkValue requests = ProfileTestVector<XkReal>(
        *ProfileTestPoints(1, 1, 5), *real, { XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0) });
    XkFunction::OpCodes code;
    code += &XkProfile::ProfileAllocOp<XkReal, XkReal, 0>;
    code += int32_t(2);
    code += new XkFunction::OpCodes::OwnedValueObject(XkValue(requests->Clone()));
    code += int32_t(3);
    code.End();
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(capacities->AddressCompact()));
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(requests->AddressCompact()));
    context.Execute(&t.Definition(), nullptr, code);
    const double* out = reinterpret_cast<const double*>(context.pointerStack.Pop());
    EXPECT_TRUE(AllBits(Reals(out, out + 5), XkReal::c_IndefiniteBits));
    EXPECT_EQ(Warnings(), QStringList { QStringLiteral("Dimension mismatch") });
    EXPECT_TRUE(context.pointerStack.IsEmpty());
}

TEST_F(XkProfileFunctionsTest, ListElementsArePositionsOneWide)
{
    Letters();
    ExpectReals(RunReals(QStringLiteral("uniform_profile(letters)")), { 0.2, 0.2, 0.2, 0.2, 0.2 }, 1e-12, QString());
    EXPECT_EQ(RunIntegers(QStringLiteral("triangular_profile(letters, letters(3), 9)")), (Integers { 1, 2, 3, 2, 1 }));
    ExpectReals(RunReals(QStringLiteral("normal_profile(letters, letters(3), 1)")),
        { 0.1393, 0.3498, 0.3498, 0.1393, 0.0219 }, 5e-5, QString());
    // With list keys the right bound is raised by one: d still receives a
    // share, e none.
    t.Variable(QStringLiteral("even"),
        ProfileTestVector<XkReal>(
            *m_List, *XkRealType::NativeBase(), { XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0), XkReal(1.0) }));
    ExpectReals(RunReals(QStringLiteral("polygonal_profile(letters, even, 1.0, 0, letters(1), letters(3))")),
        { 0.25, 0.25, 0.25, 0.25, 0 }, 1e-12, QString());
    EXPECT_EQ(t.Error(QStringLiteral("polygonal_profile(x, even)")).toStdString(),
        "Array dimension must match first parameter");
}

TEST_F(XkProfileFunctionsTest, ProfileAllocRowEdges)
{
    const XkConstPtr<XkType> three = ProfileTestPoints(1, 1, 3);
    const XkConstPtr<XkType> real(XkRealType::NativeBase());
    const double empty = XkReal::NativeEmpty;
    const struct
    {
        Reals capacity;
        Reals request;
        Reals allocation;
    } cases[] = {
        // Nothing positive to serve.
        { { 5, 5, 5 }, { 0, -1, empty }, { 0, 0, 0 } },
        // One positive request gets the smaller of it and its capacity.
        { { 5, 5, 5 }, { 0, 7, 0 }, { 0, 5, 0 } },
        // A negative capacity takes nothing and passes its request on.
        { { 5, -2, 5 }, { 0, 4, 1 }, { 0, 0, 5 } },
        // A position without request inside the window is served last and
        // finds nothing left to serve.
        { { 2, 2, 2 }, { 1, 0, 1 }, { 1, 0, 1 } },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString capacity = QStringLiteral("c%1").arg(n);
        const QString request = QStringLiteral("r%1").arg(n++);
        t.Variable(capacity, ProfileTestVector<XkReal>(*three, *real, { c.capacity[0], c.capacity[1], c.capacity[2] }));
        t.Variable(request, ProfileTestVector<XkReal>(*three, *real, { c.request[0], c.request[1], c.request[2] }));
        const QString text = QStringLiteral("profile_alloc(%1, %2)").arg(capacity, request);
        ExpectReals(RunReals(text), c.allocation, 0, text);
    }

    // An integer capacity takes only unitless requests.
    t.Variable(QStringLiteral("icap"),
        ProfileTestVector<XkInteger>(
            *three, *XkIntegerType::NativeBase(), { XkInteger(5), XkInteger(5), XkInteger(5) }));
    t.Variable(QStringLiteral("lengths"),
        ProfileTestVector<XkReal>(*three, *RealsIn(m_Metre, 1.0), { XkReal(1.0), XkReal(1.0), XkReal(1.0) }));
    EXPECT_EQ(t.Error(QStringLiteral("profile_alloc(icap, lengths)")).toStdString(), "Unitless array expected.");
}
