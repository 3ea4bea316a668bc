// What the comparison, logic, extreme, ordering, stock and time-series
// operations need of a representation beyond its public slots: the compact
// element block as raw memory or typed, the element size of a family, the shape rule
// of binary operations and a few facts about units. Built on the access layer
// of the arithmetic, so that both follow the representation in one place.
#pragma once

#include "foundation/XkException.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <QString>
#include <cstddef>

namespace XkValueAccess {

using RValue = XkValue::RValue;
using XkValueArithmetic::Detail::BinaryIsZeroOrEmpty;
using XkValueArithmetic::Detail::Block;
using XkValueArithmetic::Detail::IsArray;
using XkValueArithmetic::Detail::NewScalar;
using XkValueArithmetic::Detail::PromoteToMixed;
using XkValueArithmetic::Detail::SameElements;

// The size of one stored element of a family.
inline std::size_t ElementSize(XkTypeFamily family)
{
    switch (family) {
    case ErrorFamily:
    case IntegerFamily:
    case LogicalFamily:
    case EnumerationFamily:
        return sizeof(qint32);
    case RealFamily:
        return sizeof(XkReal);
    case StringFamily:
        return sizeof(QString);
    case MixedFamily:
        return sizeof(XkValue);
    }
    XK_INVALID_CASE("XkValueAccess::ElementSize");
}

// Calls f with the compact block of the value's kind, typed (null when the
// representation does not hold elements of that kind), and returns its answer.
template <class F> decltype(auto) WithBlock(const RValue& value, F&& f)
{
    switch (value.Type().Family()) {
    case ErrorFamily:
        return f(Block<XkError>(value));
    case MixedFamily:
        return f(Block<XkValue>(value));
    case IntegerFamily:
        return f(Block<XkInteger>(value));
    case RealFamily:
        return f(Block<XkReal>(value));
    case StringFamily:
        return f(Block<QString>(value));
    case LogicalFamily:
        return f(Block<XkLogical>(value));
    case EnumerationFamily:
        return f(Block<XkEnumeration>(value));
    }
    XK_INVALID_CASE("XkValueAccess::WithBlock");
}

// The compact block of a value as raw elements of its family; null when the
// representation does not hold elements of that kind.
inline const void* ConstBlock(const RValue& value)
{
    return WithBlock(value, [](const auto* elements) -> const void* { return elements; });
}

inline void* MutableBlock(RValue& value)
{
    return const_cast<void*>(ConstBlock(value));
}

// Whether the value's elements can be read as raw elements of its family
// (an array without elements has none to read).
inline bool HoldsBlock(const RValue& value)
{
    return value.CompactElementCount() == 0 || ConstBlock(value) != nullptr;
}

// The shape rule of binary operations: two scalars give a scalar, a scalar
// meets every element of an array, two arrays must hold the same elements
// (and as many) and the left one's list becomes the result's. False for
// arrays that do not fit ("#DIM!").
inline bool ResultShape(const RValue& left, const RValue& right, XkDimensions& dimensions)
{
    const bool leftArray = IsArray(left);
    const bool rightArray = IsArray(right);
    if (leftArray && rightArray
        && (left.CompactElementCount() != right.CompactElementCount()
            || !SameElements(left.Dimensions(), right.Dimensions())))
        return false;
    if (leftArray)
        dimensions = left.Dimensions();
    else if (rightArray)
        dimensions = right.Dimensions();
    return true;
}

// ---- Dimensions of an array -------------------------------------------------

// The number of compact positions of dimension d.
inline int DimensionSize(const XkDimensions& dimensions, int d)
{
    return dimensions->At(d).CompactElementCount();
}

// The number of compact positions between two consecutive positions of
// dimension d.
inline int DimensionStride(const XkDimensions& dimensions, int d)
{
    return dimensions->At(d).Stride();
}

// The keys of dimension d as a type: its type, or for a sparse dimension the
// used keys, so that positions of the type are compact positions.
inline const XkType& DimensionType(const XkDimensions& dimensions, int d)
{
    return dimensions->At(d).UsedKeysAsType();
}

inline bool DimensionIsSparse(const XkDimensions& dimensions, int d)
{
    return dimensions->At(d).IsSparse();
}

// The facts about a unit that the unit rules ask; a missing unit is the
// plain number.
struct UnitFacts
{
    explicit UnitFacts(const XkUnit& u)
        : unit(u)
    {
        if (!unit.IsNull()) {
            hasFactors = !unit->GetFactors().isEmpty();
            point = unit->IsPoint();
        }
    }

    bool Compatible(const UnitFacts& other) const
    {
        if (unit.IsNull() || other.unit.IsNull())
            return hasFactors == other.hasFactors && point == other.point && !hasFactors;
        return unit->Compatible(*other.unit);
    }
    // Exactly the base unit with this id to the power 1, as a point or span.
    bool Is(XkUnit::UnitId id, bool asPoint) const { return !unit.IsNull() && unit->Compatible(id, asPoint); }

    XkUnit unit;
    bool hasFactors = false;
    bool point = false;
};

} // namespace XkValueAccess
