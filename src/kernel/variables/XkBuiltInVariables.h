// The built-in variables and constants every model holds: their predefined
// ids and the texts the creation passes give them. The passes themselves are
// XkNamedVariable::Register and XkNamedVariable::RegisterAfterTypes.
#pragma once

#include <QString>

struct XkBuiltInVariables
{
    // The predefined ids: each is one slot of the model's table of
    // predefined variables. Id 39 is reserved: no pass creates it.
    enum Id : int
    {
        IntersectErrorId = 0,
        DivisorErrorId = 1,
        TypeErrorId = 2,
        ReferenceErrorId = 3,
        NameErrorId = 4,
        ValueErrorId = 5,
        SubscriptErrorId = 6,
        UnitErrorId = 7,
        DimensionErrorId = 8,
        FalseId = 9,
        TrueId = 10,
        PiId = 11,
        StartTimeId = 12,
        StopTimeId = 13,
        TimeStepId = 14,
        TimeId = 15,
        SeedId = 16,
        ExchangeRateId = 17,
        StartFutureId = 18,
        ReportStepId = 19,
        SpeedOfLightId = 20,
        PlanckConstantId = 21,
        BoltzmannConstantId = 22,
        ElectricConstantId = 23,
        MagneticConstantId = 24,
        ElementaryChargeId = 25,
        ElectronMassId = 26,
        ProtonMassId = 27,
        GravitationalConstantId = 28,
        GravitationalAccelerationId = 29,
        StandardAtmosphereId = 30,
        LightYearId = 31,
        TropicalYearId = 32,
        MeanJulianYearId = 33,
        MeanGregorianYearId = 34,
        SynodalMonthId = 35,
        MeanJulianMonthId = 36,
        MeanGregorianMonthId = 37,
        RoleId = 38,
        ReservedId = 39,
        DecisionStepId = 40,
    };
    static constexpr int c_IdCount = 41;

    // Up to this store version pi carried English names; parts that old get
    // it renamed to its neutral names.
    static constexpr int c_LastVersionWithEnglishPi = 13;
    // Up to this store version the gravitational constant had an older
    // value; such parts get today's definition.
    static constexpr int c_LastVersionWithOldGravitation = 62;

    // The exchange-rate table: a sparse array over texts whose only entry
    // gives the euro the rate 1.
    static QString ExchangeRateText();
};
