// The key of an aggregation family.
#include "kernel/functions/statistics/XkMappingFunKey.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkStringType.h"

XkSymbolTable& XkKeysEx::MappingFunKey::SymbolTable() const
{
    return m_Model.SymbolTable();
}

const XkLocaleInfo& XkKeysEx::MappingFunKey::Locale() const
{
    // A model whose language is not set yet names in English.
    const XkLocaleInfo* current = m_Model.SymbolTable().Locales().Current();
    return current ? *current : *m_Model.SymbolTable().Locales().English();
}

XkValue XkKeysEx::MappingFunKey::operator[](unsigned) const
{
    return XkStringType::NativeBase()->CreateValue(m_Family.Name(Locale()));
}

QString XkKeysEx::MappingFunKey::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory category) const
{
    return m_Family.Text(locale, nameFormat, numberTemplate, context, category);
}
