// Reads of a variable's stored history: what each read pushes or copies,
// which warnings it records on the executing definition, and the entries
// the emitters write.
#include "kernel/compiler/XkHistoryOps.h"

#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkSparseLookupOps.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimensionsTestSupport.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>

namespace {
using HistoryOpsTestNode = XkFunction::Parameter::RParameter;

const QString c_HistoryOpsTestCurrent
    = QStringLiteral("Current value of stock not available for introspection.\nConsider not to use introspection (~)");
const QString c_HistoryOpsTestFuture = QStringLiteral("Future value of stock not available for introspection.");
const QString c_HistoryOpsTestNoData = QStringLiteral("Variable stock cannot introspect. (No data)");
// A variable of the same shape with nothing stored.
const QString c_HistoryOpsTestNoFlowData = QStringLiteral("Variable flow cannot introspect. (No data)");

// Eight simulation steps of a variable with two elements.
constexpr int c_HistoryOpsTestSteps = 8;
constexpr int c_HistoryOpsTestWidth = 2;

class XkHistoryOpsTest : public ::testing::Test
{
protected:
    XkHistoryOpsTest()
    {
        context.definition = &t.Definition();
        context.checkIntrospection = true;
    }
    ~XkHistoryOpsTest() override { t.m.model.ErrorInfo().Clear(); }

    // "stock" with values of the type over two positions; stored over the
    // steps when asked, element i of the stored value holding i.
    XkNamedVariable& Stock(const XkType& type, bool stored = true)
    {
        // A variable without a value has nothing stored: its record keeps no
        // stored value when it is made consistent.
        const XkDimensions own(QVector<XkDimension> { XkDimension(*positions) });
        XkNamedVariable& variable = t.Variable(
            stored ? QStringLiteral("stock") : QStringLiteral("flow"), stored ? type.CreateValue(own) : XkValue());
        if (stored) {
            XkArchiveVariable::OuterDimension time;
            time.dimension = XkDimension(*steps);
            variable.AcquireArchiveVariable().MakeConsistant({ time });
        }
        return variable;
    }
    XkNamedVariable& RealStock(bool stored = true)
    {
        XkNamedVariable& variable = Stock(*XkRealType::NativeBase(), stored);
        if (stored) {
            double* elements = Stored<double>(variable);
            for (int i = 0; i < c_HistoryOpsTestSteps * c_HistoryOpsTestWidth; ++i)
                elements[i] = i;
        }
        return variable;
    }
    template <class T> T* Stored(XkNamedVariable& variable)
    {
        return static_cast<T*>(variable.ArchiveVariable()->StoredValue()->AddressCompact());
    }

    // The warnings recorded on the executing definition, then none.
    QStringList TakeMessages()
    {
        QStringList messages;
        if (const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(t.owner.get())) {
            for (const auto& [definition, record] : *records)
                messages.append(record.Message());
        }
        t.Definition().RemoveErrorInfo();
        return messages;
    }

    void Run(XkFunction::OpCodes& code)
    {
        code.End();
        context.Execute(&t.Definition(), nullptr, code);
    }
    void PushOffsets(std::initializer_list<int> offsets)
    {
        for (int offset : offsets)
            context.integerStack.Push(offset);
    }

    // A node whose value has the type over the given number of positions
    // (a scalar for 0).
    XkFunction::Parameter Node(const XkType& type, int count = 0)
    {
        XkFunction::Parameter node(new HistoryOpsTestNode(at));
        if (count == 0) {
            node->ConstValue = type.CreateValue();
        } else {
            blockKeys = XkDimensionsTest::Positions(count);
            node->ConstValue = type.CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*blockKeys) }));
        }
        return node;
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    const XkConstPtr<XkType> positions = XkDimensionsTest::Positions(c_HistoryOpsTestWidth);
    const XkConstPtr<XkType> steps = XkDimensionsTest::Positions(c_HistoryOpsTestSteps);
    XkConstPtr<XkType> blockKeys;
    const XkSourceLocation at;
};
} // namespace

TEST_F(XkHistoryOpsTest, AReadOfTheCurrentOrALaterStepWarnsAndStillReads)
{
    XkNamedVariable& stock = RealStock();
    struct Row
    {
        const char* name;
        int readStep;
        int step;
        bool check;
        bool explicitHistory;
        QString message;
    };
    const Row rows[] = {
        { "earlier step", 2, 5, true, false, QString() },
        { "current step", 5, 5, true, false, c_HistoryOpsTestCurrent },
        { "later step", 7, 5, true, false, c_HistoryOpsTestFuture },
        { "first pass of a run", 7, 5, false, false, QString() },
        { "explicit history", 5, 5, true, true, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        context.step = row.step;
        context.checkIntrospection = row.check;
        stock.VariableDefinition().SetExplicitHistory(row.explicitHistory);
        XkFunction::Parameter node = Node(*XkRealType::NativeBase());
        node->AddArchiveScalarByRefOp(stock, row.readStep * c_HistoryOpsTestWidth + 1);
        EXPECT_EQ(node->Code().Size(), XkArchiveScalarByRefOpSize);
        Run(node->Code());
        EXPECT_EQ(context.realStack.Pop(), row.readStep * c_HistoryOpsTestWidth + 1.0);
        EXPECT_EQ(TakeMessages(), row.message.isEmpty() ? QStringList() : QStringList { row.message });
    }
}

TEST_F(XkHistoryOpsTest, WithoutStoredDataEveryKindReadsItsEmptyElementAndWarns)
{
    XkNamedVariable& stock = Stock(*XkRealType::NativeBase(), false);
    struct Row
    {
        const char* name;
        const XkType* type;
    };
    const Row rows[] = {
        { "real", XkRealType::NativeBase() },
        { "integer", XkIntegerType::NativeBase() },
        { "text", XkStringType::NativeBase() },
        { "mixed", XkMixedType::NativeBase() },
        { "logical", XkLogicalType::NativeBase() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = Node(*row.type);
        node->AddArchiveScalarByRefOp(stock, 0);
        Run(node->Code());
        EXPECT_EQ(TakeMessages(), QStringList { c_HistoryOpsTestNoFlowData });
    }
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(std::bit_cast<XkLogical>(context.integerStack.Pop()), XkLogical::Empty);
    EXPECT_EQ(std::bit_cast<XkInteger>(context.integerStack.Pop()), XkInteger::Empty);
    EXPECT_EQ(context.PopString(), QString());
    EXPECT_EQ(context.PopValue().Get(), XkEmptyMixedValue().Get());
    // The read made the variable's archive variable, with nothing stored.
    ASSERT_NE(stock.ArchiveVariable(), nullptr);
    EXPECT_TRUE(stock.ArchiveVariable()->StoredValue().IsNull());
}

TEST_F(XkHistoryOpsTest, AReadPastTheStoredEndOrOfAnotherKindHasNoData)
{
    XkNamedVariable& stock = RealStock();
    XkFunction::Parameter past = Node(*XkRealType::NativeBase());
    past->AddArchiveScalarByRefOp(stock, c_HistoryOpsTestSteps * c_HistoryOpsTestWidth);
    Run(past->Code());
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(TakeMessages(), QStringList { c_HistoryOpsTestNoData });

    // Code built while the variable held texts reads its reals as nothing.
    XkFunction::Parameter text = Node(*XkStringType::NativeBase());
    text->AddArchiveScalarByRefOp(stock, 0);
    Run(text->Code());
    EXPECT_EQ(context.PopString(), QString());
    EXPECT_EQ(TakeMessages(), QStringList { c_HistoryOpsTestNoData });
}

TEST_F(XkHistoryOpsTest, AnArrayByReferenceChecksStepsOnlyInADynamicModel)
{
    XkNamedVariable& stock = RealStock();
    context.step = 3;
    for (bool dynamic : { false, true }) {
        SCOPED_TRACE(dynamic);
        t.m.model.Integrator().Initialize();
        if (dynamic)
            t.m.model.Integrator().SetDynamic();
        XkFunction::Parameter node = Node(*XkRealType::NativeBase(), c_HistoryOpsTestWidth);
        node->AddArchiveArrayByRefOp(stock, 3 * c_HistoryOpsTestWidth);
        EXPECT_EQ(node->Code().Size(), XkArchiveArrayByRefOpSize);
        Run(node->Code());
        EXPECT_EQ(reinterpret_cast<const double*>(context.pointerStack.Pop()), Stored<double>(stock) + 6);
        EXPECT_EQ(TakeMessages(), dynamic ? QStringList { c_HistoryOpsTestCurrent } : QStringList());
    }

    XkNamedVariable& empty = Stock(*XkRealType::NativeBase(), false);
    XkFunction::Parameter node = Node(*XkRealType::NativeBase(), c_HistoryOpsTestWidth);
    node->AddArchiveArrayByRefOp(empty, 0);
    Run(node->Code());
    EXPECT_EQ(context.pointerStack.Pop(), 0u);
    EXPECT_EQ(TakeMessages(), QStringList { c_HistoryOpsTestNoFlowData });
}

TEST_F(XkHistoryOpsTest, AnArrayByReferenceIsStoredWholeOrNotRead)
{
    // The address of an array stands for all its elements: one that starts
    // at the last stored element would be read past the stored end.
    XkNamedVariable& stock = RealStock();
    context.checkIntrospection = false;
    const int last = c_HistoryOpsTestSteps * c_HistoryOpsTestWidth - 1;
    struct Row
    {
        const char* name;
        int at;
        bool whole;
    };
    const Row rows[] = {
        { "the last step", last - 1, true },
        { "from the last element", last, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double* expected = row.whole ? Stored<double>(stock) + row.at : nullptr;
        const QStringList messages = row.whole ? QStringList() : QStringList { c_HistoryOpsTestNoData };

        XkFunction::Parameter fixed = Node(*XkRealType::NativeBase(), c_HistoryOpsTestWidth);
        fixed->AddArchiveArrayByRefOp(stock, row.at);
        Run(fixed->Code());
        EXPECT_EQ(reinterpret_cast<const double*>(context.pointerStack.Pop()), expected);
        EXPECT_EQ(TakeMessages(), messages);

        XkFunction::Parameter lookup = Node(*XkRealType::NativeBase(), c_HistoryOpsTestWidth);
        lookup->AddArchiveLookupArrayByRefOp(stock, 1, 1);
        PushOffsets({ row.at - 1 });
        Run(lookup->Code());
        EXPECT_EQ(reinterpret_cast<const double*>(context.pointerStack.Pop()), expected);
        EXPECT_EQ(TakeMessages(), messages);
    }
}

TEST_F(XkHistoryOpsTest, ABlockByValueReadsIndefinitePastTheEndAndClearsWithoutData)
{
    XkNamedVariable& stock = Stock(*XkIntegerType::NativeBase());
    int32_t* stored = Stored<int32_t>(stock);
    for (int i = 0; i < c_HistoryOpsTestSteps * c_HistoryOpsTestWidth; ++i)
        stored[i] = i;
    context.step = c_HistoryOpsTestSteps;
    // Three steps of the second element from step 6 on: the third is past
    // the stored end.
    const int32_t counts[] = { 3 };
    const int32_t distances[] = { c_HistoryOpsTestWidth };
    XkFunction::Parameter node = Node(*XkIntegerType::NativeBase(), 3);
    node->AddArchiveArrayByValOp(stock, 6 * c_HistoryOpsTestWidth + 1, 1, counts, distances);
    EXPECT_EQ(node->Code().Size(), XkArchiveArrayByValOpSize(1));
    Run(node->Code());
    const auto* target = reinterpret_cast<const XkInteger*>(context.pointerStack.Pop());
    EXPECT_EQ(target, node->ConstValue->AddressCompact());
    EXPECT_EQ(int(target[0]), 13);
    EXPECT_EQ(int(target[1]), 15);
    EXPECT_EQ(target[2], XkInteger::Indefinite);
    EXPECT_EQ(TakeMessages(), QStringList());

    XkNamedVariable& empty = Stock(*XkIntegerType::NativeBase(), false);
    XkFunction::Parameter cleared = Node(*XkIntegerType::NativeBase(), 3);
    cleared->AddArchiveArrayByValOp(empty, 0, 1, counts, distances);
    Run(cleared->Code());
    target = reinterpret_cast<const XkInteger*>(context.pointerStack.Pop());
    EXPECT_EQ(target[0], XkInteger::Empty);
    EXPECT_EQ(target[2], XkInteger::Empty);
    EXPECT_EQ(TakeMessages(), QStringList { c_HistoryOpsTestNoFlowData });
}

TEST_F(XkHistoryOpsTest, ABlockDisplacedAtRunTimeIsClearedSilentlyForANegativeOffset)
{
    XkNamedVariable& stock = RealStock();
    context.step = 2;
    const int32_t counts[] = { 2 };
    const int32_t distances[] = { 1 };
    struct Row
    {
        const char* name;
        int offset;
        double first;
        QStringList messages;
    };
    const Row rows[] = {
        { "displaced to the current step", 2 * c_HistoryOpsTestWidth, 4, { c_HistoryOpsTestCurrent } },
        { "no position", -1, XkReal::NativeEmpty, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = Node(*XkRealType::NativeBase(), 2);
        node->AddArchiveLookupArrayByValOp(stock, 0, 1, 1, counts, distances);
        EXPECT_EQ(node->Code().Size(), XkArchiveLookupArrayByValOpSize(1));
        PushOffsets({ row.offset });
        Run(node->Code());
        const auto* target = reinterpret_cast<const double*>(context.pointerStack.Pop());
        if (XkReal::IsEmptyCoded(row.first))
            EXPECT_TRUE(XkReal::IsEmptyCoded(target[0]) && XkReal::IsEmptyCoded(target[1]));
        else
            EXPECT_TRUE(target[0] == row.first && target[1] == row.first + 1);
        EXPECT_EQ(TakeMessages(), row.messages);
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
}

// The outcomes of the lookups at computed positions: a table per read form.
TEST_F(XkHistoryOpsTest, LookupsByOffsetFollowTheirTableOfOutcomes)
{
    XkNamedVariable& stock = RealStock();
    XkNamedVariable& empty = Stock(*XkRealType::NativeBase(), false);
    context.step = 1;
    struct Row
    {
        const char* name;
        bool stored;
        std::initializer_list<int> offsets;
        int found; // the stored position read, -1 for none
        QStringList scalarMessages;
        QStringList arrayMessages;
    };
    const int past = c_HistoryOpsTestSteps * c_HistoryOpsTestWidth;
    const Row rows[] = {
        { "found at an earlier step", true, { 0, 1 }, 1, {}, {} },
        { "found at a later step", true, { 4, 1 }, 5, { c_HistoryOpsTestFuture }, { c_HistoryOpsTestFuture } },
        { "nothing stored", false, { 0, 1 }, -1, { c_HistoryOpsTestNoFlowData }, { c_HistoryOpsTestNoFlowData } },
        // The array form checks the offset reached: the current step.
        { "negative offset", true, { 2, -1 }, -1, { c_HistoryOpsTestNoData }, { c_HistoryOpsTestCurrent } },
        { "past the stored end", true, { past, 0 }, -1, { c_HistoryOpsTestNoData }, { c_HistoryOpsTestNoData } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable& variable = row.stored ? stock : empty;
        XkFunction::Parameter scalar = Node(*XkRealType::NativeBase());
        scalar->AddArchiveLookupScalarByRefOp(variable, 0, 2);
        EXPECT_EQ(scalar->Code().Size(), XkArchiveLookupByRefOpSize);
        PushOffsets(row.offsets);
        Run(scalar->Code());
        const double element = context.realStack.Pop();
        if (row.found < 0)
            EXPECT_TRUE(XkReal::IsEmptyCoded(element));
        else
            EXPECT_EQ(element, double(row.found));
        EXPECT_EQ(TakeMessages(), row.scalarMessages);

        XkFunction::Parameter array = Node(*XkRealType::NativeBase(), 1);
        array->AddArchiveLookupArrayByRefOp(variable, 0, 2);
        PushOffsets(row.offsets);
        Run(array->Code());
        const auto* address = reinterpret_cast<const double*>(context.pointerStack.Pop());
        EXPECT_EQ(address, row.found < 0 ? nullptr : Stored<double>(stock) + row.found);
        EXPECT_EQ(TakeMessages(), row.arrayMessages);
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
}

TEST_F(XkHistoryOpsTest, LookupsByKeyFollowTheirTableOfOutcomes)
{
    using XkDimensionsTest::Tuple;
    // The variable's own dimension is sparse with the keys 3 and 7 stored;
    // the keyed reads take the tuple's offset from it.
    const XkConstPtr<XkType> keys = XkDimensionsTest::Positions(10);
    XkDimensions sparse(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = -1;
    sparse.Unshared().AddUsedSparseKeys(Tuple({ 3 }), offset);
    sparse.Unshared().AddUsedSparseKeys(Tuple({ 7 }), offset);
    const int three = sparse->ValueOffsetSparseKeys(Tuple({ 3 }));
    const int seven = sparse->ValueOffsetSparseKeys(Tuple({ 7 }));
    ASSERT_TRUE(three >= 0 && seven == three + 1);
    XkNamedVariable& stock = RealStock();
    XkNamedVariable& empty = Stock(*XkRealType::NativeBase(), false);
    // Key 7 reads the first element of step 5, the step being computed; key
    // 3 the element before it.
    context.step = 5;
    const int32_t base = 5 * c_HistoryOpsTestWidth - seven;
    struct Row
    {
        const char* name;
        bool stored;
        int key;
        int offset;
        int read; // the stored position read, -1 for none
        QStringList scalar;
        QStringList byReference;
        QStringList byValue;
    };
    const int past = c_HistoryOpsTestSteps * c_HistoryOpsTestWidth;
    const QStringList current { c_HistoryOpsTestCurrent };
    const QStringList noData { c_HistoryOpsTestNoData };
    const Row rows[] = {
        { "found at the current step", true, 7, 0, 10, current, current, current },
        { "found at an earlier step", true, 3, 0, 9, {}, {}, {} },
        { "key tuple not stored", true, 5, 0, -1, {}, {}, noData },
        { "nothing stored", false, 7, 0, -1, { c_HistoryOpsTestNoFlowData }, { c_HistoryOpsTestNoFlowData }, {} },
        // Only the scalar form checks the offset reached before the negative
        // one.
        { "negative offset", true, 7, -1, -1, current, {}, {} },
        { "past the stored end", true, 7, past, -1, noData, noData, noData },
    };
    const int32_t counts[] = { 1 };
    const int32_t distances[] = { 1 };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable& variable = row.stored ? stock : empty;
        auto push = [&] {
            PushOffsets({ row.offset });
            context.integerStack.Push(row.key);
        };

        XkFunction::Parameter scalar = Node(*XkRealType::NativeBase());
        scalar->AddArchiveLookupScalarByKeyOp(variable, base, 1, sparse);
        EXPECT_EQ(scalar->Code().Size(), XkArchiveLookupByKeyOpSize);
        push();
        Run(scalar->Code());
        const double element = context.realStack.Pop();
        if (row.read < 0)
            EXPECT_TRUE(XkReal::IsEmptyCoded(element));
        else
            EXPECT_EQ(element, double(row.read));
        EXPECT_EQ(TakeMessages(), row.scalar);

        XkFunction::Parameter byReference = Node(*XkRealType::NativeBase(), 1);
        byReference->AddArchiveLookupArrayByRefKeyOp(variable, base, 1, sparse);
        push();
        Run(byReference->Code());
        const auto* address = reinterpret_cast<const double*>(context.pointerStack.Pop());
        EXPECT_EQ(address, row.read < 0 ? nullptr : Stored<double>(stock) + row.read);
        EXPECT_EQ(TakeMessages(), row.byReference);

        XkFunction::Parameter byValue = Node(*XkRealType::NativeBase(), 1);
        byValue->AddArchiveLookupArrayByValKeyOp(variable, base, 1, sparse, 1, counts, distances);
        EXPECT_EQ(byValue->Code().Size(), XkArchiveLookupArrayByValKeyOpSize(1));
        push();
        Run(byValue->Code());
        const auto* target = reinterpret_cast<const double*>(context.pointerStack.Pop());
        if (row.read < 0)
            EXPECT_TRUE(XkReal::IsEmptyCoded(target[0]));
        else
            EXPECT_EQ(target[0], double(row.read));
        EXPECT_EQ(TakeMessages(), row.byValue);
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
}

TEST_F(XkHistoryOpsTest, AStoredSparseSelectionIsReadOnlyWhollyInsideTheStoredValue)
{
    XkNamedVariable& stock = RealStock();
    XkNamedVariable& empty = Stock(*XkRealType::NativeBase(), false);
    // Two single elements, three apart, from step 2 on, displaced at run time.
    const int32_t sources[] = { 0, 3 };
    const int32_t targets[] = { 1, 0 };
    struct Row
    {
        const char* name;
        bool stored;
        int offset;
        bool read;
    };
    const Row rows[] = {
        { "inside", true, 1, true },
        { "no position", true, -1, false },
        { "reaching past the stored end", true, 10, false },
        { "nothing stored", false, 1, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = Node(*XkRealType::NativeBase(), 2);
        XkFunction::OpCodes code;
        XkAppendArchiveLookupSparseArrayOp(code, RealFamily, row.stored ? stock : empty, 2 * c_HistoryOpsTestWidth, 1,
            new XkFunction::OpCodes::OwnedValueObject(node->ConstValue), 2, sources, targets, 0, nullptr, nullptr,
            nullptr);
        EXPECT_EQ(code.Size(), XkArchiveLookupSparseArrayOpSize(2, 0));
        PushOffsets({ row.offset });
        Run(code);
        const auto* result = reinterpret_cast<const double*>(context.pointerStack.Pop());
        if (row.read) {
            EXPECT_EQ(result[1], 5.0);
            EXPECT_EQ(result[0], 8.0);
        } else {
            EXPECT_TRUE(XkReal::IsEmptyCoded(result[0]) && XkReal::IsEmptyCoded(result[1]));
        }
        EXPECT_EQ(TakeMessages(), QStringList());
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
    XkFunction::OpCodes code;
    XkFunction::Parameter mixed = Node(*XkMixedType::NativeBase(), 2);
    const XkPtr<XkFunction::OpCodes::OwnedValueObject> result(
        new XkFunction::OpCodes::OwnedValueObject(mixed->ConstValue));
    EXPECT_THROW(XkAppendArchiveLookupSparseArrayOp(
                     code, MixedFamily, stock, 0, 0, result.Get(), 2, sources, targets, 0, nullptr, nullptr, nullptr),
        XkSystemException);
}

TEST_F(XkHistoryOpsTest, ASubscriptProblemRecordedFirstSilencesTheRead)
{
    XkNamedVariable& stock = Stock(*XkRealType::NativeBase(), false);
    t.Definition().AddSubscriptErrorInfo(0);
    XkFunction::Parameter node = Node(*XkRealType::NativeBase());
    node->AddArchiveLookupScalarByRefOp(stock, 0, 1);
    PushOffsets({ -1 });
    Run(node->Code());
    EXPECT_EQ(TakeMessages(), QStringList { QStringLiteral("Subscript out of range.") });
}

// Operands sit at fixed places of the entry, packed after the operation.
TEST_F(XkHistoryOpsTest, EntriesPlaceTheirOperandsAtTheirOffsets)
{
    XkNamedVariable& stock = RealStock();
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*positions) });
    const int32_t counts[] = { 2 };
    const int32_t distances[] = { 3 };
    auto at = [](const XkFunction::OpCodes& code, int offset) {
        int32_t value = 0;
        std::memcpy(&value, code.Data() + offset, 4);
        return value;
    };
    auto pointerAt = [](const XkFunction::OpCodes& code, int offset) {
        void* value = nullptr;
        std::memcpy(&value, code.Data() + offset, 8);
        return value;
    };
    auto ownedAt = [&](const XkFunction::OpCodes& code, int offset) {
        return static_cast<XkFunction::OpCodes::OwnedObject*>(pointerAt(code, offset));
    };

    XkFunction::Parameter byValue = Node(*XkRealType::NativeBase(), 2);
    byValue->AddArchiveLookupArrayByValOp(stock, 7, 3, 1, counts, distances);
    const XkFunction::OpCodes& lookup = byValue->Code();
    EXPECT_EQ(lookup.Size(), 60);
    EXPECT_NE(dynamic_cast<XkOwnedArchVarObject*>(ownedAt(lookup, 8)), nullptr);
    EXPECT_EQ(at(lookup, 24), 7);
    EXPECT_EQ(at(lookup, 28), 3);
    EXPECT_EQ(static_cast<XkFunction::OpCodes::OwnedValueObject*>(ownedAt(lookup, 32))->Elements(),
        byValue->ConstValue->AddressCompact());
    EXPECT_EQ(at(lookup, 48), 1);
    EXPECT_EQ(at(lookup, 52), 2);
    EXPECT_EQ(at(lookup, 56), 3);

    XkFunction::Parameter keyed = Node(*XkRealType::NativeBase(), 2);
    keyed->AddArchiveLookupArrayByValKeyOp(stock, 7, 3, dimensions, 1, counts, distances);
    const XkFunction::OpCodes& key = keyed->Code();
    EXPECT_EQ(key.Size(), 68);
    EXPECT_EQ(at(key, 24), 7);
    EXPECT_EQ(at(key, 28), 3);
    EXPECT_EQ(pointerAt(key, 32), dimensions.Get());
    EXPECT_EQ(at(key, 56), 1);
    EXPECT_EQ(at(key, 60), 2);
    EXPECT_EQ(at(key, 64), 3);
    // Every owned entry keeps its object alive: the archive variable is
    // referenced by the variable and by each entry's owned object.
    EXPECT_EQ(stock.ArchiveVariable()->RefCount(), 3);
}

TEST_F(XkHistoryOpsTest, EmittersRefuseWhatTheyCannotRead)
{
    XkNamedVariable& stock = RealStock();
    const int32_t counts[] = { 3 };
    const int32_t distances[] = { 1 };
    // No value, and a target smaller than the block.
    XkFunction::Parameter none(new HistoryOpsTestNode(at));
    EXPECT_THROW(none->AddArchiveScalarByRefOp(stock, 0), XkSystemException);
    XkFunction::Parameter small = Node(*XkRealType::NativeBase(), 2);
    EXPECT_THROW(small->AddArchiveArrayByValOp(stock, 0, 1, counts, distances), XkSystemException);
    EXPECT_FALSE(small->HasCodeBytes());
}
