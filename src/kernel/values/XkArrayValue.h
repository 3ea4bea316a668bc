// XkArrayValue<T>: the array value of one element kind, its owned element
// block XkElementVector<T> and the per-kind element rules of arrays.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"

#include <QString>
#include <type_traits>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkUnitSet;
class XkValueElements;

// Selects the constructors of XkElementVector and XkArrayValue that leave the
// elements unwritten, for the kinds that need no construction (texts and
// mixed elements are still constructed, as empty). The creator promises to
// write every element before any is read, copied or the value handed on:
// operations whose loop writes the whole block save the empty fill that it
// would overwrite.
struct XkUnfilledElements
{
    explicit XkUnfilledElements() = default;
};

// ---------------------------------------------------------------------------
// The owned element block of an array: count initialised elements of kind T
// in one contiguous allocation. Not shared: the array around it is.

template <class T> class XkElementVector
{
public:
    // count copies of the fill element.
    XkElementVector(unsigned count, const T& fill);
    // count elements, none written yet; elements that need construction
    // (texts, mixed elements) are default-constructed, which is their empty.
    XkElementVector(unsigned count, XkUnfilledElements);
    XkElementVector(const XkElementVector& other);
    XkElementVector& operator=(const XkElementVector&) = delete;
    ~XkElementVector();

    T* Data() noexcept { return m_Data; }
    const T* Data() const noexcept { return m_Data; }
    unsigned Count() const noexcept { return m_Count; }
    T& operator[](unsigned i) noexcept { return m_Data[i]; }
    const T& operator[](unsigned i) const noexcept { return m_Data[i]; }

private:
    T* m_Data = nullptr;
    unsigned m_Count = 0;
};

// ---------------------------------------------------------------------------
// How arrays of kind T fill, classify and pile their elements. Classification
// reads the stored bit patterns, never calls.

template <class T> struct XkArrayKind;

template <> struct XkArrayKind<XkReal>
{
    static XkReal Empty() noexcept { return XkReal(XkReal::NativeEmpty); }
    static XkReal Indefinite() noexcept { return XkReal(XkReal::NativeIndefinite); }
    static XkReal Zero() noexcept { return XkReal(0.0); }
    // Every positive quiet NaN is of the empty class, whatever its payload.
    static bool IsEmpty(XkReal x) noexcept { return ((x.Bits() >> 32) & 0xFFF80000u) == 0x7FF80000u; }
    static bool IsFinite(XkReal x) noexcept { return ((x.Bits() >> 32) & 0x7FF00000u) != 0x7FF00000u; }
    static bool Qualifies(XkReal x) noexcept { return IsFinite(x); }
    // Empty is neutral and indefinite dominates; an invalid sum (+inf with
    // -inf) is the indefinite real on every processor.
    static XkReal Pile(XkReal element, XkReal x) noexcept
    {
        const double sum = double(element) + double(x);
        if (IsEmpty(sum))
            return IsEmpty(element) ? x : element;
        if (sum != sum && !XkReal::IsNaN(double(element)) && !XkReal::IsNaN(double(x)))
            return Indefinite();
        return sum;
    }
    static XkReal FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->Real(); }
    static int ElementSize(XkReal) noexcept { return 8; }
};

// Integers, enumerations and errors share the five special codes.
template <class T> struct XkArrayCodeKind
{
    static T Empty() noexcept { return T(XkElementCode::Empty); }
    static T Indefinite() noexcept { return T(XkElementCode::Indefinite); }
    static bool IsEmpty(T n) noexcept { return int(n) == XkElementCode::Empty; }
    // 0x7FFFFFFE to 0x80000002 are special: n + 0x7FFFFFFD wraps below them.
    static bool IsFinite(T n) noexcept { return unsigned(int(n)) + 0x7FFFFFFDu < 0xFFFFFFFBu; }
    static bool Qualifies(T n) noexcept { return IsFinite(n); }
    static int ElementSize(T) noexcept { return 4; }
};

template <> struct XkArrayKind<XkInteger> : XkArrayCodeKind<XkInteger>
{
    static XkInteger Zero() noexcept { return XkInteger(0); }
    static XkInteger Pile(XkInteger element, XkInteger x) noexcept { return XkInteger::Add(element, x); }
    static XkInteger FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->Integer(); }
};

template <> struct XkArrayKind<XkEnumeration> : XkArrayCodeKind<XkEnumeration>
{
    static XkEnumeration Pile(XkEnumeration, XkEnumeration x) noexcept { return x; }
    static XkEnumeration FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->Enumeration(); }
};

template <> struct XkArrayKind<XkError> : XkArrayCodeKind<XkError>
{
    static XkError Pile(XkError, XkError x) noexcept { return x; }
    static XkError FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->Error(); }
};

template <> struct XkArrayKind<XkLogical>
{
    static XkLogical Empty() noexcept { return XkLogical::Empty; }
    static XkLogical Indefinite() noexcept { return XkLogical::Indefinite; }
    static bool IsEmpty(XkLogical b) noexcept { return int(b) == XkElementCode::Empty; }
    static bool IsFinite(XkLogical b) noexcept { return unsigned(int(b)) <= 1u; }
    static bool Qualifies(XkLogical b) noexcept { return IsFinite(b); }
    static XkLogical Pile(XkLogical element, XkLogical x) noexcept { return XkLogical::Or(element, x); }
    static XkLogical FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->Logical(); }
    static int ElementSize(XkLogical) noexcept { return 4; }
};

template <> struct XkArrayKind<QString>
{
    static QString Empty() { return QString(); }
    // The indefinite text is the empty text that is not null.
    static QString Indefinite() { return QString(QLatin1StringView("")); }
    static bool IsEmpty(const QString& text) noexcept { return text.isEmpty(); }
    static bool IsFinite(const QString&) noexcept { return true; }
    static bool Qualifies(const QString&) noexcept { return true; }
    static QString Pile(const QString&, const QString& x) { return x; }
    static QString FromValue(const XkValue& value) { return value.IsNull() ? Empty() : value->String(); }
    static int ElementSize(const QString& text) noexcept { return 8 + 2 * int(text.size()); }
};

template <> struct XkArrayKind<XkValue>
{
    static XkValue Empty() { return XkValue(); }
    static XkValue Indefinite();
    static bool IsEmpty(const XkValue& value) { return XkElementTraits<XkValue>::IsEmpty(value); }
    static bool IsFinite(const XkValue& value) { return XkElementTraits<XkValue>::IsFinite(value); }
    static bool Qualifies(const XkValue& value) { return IsFinite(value); }
    static int ElementSize(const XkValue& value);
};

// ---------------------------------------------------------------------------

// An array of kind T over a dimension list of at least one dimension. Its
// block holds CompactElementCount() elements of the list, all empty at
// first (unless created unfilled), in the list's storage order; the count
// never changes. Changed only by the holder of its only reference. Positions
// and block addresses are checked only by the operations whose names end in
// Ex.
template <class T> class XkArrayValue final : public XkTypedValue<T>
{
public:
    using Kind = XkArrayKind<T>;
    using RValue = XkValue::RValue;
    using RValue::AddressCompact;
    using RValue::operator=;
    using RValue::Type;

    // Fails with XkSystemException when the list reports more elements
    // than 32 bits count.
    XkArrayValue(const XkType& type, const XkDimensions& dimensions);
    // The same array with no element written yet (see XkUnfilledElements):
    // only for an array that the creator fills in full before anyone reads
    // it. The type must be one whose own arrays are of kind T.
    XkArrayValue(const XkType& type, const XkDimensions& dimensions, XkUnfilledElements unfilled);
    XkArrayValue(const XkArrayValue& other);
    ~XkArrayValue() override;

    // ---- Size and structure ------------------------------------------------
    int Size() const override;
    XkValue ChangeType(const XkType& type) override;
    // The new list has as many compact positions; elements stay in place.
    void ChangeDimensions(const XkDimensions& dimensions) override { m_Dimensions = dimensions; }
    void Wipe() override;
    void WipeGently() override;
    void AssignIndefiniteGently() override;
    void AssignZero() override;
    // Rotates positions first to last - 1 (position q is compact position
    // offset + q * stride) so that those from middle on come first.
    void Swap(int first, int middle, int last, int offset, int stride) override;
    XkValue UnsharedValue() const override;
    // A copy of every element over the same list; mixed elements private.
    RValue* Clone() const override;
    int Sign() const override { return 0; }
    XkDimensions Dimensions() const override { return m_Dimensions; }
    int DimensionCount() const override { return m_Dimensions.Count(); }
    const XkDimension* Dimension(int position) const override;
    void ClearIndices() override { m_Dimensions.ClearIndices(); }
    void ClearIndicesEx() override { m_Dimensions.ClearIndicesEx(); }
    int CompactElementCount() const override { return int(m_Elements.Count()); }
    // A new subset of the array's type holding its finite (text: all)
    // elements; the category is not used.
    XkConstPtr<XkType> AsSubset(int category) const override;
    // Every element from the same position of an array of this kind with at
    // least as many elements; anything else is left alone.
    void AssignAssumingSameStructure(const RValue& other) override;
    int Count() const override { return int(m_Elements.Count()); }
    bool IsFiniteAt(int position) const override { return Kind::IsFinite(m_Elements[unsigned(position)]); }
    bool IsEmptyKeys(const XkValueElements& keys) const override { return m_Dimensions->IsEmptyKeys(keys); }
    // The element at a tuple as a scalar; the type's empty scalar when the
    // tuple addresses no element.
    XkValue operator[](const XkValueElements& keys) override;
    // -1 (OffsetCompact) or null (AddressCompact) for a tuple that
    // addresses no element.
    int OffsetCompact(const XkValueElements& keys) const override { return m_Dimensions->OffsetKeys(keys); }
    void* AddressCompact(const XkValueElements& keys) override;

    // ---- Assignment of one element, or of an element vector, to all ----------
    RValue& operator=(const XkError& element) override { return Fill(element); }
    RValue& operator=(const XkInteger& element) override { return Fill(element); }
    RValue& operator=(const XkReal& element) override { return Fill(element); }
    RValue& operator=(const XkLogical& element) override { return Fill(element); }
    RValue& operator=(const QString& element) override { return Fill(element); }
    RValue& operator=(const XkEnumeration& element) override { return Fill(element); }
    // The first Count() elements of a vector of this kind with at least as
    // many; any other vector leaves the array as it is.
    RValue& operator=(const XkValueElementVector& vector) override;

    // ---- Whole-array predicates: an array is one truth value of nothing --------
    bool IsEmpty() const override { return m_Elements.Count() == 0; }
    bool IsIndefinite() const override { return false; }
    bool IsNormal() const override;
    bool IsAbnormal() const override { return m_Elements.Count() == 0; }
    bool IsFinite() const override;
    bool IsExactZero() const override { return false; }
    bool BinaryIsZeroOrEmpty() const override { return m_Elements.Count() == 0; }
    XkLogical IsZeroOrEmpty() const override { return m_Elements.Count() == 0 ? XkLogical::True : XkLogical::False; }

    // ---- Text and tokens ----------------------------------------------------------
    QString TextAt(int position, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    // Positions from to to - 1, each after a list separator but the first.
    void ElementsAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int from, int to) const override;
    void ElementAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int position) const override;
    void ElementsAsLiterals(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit) const override;

    // ---- Extremes and conversion -----------------------------------------------------
    XkValue Minimum() const override;
    XkValue Maximum() const override;
    XkLogical Logical() const override { return XkLogical::Indefinite; }
    XkValueElement ValueElement(unsigned int position) const override;
    XkValueElementVector ElementVector() const override;
    XkValue TryStaticConvertTo(const XkType&, bool, bool) const override { return {}; }
    bool CmpEq(const RValue& other) const override;
    bool CmpLt(const RValue&) const override { return false; }
    bool CmpLtEq(const RValue&) const override { return false; }
    void Sort() override;
    QVector<int> SortPositions(bool ascending) const override;
    bool IsSparse() const override { return m_Dimensions->IsSparse(); }

    // ---- The compact element block -------------------------------------------------------
    void* AddressCompact(unsigned int position) override { return m_Elements.Data() + position; }
    const void* AddressCompactEnd() const override { return m_Elements.Data() + m_Elements.Count(); }
    void* AddressCompactEx(unsigned int position) override
    {
        return position < m_Elements.Count() ? m_Elements.Data() + position : nullptr;
    }
    void* AddressCompact() override { return m_Elements.Data(); }
    void* AddressCompactEx() override { return m_Elements.Count() > 0 ? m_Elements.Data() : nullptr; }

    // ---- Element handler: blocks of this kind ------------------------------------------------
    void AssignElement(void* block, int index, const void* element) const override
    {
        static_cast<T*>(block)[index] = *static_cast<const T*>(element);
    }
    void AssignElements(void* target, const void* source, int count) const override;
    void WipeElement(void* block, int index) const override { static_cast<T*>(block)[index] = Kind::Empty(); }
    void AssignIndefiniteElement(void* block, int index) const override
    {
        static_cast<T*>(block)[index] = Kind::Indefinite();
    }
    void WipeElements(void* block, int first, int count) const override;
    void AssignIndefiniteElements(void* block, int first, int count) const override;

    // ---- Single elements of this array ------------------------------------------------------------
    void AssignElement(unsigned int position, const void* element) override;
    void WipeElement(unsigned int position) override { m_Elements[position] = Kind::Empty(); }
    void AssignIndefiniteElement(unsigned int position) override { m_Elements[position] = Kind::Indefinite(); }
    // Assigning stores; piling gathers a contribution into the element by
    // the kind's rule. Elements of another kind are ignored; a value is read
    // as the array's kind first (null as empty).
    void AssignElement(unsigned int position, const XkError& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const XkInteger& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const XkReal& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const XkLogical& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const QString& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const XkEnumeration& element) override { AssignOwn(position, element); }
    void AssignElement(unsigned int position, const XkValue& value) override;
    void PileElement(unsigned int position, const XkError& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const XkInteger& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const XkReal& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const XkLogical& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const QString& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const XkEnumeration& element) override { PileOwn(position, element); }
    void PileElement(unsigned int position, const XkValue& value) override;
    bool EmptyElement(unsigned int position) const override { return Kind::IsEmpty(m_Elements[position]); }
    // Typed addresses of element i of a block: the one of the array's kind
    // (ElementAt for enumerations) answers, the others give null.
    XkInteger* IntegerAt(void* block, int index) override { return TypedAt<XkInteger>(block, index); }
    XkReal* RealAt(void* block, int index) override { return TypedAt<XkReal>(block, index); }
    XkLogical* LogicalAt(void* block, int index) override { return TypedAt<XkLogical>(block, index); }
    QString* StringAt(void* block, int index) override { return TypedAt<QString>(block, index); }
    XkEnumeration* ElementAt(void* block, int index) override { return TypedAt<XkEnumeration>(block, index); }
    XkValue* MixedAt(void* block, int index) override { return TypedAt<XkValue>(block, index); }
    XkError* ErrorAt(void* block, int index) override { return TypedAt<XkError>(block, index); }
    // Element i of a block of this kind as a scalar of the array's type (a
    // mixed element that is a mixed scalar itself).
    XkValue ValueAt(const void* block, unsigned int index) const override;
    XkValue operator[](unsigned int position) const override { return ValueAt(m_Elements.Data(), position); }
    // The family of the contents; the units of real contents go to the set.
    int CompatibleContents(XkUnitSet& units) const override;
    void VisitTerms(XkValueTermVisitor& visitor) const override;

private:
    template <class S> static S* TypedAt(void* block, int index) noexcept
    {
        if constexpr (std::is_same_v<S, T>)
            return static_cast<T*>(block) + index;
        else
            return nullptr;
    }
    template <class S> void AssignOwn(unsigned int position, const S& element)
    {
        if constexpr (std::is_same_v<S, T>)
            m_Elements[position] = element;
    }
    template <class S> void PileOwn(unsigned int position, const S& element)
    {
        if constexpr (std::is_same_v<S, T>)
            m_Elements[position] = Kind::Pile(m_Elements[position], element);
    }
    // Every element becomes the given one of the own kind (a real array also
    // takes an integer); other kinds change nothing.
    template <class S> RValue& Fill(const S& element);
    static unsigned CheckedCount(const XkDimensions& dimensions);

    XkDimensions m_Dimensions;
    XkElementVector<T> m_Elements;
};

extern template class XkElementVector<XkError>;
extern template class XkElementVector<XkValue>;
extern template class XkElementVector<XkInteger>;
extern template class XkElementVector<XkReal>;
extern template class XkElementVector<QString>;
extern template class XkElementVector<XkLogical>;
extern template class XkElementVector<XkEnumeration>;

extern template class XkArrayValue<XkError>;
extern template class XkArrayValue<XkValue>;
extern template class XkArrayValue<XkInteger>;
extern template class XkArrayValue<XkReal>;
extern template class XkArrayValue<QString>;
extern template class XkArrayValue<XkLogical>;
extern template class XkArrayValue<XkEnumeration>;
