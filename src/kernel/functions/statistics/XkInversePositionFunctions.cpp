// invfirst, invlast, invend and invpeak: compile steps and operations.
#include "kernel/functions/statistics/XkInversePositionFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <algorithm>
#include <cmath>

namespace XkInversePosition {

namespace {
using InvContext = XkFunction::RuntimeContext;

enum class InvScan
{
    First,
    Last,
    End,
};

bool InvSet(const XkReal& x)
{
    const double native = double(x);
    return !XkReal::IsEmptyCoded(native) && !XkReal::IsZeroLike(native);
}
bool InvSet(const XkInteger& n)
{
    return int(n) != 0 && int(n) != XkElementCode::Empty;
}
bool InvSet(const XkEnumeration& e)
{
    return int(e) != XkElementCode::Empty;
}
bool InvSet(const XkLogical& b)
{
    return int(b) != XkElementCode::Empty;
}
bool InvSet(const QString& text)
{
    return !text.isEmpty();
}

template <class T> int InvFirstSet(const T* elements, int count)
{
    for (int i = 0; i < count; ++i) {
        if (InvSet(elements[i]))
            return i;
    }
    return -1;
}

template <class T> int InvLastSet(const T* elements, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        if (InvSet(elements[i]))
            return i;
    }
    return -1;
}

template <InvScan Scan, class T, class U> int32_t InvPositionOp(InvContext& context)
{
    const XkType& positions = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const T* elements = XkPopElements<T>(context);
    U result = XkElementStack<U>::Empty();
    if (elements) {
        const int count = std::max(positions.Cardinality(), 0);
        const int at = Scan == InvScan::First ? InvFirstSet(elements, count) : InvLastSet(elements, count);
        if (at >= 0) {
            if (Scan == InvScan::End && positions.IsInterval())
                positions.EndValueAt(at, result);
            else
                positions.ValueAt(at, result);
        }
    }
    XkElementStack<U>::Push(context, result);
    return c_EntrySize;
}

// pick(U()) for the position kind of a family; null for the error and mixed
// families.
template <class Pick> XkFunction::Operation InvByFamily(int family, Pick pick)
{
    switch (family) {
    case IntegerFamily:
        return pick(XkInteger());
    case RealFamily:
        return pick(XkReal());
    case StringFamily:
        return pick(QString());
    case LogicalFamily:
        return pick(XkLogical());
    case EnumerationFamily:
        return pick(XkEnumeration());
    default:
        return nullptr;
    }
}

template <InvScan Scan> XkFunction::Operation InvOperation(int elementFamily, int indexFamily)
{
    return InvByFamily(elementFamily, [indexFamily](auto element) {
        using T = decltype(element);
        return InvByFamily(indexFamily, [](auto position) -> XkFunction::Operation {
            using U = decltype(position);
            if constexpr (Scan == InvScan::First)
                return &InvFirstOp<T, U>;
            else if constexpr (Scan == InvScan::Last)
                return &InvLastOp<T, U>;
            else
                return &InvEndOp<T, U>;
        });
    });
}

XkFunction::Operation InvPeakOperation(int elementFamily, int indexFamily)
{
    if (elementFamily != IntegerFamily && elementFamily != RealFamily)
        return nullptr;
    if (indexFamily != IntegerFamily && indexFamily != RealFamily && indexFamily != EnumerationFamily)
        return nullptr;
    return InvByFamily(elementFamily, [indexFamily](auto element) {
        using T = decltype(element);
        return InvByFamily(indexFamily, [](auto position) -> XkFunction::Operation {
            using U = decltype(position);
            if constexpr ((std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger>)
                && (std::is_same_v<U, XkInteger> || std::is_same_v<U, XkReal> || std::is_same_v<U, XkEnumeration>))
                return &InvPeakOp<T, U>;
            else
                return nullptr;
        });
    });
}
} // namespace

template <class T, class U> int32_t InvFirstOp(XkFunction::RuntimeContext& context)
{
    return InvPositionOp<InvScan::First, T, U>(context);
}

template <class T, class U> int32_t InvLastOp(XkFunction::RuntimeContext& context)
{
    return InvPositionOp<InvScan::Last, T, U>(context);
}

template <class T, class U> int32_t InvEndOp(XkFunction::RuntimeContext& context)
{
    return InvPositionOp<InvScan::End, T, U>(context);
}

template <class T, class U> int32_t InvPeakOp(XkFunction::RuntimeContext& context)
{
    const XkType& positions = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const T* elements = XkPopElements<T>(context);
    const XkReal peak = elements ? XkModFun::InvPeakFun::ComputePos<T, U>(elements, positions) : XkReal::Empty;
    if constexpr (std::is_same_v<U, XkReal>)
        context.realStack.Push(peak);
    else if constexpr (std::is_same_v<U, XkInteger>)
        XkElementStack<XkInteger>::Push(context, XkInteger(peak));
    else
        XkElementStack<XkEnumeration>::Push(context, XkEnumeration::CastFromReal(peak));
    return c_EntrySize;
}

void RegisterEntries()
{
    for (int element = ErrorFamily; element <= EnumerationFamily; ++element) {
        for (int index = ErrorFamily; index <= EnumerationFamily; ++index) {
            for (const XkFunction::Operation operation : { InvOperation<InvScan::First>(element, index),
                     InvOperation<InvScan::Last>(element, index), InvOperation<InvScan::End>(element, index),
                     InvPeakOperation(element, index) }) {
                if (operation)
                    XkFunction::OpCodes::RegisterEntrySize(operation, c_EntrySize);
            }
        }
    }
}

} // namespace XkInversePosition

namespace XkModFun {

namespace {
using InvNode = XkFunction::Parameter::RParameter;

// The argument's position type: the keys of its one dimension. An array of
// more dimensions is refused: its positions along the first dimension are
// no run of its stored elements. The operations read one stored element per
// position.
XkConstPtr<XkType> InvPositionType(XkFunction::Parameter& argument)
{
    argument->VerifyArrayValue(true);
    const XkValue& array = argument->Value();
    if (array->DimensionCount() != 1)
        ThrowVectorExpected(argument->Location);
    XkConstPtr<XkType> positions(&array->Dimensions()->At(0).UsedKeysAsType());
    if (int(array->CompactElementCount()) != std::max(positions->Cardinality(), 0))
        ThrowDimensionMismatch(argument->Location);
    return positions;
}

// The real arithmetic of the peak: an empty term of a sum or difference is
// absent, a product with an empty factor is empty, a quotient divides by an
// empty divisor as by 0, and every invalid operation gives indefinite.
XkReal InvProduct(const XkReal& a, const XkReal& b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::Empty;
    const double product = double(a) * double(b);
    return XkReal::IsNaN(product) ? XkReal::Indefinite : XkReal(product);
}

XkReal InvQuotient(const XkReal& a, const XkReal& b)
{
    return XkReal::DivZ(a, b, XkReal::Default, XkReal(0.0));
}

// a - b as a real: reals by the real difference, integer and list positions
// by the integer difference of their codes.
XkReal InvDifference(const XkReal& a, const XkReal& b)
{
    XkReal difference = a;
    difference -= b;
    return difference;
}
XkReal InvDifference(const XkInteger& a, const XkInteger& b)
{
    return XkReal(XkInteger::Sub(a, b));
}
XkReal InvDifference(const XkEnumeration& a, const XkEnumeration& b)
{
    return XkReal(XkInteger::Sub(int(a), int(b)));
}

XkReal InvAsReal(const XkReal& x)
{
    return x;
}
XkReal InvAsReal(const XkInteger& n)
{
    return XkReal(n);
}
XkReal InvAsReal(const XkEnumeration& e)
{
    return XkReal(XkInteger(int(e)));
}

// The sum of the weights in their own kind's arithmetic.
void InvAccumulate(XkReal& sum, const XkReal& weight)
{
    sum += weight;
}
void InvAccumulate(XkInteger& sum, const XkInteger& weight)
{
    sum = XkInteger::Add(sum, weight);
}

// The peak of the compile-time elements for positions of the family.
template <class T> XkReal InvPeakOf(const void* elements, int indexFamily, const XkType& positions)
{
    const T* weights = static_cast<const T*>(elements);
    switch (indexFamily) {
    case IntegerFamily:
        return InvPeakFun::ComputePos<T, XkInteger>(weights, positions);
    case RealFamily:
        return InvPeakFun::ComputePos<T, XkReal>(weights, positions);
    default:
        return InvPeakFun::ComputePos<T, XkEnumeration>(weights, positions);
    }
}

// Half away from zero.
double InvRoundOffset(double offset)
{
    return offset >= 0 ? std::floor(offset + 0.5) : std::ceil(offset - 0.5);
}
} // namespace

template <class T, class U> XkReal InvPeakFun::ComputePos(const T* elements, const XkType& positions)
{
    using namespace XkInversePosition;
    const int count = std::max(positions.Cardinality(), 0);
    const int firstSet = InvFirstSet(elements, count);
    if (firstSet < 0)
        return XkReal::Empty;
    const int lastSet = InvLastSet(elements, count);
    const bool interval = positions.IsInterval();
    U first;
    U last;
    positions.ValueAt(firstSet, first);
    if (interval)
        positions.EndValueAt(lastSet, last);
    else
        positions.ValueAt(lastSet, last);
    const XkReal span = InvDifference(last, first);

    // The weighted mean position as a fraction of the span.
    T sum = XkElementStack<T>::Empty();
    XkReal moment = XkReal::Empty;
    for (int k = firstSet; k <= lastSet; ++k) {
        const T& weight = elements[k];
        if (!InvSet(weight))
            continue;
        U position;
        if (interval)
            positions.MidValueAt(k, position);
        else
            positions.ValueAt(k, position);
        InvAccumulate(sum, weight);
        moment += InvProduct(InvQuotient(InvDifference(position, first), span), InvAsReal(weight));
    }
    const XkReal centre = InvQuotient(moment, InvAsReal(sum));

    // The triangle over [first, last] with that centre of mass peaks at
    // first + span * (3 * centre - 1).
    XkReal share = InvProduct(XkReal(3.0), centre);
    share -= XkReal(1.0);
    const XkReal offset = InvProduct(span, share);
    XkReal peak;
    if constexpr (std::is_same_v<U, XkEnumeration>) {
        const XkInteger steps { XkReal(InvRoundOffset(double(offset))) };
        peak = XkReal(XkInteger::Add(int(first), steps));
    } else {
        peak = InvAsReal(first);
        peak += offset;
    }
    const XkReal from = InvAsReal(first);
    const XkReal to = InvAsReal(last);
    if (int(XkReal::IsLt(peak, from)) == int(XkLogical::True))
        return from;
    if (int(XkReal::IsLt(to, peak)) == int(XkLogical::True))
        return to;
    return peak;
}

template XkReal InvPeakFun::ComputePos<XkReal, XkInteger>(const XkReal*, const XkType&);
template XkReal InvPeakFun::ComputePos<XkReal, XkReal>(const XkReal*, const XkType&);
template XkReal InvPeakFun::ComputePos<XkReal, XkEnumeration>(const XkReal*, const XkType&);
template XkReal InvPeakFun::ComputePos<XkInteger, XkInteger>(const XkInteger*, const XkType&);
template XkReal InvPeakFun::ComputePos<XkInteger, XkReal>(const XkInteger*, const XkType&);
template XkReal InvPeakFun::ComputePos<XkInteger, XkEnumeration>(const XkInteger*, const XkType&);

XkFunction::Parameter InvPositionFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter InvPositionFun_Helper::PositionResult(const XkSourceLocation& location, const XkValue& value,
    Operation operation, const XkType& positions, const Parameters& parameters)
{
    const Parameter& argument = parameters[0];
    if (argument->IsConstant())
        return FoldedResult(location, value, parameters);
    XkPtr<OpCodes> code(new OpCodes);
    *code += argument->Code();
    *code += operation;
    *code += new OpCodes::OwnedTypeObject(positions);
    return RuntimeResult(location, value, code, parameters);
}

XkFunction::Parameter Helper_InvFirstLastFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    Parameter& argument = parameters[0];
    const XkConstPtr<XkType> positions = InvPositionType(argument);
    const int family = FamilyOf(argument);
    const int count = std::max(positions->Cardinality(), 0);
    const void* elements = argument->Value()->AddressCompact();
    int ordinal = -1;
    switch (family) {
    case RealFamily:
        ordinal = ComputePos(static_cast<const XkReal*>(elements), count);
        break;
    case IntegerFamily:
        ordinal = ComputePos(static_cast<const XkInteger*>(elements), count);
        break;
    case LogicalFamily:
        ordinal = ComputePos(static_cast<const XkLogical*>(elements), count);
        break;
    case EnumerationFamily:
        ordinal = ComputePos(static_cast<const XkEnumeration*>(elements), count);
        break;
    default:
        ThrowArgumentTypeUnsupported(argument->Location, *this, family, &definition.Owner());
    }
    const Operation operation = FirstLastOp(family, positions->Family());
    if (!operation)
        ThrowCompilerMessage(location, "Dimension type not supported.");
    return PositionResult(location, ValueAtOrdinal(*positions, ordinal), operation, *positions, parameters);
}

template <class T> int Helper_InvFirstLastFun::Scan(const T* elements, int count) const
{
    return FunctionIdentifier() == InvFirstFun::c_Id ? XkInversePosition::InvFirstSet(elements, count)
                                                     : XkInversePosition::InvLastSet(elements, count);
}

int Helper_InvFirstLastFun::ComputePos(const XkReal* elements, int count) const
{
    return Scan(elements, count);
}
int Helper_InvFirstLastFun::ComputePos(const XkInteger* elements, int count) const
{
    return Scan(elements, count);
}
int Helper_InvFirstLastFun::ComputePos(const XkEnumeration* elements, int count) const
{
    return Scan(elements, count);
}
int Helper_InvFirstLastFun::ComputePos(const QString* elements, int count) const
{
    return Scan(elements, count);
}
int Helper_InvFirstLastFun::ComputePos(const XkLogical* elements, int count) const
{
    return Scan(elements, count);
}

XkValue Helper_InvFirstLastFun::ValueAtOrdinal(const XkType& positions, int ordinal) const
{
    return ordinal < 0 ? positions.CreateValue() : positions[unsigned(ordinal)];
}

XkFunction::Operation InvFirstFun::FirstLastOp(int elementFamily, int indexFamily) const
{
    return XkInversePosition::InvOperation<XkInversePosition::InvScan::First>(elementFamily, indexFamily);
}

XkFunction::Operation InvLastFun::FirstLastOp(int elementFamily, int indexFamily) const
{
    return XkInversePosition::InvOperation<XkInversePosition::InvScan::Last>(elementFamily, indexFamily);
}

XkFunction::Operation InvEndFun::FirstLastOp(int elementFamily, int indexFamily) const
{
    return XkInversePosition::InvOperation<XkInversePosition::InvScan::End>(elementFamily, indexFamily);
}

XkValue InvEndFun::ValueAtOrdinal(const XkType& positions, int ordinal) const
{
    if (ordinal >= 0 && positions.IsInterval())
        return positions.EndValueAt(ordinal);
    return Helper_InvFirstLastFun::ValueAtOrdinal(positions, ordinal);
}

XkFunction::Parameter InvPeakFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    Parameter& argument = parameters[0];
    const XkConstPtr<XkType> positions = InvPositionType(argument);
    const int family = FamilyOf(argument);
    if (family != IntegerFamily && family != RealFamily)
        ThrowArgumentTypeUnsupported(argument->Location, *this, family, &definition.Owner());
    const int indexFamily = positions->Family();
    const Operation operation = XkInversePosition::InvPeakOperation(family, indexFamily);
    if (!operation)
        ThrowCompilerMessage(location, "Dimension type not supported.");
    if (indexFamily == RealFamily)
        argument->VerifyNormalUnit();
    const void* elements = argument->Value()->AddressCompact();
    const XkReal peak = family == RealFamily ? InvPeakOf<XkReal>(elements, indexFamily, *positions)
                                             : InvPeakOf<XkInteger>(elements, indexFamily, *positions);
    return PositionResult(location, positions->CreateValueFromReal(peak), operation, *positions, parameters);
}

} // namespace XkModFun
