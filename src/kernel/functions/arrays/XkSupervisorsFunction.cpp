// supervisors: compile step, the computation and the operation.
#include "kernel/functions/arrays/XkSupervisorsFunction.h"

#include "foundation/XkStd.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

namespace {
const char* const c_Circularity = "Span of control has circularity for %1.";

const XkLocaleInfo* SupervisorsLanguage(const XkModel* model)
{
    return model ? model->SymbolTable().Locales().Current() : nullptr;
}
} // namespace

namespace XkModFun {

// ---- The computation ---------------------------------------------------------------------
CollectSubordinates::CollectSubordinates(double* result, const double* span, const double* workers, uint32_t n)
    : m_Count(n)
    , m_Result(result)
    , m_Span(span)
    , m_Workers(workers)
    , m_Marks(n, 0)
{
    m_Finished.reserve(n);
    for (int32_t p = int32_t(n) - 1; p >= 0; --p) {
        Collect(p);
        m_Result[p] = XkReal::NativeEmpty;
    }
    for (const int32_t p : m_Finished) {
        for (int32_t j = int32_t(n) - 1; j >= 0; --j) {
            if (!Link(uint32_t(p), uint32_t(j)))
                continue;
            XkReal numerator(m_Result[j]);
            numerator += m_Workers ? m_Workers[j] : XkReal::NativeEmpty;
            if (XkReal::IsEmptyCoded(numerator))
                continue;
            double share = double(numerator) / m_Span[size_t(p) * n + size_t(j)];
            if (XkReal::IsNaN(share))
                share = XkReal::NativeIndefinite;
            XkReal sum(m_Result[p]);
            sum += share;
            m_Result[p] = sum;
        }
    }
}

bool CollectSubordinates::Link(uint32_t p, uint32_t j) const
{
    if (!m_Span)
        return false;
    const double entry = m_Span[size_t(p) * m_Count + j];
    // Zero, a magnitude below 2^-1023 and empty are no link; indefinite is.
    return !XkReal::IsZeroLike(entry) && !XkReal::IsEmptyCoded(entry);
}

void CollectSubordinates::Collect(int32_t first)
{
    struct Frame
    {
        int32_t position;
        int32_t next; // the next column to look at, downwards
        bool hasSubordinate;
    };
    std::vector<Frame> path;
    // Enters a position: a position on the path closes a cycle there, a
    // finished one is left alone.
    const auto enter = [this, &path](int32_t p) {
        uint8_t& mark = m_Marks[size_t(p)];
        if (mark == 1) {
            mark = 2;
            return;
        }
        if (mark != 0)
            return;
        mark = 1;
        path.push_back(Frame { p, int32_t(m_Count) - 1, false });
    };
    enter(first);
    while (!path.empty()) {
        Frame& frame = path.back();
        while (frame.next >= 0 && !Link(uint32_t(frame.position), uint32_t(frame.next)))
            --frame.next;
        if (frame.next >= 0) {
            const int32_t subordinate = frame.next--;
            frame.hasSubordinate = true;
            enter(subordinate);
            continue;
        }
        const int32_t p = frame.position;
        const bool hasSubordinate = frame.hasSubordinate;
        path.pop_back();
        uint8_t& mark = m_Marks[size_t(p)];
        ++mark;
        if (mark == 2) {
            if (hasSubordinate)
                m_Finished.push_back(p);
        } else {
            m_Circular.push_back(p);
        }
    }
}

QString CollectSubordinates::CirularMessage(const XkType& keys, const XkLocaleInfo& language) const
{
    QList<QString> names;
    for (const int32_t p : m_Circular)
        names.append(keys[unsigned(p)].Text(
            language, XkNameFormat::DisplayNameFormat(), language.NumberTemplate(), nullptr));
    return XkSeparatedList(names);
}

// ---- Compile --------------------------------------------------------------------------------
XkFunction::Parameter SupervisorsFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    parameters[1].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter SupervisorsFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& span = parameters[0];
    Parameter& workers = parameters[1];
    if (span->Value()->DimensionCount() != 2)
        ThrowSquareMatrixExpected(span->Location);
    workers->VerifyNonpointRealVector();
    const XkDimensions spanDimensions = span->Value()->Dimensions();
    const XkDimension& positions = spanDimensions->At(0);
    if (!positions.HasSameElements(spanDimensions->At(1), false))
        ThrowDimensionMismatch(span->Location);
    if (!workers->Value()->Dimensions()->At(0).HasSameElements(positions, false))
        ThrowDimensionMismatch(workers->Location);
    // The computation reads span as n x n and workers as n: stored sizes
    // that differ (sparse dimensions with other keys in use) are refused.
    const int n = int(workers->Value()->CompactElementCount());
    if (positions.CompactElementCount() != n || spanDimensions->At(1).CompactElementCount() != n
        || int64_t(span->Value()->CompactElementCount()) != int64_t(n) * n)
        ThrowDimensionMismatch(span->Location);
    span->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), true, true, true);

    const XkValue& spans = span->Value();
    const XkValue& workerValues = workers->Value();
    const XkValue result = workerValues->Type().CreateValue(XkDimensions(QVector<XkDimension> { positions }));
    const CollectSubordinates computed(static_cast<double*>(result->AddressCompact()),
        static_cast<const double*>(spans->AddressCompact()), static_cast<const double*>(workerValues->AddressCompact()),
        uint32_t(n));
    if (span->IsConstant() && !computed.CircularPositions().empty()) {
        const XkLocaleInfo* language = SupervisorsLanguage(definition.Model());
        const QString names = language ? computed.CirularMessage(positions.UsedKeysAsType(), *language) : QString();
        throw XkCompilerException(XkCompilerTr(c_Circularity).arg(names), span->Location, false, false);
    }
    const bool constant = span->IsConstant() && workers->IsConstant();
    if (constant)
        return Parameter(location, result);
    XkPtr<OpCodes> code(new OpCodes);
    *code += span->Code();
    *code += workers->Code();
    *code += &XkSupervisors::SupervisorsOp;
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    Parameter node = RuntimeResult(location, result, code, parameters);
    node->PropertyBits |= Parameter::RParameter::FreshValue;
    return node;
}

} // namespace XkModFun

namespace XkSupervisors {

int32_t SupervisorsOp(XkFunction::RuntimeContext& context)
{
    auto* owned = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8);
    const double* workers = XkPopElements<double>(context);
    const double* span = XkPopElements<double>(context);
    XkValue::RValue& result = *owned->Value();
    const XkModFun::CollectSubordinates computed(static_cast<double*>(result.AddressCompact()), span, workers,
        uint32_t(result.CompactElementCount()));
    XkDefinition* definition = context.definition;
    if (!computed.CircularPositions().empty() && definition && !definition->TestFlag(XkDefinition::c_HasRuntimeRecord)) {
        const XkLocaleInfo* language = SupervisorsLanguage(context.model);
        const XkType& keys = result.Dimensions()->At(0).UsedKeysAsType();
        const QString names = language ? computed.CirularMessage(keys, *language) : QString();
        definition->AddRuntimeWarningErrorInfo(XkCompilerTr(c_Circularity).arg(names), context.step);
    }
    XkPushElements(context, owned->Elements());
    return c_EntrySize;
}

} // namespace XkSupervisors
