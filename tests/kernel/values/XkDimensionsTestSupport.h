// Helpers for the dimension, sparse-offset and array tests: integer types
// whose element at position i is the integer i (so positions and keys read
// alike), their key elements and key tuples.
#pragma once

#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElements.h"

#include <initializer_list>

namespace XkDimensionsTest {

// The integers 0 to count - 1.
inline XkConstPtr<XkType> Positions(int count)
{
    return XkConstPtr<XkType>(new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(count)));
}

inline XkValueElement Key(int position)
{
    return XkValueElement(new XkElement<XkInteger>(XkInteger(position)));
}

inline XkValueElements Tuple(std::initializer_list<int> positions)
{
    XkValueElements tuple = XkKeyTuple::Sized(int(positions.size()));
    int i = 0;
    for (int position : positions)
        XkKeyTuple::Put(tuple, i++, Key(position));
    return tuple;
}

// The key positions of a tuple of integer keys.
inline QVector<int> PositionsOf(const XkValueElements& tuple)
{
    QVector<int> positions;
    for (int i = 0; i < XkKeyTuple::Length(tuple); ++i)
        positions.append(int(XkKeyTuple::At(tuple, i)->Integer()));
    return positions;
}

} // namespace XkDimensionsTest
