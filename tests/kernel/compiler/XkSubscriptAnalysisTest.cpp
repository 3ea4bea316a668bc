// Subscripted variable references: constant positions folded into the
// address, computed positions looked up, kept dimensions read by reference
// or by value, sparse keys and selections, interpolation at real positions,
// and the compile errors of the analysis.
#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkInterpolation.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/compiler/XkSparseLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
using SubscriptTestNode = XkFunction::Parameter::RParameter;

XkFunction::Operation SubscriptTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

// Real arrays, elements 0, 1, 2, ... in storage order.
XkValue SubscriptTestArray(const QVector<XkConstPtr<XkType>>& keys)
{
    QVector<XkDimension> list;
    for (const XkConstPtr<XkType>& type : keys)
        list.append(XkDimension(*type));
    XkValue value = XkRealType::NativeBase()->CreateValue(XkDimensions(list));
    double* elements = XkCompilerTestReals(value);
    for (int i = 0; i < value->CompactElementCount(); ++i)
        elements[i] = i;
    return value;
}

XkValue SubscriptTestKey(const XkType& keys, int key)
{
    XkValue value = keys.CreateValue();
    value.MakeUnshared();
    *value = XkInteger(key);
    return value;
}

// Points 0, 1, 2, ... n - 1 on the real line.
XkConstPtr<XkType> SubscriptTestGrid(int n)
{
    return XkRealType::Create(
        XkUnit::DefaultUnit(), XkReal(0.0), XkUnit::DefaultUnit().DeriveNormalUnit(1), XkInteger(n), Fixpoints);
}

class XkSubscriptAnalysisTest : public ::testing::Test
{
protected:
    ~XkSubscriptAnalysisTest() override { owner.Definition().RemoveErrorInfo(); }

    XkFunction::Parameter Constant(int key) { return XkFunction::Parameter(here, XkInteger(key)); }
    XkFunction::Parameter Real(double x, uint16_t mode)
    {
        XkFunction::Parameter node(here, XkReal(x));
        node->SubscriptMode = mode;
        return node;
    }
    // A value known only at run time.
    XkFunction::Parameter Computed(int key)
    {
        XkFunction::Parameter node = Constant(key);
        node->PropertyBits |= SubscriptTestNode::ReadsModelData;
        return node;
    }
    XkFunction::Parameter Type(const XkConstPtr<XkType>& type, uint16_t mode = 0)
    {
        return XkFunction::Parameter(here, *type, mode);
    }
    XkFunction::Parameter Reference(
        const XkValue& value, XkFunction::Parameters subscripts, bool singleEvaluation = true, bool baseValue = false)
    {
        variable.SetValue(value);
        return XkFunction::Parameter(
            here, variable, subscripts, definition, value->Dimensions(), false, false, baseValue, singleEvaluation);
    }
    void ExpectError(const std::function<void()>& action, const QString& message)
    {
        try {
            action();
            ADD_FAILURE() << "no compile error, expected " << message.toStdString();
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
    void Run(SubscriptTestNode& node)
    {
        std::copy(std::begin(registers), std::end(registers), context.indices);
        XkFunction::OpCodes code = node.Code();
        XkCompilerTestRun(context, code);
    }
    double RunReal(SubscriptTestNode& node)
    {
        Run(node);
        return context.realStack.Pop();
    }
    // The elements of the array a node's code leaves on the pointer stack.
    std::vector<double> RunArray(SubscriptTestNode& node)
    {
        Run(node);
        const auto* elements = reinterpret_cast<const double*>(context.pointerStack.Pop());
        const int count = node.ConstValue->CompactElementCount();
        return elements ? std::vector<double>(elements, elements + count) : std::vector<double>();
    }

    XkModel model;
    XkNamedVariable variable { model, nullptr };
    XkNamedVariable owner { model, nullptr };
    XkDefinition& definition = owner.Definition();
    XkSourceLocation here;
    XkFunction::RuntimeContext context { model };
    XkConstPtr<XkType> two = XkIntegerType::Create(1, 1, 2);
    XkConstPtr<XkType> three = XkIntegerType::Create(1, 1, 3);
    XkConstPtr<XkType> four = XkIntegerType::Create(1, 1, 4);
    int32_t registers[XkFunction::c_IndexRegisterCount] = {};
};
} // namespace

TEST_F(XkSubscriptAnalysisTest, ConstantPositionsFoldAndComputedOnesAreLookedUp)
{
    // x over 2 x 3 holds 0..5; x(2, 3) is element 5.
    XkFunction::Parameter fixed = Reference(SubscriptTestArray({ two, three }), { Constant(2), Constant(3) });
    ASSERT_EQ(fixed->Code().Size(), 16);
    EXPECT_EQ(SubscriptTestOperationAt(fixed->Code(), 0), &ScalarByRefOp<XkReal>);
    EXPECT_EQ(double(fixed->ConstValue->Real()), 5.0);
    EXPECT_EQ(RunReal(*fixed), 5.0);

    // x(k, 1) and x(k, 3) with k = 2 read from model data: looked up at run
    // time, the compile-time value shows the element k names now.
    struct Row
    {
        int last;
        double element;
    };
    for (const Row row : { Row { 1, 3.0 }, Row { 3, 5.0 } }) {
        SCOPED_TRACE(row.last);
        XkFunction::Parameter computed
            = Reference(SubscriptTestArray({ two, three }), { Computed(2), Constant(row.last) });
        EXPECT_EQ(computed->Kind, SubscriptTestNode::KindValue);
        EXPECT_TRUE(computed->PropertyBits & SubscriptTestNode::ReadsModelData);
        EXPECT_EQ(
            SubscriptTestOperationAt(computed->Code(), computed->Code().Size() - 20), &LookupScalarByRefOp<XkReal>);
        EXPECT_EQ(double(computed->ConstValue->Real()), row.element);
        EXPECT_EQ(RunReal(*computed), row.element);
    }

    // A constant outside its dimension is no compile error: the run-time
    // lookup finds no element.
    XkFunction::Parameter outside = Reference(SubscriptTestArray({ two }), { Constant(3) });
    EXPECT_TRUE(XkReal::IsEmptyCoded(RunReal(*outside)));
}

TEST_F(XkSubscriptAnalysisTest, AFullTypeSubscriptLeavesAPlainVariableNode)
{
    const XkValue value = SubscriptTestArray({ three });
    XkFunction::Parameter whole = Reference(value, { Type(three) });
    EXPECT_EQ(whole->Kind, SubscriptTestNode::KindVariable);
    EXPECT_EQ(whole->Referent, &variable);
    EXPECT_FALSE(whole->HasCodeBytes());
    EXPECT_FALSE(whole->PropertyBits & SubscriptTestNode::FreshValue);

    // Written with "~" the whole variable is still read, then interpolated
    // at every element of the subscript's type.
    XkFunction::Parameter interpolated = Reference(value, { Type(three, 0x1A1) });
    EXPECT_EQ(interpolated->Kind, SubscriptTestNode::KindValue);
    EXPECT_EQ(SubscriptTestOperationAt(interpolated->Code(), 0), &ArrayByRefOp<XkReal>);
    EXPECT_TRUE(interpolated->PropertyBits & SubscriptTestNode::FreshValue);
    EXPECT_EQ(RunArray(*interpolated), (std::vector<double> { 0, 1, 2 }));
}

TEST_F(XkSubscriptAnalysisTest, KeptRangesLoadByReferenceWhenContiguousAndByValueOtherwise)
{
    const XkConstPtr<XkType> middle = XkIntegerType::Create(2, 1, 2); // 2 to 3
    struct Row
    {
        const char* name;
        bool rangeFirst;
        XkFunction::Operation operation;
        std::vector<double> elements;
    };
    // x over 4 x 3 holds 0..11.
    const Row rows[] = {
        { "x(2 to 3, *)", true, &ArrayByRefOp<XkReal>, { 3, 4, 5, 6, 7, 8 } },
        { "x(*, 2 to 3)", false, &ArrayByValOp<XkReal>, { 1, 2, 4, 5, 7, 8, 10, 11 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const XkValue value = SubscriptTestArray({ four, three });
        XkFunction::Parameter node = row.rangeFirst ? Reference(value, { Type(middle), Type(three) })
                                                    : Reference(value, { Type(four), Type(middle) });
        EXPECT_EQ(SubscriptTestOperationAt(node->Code(), 0), row.operation);
        ASSERT_EQ(node->ConstValue->DimensionCount(), 2);
        EXPECT_EQ(RunArray(*node), row.elements);
    }

    // A value after a kept dimension reads a strided block; a computed one
    // looks the block up at run time.
    XkFunction::Parameter column = Reference(SubscriptTestArray({ four, three }), { Type(four), Constant(2) });
    EXPECT_EQ(SubscriptTestOperationAt(column->Code(), 0), &ArrayByValOp<XkReal>);
    EXPECT_EQ(RunArray(*column), (std::vector<double> { 1, 4, 7, 10 }));
    XkFunction::Parameter looked = Reference(SubscriptTestArray({ four, three }), { Type(four), Computed(3) });
    EXPECT_EQ(RunArray(*looked), (std::vector<double> { 2, 5, 8, 11 }));
}

TEST_F(XkSubscriptAnalysisTest, AnEmptySubscriptTypeKeepsADimensionOfNoElements)
{
    const XkConstPtr<XkType> none = XkIntegerType::Create(1, 1, 0);
    XkFunction::Parameter node = Reference(SubscriptTestArray({ three }), { Type(none) });
    ASSERT_EQ(node->ConstValue->DimensionCount(), 1);
    EXPECT_EQ(node->ConstValue->CompactElementCount(), 0);
    EXPECT_EQ(SubscriptTestOperationAt(node->Code(), 0), &NullArrOp);
    EXPECT_FALSE(definition.HasCompiletimeError());
}

TEST_F(XkSubscriptAnalysisTest, InterpolationReadsBetweenElements)
{
    // x over the points 0..4 holds 10, 20, 40, 70, 110.
    const XkConstPtr<XkType> grid = SubscriptTestGrid(5);
    XkValue value = SubscriptTestArray({ grid });
    const double data[] = { 10, 20, 40, 70, 110 };
    std::copy(std::begin(data), std::end(data), XkCompilerTestReals(value));
    struct Row
    {
        const char* name;
        double position;
        uint16_t mode;
        double expected; // NaN: empty
    };
    const Row rows[] = {
        { "~ at 2.5", 2.5, 0x1A1, 55 },
        { "/~/ at -1", -1, 0x151, 0 },
        { "|~| at -1", -1, 0x101, std::nan("") },
        { "~ at 5 clamps", 5, 0x1A1, 110 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = Reference(value, { Real(row.position, row.mode) });
        EXPECT_EQ(node->ConstValue->DimensionCount(), 0);
        EXPECT_TRUE(node->PropertyBits & SubscriptTestNode::FreshValue);
        const double result = RunReal(*node);
        if (std::isnan(row.expected))
            EXPECT_TRUE(XkReal::IsEmptyCoded(result)) << result;
        else
            EXPECT_DOUBLE_EQ(result, row.expected);
    }

    // A backward lookup of a constant folds into the address.
    XkFunction::Parameter backward = Reference(value, { Real(2.5, 0x122) });
    ASSERT_EQ(backward->Code().Size(), 16);
    EXPECT_EQ(RunReal(*backward), 40.0);
}

TEST_F(XkSubscriptAnalysisTest, TheAnalysisRefusesWhatItCannotRead)
{
    const XkConstPtr<XkType> grid = SubscriptTestGrid(3);
    const XkConstPtr<XkType> gapped = XkIntegerType::Create(1, 2, 2); // 1, 3
    XkValue integers = XkIntegerType::NativeBase()->CreateValue(XkDimensions({ XkDimension(*grid) }));
    struct Row
    {
        const char* name;
        std::function<XkFunction::Parameter()> compile;
        const char* message;
    };
    const Row rows[] = {
        { "decumulate a value", [&] { return Reference(SubscriptTestArray({ grid }), { Real(2, 0x5A1) }); },
            "Cannot decumulate non-type subscript." },
        { "conserve a value", [&] { return Reference(SubscriptTestArray({ grid }), { Real(2, 0x751) }); },
            "Cannot conserve non-type subscript." },
        { "interpolate integers", [&] { return Reference(integers, { Real(1.5, 0x1A1) }); },
            "Real value required for interpolation." },
        { "a gapped subset", [&] { return Reference(SubscriptTestArray({ three }), { Type(gapped) }); },
            "Subscript type is not a compact subset of the variable dimension. Consider using interpolation." },
        { "two non-specific subscripts",
            [&] {
                return Reference(SubscriptTestArray({ two, three }), { Type(two, 0x3000), Type(three, 0x3000) });
            },
            "Non-specific redim already specified." },
        { "a text type",
            [&] {
                return Reference(
                    SubscriptTestArray({ three }), { Type(XkConstPtr<XkType>(XkStringType::NativeBase())) });
            },
            "Type or unit mismatch." },
        { "a unit",
            [&] {
                XkFunction::Parameter unit = Constant(1);
                unit->Kind = SubscriptTestNode::KindUnit;
                return Reference(SubscriptTestArray({ three }), { unit });
            },
            "Invalid subscript." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectError([&] { row.compile(); }, QString::fromLatin1(row.message));
    }
    // "cumulate" on a value is read as an interpolation over running sums.
    XkFunction::Parameter cumulated = Reference(SubscriptTestArray({ grid }), { Real(1, 0x3A1) });
    EXPECT_DOUBLE_EQ(RunReal(*cumulated), 1.0);
}

TEST_F(XkSubscriptAnalysisTest, MoreThanTwentyKeptDimensionsAreRefused)
{
    const XkConstPtr<XkType> one = XkIntegerType::Create(1, 1, 1);
    QVector<XkConstPtr<XkType>> keys(XkFunction::c_IndexRegisterCount + 1, one);
    XkFunction::Parameters subscripts;
    for (int i = 0; i < keys.size(); ++i)
        subscripts.append(Type(one));
    ExpectError([&] { Reference(SubscriptTestArray(keys), subscripts); }, QStringLiteral("Too many dimensions."));
}

namespace {
// A real variable over one sparse dimension of the keys 0 to 4, storing the
// keys 1 and 3 with the values 10 and 30.
XkValue SubscriptTestSparse(const XkConstPtr<XkType>& keys)
{
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = 0;
    for (const int key : { 1, 3 }) {
        XkValueElements tuple;
        tuple.Append(SubscriptTestKey(*keys, key));
        dimensions.Unshared().AddUsedSparseKeys(tuple, offset);
    }
    XkValue value = XkRealType::NativeBase()->CreateValue(dimensions);
    XkCompilerTestReals(value)[0] = 10;
    XkCompilerTestReals(value)[1] = 30;
    return value;
}
} // namespace

TEST_F(XkSubscriptAnalysisTest, SparseKeysAreFoundAtCompileTimeOrReadAsEmpty)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    XkFunction::Parameter stored = Reference(SubscriptTestSparse(keys), { Constant(3) });
    EXPECT_EQ(SubscriptTestOperationAt(stored->Code(), 0), &ScalarByRefOp<XkReal>);
    EXPECT_EQ(RunReal(*stored), 30.0);

    XkFunction::Parameter missing = Reference(SubscriptTestSparse(keys), { Constant(2) });
    EXPECT_FALSE(missing->PropertyBits & SubscriptTestNode::ReadsModelData);
    EXPECT_TRUE(XkReal::IsEmptyCoded(RunReal(*missing)));

    XkFunction::Parameter computed = Reference(SubscriptTestSparse(keys), { Computed(1) });
    EXPECT_EQ(RunReal(*computed), 10.0);

    ExpectError([&] { Reference(SubscriptTestSparse(keys), { Real(1, 0x1A1) }); },
        QStringLiteral("Cannot interpolate into discrete dimension"));
}

TEST_F(XkSubscriptAnalysisTest, ASparseTypeSubscriptScattersTheSelectedEntries)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    XkFunction::Parameter node = Reference(SubscriptTestSparse(keys), { Type(keys) });
    EXPECT_EQ(SubscriptTestOperationAt(node->Code(), 0), &LookupSparseArrayOp<XkReal>);
    // The kept dimension holds the stored keys 1 and 3.
    ASSERT_EQ(node->ConstValue->DimensionCount(), 1);
    EXPECT_EQ(node->ConstValue->Dimension(0)->Type().Cardinality(), 2);
    EXPECT_EQ(RunArray(*node), (std::vector<double> { 10, 30 }));
}

TEST_F(XkSubscriptAnalysisTest, SourcesAndLevelBitsFollowTheReadValue)
{
    variable.SetFlows(true, false);
    XkFunction::Parameter single = Reference(SubscriptTestArray({ three }), { Constant(2) });
    EXPECT_TRUE(single->PropertyBits & SubscriptTestNode::ReadsLevel);
    // The base value of a stock is read before the flows change it.
    XkFunction::Parameter base = Reference(SubscriptTestArray({ three }), { Constant(2) }, true, true);
    EXPECT_FALSE(base->PropertyBits & SubscriptTestNode::ReadsLevel);
}

namespace {
// Keys 1 and 3 of a sparse dimension over 0 to 4, each holding a dense row
// over 1 to 3: key 1 holds 10, 11, 12, key 3 holds 30, 31, 32.
XkValue SubscriptTestSparseRows(const XkConstPtr<XkType>& keys, const XkConstPtr<XkType>& row)
{
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys, nullptr, true), XkDimension(*row) });
    int offset = 0;
    for (const int key : { 1, 3 }) {
        XkValueElements tuple;
        tuple.Append(SubscriptTestKey(*keys, key));
        dimensions.Unshared().AddUsedSparseKeys(tuple, offset);
    }
    XkValue value = XkRealType::NativeBase()->CreateValue(dimensions);
    const double data[] = { 10, 11, 12, 30, 31, 32 };
    std::copy(std::begin(data), std::end(data), XkCompilerTestReals(value));
    return value;
}
} // namespace

TEST_F(XkSubscriptAnalysisTest, SparseEntriesWithDenseRows)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    XkFunction::Parameter stored = Reference(SubscriptTestSparseRows(keys, three), { Constant(3), Type(three) });
    EXPECT_EQ(SubscriptTestOperationAt(stored->Code(), 0), &ArrayByRefOp<XkReal>);
    EXPECT_EQ(RunArray(*stored), (std::vector<double> { 30, 31, 32 }));

    // No entry 2: the row reads from no storage and depends on no model data.
    XkFunction::Parameter missing = Reference(SubscriptTestSparseRows(keys, three), { Constant(2), Type(three) });
    EXPECT_EQ(SubscriptTestOperationAt(missing->Code(), 0), &NullArrOp);
    EXPECT_FALSE(missing->PropertyBits & SubscriptTestNode::ReadsModelData);
    EXPECT_EQ(missing->ConstValue->CompactElementCount(), 3);

    XkFunction::Parameter computed = Reference(SubscriptTestSparseRows(keys, three), { Computed(1), Constant(2) });
    EXPECT_EQ(RunReal(*computed), 11.0);

    // Both kept: every stored row lands at its key's place in the result.
    const XkConstPtr<XkType> middle = XkIntegerType::Create(2, 1, 2);
    XkFunction::Parameter all = Reference(SubscriptTestSparseRows(keys, three), { Type(keys), Type(middle) });
    EXPECT_EQ(SubscriptTestOperationAt(all->Code(), 0), &LookupSparseArrayOp<XkReal>);
    EXPECT_EQ(RunArray(*all), (std::vector<double> { 11, 12, 31, 32 }));
}

TEST_F(XkSubscriptAnalysisTest, HistoryReadsMarkWhatTheyDependOn)
{
    // x over 1..3 read at a step of a time dimension over 1..4.
    const XkValue value = SubscriptTestArray({ three });
    const XkDimensions history(QVector<XkDimension> { XkDimension(*four), XkDimension(*three) });
    struct Row
    {
        const char* name;
        bool explicitHistory;
        bool timeKept;
        uint32_t set;
        uint32_t clear;
    };
    const Row rows[] = {
        { "a step, no explicit history", false, false, SubscriptTestNode::ReadsLevel, 0x8000 },
        { "a step, explicit history", true, false, 0, SubscriptTestNode::ReadsLevel | 0x8000 },
        { "over time", false, true, 0x8000, SubscriptTestNode::ReadsLevel },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        variable.SetValue(value);
        variable.VariableDefinition().SetExplicitHistory(row.explicitHistory);
        XkFunction::Parameters subscripts { row.timeKept ? Type(four) : Constant(2), Constant(1) };
        XkFunction::Parameter node(here, variable, subscripts, definition, history, true, false, false, true);
        EXPECT_EQ(node->PropertyBits & row.set, row.set);
        EXPECT_EQ(node->PropertyBits & row.clear, 0u);
    }
}

TEST_F(XkSubscriptAnalysisTest, InterpolationKeepsTheDimensionsOfTypeSubscripts)
{
    // x over the points 0..4 and the keys 1..2: x(p, k) = 10 p + k.
    const XkConstPtr<XkType> grid = SubscriptTestGrid(5);
    XkValue value = SubscriptTestArray({ grid, two });
    double* elements = XkCompilerTestReals(value);
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 2; ++k)
            elements[2 * p + k] = 10 * p + k + 1;

    // x(~2.5, *): one element per key.
    XkFunction::Parameter row = Reference(value, { Real(2.5, 0x1A1), Type(two) });
    ASSERT_EQ(row->ConstValue->DimensionCount(), 1);
    EXPECT_EQ(RunArray(*row), (std::vector<double> { 26, 27 }));

    // x(~ the points 0.5 .. 3.5, 2): one element per point of the subscript.
    const XkConstPtr<XkType> halves = XkRealType::Create(
        XkUnit::DefaultUnit(), XkReal(0.5), XkUnit::DefaultUnit().DeriveNormalUnit(1), XkInteger(4), Fixpoints);
    XkFunction::Parameter between = Reference(value, { Type(halves, 0x1A1), Constant(2) });
    ASSERT_EQ(between->ConstValue->DimensionCount(), 1);
    EXPECT_EQ(between->ConstValue->Dimension(0)->Type().Cardinality(), 4);
    EXPECT_EQ(RunArray(*between), (std::vector<double> { 7, 17, 27, 37 }));
}

TEST_F(XkSubscriptAnalysisTest, AMixedSingleReadWithADataSubscriptReadsItsElementNow)
{
    XkValue value = XkMixedType::NativeBase()->CreateValue(SubscriptTestArray({ three })->Dimensions());
    XkFunction::Parameter single = Reference(value, { Computed(2) });
    EXPECT_TRUE(single->PropertyBits & 0x4000);
    EXPECT_FALSE(single->PropertyBits & SubscriptTestNode::FloatingType);
    EXPECT_EQ(SubscriptTestOperationAt(single->Code(), 0), &ScalarByRefOp<XkValue>);

    // Inside a loop the element is looked up at run time and its kind floats.
    XkFunction::Parameter looped = Reference(value, { Computed(2) }, false);
    EXPECT_FALSE(looped->PropertyBits & 0x4000);
    EXPECT_TRUE(looped->PropertyBits & SubscriptTestNode::FloatingType);
}

TEST_F(XkSubscriptAnalysisTest, TheBaseValueIsTheFirstValueObject)
{
    // The first value object holds 0, 1, 2, the second 10, 11, 12.
    XkValue second = SubscriptTestArray({ three });
    for (int i = 0; i < 3; ++i)
        XkCompilerTestReals(second)[i] += 10;
    for (const bool baseValue : { true, false }) {
        SCOPED_TRACE(baseValue);
        for (const uint16_t mode : { uint16_t(0), uint16_t(0x1A1) }) {
            SCOPED_TRACE(mode);
            variable.SetValue(SubscriptTestArray({ three }));
            variable.SetSecondValue(second);
            XkFunction::Parameters subscripts { mode ? Type(three, mode) : Constant(2) };
            XkFunction::Parameter node(
                here, variable, subscripts, definition, second->Dimensions(), false, false, baseValue, true);
            const std::vector<double> first { 0, 1, 2 };
            const std::vector<double> current { 10, 11, 12 };
            if (mode)
                EXPECT_EQ(RunArray(*node), baseValue ? first : current);
            else
                EXPECT_EQ(RunReal(*node), baseValue ? 1.0 : 11.0);
        }
    }
}
