// Array values: creation and the count sentinel, element access by position,
// key tuple and address, assigning and piling, whole-array fills, copy on
// write, rotation, tokens, subsets and sizes.
#include "kernel/values/XkArrayValue.h"

#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElements.h"

#include <functional>
#include <gtest/gtest.h>

using namespace XkDimensionsTest;

namespace {
constexpr quint64 c_EmptyReal = 0x7FF8000000000000ull;
constexpr quint64 c_IndefiniteReal = 0xFFF8000000000000ull;

class Context : public XkNamedObject
{
public:
    QString Name() const override { return QStringLiteral("x"); }
    int ObjectType() const override { return TypeObject; }
};

XkDimensions Dense(std::initializer_list<int> counts)
{
    QVector<XkDimension> dimensions;
    for (int count : counts)
        dimensions.append(XkDimension(*Positions(count)));
    return XkDimensions(dimensions);
}

template <class T> XkPtr<XkArrayValue<T>> Array(const XkType& type, const XkDimensions& dimensions)
{
    return XkPtr<XkArrayValue<T>>(new XkArrayValue<T>(type, dimensions));
}

XkPtr<XkArrayValue<XkReal>> Reals(std::initializer_list<double> elements)
{
    auto array = Array<XkReal>(*XkRealType::NativeBase(), Dense({ int(elements.size()) }));
    unsigned i = 0;
    for (double x : elements)
        array->AssignElement(i++, XkReal(x));
    return array;
}

XkPtr<XkArrayValue<QString>> Texts(std::initializer_list<const char*> elements)
{
    auto array = Array<QString>(*XkStringType::NativeBase(), Dense({ int(elements.size()) }));
    unsigned i = 0;
    for (const char* text : elements)
        array->AssignElement(i++, text ? QString::fromLatin1(text) : QString());
    return array;
}

QString Joined(const XkArrayValue<QString>& array)
{
    QStringList texts;
    for (int i = 0; i < array.Count(); ++i)
        texts.append(static_cast<const QString*>(const_cast<XkArrayValue<QString>&>(array).AddressCompact())[i]);
    return texts.join(QLatin1Char(' '));
}

quint64 BitsAt(XkArrayValue<XkReal>& array, unsigned i)
{
    return array.RealAt(array.AddressCompact(), int(i))->Bits();
}

XkValue RealScalar(double x)
{
    return XkRealType::NativeBase()->CreateValueFromReal(x);
}
} // namespace

TEST(XkArrayValue, NewArraysHoldOnlyEmptyElements)
{
    const XkDimensions two = Dense({ 2 });
    auto reals = Array<XkReal>(*XkRealType::NativeBase(), two);
    EXPECT_EQ(BitsAt(*reals, 1), c_EmptyReal);
    auto integers = Array<XkInteger>(*XkIntegerType::NativeBase(), two);
    auto logicals = Array<XkLogical>(*XkLogicalType::NativeBase(), two);
    auto errors = Array<XkError>(*XkErrorType::NativeBase(), two);
    auto enumerations = Array<XkEnumeration>(*Positions(3), two);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(int(*integers->IntegerAt(integers->AddressCompact(), i)), XkElementCode::Empty);
        EXPECT_EQ(int(*logicals->LogicalAt(logicals->AddressCompact(), i)), XkElementCode::Empty);
        EXPECT_EQ(int(*errors->ErrorAt(errors->AddressCompact(), i)), XkElementCode::Empty);
        EXPECT_EQ(int(*enumerations->ElementAt(enumerations->AddressCompact(), i)), XkElementCode::Empty);
    }
    auto texts = Array<QString>(*XkStringType::NativeBase(), two);
    EXPECT_TRUE(texts->StringAt(texts->AddressCompact(), 1)->isNull());
    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), two);
    EXPECT_TRUE(mixed->MixedAt(mixed->AddressCompact(), 1)->IsNull());
    // Only the array's own kind answers a typed address.
    EXPECT_EQ(reals->IntegerAt(reals->AddressCompact(), 0), nullptr);
    EXPECT_EQ(mixed->RealAt(mixed->AddressCompact(), 0), nullptr);
}

TEST(XkArrayValue, CountBeyond32BitsFailsBeforeAnyAllocation)
{
    const XkDimensions huge = Dense({ 100000, 100000, 100000 });
    ASSERT_EQ(huge->CompactElementCount(), 0xFFFFFFFFu);
    EXPECT_THROW(XkArrayValue<XkReal>(*XkRealType::NativeBase(), huge), XkSystemException);
    EXPECT_THROW(XkRealType::NativeBase()->CreateValue(huge), XkSystemException);
}

TEST(XkArrayValue, ElementsAreReachedByKeysInStorageOrder)
{
    const XkDimensions list = Dense({ 2, 3, 4 });
    auto array = Array<XkReal>(*XkRealType::NativeBase(), list);
    ASSERT_EQ(array->Count(), 24);
    array->AssignElement(23u, XkReal(7.5));
    EXPECT_EQ(array->OffsetCompact(Tuple({ 1, 2, 3 })), 23);
    EXPECT_EQ(array->AddressCompact(Tuple({ 1, 2, 3 })), array->AddressCompact(23u));
    EXPECT_EQ(double((*array)[Tuple({ 1, 2, 3 })]->Real()), 7.5);
    EXPECT_EQ(double((*array)[23u]->Real()), 7.5);
    EXPECT_EQ(&(*array)[23u]->Type(), &array->Type());

    // A key outside its dimension's type addresses nothing.
    EXPECT_EQ(array->OffsetCompact(Tuple({ 2, 0, 0 })), -1);
    EXPECT_EQ(array->AddressCompact(Tuple({ 2, 0, 0 })), nullptr);
    EXPECT_TRUE((*array)[Tuple({ 2, 0, 0 })]->IsEmpty());
    EXPECT_FALSE(array->IsEmptyKeys(Tuple({ 2, 0, 0 })));

    EXPECT_EQ(array->AddressCompactEx(24), nullptr);
    EXPECT_EQ(array->AddressCompactEx(23), array->AddressCompact(23u));
    EXPECT_EQ(array->AddressCompactEnd(), static_cast<XkReal*>(array->AddressCompact()) + 24);
    EXPECT_EQ(array->DimensionCount(), 3);
    EXPECT_EQ(array->Dimension(1)->KeyCount(), 3);
    EXPECT_EQ(array->Dimension(3), nullptr);
    EXPECT_FALSE(array->IsSparse());
}

TEST(XkArrayValue, SparseArrayWithoutTuplesHoldsNothing)
{
    const XkConstPtr<XkType> keys = Positions(10);
    const XkDimensions list(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    auto array = Array<XkReal>(*XkRealType::NativeBase(), list);
    EXPECT_TRUE(array->IsSparse());
    EXPECT_EQ(array->Count(), 0);
    EXPECT_EQ(array->AddressCompactEx(), nullptr);
    EXPECT_TRUE(array->IsEmptyKeys(Tuple({ 3 })));
    const Context context;
    XkTokenlist tokens(context, false, false);
    array->ElementsAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), 0, 0);
    EXPECT_EQ(tokens.Count(), 0);
    array->Wipe();
    array->WipeGently();
    array->AssignIndefiniteGently();
    array->AssignZero();
    EXPECT_EQ(array->Count(), 0);
    EXPECT_TRUE(array->ValueElement(0)->IsEmpty());
}

TEST(XkArrayValue, SparseArrayAddressesStoredTuples)
{
    const XkConstPtr<XkType> keys = Positions(10);
    XkDimensions list(QVector<XkDimension> { XkDimension(*Positions(2)), XkDimension(*keys, nullptr, true) });
    int offset = -1;
    list.Unshared().AddUsedSparseKeys(Tuple({ 7 }), offset);
    list.Unshared().AddUsedSparseKeys(Tuple({ 3 }), offset);
    auto array = Array<XkInteger>(*XkIntegerType::NativeBase(), list);
    ASSERT_EQ(array->Count(), 4);
    array->AssignElement(unsigned(array->OffsetCompact(Tuple({ 1, 7 }))), XkInteger(17));
    EXPECT_EQ(array->OffsetCompact(Tuple({ 1, 7 })), 3);
    EXPECT_EQ(int((*array)[Tuple({ 1, 7 })]->Integer()), 17);
    EXPECT_TRUE(array->IsEmptyKeys(Tuple({ 1, 5 })));
    EXPECT_EQ(array->AddressCompact(Tuple({ 1, 5 })), nullptr);
}

TEST(XkArrayValue, PilingGathersContributionsByTheKindsRule)
{
    struct Case
    {
        const char* name;
        double element;
        double contribution;
        quint64 expected;
    };
    const double inf = XkReal::NativePlusInfinity;
    const Case cases[] = {
        { "five onto empty", XkReal::NativeEmpty, 5.0, std::bit_cast<quint64>(5.0) },
        { "empty onto five", 5.0, XkReal::NativeEmpty, std::bit_cast<quint64>(5.0) },
        { "plus infinity onto minus infinity", -inf, inf, c_IndefiniteReal },
        { "five onto indefinite", XkReal::NativeIndefinite, 5.0, c_IndefiniteReal },
        { "two onto three", 3.0, 2.0, std::bit_cast<quint64>(5.0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto array = Reals({ c.element });
        array->PileElement(0u, XkReal(c.contribution));
        EXPECT_EQ(BitsAt(*array, 0), c.expected);
        // A value is read as a real first, in the order x + element.
        auto fromValue = Reals({ c.element });
        fromValue->PileElement(0u, RealScalar(c.contribution));
        EXPECT_EQ(BitsAt(*fromValue, 0), c.expected);
    }

    auto integers = Array<XkInteger>(*XkIntegerType::NativeBase(), Dense({ 1 }));
    integers->PileElement(0u, XkInteger(4));
    integers->PileElement(0u, XkInteger(5));
    EXPECT_EQ(int(*integers->IntegerAt(integers->AddressCompact(), 0)), 9);

    auto logicals = Array<XkLogical>(*XkLogicalType::NativeBase(), Dense({ 1 }));
    logicals->PileElement(0u, XkLogical::False);
    logicals->PileElement(0u, XkLogical::True);
    logicals->PileElement(0u, XkLogical::False);
    EXPECT_EQ(int(*logicals->LogicalAt(logicals->AddressCompact(), 0)), 1);

    auto texts = Texts({ "a" });
    texts->PileElement(0u, QStringLiteral("b"));
    EXPECT_EQ(Joined(*texts), QStringLiteral("b"));

    auto errors = Array<XkError>(*XkErrorType::NativeBase(), Dense({ 1 }));
    errors->PileElement(0u, XkError(2));
    errors->PileElement(0u, XkError(7));
    EXPECT_EQ(int(*errors->ErrorAt(errors->AddressCompact(), 0)), 7);
}

TEST(XkArrayValue, ElementsOfAnotherKindAreIgnored)
{
    auto reals = Reals({ 1.0 });
    reals->AssignElement(0u, XkInteger(4));
    reals->PileElement(0u, XkLogical::True);
    EXPECT_EQ(double(*reals->RealAt(reals->AddressCompact(), 0)), 1.0);
    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), Dense({ 1 }));
    mixed->AssignElement(0u, XkReal(2.0));
    EXPECT_TRUE(mixed->MixedAt(mixed->AddressCompact(), 0)->IsNull());
    // A null value stands for the empty element.
    reals->AssignElement(0u, XkValue());
    EXPECT_EQ(BitsAt(*reals, 0), c_EmptyReal);
}

TEST(XkArrayValue, MixedElementsStoredByAssignmentArePrivate)
{
    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), Dense({ 2 }));
    const XkValue shared = RealScalar(3.0);
    mixed->AssignElement(0u, shared);
    mixed->PileElement(1u, shared);
    const XkValue* elements = mixed->MixedAt(mixed->AddressCompact(), 0);
    EXPECT_NE(elements[0].Get(), shared.Get());
    EXPECT_EQ(double(elements[0]->Real()), 3.0);
    EXPECT_EQ(elements[1].Get(), shared.Get());
}

TEST(XkArrayValue, SwapRotatesAStridedRun)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> before;
        int first, middle, last;
        const char* after;
    };
    const Case cases[] = {
        { "one to the end", { "e0", "e1", "e2", "e3" }, 0, 1, 4, "e1 e2 e3 e0" },
        { "one to the front", { "e0", "e1", "e2", "e3" }, 0, 3, 4, "e3 e0 e1 e2" },
        { "two past three", { "e0", "e1", "e2", "e3", "e4" }, 0, 2, 5, "e2 e3 e4 e0 e1" },
        { "and back", { "e2", "e3", "e4", "e0", "e1" }, 0, 3, 5, "e0 e1 e2 e3 e4" },
        { "empty block", { "e0", "e1", "e2", "e3" }, 2, 2, 4, "e0 e1 e2 e3" },
        { "inner run", { "e0", "e1", "e2", "e3", "e4", "e5" }, 1, 3, 6, "e0 e3 e4 e5 e1 e2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texts = Texts(c.before);
        texts->Swap(c.first, c.middle, c.last, 0, 1);
        EXPECT_EQ(Joined(*texts), QString::fromLatin1(c.after));
    }

    // Along the first of two dimensions of 2 and 3 keys: the last column.
    auto grid = Array<QString>(*XkStringType::NativeBase(), Dense({ 2, 3 }));
    for (unsigned i = 0; i < 6; ++i)
        grid->AssignElement(i, QStringLiteral("e%1").arg(i));
    grid->Swap(0, 1, 2, 2, 3);
    EXPECT_EQ(Joined(*grid), QStringLiteral("e0 e1 e5 e3 e4 e2"));
}

TEST(XkArrayValue, WholeArrayFills)
{
    struct Case
    {
        const char* name;
        std::function<void(XkValue::RValue&)> fill;
        quint64 real;
        int integer;
        int logical;
        bool textNull;
        bool textEmpty;
    };
    const Case cases[] = {
        { "wipe", [](XkValue::RValue& v) { v.Wipe(); }, c_EmptyReal, XkElementCode::Empty, XkElementCode::Empty, true,
            true },
        { "wipe gently", [](XkValue::RValue& v) { v.WipeGently(); }, c_EmptyReal, XkElementCode::Empty,
            XkElementCode::Empty, true, true },
        { "indefinite", [](XkValue::RValue& v) { v.AssignIndefiniteGently(); }, c_IndefiniteReal,
            XkElementCode::Indefinite, XkElementCode::Indefinite, false, true },
        { "zero", [](XkValue::RValue& v) { v.AssignZero(); }, 0, 0, 1, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reals = Reals({ 1.0, 2.0 });
        auto integers = Array<XkInteger>(*XkIntegerType::NativeBase(), Dense({ 2 }));
        integers->AssignElement(1u, XkInteger(5));
        auto logicals = Array<XkLogical>(*XkLogicalType::NativeBase(), Dense({ 2 }));
        logicals->AssignElement(1u, XkLogical::True);
        auto texts = Texts({ "a", "b" });
        c.fill(*reals);
        c.fill(*integers);
        c.fill(*logicals);
        c.fill(*texts);
        EXPECT_EQ(BitsAt(*reals, 1), c.real);
        EXPECT_EQ(int(*integers->IntegerAt(integers->AddressCompact(), 1)), c.integer);
        EXPECT_EQ(int(*logicals->LogicalAt(logicals->AddressCompact(), 1)), c.logical);
        const QString& text = *texts->StringAt(texts->AddressCompact(), 1);
        EXPECT_EQ(text.isNull(), c.textNull);
        EXPECT_EQ(text.isEmpty(), c.textEmpty);
    }
}

TEST(XkArrayValue, MixedFillsReachEveryPresentElement)
{
    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), Dense({ 2 }));
    mixed->AssignElement(0u, RealScalar(4.0));
    mixed->WipeGently();
    const XkValue* elements = mixed->MixedAt(mixed->AddressCompact(), 0);
    EXPECT_TRUE(elements[0]->IsEmpty());
    EXPECT_TRUE(elements[1].IsNull());
    mixed->Wipe();
    EXPECT_TRUE(elements[0].IsNull());

    // A piled element shares its value; a fill changes only the array's copy.
    const XkValue shared = RealScalar(2.0);
    mixed->PileElement(1u, shared);
    mixed->WipeGently();
    EXPECT_EQ(double(shared->Real()), 2.0);
    EXPECT_TRUE(elements[1]->IsEmpty());
}

TEST(XkArrayValue, UnsharedValueCopiesOnlyWhenShared)
{
    const XkValue single(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), Dense({ 1 })));
    EXPECT_EQ(single->UnsharedValue().Get(), single.Get());

    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), Dense({ 2 }));
    mixed->AssignElement(0u, RealScalar(1.0));
    const XkValue shared(mixed.Get()); // a second holder
    const XkValue copy = shared->UnsharedValue();
    ASSERT_NE(copy.Get(), shared.Get());
    auto* copied = dynamic_cast<XkArrayValue<XkValue>*>(copy.Get());
    ASSERT_NE(copied, nullptr);
    const XkValue& original = mixed->MixedAt(mixed->AddressCompact(), 0)[0];
    const XkValue& duplicate = copied->MixedAt(copied->AddressCompact(), 0)[0];
    EXPECT_NE(original.Get(), duplicate.Get());
    EXPECT_EQ(double(duplicate->Real()), 1.0);
    EXPECT_TRUE(copied->MixedAt(copied->AddressCompact(), 1)->IsNull());
    EXPECT_EQ(copied->Dimensions().Get(), mixed->Dimensions().Get());
}

TEST(XkArrayValue, AssignmentCopiesEveryElementOfTheSameStructure)
{
    auto target = Reals({ 0.0, 0.0, 0.0 });
    auto source = Reals({ 1.0, 2.0, 3.0 });
    target->AssignAssumingSameStructure(*source);
    EXPECT_EQ(double(*target->RealAt(target->AddressCompact(), 2)), 3.0);
    // Too few elements or another kind: nothing happens.
    auto shorter = Reals({ 9.0 });
    target->AssignAssumingSameStructure(*shorter);
    EXPECT_EQ(double(*target->RealAt(target->AddressCompact(), 0)), 1.0);
    target->AssignAssumingSameStructure(*Texts({ "a", "b", "c" }));
    EXPECT_EQ(double(*target->RealAt(target->AddressCompact(), 0)), 1.0);

    // Block operations of the kind handler.
    XkReal block[3] = { XkReal(1.0), XkReal(2.0), XkReal(3.0) };
    target->WipeElements(block, 1, 2);
    EXPECT_EQ(block[0].Bits(), std::bit_cast<quint64>(1.0));
    EXPECT_EQ(block[2].Bits(), c_EmptyReal);
    target->AssignIndefiniteElements(block, 0, 1);
    EXPECT_EQ(block[0].Bits(), c_IndefiniteReal);
    target->AssignElements(block, source->AddressCompact(), 0);
    EXPECT_EQ(block[0].Bits(), c_IndefiniteReal);
}

TEST(XkArrayValue, ElementVectorRoundTrip)
{
    auto source = Reals({ 1.0, 2.0 });
    const XkValueElementVector vector = source->ElementVector();
    ASSERT_EQ(vector.Count(), 2u);
    auto target = Reals({ 0.0, 0.0 });
    *target = vector;
    EXPECT_EQ(double(*target->RealAt(target->AddressCompact(), 1)), 2.0);
    EXPECT_EQ(double(target->ValueElement(1)->Real()), 2.0);
}

TEST(XkArrayValue, ValueAtHandsOutMixedValuesThemselves)
{
    auto mixed = Array<XkValue>(*XkMixedType::NativeBase(), Dense({ 2 }));
    const XkValue inner = XkMixedType::NativeBase()->CreateValue(RealScalar(1.0));
    XkValue* elements = mixed->MixedAt(mixed->AddressCompact(), 0);
    elements[0] = inner;
    EXPECT_EQ((*mixed)[0u].Get(), inner.Get());
    const XkValue empty = (*mixed)[1u];
    EXPECT_EQ(&empty->Type(), &mixed->Type());
    EXPECT_TRUE(empty->IsEmpty());
}

TEST(XkArrayValue, ElementsAsTokensSeparatesTheElements)
{
    const Context context;
    auto integers = Array<XkInteger>(*XkIntegerType::NativeBase(), Dense({ 3 }));
    for (unsigned i = 0; i < 3; ++i)
        integers->AssignElement(i, XkInteger(int(i) + 1));
    XkTokenlist one(context, false, false);
    integers->ElementsAsTokens(one, XkToken::WhiteSpaceAndAttrib::NoSpace(), 0, 1);
    EXPECT_EQ(one.Count(), 1);
    XkTokenlist three(context, false, false);
    integers->ElementsAsTokens(three, XkToken::WhiteSpaceAndAttrib::NoSpace(), 0, 3);
    EXPECT_EQ(three.PlainText(), QStringLiteral("1, 2, 3"));

    XkTokenlist literals(context, false, false);
    Texts({ "a" })->ElementsAsLiterals(literals, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkUnit());
    EXPECT_EQ(literals.Count(), 0);
}

TEST(XkArrayValue, AsSubsetTakesTheQualifyingElements)
{
    auto reals = Reals({ 1.0, XkReal::NativeEmpty, 2.0, XkReal::NativePlusInfinity });
    const XkConstPtr<XkType> realSubset = reals->AsSubset(Fixpoints);
    EXPECT_TRUE(realSubset->IsSubset());
    EXPECT_EQ(realSubset->Cardinality(), 2);
    auto texts = Texts({ "x", nullptr });
    EXPECT_EQ(texts->AsSubset(Fixpoints)->Cardinality(), 2);
}

TEST(XkArrayValue, ChangeDimensionsKeepsEveryElementInPlace)
{
    auto reals = Reals({ 1.0, 2.0, 3.0, 4.0 });
    const XkConstPtr<XkType> two = Positions(2);
    reals->ChangeDimensions(XkDimensions(QVector<XkDimension> { XkDimension(*two), XkDimension(*two) }));
    EXPECT_EQ(reals->DimensionCount(), 2);
    EXPECT_EQ(double((*reals)[Tuple({ 1, 0 })]->Real()), 3.0);
}

TEST(XkArrayValue, SizeEstimate)
{
    auto reals = Array<XkReal>(*XkRealType::NativeBase(), Dense({ 10 }));
    EXPECT_EQ(reals->Size(), XkRealType::NativeBase()->Size() + reals->Dimensions()->Size() + 32 + 80);
    auto texts = Texts({ "ab" });
    EXPECT_EQ(texts->Size(), XkStringType::NativeBase()->Size() + texts->Dimensions()->Size() + 32 + 8 + 4);
}
