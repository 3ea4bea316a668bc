// The order of mixed elements, which reads the held values' types.
#include "kernel/values/XkElementOrder.h"

#include "foundation/XkException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueAccess_impl.h"

namespace XkElementOrder {
namespace {

using XkValueAccess::RValue;

// Two scalars of one family.
bool ScalarLess(const RValue& a, const RValue& b)
{
    switch (a.Type().Family()) {
    case RealFamily:
        return RealLess(a.Real(), b.Real());
    case IntegerFamily:
        return CodeLess(a.Integer(), b.Integer());
    case EnumerationFamily:
        return CodeLess(a.Enumeration(), b.Enumeration());
    case LogicalFamily:
        return CodeLess(a.Logical(), b.Logical());
    case ErrorFamily:
        return CodeLess(a.Error(), b.Error());
    case StringFamily:
        return TextLess(a.String(), b.String());
    case MixedFamily:
        return false;
    }
    XK_INVALID_CASE("XkElementOrder");
}

} // namespace

bool MixedLess(const XkValue& a, const XkValue& b)
{
    const XkValue x = a.IsNull() ? a : a->SpecificEx();
    const XkValue y = b.IsNull() ? b : b->SpecificEx();
    if (x.IsNull() || y.IsNull())
        return x.IsNull() && !y.IsNull();
    const XkTypeFamily fx = x->Type().Family();
    const XkTypeFamily fy = y->Type().Family();
    if (fx != fy)
        return fx < fy;
    const bool arrayX = XkValueAccess::IsArray(*x);
    const bool arrayY = XkValueAccess::IsArray(*y);
    if (arrayX || arrayY)
        return !arrayX && arrayY;
    return ScalarLess(*x, *y);
}

} // namespace XkElementOrder
