// XkElementListAdjuster: one algorithm for every kind of scenario data; the
// kinds differ only in what an empty element is.
#include "kernel/variables/XkElementListAdjuster.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <algorithm>
#include <utility>

namespace {

using ElementListAdjusterEntry = XkScenarioVariableDefinition::ElementDefinition;

// What a new position holds, and what a cleared element becomes (index: the
// element's place in the whole data).
template <class T> struct ElementListAdjusterTraits
{
    static T NewElement() { return T::Empty; }
    static void ClearElement(T& element, const XkSymbolTable*, int) { element = T::Empty; }
};

// A new entry has no tokens until the data are written back, which gives it
// a placeholder; a cleared one shows the placeholder at once.
template <> struct ElementListAdjusterTraits<ElementListAdjusterEntry>
{
    static ElementListAdjusterEntry NewElement() { return {}; }
    static void ClearElement(ElementListAdjusterEntry& element, const XkSymbolTable* symbols, int index)
    {
        element.SetPlaceholder(symbols, index);
    }
};

[[noreturn]] void ElementListAdjusterFault(const char* operation, int first, int count, int positions)
{
    throw XkSystemException(QStringLiteral("%1: positions %2 to %3 outside the dimension's %4 positions")
                                .arg(QLatin1String(operation))
                                .arg(first)
                                .arg(first + count - 1)
                                .arg(positions));
}

} // namespace

// ---------------------------------------------------------------------------
// Base

using XkElementListAdjusterBase = XkScenarioVariableDefinition::DimensionDefinition::ElementListAdjusterBase;

XkElementListAdjusterBase::ElementListAdjusterBase(DimensionDefinition& dimension)
    : m_Dimension(&dimension)
{
    const XkScenarioVariableDefinition& view = dimension.Owner();
    if (const XkModel* model = view.Variable().Model())
        m_SymbolTable = &model->SymbolTable();
    const auto& dimensions = view.Dimensions();
    m_Count = dimension.ExpressionCount();
    for (int i = 0; i < dimensions.Count(); ++i) {
        if (i < dimension.Index())
            m_Outer *= dimensions.At(i).ExpressionCount();
        else if (i > dimension.Index())
            m_Inner *= dimensions.At(i).ExpressionCount();
    }
}

XkElementListAdjusterBase::ElementListAdjusterBase(int outer, int count, int inner)
    : m_Inner(inner)
    , m_Count(count)
    , m_Outer(outer)
{ }

XkElementListAdjusterBase::~ElementListAdjusterBase() = default;

const XkType* XkElementListAdjusterBase::NotifiedType(void*) const
{
    return m_Dimension ? m_Dimension->Type() : nullptr;
}

void XkElementListAdjusterBase::ExpandType(int first, int count)
{
    if (!m_Dimension || !m_Dimension->Type())
        return;
    if (XkConstPtr<XkType> expanded = m_Dimension->Type()->CreateExpanded(first, count, QByteArray()))
        m_Dimension->SetType(expanded.Get());
}

void XkElementListAdjusterBase::ContractType(int first, int count)
{
    if (!m_Dimension || !m_Dimension->Type())
        return;
    QByteArray removed;
    if (XkConstPtr<XkType> contracted = m_Dimension->Type()->CreateContracted(first, count, removed))
        m_Dimension->SetType(contracted.Get());
}

int XkElementListAdjusterBase::ClampedCount(int count) const
{
    return std::clamp(count, 0, m_Count);
}

// ---------------------------------------------------------------------------
// The algorithm

template <class T>
XkElementListAdjuster<T>::XkElementListAdjuster(
    XkScenarioVariableDefinition::DimensionDefinition& dimension, std::vector<T> elements)
    : Base(dimension)
    , m_Elements(std::move(elements))
{
    CheckLength();
}

template <class T>
XkElementListAdjuster<T>::XkElementListAdjuster(int outer, int count, int inner, std::vector<T> elements)
    : Base(outer, count, inner)
    , m_Elements(std::move(elements))
{
    CheckLength();
}

template <class T> void XkElementListAdjuster<T>::CheckLength() const
{
    if (m_Outer < 1 || m_Count < 0 || m_Inner < 1 || ElementCount() != ExpectedCount()) {
        throw XkSystemException(QStringLiteral("The data hold %1 elements where their dimensions need %2")
                                    .arg(ElementCount())
                                    .arg(qint64(m_Outer) * m_Count * m_Inner));
    }
}

template <class T> void XkElementListAdjuster<T>::OnTypeElementInserted(void*, int position, int count, bool, int)
{
    if (count < 1)
        return;
    if (position < 0 || position > m_Count)
        ElementListAdjusterFault("OnTypeElementInserted", position, count, m_Count);
    const int newCount = m_Count + count;
    // Rolling a forecast fills new periods with their neighbour: the one
    // before them, or the one after them at the front.
    const bool copy = XkVariableDefinition::s_RollingForecastGrowByCopying && m_Count > 0;
    const int source = position >= 1 ? position - 1 : 0;
    std::vector<T> elements;
    elements.reserve(size_t(m_Outer) * size_t(newCount) * size_t(m_Inner));
    for (int o = 0; o < m_Outer; ++o) {
        const auto block = m_Elements.begin() + ptrdiff_t(o) * m_Count * m_Inner;
        elements.insert(elements.end(), block, block + ptrdiff_t(position) * m_Inner);
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < m_Inner; ++i) {
                if (copy)
                    elements.push_back(block[ptrdiff_t(source) * m_Inner + i]);
                else
                    elements.push_back(ElementListAdjusterTraits<T>::NewElement());
            }
        }
        elements.insert(elements.end(), block + ptrdiff_t(position) * m_Inner, block + ptrdiff_t(m_Count) * m_Inner);
    }
    ExpandType(position, count);
    m_Count = newCount;
    m_Elements.swap(elements);
}

template <class T> void XkElementListAdjuster<T>::OnTypeElementDeleted(void*, int position, int count)
{
    if (count < 1)
        return;
    if (position < 0 || position + count > m_Count)
        ElementListAdjusterFault("OnTypeElementDeleted", position, count, m_Count);
    const int newCount = m_Count - count;
    std::vector<T> elements;
    elements.reserve(size_t(m_Outer) * size_t(newCount) * size_t(m_Inner));
    for (int o = 0; o < m_Outer; ++o) {
        const auto block = m_Elements.begin() + ptrdiff_t(o) * m_Count * m_Inner;
        elements.insert(elements.end(), block, block + ptrdiff_t(position) * m_Inner);
        elements.insert(
            elements.end(), block + ptrdiff_t(position + count) * m_Inner, block + ptrdiff_t(m_Count) * m_Inner);
    }
    ContractType(position, count);
    m_Count = newCount;
    m_Elements.swap(elements);
}

// The count positions from source come to stand before the position that
// was at destination.
template <class T> void XkElementListAdjuster<T>::OnTypeElementMoved(void*, int destination, int source, int count)
{
    if (count < 1 || destination == source)
        return;
    const bool forward = source > destination;
    if (destination < 0 || source < 0 || source + count > m_Count || destination > m_Count
        || (!forward && destination < source + count))
        ElementListAdjusterFault("OnTypeElementMoved", source, count, m_Count);
    for (int o = 0; o < m_Outer; ++o) {
        const int block = o * m_Count * m_Inner;
        if (forward)
            Swap(block + destination * m_Inner, block + source * m_Inner, block + (source + count) * m_Inner, 0, 1);
        else
            Swap(block + source * m_Inner, block + (source + count) * m_Inner, block + destination * m_Inner, 0, 1);
    }
}

template <class T> void XkElementListAdjuster<T>::Swap(int first, int middle, int last, int offset, int step)
{
    if (first == middle || middle == last)
        return;
    auto reverse = [this, offset, step](int from, int to) {
        for (--to; from < to; ++from, --to)
            std::swap(m_Elements[size_t(offset + from * step)], m_Elements[size_t(offset + to * step)]);
    };
    reverse(first, middle);
    reverse(middle, last);
    reverse(first, last);
}

template <class T> void XkElementListAdjuster<T>::Clear(int first, int count)
{
    const int from = std::max(first, 0);
    const int to = std::min(first + std::max(count, 0), m_Count);
    for (int o = 0; o < m_Outer; ++o) {
        for (int index = (o * m_Count + from) * m_Inner, end = (o * m_Count + to) * m_Inner; index < end; ++index)
            ElementListAdjusterTraits<T>::ClearElement(m_Elements[size_t(index)], m_SymbolTable, index);
    }
}

template <class T> void XkElementListAdjuster<T>::CopyPosition(int target, int source)
{
    for (int o = 0; o < m_Outer; ++o) {
        const size_t block = size_t(o) * size_t(m_Count) * size_t(m_Inner);
        for (int i = 0; i < m_Inner; ++i)
            m_Elements[block + size_t(target * m_Inner + i)] = m_Elements[block + size_t(source * m_Inner + i)];
    }
}

template <class T> void XkElementListAdjuster<T>::ClearFront(int count, bool copy)
{
    const int cleared = ClampedCount(count);
    if (copy && cleared < m_Count) {
        for (int p = 0; p < cleared; ++p)
            CopyPosition(p, cleared);
    } else {
        Clear(0, cleared);
    }
}

template <class T> void XkElementListAdjuster<T>::ClearBack(int count, bool copy)
{
    const int cleared = ClampedCount(count);
    if (copy && cleared < m_Count) {
        for (int p = m_Count - cleared; p < m_Count; ++p)
            CopyPosition(p, m_Count - cleared - 1);
    } else {
        Clear(m_Count - cleared, cleared);
    }
}

template class XkElementListAdjuster<XkReal>;
template class XkElementListAdjuster<XkInteger>;
template class XkElementListAdjuster<XkLogical>;
template class XkElementListAdjuster<XkEnumeration>;
template class XkElementListAdjuster<XkError>;
template class XkElementListAdjuster<XkScenarioVariableDefinition::ElementDefinition>;
