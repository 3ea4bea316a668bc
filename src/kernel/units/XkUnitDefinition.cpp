// The identity of a unit definition.
#include "kernel/units/XkUnitDefinition.h"

#include "foundation/XkSimpleType.h"

#include <QString>
#include <algorithm>
#include <iterator>

XkUnitDefinition::XkUnitDefinition(XkNamedObject& owner, XkUnit::UnitId unitId)
    : m_UnitId(unitId)
    , m_Owner(&owner)
{ }

XkUnitDefinition::XkUnitDefinition(XkUnit::UnitId unitId)
    : m_UnitId(unitId)
{ }

bool XkUnitDefinition::SetCurrencyId(const QString& code)
{
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    if (code.size() != 3)
        return false;
    char letters[3];
    for (int i = 0; i < 3; ++i) {
        // Only ASCII letters: some other letters upper-case into A to Z.
        const char16_t upper = code.at(i).toUpper().unicode();
        if (code.at(i).unicode() > 0x7F || upper < u'A' || upper > u'Z')
            return false;
        letters[i] = static_cast<char>(upper);
    }
    std::copy(std::begin(letters), std::end(letters), m_CurrencyCode);
    return true;
}

void XkUnitDefinition::DefineBasicUnit(XkUnit::UnitId unitId, bool point)
{
    m_UnitId = unitId;
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    m_Unit = XkUnit(*this, XkReal(1.0), XkReal(0.0), point).Representation();
}

bool XkUnitDefinition::BasicUnitId(int predefinedId, XkUnit::UnitId& unitId)
{
    struct Basic
    {
        int predefinedId;
        XkUnit::UnitId unitId;
    };
    static constexpr Basic c_Basics[] = { { 0, XkUnit::c_MetreId }, { 1, XkUnit::c_SecondId }, { 17, XkUnit::c_GramId },
        { 36, XkUnit::c_CoulombId }, { 4, XkUnit::c_KelvinId }, { 5, XkUnit::c_CandelaId }, { 20, XkUnit::c_MonthId } };
    for (const Basic& basic : c_Basics) {
        if (basic.predefinedId == predefinedId) {
            unitId = basic.unitId;
            return true;
        }
    }
    return false;
}
