// Lookups of elements at offsets and sparse keys computed at run time: what
// they push, the last read element, which failures record a subscript error,
// the block copy of a keyed sub-array, and an offset out of range meeting a
// lookup.
#include "kernel/compiler/XkLookupOps.h"

#include "XkConversionTestSupport.h"
#include "kernel/compiler/XkOffsetOps.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkValueElements.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One sparse dimension over the integer keys 0 to 4 that stores the tuples
// 1 and 3 (compact offsets 0 and 1).
XkDimensions LookupOpsTestSparseKeys()
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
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
    return dimensions;
}

class XkLookupOpsTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    // Ends the code and runs it for the test's definition.
    void Run(XkFunction::OpCodes& code)
    {
        code.End();
        context.Execute(&Definition(), nullptr, code);
    }

    void PushOffsets(const std::vector<int32_t>& offsets)
    {
        for (const int32_t offset : offsets)
            context.integerStack.Push(offset);
    }

    // The runtime problems recorded on the test's definition, then cleared.
    QStringList TakeRecords()
    {
        QStringList messages;
        if (const XkNamedObjectErrorInfo* records = u.model.ErrorInfo().Find(&compiled))
            for (const auto& [definition, record] : *records)
                messages.append(record.Message());
        Definition().RemoveErrorInfo();
        return messages;
    }

    const XkDimensions sparse = LookupOpsTestSparseKeys();
    // Stands for a last read element that an operation must leave alone.
    double untouched = 0;
};

} // namespace

TEST_F(XkLookupOpsTest, ByReferenceLookupsAddTheOffsetsInPushOrder)
{
    // A 2 x 3 variable: distances 3 and 1.
    double stored[6] = { 10, 11, 12, 13, 14, 15 };
    struct Row
    {
        const char* name;
        std::vector<int32_t> offsets;
        int element; // -1: none
    };
    const Row rows[] = {
        { "row 1, column 2", { 3, 2 }, 5 },
        { "no position in the second dimension", { 3, -1 }, -1 },
        { "no position in the first dimension", { -1, 2 }, -1 },
        { "no offsets: the first element", {}, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t n = int32_t(row.offsets.size());

        context.lastElement = &untouched;
        PushOffsets(row.offsets);
        XkFunction::OpCodes scalar;
        scalar += &LookupScalarByRefOp<XkReal>;
        scalar.AddPointer(stored);
        scalar += n;
        EXPECT_EQ(scalar.Size(), 20);
        Run(scalar);
        const double read = context.realStack.Pop();
        if (row.element < 0) {
            EXPECT_TRUE(XkReal::IsEmptyCoded(read));
            EXPECT_EQ(context.lastElement, nullptr);
        } else {
            EXPECT_EQ(read, stored[row.element]);
            EXPECT_EQ(context.lastElement, &stored[row.element]);
        }

        // The array form pushes the address reached and leaves the last read
        // element alone.
        context.lastElement = &untouched;
        PushOffsets(row.offsets);
        XkFunction::OpCodes array;
        array += &LookupArrayByRefOp<XkReal>;
        array.AddPointer(stored);
        array += n;
        EXPECT_EQ(array.Size(), 20);
        Run(array);
        const auto* address = reinterpret_cast<const double*>(context.pointerStack.Pop());
        EXPECT_EQ(address, row.element < 0 ? nullptr : &stored[row.element]);
        EXPECT_EQ(context.lastElement, &untouched);

        // The subscript operation that gave no position has recorded it.
        EXPECT_TRUE(TakeRecords().isEmpty());
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
}

TEST_F(XkLookupOpsTest, ByValueLookupsReadTheComputedArrayFromItsBase)
{
    const int32_t integers[] = { 1, 2, 3, 4, 5, 6 };
    struct Row
    {
        const char* name;
        const int32_t* address;
        int32_t base;
        std::vector<int32_t> offsets;
        int32_t expected;
    };
    const Row rows[] = {
        { "base and offsets", integers, 1, { 3, 1 }, 6 },
        { "base alone", integers, 2, {}, 3 },
        { "no data", nullptr, 0, { 1 }, XkElementCode::Empty },
        { "a fixed dimension without position", integers, -1, { 1 }, XkElementCode::Empty },
        { "an offset without position", integers, 0, { 1, -1 }, XkElementCode::Empty },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        context.lastElement = &untouched;
        PushOffsets(row.offsets);
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(row.address));
        XkFunction::OpCodes code;
        code += &LookupScalarByValOp<XkInteger>;
        code += row.base;
        code += int32_t(row.offsets.size());
        EXPECT_EQ(code.Size(), 16);
        Run(code);
        EXPECT_EQ(context.integerStack.Pop(), row.expected);
        EXPECT_EQ(context.lastElement, &untouched);
        EXPECT_EQ(context.pointerStack.Count(), 0);
        EXPECT_TRUE(TakeRecords().isEmpty());
    }
}

TEST_F(XkLookupOpsTest, TextsAndMixedElementsArePushedAsCopies)
{
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("b") };
    context.integerStack.Push(1);
    XkFunction::OpCodes text;
    text += &LookupScalarByRefOp<QString>;
    text.AddPointer(texts);
    text += int32_t(1);
    Run(text);
    EXPECT_EQ(context.PopString(), QStringLiteral("b"));
    EXPECT_EQ(context.lastElement, &texts[1]);

    XkValue mixed[2];
    mixed[1] = 2.5;
    context.integerStack.Push(1);
    XkFunction::OpCodes value;
    value += &LookupScalarByRefOp<XkValue>;
    value.AddPointer(mixed);
    value += int32_t(1);
    Run(value);
    const XkValue read = context.PopValue();
    EXPECT_EQ(read.Get(), mixed[1].Get()); // a new reference to the same value

    // The empty mixed value for an element without position.
    context.integerStack.Push(-1);
    XkFunction::OpCodes missing;
    missing += &LookupScalarByRefOp<XkValue>;
    missing.AddPointer(mixed);
    missing += int32_t(1);
    Run(missing);
    EXPECT_EQ(context.PopValue().Get(), XkEmptyMixedValue().Get());
}

TEST_F(XkLookupOpsTest, OnlyTheScalarKeyedLookupRecordsATupleThatIsNotStored)
{
    const QString texts[] = { QStringLiteral("one"), QStringLiteral("three") };
    struct Row
    {
        const char* name;
        int32_t key;
        int element; // -1: none
    };
    const Row rows[] = { { "stored key 1", 1, 0 }, { "stored key 3", 3, 1 }, { "key 2 not stored", 2, -1 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        context.lastElement = &untouched;
        context.integerStack.Push(row.key);
        XkFunction::OpCodes scalar;
        scalar += &LookupScalarByKeyOp<QString>;
        scalar.AddPointer(texts);
        scalar += int32_t(0);
        scalar.AddPointer(sparse.Get());
        EXPECT_EQ(scalar.Size(), 28);
        Run(scalar);
        EXPECT_EQ(context.PopString(), row.element < 0 ? QString() : texts[row.element]);
        EXPECT_EQ(context.lastElement, row.element < 0 ? nullptr : &texts[row.element]);
        EXPECT_EQ(
            TakeRecords(), row.element < 0 ? QStringList { QStringLiteral("Subscript out of range.") } : QStringList());

        context.integerStack.Push(row.key);
        XkFunction::OpCodes array;
        array += &LookupArrayByRefKeyOp<QString>;
        array.AddPointer(texts);
        array += int32_t(0);
        array.AddPointer(sparse.Get());
        EXPECT_EQ(array.Size(), 28);
        Run(array);
        const auto* address = reinterpret_cast<const QString*>(context.pointerStack.Pop());
        EXPECT_EQ(address, row.element < 0 ? nullptr : &texts[row.element]);
        EXPECT_TRUE(TakeRecords().isEmpty());
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
}

TEST_F(XkLookupOpsTest, KeysLieAboveTheOffsets)
{
    // Two rows of the stored tuples: a dense offset of one row (2 tuples)
    // pushed before the key.
    const double stored[] = { 10, 30, 11, 31 };
    context.integerStack.Push(2);
    context.integerStack.Push(3);
    XkFunction::OpCodes code;
    code += &LookupScalarByKeyOp<XkReal>;
    code.AddPointer(stored);
    code += int32_t(1);
    code.AddPointer(sparse.Get());
    Run(code);
    EXPECT_EQ(context.realStack.Pop(), 31.0);
    EXPECT_EQ(context.lastElement, &stored[3]);

    // A stored tuple with an offset without position: empty, and no record.
    context.integerStack.Push(-1);
    context.integerStack.Push(3);
    XkFunction::OpCodes none;
    none += &LookupScalarByKeyOp<XkReal>;
    none.AddPointer(stored);
    none += int32_t(1);
    none.AddPointer(sparse.Get());
    Run(none);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(context.lastElement, nullptr);
    EXPECT_TRUE(TakeRecords().isEmpty());

    // Without sparse dimensions and offsets: the first stored element.
    const XkDimensions dense = XkCompilerTestRealArray(4)->Dimensions();
    XkFunction::OpCodes first;
    first += &LookupScalarByKeyOp<XkReal>;
    first.AddPointer(stored);
    first += int32_t(0);
    first.AddPointer(dense.Get());
    Run(first);
    EXPECT_EQ(context.realStack.Pop(), 10.0);
    EXPECT_EQ(context.lastElement, &stored[0]);
}

TEST_F(XkLookupOpsTest, KeyedCopiesFillTheBufferLevelByLevel)
{
    double source[24];
    for (int i = 0; i < 24; ++i)
        source[i] = i;
    XkPtr<XkFunction::OpCodes::OwnedValueObject> buffer(
        new XkFunction::OpCodes::OwnedValueObject(XkCompilerTestRealArray(6)));
    struct Row
    {
        const char* name;
        int32_t key;
        std::vector<double> expected; // empty: six empty reals
    };
    const Row rows[] = {
        { "tuple at offset 0", 1, { 0, 1, 2, 10, 11, 12 } },
        { "tuple at offset 1", 3, { 1, 2, 3, 11, 12, 13 } },
        { "tuple not stored", 2, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::fill_n(static_cast<double*>(buffer->Elements()), 6, 99.0);
        context.integerStack.Push(row.key);
        XkFunction::OpCodes code;
        code += &LookupArrayByValKeyOp<XkReal>;
        code.AddPointer(source);
        code += int32_t(0);
        code.AddPointer(sparse.Get());
        code += buffer.Get();
        code += int32_t(2);
        for (const int32_t number : { 2, 10, 3, 1 })
            code += number;
        EXPECT_EQ(code.Size(), 48 + 8 * 2);
        Run(code);
        const auto* pushed = reinterpret_cast<const double*>(context.pointerStack.Pop());
        ASSERT_EQ(pushed, buffer->Elements());
        for (int i = 0; i < 6; ++i) {
            if (row.expected.empty())
                EXPECT_TRUE(XkReal::IsEmptyCoded(pushed[i])) << i;
            else
                EXPECT_EQ(pushed[i], row.expected[size_t(i)]) << i;
        }
        EXPECT_TRUE(TakeRecords().isEmpty());
    }
}

TEST_F(XkLookupOpsTest, APositionPastTheLastElementIsOneSubscriptErrorAndNoRead)
{
    // Forward search over {1, 2, 5} with extrapolation above the last: the
    // key 20 lies far beyond the three stored elements.
    const XkConstPtr<XkType> subset
        = XkSubsetType<XkReal>::Create(*XkRealType::NativeBase(), { XkReal(1.0), XkReal(2.0), XkReal(5.0) }, Fixpoints);
    const double stored[] = { 100, 200, 500 };
    const uint8_t forwardExtrapolating = 3 | (1 << 6);
    context.lastElement = &untouched;
    context.realStack.Push(20.0);
    XkFunction::OpCodes code;
    code += &SubscriptToOffsetInterpolateDist1Op<XkReal>;
    code.AddPointer(subset.Get());
    code.Append(&forwardExtrapolating, 1);
    code += &LookupScalarByRefOp<XkReal>;
    code.AddPointer(stored);
    code += int32_t(1);
    Run(code);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(context.lastElement, nullptr);
    EXPECT_EQ(TakeRecords(), QStringList { QStringLiteral("Subscript out of range.") });
}

TEST_F(XkLookupOpsTest, TimeInAHistorySubscriptIsTheHorizonElementOfTheCurrentStep)
{
    const auto timeOf = [&](XkFunction::Operation operation) {
        XkFunction::OpCodes code;
        code += operation;
        EXPECT_EQ(code.Size(), 8);
        Run(code);
    };
    // No horizon: the empty element of each kind.
    timeOf(&IntrospectionTimeOp<XkEnumeration>);
    EXPECT_EQ(context.integerStack.Pop(), XkElementCode::Empty);
    timeOf(&IntrospectionTimeOp<XkReal>);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));

    // Years 2000 to 2010, at step 3.
    const XkConstPtr<XkType> years = XkIntegerType::Create(2000, 1, 11);
    context.SetHorizon(years.Get());
    context.Advance(3, 2003.0, 1.0);
    timeOf(&IntrospectionTimeOp<XkInteger>);
    EXPECT_EQ(context.integerStack.Pop(), 2003);
    timeOf(&IntrospectionTimeOp<XkReal>);
    EXPECT_EQ(context.realStack.Pop(), 2003.0);
    context.SetHorizon(nullptr);
}
