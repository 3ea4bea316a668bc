// A label in the model part.
#include "kernel/model/XkNamedLabel.h"

#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkOutputStorage.h"

void XkNamedLabel::StoreKindAttributes(XkOutputStorage& storage) const
{
    storage.WriteDoubleAttribute(XkModelTags::c_Width, m_Width);
    storage.WriteDoubleAttribute(XkModelTags::c_Height, m_Height);
}

void XkNamedLabel::StoreKindElements(XkOutputStorage& storage) const
{
    m_Text.Store(storage);
}
