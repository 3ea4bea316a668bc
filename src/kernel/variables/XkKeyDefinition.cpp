// The key part of a sparse variable: one key definition per keyed entry of
// the equation. Each key is a definition of its own (tokens, sources,
// errors), so that it takes part in the dirty and clean passes of the
// variable; once the element definitions have been matched to the sparse
// dimensions the keys have done their work and the part goes.
#include "foundation/XkDeserializeContext.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <vector>

// ---------------------------------------------------------------------------
// One key

void XkVariableDefinition::KeyDefinition::SetTokens(const XkTokens& tokens)
{
    SetFlag(Parsed, true);
    RemoveErrorInfo();
    ClearSources();
    m_Tokens = tokens;
    SetSources(m_Tokens);
}

void XkVariableDefinition::KeyDefinition::GetTokensDeep(XkTokenlist& list) const
{
    if (!m_Tokens.IsNull())
        list += m_Tokens;
}

void XkVariableDefinition::KeyDefinition::Clear()
{
    RemoveErrorInfo();
    m_Tokens.Clear();
    ClearSources();
}

void XkVariableDefinition::KeyDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    m_Tokens.Clear();
    SetFlag(Parsed, false);
    ClearSources();
}

void XkVariableDefinition::KeyDefinition::ImplicitSinksBecomeDirty()
{
    if (KeyDefinitions* keys = Whole().ElementPart().Keys())
        keys->BecomeDirty();
}

void XkVariableDefinition::KeyDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    if (KeyDefinitions* keys = Whole().ElementPart().Keys(); keys && keys->IsDirty())
        keys->BecomeClean(reasons);
}

// ---------------------------------------------------------------------------
// The key part

XkVariableDefinition::KeyDefinitions::~KeyDefinitions()
{
    // A key still in use by a running pass deletes itself when the pass
    // ends. Which keys are busy is read first: their destruction marks every
    // key as passing a change on.
    std::vector<bool> busy;
    busy.reserve(m_Definitions.size());
    for (const std::unique_ptr<KeyDefinition>& key : m_Definitions)
        busy.push_back(key && (key->TestFlag(Refreshing) || key->TestFlag(Propagating)));
    OnDestruction();
    for (size_t i = 0; i < m_Definitions.size(); ++i) {
        if (busy[i]) {
            m_Definitions[i]->SetFlag(DeleteWhenClean, true);
            (void)m_Definitions[i].release();
        }
    }
    m_Definitions.clear();
}

XkVariableDefinition::KeyDefinition& XkVariableDefinition::KeyDefinitions::Add(
    const XkToken* first, const XkToken* end, int elementNumber)
{
    KeyDefinition& key = Insert(Count());
    key.SetFirstElement(elementNumber);
    XkTokens tokens(key, first, end, false);
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
    tokens->ResolveUnknownNames(false);
    key.SetTokens(tokens);
    return key;
}

XkVariableDefinition::KeyDefinition& XkVariableDefinition::KeyDefinitions::AppendSerialized(const QString& text)
{
    const int number = Count();
    KeyDefinition& key = Insert(number);
    key.SetFirstElement(number);
    XkTokens tokens(key);
    XkModel* model = Model();
    if (model) {
        XkDeserializeContext context(model->UndoManager());
        XkSerializedText::Deserialize(tokens, text, context);
    } else {
        XkDeserializeContext context;
        XkSerializedText::Deserialize(tokens, text, context);
    }
    key.SetTokens(tokens);
    return key;
}

void XkVariableDefinition::KeyDefinitions::Clear()
{
    for (std::unique_ptr<KeyDefinition>& key : m_Definitions)
        key->Clear();
    m_Definitions.clear();
}

void XkVariableDefinition::KeyDefinitions::OnDestruction()
{
    for (std::unique_ptr<KeyDefinition>& key : m_Definitions)
        if (key)
            key->OnDestruction();
}

QList<XkDefinition*> XkVariableDefinition::KeyDefinitions::DirectSources() const
{
    QList<XkDefinition*> list;
    XkDefinition::DirectSources(list);
    for (auto it = m_Definitions.rbegin(); it != m_Definitions.rend(); ++it)
        (*it)->XkDefinition::DirectSources(list);
    return list;
}

QList<XkDefinition*> XkVariableDefinition::KeyDefinitions::DirectSinks() const
{
    QList<XkDefinition*> list;
    XkDefinition::DirectSinks(list);
    for (auto it = m_Definitions.rbegin(); it != m_Definitions.rend(); ++it)
        (*it)->XkDefinition::DirectSinks(list);
    return list;
}

void XkVariableDefinition::KeyDefinitions::BecomeDirtyIfTokensDeep()
{
    for (std::unique_ptr<KeyDefinition>& key : m_Definitions)
        key->BecomeDirtyIfTokensDeep();
}

void XkVariableDefinition::KeyDefinitions::BecomeCleanIfTokensDeep()
{
    for (auto it = m_Definitions.rbegin(); it != m_Definitions.rend(); ++it)
        (*it)->BecomeCleanIfTokensDeep();
    XkVariableDefinition& whole = Whole();
    if (whole.DimensionPart().TestFlag(c_DimensionsMatched) && whole.ElementPart().Keys() == this)
        whole.ElementPart().DeleteKeys();
}

void XkVariableDefinition::KeyDefinitions::ImplicitSinksBecomeDirty()
{
    for (std::unique_ptr<DimensionDefinition>& dimension : Whole().DimensionPart().Definitions())
        dimension->BecomeDirty();
}

void XkVariableDefinition::KeyDefinitions::ImplicitSinksBecomeClean(quint32 reasons)
{
    for (std::unique_ptr<DimensionDefinition>& dimension : Whole().DimensionPart().Definitions())
        if (dimension->IsDirty())
            dimension->BecomeClean(reasons);
}

// ---------------------------------------------------------------------------
// Flows

uint32_t XkVariableDefinition::FlowDefinitions::RFlowDefinitions::PropertyBits() const
{
    uint32_t bits = 0;
    for (int i = 0; i < Count(); ++i)
        bits |= At(i).PropertyBits();
    return bits;
}
