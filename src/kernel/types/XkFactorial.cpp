// Factorials, double factorials, combinations, permutations and Roman
// numerals of integer elements.
#include "kernel/types/XkFactorial.h"

#include "foundation/XkSpecialFunctions.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
constexpr int c_LargestFactorial = 170; // 171! overflows a double

double IndefiniteIfNaN(double x)
{
    return XkReal::IsNaN(x) ? XkReal::NativeIndefinite : x;
}

// 0!! to 29!!, all exact in a double (29!! = 6190283353629375 < 2^53).
constexpr int c_DoubleFactorialTableSize = 30;
constexpr std::array<double, c_DoubleFactorialTableSize> MakeDoubleFactorials()
{
    std::array<double, c_DoubleFactorialTableSize> table {};
    for (int n = 0; n < c_DoubleFactorialTableSize; ++n) {
        qint64 product = 1;
        for (int factor = n; factor > 1; factor -= 2)
            product *= factor;
        table[n] = double(product);
    }
    return table;
}
constexpr auto c_DoubleFactorials = MakeDoubleFactorials();

// The empty or indefinite real for the codes that have no factorial; false
// when n is 0 or more (plus infinity included).
bool SpecialFactorial(qint32 n, double& result)
{
    if (n == XkElementCode::Empty) {
        result = XkReal::NativeEmpty;
        return true;
    }
    // Indefinite, negative values and minus infinity; 0x80000000 is negative.
    if (n == XkElementCode::Indefinite || n < 0) {
        result = XkReal::NativeIndefinite;
        return true;
    }
    return false;
}
} // namespace

double Factorial(int n) noexcept
{
    return XkSpecial::Factorial(n);
}

XkReal XkInteger::Factorial() const noexcept
{
    double result = 0;
    if (SpecialFactorial(m_Value, result))
        return result;
    // Plus infinity is a code above 170, so it gives plus infinity.
    return ::Factorial(m_Value);
}

XkReal XkInteger::FactorialDouble() const noexcept
{
    double result = 0;
    if (SpecialFactorial(m_Value, result))
        return result;
    const int n = m_Value;
    if (n < c_DoubleFactorialTableSize)
        return c_DoubleFactorials[n];
    if (n % 2 == 0) {
        const int k = n / 2; // n!! = 2^k k!
        return std::ldexp(::Factorial(k), k);
    }
    // n!! = 2^((n+1)/2) gamma(n/2 + 1) / sqrt(pi) for odd n. The power of two
    // is applied last so that it cannot overflow an intermediate result.
    const double gamma = XkSpecial::Gamma(n / 2.0 + 1.0);
    return std::ldexp(gamma / std::sqrt(double(XkReal::Pi)), (n + 1) / 2);
}

namespace {
// Shared by Combin and Permut: the empty real for an empty argument, the
// indefinite real unless k >= 0 and n >= k.
bool SpecialCombination(const XkInteger& n, const XkInteger& k, double& result)
{
    const XkLogical valid = XkLogical::And(XkInteger::HardIsGtEq(k, 0), XkInteger::HardIsGtEq(n, k));
    if (n == XkInteger::Empty || k == XkInteger::Empty) {
        result = XkReal::NativeEmpty;
        return true;
    }
    if (valid != XkLogical::True) {
        result = XkReal::NativeIndefinite;
        return true;
    }
    return false;
}

// n may be plus infinity here (k is then finite); its factorial, and that of
// the saturated difference, is plus infinity.
double FactorialOf(const XkInteger& n)
{
    return Factorial(n == XkInteger::PlusInfinity ? c_LargestFactorial + 1 : int(n));
}
} // namespace

XkReal Combin(const XkInteger& n, const XkInteger& k) noexcept
{
    double result = 0;
    if (SpecialCombination(n, k, result))
        return result;
    const XkInteger difference = XkInteger::Sub(n, k);
    return IndefiniteIfNaN(FactorialOf(n) / (FactorialOf(difference) * FactorialOf(k)));
}

XkReal Permut(const XkInteger& n, const XkInteger& k) noexcept
{
    double result = 0;
    if (SpecialCombination(n, k, result))
        return result;
    const XkInteger difference = XkInteger::Sub(n, k);
    return IndefiniteIfNaN(FactorialOf(n) / FactorialOf(difference));
}

// --- Roman numerals

namespace {
int RomanLetterValue(QChar letter)
{
    switch (letter.unicode()) {
    case 'I':
    case 'i':
        return 1;
    case 'V':
    case 'v':
        return 5;
    case 'X':
    case 'x':
        return 10;
    case 'L':
    case 'l':
        return 50;
    case 'C':
    case 'c':
        return 100;
    case 'D':
    case 'd':
        return 500;
    case 'M':
    case 'm':
        return 1000;
    default:
        return 0;
    }
}

// The numeral's value in 64 bits, so that no text, however long, overflows;
// -1 when a character is no Roman letter or the text is empty.
qint64 RomanValue(const QString& text)
{
    const qsizetype length = text.size();
    if (length == 0)
        return -1;
    qint64 value = 0;
    for (qsizetype position = 0; position + 1 < length; ++position) {
        const int letter = RomanLetterValue(text[position]);
        if (letter == 0)
            return -1;
        if (letter < RomanLetterValue(text[position + 1]))
            value -= letter;
        else
            value += letter;
    }
    const int last = RomanLetterValue(text[length - 1]);
    if (last == 0)
        return -1;
    return value + last;
}

// One decimal digit written with the letters for one, five and ten of its
// decade; a digit above 9 writes nothing.
void AppendRomanDigit(QString& text, unsigned digit, QChar one, QChar five, QChar ten)
{
    if (digit > 9)
        return;
    if (digit == 9) {
        text += one;
        text += ten;
    } else if (digit >= 5) {
        text += five;
        text += QString(qsizetype(digit - 5), one);
    } else if (digit == 4) {
        text += one;
        text += five;
    } else {
        text += QString(qsizetype(digit), one);
    }
}
} // namespace

int XkInteger::Roman2Arabic(const QString& text)
{
    const qint64 value = RomanValue(text);
    // A value beyond int (a numeral of millions of letters) is no usable
    // numeral either.
    return (value < 0 || value > std::numeric_limits<int>::max()) ? -1 : int(value);
}

QString XkInteger::Arabic2Roman(unsigned int n)
{
    QString text;
    AppendRomanDigit(text, n / 1000, QLatin1Char('M'), QLatin1Char(' '), QLatin1Char(' '));
    AppendRomanDigit(text, n / 100 % 10, QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('M'));
    AppendRomanDigit(text, n / 10 % 10, QLatin1Char('X'), QLatin1Char('L'), QLatin1Char('C'));
    AppendRomanDigit(text, n % 10, QLatin1Char('I'), QLatin1Char('V'), QLatin1Char('X'));
    return text;
}

XkInteger XkInteger::Roman(const QString& text)
{
    const qint64 value = RomanValue(text);
    if (value <= 0)
        return Indefinite;
    return value > XkElementCode::Maximum ? PlusInfinity : XkInteger(value);
}

QString XkInteger::Roman() const
{
    if (m_Value < 1 || m_Value > 3999)
        return QStringLiteral("?");
    return Arabic2Roman(unsigned(m_Value));
}

QString FirstToUpper(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    result[0] = result[0].toUpper();
    return result;
}
