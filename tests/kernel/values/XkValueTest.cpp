// Value handles and the shared representation: counts and unsharing, type
// and dimension changes, casts, sorted insertion, promotion to mixed,
// lookups and the behaviour every representation shares.
#include "kernel/values/XkValue.h"

#include "XkValueTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/values/XkScalarValue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// A dense index 1, 2, 3 ... of n positions.
XkConstPtr<XkType> Index(int n)
{
    return XkConstPtr<XkType>(
        new XkRealType(XkUnit::DefaultUnit(), 1.0, XkUnit::DefaultUnit(), XkInteger(n), Fixpoints));
}

XkValue RealArray(const XkType& index, std::initializer_list<double> elements)
{
    XkValue array = XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(index) }));
    auto* block = static_cast<XkReal*>(array->AddressCompact());
    for (double x : elements)
        *block++ = x;
    return array;
}

// A real array over one sparse dimension of the integers 0 to 9 holding the
// elements at the given keys, in key order.
XkValue SparseRealArray(std::initializer_list<std::pair<int, double>> entries)
{
    using namespace XkDimensionsTest;
    XkDimensions list(QVector<XkDimension> { XkDimension(*Positions(10), nullptr, true) });
    int offset = -1;
    for (const auto& entry : entries)
        list.Unshared().AddUsedSparseKeys(Tuple({ entry.first }), offset);
    XkValue array = XkRealType::NativeBase()->CreateValue(list);
    for (const auto& entry : entries)
        array->AssignElement(unsigned(array->OffsetCompact(Tuple({ entry.first }))), XkReal(entry.second));
    return array;
}
} // namespace

TEST(XkValueHandle, CopiesShareAndTheLastReleaseDeletes)
{
    XkValue a = XkTestReal(2.0);
    EXPECT_EQ(a->RefCount(), 1);
    {
        XkValue b = a;
        EXPECT_EQ(a->RefCount(), 2);
        const XkValue& self = b;
        b = self; // self-assignment keeps the count
        EXPECT_EQ(a->RefCount(), 2);
    }
    EXPECT_EQ(a->RefCount(), 1);
    XkValue null;
    EXPECT_TRUE(null.IsNull());
    QString text = QStringLiteral("x");
    null.GetValue(text);
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(null.Abs().IsNull());
    EXPECT_TRUE(null.MakeUnshared().IsNull());
    a.RemoveValue();
    EXPECT_TRUE(a.IsNull());
}

TEST(XkValueHandle, CountsStayExactWhenHandlesAreCopiedOnSeveralThreads)
{
    const XkValue shared = XkTestReal(1.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                XkValue copy = shared;
                XkValue second = copy;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->RefCount(), 1);
}

TEST(XkValueHandle, MakeUnsharedCopiesOnlyWhenShared)
{
    XkValue a = XkTestReal(2.0);
    XkValue::RValue* own = a.Get();
    a.MakeUnshared();
    EXPECT_EQ(a.Get(), own);
    XkValue b = a;
    b.MakeUnshared();
    EXPECT_NE(b.Get(), a.Get());
    *b = XkReal(5.0);
    EXPECT_EQ(double(a->Real()), 2.0);
    EXPECT_EQ(double(b->Real()), 5.0);
    EXPECT_EQ(&b->Type(), &a->Type());
}

TEST(XkValueHandle, AssigningANumberReplacesTheRepresentation)
{
    const XkValue old = XkTestInteger(4);
    XkValue value = old;
    value = 2.5;
    EXPECT_EQ(&value->Type(), XkRealType::NativeBase());
    EXPECT_EQ(double(value->Real()), 2.5);
    EXPECT_EQ(int(old->Integer()), 4);
}

TEST(XkValueHandle, AssignAssumingSameStructureTakesANullOtherAsEmpty)
{
    XkValue value = XkTestReal(3.0);
    value.AssignAssumingSameStructure(XkValue());
    EXPECT_TRUE(value->IsEmpty());
}

TEST(XkValueCast, OwnTypeKeepsTheRepresentation)
{
    const XkValue value = XkTestReal(1.0);
    bool copied = true;
    const XkValue cast = value->CastTo(value->Type(), copied);
    EXPECT_EQ(cast.Get(), value.Get());
    EXPECT_FALSE(copied);
}

TEST(XkValueCast, AnUnsharedValueIsRelabelled)
{
    XkTestUnits units;
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    XkValue value = XkTestReal(1.0);
    bool copied = true;
    const XkValue cast = value->CastTo(*metres, copied);
    // The handle and the result hold it now; it had no other holder.
    EXPECT_EQ(cast.Get(), value.Get());
    EXPECT_FALSE(copied);
    EXPECT_EQ(&value->Type(), metres.Get());
}

TEST(XkValueCast, ASharedValueIsCopied)
{
    XkTestUnits units;
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    const XkValue value = XkTestReal(1.0);
    const XkValue other = value;
    bool copied = false;
    const XkValue cast = value->CastTo(*metres, copied);
    EXPECT_NE(cast.Get(), value.Get());
    EXPECT_TRUE(copied);
    EXPECT_EQ(&cast->Type(), metres.Get());
    EXPECT_EQ(double(cast->Real()), 1.0);
    EXPECT_EQ(&value->Type(), XkRealType::NativeBase());
}

TEST(XkValueChangeType, SameFamilyNeverRewritesASharedConstant)
{
    XkTestUnits units;
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    XkValue zero = XkRealType::Zero();
    zero.ChangeType(*metres);
    EXPECT_EQ(&zero->Type(), metres.Get());
    EXPECT_EQ(&XkRealType::Zero()->Type(), XkRealType::NativeBase());
    XkValue divZero = XkErrorType::DivZeroValue();
    const XkConstPtr<XkType> someErrors = XkErrorType::NativeBase()->CreateSubset();
    divZero.ChangeType(*someErrors);
    EXPECT_EQ(&divZero->Type(), someErrors.Get());
    EXPECT_EQ(&XkErrorType::DivZeroValue()->Type(), XkErrorType::NativeBase());
    EXPECT_EQ(int(XkErrorType::DivZeroValue()->Error()), int(XkError::DivZero));
}

TEST(XkValueChangeType, ARealKeepsTheNumberAsWrittenInItsUnit)
{
    XkTestUnits units;
    const XkConstPtr<XkType> kilometres = XkTestRealType(units.kilometre);
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    XkValue distance = XkTestReal(2500.0, *kilometres); // 2.5 km
    distance.ChangeType(*metres);
    EXPECT_EQ(double(distance->Real()), 2.5); // now 2.5 m
    XkValue empty = XkTestReal(XkReal::NativeEmpty, *kilometres);
    empty.ChangeType(*metres);
    EXPECT_TRUE(empty->IsEmpty());
}

TEST(XkValueChangeType, AnotherFamilyGivesTheNewTypesEmptyScalar)
{
    XkValue value = XkTestReal(2.0);
    value.ChangeType(*XkStringType::NativeBase());
    EXPECT_EQ(&value->Type(), XkStringType::NativeBase());
    EXPECT_TRUE(value->IsEmpty());
}

TEST(XkValueDimensions, AnArrayOverDimensionsStartsEmpty)
{
    const XkConstPtr<XkType> index = Index(3);
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*index), XkDimension(*index) });
    const XkValue array = XkRealType::NativeBase()->CreateValue(dimensions);
    EXPECT_EQ(array->DimensionCount(), 2);
    EXPECT_EQ(array->CompactElementCount(), 9);
    for (unsigned int i = 0; i < 9; ++i)
        EXPECT_TRUE(array->EmptyElement(i)) << i;
    // An array counts as empty only when it has no elements at all.
    EXPECT_FALSE(array->IsEmpty());
    EXPECT_EQ(XkRealType::NativeBase()->CreateValue(XkDimensions())->DimensionCount(), 0);
    EXPECT_EQ(XkTestReal(1.0)->Dimensions().Count(), 0);
}

TEST(XkValueDimensions, ChangingBetweenScalarAndArrayCopiesTheFirstElement)
{
    const XkConstPtr<XkType> index = Index(3);
    const XkDimensions three(QVector<XkDimension> { XkDimension(*index) });
    XkValue value = XkTestReal(7.0);
    value.ChangeDimensions(three);
    ASSERT_EQ(value->DimensionCount(), 1);
    const auto* block = static_cast<const XkReal*>(std::as_const(*value).AddressCompact());
    EXPECT_EQ(double(block[0]), 7.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(block[1]));
    XkValue array = RealArray(*index, { 4.0, 5.0, 6.0 });
    array.ChangeDimensions(XkDimensions());
    EXPECT_EQ(array->DimensionCount(), 0);
    EXPECT_EQ(double(array->Real()), 4.0);
}

TEST(XkValueOrder, SortedInsertionKeepsOneOfEachValue)
{
    QList<XkValue> list;
    XkValue::InsertSorted(list, XkTestReal(2.0));
    for (double x : { 3.0, 1.0, 2.0, 1.0, 3.0, 9.0 })
        XkValue::InsertSorted(list, XkTestReal(x));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(double(list.at(0)->Real()), 1.0);
    EXPECT_EQ(double(list.at(2)->Real()), 3.0);
    EXPECT_EQ(double(list.at(3)->Real()), 9.0);
}

TEST(XkValueMixed, PromotionWrapsEveryElementAsAScalar)
{
    const XkConstPtr<XkType> index = Index(2);
    const XkValue array = RealArray(*index, { 1.5, 2.5 });
    const XkValue mixed = array->PromoteToMixed();
    ASSERT_EQ(mixed->DimensionCount(), 1);
    const auto* elements = static_cast<const XkValue*>(std::as_const(*mixed).AddressCompact());
    EXPECT_EQ(double(elements[1]->Real()), 2.5);
    EXPECT_EQ(&elements[1]->Type(), XkRealType::NativeBase());
    EXPECT_EQ(mixed->PromoteToMixed().Get(), mixed.Get());
    const XkValue scalar = XkTestInteger(3)->PromoteToMixed();
    EXPECT_TRUE(scalar->IsMixed());
    EXPECT_EQ(int(scalar->Specific()->Integer()), 3);
}

TEST(XkValueLookup, MatchExactGivesTheKeyOrAnEmptyKey)
{
    const XkConstPtr<XkType> index = Index(3);
    const XkValue array = RealArray(*index, { 10.0, 20.0, 30.0 });
    const XkValue found = array->MatchExact(XkTestReal(20.0));
    EXPECT_EQ(double(found->Real()), 2.0);
    const XkValue missing = array->MatchExact(XkTestReal(25.0));
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_EQ(missing->Type().Family(), RealFamily);
}

TEST(XkValueLookup, ASparseValueAnswersWithItsUsedKeys)
{
    // Keys 3 and 7 of the integers 0 to 9 in use, elements ascending or
    // descending.
    const XkValue ascending = SparseRealArray({ { 3, 30.0 }, { 7, 70.0 } });
    const XkValue descending = SparseRealArray({ { 3, 70.0 }, { 7, 30.0 } });
    struct Case
    {
        const char* name;
        const XkValue& array;
        XkValue (XkValue::RValue::*lookup)(const XkValue&) const;
        double x;
        int key; // -1: not found
    };
    const Case cases[] = {
        { "exact, present", ascending, &XkValue::RValue::MatchExact, 70.0, 7 },
        { "exact, absent", ascending, &XkValue::RValue::MatchExact, 50.0, -1 },
        { "lower ascending", ascending, &XkValue::RValue::MatchLowerAscending, 50.0, 3 },
        { "lower ascending, below all", ascending, &XkValue::RValue::MatchLowerAscending, 10.0, -1 },
        { "upper descending", descending, &XkValue::RValue::MatchUpperDescending, 50.0, 3 },
        { "upper descending, above all", descending, &XkValue::RValue::MatchUpperDescending, 90.0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XkValue key = ((*c.array).*c.lookup)(XkTestReal(c.x));
        ASSERT_FALSE(key.IsNull());
        EXPECT_EQ(key->Type().Family(), IntegerFamily);
        if (c.key < 0)
            EXPECT_TRUE(key->IsEmpty());
        else
            EXPECT_EQ(int(key->Integer()), c.key);
    }
}

TEST(XkValueStructure, SparseValuesCompareTheirUsedKeys)
{
    const XkValue a = SparseRealArray({ { 3, 1.0 }, { 7, 2.0 } });
    const XkValue sameKeys = SparseRealArray({ { 3, 5.0 }, { 7, 6.0 } });
    const XkValue otherKeys = SparseRealArray({ { 3, 5.0 }, { 8, 6.0 } });
    EXPECT_TRUE(a->SameStructure(*sameKeys));
    EXPECT_FALSE(a->SameStructure(*otherKeys));

    // Only a value of the same structure is taken over.
    XkValue target = SparseRealArray({ { 3, 0.0 }, { 7, 0.0 } });
    EXPECT_FALSE(target->AssignIfSameStructure(*otherKeys));
    EXPECT_EQ(double((*target)[0u]->Real()), 0.0);
    EXPECT_TRUE(target->AssignIfSameStructure(*sameKeys));
    EXPECT_EQ(double((*target)[1u]->Real()), 6.0);
}

TEST(XkValueStructure, OnlyADenseStageDimensionStagesAValue)
{
    using namespace XkDimensionsTest;
    const XkConstPtr<XkType> stages = Positions(3)->AsLockedStages();
    const XkValue dense
        = XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*stages) }));
    const XkValue sparse = XkRealType::NativeBase()->CreateValue(
        XkDimensions(QVector<XkDimension> { XkDimension(*stages, nullptr, true) }));
    EXPECT_TRUE(dense->IsStaged());
    EXPECT_FALSE(sparse->IsStaged());
    EXPECT_FALSE(XkTestReal(1.0)->IsStaged());
}

TEST(XkValueDefaults, UnsupportedConversionsAnswerTheirDefaults)
{
    const XkConstPtr<XkType> index = Index(2);
    const XkValue array = RealArray(*index, { 1.0, 2.0 });
    EXPECT_EQ(int(array->Integer()), 0);
    EXPECT_EQ(double(array->Real()), 0.0);
    EXPECT_EQ(int(array->Logical()), XkElementCode::Indefinite);
    EXPECT_EQ(int(array->Enumeration()), XkElementCode::Indefinite);
    EXPECT_EQ(int(array->Error()), XkElementCode::Indefinite);
    EXPECT_EQ(array->String(), QString());
    try {
        array->ValueElement();
        FAIL() << "an array has no single element";
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Function ValueElement should never be called")));
    }
}

TEST(XkValueDefaults, AbsOfAKindWithoutMagnitudeIsAnError)
{
    const XkValue text = XkTestText(QStringLiteral("a"))->Abs();
    EXPECT_EQ(text->Type().Family(), ErrorFamily);
    EXPECT_EQ(int(text->Error()), XkElementCode::Indefinite);
    EXPECT_EQ(int(XkTestText(QString())->Abs()->Error()), XkElementCode::Empty);
    const XkValue mixed = XkTestInteger(1)->Mixed();
    EXPECT_TRUE(mixed->IsMixed());
    EXPECT_EQ(&mixed->Type(), XkMixedType::NativeBase());
}

TEST(XkValueDefaults, ErrorsBeforeTextsGiveQuestionMarks)
{
    const XkError errors[] = { XkError::Empty, XkError::DivZero };
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("b") };
    QString result[2];
    XkValue::RValue::Add(errors, texts, result, 2);
    EXPECT_EQ(result[0], QStringLiteral("a"));
    EXPECT_EQ(result[1], QStringLiteral("?b"));
    XkValue::RValue::Add(XkError(XkError::TypeError), texts, result, 2);
    EXPECT_EQ(result[0], QStringLiteral("?a"));
    XkValue::RValue::Add(errors, QStringLiteral("c"), result, 2);
    EXPECT_EQ(result[1], QStringLiteral("?c"));
}
