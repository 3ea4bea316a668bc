// XkValue: the handle of a shared value representation (one element, or an
// array of elements of one kind), and the representation's interface
// XkValue::RValue with the behaviour that every representation shares.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"

#include <QList>
#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>

class XkDimension;
class XkDimensions;
class XkIntegrator;
class XkLocaleInfo;
class XkModel;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkTokenlist;
class XkType;
class XkUnit;
class XkUnitSet;
class XkValueElement;
class XkValueElementVector;
class XkValueElements;

// Visits every named object that a value, a type or a unit refers to.
class XkValueTermVisitor
{
public:
    virtual ~XkValueTermVisitor() = default;
    virtual void operator()(const XkNamedObject& object) = 0;
};

// A handle on a value; a null handle means "no value". Copies share the
// representation (one atomic increment); a holder that changes a value first
// makes it private with MakeUnshared, so operations that build new values
// never change their operands.
class XkValue
{
public:
    class RValue;
    class RElement;

    XkValue() noexcept = default;
    // Takes one reference on the representation.
    explicit XkValue(RValue* representation) noexcept;
    XkValue(const XkValue& other) noexcept;
    XkValue(XkValue&& other) noexcept;
    XkValue& operator=(const XkValue& other) noexcept;
    XkValue& operator=(XkValue&& other) noexcept;
    ~XkValue();

    RValue* Get() const noexcept { return m_Rep; }
    RValue* operator->() const noexcept { return m_Rep; }
    RValue& operator*() const noexcept { return *m_Rep; }
    bool IsNull() const noexcept { return m_Rep == nullptr; }
    explicit operator bool() const noexcept { return m_Rep != nullptr; }

    // Replaces the representation by a private one (UnsharedValue); a null
    // handle stays null.
    XkValue& MakeUnshared();
    // Releases the representation; the handle becomes null.
    void RemoveValue();
    // A new real scalar of the built-in real type; the old representation is
    // released, never changed.
    XkValue& operator=(const double& number);
    // Takes the elements of the vector into a private representation; the
    // handle must not be null.
    XkValue& operator=(const XkValueElementVector& vector);
    // Copies the other value's elements without unsharing this handle; a null
    // other stands for the shared empty error value. This handle must not be
    // null.
    void AssignAssumingSameStructure(const XkValue& other);
    // The handle holds a value of the new type afterwards (see
    // RValue::ChangeType). Must not be null.
    void ChangeType(const XkType& type);
    // Gives the value another dimension list; a scalar becoming an array, or
    // the reverse, makes a new value. Must not be null.
    void ChangeDimensions(const XkDimensions& dimensions);
    // Null for a null handle.
    XkValue Abs() const;

    // The text forms; every one of them is "" for a null handle.
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject* context) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, int tokenLimit) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, unsigned int lines, unsigned int width) const;
    QString TextWithoutUnit(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString TextInMessage(const XkNamedObject& object) const;

    // ---- Arithmetic (kernel/values/XkValueArithmetic.h says what each does
    // with null handles, units and shapes) -----------------------------------
    static XkValue Add(const XkValue& left, const XkValue& right);
    static XkValue Sub(const XkValue& left, const XkValue& right);
    // The compound operators replace the representation by a new one; the
    // old one is released, never changed.
    XkValue& operator+=(const XkValue& other);
    XkValue& operator-=(const XkValue& other);
    XkValue operator-() const;
    // Step a scalar by one; the postfix forms return the value held before.
    XkValue& operator++();
    XkValue operator++(int);
    XkValue& operator--();
    XkValue operator--(int);
    static XkValue Mul(const XkValue& left, const XkValue& right);
    XkValue& operator*=(const XkValue& other);
    // Ordinary division: a zero divisor gives indefinite.
    static XkValue Div(const XkValue& dividend, const XkValue& divisor);
    XkValue& operator/=(const XkValue& other);
    // This value divided with the zero value 0, 1 or a given one.
    XkValue DivZ0(const XkValue& divisor) const;
    XkValue DivZ1(const XkValue& divisor) const;
    XkValue DivZ(const XkValue& divisor, const XkValue& zeroValue) const;
    // Two scalars and a zero value; the quotient's unit is built here.
    static XkValue DivZ(XkValue dividend, XkValue divisor, XkValue zeroValue);
    // Scaling of a scalar by a plain number, and a number over a scalar.
    static XkValue Mul(const XkValue& value, const XkReal& factor);
    static XkValue Mul(const XkReal& factor, const XkValue& value);
    static XkValue Mul(const XkValue& value, const XkInteger& factor);
    static XkValue Mul(const XkInteger& factor, const XkValue& value);
    static XkValue Div(const XkValue& value, const XkInteger& divisor);
    static XkValue Div(const XkValue& value, const XkReal& divisor);
    static XkValue Div(const XkInteger& dividend, const XkValue& value);
    static XkValue Div(const XkReal& dividend, const XkValue& value);
    // This value integer-divided by the divisor.
    XkValue IDiv(const XkValue& divisor) const;
    XkValue Sqrt() const;

    // ---- Comparison, logic, minimum and maximum (XkValueCompare.h says what
    // each does with null handles, kinds, units and shapes) -------------------
    // The relation index of c_RelOpFuns; each relation is followed by its
    // negation. The comparison operators of the expression language hand
    // these values over, so they are fixed.
    enum CompareFunIndex
    {
        LessThanFun = 0,
        GreaterThanOrEqualFun = 1,
        EqualFun = 2,
        NotEqualFun = 3,
        GreaterThanFun = 4,
        LessThanOrEqualFun = 5,
    };
    // The operation index of c_CondOpFuns and c_CondUnaryOpFuns.
    enum AndOrFunIndex
    {
        AndFun = 0,
        OrFun = 1,
        XOrFun = 2,
    };
    // An element function: the addresses of the left, right and result
    // elements.
    using RelOpFun = void (*)(const void* left, const void* right, void* result);
    // A reduction: the first element of a block, the result element and the
    // element count.
    using CondUnaryOpFun = void (*)(const void* first, void* result, unsigned int count);
    // Relation times 19 plus the kind pair.
    static const RelOpFun c_RelOpFuns[6 * 19];
    // Operation times 5 plus the kind pair, then one null entry.
    static const RelOpFun c_CondOpFuns[3 * 5 + 1];
    // Operation times 3 plus the element kind, then one null entry.
    static const CondUnaryOpFun c_CondUnaryOpFuns[3 * 3 + 1];
    static XkValue Compare(const XkValue& a, const XkValue& b, CompareFunIndex relation);
    static XkLogical IsLt(const XkValue& a, const XkValue& b);
    static XkLogical IsLtEq(const XkValue& a, const XkValue& b);
    static XkLogical IsEq(const XkValue& a, const XkValue& b);
    static XkValue IsLtValue(const XkValue& a, const XkValue& b);
    static XkValue IsGtEqValue(const XkValue& a, const XkValue& b);
    static XkValue IsEqValue(const XkValue& a, const XkValue& b);
    static XkValue IsNEqValue(const XkValue& a, const XkValue& b);
    static XkValue IsGtValue(const XkValue& a, const XkValue& b);
    static XkValue AndOr(const XkValue& a, const XkValue& b, AndOrFunIndex operation);
    static XkValue AndOr(const XkValue& value, AndOrFunIndex operation);
    static XkValue AndValue(const XkValue& a, const XkValue& b);
    static XkValue XOrValue(const XkValue& a, const XkValue& b);
    static XkValue ScalarAnd(XkValue a, XkValue b);
    static XkValue ScalarOr(XkValue a, XkValue b);
    // The value as one logical; error receives the error value that made it
    // indefinite, or becomes null.
    XkLogical Logical(XkValue& error) const;
    static XkValue Not(const XkValue& value);
    XkValue ScalarNot() const;
    static XkValue Min(const XkValue& a, const XkValue& b);
    static XkValue Max(const XkValue& a, const XkValue& b);

    // a <= b element by element as a logical value; a scalar of the error
    // type when the comparison fails (for example for incompatible units).
    static XkValue IsLtEqValue(const XkValue& a, const XkValue& b);
    // The logical or of two logical values (true wins, empty is neutral).
    static XkValue OrValue(const XkValue& a, const XkValue& b);
    // Null for a null value; a mixed scalar holding a mixed value gives that
    // held value; otherwise this value.
    XkValue AsValid() const;
    // Inserts into an ascending list without duplicates (CmpLt, CmpEq); the
    // list's values and the new one are of one representation class.
    static void InsertSorted(QList<XkValue>& list, const XkValue& value);
    // The value's String, or the null text when the value holds nothing.
    void GetValue(QString& text) const;

private:
    RValue* m_Rep = nullptr;
};

// The shared representation: a reference count and the value's type; the
// concrete classes (XkScalarValue<T>, XkArrayValue<T>) add their elements.
//
// The virtual operations below stand in a fixed order, one group per
// concern. Where a comment says "pure", every representation answers the
// operation itself; every other operation has the shared behaviour given
// here. A representation also serves as the handler of its element kind: the
// block operations take the address of a block of elements of its kind.
class XkValue::RValue
{
public:
    explicit RValue(const XkType& type);
    RValue(const RValue&) = delete;
    RValue& operator=(const RValue&) = delete;
    virtual ~RValue();

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept;
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }
    // More than one holder: the representation must not be changed.
    bool IsShared() const noexcept { return RefCount() > 1; }

    const XkType& Type() const noexcept { return *m_Type; }

    // ---- Size and structure ------------------------------------------------
    // Approximate bytes held: the type's Size plus 12.
    virtual int Size() const;
    // The value converted to another type. Same family: this value with the
    // new type (a private copy when the representation is shared); other
    // family: the new type's empty scalar.
    virtual XkValue ChangeType(const XkType& type);
    // Replaces an array's dimension list, the elements keeping their compact
    // positions; a scalar stays as it is.
    virtual void ChangeDimensions(const XkDimensions& dimensions);
    virtual void Wipe() = 0;
    virtual void WipeGently() = 0;
    virtual void AssignIndefiniteGently() = 0;
    // Every element becomes zero; kinds without a zero do nothing.
    virtual void AssignZero();
    // Exchanges two blocks of elements along a dimension (arrays).
    virtual void Swap(int dimension, int first, int second, int count, int stride);
    // This representation when nobody else holds it, else a private copy.
    virtual XkValue UnsharedValue() const = 0;
    // A new representation (count 0) with the same type and a copy of the
    // elements, whoever holds this one.
    virtual RValue* Clone() const = 0;
    virtual int Sign() const = 0;
    // An error scalar: the empty error for an empty value, else indefinite.
    virtual XkValue Abs() const;
    virtual XkDimensions Dimensions() const = 0;
    virtual int DimensionCount() const;
    virtual const XkDimension* Dimension(int index) const;
    virtual void ClearIndices();
    virtual void ClearIndicesEx();
    virtual int CompactElementCount() const;
    // A subset type of the value's elements with a category (XkTypeCategory).
    virtual XkConstPtr<XkType> AsSubset(int category) const;
    virtual void AssignAssumingSameStructure(const RValue& other) = 0;
    virtual int Count() const;
    virtual bool IsFiniteAt(int index) const = 0;
    virtual bool IsEmptyKeys(const XkValueElements& keys) const;
    virtual XkValue operator[](const XkValueElements& keys);
    // Pure: the time-series operations supply it for every representation.
    virtual XkValue Interpolate(const XkReal& position, int offset, int stride, int option) const;
    virtual int OffsetCompact(const XkValueElements& keys) const;
    virtual void* AddressCompact(const XkValueElements& keys);

    // ---- Assignment of one element to every element --------------------------
    // These do nothing here; each kind accepts its own element (and a few
    // others, converted).
    virtual RValue& operator=(const XkError& element);
    virtual RValue& operator=(const XkInteger& element);
    virtual RValue& operator=(const XkReal& element);
    virtual RValue& operator=(const XkLogical& element);
    virtual RValue& operator=(const QString& element);
    virtual RValue& operator=(const XkEnumeration& element);
    // As an XkInteger, and a double as an XkReal, through the slots above.
    virtual RValue& operator=(const int& number);
    virtual RValue& operator=(const double& number);
    virtual RValue& operator=(const XkValueElementVector& vector) = 0;

    // ---- Whole-value predicates ---------------------------------------------
    virtual bool IsEmpty() const = 0;
    virtual bool IsIndefinite() const = 0;
    virtual bool IsNormal() const = 0;
    virtual bool IsAbnormal() const = 0;
    virtual bool IsFinite() const = 0;
    virtual bool IsExactZero() const;
    virtual bool BinaryIsZeroOrEmpty() const = 0;
    virtual XkLogical IsZeroOrEmpty() const = 0;

    // ---- Text and tokens -----------------------------------------------------
    virtual QString TextAt(int index, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const = 0;
    virtual void ElementsAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int from, int to) const;
    virtual void ElementAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int index) const;
    virtual void ElementsAsLiterals(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit) const;

    // ---- Extremes, unwrapping and conversion to one element -----------------
    virtual XkValue Minimum() const;
    virtual XkValue Maximum() const;
    // The value with mixed wrapping removed (one level, or all levels).
    virtual XkValue Specific() const;
    virtual XkValue SpecificEx() const;
    virtual XkReal CastToReal() const;
    // The conversions below write a developer diagnostic and answer a
    // default where a representation does not support them.
    virtual XkError Error() const;
    virtual XkReal Real() const;
    virtual XkInteger Integer() const;
    virtual XkLogical Logical() const;
    virtual XkEnumeration Enumeration() const;
    virtual QString String() const;
    // A mixed scalar of the built-in mixed type holding this whole value.
    virtual XkValue Mixed() const;
    virtual XkValueElement ValueElement() const;
    virtual XkValueElement ValueElement(unsigned int index) const;
    virtual XkValueElementVector ElementVector() const = 0;
    virtual bool HasValueEx() const;
    virtual bool IsMixed() const;

    // ---- Comparison and logic -----------------------------------------------
    // Pure: the comparison operations supply these for every representation.
    virtual XkLogical IsLtEmpty() const;
    virtual XkLogical IsLtEqEmpty() const;
    virtual XkLogical IsEqEmpty() const;
    // "#VALUE!" (when error is given) and indefinite.
    virtual XkLogical And(const RValue& other, XkError* error) const;
    virtual XkLogical Or(const RValue& other, XkError* error) const;
    virtual XkLogical XOr(const RValue& other, XkError* error) const;
    // Pure: the comparison operations supply these for every representation.
    virtual XkLogical IsLt(const RValue& other, XkError* error) const;
    virtual XkLogical IsLtEq(const RValue& other, XkError* error) const;
    virtual XkLogical IsEq(const RValue& other, XkError* error) const;
    // The negations of IsLt, IsLtEq and IsEq.
    virtual XkLogical IsGtEq(const RValue& other, XkError* error) const;
    virtual XkLogical IsGt(const RValue& other, XkError* error) const;
    virtual XkLogical IsNEq(const RValue& other, XkError* error) const;
    // The value converted to a type at compile time, or null when no such
    // conversion exists. allowUnit lets an integer become a real with a unit;
    // allowFraction lets a real that is not integral become an integer.
    virtual XkValue TryStaticConvertTo(const XkType& type, bool allowUnit, bool allowFraction) const = 0;
    // A total order of two values of the same representation class, for
    // sorting and sorted sets.
    virtual bool CmpEq(const RValue& other) const = 0;
    virtual bool CmpLt(const RValue& other) const = 0;
    virtual bool CmpLtEq(const RValue& other) const = 0;
    virtual void Sort();
    virtual QVector<int> SortPositions(bool ascending) const;

    // ---- Stock operations of the integrator (nothing here) -------------------
    virtual void AccumulateReal(const RValue& flow, const XkReal& factor);
    virtual void AccumulateReal(const RValue& flow);
    virtual void DrainReal(const RValue& flow, const XkReal& factor);
    virtual void DrainReal(const RValue& flow);
    virtual void AccumulateInt(const RValue& flow);
    virtual void DrainInt(const RValue& flow);
    virtual void AccumulateLogical(const RValue& flow);
    virtual void AccumulateString(const RValue& flow);
    virtual void AccumulateError(const RValue& flow);
    virtual void AccumulateMixed(const RValue& flow);
    virtual void AccumulateMixed(const RValue& flow, const XkValue& factor);
    virtual void DrainLogical(const RValue& flow);
    virtual void DrainString(const RValue& flow);
    virtual void DrainError(const RValue& flow);
    virtual void DrainMixed(const RValue& flow);
    virtual void DrainMixed(const RValue& flow, const XkValue& factor);
    virtual void AssignNumber(const RValue& source);
    virtual void AssignDifference(const RValue& a, const RValue& b);
    virtual void AssignDifference(const RValue& a, const RValue& b, const XkReal& factor);
    virtual void IntegrateDifference(const RValue& a, const RValue& b, const XkReal& factor);
    virtual void IntegrateDifference(const RValue& a, const RValue& b);
    virtual bool IsSparse() const;

    // ---- The compact element block -------------------------------------------
    // Positions are not checked, except by the forms ending in Ex (null for a
    // position that does not exist).
    virtual void* AddressCompact(unsigned int index) = 0;
    virtual const void* AddressCompactEnd() const = 0;
    virtual void* AddressCompactEx(unsigned int index) = 0;
    virtual void* AddressCompact() = 0;
    virtual void* AddressCompactEx() = 0;
    const void* AddressCompact() const { return const_cast<RValue*>(this)->AddressCompact(); }
    const void* AddressCompact(unsigned int index) const { return const_cast<RValue*>(this)->AddressCompact(index); }

    // ---- Element handler: blocks of this value's kind, given by address -------
    virtual void AssignElement(void* block, int index, const void* element) const;
    virtual void AssignElements(void* target, const void* source, int count) const;
    virtual void WipeElement(void* block, int index) const;
    virtual void AssignIndefiniteElement(void* block, int index) const;
    virtual void WipeElements(void* block, int first, int count) const;
    virtual void AssignIndefiniteElements(void* block, int first, int count) const;
    // The same on this value's own element at a compact position.
    virtual void AssignElement(unsigned int index, const void* element);
    virtual void WipeElement(unsigned int index);
    virtual void AssignIndefiniteElement(unsigned int index);
    // Sets the element at a compact position from an element of any kind.
    virtual void AssignElement(unsigned int index, const XkError& element);
    virtual void AssignElement(unsigned int index, const XkInteger& element);
    virtual void AssignElement(unsigned int index, const XkReal& element);
    virtual void AssignElement(unsigned int index, const XkLogical& element);
    virtual void AssignElement(unsigned int index, const QString& element);
    virtual void AssignElement(unsigned int index, const XkEnumeration& element);
    virtual void AssignElement(unsigned int index, const XkValue& element);
    // Gathers a contribution into the element at a compact position, the way
    // each kind defines (a sum of reals, the or of logicals ...).
    virtual void PileElement(unsigned int index, const XkError& element);
    virtual void PileElement(unsigned int index, const XkInteger& element);
    virtual void PileElement(unsigned int index, const XkReal& element);
    virtual void PileElement(unsigned int index, const XkLogical& element);
    virtual void PileElement(unsigned int index, const QString& element);
    virtual void PileElement(unsigned int index, const XkEnumeration& element);
    virtual void PileElement(unsigned int index, const XkValue& element);
    virtual bool EmptyElement(unsigned int index) const = 0;
    // The typed address of element i of a block when the value holds that
    // kind, else null.
    virtual XkInteger* IntegerAt(void* block, int index);
    virtual XkReal* RealAt(void* block, int index);
    virtual XkLogical* LogicalAt(void* block, int index);
    virtual QString* StringAt(void* block, int index);
    virtual XkEnumeration* ElementAt(void* block, int index);
    virtual XkValue* MixedAt(void* block, int index);
    virtual XkError* ErrorAt(void* block, int index);
    // A new scalar of this value's type holding the element at the address.
    virtual XkValue ValueAt(const void* element, unsigned int index) const = 0;
    // The element at a compact position as a value.
    virtual XkValue operator[](unsigned int index) const;
    // The family of the contents (XkTypeFamily), collecting the units of
    // real contents.
    virtual int CompatibleContents(XkUnitSet& units) const = 0;

    // ---- Time series and stages (null and nothing here) ----------------------
    virtual XkValue OpeningValue(int dimension, int periods) const;
    virtual XkValue ClosingValue(int dimension, int periods) const;
    virtual XkValue DeltaValue(int dimension, int periods) const;
    virtual XkValue Cumulative(int dimension, int periods) const;
    virtual void VisitTerms(XkValueTermVisitor& visitor) const = 0;
    virtual void NextStage(XkIntegrator& integrator, const XkReal& factor, unsigned int lockedStages);
    virtual XkValue RateValue(int dimension, int periods, const XkInteger* weights) const;
    virtual XkValue RateValue(int dimension, int periods, const XkReal* weights) const;

    // ---- Shared operations ---------------------------------------------------
    // The value with another type: this representation when the type is its
    // own, or (copied false) when nobody else holds it, relabelled; else
    // (copied true) a new value of the type holding the same elements.
    XkValue CastTo(const XkType& type, bool& copied) const;
    // The value with its type's unit trimmed, by the rule of CastTo.
    XkValue WithTrimmedUnit() const;
    // Whether every element is a member of the type.
    bool WithinType() const;
    // The elements that are not members of the type, as values.
    QList<XkValue> ValuesOutsideDomain() const;
    // Whether the dimension list has a stage dimension.
    bool IsStaged() const;
    // Compatible types and dimension lists with the same elements.
    bool SameStructure(const RValue& other) const;
    bool AssignIfSameStructure(const RValue& other);
    // A value of the built-in mixed type of the same shape whose elements are
    // this value's elements as scalars; a mixed value is returned itself.
    XkValue PromoteToMixed() const;
    // Lookups of a key among the elements of a one-dimensional value: the key
    // of the first dimension at the position found, or the empty key value.
    XkValue MatchExact(const XkValue& key) const;
    XkValue MatchLowerAscending(const XkValue& key) const;
    XkValue MatchUpperDescending(const XkValue& key) const;
    // The whole value as tokens, written by its type.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const;
    // The text forms (see XkValue).
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject* context) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, int tokenLimit) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, unsigned int lines, unsigned int width) const;
    QString TextWithoutUnit(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    QString TextInMessage(const XkNamedObject& object) const;
    // The element loops of text concatenation with an error left operand:
    // "" for the empty error and "?" for any other, followed by the text.
    static void Add(const XkError* left, const QString& right, QString* result, unsigned int count);
    static void Add(const XkError& left, const QString* right, QString* result, unsigned int count);
    static void Add(const XkError* left, const QString* right, QString* result, unsigned int count);

    // The value converted into the target currency, when its unit's factors
    // convert as currencies; false and x unchanged otherwise.
    virtual bool TryConvertCurrency(const XkUnit& target, XkReal& x) const;

    // ---- Arithmetic (kernel/values/XkValueArithmetic.h) ----------------------
    XkValue operator+(const RValue& other) const;
    XkValue operator-(const RValue& other) const;
    XkValue operator-() const;
    // Real + real (and -) with the right operand converted from its currency
    // into the left one's through the model's exchange rates.
    static XkValue Add(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
        const char* rightCurrency, const char* leftCurrency, int power);
    static XkValue Sub(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
        const char* rightCurrency, const char* leftCurrency, int power);
    static XkValue Mul(const RValue& left, const RValue& right);
    // This value divided by the divisor with a zero value (may be null).
    XkValue DivZ(const RValue& divisor, const XkValue& zeroValue) const;
    static XkValue Div(const RValue& dividend, const RValue& divisor);
    static XkValue Mul(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
        const char* rightCurrency, const char* leftCurrency, int power);
    static XkValue Div(const RValue& dividend, const RValue& divisor, const XkType& type, XkModel& model,
        const char* rightCurrency, const char* leftCurrency, int power, const XkReal& zeroReal,
        const XkReal& tolerance);
    XkValue DivZ0(const RValue& divisor) const;
    XkValue DivZ1(const RValue& divisor) const;
    // The quotient of two reals with their units; zeroValue may be null.
    static XkValue DivZ(const XkReal& dividend, const XkReal& divisor, XkUnit dividendUnit, XkUnit divisorUnit,
        const RValue* zeroValue);
    static XkValue Mul(const RValue& value, const XkReal& factor);
    static XkValue Mul(const RValue& value, const XkInteger& factor);
    static XkValue Div(const RValue& value, const XkInteger& divisor);
    static XkValue Div(const RValue& value, const XkReal& divisor);
    static XkValue Div(const XkInteger& dividend, const RValue& value);
    static XkValue Div(const XkReal& dividend, const RValue& value);
    XkValue IDiv(const RValue& divisor) const;
    XkValue Exp() const;
    XkValue Log() const;
    XkValue Sqrt() const;

    // ---- Currency and date harmonisation (kernel/values/XkValueMixed.h) -----
    XkReal ConvertCurrency(const char* from, const char* to, int power) const;
    XkValue HarmonizeCurrency(XkUnit target) const;
    bool TryConvertDate(const XkUnit& target, XkReal& result) const;

    // ---- Comparison and logic of whole values, rates and stage moves
    // (XkValueCompare.h, XkValueTimeSeries.h, XkValueStock.h) ----------------
    static XkValue Compare(const RValue& left, const RValue& right, XkValue::CompareFunIndex relation);
    static XkValue AndOr(const RValue& left, const RValue& right, XkValue::AndOrFunIndex operation);
    static XkValue AndOr(const RValue& value, XkValue::AndOrFunIndex operation);
    XkValue operator!() const;
    // The change per unit of a dimension, the weights taken from its type.
    XkValue RateValue(int dimension, int periods) const;
    static void NextStage(XkReal* elements, const XkDimensions& dimensions, XkIntegrator& integrator,
        const XkReal& factor, unsigned int lockedStages);
    static void NextStage(XkReal* elements, unsigned int blocks, unsigned int stages, unsigned int stride,
        const XkType& stageType, const XkReal& step);

protected:
    // A handle on this representation.
    XkValue Self() const { return XkValue(const_cast<RValue*>(this)); }
    // Relabels the representation; callers make sure nobody else holds it.
    void SetType(const XkType& type) const;
    // The run-time class name, for developer diagnostics.
    QByteArray ClassName() const;

private:
    mutable XkConstPtr<XkType> m_Type;
    mutable std::atomic<int32_t> m_RefCount { 0 };
};
