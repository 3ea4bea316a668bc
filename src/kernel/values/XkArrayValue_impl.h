// The members of XkElementVector<T> and XkArrayValue<T>; included only where
// the seven kinds are instantiated.
#pragma once

#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/values/XkValueOrdering.h"

#include <algorithm>
#include <memory>
#include <utility>

// ---- Element block -------------------------------------------------------------

template <class T>
XkElementVector<T>::XkElementVector(unsigned count, const T& fill)
    : m_Count(count)
{
    if (count == 0)
        return;
    std::allocator<T> allocator;
    m_Data = allocator.allocate(count);
    try {
        std::uninitialized_fill_n(m_Data, count, fill);
    } catch (...) {
        allocator.deallocate(m_Data, count);
        throw;
    }
}

template <class T>
XkElementVector<T>::XkElementVector(unsigned count, XkUnfilledElements)
    : m_Count(count)
{
    if (count == 0)
        return;
    std::allocator<T> allocator;
    m_Data = allocator.allocate(count);
    if constexpr (!std::is_trivially_copyable_v<T> || !std::is_trivially_destructible_v<T>) {
        try {
            std::uninitialized_value_construct_n(m_Data, count);
        } catch (...) {
            allocator.deallocate(m_Data, count);
            throw;
        }
    }
}

template <class T>
XkElementVector<T>::XkElementVector(const XkElementVector& other)
    : m_Count(other.m_Count)
{
    if (m_Count == 0)
        return;
    std::allocator<T> allocator;
    m_Data = allocator.allocate(m_Count);
    try {
        std::uninitialized_copy_n(other.m_Data, m_Count, m_Data);
    } catch (...) {
        allocator.deallocate(m_Data, m_Count);
        throw;
    }
}

template <class T> XkElementVector<T>::~XkElementVector()
{
    if (!m_Data)
        return;
    std::destroy_n(m_Data, m_Count);
    std::allocator<T>().deallocate(m_Data, m_Count);
}

// ---- Creation and structure ------------------------------------------------------

namespace XkArrayValueDetail {
// A mixed element that is itself a mixed scalar is handed out as it is.
inline bool IsMixedScalar(const XkValue& value)
{
    return !value.IsNull() && value->Type().Family() == MixedFamily && value->DimensionCount() == 0;
}

// A mixed element private to its array.
inline void MakePrivate(XkValue& element)
{
    element.MakeUnshared();
}

// One element written by the type's element tokens; a mixed element writes
// its own value (a null one as "empty").
template <class T>
void ElementTokens(const XkType& type, XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const T& element)
{
    if constexpr (std::is_same_v<T, XkValue>) {
        if (element.IsNull())
            tokens.AddEmpty(space);
        else
            element->GetTokensDeep(tokens, space);
    } else {
        type.ValueAsTokens(tokens, space, element);
    }
}
} // namespace XkArrayValueDetail

template <class T> unsigned XkArrayValue<T>::CheckedCount(const XkDimensions& dimensions)
{
    const unsigned count = dimensions->CompactElementCount();
    // 0xFFFFFFFF says that the count does not fit 32 bits: never a size.
    if (count == 0xFFFFFFFFu)
        throw XkSystemException(
            __LINE__, __FILE__, QStringLiteral("Array of %1 elements").arg(dimensions->LongCompactElementCount()));
    return count;
}

template <class T>
XkArrayValue<T>::XkArrayValue(const XkType& type, const XkDimensions& dimensions)
    : XkTypedValue<T>(type)
    , m_Dimensions(dimensions)
    , m_Elements(CheckedCount(dimensions), Kind::Empty())
{ }

template <class T>
XkArrayValue<T>::XkArrayValue(const XkType& type, const XkDimensions& dimensions, XkUnfilledElements unfilled)
    : XkTypedValue<T>(type)
    , m_Dimensions(dimensions)
    , m_Elements(CheckedCount(dimensions), unfilled)
{ }

template <class T>
XkArrayValue<T>::XkArrayValue(const XkArrayValue& other)
    : XkTypedValue<T>(other.Type())
    , m_Dimensions(other.m_Dimensions)
    , m_Elements(other.m_Elements)
{
    if constexpr (std::is_same_v<T, XkValue>) {
        for (unsigned i = 0; i < m_Elements.Count(); ++i)
            XkArrayValueDetail::MakePrivate(m_Elements[i]);
    }
}

template <class T> XkArrayValue<T>::~XkArrayValue() = default;

template <class T> XkValue::RValue* XkArrayValue<T>::Clone() const
{
    return new XkArrayValue<T>(*this);
}

template <class T> XkValue XkArrayValue<T>::UnsharedValue() const
{
    return this->IsShared() ? XkValue(Clone()) : this->Self();
}

template <class T> const XkDimension* XkArrayValue<T>::Dimension(int position) const
{
    return position >= 0 && position < m_Dimensions.Count() ? &m_Dimensions->At(position) : nullptr;
}

template <class T> XkValue XkArrayValue<T>::ChangeType(const XkType& type)
{
    return XkValueOrdering::ChangeType(*this, type);
}

template <class T> int XkArrayValue<T>::Size() const
{
    int size = Type().Size() + m_Dimensions->Size() + 32;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkValue>) {
        for (unsigned i = 0; i < m_Elements.Count(); ++i)
            size += Kind::ElementSize(m_Elements[i]);
    } else {
        size += int(m_Elements.Count()) * Kind::ElementSize(T());
    }
    return size;
}

// ---- Element access ------------------------------------------------------------------

template <class T> void* XkArrayValue<T>::AddressCompact(const XkValueElements& keys)
{
    const int position = m_Dimensions->OffsetKeys(keys);
    return position < 0 ? nullptr : m_Elements.Data() + position;
}

template <class T> XkValue XkArrayValue<T>::operator[](const XkValueElements& keys)
{
    const int position = m_Dimensions->OffsetKeys(keys);
    if (position < 0)
        return Type().CreateValue();
    return ValueAt(m_Elements.Data(), unsigned(position));
}

template <class T> XkValue XkArrayValue<T>::ValueAt(const void* block, unsigned int index) const
{
    const T& element = static_cast<const T*>(block)[index];
    if constexpr (std::is_same_v<T, XkValue>) {
        if (XkArrayValueDetail::IsMixedScalar(element))
            return element;
    }
    return XkValue(new XkScalarValue<T>(Type(), element));
}

template <class T> XkValueElement XkArrayValue<T>::ValueElement(unsigned int position) const
{
    if (m_Elements.Count() == 0)
        return Type().CreateEmptyElement();
    return XkValueElement(new XkElement<T>(m_Elements[position]));
}

template <class T> XkValueElementVector XkArrayValue<T>::ElementVector() const
{
    return XkValueElementVector(m_Elements.Data(), m_Elements.Count());
}

template <class T> XkValue::RValue& XkArrayValue<T>::operator=(const XkValueElementVector& vector)
{
    const unsigned count = m_Elements.Count();
    if (vector.IsNull() || vector->Family() != XkElementTraits<T>::c_Family || vector.Count() < count)
        return *this;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkValue>)
        vector.AssignTo(m_Elements.Data(), count);
    else
        std::copy_n(static_cast<const T*>(vector->Data()), count, m_Elements.Data());
    return *this;
}

template <class T> template <class S> XkValue::RValue& XkArrayValue<T>::Fill(const S& element)
{
    if constexpr (std::is_same_v<S, T>)
        std::fill_n(m_Elements.Data(), m_Elements.Count(), element);
    else if constexpr (std::is_same_v<T, XkReal> && std::is_same_v<S, XkInteger>)
        std::fill_n(m_Elements.Data(), m_Elements.Count(), element.CastToReal());
    return *this;
}

template <class T>
QString XkArrayValue<T>::TextAt(int position, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return Type().ValueAsText(m_Elements[unsigned(position)], locale, nameFormat, numberTemplate, context);
}

// ---- Whole-array answers ------------------------------------------------------------------

template <class T> bool XkArrayValue<T>::IsNormal() const
{
    return XkValueOrdering::IsNormal(*this);
}

template <class T> bool XkArrayValue<T>::IsFinite() const
{
    return XkValueOrdering::IsFinite(*this);
}

template <class T> XkValue XkArrayValue<T>::Minimum() const
{
    return XkValueOrdering::Minimum(*this);
}

template <class T> XkValue XkArrayValue<T>::Maximum() const
{
    return XkValueOrdering::Maximum(*this);
}

template <class T> bool XkArrayValue<T>::CmpEq(const RValue& other) const
{
    return XkValueOrdering::CmpEq(*this, other);
}

template <class T> void XkArrayValue<T>::Sort()
{
    XkValueOrdering::Sort(*this);
}

template <class T> QVector<int> XkArrayValue<T>::SortPositions(bool ascending) const
{
    return XkValueOrdering::SortPositions(*this, ascending);
}

template <class T> int XkArrayValue<T>::CompatibleContents(XkUnitSet& units) const
{
    if constexpr (!std::is_same_v<T, XkValue>) {
        units.Insert(Type().Unit());
        return Type().Family();
    } else {
        // The last present element of a fixed family sets the family; an
        // element of another family makes the contents mixed at once.
        int family = MixedFamily;
        for (unsigned i = m_Elements.Count(); i-- > 0;) {
            const XkValue& element = m_Elements[i];
            if (element.IsNull() || element->Type().Family() == MixedFamily)
                continue;
            const int elementFamily = element->Type().Family();
            if (family == MixedFamily)
                family = elementFamily;
            else if (elementFamily != family)
                return MixedFamily;
            if (elementFamily == RealFamily)
                units.Insert(element->Type().Unit());
        }
        return family;
    }
}

// ---- Single elements ----------------------------------------------------------------------

template <class T> void XkArrayValue<T>::AssignElements(void* target, const void* source, int count) const
{
    T* to = static_cast<T*>(target);
    const T* from = static_cast<const T*>(source);
    for (int k = 0; k < count; ++k) {
        to[k] = from[k];
        if constexpr (std::is_same_v<T, XkValue>)
            XkArrayValueDetail::MakePrivate(to[k]);
    }
}

template <class T> void XkArrayValue<T>::WipeElements(void* block, int first, int count) const
{
    if (count > 0)
        std::fill_n(static_cast<T*>(block) + first, count, Kind::Empty());
}

template <class T> void XkArrayValue<T>::AssignIndefiniteElements(void* block, int first, int count) const
{
    if (count > 0)
        std::fill_n(static_cast<T*>(block) + first, count, Kind::Indefinite());
}

template <class T> void XkArrayValue<T>::AssignElement(unsigned int position, const void* element)
{
    m_Elements[position] = *static_cast<const T*>(element);
    if constexpr (std::is_same_v<T, XkValue>)
        XkArrayValueDetail::MakePrivate(m_Elements[position]);
}

template <class T> void XkArrayValue<T>::AssignElement(unsigned int position, const XkValue& value)
{
    if constexpr (std::is_same_v<T, XkValue>) {
        m_Elements[position] = value;
        XkArrayValueDetail::MakePrivate(m_Elements[position]);
    } else {
        m_Elements[position] = Kind::FromValue(value);
    }
}

template <class T> void XkArrayValue<T>::PileElement(unsigned int position, const XkValue& value)
{
    if constexpr (std::is_same_v<T, XkValue>)
        m_Elements[position] = value;
    else
        m_Elements[position] = Kind::Pile(m_Elements[position], Kind::FromValue(value));
}

// ---- Whole arrays -----------------------------------------------------------------------------

template <class T> void XkArrayValue<T>::Wipe()
{
    std::fill_n(m_Elements.Data(), m_Elements.Count(), Kind::Empty());
}

template <class T> void XkArrayValue<T>::WipeGently()
{
    if constexpr (std::is_same_v<T, XkValue>) {
        for (unsigned i = 0; i < m_Elements.Count(); ++i) {
            XkValue& element = m_Elements[i];
            if (element.IsNull())
                continue;
            XkArrayValueDetail::MakePrivate(element);
            element->WipeGently();
        }
    } else {
        Wipe();
    }
}

template <class T> void XkArrayValue<T>::AssignIndefiniteGently()
{
    if constexpr (std::is_same_v<T, XkValue>) {
        // Piling and raw assignment store shared handles: an element is made
        // private before it changes, so that no other value changes with it.
        for (unsigned i = 0; i < m_Elements.Count(); ++i) {
            XkValue& element = m_Elements[i];
            if (element.IsNull())
                continue;
            XkArrayValueDetail::MakePrivate(element);
            element->AssignIndefiniteGently();
        }
    } else {
        std::fill_n(m_Elements.Data(), m_Elements.Count(), Kind::Indefinite());
    }
}

template <class T> void XkArrayValue<T>::AssignZero()
{
    if constexpr (std::is_same_v<T, XkValue>) {
        for (unsigned i = 0; i < m_Elements.Count(); ++i) {
            XkValue& element = m_Elements[i];
            if (element.IsNull())
                continue;
            XkArrayValueDetail::MakePrivate(element);
            element->AssignZero();
        }
    } else if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger>) {
        std::fill_n(m_Elements.Data(), m_Elements.Count(), Kind::Zero());
    }
}

template <class T> void XkArrayValue<T>::AssignAssumingSameStructure(const RValue& other)
{
    const auto* source = dynamic_cast<const XkArrayValue<T>*>(&other);
    if (!source || source->m_Elements.Count() < m_Elements.Count())
        return;
    AssignElements(m_Elements.Data(), source->m_Elements.Data(), int(m_Elements.Count()));
}

template <class T> void XkArrayValue<T>::Swap(int first, int middle, int last, int offset, int stride)
{
    T* block = m_Elements.Data();
    const auto at = [&](int q) -> T& { return block[offset + q * stride]; };
    while (first != middle && middle != last) {
        if (middle - first == 1) {
            // Carry the one element up to last - 1.
            for (int q = first; q + 1 < last; ++q)
                std::swap(at(q), at(q + 1));
            return;
        }
        if (last - middle == 1) {
            // Carry the last element down to first.
            for (int q = last - 1; q > first; --q)
                std::swap(at(q), at(q - 1));
            return;
        }
        const int n = std::min(middle - first, last - middle);
        for (int k = 0; k < n; ++k)
            std::swap(at(first + k), at(middle + k));
        if (last - middle < middle - first)
            first += n;
        else {
            first = middle;
            middle += n;
        }
    }
}

template <class T>
void XkArrayValue<T>::ElementsAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int from, int to) const
{
    using Space = XkToken::WhiteSpaceAndAttrib;
    if (from >= to)
        return;
    const int before = tokens.Count();
    ElementAsTokens(tokens, space, from);
    for (int position = from + 1; position < to; ++position) {
        tokens.AddListSep(tokens.Count() == before ? space : Space::NoSpace());
        ElementAsTokens(tokens, Space::OneSpace(), position);
    }
}

template <class T>
void XkArrayValue<T>::ElementAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int position) const
{
    XkArrayValueDetail::ElementTokens(Type(), tokens, space, m_Elements[unsigned(position)]);
}

template <class T>
void XkArrayValue<T>::ElementsAsLiterals(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit) const
{
    // Only numbers and logicals have literals; callers write the other kinds
    // element by element. The token list has no literal token of many
    // elements, so the run is written as separated literals, reals in the
    // given unit's terms.
    if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger> || std::is_same_v<T, XkLogical>) {
        using Space = XkToken::WhiteSpaceAndAttrib;
        for (unsigned i = 0; i < m_Elements.Count(); ++i) {
            if (i > 0)
                tokens.AddListSep(Space::NoSpace());
            const Space& before = i == 0 ? space : Space::OneSpace();
            if constexpr (std::is_same_v<T, XkReal>) {
                const XkReal x = m_Elements[i];
                if (XkReal::IsAbnormal(x) || unit.IsNull())
                    XkArrayValueDetail::ElementTokens(Type(), tokens, before, x);
                else
                    tokens.Add(before, XkReal((double(x) - unit->Offset()) / unit->Scale()));
            } else {
                XkArrayValueDetail::ElementTokens(Type(), tokens, before, m_Elements[i]);
            }
        }
    }
}

template <class T> XkConstPtr<XkType> XkArrayValue<T>::AsSubset(int) const
{
    XkConstPtr<XkType> subset = Type().CreateSubset();
    // A new subset type receives its elements from its creator before
    // anyone else sees it.
    auto& building = const_cast<XkType&>(*subset);
    for (unsigned i = 0; i < m_Elements.Count(); ++i) {
        if (Kind::Qualifies(m_Elements[i]))
            building.Insert(m_Elements[i]);
    }
    return subset;
}

template <class T> void XkArrayValue<T>::VisitTerms(XkValueTermVisitor& visitor) const
{
    m_Dimensions->VisitTerms(visitor);
    if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkEnumeration>) {
        Type().VisitTerms(visitor);
    } else if constexpr (std::is_same_v<T, XkValue>) {
        for (unsigned i = m_Elements.Count(); i-- > 0;) {
            if (!m_Elements[i].IsNull())
                m_Elements[i]->VisitTerms(visitor);
        }
    }
}
