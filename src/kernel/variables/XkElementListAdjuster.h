// XkElementListAdjuster: a temporary type client that follows the element
// changes of one dimension over a flat copy of a scenario copy's data (the
// entries of its element list, or the elements of a literal vector) and
// hands the rearranged data back.
//
// The data lie in row-major order over the dimension entries of the view:
// O outer blocks (the product of the counts of the entries before the
// dimension), N positions of the dimension, I inner elements per position
// (the product of the counts of the entries after it). Element (o, p, i) is
// at o*N*I + p*I + i, and a position always moves as a run of I elements in
// every outer block alike.
#pragma once

#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/variables/XkScenarioVariableDefinition.h"

#include <vector>

class XkScenarioVariableDefinition::DimensionDefinition::ElementListAdjusterBase : public XkTypeClient
{
public:
    // Counts from the entries of the dimension's view.
    explicit ElementListAdjusterBase(DimensionDefinition& dimension);
    // Counts given; without a dimension entry no type is kept in step.
    ElementListAdjusterBase(int outer, int count, int inner);
    virtual ~ElementListAdjusterBase();

    const XkType* NotifiedType(void* data) const override;
    void OnTypeStructureChanged(void*) override { }

    virtual const void* ElementPtr() const = 0;
    virtual int ElementCount() const = 0;
    // Positions first .. first + count - 1 become empty in every outer
    // block. The range is cut to the dimension's positions.
    virtual void Clear(int first, int count) = 0;
    // The first (last) count positions take copies of the nearest kept
    // position when copy is set and a position is kept, else become empty.
    // A count beyond the dimension clears all of it; a count below 1 does
    // nothing.
    virtual void ClearFront(int count, bool copy) = 0;
    virtual void ClearBack(int count, bool copy) = 0;

    int OuterCount() const { return m_Outer; }
    int Count() const { return m_Count; }
    int InnerCount() const { return m_Inner; }
    // The length the data must have: O*N*I.
    int ExpectedCount() const { return m_Outer * m_Count * m_Inner; }

protected:
    // The dimension entry's type grows or shrinks with the insertion or
    // deletion (no-op without an entry or type).
    void ExpandType(int first, int count);
    void ContractType(int first, int count);
    // The number of positions at the dimension's front (back) that a
    // request to clear count of them touches.
    int ClampedCount(int count) const;

    DimensionDefinition* m_Dimension = nullptr;
    const XkSymbolTable* m_SymbolTable = nullptr;
    int m_Inner = 1;
    int m_Count = 0;
    int m_Outer = 1;
};

// One member per kind of element: XkReal, XkInteger, XkLogical,
// XkEnumeration, XkError and the view's element definitions.
template <class T>
class XkElementListAdjuster : public XkScenarioVariableDefinition::DimensionDefinition::ElementListAdjusterBase
{
public:
    using Base = XkScenarioVariableDefinition::DimensionDefinition::ElementListAdjusterBase;

    // The data must have ExpectedCount() elements; any other length throws
    // (XkSystemException): data that do not fit their dimensions are never
    // cut or padded on a guess.
    XkElementListAdjuster(XkScenarioVariableDefinition::DimensionDefinition& dimension, std::vector<T> elements);
    XkElementListAdjuster(int outer, int count, int inner, std::vector<T> elements);

    // Insertions fill the new positions with empty elements, or (while a
    // forecast is rolled with "copy last element") with copies of their
    // neighbour. A move puts the count positions from source before the
    // position that was at destination. Positions outside the dimension
    // throw (XkSystemException) and leave the data alone.
    void OnTypeElementInserted(void* data, int position, int count, bool after, int level) override;
    void OnTypeElementMoved(void* data, int destination, int source, int count) override;
    void OnTypeElementDeleted(void* data, int position, int count) override;

    const void* ElementPtr() const override { return m_Elements.data(); }
    int ElementCount() const override { return int(m_Elements.size()); }
    void Clear(int first, int count) override;
    void ClearFront(int count, bool copy) override;
    void ClearBack(int count, bool copy) override;

    // Rotates the elements at offset + k*step, k in [first, last), so that
    // those from middle on come first; in place.
    void Swap(int first, int middle, int last, int offset, int step);

    const std::vector<T>& Elements() const { return m_Elements; }

private:
    void CheckLength() const;
    // Position p of every outer block takes copies of position source.
    void CopyPosition(int target, int source);

    std::vector<T> m_Elements;
};
