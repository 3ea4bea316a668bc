// Rearranging a variable's element definitions in place when positions of
// one dimension are inserted, deleted or moved, or when a dimension's
// explicit definition needs another number of element definitions; and the
// undo units that replay those rearrangements.
//
// The vector is a mixed-radix number over the dimensions' element
// definition counts, the last dimension varying fastest. Along dimension d
// an outer block is the run of C * inner definitions that share their
// positions in the dimensions before d (C the dimension's last valid
// cardinality, inner the product of the counts after d). Every routine keeps
// each definition's index equal to its position.
#include "kernel/variables/XkElementRearrange.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkModel.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableSparseCommands.h"

#include <QDebug>
#include <algorithm>

namespace {
using ElementRearrangeVector = XkVariableDefinition::ElementDefinitions::DefinitionVector;
using ElementRearrangeElement = XkVariableDefinition::ElementDefinition;

bool ElementRearrangeDataVariable(const XkVariableDefinition& definition)
{
    return definition.Variable().TestFlag(XkNamedObject::c_DataVariable);
}

// The element-definition count of every dimension: by kind and last valid
// cardinality, 1 for each dimension of a data variable.
std::vector<int> ElementRearrangeCounts(const XkVariableDefinition& definition)
{
    const bool data = ElementRearrangeDataVariable(definition);
    std::vector<int> counts;
    for (const auto& dimension : definition.DimensionPart().Definitions())
        counts.push_back(data ? 1 : dimension->ElementDefinitionCount());
    return counts;
}

// Where the positions of one dimension lie in the vector.
struct ElementRearrangeLayout
{
    qint64 outer = 1;
    qint64 inner = 1;
    int extent = 0; // C
    XkVariableDefinition::DimensionDefinition* dimension = nullptr;

    qint64 Total() const { return outer * extent * inner; }
    qint64 TotalWith(int extentNow) const { return outer * extentNow * inner; }
};

// Without a dimension definition at d the vector is one run of its own
// length. With sparse dimensions the vector holds one row per stored key
// tuple, outermost, each row laid out over the other dimensions: a sparse
// dimension runs over the rows, another one inside every row.
ElementRearrangeLayout ElementRearrangeLayoutOf(
    XkVariableDefinition& definition, int d, const XkVariableDefinition::ElementDefinitions& part)
{
    ElementRearrangeLayout layout;
    auto& dimensions = definition.DimensionPart().Definitions();
    if (d < 0 || size_t(d) >= dimensions.size()) {
        layout.extent = part.Count();
        return layout;
    }
    const bool data = ElementRearrangeDataVariable(definition);
    const auto sparse = [&](size_t i) { return !data && dimensions[i]->Kind() == XkVariableDefinition::DimSparse; };
    bool anySparse = false;
    for (size_t i = 0; i < dimensions.size(); ++i)
        anySparse = anySparse || sparse(i);
    const std::vector<int> counts = ElementRearrangeCounts(definition);
    qint64 before = 1;
    qint64 after = 1;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (anySparse && sparse(i))
            continue;
        if (int(i) < d)
            before *= std::max(counts[i], 0);
        else if (int(i) > d)
            after *= std::max(counts[i], 0);
    }
    layout.dimension = dimensions[size_t(d)].get();
    if (!anySparse) {
        layout.outer = before;
        layout.inner = after;
        layout.extent = layout.dimension->LastValidCardinality();
        return layout;
    }
    const qint64 row = std::max<qint64>(1, before * after * (sparse(size_t(d)) ? 1 : std::max(counts[size_t(d)], 0)));
    const qint64 rows = part.Count() / row;
    if (sparse(size_t(d))) {
        layout.inner = row;
        layout.extent = int(rows);
    } else {
        layout.outer = rows * before;
        layout.inner = after;
        layout.extent = layout.dimension->LastValidCardinality();
    }
    return layout;
}

// New definitions start dirty while the dimension part (with dimensions) or
// an explicit type part is dirty: they compile after those.
bool ElementRearrangeStartDirty(const XkVariableDefinition& definition)
{
    return (definition.DimensionPart().IsDirty() && definition.DimensionPart().Count() != 0)
        || (definition.TypePart().IsDirty() && definition.TypePart().HasTokens());
}

void ElementRearrangeRestore(XkNamedVariable& variable, ElementRearrangeElement& element, const QString& text)
{
    if (XkModel* model = variable.Model())
        XkSerializedText::Deserialize(element, text, model->LoadContext());
    element.SetFlag(XkDefinition::TokensChanged, true);
}

// A new definition at the index: a copy of the neighbour's text, else the
// type part's default element, else a placeholder.
std::unique_ptr<ElementRearrangeElement> ElementRearrangeCreate(
    XkVariableDefinition& definition, int index, const ElementRearrangeElement* neighbour, bool startDirty)
{
    auto element = std::make_unique<ElementRearrangeElement>(definition, index);
    if (neighbour) {
        ElementRearrangeRestore(definition.Variable(), *element, XkSetTokensCommand::SerializedDefinition(*neighbour));
    } else {
        const XkTokens defaults = definition.TypePart().DefaultElementTokens();
        if (!defaults.IsEmpty()) {
            XkTokens own(*element);
            for (const XkToken& token : defaults.List())
                if (token.Type() != XkToken::EndToken)
                    own.Append(token);
            own.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
            element->SetTokens(own);
            element->SetSources(own);
            element->SetFlag(XkDefinition::TokensChanged | XkDefinition::Parsed, true);
        } else {
            element->SetPlaceholder();
        }
    }
    if (startDirty) {
        element->AddDirtyMark();
        definition.ElementPart().AddDirtyMark();
    }
    return element;
}

// A definition that leaves the vector: nothing waits for it any more.
void ElementRearrangeRelease(XkVariableDefinition::ElementDefinitions& part, ElementRearrangeElement& element)
{
    if (element.IsDirty()) {
        while (element.IsDirty())
            element.RemoveDirtyMark();
        if (part.IsDirty())
            part.RemoveDirtyMark();
    }
    element.SetFlag(XkDefinition::RefreshReasons, false);
    element.RemoveErrorInfo();
    element.ClearTokensAndSources();
}

void ElementRearrangeForget(ElementRearrangeElement& element, int index)
{
    element.SetIndex(index);
    element.SetValueType(XkConstPtr<XkType>());
    element.SetCompiledType(XkConstPtr<XkType>());
}

void ElementRearrangeFinish(XkVariableDefinition& definition, ElementRearrangeVector& vector)
{
    for (size_t i = 0; i < vector.size(); ++i)
        ElementRearrangeForget(*vector[i], int(i));
    definition.ElementPart().SetFlag(XkDefinition::DefinitionChanged | XkVariableDefinition::c_ValidateElements, true);
    definition.SetInstructionChange();
}

void ElementRearrangeCheck(const char* operation, int first, int count, int extent)
{
    if (first < 0 || count < 0 || first > extent)
        throw XkSystemException(QStringLiteral("%1: positions %2 + %3 outside [0, %4]")
                                    .arg(QLatin1String(operation))
                                    .arg(first)
                                    .arg(count)
                                    .arg(extent));
}

void ElementRearrangeExecute(XkUndoManager& manager, XkUndoUnit& command)
{
    XkPtr<XkUndoUnit> held(&command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}
} // namespace

// ---------------------------------------------------------------------------
// Inserting, deleting and moving positions of one dimension
// ---------------------------------------------------------------------------

void XkVariableDefinition::ElementDefinitions::AdjustInsert(XkUndoManager& manager, XkVariableDefinition& definition,
    int dimension, int first, int count, bool discard, bool grow)
{
    const ElementRearrangeLayout layout = ElementRearrangeLayoutOf(definition, dimension, *this);
    ElementRearrangeCheck("AdjustInsert", first, count, layout.extent);
    grow = grow || s_RollingForecastGrowByCopying;
    manager.Add(XkPtr<XkUndoUnit>(
        new XkVarUndoCmd::XkDeleteElementCommand(definition.Variable(), dimension, first, count, discard, grow)));

    const int extent = layout.extent;
    const qint64 oldTotal = layout.Total();
    const qint64 newTotal = layout.TotalWith(extent + count);
    if (Count() != newTotal && Count() == oldTotal && count > 0) {
        // Copying works only at either end of the dimension.
        const bool copy = grow && oldTotal > 0 && (first == 0 || first == extent);
        const bool startDirty = ElementRearrangeStartDirty(definition);
        const qint64 inner = layout.inner;
        const qint64 neighbourRow = first == 0 ? 0 : extent - 1;
        // Every new definition is made before anything moves, so that a
        // failure leaves the vector as it was.
        ElementRearrangeVector created;
        created.reserve(size_t(layout.outer * count * inner));
        for (qint64 block = 0; block < layout.outer; ++block)
            for (int k = 0; k < count; ++k)
                for (qint64 i = 0; i < inner; ++i) {
                    const ElementRearrangeElement* neighbour
                        = copy ? m_Definitions[size_t((block * extent + neighbourRow) * inner + i)].get() : nullptr;
                    const qint64 position = (block * (extent + count) + first + k) * inner + i;
                    created.push_back(ElementRearrangeCreate(definition, int(position), neighbour, startDirty));
                }
        ElementRearrangeVector old;
        old.swap(m_Definitions);
        ElementRearrangeVector result;
        result.reserve(size_t(newTotal));
        auto next = created.begin();
        for (qint64 block = 0; block < layout.outer; ++block) {
            const qint64 base = block * extent * inner;
            for (qint64 j = 0; j < first * inner; ++j)
                result.push_back(std::move(old[size_t(base + j)]));
            for (qint64 j = 0; j < count * inner; ++j)
                result.push_back(std::move(*next++));
            for (qint64 j = first * inner; j < extent * inner; ++j)
                result.push_back(std::move(old[size_t(base + j)]));
        }
        m_Definitions.swap(result);
    }
    if (layout.dimension)
        layout.dimension->SetLastValidCardinality(extent + count);
    ElementRearrangeFinish(definition, m_Definitions);
}

void XkVariableDefinition::ElementDefinitions::AdjustDelete(XkUndoManager& manager, XkVariableDefinition& definition,
    int dimension, int first, int count, bool discard, bool grow)
{
    const ElementRearrangeLayout layout = ElementRearrangeLayoutOf(definition, dimension, *this);
    ElementRearrangeCheck("AdjustDelete", first, count, layout.extent - std::max(count, 0));
    XkNamedVariable& variable = definition.Variable();
    const int extent = layout.extent;
    if (Count() == layout.Total() && count > 0) {
        // Kept ones fill the front in order; removed ones follow, each with
        // the index it had.
        ElementRearrangeVector kept;
        ElementRearrangeVector removed;
        kept.reserve(size_t(layout.TotalWith(extent - count)));
        const qint64 inner = layout.inner;
        for (qint64 block = 0; block < layout.outer; ++block)
            for (int p = 0; p < extent; ++p)
                for (qint64 i = 0; i < inner; ++i) {
                    auto& element = m_Definitions[size_t((block * extent + p) * inner + i)];
                    (p >= first && p < first + count ? removed : kept).push_back(std::move(element));
                }
        // Undo re-inserts the positions first and then gives each removed
        // definition its text back.
        for (auto& element : removed) {
            if (manager.Enabled() && !discard)
                manager.Add(XkPtr<XkUndoUnit>(new XkVarUndoCmd::XkAssignElementCommand(
                    variable, element->Index(), XkSetTokensCommand::SerializedDefinition(*element))));
            ElementRearrangeRelease(*this, *element);
            element.reset();
        }
        m_Definitions.swap(kept);
    }
    manager.Add(
        XkPtr<XkUndoUnit>(new XkVarUndoCmd::XkInsertElementCommand(variable, dimension, first, count, discard, grow)));
    if (layout.dimension)
        layout.dimension->SetLastValidCardinality(extent - count);
    ElementRearrangeFinish(definition, m_Definitions);
}

void XkVariableDefinition::ElementDefinitions::AdjustMove(
    XkUndoManager& manager, XkVariableDefinition& definition, int dimension, int to, int from, int count, bool keep)
{
    const ElementRearrangeLayout layout = ElementRearrangeLayoutOf(definition, dimension, *this);
    ElementRearrangeCheck("AdjustMove", from, count, layout.extent - std::max(count, 0));
    ElementRearrangeCheck("AdjustMove", to, 0, layout.extent);
    // The count positions from `from` come to stand before `to`: a rotation
    // of [lo, hi) at mid.
    int lo = 0;
    int mid = 0;
    int hi = 0;
    XkVarUndoCmd::XkMoveElementCommand* inverse = nullptr;
    XkNamedVariable& variable = definition.Variable();
    if (to < from) {
        lo = to;
        mid = from;
        hi = from + count;
        inverse = new XkVarUndoCmd::XkMoveElementCommand(variable, dimension, to, to + count, from - to, keep);
    } else {
        lo = from;
        mid = from + count;
        hi = to;
        inverse = new XkVarUndoCmd::XkMoveElementCommand(variable, dimension, to, from, to - from - count, keep);
    }
    manager.Add(XkPtr<XkUndoUnit>(inverse));

    const qint64 inner = layout.inner;
    const qint64 total = Count();
    if (total == layout.Total() && lo < mid && mid < hi) {
        if (layout.dimension && layout.dimension->Kind() == DimSparse) {
            Swap(int(lo * inner), int(mid * inner), int(hi * inner), 0, 1);
        } else {
            for (qint64 start = 0; start < total; start += inner * layout.extent)
                Swap(int(lo * inner), int(mid * inner), int(hi * inner), int(start), 1);
        }
    }
    for (qint64 i = total - 1; i >= 0; --i) {
        ElementRearrangeElement& element = *m_Definitions[size_t(i)];
        if (!keep) {
            ElementRearrangeForget(element, int(i));
        } else if (element.Index() != int(i)) {
            ElementRearrangeForget(element, int(i));
            // Definitions that moved compile again in their new place.
            element.BecomeDirty();
            element.BecomeClean(DefinitionChanged);
        }
    }
    SetFlag(c_ValidateElements, true);
    definition.SetInstructionChange();
}

// ---------------------------------------------------------------------------
// A dimension that needs another number of element definitions
// ---------------------------------------------------------------------------

void XkVariableDefinition::ElementDefinitions::Adjust(
    XkVariableDefinition& definition, int dimension, const std::vector<int>& oldCounts)
{
    DimensionDefinitions& dimensions = definition.DimensionPart();
    if (dimension < 0 || dimension >= dimensions.Count() || oldCounts.size() != size_t(dimensions.Count()))
        return;
    XkNamedVariable& variable = definition.Variable();
    XkModel* model = variable.Model();
    if (!model)
        return;
    XkUndoManager& manager = model->UndoManager();
    const bool normal = manager.Mode() == XkUndoManager::Normal;
    const size_t d = size_t(dimension);
    const int before = oldCounts[d];
    const int now = dimensions.Definitions()[d]->ElementDefinitionCount();
    if (now == before)
        return;
    bool begun = normal && variable.FireOnBeginSetDefinition();

    // A data variable keeps one element definition: only its value follows.
    const bool data = ElementRearrangeDataVariable(definition);
    if (!data) {
        qint64 outer = 1;
        qint64 inner = 1;
        for (size_t i = 0; i < oldCounts.size(); ++i) {
            if (i < d)
                outer *= std::max(oldCounts[i], 0);
            else if (i > d)
                inner *= std::max(oldCounts[i], 0);
        }
        const qint64 oldTotal = outer * before * inner;
        const qint64 newTotal = outer * now * inner;
        // A vector laid out for neither count is left to the matching of
        // the next validation.
        if (now > before && (Count() == oldTotal || Count() == newTotal)) {
            if (Count() != newTotal) {
                manager.Add(XkPtr<XkUndoUnit>(new XkVarUndoCmd::XkAcquireElementsCommand(variable, int(oldTotal))));
                if (normal || Count() < newTotal) {
                    const bool startDirty = ElementRearrangeStartDirty(definition);
                    m_Definitions.reserve(size_t(newTotal));
                    while (Count() < newTotal)
                        m_Definitions.push_back(ElementRearrangeCreate(definition, Count(), nullptr, startDirty));
                }
            }
            // The entries beyond the old total are the new ones (or, after an
            // undo, the old ones brought back): each outer block takes its
            // share after its old positions.
            if (Count() == newTotal) {
                ElementRearrangeVector spread;
                spread.reserve(size_t(newTotal));
                qint64 next = oldTotal;
                for (qint64 block = 0; block < outer; ++block) {
                    for (qint64 j = 0; j < before * inner; ++j)
                        spread.push_back(std::move(m_Definitions[size_t(block * before * inner + j)]));
                    for (qint64 j = 0; j < (now - before) * inner; ++j)
                        spread.push_back(std::move(m_Definitions[size_t(next++)]));
                }
                m_Definitions.swap(spread);
            }
        } else if (now < before && Count() == oldTotal) {
            ElementRearrangeVector kept;
            ElementRearrangeVector removed;
            for (qint64 block = 0; block < outer; ++block)
                for (int p = 0; p < before; ++p)
                    for (qint64 i = 0; i < inner; ++i) {
                        auto& element = m_Definitions[size_t((block * before + p) * inner + i)];
                        (p < now ? kept : removed).push_back(std::move(element));
                    }
            // Undo re-acquires the old total and gives the entries at the
            // end their texts back; the next adjustment spreads them.
            for (size_t k = 0; k < removed.size(); ++k) {
                if (manager.Enabled())
                    manager.Add(XkPtr<XkUndoUnit>(new XkVarUndoCmd::XkAssignElementCommand(
                        variable, int(newTotal + qint64(k)), XkSetTokensCommand::SerializedDefinition(*removed[k]))));
                ElementRearrangeRelease(*this, *removed[k]);
                removed[k].reset();
            }
            manager.Add(XkPtr<XkUndoUnit>(new XkVarUndoCmd::XkAcquireElementsCommand(variable, int(oldTotal))));
            m_Definitions.swap(kept);
        }
    }
    for (size_t i = 0; i < m_Definitions.size(); ++i)
        ElementRearrangeForget(*m_Definitions[i], int(i));

    // The value of a data variable follows the dimension's new cardinality.
    const XkValue& value = definition.Value();
    DimensionDefinition& changed = *dimensions.Definitions()[d];
    if (data && !value.IsNull() && changed.NotifiedType() && int(d) < value->DimensionCount()) {
        const XkDimensions present = value->Dimensions();
        const int compact = present->At(int(d)).CompactElementCount();
        const int cardinality = changed.NotifiedType()->Cardinality();
        if (compact == cardinality) {
            QVector<XkDimension> list;
            for (int i = 0; i < present.Count(); ++i) {
                const DimensionDefinition* each
                    = i < dimensions.Count() ? dimensions.Definitions()[size_t(i)].get() : nullptr;
                list.append(each && !each->IsDirty() && each->NotifiedType() ? each->Dimension() : present->At(i));
            }
            value->ChangeDimensions(XkDimensions(list));
        } else if (normal) {
            if (!begun)
                begun = variable.FireOnBeginSetDefinition();
            if (cardinality > compact)
                definition.AdjustInsertValueElements(manager, dimension, compact, cardinality - compact, true, false);
            else
                definition.AdjustDeleteValueElements(
                    manager, dimension, cardinality, compact - cardinality, false, false);
        }
    }
    if (begun)
        variable.FireOnEndSetDefinition(nullptr);
}

// ---------------------------------------------------------------------------
// Smaller members of the vector
// ---------------------------------------------------------------------------

void XkVariableDefinition::ElementDefinitions::Swap(int first, int middle, int last, int base, int step)
{
    if (first >= middle || middle >= last)
        return;
    const auto position = [&](int n) { return qint64(base) + qint64(step) * n; };
    for (int n : { first, last - 1 })
        if (position(n) < 0 || position(n) >= Count())
            throw XkSystemException(QStringLiteral("Swap: subscript %1 outside [0, %2)").arg(position(n)).arg(Count()));
    if (step == 1) {
        std::rotate(m_Definitions.begin() + base + first, m_Definitions.begin() + base + middle,
            m_Definitions.begin() + base + last);
        return;
    }
    // The classic rotation by swaps along the stride.
    int next = middle;
    while (first != next) {
        std::swap(m_Definitions[size_t(position(first++))], m_Definitions[size_t(position(next++))]);
        if (next == last)
            next = middle;
        else if (first == middle)
            middle = next;
    }
}

void XkVariableDefinition::ElementDefinitions::Remove(int index)
{
    if (index < 0 || index >= Count())
        throw XkSystemException(QStringLiteral("Remove: subscript %1 outside %2 elements").arg(index).arg(Count()));
    Remove(index, index + 1);
}

XkTokens::RTokens::Term* XkVariableDefinition::ElementDefinitions::FindFirstTerm(const XkNamedObject& object) const
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        if (XkTokens::RTokens::Term* term = element->FindTerm(object))
            return term;
    return nullptr;
}

int XkVariableDefinition::ElementDefinitions::InsertSparse(const XkValueElements& keys)
{
    XkNamedVariable& variable = Whole().Variable();
    auto* command = new XkVarUndoCmd::InsertSparseCommand(variable, keys);
    XkPtr<XkUndoUnit> held(command);
    if (XkModel* model = variable.Model())
        ElementRearrangeExecute(model->UndoManager(), *command);
    return command->Offset();
}

void XkVariableDefinition::ElementDefinitions::RemoveSparse(const XkValueElements& keys)
{
    XkNamedVariable& variable = Whole().Variable();
    XkPtr<XkUndoUnit> command(new XkVarUndoCmd::RemoveSparseCommand(variable, keys));
    if (XkModel* model = variable.Model())
        ElementRearrangeExecute(model->UndoManager(), *command);
}

// ---------------------------------------------------------------------------
// Replay units
// ---------------------------------------------------------------------------

namespace XkVarUndoCmd {

void XkInsertElementCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    definition.ElementPart().AdjustInsert(manager, definition, m_Dimension, m_First, m_Count, m_Discard, m_Grow);
}

void XkDeleteElementCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    definition.ElementPart().AdjustDelete(manager, definition, m_Dimension, m_First, m_Count, m_Discard, m_Grow);
}

void XkMoveElementCommand::Do(XkUndoManager& manager)
{
    qDebug() << "XkMoveElementCommand"
             << "To:" << m_To << "From:" << m_From << "Count:" << m_Count;
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    definition.ElementPart().AdjustMove(manager, definition, m_Dimension, m_To, m_From, m_Count, m_Keep);
}

void XkAssignElementCommand::Do(XkUndoManager&)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    ElementRearrangeRestore(m_Variable, definition.ElementPart().At(m_Index), m_Text);
    definition.ElementPart().SetFlag(XkVariableDefinition::c_ValidateElements, true);
    definition.SetInstructionChange();
}

void XkAcquireElementsCommand::Do(XkUndoManager&)
{
    m_Variable.VariableDefinition().ElementPart().Acquire(m_Count);
}

} // namespace XkVarUndoCmd
