// What reads of a variable depend on - the reading flags and the code chunks
// that produce what is read - what happens to the readers when the value's
// storage is replaced, and where the cells of a grid variable stand.
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkGridPosition.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QDebug>
#include <QList>
#include <algorithm>
#include <cmath>

namespace {
using VariableSourcesNode = XkFunction::Parameter::RParameter;

// The first built-in objects are constants: reading them reads no model data.
constexpr unsigned c_VariableSourcesFirstNonConstantId = 12;
} // namespace

void XkVariableDefinition::AddReadingFlags(XkFunction::Parameter::RParameter& node) const
{
    const XkNamedVariable& variable = Variable();
    uint32_t bits = 0;
    // Ordinary variables have a negative id and so compare above every
    // built-in one.
    if (unsigned(variable.PredefinedId()) >= c_VariableSourcesFirstNonConstantId)
        bits |= VariableSourcesNode::ReadsModelData;
    if (variable.HasFlows())
        bits |= VariableSourcesNode::ReadsLevel;
    if (variable.HasContinuousFlow())
        bits |= VariableSourcesNode::ReadsContinuousLevel;
    node.PropertyBits |= bits;
}

void XkVariableDefinition::RegisterValueSources(XkFunction::Parameter::RParameter& node) const
{
    AddReadingFlags(node);
    node.SourceChunks.insert(&m_Chunks.Main());
    node.PropertyBits |= m_PropertyBits & ~uint32_t(VariableSourcesNode::FreshValue);
}

void XkVariableDefinition::RegisterValueSources(XkFunction::Parameter::RParameter& node, int elementOffset) const
{
    AddReadingFlags(node);
    // A scenario's copy runs no code of its own; an offset outside the
    // sub-chunks (a stale one) depends on the whole variable rather than
    // on a chunk that is not there.
    const bool whole = m_Chunks.SubChunkCount() == 0 || Variable().TestFlag(XkNamedObject::c_ScenarioObject)
        || elementOffset < 0 || elementOffset >= m_Chunks.SubChunkCount();
    node.SourceChunks.insert(whole ? &m_Chunks.Main() : &m_Chunks.SubChunk(elementOffset));
    node.PropertyBits |= m_PropertyBits & ~uint32_t(VariableSourcesNode::FreshValue);
}

// Adds, for each element offset, that element's sub-chunk and the property
// bits of its code. Reading a stock's elements reads a level.
class XkVariableDefinition::AddSourceChunkFunction : public XkVariableDefinition::ElementBounds::Function
{
public:
    AddSourceChunkFunction(const XkVariableDefinition& definition, XkFunction::Parameter::RParameter& node)
        : m_Chunks(definition.Chunks())
        , m_Node(node)
    {
        const XkNamedVariable& variable = definition.Variable();
        if (variable.HasFlows()) {
            node.PropertyBits |= VariableSourcesNode::ReadsLevel;
            if (variable.HasContinuousFlow())
                node.PropertyBits |= VariableSourcesNode::ReadsContinuousLevel;
        }
    }

    void operator()(int offset) override
    {
        if (offset < 0 || offset >= m_Chunks.SubChunkCount())
            return;
        const XkFunction::Chunk& chunk = m_Chunks.SubChunk(offset);
        m_Node.SourceChunks.insert(&chunk);
        m_Node.PropertyBits |= chunk.Flags & XkFunction::Chunk::c_PropertyMask;
    }

private:
    const XkFunction::Chunks& m_Chunks;
    XkFunction::Parameter::RParameter& m_Node;
};

namespace {
// Whether a reading definition keeps an explicit history itself: a part of
// a variable's definition answers for its variable.
bool VariableSourcesReaderHasHistory(const XkDefinition& reader)
{
    if (reader.HasExplicitHistory())
        return true;
    XkNamedObject& owner = reader.Owner();
    return owner.ObjectType() == XkNamedObject::VariableObject
        && owner.CastToVariable().VariableDefinition().HasExplicitHistory();
}

// Every bound covers its whole dimension.
bool VariableSourcesEntire(const XkVariableDefinition::ElementBounds& bounds)
{
    for (const XkVariableDefinition::ElementBounds::Bound& bound : bounds.Bounds()) {
        if (bound.Lower != 0 || bound.Count != bound.Upper + 1)
            return false;
    }
    return true;
}

// The same where bounds with lower -1 are walked through the offsets: those
// cover all when every stored tuple is walked.
bool VariableSourcesEntireWithOffsets(XkVariableDefinition::ElementBoundsWithOffsetVector& bounds)
{
    for (const XkVariableDefinition::ElementBounds::Bound& bound : bounds.Bounds()) {
        const bool covers = bound.Lower == -1 ? bound.Upper == -1 && bound.Count == int(bounds.Offsets().size())
                                              : bound.Lower == 0 && bound.Count == bound.Upper + 1;
        if (!covers)
            return false;
    }
    return true;
}

// The position of a real ordinal, -1 for none.
int VariableSourcesPosition(XkReal ordinal)
{
    const double x = double(ordinal);
    return std::isfinite(x) && x >= 0 && x < 2147483647.0 ? int(x) : -1;
}

// The positions of a dimension one subscript can reach, as a bound; false
// when it reaches none. A constant selects its element; a type selects the
// range between its ends looked up with the two modes; anything known only
// at run time (a variable, an index, a named type still to be loaded) may
// reach every element.
bool VariableSourcesSubscriptBound(const XkFunction::Parameter::RParameter& subscript, const XkDimension& dimension,
    int count, int lowerMode, int upperMode, XkVariableDefinition::ElementBounds::Bound& bound)
{
    using Node = XkFunction::Parameter::RParameter;
    bound = { count, 0, count - 1 };
    switch (subscript.Kind) {
    case Node::KindValue: {
        if ((subscript.PropertyBits & Node::c_NonConstantBits) != 0 || subscript.ConstValue.IsNull())
            return true;
        const int position = dimension.Ordinal(subscript.ConstValue, false);
        if (position < 0 || position >= count)
            return false;
        bound = { count, position, position };
        return true;
    }
    case Node::KindType: {
        const XkType* type = subscript.TypeEx();
        if (!type)
            return true;
        const int lower = VariableSourcesPosition(dimension.RealOrdinal(type->First(), lowerMode, false));
        const int upper = VariableSourcesPosition(dimension.RealOrdinal(type->Last(), upperMode, false));
        if (lower < 0 || upper < 0)
            return true;
        if (lower > upper)
            return false;
        bound = { count, lower, upper };
        return true;
    }
    default:
        return true;
    }
}
} // namespace

void XkVariableDefinition::RegisterValueSources(
    XkFunction::Parameter::RParameter& node, const XkFunction::Parameters& subscripts, const XkDefinition& reader) const
{
    using Node = VariableSourcesNode;
    AddReadingFlags(node);
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    if (m_Chunks.SubChunkCount() == 0 || Variable().TestFlag(XkNamedObject::c_ScenarioObject) || !value
        || value->Count() == 0) {
        RegisterValueSources(node);
        return;
    }
    const XkDimensions::RDimensions& dims = *value;

    // A reader without a history of its own that reads a variable with an
    // explicit history depends on all of that history.
    const bool skipHistory = HasExplicitHistory() && !VariableSourcesReaderHasHistory(reader);
    if (skipHistory)
        node.PropertyBits |= Node::ReadsLevel;

    ElementBounds bounds;
    for (int d = 0; d < dims.Count(); ++d) {
        const XkDimension& dimension = dims.At(d);
        const int count = dimension.CompactElementCount();
        ElementBounds::Bound whole { count, 0, count - 1 };
        const int s = skipHistory ? d - 1 : d;
        if (s < 0 || s >= subscripts.size() || subscripts.at(s).IsNull()) {
            bounds.Add(whole);
            continue;
        }
        const Node& subscript = *subscripts.at(s);
        node.SourceChunks.unite(subscript.SourceChunks);
        // Backward for the first element, forward for the last, values
        // beyond either end held.
        ElementBounds::Bound bound;
        if (!VariableSourcesSubscriptBound(subscript, dimension, count, 0xA2, 0xA3, bound))
            return;
        bounds.Add(bound);
    }

    if (VariableSourcesEntire(bounds)) {
        RegisterValueSources(node);
        return;
    }
    AddSourceChunkFunction add(*this, node);
    bounds.ForAll(add);
}

// Only a read through stored sparse keys that the context knows at compile
// time depends on less than the whole variable: the sub-chunks of that key
// at the positions the context fixes.
void XkVariableDefinition::RegisterValueSources(
    XkFunction::Parameter::RParameter& node, const XkFunction::ExpressionDimensions& dims) const
{
    AddReadingFlags(node);
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    if (m_Chunks.SubChunkCount() == 0 || Variable().TestFlag(XkNamedObject::c_ScenarioObject) || !value
        || value->Count() == 0 || !value->IsSparse()) {
        RegisterValueSources(node);
        return;
    }
    const XkDimensions::RDimensions& valueDims = *value;
    ElementBoundsWithOffsetVector bounds;
    XkValueElements keys;
    bool firstSparse = true;
    for (int d = 0; d < valueDims.Count(); ++d) {
        const XkDimension& dimension = valueDims.At(d);
        const int count = dimension.CompactElementCount();
        if (dimension.IsSparse()) {
            const XkValue key = dims.KeyValueAt(dims.FirstIndexRegister + d);
            if (key.IsNull()) {
                RegisterValueSources(node);
                return;
            }
            keys.Append(key);
            bounds.Add(firstSparse ? ElementBounds::Bound { count, -1, -1 } : ElementBounds::Bound { count, 0, 0 });
            firstSparse = false;
            continue;
        }
        const int32_t code = d < dims.SubscriptCodes.size() ? dims.SubscriptCodes.at(d) : -1;
        if (XkFunction::ExpressionDimensions::IsFixedCode(code) && code < count)
            bounds.Add({ count, code, code });
        else
            bounds.Add({ count, 0, count - 1 });
    }
    const int offset = valueDims.OffsetSparseKeys(keys);
    if (offset < 0) {
        RegisterValueSources(node);
        return;
    }
    bounds.Offsets() = { offset };
    if (VariableSourcesEntireWithOffsets(bounds)) {
        RegisterValueSources(node);
        return;
    }
    AddSourceChunkFunction add(*this, node);
    bounds.ForAll(add);
}

void XkVariableDefinition::RegisterValueSources(XkFunction::Parameter::RParameter& node,
    const XkFunction::Parameters& subscripts, const XkDefinition& reader,
    const XkDimensions::SparseOffsets& sparseOffsets) const
{
    using Node = VariableSourcesNode;
    AddReadingFlags(node);
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    // Without sub-chunks there is nothing finer than the main chunk to
    // depend on.
    if (m_Chunks.SubChunkCount() == 0 || Variable().TestFlag(XkNamedObject::c_ScenarioObject) || !value
        || value->Count() == 0 || sparseOffsets.IsNull()) {
        RegisterValueSources(node);
        return;
    }
    const XkDimensions::RDimensions& dims = *value;
    const bool skipHistory = HasExplicitHistory() && !VariableSourcesReaderHasHistory(reader);

    ElementBoundsWithOffsetVector bounds;
    QVector<int> stored;
    sparseOffsets->Offsets(stored);
    bounds.Offsets().assign(stored.cbegin(), stored.cend());
    bool firstSparse = true;
    int s = 0;
    for (int d = 0; d < dims.Count(); ++d) {
        const XkDimension& dimension = dims.At(d);
        const int count = dimension.CompactElementCount();
        const ElementBounds::Bound whole { count, 0, count - 1 };
        if (dimension.IsSparse()) {
            // The sparse keys of one element all count in the first sparse
            // dimension; the stored tuples say which of them are read.
            bounds.Add(firstSparse ? ElementBounds::Bound { count, -1, -1 } : ElementBounds::Bound { count, 0, 0 });
            firstSparse = false;
            continue;
        }
        if (d == 0 && skipHistory) {
            bounds.Add(whole);
            continue;
        }
        const int i = s++;
        if (i >= subscripts.size() || subscripts.at(i).IsNull()) {
            bounds.Add(whole);
            continue;
        }
        const Node& subscript = *subscripts.at(i);
        // Both ends exactly, values beyond either end held.
        ElementBounds::Bound bound;
        if (!VariableSourcesSubscriptBound(subscript, dimension, count, 0xA0, 0xA0, bound))
            return;
        bounds.Add(bound);
    }

    if (VariableSourcesEntireWithOffsets(bounds)) {
        RegisterValueSources(node);
        return;
    }
    AddSourceChunkFunction add(*this, node);
    bounds.ForAll(add);
}

void XkVariableDefinition::RegisterDefinitionSources(
    XkDefinition& reader, const XkFunction::Parameters& subscripts, const XkDefinition& readerTop)
{
    using Node = VariableSourcesNode;
    (void)readerTop;
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    const ElementDefinitions::DefinitionVector& elements = m_Elements.Definitions();
    const auto wholePart = [&] { reader.AddSourceRestartIfDirty(m_Elements); };
    if (!m_Elements.TestFlag(c_ElementWise) || !value || value->Count() != m_Dimensions.Count()) {
        wholePart();
        return;
    }
    const XkDimensions::RDimensions& dims = *value;
    const bool skipHistory = HasExplicitHistory() && !VariableSourcesReaderHasHistory(reader);

    // Constant and type subscripts of sparse dimensions bound the stored
    // keys instead of positions; a bound without element sets no limit.
    const int sparseCount = dims.SparseDimensionCount();
    XkValueElements lowerKeys(sparseCount);
    XkValueElements upperKeys(sparseCount);
    bool keyRange = false;
    bool firstSparse = true;

    ElementBoundsWithOffsetVector bounds;
    for (int d = 0; d < dims.Count(); ++d) {
        const XkDimension& dimension = dims.At(d);
        const int count = dimension.CompactElementCount();
        int lower = 0;
        int upper = count - 1;
        const int s = skipHistory ? d - 1 : d;
        const Node* subscript
            = s >= 0 && s < subscripts.size() && !subscripts.at(s).IsNull() ? subscripts.at(s).Get() : nullptr;
        const bool constant = subscript && subscript->Kind == Node::KindValue
            && (subscript->PropertyBits & Node::c_NonConstantBits) == 0 && !subscript->ConstValue.IsNull();
        const XkType* range = subscript && subscript->Kind == Node::KindType ? subscript->TypeEx() : nullptr;
        if (range && !range->Countable())
            range = nullptr;
        if (dimension.IsSparse()) {
            const int k = dims.DimIdxToSparse(d);
            if (constant && k >= 0) {
                lowerKeys.Set(k, subscript->ConstValue);
                upperKeys.Set(k, subscript->ConstValue);
                keyRange = true;
            } else if (range && k >= 0) {
                const XkValue first = range->First();
                const XkValue last = range->Last();
                if (first.IsNull() || last.IsNull())
                    return;
                lowerKeys.Set(k, first);
                upperKeys.Set(k, last);
                keyRange = true;
            }
        } else if (constant) {
            const int position = dimension.Ordinal(subscript->ConstValue, false);
            if (position < 0 || position >= count)
                return;
            lower = upper = position;
        } else if (range) {
            // Both ends exactly, values beyond either end held.
            const int first = VariableSourcesPosition(dimension.RealOrdinal(range->First(), 0xA0, false));
            const int last = VariableSourcesPosition(dimension.RealOrdinal(range->Last(), 0xA0, false));
            if (first >= 0 && last >= 0) {
                if (first > last)
                    return;
                lower = first;
                upper = last;
            }
        }
        // Positions of elements become positions of element definitions.
        switch (m_Dimensions.Definitions()[size_t(d)]->Kind()) {
        case DimEachElement:
            bounds.Add({ count, lower, upper });
            break;
        case DimAllElements:
            bounds.Add({ 1, 0, 0 });
            break;
        case DimFirstAndFollowing:
            bounds.Add({ 2, std::clamp(lower, 0, 1), std::clamp(upper, 0, 1) });
            break;
        case DimLeadingAndLast:
            bounds.Add({ 2, lower == count - 1 ? 1 : 0, upper == count - 1 ? 1 : 0 });
            break;
        case DimSparse:
            // The stored keys of all sparse dimensions count in the first.
            if (!dimension.IsSparse())
                bounds.Add({ count, lower, upper });
            else
                bounds.Add(firstSparse && count > 1 ? ElementBounds::Bound { count, -1, -1 }
                                                    : ElementBounds::Bound { count, 0, count - 1 });
            firstSparse = firstSparse && !dimension.IsSparse();
            break;
        default:
            return;
        }
    }
    if (sparseCount > 0) {
        QVector<int> offsets;
        if (!dims.Offsets().IsNull()) {
            if (keyRange)
                dims.Offsets()->Offsets(lowerKeys, upperKeys, offsets);
            else
                dims.Offsets()->Offsets(offsets);
        }
        bounds.Offsets().assign(offsets.cbegin(), offsets.cend());
    }
    // Element definitions not yet matched to the dimensions: depend on all.
    if (bounds.Size() != int(elements.size()) || VariableSourcesEntireWithOffsets(bounds)) {
        wholePart();
        return;
    }
    class AddSourceFunction : public ElementBounds::Function
    {
    public:
        AddSourceFunction(XkDefinition& reader, const ElementDefinitions::DefinitionVector& elements)
            : m_Reader(reader)
            , m_Elements(elements)
        { }
        void operator()(int offset) override
        {
            if (offset >= 0 && offset < int(m_Elements.size()))
                m_Reader.AddSourceRestartIfDirty(*m_Elements[size_t(offset)]);
        }

    private:
        XkDefinition& m_Reader;
        const ElementDefinitions::DefinitionVector& m_Elements;
    } add(reader, elements);
    bounds.ForAll(add);
}

void XkVariableDefinition::InitSortChunks()
{
    m_Chunks.InitSort();
    if (m_Flows)
        for (int i = 0; i < m_Flows->Count(); ++i)
            m_Flows->At(i).Chunks().InitSort();
}

void XkVariableDefinition::CollectChunks(XkIntegrator& integrator)
{
    using Chunk = XkFunction::Chunk;
    XkNamedVariable& variable = Variable();
    if (AutoIntegrator* integral = PrepareAutoIntegrator(integrator.IntegratorIndex()))
        integrator.AddAutoIntegrator(*integral);
    const uint32_t bits = m_Chunks.PropertyBits();
    if (variable.TestFlag(XkNamedObject::c_ScenarioObject)) {
        // A scenario's copy runs no code; its value follows the run when
        // something reads it.
        XkModel* model = variable.Model();
        if (model && !Sinks().isEmpty() && (bits & Chunk::c_NonStaticBits) != 0)
            model->AddArchivedVariableToUpdate(&variable);
        if (bits & (c_StagedOrHistory | c_ContinuousLevel))
            integrator.SetDynamic();
        return;
    }
    if (variable.TestFlag(XkNamedObject::c_TemplateChild)) {
        if (!m_Value.IsNull())
            m_Value->Wipe();
        if (!m_CurrentStepValue.IsNull())
            m_CurrentStepValue->Wipe();
        return;
    }

    m_Chunks.ClearPropertyBits(Chunk::StockInitialValue);
    const auto notBetweenSteps = [&](uint32_t clear) {
        qDebug(
            "%s: Not supposed to execute between steps, %ls", "CollectChunks", qUtf16Printable(variable.DebugName()));
        m_Chunks.ClearPropertyBits(clear);
    };
    if (m_Flows.Get()) {
        m_Chunks.SetStockInit();
        if (m_Chunks.PropertyBits() & Chunk::Dynamic)
            notBetweenSteps(Chunk::Dynamic);
    } else {
        const bool linear = TestFlag(LinearProlog) || TestFlag(LinearPrologCopy);
        const bool notReal = !m_Value.IsNull() && m_Value->Type().Family() != RealFamily;
        if ((linear || notReal) && (m_Chunks.PropertyBits() & c_ContinuousLevel))
            notBetweenSteps(c_ContinuousLevel);
    }

    if (m_Value.IsNull())
        return;
    const uint32_t property = m_Chunks.PropertyBits();
    if (m_Chunks.SubChunkCount() > 0 || m_Chunks.Main().HasCodeBytes()) {
        if ((property & Chunk::c_NonStaticBits) != 0 || !m_Value->Dimensions().IsEmpty()) {
            m_Value->WipeGently();
            if (!m_CurrentStepValue.IsNull())
                m_CurrentStepValue->WipeGently();
        }
        m_Chunks.CollectChunks(integrator);
        if ((property & c_StagedOrHistory) && !m_CurrentStepValue.IsNull())
            integrator.SetDynamic();
    } else if ((property & c_StagedOrHistory) && variable.TestFlag(XkNamedObject::c_DataVariable)) {
        integrator.SetDynamic();
    }
    if (m_Flows.Get())
        m_Flows->CollectChunks(*this, integrator);
}

void XkVariableDefinition::GetVariableSinks(QSet<XkNamedObject*>& sinks) const
{
    for (XkDefinition* sink : Sinks()) {
        XkNamedObject& owner = sink->Owner();
        if (owner.ObjectType() == XkNamedObject::VariableObject && !owner.TestFlag(XkNamedObject::c_ScenarioObject))
            sinks.insert(&owner);
    }
}

namespace {
// Appends the definitions of one side (sources or sinks) of every part, in
// the order the dependency machinery walks them.
template <class Side> QList<XkDefinition*> VariableSourcesDirect(const XkVariableDefinition& definition, Side side)
{
    QList<XkDefinition*> result;
    const auto append = [&](const XkDefinition& part) {
        const QSet<XkDefinition*>& set = side(part);
        result.append(QList<XkDefinition*>(set.cbegin(), set.cend()));
    };
    append(definition);
    const XkVariableDefinition::DimensionDefinitions& dimensions = definition.DimensionPart();
    append(dimensions);
    for (auto it = dimensions.Definitions().rbegin(); it != dimensions.Definitions().rend(); ++it)
        append(**it);
    const XkVariableDefinition::ElementDefinitions& elements = definition.ElementPart();
    append(elements);
    for (auto it = elements.Definitions().rbegin(); it != elements.Definitions().rend(); ++it)
        append(**it);
    append(definition.TypePart());
    if (const XkVariableDefinition::FlowDefinitions::RFlowDefinitions* flows = definition.Flows()) {
        for (int i = 0; i < flows->Count(); ++i)
            append(flows->At(i));
    }
    return result;
}

// The owners of the sources of a definition that are variables.
void VariableSourcesOwners(const XkDefinition& definition, QSet<XkNamedObject*>& variables)
{
    for (XkDefinition* source : definition.Sources()) {
        XkNamedObject& owner = source->Owner();
        if (owner.ObjectType() == XkNamedObject::VariableObject)
            variables.insert(&owner);
    }
}
} // namespace

QList<XkDefinition*> XkVariableDefinition::DirectSources() const
{
    return VariableSourcesDirect(
        *this, [](const XkDefinition& d) -> const QSet<XkDefinition*>& { return d.Sources(); });
}

QList<XkDefinition*> XkVariableDefinition::DirectSinks() const
{
    return VariableSourcesDirect(*this, [](const XkDefinition& d) -> const QSet<XkDefinition*>& { return d.Sinks(); });
}

void XkVariableDefinition::ElementDefinitions::GetVariableSources(QSet<XkNamedObject*>& sources) const
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        VariableSourcesOwners(*element, sources);
}

void XkVariableDefinition::GetVariableSources(QSet<XkNamedObject*>& sources) const
{
    GetVariableSources(sources, sources);
}

void XkVariableDefinition::GetVariableSources(QSet<XkNamedObject*>& sources, QSet<XkNamedObject*>& flowSources) const
{
    m_Elements.GetVariableSources(sources);
    if (const FlowDefinitions::RFlowDefinitions* flows = m_Flows.Get()) {
        for (int i = 0; i < flows->Count(); ++i) {
            const FlowDefinition& flow = flows->At(i);
            VariableSourcesOwners(flow, flowSources);
            flow.Elements().GetVariableSources(flowSources);
        }
    }
}

// The element definitions answer for the sub-chunks of the elements they
// define.
void XkVariableDefinition::ElementDefinitions::InvalidateChunks(XkVariableDefinition& definition, const XkType* type)
{
    const XkConstPtr<XkType> newType(type);
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        element->InvalidateChunks(definition, newType);
}

bool XkVariableDefinition::ElementDefinitions::SearchPropertyBits(
    const XkVariableDefinition& definition, uint32_t& bits) const
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions) {
        if (bits == 0)
            break;
        element->SearchPropertyBits(definition, bits);
    }
    return bits == 0;
}

void XkVariableDefinition::ElementDefinitions::RemovePropertyBitsFromDirty(
    XkVariableDefinition& definition, uint32_t bits)
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        element->RemovePropertyBitsFromDirty(definition, bits);
}

void XkVariableDefinition::AffectedByIndex(const XkNamedObject& index, QSet<XkNamedObject*>& affected) const
{
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    if (!value)
        return;
    for (int d = 0; d < value->Count(); ++d) {
        if (value->At(d).NamedObject() == &index) {
            affected.insert(&Variable());
            return;
        }
    }
}

void XkVariableDefinition::InvalidateReaders()
{
    // Copy first: a reader that compiles again changes the set of sinks.
    const QList<XkDefinition*> readers(Sinks().cbegin(), Sinks().cend());
    for (XkDefinition* reader : readers) {
        // A flow's rate is code of the flow, not of its stock.
        if (auto* element = dynamic_cast<FlowElementDefinition*>(reader)) {
            element->Flow().ClearChunks();
            continue;
        }
        if (auto* flow = dynamic_cast<FlowDefinition*>(reader)) {
            flow->ClearChunks();
            continue;
        }
        XkNamedObject& owner = reader->Owner();
        if (owner.ObjectType() == XkNamedObject::VariableObject)
            owner.CastToVariable().VariableDefinition().Chunks().Clear();
    }
    // Dirty and clean again with a changed value: every reader refreshes,
    // and so compiles against the new storage.
    BecomeDirty();
    BecomeClean(ValueChanged);
}

// ---------------------------------------------------------------------------
// Grid positions

namespace {
// The layout of a grid variable's cells, from its two value dimensions.
XkGridLayout VariableSourcesGridLayout(const XkDimensions::RDimensions& dims)
{
    XkGridLayout layout(dims.At(0).CompactElementCount(), dims.At(1).CompactElementCount());
    layout.SetElementCount(qint64(dims.LongCompactElementCount()));
    return layout;
}
} // namespace

bool XkVariableDefinition::IsGridVariable() const
{
    if (!Variable().Grid() || !m_Elements.TestFlag(c_ElementWise))
        return false;
    const XkDimensions::RDimensions* value = m_Dimensions.ValueDimensions().Get();
    if (!value)
        return false;
    const XkDimensions::RDimensions& dims = *value;
    if (dims.Count() != 2 || dims.LongCompactElementCount() < 1)
        return false;
    // Sparse rows or columns are placed by their keys, which this layout
    // does not read yet: such grids get no positions.
    for (int i = 0; i < 2; ++i) {
        if (dims.At(i).IsSparse() || !dims.At(i).Type().IsStandardVector())
            return false;
    }
    return true;
}

void XkVariableDefinition::UpdatePositionsInGrid()
{
    if (!IsGridVariable())
        return;
    const XkGridLayout layout = VariableSourcesGridLayout(*m_Dimensions.ValueDimensions());
    const ElementDefinitions::DefinitionVector& elements = m_Elements.Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        ElementDefinition& element = **it;
        XkTokens::RTokens* tokens = element.GetTokens().Rep();
        if (!tokens)
            continue;
        const XkGridPosition position = layout.PositionAt(element.Index());
        tokens->SetPositionInGrid(position.Row, position.Column, position.LastRow, position.LastColumn);
    }
}

bool XkVariableDefinition::GetPositionInGridAtOffset(
    int offset, int& row, int& column, int& lastRow, int& lastColumn) const
{
    if (!IsGridVariable())
        return false;
    const XkGridPosition position = VariableSourcesGridLayout(*m_Dimensions.ValueDimensions()).PositionAt(offset);
    row = position.Row;
    column = position.Column;
    lastRow = position.LastRow;
    lastColumn = position.LastColumn;
    return position.InsideSheet();
}
