// XkValue: the handle of a shared value representation (scalar or array of
// one element kind), with the representation's interface XkValue::RValue.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>

class XkDimensions;
class XkNamedObject;
class XkTokenlist;
class XkType;
class XkUnit;

// Visits every named object that a value, a type or a unit refers to.
class XkValueTermVisitor
{
public:
    virtual ~XkValueTermVisitor() = default;
    virtual void operator()(const XkNamedObject& object) = 0;
};

// A value may be null: callers treat a null handle as the kind's empty
// element. Copies share the representation; a writer first takes
// UnsharedValue() and assigns it back.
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

    // a <= b element by element as a logical value; a scalar of the error
    // type when the comparison fails (for example for incompatible units).
    static XkValue IsLtEqValue(const XkValue& a, const XkValue& b);
    // The logical or of two logical values (true wins, empty is neutral).
    static XkValue OrValue(const XkValue& a, const XkValue& b);
    // Null for a null value; a mixed scalar holding a mixed value gives that
    // held value; otherwise this value.
    XkValue AsValid() const;
    // Inserts into an ascending list without duplicates (CmpLt, CmpEq).
    static void InsertSorted(QList<XkValue>& list, const XkValue& value);
    // The value's String, or the null text when the value holds nothing.
    void GetValue(QString& text) const;

private:
    RValue* m_Rep = nullptr;
};

// The shared representation: a type (any XkType, possibly a subset type)
// and, for arrays, dimensions. Counts change atomically.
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

    const XkType& Type() const noexcept { return *m_Type; }

    // Shape: 0 dimensions and one element for a scalar.
    virtual int DimensionCount() const;
    virtual XkDimensions Dimensions() const;
    virtual int CompactElementCount() const;
    virtual int Count() const;
    // Whether the stored element is a number other than an infinity.
    virtual bool IsFiniteAt(int index) const = 0;

    // The scalar element read as each kind.
    virtual bool IsEmpty() const = 0;
    virtual XkReal Real() const = 0;
    virtual XkInteger Integer() const = 0;
    virtual XkLogical Logical() const = 0;
    virtual XkEnumeration Enumeration() const = 0;
    virtual XkError Error() const = 0;
    virtual QString String() const = 0;

    // This representation (a mixed scalar: the value it holds).
    virtual XkValue Specific() const;
    // The most specific form, unwrapping nested mixed scalars.
    virtual XkValue SpecificEx() const;
    // This representation when nobody else holds it, else a copy.
    XkValue UnsharedValue() const;
    virtual RValue* Clone() const = 0;

    // Stores the element into every element, converted to the own kind.
    virtual RValue& operator=(XkError element) = 0;
    virtual RValue& operator=(XkInteger element) = 0;
    virtual RValue& operator=(XkReal element) = 0;
    virtual RValue& operator=(XkLogical element) = 0;
    virtual RValue& operator=(const QString& element) = 0;
    virtual RValue& operator=(XkEnumeration element) = 0;
    virtual RValue& operator=(int element) = 0;

    // Every element to the kind's empty value; type and dimensions stay.
    virtual void Wipe() = 0;
    virtual void WipeGently();

    // Comparisons of two scalars in the subset order of their kind.
    virtual bool CmpEq(const RValue& other) const = 0;
    virtual bool CmpLt(const RValue& other) const = 0;
    virtual bool CmpLtEq(const RValue& other) const;

    // Copies the stored elements of a value of the same structure.
    virtual void AssignAssumingSameStructure(const RValue& other) = 0;

    // The value as tokens: a literal, or an array literal with its type.
    virtual void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const;
    // Elements from..to-1, separated by the list's separators.
    virtual void ElementsAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, int from,
                                  int to) const = 0;
    virtual void ElementAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                                 int index) const = 0;
    // Every element as a literal in the given unit.
    virtual void ElementsAsLiterals(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                                    const XkUnit& unit) const = 0;

    // The value converted into the target currency, when its unit's factors
    // convert as currencies; false and x unchanged otherwise.
    virtual bool TryConvertCurrency(const XkUnit& target, XkReal& x) const;
    virtual void VisitTerms(XkValueTermVisitor& visitor) const;

private:
    XkConstPtr<XkType> m_Type;
    mutable std::atomic<int32_t> m_RefCount{0};
};
