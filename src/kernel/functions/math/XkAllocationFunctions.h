// Allocation by linear programming: "simplex" maximises a linear objective
// under linear constraints given as arrays; "priority alloc" distributes
// capacities over requests by priorities; "best mix" decides how much of
// each product to make from limited resources. The problem becomes one dense
// tableau per evaluation for the tableau solver (foundation/XkSimplex.h)
// through the shared solving step Simplex; the solver's outcome is mapped
// to the result and a run-time warning by SimplexReport.
//
// SimplexOp: the owned result value (16 bytes at 8), then M, the number
// of constraints, and N, the number of variables (int32 at 24 and 28): 32
// bytes. It pops geq and leq (integer stack), then right, left and coeff
// (pointer stack), and pushes the result's storage.
// SimplexGeqOp: M as an int32 at 8 (12 bytes): pushes M - leq for the leq
// on top of the integer stack.
#pragma once

#include "foundation/XkMatrix.h"
#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// "simplex(coeff, left, right[, leq[, geq]])": maximise coeff.x subject to
// left.x <= right for the first leq constraints, >= for the next geq and
// = for the rest, x >= 0. left has the constraints' dimensions first and
// the variables' last.
class SimplexFun : public TabledFun
{
public:
    static constexpr int c_Id = 281;
    explicit SimplexFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "priority alloc(capacity, request, priority)": the capacities of the
// suppliers go to the requests of the demanders so that the priority-
// weighted total delivered is largest. Leading dimensions that capacity and
// requests share are slices, each allocated on its own with the same
// priorities.
class PriorityAllocFun : public TabledFun
{
public:
    static constexpr int c_Id = 381;
    explicit PriorityAllocFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "best mix(capacity, request, quantity[, priority[, cost]])": how much of
// each product to make when products compete for resources. Every product
// has a request and a priority per unit, every resource a capacity and a
// cost per unit; quantity says how much of each resource one unit of a
// product consumes. Leading dimensions that capacity and request share
// are slices, each solved on its own.
class BestMixFun : public TabledFun
{
public:
    static constexpr int c_Id = 391;
    explicit BestMixFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// Builds the tableau of the program (N = the count of coeff and of result,
// M the count of right; left is M x N), solves it and fills result: the
// solution for an optimum, else indefinite elements. Returns the solver's
// outcome.
int Simplex(XkVector<XkReal>& result, const XkVector<XkReal>& coeff, const XkMatrix<XkReal>& left,
    const XkVector<XkReal>& right, int leq, int geq);

// The run-time consequence of an outcome: a warning against the definition
// being computed, and for every outcome but an optimum the n solution
// elements made empty (unbounded, infeasible) or indefinite.
void SimplexReport(XkFunction::RuntimeContext& context, int outcome, XkReal* solution, int n);

// Allocates one slice: capacity (one per supplier), requests (one per
// demander), priorities and result (one per pair, supplier x demanders +
// demander). Pairs that take no part stay empty.
void PriorityAllocHelper(XkFunction::RuntimeContext& context, const XkReal* capacity, const XkReal* requests,
    const XkReal* priorities, XkReal* result, unsigned suppliers, unsigned demanders);

int32_t SimplexOp(XkFunction::RuntimeContext& context);
// The owned result (16 bytes at 8), the slice, supplier and demander
// counts (int32 at 24, 28, 32), then one byte each: capacity is an array,
// requests are an array, priorities vary by slice: 39 bytes. Pops the
// priorities, the requests and the capacity (pointers, or reals for
// scalars) and pushes the result's storage; a missing array gives empty
// elements.
int32_t PriorityAllocOp(XkFunction::RuntimeContext& context);
int32_t SimplexGeqOp(XkFunction::RuntimeContext& context);

// Solves one slice of "best mix": capacity and cost (one per resource),
// request, priority and result (one per product), quantity (product-major,
// products x resources).
void BestMixHelper(XkFunction::RuntimeContext& context, const XkReal* capacity, const XkReal* request,
    const XkReal* quantity, const XkReal* priority, const XkReal* cost, XkReal* result, unsigned products,
    unsigned resources);

// The owned result (16 bytes at 8), the slice, product and resource counts
// (int32 at 24, 28, 32): 36 bytes. Pops cost (null: zeros), priority
// (null: ones), quantity, request and capacity; a missing one of the last
// three gives empty elements.
int32_t BestMixOp(XkFunction::RuntimeContext& context);

// Registers the entry sizes of the operations above (once, at start-up).
void XkAllocationOpsRegisterEntries();
