// XkSubarrayIterator: walks the elements of a value that a list of keys
// selects (one key per dimension) and hands each element's address to a
// function object, so that aggregations run without creating values. Its
// state is chosen by Init: no keys (the one element of a scalar), dense
// dimensions (every combination of the keys' values), sparse dimensions all
// selected as whole types (only the stored entries), or a run of elements
// at a stride from an offset the caller moves between walks.
#pragma once

#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <cstddef>
#include <memory>

class XkKeysEx;

// The callback of an iteration: called with the address of each selected
// element of the source, or once with a run of selected elements that lie
// stride bytes apart, so that a contiguous stretch costs one call.
class XkSubarrayIteratorFun
{
public:
    virtual void operator()(const void* element) = 0;
    virtual void Run(const void* first, int count, std::ptrdiff_t stride)
    {
        const auto* element = static_cast<const char*>(first);
        for (int i = 0; i < count; ++i, element += stride)
            (*this)(element);
    }

protected:
    ~XkSubarrayIteratorFun() = default;
};

class XkSubarrayIterator
{
public:
    class IteratorState
    {
    public:
        virtual ~IteratorState() = default;
        virtual bool IsSparse() const = 0;
        // An upper bound of the number of elements ForAll visits.
        virtual int MaxCount() const = 0;
        virtual void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const = 0;
    };
    class ScalarIteratorState;
    class DefaultIteratorState;
    class SparseStatisticsIteratorState;
    class FromStepCountIteratorState;

    XkSubarrayIterator();
    virtual ~XkSubarrayIterator();
    XkSubarrayIterator(const XkSubarrayIterator&) = delete;
    XkSubarrayIterator& operator=(const XkSubarrayIterator&) = delete;

    // The keys and the dimensions are borrowed: they outlive the walks.
    void Init(const XkKeysEx& keys, const XkDimensions& dimensions);
    // count elements at offset, offset + stride, ...; offset is read at
    // each walk.
    void Init(const int& offset, int stride, int count);

    virtual bool IsSparse() const;
    // An upper bound of the number of elements ForAll visits.
    virtual int MaxCount() const;
    // Calls fun once for each selected element that exists in the source,
    // the last dimension varying fastest.
    virtual void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const;
    const IteratorState* State() const { return m_State.get(); }

private:
    std::unique_ptr<IteratorState> m_State;
};
