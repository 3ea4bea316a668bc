// The aggregation executors: one object per family and element kind, found
// in XkKeyEx::MappingFunFamily::c_Fun, computes the family's aggregate of
// the elements that a subarray iterator selects from a source value and
// stores it as one element of a result array.
//
// The iterator (the value archive's) walks the elements that keys, step
// ranges and lists select; this layer adds the plain iterator over every
// stored element of a value.
#pragma once

#include "kernel/archive/XkSubarrayIterator.h"
#include "kernel/functions/statistics/XkMappingFunFamily.h"
#include "kernel/values/XkValue.h"

// Every stored element of a value (of a scalar, its one element), in
// storage order.
class XkWholeValueIterator final : public XkSubarrayIterator
{
public:
    explicit XkWholeValueIterator(const XkValue::RValue& source);
    int MaxCount() const override { return m_Count; }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const override;

private:
    int m_Count = 0;
};

// An executor: a constant object that holds nothing but, for the
// percentiles, its percentile. Executors keep all running state in their
// call and may run on several threads at once.
class XkKeyEx::MappingFun
{
public:
    // Stores the aggregate of the selected elements of source as element
    // position of the result array at result, whose elements are stored
    // as the family's result kind: 32-bit codes for errors, logicals,
    // enumerations and integers, doubles for reals, QString for texts,
    // XkValue for mixed elements.
    virtual void Execute(
        XkSubarrayIterator& iterator, const XkValue::RValue& source, void* result, int position) const = 0;

protected:
    ~MappingFun() = default;
};
