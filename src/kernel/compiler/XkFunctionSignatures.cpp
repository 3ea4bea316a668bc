// The argument counts, passing kinds and texts of function signatures.
#include "kernel/compiler/XkFunctionSignatures.h"

#include <QCoreApplication>
#include <iterator>

namespace XkFunctionSignatures {

namespace {

// A text of the tips: translated in the context "QObject" with the
// translator's note, or used as it stands in every language.
struct TipText
{
    const char* text;
    const char* note = nullptr;
    bool fixed = false;
};

QString Translated(const TipText& entry)
{
    if (!entry.text)
        return QString();
    if (entry.fixed)
        return QString::fromUtf8(entry.text);
    return QCoreApplication::translate("QObject", entry.text, entry.note);
}

const TipText c_ShapeTexts[] = {
    { nullptr },
    { "vector" },
    { "vector(m)" },
    { "vector(n)" },
    { "vector(m+1)" },
    { "matrix" },
    { "matrix(m,m)" },
    { "matrix(m,n)" },
    { "matrix(n,m)" },
    { "matrix(n,n)" },
    { "matrix(n,p)" },
    { "matrix(m,p)" },
    { "matrix(m,1)" },
    { "array" },
    { "obj", "object" },
};
static_assert(std::size(c_ShapeTexts) == LastShape + 1);

const TipText c_KindTexts[] = {
    { "val", "value" },
    { "@unit", "point value" },
    { "unit", "normal value" },
    { "unit^2" },
    { "unit^-1" },
    { "prob", "probability" },
    { "probdens", "probability density" },
    { "%", "probability mass" },
    { "%", "percent" },
    { "%/period", "periodic rate" },
    { "unit" },
    { "unit(m)" },
    { "unit(v)" },
    { "unit(yv)" },
    { "unit(x)" },
    { "unit(a)^b" },
    { "normunit", "normal unit" },
    { "ptunit", "point unit" },
    { "@time", "point in time unit" },
    { "time", "time span unit" },
    { "unit/time" },
    { "currency" },
    { "@second" },
    { "@month" },
    { "second" },
    { "amount", "amount of money" },
    { "type" },
    { "var", "variable" },
    { "rad", "radians" },
    { "deg", "degrees angle" },
    { "gon", "grad angle" },
    { "real", "real number" },
    { "int", "integer number" },
    { "num", "number, i.e., integer or real" },
    { "list", "list value" },
    { "text", "text value" },
    { "log", "logical value" },
    { "mix", "mixed value" },
    { "err", "error value" },
    { "dim(x)" },
    { "obj" },
};
static_assert(std::size(c_KindTexts) == LastKind + 1);

// Codes 0 and 1 have no text; 2 to 26 are default texts, 27 on names. Code
// 159 is built from the translated "dim" and a fixed "#".
const TipText c_NameTexts[] = {
    { nullptr },
    { nullptr },
    { "0", nullptr, true },
    { "1", nullptr, true },
    { "3", nullptr, true },
    { "10", nullptr, true },
    { "+inf", "plus infinity" },
    { "-inf", "minus infinity" },
    { "unit(x)" },
    { "January" },
    { "\"en\"", nullptr, true },
    { "\"\"" },
    { "first(list)" },
    { "first(x)" },
    { "last(x)" },
    { "1*unit(mean)" },
    { "10%", nullptr, true },
    { "count(n)" },
    { "count(n)-leq" },
    { "stdev(samples)" },
    { "Monday" },
    { "stoptime" },
    { "empty" },
    { "error" },
    { "US 360" },
    { "false" },
    { "true" },
    { "x", nullptr, true },
    { "y", nullptr, true },
    { "a", nullptr, true },
    { "b", nullptr, true },
    { "expression" },
    { "t", nullptr, true },
    { "u", nullptr, true },
    { "m", nullptr, true },
    { "v", nullptr, true },
    { "min" },
    { "max" },
    { "left" },
    { "right" },
    { "fv" },
    { "pv" },
    { "priority" },
    { "profile" },
    { "pmt" },
    { "rate" },
    { "nper" },
    { "frac" },
    { "scale" },
    { "offset" },
    { "stdev" },
    { "span" },
    { "e#", nullptr, true },
    { "first" },
    { "from" },
    { "to" },
    { "top" },
    { "ascending" },
    { "basis" },
    { "samples" },
    { "actual" },
    { "a#" },
    { "angle" },
    { "atstart" },
    { "base" },
    { "bins" },
    { "c" },
    { "capacity" },
    { "coeff" },
    { "cond" },
    { "count" },
    { "cost" },
    { "day" },
    { "days" },
    { "decimals", "number of decimals" },
    { "decision" },
    { "desired output" },
    { "df", "degrees of freedom" },
    { "df1" },
    { "df2" },
    { "digits" },
    { "discrete" },
    { "duration" },
    { "endper" },
    { "except" },
    { "expected" },
    { "failures" },
    { "fmt" },
    { "geq" },
    { "granularity" },
    { "guess" },
    { "height" },
    { "holidays" },
    { "hour" },
    { "i", nullptr, true },
    { "infinity", nullptr, true },
    { "instance" },
    { "init" },
    { "input" },
    { "interval" },
    { "k", nullptr, true },
    { "kind" },
    { "lang" },
    { "len" },
    { "leak" },
    { "leq" },
    { "linas", "linear asymptotes" },
    { "lowerbound" },
    { "mean" },
    { "minute" },
    { "month" },
    { "months" },
    { "n", nullptr, true },
    { "new" },
    { "old" },
    { "ordering" },
    { "order" },
    { "p", nullptr, true },
    { "pattern" },
    { "per", "period" },
    { "plural" },
    { "quote" },
    { "path" },
    { "scope" },
    { "pmts" },
    { "policy" },
    { "pos" },
    { "q", nullptr, true },
    { "quantity", nullptr, true },
    { "queue" },
    { "replacement" },
    { "request" },
    { "second" },
    { "shape" },
    { "short" },
    { "slope" },
    { "start" },
    { "startper" },
    { "stock" },
    { "stop" },
    { "substr" },
    { "successes" },
    { "successprob" },
    { "sum" },
    { "time" },
    { "time_into_future" },
    { "time_to_adjust_referece" },
    { "time_to_perceive_input" },
    { "time_to_perceive_output" },
    { "tails" },
    { "trials" },
    { "whenerror" },
    { "whenfalse" },
    { "whentrue" },
    { "historical_value" },
    { "future_value" },
    { "xv" },
    { "yv" },
    { "year" },
    { "dim" },
    { "span_of_control" },
    { "workers" },
    { "threshold" },
};
static_assert(std::size(c_NameTexts) == c_LastNameSpec + 1);

constexpr NameSpec c_DimNumberCode = 159;

} // namespace

ArgKind ValueSpec::PassBy() const
{
    if (shape == ReferenceShape)
        return ReferenceArg;
    if (shape != ScalarShape)
        return ArrayArg;
    return kind == TypeKind ? ReferenceArg : ScalarArg;
}

QString ValueSpec::AsText(const XkLocaleInfo&) const
{
    const QString shapeText = shape >= 0 && shape <= LastShape ? Translated(c_ShapeTexts[shape]) : QString();
    const QString kindText = kind >= 0 && kind <= LastKind ? Translated(c_KindTexts[kind]) : QString();
    if (kindText.isEmpty())
        return shapeText;
    if (shapeText.isEmpty())
        return kindText;
    return QStringLiteral("%1:%2").arg(shapeText, kindText);
}

QString Argument::AsText(const XkLocaleInfo&, NameSpec code)
{
    if (code < 0 || code > c_LastNameSpec)
        return QString();
    if (code == c_DimNumberCode)
        return Translated(c_NameTexts[code]) + QLatin1Char('#');
    return Translated(c_NameTexts[code]);
}

QString Argument::AsText(const XkLocaleInfo& locale, int index, bool withSpec) const
{
    QString text = nameText.isEmpty() ? AsText(locale, nameCode) : nameText;
    text.replace(QLatin1Char('#'), QString::number(index + 1));
    if (!withSpec)
        return text;
    text += QLatin1Char(':') + spec.AsText(locale);
    if (defaultCode == c_NoName)
        return text;
    if (!defaultText.isEmpty())
        return text + QLatin1Char('=') + defaultText;
    if (defaultCode == c_OptionalDefault)
        return text + QLatin1Char(':') + QCoreApplication::translate("QObject", "opt");
    return text + QLatin1Char('=') + AsText(locale, defaultCode);
}

unsigned Signature::MinParCount() const
{
    for (int k = int(arguments.size()) - 1; k >= 0; --k) {
        if (arguments[k].defaultCode == c_NoName)
            return unsigned(k + 1);
    }
    return 0;
}

unsigned Signature::MaxParCount() const
{
    return repeatIndex < 0 ? unsigned(arguments.size()) : 255u;
}

int Signature::ListedIndex(int j) const
{
    const int listed = int(arguments.size());
    if (j < listed || repeatIndex < 0 || repeatIndex >= listed)
        return j;
    return repeatIndex + (j - repeatIndex) % (listed - repeatIndex);
}

void Signature::PassBy(QVector<ArgKinds>& flags) const
{
    const unsigned n = unsigned(flags.size());
    // n - 1 wraps for n = 0, so a call without arguments never fits.
    if (n < MinParCount() || n - 1 >= MaxParCount())
        return;
    for (unsigned j = 0; j < n; ++j) {
        const int k = ListedIndex(int(j));
        if (k < arguments.size())
            flags[int(j)] |= arguments[k].spec.PassBy();
    }
}

void Signatures::PassBy(QVector<ArgKinds>& flags) const
{
    for (const Signature& signature : *this)
        signature.PassBy(flags);
}

} // namespace XkFunctionSignatures
