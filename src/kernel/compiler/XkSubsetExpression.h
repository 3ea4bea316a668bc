// The subset types a subset expression makes, one element kind each.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

#include <QVector>

namespace XkSubsetExpression {
// A subset of the superset holding the values converted to the element kind
// T (XkInteger, XkReal, QString, XkLogical, XkEnumeration), in the given
// order, which must already be ascending; a missing value becomes the kind's
// empty element. For XkEnumeration the superset's base list is the superset.
template <class T>
XkPtr<XkType> CreateSubset(const XkType& superset, const QVector<XkValue>& values, XkTypeCategory category);
// The same, the kind chosen by a value family; other families are an
// internal error.
XkPtr<XkType> CreateSubset(int family, const XkType& superset, const QVector<XkValue>& values, XkTypeCategory category);
} // namespace XkSubsetExpression
