// Writing a variable's equation back: once distributed, an equation lives in
// its type, dimension, key, element and flow parts; these operations write
// the parts into one token list again, in the order the equation is read and
// with the white space recorded when it was distributed. The kind of token
// list decides what the tokens become (display text, serialised text, a
// stored stream) and whether a long element list is shortened to "…".
#include "foundation/XkSerializable.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

namespace {
using EquationWriteBackSpace = XkToken::WhiteSpaceAndAttrib;

// Stores of this version and older know no "data" keyword and no literal
// data values.
constexpr qint32 c_EquationWriteBackLastVersionWithoutData = 55;

bool EquationWriteBackWritesData()
{
    return XkSerializable::c_StoreVersion > c_EquationWriteBackLastVersionWithoutData;
}

// The tokens of a part without its end token: the parts are joined into one
// list, which gets a single end token at its end.
void EquationWriteBackAppend(XkTokenlist& list, const XkTokens& tokens)
{
    for (const XkToken& token : tokens.List())
        if (token.Type() != XkToken::EndToken)
            list.Add(token);
}

const XkToken* EquationWriteBackEndToken(const XkTokens& tokens)
{
    const QList<XkToken>& all = tokens.List();
    return !all.isEmpty() && all.constLast().Type() == XkToken::EndToken ? &all.constLast() : nullptr;
}

const EquationWriteBackSpace& EquationWriteBackSpaceAfter(const XkTokenlist& list)
{
    return list.IsEmpty() ? EquationWriteBackSpace::NoSpace() : EquationWriteBackSpace::OneSpace();
}

// Whether the element list is replaced by "…". The list's answer decides
// when it is true or false; otherwise long lists are shortened: more than
// five element definitions without keys, or a data variable with no stored
// value or six or more stored values. storedCount is -1 without a value.
bool EquationWriteBackUsesPlaceholder(XkLogical answer, bool hasKeys, int elementCount, bool isData, int storedCount)
{
    const int policy = answer;
    if (policy == XkLogical::True)
        return true;
    if (policy == XkLogical::False)
        return false;
    if (!hasKeys && elementCount > 5)
        return true;
    return isData && (storedCount < 0 || storedCount >= 6);
}
} // namespace

void XkVariableDefinition::GetTokensDeep(XkTokenlist& list) const
{
    const XkNamedVariable& variable = Variable();
    const int queue = variable.ObjectListIdx();
    if (queue == LaterDestructionList || queue == LaterScenarioDestructionList) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
        list.Finalize();
        return;
    }
    GetCommonProlog(list);
    if (!m_Tokens.IsEmpty()) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
        list.Finalize();
        return;
    }
    if (TestFlag(c_SpecialStock) || m_Flows)
        list.AddKeywordOther(EquationWriteBackSpaceAfter(list), XkKeywordIds::Stock);
    // A scenario copy's literal list was read straight into a value: the
    // value is what the list says, written back in its place.
    const bool scenarioData = !m_ScenarioDataValue.IsNull() && m_Elements.Count() == 0;
    if (m_Elements.TestFlag(c_ElementWise) || scenarioData) {
        const bool data = variable.TestFlag(XkNamedObject::c_DataVariable);
        // The brace keeps its recorded white space, except that it is kept
        // apart from a "data" written here and does not start the equation
        // with the space that followed a "data" an old store leaves out
        // (the variable may have become a data array after distribution).
        const EquationWriteBackSpace* brace = &m_EquationSpaces.OpeningBrace;
        if (data && EquationWriteBackWritesData()) {
            list.AddKeywordOther(EquationWriteBackSpaceAfter(list), XkKeywordIds::Data);
            if (brace->Text().isEmpty())
                brace = &EquationWriteBackSpace::OneSpace();
        } else if (data && list.IsEmpty()) {
            brace = &EquationWriteBackSpace::NoSpace();
        }
        list.AddLeftBrace(*brace);
        if (m_Dimensions.Count() > 0) {
            WriteDimensionPart(list);
            list.AddBar(m_EquationSpaces.Bar);
        }
        const int stored = data && !m_Value.IsNull() ? int(m_Value->CompactElementCount()) : -1;
        if (scenarioData)
            WriteScenarioData(list);
        else if (EquationWriteBackUsesPlaceholder(
                list.UseElementPlaceholder(), m_Elements.Keys() != nullptr, m_Elements.Count(), data, stored))
            list.AddElementPlaceholder(data, stored >= 0 ? unsigned(stored) : unsigned(m_Elements.Count()));
        else
            WriteElementPart(list);
        list.AddRightBrace(m_EquationSpaces.ClosingBrace);
    } else {
        WriteElementPart(list);
    }
    // The type tokens close with the equation's own end token, which keeps
    // the trailing white space: it goes last, after any flows, so that a
    // list that writes end tokens as they come sees a single one at the end.
    const XkToken* closing = nullptr;
    if (m_Type.HasTokens()) {
        list.AddAs(m_EquationSpaces.As);
        EquationWriteBackAppend(list, m_Type.GetTokens());
        closing = EquationWriteBackEndToken(m_Type.GetTokens());
    }
    WriteFlowPart(list);
    if (closing)
        list.Add(*closing);
    list.Finalize();
}

void XkVariableDefinition::DimensionDefinitions::GetTokensDeep(XkTokenlist& list) const
{
    Whole().WriteDimensionPart(list);
}

void XkVariableDefinition::ElementDefinitions::GetTokensDeep(XkTokenlist& list) const
{
    Whole().WriteElementPart(list);
}

void XkVariableDefinition::WriteDimensionPart(XkTokenlist& list) const
{
    const DimensionDefinitions::DefinitionVector& dimensions = m_Dimensions.Definitions();
    for (size_t i = 0; i < dimensions.size(); ++i) {
        if (i > 0)
            list.AddListSep(dimensions[i]->LeadingSpace());
        dimensions[i]->GetTokensDeep(list);
    }
}

void XkVariableDefinition::WriteScenarioData(XkTokenlist& list) const
{
    // One row, or two rows split by "||" (the data's first dimension).
    const XkValue& data = m_ScenarioDataValue;
    const int count = int(data->CompactElementCount());
    const int rows = data->DimensionCount() == 2 ? 2 : 1;
    const int rowLength = count / rows;
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            list.AddRow(EquationWriteBackSpace::OneSpace());
        const bool afterBrace = row == 0 && m_Dimensions.Count() == 0;
        data->ElementsAsTokens(list, afterBrace ? EquationWriteBackSpace::NoSpace() : EquationWriteBackSpace::OneSpace(),
            row * rowLength, (row + 1) * rowLength);
    }
}

void XkVariableDefinition::WriteElementPart(XkTokenlist& list) const
{
    const ElementDefinitions::DefinitionVector& elements = m_Elements.Definitions();
    if (elements.empty())
        return;
    if (!m_Elements.TestFlag(c_ElementWise)) {
        EquationWriteBackAppend(list, elements.front()->GetTokens());
        return;
    }
    // A data variable's data are written from its stored value.
    const XkNamedVariable& variable = Variable();
    if (variable.TestFlag(XkNamedObject::c_DataVariable) && elements.size() == 1 && !elements.front()->HasTokens()
        && !m_Value.IsNull()) {
        const XkType& type = m_Value->Type();
        if (EquationWriteBackWritesData() && type.SupportsLiterals()) {
            m_Value->ElementsAsLiterals(list, EquationWriteBackSpace::OneSpace(), type.Unit());
        } else {
            // Older stores read special values without their type note.
            const bool omit = list.OmitSpecialCast();
            list.SetOmitSpecialCast(true);
            m_Value->ElementsAsTokens(list, EquationWriteBackSpace::OneSpace(), 0, int(m_Value->CompactElementCount()));
            list.SetOmitSpecialCast(omit);
        }
        return;
    }
    const int count = int(elements.size());
    auto writeRun = [&](int from, int to) {
        for (int i = from; i < to && i < count; ++i) {
            if (i > from)
                list.AddListSep(elements[size_t(i)]->SeparatorSpace());
            EquationWriteBackAppend(list, elements[size_t(i)]->GetTokens());
        }
    };
    if (const KeyDefinitions* keys = m_Elements.Keys(); keys && keys->Count() > 0) {
        const int perKey = count / keys->Count();
        for (int k = 0; k < keys->Count(); ++k) {
            const KeyDefinition& key = *keys->Definitions()[size_t(k)];
            if (k > 0)
                list.AddBar(m_EquationSpaces.Bar);
            key.GetTokensDeep(list);
            const int from = key.FirstElement() >= 0 ? key.FirstElement() : k * perKey;
            list.AddKey(from < count ? elements[size_t(from)]->KeySpace() : EquationWriteBackSpace::OneSpace());
            int to = count;
            if (k + 1 < keys->Count()) {
                const int next = keys->Definitions()[size_t(k + 1)]->FirstElement();
                to = next >= 0 ? next : (k + 1) * perKey;
            }
            writeRun(from, to);
        }
        return;
    }
    // Keys already matched live in the value dimensions: each stored tuple
    // in offset order, then its share of the elements.
    const XkDimensions& valueDims = m_Dimensions.ValueDimensions();
    if (valueDims.Get() && valueDims->IsSparse() && valueDims->Offsets()->Count() > 0
        && count >= valueDims->Offsets()->Count()) {
        const XkDimensions::SparseOffsets::RSparseOffsets& offsets = *valueDims->Offsets();
        const int perKey = count / offsets.Count();
        for (int k = 0; k < offsets.Count(); ++k) {
            const ElementDefinition& first = *elements[size_t(k * perKey)];
            if (k > 0)
                list.AddBar(first.SeparatorSpace());
            offsets.TupleAt(k).GetTokensDeep(list, first.LeadingSpace(), valueDims);
            list.AddKey(first.KeySpace());
            writeRun(k * perKey, (k + 1) * perKey);
        }
        return;
    }
    // One row of elements, or the rows of a two-dimensional table written
    // without dimension definitions.
    int rowLength = count;
    if (m_Dimensions.Count() == 0 && valueDims.Get() && valueDims->Count() == 2 && valueDims->At(1).KeyCount() > 0)
        rowLength = valueDims->At(1).KeyCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const EquationWriteBackSpace& space = elements[size_t(i)]->SeparatorSpace();
            if (i % rowLength == 0)
                list.AddRow(space);
            else
                list.AddListSep(space);
        }
        EquationWriteBackAppend(list, elements[size_t(i)]->GetTokens());
    }
}

void XkVariableDefinition::WriteFlowPart(XkTokenlist& list) const
{
    if (!m_Flows)
        return;
    for (int i = 0; i < m_Flows->Count(); ++i) {
        const FlowDefinition& flow = m_Flows->At(i);
        // The flow's words: its recorded white space before the first, one
        // space between them.
        const EquationWriteBackSpace* space = &flow.LeadingSpace();
        auto word = [&](int keywordId) {
            list.AddKeywordOther(*space, keywordId);
            space = &EquationWriteBackSpace::OneSpace();
        };
        if (flow.Additive())
            word(XkKeywordIds::Additive);
        if (flow.Linear())
            word(XkKeywordIds::Linear);
        word(flow.Inflow() ? XkKeywordIds::Inflow : XkKeywordIds::Outflow);
        flow.GetTokensDeep(list);
    }
}
