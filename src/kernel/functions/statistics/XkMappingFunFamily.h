// The 29 aggregation families: the ways in which tables, charts, their
// statistics and uncertainty dimensions and the status bar condense a
// selection of values into one value. A family only describes its
// aggregation - its display name, the types it accepts and the type of its
// result; the executors of c_Fun (XkMappingFun.h) compute it.
//
// A family id is the family's index in c_Family, its row in c_Fun and its
// bit in a set of families (bit i for family i; bits 29 to 31 name none).
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/archive/XkKeyEx.h"
#include "kernel/types/XkType.h"

#include <QString>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;

using XkMappingFunId = unsigned int;
// A set of families: bit i stands for family i.
using XkMappingFunSet = unsigned int;

class XkKeyEx::MappingFunFamily
{
public:
    enum : XkMappingFunId
    {
        MinId = 0,
        P02Id = 1,
        P05Id = 2,
        P10Id = 3,
        P20Id = 4,
        P30Id = 5,
        P40Id = 6,
        P50Id = 7,
        P60Id = 8,
        P70Id = 9,
        P80Id = 10,
        P90Id = 11,
        P95Id = 12,
        P98Id = 13,
        MaxId = 14,
        CountId = 15,
        SumId = 16,
        AverageId = 17,
        HarmMeanId = 18,
        GeoMeanId = 19,
        MedianId = 20,
        StDevId = 21,
        StDevPId = 22,
        VarId = 23,
        VarPId = 24,
        KurtId = 25,
        SkewId = 26,
        AveDevId = 27,
        DevSqId = 28,
    };
    static constexpr unsigned c_Count = 29;
    // The element kind columns of c_Fun: the type families, then the point
    // column for reals whose unit is a point compatible with time.
    static constexpr unsigned c_KindCount = 8;
    static constexpr unsigned c_PointKind = 7;

    explicit constexpr MappingFunFamily(XkMappingFunId id) noexcept
        : m_Id(id)
    { }

    XkMappingFunId Id() const noexcept { return m_Id; }

    // The display name in a language.
    virtual QString Name(const XkLocaleInfo& language) const = 0;
    // What a dimension element shows for the family: its Name.
    virtual QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numbers,
        const XkNamedObject& context, XkTypeCategory category) const;
    // Whether the family aggregates values of the type.
    virtual bool Supports(const XkType& type) const = 0;
    // The type of the result for values of the type (a new type where the
    // unit changes; never cached).
    virtual XkConstPtr<XkType> Type(const XkType& type) const = 0;
    virtual XkTypeFamily Type(XkTypeFamily family) const = 0;

    // The display name of the language's model function with the id;
    // empty without a model or such a function.
    QString Name(const XkLocaleInfo& language, unsigned int functionId) const;

    // The families in id order.
    static const MappingFunFamily* const c_Family[c_Count];
    // The executors, row by family id, column by element kind: entry
    // id * c_KindCount + kind.
    static const MappingFun* const c_Fun[c_Count * c_KindCount];

    // The element kind column for a source type: c_PointKind for a real
    // whose unit is a point compatible with time, else the type family.
    static unsigned KindOf(const XkType& type);

protected:
    // Family objects are static constants and never deleted through a
    // base pointer.
    ~MappingFunFamily() = default;

private:
    XkMappingFunId m_Id;
};

// The families offered for uncertainty dimensions (Min, the percentiles,
// Max, Count, StDev, VarP, Kurt, Skew) and for statistics dimensions (all
// but P50).
XkMappingFunSet XkAvailableUncertaintyFunctions();
XkMappingFunSet XkAvailableStatisticsFunctions();

// The status bar's choice of families, and its comma-separated form in a
// language: the display names in id order, separated by "," alone.
class XkStatusbarStatFuns
{
public:
    XkStatusbarStatFuns() = default;
    explicit XkStatusbarStatFuns(XkMappingFunSet set)
        : m_Set(set)
    { }

    XkMappingFunSet Families() const { return m_Set; }
    bool Contains(XkMappingFunId id) const { return id < 32 && (m_Set >> id & 1u) != 0; }

    QString Name(const XkLocaleInfo& language, unsigned int id) const;
    // Adds the first family whose display name matches, ignoring case; a
    // name that matches none leaves the set as it is.
    void Set(const XkLocaleInfo& language, const QString& name);
    // Replaces the set by the families named in the text, parts trimmed.
    void FromCsv(const XkLocaleInfo& language, const QString& text);
    QString ToCsv(const XkLocaleInfo& language) const;

private:
    XkMappingFunSet m_Set = 0;
};
