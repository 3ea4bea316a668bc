// Reading stored values by report mode: the value at each step, at its
// opening or closing, the change over it or its rate, optionally cumulated
// over time, re-sampled onto another horizon when a table asks for one.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueTimeSeries.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>
#include <cmath>

namespace {
// Lookup modes of re-sampling: linear without positions outside the stored
// steps; the last step not after a value.
constexpr int c_ReportLinear = 1;
constexpr int c_ReportLastNotAfter = 2;

// A real type over the unit without bounds, of time points.
XkConstPtr<XkType> ReportRealType(const XkUnit& unit)
{
    return XkRealType::Create(
        unit, XkReal(XkReal::NativeMinusInfinity), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

bool ReportPointUnit(const XkUnit& unit)
{
    return !unit.IsNull() && unit->IsPoint();
}
} // namespace

XkValue XkArchiveVariable::Value(const XkDimensions& requested, ReportModeType mode, bool cumulative) const
{
    if (m_StoredValue.IsNull())
        return XkValue();
    const XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
    const int time = m_SimulationIndex;
    // Steps computed so far.
    int computed = int(m_SimulationSteps);
    if (model) {
        const XkEvaluator& evaluator = model->Evaluator();
        computed = std::min(evaluator.CurrentStep() + 1, evaluator.StepCount());
    }
    if (time >= 0 && IsScenarioCopy() && time < requested.Count())
        computed = requested->At(time).CompactElementCount();
    computed = std::clamp(computed, 0, int(m_SimulationSteps));

    if (time < 0)
        return m_StoredValue;
    XkValue source = m_StoredValue;
    if (cumulative) {
        source = !m_IntegralSeries.IsNull() ? m_IntegralSeries
                                            : XkValueTimeSeries::Cumulative(*m_StoredValue, time, computed);
        if (source.IsNull())
            return XkValue();
    }

    const XkDimension& storedTime = m_StoredDimensions->At(time);
    const bool sameTime = time < requested.Count() && requested->At(time) == storedTime;
    bool resample = !sameTime && time < requested.Count();
    if (resample) {
        const XkType& storedType = storedTime.UsedKeysAsType();
        const XkType& requestedType = requested->At(time).UsedKeysAsType();
        if (storedType.TypeCategory() != requestedType.TypeCategory()) {
            const XkConstPtr<XkType> asPoints = requestedType.AsFixpoints();
            if (asPoints && storedType == *asPoints)
                resample = false;
        }
    }
    if (resample) {
        const XkType& storedType = storedTime.UsedKeysAsType();
        const XkType& requestedType = requested->At(time).UsedKeysAsType();
        QVector<XkDimension> dimensions;
        for (int i = 0; i < requested.Count(); ++i)
            dimensions.append(XkDimension(i == time ? requestedType : requested->At(i).UsedKeysAsType()));
        XkValue result = source->Type().CreateValue(XkDimensions(dimensions));
        result.MakeUnshared();
        const int requestedSteps = requestedType.Cardinality();
        if (!IsScenarioCopy() && model) {
            // The steps of the requested horizon that have begun.
            computed = 0;
            const XkEvaluator& evaluator = model->Evaluator();
            const int step = std::clamp(evaluator.CurrentStep(), 0, std::max(storedType.Cardinality() - 1, 0));
            const XkReal ordinal = requestedType.RealOrdinalEx(storedType[step], c_ReportLastNotAfter, requestedSteps);
            const double position = double(ordinal);
            if (!XkReal::IsEmptyCoded(position) && std::isfinite(position))
                computed = int(position) + 1;
        } else {
            computed = requestedSteps;
        }
        computed = std::clamp(computed, 0, requestedSteps);
        const int own = int(m_StaticElementCount);
        const int storedSteps = int(m_SimulationSteps);
        const int64_t sourceBlock = int64_t(storedSteps) * own;
        const int64_t resultBlock = int64_t(requestedSteps) * own;
        const int64_t blocks = sourceBlock > 0 ? source->CompactElementCount() / sourceBlock : 0;
        for (int64_t b = 0; b < blocks; ++b) {
            for (int i = 0; i < computed; ++i) {
                const XkReal ordinal = storedType.RealOrdinalEx(requestedType[i], c_ReportLinear, storedSteps);
                for (int j = 0; j < own; ++j) {
                    const XkValue element = source->Interpolate(ordinal, int(b * sourceBlock) + j, own, c_ReportLinear);
                    if (!element.IsNull())
                        result->AssignElement(unsigned(b * resultBlock + int64_t(i) * own + j), element);
                }
            }
        }
        source = result;
    }

    switch (mode) {
    case Point:
        return source;
    case Opening:
        return XkValueTimeSeries::OpeningValue(*source, time, computed);
    case Closing:
        return XkValueTimeSeries::ClosingValue(*source, time, computed);
    case Delta:
        return XkValueTimeSeries::DeltaValue(*source, time, computed);
    case Rate:
        return XkValueTimeSeries::RateValue(*source, time, computed);
    }
    return XkValue();
}

XkConstPtr<XkType> XkArchiveVariable::ValueTypePtr(ReportModeType mode, bool cumulative) const
{
    if (m_StoredValue.IsNull())
        return {};
    const XkType& type = m_StoredValue->Type();
    const int family = int(type.Family());
    const bool numeric = family == IntegerFamily || family == RealFamily;
    if (m_SimulationIndex < 0)
        return XkConstPtr<XkType>(&type);
    const XkType& timeType = m_StoredDimensions->At(m_SimulationIndex).Type();
    const XkUnit timeUnit = timeType.Unit().IsNull() ? XkUnit() : timeType.Unit().AsNormal();
    const auto normal = [](const XkUnit& unit) { return unit.IsNull() ? unit : unit.AsNormal(); };
    if (!cumulative) {
        switch (mode) {
        case Point:
        case Opening:
        case Closing:
            return XkConstPtr<XkType>(&type);
        case Delta:
            if (family == IntegerFamily || family == EnumerationFamily)
                return XkConstPtr<XkType>(XkIntegerType::NativeBase());
            if (family == RealFamily)
                return ReportPointUnit(type.Unit()) ? ReportRealType(normal(type.Unit())) : XkConstPtr<XkType>(&type);
            return {};
        case Rate:
            if (family == IntegerFamily || family == EnumerationFamily)
                return ReportRealType(timeUnit ^ -1);
            if (family == RealFamily)
                return ReportRealType((normal(type.Unit()) / timeUnit).TrimTerms());
            return {};
        }
        return {};
    }
    if (!numeric)
        return {};
    if (mode == Rate)
        return family == IntegerFamily ? XkConstPtr<XkType>(XkIntegerType::NativeBase()) : XkConstPtr<XkType>(&type);
    if (family == IntegerFamily) {
        const int timeFamily = int(timeType.Family());
        if (timeFamily == IntegerFamily || timeFamily == EnumerationFamily)
            return XkConstPtr<XkType>(XkIntegerType::NativeBase());
        return ReportRealType(timeUnit);
    }
    return ReportRealType((type.Unit() * timeUnit).TrimTerms());
}
