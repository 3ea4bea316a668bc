// The stored values of a variable and the raw access of history reads.
#include "kernel/archive/XkArchiveVariable.h"

#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>

XkArchiveVariable::XkArchiveVariable(XkNamedVariable& variable)
    : m_Variable(&variable)
{ }

XkArchiveVariable::~XkArchiveVariable() = default;

void XkArchiveVariable::ForgetVariable()
{
    m_Variable = nullptr;
    m_StoredValue = XkValue();
    m_StoredFamily = -1;
    m_StoredDimensions = XkDimensions();
    m_HasStoredDimensions = false;
    m_Strides.clear();
    m_OuterKinds.clear();
    m_SensitivityCount = 0;
    m_SimulationIndex = -1;
    m_SimulationSteps = 0;
    m_StaticElementCount = 0;
}

bool XkArchiveVariable::MakeConsistant(const QVector<OuterDimension>& outer)
{
    m_Strides.clear();
    m_OuterKinds.clear();
    const XkValue base = m_Variable ? m_Variable->CurrentValue() : XkValue();
    const XkDimensions baseDimensions = base.IsNull() ? XkDimensions() : base->Dimensions();
    if (base.IsNull() || baseDimensions->IsSparse()) {
        const bool changed = !m_StoredValue.IsNull() || m_HasStoredDimensions;
        m_StoredValue = XkValue();
        m_StoredFamily = -1;
        m_StoredDimensions = XkDimensions();
        m_HasStoredDimensions = false;
        m_SensitivityCount = 0;
        m_SimulationIndex = -1;
        m_SimulationSteps = 0;
        m_StaticElementCount = 0;
        return changed;
    }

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

    const XkType& type = base->Type();
    bool changed = false;
    if (dimensionsChanged || m_StoredValue.IsNull() || &m_StoredValue->Type() != &type) {
        m_StoredValue = stored.IsEmpty() ? type.CreateValue() : type.CreateValue(stored);
        m_StoredValue.MakeUnshared();
        m_StoredValue->WipeGently();
        m_StoredFamily = int(type.Family());
        changed = true;
    }
    m_StaticElementCount = uint32_t(std::max(base->CompactElementCount(), 0));
    return changed;
}

void XkArchiveVariable::SetRunPosition(int count, const int* indices)
{
    m_RunIndices.resize(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        m_RunIndices[i] = indices[i];
}

void XkArchiveVariable::UpdateValue(int count, const int* indices)
{
    SetRunPosition(count, indices);
    if (!m_Variable || m_StoredValue.IsNull() || m_StaticElementCount == 0)
        return;
    const XkValue& value = m_Variable->CurrentValue();
    // A value whose kind or size no longer matches waits for the next
    // MakeConsistant.
    if (value.IsNull() || value->Type().Family() != m_StoredValue->Type().Family()
        || uint32_t(std::max(value->CompactElementCount(), 0)) != m_StaticElementCount)
        return;
    int64_t block = 0;
    for (int i = 0; i < count && i < m_Strides.size(); ++i)
        block += int64_t(m_Strides[i]) * indices[i];
    const int64_t first = block * m_StaticElementCount;
    if (first < 0 || first + m_StaticElementCount > m_StoredValue->CompactElementCount())
        return;
    m_StoredValue->AssignElements(
        m_StoredValue->AddressCompact(unsigned(first)), value->AddressCompact(), int(m_StaticElementCount));
}

void XkArchiveVariable::WipeValue()
{
    if (!m_StoredValue.IsNull())
        m_StoredValue->WipeGently();
}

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

uint32_t XkArchiveVariable::SimStepIdxAtOffset(uint32_t offset) const
{
    if (m_StaticElementCount == 0 || m_SimulationIndex < 0 || m_SimulationSteps == 0)
        return 0;
    return (offset / m_StaticElementCount) % m_SimulationSteps;
}
