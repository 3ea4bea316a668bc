// XkUnitSet: a set of units, as values gather the units of their real
// contents.
#pragma once

#include "kernel/units/XkUnit.h"

#include <QList>

// Units count as one member when they are equal units (the same factors,
// scale, offset and point flag).
class XkUnitSet
{
public:
    // Adds the unit unless an equal one is a member; a null unit is ignored.
    void Insert(const XkUnit& unit)
    {
        if (!unit.IsNull() && !Contains(unit))
            m_Units.append(unit);
    }
    bool Contains(const XkUnit& unit) const
    {
        for (const XkUnit& member : m_Units) {
            if (member.IsSame(unit) || *member == *unit)
                return true;
        }
        return false;
    }
    int Count() const { return int(m_Units.size()); }
    const QList<XkUnit>& Units() const { return m_Units; }

private:
    QList<XkUnit> m_Units;
};
