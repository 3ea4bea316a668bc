// XkTypeForwarding: the element of one kind that a value or a value element
// holds, and the bases that give a type over one kind the slots every such type
// writes alike.
#pragma once

#include "kernel/typedefs/XkSortedVector.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkElementOrder.h"
#include "kernel/values/XkValueElement.h"

#include <QVector>
#include <algorithm>
#include <type_traits>

// The element of kind T that a value holds; a null value reads as the kind's
// empty.
template <class T> T XkElementOf(const XkValue& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        QString text;
        value.GetValue(text);
        return text;
    } else if constexpr (std::is_same_v<T, XkValue>) {
        return value;
    } else {
        return value.IsNull() ? T::Empty : XkReadElement<T>(*value);
    }
}

// The element of kind T that a value element holds; a null element reads as
// the kind's empty.
template <class T> T XkElementOf(const XkValueElement& element)
{
    if constexpr (std::is_same_v<T, QString>) {
        QString text;
        element.GetValue(text);
        return text;
    } else if constexpr (std::is_same_v<T, XkValue>) {
        return element.IsNull() ? XkValue() : element->Value();
    } else if constexpr (std::is_same_v<T, XkReal>) {
        return element.IsNull() ? XkReal::Empty : element->Real();
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        return element.IsNull() ? XkInteger::Empty : element->Integer();
    } else if constexpr (std::is_same_v<T, XkLogical>) {
        return element.IsNull() ? XkLogical::Empty : element->Logical();
    } else if constexpr (std::is_same_v<T, XkEnumeration>) {
        return element.IsNull() ? XkEnumeration::Empty : element->Enumeration();
    } else {
        return element.IsNull() ? XkError::Empty : element->Error();
    }
}

// Puts an element into a value handle: a null handle receives a new scalar
// from makeScalar; otherwise the value is made private first, so a
// representation that other handles share is never overwritten.
template <class T, class MakeScalar> void XkStoreElement(XkValue& value, const T& element, MakeScalar makeScalar)
{
    if (value.IsNull()) {
        value = makeScalar(element);
        return;
    }
    value = value->UnsharedValue();
    *value = element;
}

// The base of a type whose elements are of kind T: the key searches on
// arrays of T, and the value and value-element forms of the ordinal slots,
// which read the element as T and hand it to the typed form that Derived
// defines. A type whose forms differ overrides them again.
template <class Derived, class T> class XkKindForwarding : public XkType
{
public:
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;

    int MatchExact(const XkValue& key, const void* array, int count) const override
    {
        return ::MatchExact(XkElementOf<T>(key), static_cast<const T*>(array), count);
    }
    int MatchLowerAscending(const XkValue& key, const void* array, int count) const override
    {
        return ::MatchLowerAscending(XkElementOf<T>(key), static_cast<const T*>(array), count);
    }
    int MatchUpperDescending(const XkValue& key, const void* array, int count) const override
    {
        return ::MatchUpperDescending(XkElementOf<T>(key), static_cast<const T*>(array), count);
    }

    int Ordinal(const XkValue& value) const override { return Self().Ordinal(XkElementOf<T>(value)); }
    int Ordinal(const XkValueElement& element) const override { return Self().Ordinal(XkElementOf<T>(element)); }
    int OrdinalLowerBound(const XkValue& value) const override
    {
        return Self().OrdinalLowerBound(XkElementOf<T>(value));
    }
    int OrdinalLowerBound(const XkValueElement& element) const override
    {
        return Self().OrdinalLowerBound(XkElementOf<T>(element));
    }
    XkReal RealOrdinalEx(const XkValue& value, int option, int count) const override
    {
        return Self().RealOrdinalEx(XkElementOf<T>(value), option, count);
    }
    XkReal RealOrdinalEx(const XkValueElement& element, int option, int count) const override
    {
        return Self().RealOrdinalEx(XkElementOf<T>(element), option, count);
    }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

// The base of a type that also stores its own elements natively as T: it
// makes the element objects and element vectors of kind T itself rather
// than asking its base type, and sorts them.
template <class Derived, class T> class XkKindStorage : public XkKindForwarding<Derived, T>
{
public:
    XkValueElementVector CreateValueElementVector(unsigned n) const override
    {
        return XkValueElementVector(new XkValueElementVector::Elements<T>(n));
    }
    XkValueElement CreateValueElement(const void* element) const override
    {
        return XkValueElement(new XkElement<T>(*static_cast<const T*>(element)));
    }
    XkValueElement CreateValueElement(const void* array, unsigned index) const override
    {
        return XkValueElement(new XkElement<T>(static_cast<const T*>(array)[index]));
    }

    // Raw elements in the kind's sorting order (every special element in a
    // fixed place, so the order is one the sort algorithms accept).
    void Sort(void* array, unsigned count) const override
    {
        auto* elements = static_cast<T*>(array);
        std::sort(elements, elements + count, XkElementOrder::Less<T>);
    }
    // Positions ordered stably by the elements they point at, ascending or
    // descending.
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override
    {
        const auto* elements = static_cast<const T*>(array);
        std::stable_sort(positions.begin(), positions.end(), XkElementOrder::PositionLess(elements, descending));
    }
};
