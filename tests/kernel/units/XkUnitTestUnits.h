// A small catalogue of units without a model, for the unit tests: the basic
// units, a few derived units and three currencies. As in a model's catalogue,
// the basic units and the kilometre are point units.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QString>
#include <memory>
#include <vector>

class XkTestUnits
{
public:
    XkTestUnits()
        : metre(Basic(XkUnit::c_MetreId))
        , second(Basic(XkUnit::c_SecondId))
        , gram(Basic(XkUnit::c_GramId))
        , kelvin(Basic(XkUnit::c_KelvinId))
        , month(Basic(XkUnit::c_MonthId))
        , kilometre(Derived(metre.DerivePointUnit(XkReal(1000.0), XkReal(0.0))))
        , kilogram(Derived(gram.AsNormal() * XkReal(1000.0)))
        , minute(Derived(second.AsNormal() * XkReal(60.0)))
        , hour(Derived(second.AsNormal() * XkReal(3600.0)))
        , day(Derived(second.AsNormal() * XkReal(86400.0)))
        , year(Derived(month.AsNormal() * XkReal(12.0)))
        , celsius(Derived(kelvin.DerivePointUnit(XkReal(1.0), XkReal(273.15))))
        , percent(Derived(XkUnit::DefaultUnit() * XkReal(0.01)))
        , perMille(Derived(XkUnit::DefaultUnit() * XkReal(0.001)))
        , euro(Currency("EUR"))
        , dollar(Currency("USD"))
        , pound(Currency("GBP"))
    { }

    // The definition behind a named unit of this catalogue.
    const XkUnitDefinition& DefinitionOf(const XkUnit& unit) const { return *unit->GetTerms().front().m_Definition; }

    // A currency with a chosen unit id, for tests that depend on the order
    // of ids.
    XkUnit CurrencyWithId(const char* code, XkUnit::UnitId id)
    {
        XkUnitDefinition& definition = NewDefinition(id);
        definition.SetCurrencyId(QString::fromLatin1(code));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        return definition.Unit();
    }

private:
    XkUnitDefinition& NewDefinition(XkUnit::UnitId id)
    {
        m_Definitions.push_back(std::make_unique<XkUnitDefinition>(id));
        return *m_Definitions.back();
    }

    XkUnit Basic(XkUnit::UnitId id)
    {
        XkUnitDefinition& definition = NewDefinition(id);
        definition.DefineBasicUnit(id, true);
        return definition.Unit();
    }

    XkUnit Derived(const XkUnit& expression)
    {
        XkUnitDefinition& definition = NewDefinition(m_NextId++);
        definition.SetUnit(XkUnit(definition, expression));
        return definition.Unit();
    }

    XkUnit Currency(const char* code) { return CurrencyWithId(code, m_NextId++); }

    std::vector<std::unique_ptr<XkUnitDefinition>> m_Definitions;
    XkUnit::UnitId m_NextId = 0;

public:
    const XkUnit metre, second, gram, kelvin, month;
    const XkUnit kilometre, kilogram, minute, hour, day, year, celsius, percent, perMille;
    const XkUnit euro, dollar, pound;
};
