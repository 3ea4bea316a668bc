// XkListSubrangeType: a contiguous run of the elements of a list type.
#pragma once

#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkTypeForwarding.h"

// The ordinals first .. first + count - 1 of a list: the list type of a
// group of a grouped list, the type of a range expression over a list, and
// the runs that list editing grows and shrinks. Its values are ordinals of
// the base list, so a value moves between a list and its subranges without
// conversion. It has no category of its own (its elements are points) and
// holds its base list alive.
class XkListSubrangeType final : public XkKindForwarding<XkListSubrangeType, XkEnumeration>
{
public:
    XkListSubrangeType(const XkListType& list, int first, int count, XkNamedObject* leftHandSide);

    const XkListType& List() const;
    int FirstCode() const { return m_First; }
    int Count() const { return m_Count; }

    using XkType::Contains;
    using XkType::CreateSubrange;
    using XkType::CreateSubset;
    using XkType::CreateValue;
    using XkType::ElementPtrAt;
    using XkType::EndValueAt;
    using XkType::IntervalAsText;
    using XkType::LeftHandSidePtr;
    using XkType::LevelPtr;
    using XkType::LowerBound;
    using XkType::MidValueAt;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    const XkType* Unconstrained() const override;
    // Over an integer type: the integers first .. first + count - 1; over
    // another list: the same run of that list.
    XkConstPtr<XkType> WithNewSuperset(const XkType& superset) const override;
    int Levels() const override;
    int MinLevels() const override;
    bool IsListSubrange(int first, int last) const override;
    XkNamedObject* AncestorPtr() override;
    const XkNamedObject* AncestorPtr() const override;
    const XkType* Toplevel() const override;
    const XkType* LevelPtr(unsigned level) const override;
    XkType* LevelPtr(unsigned level) override;
    // The run of level `level` that covers the groups above the elements.
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;
    const XkNamedObject* LeftHandSidePtr() const override { return m_LeftHandSide; }
    XkNamedObject* LeftHandSidePtr() override { return m_LeftHandSide; }
    // Set in place when nobody else holds the subrange, else on a copy.
    XkConstPtr<XkType> WithLeftHandSide(XkNamedObject& leftHandSide) const override;
    bool IsSubrange() const override { return true; }
    bool Hierarchical() const override;

    XkTypeFamily Family() const override { return EnumerationFamily; }
    const XkType* Base() const override;
    const XkType* Superset() const override { return Base(); }
    // Writes, for the elements of this run, their positions in `other`.
    void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const override;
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

    XkValueElement CreateElement(int i) const override;
    XkValueElement CreateEmptyElement() const override;
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    XkValue First() const override;
    XkValue Last() const override;
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkInteger& step) const override;
    void StepAt(int i, XkEnumeration& step) const override;

    void EndValueAt(int i, XkEnumeration& element) const override { element = EnumerationAt(i); }
    void MidValueAt(int i, XkEnumeration& element) const override { element = EnumerationAt(i); }
    void ValueAt(int i, XkEnumeration& element) const override;
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    XkConstPtr<XkType> DistanceType() const override;
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue& step) const override;

    // The key searches and the value and value-element forms of the ordinal
    // slots come from XkKindForwarding.
    XkValue LowerBound(const XkValue& value) const override { return value; }
    XkEnumeration LowerBound(XkEnumeration element) const override { return element; }
    int OrdinalLowerBound(XkEnumeration element) const override { return Ordinal(element); }
    bool Contains(const XkValue& value) const override;
    bool Contains(XkEnumeration element) const override;
    bool Contains(const void* array, unsigned count) const override;
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    // A base ordinal as a position among `count` entries that line up with
    // the run, under the lookup option.
    XkReal RealOrdinalEx(XkEnumeration element, int option, int count) const override;
    int Ordinal(XkEnumeration element) const override;

    // Null when the run cannot grow by that many within its base.
    XkConstPtr<XkType> GrowHead(unsigned n) const override;
    XkConstPtr<XkType> GrowTail(unsigned n) const override;
    // The run followed by `other` (a run or subset of the same base that
    // lies after it), or null.
    XkConstPtr<XkType> Append(const XkType& other) const override;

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
    // "first to last" in the list's names; "[" "]" for an empty run.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The name of the named type whose list has exactly these elements, else
    // the deep form.
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(XkEnumeration from, XkEnumeration to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const override;
    void IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const override;

    XkValue CreateValue() const override;
    XkValue CreateValue(const XkValue& value) const override;
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override;
    XkValue CreateMinusInfinityValue() const override;
    XkValue CreateIndefiniteValue() const override;
    XkValue CreateEmptyValue() const override;
    XkValue CreateValueFromReal(XkReal x) const override;
    // Positions counted within this run.
    XkConstPtr<XkType> CreateSubrange(int first, int count) const override;
    // Base ordinals.
    XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const override;
    XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const override;
    // The same first with `count` more, or fewer, elements.
    XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const override;
    XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const override;
    // The run moved or cut to fit a base that has shrunk.
    XkConstPtr<XkType> SlideIntoSuperset() const override;
    bool CanExpand() const override { return true; }
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& positions) const override;
    XkConstPtr<XkType> AsSubset() const override;

    XkConstPtr<XkType> AsNormal() const override;
    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType&) const override { return false; }
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;
    void Sort(void* array, unsigned count) const override;
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override;

    const XkListType* CastToList() const override { return &List(); }
    const XkListSubrangeType* CastToListSubrange() const override { return this; }

    void VisitTerms(XkValueTermVisitor& visitor) const override;
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;
    bool DerivedIsCompactSubset(const XkType& other) const override;
    bool DerivedIsSubset(const XkType& other) const override;

private:
    XkValue Scalar(XkEnumeration code) const;
    // A subset of the base holding this run's ordinals followed by others.
    XkConstPtr<XkType> SubsetFollowedBy(const QVector<XkEnumeration>& tail) const;
    XkConstPtr<XkType> UnionOfSubsets(const XkType& other) const;

    XkConstPtr<XkListType> m_List;
    int m_First;
    int m_Count;
    // Set in place by WithLeftHandSide while nobody else holds the run.
    mutable XkNamedObject* m_LeftHandSide;
};
