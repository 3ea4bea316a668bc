// Searches in sorted vectors: the wildcard match of texts and the readers of
// vectors at fractional positions.
#include "kernel/typedefs/XkSortedVector.h"

#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkValue.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

// ---- Text keys with wildcards -----------------------------------------------

// One step of a compiled wildcard key: any run of characters, any one
// character, or one character compared without case.
struct SortedVectorWildcardStep
{
    enum Kind : char16_t
    {
        AnyRun,
        AnyOne,
        Literal
    };
    Kind kind;
    char16_t folded;
};

using SortedVectorWildcardPattern = QVarLengthArray<SortedVectorWildcardStep, 64>;

// Case folding of one UTF-16 unit; ASCII, the bulk of keys and entries,
// without the Unicode tables.
char16_t SortedVectorFold(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return c.toCaseFolded().unicode();
}

// Whether the key asks for a wildcard search: a "*" or "?" anywhere, or a
// "~" that escapes a following character. A "~" as the last character
// escapes nothing, so a key whose only special character it is compares as
// plain text.
bool SortedVectorHasWildcards(const QString& key)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == u'*' || c == u'?' || (c == u'~' && i + 1 < key.size()))
            return true;
    }
    return false;
}

// The key as steps. Every character but the wildcards and the "~" escapes
// stands for itself, so nothing in a key can change how it is matched. The
// search finds a match anywhere in an entry, which is a whole-entry match of
// the key between two runs; consecutive runs collapse into one.
SortedVectorWildcardPattern SortedVectorCompileWildcards(const QString& key)
{
    SortedVectorWildcardPattern pattern;
    const auto addRun = [&pattern] {
        if (pattern.isEmpty() || pattern.last().kind != SortedVectorWildcardStep::AnyRun)
            pattern.append({ SortedVectorWildcardStep::AnyRun, 0 });
    };
    addRun();
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == u'*') {
            addRun();
        } else if (c == u'?') {
            pattern.append({ SortedVectorWildcardStep::AnyOne, 0 });
        } else {
            if (c == u'~' && i + 1 < key.size())
                ++i;
            pattern.append({ SortedVectorWildcardStep::Literal, SortedVectorFold(key.at(i)) });
        }
    }
    addRun();
    return pattern;
}

bool SortedVectorStepMatches(const SortedVectorWildcardStep& step, QChar c)
{
    return step.kind == SortedVectorWildcardStep::AnyOne || step.folded == SortedVectorFold(c);
}

// Matches the whole text against the steps. On a mismatch the last run
// takes one more character and the steps after it start again; earlier runs
// never need to, so the time is at most the product of the two lengths,
// whatever the key.
bool SortedVectorMatchesWildcards(const SortedVectorWildcardPattern& pattern, const QString& text)
{
    const qsizetype steps = pattern.size();
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype run = -1; // the last run passed, -1 before the first
    qsizetype resume = 0; // where the text continues after that run
    while (t < text.size()) {
        if (p < steps && pattern[p].kind == SortedVectorWildcardStep::AnyRun) {
            run = p++;
            resume = t;
        } else if (p < steps && SortedVectorStepMatches(pattern[p], text.at(t))) {
            ++p;
            ++t;
        } else if (run >= 0) {
            p = run + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < steps && pattern[p].kind == SortedVectorWildcardStep::AnyRun)
        ++p;
    return p == steps;
}

// ---- Arithmetic of the readers ---------------------------------------------------

// A real scaled by a weight: empty stays empty (it is dropped from a sum),
// and a product that IEEE arithmetic leaves undefined (an infinity times 0)
// is indefinite on every processor.
XkReal SortedVectorScaled(XkReal x, double weight)
{
    if (XkReal::IsNaN(x))
        return x;
    const double product = double(x) * weight;
    return XkReal::IsNaN(product) ? XkReal::Indefinite : XkReal(product);
}

// a + (b - a) * t, the line through two entries at t (t < 0 before a, t > 1
// beyond b when read from the other end).
XkReal SortedVectorExtrapolated(XkReal a, XkReal b, double t)
{
    XkReal slope = b;
    slope -= a;
    XkReal result = a;
    result += SortedVectorScaled(slope, t);
    return result;
}

// a * (1 - f) + b * f for 0 < f < 1.
XkReal SortedVectorBlend(XkReal a, XkReal b, double f)
{
    XkReal result = SortedVectorScaled(a, 1.0 - f);
    result += SortedVectorScaled(b, f);
    return result;
}

// The same three for mixed elements, with the arithmetic of values.
XkValue SortedVectorExtrapolated(const XkValue& a, const XkValue& b, double t)
{
    return XkValue::Add(a, XkValue::Mul(XkValue::Sub(b, a), XkReal(t)));
}

XkValue SortedVectorBlend(const XkValue& a, const XkValue& b, double f)
{
    return XkValue::Add(XkValue::Mul(a, XkReal(1.0 - f)), XkValue::Mul(b, XkReal(f)));
}

// The kinds read as reals and written back in their own kind.
template <class T> XkReal SortedVectorAsReal(const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return element;
    else
        return XkReal(element);
}

template <class T> T SortedVectorFromReal(XkReal x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return x;
    else
        return XkInteger(x);
}

template <class T> T SortedVectorEmpty()
{
    if constexpr (std::is_same_v<T, XkValue>)
        return XkEmptyMixedValue();
    else if constexpr (std::is_same_v<T, QString>)
        return QString(QLatin1String("")); // the empty text is never the null one
    else
        return T::Empty;
}

// The entries of a vector or of a strided column.
template <class T> struct SortedVectorColumn
{
    const T* data;
    qsizetype first;
    qsizetype stride;
    int count;

    const T& operator[](int k) const { return data[first + stride * k]; }
};

// The nearest entry: the position plus 0.5 with its fraction dropped toward
// zero, so that -0.6 still reads entry 0. A column also covers the positions
// between its last entry and its count, which round to the last entry.
template <class T> T SortedVectorNearest(const SortedVectorColumn<T>& column, double position, bool strided)
{
    const double shifted = position + 0.5;
    if (!(shifted > -1.0))
        return SortedVectorEmpty<T>();
    if (!(shifted < double(column.count))) {
        if (strided && position < double(column.count))
            return column[column.count - 1];
        return SortedVectorEmpty<T>();
    }
    return column[int(shifted)];
}

// Reads the numeric kinds under the scheme that always extrapolates outside
// and blends inside only under the in-range rule 1. A vector ends at its
// last entry; a column extends to its count, the positions after the last
// entry reading that entry.
template <class T>
T SortedVectorReadExtrapolating(const SortedVectorColumn<T>& column, double p, int mode, bool strided)
{
    const int n = column.count;
    const int last = n - 1;
    if (p < 0.0 || (strided ? !(p < double(n)) : p > double(last))) {
        if (n == 1)
            return column[0];
        const bool before = p < 0.0;
        const T& from = before ? column[0] : column[last];
        const T& to = before ? column[1] : column[last - 1];
        // From the end entry away from its neighbour.
        const double t = before ? p : -(p - double(last));
        if constexpr (std::is_same_v<T, XkValue>)
            return SortedVectorExtrapolated(from, to, t);
        else
            return SortedVectorFromReal<T>(
                SortedVectorExtrapolated(SortedVectorAsReal(from), SortedVectorAsReal(to), t));
    }
    const int i = int(p);
    if ((mode & LookupMatchMask) != LookupInterpolate)
        return column[std::min(int(p + 0.5), last)];
    const double f = p - double(i);
    if (f == 0.0 || i >= last)
        return column[i];
    if constexpr (std::is_same_v<T, XkValue>)
        return SortedVectorBlend(column[i], column[i + 1], f);
    else
        return SortedVectorFromReal<T>(
            SortedVectorBlend(SortedVectorAsReal(column[i]), SortedVectorAsReal(column[i + 1]), f));
}

// Reals read directly follow every rule of the mode.
XkReal SortedVectorReadReal(const SortedVectorColumn<XkReal>& column, double p, int mode)
{
    const int n = column.count;
    const int last = n - 1;
    if (p < 0.0 || p > double(last)) {
        const bool before = p < 0.0;
        const int rule = before ? mode & LookupBelowMask : mode & LookupAboveMask;
        const XkReal end = before ? column[0] : column[last];
        if (rule == (before ? LookupBelowClamp : LookupAboveClamp))
            return end;
        if (rule != (before ? LookupBelowExtrapolate : LookupAboveExtrapolate))
            return XkReal::Empty;
        if (n == 1)
            return end;
        const XkReal neighbour = before ? column[1] : column[last - 1];
        return SortedVectorExtrapolated(end, neighbour, before ? p : -(p - double(last)));
    }
    const int i = int(p);
    const double f = p - double(i);
    // A whole position reads its entry under every rule: a neighbour with a
    // weight of 0 never enters the result.
    if (f == 0.0)
        return column[i];
    switch (mode & LookupMatchMask) {
    case LookupInterpolate:
        return SortedVectorBlend(column[i], column[i + 1], f);
    case LookupLower:
        return column[i];
    case LookupUpper:
        return column[i + 1];
    default:
        return XkReal::Empty;
    }
}

template <class T>
T SortedVectorRead(const SortedVectorColumn<T>& column, const XkReal& position, int mode, bool strided)
{
    if (column.count <= 0 || XkReal::IsAbnormal(position))
        return SortedVectorEmpty<T>();
    const double p = double(position);
    if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger> || std::is_same_v<T, XkValue>)
        return SortedVectorReadExtrapolating(column, p, mode, strided);
    else
        return SortedVectorNearest(column, p, strided);
}

} // namespace

int XkSortedVectorDetail::MatchText(const QString& key, const QString* elements, int n)
{
    if (n <= 0)
        return -1;
    if (!SortedVectorHasWildcards(key)) {
        for (int i = 0; i < n; ++i) {
            if (elements[i] == key)
                return i;
        }
        return -1;
    }
    const SortedVectorWildcardPattern pattern = SortedVectorCompileWildcards(key);
    for (int i = 0; i < n; ++i) {
        if (SortedVectorMatchesWildcards(pattern, elements[i]))
            return i;
    }
    return -1;
}

template <class T> void LookupVector(const T* elements, int n, T& out, const XkReal& position, int mode)
{
    const SortedVectorColumn<T> column { elements, 0, 1, n };
    if constexpr (std::is_same_v<T, XkReal>) {
        if (n <= 0 || XkReal::IsAbnormal(position))
            out = XkReal::Empty;
        else
            out = SortedVectorReadReal(column, double(position), mode);
    } else {
        out = SortedVectorRead(column, position, mode, false);
    }
}

template <class T>
void LookupVectorEx(const T* data, int first, int stride, int total, T& out, const XkReal& position, int mode)
{
    const int count = stride >= 1 && total > 0 ? total / stride : 0;
    const SortedVectorColumn<T> column { data, first, stride, count };
    out = SortedVectorRead(column, position, mode, true);
}

template void LookupVector<XkReal>(const XkReal*, int, XkReal&, const XkReal&, int);
template void LookupVector<XkInteger>(const XkInteger*, int, XkInteger&, const XkReal&, int);
template void LookupVector<QString>(const QString*, int, QString&, const XkReal&, int);
template void LookupVector<XkLogical>(const XkLogical*, int, XkLogical&, const XkReal&, int);
template void LookupVector<XkError>(const XkError*, int, XkError&, const XkReal&, int);
template void LookupVector<XkEnumeration>(const XkEnumeration*, int, XkEnumeration&, const XkReal&, int);

template void LookupVectorEx<XkReal>(const XkReal*, int, int, int, XkReal&, const XkReal&, int);
template void LookupVectorEx<XkInteger>(const XkInteger*, int, int, int, XkInteger&, const XkReal&, int);
template void LookupVectorEx<XkValue>(const XkValue*, int, int, int, XkValue&, const XkReal&, int);
template void LookupVectorEx<QString>(const QString*, int, int, int, QString&, const XkReal&, int);
template void LookupVectorEx<XkLogical>(const XkLogical*, int, int, int, XkLogical&, const XkReal&, int);
template void LookupVectorEx<XkError>(const XkError*, int, int, int, XkError&, const XkReal&, int);
template void LookupVectorEx<XkEnumeration>(const XkEnumeration*, int, int, int, XkEnumeration&, const XkReal&, int);
