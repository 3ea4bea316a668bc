// The seven array kinds, and the mixed kind's shared values.
#include "kernel/values/XkArrayValue.h"

#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkArrayValue_impl.h"

XkValue XkArrayKind<XkValue>::Indefinite()
{
    return XkIndefiniteMixedValue();
}

int XkArrayKind<XkValue>::ElementSize(const XkValue& value)
{
    return 8 + (value.IsNull() ? 0 : value->Size());
}

template class XkElementVector<XkError>;
template class XkElementVector<XkValue>;
template class XkElementVector<XkInteger>;
template class XkElementVector<XkReal>;
template class XkElementVector<QString>;
template class XkElementVector<XkLogical>;
template class XkElementVector<XkEnumeration>;

template class XkArrayValue<XkError>;
template class XkArrayValue<XkValue>;
template class XkArrayValue<XkInteger>;
template class XkArrayValue<XkReal>;
template class XkArrayValue<QString>;
template class XkArrayValue<XkLogical>;
template class XkArrayValue<XkEnumeration>;
