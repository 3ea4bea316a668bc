// XkNamedObject: renaming (undoable entry points, commands and raw steps),
// dummy and generated names, name notifications and name queries.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkCloneRename.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"

#include <QCoreApplication>

namespace {
bool NormalMode(const XkUndoManager& manager)
{
    return manager.Mode() == XkUndoManager::Normal;
}

// Runs a command in the model's current transaction, or directly on the undo
// manager when no transaction is open.
void Execute(XkModel& model, XkUndoUnit& command)
{
    if (XkTransaction* transaction = model.UndoManager().CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(model.UndoManager());
}

// A user's rename of a model object: objects are edited (or copied), not
// rebuilt internally nor reproduced in instances.
bool EditingRename(const XkModel& model)
{
    return (XkSerializable::c_CopyOperation || XkSerializable::c_NondiscardingDelete)
        && model.InternalOperationDepth() == 0 && !XkNamedObject::c_pBlueprintRoot;
}
} // namespace

// -- Undoable entry points ------------------------------------------------------------------

// The consolidated sum of a summand follows its renames: the same command
// runs first for the sum variable.
static XkNamedObject* SumToRename(XkNamedObject& object)
{
    XkModel* model = object.Model();
    if (object.ObjectType() != XkNamedObject::VariableObject || !model)
        return nullptr;
    const XkNamedObjectServices& services = model->SymbolTable().Services();
    if (!services.HasConsolidation(object) || !object.TestFlag(XkNamedObject::c_ComponentChild))
        return nullptr;
    const XkNamedObject* component = services.EnclosingComponent(object);
    if (component && component->IsClone())
        return nullptr;
    return services.AcquireSum(object);
}

void XkNamedObject::SetName(const XkObjectNameAndForm& name, XkNameConflictHandling handling)
{
    if (!m_pModel || !NormalMode(m_pModel->UndoManager()))
        return;
    const XkObjectNameAndForm trimmed = name.AsTrimmed();
    if (EditingRename(*m_pModel)) {
        ++c_CloneNotificationSeq;
        if (XkNamedObject* sum = SumToRename(*this)) {
            SetNameCommand command(*sum, trimmed, handling);
            Execute(*m_pModel, command);
        }
    }
    XkPtr<XkUndoUnit> command(new SetNameCommand(*this, trimmed, handling));
    Execute(*m_pModel, *command);
}

void XkNamedObject::SetName(const XkLocaleInfo& language, const QString& text, XkNameForm form)
{
    SetName(XkObjectNameAndForm(language, text, form), AllowConflict);
}

void XkNamedObject::SetNames(const XkObjectNames& names)
{
    if (!m_pModel)
        return;
    ++c_CloneNotificationSeq;
    if (XkNamedObject* sum = SumToRename(*this)) {
        XkPtr<XkUndoUnit> command(new SetNamesCommand(*sum, names, ReportConflict));
        Execute(*m_pModel, *command);
    }
    XkPtr<XkUndoUnit> command(new SetNamesCommand(*this, names, ReportConflict));
    Execute(*m_pModel, *command);
}

void XkNamedObject::SetNames(const QList<XkObjectNames>& names)
{
    for (const XkObjectNames& set : names)
        SetNames(set);
}

void XkNamedObject::SetNames(const QString& text, const XkLocaleInfo& language)
{
    XkParser parser(text, language, this, nullptr, nullptr);
    SetNames(parser.GetNamesOnly());
}

void XkNamedObject::SetNamesAndText(const QString& text, const XkLocaleInfo& language)
{
    XkParser parser(text, language, this, nullptr, nullptr);
    bool namesFound = false;
    bool definitionFollows = false;
    const QList<XkObjectNames> names = parser.GetNamesBeforeDefinition(namesFound, definitionFollows);
    if (namesFound)
        SetNames(names);
    if (definitionFollows)
        SetDefinitionInput(parser);
}

void XkNamedObject::SetNames(const XkObjectNameList& list, XkNameConflictHandling handling)
{
    if (!m_pModel || !NormalMode(m_pModel->UndoManager()) || list == m_Names)
        return;
    XkNameConflictHandling effective = handling;
    if (EditingRename(*m_pModel)) {
        ++c_CloneNotificationSeq;
        if (ObjectType() == VariableObject && m_pModel->SymbolTable().Services().HasConsolidation(*this)) {
            effective = handling == AllowConflict ? SkipConflict : handling;
            if (XkNamedObject* sum = SumToRename(*this)) {
                XkPtr<XkUndoUnit> command(new SetNameListCommand(*sum, list, effective));
                Execute(*m_pModel, *command);
            }
        }
    }
    XkPtr<XkUndoUnit> command(new SetNameListCommand(*this, list, effective));
    Execute(*m_pModel, *command);
}

// -- Commands -------------------------------------------------------------------------------

void XkNamedObject::SetNameCommand::Do(XkUndoManager& manager)
{
    const bool normal = NormalMode(manager);
    XkSymbolTable& table = m_Object.m_pModel->SymbolTable();
    if (!normal)
        m_Name.Unpack(table);
    const XkLocaleInfo& language = m_Name.Language();
    const XkObjectName old(m_Object.NameText(language, m_Name.Form()), m_Name.Name().LanguageCode(false));
    manager.Add(
        XkPtr<XkUndoUnit>(new SetNameCommand(m_Object, XkObjectNameAndForm(old, m_Name.Form()), AllowConflict)));
    m_Object.RawSetName(m_Name, normal ? m_Handling : AllowConflict);
}

void XkNamedObject::SetNamesCommand::Do(XkUndoManager& manager)
{
    const bool normal = NormalMode(manager);
    if (!normal)
        m_Names.Unpack(m_Object.m_pModel->SymbolTable());
    const XkObjectNames current = m_Object.GetNames(m_Names.Language());
    if (current == m_Names)
        return;
    manager.Add(XkPtr<XkUndoUnit>(new SetNamesCommand(m_Object, current.Packed(), AllowConflict)));
    m_Object.RawSetNames(m_Names, normal ? m_Handling : AllowConflict);
}

void XkNamedObject::SetNameListCommand::Do(XkUndoManager& manager)
{
    const bool normal = NormalMode(manager);
    if (!normal)
        m_Names.Unpack(m_Object.m_pModel->SymbolTable());
    const XkObjectNameList current = m_Object.m_Names;
    if (current == m_Names)
        return;
    manager.Add(XkPtr<XkUndoUnit>(new SetNameListCommand(m_Object, current.Packed(), AllowConflict)));
    m_Object.RawSetNames(m_Names, normal ? m_Handling : AllowConflict);
}

// -- Raw steps ------------------------------------------------------------------------------------

namespace {
void NotifyAffected(XkNamedObject& object, const QSet<XkNamedObject*>& affected)
{
    for (XkNamedObject* member : affected)
        member->FireOnNameChanged(member != &object);
}
} // namespace

static void RaiseNameFlags(XkNamedObject& object)
{
    XkModel& model = *object.Model();
    const int kind = object.ObjectType();
    if (kind == XkNamedObject::UnitObject || kind == XkNamedObject::ElementObject)
        model.SetChangeFlag(XkModel::NameChanged);
    model.SetChangeFlag(XkModel::NamesToCheck);
}

// A diagram renamed in a mutable clone is an extra object of the clone
// unless the clone's source holds a diagram at its path.
static void MarkDiagramInClone(XkNamedObject& diagram, XkUndoManager& manager)
{
    if (diagram.ObjectType() != XkNamedObject::DiagramObject || !XkSerializable::c_NondiscardingDelete
        || !NormalMode(manager) || !diagram.TestFlag(XkNamedObject::c_ComponentChild))
        return;
    bool extra = false;
    if (XkNamedObject* clone = diagram.EnclosingClonePtr(); clone && clone->TestFlag(XkNamedObject::c_Mutable)) {
        XkNamedObject* source = clone->ComponentSourcePtr();
        extra = source && !source->FindChild(diagram.ComponentObjectPath(*clone), true);
    }
    diagram.SetIsExtra(manager, extra);
}

// An object named for the first time inside a component is now made in the
// component's clones.
static void InsertIntoClonesIfNew(XkNamedObject& object, bool wasNameless)
{
    if (wasNameless && object.TestFlag(XkNamedObject::c_ComponentChild) && object.CanClone())
        object.SynchronizeChildInserted();
}

void XkNamedObject::RawSetName(const XkObjectNameAndForm& name, XkNameConflictHandling handling)
{
    MarkDiagramInClone(*this, m_pModel->UndoManager());
    if (name.Text().isEmpty()) {
        DeleteName(name.Language(), name.Form());
    } else {
        QSet<XkNamedObject*> affected;
        XkSymbolTable& table = m_pModel->SymbolTable();
        const bool wasNameless = m_Names.isEmpty();
        bool instanceMissing = false;
        if (XkDefinition* definition = DefinitionPtr(); definition && !wasNameless) {
            XkNotifySetNameFun notify(*definition, name);
            SynchronizeInstanceDefinitions(notify);
            instanceMissing = notify.InstanceMissing();
        }
        RemoveAnyDummyName(affected);
        try {
            table.SetName(*this, name, affected, handling);
        } catch (...) {
            // A reported conflict changes nothing: the dummy name taken off
            // above comes back, so that the object never stays nameless.
            if (m_Names.isEmpty()) {
                QSet<XkNamedObject*> ignored;
                SetDummyName(ignored);
            }
            throw;
        }
        if (handling == SkipConflict && m_Names.isEmpty())
            SetDummyName(affected);
        if (instanceMissing) {
            // Instances without the old counterpart may hold an extra object
            // under the new name.
            ++c_CloneNotificationSeq;
            SynchronizeInstanceDefinitions(XkNotifySetNameFinishedFun(*DefinitionPtr(), m_Names));
        }
        NotifyAffected(*this, affected);
        RaiseNameFlags(*this);
        InsertIntoClonesIfNew(*this, wasNameless);
    }
    if (handling != SkipConflict)
        FinishRenamingExtra();
}

void XkNamedObject::DeleteName(const XkLocaleInfo& language, XkNameForm form)
{
    if (HasDefinitionText())
        if (XkDefinition* definition = DefinitionPtr())
            SynchronizeInstanceDefinitions(XkNotifyDeleteNameFun(*definition, language, form));
    QSet<XkNamedObject*> affected;
    m_pModel->SymbolTable().DeleteName(*this, language, form, affected);
    if (m_Names.isEmpty())
        SetDummyName(affected);
    NotifyAffected(*this, affected);
    RaiseNameFlags(*this);
}

void XkNamedObject::RawSetNames(const XkObjectNameList& list, XkNameConflictHandling handling)
{
    if (HasDefinitionText())
        if (XkDefinition* definition = DefinitionPtr())
            SynchronizeInstanceDefinitions(XkNotifySetNameListFun(*definition, list));
    QSet<XkNamedObject*> affected;
    XkSymbolTable& table = m_pModel->SymbolTable();
    ClearNames(affected);
    for (const XkObjectNameAndForm& entry : list)
        table.SetName(*this, entry, affected, handling);
    if (m_Names.isEmpty())
        SetDummyName(affected);
    NotifyAffected(*this, affected);
    RaiseNameFlags(*this);
    if (handling != SkipConflict)
        FinishRenamingExtra();
}

void XkNamedObject::RawSetNames(const XkObjectNames& names, XkNameConflictHandling handling)
{
    const bool normal = NormalMode(m_pModel->UndoManager());
    const bool wasNameless = normal && m_Names.isEmpty();
    if (normal && !m_Names.isEmpty())
        if (XkDefinition* definition = DefinitionPtr())
            SynchronizeInstanceDefinitions(XkNotifySetNamesFun(*definition, names));
    QSet<XkNamedObject*> affected;
    XkSymbolTable& table = m_pModel->SymbolTable();
    const XkLocaleInfo& language = names.Language();
    RemoveAnyDummyName(affected);
    for (int form = 0; form < XkObjectNames::c_FormCount; ++form)
        table.DeleteName(*this, language, XkNameForm(form), affected);
    for (int form = 0; form < XkObjectNames::c_FormCount; ++form) {
        const QString& text = names.Text(XkNameForm(form));
        if (!text.isEmpty())
            table.SetName(*this, XkObjectNameAndForm(language, text, XkNameForm(form)), affected, handling);
    }
    if (normal && m_Names.isEmpty())
        SetDummyName(affected);
    if (ObjectType() == IndexObject)
        table.Services().AffectedByIndex(*this, affected);
    NotifyAffected(*this, affected);
    RaiseNameFlags(*this);
    InsertIntoClonesIfNew(*this, wasNameless);
    if (handling != SkipConflict)
        FinishRenamingExtra();
}

void XkNamedObject::ClearNames(QSet<XkNamedObject*>& affected)
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    while (!m_Names.isEmpty()) {
        const XkObjectNameAndForm first = m_Names.first();
        table.DeleteName(*this, first.Language(), first.Form(), affected);
    }
}

void XkNamedObject::SetDummyName(QSet<XkNamedObject*>& affected)
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    const XkObjectName name = GenerateName(XkObjectName(*table.Locales().Current(), NameTemplate()));
    table.SetName(*this, XkObjectNameAndForm(name, DummyNameForm), affected, ReportConflict);
}

void XkNamedObject::RemoveAnyDummyName(QSet<XkNamedObject*>& affected)
{
    if (!m_Names.isEmpty() && m_Names.first().Form() == DummyNameForm)
        m_pModel->SymbolTable().DeleteName(*this, m_Names.first().Language(), DummyNameForm, affected);
}

void XkNamedObject::FireOnNameChanged(bool byOther)
{
    if (m_pModel->NameChangeNotificationsOff() || (m_Flags & c_VisitMask) != 0)
        return;
    // The visit mark keeps a listener's reaction from notifying this object
    // again.
    m_Flags |= c_VisitMask;
    m_Sinks.FireOnNameChanged(byOther);
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->FireOnAncestorNameChanged();
    const int kind = ObjectType();
    if (kind == TypeObject || kind == ElementObject) {
        for (XkNamedObject* type = Parent(); type && type->ObjectType() == TypeObject; type = type->Parent())
            type->m_Sinks.FireOnNameChanged(true);
    }
    m_Flags &= ~c_VisitMask;
}

void XkNamedObject::FireOnAncestorNameChanged()
{
    m_Sinks.FireOnAncestorNameChanged();
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->FireOnAncestorNameChanged();
}

// -- Ambiguity repair and predefined names --------------------------------------------------------

void XkNamedObject::EnsureNonAmbiguousNames()
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    const XkObjectNameList kept = m_Names;
    bool changed = false;
    for (XkObjectNameAndForm& entry : m_Names)
        changed = table.EnsureNonAmbigous(*this, entry) || changed;
    if (!changed)
        return;
    XkUndoManager& manager = m_pModel->UndoManager();
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetNameListCommand(*this, kept.Packed(), AllowConflict)));
    FireOnNameChanged(false);
    if (XkNamedObject* sum = SumToRename(*this)) {
        XkPtr<XkUndoUnit> command(new SetNameListCommand(*sum, m_Names, ReportConflict));
        Execute(*m_pModel, *command);
    }
}

void XkNamedObject::SetPredefinedNames(const XkObjectNames& names)
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    for (int form = 0; form < XkObjectNames::c_FormCount; ++form) {
        const QString& text = names.Text(XkNameForm(form));
        if (!text.isEmpty())
            table.SetPredefinedName(*this, XkObjectNameAndForm(names.Language(), text, XkNameForm(form)));
    }
}

// -- Generated names ----------------------------------------------------------------------------

QString XkNamedObject::NameTemplate() const
{
    switch (ObjectType()) {
    case ReservedWordObject:
        return QCoreApplication::translate("XkNamedObject", "keyword %1");
    case FunctionObject:
        return IsScriptFunction() ? QCoreApplication::translate("XkNamedObject", "script %1")
                                  : QCoreApplication::translate("XkNamedObject", "function %1");
    case UnitObject:
        return QCoreApplication::translate("XkNamedObject", "unit %1");
    case ElementObject:
        return QCoreApplication::translate("XkNamedObject", "element %1");
    case ComponentObject:
        return QCoreApplication::translate("XkNamedObject", "component %1");
    case SubmodelObject:
        return QCoreApplication::translate("XkNamedObject", "submodel %1");
    case VariableObject:
        return QCoreApplication::translate("XkNamedObject", "variable %1");
    case LabelObject:
        return QCoreApplication::translate("XkNamedObject", "label %1");
    case TypeObject:
        return QCoreApplication::translate("XkNamedObject", "type %1");
    case IndexObject:
        return QCoreApplication::translate("XkNamedObject", "i%1");
    case ProbeObject:
        return QString();
    case UnknownObject:
        return QCoreApplication::translate("XkNamedObject", "name %1");
    case TemporaryObject:
        return QCoreApplication::translate("XkNamedObject", "temporary %1");
    case DiagramObject:
        return QCoreApplication::translate("XkNamedObject", "diagram");
    default:
        XK_INVALID_CASE(QStringLiteral("NameTemplate"));
    }
}

XkObjectNameAndForm XkNamedObject::GenerateName() const
{
    const XkLocaleInfo& current = *m_pModel->SymbolTable().Locales().Current();
    return XkObjectNameAndForm(GenerateName(XkObjectName(current, NameTemplate())), NameForm);
}

XkObjectName XkNamedObject::GenerateName(const XkObjectName& nameTemplate) const
{
    return m_pModel->SymbolTable().GenerateName(*this, nameTemplate);
}

XkObjectNameAndForm XkNamedObject::GenerateName(const XkNamedObject& other) const
{
    const XkLocaleInfo& current = *m_pModel->SymbolTable().Locales().Current();
    return XkObjectNameAndForm(GenerateName(XkObjectName(current, NameTemplate()), other), NameForm);
}

XkObjectName XkNamedObject::GenerateName(const XkObjectName& nameTemplate, const XkNamedObject& other) const
{
    return m_pModel->SymbolTable().GenerateName(*this, nameTemplate, other);
}

// -- Name queries --------------------------------------------------------------------------------

XkObjectNames XkNamedObject::GetNames(const XkLocaleInfo& language) const
{
    XkObjectNames names(language, QString(), QString(), QString(), QString());
    for (const XkObjectNameAndForm& entry : m_Names) {
        if (entry.Name().LanguagePtr() == &language)
            names.SetText(entry.Form(), entry.Text());
    }
    return names;
}

QList<XkObjectNames> XkNamedObject::GetNames() const
{
    QList<XkObjectNames> sets;
    QList<const XkLocaleInfo*> languages;
    for (const XkObjectNameAndForm& entry : m_Names) {
        if (!languages.contains(entry.Name().LanguagePtr()))
            languages.append(entry.Name().LanguagePtr());
    }
    for (const XkLocaleInfo* language : std::as_const(languages))
        sets.append(GetNames(*language));
    return sets;
}

bool XkNamedObject::HasNames(const XkLocaleInfo& language) const
{
    return std::any_of(m_Names.cbegin(), m_Names.cend(),
        [&](const XkObjectNameAndForm& entry) { return entry.Name().LanguagePtr() == &language; });
}

bool XkNamedObject::SupportsNameForm(const XkNameForm& form) const
{
    switch (ObjectType()) {
    case UnitObject:
        return form <= ShortPluralNameForm;
    case ProbeObject:
    case TemporaryObject:
        return false;
    default:
        return form <= ShortNameForm;
    }
}

namespace {
// Form i is preceded by i "&" in total; empty forms are skipped.
template <class Decorate> QString FormsText(const XkObjectNames& names, int lastForm, Decorate decorate)
{
    QString text;
    int separators = 0;
    for (int form = 0; form <= lastForm; ++form) {
        const QString& name = names.Text(XkNameForm(form));
        if (name.isEmpty())
            continue;
        text += QString(form - separators, QLatin1Char('&'));
        separators = form;
        text += decorate(name);
    }
    return text;
}
} // namespace

QString XkNamedObject::GetNamesText(const XkLocaleInfo& language) const
{
    return FormsText(GetNames(language), DummyNameForm,
        [&](const QString& name) { return language.DecorateName(name, m_CellReferences); });
}

QString XkNamedObject::GetLeftHandNamesText(const XkLocaleInfo& language, bool withDummyName) const
{
    return FormsText(GetNames(language), withDummyName ? DummyNameForm : ShortPluralNameForm,
        [&](const QString& name) { return language.DecorateLeftHandName(name); });
}

QString XkNamedObject::GetPreferredNames(const XkLocaleInfo& language) const
{
    const XkLocaleInfo* preferred = m_pModel->SymbolTable().PreferredLocale(*this, language);
    QString text;
    if (preferred != &language)
        text = QLatin1Char('_') + preferred->Locale().Id().Language() + QLatin1Char('_');
    return text + GetNamesText(*preferred);
}

bool XkNamedObject::CanRename() const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    const int mode = m_pModel->Owner().UserMode();
    const int kind = ObjectType();
    if (mode == GameMode)
        return false;
    if ((mode == AnalysisMode || mode == InteractiveAnalysisMode)
        && ((m_Flags & c_AutomaticLock) || LockedDefinition() != 0) && kind != ElementObject)
        return false;
    if (m_PredefinedId >= 0)
        return (kind == SubmodelObject && m_PredefinedId == XkSymbolTable::c_ModelSubmodel) || kind == DiagramObject;
    if (services.IsChildOfComponentFunction(*this) || IsImported())
        return false;
    if (m_Flags & c_ScenarioObject)
        return services.ScenarioOriginal(*this) == nullptr;
    if (kind == ElementObject) {
        const XkNamedObject* definer = ListDefinerPtr();
        return definer && definer->CanModify(nullptr, false, AskOwnerMode);
    }
    if (m_Flags & c_ComponentChild) {
        if (const XkNamedObject* component = services.EnclosingComponent(*this)) {
            if (!services.ComponentCanModify(*component))
                return false;
            if (component->IsClone() && services.SourceHoldsCounterpart(*component, *this))
                return false;
        }
    }
    switch (kind) {
    case ReservedWordObject:
    case ProbeObject:
    case UnknownObject:
    case TemporaryObject:
        return false;
    case FunctionObject:
        return IsScriptFunction();
    case UnitObject:
    case SubmodelObject:
    case DiagramObject:
        return RawCanDelete();
    case ComponentObject:
        return !IsComponentFunction();
    case VariableObject:
        return !services.IsTotal(*this) && RawCanDelete();
    case LabelObject:
    case IndexObject:
        return true;
    case TypeObject: {
        const XkNamedObject* definer = services.ListBaseDefiner(*this);
        return definer ? definer->RawCanDelete() : RawCanDelete();
    }
    default:
        XK_INVALID_CASE(QStringLiteral("CanRename"));
    }
}

bool XkNamedObject::CanTranslate() const
{
    if (m_PredefinedId < 0)
        return CanRename();
    if (ObjectType() == FunctionObject && (m_Flags & c_IsFunctionObject))
        return false;
    const XkSymbolTable& table = m_pModel->SymbolTable();
    const XkNamedObject* parent = Parent();
    if (parent
        && (parent == table.PredefinedType(XkLocaleModel::c_DayListType)
            || parent == table.PredefinedType(XkLocaleModel::c_MonthListType)))
        return false;
    if (ObjectType() == ReservedWordObject && m_PredefinedId == XkLocaleModel::c_ListSepKeyword)
        return false;
    for (const XkObjectNameAndForm& entry : m_Names) {
        if (entry.Name().LanguageCode(false) == QLatin1String("en"))
            return true;
    }
    return CanRename();
}
