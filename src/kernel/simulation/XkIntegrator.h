// XkIntegrator: the integrator of a simulation run, as far as the values
// read it: the type of the simulation's time, the current time and the time
// step, the last two in the unit of that type.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"

// The stage moves of staged stocks ask which calendar the time runs in (the
// time type's unit: seconds, months or plain numbers) and how far one step
// goes from the current time.
class XkIntegrator
{
public:
    XkIntegrator(const XkType& timeType, XkReal time, XkReal timeStep)
        : m_TimeType(&timeType)
        , m_Time(time)
        , m_TimeStep(timeStep)
    { }

    const XkType& TimeType() const { return *m_TimeType; }
    XkReal Time() const { return m_Time; }
    XkReal TimeStep() const { return m_TimeStep; }

    void SetTime(XkReal time) { m_Time = time; }
    void SetTimeStep(XkReal timeStep) { m_TimeStep = timeStep; }

private:
    XkConstPtr<XkType> m_TimeType;
    XkReal m_Time;
    XkReal m_TimeStep;
};
