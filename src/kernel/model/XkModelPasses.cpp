// XkModel: the object lists of the change transaction and the passes that
// work through them - destruction, decoding, parsing, cloning and
// compilation.
#include "foundation/XkAppSettings.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/variables/XkTotals.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <functional>

namespace {
// Restores a static pointer on every way out.
template <class T> class ScopedValue
{
public:
    ScopedValue(T& variable, T value)
        : m_Variable(variable)
        , m_Previous(variable)
    {
        m_Variable = value;
    }
    ~ScopedValue() { m_Variable = m_Previous; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_Variable;
    T m_Previous;
};

class ScopedIncrement
{
public:
    explicit ScopedIncrement(int& counter)
        : m_Counter(counter)
    {
        ++m_Counter;
    }
    ~ScopedIncrement() { --m_Counter; }
    ScopedIncrement(const ScopedIncrement&) = delete;
    ScopedIncrement& operator=(const ScopedIncrement&) = delete;

private:
    int& m_Counter;
};

// A definition that reaches itself through dirty or token-less sources.
class DirectCircleDetector : public XkDefinition::DefinitionVisitor
{
public:
    explicit DirectCircleDetector(XkDefinition& start)
        : m_Start(start)
    { }
    bool WantsVisit(XkDefinition& definition) override
    {
        if (m_Found)
            return false;
        return definition.DirtyCount() != 0 || !definition.HasTokens();
    }
    void Visit(XkDefinition& definition, XkDefinition*) override
    {
        if (&definition == &m_Start)
            m_Found = true;
    }
    bool Found() const { return m_Found; }

private:
    XkDefinition& m_Start;
    bool m_Found = false;
};
} // namespace

// --- Object lists ------------------------------------------------------------

void XkModel::RegisterInObjectList(XkObjectListIdx index, XkNamedObject& object)
{
    UnregisterFromObjectLists(object);
    XkNamedObject*& head = m_ObjectLists[index];
    object.m_pObjectListNext = head;
    if (head)
        head->m_pObjectListBack = &object.m_pObjectListNext;
    head = &object;
    object.m_pObjectListBack = &head;
    object.m_ObjectListIdx = index;
}

void XkModel::UnregisterFromObjectLists(XkNamedObject& object)
{
    // An object registered for later destruction may carry its index
    // without being linked.
    if (XkNamedObject** back = object.m_pObjectListBack) {
        *back = object.m_pObjectListNext;
        if (object.m_pObjectListNext)
            object.m_pObjectListNext->m_pObjectListBack = back;
    }
    object.m_ObjectListIdx = -1;
    object.m_pObjectListBack = nullptr;
    object.m_pObjectListNext = nullptr;
}

void XkModel::RegisterForParsing(XkNamedObject& object)
{
    if (object.InDeleteSet())
        return;
    m_ErrorInfo.Remove(&object, false);
    RegisterInObjectList(ParsingList, object);
    if (object.HasDefinitionText())
        object.SetFlag(XkNamedObject::c_TextToDecode, true);
}

void XkModel::RegisterForCloning(XkNamedObject& object)
{
    if (!object.InDeleteSet())
        RegisterInObjectList(CloningList, object);
}

void XkModel::RegisterForCompilation(XkNamedObject& object)
{
    if (object.InDeleteSet())
        return;
    if (m_CompileDepth > 0)
        RegisterInObjectList(RecompilationList, object);
    else if (object.BeingCompiled())
        object.SetRecompileRequested(true);
    else
        RegisterInObjectList(CompilationList, object);
}

void XkModel::RegisterForRecompilation(XkNamedObject& object)
{
    RegisterInObjectList(RecompilationList, object);
}

void XkModel::RegisterForBreaking(XkNamedObject& object)
{
    if (!object.InDeleteSet())
        RegisterInObjectList(BreakingList, object);
}

void XkModel::RegisterForDefinitionPropertyCheck(XkNamedObject& object)
{
    if (object.InDeleteSet())
        return;
    if (object.ObjectListIdx() == BreakingList) {
        if (XkDefinition* definition = object.DefinitionPtr())
            definition->SetMark(XkDefinition::c_PropertyCheck, true);
    } else if (object.ObjectListIdx() == -1) {
        RegisterInObjectList(DefinitionPropertyCheckList, object);
    }
}

void XkModel::RegisterForCollectiveDestruction(XkNamedObject& object)
{
    const int index = object.ObjectListIdx();
    if (index != LaterDestructionList && index != LaterScenarioDestructionList)
        RegisterInObjectList(CollectiveDestructionList, object);
}

void XkModel::RegisterForLaterDestruction(XkNamedObject& object)
{
    RegisterInObjectList(
        object.TestFlag(XkNamedObject::c_ScenarioObject) ? LaterScenarioDestructionList : LaterDestructionList, object);
}

XkNamedObject* XkModel::LastOf(XkNamedObject* head)
{
    XkNamedObject* last = head;
    while (last && last->m_pObjectListNext)
        last = last->m_pObjectListNext;
    return last;
}

void XkModel::AppendObjectList(XkNamedObject*& head, XkNamedObject* last, XkObjectListIdx index)
{
    if (!last)
        return;
    for (XkNamedObject* object = head; object; object = object->m_pObjectListNext) {
        object->m_ObjectListIdx = index;
        if (object == last)
            break;
    }
    XkNamedObject*& target = m_ObjectLists[index];
    last->m_pObjectListNext = target;
    if (target)
        target->m_pObjectListBack = &last->m_pObjectListNext;
    target = head;
    head->m_pObjectListBack = &target;
    head = nullptr;
}

void XkModel::ClearObjectList(XkNamedObject*& head)
{
    XkNamedObject* object = head;
    head = nullptr;
    while (object) {
        XkNamedObject* next = object->m_pObjectListNext;
        object->m_ObjectListIdx = -1;
        object->m_pObjectListBack = nullptr;
        object->m_pObjectListNext = nullptr;
        object = next;
    }
}

void XkModel::ClearObjectLists()
{
    for (int index = ObjectListCount - 1; index >= 0; --index)
        ClearObjectList(m_ObjectLists[index]);
}

int XkModel::ObjectListSize(XkObjectListIdx index) const
{
    int size = 0;
    for (const XkNamedObject* object = m_ObjectLists[index]; object; object = object->m_pObjectListNext)
        ++size;
    return size;
}

QList<XkNamedObject*> XkModel::TakeObjectList(XkObjectListIdx index)
{
    QList<XkNamedObject*> objects;
    for (XkNamedObject* object = m_ObjectLists[index]; object; object = object->m_pObjectListNext)
        objects.append(object);
    ClearObjectList(m_ObjectLists[index]);
    return objects;
}

// --- End-of-change work ------------------------------------------------------

void XkModel::ExecuteInTransaction(const XkUndoUnit& unit)
{
    if (XkTransaction* transaction = m_UndoManager->CurrentTransaction())
        transaction->Execute(unit);
    else
        const_cast<XkUndoUnit&>(unit).Do(*m_UndoManager);
}

void XkModel::DeleteThroughTransaction(XkNamedObject& object)
{
    ExecuteInTransaction(XkDeleteCommand(&object, true));
}

void XkModel::PerformObjectListActions()
{
    XkDeserializeContext context(*m_UndoManager);
    ScopedValue<XkDeserializeContext*> current(c_pCurrentContext, &context);
    const bool normalMode = m_UndoManager->Mode() == XkUndoManager::Normal;

    m_Totals->Update(normalMode);
    PerformDestruction();
    PerformDeserialize(context);
    for (;;) {
        PerformParsing();
        PerformDestruction();
        PerformCloning();
        if (m_ObjectLists[ParsingList])
            continue;
        PerformCompilation();
        PerformDestruction();
        if (!m_ObjectLists[ParsingList])
            break;
    }
    while (m_SecondCompilePhaseRequest) {
        m_SecondCompilePhaseRequest = false;
        c_CompileFirstPartOfDelaysOnly = false;
        try {
            m_Seams.Variables->CompileSecondPhases();
        } catch (...) {
            c_CompileFirstPartOfDelaysOnly = true;
            throw;
        }
        c_CompileFirstPartOfDelaysOnly = true;
        if (m_ObjectLists[DefinitionPropertyCheckList])
            PerformCompilation();
    }
    if (normalMode)
        DeleteIndexObjectsWithoutDefinition();
    m_Seams.Archive->DistributeOriginalDefinitions();
    for (XkNamedObject* object : std::as_const(m_ClearArchivedDefinitionLater))
        m_Seams.Archive->ClearArchivedDefinition(*object);
    m_ClearArchivedDefinitionLater.clear();
    m_Seams.Archive->NotifyTypeStructureChange();
    m_Seams.Archive->UpdateArchiveVariables();
    m_Seams.Accessors->PerformDelayedUpdates();
    PerformCompilation();
    RemoveUnusedUnknownObjects();
}

void XkModel::DeleteIndexObjectsWithoutDefinition()
{
    QList<XkNamedObject*> orphans;
    for (XkNamedObject* index = m_SymbolTable.FirstOfKind(XkNamedObject::IndexObject); index;
         index = index->NextOfKind()) {
        if (!index->DefinitionPtr())
            orphans.append(index);
    }
    for (XkNamedObject* index : std::as_const(orphans))
        DeleteThroughTransaction(*index);
    if (!orphans.isEmpty())
        ClearObjectList(m_ObjectLists[ParsingList]);
}

void XkModel::RemoveUnusedUnknownObjects()
{
    if (c_InsideSetDefinition || !XkSerializable::c_NondiscardingDelete || XkSerializable::c_LoadingExternal)
        return;
    QList<XkNamedObject*> unused;
    for (XkNamedObject* unknown = m_SymbolTable.FirstOfKind(XkNamedObject::UnknownObject); unknown;
         unknown = unknown->NextOfKind()) {
        if (unknown->GetSinks().IsEmpty() && !unknown->TestFlag(XkNamedObject::c_LibraryImport)
            && unknown->ObjectListIdx() != LaterDestructionList)
            unused.append(unknown);
    }
    if (unused.isEmpty())
        return;
    for (XkNamedObject* unknown : std::as_const(unused)) {
        const QString name = unknown->Name();
        qDebug("*** Deleting unused unknown (%p) %ls", static_cast<void*>(unknown), qUtf16Printable(name));
        m_Owner->ShowInformation(XkAppName(),
            XkModel::Tr("Removing unused unknown %1.").arg(name) + QLatin1Char('\n')
                + XkModel::Tr("This should never happen.") + QLatin1Char('\n')
                + XkModel::Tr("Please report latest action to ") + c_SupportAddress);
        unknown->DeleteLater();
    }
    PerformDestruction();
}

// --- Destruction pass --------------------------------------------------------

namespace {
class CollectObjectsUsedByExternalData : public XkNamedObject::Visitor
{
public:
    void operator()(XkNamedObject& object) override
    {
        if (XkModelSeams::c_UsedByExternalData && XkModelSeams::c_UsedByExternalData(object))
            Objects.insert(&object);
    }
    QSet<XkNamedObject*> Objects;
};

bool HasAncestorInDeleteSet(const XkNamedObject& object)
{
    for (const XkNamedObject* parent = object.Parent(); parent; parent = parent->Parent()) {
        if (parent->InDeleteSet())
            return true;
    }
    return false;
}
} // namespace

void XkModel::AskAboutExternalData()
{
    CollectObjectsUsedByExternalData collector;
    for (XkNamedObject* object = m_ObjectLists[CollectiveDestructionList]; object; object = object->m_pObjectListNext)
        object->VisitDescendantsAndSelf(collector);
    if (collector.Objects.isEmpty())
        return;
    QStringList names;
    for (const XkNamedObject* object : std::as_const(collector.Objects))
        names.append(object->Name());
    names.sort();
    const QString externalData = XkModel::Tr("External data");
    QString message;
    if (names.size() == 1) {
        message = XkModel::Tr("%1 is used by «%2».").arg(names.constFirst(), externalData);
        names.clear();
    } else {
        message = XkModel::Tr("The following objects are used by «%2»:").arg(externalData);
    }
    if (m_Owner->AllowDestruction(message, names, XkModel::Tr("Continue with deletion?")))
        return;
    for (XkNamedObject* object : TakeObjectList(CollectiveDestructionList))
        object->ClearInDeleteSetRecursive();
}

void XkModel::PerformDestruction()
{
    ScopedIncrement level(XkNamedObject::PerformDestructionLevel());
    for (;;) {
        // 1. Objects whose ancestor goes anyway are dropped.
        for (XkNamedObject* object : TakeObjectList(CollectiveDestructionList)) {
            if (!HasAncestorInDeleteSet(*object))
                RegisterInObjectList(CollectiveDestructionList, *object);
        }
        if (XkSerializable::c_NondiscardingDelete)
            AskAboutExternalData();
        for (XkNamedObject* object : TakeObjectList(CollectiveDestructionList))
            object->DeleteLater();
        RemovePersistantValuesUsingDyingTerms();

        DestroyLaterScenarioObjects();
        if (m_ObjectLists[LaterDestructionList]) {
            m_Owner->SetProgressTitle(XkModel::Tr("Deleting model objects"), false);
            while (XkNamedObject* object = m_ObjectLists[LaterDestructionList]) {
                m_Owner->UpdateProgress(false);
                UnregisterFromObjectLists(*object);
                object->SetObjectListIdx(LaterDestructionList);
                DeleteThroughTransaction(*object);
            }
        }
        if (!s_PostponedDo.isEmpty()) {
            const QVector<XkPtr<XkUndoUnit>> postponed = std::exchange(s_PostponedDo, {});
            for (const XkPtr<XkUndoUnit>& unit : postponed)
                ExecuteInTransaction(*unit);
            continue;
        }
        for (XkNamedObject* object = m_ObjectLists[BreakingList]; object;) {
            XkNamedObject* next = object->m_pObjectListNext;
            if (XkDefinition* definition = object->DefinitionPtr())
                definition->BreakIfCircle();
            object = next;
        }
        m_Totals->Update(m_UndoManager->Mode() == XkUndoManager::Normal);
        if (!m_ObjectLists[CollectiveDestructionList])
            return;
    }
}

void XkModel::DestroyLaterScenarioObjects()
{
    if (!m_ObjectLists[LaterScenarioDestructionList])
        return;
    m_Owner->SetProgressTitle(XkModel::Tr("Deleting scenario objects"), false);
    // Deepest first; the list holds the newest first, so reversing gives
    // registration order among equals.
    QList<XkNamedObject*> objects = TakeObjectList(LaterScenarioDestructionList);
    std::reverse(objects.begin(), objects.end());
    std::stable_sort(objects.begin(), objects.end(),
        [](const XkNamedObject* a, const XkNamedObject* b) { return a->Level() > b->Level(); });
    for (XkNamedObject* object : std::as_const(objects)) {
        m_Owner->UpdateProgress(false);
        object->SetObjectListIdx(LaterScenarioDestructionList);
        DeleteThroughTransaction(*object);
    }
}

void XkModel::PerformDestructionOfScenarioObjects()
{
    ScopedIncrement level(XkNamedObject::PerformDestructionLevel());
    for (;;) {
        QList<XkNamedObject*> scenarioObjects;
        for (XkNamedObject* object = m_ObjectLists[CollectiveDestructionList]; object;) {
            XkNamedObject* next = object->m_pObjectListNext;
            if (object->TestFlag(XkNamedObject::c_ScenarioObject)) {
                UnregisterFromObjectLists(*object);
                if (!HasAncestorInDeleteSet(*object))
                    scenarioObjects.append(object);
            }
            object = next;
        }
        if (scenarioObjects.isEmpty())
            return;
        for (XkNamedObject* object : std::as_const(scenarioObjects))
            object->DeleteLater();
        RemovePersistantValuesUsingDyingTerms();
        DestroyLaterScenarioObjects();
        for (XkNamedObject* object = m_ObjectLists[BreakingList]; object; object = object->m_pObjectListNext) {
            if (XkDefinition* definition = object->DefinitionPtr())
                definition->BreakIfCircle();
        }
        m_Totals->Update(m_UndoManager->Mode() == XkUndoManager::Normal);
        if (!m_ObjectLists[CollectiveDestructionList])
            return;
    }
}

void XkModel::RemovePersistantValuesUsingDyingTerms()
{
    const auto dyingTerm = [this](XkObjectListIdx index) {
        for (const XkNamedObject* object = m_ObjectLists[index]; object; object = object->m_pObjectListNext) {
            if (object->ObjectType() == XkNamedObject::UnitObject
                || object->ObjectType() == XkNamedObject::ElementObject)
                return true;
        }
        return false;
    };
    if (dyingTerm(LaterDestructionList)) {
        m_Seams.Archive->RemovePersistantValuesUsingDyingTerms();
    } else if (dyingTerm(LaterScenarioDestructionList)) {
        qDebug("%s *** Deleting unit or element from archived model", "RemovePersistantValuesUsingDyingTerms");
        m_Seams.Archive->RemovePersistantValuesUsingDyingTerms();
    }
}

// --- Decoding, parsing and cloning -------------------------------------------

void XkModel::SetRoleSelectionLater(XkNamedObject& component, quint32 storedId)
{
    m_RoleSelectionsToApply.append({ &component, storedId });
}

void XkModel::PerformDeserialize(XkDeserializeContext& context)
{
    ScopedValue<XkDeserializeContext*> current(c_pCurrentContext, &context);
    for (auto it = m_RoleSelectionsToApply.crbegin(); it != m_RoleSelectionsToApply.crend(); ++it) {
        XkSerializable* selection = nullptr;
        if (XkSerializable::c_UseAddressMap) {
            selection = dynamic_cast<XkSerializable*>(context.Map(it->second));
        } else {
            selection = m_ElementDirectory->At(it->second);
        }
        if (!selection) {
            m_RoleSelectionsToApply.clear();
            throw XkUserException(XkModel::Tr("Role selection does not refer to an object"));
        }
        // Read from storage: set without undo and without telling anyone.
        auto* component = dynamic_cast<XkNamedComponent*>(it->first);
        const auto* selectionObject = dynamic_cast<const XkNamedObject*>(selection);
        if (component && selectionObject)
            component->GetComponentDefinition().RawSetRoleSelection(selectionObject);
        else if (XkModelSeams::c_SetRoleSelection)
            XkModelSeams::c_SetRoleSelection(*it->first, *selection);
    }
    m_RoleSelectionsToApply.clear();
    m_Seams.Archive->ParseOriginalDefinitions(context);

    if (m_ObjectLists[ParsingList]) {
        m_Owner->SetProgressTitle(XkModel::Tr("Decoding equations"), false);
        for (XkNamedObject* object = m_ObjectLists[ParsingList]; object;) {
            XkNamedObject* next = object->m_pObjectListNext;
            if (object->TestFlag(XkNamedObject::c_TextToDecode)) {
                m_Owner->UpdateProgress(false);
                object->SetFlag(XkNamedObject::c_TextToDecode, false);
                if (XkDefinition* definition = object->DefinitionPtr())
                    definition->DeserializeText(context);
            }
            object = next;
        }
    }
    // While loading, importing or undoing, children of component functions
    // and templates learn that they lie inside a template.
    if (!(XkSerializable::c_NondiscardingDelete && !XkSerializable::c_LoadingExternal
            && m_UndoManager->Mode() == XkUndoManager::Normal)) {
        for (XkNamedObject* object = m_ObjectLists[ParsingList]; object; object = object->m_pObjectListNext) {
            if (!object->TestFlag(XkNamedObject::c_ComponentChild))
                continue;
            XkNamedObject* stop = object->Parent();
            while (stop && stop->TestFlag(XkNamedObject::c_ComponentChild) && !stop->IsComponentFunction()
                && !stop->TestFlag(XkNamedObject::c_TemplateChild))
                stop = stop->Parent();
            if (stop
                && (stop->IsComponentFunction() || stop->TestFlag(XkNamedObject::c_TemplateChild)
                    || stop->IsTemplate())) {
                for (XkNamedObject* marked = object; marked && marked != stop; marked = marked->Parent())
                    marked->SetFlag(XkNamedObject::c_TemplateChild, true);
            }
        }
    }
    AppendObjectList(m_ObjectLists[ParsingList], LastOf(m_ObjectLists[ParsingList]), CompilationList);
}

void XkModel::PerformParsing()
{
    if (!m_ObjectLists[ParsingList])
        return;
    m_Owner->SetProgressTitle(XkModel::Tr("Parsing equations"), false);
    for (XkNamedObject* object = m_ObjectLists[ParsingList]; object;) {
        XkNamedObject* next = object->m_pObjectListNext;
        m_Owner->UpdateProgress(false);
        object->SetFlag(XkNamedObject::c_TextToDecode, false);
        if (XkDefinition* definition = object->DefinitionPtr())
            definition->ParseUnparsedText();
        object = next;
    }
    AppendObjectList(m_ObjectLists[ParsingList], LastOf(m_ObjectLists[ParsingList]), CompilationList);
}

void XkModel::PerformCloning()
{
    while (m_ObjectLists[CloningList]) {
        m_Owner->SetProgressTitle(XkModel::Tr("Cloning objects"), false);
        for (XkNamedObject* object : TakeObjectList(CloningList)) {
            m_Owner->UpdateProgress(false);
            object->GetSinks().NotifyCloneIfFunction();
        }
    }
    m_Totals->Update(m_UndoManager->Mode() == XkUndoManager::Normal);
}

QSet<XkNamedObject*> XkModel::CollectUnusedComponentFunctions() const
{
    QSet<XkNamedObject*> unused;
    for (XkNamedObject* object = m_SymbolTable.FirstOfKind(XkNamedObject::ComponentObject); object;
         object = object->NextOfKind()) {
        // The functions themselves stay: only instances go with their last call.
        if (object->ObjectListIdx() != -1 || !object->IsComponentFunctionInstance())
            continue;
        if (!static_cast<const XkNamedComponent*>(object)->UsedInEquation())
            object->CollectObjectAndDescendants(unused);
    }
    return unused;
}

// --- Compilation pass --------------------------------------------------------

void XkModel::SetTextCloneLater(XkNamedObject& object, const QString& text)
{
    UnregisterFromObjectLists(object);
    m_TextsToSetLater[&object] = text;
}

bool XkModel::HasTextCloneLater(const XkNamedObject& object) const
{
    return m_TextsToSetLater.count(const_cast<XkNamedObject*>(&object)) != 0;
}

bool XkModel::RemoveTextCloneLater(const XkNamedObject& object)
{
    return m_TextsToSetLater.erase(const_cast<XkNamedObject*>(&object)) != 0;
}

void XkModel::SetTextsLater()
{
    for (auto it = m_TextsToSetLater.begin(); it != m_TextsToSetLater.end();) {
        XkNamedObject& object = *it->first;
        XkDefinition* definition = object.DefinitionPtr();
        if (definition && definition->IsDirty()) {
            if (!object.InDeleteSet())
                RegisterInObjectList(BreakingList, object);
            ++it;
            continue;
        }
        const QString text = it->second;
        it = m_TextsToSetLater.erase(it);
        if (definition)
            definition->SetText(text);
    }
}

void XkModel::CircleSweeps()
{
    const auto takeOut = [this](XkNamedObject& object) {
        UnregisterFromObjectLists(object);
        object.SetFlag(XkNamedObject::c_CreatedByLoad | XkNamedObject::c_LoadingMark, false);
    };
    for (XkNamedObject* object : TakeObjectList(BreakingList)) {
        takeOut(*object);
        XkDefinition* definition = object->DefinitionPtr();
        if (!object->HasDefinitionText() || !definition)
            continue;
        if (definition->IsDirty()) {
            DirectCircleDetector detector(*definition);
            definition->VisitExplicitAndImplicitSources(detector);
            if (detector.Found())
                definition->BreakIfCircle();
        } else if (definition->HasMark(XkDefinition::c_PropertyCheck)) {
            RegisterInObjectList(DefinitionPropertyCheckList, *object);
        }
    }
    for (XkNamedObject* object : TakeObjectList(BreakingList)) {
        takeOut(*object);
        if (!object->HasDefinitionText())
            continue;
        m_Owner->UpdateProgress(false);
        if (XkDefinition* definition = object->DefinitionPtr())
            definition->BreakIfCircle();
    }
}

void XkModel::PerformCompilation()
{
    for (;;) {
        if (m_ObjectLists[ParsingList]
            || (!m_ObjectLists[CompilationList] && !m_ObjectLists[DefinitionPropertyCheckList]
                && !m_ObjectLists[BreakingList]))
            return;
        m_Owner->SetProgressTitle(XkModel::Tr("Compiling equations"), false);

        const auto forEach = [this](const std::function<void(XkNamedObject&)>& action) {
            for (XkNamedObject* object = m_ObjectLists[CompilationList]; object;) {
                XkNamedObject* next = object->m_pObjectListNext;
                action(*object);
                object = next;
            }
        };
        // The extra mark keeps every queued definition dirty while the marks
        // spread, so that each dependant is marked once per source.
        forEach([](XkNamedObject& object) {
            if (XkDefinition* definition = object.DefinitionPtr())
                definition->AddDirtyMark();
            object.SetBeingCompiled(true);
            object.SetRecompileRequested(false);
        });
        {
            ScopedIncrement compiling(m_CompileDepth);
            forEach([](XkNamedObject& object) {
                if (XkDefinition* definition = object.DefinitionPtr())
                    definition->BecomeDirtyIfTokensDeep();
            });
            forEach([](XkNamedObject& object) {
                if (XkDefinition* definition = object.DefinitionPtr())
                    definition->RemoveDirtyMark();
            });
            forEach([](XkNamedObject& object) {
                if (XkDefinition* definition = object.DefinitionPtr())
                    definition->SinksBecomeDirtyIfDirty();
            });
            forEach([this](XkNamedObject& object) {
                m_Owner->UpdateProgress(false);
                if (XkDefinition* definition = object.DefinitionPtr())
                    definition->BecomeCleanIfTokensDeep();
            });
            if (!m_TextsToSetLater.empty()) {
                PerformDestruction();
                SetTextsLater();
            }
        }
        forEach([this](XkNamedObject& object) {
            object.SetBeingCompiled(false);
            if (object.RecompileRequested()) {
                object.SetRecompileRequested(false);
                RegisterInObjectList(RecompilationList, object);
            }
        });
        for (XkNamedObject* object : TakeObjectList(CompilationList)) {
            XkDefinition* definition = object->DefinitionPtr();
            if (definition && definition->HasMark(XkDefinition::c_PropertyCheck))
                RegisterForDefinitionPropertyCheck(*object);
            else if (!object->InDeleteSet())
                RegisterInObjectList(BreakingList, *object);
        }
        while (XkNamedObject* object = m_ObjectLists[DefinitionPropertyCheckList]) {
            UnregisterFromObjectLists(*object);
            if (XkDefinition* definition = object->DefinitionPtr()) {
                // The check is done: without clearing the mark the object
                // would travel between the check and the circle sweep for
                // ever.
                definition->SetMark(XkDefinition::c_PropertyCheck, false);
                if (definition->RefreshDefinitionProperties()) {
                    m_Owner->UpdateProgress(false);
                    definition->BecomeDirty();
                    definition->BecomeClean(XkDefinition::c_StructureChanged);
                }
            }
            if (object->ObjectListIdx() == -1 && !object->InDeleteSet())
                RegisterInObjectList(BreakingList, *object);
        }
        CircleSweeps();
        if (m_ObjectLists[RecompilationList])
            AppendObjectList(
                m_ObjectLists[RecompilationList], LastOf(m_ObjectLists[RecompilationList]), CompilationList);
    }
}
