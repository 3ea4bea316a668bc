// The key classes: equality with a value, the selected values and the
// texts of headers and labels.
#include "kernel/archive/XkKeyEx.h"

#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkUnit.h"

#include <QCoreApplication>

XkKeyEx::~XkKeyEx() = default;

bool XkKeysEx::ValueKey::operator==(const XkValue& value) const
{
    return !m_Value.IsNull() && !value.IsNull() && m_Value->CmpEq(*value);
}

QString XkKeysEx::ValueKey::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory category) const
{
    if (m_Value.IsNull())
        return QStringLiteral("?");
    const XkType& type = m_Value->Type();
    const int ordinal = type.Ordinal(m_Value);
    if (ordinal < 0 && !type.Contains(m_Value))
        return QStringLiteral("?");
    if (ordinal >= 0 && category != Fixpoints)
        return type.ElementAsText(ordinal, locale, nameFormat, numberTemplate, context, category);
    return type.ValueAsText(m_Value, locale, nameFormat, numberTemplate, context);
}

unsigned XkKeysEx::TypeKey::Count() const
{
    return m_Type ? unsigned(std::max(m_Type->Cardinality(), 0)) : 0u;
}

XkValue XkKeysEx::TypeKey::operator[](unsigned i) const
{
    return (*m_Type)[i];
}

QString XkKeysEx::TypeKey::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory) const
{
    if (!m_Type)
        return QString();
    const XkType& type = *m_Type;
    const bool plainTypeText = (nameFormat.Word() & (XkNameFormat::c_DefinitionUse | XkNameFormat::c_Input)) != 0;
    if (!plainTypeText && type.Family() == RealFamily && type.IsSubrange() && type.Cardinality() > 0) {
        const XkUnit unit = type.Unit();
        if (!unit.IsNull() && unit->IsPoint() && unit->GetFactors().CompatibleTime())
            return type.IntervalAsText(type.First(), type.EndValueAt(type.Cardinality() - 1), locale, nameFormat,
                numberTemplate, context, false);
    }
    return type.Text(locale, nameFormat, numberTemplate, context);
}

bool XkKeysEx::ValuesKey::operator==(const XkValue& value) const
{
    return m_Values.size() == 1 && !m_Values.front().IsNull() && !value.IsNull() && m_Values.front()->CmpEq(*value);
}

QString XkKeysEx::ValuesKey::Text(
    const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&, XkTypeCategory) const
{
    return QCoreApplication::translate("XkKeysEx", "<keyset>");
}
