// The element rules of first and last, and first and last of a type.
#include "kernel/functions/registry/XkTypeEndFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"

#include <QCoreApplication>

namespace {

bool FirstLastNonEmpty(const XkReal& x)
{
    return !XkReal::IsEmptyCoded(double(x));
}
bool FirstLastNonEmpty(const XkInteger& code)
{
    return int(code) != XkElementCode::Empty;
}
bool FirstLastNonEmpty(const XkEnumeration& code)
{
    return int(code) != XkElementCode::Empty;
}
bool FirstLastNonEmpty(const XkLogical& code)
{
    return int(code) != XkElementCode::Empty;
}
bool FirstLastNonEmpty(const QString& text)
{
    return !text.isEmpty();
}
bool FirstLastNonEmpty(const XkValue& value)
{
    return !value.IsNull() && !value->IsEmpty();
}

// The index of the first element (fromEnd: the last) that passes the test,
// -1 for none.
template <class Test> int FirstLastIndex(int count, bool fromEnd, Test test)
{
    for (int k = 0; k < count; ++k) {
        const int i = fromEnd ? count - 1 - k : k;
        if (test(i))
            return i;
    }
    return -1;
}

template <class T> T FirstLastScan(const T* elements, int count, bool last, const T& empty)
{
    const int i = FirstLastIndex(count, last, [elements](int at) { return FirstLastNonEmpty(elements[at]); });
    return i < 0 ? empty : elements[i];
}

} // namespace

XkReal XkModFun::FirstLastFun::Compute(const XkReal* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), XkReal::Empty);
}

XkInteger XkModFun::FirstLastFun::Compute(const XkInteger* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), XkInteger::Empty);
}

XkEnumeration XkModFun::FirstLastFun::Compute(const XkEnumeration* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), XkEnumeration());
}

XkLogical XkModFun::FirstLastFun::Compute(const XkLogical* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), XkLogical::Empty);
}

QString XkModFun::FirstLastFun::Compute(const QString* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), QString());
}

XkValue XkModFun::FirstLastFun::Compute(const XkValue* elements, int count) const
{
    return FirstLastScan(elements, count, IsLast(), XkValue());
}

XkValue XkModFun::FirstLastFun::MinMaxType(const XkType& type, QString& message) const
{
    // A countable type without elements has no first or last one.
    if (type.Countable() && type.Cardinality() <= 0)
        return type.CreateValue();
    if (IsLast()) {
        if (type.HasUpperLimit())
            return type.Last();
        message = XkCompilerTr("Type has no last value.");
        return XkValue();
    }
    if (type.HasLowerLimit())
        return type.First();
    message = XkCompilerTr("Type has no first value.");
    return XkValue();
}
