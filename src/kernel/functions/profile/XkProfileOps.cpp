// The triangular, uniform and normal profiles: a cumulative shape evaluated
// at one position per element, scaled so that the last value is the
// quantity, rounded to the granularity and differenced. Rounding running
// totals rather than amounts keeps the elements adding up to the quantity.
#include "kernel/functions/profile/XkProfileOps.h"

#include "foundation/XkSpecialFunctions.h"
#include "kernel/functions/profile/XkProfileFrame.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"

namespace XkProfile {

namespace {

// What every shape shares: the offset subtracted from a cumulative value
// and the scale it is multiplied by before it is rounded.
struct Shape
{
    double offset = 0.0;
    double scale = 1.0;

    double Finish(double raw, double g) const
    {
        double y = Difference(raw, offset);
        if (XkReal::IsEmptyCoded(y) || XkReal::IsEmptyCoded(scale))
            return XkReal::NativeEmpty;
        y = Product(y, scale);
        return RoundToGranularity(y, g);
    }
};

// A triangle of height 1 over left .. right with its top between.
template <class T> class TriangleObj : public Shape
{
public:
    TriangleObj(const T& left, const T& top, const T& right)
        : m_Left(left)
        , m_Top(top)
        , m_Right(right)
        , m_L(Key<T>::Sub(top, left))
        , m_R(Key<T>::Sub(right, top))
        , m_HalfL(Product(m_L, 0.5))
        , m_HalfR(Product(m_R, 0.5))
    { }

    // The area up to x.
    double operator()(T x, double g) const
    {
        double v;
        if (Key<T>::LtEq(x, m_Left)) {
            v = 0.0;
        } else if (Key<T>::LtEq(x, m_Top) && m_L > 0) {
            const double k = Key<T>::Sub(x, m_Left);
            v = Quotient(Product(k, k), Product(2.0, m_L));
        } else if (Key<T>::Lt(x, m_Right)) {
            const double m = Key<T>::Sub(m_Right, x);
            v = Difference(Sum(m_HalfL, m_HalfR), Quotient(Product(m, m), Product(2.0, m_R)));
        } else {
            v = Sum(m_HalfL, m_HalfR);
        }
        return Finish(v, g);
    }

    // The sum of the weights up to x: 1 at one past the left bound, rising
    // by 1 to the top, then falling by 1 to the right bound.
    double Discrete(T x, double g) const
    {
        const auto triangular = [](double k) { return Product(Product(k, Sum(k, 1.0)), 0.5); };
        double v;
        if (Key<T>::LtEq(x, m_Left)) {
            v = 0.0;
        } else if (Key<T>::LtEq(x, m_Top) && m_L > 0) {
            v = triangular(Key<T>::Sub(x, m_Left));
        } else if (Key<T>::Lt(x, m_Right)) {
            v = Difference(Sum(triangular(m_L), triangular(m_R)), triangular(Key<T>::Sub(m_Right, x)));
        } else {
            v = Sum(triangular(m_L), triangular(m_R));
        }
        return Finish(v, g);
    }

    // The weight sum at a real ordinal of an equidistant axis.
    double Equidistant(double ordinal, double g) const { return Discrete(XkReal(ordinal), g); }

private:
    T m_Left;
    T m_Top;
    T m_Right;
    double m_L;
    double m_R;
    double m_HalfL;
    double m_HalfR;
};

// The covered length of left .. right up to x.
template <class T> class RectangleObj : public Shape
{
public:
    RectangleObj(const T& left, const T& right)
        : m_Left(left)
        , m_Right(right)
    { }

    double operator()(T x, double g) const
    {
        double v;
        if (Key<T>::LtEq(x, m_Left))
            v = 0.0;
        else if (Key<T>::LtEq(x, m_Right))
            v = Key<T>::Sub(x, m_Left);
        else
            v = Key<T>::Sub(m_Right, m_Left);
        return Finish(v, g);
    }

private:
    T m_Left;
    T m_Right;
};

// The normal distribution function at x clamped to left .. right.
template <class T, class D> class BellObj : public Shape
{
public:
    BellObj(const T& mean, const D& deviation, const T& left, const T& right)
        : m_Mean(mean)
        , m_Deviation(ZeroIfEmpty(Key<D>::Real(deviation)))
        , m_Left(left)
        , m_Right(right)
    { }

    double operator()(T x, double g) const
    {
        if (Key<T>::Lt(x, m_Left))
            x = m_Left;
        else if (Key<T>::Lt(m_Right, x))
            x = m_Right;
        const double z = Quotient(Key<T>::Sub(x, m_Mean), m_Deviation);
        return Finish(IsUnusable(z) ? z : XkSpecial::Ndtr(z), g);
    }

private:
    T m_Mean;
    double m_Deviation;
    T m_Left;
    T m_Right;
};

// Fills the result with the shape's values at the positions, scaled so that
// the value at the last position is the quantity. False when there is
// nothing to scale: the shape has no area up to the last position.
template <class U, class S, class P, class F>
bool ProfileSpread(U* r, int n, U sum, S& shape, P position, F cumulate, double g)
{
    const double quantity = Result<U>::Real(sum);
    shape.scale = Scale(quantity, cumulate(shape, position(n - 1), 0.0));
    if (!XkReal::IsNaN(quantity) && IsUnusable(shape.scale))
        return false;
    for (int i = 0; i < n; ++i)
        r[i] = Result<U>::FromReal(cumulate(shape, position(i), g));
    return true;
}

// Without rounding, increments below a millionth of the quantity move on to
// the next element and the flat tail holds exactly the quantity.
template <class U> void ProfileCleanUp(U* r, int n, U sum)
{
    const U last = r[n - 1];
    int j = n - 1;
    while (j >= 0 && Result<U>::Same(r[j], last))
        r[j--] = sum;
    const double s = Result<U>::Real(sum);
    const double tolerance = Product(s, 0.000001);
    for (int k = 1; k <= j; ++k) {
        const double current = Result<U>::Real(r[k]);
        if (Difference(current, Result<U>::Real(r[k - 1])) < tolerance || Difference(s, current) < tolerance)
            r[k] = r[k - 1];
    }
}

template <class T, class U> void TriangularProfile(U* r, const XkType& x, T& top, U sum, T left, T right, double& g)
{
    const int n = x.Cardinality();
    sum = RoundDownSum(sum, g);
    const auto area = [](const auto& shape, auto p, double granularity) { return shape(p, granularity); };
    const auto discrete = [](const auto& shape, auto p, double granularity) { return shape.Discrete(p, granularity); };
    bool spread;
    if (x.IsInterval()) {
        TriangleObj<T> shape(left, top, right);
        spread = ProfileSpread(
            r, n, sum, shape, [&](int i) { return EndValueAt<T>(x, i); }, area, g);
    } else if constexpr (c_Counted<T>) {
        TriangleObj<T> shape(Key<T>::Previous(left), top, right);
        spread = ProfileSpread(
            r, n, sum, shape, [&](int i) { return ValueAt<T>(x, i); }, discrete, g);
    } else if (x.EquidistantSteps()) {
        const auto ordinal = [&](const T& v) { return double(x.RealOrdinalEx(v, 0x51, n)); };
        TriangleObj<XkReal> shape(Difference(ordinal(left), 1.0), ordinal(top), ordinal(right));
        spread = ProfileSpread(
            r, n, sum, shape, [](int i) { return double(i); },
            [](const auto& s, double p, double granularity) { return s.Equidistant(p, granularity); }, g);
    } else {
        TriangleObj<T> shape(left, top, right);
        spread = ProfileSpread(
            r, n, sum, shape, [&](int i) { return ValueAt<T>(x, i); }, area, g);
    }
    // A triangle that lies wholly after the axis leaves nothing to spread
    // the quantity over.
    if (!spread) {
        Fill(r, n, Result<U>::c_Indefinite);
        return;
    }
    if (g == 0)
        ProfileCleanUp(r, n, sum);
    Difference(r, n);
}

// The end of element i; integer and list positions one past it.
template <class T> T ProfileEnd(const XkType& x, int i)
{
    const T end = EndValueAt<T>(x, i);
    if constexpr (c_Counted<T>)
        return Key<T>::Next(end);
    else
        return end;
}

// The uniform and normal profiles measure from the start of the axis.
template <class U, class T, class S> void ProfileFromStart(U* r, const XkType& x, U sum, S& shape, double g)
{
    const int n = x.Cardinality();
    sum = RoundDownSum(sum, g);
    const double start = shape(ValueAt<T>(x, 0), 0.0);
    const double end = shape(ProfileEnd<T>(x, n - 1), 0.0);
    shape.offset = start;
    shape.scale = Scale(Result<U>::Real(sum), Difference(end, start));
    for (int i = 0; i < n; ++i)
        r[i] = Result<U>::FromReal(shape(ProfileEnd<T>(x, i), g));
    Difference(r, n);
}

} // namespace

// ---- Operations ------------------------------------------------------------------------------
template <class T, class U, int G> int32_t TriangularProfileOp(XkFunction::RuntimeContext& context)
{
    ShapeFrame<U> frame(context);
    const int argc = frame.argc;
    T right = argc == 6 ? Key<T>::Pop(context) : T();
    T left = argc >= 5 ? Key<T>::Pop(context) : T();
    double g = argc >= 4 ? context.realStack.Pop() : double(G);
    const U sum = argc >= 3 ? Result<U>::Pop(context) : Result<U>::DefaultSum();
    T top = Key<T>::Pop(context);
    if (frame.n > 0) {
        const XkType& x = *frame.x;
        if (argc < 5)
            left = ValueAt<T>(x, 0);
        if (argc < 6)
            right = x.IsInterval() ? EndValueAt<T>(x, frame.n - 1) : ValueAt<T>(x, frame.n - 1);
        if (Key<T>::PlainGreater(left, top) || Key<T>::PlainGreater(top, right)) {
            if (context.definition)
                context.definition->AddRuntimeWarningErrorInfo(
                    XkCompilerTr("Left <= top <= right violated by arguments of triangular profile"), 0);
            g = XkReal::NativeIndefinite;
        }
        if (IsUnusable(g))
            Fill(frame.out, frame.n, Result<U>::c_Indefinite);
        else
            TriangularProfile<T, U>(frame.out, x, top, sum, left, right, g);
    }
    return frame.Push(c_ShapeEntrySize);
}

template <class T, class U, int G> int32_t UniformProfileOp(XkFunction::RuntimeContext& context)
{
    ShapeFrame<U> frame(context);
    const int argc = frame.argc;
    T right = argc == 5 ? Key<T>::Pop(context) : T();
    T left = argc >= 4 ? Key<T>::Pop(context) : T();
    const double g = argc >= 3 ? context.realStack.Pop() : double(G);
    const U sum = argc >= 2 ? Result<U>::Pop(context) : Result<U>::DefaultSum();
    if (frame.n > 0) {
        const XkType& x = *frame.x;
        if (argc < 4)
            left = ValueAt<T>(x, 0);
        if (argc < 5)
            right = EndValueAt<T>(x, frame.n - 1);
        if constexpr (c_Counted<T>)
            right = Key<T>::Next(right);
        if (IsUnusable(g)) {
            Fill(frame.out, frame.n, Result<U>::c_Empty);
        } else {
            RectangleObj<T> shape(left, right);
            ProfileFromStart<U, T>(frame.out, x, sum, shape, g);
        }
    }
    return frame.Push(c_ShapeEntrySize);
}

template <class T, class D, class U, int G> int32_t NormalProfileOp(XkFunction::RuntimeContext& context)
{
    ShapeFrame<U> frame(context);
    const int argc = frame.argc;
    T right = argc == 7 ? Key<T>::Pop(context) : T();
    T left = argc >= 6 ? Key<T>::Pop(context) : T();
    const double g = argc >= 5 ? context.realStack.Pop() : double(G);
    const U sum = argc >= 4 ? Result<U>::Pop(context) : Result<U>::DefaultSum();
    const D deviation = Key<D>::Pop(context);
    const T mean = Key<T>::Pop(context);
    if (frame.n > 0) {
        const XkType& x = *frame.x;
        if (argc < 6)
            left = ValueAt<T>(x, 0);
        // Only the default right bound is raised by one.
        if (argc < 7)
            right = ProfileEnd<T>(x, frame.n - 1);
        if (IsUnusable(g)) {
            Fill(frame.out, frame.n, Result<U>::c_Empty);
        } else {
            BellObj<T, D> shape(mean, deviation, left, right);
            ProfileFromStart<U, T>(frame.out, x, sum, shape, g);
        }
    }
    return frame.Push(c_ShapeEntrySize);
}

#define XK_PROFILE_SHAPE_OPS(T, D)                                                                                     \
    template int32_t TriangularProfileOp<T, XkInteger, 1>(XkFunction::RuntimeContext&);                                \
    template int32_t TriangularProfileOp<T, XkReal, 0>(XkFunction::RuntimeContext&);                                   \
    template int32_t UniformProfileOp<T, XkInteger, 1>(XkFunction::RuntimeContext&);                                   \
    template int32_t UniformProfileOp<T, XkReal, 0>(XkFunction::RuntimeContext&);                                      \
    template int32_t NormalProfileOp<T, D, XkInteger, 1>(XkFunction::RuntimeContext&);                                 \
    template int32_t NormalProfileOp<T, D, XkReal, 0>(XkFunction::RuntimeContext&);
XK_PROFILE_SHAPE_OPS(XkInteger, XkInteger)
XK_PROFILE_SHAPE_OPS(XkReal, XkReal)
XK_PROFILE_SHAPE_OPS(XkEnumeration, XkInteger)
#undef XK_PROFILE_SHAPE_OPS

namespace {
// The member of a family of operations for the position kind.
template <template <class> class Family> XkFunction::Operation ProfileByPosition(int family)
{
    switch (family) {
    case IntegerFamily:
        return Family<XkInteger>::c_Operation;
    case RealFamily:
        return Family<XkReal>::c_Operation;
    case EnumerationFamily:
        return Family<XkEnumeration>::c_Operation;
    default:
        return nullptr;
    }
}

template <bool IntegerResult> struct ProfileShapeOps
{
    using U = std::conditional_t<IntegerResult, XkInteger, XkReal>;
    static constexpr int G = IntegerResult ? 1 : 0;
    template <class T> struct Triangular
    {
        static constexpr XkFunction::Operation c_Operation = &TriangularProfileOp<T, U, G>;
    };
    template <class T> struct Uniform
    {
        static constexpr XkFunction::Operation c_Operation = &UniformProfileOp<T, U, G>;
    };
    template <class T> struct Normal
    {
        using D = std::conditional_t<std::is_same_v<T, XkReal>, XkReal, XkInteger>;
        static constexpr XkFunction::Operation c_Operation = &NormalProfileOp<T, D, U, G>;
    };
};
} // namespace

XkFunction::Operation TriangularProfileOperation(int positionFamily, bool integerResult)
{
    return integerResult ? ProfileByPosition<ProfileShapeOps<true>::Triangular>(positionFamily)
                         : ProfileByPosition<ProfileShapeOps<false>::Triangular>(positionFamily);
}

XkFunction::Operation UniformProfileOperation(int positionFamily, bool integerResult)
{
    return integerResult ? ProfileByPosition<ProfileShapeOps<true>::Uniform>(positionFamily)
                         : ProfileByPosition<ProfileShapeOps<false>::Uniform>(positionFamily);
}

XkFunction::Operation NormalProfileOperation(int positionFamily, bool integerResult)
{
    return integerResult ? ProfileByPosition<ProfileShapeOps<true>::Normal>(positionFamily)
                         : ProfileByPosition<ProfileShapeOps<false>::Normal>(positionFamily);
}

void RegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (const int family : { int(IntegerFamily), int(RealFamily), int(EnumerationFamily) }) {
        for (const bool integerResult : { false, true }) {
            Code::RegisterEntrySize(TriangularProfileOperation(family, integerResult), c_ShapeEntrySize);
            Code::RegisterEntrySize(UniformProfileOperation(family, integerResult), c_ShapeEntrySize);
            Code::RegisterEntrySize(NormalProfileOperation(family, integerResult), c_ShapeEntrySize);
            for (const bool integerValues : { false, true })
                Code::RegisterEntrySize(
                    PolygonalProfileOperation(family, integerResult, integerValues), c_PolygonEntrySize);
        }
    }
    for (const bool integerCapacity : { false, true }) {
        for (const bool integerRequest : { false, true })
            Code::RegisterEntrySize(ProfileAllocOperation(integerCapacity, integerRequest), c_AllocEntrySize);
    }
}

} // namespace XkProfile
