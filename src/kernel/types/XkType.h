// XkType: the abstract base of every type, its enumerations and the behaviour
// that all types share (comparisons, set relations, ordinal lookup, texts).
//
// A type is shared between the user-interface thread and the evaluator thread
// without locks: it never changes once shared (subset types receive Insert
// only while their creator builds them) and its count changes atomically.
// Types are held through XkConstPtr<XkType> / XkPtr<XkType>; operations that
// derive a type return a new type, or this type with one more reference when
// nothing would change; a null result means "not possible".
//
// Overloads: many slots exist once per element kind. A subclass that
// overrides one overload of a name hides the others, so it starts with
// `using XkType::Name;` for every overloaded name it overrides.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"
#include "kernel/values/XkValue.h"

#include <QList>
#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>

class QByteArray;
class QDomDocument;
class QDomElement;
class XkDefinition;
class XkDimensions;
class XkElementListType;
class XkErrorType;
class XkIntegerType;
class XkListSubrangeType;
class XkListType;
class XkLocaleInfo;
class XkLogicalType;
class XkMixedType;
class XkModel;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkRealType;
class XkStringType;
class XkTokenlist;
class XkUnit;
class XkValueElement;
class XkValueElementVector;
class XkValueTermVisitor;
template <class T> class XkSubsetType;

// The category of a type's elements. With Fixpoints every point is an
// element; with the other categories element i spans points i and i + 1.
enum XkTypeCategory
{
    OwnCategory = 0, // no category given: constructors store Fixpoints
    Intervals = 1,
    Stages = 3,
    LockedStages = 7,
    Fixpoints = 8,
};

// The element kind of a type or value; the numbers are those of the kinds.
enum XkTypeFamily
{
    ErrorFamily = 0,
    MixedFamily = 1,
    IntegerFamily = 2,
    RealFamily = 3,
    StringFamily = 4,
    LogicalFamily = 5,
    EnumerationFamily = 6,
};

// How a fractional position is mapped to an element: a match mode in bits 0
// to 2, the handling before the first element in bits 4 and 5, and after the
// last element in bits 6 and 7. Callers combine the fields (0x51, 0xA1, ...).
enum XkLookupOption
{
    LookupExact = 0, // within 1e-6 of a whole ordinal, else empty
    LookupInterpolate = 1, // keep the fractional position
    LookupLower = 2, // the element at or before the position
    LookupUpper = 3, // the element at or after the position
    LookupBelowExtrapolate = 0x10,
    LookupBelowClamp = 0x20,
    LookupAboveExtrapolate = 0x40,
    LookupAboveClamp = 0x80,

    // Match mode 4: an exact match that never clamps, whatever the other
    // fields say; the set relations find bounds with it.
    LookupExactNoClamp = 4,

    LookupMatchMask = 0x07,
    LookupBelowMask = 0x30,
    LookupAboveMask = 0xC0,
};

// How the elements of a type are named in tables and charts.
enum XkIntervalNaming
{
    FromToNaming = 0, // start "to" end
    FromAndUpNaming = 1, // start followed by "+"
    OrdinalNaming = 2, // end followed by "." (intervals with a step of one)
    PointNaming = 3, // the elements are points
};

class XkType
{
public:
    XkType() = default;
    // A copy is a new object: it starts unshared.
    XkType(const XkType&) noexcept { }
    XkType& operator=(const XkType&) = delete;

    // ---- Reference count -------------------------------------------------
    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the type.
    void Release() const noexcept;
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

    // ---- Lifetime and size -----------------------------------------------
    virtual ~XkType();
    virtual int Size() const; // memory estimate in bytes

    // ---- Shape and category ----------------------------------------------
    virtual const XkType* Unconstrained() const;
    virtual XkConstPtr<XkType> WithTrimmedUnit() const;
    virtual XkConstPtr<XkType> AsMidpoints() const;
    virtual XkConstPtr<XkType> AsIntervals() const;
    virtual XkConstPtr<XkType> AsIntervalsGrow() const;
    virtual XkConstPtr<XkType> AsFixpoints() const;
    virtual XkConstPtr<XkType> AsStages() const;
    virtual XkConstPtr<XkType> AsLockedStages() const;
    virtual XkConstPtr<XkType> WithNewSuperset(const XkType& superset) const;
    virtual bool IsInterval() const;
    virtual XkTypeCategory TypeCategory() const;
    virtual XkIntervalNaming IntervalNaming(const XkModel& model) const;

    // ---- Levels, lists and hierarchy -------------------------------------
    virtual int Levels() const;
    virtual int MinLevels() const;
    virtual bool SupportsLiterals() const;
    virtual bool IsListSubrange(int first, int last) const;
    virtual bool IsBaseList() const;
    virtual bool IsElementList() const;
    virtual bool IsElementOrObjectList() const;
    virtual bool IsLevelInList() const;
    virtual XkNamedObject* AncestorPtr();
    virtual const XkNamedObject* AncestorPtr() const;
    virtual bool IsObjectList() const;
    virtual const XkType* Toplevel() const;
    virtual bool HasLevels() const;
    virtual const XkType* LevelPtr(unsigned level) const;
    virtual XkType* LevelPtr(unsigned level);
    virtual XkConstPtr<XkType> CreateLevel(unsigned level) const = 0;
    virtual XkNamedObject* LeftHandSidePtr();
    virtual const XkNamedObject* LeftHandSidePtr() const;
    virtual XkConstPtr<XkType> WithLeftHandSide(XkNamedObject& leftHandSide) const;
    virtual bool IsSubset() const;
    virtual bool IsSubrange() const;
    virtual bool Hierarchical() const;

    // ---- Kind and extent -------------------------------------------------
    virtual XkTypeFamily Family() const = 0;
    virtual const XkType* Base() const = 0;
    virtual const XkType* Superset() const;
    virtual void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const;
    virtual bool Countable() const = 0;
    virtual bool Continuous() const = 0;
    virtual bool HasOrdinals() const = 0;
    virtual bool Constrained() const = 0;
    virtual bool HasLowerLimit() const = 0;
    virtual bool HasUpperLimit() const = 0;
    virtual bool HasMin() const = 0;
    virtual bool HasMax() const = 0;
    // Number of elements: the point count, less one for interval categories.
    virtual int Cardinality() const = 0;
    virtual int PointCardinality() const;
    virtual bool Numerical() const = 0;
    virtual bool IsStandardVector() const;
    virtual XkValue operator[](unsigned i) const = 0;

    // ---- Element objects -------------------------------------------------
    virtual XkValueElement CreateElement(int i) const;
    virtual XkValueElement CreateEmptyElement() const;
    virtual XkValueElement CreateElement(const QDomElement& element) const;
    virtual QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const;
    virtual XkValueElementVector CreateValueElementVector(unsigned n) const;
    virtual XkValueElement CreateValueElement(const void* element) const;
    virtual XkValueElement CreateValueElement(const void* array, unsigned index) const;

    // ---- Bounds and steps ------------------------------------------------
    virtual XkValue Min() const;
    virtual XkValue Max() const;
    virtual XkValue First() const = 0;
    virtual XkValue Last() const = 0; // the start of the last element
    virtual XkValue EndLast() const = 0;
    virtual XkValue Stop() const = 0; // the last point
    virtual XkValue EndStop() const = 0;
    virtual void StepAt(int i, XkValue& step) const = 0;
    virtual void StepAt(int i, XkValue::RValue& step) const = 0;
    virtual void StepAt(int i, XkReal& step) const;
    virtual void StepAt(int i, XkInteger& step) const;
    virtual void StepAt(int i, XkEnumeration& step) const;

    // ---- Element access --------------------------------------------------
    virtual XkValue ValueAt(double position, XkLookupOption option) const;
    virtual XkValue EndValueAt(int i) const;
    virtual void EndValueAt(int i, XkReal& element) const;
    virtual void EndValueAt(int i, XkInteger& element) const;
    virtual void EndValueAt(int i, XkEnumeration& element) const;
    virtual void EndValueAt(int i, XkLogical& element) const;
    virtual void EndValueAt(int i, XkError& element) const;
    virtual void EndValueAt(int i, QString& element) const;
    virtual void EndValueAt(int i, XkValue& element) const;
    virtual XkValue MidValueAt(int i) const;
    virtual void MidValueAt(int i, XkReal& element) const;
    virtual void MidValueAt(int i, XkInteger& element) const;
    virtual void MidValueAt(int i, XkEnumeration& element) const;
    virtual void MidValueAt(int i, XkLogical& element) const;
    virtual void MidValueAt(int i, XkError& element) const;
    virtual void MidValueAt(int i, QString& element) const;
    virtual void MidValueAt(int i, XkValue& element) const;
    virtual void ValueAt(int i, XkReal& element) const;
    virtual void ValueAt(int i, XkInteger& element) const;
    virtual void ValueAt(int i, XkLogical& element) const;
    virtual void ValueAt(int i, XkEnumeration& element) const;
    virtual void ValueAt(int i, QString& element) const;
    virtual void ValueAt(int i, XkError& element) const;
    virtual void ValueAt(int i, XkValue& value) const = 0;
    virtual void ValueAt(int i, XkValue::RValue& value) const = 0;

    // ---- Step types ------------------------------------------------------
    virtual XkConstPtr<XkType> DistanceType() const = 0;
    virtual XkConstPtr<XkType> StepType() const;
    virtual bool EquidistantSteps() const = 0;
    virtual bool StepIs(const XkValue& step) const = 0;

    // ---- Search, ordinals and lookup -------------------------------------
    // The arrays are raw elements of the type's kind.
    virtual int MatchExact(const XkValue& key, const void* array, int count) const = 0;
    virtual int MatchLowerAscending(const XkValue& key, const void* array, int count) const = 0;
    virtual int MatchUpperDescending(const XkValue& key, const void* array, int count) const = 0;
    virtual XkValue LowerBound(const XkValue& value) const = 0;
    virtual XkError LowerBound(XkError element) const;
    virtual XkInteger LowerBound(XkInteger element) const;
    virtual XkReal LowerBound(XkReal element) const;
    virtual XkLogical LowerBound(XkLogical element) const;
    virtual XkEnumeration LowerBound(XkEnumeration element) const;
    virtual QString LowerBound(const QString& element) const;
    virtual int OrdinalLowerBound(const XkValue& value) const = 0;
    virtual int OrdinalLowerBound(XkError element) const;
    virtual int OrdinalLowerBound(XkInteger element) const;
    virtual int OrdinalLowerBound(XkReal element) const;
    virtual int OrdinalLowerBound(XkLogical element) const;
    virtual int OrdinalLowerBound(XkEnumeration element) const;
    virtual int OrdinalLowerBound(const QString& element) const;
    virtual int OrdinalLowerBound(const XkValueElement& element) const;
    virtual bool Contains(const XkValue& value) const = 0;
    virtual bool Contains(XkError element) const;
    virtual bool Contains(XkInteger element) const;
    virtual bool Contains(XkReal element) const;
    virtual bool Contains(XkLogical element) const;
    virtual bool Contains(XkEnumeration element) const;
    virtual bool Contains(const QString& element) const;
    // Every element of the array is contained; empty elements are skipped.
    virtual bool Contains(const void* array, unsigned count) const = 0;
    // The array elements that are not contained, at most 10.
    virtual QList<XkValue> NonMembers(const void* array, unsigned count) const = 0;
    // The fractional ordinal, mapped through the XkLookupOption `option` and
    // the element count by RealOrdinalHelper; empty when not found.
    virtual XkReal RealOrdinalEx(const XkValue& value, int option, int count) const = 0;
    virtual XkReal RealOrdinalEx(const XkValueElement& element, int option, int count) const = 0;
    virtual XkReal RealOrdinalEx(XkError element, int option, int count) const;
    virtual XkReal RealOrdinalEx(XkInteger element, int option, int count) const;
    virtual XkReal RealOrdinalEx(XkReal element, int option, int count) const;
    virtual XkReal RealOrdinalEx(XkLogical element, int option, int count) const;
    virtual XkReal RealOrdinalEx(const QString& element, int option, int count) const;
    virtual XkReal RealOrdinalEx(XkEnumeration element, int option, int count) const;
    virtual int Ordinal(const XkValue& value) const = 0;
    virtual int Ordinal(XkError element) const;
    virtual int Ordinal(XkInteger element) const;
    virtual int Ordinal(XkReal element) const;
    virtual int Ordinal(XkLogical element) const;
    virtual int Ordinal(XkEnumeration element) const;
    virtual int Ordinal(const QString& element) const;
    virtual int Ordinal(const XkValueElement& element) const = 0;

    // ---- Growth ----------------------------------------------------------
    // Insert is answered by subset types while their creator builds them.
    virtual void Insert(XkError element);
    virtual void Insert(const XkValue& element);
    virtual void Insert(XkInteger element);
    virtual void Insert(XkReal element);
    virtual void Insert(XkLogical element);
    virtual void Insert(const QString& element);
    virtual void Insert(XkEnumeration element);
    virtual void Insert(const XkValueElement& element);
    virtual XkConstPtr<XkType> GrowHead(unsigned n) const;
    virtual XkConstPtr<XkType> GrowTail(unsigned n) const;
    virtual XkConstPtr<XkType> Append(const XkType& other) const;

    // ---- Element by kind (raw element i of a countable type) -------------
    virtual XkError ErrorAt(int i) const;
    virtual XkInteger IntegerAt(int i) const;
    virtual XkReal RealAt(int i) const;
    virtual XkLogical LogicalAt(int i) const;
    virtual QString StringAt(int i) const;
    virtual XkEnumeration EnumerationAt(int i) const;
    virtual const XkNamedObject* ElementPtrAt(int i) const;
    virtual XkNamedObject* ElementPtrAt(int i);

    // ---- Text and tokens -------------------------------------------------
    virtual QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const = 0;
    virtual QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const = 0;
    virtual void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const;
    virtual void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkError element) const;
    virtual void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal element) const;
    virtual void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const;
    virtual void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkLogical element) const;
    virtual void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const;
    virtual void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const QString& element) const;
    virtual void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const = 0;
    virtual void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const = 0;
    virtual void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const = 0;
    virtual QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const = 0;
    virtual QString IntervalAsText(XkError from, XkError to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    virtual QString IntervalAsText(XkReal from, XkReal to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool shortForm) const;
    virtual QString IntervalAsText(XkInteger from, XkInteger to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    virtual QString IntervalAsText(XkLogical from, XkLogical to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    virtual QString IntervalAsText(XkEnumeration from, XkEnumeration to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    virtual QString IntervalAsText(const QString& from, const QString& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    // The first value, then "to" and the second when the two differ.
    virtual void IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const;

    // ---- Value and type factories ----------------------------------------
    virtual XkValue CreateValue() const = 0; // an empty scalar of this type
    virtual XkValue CreateValue(const XkValue& value) const;
    // The value converted to `type` (the value itself when it has that type).
    virtual XkValue CreateValue(const XkType& type, const XkValue& value) const = 0;
    virtual XkValue CreateValue(const XkValueElement& element) const = 0;
    virtual XkValue CreateValue(const XkDimensions& dimensions) const = 0;
    virtual XkValue CreatePlusInfinityValue() const = 0;
    virtual XkValue CreateMinusInfinityValue() const = 0;
    virtual XkValue CreateIndefiniteValue() const = 0;
    virtual XkValue CreateEmptyValue() const = 0;
    virtual XkValue CreateValueFromReal(XkReal x) const = 0;
    virtual XkConstPtr<XkType> CreateSubrange(int first, int count) const = 0;
    virtual XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const = 0;
    virtual XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const = 0;
    virtual XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const;
    virtual XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const;
    virtual XkConstPtr<XkType> SlideIntoSuperset() const;
    virtual bool CanExpand() const;
    virtual XkConstPtr<XkType> CreateSubset() const = 0;
    virtual XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& ordinals) const = 0;
    virtual XkConstPtr<XkType> AsSubset() const = 0;

    // ---- Normal form, compatibility, unit and algebra --------------------
    virtual XkConstPtr<XkType> AsNormal() const;
    // A strict order of types; never overridden.
    virtual bool operator<(const XkType& other) const;
    virtual bool Compatible(const XkType& other) const = 0;
    virtual bool CompatibleNormal(const XkType& other) const = 0;
    virtual bool StaticConvertible(const XkType& other, bool flag) const = 0;
    virtual XkConstPtr<XkType> TryStaticConvert(const XkType& other) const = 0;
    virtual XkConstPtr<XkType> Simplify() const;
    virtual bool HasFactorlessUnit() const;
    virtual bool HasNormalFactorlessIdentityUnit() const;
    virtual bool HasNormalTermlessIdentityUnit() const;
    virtual bool IsTermlessNumeric() const;
    virtual XkUnit Unit() const;
    virtual XkConstPtr<XkType> operator*(const XkType& other) const;
    virtual XkConstPtr<XkType> operator/(const XkType& other) const;
    virtual XkConstPtr<XkType> operator^(int power) const;
    virtual XkConstPtr<XkType> operator|(const XkType& other) const = 0;
    virtual XkConstPtr<XkType> DerivedUnion(const XkType& other) const = 0;
    virtual void Sort(void* array, unsigned count) const = 0;
    virtual void SortPositions(QVector<int>& positions, const void* array, bool descending) const = 0;

    // ---- Casts (each class answers its own with itself) ------------------
    virtual const XkMixedType* CastToMixed() const;
    virtual const XkErrorType* CastToError() const;
    virtual const XkRealType* CastToReal() const;
    virtual const XkIntegerType* CastToInteger() const;
    virtual const XkLogicalType* CastToLogical() const;
    virtual const XkListType* CastToList() const;
    virtual const XkElementListType* CastToElementDerivedList() const;
    virtual const XkListSubrangeType* CastToListSubrange() const;
    virtual const XkStringType* CastToString() const;
    virtual const XkSubsetType<XkValue>* CastToMixedSubset() const;
    virtual const XkSubsetType<XkReal>* CastToRealSubset() const;
    virtual const XkSubsetType<XkInteger>* CastToIntegerSubset() const;
    virtual const XkSubsetType<XkLogical>* CastToLogicalSubset() const;
    virtual const XkSubsetType<QString>* CastToStringSubset() const;
    virtual const XkSubsetType<XkEnumeration>* CastToListSubset() const;

    // ---- Element definitions (lists whose elements carry definitions) ----
    virtual void DetachElements(XkDefinition& definition) const;
    virtual void MakeElementsDirty() const;
    virtual void MakeElementsClean(unsigned flags) const;

    // ---- Comparison hooks of the shared relations ------------------------
    // Each receives a type of the same family and subset-ness.
    virtual void VisitTerms(XkValueTermVisitor& visitor) const = 0;
    virtual bool IsEqual(const XkType& other, bool flag) const = 0;
    virtual bool IsLessThan(const XkType& other) const = 0;
    virtual bool DerivedHasSameElements(const XkType& other) const;
    virtual bool DerivedHasSameStep(const XkType& other) const;
    virtual bool DerivedIsCompactSubset(const XkType& other) const;
    virtual bool DerivedIsSubset(const XkType& other) const;

    // ---- Shared behaviour (never overridden) -----------------------------
    bool operator==(const XkType& other) const;
    bool operator!=(const XkType& other) const { return !(*this == other); }
    // Equality; the flag reaches the comparison of units.
    bool IsEq(const XkType& other, bool flag) const;
    bool HasSameElements(const XkType& other) const;
    bool HasSameStep(const XkType& other) const;
    // Every element of this type belongs to `other`.
    bool IsSubset(const XkType& other) const;
    // This type's elements are a contiguous run of other's, in the same order.
    bool IsCompactSubset(const XkType& other) const;
    // The ordinal that a fractional position x among `count` elements maps to
    // under the XkLookupOption `option`, or the empty real.
    static XkReal RealOrdinalHelper(const XkReal& position, int count, int option);
    // The step from element i to element i + 1, as a value of DistanceType.
    XkValue StepAt(int i) const;
    // The list value that denotes this type's left-hand side, or null.
    XkValue OrdinalInList() const;
    // The real family with a unit that is not a point unit.
    bool IsNormalReal() const;
    // For a type of list elements, the named list (or level) whose elements
    // are exactly this type's, or null.
    const XkNamedObject* FindDefiningList(bool display) const;

    // ---- Text forms ------------------------------------------------------
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;
    QString InputTypeText(
        const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNamedObject& context) const;
    QString ValueDimText(
        const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNamedObject& context) const;
    QString ValueAsText(XkError element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(XkReal element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(XkInteger element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(XkLogical element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(XkEnumeration element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(const QString& element, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString ValueAsText(const XkValue& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    // Element `ordinal` as a point or an interval; OwnCategory means this
    // type's own category.
    QString ElementAsText(int ordinal, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory category) const;
    // Writes an array value as an array literal followed by its type.
    static void ArrayAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& array);

private:
    mutable std::atomic<int32_t> m_RefCount { 0 };
};
