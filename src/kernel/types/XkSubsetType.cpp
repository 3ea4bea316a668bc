// The seven instances of XkSubsetType<T>, one per element kind.
#include "kernel/types/XkSubsetType.h"

#include "kernel/types/XkSubsetType_impl.h"

// List subranges come with the list types; until those offer one, a run of
// list codes stays an enumeration subset with the same elements.
#if __has_include("kernel/typedefs/XkListSubrangeType.h")
#include "kernel/typedefs/XkListSubrangeType.h"

XkConstPtr<XkType> XkSubsetDetail::NewListSubrange(const XkListType& list, int first, int count)
{
    return new XkListSubrangeType(const_cast<XkListType&>(list), first, count, nullptr);
}
#else
XkConstPtr<XkType> XkSubsetDetail::NewListSubrange(const XkListType&, int, int)
{
    return {};
}
#endif

template class XkSubsetType<XkError>;
template class XkSubsetType<XkValue>;
template class XkSubsetType<XkInteger>;
template class XkSubsetType<XkReal>;
template class XkSubsetType<QString>;
template class XkSubsetType<XkLogical>;
template class XkSubsetType<XkEnumeration>;
