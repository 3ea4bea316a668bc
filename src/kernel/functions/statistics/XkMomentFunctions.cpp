// The compile steps and operations of the moment statistics. A call with
// one argument reduces the whole array; more arguments are scalars whose
// block the operation pops at once. Both forms, and the folding of a
// constant call, go through the same templates.
//
// Entries: an array operation has its element count as an int32 at 8 (12
// bytes); a scalar operation the argument count as one byte at 8 (9 bytes).
#include "kernel/functions/statistics/XkMomentFunctions.h"

#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/statistics/XkMomentStatistics.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

#include <QVector>
#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace XkMathCompile;

namespace {

using MomentContext = XkFunction::RuntimeContext;

constexpr int32_t c_MomentArrayEntry = 12;
constexpr int32_t c_MomentScalarsEntry = 9;

// The statistic of the function id over the counted elements of a view.
template <int Id, class Kind, class S> double MomentOf(const XkCArr<S>& a) noexcept
{
    uint32_t n = 0;
    if constexpr (Id == XkModFun::AverageFun::c_Id) {
        return XkAverage<Kind>(a, n);
    } else if constexpr (Id == XkModFun::VarFun::c_Id || Id == XkModFun::StDevFun::c_Id) {
        const double v = XkVariance<Kind>(a, XkAverage<Kind>(a, n), n);
        return Id == XkModFun::VarFun::c_Id || XkReal::IsNaN(v) ? v : std::sqrt(v);
    } else if constexpr (Id == XkModFun::VarPFun::c_Id || Id == XkModFun::StDevPFun::c_Id) {
        const double v = XkVarianceP<Kind>(a, XkAverage<Kind>(a, n), n);
        return Id == XkModFun::VarPFun::c_Id || XkReal::IsNaN(v) ? v : std::sqrt(v);
    } else if constexpr (Id == XkModFun::AveDevFun::c_Id) {
        return XkAverageDeviation<Kind>(a);
    } else if constexpr (Id == XkModFun::DevSqFun::c_Id) {
        return XkDeviationSquared<Kind>(a);
    } else if constexpr (Id == XkModFun::GeoMeanFun::c_Id) {
        return XkGeometricMean<Kind>(a);
    } else if constexpr (Id == XkModFun::HarMeanFun::c_Id) {
        return XkHarmonicMean<Kind>(a);
    } else if constexpr (Id == XkModFun::KurtFun::c_Id) {
        return XkKurtosis<Kind>(a);
    } else {
        static_assert(Id == XkModFun::SkewFun::c_Id);
        return XkSkewness<Kind>(a);
    }
}

template <class Kind> using MomentStored = typename XkStatisticStored<Kind>::Type;

// An array address and its element count; a null address gives empty.
template <int Id, class Kind> int32_t MomentArrayOp(MomentContext& context)
{
    const auto* elements = reinterpret_cast<const MomentStored<Kind>*>(context.pointerStack.Pop());
    const int32_t n = context.Operand<int32_t>(8);
    context.realStack.Push(
        elements ? MomentOf<Id, Kind>(XkCArr<MomentStored<Kind>> { elements, uint32_t(std::max(n, 0)) })
                 : XkReal::NativeEmpty);
    return c_MomentArrayEntry;
}

template <int Id, class Kind> int32_t MomentScalarsOp(MomentContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    double result = 0.0;
    if constexpr (std::is_same_v<Kind, XkReal>) {
        const double* x = context.realStack.PopBlock(count);
        result = MomentOf<Id, Kind>(XkCArr<double> { x, uint32_t(count) });
    } else {
        const int* x = context.integerStack.PopBlock(count);
        result = MomentOf<Id, Kind>(XkCArr<int> { x, uint32_t(count) });
    }
    context.realStack.Push(result);
    return c_MomentScalarsEntry;
}

// The operations and the folding rule of one function.
struct MomentEntry
{
    int id;
    XkFunction::Operation realArray;
    XkFunction::Operation integerArray;
    XkFunction::Operation reals;
    XkFunction::Operation integers;
    XkFunction::Operation enumerationArray;
    XkFunction::Operation enumerations;
    double (*foldReals)(const XkCArr<double>&) noexcept;
    double (*foldIntegers)(const XkCArr<int>&) noexcept;
    double (*foldEnumerations)(const XkCArr<int>&) noexcept;
};

template <int Id> constexpr MomentEntry MomentEntryOf()
{
    return { Id, MomentArrayOp<Id, XkReal>, MomentArrayOp<Id, XkInteger>, MomentScalarsOp<Id, XkReal>,
        MomentScalarsOp<Id, XkInteger>, MomentArrayOp<Id, XkEnumeration>, MomentScalarsOp<Id, XkEnumeration>,
        MomentOf<Id, XkReal, double>, MomentOf<Id, XkInteger, int>, MomentOf<Id, XkEnumeration, int> };
}

const MomentEntry c_MomentEntries[] = {
    MomentEntryOf<XkModFun::AveDevFun::c_Id>(),
    MomentEntryOf<XkModFun::AverageFun::c_Id>(),
    MomentEntryOf<XkModFun::DevSqFun::c_Id>(),
    MomentEntryOf<XkModFun::GeoMeanFun::c_Id>(),
    MomentEntryOf<XkModFun::HarMeanFun::c_Id>(),
    MomentEntryOf<XkModFun::KurtFun::c_Id>(),
    MomentEntryOf<XkModFun::SkewFun::c_Id>(),
    MomentEntryOf<XkModFun::StDevFun::c_Id>(),
    MomentEntryOf<XkModFun::StDevPFun::c_Id>(),
    MomentEntryOf<XkModFun::VarFun::c_Id>(),
    MomentEntryOf<XkModFun::VarPFun::c_Id>(),
};

const MomentEntry& MomentEntryFor(int id)
{
    for (const MomentEntry& entry : c_MomentEntries) {
        if (entry.id == id)
            return entry;
    }
    return c_MomentEntries[1];
}

// The result type from the numeric type of real arguments: kurtosis and
// skewness have no unit; the deviations of points in time are spans, the
// squared statistics square the unit; the others keep the type.
XkConstPtr<XkType> MomentResultType(int id, const XkType* realType)
{
    if (!realType || id == XkModFun::KurtFun::c_Id || id == XkModFun::SkewFun::c_Id)
        return XkConstPtr<XkType>(XkRealType::NativeBase());
    const XkUnit unit = realType->Unit();
    const auto unbounded = [](const XkUnit& u) {
        return XkConstPtr<XkType>(
            new XkRealType(u, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    };
    if (id == XkModFun::VarFun::c_Id || id == XkModFun::VarPFun::c_Id || id == XkModFun::DevSqFun::c_Id) {
        if (unit.IsNull() || unit.IsNormalFactorlessIdentity())
            return XkConstPtr<XkType>(realType);
        return unbounded(unit.AsNormal() ^ 2);
    }
    if (id == XkModFun::StDevFun::c_Id || id == XkModFun::StDevPFun::c_Id || id == XkModFun::AveDevFun::c_Id) {
        if (!unit.IsNull() && unit->IsPoint())
            return unbounded(unit.AsNormal());
    }
    return XkConstPtr<XkType>(realType);
}

// The mean and the means of reciprocals and logarithms need numbers in
// themselves: no list elements, no points in time.
bool MomentAcceptsEnumeration(int id)
{
    return id != XkModFun::AverageFun::c_Id && id != XkModFun::GeoMeanFun::c_Id && id != XkModFun::HarMeanFun::c_Id;
}
bool MomentAcceptsPointUnit(int id)
{
    return id != XkModFun::GeoMeanFun::c_Id && id != XkModFun::HarMeanFun::c_Id;
}

struct MomentHelp
{
    int id;
    int topic;
};
constexpr MomentHelp c_MomentHelp[] = { { XkModFun::AverageFun::c_Id, 10372 }, { XkModFun::AveDevFun::c_Id, 10382 },
    { XkModFun::DevSqFun::c_Id, 10381 }, { XkModFun::GeoMeanFun::c_Id, 10373 }, { XkModFun::HarMeanFun::c_Id, 10374 },
    { XkModFun::KurtFun::c_Id, 10375 }, { XkModFun::SkewFun::c_Id, 10376 }, { XkModFun::StDevFun::c_Id, 10377 },
    { XkModFun::StDevPFun::c_Id, 10378 }, { XkModFun::VarFun::c_Id, 10379 }, { XkModFun::VarPFun::c_Id, 10380 } };

} // namespace

XkFunction::Parameter XkModFun::MomentFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 1)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

int XkModFun::MomentFun_Helper::HelpID() const
{
    for (const MomentHelp& help : c_MomentHelp) {
        if (help.id == FunctionIdentifier())
            return help.topic;
    }
    return -1;
}

XkFunction::Parameter XkModFun::MomentFun_Helper::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int id = FunctionIdentifier();
    const MomentEntry& entry = MomentEntryFor(id);
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    Parameter& first = parameters[0];
    const auto refuse = [&](const Parameter& p, int family) {
        if (family == EnumerationFamily)
            ThrowRealOrIntegerExpected(p->Location);
        ThrowArgumentTypeUnsupported(p->Location, *this, family, &definition.Owner());
    };

    // ---- One array over all its dimensions: always computed ----
    if (parameters.size() == 1 && !first->ConstValue.IsNull() && first->ConstValue->DimensionCount() > 0) {
        const XkValue& array = first->ConstValue;
        const int32_t n = SumProductElementCount({ &array });
        const auto inlineCount = [n](ArithCodes& code) { code += n; };
        const void* stored = array.IsNull() || n <= 0 ? nullptr : array->AddressCompact();
        const auto ints = [&](double (*fold)(const XkCArr<int>&) noexcept) {
            return stored ? fold({ static_cast<const int*>(stored), uint32_t(n) }) : XkReal::NativeEmpty;
        };
        const int family = ArithFamily(first);
        switch (family) {
        case RealFamily: {
            if (ArithIsPoint(first) && !MomentAcceptsPointUnit(id))
                ThrowNormalUnitExpected(first->Location);
            const double x = stored ? entry.foldReals({ static_cast<const double*>(stored), uint32_t(n) })
                                    : XkReal::NativeEmpty;
            return ArithEmit(span, { &first }, MomentResultType(id, &array->Type())->CreateValueFromReal(x),
                entry.realArray, 0, inlineCount);
        }
        case IntegerFamily:
            return ArithEmit(span, { &first }, ArithPlainReal(ints(entry.foldIntegers)), entry.integerArray, 0,
                inlineCount);
        case EnumerationFamily:
            if (!MomentAcceptsEnumeration(id))
                refuse(first, family);
            return ArithEmit(span, { &first }, ArithPlainReal(ints(entry.foldEnumerations)), entry.enumerationArray,
                0, inlineCount);
        default:
            refuse(first, family);
        }
    }

    // ---- The arguments as scalars ----
    const XkType* realType = nullptr;
    int integers = 0;
    int enumerations = 0;
    for (const Parameter& p : parameters) {
        const int family = ArithFamily(p);
        switch (family) {
        case IntegerFamily:
            ++integers;
            break;
        case EnumerationFamily:
            if (!MomentAcceptsEnumeration(id))
                refuse(p, family);
            ++enumerations;
            break;
        case RealFamily: {
            // The first real with a unit gives the type, else the last real.
            if (!realType || realType->Unit().IsNull() || realType->Unit().IsNormalFactorlessIdentity())
                realType = p->TypeEx();
            if (ArithIsPoint(p) && !MomentAcceptsPointUnit(id))
                ThrowNormalUnitExpected(p->Location);
            break;
        }
        default:
            refuse(p, family);
        }
    }
    const int count = int(parameters.size());
    if (integers == count || enumerations == count) {
        const bool listElements = enumerations == count;
        QVector<int> x;
        for (qsizetype i = 0; i < parameters.size(); ++i) {
            if (listElements && i > 0)
                parameters[i]->VerifyCompatible(*first->TypeEx());
            x.append(listElements ? int(XkEnumeration(parameters[i]->ConstValue.IsNull()
                                            ? XkEnumeration::Empty
                                            : parameters[i]->ConstValue->Enumeration()))
                                  : int(ArithIntegerOf(parameters[i])));
        }
        const XkCArr<int> view { x.constData(), uint32_t(x.size()) };
        return ArithGenerateCounted(span, parameters,
            ArithPlainReal(listElements ? entry.foldEnumerations(view) : entry.foldIntegers(view)),
            listElements ? entry.enumerations : entry.integers);
    }
    if (!realType || enumerations > 0)
        throw XkCompilerException(XkCompilerTr("Type or unit mismatch."), location);
    const XkConstPtr<XkType> type(realType);
    QVector<double> x;
    for (Parameter& p : parameters) {
        if (ArithFamily(p) == IntegerFamily)
            p->PromoteToRealScalar();
        p->HarmonizeAndVerifyCompatible(definition, *type, true, true, false);
        x.append(double(ArithRealOf(p)));
    }
    return ArithGenerateCounted(span, parameters,
        MomentResultType(id, realType)->CreateValueFromReal(entry.foldReals({ x.constData(), uint32_t(x.size()) })),
        entry.reals);
}

void XkMomentOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (const MomentEntry& entry : c_MomentEntries) {
        Code::RegisterEntrySize(entry.realArray, c_MomentArrayEntry);
        Code::RegisterEntrySize(entry.integerArray, c_MomentArrayEntry);
        Code::RegisterEntrySize(entry.reals, c_MomentScalarsEntry);
        Code::RegisterEntrySize(entry.integers, c_MomentScalarsEntry);
        Code::RegisterEntrySize(entry.enumerationArray, c_MomentArrayEntry);
        Code::RegisterEntrySize(entry.enumerations, c_MomentScalarsEntry);
    }
}
