// The aggregation family objects, the offered sets and the status bar's
// choice of families.
#include "kernel/functions/statistics/XkMappingFunFamily.h"

#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkUnit.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcAggregationFamilies, "zarn.statistics.families", QtWarningMsg)

using MappingFunFamily = XkKeyEx::MappingFunFamily;

namespace {

// The type families a family accepts, as a mask of bits 1 << family.
constexpr unsigned c_OrderedKinds = 0x5E; // mixed, integer, real, text, enumeration
constexpr unsigned c_PercentileKinds = 0x4E; // mixed, integer, real, enumeration
constexpr unsigned c_DispersionKinds = 0x4C; // integer, real, enumeration
constexpr unsigned c_SumKinds = 0x0E; // mixed, integer, real
constexpr unsigned c_AllKinds = 0x7F;

// How a family's result type follows from the source type.
enum class ResultRule
{
    Source, // the source type
    RealFromInteger, // an integer type becomes the plain real type
    Deviation, // the unit of a time point becomes a span
    Squared, // the unit squared
    PlainReal, // the plain real type, without unit
    Count // the plain integer type
};

XkUnit UnitOf(const XkType& type)
{
    return type.Unit();
}

XkConstPtr<XkType> Unbounded(const XkUnit& unit)
{
    return XkConstPtr<XkType>(new XkRealType(
        unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
}

XkConstPtr<XkType> NativeReal()
{
    return XkConstPtr<XkType>(XkRealType::NativeBase());
}

XkConstPtr<XkType> ResultType(ResultRule rule, const XkType& type)
{
    const XkTypeFamily family = type.Family();
    switch (rule) {
    case ResultRule::Source:
        return XkConstPtr<XkType>(&type);
    case ResultRule::RealFromInteger:
        return family == IntegerFamily ? NativeReal() : XkConstPtr<XkType>(&type);
    case ResultRule::Deviation:
    case ResultRule::Squared: {
        if (family == IntegerFamily || family == EnumerationFamily)
            return NativeReal();
        if (family != RealFamily)
            return XkConstPtr<XkType>(&type);
        const XkUnit unit = UnitOf(type);
        if (unit.IsNull())
            return XkConstPtr<XkType>(&type);
        if (rule == ResultRule::Deviation)
            return unit->IsPoint() ? Unbounded(unit.AsNormal()) : XkConstPtr<XkType>(&type);
        if (unit.IsSame(XkUnit::DefaultUnit()) || unit.IsNormalTermlessIdentity())
            return XkConstPtr<XkType>(&type);
        return Unbounded(unit.AsNormal() ^ 2);
    }
    case ResultRule::PlainReal:
        return family == IntegerFamily || family == EnumerationFamily || family == RealFamily
            ? NativeReal()
            : XkConstPtr<XkType>(&type);
    case ResultRule::Count:
        return XkConstPtr<XkType>(XkIntegerType::NativeBase());
    }
    return XkConstPtr<XkType>(&type);
}

XkTypeFamily ResultFamily(ResultRule rule, XkTypeFamily family)
{
    switch (rule) {
    case ResultRule::Source:
        return family;
    case ResultRule::RealFromInteger:
        return family == IntegerFamily ? RealFamily : family;
    case ResultRule::Deviation:
    case ResultRule::Squared:
    case ResultRule::PlainReal:
        return family == IntegerFamily || family == RealFamily || family == EnumerationFamily ? RealFamily : family;
    case ResultRule::Count:
        return IntegerFamily;
    }
    return family;
}

// A family named after a built-in function.
class FunctionFamily final : public MappingFunFamily
{
public:
    constexpr FunctionFamily(XkMappingFunId id, unsigned functionId, unsigned kinds, ResultRule rule) noexcept
        : MappingFunFamily(id)
        , m_FunctionId(functionId)
        , m_Kinds(kinds)
        , m_Rule(rule)
    { }

    QString Name(const XkLocaleInfo& language) const override
    {
        return MappingFunFamily::Name(language, m_FunctionId);
    }
    bool Supports(const XkType& type) const override
    {
        if ((m_Kinds >> type.Family() & 1u) == 0)
            return false;
        if (Id() == SumId) {
            // A sum of points in time means nothing.
            const XkUnit unit = UnitOf(type);
            return unit.IsNull() || !unit->IsPoint();
        }
        return true;
    }
    XkConstPtr<XkType> Type(const XkType& type) const override { return ResultType(m_Rule, type); }
    XkTypeFamily Type(XkTypeFamily family) const override { return ResultFamily(m_Rule, family); }

private:
    unsigned m_FunctionId;
    unsigned m_Kinds;
    ResultRule m_Rule;
};

// The percentile families share everything but their name.
class PFunFamily : public MappingFunFamily
{
public:
    using MappingFunFamily::MappingFunFamily;

    bool Supports(const XkType& type) const override { return (c_PercentileKinds >> type.Family() & 1u) != 0; }
    XkConstPtr<XkType> Type(const XkType& type) const override
    {
        return ResultType(ResultRule::RealFromInteger, type);
    }
    XkTypeFamily Type(XkTypeFamily family) const override
    {
        return ResultFamily(ResultRule::RealFromInteger, family);
    }

protected:
    // "P" and the two digits in English, whatever the translations hold;
    // the translation of "P%1" in every other language.
    static QString PercentileName(const XkLocaleInfo& language, const char* digits)
    {
        if (language.LanguageCode() == QLatin1String("en"))
            return QLatin1String("P") + QLatin1String(digits);
        return QCoreApplication::translate("QObject", "P%1", "percentile").arg(QLatin1String(digits));
    }
};

template <XkMappingFunId FamilyId> class PercentileFamily final : public PFunFamily
{
public:
    constexpr PercentileFamily() noexcept
        : PFunFamily(FamilyId)
    { }
    QString Name(const XkLocaleInfo& language) const override
    {
        static constexpr const char* c_Digits[] = { "02", "05", "10", "20", "30", "40", "50", "60", "70", "80",
            "90", "95", "98" };
        return PercentileName(language, c_Digits[FamilyId - P02Id]);
    }
};

using R = ResultRule;
constexpr FunctionFamily c_MinFunFamily(MappingFunFamily::MinId, 198, c_OrderedKinds, R::Source);
constexpr PercentileFamily<1> c_P02FunFamily;
constexpr PercentileFamily<2> c_P05FunFamily;
constexpr PercentileFamily<3> c_P10FunFamily;
constexpr PercentileFamily<4> c_P20FunFamily;
constexpr PercentileFamily<5> c_P30FunFamily;
constexpr PercentileFamily<6> c_P40FunFamily;
constexpr PercentileFamily<7> c_P50FunFamily;
constexpr PercentileFamily<8> c_P60FunFamily;
constexpr PercentileFamily<9> c_P70FunFamily;
constexpr PercentileFamily<10> c_P80FunFamily;
constexpr PercentileFamily<11> c_P90FunFamily;
constexpr PercentileFamily<12> c_P95FunFamily;
constexpr PercentileFamily<13> c_P98FunFamily;
constexpr FunctionFamily c_MaxFunFamily(MappingFunFamily::MaxId, 196, c_OrderedKinds, R::Source);
constexpr FunctionFamily c_CountFunFamily(MappingFunFamily::CountId, 189, c_AllKinds, R::Count);
constexpr FunctionFamily c_SumFunFamily(MappingFunFamily::SumId, 68, c_SumKinds, R::Source);
constexpr FunctionFamily c_AverageFunFamily(MappingFunFamily::AverageId, 188, c_OrderedKinds, R::RealFromInteger);
constexpr FunctionFamily c_HarmMeanFunFamily(MappingFunFamily::HarmMeanId, 193, c_OrderedKinds, R::RealFromInteger);
constexpr FunctionFamily c_GeoMeanFunFamily(MappingFunFamily::GeoMeanId, 192, c_OrderedKinds, R::RealFromInteger);
constexpr FunctionFamily c_MedianFunFamily(MappingFunFamily::MedianId, 197, c_OrderedKinds, R::RealFromInteger);
constexpr FunctionFamily c_StDevFunFamily(MappingFunFamily::StDevId, 206, c_PercentileKinds, R::Deviation);
constexpr FunctionFamily c_StDevPFunFamily(MappingFunFamily::StDevPId, 207, c_DispersionKinds, R::Deviation);
constexpr FunctionFamily c_VarFunFamily(MappingFunFamily::VarId, 209, c_DispersionKinds, R::Squared);
constexpr FunctionFamily c_VarPFunFamily(MappingFunFamily::VarPId, 328, c_DispersionKinds, R::Squared);
constexpr FunctionFamily c_KurtFunFamily(MappingFunFamily::KurtId, 194, c_DispersionKinds, R::PlainReal);
constexpr FunctionFamily c_SkewFunFamily(MappingFunFamily::SkewId, 204, c_DispersionKinds, R::PlainReal);
constexpr FunctionFamily c_AveDevFunFamily(MappingFunFamily::AveDevId, 187, c_DispersionKinds, R::Deviation);
constexpr FunctionFamily c_DevSqFunFamily(MappingFunFamily::DevSqId, 190, c_DispersionKinds, R::Squared);

} // namespace

const MappingFunFamily* const MappingFunFamily::c_Family[c_Count] = { &c_MinFunFamily, &c_P02FunFamily,
    &c_P05FunFamily, &c_P10FunFamily, &c_P20FunFamily, &c_P30FunFamily, &c_P40FunFamily, &c_P50FunFamily,
    &c_P60FunFamily, &c_P70FunFamily, &c_P80FunFamily, &c_P90FunFamily, &c_P95FunFamily, &c_P98FunFamily,
    &c_MaxFunFamily, &c_CountFunFamily, &c_SumFunFamily, &c_AverageFunFamily, &c_HarmMeanFunFamily,
    &c_GeoMeanFunFamily, &c_MedianFunFamily, &c_StDevFunFamily, &c_StDevPFunFamily, &c_VarFunFamily,
    &c_VarPFunFamily, &c_KurtFunFamily, &c_SkewFunFamily, &c_AveDevFunFamily, &c_DevSqFunFamily };

QString MappingFunFamily::Text(const XkLocaleInfo& language, const XkNameFormat&, const XkNumberTemplate&,
    const XkNamedObject&, XkTypeCategory) const
{
    return Name(language);
}

QString MappingFunFamily::Name(const XkLocaleInfo& language, unsigned int functionId) const
{
    const XkLocaleModel* model = language.Model();
    if (!model)
        return QString();
    const XkNamedObject* function = model->Predefined(XkLocaleModel::Function, int(functionId));
    if (!function)
        return QString();
    return model->Name(*function, language, XkNameFormat::DisplayValueFormat(), nullptr, nullptr);
}

unsigned MappingFunFamily::KindOf(const XkType& type)
{
    const XkTypeFamily family = type.Family();
    if (family == RealFamily) {
        const XkUnit unit = type.Unit();
        if (!unit.IsNull() && unit->IsPoint() && unit->GetFactors().CompatibleTime())
            return c_PointKind;
    }
    return unsigned(family);
}

XkMappingFunSet XkAvailableUncertaintyFunctions()
{
    return 0x0720ffffu;
}

XkMappingFunSet XkAvailableStatisticsFunctions()
{
    return 0x1fffff7fu;
}

// ---- The status bar's families ---------------------------------------------------------------

QString XkStatusbarStatFuns::Name(const XkLocaleInfo& language, unsigned int id) const
{
    return id < MappingFunFamily::c_Count ? MappingFunFamily::c_Family[id]->Name(language) : QString();
}

void XkStatusbarStatFuns::Set(const XkLocaleInfo& language, const QString& name)
{
    for (unsigned id = 0; id < MappingFunFamily::c_Count; ++id) {
        if (name.compare(Name(language, id), Qt::CaseInsensitive) == 0) {
            m_Set |= 1u << id;
            return;
        }
    }
    qCDebug(lcAggregationFamilies, "%s ** Name %ls not found", "Set", qUtf16Printable(name));
}

void XkStatusbarStatFuns::FromCsv(const XkLocaleInfo& language, const QString& text)
{
    m_Set = 0;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString& part : parts)
        Set(language, part.trimmed());
}

QString XkStatusbarStatFuns::ToCsv(const XkLocaleInfo& language) const
{
    QString text;
    for (unsigned id = 0; id < MappingFunFamily::c_Count; ++id) {
        if (!Contains(id))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += Name(language, id);
    }
    return text;
}
