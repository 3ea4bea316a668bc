// Component parameters and component functions: the parameter fields and
// their command, the searches for parameters and for a function's
// signature, the instances a call of a function creates with the call's
// arguments in their inputs, and how a return parameter's state reaches
// its component.
#include "kernel/model/XkComponentFunction.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

namespace {
constexpr unsigned int c_ComponentFunctionReturnNumber = 255;

bool ComponentFunctionIsComponent(const XkNamedObject& object)
{
    return object.ObjectType() == XkNamedObject::ComponentObject;
}

bool ComponentFunctionIsReturn(const XkNamedObject& object)
{
    return object.ComponentParType() == OutputComponentParameter
        && object.ParameterNumber() == c_ComponentFunctionReturnNumber;
}

bool ComponentFunctionIsInput(const XkNamedObject& object, int number)
{
    return object.ComponentParType() == InputComponentParameter && int(object.ParameterNumber()) == number;
}

// Every descendant of parent, nested components not entered.
void ComponentFunctionSignatureWalk(
    const XkNamedObject& parent, QVector<XkNamedObject*>& inputs, QVector<XkNamedObject*>& returns)
{
    XkModel* model = parent.Model();
    for (auto it = model->SymbolTable().ChildIndex().Begin(&parent); !it.AtEnd(); ++it) {
        XkNamedObject* child = it.Child();
        if (child->ComponentParType() == InputComponentParameter && child->ParameterNumber() != 0)
            inputs.append(child);
        else if (ComponentFunctionIsReturn(*child))
            returns.append(child);
        if (!ComponentFunctionIsComponent(*child))
            ComponentFunctionSignatureWalk(*child, inputs, returns);
    }
}

// Parameters of the kind among the children; other children that are not
// components are searched below.
template <class Object>
void ComponentFunctionCollect(const XkNamedObject& parent, XkComponentParType kind, QVector<Object*>& found)
{
    XkModel* model = parent.Model();
    for (auto it = model->SymbolTable().ChildIndex().Begin(&parent); !it.AtEnd(); ++it) {
        XkNamedObject* child = it.Child();
        if (child->ComponentParType() == kind)
            found.append(child);
        else if (!ComponentFunctionIsComponent(*child))
            ComponentFunctionCollect(*child, kind, found);
    }
}

// While a model is loaded, a child whose text still waits to be decoded is
// decoded first, so that its prolog (and with it its parameter) is known.
void ComponentFunctionDecodeIfLoading(XkNamedObject& child)
{
    XkDeserializeContext* context = XkModel::c_pCurrentContext;
    if (!context || !child.TestFlag(XkNamedObject::c_TextToDecode))
        return;
    child.SetFlag(XkNamedObject::c_TextToDecode, false);
    if (XkDefinition* definition = child.DefinitionPtr())
        definition->DeserializeText(*context);
}

// The child that matches, else the first match below a child that is not a
// component.
template <class Match> XkNamedObject* ComponentFunctionFind(XkNamedObject& parent, const Match& match, bool decode)
{
    const XkSymbolTable& table = parent.Model()->SymbolTable();
    QList<XkNamedObject*> children;
    for (auto it = table.ChildIndex().Begin(&parent); !it.AtEnd(); ++it)
        children.append(it.Child());
    for (XkNamedObject* child : children) {
        if (decode)
            ComponentFunctionDecodeIfLoading(*child);
        if (match(*child))
            return child;
    }
    for (XkNamedObject* child : children) {
        if (ComponentFunctionIsComponent(*child))
            continue;
        if (XkNamedObject* found = ComponentFunctionFind(*child, match, decode))
            return found;
    }
    return nullptr;
}
} // namespace

// -- Parameters ------------------------------------------------------------------------------

bool XkNamedObject::IsComponentFunctionInstance() const
{
    const XkNamedObject* parent = Parent();
    return IsComponentFunction() && ComponentSourcePtr() && parent && parent->ObjectType() != ComponentObject
        && parent->ObjectType() != SubmodelObject;
}

void XkNamedObject::SetParTypeAndNumber(XkComponentParType kind, unsigned int number)
{
    if (kind == m_ComponentParType && number == m_ParameterNumber)
        return;
    XkUndoManager& manager = m_pModel->UndoManager();
    XkPtr<XkUndoUnit> command(new SetParTypeAndNumberCommand(*this, kind, number));
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*command);
    else
        command->Do(manager);
}

void XkNamedObject::SetParTypeAndNumberCommand::Do(XkUndoManager& manager)
{
    if (manager.Enabled()) {
        manager.Add(XkPtr<XkUndoUnit>(
            new SetParTypeAndNumberCommand(m_Object, m_Object.ComponentParType(), m_Object.ParameterNumber())));
    }
    m_Object.SetComponentParameter(m_Kind, quint8(m_Number));
    m_Object.GetSinks().FireOnDefinitionTextChanged(false);
}

void XkNamedObject::GetComponentFunctionSignature(
    QVector<XkNamedObject*>& inputs, QVector<XkNamedObject*>& returns) const
{
    if (m_pModel)
        ComponentFunctionSignatureWalk(*this, inputs, returns);
}

void XkNamedObject::GetInputParameters(QVector<XkNamedObject*>& inputs)
{
    ComponentFunctionCollect(*this, InputComponentParameter, inputs);
}

void XkNamedObject::GetOutputParameters(QVector<XkNamedObject*>& outputs)
{
    ComponentFunctionCollect(*this, OutputComponentParameter, outputs);
}

void XkNamedObject::GetInputParameters(QVector<const XkNamedObject*>& inputs) const
{
    ComponentFunctionCollect(*this, InputComponentParameter, inputs);
}

void XkNamedObject::GetOutputParameters(QVector<const XkNamedObject*>& outputs) const
{
    ComponentFunctionCollect(*this, OutputComponentParameter, outputs);
}

QVector<XkNamedObject*> XkNamedObject::GetInputParameters()
{
    QVector<XkNamedObject*> inputs;
    if (ComponentFunctionIsComponent(*this))
        GetInputParameters(inputs);
    return inputs;
}

QVector<XkNamedObject*> XkNamedObject::GetOutputParameters()
{
    QVector<XkNamedObject*> outputs;
    if (ComponentFunctionIsComponent(*this))
        GetOutputParameters(outputs);
    return outputs;
}

bool XkNamedObject::HasInputParameters() const
{
    return !const_cast<XkNamedObject*>(this)->GetInputParameters().isEmpty();
}

bool XkNamedObject::HasOutputParameters() const
{
    return !const_cast<XkNamedObject*>(this)->GetOutputParameters().isEmpty();
}

XkNamedObject* XkNamedObject::FindInput(int number)
{
    return ComponentFunctionFind(
        *this, [number](const XkNamedObject& child) { return ComponentFunctionIsInput(child, number); }, false);
}

XkNamedObject* XkNamedObject::FindReturn()
{
    return ComponentFunctionFind(*this, ComponentFunctionIsReturn, true);
}

int XkNamedObject::ComponentFunctionCount(const XkNamedComponent& function) const
{
    int count = 0;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        const XkNamedObject* child = it.Child();
        if (child->IsComponentFunction() && child->ComponentSourcePtr() == &function)
            ++count;
    }
    return count;
}

// -- Return parameter state ------------------------------------------------------------------

namespace {
// The component a return parameter reports to, or null when the object is
// none (or is dying, or lies in a template).
XkNamedObject* ComponentFunctionReturnOwner(XkNamedObject& object)
{
    if (object.InDeleteSet() || !object.TestFlag(XkNamedObject::c_ComponentChild) || object.HoldsTemplateChildren()
        || !ComponentFunctionIsReturn(object))
        return nullptr;
    return object.EnclosingComponentPtr();
}
} // namespace

void XkNamedObject::MakeComponentDirtyIfReturn()
{
    XkNamedObject* component = ComponentFunctionReturnOwner(*this);
    if (component && component->TestFlag(c_ComponentFunction))
        component->Definition().BecomeDirty();
}

void XkNamedObject::MakeComponentCleanIfReturn(unsigned int reason)
{
    XkNamedObject* component = ComponentFunctionReturnOwner(*this);
    if (!component)
        return;
    if (component->TestFlag(c_ComponentFunction)) {
        component->Definition().BecomeClean(reason);
        return;
    }
    const XkDefinition* own = DefinitionPtr();
    if (!own || !own->TestFlag(XkDefinition::c_StructureChanged))
        return;
    XkDefinition& definition = component->Definition();
    if (!definition.TestFlag(XkDefinition::Refreshing))
        component->GetSinks().FireOnDefinitionChanged();
    else
        definition.SetFlag(XkDefinition::c_StructureChanged, true);
}

// -- Instances -------------------------------------------------------------------------------

XkNamedComponent* XkNamedComponent::CreateComponentFunction(
    XkTokens::RTokens& call, const QVector<int>& positions) const
{
    XkDefinition* calling = call.Definition();
    if (!calling)
        XK_INVALID_CALL(QStringLiteral("CreateComponentFunction"));
    XkNamedObject& caller = calling->Owner();
    XkModel& model = *Model();
    auto* instance = new XkNamedComponent(model, &caller, c_ComponentFunction, -1);

    const QString number = QString::number(caller.ComponentFunctionCount(*this) + 1);
    for (const XkObjectNameAndForm& name : Names()) {
        instance->SetName(
            XkObjectNameAndForm(name.Language(), QStringLiteral("%1 %2").arg(name.Text(), number), name.Form()),
            ReportConflict);
    }
    instance->GetComponentDefinition().SetComponentFunctionSource(*this);
    model.PerformParsing();
    instance->SetActualParameters(call, positions);
    return instance;
}

void XkNamedComponent::ComponentDefinition::SetComponentFunctionSource(const XkNamedComponent& function)
{
    XkNamedComponent& instance = Component();
    instance.SetFlag(XkNamedObject::c_ComponentFunction, true);
    RawSetSource(const_cast<XkNamedComponent*>(&function));
    SetFlag(c_StructureChanged, true);
    XkModel& model = *instance.Model();
    if (model.UndoManager().Mode() != XkUndoManager::Normal)
        return;
    const XkToken::WhiteSpaceAndAttrib none = XkToken::WhiteSpaceAndAttrib::NoSpace();
    // The name goes before an end token the definition may already hold.
    if (!m_Tokens.IsEmpty() && m_Tokens.List().last().Type() == XkToken::EndToken)
        m_Tokens->RemoveTail(m_Tokens.Count() - 1);
    m_Tokens.Append(XkToken(none, const_cast<XkNamedComponent&>(function), false));
    m_Tokens.Append(XkToken::CreateEnd(none));
    SetFlag(c_OriginalOrClone, true);
    instance.SynchronizeChildren(function, false);
}

void XkNamedComponent::SetActualParameters(XkTokens::RTokens& call, const QVector<int>& positions)
{
    if (XkDefinition* calling = call.Definition())
        calling->RemoveErrorInfo();
    if (positions.size() < 2)
        return;
    XkModel& model = *Model();
    XkUndoManager& manager = model.UndoManager();
    const QList<XkToken>& tokens = call.GetTokens().List();
    for (int k = 1; k < positions.size(); ++k) {
        XkNamedObject* input = FindInput(k);
        if (!input)
            continue;
        XkDefinition& definition = input->Definition();
        // Undo brings the input's present definition back as a whole.
        manager.Add(XkPtr<XkUndoUnit>(new XkSetTokensCommand(
            *input, definition.Location(), XkSetTokensCommand::SerializedDefinition(definition))));

        XkTokens argument(definition);
        for (int index = positions[k - 1] + 1; index < positions[k] && index < tokens.size(); ++index)
            argument.Append(tokens.at(index));
        argument.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        definition.SetTokens(argument);
        // The mark is a component definition's; other kinds use the bit
        // for marks of their own.
        if (ComponentFunctionIsComponent(*input))
            definition.SetFlag(ComponentDefinition::c_OriginalOrClone, true);
        model.RegisterForCompilation(*input);
    }
}
