// Composite and qualitative element definitions. A variable defined part by
// part compiles each part for the elements it covers: one scalar per
// element, into the elements' sub-chunks, shared where the code allows.
// Each part contributes property bits to the variable; a bit leaves the
// variable only when no other clean part still has it.
//
// A qualitative part computes nothing: it names the variables that
// influence this one, each with an optional polarity.
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkCompileFailureRecording.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <functional>
#include <new>
#include <vector>

namespace {

using CompositePart = XkVariableDefinition::ElementDefinition;
using CompositeNode = XkFunction::Parameter::RParameter;
using CompositeChunk = XkFunction::Chunk;

constexpr int CompositeDecisionStep = 40;
constexpr int CompositeUsesWord = 53;
constexpr int CompositePastWord = 54;
constexpr int CompositePlusFunction = 28;
constexpr int CompositeMinusFunction = 29;
constexpr unsigned int CompositePositiveRole = 0x10;
constexpr unsigned int CompositeNegativeRole = 0x20;
// The automatic value type must be determined again (element part flag).
constexpr quint32 CompositeRedetermineType = 0x100;
// Expression properties a value with an explicit history must not have.
constexpr uint32_t CompositeNotStaticRequired = 0x1600;
// A whole-variable part without any of these runs once at compile time.
constexpr uint32_t CompositeStaticMask = 0x1EFF;
// The chunk bits a qualitative definition leaves.
constexpr uint32_t CompositeQualitativeBits = 0x40100;

QString CompositeText(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

[[noreturn]] void CompositeRaise(const char* text, const XkSourceLocation& location)
{
    throw XkCompilerException(CompositeText(text), location);
}

XkSourceLocation CompositeWhole(const XkDefinition& definition)
{
    const XkTokens& tokens = definition.GetTokens();
    return tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(tokens.List());
}

QList<CompositeChunk*> CompositeSources(const CompositeNode& node)
{
    QList<CompositeChunk*> sources;
    for (const CompositeChunk* chunk : node.SourceChunks)
        sources.append(const_cast<CompositeChunk*>(chunk));
    return sources;
}

// Visits the covered elements, last dimension fastest: writes each position
// into the context (when one is given) and calls the function with the
// flat element index.
void CompositeForAll(const XkVariableDefinition::ElementBounds& bounds, XkFunction::ExpressionDimensions* dims,
    const std::function<void(int)>& visit)
{
    const std::vector<XkVariableDefinition::ElementBounds::Bound>& all = bounds.Bounds();
    std::function<void(size_t, int)> walk = [&](size_t d, int base) {
        if (d == all.size()) {
            visit(base);
            return;
        }
        const XkVariableDefinition::ElementBounds::Bound& bound = all[d];
        for (int position = bound.Lower; position <= bound.Upper; ++position) {
            if (dims && int(d) < dims->SubscriptCodes.size())
                dims->SubscriptCodes[int(d)] = position;
            walk(d + 1, base * bound.Count + position);
        }
    };
    walk(0, 0);
}

// A dimension whose range is one position is fixed at that position.
void CompositePredetermine(const XkVariableDefinition::ElementBounds& bounds, XkFunction::ExpressionDimensions& dims)
{
    const std::vector<XkVariableDefinition::ElementBounds::Bound>& all = bounds.Bounds();
    for (size_t d = 0; d < all.size() && int(d) < dims.SubscriptCodes.size(); ++d)
        dims.SubscriptCodes[int(d)]
            = all[d].Lower == all[d].Upper ? all[d].Lower : XkFunction::ExpressionDimensions::c_LoopCode;
}

int CompositeElementCount(const XkVariableDefinition& definition)
{
    const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
    return dimensions.Count() > 0 ? int(dimensions->CompactElementCount()) : 1;
}

// The sub-chunk of a covered element, null outside the chunk set.
CompositeChunk* CompositeSubChunk(XkVariableDefinition& definition, int element)
{
    XkFunction::Chunks& chunks = definition.Chunks();
    return element >= 0 && element < chunks.SubChunkCount() ? &chunks.SubChunk(element) : nullptr;
}

void* CompositeElementAddress(XkVariableDefinition& definition, int element)
{
    const XkValue& value = definition.Value();
    return value.IsNull() ? nullptr : const_cast<XkValue::RValue*>(value.Get())->AddressCompactEx(unsigned(element));
}

// Bits a part's chunks lost leave the variable unless its flows or another
// clean part still have them; dirty parts lose them too (they contribute
// again when they compile).
void CompositeWithdrawBits(XkVariableDefinition& definition, uint32_t lost)
{
    if (lost == 0)
        return;
    uint32_t bits = lost;
    definition.SearchPropertyBits(bits);
    for (const auto& part : definition.ElementPart().Definitions()) {
        if (bits == 0)
            break;
        part->SearchPropertyBits(definition, bits);
    }
    if (bits == 0)
        return;
    definition.SetPropertyBits(definition.PropertyBits() & ~bits);
    for (const auto& part : definition.ElementPart().Definitions())
        part->RemovePropertyBitsFromDirty(definition, bits);
}

// The variable follows a change of a chunk's bits that dependants see.
void CompositeBitsChanged(XkVariableDefinition& definition, XkDefinition& part, uint32_t before, uint32_t after)
{
    before &= CompositeChunk::c_DependantBits;
    after &= CompositeChunk::c_DependantBits;
    if (before == after)
        return;
    part.SetFlag(XkDefinition::PropertyCheckPending, true);
    CompositeWithdrawBits(definition, before & ~after);
    definition.SetPropertyBits(definition.PropertyBits() | (after & ~before));
    definition.SetFlag(XkDefinition::DefinitionChanged, true);
}

// Around setting a chunk's code: new instructions are needed unless the
// chunk stores at a known address and reads nothing that changes.
void CompositeNoteInstructions(XkDefinition& part, const CompositeChunk& chunk, XkModel* model)
{
    if (!chunk.Result || (chunk.Flags & CompositeChunk::c_NonConstantBits)) {
        part.SetInstructionChange();
    } else {
        part.SetFlag(CompositePart::c_NoNewInstructions, true);
        if (model)
            model->SetChangeFlag(XkModel::RestartEvaluation);
    }
}

// Stores the node's compile-time value as element i of the variable's value.
void CompositeStoreElement(XkVariableDefinition& definition, const CompositeNode& node, int element, bool mixed)
{
    const XkValue& value = definition.Value();
    const XkValue known = node.ValueEx();
    if (value.IsNull() || known.IsNull() || element < 0 || element >= int(value->Dimensions()->CompactElementCount()))
        return;
    XkValue::RValue* target = const_cast<XkValue::RValue*>(value.Get());
    if (mixed)
        target->AssignElement(unsigned(element), known->Specific());
    else
        target->AssignElement(unsigned(element), known);
}

void CompositeReturn(CompositePart& part, CompositeNode& node)
{
    if (part.TestFlag(CompositePart::c_MixedElements))
        node.AddReturnScalarMixed();
    else if (part.TestFlag(CompositePart::c_PromotedToRealScalar))
        node.AddReturnScalarReal();
    else
        node.AddReturn();
}

// The only part of a variable, over several elements: the main chunk loops
// over the value and every element's sub-chunk shares that code.
void CompositeWholeVariable(XkVariableDefinition& definition, CompositePart& part,
    XkFunction::ExpressionDimensions& dims, CompositeNode& node, XkModel* model)
{
    XkFunction::Chunks& chunks = definition.Chunks();
    uint32_t before = chunks.Main().Flags & CompositeChunk::c_PropertyMask;
    bool instructions = !chunks.Main().Result || (chunks.Main().Flags & CompositeChunk::c_NonConstantBits);
    for (int i = 0; i < chunks.SubChunkCount(); ++i) {
        const CompositeChunk& chunk = chunks.SubChunk(i);
        before |= chunk.Flags & CompositeChunk::c_PropertyMask;
        if (!chunk.Result || (chunk.Flags & CompositeChunk::c_NonConstantBits))
            instructions = true;
    }
    if (node.HasCodeBytes())
        node.Code().AddForeach(dims.LoopShapeOf(node.Location));
    const XkValue& value = definition.Value();
    void* result = value.IsNull() ? nullptr : const_cast<XkValue::RValue*>(value.Get())->AddressCompact();
    const bool mixed = part.TestFlag(CompositePart::c_MixedElements);
    if (mixed && !(node.PropertyBits & CompositeNode::FloatingType) && !value.IsNull() && !node.ValueEx().IsNull()) {
        XkValue::RValue* target = const_cast<XkValue::RValue*>(value.Get());
        const XkValue known = node.ValueEx()->Specific();
        for (unsigned i = 0; i < value->Dimensions()->CompactElementCount(); ++i)
            target->AssignElement(i, known);
    }
    const int elementCount = CompositeElementCount(definition);
    chunks.SetCode(part, node, result, CompositeSources(node));
    chunks.CreateSimpleArraySharedSubChunks(elementCount);
    if (instructions || !chunks.Main().Result || (chunks.Main().Flags & CompositeChunk::c_NonConstantBits)) {
        part.SetInstructionChange();
    } else {
        part.SetFlag(CompositePart::c_NoNewInstructions, true);
        if (model)
            model->SetChangeFlag(XkModel::RestartEvaluation);
    }
    CompositeBitsChanged(definition, part, before, chunks.Main().Flags);
    // Values that never change are there at once.
    if (result && model && chunks.Main().HasCodeBytes() && !(node.PropertyBits & CompositeStaticMask)) {
        XkFunction::RuntimeContext context(*model);
        XkIntegrator::InitializeExchangeRates(context, *model);
        chunks.Main().Execute(context);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The range of a part
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::ValueBounds(ElementBounds& bounds) const
{
    const XkDimensions& value = m_pWhole->DimensionPart().ValueDimensions();
    const int count = value.Count();
    if (count == 0)
        return;
    const DimensionDefinitions::DefinitionVector& kinds = m_pWhole->DimensionPart().Definitions();
    std::vector<int> counts(static_cast<size_t>(count));
    std::vector<int> columns(static_cast<size_t>(count));
    std::vector<DimDefType> kind(static_cast<size_t>(count), DimEachElement);
    for (int d = 0; d < count; ++d) {
        counts[size_t(d)] = value->At(d).CompactElementCount();
        if (d < int(kinds.size()))
            kind[size_t(d)] = kinds[size_t(d)]->Kind();
        switch (kind[size_t(d)]) {
        case DimAllElements:
            columns[size_t(d)] = 1;
            break;
        case DimFirstAndFollowing:
        case DimLeadingAndLast:
            columns[size_t(d)] = 2;
            break;
        default:
            columns[size_t(d)] = counts[size_t(d)];
            break;
        }
    }
    // The part's index runs over the columns, the last dimension fastest.
    std::vector<int> column(static_cast<size_t>(count));
    int rest = kinds.empty() ? ElementIndex() : m_Index;
    for (int d = count; d-- > 0;) {
        const int n = columns[size_t(d)] > 0 ? columns[size_t(d)] : 1;
        column[size_t(d)] = rest % n;
        rest /= n;
    }
    for (int d = 0; d < count; ++d) {
        const int n = counts[size_t(d)];
        const int c = column[size_t(d)];
        switch (kind[size_t(d)]) {
        case DimAllElements:
            bounds.Add({ n, 0, n - 1 });
            break;
        case DimFirstAndFollowing:
            bounds.Add(c == 0 ? ElementBounds::Bound { n, 0, 0 } : ElementBounds::Bound { n, 1, n - 1 });
            break;
        case DimLeadingAndLast:
            bounds.Add(c == 0 ? ElementBounds::Bound { n, 0, n - 2 } : ElementBounds::Bound { n, n - 1, n - 1 });
            break;
        default:
            bounds.Add({ n, c, c });
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Property-bit bookkeeping and code data
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::SearchPropertyBits(
    const XkVariableDefinition& definition, uint32_t& bits) const
{
    if (IsDirty())
        return;
    ElementBounds bounds;
    ValueBounds(bounds);
    auto& whole = const_cast<XkVariableDefinition&>(definition);
    CompositeForAll(bounds, nullptr, [&](int element) {
        if (const CompositeChunk* chunk = CompositeSubChunk(whole, element))
            bits &= ~chunk->Flags;
    });
}

void XkVariableDefinition::ElementDefinition::RemovePropertyBitsFromDirty(
    XkVariableDefinition& definition, uint32_t bits)
{
    if (!IsDirty())
        return;
    ElementBounds bounds;
    ValueBounds(bounds);
    CompositeForAll(bounds, nullptr, [&](int element) {
        if (CompositeChunk* chunk = CompositeSubChunk(definition, element))
            chunk->Flags &= ~bits;
    });
}

void XkVariableDefinition::ElementDefinition::InvalidateCompositeSubchunks(XkVariableDefinition& definition)
{
    if (definition.Chunks().SubChunkCount() == 0)
        return;
    ElementBounds bounds;
    ValueBounds(bounds);
    uint32_t gone = 0;
    CompositeForAll(bounds, nullptr, [&](int element) {
        if (CompositeChunk* chunk = CompositeSubChunk(definition, element)) {
            gone |= chunk->Flags & CompositeChunk::c_PropertyMask;
            chunk->Clear(*this);
        }
    });
    gone &= CompositeChunk::c_DependantBits;
    if (gone == 0)
        return;
    SetFlag(PropertyCheckPending, true);
    definition.SetFlag(DefinitionChanged, true);
    const uint32_t before = definition.PropertyBits();
    CompositeWithdrawBits(definition, gone);
    if (definition.PropertyBits() != before)
        definition.SetFlag(PropertyCheckPending, true);
}

void XkVariableDefinition::ElementDefinition::ClearCompositeCodeData(XkVariableDefinition& definition)
{
    if (definition.DimensionPart().Count() == 0) {
        if (CompositeChunk* chunk = CompositeSubChunk(definition, ElementIndex()))
            chunk->Result = nullptr;
        return;
    }
    ElementBounds bounds;
    ValueBounds(bounds);
    CompositeForAll(bounds, nullptr, [&](int element) {
        if (CompositeChunk* chunk = CompositeSubChunk(definition, element))
            chunk->Result = nullptr;
    });
}

void XkVariableDefinition::ElementDefinition::SetCompositeCodeData(XkVariableDefinition& definition)
{
    if (definition.Variable().TestFlag(XkNamedObject::c_DataVariable))
        return;
    XkFunction::Chunks& chunks = definition.Chunks();
    uint32_t bits = 0;
    if (definition.DimensionPart().Count() == 0) {
        CompositeChunk* chunk = CompositeSubChunk(definition, ElementIndex());
        if (!chunk)
            return;
        chunk->Result = CompositeElementAddress(definition, ElementIndex());
        bits = chunk->Flags;
    } else if (chunks.Main().Flags & CompositeChunk::SharedSimpleArrayCode) {
        chunks.Main().Result = definition.Value().IsNull()
            ? nullptr
            : const_cast<XkValue::RValue*>(definition.Value().Get())->AddressCompact();
        bits = chunks.Main().Flags;
    } else {
        ElementBounds bounds;
        ValueBounds(bounds);
        CompositeForAll(bounds, nullptr, [&](int element) {
            if (CompositeChunk* chunk = CompositeSubChunk(definition, element)) {
                chunk->Result = CompositeElementAddress(definition, element);
                bits |= chunk->Flags;
            }
        });
    }
    if ((bits ^ definition.PropertyBits()) & CompositeChunk::c_DependantBits)
        definition.PotentialDefinitionPropertyChange();
}

// ---------------------------------------------------------------------------
// Composite parts
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::CompileComposite(
    XkVariableDefinition& definition, XkConstPtr<XkType>& typeCast)
{
    XkModel* model = definition.Variable().Model();
    XkFunction::Chunks& chunks = definition.Chunks();
    const XkDimensions valueDimensions = definition.DimensionPart().ValueDimensions();
    XkFunction::ExpressionDimensions dims(valueDimensions, false, false, false);
    ElementBounds bounds;
    ValueBounds(bounds);
    CompositePredetermine(bounds, dims);
    const int offset = bounds.Offset();
    const int elementCount = CompositeElementCount(definition);
    if (chunks.SubChunkCount() != elementCount)
        chunks.CreateSubChunks(elementCount);

    const bool several = offset < 0;
    SetFlag(c_LoopOrSubChunks, several);
    if (several && !Sources().isEmpty()) {
        // A source variable with a mixed value is read element by element:
        // its element definitions become sources. Held dirty meanwhile, the
        // part learns whether one of them was dirty and must wait.
        AddDirtyMark();
        const QList<XkDefinition*> sources(Sources().cbegin(), Sources().cend());
        for (XkDefinition* source : sources) {
            XkNamedObject& owner = source->Owner();
            if (owner.ObjectType() != XkNamedObject::VariableObject || &owner == &definition.Variable())
                continue;
            XkVariableDefinition& read = owner.CastToVariable().VariableDefinition();
            if (read.Value().IsNull() || read.Value()->Type().Family() != MixedFamily)
                continue;
            for (const auto& element : read.ElementPart().Definitions())
                AddSource(*element);
        }
        RemoveDirtyMark();
        if (IsDirty())
            return;
    }
    if (several && model && model->ShareCode())
        dims.SingleEvaluation = true;
    if (TestFlag(c_MixedElements)) {
        const QList<XkDefinition*> sources(Sources().cbegin(), Sources().cend());
        for (XkDefinition* source : sources) {
            if (dynamic_cast<ElementDefinition*>(source))
                RemoveSource(*source);
        }
        if (IsDirty()) {
            qDebug("Mixed element dirty = %d", DirtyCount());
            return;
        }
    }

    const XkConstPtr<XkType> previousType = m_ValueType;
    m_ValueType = XkConstPtr<XkType>();
    m_CompiledType = XkConstPtr<XkType>();
    SetFlag(~c_CompositeKeepMask, false);
    m_OwnCast = 0;
    m_VectorOp = 0;

    if (TestFlag(Invalid)) {
        if (several) {
            InvalidateCompositeSubchunks(definition);
            if (chunks.Main().Flags & CompositeChunk::SharedSimpleArrayCode)
                chunks.Main().Clear();
        } else if (CompositeChunk* chunk = CompositeSubChunk(definition, offset)) {
            const uint32_t had = chunk->Flags;
            chunk->Clear(*this);
            if (had & CompositeChunk::c_DependantBits)
                SetFlag(PropertyCheckPending, true);
        }
        if (previousType && typeCast && typeCast->Family() == MixedFamily) {
            SetFlag(DefinitionChanged, true);
            definition.SetFlag(DefinitionChanged, true);
            definition.ElementPart().SetFlag(CompositeRedetermineType, true);
        }
        if (TestFlag(PropertyCheckPending)) {
            SetFlag(PropertyCheckPending, false);
            definition.PotentialDefinitionPropertyChange();
        }
        SetInstructionChange();
        definition.ElementPart().SetFlag(CompositeRedetermineType, true);
        return;
    }

    XkRecordCompileFailures(
        *this, CompositeText("Unexpected error inside %1").arg(QStringLiteral("CompileComposite")), [&] {
            RemoveErrorInfo();
            if (definition.Variable().PredefinedId() == CompositeDecisionStep)
                CompositeRaise("Value must be scalar.", CompositeWhole(*this));
            const bool history = definition.HasExplicitHistory();
            SetFlag(c_ExplicitHistoryBit, history);
            const QList<XkToken>& list = GetTokens().List();
            if (list.isEmpty() || list.front().Type() == XkToken::EndToken)
                CompositeRaise("Empty expression.", XkSourceLocation());
            if (m_Tokens.Rep())
                m_Tokens->ClearTermRoles();

            const XkToken* cursor = list.constData();
            XkFunction::Parameter node { XkSourceLocation(*cursor) };
            if (cursor->Type() == XkToken::PlaceholderToken) {
                // An element left open: recorded, not raised; the element is the
                // error type's empty value.
                AddErrorInfo(XkDefinitionErrorInfo(this, CompositeText("Please enter data for placeholder"),
                    XkSourceLocation(*cursor), XkDefinitionErrorInfo::CompiletimeError, -1));
                const XkErrorType& errors = *XkErrorType::NativeBase();
                node = XkFunction::Parameter(XkSourceLocation(*cursor), errors.CreateEmptyValue());
                ++cursor;
            } else {
                node = XkFunction::GetExpr(dims, *this, cursor, 0);
                node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
            }
            if (cursor->Type() != XkToken::EndToken)
                CompositeRaise("End of definition expected.", XkSourceLocation(*cursor));
            node->VerifyValue();
            if (node->Value()->DimensionCount() > 0)
                ThrowScalarExpected(node->Location);
            if (history && (node->PropertyBits & CompositeNotStaticRequired))
                ThrowStaticExpressionExpected(node->Location);
            m_ValueType = XkConstPtr<XkType>(&node->Value()->Type());
            if (node->ExplicitCast)
                m_OwnCast = 1;
            m_CompiledType = m_ValueType;

            // The variable's value follows the new type where it must.
            const bool castText = definition.TypePart().HasTokens();
            if (typeCast && definition.Value().IsNull()) {
                definition.SetValueType(typeCast);
                definition.CreateValue();
            } else if (!typeCast && !definition.Value().IsNull()) {
                const XkType& held = definition.Value()->Type();
                if (!m_ValueType->Compatible(held)) {
                    if (!(previousType && *previousType == *m_ValueType))
                        definition.ClearValue();
                } else if (previousType && previousType->Compatible(*m_ValueType)) {
                    typeCast = XkConstPtr<XkType>(&held);
                }
            }
            const bool mixedNode = m_ValueType->Family() == MixedFamily;
            if (mixedNode && (!typeCast || typeCast->Family() == MixedFamily))
                SetFlag(c_MixedElements, true);

            if (!typeCast) {
                if (!castText && definition.ElementPart().Count() == 1) {
                    typeCast = m_ValueType->WithTrimmedUnit();
                    definition.SetValueType(typeCast);
                    if (definition.Value().IsNull())
                        definition.CreateValue();
                } else {
                    definition.ElementPart().SetFlag(CompositeRedetermineType, true);
                }
            } else if (typeCast->Family() == MixedFamily) {
                if (!previousType || !(*previousType == *m_ValueType)) {
                    SetFlag(DefinitionChanged | PropertyCheckPending, true);
                }
                definition.ElementPart().SetFlag(CompositeRedetermineType, true);
                SetFlag(c_MixedElements, true);
                if (!mixedNode)
                    node->PromoteToMixedScalar();
            } else if (m_ValueType->Family() == RealFamily && typeCast->Family() == IntegerFamily
                && m_ValueType->HasNormalFactorlessIdentityUnit()) {
                node->DemoteToInteger();
                SetFlag(c_ConvertedToCast, true);
            } else if (m_ValueType->Family() == IntegerFamily && typeCast->Family() == RealFamily
                && typeCast->HasNormalFactorlessIdentityUnit()) {
                node->PromoteToRealScalar();
                SetFlag(c_PromotedToRealScalar, true);
            } else if (castText) {
                // Plain numbers are read in the cast's unit.
                if (node->HarmonizeAndVerifyCompatible(*this, *typeCast, true, true, true))
                    SetFlag(c_ConvertedToCast, true);
            } else {
                bool converted = false;
                if (node->TryHarmonize(*this, *typeCast, false, true, true, converted)) {
                    SetFlag(c_ConvertedToCast, converted);
                } else {
                    // No type fits every part: the variable's value goes until
                    // the element part settles its type.
                    definition.ClearValue();
                    definition.ElementPart().SetFlag(CompositeRedetermineType, true);
                }
            }
            CompositeReturn(*this, *node);

            const bool store = !typeCast.IsNull();
            if (several) {
                const bool shareable = !node->HasCodeBytes() || node->Code().CanShareCode();
                const bool dense = !valueDimensions.Count() || !valueDimensions->IsSparse();
                if (definition.ElementPart().Count() == 1 && shareable && model && model->ShareCode()) {
                    CompositeWholeVariable(definition, *this, dims, *node, model);
                } else if (!(node->PropertyBits & CompositeNode::FloatingType) && shareable && model
                    && model->ShareCode() && node->IsConstant() && dense) {
                    SetInstructionChange();
                    ShareCompositeSubchunks(definition, bounds, node, store);
                } else {
                    CompileCompositeSubchunks(definition, bounds, dims, store);
                }
            } else {
                if (node->PropertyBits & CompositeNode::FloatingType)
                    SetFlag(c_ExpressionProperty2000, true);
                CompositeChunk* chunk = CompositeSubChunk(definition, offset);
                if (chunk) {
                    const uint32_t before = chunk->Flags;
                    void* address = store ? CompositeElementAddress(definition, offset) : nullptr;
                    CompositeNoteInstructions(*this, *chunk, model);
                    chunk->SetCode(*this, *node, address, CompositeSources(*node));
                    CompositeNoteInstructions(*this, *chunk, model);
                    if (history)
                        chunk->Flags |= CompositeChunk::ExplicitHistory;
                    if (address)
                        CompositeStoreElement(definition, *node, offset, TestFlag(c_MixedElements));
                    CompositeBitsChanged(definition, *this, before, chunk->Flags);
                }
            }

            if (TestFlag(PropertyCheckPending)) {
                SetFlag(PropertyCheckPending, false);
                definition.PotentialDefinitionPropertyChange();
            }
            m_CompiledType = XkConstPtr<XkType>(&node->Value()->Type());
            SetFlag(c_ConstantZero, node->ConstantZero());
            definition.SetFlag(ValueChanged, true);
        });
}

void XkVariableDefinition::ElementDefinition::ShareCompositeSubchunks(
    XkVariableDefinition& definition, const ElementBounds& bounds, XkFunction::Parameter& node, bool store)
{
    XkModel* model = definition.Variable().Model();
    XkFunction::Chunks& chunks = definition.Chunks();
    SetFlag(c_SharedCompositeSubChunks, true);
    chunks.Main().Flags &= ~CompositeChunk::SharedSimpleArrayCode;
    chunks.Main().Result = nullptr;
    bool instructions = !store || !node->IsConstant();
    const bool mixed = TestFlag(c_MixedElements);
    const uint32_t flags = (definition.HasExplicitHistory() ? CompositeChunk::ExplicitHistory : 0u)
        | (node->PropertyBits & CompositeChunk::c_PropertyMask);
    const QList<CompositeChunk*> sources = CompositeSources(*node);
    const XkPtr<XkFunction::OpCodes> code = node->CompiledCode;
    uint32_t before = 0;
    CompositeForAll(bounds, nullptr, [&](int element) {
        CompositeChunk* chunk = CompositeSubChunk(definition, element);
        if (!chunk)
            return;
        before |= chunk->Flags & CompositeChunk::c_PropertyMask;
        if ((chunk->Flags & CompositeChunk::c_NonConstantBits) || !chunk->Result)
            instructions = true;
        void* address = store ? CompositeElementAddress(definition, element) : nullptr;
        chunk->SetCode(*this, code, flags, XkPtr<CompositeChunk::ChunkListNode>(), address);
        chunk->SetSources(sources);
        if (store)
            CompositeStoreElement(definition, *node, element, mixed);
    });
    CompositeBitsChanged(definition, *this, before, flags);
    if (instructions) {
        SetInstructionChange();
    } else {
        SetFlag(c_NoNewInstructions, true);
        if (model)
            model->SetChangeFlag(XkModel::RestartEvaluation);
    }
}

void XkVariableDefinition::ElementDefinition::CompileCompositeSubchunks(
    XkVariableDefinition& definition, const ElementBounds& bounds, XkFunction::ExpressionDimensions& dims, bool store)
{
    XkModel* model = definition.Variable().Model();
    XkFunction::Chunks& chunks = definition.Chunks();
    dims.SingleEvaluation = true;
    chunks.Main().Flags &= ~CompositeChunk::SharedSimpleArrayCode;
    chunks.Main().Result = nullptr;
    const bool mixed = TestFlag(c_MixedElements);
    const bool history = definition.HasExplicitHistory();
    const XkType* target = definition.Value().IsNull() ? nullptr : &definition.Value()->Type();
    CompositeForAll(bounds, &dims, [&](int element) {
        CompositeChunk* chunk = CompositeSubChunk(definition, element);
        if (!chunk)
            return;
        XkRecordCompileFailures(*this, CompositeText("System error: Unexpected error while compiling element"), [&] {
            chunk->Flags &= ~CompositeChunk::SharedSimpleArrayCode;
            const uint32_t before = chunk->Flags;
            const XkToken* cursor = GetTokens().List().constData();
            XkFunction::Parameter node = XkFunction::GetExpr(dims, *this, cursor, 0);
            node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
            if (node->ValueEx().IsNull())
                qDebug() << "empty";
            if (store && target)
                node->HarmonizeAndVerifyCompatibleScalar(*this, *target, true, false, true);
            CompositeReturn(*this, *node);
            void* address = store ? CompositeElementAddress(definition, element) : nullptr;
            if (address)
                CompositeStoreElement(definition, *node, element, mixed);
            CompositeNoteInstructions(*this, *chunk, model);
            chunk->SetCode(*this, *node, address, CompositeSources(*node));
            CompositeNoteInstructions(*this, *chunk, model);
            if (history)
                chunk->Flags |= CompositeChunk::ExplicitHistory;
            CompositeBitsChanged(definition, *this, before, chunk->Flags);
        });
    });
}

// ---------------------------------------------------------------------------
// Qualitative parts
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::CompileQualitative(XkVariableDefinition& definition)
{
    XkFunction::Chunks& chunks = definition.Chunks();
    const uint32_t previousMain = chunks.Main().Flags;
    m_ValueType = XkConstPtr<XkType>(XkErrorType::NativeBase());
    SetFlag(~c_QualitativeKeepMask, false);
    RemoveErrorInfo();

    XkRecordCompileFailures(
        *this, CompositeText("Unexpected error inside %1").arg(QStringLiteral("CompileQualitative")), [&] {
            const QList<XkToken>& list = GetTokens().List();
            const XkModel* model = definition.Variable().Model();
            const XkSymbolTable* table = model ? &model->SymbolTable() : nullptr;
            const XkToken* cursor = list.constData();
            const XkToken end;
            if (!cursor)
                cursor = &end;
            if (m_Tokens.Rep())
                m_Tokens->ClearTermRoles();
            // "Expected %1." naming a reserved word, "%1 expected." without it.
            auto expectWord = [&](const XkToken& at, int word, const char* english) {
                const XkNamedObject* object = table ? table->PredefinedKeyword(word) : nullptr;
                if (object)
                    ThrowExpected(XkSourceLocation(at), *object, *this);
                ThrowExpected(XkSourceLocation(at), QString::fromLatin1(english));
            };
            auto variableExpected
                = [&](const XkToken& at) { ThrowExpected(XkSourceLocation(at), XkNamedVariable::TypeNameVariable()); };
            if (!XkExpressionParser::IsWord(*cursor, XkExpressionParser::Word(CompositeUsesWord)))
                expectWord(*cursor, CompositeUsesWord, "uses");
            ++cursor;
            while (cursor->Type() != XkToken::EndToken) {
                // Influences are listed with commas or side by side.
                if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep)) {
                    ++cursor;
                    continue;
                }
                int polarity = 0;
                for (;;) {
                    const int id = XkExpressionParser::BuiltInFunctionId(*cursor);
                    if (id < 0)
                        break;
                    if (id != CompositePlusFunction && id != CompositeMinusFunction)
                        ThrowUnexpected(XkSourceLocation(*cursor), *XkExpressionParser::ObjectOf(*cursor), *this);
                    if (polarity == 0)
                        polarity = id == CompositeMinusFunction ? -1 : 1;
                    else if (id == CompositeMinusFunction)
                        polarity = -polarity;
                    ++cursor;
                    if (cursor->Type() == XkToken::EndToken) {
                        const XkNamedObject* past = table ? table->PredefinedKeyword(CompositePastWord) : nullptr;
                        const QString pastName
                            = past ? XkExpressionParser::NameInMessage(*past, *this) : QStringLiteral("past");
                        throw XkCompilerException(
                            CompositeText("%1 or %2.").arg(pastName, XkNamedVariable::TypeNameVariable()),
                            XkSourceLocation(*cursor));
                    }
                }
                const XkNamedObject* object = XkExpressionParser::ObjectOf(*cursor);
                if (object && object->ObjectType() == XkNamedObject::ReservedWordObject) {
                    if (object->PredefinedId() != CompositePastWord)
                        ThrowUnexpected(XkSourceLocation(*cursor), *object, *this);
                    ++cursor;
                    if (cursor->Type() == XkToken::EndToken)
                        variableExpected(*cursor);
                    object = XkExpressionParser::ObjectOf(*cursor);
                }
                if (polarity != 0 || object) {
                    if (!object || object->ObjectType() != XkNamedObject::VariableObject)
                        variableExpected(*cursor);
                    if (polarity != 0 && m_Tokens.Rep()) {
                        if (XkTokens::RTokens::Term* term = m_Tokens->FindTerm(*object))
                            term->AddRoles(polarity > 0 ? CompositePositiveRole : CompositeNegativeRole);
                    }
                }
                ++cursor;
            }
        });

    // The variable holds the empty error and runs no code.
    const XkConstPtr<XkType> errors(XkErrorType::NativeBase());
    definition.SetValueType(errors);
    XkDimensions scalar;
    definition.SetValueDimensions(scalar, false);
    definition.SetValue(errors->CreateEmptyValue(), false);
    if (!chunks.Empty()) {
        chunks.Clear();
        SetInstructionChange();
    }
    chunks.SetPropertyBits(CompositeQualitativeBits);
    if ((previousMain ^ chunks.Main().Flags) & CompositeChunk::c_DependantBits) {
        SetFlag(PropertyCheckPending, false);
        definition.PotentialDefinitionPropertyChange();
    }
}
