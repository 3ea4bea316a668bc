// The aggregation executors and their table. The one-pass executors (not
// available, minimum, maximum, count, only one, identity, sum, average)
// keep a small running state and allocate nothing; the order and
// dispersion executors (median, percentiles, the means, deviations,
// variances, kurtosis, skewness) collect the usable elements first.
//
// Source elements by kind: 32-bit codes for errors, integers, logicals and
// enumerations, doubles for reals (and calendar points), QString for
// texts, XkValue for mixed elements. Empty elements are the code
// 0x80000001, any positive quiet NaN, a text of length zero, a missing or
// empty mixed value.
#include "kernel/functions/statistics/XkMappingFun.h"

#include "kernel/functions/statistics/XkMomentStatistics.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkArrayValue.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

using MappingFun = XkKeyEx::MappingFun;
using MappingFunFamily = XkKeyEx::MappingFunFamily;

// ---- The plain iterator ----------------------------------------------------------------------

XkWholeValueIterator::XkWholeValueIterator(const XkValue::RValue& source)
    : m_Count(std::max(source.CompactElementCount(), 0))
{ }

void XkWholeValueIterator::ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const
{
    const int count = std::max(source.CompactElementCount(), 0);
    if (count == 0)
        return;
    const auto* first = static_cast<const char*>(source.AddressCompact());
    const auto* end = static_cast<const char*>(source.AddressCompactEnd());
    fun.Run(first, count, (end - first) / count);
}

namespace {

// ---- Element kinds ---------------------------------------------------------------------------

template <class T> constexpr bool c_IsCode = std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>
    || std::is_same_v<T, XkLogical> || std::is_same_v<T, XkError>;

template <class T> int CodeOf(const T& x) noexcept
{
    return int(x);
}

template <class T> bool IsEmptyElement(const T& x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal::IsEmptyCoded(double(x));
    else if constexpr (std::is_same_v<T, QString>)
        return x.isEmpty();
    else if constexpr (std::is_same_v<T, XkValue>)
        return x.IsNull() || x->IsEmpty();
    else
        return CodeOf(x) == XkElementCode::Empty;
}

// The kind's empty and indefinite elements; the indefinite text is the
// text of length zero that is not null, the indefinite mixed element a
// missing value.
template <class T> T EmptyOf()
{
    if constexpr (std::is_same_v<T, XkValue>)
        return XkValue();
    else
        return XkArrayKind<T>::Empty();
}
template <class T> T IndefiniteOf()
{
    if constexpr (std::is_same_v<T, XkValue>)
        return XkValue();
    else
        return XkArrayKind<T>::Indefinite();
}

template <class R> void Store(void* result, int position, const R& value)
{
    static_cast<R*>(result)[position] = value;
}

template <class T> const T& ElementAt(const void* element)
{
    return *static_cast<const T*>(element);
}

// A callback made of a lambda: the executors' element visits.
template <class Visit> class IteratorFun final : public XkSubarrayIteratorFun
{
public:
    explicit IteratorFun(Visit& visit)
        : m_Visit(visit)
    { }
    void operator()(const void* element) override { m_Visit(element); }
    // The visit inlined into the loop over the run.
    void Run(const void* first, int count, std::ptrdiff_t stride) override
    {
        const auto* element = static_cast<const char*>(first);
        for (int i = 0; i < count; ++i, element += stride)
            m_Visit(element);
    }

private:
    Visit& m_Visit;
};

template <class Visit> void ForEach(XkSubarrayIterator& iterator, const XkValue::RValue& source, Visit visit)
{
    IteratorFun<Visit> fun(visit);
    iterator.ForAll(fun, source);
}

// A callback made of a lambda over runs of elements: visit(first, count,
// stride), a single element being a run of one. A visit that keeps its
// running state in locals for the length of a run keeps it in registers.
template <class Visit> class RunFun final : public XkSubarrayIteratorFun
{
public:
    explicit RunFun(Visit& visit)
        : m_Visit(visit)
    { }
    void operator()(const void* element) override { m_Visit(static_cast<const char*>(element), 1, 0); }
    void Run(const void* first, int count, std::ptrdiff_t stride) override
    {
        m_Visit(static_cast<const char*>(first), count, stride);
    }

private:
    Visit& m_Visit;
};

template <class Visit> void ForEachRun(XkSubarrayIterator& iterator, const XkValue::RValue& source, Visit visit)
{
    RunFun<Visit> fun(visit);
    iterator.ForAll(fun, source);
}

// ---- Not available ---------------------------------------------------------------------------

template <class T> class NAFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator&, const XkValue::RValue&, void* result, int position) const override
    {
        if constexpr (std::is_same_v<T, XkValue>) {
            XkValue& element = static_cast<XkValue*>(result)[position];
            if (!element.IsNull())
                element->Wipe();
        } else {
            Store(result, position, IndefiniteOf<T>());
        }
    }
};

// ---- Minimum and maximum ---------------------------------------------------------------------

// The three-valued comparison of the kind: whether the current extreme
// must give way to x (an empty integer or real reads as zero; an empty
// enumeration beside another value is indefinite).
template <class T, bool Max> XkLogical Replaces(const T& current, const T& x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return Max ? XkReal::IsLt(double(current), double(x)) : XkReal::IsGt(double(current), double(x));
    else if constexpr (std::is_same_v<T, XkInteger>)
        return Max ? XkInteger::HardIsLt(int(current), int(x)) : XkInteger::HardIsGt(int(current), int(x));
    else
        return Max ? XkEnumeration::IsLt(int(current), int(x)) : XkEnumeration::IsGt(int(current), int(x));
}

template <class T, bool Max> class ExtremeFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        if constexpr (std::is_same_v<T, QString>) {
            // Texts of length zero are left out; the result is the empty
            // text when nothing else was selected.
            QString current;
            ForEach(iterator, source, [&](const void* element) {
                const QString& x = ElementAt<QString>(element);
                if (x.isEmpty())
                    return;
                if (Max ? current < x : current.isEmpty() || x < current)
                    current = x;
            });
            Store(result, position, current);
        } else if constexpr (std::is_same_v<T, XkValue>) {
            XkValue current;
            ForEach(iterator, source, [&](const void* element) {
                const XkValue& x = ElementAt<XkValue>(element);
                current = Max ? XkValue::Max(current, x) : XkValue::Min(current, x);
            });
            Store(result, position, current);
        } else {
            T current = Max ? T::MinusInfinity : T::PlusInfinity;
            ForEach(iterator, source, [&](const void* element) {
                const T& x = ElementAt<T>(element);
                const XkLogical replaces = Replaces<T, Max>(current, x);
                if (replaces == XkLogical::True)
                    current = x;
                else if (replaces != XkLogical::False)
                    current = IndefiniteOf<T>();
            });
            Store(result, position, current);
        }
    }
};

template <class T> using MinFun = ExtremeFun<T, false>;
template <class T> using MaxFun = ExtremeFun<T, true>;

// ---- Count, only one, identity ---------------------------------------------------------------

template <class T> class CountFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        int count = 0;
        ForEach(iterator, source, [&](const void* element) {
            // Stops at 2147483646, the integer +inf code.
            if (!IsEmptyElement(ElementAt<T>(element)) && count <= XkElementCode::Maximum)
                ++count;
        });
        Store(result, position, XkInteger(count));
    }
};

// The single non-empty element; two or more (IdentityFun: two different
// ones) give indefinite.
template <class T, bool Identity> class SingleFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        T single = EmptyOf<T>();
        int count = 0;
        ForEach(iterator, source, [&](const void* element) {
            const T& x = ElementAt<T>(element);
            if (IsEmptyElement(x))
                return;
            if constexpr (Identity) {
                if (Same(x, single))
                    return;
            }
            single = count == 0 ? x : IndefiniteOf<T>();
            ++count;
        });
        Store(result, position, single);
    }

private:
    static bool Same(const T& a, const T& b)
    {
        if constexpr (std::is_same_v<T, XkReal>)
            return XkReal::BitsOf(double(a)) == XkReal::BitsOf(double(b));
        else if constexpr (std::is_same_v<T, QString>)
            return a == b && a.isNull() == b.isNull();
        else
            return CodeOf(a) == CodeOf(b);
    }
};

template <class T> using OnlyOneFun = SingleFun<T, false>;
template <class T> using IdentityFun = SingleFun<T, true>;

// ---- Sum and average -------------------------------------------------------------------------

template <class T> class SumFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        if constexpr (std::is_same_v<T, XkValue>) {
            XkValue sum = XkEmptyMixedValue();
            ForEach(iterator, source, [&](const void* element) {
                const XkValue& x = ElementAt<XkValue>(element);
                if (!x.IsNull())
                    sum += x;
            });
            Store(result, position, sum);
        } else if constexpr (std::is_same_v<T, XkInteger>) {
            XkInteger sum = XkInteger::Empty;
            ForEach(iterator, source,
                [&](const void* element) { sum = XkInteger::Add(int(sum), int(ElementAt<XkInteger>(element))); });
            Store(result, position, sum);
        } else {
            static_assert(std::is_same_v<T, XkReal>);
            // Empty is neutral, indefinite dominates, +inf and -inf give
            // indefinite.
            XkReal sum = XkReal::Empty;
            ForEach(iterator, source, [&](const void* element) { sum += ElementAt<XkReal>(element); });
            Store(result, position, sum);
        }
    }
};

// The mean of integer element numbers as an element number: halves round
// away from zero; a special sum (an infinite or indefinite element) stays.
int EnumerationMean(int sum, int count)
{
    if (XkElementCode::IsSpecial(sum))
        return sum == XkElementCode::Empty ? XkElementCode::Indefinite : sum;
    const double mean = double(sum) / double(count);
    return int(mean >= 0.0 ? std::floor(mean + 0.5) : std::ceil(mean - 0.5));
}

template <class T> class AverageFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        int count = 0;
        if constexpr (std::is_same_v<T, XkValue>) {
            XkValue sum = XkEmptyMixedValue();
            ForEach(iterator, source, [&](const void* element) {
                const XkValue& x = ElementAt<XkValue>(element);
                if (IsEmptyElement(x))
                    return;
                ++count;
                sum += x;
            });
            Store(result, position,
                count == 0 ? XkValue() : XkValue::Div(sum, XkIntegerType::NativeBase()->CreateValue(XkInteger(count))));
        } else if constexpr (std::is_same_v<T, XkReal>) {
            // With the empty elements left out, the plain IEEE sum read
            // through Settle is the real kind's sum: an indefinite element
            // or inf + -inf leaves a NaN that stays to the end. -0.0 is the
            // identity that keeps a lone -0.0.
            double sum = -0.0;
            ForEachRun(iterator, source, [&](const char* element, int n, std::ptrdiff_t stride) {
                double runSum = sum;
                int runCount = count;
                for (int i = 0; i < n; ++i, element += stride) {
                    const double x = double(ElementAt<XkReal>(element));
                    if (XkReal::IsEmptyCoded(x))
                        continue;
                    ++runCount;
                    runSum += x;
                }
                sum = runSum;
                count = runCount;
            });
            Store(result, position, count == 0 ? XkReal::Empty : XkReal(XkMoment::Settle(sum / count)));
        } else {
            XkInteger sum = XkInteger::Empty;
            ForEach(iterator, source, [&](const void* element) {
                const int x = CodeOf(ElementAt<T>(element));
                if (x == XkElementCode::Empty)
                    return;
                ++count;
                sum = XkInteger::Add(int(sum), x);
            });
            if constexpr (std::is_same_v<T, XkEnumeration>) {
                Store(result, position,
                    count == 0 ? XkEnumeration::Indefinite : XkEnumeration(EnumerationMean(int(sum), count)));
            } else {
                const double total = XkElementDetail::CodeToReal(int(sum));
                Store(result, position, count == 0 ? XkReal::Empty : XkReal(XkMoment::Settle(total / count)));
            }
        }
    }
};

// ---- Collecting executors --------------------------------------------------------------------

// The usable elements of the selection, in the iterator's order: every
// non-empty one (indefinite numbers included, indefinite texts not).
template <class T> std::vector<T> Collect(XkSubarrayIterator& iterator, const XkValue::RValue& source, bool reserve)
{
    std::vector<T> collected;
    if (reserve)
        collected.reserve(size_t(std::max(iterator.MaxCount(), 0)));
    ForEach(iterator, source, [&](const void* element) {
        const T& x = ElementAt<T>(element);
        if (!IsEmptyElement(x))
            collected.push_back(x);
    });
    return collected;
}

template <class T> bool Less(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return SmallerValue<double>(double(a), double(b));
    else if constexpr (std::is_same_v<T, QString>)
        return a < b;
    else if constexpr (std::is_same_v<T, XkValue>)
        return a->CmpLt(*b);
    else
        return CodeOf(a) < CodeOf(b);
}

template <class T> void SortAscending(std::vector<T>& v)
{
    std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return Less(a, b); });
}

template <class T> double RealOf(const T& x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return double(x);
    else
        return XkElementDetail::CodeToReal(CodeOf(x));
}

bool AnyIndefiniteReal(const std::vector<XkReal>& v)
{
    return std::any_of(v.begin(), v.end(), [](const XkReal& x) { return XkReal::IsNaN(double(x)); });
}

// Mixed selections: numbers of compatible types only. Integers beside
// reals become reals of the reference type; a conflict of units is
// "#UNIT!", any other kind "#VALUE!". False when the result is already
// decided (stored in outcome).
bool UnifyMixed(std::vector<XkValue>& values, XkValue& outcome)
{
    const XkType* reference = nullptr;
    int integers = 0;
    int reals = 0;
    for (const XkValue& value : values) {
        const XkType& type = value->Type();
        switch (type.Family()) {
        case MixedFamily:
            break;
        case IntegerFamily:
            ++integers;
            if (!reference)
                reference = &type;
            else if (!reference->HasNormalFactorlessIdentityUnit()) {
                outcome = XkErrorType::UnitErrorValue();
                return false;
            }
            break;
        case RealFamily:
            ++reals;
            if (!reference)
                reference = &type;
            else if (reference->Family() == IntegerFamily) {
                if (!type.HasNormalFactorlessIdentityUnit()) {
                    outcome = XkErrorType::UnitErrorValue();
                    return false;
                }
                reference = &type;
            } else if (!reference->Compatible(type)) {
                outcome = XkErrorType::UnitErrorValue();
                return false;
            }
            break;
        default:
            outcome = XkErrorType::TypeErrorValue();
            return false;
        }
    }
    if (!reference) {
        outcome = XkValue();
        return false;
    }
    if (integers > 0 && reals > 0) {
        const XkConstPtr<XkType> keep(reference);
        for (XkValue& value : values) {
            if (value->Type().Family() == IntegerFamily)
                value = keep->CreateValueFromReal(XkElementDetail::CodeToReal(int(value->Integer())));
        }
    }
    return true;
}

// What a collecting executor stores when nothing was collected.
template <class T, class R> R NothingCollected()
{
    if constexpr (std::is_same_v<R, XkReal>)
        return XkReal::Empty;
    else
        return IndefiniteOf<R>();
}

// Median (Percentile false) and the percentile p (Percentile true).
template <class T, bool Percentile> class OrderFun final : public MappingFun
{
public:
    using Result = std::conditional_t<std::is_same_v<T, XkInteger>, XkReal, T>;

    constexpr explicit OrderFun(double p = 0.5) noexcept
        : m_P(p)
    { }

    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        std::vector<T> v = Collect<T>(iterator, source, Percentile);
        Store(result, position, v.empty() ? NothingCollected<T, Result>() : Compute(v));
    }

private:
    Result Compute(std::vector<T>& v) const
    {
        const size_t n = v.size();
        if constexpr (std::is_same_v<T, XkValue>) {
            XkValue outcome;
            if (!UnifyMixed(v, outcome))
                return outcome;
            SortAscending(v);
            if constexpr (Percentile) {
                double whole = 0.0;
                const double f = std::modf(double(n - 1) * m_P, &whole);
                const size_t i = size_t(whole);
                if (f > 0.0)
                    return XkValue::Add(v[i], XkValue::Mul(XkValue::Sub(v[i + 1], v[i]), XkReal(f)));
                return v[i];
            } else {
                if (n % 2 == 1)
                    return v[n / 2];
                return XkValue::Div(
                    XkValue::Add(v[n / 2 - 1], v[n / 2]), XkIntegerType::NativeBase()->CreateValue(XkInteger(2)));
            }
        } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkEnumeration>) {
            SortAscending(v);
            if constexpr (Percentile) {
                return v[size_t(std::floor(double(n - 1) * m_P + 0.5))];
            } else {
                if constexpr (std::is_same_v<T, XkEnumeration>) {
                    if (int(v.back()) == XkElementCode::Indefinite)
                        return XkEnumeration::Indefinite;
                }
                return v[n / 2];
            }
        } else {
            // Integers and reals give reals.
            if constexpr (std::is_same_v<T, XkReal>) {
                if (AnyIndefiniteReal(v))
                    return XkReal::Indefinite;
                SortAscending(v);
            } else {
                SortAscending(v);
                if (int(v.back()) == XkElementCode::Indefinite)
                    return XkReal::Indefinite;
            }
            if constexpr (Percentile) {
                double whole = 0.0;
                const double f = std::modf(double(n - 1) * m_P, &whole);
                const size_t i = size_t(whole);
                if (f > 0.0) {
                    const double a = RealOf(v[i]);
                    return XkMoment::Settle(a + f * (RealOf(v[i + 1]) - a));
                }
                return RealOf(v[i]);
            } else {
                if (n % 2 == 1)
                    return RealOf(v[n / 2]);
                if constexpr (std::is_same_v<T, XkInteger>) {
                    return XkMoment::Settle(
                        XkElementDetail::CodeToReal(int(XkInteger::Add(int(v[n / 2 - 1]), int(v[n / 2])))) * 0.5);
                } else {
                    XkReal sum = v[n / 2 - 1];
                    sum += v[n / 2];
                    return XkMoment::Settle(double(sum) * 0.5);
                }
            }
        }
    }

    double m_P;
};

template <class T> using MedianFun = OrderFun<T, false>;
template <class T> using PercentileFun = OrderFun<T, true>;

// The statistics over the collected numbers that the kernels compute.
enum class Dispersion
{
    HarmMean,
    GeoMean,
    StDev,
    StDevP,
    Var,
    VarP,
    Kurt,
    Skew,
    AveDev,
    DevSq
};

template <class T> using Stored = typename XkStatisticStored<T>::Type;

template <class T, Dispersion D> double DispersionOf(const XkCArr<Stored<T>>& view)
{
    uint32_t n = 0;
    switch (D) {
    case Dispersion::HarmMean:
        return XkHarmonicMean<T>(view);
    case Dispersion::GeoMean:
        return XkGeometricMean<T>(view);
    case Dispersion::StDev:
    case Dispersion::Var: {
        const double v = XkVariance<T>(view, XkAverage<T>(view, n), n);
        return D == Dispersion::Var || XkReal::IsNaN(v) ? v : std::sqrt(v);
    }
    case Dispersion::StDevP:
    case Dispersion::VarP: {
        const double v = XkVarianceP<T>(view, XkAverage<T>(view, n), n);
        return D == Dispersion::VarP || XkReal::IsNaN(v) ? v : std::sqrt(v);
    }
    case Dispersion::Kurt:
        return XkKurtosis<T>(view);
    case Dispersion::Skew:
        return XkSkewness<T>(view);
    case Dispersion::AveDev:
    case Dispersion::DevSq: {
        // The deviations from the plain mean of the element numbers, in
        // real arithmetic (for enumerations too).
        const double m = XkAverage<T>(view, n);
        double total = 0.0;
        for (uint32_t i = 0; i < view.size(); ++i) {
            const double d = XkMoment::ToReal<T>(view[i]) - m;
            total += D == Dispersion::DevSq ? d * d : std::fabs(d);
        }
        return XkMoment::Settle(D == Dispersion::DevSq ? total : total / double(n));
    }
    }
    return XkReal::NativeIndefinite;
}

template <class T, Dispersion D> class DispersionFun final : public MappingFun
{
public:
    void Execute(XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const override
    {
        static_assert(sizeof(T) == sizeof(Stored<T>));
        const std::vector<T> v = Collect<T>(iterator, source, true);
        double x = XkReal::NativeEmpty;
        if (!v.empty()) {
            const XkCArr<Stored<T>> view { reinterpret_cast<const Stored<T>*>(v.data()), uint32_t(v.size()) };
            x = DispersionOf<T, D>(view);
        }
        Store(result, position, XkReal(x));
    }
};

// ---- The executor objects --------------------------------------------------------------------

} // namespace

namespace mf {

constexpr NAFun<XkError> c_NAFunError;
constexpr NAFun<XkValue> c_NAFunMixed;
constexpr NAFun<QString> c_NAFunString;
constexpr NAFun<XkLogical> c_NAFunLogical;

constexpr MinFun<XkValue> c_MinFunMixed;
constexpr MinFun<XkInteger> c_MinFunInteger;
constexpr MinFun<XkReal> c_MinFunReal;
constexpr MinFun<QString> c_MinFunString;
constexpr MinFun<XkEnumeration> c_MinFunEnumeration;
constexpr MaxFun<XkValue> c_MaxFunMixed;
constexpr MaxFun<XkInteger> c_MaxFunInteger;
constexpr MaxFun<XkReal> c_MaxFunReal;
constexpr MaxFun<QString> c_MaxFunString;
constexpr MaxFun<XkEnumeration> c_MaxFunEnumeration;

constexpr CountFun<XkError> c_CountFunError;
constexpr CountFun<XkValue> c_CountFunMixed;
constexpr CountFun<XkInteger> c_CountFunInteger;
constexpr CountFun<XkReal> c_CountFunReal;
constexpr CountFun<QString> c_CountFunString;
constexpr CountFun<XkLogical> c_CountFunLogical;
constexpr CountFun<XkEnumeration> c_CountFunEnumeration;

constexpr OnlyOneFun<XkError> c_OnlyOneFunError;
constexpr OnlyOneFun<QString> c_OnlyOneFunString;
constexpr OnlyOneFun<XkLogical> c_OnlyOneFunLogical;
constexpr OnlyOneFun<XkEnumeration> c_OnlyOneFunEnumeration;
constexpr OnlyOneFun<XkReal> c_SumFunPoint;
constexpr IdentityFun<QString> c_IdentFunString;
constexpr IdentityFun<XkLogical> c_IdentFunLogical;
constexpr IdentityFun<XkEnumeration> c_IdentFunEnumeration;

constexpr SumFun<XkValue> c_SumFunMixed;
constexpr SumFun<XkInteger> c_SumFunInteger;
constexpr SumFun<XkReal> c_SumFunReal;
constexpr AverageFun<XkValue> c_AverageFunMixed;
constexpr AverageFun<XkInteger> c_AverageFunInteger;
constexpr AverageFun<XkReal> c_AverageFunReal;
constexpr AverageFun<XkEnumeration> c_AverageFunEnumeration;

constexpr MedianFun<XkValue> c_MedianFunMixed;
constexpr MedianFun<XkInteger> c_MedianFunInteger;
constexpr MedianFun<XkReal> c_MedianFunReal;
constexpr MedianFun<QString> c_MedianFunString;
constexpr MedianFun<XkEnumeration> c_MedianFunEnumeration;

// One percentile's five executors.
struct PercentileSet
{
    PercentileFun<XkValue> mixed;
    PercentileFun<XkInteger> integer;
    PercentileFun<XkReal> real;
    PercentileFun<QString> string;
    PercentileFun<XkEnumeration> enumeration;
    constexpr explicit PercentileSet(double p)
        : mixed(p)
        , integer(p)
        , real(p)
        , string(p)
        , enumeration(p)
    { }
};

constexpr PercentileSet c_Percentiles[] = { PercentileSet(0.02), PercentileSet(0.05), PercentileSet(0.1),
    PercentileSet(0.2), PercentileSet(0.3), PercentileSet(0.4), PercentileSet(0.5), PercentileSet(0.6),
    PercentileSet(0.7), PercentileSet(0.8), PercentileSet(0.9), PercentileSet(0.95), PercentileSet(0.98) };

// One dispersion's executors over integers, reals and enumerations.
template <Dispersion D> struct DispersionSet
{
    DispersionFun<XkInteger, D> integer;
    DispersionFun<XkReal, D> real;
    DispersionFun<XkEnumeration, D> enumeration;
};

constexpr DispersionSet<Dispersion::HarmMean> c_HarmMean;
constexpr DispersionSet<Dispersion::GeoMean> c_GeoMean;
constexpr DispersionSet<Dispersion::StDev> c_StDev;
constexpr DispersionSet<Dispersion::StDevP> c_StDevP;
constexpr DispersionSet<Dispersion::Var> c_Var;
constexpr DispersionSet<Dispersion::VarP> c_VarP;
constexpr DispersionSet<Dispersion::Kurt> c_Kurt;
constexpr DispersionSet<Dispersion::Skew> c_Skew;
constexpr DispersionSet<Dispersion::AveDev> c_AveDev;
constexpr DispersionSet<Dispersion::DevSq> c_DevSq;

} // namespace mf

namespace {

// Columns: error, mixed, integer, real, text, logical, enumeration, point.
#define XK_PERCENTILE_ROW(i)                                                                                          \
    &mf::c_NAFunError, &mf::c_Percentiles[i].mixed, &mf::c_Percentiles[i].integer, &mf::c_Percentiles[i].real,        \
        &mf::c_Percentiles[i].string, &mf::c_NAFunLogical, &mf::c_Percentiles[i].enumeration,                         \
        &mf::c_Percentiles[i].real
#define XK_DISPERSION_ROW(set)                                                                                        \
    &mf::c_NAFunError, &mf::c_NAFunMixed, &mf::set.integer, &mf::set.real, &mf::c_NAFunString, &mf::c_NAFunLogical,   \
        &mf::set.enumeration, &mf::set.real

} // namespace

const MappingFun* const MappingFunFamily::c_Fun[c_Count * c_KindCount] = {
    // 0 Min
    &mf::c_NAFunError, &mf::c_MinFunMixed, &mf::c_MinFunInteger, &mf::c_MinFunReal, &mf::c_MinFunString,
    &mf::c_NAFunLogical, &mf::c_MinFunEnumeration, &mf::c_MinFunReal,
    // 1 to 13: P02 to P98
    XK_PERCENTILE_ROW(0), XK_PERCENTILE_ROW(1), XK_PERCENTILE_ROW(2), XK_PERCENTILE_ROW(3), XK_PERCENTILE_ROW(4),
    XK_PERCENTILE_ROW(5), XK_PERCENTILE_ROW(6), XK_PERCENTILE_ROW(7), XK_PERCENTILE_ROW(8), XK_PERCENTILE_ROW(9),
    XK_PERCENTILE_ROW(10), XK_PERCENTILE_ROW(11), XK_PERCENTILE_ROW(12),
    // 14 Max
    &mf::c_NAFunError, &mf::c_MaxFunMixed, &mf::c_MaxFunInteger, &mf::c_MaxFunReal, &mf::c_MaxFunString,
    &mf::c_NAFunLogical, &mf::c_MaxFunEnumeration, &mf::c_MaxFunReal,
    // 15 Count
    &mf::c_CountFunError, &mf::c_CountFunMixed, &mf::c_CountFunInteger, &mf::c_CountFunReal, &mf::c_CountFunString,
    &mf::c_CountFunLogical, &mf::c_CountFunEnumeration, &mf::c_CountFunReal,
    // 16 Sum
    &mf::c_OnlyOneFunError, &mf::c_SumFunMixed, &mf::c_SumFunInteger, &mf::c_SumFunReal, &mf::c_OnlyOneFunString,
    &mf::c_OnlyOneFunLogical, &mf::c_OnlyOneFunEnumeration, &mf::c_SumFunPoint,
    // 17 Average
    &mf::c_NAFunError, &mf::c_AverageFunMixed, &mf::c_AverageFunInteger, &mf::c_AverageFunReal,
    &mf::c_IdentFunString, &mf::c_IdentFunLogical, &mf::c_AverageFunEnumeration, &mf::c_AverageFunReal,
    // 18 HarmMean, 19 GeoMean
    &mf::c_NAFunError, &mf::c_NAFunMixed, &mf::c_HarmMean.integer, &mf::c_HarmMean.real, &mf::c_IdentFunString,
    &mf::c_IdentFunLogical, &mf::c_IdentFunEnumeration, &mf::c_HarmMean.real, //
    &mf::c_NAFunError, &mf::c_NAFunMixed, &mf::c_GeoMean.integer, &mf::c_GeoMean.real, &mf::c_IdentFunString,
    &mf::c_IdentFunLogical, &mf::c_IdentFunEnumeration, &mf::c_GeoMean.real,
    // 20 Median
    &mf::c_NAFunError, &mf::c_MedianFunMixed, &mf::c_MedianFunInteger, &mf::c_MedianFunReal,
    &mf::c_MedianFunString, &mf::c_NAFunLogical, &mf::c_MedianFunEnumeration, &mf::c_MedianFunReal,
    // 21 to 28
    XK_DISPERSION_ROW(c_StDev), XK_DISPERSION_ROW(c_StDevP), XK_DISPERSION_ROW(c_Var), XK_DISPERSION_ROW(c_VarP),
    XK_DISPERSION_ROW(c_Kurt), XK_DISPERSION_ROW(c_Skew), XK_DISPERSION_ROW(c_AveDev), XK_DISPERSION_ROW(c_DevSq)
};

#undef XK_PERCENTILE_ROW
#undef XK_DISPERSION_ROW
