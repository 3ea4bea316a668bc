// The element kinds of values: reals, integers, enumerations, logicals and
// errors, with their special codes, saturating arithmetic, three-valued
// comparisons and logic, the casts between kinds and the base-85 text of reals.
//
// Every operation here is called once per array element, so all of them are
// cheap, allocate nothing (except those returning a QString) and never throw:
// undecidable or invalid results are special values.
//
// Words used throughout: *empty* means no value given (counts as 0 in sums
// and comparisons, is neutral in logic); *indefinite* means a value exists but
// cannot be determined (0/0, inf - inf); *normal* means neither of the two
// (the infinities are normal).
//
// The members taking an XkLocaleInfo or XkNumberTemplate, the factorials and
// the Roman numerals need the kernel (number formatting, the special-function
// library) and are defined there (kernel/types/XkSimpleTypeText.cpp,
// kernel/types/XkFactorial.cpp); code of the foundation layer must not call
// them.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <bit>
#include <concepts>

class XkLocaleInfo;
class XkNumberTemplate;
class XkValue;
class XkReal;
class XkInteger;
class XkEnumeration;
class XkError;

// ---------------------------------------------------------------------------
// Codes shared by the 32-bit kinds.

namespace XkElementCode {
// As signed integers the codes sort empty < minus infinity < finite values
// < plus infinity < indefinite; Max of two integers relies on this order.
inline constexpr qint32 Empty = qint32(0x80000001u);
inline constexpr qint32 MinusInfinity = qint32(0x80000002u);
inline constexpr qint32 PlusInfinity = 0x7FFFFFFE;
inline constexpr qint32 Indefinite = 0x7FFFFFFF;
// Not a valid value of any kind; no operation produces it, and where it
// arrives it is treated as indefinite.
inline constexpr qint32 Invalid = qint32(0x80000000u);
inline constexpr qint32 Maximum = 2147483645;
inline constexpr qint32 Minimum = -2147483645;

// One of 0x7FFFFFFE, 0x7FFFFFFF, 0x80000000, 0x80000001, 0x80000002.
constexpr bool IsSpecial(qint32 code) noexcept
{
    return code > Maximum || code < Minimum;
}
constexpr bool IsFinite(qint32 code) noexcept
{
    return !IsSpecial(code);
}
// Neither empty nor indefinite (the infinities are normal).
constexpr bool IsNormal(qint32 code) noexcept
{
    return code != Empty && code != Indefinite && code != Invalid;
}
} // namespace XkElementCode

// ---------------------------------------------------------------------------
// Logical: false 0, true 1, empty, indefinite.

class XkLogical
{
public:
    static const XkLogical False;
    static const XkLogical True;
    static const XkLogical Empty;
    static const XkLogical Indefinite;

    // A logical not yet given is empty.
    constexpr XkLogical() noexcept
        : m_Code(XkElementCode::Empty)
    { }
    constexpr XkLogical(int code) noexcept
        : m_Code(code)
    { }
    constexpr operator int() const noexcept { return m_Code; }

    // Three-valued logic: false wins in And, true wins in Or, empty is neutral.
    static constexpr XkLogical And(int a, int b) noexcept;
    static constexpr XkLogical Or(int a, int b) noexcept;
    static constexpr XkLogical XOr(int a, int b) noexcept;
    static constexpr XkLogical Not(int a) noexcept;

    // Comparisons of logical codes, also used for enumeration ordinals and
    // error codes: empty does not count as 0; empty against another value is
    // undecidable in an order comparison and unequal in Eq.
    static constexpr XkLogical HardIsEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsNEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsLt(int a, int b) noexcept;
    static constexpr XkLogical HardIsLtEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsGt(int a, int b) noexcept;
    static constexpr XkLogical HardIsGtEq(int a, int b) noexcept;

    // Max ignores empty and lets indefinite win; Min ignores both empty and
    // indefinite (the minimum of true and indefinite is true).
    static constexpr XkLogical Max(const XkLogical& a, const XkLogical& b) noexcept;
    static constexpr XkLogical Min(const XkLogical& a, const XkLogical& b) noexcept;

    static XkLogical CastFromReal(const XkReal& x) noexcept;
    // false 0.0, true 1.0, indefinite the number 2.0, empty the empty real.
    XkReal CastToReal() const noexcept;

    constexpr bool IsBoolean() const noexcept { return m_Code == 0 || m_Code == 1; }
    // False, true, empty or indefinite.
    constexpr bool IsValid() const noexcept
    {
        return IsBoolean() || m_Code == XkElementCode::Empty || m_Code == XkElementCode::Indefinite;
    }

    // Empty gives the empty text, false and true the language's words, any
    // other code "?".
    QString Text(const XkLocaleInfo& locale) const;

    // One character: "0" false, "1" true, "2" indefinite, "3" empty.
    void PutAsByte(char& out) const noexcept;
    void PutAsByte(QChar& out) const noexcept;
    void GetAsByte(char in) noexcept;
    void GetAsByte(QChar in) noexcept;

private:
    qint32 m_Code;
};

inline constexpr XkLogical XkLogical::False { 0 };
inline constexpr XkLogical XkLogical::True { 1 };
inline constexpr XkLogical XkLogical::Empty { XkElementCode::Empty };
inline constexpr XkLogical XkLogical::Indefinite { XkElementCode::Indefinite };

// ---------------------------------------------------------------------------
// Real: one IEEE double whose special values are quiet NaN payloads.
//
// The bit patterns are fixed and stored in files: empty 0x7FF8000000000000,
// default 0x7FF8000100000000, indefinite 0xFFF8000000000000. Note that
// std::numeric_limits<double>::quiet_NaN() and NAN are the *empty* pattern;
// the processor's own result of an invalid operation (0/0, inf - inf) is the
// indefinite one. Every positive quiet NaN is *empty-coded* and counts as
// empty; every other NaN counts as indefinite.

class XkReal
{
public:
    static constexpr quint64 c_EmptyBits = 0x7FF8000000000000ull;
    static constexpr quint64 c_DefaultBits = 0x7FF8000100000000ull;
    static constexpr quint64 c_IndefiniteBits = 0xFFF8000000000000ull;
    static constexpr quint64 c_PlusInfinityBits = 0x7FF0000000000000ull;
    static constexpr quint64 c_MinusInfinityBits = 0xFFF0000000000000ull;

    static constexpr double NativeEmpty = std::bit_cast<double>(c_EmptyBits);
    static constexpr double NativeIndefinite = std::bit_cast<double>(c_IndefiniteBits);
    static constexpr double NativeDefault = std::bit_cast<double>(c_DefaultBits);
    static constexpr double NativePlusInfinity = std::bit_cast<double>(c_PlusInfinityBits);
    static constexpr double NativeMinusInfinity = std::bit_cast<double>(c_MinusInfinityBits);
    static constexpr double NativeMaximum = 1.7976931348623157e308;
    static constexpr double NativeMinimum = -1.7976931348623157e308;
    // Ten times the machine epsilon of a double, and its reciprocal.
    static constexpr double NativeEpsilon = 2.220446049250313e-15;
    static constexpr double NativeInvEpsilon = 4.503599627370496e16;

    static const XkReal Empty;
    static const XkReal Indefinite;
    static const XkReal Default;
    static const XkReal PlusInfinity;
    static const XkReal MinusInfinity;
    static const XkReal Maximum;
    static const XkReal Minimum;
    static const XkReal Zero;
    static const XkReal Pi;
    static const XkReal e;
    // Metres per inch (the name is historical).
    static const XkReal InchesPerMeter;
    static const XkReal DegreesPerRadian;
    static const XkReal GradPerRadian;

    // A real not yet given holds the default code.
    constexpr XkReal() noexcept
        : m_Value(NativeDefault)
    { }
    constexpr XkReal(double value) noexcept
        : m_Value(value)
    { }
    // An ordinal or integer code as a real: empty and the infinities map to
    // their real codes, indefinite (and 0x80000000) to the indefinite real.
    explicit constexpr XkReal(const XkEnumeration& ordinal) noexcept;
    explicit constexpr XkReal(const XkInteger& integer) noexcept;
    // Logical and error codes are no numbers; use their CastToReal.
    XkReal(const XkLogical&) = delete;
    XkReal(const XkError&) = delete;

    constexpr operator double() const noexcept { return m_Value; }
    constexpr quint64 Bits() const noexcept { return std::bit_cast<quint64>(m_Value); }

    // --- Bit-level classification; no library calls, so NaN payloads are
    // never disturbed.
    static constexpr quint64 BitsOf(double x) noexcept { return std::bit_cast<quint64>(x); }
    // Any positive quiet NaN: the empty and the default real.
    static constexpr bool IsEmptyCoded(double x) noexcept { return (BitsOf(x) & 0xFFF8000000000000ull) == c_EmptyBits; }
    static constexpr bool IsDefaultCoded(double x) noexcept { return ((BitsOf(x) >> 32) & 0xFFF80001u) == 0x7FF80001u; }
    // A NaN that is not empty-coded.
    static constexpr bool IsIndefiniteCoded(double x) noexcept { return IsNaN(x) && !IsEmptyCoded(x); }
    static constexpr bool IsNaN(double x) noexcept { return (BitsOf(x) & 0x7FFFFFFFFFFFFFFFull) > c_PlusInfinityBits; }
    // An infinity or any NaN (the exponent bits all ones).
    static constexpr bool IsAbnormal(double x) noexcept
    {
        return (BitsOf(x) & c_PlusInfinityBits) == c_PlusInfinityBits;
    }
    // Magnitude below 2^-1023 (exponent zero, top fraction bit clear): such a
    // value counts as zero in the classifications below.
    static constexpr bool IsZeroLike(double x) noexcept { return (BitsOf(x) & 0x7FF8000000000000ull) == 0; }

    static constexpr bool IsPositiveFinite(double x) noexcept;
    static constexpr bool IsPositiveNormal(double x) noexcept;
    static constexpr bool IsNegativeFinite(double x) noexcept;
    static constexpr bool IsNegativeNormal(double x) noexcept;
    static constexpr bool IsNonPositiveFinite(double x) noexcept;

    // --- Exact three-valued comparisons: empty-coded operands count as 0; an
    // undecidable relation (equal infinities, any indefinite) is indefinite.
    static constexpr XkLogical IsEq(double a, double b) noexcept;
    static constexpr XkLogical IsNEq(double a, double b) noexcept;
    static constexpr XkLogical IsLt(double a, double b) noexcept;
    static constexpr XkLogical IsGt(double a, double b) noexcept;
    static constexpr XkLogical IsLtEq(double a, double b) noexcept;
    static constexpr XkLogical IsGtEq(double a, double b) noexcept;

    // --- Approximate comparisons with a relative tolerance (1e-12 unless
    // given); Eq allows at least 1e-6 absolute on each side, the order
    // comparisons at most 1e-6.
    static constexpr double c_ApproxTolerance = 1e-12;
    static XkLogical IsApproxEq(double a, double b, double tolerance = c_ApproxTolerance) noexcept;
    static XkLogical IsApproxNEq(double a, double b, double tolerance = c_ApproxTolerance) noexcept;
    static XkLogical IsApproxLt(double a, double b, double tolerance = c_ApproxTolerance) noexcept;
    static XkLogical IsApproxGt(double a, double b, double tolerance = c_ApproxTolerance) noexcept;
    static XkLogical IsApproxLtEq(double a, double b, double tolerance = c_ApproxTolerance) noexcept;
    static XkLogical IsApproxGtEq(double a, double b, double tolerance = c_ApproxTolerance) noexcept;

    // Which special real an operation on a and b yields when the result must
    // be special: empty when a is empty-coded, indefinite when a is another
    // NaN, else empty when b is empty-coded, else indefinite.
    static constexpr const double& SelectAbnormal(double a, double b) noexcept;

    // --- Orderings for sorting: empty-coded reals sort before every number;
    // two values that are neither less nor greater count as equal.
    static constexpr bool CmpLt(const XkReal& a, const XkReal& b) noexcept;
    struct CmpLtFun
    {
        constexpr bool operator()(const XkReal& a, const XkReal& b) const noexcept { return CmpLt(a, b); }
    };
    // Descending: empty-coded reals sort last.
    struct CmpGtFun
    {
        constexpr bool operator()(const XkReal& a, const XkReal& b) const noexcept;
    };

    // --- The sum and difference rules used wherever two reals are added or
    // subtracted: an empty operand is neutral (empty - x is -x), any other NaN
    // gives indefinite, and inf - inf gives the indefinite pattern on every
    // platform. (The built-in + and - of the converted doubles are plain IEEE.)
    constexpr XkReal& operator+=(const XkReal& b) noexcept;
    constexpr XkReal& operator-=(const XkReal& b) noexcept;

    // --- Protected division. With the default real as zero value the plain
    // quotient (an empty divisor dividing as 0, x/0 an infinity, 0/0
    // indefinite); otherwise the zero value wherever the divisor is zero,
    // empty or within the tolerance (|b| <= tolerance).
    static constexpr XkReal DivZ(
        const XkReal& a, const XkReal& b, const XkReal& zeroValue, const XkReal& tolerance) noexcept;
    // This real divided by b, with the tolerance 1e-12.
    constexpr XkReal DivZ(const XkReal& b, const XkReal& zeroValue) const noexcept
    {
        return DivZ(*this, b, zeroValue, 1e-12);
    }

    // --- Rounding x to a multiple of a step s, forgiving a quotient that
    // misses a whole number by min(|x/s| * 1e-12, 1e-6). With a positive step
    // RoundDown goes toward zero and RoundUp away from zero; s == 0 gives x.
    static double NativeApproxRoundDown(const double& x, const double& s) noexcept;
    static double NativeApproxTrunc(const double& x, const double& s) noexcept;
    static double NativeApproxRoundUp(const double& x, const double& s) noexcept;

    // --- Text through the language's number formatting (kernel).
    QString Text(const XkLocaleInfo& locale) const;
    QString Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const;

    // --- Base-85 text (RFC 1924 alphabet). The long form keeps all 64 bits
    // in 10 characters (high word first); the short form keeps the high word
    // in 5 characters and reads back with a zero low word. Writers write
    // exactly that many characters and no terminator. Readers refuse (return
    // false, leave the real unchanged) a text shorter than the form or with a
    // character outside "!" to "~"; other characters outside the alphabet
    // count as digit 0.
    static constexpr int c_Base85ShortLength = 5;
    static constexpr int c_Base85LongLength = 10;
    // True when the low word is 0, and for every infinity or NaN (which lose
    // their low word in the short form; the special codes have none).
    constexpr bool FitsBase85Short() const noexcept { return (Bits() & 0xFFFFFFFFull) == 0 || IsAbnormal(m_Value); }
    void PutBase85Long(char* buffer) const noexcept;
    void PutBase85Long(QChar* buffer) const noexcept;
    void PutBase85Short(char* buffer) const noexcept;
    void PutBase85Short(QChar* buffer) const noexcept;
    bool GetBase85Long(const char* buffer, qsizetype length) noexcept;
    bool GetBase85Long(const QChar* buffer, qsizetype length) noexcept;
    bool GetBase85Short(const char* buffer, qsizetype length) noexcept;
    bool GetBase85Short(const QChar* buffer, qsizetype length) noexcept;

private:
    static constexpr double ZeroIfEmpty(double x) noexcept { return IsEmptyCoded(x) ? 0.0 : x; }
    static constexpr double PlainQuotient(double a, double b) noexcept;
    static constexpr XkLogical Relation(double a, double b, bool less, bool equal, bool greater) noexcept;

    double m_Value;
};

static_assert(sizeof(XkReal) == sizeof(double), "arrays of reals are read as blocks of doubles");

inline constexpr XkReal XkReal::Empty { XkReal::NativeEmpty };
inline constexpr XkReal XkReal::Indefinite { XkReal::NativeIndefinite };
inline constexpr XkReal XkReal::Default { XkReal::NativeDefault };
inline constexpr XkReal XkReal::PlusInfinity { XkReal::NativePlusInfinity };
inline constexpr XkReal XkReal::MinusInfinity { XkReal::NativeMinusInfinity };
inline constexpr XkReal XkReal::Maximum { XkReal::NativeMaximum };
inline constexpr XkReal XkReal::Minimum { XkReal::NativeMinimum };
inline constexpr XkReal XkReal::Zero { 0.0 };
inline constexpr XkReal XkReal::Pi { 3.141592653589793 };
inline constexpr XkReal XkReal::e { 2.718281828459045 };
inline constexpr XkReal XkReal::InchesPerMeter { 0.0254 };
inline constexpr XkReal XkReal::DegreesPerRadian { 57.29577951308232 };
inline constexpr XkReal XkReal::GradPerRadian { 63.66197723675813 };

// Writes a 32-bit word as exactly 5 base-85 characters, most significant
// digit first.
void XkPutBase85(char* buffer, quint32 word) noexcept;
void XkPutBase85(QChar* buffer, quint32 word) noexcept;
// Reads 5 characters back (modulo 2^32); false, with the word unchanged, for
// a text shorter than 5 characters or with a character outside "!" to "~".
bool XkGetBase85(const char* buffer, qsizetype length, quint32& word) noexcept;
bool XkGetBase85(const QChar* buffer, qsizetype length, quint32& word) noexcept;

// ---------------------------------------------------------------------------
// Integer: finite values -2147483645 to 2147483645 and four special codes.
// Arithmetic saturates to the infinities and is decided on the exact
// mathematical result.

class XkInteger
{
public:
    static const XkInteger Empty;
    static const XkInteger Indefinite;
    static const XkInteger PlusInfinity;
    static const XkInteger MinusInfinity;
    static const XkInteger Maximum;
    static const XkInteger Minimum;

    // An integer not yet given is empty.
    constexpr XkInteger() noexcept
        : m_Value(XkElementCode::Empty)
    { }
    // From any integer type: keeps the low 32 bits, no range check.
    template <std::integral T>
    constexpr XkInteger(T value) noexcept
        : m_Value(static_cast<qint32>(value))
    { }
    // Truncates toward zero; a magnitude beyond 2147483645 gives the infinity
    // of its sign; an empty-coded real gives empty, any other NaN indefinite.
    constexpr XkInteger(const XkReal& x) noexcept
        : m_Value(FromReal(x))
    { }

    constexpr operator int() const noexcept { return m_Value; }

    constexpr bool IsSpecial() const noexcept { return XkElementCode::IsSpecial(m_Value); }
    constexpr bool IsFinite() const noexcept { return XkElementCode::IsFinite(m_Value); }
    constexpr bool IsNormal() const noexcept { return XkElementCode::IsNormal(m_Value); }

    // The integer as a real: empty, the infinities and indefinite map to the
    // real codes.
    constexpr XkReal CastToReal() const noexcept { return XkReal(*this); }

    // --- Arithmetic (empty counts as zero in sums; see the tables in the
    // source for the special operands).
    static constexpr XkInteger Add(int a, int b) noexcept;
    // Add for the case that at least one operand is special.
    static constexpr XkInteger AddNonFinite(int a, int b) noexcept;
    static constexpr XkInteger Sub(int a, int b) noexcept;
    // An empty operand wins over everything, even indefinite.
    static constexpr XkInteger Mul(int a, int b) noexcept;
    // Truncating; an empty divisor acts as zero, x/0 is an infinity, 0/0
    // indefinite; an empty dividend wins.
    static constexpr XkInteger Div(int a, int b) noexcept;
    // Remainder of truncating division (sign of the dividend).
    static constexpr XkInteger Rem(int a, int b) noexcept;
    // Floored modulo a - b * floor(a / b) (sign of the divisor).
    static constexpr XkInteger Mod(int a, int b) noexcept;

    // Empty ignored, indefinite wins; the result is one of the operands.
    static constexpr XkInteger Min(const XkInteger& a, const XkInteger& b) noexcept;
    static constexpr XkInteger Max(const XkInteger& a, const XkInteger& b) noexcept;
    // Empty counts as 0, indefinite wins.
    static constexpr XkInteger MinZ(const XkInteger& a, const XkInteger& b) noexcept;
    static constexpr XkInteger MaxZ(const XkInteger& a, const XkInteger& b) noexcept;

    // Three-valued comparisons: empty counts as 0; indefinite, or two equal
    // infinities, give indefinite.
    static constexpr XkLogical HardIsEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsNEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsLt(int a, int b) noexcept;
    static constexpr XkLogical HardIsLtEq(int a, int b) noexcept;
    static constexpr XkLogical HardIsGt(int a, int b) noexcept;
    static constexpr XkLogical HardIsGtEq(int a, int b) noexcept;

    // Signed order of the codes (empty first, indefinite last), for sorting.
    static constexpr bool CmpLt(const XkInteger& a, const XkInteger& b) noexcept { return a.m_Value < b.m_Value; }

    // --- Text through the language's number formatting (kernel).
    QString Text(const XkLocaleInfo& locale) const;
    QString Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const;

    // --- Factorials and Roman numerals (kernel/types/XkFactorial.cpp).
    // n! and n!! as reals: empty gives the empty real, indefinite and
    // negative values the indefinite real, overflow plus infinity.
    XkReal Factorial() const noexcept;
    XkReal FactorialDouble() const noexcept;
    // The value of a Roman numeral (either case, non-canonical forms computed
    // as written), -1 when the text is no numeral.
    static int Roman2Arabic(const QString& text);
    // Thousands, hundreds, tens and units, upper case; 1 to 3999 give the
    // usual numerals.
    static QString Arabic2Roman(unsigned int n);
    // A numeral's value, indefinite when the text is no numeral.
    static XkInteger Roman(const QString& text);
    // The integer as a numeral; "?" outside 1 to 3999.
    QString Roman() const;

private:
    static constexpr qint32 FromReal(double x) noexcept;
    static constexpr XkInteger Saturate(qint64 exact) noexcept;
    static constexpr qint32 ZeroIfEmpty(qint32 code) noexcept { return code == XkElementCode::Empty ? 0 : code; }
    static constexpr XkLogical Relation(int a, int b, bool less, bool equal, bool greater) noexcept;

    qint32 m_Value;
};

inline constexpr XkInteger XkInteger::Empty { XkElementCode::Empty };
inline constexpr XkInteger XkInteger::Indefinite { XkElementCode::Indefinite };
inline constexpr XkInteger XkInteger::PlusInfinity { XkElementCode::PlusInfinity };
inline constexpr XkInteger XkInteger::MinusInfinity { XkElementCode::MinusInfinity };
inline constexpr XkInteger XkInteger::Maximum { XkElementCode::Maximum };
inline constexpr XkInteger XkInteger::Minimum { XkElementCode::Minimum };

// ---------------------------------------------------------------------------
// Enumeration: the zero-based ordinal of an element in a list type, with the
// special codes of integers.

class XkEnumeration
{
public:
    static const XkEnumeration Empty;
    static const XkEnumeration Indefinite;
    static const XkEnumeration PlusInfinity;
    static const XkEnumeration MinusInfinity;
    static const XkEnumeration Minimum;
    static const XkEnumeration Maximum;

    // An ordinal not yet given is empty.
    constexpr XkEnumeration() noexcept
        : m_Ordinal(XkElementCode::Empty)
    { }
    constexpr XkEnumeration(int ordinal) noexcept
        : m_Ordinal(ordinal)
    { }
    // The value's enumeration; empty for a null handle (kernel).
    explicit XkEnumeration(const XkValue& value);
    constexpr operator int() const noexcept { return m_Ordinal; }

    constexpr bool IsSpecial() const noexcept { return XkElementCode::IsSpecial(m_Ordinal); }

    // As the integer cast: truncation, saturation to the infinities, empty
    // for an empty-coded real, indefinite for any other NaN.
    static XkEnumeration CastFromReal(const XkReal& x) noexcept;

    // Empty ignored, indefinite wins; otherwise the smaller (larger) ordinal.
    static constexpr XkEnumeration Min(const XkEnumeration& a, const XkEnumeration& b) noexcept;
    static constexpr XkEnumeration Max(const XkEnumeration& a, const XkEnumeration& b) noexcept;

    // The plain order of ordinals; with a special code the logical
    // three-valued comparison (empty against an ordinal is indefinite).
    static constexpr XkLogical IsEq(int a, int b) noexcept;
    static constexpr XkLogical IsNEq(int a, int b) noexcept;
    static constexpr XkLogical IsLt(int a, int b) noexcept;
    static constexpr XkLogical IsLtEq(int a, int b) noexcept;
    static constexpr XkLogical IsGt(int a, int b) noexcept;
    static constexpr XkLogical IsGtEq(int a, int b) noexcept;

    // Signed order of the codes, for sorting.
    static constexpr bool CmpLt(const XkEnumeration& a, const XkEnumeration& b) noexcept
    {
        return a.m_Ordinal < b.m_Ordinal;
    }

    // The predecessor (the special codes unchanged); the operand itself is
    // left as it is.
    constexpr XkEnumeration operator--(int) const noexcept
    {
        return IsSpecial() ? *this : XkEnumeration(m_Ordinal - 1);
    }

private:
    // The plain order of the ordinals, or the order of the logical codes when
    // one is special.
    static constexpr XkLogical Relation(int a, int b, bool less, bool equal, bool greater) noexcept;

    qint32 m_Ordinal;
};

inline constexpr XkEnumeration XkEnumeration::Empty { XkElementCode::Empty };
inline constexpr XkEnumeration XkEnumeration::Indefinite { XkElementCode::Indefinite };
inline constexpr XkEnumeration XkEnumeration::PlusInfinity { XkElementCode::PlusInfinity };
inline constexpr XkEnumeration XkEnumeration::MinusInfinity { XkElementCode::MinusInfinity };
inline constexpr XkEnumeration XkEnumeration::Minimum { 0 };
inline constexpr XkEnumeration XkEnumeration::Maximum { XkElementCode::Maximum };

// ---------------------------------------------------------------------------
// Error: the codes 0 to 8, empty and indefinite.

class XkError
{
public:
    static const XkError IntersectError; // "#NULL!"
    static const XkError DivZero; // "#DIV/0!"
    static const XkError TypeError; // "#VALUE!"
    static const XkError RefError; // "#REF!"
    static const XkError NameError; // "#NAME?"
    static const XkError NumError; // "#NUM!"
    static const XkError SubscriptError; // "#N/A"
    static const XkError UnitError; // "#UNIT!"
    static const XkError DimError; // "#DIM!"
    static const XkError Empty;
    static const XkError Indefinite;

    // An error not yet given is empty.
    constexpr XkError() noexcept
        : m_Code(XkElementCode::Empty)
    { }
    constexpr XkError(int code) noexcept
        : m_Code(code)
    { }
    constexpr operator int() const noexcept { return m_Code; }

    // The codes 0 to 8, empty or indefinite.
    constexpr bool IsValid() const noexcept
    {
        return (m_Code >= 0 && m_Code <= 8) || m_Code == XkElementCode::Empty || m_Code == XkElementCode::Indefinite;
    }

    // Empty for an empty-coded real; the integral part 0 to 8 gives that
    // code; anything else indefinite.
    static XkError CastFromReal(const XkReal& x) noexcept;

    // Empty ignored, indefinite wins; otherwise the smaller (larger) code.
    static constexpr XkError Min(const XkError& a, const XkError& b) noexcept;
    static constexpr XkError Max(const XkError& a, const XkError& b) noexcept;

    // As the enumeration comparisons.
    static constexpr XkLogical IsEq(int a, int b) noexcept;
    static constexpr XkLogical IsNEq(int a, int b) noexcept;
    static constexpr XkLogical IsLt(int a, int b) noexcept;
    static constexpr XkLogical IsLtEq(int a, int b) noexcept;
    static constexpr XkLogical IsGt(int a, int b) noexcept;
    static constexpr XkLogical IsGtEq(int a, int b) noexcept;

    // One character: "?" indefinite, "-" empty, "0" to "8" the codes. Any
    // other character read gives a code that IsValid rejects.
    void PutAsByte(char& out) const noexcept;
    void PutAsByte(QChar& out) const noexcept;
    void GetAsByte(char in) noexcept;
    void GetAsByte(QChar in) noexcept;

private:
    qint32 m_Code;
};

inline constexpr XkError XkError::IntersectError { 0 };
inline constexpr XkError XkError::DivZero { 1 };
inline constexpr XkError XkError::TypeError { 2 };
inline constexpr XkError XkError::RefError { 3 };
inline constexpr XkError XkError::NameError { 4 };
inline constexpr XkError XkError::NumError { 5 };
inline constexpr XkError XkError::SubscriptError { 6 };
inline constexpr XkError XkError::UnitError { 7 };
inline constexpr XkError XkError::DimError { 8 };
inline constexpr XkError XkError::Empty { XkElementCode::Empty };
inline constexpr XkError XkError::Indefinite { XkElementCode::Indefinite };

// ===========================================================================
// Inline definitions: these run once per element in the value layer and the
// compiled model, so they stay in the header.

// --- Logical

constexpr XkLogical XkLogical::And(int a, int b) noexcept
{
    const bool aBool = a == 0 || a == 1;
    const bool bBool = b == 0 || b == 1;
    if (aBool && bBool)
        return a & b;
    if (a == XkElementCode::Empty)
        return b;
    if (b == XkElementCode::Empty)
        return a;
    if (a == 0 || b == 0)
        return False;
    return Indefinite;
}

constexpr XkLogical XkLogical::Or(int a, int b) noexcept
{
    const bool aBool = a == 0 || a == 1;
    const bool bBool = b == 0 || b == 1;
    if (aBool && bBool)
        return a | b;
    if (a == XkElementCode::Empty)
        return b;
    if (b == XkElementCode::Empty)
        return a;
    if (a == 1 || b == 1)
        return True;
    return Indefinite;
}

constexpr XkLogical XkLogical::XOr(int a, int b) noexcept
{
    const bool aBool = a == 0 || a == 1;
    const bool bBool = b == 0 || b == 1;
    if (aBool && bBool)
        return a ^ b;
    if (a == XkElementCode::Empty)
        return b;
    if (b == XkElementCode::Empty)
        return a;
    return Indefinite;
}

constexpr XkLogical XkLogical::Not(int a) noexcept
{
    if (a == 0 || a == 1)
        return 1 - a;
    return a;
}

namespace XkElementDetail {
enum class Order
{
    Less,
    Equal,
    Greater,
    Undecided
};

constexpr qint32 ValidOrIndefinite(qint32 code) noexcept
{
    return code == XkElementCode::Invalid ? XkElementCode::Indefinite : code;
}

constexpr bool IsInfinity(qint32 code) noexcept
{
    return code == XkElementCode::PlusInfinity || code == XkElementCode::MinusInfinity;
}

// Equal infinities cannot be ordered; indefinite cannot be ordered at all.
constexpr Order CompareNormalized(qint32 a, qint32 b) noexcept
{
    if (a == XkElementCode::Indefinite || b == XkElementCode::Indefinite)
        return Order::Undecided;
    if (a == b)
        return IsInfinity(a) ? Order::Undecided : Order::Equal;
    return a < b ? Order::Less : Order::Greater;
}

// Equality of codes: different codes are unequal unless one is indefinite;
// equal infinities (and indefinite) are undecidable.
constexpr XkLogical CodesEqual(qint32 a, qint32 b) noexcept
{
    if (a != b)
        return (a == XkElementCode::Indefinite || b == XkElementCode::Indefinite) ? XkLogical::Indefinite
                                                                                  : XkLogical::False;
    return (IsInfinity(a) || a == XkElementCode::Indefinite) ? XkLogical::Indefinite : XkLogical::True;
}

constexpr XkLogical Answer(Order order, bool less, bool equal, bool greater) noexcept
{
    switch (order) {
    case Order::Less:
        return less ? XkLogical::True : XkLogical::False;
    case Order::Equal:
        return equal ? XkLogical::True : XkLogical::False;
    case Order::Greater:
        return greater ? XkLogical::True : XkLogical::False;
    case Order::Undecided:
        break;
    }
    return XkLogical::Indefinite;
}

// Logical codes: empty is no number, so empty against any other code is
// undecidable in an order comparison; empty against empty is equal.
constexpr Order CompareLogicalCodes(qint32 a, qint32 b) noexcept
{
    a = ValidOrIndefinite(a);
    b = ValidOrIndefinite(b);
    if ((a == XkElementCode::Empty) != (b == XkElementCode::Empty))
        return Order::Undecided;
    return CompareNormalized(a, b);
}

// Integer codes: empty counts as 0.
constexpr Order CompareIntegerCodes(qint32 a, qint32 b) noexcept
{
    a = ValidOrIndefinite(a);
    b = ValidOrIndefinite(b);
    return CompareNormalized(a == XkElementCode::Empty ? 0 : a, b == XkElementCode::Empty ? 0 : b);
}
} // namespace XkElementDetail

constexpr XkLogical XkLogical::HardIsEq(int a, int b) noexcept
{
    using namespace XkElementDetail;
    return CodesEqual(ValidOrIndefinite(a), ValidOrIndefinite(b));
}
constexpr XkLogical XkLogical::HardIsNEq(int a, int b) noexcept
{
    return Not(HardIsEq(a, b));
}
constexpr XkLogical XkLogical::HardIsLt(int a, int b) noexcept
{
    return XkElementDetail::Answer(XkElementDetail::CompareLogicalCodes(a, b), true, false, false);
}
constexpr XkLogical XkLogical::HardIsLtEq(int a, int b) noexcept
{
    return XkElementDetail::Answer(XkElementDetail::CompareLogicalCodes(a, b), true, true, false);
}
constexpr XkLogical XkLogical::HardIsGt(int a, int b) noexcept
{
    return XkElementDetail::Answer(XkElementDetail::CompareLogicalCodes(a, b), false, false, true);
}
constexpr XkLogical XkLogical::HardIsGtEq(int a, int b) noexcept
{
    return XkElementDetail::Answer(XkElementDetail::CompareLogicalCodes(a, b), false, true, true);
}

constexpr XkLogical XkLogical::Max(const XkLogical& a, const XkLogical& b) noexcept
{
    if (a.m_Code == XkElementCode::Empty)
        return b.IsBoolean() || b.m_Code == XkElementCode::Empty ? b : Indefinite;
    if (b.m_Code == XkElementCode::Empty)
        return a.IsBoolean() ? a : Indefinite;
    if (!a.IsBoolean() || !b.IsBoolean())
        return Indefinite;
    return a.m_Code >= b.m_Code ? a : b;
}

constexpr XkLogical XkLogical::Min(const XkLogical& a, const XkLogical& b) noexcept
{
    if (!a.IsBoolean())
        return b;
    if (!b.IsBoolean())
        return a;
    return a.m_Code <= b.m_Code ? a : b;
}

// --- Real

constexpr bool XkReal::IsPositiveFinite(double x) noexcept
{
    return (BitsOf(x) >> 63) == 0 && !IsZeroLike(x) && !IsAbnormal(x);
}

constexpr bool XkReal::IsPositiveNormal(double x) noexcept
{
    // The top fraction bit tells a NaN from an infinity.
    return (BitsOf(x) >> 63) == 0 && !IsZeroLike(x) && (BitsOf(x) >> 51) != 0x0FFF;
}

constexpr bool XkReal::IsNegativeFinite(double x) noexcept
{
    return (BitsOf(x) >> 63) == 1 && !IsZeroLike(x) && !IsAbnormal(x);
}

constexpr bool XkReal::IsNegativeNormal(double x) noexcept
{
    return (BitsOf(x) >> 63) == 1 && !IsZeroLike(x) && (BitsOf(x) >> 51) != 0x1FFF;
}

constexpr bool XkReal::IsNonPositiveFinite(double x) noexcept
{
    return IsZeroLike(x) || IsNegativeFinite(x);
}

// Decided by the ordered comparison where it can; otherwise (equal operands or
// an indefinite one) indefinite if an operand is abnormal, else the answer for
// equal operands.
constexpr XkLogical XkReal::Relation(double a, double b, bool less, bool equal, bool greater) noexcept
{
    a = ZeroIfEmpty(a);
    b = ZeroIfEmpty(b);
    if (a < b)
        return less ? XkLogical::True : XkLogical::False;
    if (a > b)
        return greater ? XkLogical::True : XkLogical::False;
    if (IsAbnormal(a) || IsAbnormal(b))
        return XkLogical::Indefinite;
    return equal ? XkLogical::True : XkLogical::False;
}

constexpr XkLogical XkReal::IsEq(double a, double b) noexcept
{
    return Relation(a, b, false, true, false);
}
constexpr XkLogical XkReal::IsNEq(double a, double b) noexcept
{
    return Relation(a, b, true, false, true);
}
constexpr XkLogical XkReal::IsLt(double a, double b) noexcept
{
    return Relation(a, b, true, false, false);
}
constexpr XkLogical XkReal::IsGt(double a, double b) noexcept
{
    return Relation(a, b, false, false, true);
}
constexpr XkLogical XkReal::IsLtEq(double a, double b) noexcept
{
    return Relation(a, b, true, true, false);
}
constexpr XkLogical XkReal::IsGtEq(double a, double b) noexcept
{
    return Relation(a, b, false, true, true);
}

constexpr const double& XkReal::SelectAbnormal(double a, double b) noexcept
{
    if (IsEmptyCoded(a))
        return NativeEmpty;
    if (IsNaN(a))
        return NativeIndefinite;
    return IsEmptyCoded(b) ? NativeEmpty : NativeIndefinite;
}

constexpr bool XkReal::CmpLt(const XkReal& a, const XkReal& b) noexcept
{
    if (a.m_Value < b.m_Value)
        return true;
    if (a.m_Value > b.m_Value || a.m_Value == b.m_Value)
        return false;
    return IsEmptyCoded(a.m_Value) && !IsEmptyCoded(b.m_Value);
}

constexpr bool XkReal::CmpGtFun::operator()(const XkReal& a, const XkReal& b) const noexcept
{
    if (a.m_Value > b.m_Value)
        return true;
    if (a.m_Value < b.m_Value || a.m_Value == b.m_Value)
        return false;
    return !IsEmptyCoded(a.m_Value) && IsEmptyCoded(b.m_Value);
}

constexpr XkReal& XkReal::operator+=(const XkReal& b) noexcept
{
    if (!IsNaN(m_Value) && !IsNaN(b.m_Value)) [[likely]] {
        m_Value += b.m_Value;
        if (IsNaN(m_Value)) // inf + -inf
            m_Value = NativeIndefinite;
    } else if (IsEmptyCoded(m_Value)) {
        m_Value = b.m_Value;
    } else if (!IsEmptyCoded(b.m_Value)) {
        m_Value = NativeIndefinite;
    }
    return *this;
}

constexpr XkReal& XkReal::operator-=(const XkReal& b) noexcept
{
    const bool aNaN = IsNaN(m_Value);
    const bool bNaN = IsNaN(b.m_Value);
    if (!aNaN && !bNaN) [[likely]] {
        m_Value -= b.m_Value;
        if (IsNaN(m_Value)) // inf - inf
            m_Value = NativeIndefinite;
    } else if (aNaN && bNaN) {
        if (!IsEmptyCoded(b.m_Value))
            m_Value = b.m_Value;
    } else if (aNaN) {
        // Empty minus b is -b (even -0.0); indefinite minus b stays indefinite.
        m_Value = IsEmptyCoded(m_Value) ? -b.m_Value : NativeIndefinite;
    } else if (!IsEmptyCoded(b.m_Value)) {
        m_Value = NativeIndefinite;
    }
    return *this;
}

// The IEEE quotient with the NaN cases fixed rather than left to the
// processor: a NaN dividend is returned as it is, an empty divisor divides
// as 0, any other NaN divisor and every invalid operation (0/0, inf/inf) give
// the indefinite pattern.
constexpr double XkReal::PlainQuotient(double a, double b) noexcept
{
    if (IsNaN(a))
        return a;
    if (IsEmptyCoded(b))
        b = 0.0;
    else if (IsNaN(b))
        return NativeIndefinite;
    const double quotient = a / b;
    return IsNaN(quotient) ? NativeIndefinite : quotient;
}

constexpr XkReal XkReal::DivZ(
    const XkReal& a, const XkReal& b, const XkReal& zeroValue, const XkReal& tolerance) noexcept
{
    if (IsDefaultCoded(zeroValue.m_Value))
        return PlainQuotient(a.m_Value, b.m_Value);
    if (IsZeroLike(b.m_Value) || IsEmptyCoded(b.m_Value))
        return zeroValue;
    // A NaN tolerance never matches.
    const double magnitude = b.m_Value < 0 ? -b.m_Value : b.m_Value;
    if (magnitude <= tolerance.m_Value)
        return zeroValue;
    return PlainQuotient(a.m_Value, b.m_Value);
}

// --- Integer

constexpr qint32 XkInteger::FromReal(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return XkReal::IsEmptyCoded(x) ? XkElementCode::Empty : XkElementCode::Indefinite;
    // Comparing before converting keeps the infinities and huge values away
    // from the (undefined) out-of-range conversion.
    if (x >= 2147483646.0)
        return XkElementCode::PlusInfinity;
    if (x <= -2147483646.0)
        return XkElementCode::MinusInfinity;
    return static_cast<qint32>(x); // truncates toward zero
}

constexpr XkInteger XkInteger::Saturate(qint64 exact) noexcept
{
    if (exact > XkElementCode::Maximum)
        return PlusInfinity;
    if (exact < XkElementCode::Minimum)
        return MinusInfinity;
    return static_cast<qint32>(exact);
}

constexpr XkInteger XkInteger::AddNonFinite(int a, int b) noexcept
{
    using namespace XkElementCode;
    a = XkElementDetail::ValidOrIndefinite(a);
    b = XkElementDetail::ValidOrIndefinite(b);
    if (a == Empty)
        return b;
    if (b == Empty)
        return a;
    if (a == Indefinite || b == Indefinite)
        return XkInteger::Indefinite;
    if (a == MinusInfinity)
        return b == PlusInfinity ? XkInteger::Indefinite : XkInteger::MinusInfinity;
    if (a == PlusInfinity)
        return b == MinusInfinity ? XkInteger::Indefinite : XkInteger::PlusInfinity;
    // a finite, so b is an infinity.
    return b;
}

constexpr XkInteger XkInteger::Add(int a, int b) noexcept
{
    if (XkElementCode::IsSpecial(a) || XkElementCode::IsSpecial(b))
        return AddNonFinite(a, b);
    return Saturate(qint64(a) + qint64(b));
}

constexpr XkInteger XkInteger::Sub(int a, int b) noexcept
{
    using namespace XkElementCode;
    if (XkElementCode::IsFinite(a) && XkElementCode::IsFinite(b))
        return Saturate(qint64(a) - qint64(b));
    a = XkElementDetail::ValidOrIndefinite(a);
    b = XkElementDetail::ValidOrIndefinite(b);
    if (b == Empty)
        return a;
    if (a == Indefinite || b == Indefinite)
        return XkInteger::Indefinite;
    if (a == Empty) // b finite or an infinity: its negation
        return b == PlusInfinity ? XkInteger::MinusInfinity
            : b == MinusInfinity ? XkInteger::PlusInfinity
                                 : XkInteger(-b);
    if (a == PlusInfinity || a == MinusInfinity)
        return a == b ? XkInteger::Indefinite : XkInteger(a);
    // a finite, b an infinity.
    return b == PlusInfinity ? XkInteger::MinusInfinity : XkInteger::PlusInfinity;
}

constexpr XkInteger XkInteger::Mul(int a, int b) noexcept
{
    using namespace XkElementCode;
    if (XkElementCode::IsFinite(a) && XkElementCode::IsFinite(b))
        return Saturate(qint64(a) * qint64(b));
    if (a == Empty || b == Empty)
        return XkInteger::Empty;
    a = XkElementDetail::ValidOrIndefinite(a);
    b = XkElementDetail::ValidOrIndefinite(b);
    if (a == Indefinite || b == Indefinite || a == 0 || b == 0)
        return XkInteger::Indefinite;
    // Both non-zero, at least one an infinity: the sign of the product.
    return (a < 0) == (b < 0) ? XkInteger::PlusInfinity : XkInteger::MinusInfinity;
}

constexpr XkInteger XkInteger::Div(int a, int b) noexcept
{
    using namespace XkElementCode;
    if (a == Empty)
        return XkInteger::Empty;
    a = XkElementDetail::ValidOrIndefinite(a);
    b = XkElementDetail::ValidOrIndefinite(b);
    if (a == Indefinite || b == Indefinite)
        return XkInteger::Indefinite;
    if (b == Empty || b == 0) {
        if (a == 0)
            return XkInteger::Indefinite;
        return a > 0 ? XkInteger::PlusInfinity : XkInteger::MinusInfinity;
    }
    const bool aInfinite = a == PlusInfinity || a == MinusInfinity;
    const bool bInfinite = b == PlusInfinity || b == MinusInfinity;
    if (aInfinite && bInfinite)
        return XkInteger::Indefinite;
    if (bInfinite)
        return 0;
    if (aInfinite)
        return (a > 0) == (b > 0) ? XkInteger::PlusInfinity : XkInteger::MinusInfinity;
    return a / b; // both finite: cannot leave the finite range
}

namespace XkElementDetail {
// The special cases shared by Rem and Mod; false when both operands are
// finite and the divisor is not zero, so that the remainder is computed.
constexpr bool RemainderSpecial(qint32 a, qint32 b, XkInteger& result) noexcept
{
    using namespace XkElementCode;
    if (a == Empty || b == Empty) {
        result = XkInteger::Empty;
        return true;
    }
    a = ValidOrIndefinite(a);
    b = ValidOrIndefinite(b);
    const bool aInfinite = IsInfinity(a);
    const bool bInfinite = IsInfinity(b);
    if (a == Indefinite || b == Indefinite || aInfinite) {
        result = XkInteger::Indefinite;
        return true;
    }
    if (b == 0) {
        result = a == 0 ? XkInteger::Indefinite : a > 0 ? XkInteger::PlusInfinity : XkInteger::MinusInfinity;
        return true;
    }
    if (bInfinite) {
        result = a == 0 ? XkInteger(0) : XkInteger::Indefinite;
        return true;
    }
    return false;
}
} // namespace XkElementDetail

constexpr XkInteger XkInteger::Rem(int a, int b) noexcept
{
    XkInteger result;
    if (XkElementDetail::RemainderSpecial(a, b, result))
        return result;
    return a % b;
}

constexpr XkInteger XkInteger::Mod(int a, int b) noexcept
{
    XkInteger result;
    if (XkElementDetail::RemainderSpecial(a, b, result))
        return result;
    int remainder = a % b;
    if (remainder != 0 && ((remainder < 0) != (b < 0)))
        remainder += b;
    return remainder;
}

constexpr XkInteger XkInteger::Min(const XkInteger& a, const XkInteger& b) noexcept
{
    using namespace XkElementCode;
    if (a.m_Value > b.m_Value)
        return (b.m_Value == Empty || a.m_Value == Indefinite) ? a : b;
    return (b.m_Value == Indefinite || a.m_Value == Empty) ? b : a;
}

constexpr XkInteger XkInteger::Max(const XkInteger& a, const XkInteger& b) noexcept
{
    // Empty sorts below and indefinite above every other code.
    return a.m_Value >= b.m_Value ? a : b;
}

constexpr XkInteger XkInteger::MinZ(const XkInteger& a, const XkInteger& b) noexcept
{
    return Min(ZeroIfEmpty(a.m_Value), ZeroIfEmpty(b.m_Value));
}

constexpr XkInteger XkInteger::MaxZ(const XkInteger& a, const XkInteger& b) noexcept
{
    return Max(ZeroIfEmpty(a.m_Value), ZeroIfEmpty(b.m_Value));
}

constexpr XkLogical XkInteger::Relation(int a, int b, bool less, bool equal, bool greater) noexcept
{
    return XkElementDetail::Answer(XkElementDetail::CompareIntegerCodes(a, b), less, equal, greater);
}

constexpr XkLogical XkInteger::HardIsEq(int a, int b) noexcept
{
    using namespace XkElementDetail;
    return CodesEqual(ZeroIfEmpty(ValidOrIndefinite(a)), ZeroIfEmpty(ValidOrIndefinite(b)));
}
constexpr XkLogical XkInteger::HardIsNEq(int a, int b) noexcept
{
    return XkLogical::Not(HardIsEq(a, b));
}
constexpr XkLogical XkInteger::HardIsLt(int a, int b) noexcept
{
    return Relation(a, b, true, false, false);
}
constexpr XkLogical XkInteger::HardIsLtEq(int a, int b) noexcept
{
    return Relation(a, b, true, true, false);
}
constexpr XkLogical XkInteger::HardIsGt(int a, int b) noexcept
{
    return Relation(a, b, false, false, true);
}
constexpr XkLogical XkInteger::HardIsGtEq(int a, int b) noexcept
{
    return Relation(a, b, false, true, true);
}

// --- Enumeration

namespace XkElementDetail {
// Min and Max of enumerations and errors: empty ignored, indefinite wins.
constexpr qint32 PickCode(qint32 a, qint32 b, bool larger) noexcept
{
    using namespace XkElementCode;
    if (a == Empty)
        return b == Indefinite ? Indefinite : b;
    if (a == Indefinite || b == Indefinite)
        return Indefinite;
    if (b == Empty)
        return a;
    if (larger)
        return a >= b ? a : b;
    return a <= b ? a : b;
}
} // namespace XkElementDetail

constexpr XkEnumeration XkEnumeration::Min(const XkEnumeration& a, const XkEnumeration& b) noexcept
{
    return XkElementDetail::PickCode(a.m_Ordinal, b.m_Ordinal, false);
}

constexpr XkEnumeration XkEnumeration::Max(const XkEnumeration& a, const XkEnumeration& b) noexcept
{
    return XkElementDetail::PickCode(a.m_Ordinal, b.m_Ordinal, true);
}

constexpr XkLogical XkEnumeration::IsEq(int a, int b) noexcept
{
    if (XkElementCode::IsSpecial(a) || XkElementCode::IsSpecial(b))
        return XkLogical::HardIsEq(a, b);
    return a == b ? XkLogical::True : XkLogical::False;
}
constexpr XkLogical XkEnumeration::IsNEq(int a, int b) noexcept
{
    return XkLogical::Not(IsEq(a, b));
}
constexpr XkLogical XkEnumeration::Relation(int a, int b, bool less, bool equal, bool greater) noexcept
{
    using namespace XkElementDetail;
    const bool special = XkElementCode::IsSpecial(a) || XkElementCode::IsSpecial(b);
    return Answer(special ? CompareLogicalCodes(a, b) : CompareNormalized(a, b), less, equal, greater);
}
constexpr XkLogical XkEnumeration::IsLt(int a, int b) noexcept
{
    return Relation(a, b, true, false, false);
}
constexpr XkLogical XkEnumeration::IsLtEq(int a, int b) noexcept
{
    return Relation(a, b, true, true, false);
}
constexpr XkLogical XkEnumeration::IsGt(int a, int b) noexcept
{
    return Relation(a, b, false, false, true);
}
constexpr XkLogical XkEnumeration::IsGtEq(int a, int b) noexcept
{
    return Relation(a, b, false, true, true);
}

// --- Error

constexpr XkError XkError::Min(const XkError& a, const XkError& b) noexcept
{
    return XkElementDetail::PickCode(a.m_Code, b.m_Code, false);
}
constexpr XkError XkError::Max(const XkError& a, const XkError& b) noexcept
{
    return XkElementDetail::PickCode(a.m_Code, b.m_Code, true);
}
constexpr XkLogical XkError::IsEq(int a, int b) noexcept
{
    return XkEnumeration::IsEq(a, b);
}
constexpr XkLogical XkError::IsNEq(int a, int b) noexcept
{
    return XkEnumeration::IsNEq(a, b);
}
constexpr XkLogical XkError::IsLt(int a, int b) noexcept
{
    return XkEnumeration::IsLt(a, b);
}
constexpr XkLogical XkError::IsLtEq(int a, int b) noexcept
{
    return XkEnumeration::IsLtEq(a, b);
}
constexpr XkLogical XkError::IsGt(int a, int b) noexcept
{
    return XkEnumeration::IsGt(a, b);
}
constexpr XkLogical XkError::IsGtEq(int a, int b) noexcept
{
    return XkEnumeration::IsGtEq(a, b);
}

// --- Casts to real

namespace XkElementDetail {
constexpr double CodeToReal(qint32 code) noexcept
{
    switch (code) {
    case XkElementCode::Empty:
        return XkReal::NativeEmpty;
    case XkElementCode::MinusInfinity:
        return XkReal::NativeMinusInfinity;
    case XkElementCode::PlusInfinity:
        return XkReal::NativePlusInfinity;
    case XkElementCode::Indefinite:
    case XkElementCode::Invalid:
        return XkReal::NativeIndefinite;
    default:
        return code;
    }
}
} // namespace XkElementDetail

constexpr XkReal::XkReal(const XkEnumeration& ordinal) noexcept
    : m_Value(XkElementDetail::CodeToReal(ordinal))
{ }
constexpr XkReal::XkReal(const XkInteger& integer) noexcept
    : m_Value(XkElementDetail::CodeToReal(integer))
{ }
