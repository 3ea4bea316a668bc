// The compile of a flow's element definitions: the rate of a plain flow for
// every element of its stock, or the scalar rate of one braced element for
// the block of flow elements it covers. The code goes into the flow's chunk
// set, from which the integrator computes the rates that it then adds to the
// stock or drains from it.
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkCompileFailureRecording.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <functional>
#include <new>

namespace {

using FlowCompileNode = XkFunction::Parameter::RParameter;
using FlowCompileElement = XkVariableDefinition::FlowElementDefinition;
using FlowCompileFlow = XkVariableDefinition::FlowDefinition;

// Parameter bits that make an expression other than a constant.
constexpr uint32_t c_FlowCompileNotConstant = 0x1FFF;
// The rate reads a stock with continuous flows: it is computed again in
// every Runge-Kutta sub-phase unless the flow integrates linearly.
constexpr uint32_t c_FlowCompileSubPhase = 0x400;
// The result gets storage of its own in the flow's value.
constexpr uint32_t c_FlowCompileOwnStorage = 0x40000;
// The chunk bits whose change is a property change of the stock.
constexpr uint32_t c_FlowCompilePropertyMask = 0xBBFFF;
// The error category of a note: neither a compile error nor a warning.
constexpr quint32 c_FlowCompileNote = 0x10000;

QString FlowCompileText(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

[[noreturn]] void FlowCompileRaise(const char* text, const XkSourceLocation& location)
{
    throw XkCompilerException(FlowCompileText(text), location);
}

XkSourceLocation FlowCompileWhole(const XkDefinition& definition)
{
    const XkTokens& tokens = definition.GetTokens();
    return tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(tokens.List());
}

// The stock's dimensions as its flows see them: without the time dimension
// of an explicit history.
XkDimensions FlowCompileStockDimensions(const XkVariableDefinition& level)
{
    const XkDimensions& reduced = level.DimensionPart().DimensionsWithoutTime();
    return reduced.IsEmpty() ? level.DimensionPart().ValueDimensions() : reduced;
}

void* FlowCompileElementAddress(FlowCompileFlow& flow, int offset)
{
    const XkValue& value = flow.FlowValue();
    return value.IsNull() ? nullptr : const_cast<XkValue::RValue*>(value.Get())->AddressCompactEx(unsigned(offset));
}

bool FlowCompileIsZero(const XkValue& value)
{
    if (value.IsNull() || value->Dimensions().Count() > 0)
        return false;
    const XkTypeFamily family = value->Type().Family();
    if (family != IntegerFamily && family != RealFamily && family != LogicalFamily)
        return false;
    switch (family) {
    case IntegerFamily:
        return int(value->Integer()) == 0;
    case RealFamily:
        return double(value->Real()) == 0.0;
    default:
        return int(value->Logical()) == int(XkLogical::False);
    }
}

// Any compile error of the rate: the entry at its place. Internal faults,
// exhausted memory and anything else go to the whole definition.
template <class Compile> bool FlowCompileRecord(XkDefinition& element, XkDefinition& entryOwner, Compile compile)
{
    try {
        compile();
        return true;
    } catch (const XkCompilerException& error) {
        element.AddErrorInfo(XkDefinitionErrorInfo(
            &element, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
    } catch (const XkRestartCompilationException&) {
        qDebug() << "Restart compilation";
    } catch (const XkSystemException& error) {
        entryOwner.AddErrorInfo(XkDefinitionErrorInfo(&entryOwner, error.Message(), FlowCompileWhole(entryOwner), false));
    } catch (const XkException&) {
        // Ends the compile through the failure path without an entry.
    } catch (const std::bad_alloc&) {
        entryOwner.AddErrorInfo(XkDefinitionErrorInfo(&entryOwner, XkNotEnoughMemoryText(), XkSourceLocation(), false));
    } catch (...) {
        entryOwner.AddErrorInfo(XkDefinitionErrorInfo(&entryOwner,
            QStringLiteral("System error: Unexpected error while compiling flow element"), XkSourceLocation(), false));
    }
    return false;
}

// Whether the rate's value can stand for the flow's: the same element kind,
// unit and elements, so that the integration reads it as it lies.
bool FlowCompileSameElements(const XkValue& rate, const XkValue& flowValue)
{
    if (rate.IsNull() || flowValue.IsNull() || !rate->SameStructure(*flowValue)
        || rate->Type().Family() != flowValue->Type().Family())
        return false;
    // No unit and a plain unit both store numbers as they are.
    const XkUnit a = rate->Type().Unit();
    const XkUnit b = flowValue->Type().Unit();
    const auto plain = [](const XkUnit& unit) { return unit.IsNull() || unit.IsNormalFactorlessIdentity(); };
    if (plain(a) || plain(b))
        return plain(a) && plain(b);
    return *a == *b;
}

// The value of a rate variable that keeps one of its own: its code stores
// into it, or it has none (a constant). A variable that passes another
// one's value on (a name alone) may hand on a stock's level, which the
// integration changes while it reads the rates: such a rate is copied.
XkValue FlowCompileOwnValue(XkNamedObject* object)
{
    auto* variable = dynamic_cast<XkNamedVariable*>(object);
    if (!variable)
        return XkValue();
    const XkVariableDefinition& definition = variable->VariableDefinition();
    const XkValue& value = definition.Value();
    const XkFunction::Chunk& main = definition.Chunks().Main();
    if (value.IsNull() || definition.Flows() || value.Get() != variable->CurrentValue().Get()
        || (main.HasCodeBytes() && !main.Result))
        return XkValue();
    return value;
}

// The rate type check: the stock's integer kind asks for integer flows.
void FlowCompileHarmonize(FlowCompileElement& element, FlowCompileNode& node, const XkType& flowType)
{
    bool converted = false;
    if (node.TryHarmonize(element, flowType, false, true, false, converted))
        return;
    const XkVariableDefinition& level = element.Whole();
    const XkType* levelType = level.TypePart().ValueType().Get();
    if (levelType && levelType->Family() == IntegerFamily && node.TypeEx()) {
        const XkConstPtr<XkType> realFlow
            = element.Flow().ComputeFlowType(*XkRealType::NativeBase());
        if (node.TypeEx()->Compatible(*realFlow))
            FlowCompileRaise("An integer stock requires integer flows.\nIf you want to make the stock into a real, "
                             "just initialise it using a real number.",
                node.Location);
    }
    FlowCompileRaise("Type or unit mismatch.", node.Location);
}

// The linear decision: a stock that is not continuous, a flow declared
// "linear", or a rate that reads no stock with continuous flows.
bool FlowCompileLinear(const FlowCompileElement& element, const FlowCompileNode& node)
{
    const XkType* levelType = element.Whole().TypePart().ValueType().Get();
    if (!levelType || !levelType->Continuous() || element.Flow().Linear())
        return true;
    return (node.PropertyBits & c_FlowCompileSubPhase) == 0;
}

} // namespace

// ---- Element bounds ------------------------------------------------------------------------

void FlowCompileElement::ValueBounds(ElementBounds& bounds) const
{
    const XkDimensions dimensions = FlowCompileStockDimensions(Whole());
    QVector<int> counts;
    for (int d = 0; d < dimensions.Count(); ++d)
        counts.append(dimensions->At(d).CompactElementCount());
    // A braced flow without a dimension part has one element definition per
    // flow element, in order, as if every dimension had operator 0.
    FlowDimensionDefinitions operators = m_pFlow->FlowDimensions();
    if (operators.isEmpty() && m_pFlow->Composite())
        operators = FlowDimensionDefinitions(int(counts.size()));
    FlowDefinition::ElementBoundsOf(counts, operators, Index(), bounds);
}

void FlowCompileFlow::ElementBoundsOf(
    const QVector<int>& counts, const FlowDimensionDefinitions& operators, int index, ElementBounds& bounds)
{
    std::vector<ElementBounds::Bound> all(size_t(counts.size()));
    int position = index;
    for (int d = int(counts.size()) - 1; d >= 0; --d) {
        const int count = counts[d];
        ElementBounds::Bound& bound = all[size_t(d)];
        bound.Count = count;
        if (count == 0) {
            bound.Lower = 0;
            bound.Upper = -1;
            continue;
        }
        if (operators.isEmpty()) {
            bound.Lower = 0;
            bound.Upper = count - 1;
            continue;
        }
        switch (operators[d].IndexOp) {
        case DimEachElement:
        case DimSparse:
            bound.Lower = bound.Upper = position % count;
            position /= count;
            break;
        case DimAllElements:
            bound.Lower = 0;
            bound.Upper = count - 1;
            break;
        case DimFirstAndFollowing:
            bound.Lower = position % 2 ? 1 : 0;
            bound.Upper = position % 2 ? count - 1 : 0;
            position /= 2;
            break;
        case DimLeadingAndLast:
            bound.Lower = position % 2 ? count - 1 : 0;
            bound.Upper = position % 2 ? count - 1 : count - 2;
            position /= 2;
            break;
        default:
            XK_INVALID_CASE(QStringLiteral("ValueBounds"));
        }
    }
    bounds = ElementBounds(all);
}

// ---- Rate variables ---------------------------------------------------------------------

int FlowCompileElement::ComputeNumberOfFlowRates()
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsNull())
        return 0;
    const XkSourceLocation at = FlowCompileWhole(*this);
    const QList<XkTokens::RTokens::Term*>& terms = tokens->Terms();
    int variables = 0;
    int marked = 0;
    for (auto it = terms.crbegin(); it != terms.crend(); ++it) {
        const XkNamedObject& object = (*it)->Object();
        if (object.ObjectType() != XkNamedObject::VariableObject)
            continue;
        ++variables;
        const auto* variable = dynamic_cast<const XkNamedVariable*>(&object);
        if (!variable || !variable->VariableDefinition().TestFlag(FlowProlog))
            continue;
        if (++marked > 1)
            AddErrorInfo(XkDefinitionErrorInfo(this,
                FlowCompileText("When multiple variables are used in an inflow or outflow, only one can be marked "
                                "as a flow."),
                at, c_FlowCompileNote, -1));
    }
    if (variables > 1 && marked != 1)
        AddErrorInfo(XkDefinitionErrorInfo(this,
            FlowCompileText("When multiple variables are used in an inflow or outflow, one must be marked as a flow."),
            at, c_FlowCompileNote, -1));
    return variables;
}

// ---- Refresh --------------------------------------------------------------------------------

void FlowCompileElement::Refresh()
{
    if (IsDirty())
        return;
    if (m_pFlow->Composite())
        CompileComposite();
    else
        CompileSimple();
    if (TestFlag(DefinitionChanged))
        m_pFlow->SetFlag(DefinitionChanged, true);
}

// ---- Per-element sub-chunks -----------------------------------------------------------------

void FlowCompileElement::CompileSubchunks(
    XkFunction::ExpressionDimensions& dims, ElementBounds& bounds, const XkType& flowType, uint32_t mask)
{
    FlowDefinition& flow = *m_pFlow;
    XkFunction::Chunks& chunks = flow.Chunks();
    dims.SingleEvaluation = true;
    const std::vector<ElementBounds::Bound>& all = bounds.Bounds();
    for (size_t d = 0; d < all.size() && int(d) < dims.SubscriptCodes.size(); ++d)
        dims.SubscriptCodes[int(d)] = XkFunction::ExpressionDimensions::c_LoopCode;
    // Every covered offset, the last dimension fastest, its position fixed
    // in the context.
    std::function<void(size_t, int)> walk = [&](size_t d, int base) {
        if (d == all.size()) {
            if (base < 0 || base >= chunks.SubChunkCount())
                return;
            XkFunction::Chunk& chunk = chunks.SubChunk(base);
            const uint32_t before = chunk.Flags;
            const bool compiled = FlowCompileRecord(*this, Whole(), [&] {
                const XkToken* cursor = GetTokens().List().constData();
                XkFunction::Parameter node = XkFunction::GetBasicExpr(dims, *this, cursor, 0);
                node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
                node->HarmonizeRate(*this, flowType);
                if (TestFlag(c_MixedElements)) {
                    node->AddReturnScalarMixed();
                } else if (TestFlag(c_PromotedToRealScalar)) {
                    node->AddReturnScalarReal();
                } else {
                    node->AddReturn();
                }
                chunk.SetCode(*this, *node, FlowCompileElementAddress(flow, base));
                SetInstructionChange();
            });
            if (compiled && ((before ^ chunk.Flags) & mask))
                flow.SetFlag(PropertyCheckPending, true);
            return;
        }
        const ElementBounds::Bound& bound = all[d];
        for (int position = bound.Lower; position <= bound.Upper; ++position) {
            if (int(d) < dims.SubscriptCodes.size())
                dims.SubscriptCodes[int(d)] = position;
            walk(d + 1, base * bound.Count + position);
        }
    };
    if (bounds.Size() > 0)
        walk(0, 0);
}

void FlowCompileElement::InvalidateCompositeSubchunks()
{
    FlowDefinition& flow = *m_pFlow;
    XkFunction::Chunks& chunks = flow.Chunks();
    ElementBounds bounds;
    ValueBounds(bounds);
    uint32_t bits = 0;
    const std::vector<ElementBounds::Bound>& all = bounds.Bounds();
    std::function<void(size_t, int)> walk = [&](size_t d, int base) {
        if (d == all.size()) {
            if (base >= 0 && base < chunks.SubChunkCount()) {
                bits |= chunks.SubChunk(base).Flags & XkFunction::Chunk::c_PropertyMask;
                chunks.SubChunk(base).Clear(*this);
            }
            return;
        }
        for (int position = all[d].Lower; position <= all[d].Upper; ++position)
            walk(d + 1, base * all[d].Count + position);
    };
    if (bounds.Size() > 0)
        walk(0, 0);
    if (bits & c_FlowCompilePropertyMask)
        SetFlag(PropertyCheckPending, true);
}

// ---- Plain flows ------------------------------------------------------------------------------

void FlowCompileElement::CompileSimple()
{
    FlowDefinition& flow = *m_pFlow;
    XkVariableDefinition& level = Whole();
    XkFunction::Chunks& chunks = flow.Chunks();
    XkModel* model = level.Variable().Model();
    const uint32_t before = chunks.Main().Flags;
    const bool hadErrors = TestFlag(HasErrorInfo);
    RemoveErrorInfo();
    SetFlag(c_PromotedToRealScalar | FlowDefinition::c_ElementLinear | FlowDefinition::c_ElementNullConstant, false);
    const XkDimensions stock = FlowCompileStockDimensions(level);
    XkFunction::ExpressionDimensions dims(stock, false, false, true);

    const bool compiled = FlowCompileRecord(*this, level, [&] {
        const QList<XkToken>& list = GetTokens().List();
        if (list.isEmpty())
            ThrowValueExpected(XkSourceLocation());
        const XkToken* cursor = list.constData();
        XkFunction::Parameter node = XkFunction::GetBasicExpr(dims, *this, cursor, 0);
        if (node->ValueEx().IsNull() && node->Kind != FlowCompileNode::KindVariable)
            ThrowValueExpected(node->Location);

        // The flow's value: over the stock's dimensions, or over the rate's
        // when an inflow brings stages of its own.
        if (flow.FlowValue().IsNull())
            flow.CreateValue(stock);

        // A rate that names a variable alone may read that variable's value
        // object (taken before the element loads and the harmonisation
        // replace the node's value).
        const bool plainVariable = node->Kind == FlowCompileNode::KindVariable && !node->HasCodeBytes();
        const XkValue variableValue = plainVariable ? FlowCompileOwnValue(node->Referent) : XkValue();
        dims.MayWidenDimensions = false;
        node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
        if (node->ValueEx().IsNull())
            ThrowValueExpected(node->Location);

        if (ComputeNumberOfFlowRates() == 0)
            AddErrorInfo(XkDefinitionErrorInfo(this, FlowCompileText("Flow must have controlling rate variable."),
                FlowCompileWhole(*this), c_FlowCompileNote, -1));

        if (flow.FlowValue().IsNull())
            ThrowValueExpected(node->Location);
        const XkConstPtr<XkType> flowType(&flow.FlowValue()->Type());
        node->HarmonizeRate(*this, *flowType);

        const bool linear = FlowCompileLinear(*this, *node);
        if (linear) {
            SetFlag(FlowDefinition::c_ElementLinear, true);
            flow.SetFlag(PropertyCheckPending, true);
        }
        if (node->TypeEx() && node->TypeEx()->Family() == IntegerFamily && flowType->Family() == RealFamily
            && flowType->Unit().IsNull()) {
            SetFlag(c_PromotedToRealScalar, true);
            node->PromoteToReal();
        }
        FlowCompileHarmonize(*this, *node, *flowType);

        node->AddReturn();
        const bool loop = dims.DimensionCount() > 0;
        if (loop && node->HasCodeBytes())
            node->Code().AddForeach(dims.LoopShapeOf(node->Location));

        bool declaredOwn = false;
        if (node->PropertyBits & c_FlowCompileSubPhase) {
            declaredOwn = flow.Additive() || flow.Linear();
            if (declaredOwn)
                node->PropertyBits |= c_FlowCompileOwnStorage;
            if (linear || flow.Additive()) {
                node->PropertyBits &= ~c_FlowCompileSubPhase;
                chunks.ClearPropertyBits(c_FlowCompileSubPhase);
            }
        }

        // Result storage: a plain variable's own value is read where it
        // lies (a scalar, or an array over the stock's elements) when its
        // elements are the flow's as stored, unless the flow is declared;
        // any other rate is stored into the flow's value. The bit of own
        // storage also marks every loaded element and every re-typed value
        // as fresh, so the decision rests on the elements themselves.
        void* result = nullptr;
        if (plainVariable && !declaredOwn && FlowCompileSameElements(variableValue, flow.FlowValue())) {
            flow.SetFlowValue(variableValue);
        } else {
            XkValue own = flow.FlowValue();
            own.MakeUnshared();
            flow.SetFlowValue(own);
            result = const_cast<XkValue::RValue*>(own.Get())->AddressCompactEx();
        }
        chunks.SetCode(*this, *node, result);
        SetInstructionChange();

        if (!loop) {
            if (linear)
                chunks.Main().Flags &= ~c_FlowCompileSubPhase;
            if ((before ^ chunks.Main().Flags) & c_FlowCompilePropertyMask)
                flow.SetFlag(PropertyCheckPending, true);
        } else if (result) {
            const bool shareable = !chunks.Main().HasCodeBytes() || chunks.Main().CodePtr()->CanShareCode();
            if (model && model->ShareCode() && shareable) {
                chunks.ClearSubChunks();
            } else {
                chunks.CreateSubChunks(stock.Count() > 0 ? int(stock->CompactElementCount()) : 1);
                chunks.Main().Clear(*this);
                ElementBounds bounds;
                ValueBounds(bounds);
                XkFunction::ExpressionDimensions elementDims(stock, false, false, false);
                CompileSubchunks(elementDims, bounds, *flowType, c_FlowCompilePropertyMask);
            }
        }
        if (cursor->Type() != XkToken::EndToken)
            FlowCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
    });

    if (compiled) {
        if (hadErrors)
            SetFlag(DefinitionChanged, true);
        return;
    }
    if (before & c_FlowCompilePropertyMask)
        flow.SetFlag(PropertyCheckPending, true);
    if (chunks.Main().HasCodeBytes()) {
        chunks.Invalidate();
        SetInstructionChange();
    }
    if (!hadErrors)
        SetFlag(DefinitionChanged, true);
}

// ---- Braced flows -----------------------------------------------------------------------------

void FlowCompileElement::CompileComposite()
{
    FlowDefinition& flow = *m_pFlow;
    XkVariableDefinition& level = Whole();
    XkFunction::Chunks& chunks = flow.Chunks();
    const bool hadErrors = TestFlag(HasErrorInfo);
    RemoveErrorInfo();
    if (flow.FlowValue().IsNull())
        flow.TryCreateValue();
    const XkDimensions stock = FlowCompileStockDimensions(level);
    const int elementCount = stock.Count() > 0 ? int(stock->CompactElementCount()) : 1;
    if (chunks.SubChunkCount() != elementCount)
        chunks.CreateSubChunks(elementCount);
    XkFunction::ExpressionDimensions dims(stock, false, false, true);
    SetFlag(c_PromotedToRealScalar | FlowDefinition::c_ElementLinear, false);
    ElementBounds bounds;
    ValueBounds(bounds);
    const std::vector<ElementBounds::Bound>& all = bounds.Bounds();
    for (size_t d = 0; d < all.size() && int(d) < dims.SubscriptCodes.size(); ++d)
        dims.SubscriptCodes[int(d)]
            = all[d].Lower == all[d].Upper ? all[d].Lower : XkFunction::ExpressionDimensions::c_LoopCode;
    const int offset = bounds.Offset();

    const bool compiled = FlowCompileRecord(*this, level, [&] {
        const QList<XkToken>& list = GetTokens().List();
        if (list.isEmpty() || list.front().Type() == XkToken::EndToken)
            FlowCompileRaise("Empty flow definition.", FlowCompileWhole(*this));
        const XkToken* cursor = list.constData();
        XkFunction::Parameter node = XkFunction::GetExpr(dims, *this, cursor, 0);
        node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
        if (cursor->Type() != XkToken::EndToken)
            FlowCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
        if (node->ValueEx().IsNull())
            ThrowValueExpected(node->Location);
        if (node->ValueEx()->Dimensions().Count() > 0)
            ThrowScalarExpected(node->Location);

        SetFlag(FlowDefinition::c_ElementNullConstant, false);
        bool nullConstant = false;
        if (ComputeNumberOfFlowRates() == 0) {
            nullConstant = (node->PropertyBits & c_FlowCompileNotConstant) == 0 && FlowCompileIsZero(node->ValueEx());
            if (!nullConstant)
                FlowCompileRaise(
                    "Composite flow element must have controlling rate variable or be a null constant.",
                    FlowCompileWhole(*this));
            SetFlag(FlowDefinition::c_ElementNullConstant, true);
        }
        if (flow.FlowValue().IsNull())
            ThrowValueExpected(node->Location);
        const XkConstPtr<XkType> flowType(&flow.FlowValue()->Type());
        if (!nullConstant)
            node->HarmonizeRate(*this, *flowType);
        const bool linear = FlowCompileLinear(*this, *node);
        if (linear) {
            SetFlag(FlowDefinition::c_ElementLinear, true);
            flow.SetFlag(PropertyCheckPending, true);
        }
        if (node->TypeEx() && node->TypeEx()->Family() == IntegerFamily && flowType->Family() == RealFamily
            && flowType->HasNormalFactorlessIdentityUnit()) {
            SetFlag(c_PromotedToRealScalar, true);
            node->PromoteToRealScalar();
        }
        if (!nullConstant)
            FlowCompileHarmonize(*this, *node, *flowType);
        node->AddReturn();

        if (offset < 0) {
            XkFunction::ExpressionDimensions elementDims(stock, false, false, false);
            CompileSubchunks(elementDims, bounds, *flowType, XkFunction::Chunk::c_PropertyMask);
            return;
        }
        if (offset >= chunks.SubChunkCount())
            return;
        XkFunction::Chunk& chunk = chunks.SubChunk(offset);
        const uint32_t before = chunk.Flags;
        chunk.SetCode(*this, *node, nullConstant ? nullptr : FlowCompileElementAddress(flow, offset));
        SetInstructionChange();
        if (linear)
            chunk.Flags &= ~c_FlowCompileSubPhase;
        if ((before ^ chunk.Flags) & c_FlowCompilePropertyMask)
            flow.SetFlag(PropertyCheckPending, true);
    });

    if (compiled) {
        if (hadErrors)
            SetFlag(DefinitionChanged, true);
        return;
    }
    if (offset < 0) {
        InvalidateCompositeSubchunks();
    } else if (offset < chunks.SubChunkCount()) {
        XkFunction::Chunk& chunk = chunks.SubChunk(offset);
        if (chunk.Flags & c_FlowCompilePropertyMask)
            SetFlag(PropertyCheckPending, true);
        chunk.Clear(*this);
    }
    if (TestFlag(PropertyCheckPending)) {
        SetFlag(PropertyCheckPending, false);
        level.PotentialDefinitionPropertyChange();
    }
    SetInstructionChange();
    if (!hadErrors)
        SetFlag(DefinitionChanged, true);
}

