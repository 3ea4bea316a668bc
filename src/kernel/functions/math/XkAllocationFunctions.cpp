// The solving step of the linear programs, the compile step of "simplex"
// and its operations.
#include "kernel/functions/math/XkAllocationFunctions.h"

#include "foundation/XkSimplex.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace XkMathCompile;

namespace {
constexpr int32_t c_SimplexEntry = 8 + XkFunction::OpCodes::c_OwnedEntrySize + 8;
constexpr int32_t c_SimplexGeqEntry = 12;

// A constraint's coefficient moves to the tableau with its sign flipped;
// the NaN codes stay as they are.
XkReal SimplexNegated(const XkReal& x)
{
    return XkReal::IsNaN(x) ? x : XkReal(-double(x));
}

void SimplexWarn(XkFunction::RuntimeContext& context, const char* text)
{
    if (context.definition)
        context.definition->AddRuntimeWarningErrorInfo(XkCompilerTr(text), context.step);
}

// x >= 0 and x < 0 as three-valued logicals: the special codes (the
// infinities, indefinite, the reserved code and empty) by the integer
// rules, in which empty counts as zero.
bool SimplexIsSpecial(int x)
{
    return unsigned(x) >= 0x7FFFFFFEu && unsigned(x) <= 0x80000002u;
}
XkLogical SimplexNotNegative(int x)
{
    if (SimplexIsSpecial(x))
        return XkInteger::HardIsGtEq(x, 0);
    return x >= 0 ? XkLogical::True : XkLogical::False;
}
XkLogical SimplexNegative(int x)
{
    if (SimplexIsSpecial(x))
        return XkInteger::HardIsLt(x, 0);
    return x < 0 ? XkLogical::True : XkLogical::False;
}

// An array address that the compiled code pushed in the same run.
template <class T = XkReal> const T* AllocPop(XkFunction::RuntimeContext& context)
{
    return reinterpret_cast<const T*>(context.pointerStack.Pop());
}

const XkValue& SimplexValue(const ArithParameter& p)
{
    return p->Value();
}

void SimplexCheckArray(ArithParameter& p)
{
    switch (ArithFamily(p)) {
    case IntegerFamily:
        p->PromoteToRealArray();
        break;
    case RealFamily:
        p->VerifyNormalUnitArray();
        break;
    default:
        ThrowRealOrIntegerArrayExpected(p->Location);
    }
}
} // namespace

int Simplex(XkVector<XkReal>& result, const XkVector<XkReal>& coeff, const XkMatrix<XkReal>& left,
    const XkVector<XkReal>& right, int leq, int geq)
{
    const int n = coeff.N();
    const int m = right.N();
    std::vector<XkReal> storage(size_t(m + 2) * size_t(n + 1), XkReal(0.0));
    XkMatrix<XkReal> tableau(storage.data(), m + 2, n + 1);
    for (int j = 0; j < n; ++j)
        tableau(0, j + 1) = coeff[j];
    for (int i = 0; i < m; ++i) {
        tableau(i + 1, 0) = right[i];
        for (int j = 0; j < n; ++j)
            tableau(i + 1, j + 1) = SimplexNegated(left(i, j));
    }
    std::vector<int> nonbasicStorage(static_cast<size_t>(n));
    std::vector<int> basicStorage(static_cast<size_t>(m));
    XkVector<int> nonbasic(nonbasicStorage.data(), n);
    XkVector<int> basic(basicStorage.data(), m);
    const int outcome = XkSimplex(tableau, leq, geq, nonbasic, basic);
    if (outcome != XkSimplexOptimum) {
        result.Fill(XkReal::NativeIndefinite);
        return outcome;
    }
    result.Fill(XkReal(0.0));
    for (int i = 0; i < m; ++i) {
        if (basic[i] < n)
            result[basic[i]] = tableau(i + 1, 0);
    }
    return outcome;
}

void SimplexReport(XkFunction::RuntimeContext& context, int outcome, XkReal* solution, int n)
{
    XkVector<XkReal> elements(solution, n);
    switch (outcome) {
    case XkSimplexOptimum:
        return;
    case XkSimplexUnbounded:
        SimplexWarn(context, "Unbounded optimal solution");
        elements.Fill(XkReal::NativeEmpty);
        return;
    case XkSimplexInfeasible:
        SimplexWarn(context, "No optimal solution");
        elements.Fill(XkReal::NativeEmpty);
        return;
    case XkSimplexBadCounts:
        SimplexWarn(context, "Invalid constraint counts for optimisation");
        break;
    case XkSimplexNegativeRightSide:
        SimplexWarn(context, "Negative value in optimisation tableau");
        break;
    case XkSimplexNoEnd:
        // A degenerate program that cycles under the pivot rule.
        SimplexWarn(context, "Optimisation does not end");
        break;
    default:
        break;
    }
    elements.Fill(XkReal::NativeIndefinite);
}

XkFunction::Parameter XkModFun::SimplexFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    for (int i = 0; i < parameters.size(); ++i) {
        if (i < 3)
            parameters[i].CompileArray(dims, definition, true);
        else
            parameters[i].CompileScalar(dims, definition, true);
    }
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::SimplexFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& coeff = parameters[0];
    Parameter& left = parameters[1];
    Parameter& right = parameters[2];
    for (Parameter* p : { &coeff, &left, &right })
        SimplexCheckArray(*p);
    const XkDimensions variables = SimplexValue(coeff)->Dimensions();
    const XkDimensions constraints = SimplexValue(right)->Dimensions();
    const XkDimensions terms = SimplexValue(left)->Dimensions();
    const int nv = variables->Count();
    const int nr = constraints->Count();
    if (terms->Count() < nv)
        ThrowDimensionMismatch(left->Location);
    if (terms->Count() != nv + nr)
        ThrowDimensionMismatch(right->Location);
    for (int i = 0; i < nr; ++i) {
        if (!(*terms)[i].HasSameElements((*constraints)[i], false))
            ThrowDimensionMismatch(right->Location);
    }
    for (int k = 0; k < nv; ++k) {
        if (!(*variables)[k].HasSameElements((*terms)[nr + k], false))
            ThrowDimensionMismatch(left->Location);
    }
    const int n = SimplexValue(coeff)->CompactElementCount();
    const int m = SimplexValue(right)->CompactElementCount();
    // Sparse storage of left that does not hold M x N elements cannot be
    // laid out as the tableau's rows.
    if (SimplexValue(left)->CompactElementCount() != m * n)
        ThrowDimensionMismatch(left->Location);
    for (int i = 3; i < parameters.size(); ++i)
        parameters[i]->HarmonizeAndVerifyIntegerScalar(definition);

    const XkConstPtr<XkType> type = ArithRealTypeOf(ArithUnit(right) / ArithUnit(left));
    XkValue result = type->CreateValue(variables);
    const bool constant = ArithAllConstant(parameters);
    XkInteger leq(m);
    XkInteger geq(0);
    if (parameters.size() >= 4)
        leq = ArithIntegerOf(parameters[3]);
    if (parameters.size() == 4)
        geq = XkInteger::Sub(m, int(leq));
    if (parameters.size() == 5)
        geq = ArithIntegerOf(parameters[4]);
    if (constant) {
        XkVector<XkReal> solution(static_cast<XkReal*>(result->AddressCompact()), n);
        const bool counts = SimplexNotNegative(int(leq)) == XkLogical::True
            && SimplexNotNegative(int(geq)) == XkLogical::True;
        if (counts) {
            auto* x = const_cast<XkReal*>(static_cast<const XkReal*>(SimplexValue(coeff)->AddressCompact()));
            auto* a = const_cast<XkReal*>(static_cast<const XkReal*>(SimplexValue(left)->AddressCompact()));
            auto* b = const_cast<XkReal*>(static_cast<const XkReal*>(SimplexValue(right)->AddressCompact()));
            Simplex(solution, XkVector<XkReal>(x, n), XkMatrix<XkReal>(a, m, n), XkVector<XkReal>(b, m), int(leq),
                int(geq));
        } else {
            solution.Fill(XkReal::NativeIndefinite);
        }
        // Without warnings: a constant's failures are its indefinite
        // elements.
        return Parameter(ArithSpan(location, parameters.back()), result);
    }

    XkPtr<ArithCodes> code(new ArithCodes);
    for (const Parameter& p : parameters)
        *code += p->Code();
    if (parameters.size() == 3) {
        *code += LiteralValOp<XkInteger>;
        *code += int32_t(m);
        *code += LiteralValOp<XkInteger>;
        *code += int32_t(0);
    } else if (parameters.size() == 4) {
        *code += SimplexGeqOp;
        *code += int32_t(m);
    }
    *code += SimplexOp;
    *code += new ArithCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += int32_t(m);
    *code += int32_t(n);
    return ArithNodeWithCode(ArithSpan(location, parameters.back()), parameters, result, code);
}

int32_t SimplexOp(XkFunction::RuntimeContext& context)
{
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Value();
    const int m = context.Operand<int32_t>(24);
    const int n = context.Operand<int32_t>(28);
    const int geq = context.integerStack.Pop();
    const int leq = context.integerStack.Pop();
    const XkReal* right = AllocPop(context);
    const XkReal* left = AllocPop(context);
    const XkReal* coeff = AllocPop(context);
    auto* solution = result.IsNull() ? nullptr : static_cast<XkReal*>(result->AddressCompact());
    if (solution) {
        const bool counts = XkLogical::And(int(SimplexNotNegative(leq)), int(SimplexNotNegative(geq)))
            == XkLogical::True;
        if (coeff && left && right && counts) {
            XkVector<XkReal> x(solution, n);
            const int outcome = Simplex(x, XkVector<XkReal>(const_cast<XkReal*>(coeff), n),
                XkMatrix<XkReal>(const_cast<XkReal*>(left), m, n), XkVector<XkReal>(const_cast<XkReal*>(right), m),
                leq, geq);
            SimplexReport(context, outcome, solution, n);
        } else {
            if (SimplexNegative(leq) == XkLogical::True)
                SimplexWarn(context, "Negative number of <= operations for optimisation");
            else if (SimplexNegative(geq) == XkLogical::True)
                SimplexWarn(context, "Negative number of >= operations for optimisation");
            XkVector<XkReal>(solution, n).Fill(XkReal::NativeIndefinite);
        }
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(solution));
    return c_SimplexEntry;
}

int32_t SimplexGeqOp(XkFunction::RuntimeContext& context)
{
    const int m = context.Operand<int32_t>(8);
    const int leq = context.integerStack.Top();
    context.integerStack.Push(int(XkInteger::Sub(m, leq)));
    return c_SimplexGeqEntry;
}

// ---- "priority alloc" ------------------------------------------------------------------------

namespace {
constexpr int32_t c_PriorityAllocEntry = 8 + XkFunction::OpCodes::c_OwnedEntrySize + 12 + 3;

using AllocDimensions = QVector<XkDimension>;

AllocDimensions AllocDimensionsOf(const ArithParameter& p)
{
    AllocDimensions list;
    const XkValue& value = p->Value();
    for (int i = 0, n = value.IsNull() ? 0 : value->DimensionCount(); i < n; ++i)
        list.append(*value->Dimension(i));
    return list;
}

bool AllocMatch(const XkDimension& a, const XkDimension& b)
{
    return a.HasSameElements(b, false);
}

// The product of the stored element counts; 1 for none.
int32_t AllocCount(const AllocDimensions& list)
{
    int64_t count = 1;
    for (const XkDimension& d : list)
        count *= d.CompactElementCount();
    return int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

struct AllocSplit
{
    AllocDimensions slices;
    AllocDimensions suppliers;
    AllocDimensions demanders;
};

// Splits the dimensions of capacity (k), requests (q) and priorities (p)
// into slices, suppliers and demanders.
AllocSplit AllocSplitDimensions(const AllocDimensions& k, const AllocDimensions& q, const AllocDimensions& p,
    const ArithParameter& capacity, const ArithParameter& request, const ArithParameter& priority)
{
    AllocSplit split;
    const auto check = [](bool ok, const ArithParameter& at) {
        if (!ok)
            ThrowDimensionMismatch(at->Location);
    };
    if (q.size() == k.size() + p.size()) {
        for (int i = 0; i < k.size(); ++i)
            check(AllocMatch(q[i], k[i]), request);
        for (int j = 0; j < p.size(); ++j)
            check(AllocMatch(q[k.size() + j], p[j]), priority);
        split.slices = k;
        split.demanders = p;
        return split;
    }
    if (p.size() == k.size() + q.size()) {
        for (int i = 0; i < k.size(); ++i)
            check(AllocMatch(p[i], k[i]), priority);
        for (int j = 0; j < q.size(); ++j)
            check(AllocMatch(p[k.size() + j], q[j]), priority);
        split.suppliers = k;
        split.demanders = q;
        return split;
    }
    if (k.size() == p.size() + q.size()) {
        for (int i = 0; i < q.size(); ++i)
            check(AllocMatch(k[i], q[i]), request);
        for (int j = 0; j < p.size(); ++j)
            check(AllocMatch(k[q.size() + j], p[j]), priority);
        split.slices = q;
        split.suppliers = p;
        return split;
    }
    if (k.size() == 2 && q.size() == 2 && p.size() == 2) {
        check(AllocMatch(k[0], q[0]), request);
        check(AllocMatch(p[0], k[1]) && AllocMatch(p[1], q[1]), priority);
        split.slices = { k[0] };
        split.suppliers = { k[1] };
        split.demanders = { q[1] };
        return split;
    }
    // From the ends: demanders, then suppliers, then the slices.
    int pe = int(p.size());
    int qe = int(q.size());
    int ke = int(k.size());
    while (pe > 0 && qe > 0 && AllocMatch(p[pe - 1], q[qe - 1])) {
        split.demanders.prepend(p[pe - 1]);
        --pe;
        --qe;
    }
    while (pe > 0 && ke > 0 && AllocMatch(p[pe - 1], k[ke - 1])) {
        split.suppliers.prepend(p[pe - 1]);
        --pe;
        --ke;
    }
    while (pe == 0 && qe > 0 && ke > 0 && AllocMatch(q[qe - 1], k[ke - 1])) {
        split.slices.prepend(q[qe - 1]);
        --qe;
        --ke;
    }
    check(qe == 0, request);
    check(ke == 0, capacity);
    check(pe == 0, priority);
    return split;
}

// A request or capacity as it takes part: empty counts as 0 silently, a
// finite negative value is warned and counts as 0; the others stay.
double AllocAmount(XkFunction::RuntimeContext& context, double x, const char* warning)
{
    if (XkReal::IsEmptyCoded(x))
        return 0.0;
    if (!XkReal::IsNaN(x) && std::isfinite(x) && x < 0) {
        SimplexWarn(context, warning);
        return 0.0;
    }
    return x;
}

// Greater than zero: indefinite and minus infinity never are.
bool AllocPositive(double x)
{
    return XkReal::IsLtEq(x, 0.0) == XkLogical::False;
}

void AllocPromote(ArithParameter& p)
{
    switch (ArithFamily(p)) {
    case IntegerFamily:
        p->PromoteToReal();
        break;
    case RealFamily:
        if (p->Value()->DimensionCount() > 0)
            p->VerifyNormalUnitArray();
        else
            p->VerifyNormalUnit();
        break;
    default:
        ThrowRealOrIntegerArrayExpected(p->Location);
    }
}
} // namespace

void PriorityAllocHelper(XkFunction::RuntimeContext& context, const XkReal* capacity, const XkReal* requests,
    const XkReal* priorities, XkReal* result, unsigned suppliers, unsigned demanders)
{
    std::vector<char> demands(demanders);
    for (unsigned d = 0; d < demanders; ++d)
        demands[d] = AllocPositive(AllocAmount(context, double(requests[d]), "Negative request")) ? 1 : 0;
    std::vector<char> supplies(suppliers);
    for (unsigned s = 0; s < suppliers; ++s)
        supplies[s] = AllocPositive(AllocAmount(context, double(capacity[s]), "Negative availability")) ? 1 : 0;
    // The variables: pairs that take part, suppliers outer.
    std::vector<unsigned> pairs;
    std::vector<XkReal> objective;
    for (unsigned s = 0; s < suppliers; ++s) {
        for (unsigned d = 0; d < demanders; ++d) {
            const unsigned pair = s * demanders + d;
            if (supplies[s] && demands[d] && AllocPositive(double(priorities[pair]))) {
                pairs.push_back(pair);
                objective.push_back(priorities[pair]);
            }
        }
    }
    XkVector<XkReal>(result, int(suppliers * demanders)).Fill(XkReal::NativeEmpty);
    const int n = int(pairs.size());
    if (n == 0)
        return;
    // One row per supplier that takes part, then one per demander.
    std::vector<XkReal> right;
    std::vector<XkReal> rows;
    for (unsigned s = 0; s < suppliers; ++s) {
        if (!supplies[s])
            continue;
        right.push_back(capacity[s]);
        for (unsigned pair : pairs)
            rows.push_back(XkReal(pair / demanders == s ? 1.0 : 0.0));
    }
    for (unsigned d = 0; d < demanders; ++d) {
        if (!demands[d])
            continue;
        right.push_back(requests[d]);
        for (unsigned pair : pairs)
            rows.push_back(XkReal(pair % demanders == d ? 1.0 : 0.0));
    }
    const int m = int(right.size());
    std::vector<XkReal> solution(static_cast<size_t>(n));
    XkVector<XkReal> x(solution.data(), n);
    const int outcome = Simplex(x, XkVector<XkReal>(objective.data(), n), XkMatrix<XkReal>(rows.data(), m, n),
        XkVector<XkReal>(right.data(), m), m, 0);
    SimplexReport(context, outcome, solution.data(), n);
    for (int v = 0; v < n; ++v)
        result[pairs[size_t(v)]] = solution[size_t(v)];
}

XkFunction::Parameter XkModFun::PriorityAllocFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileScalarOrArray(dims, definition, true);
    parameters[1].CompileScalarOrArray(dims, definition, true);
    parameters[2].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::PriorityAllocFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& capacity = parameters[0];
    Parameter& request = parameters[1];
    Parameter& priority = parameters[2];
    for (Parameter* p : { &capacity, &request, &priority })
        AllocPromote(*p);
    const XkConstPtr<XkType> capacityType(capacity->TypeEx());
    request->HarmonizeAndVerifyCompatible(definition, *capacityType, false, false, false);
    const AllocDimensions k = AllocDimensionsOf(capacity);
    const AllocDimensions q = AllocDimensionsOf(request);
    const AllocDimensions p = AllocDimensionsOf(priority);
    if (p.isEmpty())
        ThrowArrayExpected(priority->Location);
    const AllocSplit split = AllocSplitDimensions(k, q, p, capacity, request, priority);
    const AllocDimensions dimensions = split.slices + split.suppliers + split.demanders;
    XkValue result = capacityType->WithTrimmedUnit()->CreateValue(XkDimensions(dimensions));
    XkVector<XkReal>(static_cast<XkReal*>(result->AddressCompact()), result->CompactElementCount())
        .Fill(XkReal::NativeEmpty);

    XkPtr<ArithCodes> code(new ArithCodes);
    for (const Parameter& parameter : parameters)
        *code += parameter->Code();
    *code += PriorityAllocOp;
    *code += new ArithCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += AllocCount(split.slices);
    *code += AllocCount(split.suppliers);
    *code += AllocCount(split.demanders);
    const char flags[] = { char(k.isEmpty() ? 0 : 1), char(q.isEmpty() ? 0 : 1), 0 };
    code->Append(flags, 3);
    ArithParameter node = ArithNodeWithCode(ArithSpan(location, priority), parameters, result, code);
    // Computed at run time even for constant arguments.
    node->PropertyBits |= ArithParameter::RParameter::Volatile;
    return node;
}

int32_t PriorityAllocOp(XkFunction::RuntimeContext& context)
{
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Value();
    const int slices = context.Operand<int32_t>(24);
    const int suppliers = context.Operand<int32_t>(28);
    const int demanders = context.Operand<int32_t>(32);
    const bool capacityArray = context.code[36] != 0;
    const bool requestArray = context.code[37] != 0;
    const bool prioritiesBySlice = context.code[38] != 0;
    const XkReal* priorities = AllocPop(context);
    XkReal requestScalar;
    XkReal capacityScalar;
    const XkReal* requests = &requestScalar;
    const XkReal* capacity = &capacityScalar;
    if (requestArray)
        requests = AllocPop(context);
    else
        requestScalar = XkReal(context.realStack.Pop());
    if (capacityArray)
        capacity = AllocPop(context);
    else
        capacityScalar = XkReal(context.realStack.Pop());
    auto* out = result.IsNull() ? nullptr : static_cast<XkReal*>(result->AddressCompact());
    if (out) {
        const int pairs = suppliers * demanders;
        if (!priorities || !requests || !capacity) {
            // Nothing to allocate from or to.
            XkVector<XkReal>(out, slices * pairs).Fill(XkReal::NativeEmpty);
        } else {
            for (int s = 0; s < slices; ++s)
                PriorityAllocHelper(context, capacity + (capacityArray ? s * suppliers : 0),
                    requests + (requestArray ? s * demanders : 0), priorities + (prioritiesBySlice ? s * pairs : 0),
                    out + s * pairs, unsigned(suppliers), unsigned(demanders));
        }
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
    return c_PriorityAllocEntry;
}

// ---- "best mix" -------------------------------------------------------------------------------

namespace {
constexpr int32_t c_BestMixEntry = 8 + XkFunction::OpCodes::c_OwnedEntrySize + 12;

bool MixIsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}

bool MixIsIndefinite(double x)
{
    return XkReal::IsNaN(x) && !XkReal::IsEmptyCoded(x);
}

// A request, quantity or coefficient as it counts: empty as 0 silently,
// another NaN or an infinity warned as indefinite and 0, a negative value
// warned and 0.
double MixCounted(XkFunction::RuntimeContext& context, double x, const char* indefinite, const char* negative)
{
    if (MixIsEmpty(x))
        return 0.0;
    if (XkReal::IsNaN(x) || std::isinf(x)) {
        SimplexWarn(context, indefinite);
        return 0.0;
    }
    if (x < 0) {
        SimplexWarn(context, negative);
        return 0.0;
    }
    return x;
}

// The dimensions split into slices, resources and products.
struct MixSplit
{
    int slices = 0; // how many leading dimensions of capacity and request
    AllocDimensions resources;
    AllocDimensions products;
};

MixSplit MixSplitDimensions(const AllocDimensions& k, const AllocDimensions& q, const AllocDimensions& a,
    const ArithParameter& capacity, const ArithParameter& request, const ArithParameter& quantity)
{
    const auto check = [](bool ok, const ArithParameter& at) {
        if (!ok)
            ThrowDimensionMismatch(at->Location);
    };
    MixSplit split;
    if (k.size() == 2 && q.size() == 2 && a.size() == 2) {
        check(AllocMatch(k[0], q[0]), request);
        check(AllocMatch(a[0], q[1]) && AllocMatch(a[1], k[1]), quantity);
        split.slices = 1;
        split.resources = { k[1] };
        split.products = { q[1] };
        return split;
    }
    if (a.size() == k.size() + q.size()) {
        for (int i = 0; i < q.size(); ++i)
            check(AllocMatch(a[i], q[i]), quantity);
        for (int i = 0; i < k.size(); ++i)
            check(AllocMatch(a[q.size() + i], k[i]), quantity);
        split.resources = k;
        split.products = q;
        return split;
    }
    check(a.size() >= 2, quantity);
    int ae = int(a.size());
    int ke = int(k.size());
    int qe = int(q.size());
    while (ke > 0 && ae > 1 && AllocMatch(a[ae - 1], k[ke - 1])) {
        split.resources.prepend(a[ae - 1]);
        --ae;
        --ke;
    }
    check(!split.resources.isEmpty(), quantity);
    while (ae > 0 && qe > 0 && AllocMatch(a[ae - 1], q[qe - 1])) {
        split.products.prepend(a[ae - 1]);
        --ae;
        --qe;
    }
    check(!split.products.isEmpty() && ae == 0, quantity);
    int s = 0;
    while (qe - s > 0 && ke - s > 0 && AllocMatch(q[qe - s - 1], k[ke - s - 1]))
        ++s;
    check(ke == s, capacity);
    check(qe == s, request);
    split.slices = s;
    return split;
}

// Whether the dimensions of the argument are exactly the list, in order.
bool MixHasDimensions(const ArithParameter& p, const AllocDimensions& list)
{
    const AllocDimensions own = AllocDimensionsOf(p);
    if (own.size() != list.size())
        return false;
    for (int i = 0; i < own.size(); ++i) {
        if (!AllocMatch(own[i], list[i]))
            return false;
    }
    return true;
}
} // namespace

void BestMixHelper(XkFunction::RuntimeContext& context, const XkReal* capacity, const XkReal* request,
    const XkReal* quantity, const XkReal* priority, const XkReal* cost, XkReal* result, unsigned products,
    unsigned resources)
{
    std::vector<char> active(products);
    for (unsigned p = 0; p < products; ++p) {
        const double counted = MixCounted(context, double(request[p]), "Indefinite request", "Negative request");
        active[p] = XkReal::IsPositiveFinite(counted) ? 1 : 0;
        const double weight = double(priority[p]);
        if (MixIsIndefinite(weight))
            SimplexWarn(context, "Indefinite priority");
        else if (!XkReal::IsNaN(weight) && std::isfinite(weight) && weight < 0)
            SimplexWarn(context, "Negative priority");
    }
    for (unsigned r = 0; r < resources; ++r) {
        const double available = double(capacity[r]);
        if ((XkReal::IsNaN(available) && !MixIsEmpty(available)) || std::isinf(available))
            SimplexWarn(context, "Indefinite availability");
        else if (!XkReal::IsNaN(available) && available < 0)
            SimplexWarn(context, "Negative availability");
        const double price = double(cost[r]);
        if (MixIsIndefinite(price))
            SimplexWarn(context, "Indefinite cost");
        else if (!XkReal::IsNaN(price) && std::isfinite(price) && price < 0)
            SimplexWarn(context, "Negative cost");
    }
    // The variables: the amount of resource r given to product p, the
    // variables of one product consecutive.
    struct MixVariable
    {
        unsigned product;
        unsigned resource;
        double quantity;
    };
    std::vector<MixVariable> variables;
    std::vector<XkReal> objective;
    for (unsigned p = 0; p < products; ++p) {
        if (!active[p])
            continue;
        for (unsigned r = 0; r < resources; ++r) {
            const double q = MixCounted(context, double(quantity[size_t(p) * resources + r]),
                "Indefinite unit consumption", "Negative unit consumption");
            if (!XkReal::IsPositiveFinite(q))
                continue;
            XkReal coefficient = XkMatrixElement<XkReal>::Div(priority[p], XkReal(q));
            coefficient -= cost[r];
            const double c
                = MixCounted(context, double(coefficient), "Indefinite coefficient", "Negative coefficient");
            if (!XkReal::IsPositiveFinite(c))
                continue;
            variables.push_back({ p, r, q });
            objective.push_back(XkReal(c));
        }
    }
    const int n = int(variables.size());
    std::vector<XkReal> solution(static_cast<size_t>(n));
    if (n > 0) {
        std::vector<XkReal> right;
        std::vector<XkReal> rows;
        const auto row = [&]() -> XkReal* {
            rows.resize(rows.size() + size_t(n), XkReal(0.0));
            return rows.data() + rows.size() - size_t(n);
        };
        for (unsigned r = 0; r < resources; ++r) {
            right.push_back(capacity[r]);
            XkReal* coefficients = row();
            for (int v = 0; v < n; ++v) {
                if (variables[size_t(v)].resource == r)
                    coefficients[v] = XkReal(1.0);
            }
        }
        for (int v = 0; v < n; ++v) {
            const MixVariable& variable = variables[size_t(v)];
            right.push_back(XkMatrixElement<XkReal>::Mul(request[variable.product], XkReal(variable.quantity)));
            row()[v] = XkReal(1.0);
        }
        const int leq = int(right.size());
        // Every resource of a product yields the same amount of it.
        for (int v = 0; v + 1 < n; ++v) {
            if (variables[size_t(v)].product != variables[size_t(v) + 1].product)
                continue;
            right.push_back(XkReal(0.0));
            XkReal* coefficients = row();
            coefficients[v] = XkReal(1.0 / variables[size_t(v)].quantity);
            coefficients[v + 1] = XkReal(-1.0 / variables[size_t(v) + 1].quantity);
        }
        const int m = int(right.size());
        XkVector<XkReal> x(solution.data(), n);
        const int outcome = Simplex(x, XkVector<XkReal>(objective.data(), n), XkMatrix<XkReal>(rows.data(), m, n),
            XkVector<XkReal>(right.data(), m), leq, 0);
        SimplexReport(context, outcome, solution.data(), n);
    }
    XkVector<XkReal>(result, int(products)).Fill(XkReal::NativeEmpty);
    for (int v = 0; v < n; ++v) {
        const MixVariable& variable = variables[size_t(v)];
        if (XkReal::IsEmptyCoded(result[variable.product]))
            result[variable.product]
                = XkMatrixElement<XkReal>::Div(solution[size_t(v)], XkReal(variable.quantity));
    }
    for (unsigned p = 0; p < products; ++p) {
        if (XkReal::IsEmptyCoded(result[p]))
            result[p] = request[p];
    }
}

XkFunction::Parameter XkModFun::BestMixFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    for (Parameter& p : parameters)
        p.CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::BestMixFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    for (Parameter& p : parameters)
        SimplexCheckArray(p);
    Parameter& capacity = parameters[0];
    Parameter& request = parameters[1];
    Parameter& quantity = parameters[2];
    const XkConstPtr<XkType> capacityType(capacity->TypeEx());
    const XkConstPtr<XkType> requestType(request->TypeEx());
    quantity->HarmonizeAndVerifyCompatible(definition, *(*capacityType / *requestType), false, false, false);
    const AllocDimensions k = AllocDimensionsOf(capacity);
    const AllocDimensions q = AllocDimensionsOf(request);
    if (k.isEmpty())
        ThrowArrayExpected(capacity->Location);
    if (q.isEmpty())
        ThrowArrayExpected(request->Location);
    const MixSplit split = MixSplitDimensions(k, q, AllocDimensionsOf(quantity), capacity, request, quantity);
    if (parameters.size() >= 4 && !MixHasDimensions(parameters[3], q.mid(split.slices)))
        ThrowDimensionMismatch(parameters[3]->Location);
    if (parameters.size() == 5) {
        Parameter& cost = parameters[4];
        const XkConstPtr<XkType> priorityType(parameters[3]->TypeEx());
        const XkConstPtr<XkType> quantityType(quantity->TypeEx());
        cost->HarmonizeAndVerifyCompatible(definition, *(*priorityType / *quantityType), false, false, false);
        if (!MixHasDimensions(cost, k.mid(split.slices)))
            ThrowDimensionMismatch(cost->Location);
    }
    XkValue result = requestType->WithTrimmedUnit()->CreateValue(request->Value()->Dimensions());
    XkVector<XkReal>(static_cast<XkReal*>(result->AddressCompact()), result->CompactElementCount())
        .Fill(XkReal::NativeEmpty);

    XkPtr<ArithCodes> code(new ArithCodes);
    for (const Parameter& parameter : parameters)
        *code += parameter->Code();
    for (int omitted = int(parameters.size()); omitted < 5; ++omitted)
        *code += NullArrOp;
    *code += BestMixOp;
    *code += new ArithCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += AllocCount(k.mid(0, split.slices));
    *code += AllocCount(split.products);
    *code += AllocCount(split.resources);
    ArithParameter node = ArithNodeWithCode(ArithSpan(location, parameters.back()), parameters, result, code);
    // Computed at run time even for constant arguments.
    node->PropertyBits |= ArithParameter::RParameter::Volatile;
    return node;
}

int32_t BestMixOp(XkFunction::RuntimeContext& context)
{
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Value();
    const int slices = context.Operand<int32_t>(24);
    const int products = context.Operand<int32_t>(28);
    const int resources = context.Operand<int32_t>(32);
    const XkReal* cost = AllocPop(context);
    const XkReal* priority = AllocPop(context);
    const XkReal* quantity = AllocPop(context);
    const XkReal* request = AllocPop(context);
    const XkReal* capacity = AllocPop(context);
    auto* out = result.IsNull() ? nullptr : static_cast<XkReal*>(result->AddressCompact());
    if (out) {
        if (!capacity || !request || !quantity) {
            XkVector<XkReal>(out, slices * products).Fill(XkReal::NativeEmpty);
        } else {
            const std::vector<XkReal> zeros(size_t(resources), XkReal(0.0));
            const std::vector<XkReal> ones(size_t(products), XkReal(1.0));
            for (int s = 0; s < slices; ++s)
                BestMixHelper(context, capacity + s * resources, request + s * products, quantity,
                    priority ? priority : ones.data(), cost ? cost : zeros.data(), out + s * products,
                    unsigned(products), unsigned(resources));
        }
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
    return c_BestMixEntry;
}

void XkAllocationOpsRegisterEntries()
{
    XkFunction::OpCodes::RegisterEntrySize(BestMixOp, c_BestMixEntry);
    XkFunction::OpCodes::RegisterEntrySize(PriorityAllocOp, c_PriorityAllocEntry);
    XkFunction::OpCodes::RegisterEntrySize(SimplexOp, c_SimplexEntry);
    XkFunction::OpCodes::RegisterEntrySize(SimplexGeqOp, c_SimplexGeqEntry);
}
