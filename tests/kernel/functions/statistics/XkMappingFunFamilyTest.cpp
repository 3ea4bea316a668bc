// The aggregation families: their names in a model's languages, the types
// they accept and give, the offered sets and the status bar's text form.
#include "kernel/functions/statistics/XkMappingFunFamily.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/statistics/XkMappingFunKey.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QCoreApplication>
#include <QTranslator>
#include <bit>
#include <gtest/gtest.h>

namespace {

using MappingFunFamily = XkKeyEx::MappingFunFamily;

class FamilyTestTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (QLatin1String(context) == QLatin1String("QObject") && QLatin1String(source) == QLatin1String("P%1")
            && QLatin1String(disambiguation ? disambiguation : "") == QLatin1String("percentile"))
            return QStringLiteral("Perz. %1");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

class XkMappingFunFamilyTest : public ::testing::Test
{
protected:
    const XkLocaleInfo& English() { return t.m.english; }
    const XkLocaleInfo& Neutral() { return t.m.neutral; }

    XkConstPtr<XkType> RealIn(XkUnitDefinition& definition, bool point, double first = XkReal::NativeMinusInfinity)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(definition, 1.0, 0.0, point), XkReal(first),
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    static const MappingFunFamily& Family(XkMappingFunId id) { return *MappingFunFamily::c_Family[id]; }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkExpressionTestModel t;
};

TEST_F(XkMappingFunFamilyTest, FamiliesStandInIdOrder)
{
    for (XkMappingFunId id = 0; id < MappingFunFamily::c_Count; ++id)
        EXPECT_EQ(Family(id).Id(), id);
}

TEST_F(XkMappingFunFamilyTest, PercentilesAreNamedInEnglishWhateverTheTranslations)
{
    FamilyTestTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const char* const names[]
        = { "P02", "P05", "P10", "P20", "P30", "P40", "P50", "P60", "P70", "P80", "P90", "P95", "P98" };
    for (XkMappingFunId id = MappingFunFamily::P02Id; id <= MappingFunFamily::P98Id; ++id)
        EXPECT_EQ(Family(id).Name(English()), QLatin1String(names[id - 1]));
    // Any other language, the neutral one included, takes the translation.
    EXPECT_EQ(Family(MappingFunFamily::P05Id).Name(Neutral()), QStringLiteral("Perz. 05"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(Family(MappingFunFamily::P05Id).Name(Neutral()), QStringLiteral("P05"));
}

TEST_F(XkMappingFunFamilyTest, OtherFamiliesTakeTheirFunctionsName)
{
    XkNamedObject* maximum = t.m.table.PredefinedFunction(196);
    ASSERT_NE(maximum, nullptr);
    const QString name = t.m.table.Name(*maximum, English(), XkNameFormat::DisplayValueFormat(), nullptr, nullptr);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(Family(MappingFunFamily::MaxId).Name(English()), name);
    EXPECT_EQ(Family(MappingFunFamily::MaxId)
                  .Text(English(), XkNameFormat::DisplayValueFormat(), English().NumberTemplate(), *maximum, Fixpoints),
        name);
}

TEST_F(XkMappingFunFamilyTest, OfferedSets)
{
    EXPECT_EQ(std::popcount(XkAvailableStatisticsFunctions()), 28);
    EXPECT_EQ(XkAvailableStatisticsFunctions() >> MappingFunFamily::P50Id & 1u, 0u);
    EXPECT_EQ(std::popcount(XkAvailableUncertaintyFunctions()), 20);
    for (XkMappingFunId id : { MappingFunFamily::SumId, MappingFunFamily::AverageId, MappingFunFamily::HarmMeanId,
             MappingFunFamily::GeoMeanId, MappingFunFamily::MedianId, MappingFunFamily::StDevPId,
             MappingFunFamily::VarId, MappingFunFamily::AveDevId, MappingFunFamily::DevSqId })
        EXPECT_EQ(XkAvailableUncertaintyFunctions() >> id & 1u, 0u) << id;
}

TEST_F(XkMappingFunFamilyTest, SupportedTypes)
{
    const XkType& text = *XkStringType::NativeBase();
    const XkType& logical = *XkLogicalType::NativeBase();
    const XkType& error = *XkErrorType::NativeBase();
    for (XkMappingFunId id = MappingFunFamily::P02Id; id <= MappingFunFamily::P98Id; ++id)
        EXPECT_FALSE(Family(id).Supports(text));
    for (XkMappingFunId id : { MappingFunFamily::MedianId, MappingFunFamily::AverageId, MappingFunFamily::HarmMeanId,
             MappingFunFamily::GeoMeanId, MappingFunFamily::MinId, MappingFunFamily::MaxId })
        EXPECT_TRUE(Family(id).Supports(text)) << id;
    for (XkMappingFunId id = 0; id < MappingFunFamily::c_Count; ++id) {
        const bool count = id == MappingFunFamily::CountId;
        EXPECT_EQ(Family(id).Supports(logical), count) << id;
        EXPECT_EQ(Family(id).Supports(error), count) << id;
    }
    const MappingFunFamily& sum = Family(MappingFunFamily::SumId);
    EXPECT_FALSE(sum.Supports(*RealIn(m_Second, true)));
    EXPECT_TRUE(sum.Supports(*RealIn(m_Second, false)));
    EXPECT_TRUE(sum.Supports(*XkMixedType::NativeBase()));
    EXPECT_FALSE(Family(MappingFunFamily::VarId).Supports(*XkMixedType::NativeBase()));
}

TEST_F(XkMappingFunFamilyTest, ResultTypes)
{
    const XkConstPtr<XkType> metres = RealIn(m_Metre, false);
    const XkConstPtr<XkType> bounded = RealIn(m_Metre, false, 0.0);
    for (XkMappingFunId id : { MappingFunFamily::VarId, MappingFunFamily::VarPId, MappingFunFamily::DevSqId }) {
        const XkConstPtr<XkType> squared = Family(id).Type(*metres);
        EXPECT_TRUE(squared->Unit()->IsEq(*(XkUnit(m_Metre, 1.0, 0.0, false) ^ 2), true)) << id;
        EXPECT_NE(squared.Get(), metres.Get()) << id;
        // A unitless bounded type stays as it is.
        const XkConstPtr<XkType> plain(new XkRealType(
            XkUnit::DefaultUnit(), XkReal(0.0), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
        EXPECT_EQ(Family(id).Type(*plain).Get(), plain.Get()) << id;
    }
    // StDev of a point in time: an unbounded type in the span unit.
    const XkConstPtr<XkType> deviation = Family(MappingFunFamily::StDevId).Type(*RealIn(m_Second, true, 0.0));
    EXPECT_FALSE(deviation->Unit()->IsPoint());
    EXPECT_EQ(deviation->Family(), RealFamily);
    EXPECT_EQ(Family(MappingFunFamily::StDevId).Type(*bounded).Get(), bounded.Get());
    EXPECT_EQ(Family(MappingFunFamily::KurtId).Type(*metres).Get(), XkRealType::NativeBase());
    EXPECT_EQ(Family(MappingFunFamily::SkewId).Type(*XkIntegerType::NativeBase()).Get(), XkRealType::NativeBase());
    EXPECT_EQ(Family(MappingFunFamily::AverageId).Type(*XkIntegerType::NativeBase()).Get(), XkRealType::NativeBase());
    EXPECT_EQ(Family(MappingFunFamily::MinId).Type(*metres).Get(), metres.Get());
    EXPECT_EQ(Family(MappingFunFamily::CountId).Type(*XkStringType::NativeBase()).Get(), XkIntegerType::NativeBase());

    EXPECT_EQ(Family(MappingFunFamily::CountId).Type(StringFamily), IntegerFamily);
    EXPECT_EQ(Family(MappingFunFamily::P10Id).Type(IntegerFamily), RealFamily);
    EXPECT_EQ(Family(MappingFunFamily::MedianId).Type(StringFamily), StringFamily);
    EXPECT_EQ(Family(MappingFunFamily::StDevId).Type(EnumerationFamily), RealFamily);
    EXPECT_EQ(Family(MappingFunFamily::SumId).Type(MixedFamily), MixedFamily);
}

TEST_F(XkMappingFunFamilyTest, StatusBarChoiceInCommaSeparatedForm)
{
    const QString maximum = Family(MappingFunFamily::MaxId).Name(English());
    const QString count = Family(MappingFunFamily::CountId).Name(English());
    XkStatusbarStatFuns choice;
    choice.FromCsv(
        English(), QStringLiteral("  ") + count.toUpper() + QStringLiteral(" ,") + maximum + QStringLiteral("  "));
    EXPECT_EQ(choice.Families(), (1u << 14) | (1u << 15));
    EXPECT_EQ(choice.ToCsv(English()), maximum + QLatin1Char(',') + count);

    // Unknown names are passed over, known ones still taken.
    choice.FromCsv(English(), QStringLiteral("nonsense,P90,"));
    EXPECT_EQ(choice.Families(), 1u << 11);
    choice.Set(English(), QStringLiteral("p02"));
    EXPECT_EQ(choice.ToCsv(English()), QStringLiteral("P02,P90"));

    choice.FromCsv(English(), QString());
    EXPECT_EQ(choice.Families(), 0u);
    EXPECT_EQ(choice.ToCsv(English()), QString());
}

} // namespace

TEST_F(XkMappingFunFamilyTest, AFamilysKeyShowsItsNameAndSelectsNoValue)
{
    const XkPtr<XkKeysEx::MappingFunKey> key(new XkKeysEx::MappingFunKey(Family(MappingFunFamily::MaxId), t.m.model));
    const QString name = Family(MappingFunFamily::MaxId).Name(key->Locale());
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(key->Count(), 1u);
    EXPECT_EQ(key->operator[](0)->ValueElement()->String(), name);
    EXPECT_FALSE(*key == key->operator[](0));
    EXPECT_FALSE(key->IsType());
    EXPECT_EQ(key->Text(English(), XkNameFormat(), XkNumberTemplate(), *t.m.root, Fixpoints),
        Family(MappingFunFamily::MaxId).Name(English()));
}
