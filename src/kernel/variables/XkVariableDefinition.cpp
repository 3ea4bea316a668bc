// The definition of a variable: its parts, the dirty and clean passes across
// them, part addressing, the refresh after compilation and the property bits.
#include "kernel/variables/XkVariableDefinition.h"

#include "foundation/XkSerializable.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkBuiltInFunctionId.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------
// Parts

XkVariableDefinition::PartDefinition::PartDefinition(XkVariableDefinition& whole)
    : XkDefinition(whole.Owner())
    , m_pWhole(&whole)
{ }

const XkTokens& XkVariableDefinition::PartDefinition::GetTokens() const
{
    return m_Tokens.IsNull() ? XkTokens::NullTokens() : m_Tokens;
}

void XkVariableDefinition::PartDefinition::ClearTokensAndSources()
{
    m_Tokens.Clear();
    ClearSources();
}

void XkVariableDefinition::TypeDefinition::Clear()
{
    RemoveErrorInfo();
    m_ValueType = nullptr;
    ClearTokensAndSources();
}

void XkVariableDefinition::TypeDefinition::Refresh(XkVariableDefinition& definition)
{
    if (!HasTokens())
        return;
    // A type part still dirty sits on a circle: no value type, and value and
    // code stay as they are.
    if (IsDirty()) {
        m_ValueType = nullptr;
        return;
    }
    Compile(definition);
}

void XkVariableDefinition::TypeDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    const XkNamedObject& owner = Owner();
    if (!owner.TestFlag(XkNamedObject::c_DataVariable) || owner.TestFlag(XkNamedObject::c_ScenarioObject))
        return;
    if (!m_ValueType || !notification.IsClient(*m_ValueType, true))
        return;
    SetFlag(DefinitionChanged, true);
    Whole().SetFlag(DefinitionChanged, true);
}

XkVariableDefinition::DimensionDefinition::DimensionDefinition(XkVariableDefinition& whole, int index)
    : PartDefinition(whole)
    , m_Index(index)
{ }

XkVariableDefinition::DimensionDefinition& XkVariableDefinition::DimensionDefinitions::Insert(int index)
{
    auto definition = std::make_unique<DimensionDefinition>(Whole(), index);
    DimensionDefinition& result = *definition;
    m_Definitions.insert(m_Definitions.begin() + index, std::move(definition));
    Renumber();
    return result;
}

void XkVariableDefinition::DimensionDefinitions::Renumber()
{
    for (size_t i = 0; i < m_Definitions.size(); ++i)
        m_Definitions[i]->SetIndex(int(i));
}

void XkVariableDefinition::DimensionDefinitions::Refresh(XkVariableDefinition& definition)
{
    if (m_Definitions.empty())
        return;
    if (TestFlag(c_ValidateDimensions)) {
        // The dimension definitions compile, then the value dimensions and
        // the element definitions are brought into line with them (which
        // takes the request).
        CompileElements(definition);
        ValidateElements(definition);
        return;
    }
    if (!definition.ElementPart().TestFlag(c_ScenarioData))
        return;
    // Scenario data carry no dimension definitions of their own. One that is
    // passing a change on is still on the stack: it deletes itself when that
    // ends.
    for (std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
        if (dimension->TestFlag(Propagating)) {
            dimension->SetFlag(TokensChanged, true);
            dimension->SetFlag(DeleteWhenClean, true);
            (void)dimension.release();
        }
    }
    m_Definitions.clear();
}

XkVariableDefinition::ElementDefinition::ElementDefinition(XkVariableDefinition& whole, int index)
    : PartDefinition(whole)
    , m_Index(index)
{ }

XkVariableDefinition::KeyDefinition::KeyDefinition(XkVariableDefinition& whole, int index)
    : PartDefinition(whole)
    , m_Index(index)
{ }

XkVariableDefinition::KeyDefinition& XkVariableDefinition::KeyDefinitions::Insert(int index)
{
    auto definition = std::make_unique<KeyDefinition>(Whole(), index);
    KeyDefinition& result = *definition;
    m_Definitions.insert(m_Definitions.begin() + index, std::move(definition));
    for (size_t i = 0; i < m_Definitions.size(); ++i)
        m_Definitions[i]->SetIndex(int(i));
    return result;
}

XkVariableDefinition::ElementDefinitions::~ElementDefinitions()
{
    delete std::exchange(m_pKeys, nullptr);
}

XkVariableDefinition::ElementDefinition& XkVariableDefinition::ElementDefinitions::Insert(int index)
{
    std::unique_ptr<ElementDefinition> definition = CreateElement(index);
    ElementDefinition& result = *definition;
    m_Definitions.insert(m_Definitions.begin() + index, std::move(definition));
    Renumber();
    return result;
}

std::unique_ptr<XkVariableDefinition::ElementDefinition> XkVariableDefinition::ElementDefinitions::CreateElement(
    int index)
{
    return std::make_unique<ElementDefinition>(Whole(), index);
}

void XkVariableDefinition::ElementDefinitions::ClearUndoAdded()
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        element->SetFlag(ElementDefinition::c_UndoAdded, false);
}

void XkVariableDefinition::ElementDefinitions::Renumber()
{
    for (size_t i = 0; i < m_Definitions.size(); ++i)
        m_Definitions[i]->SetIndex(int(i));
}

XkVariableDefinition::KeyDefinitions& XkVariableDefinition::ElementDefinitions::AcquireKeys()
{
    if (!m_pKeys)
        m_pKeys = new KeyDefinitions(Whole());
    return *m_pKeys;
}

void XkVariableDefinition::ElementDefinitions::DeleteKeys()
{
    KeyDefinitions* keys = std::exchange(m_pKeys, nullptr);
    if (!keys)
        return;
    // Inside its own refresh the key part is still on the call stack: it
    // deletes itself when the refresh ends.
    if (keys->TestFlag(Refreshing))
        keys->SetFlag(DeleteWhenClean, true);
    else
        delete keys;
}

void XkVariableDefinition::ElementDefinitions::Clear()
{
    DeleteKeys();
    ClearSources();
    m_Definitions.clear();
    SetFlag(c_ValidateDimensions | c_ElementWise, false);
}

void XkVariableDefinition::ElementDefinitions::ClearTokensDeep()
{
    DeleteKeys();
    for (std::unique_ptr<ElementDefinition>& element : m_Definitions)
        element->ClearTokensAndSources();
    ClearSources();
}

void XkVariableDefinition::ElementDefinitions::Refresh(XkVariableDefinition& definition)
{
    // Validation takes the request itself.
    if (TestFlag(c_ValidateElements) || TestFlag(DefinitionChanged))
        ValidateElements(definition);
    SetFlag(c_ScenarioData, false);
}

bool XkVariableDefinition::ElementDefinitions::Welldefined() const
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions)
        if (element->TestFlag(Invalid) || element->HasCompiletimeError())
            return false;
    return true;
}

XkVariableDefinition::FlowDefinition::FlowDefinition(XkVariableDefinition& whole, int number)
    : PartDefinition(whole)
    , m_Number(number)
    , m_Chunks(*this)
    , m_Elements(whole, *this)
{ }

bool XkVariableDefinition::FlowDefinition::Welldefined() const
{
    return !m_Value.IsNull() && !HasCompiletimeError() && m_Elements.Welldefined();
}

XkVariableDefinition::FlowDefinition& XkVariableDefinition::FlowDefinitions::RFlowDefinitions::Insert(int index)
{
    auto flow = std::make_unique<FlowDefinition>(*m_pWhole, index + 1);
    FlowDefinition& result = *flow;
    m_Flows.insert(m_Flows.begin() + index, std::move(flow));
    for (size_t i = 0; i < m_Flows.size(); ++i)
        m_Flows[i]->SetNumber(int(i) + 1);
    return result;
}

void XkVariableDefinition::FlowDefinition::WhenDeleted()
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
        element->WhenDestroyed();
    m_Elements.WhenDestroyed();
    WhenDestroyed();
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::DeleteChildren()
{
    for (std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->WhenDeleted();
    m_Flows.clear();
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::ClearTokens()
{
    for (std::unique_ptr<FlowDefinition>& flow : m_Flows) {
        flow->Elements().ClearTokensDeep();
        flow->ClearTokensAndSources();
    }
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::OnDestruction()
{
    for (std::unique_ptr<FlowDefinition>& flow : m_Flows) {
        flow->Elements().OnDestruction();
        flow->OnDestruction();
    }
}

bool XkVariableDefinition::FlowDefinitions::RFlowDefinitions::Welldefined() const
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        if (!flow->Welldefined())
            return false;
    return true;
}

bool XkVariableDefinition::FlowDefinitions::RFlowDefinitions::HasContinuousFlow() const
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        if (flow->Continuous())
            return true;
    return false;
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::OnVariableBecomeDirty()
{
    for (std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->BecomeDirty();
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::OnVariableBecomeClean(quint32 reasons)
{
    for (std::unique_ptr<FlowDefinition>& flow : m_Flows)
        if (flow->IsDirty())
            flow->BecomeClean(reasons);
}

// ---------------------------------------------------------------------------
// Element bounds

// The plain and offset-vector walks live with the value operations.

XkVariableDefinition::ElementBoundsWithExpressionDimensions::ElementBoundsWithExpressionDimensions(
    std::vector<Bound> bounds, std::vector<bool> sparse)
    : ElementBounds(std::move(bounds))
    , m_Sparse(std::move(sparse))
    , m_Predetermined(m_Bounds.size(), -1)
    , m_PredeterminedKeys(m_Bounds.size())
{
    m_Sparse.resize(m_Bounds.size(), false);
}

void XkVariableDefinition::ElementBoundsWithExpressionDimensions::DerivedForAll(
    Function& function, int dimension, int base, int size)
{
    if (dimension == int(m_Bounds.size())) {
        function(base);
        return;
    }
    const Bound& bound = m_Bounds[size_t(dimension)];
    if (bound.Count <= 0)
        return;
    const int stride = size / bound.Count;
    for (int position = bound.Lower; position <= bound.Upper; ++position) {
        if (!m_Sparse[size_t(dimension)])
            m_Predetermined[size_t(dimension)] = position;
        DerivedForAll(function, dimension + 1, base + stride * position, stride);
    }
}

void XkVariableDefinition::ElementBoundsWithExpressionDimensions::SetPredeterminedIndices()
{
    // Sparse key values of a predetermined key are the caller's to fill
    // (PredeterminedKeys); they convert through the dimensions' types.
    m_AllPredetermined = true;
    for (size_t d = 0; d < m_Bounds.size(); ++d) {
        const Bound& bound = m_Bounds[d];
        m_Predetermined[d] = bound.Lower == bound.Upper ? bound.Lower : -1;
        const bool predetermined = m_Sparse[d] ? !m_PredeterminedKeys[d].IsNull() : m_Predetermined[d] >= 0;
        if (!predetermined)
            m_AllPredetermined = false;
    }
}

// ---------------------------------------------------------------------------
// The whole definition

XkVariableDefinition::XkVariableDefinition(XkNamedVariable& owner)
    : XkDefinition(owner)
    , m_Dimensions(*this)
    , m_Elements(*this)
    , m_Type(*this)
    , m_Chunks(*this)
{ }

XkVariableDefinition::~XkVariableDefinition()
{
    // The variable has already dropped the error records and told the
    // sinks (its own destruction runs first); the parts go with their
    // members and the base unlinks what is left.
    ForgetDelayedLinks();
}

void XkVariableDefinition::AddDelayedSink(XkVariableDefinition& sink)
{
    if (std::find(m_DelayedSinks.begin(), m_DelayedSinks.end(), &sink) != m_DelayedSinks.end())
        return;
    m_DelayedSinks.push_back(&sink);
    sink.m_DelayedSources.push_back(this);
}

void XkVariableDefinition::RemoveDelayedSink(XkVariableDefinition& sink)
{
    std::erase(m_DelayedSinks, &sink);
    std::erase(sink.m_DelayedSources, this);
}

void XkVariableDefinition::ForgetDelayedLinks()
{
    for (XkVariableDefinition* sink : std::exchange(m_DelayedSinks, {}))
        std::erase(sink->m_DelayedSources, this);
    for (XkVariableDefinition* source : std::exchange(m_DelayedSources, {}))
        std::erase(source->m_DelayedSinks, this);
}

XkNamedVariable& XkVariableDefinition::Variable() const
{
    return static_cast<XkNamedVariable&>(Owner());
}

XkVariableDefinition::FlowDefinitions::RFlowDefinitions& XkVariableDefinition::AcquireFlows()
{
    if (!m_Flows)
        m_Flows = new FlowDefinitions::RFlowDefinitions(*this);
    return *m_Flows;
}

XkDefinition* XkVariableDefinition::operator[](const XkDefinitionLocation& location)
{
    const int index = location.Index();
    switch (location.KindValue()) {
    case XkDefinitionLocation::Dimension:
        if (index == 0)
            return &m_Dimensions;
        return index <= m_Dimensions.Count() ? m_Dimensions.Definitions()[size_t(index - 1)].get() : nullptr;
    case XkDefinitionLocation::Element:
        if (index == 0)
            return &m_Elements;
        return index <= m_Elements.Count() ? m_Elements.Definitions()[size_t(index - 1)].get() : nullptr;
    case XkDefinitionLocation::Cast:
        return &m_Type;
    case XkDefinitionLocation::Flow: {
        const int number = location.FlowNumber();
        if (number == 0)
            return this;
        if (!m_Flows || number > m_Flows->Count())
            return nullptr;
        FlowDefinition& flow = m_Flows->At(number - 1);
        switch (location.Part()) {
        case XkDefinitionLocation::FlowItself:
            return &flow;
        case XkDefinitionLocation::FlowElements:
            if (index == 0)
                return &flow.Elements();
            return index <= flow.Elements().Count() ? flow.Elements().Definitions()[size_t(index - 1)].get() : nullptr;
        default: {
            const KeyDefinitions* keys = flow.Elements().Keys();
            return keys && index >= 1 && index <= keys->Count() ? keys->Definitions()[size_t(index - 1)].get()
                                                                : nullptr;
        }
        }
    }
    case XkDefinitionLocation::Key: {
        const KeyDefinitions* keys = m_Elements.Keys();
        return keys && index >= 1 && index <= keys->Count() ? keys->Definitions()[size_t(index - 1)].get() : nullptr;
    }
    default:
        return this;
    }
}

XkDefinition* XkVariableDefinition::InstanceDefinitionPtr(XkDefinition& definition)
{
    if (dynamic_cast<XkVariableDefinition*>(&definition))
        return this;
    if (dynamic_cast<TypeDefinition*>(&definition))
        return &m_Type;
    if (auto* dimension = dynamic_cast<DimensionDefinition*>(&definition)) {
        const int index = dimension->Index();
        return index < m_Dimensions.Count() ? m_Dimensions.Definitions()[size_t(index)].get() : nullptr;
    }
    if (auto* element = dynamic_cast<ElementDefinition*>(&definition)) {
        const XkVariableDefinition& other = element->Whole();
        if (other.m_Elements.Count() != m_Elements.Count())
            return nullptr;
        const DimensionDefinitions::DefinitionVector& mine = m_Dimensions.Definitions();
        const DimensionDefinitions::DefinitionVector& theirs = other.m_Dimensions.Definitions();
        if (mine.size() != theirs.size())
            return nullptr;
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i]->Kind() != theirs[i]->Kind())
                return nullptr;
        const int index = element->Index();
        return index < m_Elements.Count() ? m_Elements.Definitions()[size_t(index)].get() : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Own tokens

const XkTokens& XkVariableDefinition::GetTokens() const
{
    return m_Tokens.IsNull() ? XkTokens::NullTokens() : m_Tokens;
}

bool XkVariableDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkVariableDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    // A copy of this definition's own: the terms report here.
    m_Tokens = XkTokens(*this);
    for (const XkToken& token : tokens.List())
        m_Tokens.Append(token);
    SetFlag(TokensChanged, true);
    Variable().SetFlag(XkNamedObject::c_SecondCompilePhase, false);
    SetSources(m_Tokens);
    // Text still to be parsed or deserialized is distributed once it has
    // become tokens.
    if (m_Tokens.IsEmpty())
        return;
    const XkToken::TokenType first = m_Tokens.At(0).Type();
    if (first != XkToken::UnparsedToken && first != XkToken::SerializedToken)
        DistributeTokens();
}

void XkVariableDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    ResetToUnparsedText(m_Tokens, text, language);
}

void XkVariableDefinition::SetSerializedText(const QString& text)
{
    ResetToSerializedText(m_Tokens, text);
}

void XkVariableDefinition::ClearTokens()
{
    RemoveErrorInfo();
    for (std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions()) {
        dimension->RemoveErrorInfo();
        dimension->ClearTokensAndSources();
    }
    m_Dimensions.ClearSources();
    m_Elements.ClearTokensDeep();
    m_Type.RemoveErrorInfo();
    m_Type.ClearTokensAndSources();
    if (m_Flows)
        m_Flows->ClearTokens();
    m_Tokens.Clear();
    ClearSources();
}

// ---------------------------------------------------------------------------
// Dirty and clean across the parts

void XkVariableDefinition::BecomeDirtyIfTokensDeep()
{
    if (HasTokens()) {
        BecomeDirty();
        return;
    }
    if (m_Type.HasTokens()) {
        m_Type.SetFlag(TokensDeepDirty, true);
        m_Type.BecomeDirty();
    }
    DimensionDefinitions::DefinitionVector& dimensions = m_Dimensions.Definitions();
    for (auto it = dimensions.rbegin(); it != dimensions.rend(); ++it)
        (*it)->BecomeDirty();
    if (KeyDefinitions* keys = m_Elements.Keys(); keys && keys->HasTokens())
        keys->BecomeDirty();
    m_Elements.SetFlag(TokensDeepDirty, true);
    ElementDefinitions::DefinitionVector& elements = m_Elements.Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        (*it)->BecomeDirty();
    m_Elements.SetFlag(TokensDeepDirty, false);
    m_Elements.SinksBecomeDirtyIfDirty();
    if (m_Flows)
        m_Flows->OnVariableBecomeDirty();
}

void XkVariableDefinition::BecomeCleanIfTokensDeep()
{
    if (HasTokens()) {
        BecomeClean(TokensChanged);
        return;
    }
    m_Elements.SetFlag(TokensDeepDirty, true);
    for (std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
        if (element->IsDirty())
            element->BecomeClean(TokensChanged);
    if (m_Elements.DirtyCount() < m_Elements.Count() && m_Elements.IsDirty())
        m_Elements.BecomeClean(TokensChanged);
    if (KeyDefinitions* keys = m_Elements.Keys(); keys && keys->IsDirty())
        keys->BecomeClean(TokensChanged);
    m_Elements.SetFlag(TokensDeepDirty, false);
    if (m_Type.HasTokens()) {
        if (m_Type.IsDirty())
            m_Type.BecomeClean(TokensChanged);
        m_Type.SetFlag(TokensDeepDirty, false);
    }
    m_Dimensions.SetFlag(TokensDeepDirty, true);
    for (std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
        if (dimension->IsDirty())
            dimension->BecomeClean(TokensChanged);
    m_Dimensions.SetFlag(TokensDeepDirty, false);
    if (m_Flows)
        m_Flows->OnVariableBecomeClean(TokensChanged);
}

void XkVariableDefinition::SetDirtyTokensInvalidDeep()
{
    if (!IsDirty())
        return;
    if (HasTokens()) {
        SetFlag(Invalid, true);
        AddErrorInfo(XkDefinitionErrorInfo::CircularDefinition(this, XkSourceLocation(GetTokens().List())));
        return;
    }
    if (m_Type.IsDirty() && m_Type.HasTokens()) {
        m_Type.SetFlag(Invalid, true);
        m_Type.AddErrorInfo(
            XkDefinitionErrorInfo::CircularDefinition(&m_Type, XkSourceLocation(m_Type.GetTokens().List())));
    }
    if (m_Dimensions.IsDirty()) {
        DimensionDefinitions::DefinitionVector& dimensions = m_Dimensions.Definitions();
        for (auto it = dimensions.rbegin(); it != dimensions.rend(); ++it)
            (*it)->SetDirtyTokensInvalidDeep();
    }
    if (m_Elements.IsDirty()) {
        ElementDefinitions::DefinitionVector& elements = m_Elements.Definitions();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            (*it)->SetDirtyTokensInvalidDeep();
    }
}

void XkVariableDefinition::VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition*)
{
    m_Dimensions.VisitSourcesAndSelf(visitor, this);
    m_Type.VisitSourcesAndSelf(visitor, this);
}

void XkVariableDefinition::ImplicitSinksBecomeDirty()
{
    // The return parameter of a component function carries the function's
    // definition with it.
    Owner().MakeComponentDirtyIfReturn();
    if (m_Flows)
        m_Flows->OnVariableBecomeDirty();
}

void XkVariableDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    if (m_Flows)
        m_Flows->OnVariableBecomeClean(reasons);
    Owner().MakeComponentCleanIfReturn(reasons);
}

// ---------------------------------------------------------------------------
// Lifecycle

void XkVariableDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    // The waiting definitions learn that this source goes.
    for (XkVariableDefinition* sink : std::exchange(m_DelayedSinks, {})) {
        std::erase(sink->m_DelayedSources, this);
        if (XkModel* sinkModel = sink->Model())
            sinkModel->SetChangeFlag(XkModel::DefinitionsRefreshed);
    }
    const XkModel* model = Model();
    if (model && model->IsClosing()) {
        // Every part lets go of the objects its tokens name: they are
        // deleted in no particular order.
        m_Tokens.Clear();
        ClearSources();
        for (std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
            dimension->ClearTokensAndSources();
        for (std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
            element->ClearTokensAndSources();
        if (KeyDefinitions* keys = m_Elements.Keys())
            for (std::unique_ptr<KeyDefinition>& key : keys->Definitions())
                key->ClearTokensAndSources();
        m_Type.ClearTokensAndSources();
        if (m_Flows) {
            for (int i = 0; i < m_Flows->Count(); ++i) {
                FlowDefinition& flow = m_Flows->At(i);
                flow.ClearTokensAndSources();
                for (std::unique_ptr<ElementDefinition>& element : flow.Elements().Definitions())
                    element->ClearTokensAndSources();
            }
        }
    } else if (!Variable().TestFlag(XkNamedObject::c_ScenarioObject) || HasTokens()) {
        // The equation stays as serialised text, so that undoing the
        // deletion rebuilds it even when the objects it named are gone.
        XkTokenlist list(Owner(), true, false);
        GetTokensDeep(list);
        const QString text = XkSerializedText::AsSerialized(list);
        m_Tokens = XkTokens(*this);
        ClearSources();
        m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
        SetFlag(Parsed, false);
    }
    if (m_Flows)
        m_Flows->OnDestruction();
    m_Elements.OnDestruction();
    m_Dimensions.OnDestruction();
    for (std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
        dimension->OnDestruction();
    m_Type.OnDestruction();
    m_Type.ClearTokensAndSources();
}

void XkVariableDefinition::Refresh()
{
    XkNamedVariable& variable = Variable();
    if (variable.ObjectListIdx() == ParsingList)
        return;
    if (!HasTokens()) {
        if (TestFlag(c_RefreshParts)) {
            m_Type.Refresh(*this);
            m_Dimensions.Refresh(*this);
            m_Elements.Refresh(*this);
            // Refreshing the flows is the flow part's, which joins with the
            // integrator.
        } else if (TestFlag(c_RefreshFlows)) {
            SetFlag(c_RefreshFlows, false);
            SetFlag(PropertyCheckPending, true);
        }
        if (TestFlag(PropertyCheckPending))
            RefreshDefinitionProperties();
    }
    const bool archiveCopy = variable.TestFlag(XkNamedObject::c_ScenarioObject);
    if (m_Value.IsNull() && m_Type.ValueType() && HasValueDimensions())
        CreateValue();
    if (archiveCopy && m_Value.IsNull())
        ClearChunksAndValue();
    if (HoldsOldLiteralArray()) {
        m_Chunks.Clear();
        m_Elements.ConvertToDataArray(*this);
    }
    XkModel* model = Model();
    if (TestFlag(DefinitionChanged)) {
        // Definitions waiting for this one as a delayed source refresh with
        // their own models.
        for (XkVariableDefinition* sink : m_DelayedSinks)
            if (XkModel* sinkModel = sink->Model())
                sinkModel->SetChangeFlag(XkModel::DefinitionsRefreshed);
        if (model)
            model->SetChangeFlag(XkModel::DefinitionsRefreshed);
        variable.GetSinks().FireOnDefinitionChanged();
        if (variable.PredefinedId() == c_ExchangeRateId && model)
            model->Owner().OnCurrencyStatusChange(Welldefined());
        variable.DefaultCreateArchiveVariable();
        // The record takes the variable's new shape at once.
        if (XkArchiveVariable* archive = variable.ArchiveVariable())
            archive->MakeConsistant();
    } else if (TestFlag(TokensChanged) && model) {
        model->SetChangeFlag(XkModel::DefinitionsRefreshed);
    }
    if (!IsDirty())
        variable.DoWhenRefreshed();
}

namespace {
bool VariableDefinitionSign(const XkToken& token)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    return object && object->ObjectType() == XkNamedObject::FunctionObject
        && (object->PredefinedId() == XkBuiltInFunctionIds::AddId
            || object->PredefinedId() == XkBuiltInFunctionIds::SubtractId);
}

// A number, possibly signed, and nothing else.
bool VariableDefinitionLiteralTokens(const XkTokens& tokens)
{
    int numbers = 0;
    int others = 0;
    for (const XkToken& token : tokens.List()) {
        const XkToken::TokenType type = token.Type();
        if (type == XkToken::EndToken)
            break;
        if (type == XkToken::IntegerToken || type == XkToken::RealToken)
            ++numbers;
        else if (numbers == 0 && others == 0 && VariableDefinitionSign(token))
            ++others;
        else
            return false;
    }
    return numbers == 1;
}
} // namespace

// Models stored before data arrays existed wrote a table of numbers as one
// literal element definition per element; such a variable becomes a data
// variable when it is read.
bool XkVariableDefinition::HoldsOldLiteralArray() const
{
    constexpr qint32 c_LastVersionWithoutDataArrays = 55;
    const XkNamedVariable& variable = Variable();
    if (XkSerializable::c_LoadVersion > c_LastVersionWithoutDataArrays
        || variable.TestFlag(XkNamedObject::c_ScenarioObject) || variable.TestFlag(XkNamedObject::c_DataVariable)
        || TestFlag(c_SpecialStock) || m_Flows)
        return false;
    if (m_Dimensions.Count() == 0 || !m_Type.HasTokens() || m_Elements.IsDirty() || m_Elements.Count() == 0)
        return false;
    if (m_Value.IsNull() || m_Value->CompactElementCount() != m_Elements.Count()
        || (m_Value->Dimensions().Get() && m_Value->Dimensions()->IsSparse()))
        return false;
    if ((m_Chunks.PropertyBits() & c_NonStaticBits) != 0)
        return false;
    const XkConstPtr<XkType> type = m_Type.ValueType();
    if (!type || (type->Family() != IntegerFamily && type->Family() != RealFamily))
        return false;
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
        if (dimension->Kind() != DimEachElement)
            return false;
    for (const std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
        if (!VariableDefinitionLiteralTokens(element->GetTokens()))
            return false;
    return true;
}

void XkVariableDefinition::ElementDefinitions::ConvertToDataArray(XkVariableDefinition& definition)
{
    definition.SetInstructionChange();
    DeleteKeys();
    ClearSources();
    m_Definitions.clear();
    ElementDefinition& data = Insert(0);
    data.ClearTokens();
    const XkConstPtr<XkType> type = definition.TypePart().ValueType();
    data.SetValueType(type);
    data.SetCompiledType(type);
    definition.Variable().SetFlag(XkNamedObject::c_DataVariable, true);
}

bool XkVariableDefinition::RefreshDefinitionProperties()
{
    SetFlag(PropertyCheckPending, false);
    const XkNamedVariable& variable = Variable();
    if (TestFlag(c_Qualitative) || variable.TestFlag(XkNamedObject::c_ScenarioObject))
        return false;
    const uint32_t old = m_PropertyBits;
    uint32_t bits = m_Chunks.FinalPropertyBits();
    if (m_Flows)
        for (int i = 0; i < m_Flows->Count(); ++i)
            bits |= m_Flows->At(i).PropertyBits();
    if (m_ExplicitHistory) {
        m_Chunks.ClearPropertyBits(c_StagedOrHistory | c_ContinuousLevel);
        m_Chunks.SetExplicitHistory();
        SetFlag(c_ExplicitHistoryFlag, true);
    } else {
        m_Chunks.ClearExplicitHistory();
        SetFlag(c_ExplicitHistoryFlag, false);
    }
    if (m_Flows) {
        m_Chunks.ClearPropertyBits(c_StagedOrHistory | c_ContinuousLevel);
        if (m_Flows->Count() == 0) {
            bits &= ~(c_StagedOrHistory | c_ContinuousLevel);
        } else {
            const XkConstPtr<XkType> type = m_Type.ValueType();
            if (m_Flows->HasContinuousFlow() && type && type->Continuous())
                bits |= c_ContinuousLevel;
            else
                bits &= ~c_ContinuousLevel;
        }
        if (!m_Value.IsNull() && m_Value->IsStaged())
            bits |= c_StagedOrHistory;
    } else if (TestFlag(LinearProlog)) {
        m_Chunks.ClearPropertyBits(c_ContinuousLevel);
        bits &= ~c_ContinuousLevel;
    }
    if (m_ExplicitHistory)
        bits |= c_StagedOrHistory;
    m_PropertyBits = bits;
    if ((old ^ bits) & c_ChangeMarkingBits)
        SetFlag(DefinitionChanged, true);
    if (m_Type.TestFlag(c_ValueTypeChanged)) {
        SetFlag(DefinitionChanged, true);
        m_Type.SetFlag(c_ValueTypeChanged, false);
    }
    return TestFlag(DefinitionChanged) || (m_Value.IsNull() && HasValueDimensions() && m_Type.ValueType());
}

void XkVariableDefinition::PotentialDefinitionPropertyChange()
{
    SetFlag(PropertyCheckPending, true);
    if (!IsDirty())
        if (XkModel* model = Model())
            model->RegisterForDefinitionPropertyCheck(Owner());
}

void XkVariableDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    // Each dimension over the changed type takes its data along
    // (XkVariableListChanges.cpp); then the type part reacts.
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
        dimension->OnTypeChanging(notification);
    m_Type.OnTypeChanging(notification);
}

int XkVariableDefinition::CodeSize() const
{
    // Flow definitions keep no code of their own yet.
    return int(m_Chunks.CodeSize());
}

// ---- Flow identity and terms ---------------------------------------------------------

namespace {
// Beside the flow it passes on, a forwarding definition may name the "flow"
// word and functions of the user.
bool VariableDefinitionForwardingWord(const XkNamedObject& object)
{
    switch (object.ObjectType()) {
    case XkNamedObject::ReservedWordObject:
        return object.PredefinedId() == -1 || object.PredefinedId() == 35;
    case XkNamedObject::FunctionObject:
        return object.PredefinedId() == -1;
    default:
        return false;
    }
}

// The one variable the tokens name when they are object references only and
// the others are forwarding words; null otherwise, and for no tokens.
const XkNamedVariable* VariableDefinitionForwardedVariable(const XkTokens& tokens)
{
    const XkNamedVariable* found = nullptr;
    for (const XkToken& token : tokens.List()) {
        if (token.Type() == XkToken::EndToken)
            break;
        const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
        if (!object)
            return nullptr;
        if (object->ObjectType() == XkNamedObject::VariableObject) {
            if (found)
                return nullptr;
            found = static_cast<const XkNamedVariable*>(object);
        } else if (!VariableDefinitionForwardingWord(*object)) {
            return nullptr;
        }
    }
    return found;
}

bool VariableDefinitionLinear(const XkDefinition& definition)
{
    return definition.TestFlag(XkDefinition::LinearProlog);
}
} // namespace

XkNamedVariable* XkVariableDefinition::ElementDefinition::GetIdenticalDefiningFlowPtr(
    bool inflows, QSet<XkNamedVariable*>& levels) const
{
    const XkNamedVariable* variable = VariableDefinitionForwardedVariable(m_Tokens);
    if (!variable || !XkNamedVariable::IsPotentialContinuationFlow(*variable, false, inflows, levels))
        return nullptr;
    if (VariableDefinitionLinear(variable->VariableDefinition()) != VariableDefinitionLinear(Whole()))
        return nullptr;
    return const_cast<XkNamedVariable*>(variable);
}

bool XkVariableDefinition::ElementDefinition::IsDefinedEqualTo(const XkNamedVariable& variable) const
{
    return VariableDefinitionForwardedVariable(m_Tokens) == &variable
        && VariableDefinitionLinear(variable.VariableDefinition()) == VariableDefinitionLinear(Whole());
}

XkTokens::RTokens::Term* XkVariableDefinition::ElementDefinition::FindTerm(const XkNamedObject& object) const
{
    return m_Tokens.IsNull() ? nullptr : m_Tokens->FindTerm(object);
}

XkNamedVariable* XkVariableDefinition::GetIdenticalDefiningFlowPtr(bool inflows, QSet<XkNamedVariable*>& levels) const
{
    if (m_Elements.Count() != 1 || m_Dimensions.Count() != 0 || m_Type.HasTokens())
        return nullptr;
    return m_Elements.Definitions().front()->GetIdenticalDefiningFlowPtr(inflows, levels);
}

bool XkVariableDefinition::IsDefinedEqualTo(const XkNamedVariable& variable) const
{
    if (m_Elements.Count() != 1 || m_Dimensions.Count() != 0 || m_Type.HasTokens())
        return false;
    return m_Elements.Definitions().front()->IsDefinedEqualTo(variable);
}

XkTokens::RTokens::Term* XkVariableDefinition::FindFirstTerm(const XkNamedObject& object) const
{
    for (const std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
        if (XkTokens::RTokens::Term* term = element->FindTerm(object))
            return term;
    return nullptr;
}

void XkVariableDefinition::CompileElementsSecondPhase()
{
    const XkConstPtr<XkType> type = m_Type.HasTokens() ? m_Type.ValueType() : XkConstPtr<XkType>();
    for (const std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions()) {
        if (element->IsDirty())
            continue;
        // What the first phase recorded is compiled again.
        element->RemoveErrorInfo();
        element->CompileSecondPhase(*this, type);
    }
}

void XkVariableDefinition::CompileSecondPhase()
{
    if (TestFlag(DefinitionChanged)) {
        SetFlag(DefinitionChanged, false);
        Variable().GetSinks().FireOnDefinitionChanged();
        const QSet<XkDefinition*> sinks = Sinks();
        for (XkDefinition* sink : sinks)
            sink->BecomeDirty();
        for (XkDefinition* sink : sinks)
            if (Sinks().contains(sink))
                sink->BecomeClean(DefinitionChanged);
    }
    SetFlag(ValueChanged, true);
    if (XkModel* model = Model())
        model->SetChangeFlag(XkModel::RestartEvaluation);
}

bool XkVariableDefinition::SearchPropertyBits(uint32_t& bits) const
{
    if (m_Flows && m_Flows->Count() > 0) {
        bits &= ~c_StagedOrHistory;
        if (m_Flows->HasContinuousFlow())
            bits &= ~c_ContinuousLevel;
    }
    return bits == 0;
}

bool XkVariableDefinition::Welldefined() const
{
    if (!m_Type.ValueType() || !HasValueDimensions() || !m_Elements.Welldefined())
        return false;
    return !m_Flows || m_Flows->Welldefined();
}

bool XkVariableDefinition::ExtractValue(XkValue& value) const
{
    value = m_CurrentStepValue.IsNull() ? m_Value : m_CurrentStepValue;
    return !value.IsNull();
}
