// XkSubsetType<T>: a type given by an explicit ascending vector of elements
// of one kind, drawn from a superset type; one instance per element kind.
//
// The element vector is kept in the kind's subset order without duplicates
// (XkSubsetDetail::Kind in XkSubsetType_impl.h). For a category other than
// Fixpoints the last element is only the end boundary of the last interval.
// A subset is built by its creator (Insert, Enter, SetElements while it holds
// the only reference) and then shared read-only; every derivation returns a
// new subset, the superset, or this subset with one more reference.
//
// The member bodies live in XkSubsetType_impl.h and are instantiated for the
// seven kinds in XkSubsetType.cpp; include this header to use the class.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class XkNamedObject;

template <class T> class XkSubsetType final : public XkType
{
public:
    using Element = T;

    // An empty Fixpoints subset.
    XkSubsetType(const XkType& superset, XkNamedObject* leftHandSide);
    // The vector is shared, not copied; it must already be in subset order.
    XkSubsetType(
        const XkType& superset, const QVector<T>& elements, XkTypeCategory category, XkNamedObject* leftHandSide);
    // Copies the elements [first, last) in order.
    XkSubsetType(
        const XkType& superset, const T* first, const T* last, XkTypeCategory category, XkNamedObject* leftHandSide);
    ~XkSubsetType() override;

    const QVector<T>& Elements() const { return m_Elements; }
    void SetElements(const QVector<T>& elements) { m_Elements = elements; }

    // The simplest type for the elements: what TrySimplify gives, else a new
    // subset without left-hand side.
    static XkConstPtr<XkType> Create(const XkType& superset, const QVector<T>& elements, XkTypeCategory category);
    static XkConstPtr<XkType> Create(
        const XkType& superset, const T* elements, unsigned count, XkTypeCategory category);
    // An equivalent range type (integer, real or list subrange) for elements
    // that form a regular run, else null.
    static XkConstPtr<XkType> TrySimplify(
        const XkType& base, const T* elements, unsigned count, XkTypeCategory category);

    // Inserts an element at its place in subset order, unless the same
    // element is already there.
    void Enter(const T& element);

    // Searches among the elements that start a position (the end boundary of
    // an interval subset is never found).
    int Find(const T& key) const;
    // The same within the positions first..last.
    int Find(const T& key, int first, int last) const;
    // The greatest element the key does not come before, or the kind's empty.
    T FindLowerBound(const T& key) const;
    int FindOrdinalLowerBound(const T& key) const;

    // This subset followed by another of the same kind, or null when the
    // other does not start after this one's last element.
    XkConstPtr<XkType> AppendSubsets(const XkSubsetType& other) const;

    // ---- Shape and category ----------------------------------------------
    const XkType* Unconstrained() const override;
    XkConstPtr<XkType> AsMidpoints() const override;
    XkConstPtr<XkType> AsIntervals() const override;
    XkConstPtr<XkType> AsFixpoints() const override;
    XkConstPtr<XkType> AsStages() const override;
    XkConstPtr<XkType> AsLockedStages() const override;
    XkConstPtr<XkType> WithNewSuperset(const XkType& superset) const override;
    bool IsInterval() const override;
    XkTypeCategory TypeCategory() const override;

    // ---- Levels, lists and hierarchy -------------------------------------
    int Levels() const override;
    int MinLevels() const override;
    bool IsBaseList() const override;
    XkNamedObject* AncestorPtr() override;
    const XkNamedObject* AncestorPtr() const override;
    const XkType* Toplevel() const override;
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;
    XkNamedObject* LeftHandSidePtr() override;
    const XkNamedObject* LeftHandSidePtr() const override;
    XkConstPtr<XkType> WithLeftHandSide(XkNamedObject& leftHandSide) const override;
    using XkType::IsSubset;
    bool IsSubset() const override;
    bool Hierarchical() const override;

    // ---- Kind and extent -------------------------------------------------
    XkTypeFamily Family() const override;
    const XkType* Base() const override;
    const XkType* Superset() const override;
    void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const override;
    bool Countable() const override;
    bool Continuous() const override;
    bool HasOrdinals() const override;
    bool Constrained() const override;
    bool HasLowerLimit() const override;
    bool HasUpperLimit() const override;
    bool HasMin() const override;
    bool HasMax() const override;
    int Cardinality() const override;
    int PointCardinality() const override;
    bool Numerical() const override;
    XkValue operator[](unsigned i) const override;

    // ---- Element objects -------------------------------------------------
    using XkType::CreateElement;
    XkValueElement CreateElement(int i) const override;
    XkValueElement CreateEmptyElement() const override;
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    // ---- Bounds and steps ------------------------------------------------
    XkValue First() const override;
    XkValue Last() const override;
    XkValue EndLast() const override;
    XkValue Stop() const override;
    XkValue EndStop() const override;
    using XkType::StepAt;
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkReal& step) const override;
    void StepAt(int i, XkInteger& step) const override;
    void StepAt(int i, XkEnumeration& step) const override;

    // ---- Element access --------------------------------------------------
    XkValue ValueAt(double position, XkLookupOption option) const override;
    XkValue EndValueAt(int i) const override;
    void EndValueAt(int i, XkReal& element) const override;
    void EndValueAt(int i, XkInteger& element) const override;
    void EndValueAt(int i, XkEnumeration& element) const override;
    void EndValueAt(int i, XkLogical& element) const override;
    void EndValueAt(int i, XkError& element) const override;
    void EndValueAt(int i, QString& element) const override;
    void EndValueAt(int i, XkValue& element) const override;
    XkValue MidValueAt(int i) const override;
    void MidValueAt(int i, XkReal& element) const override;
    void MidValueAt(int i, XkInteger& element) const override;
    void MidValueAt(int i, XkEnumeration& element) const override;
    void MidValueAt(int i, XkLogical& element) const override;
    void MidValueAt(int i, XkError& element) const override;
    void MidValueAt(int i, QString& element) const override;
    void MidValueAt(int i, XkValue& element) const override;
    void ValueAt(int i, XkReal& element) const override;
    void ValueAt(int i, XkInteger& element) const override;
    void ValueAt(int i, XkLogical& element) const override;
    void ValueAt(int i, XkEnumeration& element) const override;
    void ValueAt(int i, QString& element) const override;
    void ValueAt(int i, XkError& element) const override;
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    // ---- Step types ------------------------------------------------------
    XkConstPtr<XkType> DistanceType() const override;
    XkConstPtr<XkType> StepType() const override;
    bool EquidistantSteps() const override;
    bool StepIs(const XkValue& step) const override;

    // ---- Search, ordinals and lookup -------------------------------------
    int MatchExact(const XkValue& key, const void* array, int count) const override;
    int MatchLowerAscending(const XkValue& key, const void* array, int count) const override;
    int MatchUpperDescending(const XkValue& key, const void* array, int count) const override;
    XkValue LowerBound(const XkValue& value) const override;
    XkError LowerBound(XkError element) const override;
    XkInteger LowerBound(XkInteger element) const override;
    XkReal LowerBound(XkReal element) const override;
    XkLogical LowerBound(XkLogical element) const override;
    XkEnumeration LowerBound(XkEnumeration element) const override;
    QString LowerBound(const QString& element) const override;
    int OrdinalLowerBound(const XkValue& value) const override;
    int OrdinalLowerBound(XkError element) const override;
    int OrdinalLowerBound(XkInteger element) const override;
    int OrdinalLowerBound(XkReal element) const override;
    int OrdinalLowerBound(XkLogical element) const override;
    int OrdinalLowerBound(XkEnumeration element) const override;
    int OrdinalLowerBound(const QString& element) const override;
    int OrdinalLowerBound(const XkValueElement& element) const override;
    bool Contains(const XkValue& value) const override;
    bool Contains(XkError element) const override;
    bool Contains(XkInteger element) const override;
    bool Contains(XkReal element) const override;
    bool Contains(XkLogical element) const override;
    bool Contains(XkEnumeration element) const override;
    bool Contains(const QString& element) const override;
    bool Contains(const void* array, unsigned count) const override;
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    XkReal RealOrdinalEx(const XkValue& value, int option, int count) const override;
    XkReal RealOrdinalEx(const XkValueElement& element, int option, int count) const override;
    XkReal RealOrdinalEx(XkError element, int option, int count) const override;
    XkReal RealOrdinalEx(XkInteger element, int option, int count) const override;
    XkReal RealOrdinalEx(XkReal element, int option, int count) const override;
    XkReal RealOrdinalEx(XkLogical element, int option, int count) const override;
    XkReal RealOrdinalEx(const QString& element, int option, int count) const override;
    XkReal RealOrdinalEx(XkEnumeration element, int option, int count) const override;
    int Ordinal(const XkValue& value) const override;
    int Ordinal(XkError element) const override;
    int Ordinal(XkInteger element) const override;
    int Ordinal(XkReal element) const override;
    int Ordinal(XkLogical element) const override;
    int Ordinal(XkEnumeration element) const override;
    int Ordinal(const QString& element) const override;
    int Ordinal(const XkValueElement& element) const override;

    // ---- Growth ----------------------------------------------------------
    // Insert with an XkError stays the refusal of XkType: error codes reach
    // an error subset through the value and value-element forms.
    using XkType::Insert;
    void Insert(const XkValue& element) override;
    void Insert(XkInteger element) override;
    void Insert(XkReal element) override;
    void Insert(XkLogical element) override;
    void Insert(const QString& element) override;
    void Insert(XkEnumeration element) override;
    void Insert(const XkValueElement& element) override;
    XkConstPtr<XkType> GrowHead(unsigned n) const override;
    XkConstPtr<XkType> GrowTail(unsigned n) const override;
    XkConstPtr<XkType> Append(const XkType& other) const override;

    // ---- Element by kind -------------------------------------------------
    XkError ErrorAt(int i) const override;
    XkInteger IntegerAt(int i) const override;
    XkReal RealAt(int i) const override;
    XkLogical LogicalAt(int i) const override;
    QString StringAt(int i) const override;
    XkEnumeration EnumerationAt(int i) const override;
    const XkNamedObject* ElementPtrAt(int i) const override;
    XkNamedObject* ElementPtrAt(int i) override;

    // ---- Text and tokens -------------------------------------------------
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    using XkType::ValueAsTokens;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkError element) const override;
    void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal element) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkLogical element) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const QString& element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The raw-element forms stay with the superset's own class; a subset
    // writes the span of two values through its superset.
    using XkType::IntervalAsText;
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;

    // ---- Value and type factories ----------------------------------------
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
    XkConstPtr<XkType> CreateSubrange(int first, int count) const override;
    XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const override;
    XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const override;
    XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const override;
    XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const override;
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& positions) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form, compatibility, unit and algebra --------------------
    XkConstPtr<XkType> AsNormal() const override;
    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType& other) const override;
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> Simplify() const override;
    bool HasFactorlessUnit() const override;
    bool HasNormalFactorlessIdentityUnit() const override;
    XkUnit Unit() const override;
    XkConstPtr<XkType> operator*(const XkType& other) const override;
    XkConstPtr<XkType> operator/(const XkType& other) const override;
    XkConstPtr<XkType> operator^(int power) const override;
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;
    void Sort(void* array, unsigned count) const override;
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override;

    // ---- Casts -----------------------------------------------------------
    const XkRealType* CastToReal() const override;
    const XkSubsetType<XkValue>* CastToMixedSubset() const override;
    const XkSubsetType<XkReal>* CastToRealSubset() const override;
    const XkSubsetType<XkInteger>* CastToIntegerSubset() const override;
    const XkSubsetType<XkLogical>* CastToLogicalSubset() const override;
    const XkSubsetType<QString>* CastToStringSubset() const override;
    const XkSubsetType<XkEnumeration>* CastToListSubset() const override;

    // ---- Comparison hooks ------------------------------------------------
    void VisitTerms(XkValueTermVisitor& visitor) const override;
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;
    bool DerivedHasSameElements(const XkType& other) const override;
    bool DerivedHasSameStep(const XkType& other) const override;
    bool DerivedIsCompactSubset(const XkType& other) const override;
    bool DerivedIsSubset(const XkType& other) const override;

private:
    // The number of positions: the vector size, less the end boundary for
    // an interval category; never negative.
    int PositionCount() const;
    bool InRange(int i) const { return unsigned(i) < unsigned(m_Elements.size()); }
    // Element i, or the kind's empty element beyond the vector.
    T ElementOrEmpty(int i) const;
    // A new scalar of this type holding an element of the own kind.
    XkValue NewScalar(const T& element) const;
    // A new subset over the same superset, without left-hand side.
    XkConstPtr<XkType> NewSubset(const QVector<T>& elements, XkTypeCategory category) const;
    XkConstPtr<XkType> WithCategory(XkTypeCategory category) const;
    // The other type as this instance, when it is one.
    const XkSubsetType* SameInstance(const XkType& other) const;
    // The first step of equality: equal or compatible supersets.
    bool SupersetsAgree(const XkSubsetType& other) const;

    template <class K> void ValueAtKind(int i, K& element) const;
    template <class K> void EndValueAtKind(int i, K& element) const;
    template <class K> void MidValueAtKind(int i, K& element) const;
    template <class K> K LowerBoundKind(const K& element) const;
    template <class K> int OrdinalLowerBoundKind(const K& element) const;
    template <class K> int OrdinalKind(const K& element) const;
    template <class K> bool ContainsKind(const K& element) const;
    template <class K> XkReal RealOrdinalKind(const K& element, int option, int count) const;
    template <class K> void InsertKind(const K& element);
    template <class S> void StepAtKind(int i, S& step) const;

    XkConstPtr<XkType> GrowIntegers(unsigned n, bool head) const;
    XkConstPtr<XkType> GrowLogicals(unsigned n, bool head) const;
    XkConstPtr<XkType> GrowEnumerations(unsigned n, bool head) const;
    XkConstPtr<XkType> AppendNonSubset(const XkType& other) const;

    QVector<T> m_Elements;
    XkConstPtr<XkType> m_Superset;
    XkTypeCategory m_Category;
    XkNamedObject* m_LeftHandSide;
};

extern template class XkSubsetType<XkError>;
extern template class XkSubsetType<XkValue>;
extern template class XkSubsetType<XkInteger>;
extern template class XkSubsetType<XkReal>;
extern template class XkSubsetType<QString>;
extern template class XkSubsetType<XkLogical>;
extern template class XkSubsetType<XkEnumeration>;
