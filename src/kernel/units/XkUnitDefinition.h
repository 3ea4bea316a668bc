// The identity of a unit definition as the unit algebra reads it: unit id,
// currency code, compiled unit and owning named unit.
#pragma once

#include "kernel/units/XkUnit.h"

class QString;

class XkUnitDefinition
{
public:
    // An empty definition of the owner: no unit, the given id, no currency.
    XkUnitDefinition(XkNamedObject& owner, XkUnit::UnitId unitId);
    // A definition that no named unit owns (units built outside a model).
    explicit XkUnitDefinition(XkUnit::UnitId unitId);

    XkUnitDefinition(const XkUnitDefinition&) = delete;
    XkUnitDefinition& operator=(const XkUnitDefinition&) = delete;

    // The named unit that owns the definition; null for an ownerless one.
    XkNamedObject* Owner() const noexcept { return m_Owner; }

    XkUnit::UnitId UnitId() const noexcept { return m_UnitId; }
    void SetUnitId(XkUnit::UnitId unitId) noexcept { m_UnitId = unitId; }

    // The compiled unit; a null pointer while there is none.
    const XkPtr<XkUnit::RUnit>& UnitPtr() const noexcept { return m_Unit; }
    XkUnit Unit() const { return XkUnit(m_Unit); }
    void SetUnit(const XkUnit& unit) { m_Unit = unit.Representation(); }

    // Three upper-case letters and a zero byte, or four zero bytes when the
    // unit is no currency.
    const char* CurrencyCode() const noexcept { return m_CurrencyCode; }
    bool IsCurrency() const noexcept { return m_CurrencyCode[0] != 0; }

    // Accepts exactly three letters A to Z (any case, stored in upper case);
    // anything else clears the code and answers false.
    bool SetCurrencyId(const QString& code);
    // Makes this definition a base unit with the given id: scale 1, offset 0,
    // no currency.
    void DefineBasicUnit(XkUnit::UnitId unitId, bool point);

    // The fixed unit id of a basic unit, found by the predefined id of its
    // named unit; false for every other predefined id.
    static bool BasicUnitId(int predefinedId, XkUnit::UnitId& unitId);

private:
    XkPtr<XkUnit::RUnit> m_Unit;
    XkUnit::UnitId m_UnitId;
    char m_CurrencyCode[4] = { 0, 0, 0, 0 };
    XkNamedObject* m_Owner = nullptr;
};
