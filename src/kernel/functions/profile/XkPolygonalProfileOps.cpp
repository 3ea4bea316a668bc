// The polygonal profile: running totals of a drawn profile at one key per
// element, scaled to the quantity, rounded and differenced.
#include "kernel/functions/profile/XkPolygonObj.h"
#include "kernel/functions/profile/XkProfileFrame.h"
#include "kernel/functions/profile/XkProfileOps.h"

#include <cmath>

namespace XkProfile {

namespace {

constexpr int c_AxisAt = 28;

template <class K, class R, class V>
void PolygonalProfile(
    R* r, const XkType& x, const V* values, const XkType& axis, R sum, const K& left, const K& right, double g)
{
    const int n = x.Cardinality();
    PolygonObj<K, V> polygon(values, axis, left, right);
    sum = RoundDownSum(sum, g);
    const bool intervals = x.IsInterval();
    const auto total = [&](int i, double granularity) {
        return intervals ? polygon.CumulatedInterval(EndValueAt<K>(x, i), granularity)
                         : polygon.CumulatedFixPoint(ValueAt<K>(x, i), granularity);
    };
    const double whole = total(n - 1, 0.0);
    // A profile without area between the bounds gives nothing to spread.
    if (XkReal::IsEmptyCoded(whole) || std::fabs(whole) < std::ldexp(1.0, -1023)) {
        Fill(r, n, Result<R>::FromReal(0.0));
        return;
    }
    polygon.scale = Quotient(Result<R>::Real(sum), whole);
    for (int i = 0; i < n; ++i)
        r[i] = Result<R>::FromReal(total(i, g));
    Difference(r, n);
}

} // namespace

template <class K, class R, class V, int G> int32_t PolygonalProfileOp(XkFunction::RuntimeContext& context)
{
    ShapeFrame<R> frame(context);
    const XkType& axis = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(c_AxisAt)->Type();
    const int argc = frame.argc;
    K right = argc == 6 ? Key<K>::Pop(context) : K();
    K left = argc >= 5 ? Key<K>::Pop(context) : K();
    const double g = argc >= 4 ? context.realStack.Pop() : double(G);
    const R sum = argc >= 3 ? Result<R>::Pop(context) : Result<R>::DefaultSum();
    const V* values = reinterpret_cast<const V*>(context.pointerStack.Pop());
    if (frame.n > 0) {
        const XkType& x = *frame.x;
        if (argc < 5)
            left = ValueAt<K>(x, 0);
        if (argc < 6)
            right = EndValueAt<K>(x, frame.n - 1);
        if constexpr (c_Counted<K>)
            right = Key<K>::Next(right);
        if (!values || IsUnusable(g))
            Fill(frame.out, frame.n, Result<R>::c_Empty);
        else
            PolygonalProfile<K, R, V>(frame.out, x, values, axis, sum, left, right, g);
    }
    return frame.Push(c_PolygonEntrySize);
}

#define XK_POLYGONAL_OPS(K)                                                                                            \
    template int32_t PolygonalProfileOp<K, XkInteger, XkInteger, 1>(XkFunction::RuntimeContext&);                      \
    template int32_t PolygonalProfileOp<K, XkInteger, XkReal, 1>(XkFunction::RuntimeContext&);                         \
    template int32_t PolygonalProfileOp<K, XkReal, XkInteger, 0>(XkFunction::RuntimeContext&);                         \
    template int32_t PolygonalProfileOp<K, XkReal, XkReal, 0>(XkFunction::RuntimeContext&);
XK_POLYGONAL_OPS(XkInteger)
XK_POLYGONAL_OPS(XkReal)
XK_POLYGONAL_OPS(XkEnumeration)
#undef XK_POLYGONAL_OPS

namespace {
template <class K> XkFunction::Operation PolygonalForKey(bool integerResult, bool integerValues)
{
    if (integerResult)
        return integerValues ? &PolygonalProfileOp<K, XkInteger, XkInteger, 1>
                             : &PolygonalProfileOp<K, XkInteger, XkReal, 1>;
    return integerValues ? &PolygonalProfileOp<K, XkReal, XkInteger, 0> : &PolygonalProfileOp<K, XkReal, XkReal, 0>;
}
} // namespace

XkFunction::Operation PolygonalProfileOperation(int keyFamily, bool integerResult, bool integerValues)
{
    switch (keyFamily) {
    case IntegerFamily:
        return PolygonalForKey<XkInteger>(integerResult, integerValues);
    case RealFamily:
        return PolygonalForKey<XkReal>(integerResult, integerValues);
    case EnumerationFamily:
        return PolygonalForKey<XkEnumeration>(integerResult, integerValues);
    default:
        return nullptr;
    }
}

} // namespace XkProfile
