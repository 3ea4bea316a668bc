// The flows of a stock: the two text forms of a flow, its flow dimensions,
// the type of its value, writing it back, and keeping its element
// definitions in place when a dimension of the stock changes.
#include "foundation/XkTransaction.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkBuiltInFunctionId.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/variables/XkFlowCommands.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <new>

namespace {

using FlowDefinition = XkVariableDefinition::FlowDefinition;

QString VariableLevelTr(const char* text)
{
    return QCoreApplication::translate("XkCompilerException", text);
}

bool VariableLevelIs(const XkToken& token, int keyword)
{
    return XkTokens::KeywordId(token) == keyword;
}

bool VariableLevelIsFunction(const XkToken& token, int id)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    return object && object->ObjectType() == XkNamedObject::FunctionObject && object->PredefinedId() == id;
}

// The index operator a token writes, -1 for none.
int VariableLevelIndexOp(const XkToken& token)
{
    switch (XkTokens::KeywordId(token)) {
    case XkKeywordIds::Identical:
        return XkVariableDefinition::DimAllElements;
    case XkKeywordIds::AssignLeft:
        return XkVariableDefinition::DimFirstAndFollowing;
    case XkKeywordIds::AssignRight:
        return XkVariableDefinition::DimLeadingAndLast;
    case XkKeywordIds::OldIn:
    case XkKeywordIds::In:
        return XkVariableDefinition::DimSparse;
    default:
        break;
    }
    return VariableLevelIsFunction(token, XkBuiltInFunctionIds::EqualId) ? int(XkVariableDefinition::DimEachElement)
                                                                         : -1;
}

// The name of a reserved word or operator as written in definitions.
QString VariableLevelWordName(const XkDefinition& definition, const XkNamedObject* object, const char* fallback)
{
    const XkModel* model = definition.Model();
    if (!object || !model || !model->SymbolTable().Locales().Current())
        return QString::fromUtf8(fallback);
    const XkSymbolTable& table = model->SymbolTable();
    return table.Name(*object, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}

} // namespace

// ---- Element definition counts ----------------------------------------------------------

int FlowDefinition::FlowElementDefinitionCount(int indexOp, int elements)
{
    switch (indexOp) {
    case XkVariableDefinition::DimAllElements:
        return 1;
    case XkVariableDefinition::DimFirstAndFollowing:
    case XkVariableDefinition::DimLeadingAndLast:
        return 2;
    default:
        return elements;
    }
}

int FlowDefinition::CorrespondingElementDefinitionCount() const
{
    const auto& stock = Whole().DimensionPart().Definitions();
    const bool single = Whole().Variable().TestFlag(0x400);
    int count = 1;
    for (int i = 0; i < m_FlowDimensions.size() && i < int(stock.size()); ++i)
        count *= single ? 1 : FlowElementDefinitionCount(m_FlowDimensions[i].IndexOp, stock[size_t(i)]->LastValidCardinality());
    return count;
}

// ---- Text forms ----------------------------------------------------------------------------

void FlowDefinition::Compile(XkVariableDefinition& level)
{
    RemoveErrorInfo();
    try {
        const QList<XkToken>& list = m_Tokens.List();
        const XkToken* first = list.constData();
        const XkToken* end = first + list.size();
        while (end > first && (end - 1)->Type() == XkToken::EndToken)
            --end;
        const XkToken* dimensionEnd = nullptr;
        const XkToken* elementStart = nullptr;
        if (first != end && VariableLevelIs(*first, XkKeywordIds::LeftBrace)) {
            for (const XkToken* cursor = first + 1; cursor != end; ++cursor) {
                if (VariableLevelIs(*cursor, XkKeywordIds::Bar)) {
                    dimensionEnd = cursor;
                    elementStart = cursor + 1;
                    break;
                }
                if (VariableLevelIs(*cursor, XkKeywordIds::RightBrace)) {
                    elementStart = first + 1;
                    break;
                }
                if (VariableLevelIs(*cursor, XkKeywordIds::LeftBrace) || VariableLevelIs(*cursor, XkKeywordIds::Key)
                    || VariableLevelIs(*cursor, XkKeywordIds::Row))
                    break;
            }
        }
        if (elementStart) {
            // Composite: the element part ends at the brace that closes the
            // opening one; what follows it is not read.
            int depth = 1;
            const XkToken* elementEnd = elementStart;
            for (;; ++elementEnd) {
                if (elementEnd == end)
                    ThrowUnmatchedParenthesis(XkSourceLocation(*first));
                if (VariableLevelIs(*elementEnd, XkKeywordIds::LeftBrace))
                    ++depth;
                else if (VariableLevelIs(*elementEnd, XkKeywordIds::RightBrace) && --depth == 0)
                    break;
            }
            if (dimensionEnd && dimensionEnd != first + 1)
                ReadFlowDimensions(level, first + 1, dimensionEnd);
            else
                m_FlowDimensions.clear();
            DistributeElements(elementStart, elementEnd, true);
        } else {
            m_FlowDimensions.clear();
            DistributeElements(first, end, false);
        }
        m_Tokens.Clear();
        ClearSources();
        if (m_Value.IsNull() && !level.Value().IsNull())
            TryCreateValue();
        ShapeChunks(m_Value.IsNull() ? XkDimensions() : m_Value->Dimensions());
        RefreshElements();
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning(), error.IsCircle()));
    } catch (const std::bad_alloc&) {
        AddErrorInfo(XkDefinitionErrorInfo(this, VariableLevelTr("Not enough memory"), XkSourceLocation(), false, 0));
    } catch (const XkException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), XkSourceLocation(), false, 0));
    } catch (...) {
        AddErrorInfo(XkDefinitionErrorInfo(
            this, VariableLevelTr("System error: Unexpected error while compiling flow"), XkSourceLocation(), false, 0));
    }
}

void FlowDefinition::RefreshElements()
{
    for (const auto& element : m_Elements.Definitions())
        element->Refresh();
    ValidateIntegrationOrders();
}

void FlowDefinition::Refresh()
{
    XkVariableDefinition& level = Whole();
    if (HasTokens() && !HasSerializedTokens()) {
        Compile(level);
    } else if (!level.Value().IsNull() && (m_Value.IsNull() || m_Chunks.Empty()) && !m_Elements.Definitions().empty()) {
        // A flow that joined a stock which has its value already takes its
        // own now; a flow whose value was made anew compiles its rates into
        // it again.
        if (m_Value.IsNull())
            TryCreateValue();
        RefreshElements();
    }
    if (TestFlag(TokensChanged))
        if (XkModel* model = Model())
            model->SetChangeFlag(XkModel::InstructionsChanged);
    // Flow chunks run in every step; a continuous flow's also in every
    // Runge-Kutta sub-phase, so that its stock's readers are computed anew
    // there too. A discrete flow's chunks never run in the sub-phases.
    const uint32_t old = m_PropertyBits;
    uint32_t bits = m_Chunks.PropertyBits() | XkIntegrator::c_EveryStep;
    if (Continuous()) {
        bits |= XkIntegrator::c_EveryStep | XkIntegrator::c_EverySubPhase;
    } else {
        m_Chunks.ClearPropertyBits(XkIntegrator::c_EverySubPhase);
        bits &= ~XkIntegrator::c_EverySubPhase;
    }
    m_PropertyBits = bits;
    if ((old ^ bits) & 0xBBFFF)
        SetFlag(PropertyCheckPending, true);
    if (TestFlag(PropertyCheckPending)) {
        SetFlag(PropertyCheckPending, false);
        level.PotentialDefinitionPropertyChange();
    }
    if (level.Value().IsNull())
        ClearChunks();
}

void FlowDefinition::ValidateIntegrationOrders()
{
    bool linear = Additive() || Linear();
    if (!linear) {
        linear = true;
        for (const auto& element : m_Elements.Definitions())
            if (!element->TestFlag(c_ElementLinear) && !element->TestFlag(c_ElementNullConstant))
                linear = false;
    }
    SetFlag(c_IntegratesLinearly, linear);
}

void FlowDefinition::ReadFlowDimensions(XkVariableDefinition& level, const XkToken* first, const XkToken* end)
{
    const auto& stock = level.DimensionPart().Definitions();
    const int count = int(stock.size());
    if (count == 0) {
        throw XkCompilerException(
            VariableLevelTr("Level must have explicit dimensions in order for flow to have explicit dimensions."),
            XkSourceLocation(*first));
    }
    FlowDimensionDefinitions dimensions(count);
    const XkToken* cursor = first;
    int read = 0;
    while (cursor != end) {
        if (read == count)
            throw XkCompilerException(VariableLevelTr("Too many flow dimensions."), XkSourceLocation(*cursor));
        if (read > 0) {
            if (!VariableLevelIs(*cursor, XkKeywordIds::ListSep)) {
                const XkModel* model = Model();
                const XkNamedObject* comma =
                    model ? model->SymbolTable().PredefinedKeyword(XkKeywordIds::ListSep) : nullptr;
                ThrowExpected(XkSourceLocation(*cursor), VariableLevelWordName(*this, comma, ","));
            }
            ++cursor;
        }
        FlowDimensionDefinition& entry = dimensions[read];
        entry.Space = cursor != end ? cursor->Space() : XkToken::WhiteSpaceAndAttrib();
        bool named = false;
        const XkNamedObject* object = cursor != end && cursor->Type() == XkToken::NameToken ? cursor->ObjectPtr() : nullptr;
        if (object && object->ObjectType() == XkNamedObject::IndexObject) {
            if (object != stock[size_t(read)]->IndexVariable())
                throw XkCompilerException(
                    VariableLevelTr("Flow dimension index must match level dimension index."), XkSourceLocation(*cursor));
            named = true;
            ++cursor;
        }
        const int op = cursor != end ? VariableLevelIndexOp(*cursor) : -1;
        if (op >= 0) {
            entry.IndexOp = op;
            ++cursor;
        } else if (named) {
            const XkModel* model = Model();
            const auto word = [&](int id, const char* text) {
                return VariableLevelWordName(*this, model ? model->SymbolTable().PredefinedKeyword(id) : nullptr, text);
            };
            const XkNamedObject* equal
                = model ? model->SymbolTable().PredefinedFunction(XkBuiltInFunctionIds::EqualId) : nullptr;
            throw XkCompilerException(VariableLevelTr("Index operator (%1, %2, %3, %4, or %5) expected.")
                                          .arg(VariableLevelWordName(*this, equal, "="),
                                              word(XkKeywordIds::Identical, "=="), word(XkKeywordIds::AssignLeft, ":="),
                                              word(XkKeywordIds::AssignRight, "=:"), word(XkKeywordIds::In, "in")),
                cursor != end ? XkSourceLocation(*cursor) : XkSourceLocation(*(end - 1)));
        } else {
            entry.IndexOp = XkVariableDefinition::DimEachElement;
        }
        if (cursor != end && VariableLevelIsFunction(*cursor, XkBuiltInFunctionIds::MultiplyId)) {
            ++cursor;
        } else if (cursor != end && !VariableLevelIs(*cursor, XkKeywordIds::ListSep)) {
            const XkConstPtr<XkType> type =
                XkFunction::GetTypeExpr(*this, cursor, true, XkConstPtr<XkType>(), OwnCategory);
            const XkType* expected = stock[size_t(read)]->NotifiedType().Get();
            if (!type || !expected || !(*type == *expected))
                throw XkCompilerException(
                    VariableLevelTr("Flow dimension must match level dimension."), XkSourceLocation(*(cursor - 1)));
        }
        ++read;
    }
    if (read < count)
        throw XkCompilerException(VariableLevelTr("Too few flow definitions."), XkSourceLocation(*(end - 1)));
    m_FlowDimensions = dimensions;
}

void FlowDefinition::DistributeElements(const XkToken* first, const XkToken* end, bool composite)
{
    m_Elements.RemoveErrorInfo();
    // The entries, each up to the next "," outside brackets.
    QList<std::pair<const XkToken*, const XkToken*>> entries;
    if (!composite) {
        entries.append(std::make_pair(first, end));
    } else if (first != end) {
        const XkToken* start = first;
        int depth = 0;
        for (const XkToken* cursor = first; cursor != end; ++cursor) {
            const int id = XkTokens::KeywordId(*cursor);
            if (id == XkKeywordIds::LeftPar || id == XkKeywordIds::LeftBrace || id == XkKeywordIds::LeftBracket)
                ++depth;
            else if ((id == XkKeywordIds::RightPar || id == XkKeywordIds::RightBrace || id == XkKeywordIds::RightBracket)
                && depth > 0)
                --depth;
            else if (id == XkKeywordIds::ListSep && depth == 0) {
                entries.append(std::make_pair(start, cursor));
                start = cursor + 1;
            }
        }
        entries.append(std::make_pair(start, end));
    }
    auto& vector = m_Elements.Definitions();
    int needed = int(entries.size());
    if (composite && !m_FlowDimensions.isEmpty()) {
        const int count = CorrespondingElementDefinitionCount();
        if (needed > count)
            ThrowEndOfArrayExpected(XkSourceLocation(*entries[count].first));
        needed = count;
    }
    while (int(vector.size()) > needed)
        vector.pop_back();
    while (int(vector.size()) < needed)
        m_Elements.Insert(int(vector.size()));
    for (int i = 0; i < int(vector.size()); ++i) {
        XkVariableDefinition::ElementDefinition& element = *vector[size_t(i)];
        element.SetIndex(i);
        XkTokens tokens(element);
        if (i < entries.size()) {
            for (const XkToken* token = entries[i].first; token != entries[i].second; ++token)
                tokens.Append(*token);
            if (i > 0)
                element.SetLeadingSpace((entries[i].first - 1)->Space());
        }
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        element.SetTokens(tokens);
        element.SetFlag(XkDefinition::TokensChanged | XkDefinition::Parsed, true);
        element.SetSources(tokens);
    }
    m_Elements.SetFlag(c_CompositeMark, composite);
}

// ---- Writing back ----------------------------------------------------------------------

void FlowDefinition::GetTokensDeep(XkTokenlist& list) const
{
    const auto appendTokens = [&list](const XkTokens& tokens) {
        for (const XkToken& token : tokens.List())
            if (token.Type() != XkToken::EndToken)
                list += token;
    };
    if (!m_Tokens.IsEmpty()) {
        appendTokens(m_Tokens);
        return;
    }
    const auto& elements = m_Elements.Definitions();
    const auto appendElements = [&] {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i > 0)
                list.AddListSep(elements[i]->LeadingSpace());
            appendTokens(elements[i]->GetTokens());
        }
    };
    if (m_FlowDimensions.isEmpty() && !Composite()) {
        appendElements();
        return;
    }
    const XkToken::WhiteSpaceAndAttrib& one = XkToken::WhiteSpaceAndAttrib::OneSpace();
    list.AddKeywordOther(one, XkKeywordIds::LeftBrace);
    if (!m_FlowDimensions.isEmpty()) {
        const auto& stock = Whole().DimensionPart().Definitions();
        const XkModel* model = Model();
        for (int i = 0; i < m_FlowDimensions.size(); ++i) {
            const FlowDimensionDefinition& entry = m_FlowDimensions[i];
            if (i > 0)
                list.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
            XkToken::WhiteSpaceAndAttrib space = entry.Space;
            XkNamedIndex* index = i < int(stock.size()) ? stock[size_t(i)]->IndexVariable() : nullptr;
            if (index) {
                list += XkToken(space, *index, true);
                space = XkToken::WhiteSpaceAndAttrib::NoSpace();
            }
            switch (entry.IndexOp) {
            case XkVariableDefinition::DimEachElement:
                if (index && model)
                    if (XkNamedObject* equal = model->SymbolTable().PredefinedFunction(XkBuiltInFunctionIds::EqualId)) {
                        list += XkToken(space, *equal, false);
                        space = XkToken::WhiteSpaceAndAttrib::NoSpace();
                    }
                break;
            case XkVariableDefinition::DimAllElements:
            case XkVariableDefinition::DimFirstAndFollowing:
            case XkVariableDefinition::DimLeadingAndLast:
            case XkVariableDefinition::DimSparse: {
                static constexpr int keywords[] = { XkKeywordIds::Identical, XkKeywordIds::AssignLeft,
                    XkKeywordIds::AssignRight, XkKeywordIds::In };
                list.AddKeywordOther(space, keywords[entry.IndexOp - 1]);
                space = XkToken::WhiteSpaceAndAttrib::NoSpace();
                break;
            }
            default:
                break;
            }
            if (model)
                if (XkNamedObject* times = model->SymbolTable().PredefinedFunction(XkBuiltInFunctionIds::MultiplyId))
                    list += XkToken(space, *times, false);
        }
        list.AddKeywordOther(one, XkKeywordIds::Bar);
    }
    appendElements();
    list.AddKeywordOther(one, XkKeywordIds::RightBrace);
}

void FlowDefinition::SetSerializedText(const QString& text)
{
    RemoveErrorInfo();
    ClearSources();
    m_Tokens = XkTokens(*this);
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib::NoSpace(), text, XkToken::SerializedToken));
}

bool FlowDefinition::HasSerializedTokens() const
{
    return m_Tokens.Count() > 0 && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

// ---- Editing the list ----------------------------------------------------------------------

namespace {

// Runs the command in the manager's open transaction, directly when none is
// open, so that its inverse lands in the open record.
void VariableLevelExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// The instances of a component child that is a stock take its new flows.
void VariableLevelSynchronizeInstances(XkVariableDefinition& level)
{
    XkModel* model = level.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return;
    ++XkNamedObject::c_CloneNotificationSeq;
    level.Variable().SynchronizeInstanceDefinitions(XkNotifySetTextFun(level, QString(), language, true));
}

// The first flow of that direction that names the variable.
FlowDefinition* VariableLevelFlowPtr(
    const XkVariableDefinition::FlowDefinitions::RFlowDefinitions& flows, const XkNamedVariable& variable, bool inflow)
{
    for (int i = 0; i < flows.Count(); ++i) {
        FlowDefinition& flow = flows.At(i);
        if (flow.Inflow() == inflow && flow.HasFlow(variable))
            return &flow;
    }
    return nullptr;
}

// The variable's flow of that direction goes from one stock to the other
// with its text.
void VariableLevelMoveFlow(XkVariableDefinition::FlowDefinitions::RFlowDefinitions& to,
    XkVariableDefinition::FlowDefinitions::RFlowDefinitions& from, const XkNamedVariable& variable, bool inflow)
{
    const FlowDefinition* flow = VariableLevelFlowPtr(from, variable, inflow);
    if (!flow)
        return;
    XkSerializingTokenlist list(from.Whole().Variable());
    flow->GetTokensDeep(list);
    to.AddFlow(list, inflow);
    from.RemoveFlow(variable, inflow);
}

} // namespace

bool FlowDefinition::HasFlow(const XkNamedVariable& variable) const
{
    if (!m_Tokens.IsEmpty())
        return m_Tokens->FindTerm(variable) != nullptr;
    for (const auto& element : m_Elements.Definitions())
        if (element->FindTerm(variable))
            return true;
    return false;
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::AddFlow(const XkNamedVariable& variable, bool inflow)
{
    XkSerializingTokenlist list(m_pWhole->Variable());
    list += XkToken(XkToken::WhiteSpaceAndAttrib::OneSpace(), const_cast<XkNamedVariable&>(variable), true);
    AddFlow(list, inflow);
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::AddFlow(XkTokenlist& tokens, bool inflow)
{
    XkNamedVariable& stock = m_pWhole->Variable();
    XkModel* model = stock.Model();
    if (!model)
        return;
    VariableLevelExecute(
        model->UndoManager(), new XkInsertFlowCommand(stock, Count(), inflow, XkSerializedText::AsSerialized(tokens)));
    VariableLevelSynchronizeInstances(*m_pWhole);
}

FlowDefinition* XkVariableDefinition::FlowDefinitions::RFlowDefinitions::InflowPtr(
    const XkNamedVariable& variable) const
{
    return VariableLevelFlowPtr(*this, variable, true);
}

FlowDefinition* XkVariableDefinition::FlowDefinitions::RFlowDefinitions::OutflowPtr(
    const XkNamedVariable& variable) const
{
    return VariableLevelFlowPtr(*this, variable, false);
}

bool XkVariableDefinition::FlowDefinitions::RFlowDefinitions::HasFlow(const XkNamedVariable& variable) const
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        if (flow->HasFlow(variable))
            return true;
    return false;
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::MoveInflow(
    RFlowDefinitions& from, const XkNamedVariable& variable)
{
    VariableLevelMoveFlow(*this, from, variable, true);
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::MoveOutflow(
    RFlowDefinitions& from, const XkNamedVariable& variable)
{
    VariableLevelMoveFlow(*this, from, variable, false);
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::RemoveFlow(const XkNamedVariable& variable, bool inflow)
{
    XkNamedVariable& stock = m_pWhole->Variable();
    XkModel* model = stock.Model();
    if (!model)
        return;
    XkUndoManager& manager = model->UndoManager();
    const XkDefinitionLocation whole;
    VariableLevelExecute(manager, new XkBecomeDirtyCleanCommand(stock, whole, true, c_RefreshFlows));
    // From the last, so that the positions still to come stay valid and
    // undo re-inserts from the first.
    for (int position = Count() - 1; position >= 0; --position) {
        const FlowDefinition& flow = At(position);
        if (flow.Inflow() == inflow && flow.HasFlow(variable))
            VariableLevelExecute(manager, new XkRemoveFlowCommand(stock, position, inflow));
    }
    VariableLevelExecute(manager, new XkBecomeDirtyCleanCommand(stock, whole, false, c_RefreshFlows));
    VariableLevelSynchronizeInstances(*m_pWhole);
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_Flows[size_t(index)]->WhenDeleted();
    m_Flows.erase(m_Flows.begin() + index);
    for (size_t i = 0; i < m_Flows.size(); ++i)
        m_Flows[i]->SetNumber(int(i) + 1);
}

// ---- Following a dimension change ---------------------------------------------------------

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::OnExplicitDimensionChanged(
    const DimensionDefinition& dimension, int oldCount)
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->OnExplicitDimensionChanged(dimension.Index(), oldCount);
}

void FlowDefinition::OnExplicitDimensionChanged(int position, int oldCount)
{
    XkVariableDefinition& level = Whole();
    const auto& stock = level.DimensionPart().Definitions();
    if (position < 0 || position >= int(stock.size()))
        return;
    auto& vector = m_Elements.Definitions();
    const bool single = level.Variable().TestFlag(0x400);
    // Without flow dimensions the element definitions are laid out as if
    // every stock dimension had operator 0 (one per element), or 1 in plain
    // form.
    FlowDimensionDefinitions dimensions = m_FlowDimensions;
    if (dimensions.isEmpty()) {
        dimensions = FlowDimensionDefinitions(int(stock.size()));
        for (FlowDimensionDefinition& entry : dimensions)
            entry.IndexOp = Composite() ? int(DimEachElement) : int(DimAllElements);
    }
    const auto countAt = [&](int i, int elements) {
        return single ? 1 : FlowElementDefinitionCount(dimensions[i].IndexOp, elements);
    };
    if (position >= dimensions.size()) {
        // The stock gained a dimension the flow's dimension part does not
        // name yet: the flow's next compile reports it.
    } else if (vector.empty()) {
        int total = 1;
        for (int i = 0; i < dimensions.size() && i < int(stock.size()); ++i)
            total *= countAt(i, stock[size_t(i)]->LastValidCardinality());
        while (int(vector.size()) < total)
            m_Elements.Insert(int(vector.size()));
    } else {
        const int newCount = countAt(position, stock[size_t(position)]->LastValidCardinality());
        const int old = countAt(position, oldCount);
        if (newCount != old) {
            int inner = 1;
            int total = 1;
            for (int i = 0; i < dimensions.size() && i < int(stock.size()); ++i) {
                const int count = countAt(i, stock[size_t(i)]->LastValidCardinality());
                total *= count;
                if (i > position)
                    inner *= count;
            }
            AdjustElements(total, newCount, old, inner);
        }
    }
    m_Elements.SetFlag(XkDefinition::DataParentChanged | XkDefinition::DefinitionChanged, true);
    SetInstructionChange();
}

void FlowDefinition::AdjustElements(int total, int newCount, int oldCount, int inner)
{
    auto& vector = m_Elements.Definitions();
    const int oldTotal = total / newCount * oldCount;
    const int newBlock = newCount * inner;
    const int oldBlock = oldCount * inner;
    const auto place = [&](int position) { vector[size_t(position)]->SetIndex(position); };
    if (oldBlock < newBlock) {
        if (int(vector.size()) < total) {
            while (int(vector.size()) < total) {
                ElementDefinition& element = m_Elements.Insert(int(vector.size()));
                XkTokens tokens(element);
                tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkToken::Text,
                    QCoreApplication::translate("XkVariableDefinition", "flow")));
                tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
                element.SetTokens(tokens);
                element.SetFlag(XkDefinition::TokensChanged | XkDefinition::Parsed, true);
                if (Whole().IsDirty())
                    element.BecomeDirty();
            }
        }
        int target = total;
        int source = oldTotal;
        for (int block = total / newBlock - 1; block >= 1; --block) {
            for (int k = 0; k < newBlock - oldBlock; ++k)
                place(--target);
            for (int k = 0; k < oldBlock; ++k) {
                --target;
                --source;
                std::swap(vector[size_t(target)], vector[size_t(source)]);
                place(target);
            }
        }
        for (int i = 0; i < total; ++i)
            place(i);
        return;
    }
    // A list written with fewer entries than the old layout holds is
    // filled up first, so that every block can be moved.
    while (int(vector.size()) < oldTotal)
        m_Elements.Insert(int(vector.size()));
    for (int block = 1; block * newBlock < total; ++block) {
        for (int k = 0; k < newBlock; ++k) {
            std::swap(vector[size_t(block * newBlock + k)], vector[size_t(block * oldBlock + k)]);
            place(block * newBlock + k);
        }
    }
    XkNamedVariable& stock = Whole().Variable();
    XkModel* model = stock.Model();
    XkUndoManager* manager = model ? &model->UndoManager() : nullptr;
    const bool recording = manager && manager->Enabled();
    for (int position = total; position < oldTotal && position < int(vector.size()); ++position) {
        ElementDefinition& dropped = *vector[size_t(position)];
        if (dropped.IsDirty())
            dropped.ImplicitSinksBecomeClean(64);
        if (recording) {
            XkSerializingTokenlist list(stock);
            for (const XkToken& token : dropped.GetTokens().List())
                if (token.Type() != XkToken::EndToken)
                    list += token;
            manager->Add(XkPtr<XkUndoUnit>(new XkAssignFlowElementCommand(
                stock, position, Number() - 1, XkSerializedText::AsSerialized(list))));
        }
    }
    if (recording)
        manager->Add(XkPtr<XkUndoUnit>(new XkAcquireFlowElementsCommand(stock, oldTotal, Number() - 1)));
    while (int(vector.size()) > total)
        vector.pop_back();
}

// ---- Hand-over to the integrator -----------------------------------------------------------

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::CollectChunks(
    XkVariableDefinition& level, XkIntegrator& integrator)
{
    using Category = XkIntegrator::FlowCategory;
    for (auto it = m_Flows.rbegin(); it != m_Flows.rend(); ++it)
        (*it)->Chunks().CollectFlowChunks(integrator);
    const XkValue& value = level.Value();
    if (!level.TypePart().ValueType() || !level.HasValueDimensions() || !level.ElementPart().Welldefined()
        || value.IsNull())
        return;
    // Each flow of the kind asked for goes to the category of its direction.
    const auto collect = [&](auto wanted, Category in, Category out) {
        for (const std::unique_ptr<FlowDefinition>& flow : m_Flows) {
            if (!wanted(*flow))
                continue;
            integrator.SetDynamic();
            integrator.AddFlow(*flow, flow->Inflow() ? in : out);
        }
    };
    const auto every = [](const FlowDefinition&) { return true; };
    const auto inflows = [](const FlowDefinition& flow) { return flow.Inflow(); };
    const auto outflows = [](const FlowDefinition& flow) { return !flow.Inflow(); };
    const auto continuous = [](const FlowDefinition& flow) { return flow.Continuous(); };
    const auto discrete = [](const FlowDefinition& flow) { return !flow.Continuous(); };
    const XkTypeFamily family = value->Type().Family();
    switch (family) {
    case ErrorFamily:
        collect(outflows, XkIntegrator::ErrorInflow, XkIntegrator::ErrorOutflow);
        collect(inflows, XkIntegrator::ErrorInflow, XkIntegrator::ErrorOutflow);
        break;
    case MixedFamily:
        for (const auto& direction : { +outflows, +inflows }) {
            for (const std::unique_ptr<FlowDefinition>& flow : m_Flows) {
                if (!direction(*flow))
                    continue;
                integrator.SetDynamic();
                const bool in = flow->Inflow();
                integrator.AddFlow(*flow,
                    flow->Continuous() ? (in ? XkIntegrator::ContinuousMixedInflow : XkIntegrator::ContinuousMixedOutflow)
                                       : (in ? XkIntegrator::DiscreteMixedInflow : XkIntegrator::DiscreteMixedOutflow));
            }
        }
        break;
    case IntegerFamily:
    case EnumerationFamily:
        collect(every, XkIntegrator::IntegerInflow, XkIntegrator::IntegerOutflow);
        break;
    case RealFamily: {
        const XkValue& current = level.Variable().CurrentValue();
        const bool staged = !current.IsNull() && !current->Dimensions().IsEmpty() && current->Dimensions()->IsStaged();
        if (HasContinuousFlow()) {
            integrator.AddContinuousLevel(*this, level.HasExplicitHistory());
            if (staged)
                integrator.AddStagedStock(true, *this);
            collect(continuous, XkIntegrator::ContinuousRealInflow, XkIntegrator::ContinuousRealOutflow);
        } else if (staged) {
            integrator.AddStagedStock(false, *this);
        }
        collect(discrete, XkIntegrator::DiscreteRealInflow, XkIntegrator::DiscreteRealOutflow);
        break;
    }
    case StringFamily:
        collect(outflows, XkIntegrator::StringInflow, XkIntegrator::StringOutflow);
        collect(inflows, XkIntegrator::StringInflow, XkIntegrator::StringOutflow);
        break;
    case LogicalFamily:
        collect(outflows, XkIntegrator::LogicalInflow, XkIntegrator::LogicalOutflow);
        collect(inflows, XkIntegrator::LogicalInflow, XkIntegrator::LogicalOutflow);
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("CollectLevelsAndFlows"));
    }
}
