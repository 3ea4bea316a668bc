// The compile steps and operations of frequency and of the events.
//
// Entries (offsets in bytes; an owned object takes 16):
//   FrequencyOp       0 op, 8 int32 bin count m, 12 owned result (m + 1
//                     integers), 28 int32 data count N           32 bytes
//   FrequencyTypeOp   0 op, 8 owned class type, 24 owned result, 40 int32
//                     data count N                               44 bytes
//   SumEventsOp,      0 op, 8 owned result, 24 int32 event count  28 bytes
//   CountEventsOp
#include "kernel/functions/statistics/XkFrequencyFunctions.h"

#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/functions/statistics/XkOrderStatistics.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>
#include <type_traits>
#include <vector>

using namespace XkMathCompile;

namespace {

using EventsContext = XkFunction::RuntimeContext;
using EventsCodes = XkFunction::OpCodes;

constexpr int32_t c_FrequencyEntry = 32;
constexpr int32_t c_FrequencyTypeEntry = 44;
constexpr int32_t c_EventsEntry = 28;
// The compiler's property bit that a frequency over the classes of a type
// carries.
constexpr uint32_t c_FrequencyTypeBit = 0x4000;
// A call has at most 21 arguments: the values and 20 keys.
constexpr int c_MaxKeys = 20;

enum EventsId
{
    FrequencyId = XkModFun::FrequencyFun::c_Id,
    SumEventsId = XkModFun::SumEventsFun::c_Id,
    CountEventsId = XkModFun::CountEventsFun::c_Id,
};

template <class Kind> using EventsStored = typename XkStatisticStored<Kind>::Type;

// ---- Frequency ---------------------------------------------------------------------------------

template <class Kind> XkCArr<EventsStored<Kind>> EventsView(const void* elements, int32_t n)
{
    if (!elements || n <= 0)
        return {};
    return { static_cast<const EventsStored<Kind>*>(elements), uint32_t(n) };
}

// Counts the data into the owned result; the cells of empty bins beyond
// the counted ones become empty, so no count of an earlier run stays.
template <class Kind> int32_t FrequencyOp(EventsContext& context)
{
    const int32_t m = context.Operand<int32_t>(8);
    XkValue::RValue& result = *context.Owned<EventsCodes::OwnedValueObject>(12)->Value();
    const int32_t n = context.Operand<int32_t>(28);
    const void* bins = XkPopElements<char>(context);
    const void* data = XkPopElements<char>(context);
    int* counts = static_cast<int*>(result.AddressCompact());
    const int total = result.CompactElementCount();
    Q_ASSERT(total == m + 1);
    const uint32_t used = XkFrequency<Kind>(EventsView<Kind>(data, n), EventsView<Kind>(bins, m), counts);
    std::fill(counts + std::min<int64_t>(used + 1, total), counts + total, XkElementCode::Empty);
    XkPushElements(context, counts);
    return c_FrequencyEntry;
}

// The points of a type as bins: its value at every point ordinal.
template <class Kind> std::vector<EventsStored<Kind>> TypePoints(const XkType& type)
{
    std::vector<EventsStored<Kind>> points(size_t(std::max(type.PointCardinality(), 0)));
    for (size_t i = 0; i < points.size(); ++i) {
        Kind point;
        type.ValueAt(int(i), point);
        if constexpr (std::is_same_v<Kind, XkReal>)
            points[i] = double(point);
        else if constexpr (std::is_same_v<Kind, QString>)
            points[i] = point;
        else
            points[i] = int(point);
    }
    return points;
}

// Counts into p + 1 cells over the p points of the class type and keeps
// cells 1 to k: result element i counts the data from point i up to the
// next point (from the last point on, for a type of points).
template <class Kind> int32_t FrequencyTypeOp(EventsContext& context)
{
    const XkType& type = context.Owned<EventsCodes::OwnedTypeObject>(8)->Type();
    XkValue::RValue& result = *context.Owned<EventsCodes::OwnedValueObject>(24)->Value();
    const int32_t n = context.Operand<int32_t>(40);
    const void* data = XkPopElements<char>(context);
    const std::vector<EventsStored<Kind>> points = TypePoints<Kind>(type);
    // Cells past the counted bins (a point without a value) read empty.
    std::vector<int> cells(points.size() + 1, XkElementCode::Empty);
    XkFrequency<Kind>(EventsView<Kind>(data, n),
        XkCArr<EventsStored<Kind>> { points.data(), uint32_t(points.size()) }, cells.data());
    int* counts = static_cast<int*>(result.AddressCompact());
    const int total = result.CompactElementCount();
    for (int i = 0; i < total; ++i)
        counts[i] = size_t(i) + 1 < cells.size() ? cells[size_t(i) + 1] : XkElementCode::Empty;
    XkPushElements(context, counts);
    return c_FrequencyTypeEntry;
}

// ---- Events ------------------------------------------------------------------------------------

// Adds value j (Count: the integer 1) onto the cell that the keys of event
// j select, for the n events; keys[k] is the storage of the k-th key
// vector, read through one element of its dimension's type. An event
// whose keys select no cell is left out.
template <class Kind, bool Count>
void PileEvents(XkValue::RValue& result, const EventsStored<Kind>* values, const char* const* keys, int32_t n)
{
    result.WipeGently();
    const XkDimensions dimensions = result.Dimensions();
    const int count = dimensions->Count();
    XkValueElements tuple = XkKeyTuple::Sized(count);
    XkValue::RElement* elements[c_MaxKeys] = {};
    const char* cursors[c_MaxKeys] = {};
    int sizes[c_MaxKeys] = {};
    for (int k = 0; k < count; ++k) {
        const XkValueElement element = dimensions->At(k).Type().CreateEmptyElement();
        XkKeyTuple::Put(tuple, k, element);
        // A new element that only this tuple holds: loading it with each
        // event's key changes no one else's.
        elements[k] = const_cast<XkValue::RElement*>(element.Get());
        cursors[k] = keys[k];
        sizes[k] = elements[k]->Size();
        if (!cursors[k])
            return;
    }
    if (!Count && !values)
        return;
    for (int32_t j = 0; j < n; ++j) {
        for (int k = 0; k < count; ++k) {
            elements[k]->AssignData(cursors[k]);
            cursors[k] += sizes[k];
        }
        const int offset = dimensions->OffsetLowerBound(tuple);
        if (offset < 0)
            continue;
        if constexpr (Count)
            result.PileElement(unsigned(offset), XkInteger(1));
        else
            result.PileElement(unsigned(offset), Kind(values[j]));
    }
}

// Pops the keys' addresses (the last key first), then the values' unless
// Count; fills the owned result and pushes its storage.
template <class Kind, bool Count> int32_t EventsOp(EventsContext& context)
{
    XkValue::RValue& result = *context.Owned<EventsCodes::OwnedValueObject>(8)->Value();
    const int32_t n = context.Operand<int32_t>(24);
    const int count = std::min(result.DimensionCount(), c_MaxKeys);
    const char* keys[c_MaxKeys] = {};
    for (int k = count - 1; k >= 0; --k)
        keys[k] = XkPopElements<char>(context);
    const EventsStored<Kind>* values = Count ? nullptr : XkPopElements<EventsStored<Kind>>(context);
    PileEvents<Kind, Count>(result, values, keys, n);
    XkPushElements(context, result.AddressCompact());
    return c_EventsEntry;
}

template <class Kind> XkFunction::Operation FrequencyOf(bool typed)
{
    return typed ? &FrequencyTypeOp<Kind> : &FrequencyOp<Kind>;
}

// The operation of a family (typed: bins from a type); null for the kinds
// frequency does not count.
XkFunction::Operation FrequencyOperation(int family, bool typed)
{
    switch (family) {
    case IntegerFamily:
        return FrequencyOf<XkInteger>(typed);
    case RealFamily:
        return FrequencyOf<XkReal>(typed);
    case EnumerationFamily:
        return FrequencyOf<XkEnumeration>(typed);
    case StringFamily:
        return FrequencyOf<QString>(typed);
    case ErrorFamily:
        return FrequencyOf<XkError>(typed);
    default:
        return nullptr;
    }
}

struct EventsHelp
{
    int id;
    int topic;
};
constexpr EventsHelp c_EventsHelp[] = { { FrequencyId, 10390 }, { SumEventsId, 10551 }, { CountEventsId, 10552 } };

bool IsTypeLike(const XkFunction::Parameter& p)
{
    using Node = XkFunction::Parameter::RParameter;
    return p->Kind == Node::KindNamedType || p->Kind == Node::KindType || p->Kind == Node::KindNamedObject;
}

// The key vectors of an events call: each a vector over the same elements
// as the first vector (and as many stored ones), of a countable type; its
// type becomes one dimension of the result.
XkDimensions KeyDimensions(XkFunction::Parameters& parameters, int first, const XkDimension& events, int32_t n)
{
    QVector<XkDimension> dimensions;
    for (qsizetype i = first; i < parameters.size(); ++i) {
        XkFunction::Parameter& key = parameters[i];
        const XkValue& vector = key->Value();
        if (vector->DimensionCount() != 1)
            ThrowVectorExpected(key->Location);
        if (!vector->Dimension(0)->HasSameElements(events, false) || vector->CompactElementCount() != n)
            ThrowDimensionMismatch(key->Location);
        const XkType& type = vector->Type();
        if (!type.Countable())
            throw XkCompilerException(XkCompilerTr("Value type must be countable"), key->Location);
        dimensions.append(XkDimension(type));
    }
    return XkDimensions(dimensions);
}

} // namespace

// ---- Summing at compile time -------------------------------------------------------------------

template <class T> void SumEvents(XkValue& result, const XkValue& values, const QVector<XkValue>& coordinates)
{
    const int32_t n = values.IsNull() ? 0 : values->CompactElementCount();
    const char* keys[c_MaxKeys] = {};
    for (int k = 0; k < std::min(int(coordinates.size()), c_MaxKeys); ++k) {
        keys[k] = n > 0 && !coordinates[k].IsNull() && coordinates[k]->CompactElementCount() >= n
            ? static_cast<const char*>(coordinates[k]->AddressCompact())
            : nullptr;
    }
    const auto* stored = n > 0 ? static_cast<const EventsStored<T>*>(values->AddressCompact()) : nullptr;
    PileEvents<T, false>(*result, stored, keys, n);
}

template void SumEvents<XkReal>(XkValue&, const XkValue&, const QVector<XkValue>&);
template void SumEvents<XkInteger>(XkValue&, const XkValue&, const QVector<XkValue>&);

// ---- Compile -----------------------------------------------------------------------------------

unsigned XkModFun::EventsFun_Helper::MinParCount() const
{
    const int id = FunctionIdentifier();
    return id == CountEventsId ? 1 : 2;
}

unsigned XkModFun::EventsFun_Helper::MaxParCount() const
{
    const int id = FunctionIdentifier();
    return id == FrequencyId ? 2 : id == SumEventsId ? 21 : 20;
}

int XkModFun::EventsFun_Helper::HelpID() const
{
    for (const EventsHelp& help : c_EventsHelp) {
        if (help.id == FunctionIdentifier())
            return help.topic;
    }
    return -1;
}

XkFunction::Parameter XkModFun::EventsFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        Parameter& p = parameters[i];
        if (FunctionIdentifier() == FrequencyId && i == 1) {
            // Bins named by a type or an object stay as they are.
            ExpressionDimensions nested(dims, true);
            p.CompileIfNode(nested, definition);
            if (IsTypeLike(p))
                continue;
        }
        p.CompileArray(dims, definition, true);
    }
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::EventsFun_Helper::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    if (FunctionIdentifier() == FrequencyId)
        return CompileFrequency(definition, location, parameters);
    return CompileEvents(definition, location, parameters);
}

XkFunction::Parameter XkModFun::EventsFun_Helper::CompileFrequency(
    XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const
{
    Parameter& data = parameters[0];
    Parameter& bins = parameters[1];
    data->VerifyArrayValue(false);
    const XkSourceLocation span = ArithSpan(location, bins);
    XkPtr<OpCodes> code(new OpCodes);
    XkValue result;

    if (IsTypeLike(bins)) {
        // ---- Classes of a type ----
        const XkType* classes = nullptr;
        if (bins->Kind == Parameter::RParameter::KindNamedObject) {
            classes = bins->Referent ? bins->Referent->ListSubrangeTypePtr() : nullptr;
            if (!classes)
                throw XkCompilerException(XkCompilerTr("Type or array expected"), bins->Location);
        } else {
            bins->LoadType();
            classes = bins->ReferentType.Get();
        }
        if (!classes)
            ThrowTypeExpected(bins->Location);
        const XkConstPtr<XkType> keep(classes);
        const Operation operation = FrequencyOperation(classes->Family(), true);
        if (!operation)
            ThrowArgumentTypeUnsupported(data->Location, *this, classes->Family(), &definition.Owner());
        data->HarmonizeAndVerifyCompatible(definition, *classes, false, false, true);
        const int32_t n = int32_t(data->ConstValue->CompactElementCount());
        result = XkIntegerType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*classes) }));
        *code += data->Code();
        *code += operation;
        *code += new OpCodes::OwnedTypeObject(*classes);
        *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
        *code += n;
        Parameter node = RuntimeResult(span, result, code, parameters);
        node->PropertyBits |= c_FrequencyTypeBit;
        return node;
    }

    // ---- Bins of an array, both read as one kind ----
    bins->VerifyArrayValue(false);
    if (ArithFamily(data) == IntegerFamily && ArithFamily(bins) == RealFamily)
        data->PromoteToRealArray();
    const XkConstPtr<XkType> kind(&data->ConstValue->Type());
    const Operation operation = FrequencyOperation(kind->Family(), false);
    if (!operation)
        ThrowArgumentTypeUnsupported(data->Location, *this, kind->Family(), &definition.Owner());
    bins->HarmonizeAndVerifyCompatible(definition, *kind, false, false, true);
    const int32_t n = int32_t(data->ConstValue->CompactElementCount());
    const int32_t m = int32_t(bins->ConstValue->CompactElementCount());
    const XkConstPtr<XkType> cells = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(m + 1));
    result = XkIntegerType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*cells) }));
    *code += data->Code();
    *code += bins->Code();
    *code += operation;
    *code += m;
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += n;
    return RuntimeResult(span, result, code, parameters);
}

XkFunction::Parameter XkModFun::EventsFun_Helper::CompileEvents(
    XkDefinition&, const XkSourceLocation& location, Parameters& parameters) const
{
    const bool count = FunctionIdentifier() == CountEventsId;
    Parameter& first = parameters[0];
    const XkValue& events = first->Value();
    if (events->DimensionCount() != 1)
        ThrowVectorExpected(first->Location);
    const int32_t n = int32_t(events->CompactElementCount());
    const XkDimensions dimensions = KeyDimensions(parameters, count ? 0 : 1, *events->Dimension(0), n);
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    XkPtr<OpCodes> code(new OpCodes);
    for (const Parameter& p : parameters)
        *code += p->Code();

    if (count) {
        const XkValue result = XkIntegerType::NativeBase()->CreateValue(dimensions);
        *code += &EventsOp<XkInteger, true>;
        *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
        *code += n;
        return RuntimeResult(span, result, code, parameters);
    }

    const XkType& valuesType = events->Type();
    Operation operation = nullptr;
    switch (valuesType.Family()) {
    case IntegerFamily:
        operation = &EventsOp<XkInteger, false>;
        break;
    case RealFamily:
        if (!valuesType.Unit().IsNull() && valuesType.Unit()->IsPoint())
            ThrowNormalUnitArrayExpected(first->Location);
        operation = &EventsOp<XkReal, false>;
        break;
    default:
        ThrowRealOrIntegerExpected(first->Location);
    }
    const XkConstPtr<XkType> type = valuesType.WithTrimmedUnit();
    XkValue result = type->CreateValue(dimensions);
    QVector<XkValue> keys;
    for (qsizetype i = 1; i < parameters.size(); ++i)
        keys.append(parameters[i]->ConstValue);
    if (valuesType.Family() == IntegerFamily)
        SumEvents<XkInteger>(result, events, keys);
    else
        SumEvents<XkReal>(result, events, keys);
    if (parameters.Constant())
        return Parameter(location, result);
    *code += operation;
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += n;
    return RuntimeResult(span, result, code, parameters);
}

void XkFrequencyOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (int family : { IntegerFamily, RealFamily, EnumerationFamily, StringFamily, ErrorFamily }) {
        Code::RegisterEntrySize(FrequencyOperation(family, false), c_FrequencyEntry);
        Code::RegisterEntrySize(FrequencyOperation(family, true), c_FrequencyTypeEntry);
    }
    for (XkFunction::Operation op : { &EventsOp<XkInteger, true>, &EventsOp<XkInteger, false>, &EventsOp<XkReal, false> })
        Code::RegisterEntrySize(op, c_EventsEntry);
}
