// The reference text for a block of cells selected in a variable's table
// while an expression is edited. Nothing here changes a definition and
// nothing fails: a selection that does not fit is written as the name alone,
// as literal elements or as "?" for one dimension.
#include "kernel/variables/XkSelectionText.h"

#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <vector>

namespace {

using SelectionTextSpace = XkToken::WhiteSpaceAndAttrib;

// The first dimension definition stands for an explicit time dimension.
bool SelectionTextHasTimeDimension(const XkVariableDefinition::DimensionDefinitions& part)
{
    return part.Count() > 0 && part.Definitions().front()->TimeMode() != 0;
}

// One dimension's subscript: "?" outside the keys, the key itself, "*" for
// all keys, or "first to last".
void SelectionTextDimSubscript(
    XkTokenlist& list, const SelectionTextSpace& space, const XkDimension& dimension, int first, int last)
{
    const int count = dimension.KeyCount();
    if (first < 0 || last < first || last >= count) {
        list.AddQuestion(space);
        return;
    }
    // A single key is written as that key, even when it is the only one.
    if (first == last) {
        dimension[unsigned(first)]->GetTokensDeep(list, space);
        return;
    }
    if (first == 0 && last == count - 1) {
        list.AddMultiply(space);
        return;
    }
    dimension[unsigned(first)]->GetTokensDeep(list, space);
    list.AddTo(SelectionTextSpace::OneSpace());
    dimension[unsigned(last)]->GetTokensDeep(list, SelectionTextSpace::OneSpace());
}

// Which context dimension each selected dimension follows. Row k is a
// context dimension, column L a selected one; the last column holds how many
// selected dimensions a context dimension took, the last row how many
// candidates a selected dimension has (negated once it is assigned).
class SelectionTextDimMap
{
public:
    SelectionTextDimMap(int contextCount, int selectedCount)
        : m_Rows(contextCount)
        , m_Columns(selectedCount)
        , m_Cells(std::size_t(contextCount + 1) * std::size_t(selectedCount + 1), 0)
    { }

    int& Cell(int k, int l) { return m_Cells[std::size_t(k) * std::size_t(m_Columns + 1) + std::size_t(l)]; }
    int& Taken(int k) { return Cell(k, m_Columns); }
    int& Candidates(int l) { return Cell(m_Rows, l); }
    int CellAt(int k, int l) const { return m_Cells[std::size_t(k) * std::size_t(m_Columns + 1) + std::size_t(l)]; }

    void AddCandidate(int k, int l)
    {
        Cell(k, l) = 1;
        ++Candidates(l);
    }

    // The unassigned selected dimension with the fewest candidates; the
    // lowest on equal counts; -1 when none is left.
    int PickI() const
    {
        int best = -1;
        int bestCount = 1000;
        for (int l = 0; l < m_Columns; ++l) {
            const int count = CellAt(m_Rows, l);
            if (count > 0 && count < bestCount) {
                best = l;
                bestCount = count;
            }
        }
        return best;
    }

    void Assign(int l)
    {
        int chosen = -1;
        // A free candidate first.
        for (int k = 0; k < m_Rows && chosen < 0; ++k)
            if (CellAt(k, l) != 0 && CellAt(k, m_Columns) == 0)
                chosen = k;
        // Else a candidate whose dimensions can all move to later ones.
        for (int k = 0; k < m_Rows && chosen < 0; ++k) {
            if (CellAt(k, l) == 0)
                continue;
            bool movable = true;
            for (int s = 0; s < m_Columns && movable; ++s)
                if (CellAt(k, s) == -1 && LaterCandidate(k, s) < 0)
                    movable = false;
            if (!movable)
                continue;
            for (int s = 0; s < m_Columns; ++s) {
                if (CellAt(k, s) != -1)
                    continue;
                const int k2 = LaterCandidate(k, s);
                Cell(k, s) = 1;
                --Taken(k);
                Cell(k2, s) = -1;
                ++Taken(k2);
            }
            chosen = k;
        }
        // Else the first candidate, shared.
        for (int k = 0; k < m_Rows && chosen < 0; ++k)
            if (CellAt(k, l) != 0)
                chosen = k;
        Cell(chosen, l) = -1;
        Candidates(l) = -Candidates(l);
        ++Taken(chosen);
    }

    // The context dimension a selected dimension was assigned to, or -1.
    int AssignedTo(int l) const
    {
        for (int k = 0; k < m_Rows; ++k)
            if (CellAt(k, l) == -1)
                return k;
        return -1;
    }

private:
    int LaterCandidate(int k, int s) const
    {
        for (int k2 = k + 1; k2 < m_Rows; ++k2)
            if (CellAt(k2, s) != 0)
                return k2;
        return -1;
    }

    int m_Rows;
    int m_Columns;
    std::vector<int> m_Cells;
};

// The elements an edited element definition stands for along one context
// dimension: a type, or for a sparse dimension over keys that cannot be
// counted, one key.
struct SelectionTextRange
{
    XkConstPtr<XkType> Type;
    XkValue Key;
};

SelectionTextRange SelectionTextRangeOf(
    const XkVariableDefinition::DimensionDefinition* definition, const XkDimension& dimension, int position)
{
    SelectionTextRange range;
    const XkType& type = dimension.Type();
    const int card = type.Cardinality();
    const int kind = definition ? int(definition->Kind()) : int(XkVariableDefinition::DimAllElements);
    switch (kind) {
    case XkVariableDefinition::DimEachElement:
        if (position >= 0 && position < card)
            range.Type = type.CreateSubrange(position, 1);
        break;
    case XkVariableDefinition::DimFirstAndFollowing:
        if (position == 0)
            range.Type = type.CreateSubrange(0, 1);
        else if (card > 1)
            range.Type = type.CreateSubrange(1, card - 1);
        break;
    case XkVariableDefinition::DimLeadingAndLast:
        if (position < card - 1)
            range.Type = type.CreateSubrange(0, card - 1);
        else if (card > 0)
            range.Type = type.CreateSubrange(card - 1, 1);
        break;
    case XkVariableDefinition::DimSparse:
        if (type.Countable()) {
            if (position >= 0 && position < card)
                range.Type = type.CreateSubrange(position, 1);
        } else if (position >= 0 && position < dimension.KeyCount()) {
            range.Key = dimension[unsigned(position)];
        }
        break;
    default:
        range.Type = XkConstPtr<XkType>(&type);
        break;
    }
    return range;
}

} // namespace

void XkVariableDefinition::SelectSubarrayText(XkTokenlist& list, const XkExpressionSelectInfo& selection) const
{
    list.Add(SelectionTextSpace::NoSpace(), Variable(), false);
    // The explicit time dimension of a variable with history is left out.
    const int skip = SelectionTextHasTimeDimension(DimensionPart()) ? 1 : 0;
    if (!HasValueDimensions())
        return;
    const XkDimensions& dimensions = DimensionPart().ValueDimensions();
    const int count = dimensions.Count();
    if (skip >= count || selection.Count() != count)
        return;
    list.AddLeftPar(SelectionTextSpace::NoSpace());
    for (int j = skip; j < count; ++j) {
        if (j > skip)
            list.AddListSep(SelectionTextSpace::NoSpace());
        const SelectionTextSpace& space = j == skip ? SelectionTextSpace::NoSpace() : SelectionTextSpace::OneSpace();
        SelectionTextDimSubscript(list, space, dimensions->At(j), selection.At(j).First, selection.At(j).Last);
    }
    list.AddRightPar(SelectionTextSpace::NoSpace());
}

void XkVariableDefinition::SelectSubarrayText(XkTokenlist& list, const XkExpressionSelectInfo& selection,
    const DimensionDefinitions& context, const QVector<int>& contextPositions, int row, int column) const
{
    const DimensionDefinitions& own = DimensionPart();
    const bool ownTime = SelectionTextHasTimeDimension(own);
    const bool contextTime = SelectionTextHasTimeDimension(context);
    const bool bothTime = ownTime && contextTime;
    // A time dimension left out of one side's list still has its selection
    // entry, context position and dimension definition: those are paired by
    // the dimension they belong to, so the indices below skip it.
    const int ownSkip = ownTime && !bothTime ? 1 : 0;
    const int contextSkip = contextTime && !bothTime ? 1 : 0;

    const bool ownKnown = HasValueDimensions();
    const bool contextKnown = context.Whole().HasValueDimensions();
    if (context.Count() == 0 || !ownKnown || !contextKnown || selection.Count() != own.ValueDimensions().Count()) {
        SelectSubarrayText(list, selection);
        return;
    }
    const XkDimensions& ownDims = ownSkip ? own.DimensionsWithoutTime() : own.ValueDimensions();
    const XkDimensions& contextDims = contextSkip ? context.DimensionsWithoutTime() : context.ValueDimensions();
    const int nA = ownDims.Count();
    const int nB = contextDims.Count();
    if (nA == 0) {
        SelectSubarrayText(list, selection);
        return;
    }

    // What the edited element definition stands for along each context
    // dimension.
    std::vector<SelectionTextRange> ranges;
    ranges.reserve(std::size_t(nB));
    for (int k = 0; k < nB; ++k) {
        const int index = k + contextSkip;
        const DimensionDefinition* definition
            = index < context.Count() ? context.Definitions()[std::size_t(index)].get() : nullptr;
        ranges.push_back(SelectionTextRangeOf(definition, contextDims->At(k), contextPositions.value(index, -1)));
    }

    // A single selected position may follow a context dimension whose range
    // fits into the selected dimension from that position on.
    SelectionTextDimMap map(nB, nA);
    for (int l = 0; l < nA; ++l) {
        const XkExpressionSelectInfo::Dimension& entry = selection.At(l + ownSkip);
        if (entry.Last + 1 - entry.First != 1)
            continue;
        const XkDimension& dimension = ownDims->At(l);
        const XkType& type = dimension.Type();
        for (int k = 0; k < nB; ++k) {
            const SelectionTextRange& range = ranges[std::size_t(k)];
            bool candidate = false;
            if (!range.Type.IsNull())
                candidate
                    = type.Compatible(*range.Type) && range.Type->Cardinality() <= type.Cardinality() - entry.First;
            else if (!range.Key.IsNull())
                candidate = type.Compatible(range.Key->Type()) && dimension.Ordinal(range.Key, false) != -1;
            if (candidate)
                map.AddCandidate(k, l);
        }
    }
    for (int l = map.PickI(); l >= 0; l = map.PickI())
        map.Assign(l);

    // Two standard-vector dimensions of a grid, selected inside the sheet:
    // a cell range moving with the edited cell.
    if (nA == 2 && row != -1 && column != -1 && Variable().Grid() && ownDims->At(0).Type().IsStandardVector()
        && ownDims->At(1).Type().IsStandardVector()) {
        const XkExpressionSelectInfo::Dimension& rows = selection.At(ownSkip);
        const XkExpressionSelectInfo::Dimension& columns = selection.At(ownSkip + 1);
        const auto inside = [](const XkExpressionSelectInfo::Dimension& entry, int limit) {
            return entry.First >= 0 && entry.First <= limit && entry.Last >= 0 && entry.Last <= limit;
        };
        if (inside(rows, XkCellReference::c_MaxRow) && inside(columns, XkCellReference::c_MaxColumn) && row >= 0
            && row <= XkCellReference::c_MaxRow && column >= 0 && column <= XkCellReference::c_MaxColumn) {
            const bool own = &list.Context() == &Variable();
            if (!own) {
                list.Add(SelectionTextSpace::NoSpace(), Variable(), false);
                list.Add(XkToken(SelectionTextSpace::NoSpace(), XkToken::Word, QStringLiteral("!")));
            }
            XkCellReference reference;
            reference.BaseRow = quint16(row);
            reference.BaseColumn = quint8(column);
            reference.FirstRow = quint16(rows.First);
            reference.FirstColumn = quint8(columns.First);
            reference.LastRow = quint16(rows.Last);
            reference.LastColumn = quint8(columns.Last);
            reference.Valid = true;
            reference.ReadAsA1 = true;
            reference.Unprefixed = own;
            list.Add(XkToken(SelectionTextSpace::NoSpace(), reference));
            return;
        }
    }

    list.Add(SelectionTextSpace::NoSpace(), Variable(), false);
    list.AddLeftPar(SelectionTextSpace::NoSpace());
    for (int l = 0; l < nA; ++l) {
        if (l > 0)
            list.AddListSep(SelectionTextSpace::NoSpace());
        const SelectionTextSpace& space = l == 0 ? SelectionTextSpace::NoSpace() : SelectionTextSpace::OneSpace();
        const XkExpressionSelectInfo::Dimension& entry = selection.At(l + ownSkip);
        const XkDimension& dimension = ownDims->At(l);
        const int k = map.AssignedTo(l);
        if (k < 0) {
            SelectionTextDimSubscript(list, space, dimension, entry.First, entry.Last);
            continue;
        }
        const int index = k + contextSkip;
        const XkNamedIndex* indexVariable
            = index < context.Count() ? context.Definitions()[std::size_t(index)]->IndexVariable() : nullptr;
        const SelectionTextRange& range = ranges[std::size_t(k)];
        if (indexVariable && !range.Type.IsNull()) {
            list.Add(space, *indexVariable, false);
            const int offset = entry.First - dimension.Type().Ordinal((*range.Type)[0]);
            if (offset < 0) {
                list.AddMinus(SelectionTextSpace::NoSpace());
                list.Add(SelectionTextSpace::NoSpace(), XkInteger(-offset));
            } else if (offset > 0) {
                list.Add(XkToken(SelectionTextSpace::NoSpace(), XkToken::Word, QStringLiteral("+")));
                list.Add(SelectionTextSpace::NoSpace(), XkInteger(offset));
            }
            continue;
        }
        dimension.Type()[unsigned(entry.First)]->GetTokensDeep(list, space);
    }
    list.AddRightPar(SelectionTextSpace::NoSpace());
}
