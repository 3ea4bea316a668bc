// XkVariableDecisions: decision inputs of networked games and the
// interactive input of an analysis.
#include "kernel/variables/XkVariableDecisions.h"

#include "foundation/XkTransaction.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkRoleRange.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkChangeMonitor.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableCommands.h"
#include "kernel/variables/XkVariableTextCommands.h"

#include <QCoreApplication>

namespace {

// The predefined list type whose elements are the roles of a game.
constexpr int DecisionsRoleListTypeId = 12;

QString DecisionsTr(const char* text)
{
    return QCoreApplication::translate("XkVariableDefinition", text);
}

// The ordinal of a role object, -1 when it has none.
int DecisionsOrdinal(const XkNamedObject* role)
{
    if (!role || !role->HasOrdinal())
        return -1;
    const XkEnumeration ordinal = role->Ordinal();
    return ordinal.IsSpecial() ? -1 : int(ordinal);
}

// The model's role list as a type, null when the model has none.
const XkType* DecisionsRoleList(const XkModel& model)
{
    const XkNamedObject* roleList = model.SymbolTable().PredefinedType(DecisionsRoleListTypeId);
    return roleList ? roleList->ListTypePtr() : nullptr;
}

// The role that the element at ordinal of the list stands for below the
// object (the child carrying the element's names), -1 when none.
int DecisionsRoleBelow(const XkModel& model, const XkType& list, int ordinal, const XkNamedObject& object)
{
    if (ordinal < 0 || ordinal >= list.Cardinality())
        return -1;
    const XkNamedObject* element = list.ElementPtrAt(ordinal);
    if (!element)
        return -1;
    return DecisionsOrdinal(model.SymbolTable().FindChild(&object, element->Names()));
}

void DecisionsExecute(XkUndoManager& manager, XkUndoUnit& command)
{
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(manager);
}

XkNetworkGameType DecisionsGameType(const XkModel& model)
{
    return XkNetworkGameType(const_cast<XkModel&>(model).Seams().Game->GameType());
}

QString DecisionsName(const XkNamedObject& object)
{
    const XkModel* model = object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    return language
        ? model->SymbolTable().Name(object, *language, XkNameFormat::InputDefinitionFormat(), nullptr, nullptr)
        : object.DebugName();
}

} // namespace

// ---- Decision-maker --------------------------------------------------------------------------

void XkVariableDefinition::SetDecisionMaker(int role)
{
    if (role == m_DecisionMaker)
        return;
    XkNamedVariable& variable = Variable();
    XkModel* model = variable.Model();
    if (!model) {
        m_DecisionMaker = role;
        return;
    }
    SetDecisionMakerCommand command(variable, role);
    DecisionsExecute(model->UndoManager(), command);
    if (DecisionsGameType(*model) == AsymmetricNetworkGame) {
        ++XkNamedObject::c_CloneNotificationSeq;
        variable.SynchronizeInstanceDefinitions(XkSetDecisionMakerFun(*this, role));
    }
}

void XkVariableDefinition::SetDecisionMakerCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    manager.Add(XkPtr<XkUndoUnit>(new SetDecisionMakerCommand(m_Variable, definition.DecisionMaker())));
    definition.RawSetDecisionMaker(m_DecisionMaker);
    // The end of the change looks at the variables again.
    if (XkModel* model = m_Variable.Model())
        model->SetChangeFlag(XkModel::EvaluationStructureChanged);
}

void XkSetDecisionMakerFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& owner = instanceDefinition.Owner();
    if (owner.TestAndSetNotified() || owner.ObjectType() != XkNamedObject::VariableObject)
        return;
    XkNamedVariable& clone = owner.CastToVariable();
    int decisionMaker = m_DecisionMaker;
    const XkNamedObject* selection = clone.EnclosingRoleSelection();
    if (decisionMaker != -1 && selection) {
        const int single = DecisionsOrdinal(selection);
        if (!selection->ListSubrangeTypePtr() && single >= 0) {
            decisionMaker = single;
        } else if (const XkType* list = selection->ListTypePtr()) {
            const XkType* base = list->Base() ? list->Base() : list;
            const int role = DecisionsRoleBelow(*clone.Model(), *base, decisionMaker, *selection);
            if (role >= 0)
                decisionMaker = role;
        }
    }
    clone.VariableDefinition().SetDecisionMaker(decisionMaker);
}

void XkVariableDefinition::UpdateRoles(const XkNamedObject& object, const XkRoleRange& range)
{
    XkNamedVariable& variable = Variable();
    int first = range.First();
    int count = range.Count();
    int decisionMaker = m_DecisionMaker;
    if (count == 0) {
        const XkNamedObject* original = variable.GetOriginalPtr(true);
        if (original && original->ObjectType() == XkNamedObject::VariableObject) {
            const XkRoleRange originalRange(original->EnclosingRoleSelection());
            first = originalRange.First();
            count = originalRange.Count();
            decisionMaker = static_cast<const XkNamedVariable*>(original)->VariableDefinition().DecisionMaker();
        }
    }
    if (decisionMaker >= first && decisionMaker < first + count) {
        const XkRoleRange now(object);
        if (now.Count() == 1) {
            SetDecisionMaker(now.First());
        } else if (const XkModel* model = variable.Model()) {
            if (const XkType* list = DecisionsRoleList(*model)) {
                const int role = DecisionsRoleBelow(*model, *list, decisionMaker, object);
                if (role >= 0)
                    SetDecisionMaker(role);
            }
        }
    } else if (decisionMaker == -1 && m_DecisionMaker != -1) {
        SetDecisionMaker(-1);
    }
}

void XkNamedVariable::UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange)
{
    m_Definition.UpdateRoles(selection, oldRange);
    UpdateRolesOfDecendants(selection, oldRange);
}

void XkVariableDefinition::OnRoleListReordered(const QVector<int>& oldIndexOf)
{
    if (m_DecisionMaker == -1)
        return;
    SetDecisionMaker(int(oldIndexOf.indexOf(m_DecisionMaker)));
}

// ---- Validity -----------------------------------------------------------------------------------

bool XkVariableDefinition::DecideByAll(XkNetworkGameType gameType) const
{
    switch (gameType) {
    case NoNetworkGame:
        return false;
    case SymmetricNetworkGame:
        return true;
    case AsymmetricNetworkGame:
        return m_DecisionMaker == -1;
    }
    return false;
}

bool XkNamedVariable::DecideByAll() const
{
    const XkModel* model = Model();
    return model && m_Definition.DecideByAll(DecisionsGameType(*model));
}

bool XkVariableDefinition::IsValidDecision(
    const XkNamedType& roleList, XkNetworkGameType gameType, int decisionMaker, QString& reason) const
{
    const XkNamedVariable& variable = Variable();
    const QString name = DecisionsName(variable);
    const XkValue& value = Value();
    if (value.IsNull()) {
        reason = DecisionsTr("Input %1 not welldefined.").arg(name);
        return false;
    }
    if ((m_PropertyBits & c_ChangesDuringRun) != 0) {
        reason = DecisionsTr("Input %1 must be static.").arg(name);
        return false;
    }
    const XkType* roles = roleList.ListTypePtr();
    if (roles && roles->Cardinality() == 1)
        decisionMaker = 0;
    if (gameType != NoNetworkGame) {
        if (gameType == SymmetricNetworkGame && decisionMaker > 0) {
            reason = DecisionsTr("Input %1 must be controlled by all players in symmetric game.").arg(name);
            return false;
        }
        if (value->Type().Family() == MixedFamily) {
            reason = DecisionsTr("Input %1 cannot have mixed type.").arg(name);
            return false;
        }
    }
    const QString roleListName = DecisionsName(roleList);
    const int dimensionCount = value->DimensionCount();
    if (dimensionCount > 0) {
        if (m_Dimensions.Count() == 0) {
            reason = DecisionsTr("Input %1 must be scalar or array with explicit dimensions.").arg(name);
            return false;
        }
        if (gameType != SymmetricNetworkGame && decisionMaker >= 0)
            return true;
        const XkDimensions& dimensions = value->Dimensions();
        for (int i = 0; i < dimensions.Count(); ++i) {
            const XkDimension& dimension = dimensions->At(i);
            if (dimension.NamedObject() == &roleList)
                return true;
            if (roles && roles->Family() == EnumerationFamily && dimension.Type().Compatible(*roles))
                return true;
        }
        reason
            = DecisionsTr("Input array %1 is controlled by more than one decision-maker, and must have dimension %2.")
                  .arg(name, roleListName);
        return false;
    }
    if (gameType == SymmetricNetworkGame) {
        reason = DecisionsTr("Input %1 to symmetric game must have dimension %2.").arg(name, roleListName);
        return false;
    }
    return true;
}

bool XkNamedVariable::IsValidDecision(QString& reason) const
{
    const XkModel* model = Model();
    const XkNamedObject* roleList = model ? model->SymbolTable().PredefinedType(DecisionsRoleListTypeId) : nullptr;
    if (!roleList || roleList->ObjectType() != XkNamedObject::TypeObject || !roleList->ListTypePtr()) {
        reason = DecisionsTr("The model has no role list.");
        return false;
    }
    return m_Definition.IsValidDecision(
        static_cast<const XkNamedType&>(*roleList), DecisionsGameType(*model), m_Definition.DecisionMaker(), reason);
}

// ---- Interactive input -----------------------------------------------------------------------------

void XkVariableDefinition::SaveCompleteValue()
{
    if (!m_SavedCompleteValue.IsNull() || m_Value.IsNull())
        return;
    XkValue copy = m_Value;
    copy.MakeUnshared();
    m_SavedCompleteValue = copy;
}

void XkVariableDefinition::SetSetInteractiveInput()
{
    m_InteractiveInput = true;
    if (XkModel* model = Variable().Model())
        model->SetSetInteractiveInput();
}

namespace {

// The elements of the current value that interactive input may have
// changed: with an explicit history only the steps simulated so far.
int DecisionsChangeableCount(const XkNamedVariable& variable)
{
    const XkValue& current = variable.CurrentValue();
    if (current.IsNull())
        return 0;
    int count = std::max(0, current->CompactElementCount());
    const XkVariableDefinition& definition = variable.VariableDefinition();
    const XkModel* model = variable.Model();
    if (!definition.HasExplicitHistory() || !model || current->DimensionCount() == 0)
        return count;
    XkModel& changing = const_cast<XkModel&>(*model);
    const XkModelHorizonSeam& horizon = *changing.Seams().Horizon;
    const int steps = horizon.Cardinality();
    if (steps <= 0)
        return count;
    const int step = std::clamp(changing.Evaluator().CurrentStep(), 0, steps - 1);
    const XkType& first = current->Dimensions()->At(0).Type();
    const int position = first.Ordinal(horizon.Element(step));
    const int cardinality = first.Cardinality();
    if (position >= 0 && cardinality > 0)
        count = (position + 1) * (count / cardinality);
    return count;
}

// Writes the changed elements of a data variable as one undoable data edit.
void DecisionsApplyData(XkNamedVariable& variable, int count)
{
    XkVariableDefinition& definition = variable.VariableDefinition();
    const XkValue saved = definition.SavedCompleteValue();
    const XkValue& current = variable.CurrentValue();
    if (current.IsNull() || saved.IsNull())
        return;
    const int compared = std::min(count, saved->CompactElementCount());
    XkIndexList offsets;
    QList<XkValueElement> changed;
    for (int i = 0; i < compared; ++i) {
        const XkValueElement now = current->ValueElement(unsigned(i));
        const XkValueElement before = saved->ValueElement(unsigned(i));
        const bool same = (now.IsNull() || now->IsEmpty()) ? (before.IsNull() || before->IsEmpty())
                                                           : (!before.IsNull() && *now == *before);
        if (!same) {
            offsets.push_back(unsigned(i));
            changed.append(now);
        }
    }
    if (offsets.empty())
        return;
    XkNamedVariable::DataValueChangeMonitor monitor(variable);
    const int restored = std::min(saved->CompactElementCount(), current->CompactElementCount());
    if (restored > 0)
        current->AssignElements(current->AddressCompact(), saved->AddressCompact(), restored);
    XkValueElements elements(int(changed.size()));
    for (int i = 0; i < changed.size(); ++i)
        elements.Set(unsigned(i), changed.at(i));
    ++XkNamedObject::c_CloneNotificationSeq;
    XkNamedVariable::SetDataElementsCommand command(variable, offsets, elements, true);
    DecisionsExecute(variable.Model()->UndoManager(), command);
}

// Writes the changed elements of a variable kept in element definitions
// into their texts.
void DecisionsApplyElements(XkNamedVariable& variable, int count)
{
    XkModel& model = *variable.Model();
    const XkLocaleInfo* english = model.SymbolTable().Locales().English();
    // Held: the monitor makes the element part dirty, which may drop the
    // variable's value.
    const XkValue current = variable.CurrentValue();
    if (!english || current.IsNull())
        return;
    XkVariableDefinition& definition = variable.VariableDefinition();
    XkNamedVariable::ChangeMonitor monitor(variable);
    const XkNameFormat& format = XkNameFormat::InputDefinitionFormat();
    for (int index = 0; index < definition.ElementPart().Count(); ++index) {
        const XkVariableDefinition::ElementDefinition& element = definition.ElementPart().At(index);
        const int offset = element.ValueOffset(definition);
        if (offset < 0)
            continue;
        if (offset >= count)
            break;
        const QString old = element.Text(*english, format, XkNumberTemplate::Parseable(), false);
        qsizetype leading = 0;
        while (leading < old.size() && old.at(leading).isSpace())
            ++leading;
        const QString space = element.HasTokens() ? old.left(leading) : QStringLiteral(" ");
        const XkValueElement now = current->ValueElement(unsigned(offset));
        if (now.IsNull())
            continue;
        // Numbers as they read back exactly.
        const QString text = space
            + now->Value(current->Type()).Text(*english, format, XkNumberTemplate::Parseable(), variable).trimmed();
        if (text == old)
            continue;
        monitor.AcquireCommand().ElementChange();
        XkNamedVariable::SetElementDefinitionTextCommand command(variable, index, text, english);
        DecisionsExecute(model.UndoManager(), command);
    }
}

} // namespace

void XkVariableDefinition::ClearInteractiveInput(bool apply)
{
    if (!m_InteractiveInput)
        return;
    XkNamedVariable& variable = Variable();
    const bool dataVariable = variable.TestFlag(XkNamedObject::c_DataVariable);
    if (dataVariable && !m_SavedCompleteValue.IsNull()) {
        if (apply) {
            DecisionsApplyData(variable, DecisionsChangeableCount(variable));
        } else {
            const XkValue& current = variable.CurrentValue();
            const int restored = current.IsNull()
                ? 0
                : std::min(m_SavedCompleteValue->CompactElementCount(), current->CompactElementCount());
            if (restored > 0)
                current->AssignElements(current->AddressCompact(), m_SavedCompleteValue->AddressCompact(), restored);
        }
    } else if (!dataVariable && apply && variable.Model()) {
        DecisionsApplyElements(variable, DecisionsChangeableCount(variable));
    }
    m_SavedCompleteValue = XkValue();
    m_InteractiveInput = false;
}

// ---- The model's seam ------------------------------------------------------------------------------

void XkVariableInputSeam::ClearInteractiveInput(bool apply)
{
    for (XkNamedObject* object = m_Model.SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind())
        object->CastToVariable().VariableDefinition().ClearInteractiveInput(apply);
}

void XkVariableInputSeam::CompileSecondPhases()
{
    for (XkNamedObject* object = m_Model.SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind()) {
        if (!object->TestFlag(XkNamedObject::c_SecondCompilePhase) || object->InDeleteSet())
            continue;
        XkVariableDefinition& definition = object->CastToVariable().VariableDefinition();
        definition.CompileElementsSecondPhase();
        definition.CompileSecondPhase();
    }
}

void XkVariableInputSeam::RecordInteractiveInput(XkNamedObject& variable)
{
    if (variable.ObjectType() == XkNamedObject::VariableObject)
        variable.CastToVariable().VariableDefinition().SetSetInteractiveInput();
}

bool XkVariableInputSeam::BeginDragEdit(XkNamedObject& variable, bool saveCompleteValue)
{
    if (saveCompleteValue && variable.ObjectType() == XkNamedObject::VariableObject
        && variable.TestFlag(XkNamedObject::c_DataVariable))
        variable.CastToVariable().VariableDefinition().SaveCompleteValue();
    return variable.FireOnBeginSetDefinition();
}

void XkVariableInputSeam::EndDragEdit(XkNamedObject& variable, bool toldBegin)
{
    if (toldBegin)
        variable.FireOnEndSetDefinition(nullptr);
}

quint8 XkVariableInputSeam::ErrorIgnoreMask(const XkNamedObject& variable) const
{
    if (variable.ObjectType() != XkNamedObject::VariableObject)
        return 0;
    return const_cast<XkNamedObject&>(variable).CastToVariable().VariableDefinition().ErrorIgnoreFlags();
}

void XkVariableInputSeam::SetErrorIgnoreMask(XkNamedObject& variable, quint8 mask)
{
    if (variable.ObjectType() == XkNamedObject::VariableObject)
        variable.CastToVariable().VariableDefinition().SetErrorIgnoreFlags(mask);
}
