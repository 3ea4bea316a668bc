// XkListSubrangeType: a contiguous run of the elements of a list type.
#pragma once

#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkTypeForwarding.h"

// The codes first .. first + count - 1 of a list. It has no category of its
// own (its elements are points) and holds its list alive.
class XkListSubrangeType final : public XkKindForwarding<XkListSubrangeType, XkEnumeration>
{
public:
    XkListSubrangeType(XkListType& list, int first, int count, XkNamedObject* leftHandSide);

    const XkListType& List() const;
    int FirstCode() const { return m_First; }

    using XkType::Contains;
    using XkType::CreateSubrange;
    using XkType::CreateSubset;
    using XkType::CreateValue;
    using XkType::ElementPtrAt;
    using XkType::IntervalAsText;
    using XkType::LeftHandSidePtr;
    using XkType::LowerBound;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    bool IsListSubrange(int first, int last) const override;
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;
    const XkNamedObject* LeftHandSidePtr() const override { return m_LeftHandSide; }
    XkNamedObject* LeftHandSidePtr() override { return m_LeftHandSide; }
    bool IsSubrange() const override { return true; }

    XkTypeFamily Family() const override { return EnumerationFamily; }
    const XkType* Base() const override;
    const XkType* Superset() const override { return m_List.Get(); }
    bool Countable() const override { return true; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return true; }
    bool HasLowerLimit() const override { return m_Count > 0; }
    bool HasUpperLimit() const override { return m_Count > 0; }
    bool HasMin() const override { return m_Count > 0; }
    bool HasMax() const override { return m_Count > 0; }
    int Cardinality() const override { return m_Count; }
    bool Numerical() const override { return false; }
    XkValue operator[](unsigned i) const override;

    XkValue First() const override;
    XkValue Last() const override;
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkEnumeration& step) const override;

    void ValueAt(int i, XkEnumeration& element) const override;
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    XkConstPtr<XkType> DistanceType() const override;
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue& step) const override;

    // The key searches and the value and value-element forms of the ordinal
    // slots come from XkKindForwarding.
    XkValue LowerBound(const XkValue& value) const override;
    XkEnumeration LowerBound(XkEnumeration element) const override;
    int OrdinalLowerBound(XkEnumeration element) const override;
    bool Contains(const XkValue& value) const override;
    bool Contains(XkEnumeration element) const override;
    bool Contains(const void* array, unsigned count) const override;
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    XkReal RealOrdinalEx(XkEnumeration element, int option, int count) const override;
    int Ordinal(XkEnumeration element) const override;

    XkEnumeration EnumerationAt(int i) const override { return XkEnumeration(m_First + i); }
    const XkNamedObject* ElementPtrAt(int i) const override;
    XkNamedObject* ElementPtrAt(int i) override;

    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;

    XkValue CreateValue() const override;
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override;
    XkValue CreateMinusInfinityValue() const override;
    XkValue CreateIndefiniteValue() const override;
    XkValue CreateEmptyValue() const override;
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int first, int count) const override;
    XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const override;
    XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const override;
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& ordinals) const override;
    XkConstPtr<XkType> AsSubset() const override;

    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType& other) const override { return Compatible(other); }
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;
    void Sort(void* array, unsigned count) const override;
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override;

    const XkListSubrangeType* CastToListSubrange() const override { return this; }

    void VisitTerms(XkValueTermVisitor& visitor) const override;
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;

private:
    XkValue Scalar(XkEnumeration code) const;

    XkConstPtr<XkType> m_List;
    int m_First;
    int m_Count;
    XkNamedObject* m_LeftHandSide;
};
