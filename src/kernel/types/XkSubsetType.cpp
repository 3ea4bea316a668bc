// The seven instances of XkSubsetType<T>, one per element kind.
#include "kernel/types/XkSubsetType.h"

#include "kernel/types/XkSubsetType_impl.h"

template class XkSubsetType<XkError>;
template class XkSubsetType<XkValue>;
template class XkSubsetType<XkInteger>;
template class XkSubsetType<XkReal>;
template class XkSubsetType<QString>;
template class XkSubsetType<XkLogical>;
template class XkSubsetType<XkEnumeration>;
