// Variable loads: a variable read in place as a scalar or a whole array, an
// element at the positions of the expression's dimensions (loops, fixed and
// mapped positions), computed arrays read by element and built per position,
// and the argument compile operations that load.
#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
using LoadNode = XkFunction::Parameter::RParameter;
using Dims = XkFunction::ExpressionDimensions;

XkFunction::Operation VariableLoadTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

void VariableLoadTestExpectError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no compile error, expected " << message.toStdString();
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), message);
    }
}

XkValue VariableLoadTestScalar(double x)
{
    XkValue value = XkRealType::NativeBase()->CreateValue();
    value.MakeUnshared();
    *value = XkReal(x);
    return value;
}

// Real arrays over integer keys: one dimension per count, elements 0, 1,
// 2, ... in storage order.
XkValue VariableLoadTestArray(const QVector<XkConstPtr<XkType>>& keys)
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

class XkVariableLoadTest : public ::testing::Test
{
protected:
    XkFunction::Parameter VariableNode(const XkValue& value)
    {
        variable.SetValue(value);
        return XkFunction::Parameter(here, variable);
    }
    // Runs a node's code and answers the real it leaves.
    double RunReal(LoadNode& node)
    {
        XkFunction::RuntimeContext context(model);
        std::copy(std::begin(registers), std::end(registers), context.indices);
        XkFunction::OpCodes code = node.Code();
        XkCompilerTestRun(context, code);
        return context.realStack.Pop();
    }

    XkModel model;
    XkNamedVariable variable { model, nullptr };
    XkNamedVariable owner { model, nullptr };
    XkDefinition& definition = owner.Definition();
    XkSourceLocation here;
    XkConstPtr<XkType> three = XkIntegerType::Create(1, 1, 3);
    XkConstPtr<XkType> four = XkIntegerType::Create(1, 1, 4);
    XkConstPtr<XkType> two = XkIntegerType::Create(1, 1, 2);
    int32_t registers[XkFunction::c_IndexRegisterCount] = {};
};
} // namespace

TEST_F(XkVariableLoadTest, AScalarVariableIsOneReadByReference)
{
    for (const XkFunction::LoadVariableHint hint : { XkFunction::LoadElement, XkFunction::LoadWholeArray }) {
        SCOPED_TRACE(int(hint));
        XkFunction::Parameter node = VariableNode(VariableLoadTestScalar(7.5));
        node->PropertyBits |= LoadNode::FreshValue;
        Dims dims(true, false);
        node->LoadIfVariable(dims, definition, hint);
        EXPECT_EQ(node->Kind, LoadNode::KindValue);
        ASSERT_EQ(node->Code().Size(), 16);
        EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &ScalarByRefOp<XkReal>);
        EXPECT_FALSE(node->PropertyBits & LoadNode::FreshValue);
        EXPECT_TRUE(node->PropertyBits & LoadNode::ReadsModelData);
        EXPECT_EQ(RunReal(*node), 7.5);
    }
}

TEST_F(XkVariableLoadTest, AWholeArrayIsReadInPlace)
{
    XkFunction::Parameter node = VariableNode(VariableLoadTestArray({ three }));
    Dims dims(true, false);
    node->LoadVariable(dims, definition, XkFunction::LoadWholeArray);
    ASSERT_EQ(node->Code().Size(), 16);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &ArrayByRefOp<XkReal>);
    EXPECT_EQ(dims.DimensionCount(), 0);
    EXPECT_EQ(node->ConstValue->CompactElementCount(), 3);
}

TEST_F(XkVariableLoadTest, AnElementAtTheLoopPositionIsLookedUp)
{
    XkFunction::Parameter node = VariableNode(VariableLoadTestArray({ two, three }));
    Dims dims(true, false);
    node->LoadVariable(dims, definition, XkFunction::LoadElement);
    // The variable's dimensions joined the context, which takes no more.
    EXPECT_EQ(dims.DimensionCount(), 2);
    EXPECT_FALSE(dims.MayAddDimensions);
    EXPECT_TRUE(node->PropertyBits & LoadNode::FreshValue);
    EXPECT_EQ(node->ConstValue->DimensionCount(), 0);
    // IndexOpOffsetN (stride 3), IndexOpOffset1, LookupScalarByRefOp.
    ASSERT_EQ(node->Code().Size(), 16 + 12 + 20);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &IndexOpOffsetN);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 28), &LookupScalarByRefOp<XkReal>);
    registers[0] = 1;
    registers[1] = 2;
    EXPECT_EQ(RunReal(*node), 5.0);
}

TEST_F(XkVariableLoadTest, FixedPositionsFoldIntoTheAddress)
{
    XkFunction::Parameter node = VariableNode(VariableLoadTestArray({ two, three }));
    Dims dims(VariableLoadTestArray({ two, three })->Dimensions(), false, true, true);
    dims.SubscriptCodes = { 1, 2 };
    node->LoadVariable(dims, definition, XkFunction::LoadElement);
    ASSERT_EQ(node->Code().Size(), 16);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &ScalarByRefOp<XkReal>);
    EXPECT_EQ(double(node->ConstValue->Real()), 5.0);
    EXPECT_EQ(RunReal(*node), 5.0);

    XkFunction::Parameter outside = VariableNode(VariableLoadTestArray({ two, three }));
    Dims beyond(VariableLoadTestArray({ two, three })->Dimensions(), false, true, true);
    beyond.SubscriptCodes = { 2, 0 };
    VariableLoadTestExpectError([&] { outside->LoadVariable(beyond, definition, XkFunction::LoadElement); },
        QStringLiteral("Subscript out of range."));
}

TEST_F(XkVariableLoadTest, AMappedPositionMissingFromTheVariableLoadsEmpty)
{
    // The context runs over 1..4, the variable over 1..3: position 3 of the
    // context (key 4) is not among the variable's keys; position 1 is.
    struct Row
    {
        const char* name;
        int32_t position;
        bool empty;
    };
    const Row rows[] = { { "key 4", 3, true }, { "key 2", 1, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = VariableNode(VariableLoadTestArray({ three }));
        Dims dims(VariableLoadTestArray({ four })->Dimensions(), false, true, false);
        dims.SubscriptCodes = { row.position };
        node->LoadVariable(dims, definition, XkFunction::LoadElement);
        const double result = RunReal(*node);
        if (row.empty)
            EXPECT_TRUE(XkReal::IsEmptyCoded(result));
        else
            EXPECT_EQ(result, 1.0);
    }
}

TEST_F(XkVariableLoadTest, AVariableWithFewerDimensionsThanTheContextIsRefused)
{
    XkFunction::Parameter node = VariableNode(VariableLoadTestArray({ two }));
    Dims dims(VariableLoadTestArray({ two, three })->Dimensions(), false, true, true);
    try {
        node->LoadVariable(dims, definition, XkFunction::LoadElement);
        ADD_FAILURE() << "no compile error";
    } catch (const XkCompilerException& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Variable "))) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral(" has too few dimensions.")));
    }
}

TEST_F(XkVariableLoadTest, AComputedArrayIsReadByElement)
{
    XkFunction::Parameter looped(here, VariableLoadTestArray({ three }));
    Dims dims(true, false);
    looped->LoadIfVariable(dims, definition, XkFunction::LoadElement);
    EXPECT_EQ(looped->ConstValue->DimensionCount(), 0);
    EXPECT_TRUE(looped->PropertyBits & LoadNode::ReadsModelData);
    registers[0] = 2;
    EXPECT_EQ(RunReal(*looped), 2.0);

    XkFunction::Parameter fixed(here, VariableLoadTestArray({ three }));
    Dims one(VariableLoadTestArray({ three })->Dimensions(), false, true, true);
    one.SubscriptCodes = { 1 };
    fixed->LoadArrayElement(one);
    EXPECT_EQ(double(fixed->ConstValue->Real()), 1.0);
    EXPECT_EQ(RunReal(*fixed), 1.0);

    XkFunction::Parameter flat(here, VariableLoadTestArray({ three }));
    Dims wider(VariableLoadTestArray({ three, two })->Dimensions(), false, true, true);
    VariableLoadTestExpectError([&] { flat->LoadArrayElement(wider); }, QStringLiteral("Too few dimensions."));
}

TEST_F(XkVariableLoadTest, AScalarPerPositionBecomesAnArrayOverTheContext)
{
    XkFunction::Parameter node(here, XkReal(4.0));
    Dims dims(VariableLoadTestArray({ two, three })->Dimensions(), false, true, true);
    node->LoadIfVariable(dims, definition, XkFunction::LoadWholeArray);
    ASSERT_EQ(node->ConstValue->DimensionCount(), 2);
    XkFunction::RuntimeContext context(model);
    XkFunction::OpCodes code = node->Code();
    XkCompilerTestRun(context, code);
    const double* elements = reinterpret_cast<const double*>(context.pointerStack.Pop());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(elements[i], 4.0) << i;
}

TEST_F(XkVariableLoadTest, AnArrayOverADimensionWithoutElementsRunsNoElementCode)
{
    // A text per position would be stored somewhere, and a count of the runs
    // shows the element code never runs.
    static int runs = 0;
    const XkFunction::Operation countRun = [](XkFunction::RuntimeContext&) -> int32_t {
        ++runs;
        return 8;
    };
    const XkConstPtr<XkType> none = XkIntegerType::Create(1, 1, 0);
    for (const QVector<XkConstPtr<XkType>>& keys : { QVector<XkConstPtr<XkType>> { none },
             QVector<XkConstPtr<XkType>> { two, none }, QVector<XkConstPtr<XkType>> { none, three } }) {
        SCOPED_TRACE(keys.size());
        runs = 0;
        XkFunction::Parameter node(here, QStringLiteral("text"));
        node->Code() += countRun;
        Dims dims(VariableLoadTestArray(keys)->Dimensions(), false, true, true);
        node->LoadIfVariable(dims, definition, XkFunction::LoadWholeArray);
        EXPECT_EQ(node->ConstValue->CompactElementCount(), 0);
        XkFunction::RuntimeContext context(model);
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(context.pointerStack.Count(), 1);
    }
}

TEST_F(XkVariableLoadTest, ArgumentsAreLoadedForTheirUse)
{
    Dims dims(true, false);
    XkFunction::Parameter scalar = VariableNode(VariableLoadTestArray({ three }));
    scalar.CompileScalar(dims, definition, false);
    EXPECT_EQ(scalar->ConstValue->DimensionCount(), 0);
    EXPECT_EQ(dims.DimensionCount(), 1);

    Dims outer(true, false);
    XkFunction::Parameter array = VariableNode(VariableLoadTestArray({ three }));
    array.CompileArray(outer, definition, false);
    EXPECT_EQ(array->ConstValue->DimensionCount(), 1);
    EXPECT_EQ(VariableLoadTestOperationAt(array->Code(), 0), &ArrayByRefOp<XkReal>);
    EXPECT_EQ(outer.DimensionCount(), 0);

    XkFunction::Parameter notArray = VariableNode(VariableLoadTestScalar(1));
    VariableLoadTestExpectError(
        [&] { notArray.CompileArray(outer, definition, false); }, QStringLiteral("Array expected."));

    XkFunction::Parameter type(here, *three, uint16_t(0));
    VariableLoadTestExpectError(
        [&] { type->LoadIfVariable(dims, definition, XkFunction::LoadElement); }, QStringLiteral("Value expected."));
}

namespace {
// A real variable over one sparse dimension of the keys 0 to 4, storing the
// keys 1 and 3 with the values 10 and 30.
XkValue VariableLoadTestSparse(const XkConstPtr<XkType>& keys)
{
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = 0;
    for (const int key : { 1, 3 }) {
        XkValue element = keys->CreateValue();
        element.MakeUnshared();
        *element = XkInteger(key);
        XkValueElements tuple;
        tuple.Append(element);
        dimensions.Unshared().AddUsedSparseKeys(tuple, offset);
    }
    XkValue value = XkRealType::NativeBase()->CreateValue(dimensions);
    XkCompilerTestReals(value)[0] = 10;
    XkCompilerTestReals(value)[1] = 30;
    return value;
}

XkValue VariableLoadTestKey(const XkType& keys, int key)
{
    XkValue value = keys.CreateValue();
    value.MakeUnshared();
    *value = XkInteger(key);
    return value;
}
} // namespace

TEST_F(XkVariableLoadTest, SparseKeysKnownAtCompileTimeCostNoKeyOperation)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    struct Row
    {
        const char* name;
        int key;
        bool empty;
    };
    const Row rows[] = { { "a stored key", 3, false }, { "a key not stored", 2, true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const XkValue value = VariableLoadTestSparse(keys);
        XkFunction::Parameter node = VariableNode(value);
        Dims dims(value->Dimensions(), false, true, true);
        dims.KeyValues[0] = VariableLoadTestKey(*keys, row.key);
        node->LoadVariable(dims, definition, XkFunction::LoadElement);
        const double result = RunReal(*node);
        if (row.empty) {
            EXPECT_TRUE(XkReal::IsEmptyCoded(result));
        } else {
            ASSERT_EQ(node->Code().Size(), 16);
            EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &ScalarByRefOp<XkReal>);
            EXPECT_EQ(result, 30.0);
        }
    }
}

TEST_F(XkVariableLoadTest, SparseKeysOfTheLoopAreLookedUpAtRunTime)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    const XkValue value = VariableLoadTestSparse(keys);
    XkFunction::Parameter node = VariableNode(value);
    Dims dims(value->Dimensions(), false, true, true);
    node->LoadVariable(dims, definition, XkFunction::LoadElement);
    // KeyOp, LookupScalarByKeyOp.
    ASSERT_EQ(node->Code().Size(), 12 + 28);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &KeyOp<XkInteger>);
    for (const auto& [key, expected] : { std::pair { 1, 10.0 }, { 4, -1.0 } }) {
        SCOPED_TRACE(key);
        XkFunction::RuntimeContext context(model);
        context.keys[0] = VariableLoadTestKey(*keys, key);
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        const double result = context.realStack.Pop();
        if (expected < 0)
            EXPECT_TRUE(XkReal::IsEmptyCoded(result));
        else
            EXPECT_EQ(result, expected);
    }
}

TEST_F(XkVariableLoadTest, TimeInsideAHistoryTimeSubscriptIsTheTimeOfTheStepRead)
{
    XkNamedVariable time(model, nullptr, 0, 15);
    time.SetValue(VariableLoadTestScalar(3));
    Dims historyTime(false, true);
    XkFunction::Parameter untouched(here, time);
    untouched->LoadIfVariableExceptTime(historyTime, definition, XkFunction::LoadElement);
    EXPECT_EQ(untouched->Kind, LoadNode::KindVariable);

    XkFunction::Parameter node(here, time);
    node->LoadIfVariable(historyTime, definition, XkFunction::LoadElement);
    ASSERT_EQ(node->Code().Size(), 8);
    EXPECT_EQ(VariableLoadTestOperationAt(node->Code(), 0), &IntrospectionTimeOp<XkReal>);
    EXPECT_EQ(node->PropertyBits & (LoadNode::ReadsLevel | LoadNode::ReadsContinuousLevel | LoadNode::FreshValue),
        uint32_t(LoadNode::ReadsLevel | LoadNode::FreshValue));
    XkFunction::RuntimeContext context(model);
    context.horizonElement = XkRealType::NativeBase()->CreateValueFromReal(XkReal(42.0));
    XkFunction::OpCodes code = node->Code();
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.realStack.Pop(), 42.0);
}

TEST_F(XkVariableLoadTest, AnIndexIsItsElementAtThePositionOfItsDimension)
{
    variable.SetValue(VariableLoadTestArray({ three }));
    XkNamedIndex index(model, &variable);

    // The loop position: read from the index register at run time; the
    // index belongs to another definition, so its type rides in the code.
    Dims loop(variable.CurrentValue()->Dimensions(), false, true, true);
    XkFunction::Parameter looped(here, index, definition, loop);
    EXPECT_EQ(looped->Kind, LoadNode::KindIndex);
    EXPECT_EQ(looped->PropertyBits, uint32_t(LoadNode::ReadsModelData | LoadNode::LoopDependent));
    looped->LoadIfVariable(loop, definition, XkFunction::LoadElement);
    EXPECT_EQ(looped->Kind, LoadNode::KindValue);
    EXPECT_EQ(looped->Referent, nullptr);
    ASSERT_EQ(looped->Code().Size(), 20 + 24);
    EXPECT_EQ(VariableLoadTestOperationAt(looped->Code(), 0), &IntegerIndexOp);
    EXPECT_EQ(VariableLoadTestOperationAt(looped->Code(), 20), &OwnedOp);
    XkFunction::RuntimeContext context(model);
    context.indices[0] = 2;
    XkFunction::OpCodes code = looped->Code();
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.integerStack.Pop(), 3);

    // A fixed position: a constant.
    Dims fixed(variable.CurrentValue()->Dimensions(), false, true, true);
    fixed.SubscriptCodes = { 1 };
    XkFunction::Parameter constant(here, index, definition, fixed);
    EXPECT_TRUE(constant->IsConstant());
    constant->LoadIndex(definition);
    EXPECT_EQ(int(constant->ConstValue->Integer()), 2);
    EXPECT_EQ(VariableLoadTestOperationAt(constant->Code(), 0), &LiteralValOp<XkInteger>);

    XkNamedVariable scalar(model, nullptr);
    scalar.SetValue(VariableLoadTestScalar(1));
    XkNamedIndex invalid(model, &scalar);
    Dims dims(true, false);
    VariableLoadTestExpectError([&] { XkFunction::Parameter(here, invalid, definition, dims); },
        QStringLiteral("Index into invalid dimension."));
}

TEST_F(XkVariableLoadTest, TheAncestorOfAnIndexElementIsEmptyAboveItsLevel)
{
    // A flat list of two elements, level 0 each.
    XkNamedVariable holder(model, nullptr);
    const XkPtr<XkElementListType> list(new XkElementListType(&holder));
    XkNamedElement first(holder, XkEnumeration(0), 0, -1);
    XkNamedElement second(holder, XkEnumeration(1), 0, -1);
    for (XkNamedElement* element : { &first, &second }) {
        list->EditElements().Append(*element);
        element->SetListType(*list);
    }
    variable.SetValue(XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*list) })));
    XkNamedIndex index(model, &variable);

    struct Row
    {
        const char* name;
        int32_t level;
        int32_t expected;
    };
    const Row rows[] = { { "its own level", 0, 1 }, { "a level above", 1, XkElementCode::Empty } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Dims fixed(variable.CurrentValue()->Dimensions(), false, true, true);
        fixed.SubscriptCodes = { 1 };
        XkFunction::Parameter constant(here, index, definition, fixed);
        constant->LoadSuperIndex(fixed, definition, index, *list, row.level, *list);
        EXPECT_EQ(constant->Kind, LoadNode::KindValue);
        EXPECT_EQ(VariableLoadTestOperationAt(constant->Code(), 0), &LiteralValOp<XkEnumeration>);

        Dims loop(variable.CurrentValue()->Dimensions(), false, true, true);
        XkFunction::Parameter looped(here, index, definition, loop);
        looped->LoadSuperIndex(loop, definition, index, *list, row.level, *list);
        ASSERT_EQ(looped->Code().Size(), 24);
        EXPECT_EQ(VariableLoadTestOperationAt(looped->Code(), 0), &SuperIndexOp);

        for (XkFunction::Parameter* node : { &constant, &looped }) {
            XkFunction::RuntimeContext context(model);
            context.indices[0] = 1;
            XkFunction::OpCodes code = (*node)->Code();
            XkCompilerTestRun(context, code);
            EXPECT_EQ(context.integerStack.Pop(), row.expected);
        }
    }
}
