// The answers that every type class gives to the common type queries: the
// scalar classes side by side, and the limits, levels and conversions of
// lists and list subranges.
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkUnit.h"

#include <gtest/gtest.h>

namespace {
XkUnit TypeAnswersStep(double length)
{
    return XkUnit::DefaultUnit().DeriveNormalUnit(length);
}

XkConstPtr<XkType> TypeAnswersIntegers(int first, int step, int count, XkTypeCategory category = Fixpoints)
{
    const XkInteger last = XkInteger::Add(first, XkInteger::Mul(step, count - 1));
    return new XkIntegerType(first, last, step, count, category);
}

XkConstPtr<XkType> TypeAnswersReals(double first, double step, int count, XkTypeCategory category)
{
    return new XkRealType(XkUnit::DefaultUnit(), first, TypeAnswersStep(step), XkInteger(count), category);
}
} // namespace

TEST(XkTypeAnswersTest, ScalarClassesAnswerTheCommonQueries)
{
    const XkType& integer = *XkIntegerType::NativeBase();
    const XkType& real = *XkRealType::NativeBase();
    const XkType& text = *XkStringType::NativeBase();
    const XkType& logical = *XkLogicalType::NativeBase();
    const XkType& mixed = *XkMixedType::NativeBase();
    const struct
    {
        const char* name;
        const XkType& type;
        int family;
        bool countable, continuous, hasOrdinals, hasLowerLimit, hasMin, numerical, equidistant, literals;
    } cases[] = {
        { "integer", integer, IntegerFamily, false, false, false, false, true, true, true, true },
        { "real", real, RealFamily, false, true, false, false, true, true, false, true },
        { "text", text, StringFamily, false, false, false, false, false, false, false, false },
        { "logical", logical, LogicalFamily, true, false, true, true, true, false, true, true },
        { "mixed", mixed, MixedFamily, false, false, false, false, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type.Family(), c.family);
        EXPECT_EQ(c.type.Countable(), c.countable);
        EXPECT_EQ(c.type.Continuous(), c.continuous);
        EXPECT_EQ(c.type.HasOrdinals(), c.hasOrdinals);
        EXPECT_EQ(c.type.HasLowerLimit(), c.hasLowerLimit);
        EXPECT_EQ(c.type.HasUpperLimit(), c.hasLowerLimit);
        EXPECT_EQ(c.type.HasMin(), c.hasMin);
        EXPECT_EQ(c.type.HasMax(), c.hasMin);
        EXPECT_EQ(c.type.Numerical(), c.numerical);
        if (c.family != RealFamily) {
            EXPECT_EQ(c.type.EquidistantSteps(), c.equidistant);
        }
        EXPECT_EQ(c.type.SupportsLiterals(), c.literals);
        // Every scalar type is its own level 0 and has no deeper level.
        EXPECT_EQ(c.type.CreateLevel(0).Get(), &c.type);
        EXPECT_EQ(c.type.CreateLevel(1).Get(), nullptr);
        // The element kind's own cast gives the type itself.
        const XkType* own = c.family == IntegerFamily ? static_cast<const XkType*>(c.type.CastToInteger())
            : c.family == RealFamily                  ? c.type.CastToReal()
            : c.family == StringFamily                ? c.type.CastToString()
            : c.family == LogicalFamily               ? c.type.CastToLogical()
                                                      : &c.type;
        EXPECT_EQ(own, &c.type);
        // Texts, logicals and mixed convert only from a type of the same base.
        if (c.family == StringFamily || c.family == LogicalFamily || c.family == MixedFamily) {
            EXPECT_EQ(c.type.TryStaticConvert(c.type).Get(), &c.type);
            EXPECT_EQ(c.type.TryStaticConvert(&c.type == &text ? logical : text).Get(), nullptr);
            EXPECT_EQ(
                XkReal::IsIndefiniteCoded(double(c.type.RealOrdinalEx(XkValue(), 0, 0))), c.family != LogicalFamily);
        }
        // The default answers held by the base class.
        EXPECT_EQ(c.type.WithTrimmedUnit().Get(), &c.type);
        EXPECT_EQ(c.type.HasNormalTermlessIdentityUnit(), c.type.HasNormalFactorlessIdentityUnit());
    }
    EXPECT_EQ(text.Cardinality(), 0);
    EXPECT_EQ(logical.Cardinality(), 3);
    EXPECT_FALSE(logical.Compatible(text));
    EXPECT_TRUE(logical.Compatible(logical));
}

TEST(XkTypeAnswersTest, LogicalTypeHasFalseTrueAndIndefinite)
{
    const XkType& logical = *XkLogicalType::NativeBase();
    EXPECT_EQ(int(logical.LogicalAt(0)), int(XkLogical::False));
    EXPECT_EQ(int(logical.LogicalAt(1)), int(XkLogical::True));
    EXPECT_EQ(int(logical.LogicalAt(2)), int(XkLogical::Indefinite));
    EXPECT_FALSE(logical.StepIs(XkValue()));
}

TEST(XkTypeAnswersTest, IntegerGridsAreStandardVectorsOnlyFromOneInStepsOfOne)
{
    const struct
    {
        int first, step;
        bool standard;
    } cases[] = { { 1, 1, true }, { 0, 1, false }, { 1, 2, false }, { -1, 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " step " << c.step);
        const XkConstPtr<XkType> type = TypeAnswersIntegers(c.first, c.step, 5);
        EXPECT_EQ(type->IsStandardVector(), c.standard);
        EXPECT_TRUE(type->IsSubrange());
        EXPECT_TRUE(type->HasOrdinals());
        EXPECT_EQ(type->PointCardinality(), 5);
        EXPECT_EQ(int(type->IntegerAt(2)), c.first + 2 * c.step);
        EXPECT_TRUE(type->StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(c.step))));
        EXPECT_FALSE(type->StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(c.step + 1))));
    }
}

TEST(XkTypeAnswersTest, IntegerTypeWithoutLowerBoundHasNoOrdinals)
{
    for (int step : { 1, 2 }) {
        const XkConstPtr<XkType> type(new XkIntegerType(
            XkInteger::MinusInfinity, XkInteger(10), XkInteger(step), XkInteger::PlusInfinity, Fixpoints));
        EXPECT_FALSE(type->HasOrdinals()) << step;
        EXPECT_FALSE(type->HasLowerLimit()) << step;
        EXPECT_TRUE(type->HasUpperLimit()) << step;
    }
    // The points are saturating: far beyond the limit the element stays at
    // plus infinity.
    const XkConstPtr<XkType> grid = TypeAnswersIntegers(2000000000, 1000000000, 3);
    EXPECT_EQ(int(grid->IntegerAt(2)), int(XkInteger::PlusInfinity));
}

TEST(XkTypeAnswersTest, RealTypeWithIntervalsHasOneElementFewerThanItsPoints)
{
    for (XkTypeCategory category : { Intervals, Stages, LockedStages }) {
        EXPECT_EQ(TypeAnswersReals(0.0, 1.0, 5, category)->Cardinality(), 4) << category;
        EXPECT_EQ(TypeAnswersIntegers(0, 1, 5, category)->PointCardinality(), 5) << category;
    }
    // Without a step length there are no ordinals.
    const XkConstPtr<XkType> continuous(
        new XkRealType(XkUnit::DefaultUnit(), 0.0, XkUnit::ContinuousUnit(), XkInteger(4), Fixpoints));
    EXPECT_FALSE(continuous->HasOrdinals());
    EXPECT_TRUE(continuous->HasLowerLimit());
    const XkConstPtr<XkType> points = TypeAnswersReals(0.0, 1.0, 5, Fixpoints);
    const XkConstPtr<XkType> intervals = TypeAnswersReals(0.0, 1.0, 5, Intervals);
    EXPECT_EQ(points->Cardinality(), 5);
    EXPECT_EQ(intervals->Cardinality(), 4);
    EXPECT_EQ(points->PointCardinality(), 5);
    EXPECT_EQ(intervals->PointCardinality(), 5);
    EXPECT_FALSE(points->IsInterval());
    EXPECT_TRUE(intervals->IsInterval());
    EXPECT_TRUE(intervals->HasOrdinals());
    EXPECT_TRUE(intervals->IsSubrange());
    EXPECT_DOUBLE_EQ(double(intervals->RealAt(3)), 3.0);
    // The plain real type has no points and no ordinals.
    EXPECT_FALSE(XkRealType::NativeBase()->IsSubrange());
}

TEST(XkTypeAnswersTest, ListsHaveLimitsOnlyWithElements)
{
    XkListTestModel empty;
    EXPECT_FALSE(empty.list->HasLowerLimit());
    EXPECT_FALSE(empty.list->HasUpperLimit());
    EXPECT_FALSE(empty.list->HasMin());
    EXPECT_FALSE(empty.list->HasMax());
    EXPECT_EQ(empty.list->Cardinality(), 0);
    EXPECT_EQ(empty.list->ElementPtrAt(0), nullptr);

    XkListTestModel three(QStringLiteral("a b c"));
    const XkListType& list = *three.list;
    EXPECT_TRUE(list.HasLowerLimit());
    EXPECT_TRUE(list.HasMax());
    EXPECT_EQ(list.Family(), EnumerationFamily);
    EXPECT_EQ(list.Base(), &list);
    EXPECT_TRUE(list.IsBaseList());
    EXPECT_EQ(list.ElementPtrAt(2), three.Find(QStringLiteral("c")));
    EXPECT_EQ(list.ElementPtrAt(3), nullptr);
    EXPECT_EQ(list.ElementPtrAt(-1), nullptr);
    EXPECT_EQ(int(list.EnumerationAt(1)), 1);
    EXPECT_EQ(list.AsNormal().Get(), XkIntegerType::NativeBase());
    EXPECT_EQ(list.CastToList(), &list);
    EXPECT_TRUE(list.StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(1))));
    EXPECT_FALSE(list.StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(2))));
    EXPECT_EQ(list.TryStaticConvert(list).Get(), &list);
    EXPECT_EQ(list.TryStaticConvert(*empty.list).Get(), nullptr);
    EXPECT_DOUBLE_EQ(double(list.RealOrdinalEx(three.Value(2), 0, 3)), 2.0);
    // An element list starts empty again with the same left-hand side.
    const XkPtr<XkListType> fresh = list.Create();
    ASSERT_NE(fresh.Get(), nullptr);
    EXPECT_EQ(fresh->Cardinality(), 0);
    EXPECT_TRUE(fresh->IsElementList());
    EXPECT_EQ(fresh->ToplevelLeftHandSide(), three.top);
    XkListTestModel objects(QStringLiteral("a"), true);
    EXPECT_TRUE(objects.list->Create()->IsObjectList());
}

TEST(XkTypeAnswersTest, SubrangesHaveLimitsOnlyWithElements)
{
    XkListTestModel model(QStringLiteral("a b c d"));
    const XkListSubrangeType empty(*model.list, 2, 0, nullptr);
    EXPECT_FALSE(empty.HasLowerLimit());
    EXPECT_FALSE(empty.HasUpperLimit());
    EXPECT_FALSE(empty.HasMin());
    EXPECT_FALSE(empty.HasMax());
    EXPECT_TRUE(empty.IsListSubrange(2, 1));
    EXPECT_FALSE(empty.IsListSubrange(2, 2));

    const XkConstPtr<XkType> run(new XkListSubrangeType(*model.list, 1, 2, model.top));
    EXPECT_TRUE(run->HasLowerLimit());
    EXPECT_TRUE(run->HasMax());
    EXPECT_TRUE(run->HasOrdinals());
    EXPECT_TRUE(run->Constrained());
    EXPECT_TRUE(run->IsSubrange());
    EXPECT_FALSE(run->IsBaseList());
    EXPECT_TRUE(run->IsListSubrange(1, 2));
    EXPECT_FALSE(run->IsListSubrange(1, 3));
    EXPECT_FALSE(run->IsListSubrange(0, 1));
    EXPECT_EQ(run->Superset(), model.list.Get());
    EXPECT_EQ(run->Unconstrained(), model.list.Get());
    EXPECT_EQ(run->AsNormal().Get(), XkIntegerType::NativeBase());
    EXPECT_EQ(run->TryStaticConvert(*model.list).Get(), run.Get());
    EXPECT_TRUE(run->StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(1))));
    EXPECT_EQ(run->LeftHandSidePtr(), model.top);
}

TEST(XkTypeAnswersTest, ElementListLevelsEndWithTheListItself)
{
    XkListTestModel flat(QStringLiteral("a b"));
    flat.list->BuildListHierarchy();
    EXPECT_FALSE(flat.list->Hierarchical());
    EXPECT_EQ(flat.list->CreateLevel(0).Get(), flat.list.Get());
    EXPECT_EQ(flat.list->CreateLevel(1).Get(), nullptr);

    XkListTestModel grouped(QStringLiteral("a G[p q] z"));
    grouped.list->BuildListHierarchy();
    ASSERT_TRUE(grouped.list->Hierarchical());
    const XkConstPtr<XkType> groups = grouped.list->CreateLevel(0);
    ASSERT_NE(groups.Get(), nullptr);
    EXPECT_TRUE(groups->IsLevelInList());
    EXPECT_FALSE(groups->Hierarchical());
    EXPECT_EQ(groups->Levels(), 1);
    EXPECT_EQ(grouped.list->CreateLevel(1).Get(), grouped.list.Get());
    EXPECT_EQ(grouped.list->CreateLevel(2).Get(), nullptr);
}

TEST(XkTypeAnswersTest, SubsetKeepsItsPointsAndAsksItsSuperset)
{
    XkListTestModel model(QStringLiteral("a b c d"));
    const XkConstPtr<XkType> subset(new XkSubsetType<XkEnumeration>(
        *model.list, QVector<XkEnumeration> { XkEnumeration(1), XkEnumeration(3) }, OwnCategory, model.top));
    EXPECT_EQ(subset->TypeCategory(), Fixpoints);
    EXPECT_EQ(subset->Superset(), model.list.Get());
    EXPECT_EQ(subset->LeftHandSidePtr(), model.top);
    EXPECT_EQ(subset->HasMin(), subset->HasLowerLimit());
    EXPECT_DOUBLE_EQ(double(subset->RealOrdinalEx(model.Value(3), 0, 2)), 1.0);
}
