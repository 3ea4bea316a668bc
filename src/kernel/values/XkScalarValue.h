// XkScalarValue<T>: the value representation that holds exactly one element
// of kind T (XkReal, XkInteger, XkLogical, XkEnumeration, QString, XkError,
// or XkValue for the mixed kind), and the least array representation
// XkArrayValue<T>.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkElementTraits.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"

#include <QString>
#include <QVector>

#include <algorithm>
#include <type_traits>

// What scalars and arrays of kind T share: their compact element block read
// as elements of T.
template <class T>
class XkTypedValue : public XkValue::RValue
{
public:
    using RValue::RValue;

    T* Elements() { return static_cast<T*>(AddressCompact()); }
    const T* Elements() const { return static_cast<const T*>(RValue::AddressCompact()); }
};

// The element field of a scalar. The mixed scalar's storage adds its one
// operation of its own: taking a value handle as its element.
template <class T>
class XkScalarStorage : public XkTypedValue<T>
{
protected:
    XkScalarStorage(const XkType& type, const T& element) : XkTypedValue<T>(type), m_Element(element) {}

    T m_Element;
};

template <>
class XkScalarStorage<XkValue> : public XkTypedValue<XkValue>
{
public:
    using RValue::operator=;
    // The given handle becomes the element.
    virtual RValue& operator=(const XkValue& element);

protected:
    XkScalarStorage(const XkType& type, const XkValue& element) : XkTypedValue<XkValue>(type), m_Element(element) {}

    XkValue m_Element;
};

// A scalar has no dimension list of its own (every scalar answers the empty
// list) and stores its element inline; block operations on it are single
// stores, so code written for arrays handles scalars at no cost. It starts
// with count 0 and is handed to its creator inside an XkValue.
template <class T>
class XkScalarValue final : public XkScalarStorage<T>
{
    using Storage = XkScalarStorage<T>;

public:
    using RValue = XkValue::RValue;
    using Storage::operator=;

    // The element is stored unchecked (for enumerations too).
    XkScalarValue(const XkType& type, const T& element);

    const T& Element() const { return this->m_Element; }

    int Size() const override;
    XkValue ChangeType(const XkType& type) override;
    void Wipe() override;
    void WipeGently() override;
    void AssignIndefiniteGently() override;
    void AssignZero() override;
    XkValue UnsharedValue() const override;
    RValue* Clone() const override;
    int Sign() const override;
    XkValue Abs() const override;
    XkDimensions Dimensions() const override;
    void AssignAssumingSameStructure(const RValue& other) override;
    bool IsFiniteAt(int index) const override;
    void* AddressCompact(const XkValueElements& keys) override;

    RValue& operator=(const XkError& element) override;
    RValue& operator=(const XkInteger& element) override;
    RValue& operator=(const XkReal& element) override;
    RValue& operator=(const XkLogical& element) override;
    RValue& operator=(const QString& element) override;
    RValue& operator=(const XkEnumeration& element) override;
    RValue& operator=(const int& number) override;
    RValue& operator=(const double& number) override;
    RValue& operator=(const XkValueElementVector& vector) override;

    bool IsEmpty() const override;
    bool IsIndefinite() const override;
    bool IsNormal() const override;
    bool IsAbnormal() const override;
    bool IsFinite() const override;
    bool IsExactZero() const override;
    bool BinaryIsZeroOrEmpty() const override;
    XkLogical IsZeroOrEmpty() const override;

    QString TextAt(int index, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
                   const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;

    XkValue Specific() const override;
    XkValue SpecificEx() const override;
    XkReal CastToReal() const override;
    XkError Error() const override;
    XkReal Real() const override;
    XkInteger Integer() const override;
    XkLogical Logical() const override;
    XkEnumeration Enumeration() const override;
    QString String() const override;
    XkValue Mixed() const override;
    XkValueElement ValueElement() const override;
    XkValueElement ValueElement(unsigned int index) const override;
    XkValueElementVector ElementVector() const override;
    bool HasValueEx() const override;
    bool IsMixed() const override;

    XkValue TryStaticConvertTo(const XkType& type, bool allowUnit, bool allowFraction) const override;
    bool CmpEq(const RValue& other) const override;
    bool CmpLt(const RValue& other) const override;
    bool CmpLtEq(const RValue& other) const override;

    void* AddressCompact(unsigned int index) override;
    const void* AddressCompactEnd() const override;
    void* AddressCompactEx(unsigned int index) override;
    void* AddressCompact() override;
    void* AddressCompactEx() override;
    using RValue::AddressCompact;

    void AssignElement(void* block, int index, const void* element) const override;
    void AssignElements(void* target, const void* source, int count) const override;
    void WipeElement(void* block, int index) const override;
    void AssignIndefiniteElement(void* block, int index) const override;
    void WipeElements(void* block, int first, int count) const override;
    void AssignIndefiniteElements(void* block, int first, int count) const override;
    void AssignElement(unsigned int index, const void* element) override;
    void WipeElement(unsigned int index) override;
    void AssignIndefiniteElement(unsigned int index) override;
    void AssignElement(unsigned int index, const XkError& element) override;
    void AssignElement(unsigned int index, const XkInteger& element) override;
    void AssignElement(unsigned int index, const XkReal& element) override;
    void AssignElement(unsigned int index, const XkLogical& element) override;
    void AssignElement(unsigned int index, const QString& element) override;
    void AssignElement(unsigned int index, const XkEnumeration& element) override;
    void AssignElement(unsigned int index, const XkValue& element) override;
    void PileElement(unsigned int index, const XkError& element) override;
    void PileElement(unsigned int index, const XkInteger& element) override;
    void PileElement(unsigned int index, const XkReal& element) override;
    void PileElement(unsigned int index, const XkLogical& element) override;
    void PileElement(unsigned int index, const QString& element) override;
    void PileElement(unsigned int index, const XkEnumeration& element) override;
    void PileElement(unsigned int index, const XkValue& element) override;
    bool EmptyElement(unsigned int index) const override;
    XkValue ValueAt(const void* element, unsigned int index) const override;
    int CompatibleContents(XkUnitSet& units) const override;
    void VisitTerms(XkValueTermVisitor& visitor) const override;

private:
    // Element conversions and whole-value rules shared by the slots above.
    template <class S>
    void AssignOwnKind(const S& element);
    template <class S>
    void PileOwnKind(const S& element);
    T ConvertedFrom(const XkValue& value) const;
    // The other scalar's element when it is of this class, else the other
    // value read as this kind.
    T OtherElement(const RValue& other) const;
};

extern template class XkScalarValue<XkReal>;
extern template class XkScalarValue<XkInteger>;
extern template class XkScalarValue<XkLogical>;
extern template class XkScalarValue<XkEnumeration>;
extern template class XkScalarValue<XkError>;
extern template class XkScalarValue<QString>;
extern template class XkScalarValue<XkValue>;


// ---------------------------------------------------------------------------
// An array of kind T over a type and a dimension list holding at least one
// dimension: one stored element per compact position, all empty at first.
// This is the least form that the types create; it reads and writes its
// element block and leaves the array operations to come.

namespace XkValueDetail {
// Writes one element with the type's element tokens.
template <class T>
void ElementTokens(const XkType& type, XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                   const T& element)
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
} // namespace XkValueDetail

template <class T>
class XkArrayValue final : public XkTypedValue<T>
{
    using Traits = XkElementTraits<T>;

public:
    using RValue = XkValue::RValue;
    using RValue::operator=;
    using RValue::AddressCompact;
    using RValue::Type;

    XkArrayValue(const XkType& type, const XkDimensions& dimensions)
        : XkTypedValue<T>(type), m_Dimensions(dimensions),
          m_Elements(dimensions.IsEmpty() ? 0 : dimensions->CompactElementCount(), Traits::Empty())
    {
    }

    int Size() const override { return RValue::Size() + int(m_Elements.size()) * int(sizeof(T)); }
    void ChangeDimensions(const XkDimensions& dimensions) override
    {
        if (!dimensions.IsEmpty() && dimensions->CompactElementCount() == CompactElementCount())
            m_Dimensions = dimensions;
    }
    void Wipe() override { std::fill(m_Elements.begin(), m_Elements.end(), Traits::Empty()); }
    void WipeGently() override { Wipe(); }
    void AssignIndefiniteGently() override
    {
        std::fill(m_Elements.begin(), m_Elements.end(), Traits::Indefinite());
    }
    XkValue UnsharedValue() const override { return this->IsShared() ? XkValue(Clone()) : this->Self(); }
    RValue* Clone() const override
    {
        auto* copy = new XkArrayValue<T>(Type(), m_Dimensions);
        copy->m_Elements = m_Elements;
        return copy;
    }
    int Sign() const override { return 0; }
    XkDimensions Dimensions() const override { return m_Dimensions; }
    int DimensionCount() const override { return m_Dimensions.Count(); }
    const XkDimension* Dimension(int index) const override
    {
        return index >= 0 && index < m_Dimensions.Count() ? &m_Dimensions->At(index) : nullptr;
    }
    int CompactElementCount() const override { return int(m_Elements.size()); }
    int Count() const override { return int(m_Elements.size()); }
    bool IsSparse() const override { return !m_Dimensions.IsEmpty() && m_Dimensions->IsSparse(); }
    void AssignAssumingSameStructure(const RValue& other) override
    {
        const auto* source = dynamic_cast<const XkArrayValue<T>*>(&other);
        if (source && source->Count() == Count())
            m_Elements = source->m_Elements;
    }
    bool IsFiniteAt(int index) const override { return Traits::IsFinite(m_Elements.at(index)); }

    RValue& operator=(const XkError& element) override { return Fill(element); }
    RValue& operator=(const XkInteger& element) override { return Fill(element); }
    RValue& operator=(const XkReal& element) override { return Fill(element); }
    RValue& operator=(const XkLogical& element) override { return Fill(element); }
    RValue& operator=(const QString& element) override { return Fill(element); }
    RValue& operator=(const XkEnumeration& element) override { return Fill(element); }
    RValue& operator=(const XkValueElementVector& vector) override
    {
        if (const auto* elements = dynamic_cast<const XkValueElementVector::Elements<T>*>(vector.Get())) {
            const int count = qMin(Count(), int(elements->Count()));
            std::copy(elements->Block(), elements->Block() + count, m_Elements.begin());
        }
        return *this;
    }

    bool IsEmpty() const override { return std::all_of(m_Elements.begin(), m_Elements.end(), Traits::IsEmpty); }
    bool IsIndefinite() const override
    {
        return std::any_of(m_Elements.begin(), m_Elements.end(), Traits::IsIndefinite);
    }
    bool IsNormal() const override { return !IsAbnormal(); }
    bool IsAbnormal() const override
    {
        return std::any_of(m_Elements.begin(), m_Elements.end(),
                           [](const T& x) { return Traits::IsEmpty(x) || Traits::IsIndefinite(x); });
    }
    bool IsFinite() const override { return std::all_of(m_Elements.begin(), m_Elements.end(), Traits::IsFinite); }
    bool BinaryIsZeroOrEmpty() const override { return m_Elements.isEmpty(); }
    XkLogical IsZeroOrEmpty() const override { return m_Elements.isEmpty() ? XkLogical::True : XkLogical::False; }

    QString TextAt(int index, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
                   const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return m_Elements.at(index).Text(locale, nameFormat, numberTemplate, context);
        else
            return Type().ValueAsText(m_Elements.at(index), locale, nameFormat, numberTemplate, context);
    }
    void ElementsAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int from,
                          int to) const override
    {
        for (int i = from; i < to; ++i) {
            if (i == from) {
                ElementAsTokens(tokens, space, i);
            } else {
                tokens.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
                ElementAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::OneSpace(), i);
            }
        }
    }
    void ElementAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int index) const override
    {
        XkValueDetail::ElementTokens(Type(), tokens, space, m_Elements.at(index));
    }
    void ElementsAsLiterals(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                            const XkUnit& unit) const override
    {
        for (int i = 0, n = Count(); i < n; ++i) {
            const XkToken::WhiteSpaceAndAttrib& before = i == 0 ? space : XkToken::WhiteSpaceAndAttrib::OneSpace();
            if (i > 0)
                tokens.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
            if constexpr (std::is_same_v<T, XkReal>) {
                const XkReal x = m_Elements.at(i);
                if (XkReal::IsAbnormal(x) || unit.IsNull())
                    XkValueDetail::ElementTokens(Type(), tokens, before, x);
                else // a literal in the unit's terms
                    tokens.Add(before, XkReal((double(x) - unit->Offset()) / unit->Scale()));
            } else {
                XkValueDetail::ElementTokens(Type(), tokens, before, m_Elements.at(i));
            }
        }
    }

    XkValueElement ValueElement(unsigned int index) const override
    {
        return XkValueElement(new XkElement<T>(m_Elements.at(int(index))));
    }
    XkValueElementVector ElementVector() const override
    {
        return XkValueElementVector(m_Elements.constData(), unsigned(m_Elements.size()));
    }
    XkValue TryStaticConvertTo(const XkType& type, bool, bool) const override
    {
        return &type == &Type() ? this->Self() : XkValue();
    }
    bool CmpEq(const RValue& other) const override
    {
        const auto* same = dynamic_cast<const XkArrayValue<T>*>(&other);
        return same && std::equal(m_Elements.begin(), m_Elements.end(), same->m_Elements.begin(),
                                  same->m_Elements.end(), Traits::Same);
    }
    bool CmpLt(const RValue& other) const override
    {
        const auto* same = dynamic_cast<const XkArrayValue<T>*>(&other);
        return same && std::lexicographical_compare(m_Elements.begin(), m_Elements.end(), same->m_Elements.begin(),
                                                    same->m_Elements.end(), Traits::Less);
    }
    bool CmpLtEq(const RValue& other) const override { return CmpLt(other) || CmpEq(other); }

    void* AddressCompact(unsigned int index) override { return m_Elements.data() + index; }
    const void* AddressCompactEnd() const override { return m_Elements.constData() + m_Elements.size(); }
    void* AddressCompactEx(unsigned int index) override
    {
        return index < unsigned(m_Elements.size()) ? m_Elements.data() + index : nullptr;
    }
    void* AddressCompact() override { return m_Elements.data(); }
    void* AddressCompactEx() override { return m_Elements.isEmpty() ? nullptr : m_Elements.data(); }

    void AssignElement(void* block, int index, const void* element) const override
    {
        static_cast<T*>(block)[index] = *static_cast<const T*>(element);
    }
    void AssignElements(void* target, const void* source, int count) const override
    {
        std::copy(static_cast<const T*>(source), static_cast<const T*>(source) + count, static_cast<T*>(target));
    }
    void WipeElement(void* block, int index) const override { static_cast<T*>(block)[index] = Traits::Empty(); }
    void AssignIndefiniteElement(void* block, int index) const override
    {
        static_cast<T*>(block)[index] = Traits::Indefinite();
    }
    void WipeElements(void* block, int first, int count) const override
    {
        std::fill(static_cast<T*>(block) + first, static_cast<T*>(block) + first + count, Traits::Empty());
    }
    void AssignIndefiniteElements(void* block, int first, int count) const override
    {
        std::fill(static_cast<T*>(block) + first, static_cast<T*>(block) + first + count, Traits::Indefinite());
    }
    void AssignElement(unsigned int index, const void* element) override
    {
        m_Elements[int(index)] = *static_cast<const T*>(element);
    }
    void WipeElement(unsigned int index) override { m_Elements[int(index)] = Traits::Empty(); }
    void AssignIndefiniteElement(unsigned int index) override { m_Elements[int(index)] = Traits::Indefinite(); }
    void AssignElement(unsigned int index, const XkValue& element) override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            m_Elements[int(index)] = element;
        else
            m_Elements[int(index)] = element.IsNull() ? Traits::Empty() : XkReadElement<T>(*element);
    }
    bool EmptyElement(unsigned int index) const override { return Traits::IsEmpty(m_Elements.at(int(index))); }
    XkValue ValueAt(const void* element, unsigned int) const override;
    int CompatibleContents(XkUnitSet& units) const override
    {
        if constexpr (std::is_same_v<T, XkReal>)
            units.Insert(Type().Unit());
        return Traits::c_Family;
    }
    void VisitTerms(XkValueTermVisitor& visitor) const override { Type().VisitTerms(visitor); }

private:
    template <class S>
    RValue& Fill(const S& element)
    {
        if constexpr (std::is_same_v<S, T>)
            std::fill(m_Elements.begin(), m_Elements.end(), element);
        else if constexpr (std::is_same_v<T, XkReal> && std::is_same_v<S, XkInteger>)
            std::fill(m_Elements.begin(), m_Elements.end(), element.CastToReal());
        return *this;
    }

    XkDimensions m_Dimensions;
    QVector<T> m_Elements;
};

template <class T>
XkValue XkArrayValue<T>::ValueAt(const void* element, unsigned int) const
{
    return XkValue(new XkScalarValue<T>(Type(), *static_cast<const T*>(element)));
}
