// supervisors(span_of_control, workers): the supervisors each position of a
// reporting hierarchy needs. span_of_control[p][j] non-zero says that j
// reports to p and how many of j one supervisor at p leads; a position needs,
// per direct subordinate, the subordinate's workers plus its own supervisors
// divided by that span. A position without subordinates is empty; a
// reporting cycle is named - a compile error for a constant matrix, a
// run-time warning otherwise.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

#include <QString>
#include <cstdint>
#include <vector>

class XkLocaleInfo;

namespace XkModFun {

class SupervisorsFun : public XkBuiltInFunction
{
public:
    explicit SupervisorsFun(XkModel& model)
        : XkBuiltInFunction(model, 419)
    { }
    int HelpID() const override { return 10775; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// One computation, done by the constructor: visits every position from the
// last to the first, depth first along the links (with a stack of its own,
// so a chain of any length is walked), then adds each finished supervisor's
// shares in the order the visits finished, so that a subordinate is complete
// before its supervisor reads it. A null span or worker storage reads as all
// empty.
class CollectSubordinates
{
public:
    CollectSubordinates(double* result, const double* span, const double* workers, uint32_t n);

    // The positions at which a reporting cycle closed, in the order their
    // visits finished.
    const std::vector<int32_t>& CircularPositions() const { return m_Circular; }
    // The keys of the circular positions as display texts, joined as a
    // readable list.
    QString CirularMessage(const XkType& keys, const XkLocaleInfo& language) const;

private:
    bool Link(uint32_t p, uint32_t j) const;
    void Collect(int32_t p);

    uint32_t m_Count;
    double* m_Result;
    const double* m_Span;
    const double* m_Workers;
    // 0 unvisited, 1 on the visiting path, 2 finished (or revisited while on
    // the path), 3 finished after a cycle closed at it.
    std::vector<uint8_t> m_Marks;
    std::vector<int32_t> m_Finished;
    std::vector<int32_t> m_Circular;
};

} // namespace XkModFun

namespace XkSupervisors {
// [8] owned result; pops workers' storage, then the span's, recomputes the
// result (warning of a cycle at the definition) and pushes its storage. 24
// bytes.
int32_t SupervisorsOp(XkFunction::RuntimeContext& context);
constexpr int32_t c_EntrySize = 24;
} // namespace XkSupervisors
