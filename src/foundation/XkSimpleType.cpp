// The out-of-line operations of the element kinds: approximate comparisons,
// step rounding, the casts from reals, the one-character forms and the
// base-85 text of reals.
#include "foundation/XkSimpleType.h"

#include <algorithm>
#include <array>
#include <cmath>

// --- Approximate comparisons

namespace {
double Margin(double x, double tolerance, bool atLeast)
{
    const double relative = tolerance * std::fabs(x);
    return atLeast ? std::max(relative, 1e-6) : std::min(relative, 1e-6);
}

XkLogical FromBool(bool value)
{
    return value ? XkLogical::True : XkLogical::False;
}
} // namespace

XkLogical XkReal::IsApproxEq(double a, double b, double tolerance) noexcept
{
    a = ZeroIfEmpty(a);
    b = ZeroIfEmpty(b);
    if (IsNaN(a) || IsNaN(b))
        return XkLogical::Indefinite;
    // An infinite operand would make the tolerance infinite and every finite
    // number "equal" to it: infinities are approximately equal only to
    // themselves.
    if (IsAbnormal(a) || IsAbnormal(b))
        return FromBool(a == b);
    const double allowed = Margin(a, tolerance, true) + Margin(b, tolerance, true);
    if (a <= b)
        return FromBool(b <= a + allowed);
    return FromBool(a <= b + allowed);
}

XkLogical XkReal::IsApproxNEq(double a, double b, double tolerance) noexcept
{
    return XkLogical::Not(IsApproxEq(a, b, tolerance));
}

namespace {
// The order comparisons: a true test decides; otherwise an abnormal operand
// makes the answer undecidable.
XkLogical ApproxAnswer(bool test, double a, double b)
{
    if (test)
        return XkLogical::True;
    return (XkReal::IsAbnormal(a) || XkReal::IsAbnormal(b)) ? XkLogical::Indefinite : XkLogical::False;
}
} // namespace

XkLogical XkReal::IsApproxLt(double a, double b, double tolerance) noexcept
{
    a = ZeroIfEmpty(a);
    b = ZeroIfEmpty(b);
    return ApproxAnswer(b - Margin(b, tolerance, false) > a + Margin(a, tolerance, false), a, b);
}

XkLogical XkReal::IsApproxGt(double a, double b, double tolerance) noexcept
{
    return IsApproxLt(b, a, tolerance);
}

XkLogical XkReal::IsApproxLtEq(double a, double b, double tolerance) noexcept
{
    a = ZeroIfEmpty(a);
    b = ZeroIfEmpty(b);
    return ApproxAnswer(b + Margin(b, tolerance, false) >= a - Margin(a, tolerance, false), a, b);
}

XkLogical XkReal::IsApproxGtEq(double a, double b, double tolerance) noexcept
{
    return IsApproxLtEq(b, a, tolerance);
}

// --- Rounding to a step

namespace {
double StepTolerance(double quotient)
{
    return std::min(std::fabs(quotient) * 1e-12, 1e-6);
}
} // namespace

double XkReal::NativeApproxRoundDown(const double& x, const double& s) noexcept
{
    if (s == 0)
        return x;
    const double q = x / s;
    const double t = StepTolerance(q);
    if (s > 0)
        return (q >= 0 ? std::floor(q + t) : std::ceil(q - t)) * s;
    return (q >= 0 ? std::ceil(q - t) : std::floor(q + t)) * s;
}

double XkReal::NativeApproxTrunc(const double& x, const double& s) noexcept
{
    return NativeApproxRoundDown(x, s);
}

double XkReal::NativeApproxRoundUp(const double& x, const double& s) noexcept
{
    if (s == 0)
        return x;
    const double q = x / s;
    const double t = StepTolerance(q);
    if (s > 0)
        return (q >= 0 ? std::ceil(q - t) : std::floor(q + t)) * s;
    return (q >= 0 ? std::floor(q + t) : std::ceil(q - t)) * s;
}

// --- Casts from reals

XkEnumeration XkEnumeration::CastFromReal(const XkReal& x) noexcept
{
    return int(XkInteger(x));
}

namespace {
// The integral part of a finite real when it lies in [0, last], else -1.
int SmallIntegralPart(double x, int last)
{
    if (XkReal::IsAbnormal(x))
        return -1;
    const double whole = std::trunc(x);
    if (whole < 0 || whole > last)
        return -1;
    return int(whole);
}
} // namespace

XkLogical XkLogical::CastFromReal(const XkReal& x) noexcept
{
    if (XkReal::IsEmptyCoded(x))
        return Empty;
    const int whole = SmallIntegralPart(x, 1);
    return whole < 0 ? Indefinite : XkLogical(whole);
}

XkReal XkLogical::CastToReal() const noexcept
{
    switch (m_Code) {
    case 0:
        return 0.0;
    case 1:
        return 1.0;
    case XkElementCode::Indefinite:
        return 2.0;
    case XkElementCode::Empty:
        return XkReal::Empty;
    default:
        return XkReal::Indefinite;
    }
}

XkError XkError::CastFromReal(const XkReal& x) noexcept
{
    if (XkReal::IsEmptyCoded(x))
        return Empty;
    const int whole = SmallIntegralPart(x, 8);
    return whole < 0 ? Indefinite : XkError(whole);
}

// --- One-character forms

namespace {
char LogicalByte(int code)
{
    switch (code) {
    case 0:
        return '0';
    case 1:
        return '1';
    case XkElementCode::Empty:
        return '3';
    default:
        return '2';
    }
}

// The two lowest bits of the character index false, true, indefinite, empty.
XkLogical LogicalFromByte(unsigned character)
{
    static constexpr std::array<qint32, 4> codes { 0, 1, XkElementCode::Indefinite, XkElementCode::Empty };
    return codes[character & 3u];
}

char ErrorByte(int code)
{
    if (code == XkElementCode::Indefinite)
        return '?';
    if (code == XkElementCode::Empty)
        return '-';
    return char('0' + code);
}

XkError ErrorFromByte(int character)
{
    if (character == '?')
        return XkError::Indefinite;
    if (character == '-')
        return XkError::Empty;
    return character - '0';
}
} // namespace

void XkLogical::PutAsByte(char& out) const noexcept
{
    out = LogicalByte(m_Code);
}
void XkLogical::PutAsByte(QChar& out) const noexcept
{
    out = QLatin1Char(LogicalByte(m_Code));
}
void XkLogical::GetAsByte(char in) noexcept
{
    *this = LogicalFromByte(static_cast<unsigned char>(in));
}
void XkLogical::GetAsByte(QChar in) noexcept
{
    *this = LogicalFromByte(in.unicode());
}

void XkError::PutAsByte(char& out) const noexcept
{
    out = ErrorByte(m_Code);
}
void XkError::PutAsByte(QChar& out) const noexcept
{
    out = QLatin1Char(ErrorByte(m_Code));
}
void XkError::GetAsByte(char in) noexcept
{
    *this = ErrorFromByte(static_cast<unsigned char>(in));
}
void XkError::GetAsByte(QChar in) noexcept
{
    *this = ErrorFromByte(in.unicode());
}

// --- Base-85

namespace {
// RFC 1924 order: digits, upper-case, lower-case, then 23 punctuation marks.
constexpr char c_Base85Alphabet[]
    = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&()*+-;<=>?@^_`{|}~";
static_assert(sizeof(c_Base85Alphabet) == 86);

constexpr char c_FirstPrintable = '!';
constexpr char c_LastPrintable = '~';

// Digit values of the characters "!" to "~"; those outside the alphabet
// (quotes, comma, full stop, slash, colon, brackets, backslash) count as 0.
constexpr std::array<quint8, c_LastPrintable - c_FirstPrintable + 1> MakeDigitTable()
{
    std::array<quint8, c_LastPrintable - c_FirstPrintable + 1> table {};
    for (int digit = 0; digit < 85; ++digit)
        table[c_Base85Alphabet[digit] - c_FirstPrintable] = quint8(digit);
    return table;
}
constexpr auto c_DigitValues = MakeDigitTable();

void Store(char& out, char digit)
{
    out = digit;
}
void Store(QChar& out, char digit)
{
    out = QLatin1Char(digit);
}

template <class Char> void PutWord(Char* buffer, quint32 word)
{
    for (int position = 4; position >= 0; --position) {
        Store(buffer[position], c_Base85Alphabet[word % 85]);
        word /= 85;
    }
}

unsigned CharacterCode(char c)
{
    return static_cast<unsigned char>(c);
}
unsigned CharacterCode(QChar c)
{
    return c.unicode();
}

template <class Char> bool GetWord(const Char* buffer, qsizetype length, quint32& word)
{
    if (buffer == nullptr || length < XkReal::c_Base85ShortLength)
        return false;
    quint32 result = 0;
    for (int position = 0; position < 5; ++position) {
        const unsigned code = CharacterCode(buffer[position]);
        if (code < unsigned(c_FirstPrintable) || code > unsigned(c_LastPrintable))
            return false;
        result = result * 85u + c_DigitValues[code - unsigned(c_FirstPrintable)]; // wraps modulo 2^32
    }
    word = result;
    return true;
}

template <class Char> void PutLong(quint64 bits, Char* buffer)
{
    PutWord(buffer, quint32(bits >> 32));
    PutWord(buffer + 5, quint32(bits));
}

template <class Char> bool GetLong(const Char* buffer, qsizetype length, quint64& bits)
{
    quint32 high = 0;
    quint32 low = 0;
    if (length < XkReal::c_Base85LongLength || !GetWord(buffer, length, high) || !GetWord(buffer + 5, length - 5, low))
        return false;
    bits = (quint64(high) << 32) | low;
    return true;
}

template <class Char> bool GetShort(const Char* buffer, qsizetype length, quint64& bits)
{
    quint32 high = 0;
    if (!GetWord(buffer, length, high))
        return false;
    bits = quint64(high) << 32;
    return true;
}

// Reads the bits of a real with GetLong or GetShort into value; value is left
// as it is when the text holds no such real.
template <class Char>
bool ReadReal(bool (*read)(const Char*, qsizetype, quint64&), const Char* buffer, qsizetype length, double& value)
{
    quint64 bits = 0;
    if (!read(buffer, length, bits))
        return false;
    value = std::bit_cast<double>(bits);
    return true;
}
} // namespace

void XkPutBase85(char* buffer, quint32 word) noexcept
{
    PutWord(buffer, word);
}
void XkPutBase85(QChar* buffer, quint32 word) noexcept
{
    PutWord(buffer, word);
}
bool XkGetBase85(const char* buffer, qsizetype length, quint32& word) noexcept
{
    return GetWord(buffer, length, word);
}
bool XkGetBase85(const QChar* buffer, qsizetype length, quint32& word) noexcept
{
    return GetWord(buffer, length, word);
}

void XkReal::PutBase85Long(char* buffer) const noexcept
{
    PutLong(Bits(), buffer);
}
void XkReal::PutBase85Long(QChar* buffer) const noexcept
{
    PutLong(Bits(), buffer);
}
void XkReal::PutBase85Short(char* buffer) const noexcept
{
    PutWord(buffer, quint32(Bits() >> 32));
}
void XkReal::PutBase85Short(QChar* buffer) const noexcept
{
    PutWord(buffer, quint32(Bits() >> 32));
}

bool XkReal::GetBase85Long(const char* buffer, qsizetype length) noexcept
{
    return ReadReal(GetLong<char>, buffer, length, m_Value);
}

bool XkReal::GetBase85Long(const QChar* buffer, qsizetype length) noexcept
{
    return ReadReal(GetLong<QChar>, buffer, length, m_Value);
}

bool XkReal::GetBase85Short(const char* buffer, qsizetype length) noexcept
{
    return ReadReal(GetShort<char>, buffer, length, m_Value);
}

bool XkReal::GetBase85Short(const QChar* buffer, qsizetype length) noexcept
{
    return ReadReal(GetShort<QChar>, buffer, length, m_Value);
}
