// The members of the element kinds that need the kernel: their texts in a
// model language, and the enumeration held by a value.
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkValue.h"

QString XkReal::Text(const XkLocaleInfo& locale) const
{
    return Text(locale, locale.NumberTemplate());
}

QString XkReal::Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const
{
    return locale.Format(*this, numberTemplate, 0);
}

QString XkInteger::Text(const XkLocaleInfo& locale) const
{
    return Text(locale, locale.NumberTemplate());
}

QString XkInteger::Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const
{
    return locale.Format(*this, numberTemplate, 0);
}

QString XkLogical::Text(const XkLocaleInfo& locale) const
{
    switch (m_Code) {
    case 0:
        return locale.False();
    case 1:
        return locale.True();
    case XkElementCode::Empty:
        return QString();
    default:
        return QStringLiteral("?");
    }
}

XkEnumeration::XkEnumeration(const XkValue& value)
    : m_Ordinal(XkElementCode::Empty)
{
    if (!value.IsNull())
        m_Ordinal = value->Enumeration();
}
