// Units of measurement: the immutable shared representation, its algebra
// (products, quotients, powers, roots, scaling, point and normal forms,
// equality and order) and the compatibility, time and currency queries.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"

#include <QList>
#include <QString>
#include <cstdint>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkTokenlist;
class XkUnitDefinition;
class XkValueTermVisitor;

// A value-like handle on a shared, immutable unit representation. A value v
// in unit U stands for v * scale(U) + offset(U) in base units. Copies share
// the representation; the operations never change it but return a new unit
// (or the same handle where stated). A default-constructed unit refers to the
// shared default unit; a handle made from a null pointer has no unit at all
// and is accepted only where an operation says so.
class XkUnit
{
public:
    // The id of a unit definition. The seven basic units of every model have
    // fixed ids; every other unit takes one from the model's counter, so that
    // factor lists sorted by id list the basic units first.
    using UnitId = int32_t;
    static constexpr UnitId c_MetreId = -8;
    static constexpr UnitId c_SecondId = -7;
    static constexpr UnitId c_GramId = -6;
    static constexpr UnitId c_CoulombId = -5;
    static constexpr UnitId c_KelvinId = -4;
    static constexpr UnitId c_CandelaId = -3;
    static constexpr UnitId c_MonthId = -2;

    // Seconds and months form one dimension of time in the queries.
    static constexpr bool IsTimeId(UnitId id) { return id == c_SecondId || id == c_MonthId; }

    class RUnit;

    // The shared default unit.
    XkUnit();
    // A base unit, currency or basic unit: factors and terms are the
    // definition to the power 1.
    XkUnit(XkUnitDefinition& definition, XkReal scale, XkReal offset, bool point);
    // A named unit defined by an expression: the expression's point flag,
    // scale, offset and factors, written as the definition itself.
    XkUnit(XkUnitDefinition& definition, const XkUnit& expressionUnit);
    // The dimensionless step unit of a real type made from an integer type;
    // step 0 gives the continuous unit. The second argument plays no part.
    XkUnit(int step, int unused);
    // A handle on a given representation; a null pointer gives a handle
    // without a unit.
    explicit XkUnit(XkPtr<RUnit> representation) noexcept
        : m_Rep(std::move(representation))
    { }

    static XkUnit DefaultUnit();
    static XkUnit ContinuousUnit();

    bool IsNull() const noexcept { return m_Rep.IsNull(); }
    const RUnit* Get() const noexcept { return m_Rep.Get(); }
    const RUnit* operator->() const noexcept { return m_Rep.Get(); }
    const RUnit& operator*() const noexcept { return *m_Rep; }
    const XkPtr<RUnit>& Representation() const noexcept { return m_Rep; }
    // Whether both handles share one representation.
    bool IsSame(const XkUnit& other) const noexcept { return m_Rep == other.m_Rep; }

    XkUnit operator*(const XkUnit& other) const;
    XkUnit operator/(const XkUnit& other) const;
    XkUnit operator^(int power) const;
    XkUnit operator^(const double& power) const;
    XkUnit Sqrt() const;
    XkUnit operator*(XkReal factor) const;
    XkUnit operator/(XkReal divisor) const;

    XkUnit AsNormal() const;
    XkUnit DerivePointUnit(XkReal scale, XkReal offset) const;
    XkUnit DerivePointUnit() const;
    XkUnit DeriveNormalUnit(XkReal scale) const;
    XkUnit ScaleToTerms() const;

    bool IsNormalTermlessIdentity() const;
    bool IsNormalFactorlessIdentity() const;

    // The unit with its numeric and cancelling terms removed and its scale
    // made that of the remaining terms; the same handle when nothing needs
    // trimming.
    XkUnit TrimTerms() const;
    // The unit with one currency replaced by another; the scale is not
    // converted. The same handle (also a null one) when from is to.
    XkUnit ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const;

private:
    XkPtr<RUnit> m_Rep;
};

class XkUnit::RUnit : public XkShared<XkUnit::RUnit>
{
public:
    // One power of one unit definition. Factors compare by unit id, never by
    // the identity of the definition.
    struct Factor
    {
        int32_t m_Power = 0;
        const XkUnitDefinition* m_Definition = nullptr;

        Factor() = default;
        Factor(int32_t power, const XkUnitDefinition* definition)
            : m_Power(power)
            , m_Definition(definition)
        { }

        UnitId Id() const;
        // Whether the definition carries a currency code.
        bool IsCurrency() const;
        bool IsTime() const { return IsTimeId(Id()); }

        bool operator==(const Factor& other) const { return m_Power == other.m_Power && Id() == other.Id(); }
        bool operator!=(const Factor& other) const { return !(*this == other); }
        bool operator<(const Factor& other) const;
        bool operator>(const Factor& other) const { return other < *this; }
    };

    class Factors;

    // An implicitly shared list of factors, copied on write.
    class FactorsBase : public QList<Factor>
    {
    public:
        FactorsBase() = default;
        explicit FactorsBase(const Factor& factor) { append(factor); }

        // Each power times the exponent, rounded when within 1e-6 of a whole
        // number and truncated otherwise; entries that become 0 stay.
        void Raise(const double& exponent);
        bool CanRaise(const double& exponent) const;
        // Each power halved toward zero; entries that become 0 stay.
        void Sqrt();
        bool IsSquare() const;
        void Insert(unsigned int position, const Factor& factor);

        bool operator==(const FactorsBase& other) const;
        bool operator!=(const FactorsBase& other) const { return !(*this == other); }
        // Lexicographic by unit id, then power; a shorter list with an equal
        // common part orders first.
        bool operator<(const FactorsBase& other) const;
        bool operator>(const FactorsBase& other) const { return other < *this; }

        bool HasCurrencyFactor(const XkUnitDefinition*& currency, int& power) const;
        bool DependsOnCurrency() const;
        bool DefinedInTermsOf(const XkNamedObject& namedUnit) const;
        // Whether two flows can be converted into each other once currencies
        // go through the exchange rates and seconds and months through the
        // time conversion; see the definition for the outputs.
        bool CanConvertFlow(const Factors& other, const XkUnitDefinition*& currencyA,
            const XkUnitDefinition*& currencyB, int& currencyPower, int& secondsDifference) const;
        // Whether the numeric terms of a written list need trimming.
        bool MustTrimNumeric() const;

        // Texts and tokens of a written list (XkUnitText.cpp). The value is
        // in base units; point and asWritten are the flags of the unit whose
        // terms these are.
        QString DerivedText(XkReal value, bool point, bool asWritten, const XkLocaleInfo& locale,
            const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
        QString DerivedOrdinalText(XkReal value, bool point, bool asWritten, const XkLocaleInfo& locale,
            const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
            const QString& suffix, bool noUnit) const;
        // Appends the number (unless it can be left out) and the terms;
        // forceNumber always writes the number.
        void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal value, bool point,
            bool asWritten, bool forceNumber) const;
        // Appends the list as name tokens with powers, each denominator entry
        // after its own "/"; attributes replace those of space.
        void TokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, unsigned int attributes,
            bool denominator) const;
        // The value as the number in front of these terms: all scales and
        // offsets of the list, numeric terms included.
        XkReal ScaleToUnit(const XkReal& value, bool point) const;
        // Calls the visitor for the named unit of every entry, in order.
        void VisitTerms(XkValueTermVisitor& visitor) const;
    };

    // The unit as powers of base units: sorted by ascending unit id, at most
    // one entry per id.
    class Factors : public FactorsBase
    {
    public:
        using FactorsBase::FactorsBase;

        Factors operator*(const Factors& other) const;
        Factors operator/(const Factors& other) const;
        Factors operator^(int power) const;

        bool Compatible(const Factors& other) const;
        bool Compatible(UnitId id) const;
        bool CompatibleTime() const;
        bool FactorOf(UnitId id, int& power) const;
        bool FactorOfTime(int& power) const;
        int Order(UnitId id) const;
        int OrderOfTime() const;
        // The currency code of the only factor (empty when it is no currency,
        // or when there is not exactly one factor); never null.
        const char* CurrencyId(int& power) const;
        bool CanConvertCurrency(const Factors& other, const char*& codeA, const char*& codeB, int& power) const;
        Factors ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const;
    };

    // The unit as written: powers of named units in written order.
    class Terms : public FactorsBase
    {
    public:
        using FactorsBase::FactorsBase;

        Terms operator*(const Terms& other) const;
        Terms operator/(const Terms& other) const;
        Terms operator^(int power) const;

        double Scale() const;
        double Offset() const;
        void CancelPowers();
        Terms ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const;
        Terms TrimNumeric() const;
        bool IsAllNumeric() const;
    };

    RUnit(bool asWritten, const Terms& terms, const Factors& factors, XkReal scale, XkReal offset, bool point);
    RUnit(bool asWritten, Terms terms, Factors factors, double scale, double offset, bool point) noexcept;

    bool IsPoint() const noexcept { return m_Point; }
    bool IsAsWritten() const noexcept { return m_AsWritten; }
    double Scale() const noexcept { return m_Scale; }
    double Offset() const noexcept { return m_Offset; }
    const Factors& GetFactors() const noexcept { return m_Factors; }
    const Terms& GetTerms() const noexcept { return m_Terms; }

    XkUnit operator*(const RUnit& other) const;
    XkUnit operator/(const RUnit& other) const;
    XkUnit operator^(int power) const;
    XkUnit Raise(const double& exponent) const;
    XkUnit Sqrt() const;
    XkUnit operator*(double factor) const;
    XkUnit operator/(double divisor) const;

    bool CanRaise(const double& exponent) const;
    bool IsSquare() const;
    bool IsEq(const RUnit& other, bool ignoreAsWritten) const;
    bool operator==(const RUnit& other) const { return IsEq(other, false); }
    bool operator!=(const RUnit& other) const { return !IsEq(other, false); }
    bool operator<(const RUnit& other) const;
    bool operator>(const RUnit& other) const;
    bool Atomic() const;
    bool IsPercent() const;
    bool IsNormalTermlessIdentity() const;
    bool CanDisplaySpecialFormat() const;

    bool Compatible(const RUnit& other) const;
    bool CompatibleNormal(const RUnit& other) const;
    bool Compatible(UnitId id, bool point) const;
    bool IsUnitOverUnit(UnitId id) const;
    bool IsTimeOverTime() const;
    int OrderOf(const RUnit& other) const;
    XkUnit ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const;

    bool MustTrimTerms() const;
    XkUnit TrimTerms() const;

    // Texts and tokens (XkUnitText.cpp). Values are in base units; a value
    // that is not finite is written as the real's own text, without a unit.
    QString Text(const XkReal& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const;
    // The number in plain decimal form, the suffix, then (unless noUnit) the
    // unit: the labels of value intervals.
    QString OrdinalText(const XkReal& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        XkNumberTemplate numberTemplate, const XkNamedObject& context, const QString& suffix, bool noUnit) const;
    // The unit alone; empty for a unit without terms.
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;
    // A value with its unit, as a literal of a real type.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkReal& value) const;
    // The unit alone, as the unit of a type.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const;

private:
    bool m_Point;
    // Set when the terms are the unit's own written form; clear for units
    // from arithmetic, whose terms may still need trimming.
    bool m_AsWritten;
    double m_Scale;
    double m_Offset;
    Factors m_Factors;
    Terms m_Terms;
};
