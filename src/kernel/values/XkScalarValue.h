// XkScalarValue<T> and XkArrayValue<T>: the scalar and array value
// representations of one element kind.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueElement.h"

#include <QVector>

#include <type_traits>

namespace XkValueDetail {
// A real read as an integer is converted through the unit of the value's
// type: the display value in the unit's terms, truncated.
XkInteger RealAsInteger(XkReal x, const XkType& type);
// Stores an element of any kind into a mixed element.
void StoreIntoMixed(XkValue& element, XkReal x);
template <class S>
void StoreIntoMixed(XkValue& element, const S& source)
{
    // Without a value there is no kind to store into; the element stays null.
    if (element.IsNull())
        return;
    element = element->UnsharedValue();
    *element = source;
}
// Writes one element of kind T with the type's raw-element tokens.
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

// The part shared by scalars and arrays of kind T: an element store read
// through the kind's rules.
template <class T>
class XkTypedValue : public XkValue::RValue
{
public:
    using Traits = XkElementTraits<T>;

    explicit XkTypedValue(const XkType& type) : RValue(type) {}

    virtual T* Elements() = 0;
    virtual const T* Elements() const = 0;
    // The scalar element; an array without stored elements reads as empty.
    const T& Element() const
    {
        static const T empty = Traits::Empty();
        return Count() > 0 ? Elements()[0] : empty;
    }

    bool IsFiniteAt(int index) const override { return Traits::IsFinite(Elements()[index]); }
    bool IsEmpty() const override { return Traits::IsEmpty(Element()); }
    XkReal Real() const override { return Traits::ToReal(Element()); }
    XkInteger Integer() const override
    {
        if constexpr (std::is_same_v<T, XkReal>)
            return XkValueDetail::RealAsInteger(Element(), Type());
        else
            return Traits::ToInteger(Element());
    }
    XkLogical Logical() const override { return Traits::ToLogical(Element()); }
    XkEnumeration Enumeration() const override { return Traits::ToEnumeration(Element()); }
    XkError Error() const override { return Traits::ToError(Element()); }
    QString String() const override { return Traits::ToString(Element()); }

    RValue& operator=(XkError element) override { return Fill(element); }
    RValue& operator=(XkInteger element) override { return Fill(element); }
    RValue& operator=(XkReal element) override { return Fill(element); }
    RValue& operator=(XkLogical element) override { return Fill(element); }
    RValue& operator=(const QString& element) override { return Fill(element); }
    RValue& operator=(XkEnumeration element) override { return Fill(element); }
    RValue& operator=(int element) override { return Fill(XkInteger(element)); }

    void Wipe() override
    {
        T* elements = Elements();
        for (int i = 0, n = Count(); i < n; ++i)
            elements[i] = Traits::Empty();
    }

    bool CmpEq(const RValue& other) const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return Traits::Same(Element(), other.Specific());
        else
            return Traits::Same(Element(), XkReadElement<T>(other));
    }
    bool CmpLt(const RValue& other) const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return Traits::Less(Element(), other.Specific());
        else
            return Traits::Less(Element(), XkReadElement<T>(other));
    }

    void AssignAssumingSameStructure(const RValue& other) override
    {
        const auto* source = dynamic_cast<const XkTypedValue<T>*>(&other);
        if (!source || source->Count() != Count())
            return;
        T* elements = Elements();
        for (int i = 0, n = Count(); i < n; ++i)
            elements[i] = source->Elements()[i];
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
        XkValueDetail::ElementTokens(Type(), tokens, space, Elements()[index]);
    }
    void ElementsAsLiterals(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                            const XkUnit& unit) const override
    {
        for (int i = 0, n = Count(); i < n; ++i) {
            const XkToken::WhiteSpaceAndAttrib& before = i == 0 ? space : XkToken::WhiteSpaceAndAttrib::OneSpace();
            if (i > 0)
                tokens.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
            if constexpr (std::is_same_v<T, XkReal>) {
                const XkReal x = Elements()[i];
                if (XkReal::IsAbnormal(x) || unit.IsNull()) {
                    XkValueDetail::ElementTokens(Type(), tokens, before, x);
                } else {
                    // A literal in the unit's terms.
                    tokens.Add(before, XkReal((double(x) - unit->Offset()) / unit->Scale()));
                }
            } else {
                XkValueDetail::ElementTokens(Type(), tokens, before, Elements()[i]);
            }
        }
    }

protected:
    template <class S>
    RValue& Fill(const S& source)
    {
        T* elements = Elements();
        for (int i = 0, n = Count(); i < n; ++i) {
            if constexpr (std::is_same_v<T, XkValue>)
                XkValueDetail::StoreIntoMixed(elements[i], source);
            else
                elements[i] = XkConvertElement<T>(source);
        }
        return *this;
    }
};

// A scalar of kind T over a type. It starts with count 0 and is handed to
// its caller inside an XkValue.
template <class T>
class XkScalarValue final : public XkTypedValue<T>
{
public:
    XkScalarValue(const XkType& type, const T& element) : XkTypedValue<T>(type), m_Element(element) {}

    T* Elements() override { return &m_Element; }
    const T* Elements() const override { return &m_Element; }

    XkValue::RValue* Clone() const override { return new XkScalarValue<T>(this->Type(), m_Element); }

    XkValue Specific() const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return m_Element;
        else
            return XkTypedValue<T>::Specific();
    }
    XkValue SpecificEx() const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return m_Element.IsNull() ? m_Element : m_Element->SpecificEx();
        else
            return XkTypedValue<T>::SpecificEx();
    }
    void WipeGently() override
    {
        if constexpr (std::is_same_v<T, XkValue>) {
            if (!m_Element.IsNull()) {
                m_Element = m_Element->UnsharedValue();
                m_Element->WipeGently();
            }
        } else {
            this->Wipe();
        }
    }
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override
    {
        XkValueDetail::ElementTokens(this->Type(), tokens, space, m_Element);
    }
    void VisitTerms(XkValueTermVisitor& visitor) const override
    {
        if constexpr (std::is_same_v<T, XkValue>) {
            if (!m_Element.IsNull())
                m_Element->VisitTerms(visitor);
        } else if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkEnumeration>) {
            this->Type().VisitTerms(visitor);
        }
    }

private:
    T m_Element;
};

// An array of kind T over a type and a dimension list holding at least one
// dimension: one stored element per compact position, all empty at first.
template <class T>
class XkArrayValue final : public XkTypedValue<T>
{
public:
    XkArrayValue(const XkType& type, const XkDimensions& dimensions)
        : XkTypedValue<T>(type), m_Dimensions(dimensions),
          m_Elements(dimensions.IsEmpty() ? 0 : dimensions->CompactElementCount(), XkElementTraits<T>::Empty())
    {
    }

    T* Elements() override { return m_Elements.data(); }
    const T* Elements() const override { return m_Elements.constData(); }

    int DimensionCount() const override { return m_Dimensions.Count(); }
    XkDimensions Dimensions() const override { return m_Dimensions; }
    int CompactElementCount() const override { return int(m_Elements.size()); }
    int Count() const override { return int(m_Elements.size()); }
    // An array with no stored element reads as empty.
    bool IsEmpty() const override { return m_Elements.isEmpty() || XkTypedValue<T>::IsEmpty(); }

    XkValue::RValue* Clone() const override
    {
        auto* copy = new XkArrayValue<T>(this->Type(), m_Dimensions);
        copy->m_Elements = m_Elements;
        return copy;
    }

    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override
    {
        XkType::ArrayAsTokens(tokens, space, XkValue(const_cast<XkArrayValue<T>*>(this)));
    }

private:
    XkDimensions m_Dimensions;
    QVector<T> m_Elements;
};
