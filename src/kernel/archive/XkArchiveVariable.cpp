// The stored values of a variable: their shape over the run's outer
// dimensions, storing, restoring and wiping blocks, scenario copies, the
// clients that show the variable, and the raw access of history reads.
#include "kernel/archive/XkArchiveVariable.h"

#include "kernel/archive/XkArchive.h"
#include "kernel/archive/XkBasicVariableAccessor.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueTimeSeries.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <new>

namespace {
Q_LOGGING_CATEGORY(lcArchiveVariable, "zarn.archive.variable")

// The dependency flags: bits 0-7 name the sensitivity parameters a variable
// depends on; dynamic, dynamic of second order and volatile vary over
// simulated time; stochastic varies between uncertainty samples.
constexpr uint32_t c_SensitivityBits = 0xFF;
constexpr uint32_t c_TimeBits = 0x200 | 0x400 | 0x1000;
constexpr uint32_t c_StochasticBit = 0x800;

// Lookup modes of the stored horizon: linear, held at both ends; and the
// last step not after a value.
constexpr int c_LinearHeldAtEnds = 161;
constexpr int c_LastStepNotAfter = 2;
// The time-mapping mode that adds elements falling on one step.
constexpr int c_AccumulateMode = 4;

uint32_t ArchiveCompactCount(const XkValue& value)
{
    return value.IsNull() ? 0u : uint32_t(std::max(value->CompactElementCount(), 0));
}

// How many compact elements one position of dense dimension index spans.
int64_t ArchiveElementStride(const XkDimensions& dimensions, int index)
{
    int64_t stride = 1;
    for (int k = index + 1; k < dimensions.Count(); ++k)
        stride *= std::max(dimensions->At(k).CompactElementCount(), 0);
    return stride;
}
} // namespace

XkArchiveVariable::XkArchiveVariable(XkNamedVariable& variable)
    : XkNamedObjectSink(variable)
    , m_Variable(&variable)
{ }

XkArchiveVariable::~XkArchiveVariable()
{
    for (XkBasicVariableAccessor* client : std::as_const(m_Clients))
        client->OnSourceDestroyed();
}

void XkArchiveVariable::ForgetVariable()
{
    LeaveSource();
    m_Variable = nullptr;
    DropStoredValue();
    m_Strides.clear();
    m_OuterKinds.clear();
    m_IntegralSeries = XkValue();
}

void XkArchiveVariable::DropStoredValue()
{
    m_StoredValue = XkValue();
    m_StoredFamily = -1;
    m_StoredDimensions = XkDimensions();
    m_HasStoredDimensions = false;
    m_SensitivityCount = 0;
    m_SimulationIndex = -1;
    m_SimulationSteps = 0;
    m_StaticElementCount = 0;
}

bool XkArchiveVariable::IsScenarioCopy() const
{
    return m_Variable && m_Variable->TestFlag(XkNamedObject::c_ScenarioObject);
}

XkArchive* XkArchiveVariable::Archive() const
{
    XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
    return model ? XkArchive::Of(*model) : nullptr;
}

const XkValue& XkArchiveVariable::VariableValue() const
{
    static const XkValue none;
    return m_Variable ? m_Variable->CurrentValue() : none;
}

// ---- Clients ---------------------------------------------------------------------------

void XkArchiveVariable::RegisterClientsDirty() const
{
    if (m_Clients.isEmpty())
        return;
    if (XkArchive* archive = Archive()) {
        for (XkBasicVariableAccessor* client : m_Clients)
            archive->Feeder().RegisterDirtyAccessor(*client);
    }
}

void XkArchiveVariable::ConditionalNotifyClients()
{
    if (m_State == 0)
        return;
    if (m_State & CopyMustBeMadeConsistent) {
        XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
        if (model && model->ChangeFlag(XkModel::ImplicitDimensionsChanged))
            return;
        MakeConsistant();
    }
    const bool rebuild = (m_State & ClientsMustRebuild) != 0;
    m_State = 0;
    // A client may leave the set while it is told.
    const QSet<XkBasicVariableAccessor*> clients = m_Clients;
    for (XkBasicVariableAccessor* client : clients) {
        if (m_Clients.contains(client))
            client->OnSourceDefinitionChange(rebuild);
    }
}

void XkArchiveVariable::AddAutoIntegrateClient()
{
    if (IsScenarioCopy())
        return;
    if (++m_AutoIntegrateClients == 1 && m_Variable && m_Variable->Model())
        m_Variable->Model()->SetChangeFlag(XkModel::InstructionsChanged, true);
}

void XkArchiveVariable::RemoveAutoIntegrateClient()
{
    if (IsScenarioCopy() || m_AutoIntegrateClients == 0)
        return;
    if (--m_AutoIntegrateClients == 0 && m_Variable && m_Variable->Model())
        m_Variable->Model()->SetChangeFlag(XkModel::InstructionsChanged, true);
}

// ---- Shape ---------------------------------------------------------------------------------

bool XkArchiveVariable::UseImplicitSimulationDimension() const
{
    if (!m_Variable || (m_Variable->PropertyBits() & c_TimeBits) == 0)
        return false;
    const XkModel* model = m_Variable->Model();
    return IsScenarioCopy() || (model && model->Evaluator().ImplicitDimensions().HasSimulation());
}

bool XkArchiveVariable::UseUncertaintyDimension() const
{
    if (!m_Variable || (m_Variable->PropertyBits() & c_StochasticBit) == 0)
        return false;
    const XkModel* model = m_Variable->Model();
    return IsScenarioCopy() || (model && model->Evaluator().ImplicitDimensions().HasSamples());
}

QVector<XkArchiveVariable::OuterDimension> XkArchiveVariable::RunOuterDimensions() const
{
    QVector<OuterDimension> outer;
    const XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
    if (!model)
        return outer;
    const XkImplicitDimensions& run = model->Evaluator().ImplicitDimensions();
    const uint32_t flags = m_Variable->PropertyBits();
    const auto& types = run.Types();
    for (int i = 0; i < int(types.size()); ++i) {
        OuterDimension dimension;
        if (i < run.SensitivityCount()) {
            dimension.kind = SensitivityDimension;
            dimension.carried = i < 8 && (flags & c_SensitivityBits & (1u << i)) != 0;
        } else if (run.HasSamples() && i == run.SensitivityCount()) {
            dimension.kind = SamplesDimension;
            dimension.carried = UseUncertaintyDimension();
        } else {
            dimension.kind = SimulationDimension;
            dimension.carried = UseImplicitSimulationDimension();
        }
        if (types[size_t(i)])
            dimension.dimension = XkDimension(*types[size_t(i)]);
        else
            dimension.carried = false;
        outer.append(dimension);
    }
    return outer;
}

bool XkArchiveVariable::MakeConsistant()
{
    return MakeConsistant(RunOuterDimensions());
}

bool XkArchiveVariable::MakeConsistant(const QVector<OuterDimension>& outer)
{
    const bool copy = IsScenarioCopy();
    if (copy && !(m_State & CopyMustBeMadeConsistent))
        return false;
    m_State &= ~uint32_t(CopyMustBeMadeConsistent);
    m_Strides.clear();
    m_OuterKinds.clear();
    const XkValue base = VariableValue();
    const XkDimensions baseDimensions = base.IsNull() ? XkDimensions() : base->Dimensions();
    bool changed = false;
    if (base.IsNull() || baseDimensions->IsSparse()) {
        // Not well defined: nothing is stored.
        changed = !m_StoredValue.IsNull() || m_HasStoredDimensions;
        DropStoredValue();
    } else {
        // The carried outer dimensions lead, the variable's own follow.
        QVector<XkDimension> dimensions;
        QVector<uint32_t> cardinalities;
        m_SensitivityCount = 0;
        m_SimulationIndex = -1;
        m_SimulationSteps = 0;
        for (const OuterDimension& dimension : outer) {
            m_OuterKinds.append(dimension.kind);
            if (!dimension.carried) {
                cardinalities.append(0);
                continue;
            }
            const uint32_t cardinality = uint32_t(std::max(dimension.dimension.Type().Cardinality(), 0));
            cardinalities.append(cardinality);
            if (dimension.kind == SensitivityDimension)
                ++m_SensitivityCount;
            if (dimension.kind == SimulationDimension) {
                m_SimulationIndex = int(dimensions.size());
                m_SimulationSteps = cardinality;
            }
            dimensions.append(dimension.dimension);
        }
        for (int i = 0; i < baseDimensions.Count(); ++i)
            dimensions.append(baseDimensions->At(i));
        const XkDimensions stored = dimensions.isEmpty() ? XkDimensions() : XkDimensions(dimensions);
        const bool dimensionsChanged = !m_HasStoredDimensions || !(*stored == *m_StoredDimensions);
        m_StoredDimensions = stored;
        m_HasStoredDimensions = true;

        // Strides from the last outer dimension to the first, counted in blocks.
        m_Strides = cardinalities;
        uint32_t product = 1;
        for (int i = int(m_Strides.size()) - 1; i >= 0; --i) {
            if (m_Strides[i] == 0)
                continue;
            const uint32_t cardinality = m_Strides[i];
            m_Strides[i] = product;
            product *= cardinality;
        }

        const bool hadValue = !m_StoredValue.IsNull();
        try {
            if (copy && hadValue) {
                if (m_StoredValue->CompactElementCount() == (stored.IsEmpty() ? 1 : int(stored->CompactElementCount())))
                    m_StoredValue.ChangeDimensions(stored);
                else
                    m_StoredValue = m_StoredValue->Type().CreateValue(stored);
                changed = true;
            } else {
                const XkType& type = base->Type();
                if (dimensionsChanged || !hadValue || &m_StoredValue->Type() != &type) {
                    m_StoredValue = stored.IsEmpty() ? type.CreateValue() : type.CreateValue(stored);
                    m_StoredValue.MakeUnshared();
                    m_StoredValue->WipeGently();
                    changed = true;
                }
            }
            m_StoredFamily = int(m_StoredValue->Type().Family());
        } catch (const std::bad_alloc&) {
            m_StoredValue = XkValue();
            m_StoredFamily = -1;
            changed = hadValue;
            if (m_Variable) {
                m_Variable->VariableDefinition().AddRuntimeWarningErrorInfo(
                    QCoreApplication::translate("XkArchiveVariable", "Out of memory"), -1);
            }
        }
        m_StaticElementCount = ArchiveCompactCount(base);
    }
    m_State |= MadeConsistent;
    if (changed) {
        m_State |= ClientsMustRebuild;
        m_IntegralSeries = XkValue();
    }
    return changed;
}

// ---- Run position and blocks ---------------------------------------------------------------------

void XkArchiveVariable::SetRunPosition(int count, const int* indices)
{
    if (m_RunIndices.size() != std::max(count, 0))
        m_RunIndices.resize(std::max(count, 0));
    if (count > 0)
        std::copy(indices, indices + count, m_RunIndices.data());
}

int64_t XkArchiveVariable::Block(int count, const int* indices) const
{
    int64_t block = 0;
    for (int i = 0; i < count && i < m_Strides.size(); ++i)
        block += int64_t(m_Strides[i]) * indices[i];
    return block;
}

int64_t XkArchiveVariable::CurrentBlock() const
{
    return Block(int(m_RunIndices.size()), m_RunIndices.data());
}

bool XkArchiveVariable::BlockFits(int64_t block, const XkValue& value) const
{
    if (m_StoredValue.IsNull() || m_StaticElementCount == 0 || value.IsNull())
        return false;
    const int64_t stored = m_StoredValue->CompactElementCount();
    const bool fits = block >= 0 && (block + 1) * int64_t(m_StaticElementCount) <= stored
        && value->Type().Family() == m_StoredValue->Type().Family()
        && ArchiveCompactCount(value) == m_StaticElementCount;
    if (!fits) {
        qCDebug(lcArchiveVariable) << "block copy skipped: block" << block << "of" << m_StaticElementCount
                                   << "elements, stored" << stored;
    }
    return fits;
}

void XkArchiveVariable::UpdateValue(int count, const int* indices)
{
    SetRunPosition(count, indices);
    if (!m_Variable || IsScenarioCopy() || m_StoredValue.IsNull() || m_StaticElementCount == 0)
        return;
    const XkValue& value = VariableValue();
    const int64_t block = Block(count, indices);
    if (!BlockFits(block, value))
        return;
    const int64_t first = block * m_StaticElementCount;
    m_StoredValue->AssignElements(
        m_StoredValue->AddressCompact(unsigned(first)), value->AddressCompact(), int(m_StaticElementCount));
    if (m_AutoIntegrateClients > 0 && !m_IntegralSeries.IsNull()) {
        const XkVariableDefinition::AutoIntegrator* integral = m_Variable->VariableDefinition().GetAutoIntegrator();
        if (integral && !integral->Value().IsNull() && ArchiveCompactCount(integral->Value()) == m_StaticElementCount
            && (block + 1) * int64_t(m_StaticElementCount) <= m_IntegralSeries->CompactElementCount()) {
            m_IntegralSeries->AssignElements(m_IntegralSeries->AddressCompact(unsigned(first)),
                integral->Value()->AddressCompact(), int(m_StaticElementCount));
        }
    }
    RegisterClientsDirty();
}

void XkArchiveVariable::RestoreStock(int count, const int* indices)
{
    SetRunPosition(count, indices);
    if (!m_Variable || IsScenarioCopy() || !m_Variable->HasFlows())
        return;
    const XkValue& value = VariableValue();
    if (value.IsNull())
        return;
    XkValue::RValue& target = const_cast<XkValue::RValue&>(*value);
    const int64_t block = Block(count, indices);
    if (m_StoredValue.IsNull()) {
        target.WipeGently();
    } else if (BlockFits(block, value)) {
        target.AssignElements(target.AddressCompact(),
            m_StoredValue->AddressCompact(unsigned(block * m_StaticElementCount)), int(m_StaticElementCount));
    }
    if (m_AutoIntegrateClients > 0 && !m_IntegralSeries.IsNull()) {
        const XkVariableDefinition::AutoIntegrator* integral = m_Variable->VariableDefinition().GetAutoIntegrator();
        if (integral && !integral->Value().IsNull() && ArchiveCompactCount(integral->Value()) == m_StaticElementCount
            && (block + 1) * int64_t(m_StaticElementCount) <= m_IntegralSeries->CompactElementCount()) {
            XkValue::RValue& current = const_cast<XkValue::RValue&>(*integral->Value());
            current.AssignElements(current.AddressCompact(),
                m_IntegralSeries->AddressCompact(unsigned(block * m_StaticElementCount)), int(m_StaticElementCount));
        }
    }
}

void XkArchiveVariable::WipeValue()
{
    if (IsScenarioCopy() || m_StoredValue.IsNull())
        return;
    m_StoredValue->WipeGently();
    if (m_AutoIntegrateClients > 0 && m_Variable && m_Variable->VariableDefinition().GetAutoIntegrator()) {
        if (m_IntegralSeries.IsNull()) {
            // Reals in the stored unit times the horizon's, without bounds.
            const XkUnit time = m_SimulationIndex >= 0
                ? m_StoredDimensions->At(m_SimulationIndex).Type().Unit().AsNormal()
                : XkUnit();
            const XkConstPtr<XkType> type = XkRealType::Create(m_StoredValue->Type().Unit().AsNormal() * time,
                XkReal(XkReal::NativeMinusInfinity), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
            m_IntegralSeries = type->CreateValue(m_StoredDimensions);
            m_IntegralSeries.MakeUnshared();
        }
        m_IntegralSeries->WipeGently();
    }
    RegisterClientsDirty();
}

void XkArchiveVariable::WipeTimeSeriesTail(int first, int count)
{
    if (m_StoredValue.IsNull() || m_Strides.isEmpty() || m_Strides.front() == 0 || first < 0 || count <= 0)
        return;
    const int64_t stored = m_StoredValue->CompactElementCount();
    const int64_t start = int64_t(first) * m_Strides.front() * m_StaticElementCount;
    const int64_t length = std::min<int64_t>(int64_t(count) * m_StaticElementCount, stored - start);
    if (start >= stored || length <= 0)
        return;
    m_StoredValue->WipeElements(m_StoredValue->AddressCompact(), int(start), int(length));
    if (!m_IntegralSeries.IsNull() && m_IntegralSeries->CompactElementCount() == stored)
        m_IntegralSeries->WipeElements(m_IntegralSeries->AddressCompact(), int(start), int(length));
    RegisterClientsDirty();
}

void XkArchiveVariable::GetStaticValue(XkValue& value, int count, const int* indices) const
{
    if (value.IsNull())
        return;
    const int64_t block = Block(count, indices);
    if (m_StoredValue.IsNull() || m_StoredValue->CompactElementCount() == 0 || !BlockFits(block, value)) {
        value.MakeUnshared();
        value->WipeGently();
        return;
    }
    value.MakeUnshared();
    value->AssignElements(value->AddressCompact(),
        m_StoredValue->AddressCompact(unsigned(block * m_StaticElementCount)), int(m_StaticElementCount));
}

void XkArchiveVariable::SetDynamicValue(const XkValue& value, int count, const int* indices)
{
    if (count <= 0 || m_StoredValue.IsNull() || m_SimulationIndex < 0 || value.IsNull() || m_Variable == nullptr)
        return;
    const XkDimension* time = value->Dimension(0);
    if (!time)
        return;
    const int64_t block = Block(count - 1, indices);
    const int64_t base = block * m_StaticElementCount;
    const XkDimension& storedTime = m_StoredDimensions->At(m_SimulationIndex);
    const int steps = int(m_SimulationSteps);
    const int64_t stored = m_StoredValue->CompactElementCount();
    const int own = int(m_StaticElementCount);
    if (value->Type().Family() != m_StoredValue->Type().Family()) {
        qCDebug(lcArchiveVariable) << "SetDynamicValue: another kind of value";
        return;
    }
    if (time->HasSameElements(storedTime, false)) {
        const int64_t elements = value->CompactElementCount();
        if (count == 1 && elements == stored) {
            m_StoredValue->AssignAssumingSameStructure(*value);
        } else if (base >= 0 && base + elements <= stored) {
            m_StoredValue->AssignElements(
                m_StoredValue->AddressCompact(unsigned(base)), value->AddressCompact(), int(elements));
        } else {
            qCDebug(lcArchiveVariable) << "SetDynamicValue: series does not fit";
        }
        RegisterClientsDirty();
        return;
    }
    const XkType& storedType = storedTime.Type();
    const XkType& valueTime = time->Type();
    if (!storedType.Compatible(valueTime)) {
        qCDebug(lcArchiveVariable) << "SetDynamicValue: incompatible horizon";
        m_StoredValue->WipeGently();
        RegisterClientsDirty();
        return;
    }
    int mode = 0;
    const auto& dimensionDefinitions = m_Variable->VariableDefinition().DimensionPart().Definitions();
    if (!dimensionDefinitions.empty() && dimensionDefinitions.front())
        mode = dimensionDefinitions.front()->TimeMode();
    const int timeCount = time->CompactElementCount();
    if (int64_t(timeCount) * own > value->CompactElementCount() || base < 0 || base + int64_t(steps) * own > stored) {
        qCDebug(lcArchiveVariable) << "SetDynamicValue: series does not fit";
        return;
    }
    if (mode != c_AccumulateMode) {
        for (int i = 0; i < steps; ++i) {
            const XkReal ordinal = valueTime.RealOrdinalEx(storedType[i], mode, timeCount);
            for (int j = 0; j < own; ++j) {
                const XkValue element = value->Interpolate(ordinal, j, own, mode);
                if (!element.IsNull())
                    m_StoredValue->AssignElement(unsigned(base + int64_t(i) * own + j), element);
            }
        }
    } else {
        if (base == 0)
            m_StoredValue->WipeGently();
        for (int i = 0; i < timeCount; ++i) {
            const XkReal ordinal = storedType.RealOrdinalEx(valueTime[i], c_LastStepNotAfter, steps);
            const double position = double(ordinal);
            if (XkReal::IsEmptyCoded(position) || !std::isfinite(position))
                continue;
            const int step = std::clamp(int(std::floor(position + 0.5)), 0, std::max(steps - 1, 0));
            for (int j = 0; j < own; ++j)
                m_StoredValue->PileElement(unsigned(base + int64_t(step) * own + j), (*value)[unsigned(i * own + j)]);
        }
    }
    RegisterClientsDirty();
}

XkValue XkArchiveVariable::SetArchivedValue(const XkValue& value)
{
    m_StoredValue = value;
    m_StoredValue.MakeUnshared();
    m_StoredDimensions = value.IsNull() ? XkDimensions() : value->Dimensions();
    m_HasStoredDimensions = !value.IsNull();
    m_StoredFamily = value.IsNull() ? -1 : int(value->Type().Family());
    XkValue result;
    if (!value.IsNull()) {
        const int outerCount = m_SensitivityCount + (UseUncertaintyDimension() ? 1 : 0)
            + (m_Variable && (m_Variable->PropertyBits() & c_TimeBits) ? 1 : 0);
        if (outerCount == 0) {
            m_StaticElementCount = ArchiveCompactCount(value);
            result = value;
        } else {
            QVector<XkDimension> own;
            for (int i = outerCount; i < m_StoredDimensions.Count(); ++i)
                own.append(m_StoredDimensions->At(i));
            result = own.isEmpty() ? value->Type().CreateValue() : value->Type().CreateValue(XkDimensions(own));
            m_StaticElementCount = ArchiveCompactCount(result);
        }
    }
    XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
    if (model && model->UndoManager().Mode() == XkUndoManager::Normal) {
        for (XkBasicVariableAccessor* client : std::as_const(m_Clients))
            client->OnSourceDefinitionChange(true);
    }
    RegisterClientsDirty();
    result.MakeUnshared();
    return result;
}

void XkArchiveVariable::GetStaticArchivedValue(XkValue& value) const
{
    if (value.IsNull() || value->CompactElementCount() == 0 || m_StoredValue.IsNull() || m_StaticElementCount == 0)
        return;
    if (&*value == &*m_StoredValue)
        return;
    const int64_t stored = m_StoredValue->CompactElementCount();
    const int64_t blocks = stored / m_StaticElementCount;
    const XkModel* model = m_Variable ? m_Variable->Model() : nullptr;
    const int64_t block = model && model->Evaluator().AutoEvaluate() ? blocks - 1 : 0;
    if (blocks == 0 || !BlockFits(block, value))
        return;
    value.MakeUnshared();
    value->AssignElements(value->AddressCompact(),
        m_StoredValue->AddressCompact(unsigned(block * m_StaticElementCount)), int(m_StaticElementCount));
}

void XkArchiveVariable::UpdateArchiveVariable(int count, const int* indices)
{
    if (!m_Variable)
        return;
    const XkValue& current = VariableValue();
    if (current.IsNull() || (!m_StoredValue.IsNull() && &*current == &*m_StoredValue))
        return;
    XkValue::RValue& target = const_cast<XkValue::RValue&>(*current);
    const auto wipe = [&target](const char* reason) {
        qCDebug(lcArchiveVariable) << "UpdateArchiveVariable:" << reason;
        target.WipeGently();
    };
    if (m_StoredValue.IsNull())
        return wipe("nothing stored");
    const XkModel* model = m_Variable->Model();
    if (!model)
        return;
    const XkImplicitDimensions& run = model->Evaluator().ImplicitDimensions();
    const auto& runTypes = run.Types();
    int64_t offset = 0;
    int storedIndex = 0;
    int runIndex = 0;
    // Sensitivity parameters.
    if (m_SensitivityCount == run.SensitivityCount()) {
        for (int i = 0; i < run.SensitivityCount(); ++i, ++storedIndex, ++runIndex) {
            const XkDimension& stored = m_StoredDimensions->At(storedIndex);
            if (!runTypes[size_t(runIndex)] || !stored.Type().Compatible(*runTypes[size_t(runIndex)]))
                return wipe("incompatible sensitivity dimension");
            offset += int64_t(runIndex < count ? indices[runIndex] : 0)
                * ArchiveElementStride(m_StoredDimensions, storedIndex);
        }
    } else if (m_SensitivityCount == 0) {
        runIndex = run.SensitivityCount();
    } else {
        return wipe("sensitivity dimensions differ");
    }
    // Samples.
    const bool uncertain = (m_Variable->PropertyBits() & c_StochasticBit) != 0;
    if (uncertain) {
        if (!run.HasSamples() || storedIndex >= m_StoredDimensions.Count()
            || !m_StoredDimensions->At(storedIndex).Type().Compatible(*runTypes[size_t(runIndex)]))
            return wipe("incompatible samples dimension");
        offset += int64_t(runIndex < count ? indices[runIndex] : 0)
            * ArchiveElementStride(m_StoredDimensions, storedIndex);
        ++storedIndex;
        ++runIndex;
    } else if (run.HasSamples()) {
        ++runIndex;
    }
    // Time.
    bool interpolate = false;
    XkReal ordinal;
    if ((m_Variable->PropertyBits() & c_TimeBits) != 0) {
        if (!run.HasSimulation() || storedIndex >= m_StoredDimensions.Count())
            return wipe("no simulation dimension");
        const XkType& storedTime = m_StoredDimensions->At(storedIndex).Type();
        const XkType& runTime = *runTypes[size_t(runIndex)];
        const int step = runIndex < count ? indices[runIndex] : 0;
        if (storedTime.HasSameElements(runTime)) {
            offset += int64_t(step) * ArchiveElementStride(m_StoredDimensions, storedIndex);
        } else if (storedTime.Compatible(runTime)) {
            ordinal = storedTime.RealOrdinalEx(runTime[step], c_LinearHeldAtEnds, storedTime.Cardinality());
            interpolate = true;
        } else {
            return wipe("incompatible horizon");
        }
    }
    const int own = std::max(target.CompactElementCount(), 0);
    if (interpolate) {
        const int stride = int(ArchiveElementStride(m_StoredDimensions, storedIndex));
        for (int j = 0; j < own; ++j) {
            const XkValue element = m_StoredValue->Interpolate(ordinal, int(offset) + j, stride, c_LinearHeldAtEnds);
            if (element.IsNull())
                target.WipeElement(unsigned(j));
            else
                target.AssignElement(unsigned(j), element);
        }
        return;
    }
    if (offset + int64_t(m_StaticElementCount) <= m_StoredValue->CompactElementCount()
        && uint32_t(own) == m_StaticElementCount && target.Type().Family() == m_StoredValue->Type().Family()) {
        target.AssignElements(
            target.AddressCompact(), m_StoredValue->AddressCompact(unsigned(offset)), int(m_StaticElementCount));
    } else {
        wipe("stored value too small");
    }
}

void XkArchiveVariable::CopyFrom(const XkArchiveVariable& other)
{
    if (other.m_StoredValue.IsNull()) {
        qCDebug(lcArchiveVariable) << "CopyFrom: nothing stored";
        m_StoredValue = XkValue();
        m_StoredFamily = -1;
        m_StoredDimensions = XkDimensions();
        m_HasStoredDimensions = false;
        m_SensitivityCount = 0;
        m_StaticElementCount = 0;
        return;
    }
    m_StoredValue = XkValue(other.m_StoredValue->Clone());
    m_StoredValue->ClearIndices();
    m_StoredFamily = other.m_StoredFamily;
    m_StoredDimensions = other.m_StoredDimensions;
    m_HasStoredDimensions = other.m_HasStoredDimensions;
    m_SensitivityCount = other.m_SensitivityCount;
    m_StaticElementCount = other.m_StaticElementCount;
    m_SimulationIndex = other.m_SimulationIndex;
    m_SimulationSteps = other.m_SimulationSteps;
    m_Strides = other.m_Strides;
    m_OuterKinds = other.m_OuterKinds;
}

// ---- History reads --------------------------------------------------------------------------------

int64_t XkArchiveVariable::SensitivityShift() const
{
    int64_t shift = 0;
    for (int i = 0; i < m_Strides.size() && i < m_RunIndices.size(); ++i) {
        if (m_OuterKinds.at(i) == SensitivityDimension)
            shift += int64_t(m_Strides.at(i)) * m_RunIndices.at(i);
    }
    return shift * m_StaticElementCount;
}

const void* XkArchiveVariable::IntrospectiveValue(int64_t offset, const void*& end) const
{
    end = nullptr;
    if (m_StoredValue.IsNull())
        return nullptr;
    const int64_t count = m_StoredValue->CompactElementCount();
    if (count <= 0)
        return nullptr;
    const int64_t position = offset + SensitivityShift();
    if (position < 0)
        return nullptr;
    const char* first = static_cast<const char*>(m_StoredValue->AddressCompact());
    const char* last = static_cast<const char*>(m_StoredValue->AddressCompactEnd());
    end = last;
    // Positions past the stored elements answer the end itself: callers
    // compare with it and never read there.
    if (position >= count)
        return last;
    return first + position * ((last - first) / count);
}

const void* XkArchiveVariable::CurrentIntrospectiveValue(int64_t offset) const
{
    if (m_StoredValue.IsNull())
        return nullptr;
    const int64_t count = m_StoredValue->CompactElementCount();
    const int64_t position = offset + CurrentBlock() * m_StaticElementCount;
    if (count <= 0 || position < 0 || position >= count)
        return nullptr;
    const char* first = static_cast<const char*>(m_StoredValue->AddressCompact());
    const char* last = static_cast<const char*>(m_StoredValue->AddressCompactEnd());
    return first + position * ((last - first) / count);
}

const void* XkArchiveVariable::PreviousIntrospectiveValue(int64_t offset) const
{
    return CurrentIntrospectiveValue(offset - int64_t(m_StaticElementCount));
}

uint32_t XkArchiveVariable::SimStepIdxAtOffset(uint32_t offset) const
{
    if (m_StaticElementCount == 0 || m_SimulationIndex < 0 || m_SimulationSteps == 0)
        return 0;
    return (offset / m_StaticElementCount) % m_SimulationSteps;
}

// ---- Listening ----------------------------------------------------------------------------------------

void XkArchiveVariable::OnSourceDestroyed()
{
    ForgetVariable();
}

void XkArchiveVariable::OnNameChanged(bool)
{
    RegisterClientsDirty();
}

const XkType* XkArchiveVariable::NotifiedType(void* data) const
{
    const int index = int(reinterpret_cast<intptr_t>(data));
    if (!m_HasStoredDimensions || index < 0 || index >= m_StoredDimensions.Count())
        return nullptr;
    return &m_StoredDimensions->At(index).Type();
}

void XkArchiveVariable::OnTypeElementInserted(void* data, int, int, bool, int)
{
    OnTypeStructureChanged(data);
}

void XkArchiveVariable::OnTypeElementMoved(void* data, int, int, int)
{
    OnTypeStructureChanged(data);
}

void XkArchiveVariable::OnTypeElementDeleted(void* data, int, int)
{
    OnTypeStructureChanged(data);
}

void XkArchiveVariable::OnTypeStructureChanged(void*)
{
    // The stored values no longer fit the type's positions: they are built
    // again, empty, when the record is next made consistent.
    m_HasStoredDimensions = false;
    if (IsScenarioCopy())
        m_State |= CopyMustBeMadeConsistent;
}
