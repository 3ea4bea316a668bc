// The type interface: refused defaults, shared relations, ordinal lookup and
// the text forms shared by every type.
#include "kernel/types/XkType.h"

#include "XkTypeTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {
QString TypeCallMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const XkSystemException& exception) {
        return exception.Message();
    }
    return QString();
}

bool TypeIsEmptyReal(XkReal x)
{
    return XkReal::IsEmptyCoded(x);
}

XkConstPtr<XkType> TypeGrid(double first, double last, double step, XkTypeCategory category = Fixpoints)
{
    return new XkRealType(XkUnit::DefaultUnit(), first, last, XkUnit::DefaultUnit().DeriveNormalUnit(step), category);
}
} // namespace

TEST(XkTypeRefusals, RealAtOfATypeWithoutRealsIsAnInvalidCall)
{
    FakeType type({ 1, 2 });
    const XkType& asType = type;
    const QString message = TypeCallMessage([&] { asType.RealAt(0); });
    EXPECT_TRUE(message.contains(QStringLiteral("Function RealAt should never be called"))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("System error"))) << message.toStdString();
}

TEST(XkTypeRefusals, EachRefusedSlotNamesItself)
{
    FakeType type({ 1, 2 });
    const XkType& t = type;
    XkType& mutableType = type;
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    XkInteger integer;
    const Case cases[] = {
        { "IntegerAt", [&] { t.IntegerAt(0); } },
        { "CastToListSubset", [&] { t.CastToListSubset(); } },
        { "AncestorPtr", [&] { t.AncestorPtr(); } },
        { "ElementPtrAt", [&] { t.ElementPtrAt(0); } },
        { "CreateEmptyElement", [&] { t.CreateEmptyElement(); } },
        { "XkType::ValueAt(XkInteger)", [&] { t.ValueAt(0, integer); } },
        { "XkType::EndValueAt(XkInteger)", [&] { t.EndValueAt(0, integer); } },
        { "XkType::OrdinalLowerBound(XkValueElement)", [&] { t.OrdinalLowerBound(XkValueElement()); } },
        { "XkType::Insert(XkValue)", [&] { mutableType.Insert(XkValue()); } },
        { "XkType::Contains(QString)", [&] { t.Contains(QStringLiteral("a")); } },
    };
    for (const Case& c : cases) {
        const QString expected = QStringLiteral("Function %1 should never be called").arg(QLatin1String(c.name));
        EXPECT_TRUE(TypeCallMessage(c.call).contains(expected)) << c.name;
    }
}

TEST(XkTypeDefaults, ShapeAndElementAccessDefaults)
{
    FakeType type({ 10, 20, 30, 40 });
    const XkType& t = type;
    EXPECT_EQ(t.Size(), 16);
    EXPECT_EQ(t.TypeCategory(), Fixpoints);
    EXPECT_FALSE(t.IsInterval());
    EXPECT_EQ(t.PointCardinality(), 4);
    EXPECT_EQ(t.Toplevel(), &t);
    EXPECT_EQ(t.Levels(), 0);
    EXPECT_TRUE(t.GrowHead(1).IsNull());
    EXPECT_TRUE(t.Append(t).IsNull());
    EXPECT_EQ(t.AsIntervals().Get(), &t);
    XkModel model;
    EXPECT_EQ(t.IntervalNaming(model), PointNaming);
    // The defaults ignore the lookup option and truncate toward zero.
    EXPECT_EQ(double(t.ValueAt(2.7, LookupInterpolate)->Real()), 30);
    EXPECT_EQ(double(t.EndValueAt(1)->Real()), 20);
    EXPECT_EQ(double(t.MidValueAt(1)->Real()), 20);
    EXPECT_EQ(double(t.StepAt(1)->Real()), 10);
}

// ---- Fractional position to ordinal ------------------------------------

struct OrdinalCase
{
    const char* name;
    double position;
    int count;
    int option;
    double expected; // NaN: the empty real
};

class RealOrdinalHelperTest : public testing::TestWithParam<OrdinalCase>
{
};

TEST_P(RealOrdinalHelperTest, MapsPositionUnderOption)
{
    const OrdinalCase& c = GetParam();
    const XkReal result = XkType::RealOrdinalHelper(c.position, c.count, c.option);
    if (std::isnan(c.expected))
        EXPECT_TRUE(TypeIsEmptyReal(result)) << double(result);
    else
        EXPECT_DOUBLE_EQ(double(result), c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkType, RealOrdinalHelperTest,
    testing::Values(OrdinalCase { "ExactNearWhole", 2.0000004, 5, 0, 2 },
        OrdinalCase { "ExactBetween", 2.5, 5, 0, NAN }, OrdinalCase { "Lower", 2.5, 5, 2, 2 },
        OrdinalCase { "Upper", 2.5, 5, 3, 3 }, OrdinalCase { "Interpolate", 2.5, 5, 1, 2.5 },
        OrdinalCase { "AboveClamp", 4.5, 5, 0x80, 4 }, OrdinalCase { "AboveExtrapolate", 4.5, 5, 0x40, 4.5 },
        OrdinalCase { "AboveNone", 4.5, 5, 0, NAN }, OrdinalCase { "AboveLower", 4.5, 5, 2, 4 },
        OrdinalCase { "AboveRefused", 4.5, 5, 0xC0, NAN }, OrdinalCase { "BelowClamp", -0.5, 5, 0x20, 0 },
        OrdinalCase { "BelowExtrapolate", -0.5, 5, 0x10, -0.5 }, OrdinalCase { "BelowUpper", -0.5, 5, 3, 0 },
        OrdinalCase { "BelowNone", -0.5, 5, 0, NAN }, OrdinalCase { "TinyNegativeInside", -0.0000005, 5, 0, 0 },
        OrdinalCase { "NoElementsLower", 1.0, 0, 2, NAN }, OrdinalCase { "NoElementsClamped", 1.0, 0, 0xA0, NAN },
        OrdinalCase { "EmptyPositionAfterLast", XkReal::NativeEmpty, 5, 0x80, 4 }),
    [](const testing::TestParamInfo<OrdinalCase>& info) { return std::string(info.param.name); });

// ---- Shared relations --------------------------------------------------

TEST(XkTypeEquality, SameElementsEqualUnlessSubsetnessDiffers)
{
    FakeType base({});
    FakeType a({ 1, 2, 3 }, { .base = &base });
    FakeType b({ 1, 2, 3 }, { .base = &base });
    FakeType subset({ 1, 2, 3 }, { .subset = true, .base = &base });
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == subset);
    EXPECT_TRUE(a.HasSameElements(subset));
    FakeType other({ 1, 2, 4 }, { .subset = true, .base = &base });
    EXPECT_FALSE(a.HasSameElements(other));
}

TEST(XkTypeOrder, FamilyThenSubsetnessDecide)
{
    FakeType base({});
    FakeType real({ 1 }, { .base = &base });
    FakeType realSubset({ 0 }, { .subset = true, .base = &base });
    FakeType error({ 1 }, { .family = ErrorFamily });
    EXPECT_TRUE(error < real);
    EXPECT_FALSE(real < error);
    EXPECT_TRUE(real < realSubset);
    EXPECT_FALSE(realSubset < real);
}

TEST(XkTypeSubset, EmptyTypeIsSubsetOfEveryTypeOfTheSameBase)
{
    FakeType base({});
    FakeType empty({}, { .subset = true, .base = &base });
    FakeType some({ 1, 2 }, { .base = &base });
    FakeType foreign({ 1, 2 });
    EXPECT_TRUE(empty.IsSubset(some));
    EXPECT_FALSE(empty.IsSubset(foreign));
    // An empty type is a compact subset when exactly one of the two is a
    // subset; a non-empty type never is one of an empty type.
    EXPECT_TRUE(empty.IsCompactSubset(some));
    FakeType none({}, { .base = &base });
    FakeType one({ 1 }, { .subset = true, .base = &base });
    EXPECT_FALSE(one.IsCompactSubset(none));
}

TEST(XkTypeSubset, ElementsAreTestedFromBothEndsTowardsTheMiddle)
{
    FakeType base({});
    FakeType superset({ 1, 2, 3, 4, 5, 6 }, { .base = &base });
    FakeType subset({ 1, 2, 3, 4, 5 }, { .subset = true, .base = &base });
    EXPECT_TRUE(subset.IsSubset(superset));
    EXPECT_EQ(superset.m_Asked, (QVector<double> { 1, 5, 2, 4, 3 }));

    FakeType overshooting({ 1, 2, 3, 4, 7 }, { .subset = true, .base = &base });
    superset.m_Asked.clear();
    EXPECT_FALSE(overshooting.IsSubset(superset));
    // Rejected on the bounds already: no element was asked.
    EXPECT_TRUE(superset.m_Asked.isEmpty());
}

TEST(XkTypeSubset, ContinuousSupersetIsDecidedOnItsBounds)
{
    FakeType base({});
    FakeType continuous({ 0, 10 }, { .continuous = true, .base = &base });
    FakeType inside({ 1, 5, 9 }, { .subset = true, .base = &base });
    FakeType beyond({ 1, 5, 11 }, { .subset = true, .base = &base });
    EXPECT_TRUE(inside.IsSubset(continuous));
    EXPECT_TRUE(continuous.m_Asked.isEmpty());
    EXPECT_FALSE(beyond.IsSubset(continuous));
}

TEST(XkTypeSubset, CompactSubsetIsAContiguousRunInOrder)
{
    FakeType base({});
    FakeType whole({ 1, 2, 3, 4, 5 }, { .base = &base });
    FakeType run({ 2, 3, 4 }, { .subset = true, .base = &base });
    FakeType gap({ 2, 4 }, { .subset = true, .base = &base });
    EXPECT_TRUE(run.IsCompactSubset(whole));
    EXPECT_FALSE(gap.IsCompactSubset(whole));
}

TEST(XkTypeSubset, RealGridsRelateByStepsAndBounds)
{
    const XkConstPtr<XkType> all = TypeGrid(0, 10, 1);
    const XkConstPtr<XkType> even = TypeGrid(0, 10, 2);
    const XkConstPtr<XkType> middle = TypeGrid(2, 5, 1);
    const XkConstPtr<XkType> shifted = TypeGrid(0.5, 5.5, 1);
    EXPECT_TRUE(even->IsSubset(*all));
    EXPECT_FALSE(all->IsSubset(*even));
    EXPECT_FALSE(shifted->IsSubset(*all));
    EXPECT_TRUE(middle->IsCompactSubset(*all));
    EXPECT_FALSE(even->IsCompactSubset(*all));
    EXPECT_TRUE(all->IsSubset(*XkRealType::NativeBase()));
    EXPECT_TRUE(all->HasSameStep(*middle));
    EXPECT_FALSE(all->HasSameStep(*even));
    EXPECT_TRUE(TypeGrid(0, 10, 1)->HasSameElements(*all));
}

// ---- Text forms ----------------------------------------------------------

namespace {
XkDimensions OneDimension(const XkType& type)
{
    return XkDimensions(QVector<XkDimension> { XkDimension(type) });
}

XkValue RealVector(const XkType& index, const QVector<double>& elements)
{
    XkValue array = XkRealType::NativeBase()->CreateValue(OneDimension(index));
    auto* reals = dynamic_cast<XkArrayValue<XkReal>*>(array.Get());
    for (int i = 0; i < elements.size(); ++i)
        reals->Elements()[i] = elements.at(i);
    return array;
}
} // namespace

TEST(XkTypeArrayTokens, ArrayWithoutElementsIsBracesOnly)
{
    FakeNamedObject context(QStringLiteral("x"));
    FakeType index({}, { .standardVector = true });
    XkTokenlist tokens(context, true, false);
    XkType::ArrayAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::OneSpace(), RealVector(index, {}));
    EXPECT_EQ(tokens.PlainText(), QStringLiteral(" { }"));
}

TEST(XkTypeArrayTokens, StandardVectorIsItsElementsAndType)
{
    FakeNamedObject context(QStringLiteral("x"));
    FakeType index({ 1, 2, 3 }, { .standardVector = true });
    XkTokenlist tokens(context, true, false);
    XkType::ArrayAsTokens(
        tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), RealVector(index, { 1.5, XkReal::NativeEmpty, 3 }));
    // Elements of a real array state no type of their own.
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("{ 1.5, empty, 3 } as real"));
}

TEST(XkTypeArrayTokens, OtherDimensionWritesItsTokensAndABar)
{
    FakeNamedObject context(QStringLiteral("x"));
    FakeType index({ 7, 8 });
    XkTokenlist tokens(context, false, false);
    XkType::ArrayAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), RealVector(index, { 4, 5 }));
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("{ 1 to 2 | 4, 5 }"));
}

TEST(XkTypeArrayTokens, TruncatedLiteralIsClosedAndTyped)
{
    FakeNamedObject context(QStringLiteral("x"));
    FakeType index({ 1, 2, 3, 4, 5, 6 }, { .standardVector = true });
    XkTokenlist tokens(context, true, false);
    tokens.SetLimit(8);
    XkType::ArrayAsTokens(
        tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), RealVector(index, { 100, 200, 300, 400, 500, 600 }));
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("{ 100, \u2026 } as real"));
    EXPECT_EQ(tokens.Limit(), -1);
}

TEST(XkTypeText, TypeAndValueTexts)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkLocale::Init();
    const XkLocaleInfo english(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    const XkConstPtr<XkType> grid = TypeGrid(0, 10, 2, Intervals);
    EXPECT_EQ(grid->Text(english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), context),
        QStringLiteral("intervals 0 to 10 step 2"));
    const XkRealType& plain = *XkRealType::NativeBase();
    EXPECT_EQ(plain.ValueAsText(
                  XkReal::Empty, english, XkNameFormat::InputValueFormat(), XkNumberTemplate::Parseable(), context),
        QStringLiteral("empty(real)"));
    // The name format can ask that special values omit their type note.
    XkNameFormat omit = XkNameFormat::InputValueFormat();
    omit.SetOmitSpecialCast(true);
    EXPECT_EQ(plain.ValueAsText(XkReal::Empty, english, omit, XkNumberTemplate::Parseable(), context),
        QStringLiteral("empty"));
    EXPECT_EQ(plain.InputTypeText(english, XkNameFormat::InputDefinitionFormat(), context), QStringLiteral("real"));
}

TEST(XkTypeText, ElementTextFollowsTheAskedCategory)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkLocale::Init();
    const XkLocaleInfo english(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    FakeType points({ 1, 2 });
    const auto text = [&](XkTypeCategory category) {
        return points.ElementAsText(
            0, english, XkNameFormat::DisplayValueFormat(), XkNumberTemplate::Standard(), context, category);
    };
    EXPECT_EQ(text(OwnCategory), QStringLiteral("point"));
    EXPECT_EQ(text(Intervals), QStringLiteral("interval"));
}
