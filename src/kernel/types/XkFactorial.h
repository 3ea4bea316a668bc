// Factorials, combinations and permutations of integer elements, and the
// first-letter capitalisation used beside them. The integer members
// (XkInteger::Factorial, FactorialDouble and the Roman numerals) are declared
// with the element kinds and defined in XkFactorial.cpp.
#pragma once

#include "foundation/XkSimpleType.h"

#include <QString>

// n! in double precision for 0 <= n <= 170, plus infinity above; the
// indefinite real for a negative n.
double Factorial(int n) noexcept;

// n! / ((n - k)! k!) and n! / (n - k)!. Valid when k >= 0 and n >= k under
// the integer comparisons (empty counts as 0 there); an empty argument gives
// the empty real, any other invalid pair the indefinite real. For n above 170
// both factorials overflow and the quotient is indefinite.
XkReal Combin(const XkInteger& n, const XkInteger& k) noexcept;
XkReal Permut(const XkInteger& n, const XkInteger& k) noexcept;

// The text with its first character upper-cased by that character's own
// mapping.
QString FirstToUpper(const QString& text);
