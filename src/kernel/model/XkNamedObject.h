// XkNamedObject: the base of every model object - identity, names, flags,
// stamps, queue links, listeners - and its lifecycle from announcement to
// destruction.
#pragma once

#include "foundation/XkSerializable.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/values/XkValue.h"

#include <QFlags>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <unordered_set>
#include <utility>

class XkDefinition;
class XkExpressionSelectContext;
struct XkErrorAndLocation;
class XkFunction;
class XkKeyword;
class XkLocaleInfo;
class XkModel;
class XkNamedComponent;
class XkNamedDiagram;
class XkNamedElement;
class XkNamedIndex;
class XkNamedLabel;
class XkNamedSubmodel;
class XkNamedType;
class XkNamedUnit;
class XkNamedVariable;
class XkNumberTemplate;
class XkOutputStorage;
class XkSerializeContext;
struct XkObjectStatus;
class XkParser;
class XkProbe;
struct XkSearchOptions;
class XkRoleRange;
class XkTextDocument;
class XkType;
class XkUnknownObject;
class XkTokens;
class XkTypeClientNotification;
enum XkParserHint : unsigned int;

// The definition lock as one value: 0 off, 1 locked for structure, 3 fully
// locked, 4 automatic (2 is unused and clears the lock like 0).
using XkLockSetting = int;

// An object's role in scenarios.
enum XkRoleInScenarioType : int
{
    NoRoleInScenario = 0,
    InputRoleInScenario = 1,
    OutputRoleInScenario = 2,
    StructureRoleInScenario = 3,
};

enum XkReviewStatus : int
{
    NotReviewed = 0,
    Approved = 1,
    ApprovedWithNote = 2,
    NotApproved = 3,
};

// The role of an object as a parameter of its enclosing component.
enum XkComponentParType : int
{
    NoComponentParameter = 0,
    InputComponentParameter = 1,
    OutputComponentParameter = 2,
};

// How a rename treats a name another object already has.
enum XkNameConflictHandling : int
{
    SkipNameConflict = 0, // the name is not set; nothing is reported
    ReportNameConflict = 1, // XkUserException "Name %1 already defined."
    AllowNameConflict = 2, // both objects carry the name
    SkipConflict = SkipNameConflict,
    ReportConflict = ReportNameConflict,
    AllowConflict = AllowNameConflict,
};

// The document's user modes; AskOwnerMode only as an argument.
enum XkUserMode : int
{
    AnalysisMode = 0,
    DesignMode = 1,
    GameMode = 2,
    InteractiveAnalysisMode = 3,
    AskOwnerMode = 4,
};

class XkNamedObject : public XkSerializable
{
public:
    // Kinds of object (ObjectType); stored, never renumber.
    enum ObjectKind
    {
        ReservedWordObject = 0,
        FunctionObject = 1,
        UnitObject = 2,
        ElementObject = 3,
        ComponentObject = 4,
        SubmodelObject = 5,
        VariableObject = 6,
        LabelObject = 7,
        TypeObject = 8,
        IndexObject = 9,
        ProbeObject = 10,
        UnknownObject = 11,
        TemporaryObject = 12,
        DiagramObject = 13,
    };
    static constexpr int c_KindCount = 14;

    // The flag word. 0x4 and 0x8000 mean different things for different
    // kinds.
    static constexpr quint32 c_VisitMask = 0x3; // object searches: 1 visiting, 2 visited
    static constexpr quint32 c_ValueObject = 0x4; // a type, unit or variable
    static constexpr quint32 c_NeedsGeneratedName = 0x8; // created without names
    static constexpr quint32 c_ScenarioValueDefinition = 0x10;
    static constexpr quint32 c_SecondCompilePhase = 0x20;
    static constexpr quint32 c_LockedForStructure = 0x40;
    static constexpr quint32 c_FullyLocked = 0x80; // always with 0x40
    static constexpr quint32 c_AutomaticLock = 0x100;
    static constexpr quint32 c_ChildrenLocked = 0x200;
    static constexpr quint32 c_DataVariable = 0x400;
    static constexpr quint32 c_Mutable = 0x800;
    static constexpr quint32 c_ComponentChild = 0x1000; // the parent is a component or a child of one
    static constexpr quint32 c_TemplateChild = 0x2000;
    static constexpr quint32 c_ScenarioObject = 0x4000; // a copy inside an archived model
    static constexpr quint32 c_ArchivedModelRoot = 0x8000; // on a submodel
    static constexpr quint32 c_MetricUnit = 0x8000; // on a unit
    static constexpr quint32 c_TreatAsFlow = 0x8000; // on a variable
    static constexpr quint32 c_Template = 0x10000; // on a component
    static constexpr quint32 c_IsFunctionObject = 0x10000; // on a function
    static constexpr quint32 c_ComponentFunction = 0x20000;
    static constexpr quint32 c_LibraryImport = 0x40000;
    static constexpr quint32 c_ForeignImport = 0x80000;
    static constexpr quint32 c_TextToDecode = 0x100000;
    static constexpr quint32 c_CheckedList = 0x200000;
    static constexpr quint32 c_CreatedByLoad = 0x400000;
    static constexpr quint32 c_LoadingMark = 0x800000;
    // The flags of predefined objects: automatic lock and children locked.
    static constexpr quint32 c_PredefinedFlags = c_AutomaticLock | c_ChildrenLocked;

    // The listeners of one object. A walk may meet them in any order.
    class Sinks
    {
    public:
        using Set = std::unordered_set<XkNamedObjectSink*>;
        using Position = Set::iterator;

        explicit Sinks(XkNamedObject& object)
            : m_Object(object)
        { }

        bool IsEmpty() const { return m_Set.empty(); }
        int Count() const { return int(m_Set.size()); }
        bool Contains(XkNamedObjectSink* sink) const { return m_Set.count(sink) != 0; }
        void Insert(XkNamedObjectSink* sink) { m_Set.insert(sink); }
        // Whether the listener was in the set.
        bool Remove(XkNamedObjectSink* sink) { return m_Set.erase(sink) != 0; }
        Position Begin() { return m_Set.begin(); }
        Position End() { return m_Set.end(); }

        void FireOnNameChanged(bool indirect);
        void FireOnAncestorNameChanged();
        void FireOnLockChanged();
        void FireOnDefinitionChanged();
        void FireOnErrorStatusChanged();
        void FireOnDefinitionTextChanged(bool indirect);
        void FireOnReviewStatusChanged();
        void FireOnParentChanged(XkNamedObject* oldParent);
        void FireOnAncestorParentChanged();
        void FireOnCloneAboutToDie(XkNamedObject& original);
        void FireOnMovedIntoComponent();
        void FireOnGetFirstChild();
        void FireOnLoseLastChild();
        void FireOnTreatAsFlowChanged();
        void FireOnIsStockChanged();
        void FireOnImportStateChanged();
        void FireOnDocumentationInserted(XkTextDocument& document, XkDocumentationId id, bool flag);
        void FireOnDocumentationInserted(XkDocumentationId id, bool flag);
        void FireOnDocumentationRemoved(XkTextDocument& document, bool flag);
        void FireOnDocumentationRemoved(XkDocumentationId id, bool flag);
        void FireOnDocumentationChanged(XkTextDocument& document, bool flag);
        void FireOnActiveRunStateChanged(bool active);
        void FireOnCellsMoved(XkUndoManager& manager, int dimension, int from, int count, int to);
        void FireOnCellsShifted(
            XkUndoManager& manager, int dimension, const int* positions, const int* shifts, bool insert);
        void FireOnComponentChildDefinitionChanged(
            const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify);
        void FireOnComponentResync();
        void FireOnComponentSourceChanged(XkNamedComponent* oldSource, XkNamedComponent* newSource);
        void FireOnDifferentInScenarioChanged(bool different);
        // The protected walk: a listener destroyed during it is not called.
        void FireOnRoleInScenarioChanged(XkRoleInScenarioType role);
        void FireOnRenamingExtraToExisting(XkNamedObject& existing);
        void FireOnScenarioLinkSourceDestroyed(XkNamedObject& master);
        void FireOnReferenceScenarioChanged();
        // Calls the first listener until the set is empty; each must leave.
        void FireOnSourceDestroyed();

        unsigned int VisualizationCount() const;
        bool UsesSourceAsFlow() const;
        void GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>& outflowFrom) const;
        void GetFlowUsage(unsigned int& inflows, unsigned int& outflows) const;
        bool HasSpecialOutflow(const XkNamedVariable& level) const;
        bool GetActualParameter(XkTokens& tokens, int number);
        bool Visit(XkNamedObjectSink::SymbolVisitor& visitor);
        bool VisitVisualizations(XkNamedObjectSink::SinkVisitor& visitor);
        bool VisitSinksAndSelf(XkNamedObjectSink::SinkVisitor& visitor);
        // Restarts whenever a listener created an instance; ends after a full
        // walk of false answers.
        void NotifyCloneIfFunction();
        // Listeners that accept follow the target; the others stay here.
        void MoveSinks(XkNamedObject& target);

    private:
        // Remembers the next listener before calling the current one, so the
        // called one may leave or destroy itself.
        template <class Call> void Walk(Call call);
        // Takes the next listener after the call: nobody may leave.
        template <class Call> void CallThenAdvance(Call call) const;

        XkNamedObject& m_Object;
        Set m_Set;
    };

    // Runs once per object of a walk over the object and its descendants.
    class Visitor
    {
    public:
        virtual void operator()(XkNamedObject& object) = 0;

    protected:
        ~Visitor() = default;
    };

    // A model object: stamped when made by a user or a load (predefinedId
    // negative) in normal editing.
    XkNamedObject(XkModel& model, quint32 flags, int predefinedId, quint32 elementId);
    XkNamedObject(const XkNamedObject&) = delete;
    XkNamedObject& operator=(const XkNamedObject&) = delete;
    ~XkNamedObject() override;

    // -- Kinds' operations -------------------------------------------------
    // The kind (ObjectKind).
    virtual int ObjectType() const = 0;
    ObjectKind Kind() const { return ObjectKind(ObjectType()); }
    // The name as written in definitions when no language decides: the name
    // in the model's current language, else the first name.
    virtual QString Name() const;
    // The owning model; null only for an object outside a model.
    virtual XkModel* Model() const;
    virtual XkNamedObject* Parent() const;
    // Stores a new parent (the kinds that have one override it).
    virtual void DerivedSetParent(XkNamedObject* parent);
    virtual bool CanBecomeParent() const { return false; }

    virtual bool MapTimeStepToStepHorizon() const { return false; }
    virtual int ListOrder() const { return -1; }
    // 0 at the top level of a hierarchical list, one more per level below.
    virtual int LevelInList() const;
    virtual bool HasOrdinal() const { return false; }
    // The position (an enumeration code) of a list element in its list.
    virtual XkEnumeration Ordinal() const;
    // The object's value as an element of its list, or a null value.
    virtual XkValue OrdinalInList() const;
    virtual void SetLevelInList(unsigned int) { }
    virtual void SetOrdinal(XkEnumeration) { }
    virtual void SetListType(XkType&) { }
    virtual const XkType* ElementTypePtr() const { return nullptr; }
    virtual const XkType* ListTypePtr() const { return nullptr; }
    virtual const XkType* ListSubrangeTypePtr() const { return nullptr; }
    // Kinds answer the const forms; classes that override one bring the
    // other in with a using-declaration.
    XkNamedObject* ListDefinerPtr() { return const_cast<XkNamedObject*>(std::as_const(*this).ListDefinerPtr()); }
    virtual const XkNamedObject* ListDefinerPtr() const { return nullptr; }
    XkNamedObject* ListAncestorPtr() { return const_cast<XkNamedObject*>(std::as_const(*this).ListAncestorPtr()); }
    virtual const XkNamedObject* ListAncestorPtr() const { return nullptr; }
    virtual void Attach() { }
    virtual void Detach() { }
    virtual int ListMembershipCount() const { return 0; }
    // Null: the kind cannot be cloned.
    virtual XkNamedObject* Clone(XkNamedObject& parent) const;
    virtual XkNamedObject* CloneForArchive(XkNamedObject& parent) const;
    // A type is about to change: objects that keep data along the positions
    // of types (variables, type definitions) follow it. Nothing by default.
    virtual void OnTypeChanging(XkTypeClientNotification&) { }
    virtual int HelpID() const { return -1; }
    // Whether the object counts as made explicitly (its destruction is
    // reported).
    virtual bool Explicit() const { return false; }
    // The translated kind word; the kind word of equations text.
    virtual QString TypeName() const { return QString(); }
    virtual QString EquationTypeName() const { return QString(); }
    // Tells the listeners that the definition text changed.
    virtual void OnTermParentChanged(XkNamedObject& term, XkNamedObject* newParent);
    // The translated template of generated names ("%1" for the number); by
    // default the template of the kind.
    virtual QString NameTemplate() const;
    virtual bool HasDefinitionText() const { return false; }
    virtual bool RawCanSetDefinitionText() const { return false; }
    virtual bool RawCanDelete() const { return false; }
    virtual bool CanBeTerm() const { return true; }
    virtual bool PartOfModelOrView() const { return true; }
    virtual bool TreatAsStatic() const { return !PartOfModelOrView(); }
    virtual bool RejectParsingUnknown() const { return false; }
    // The definition text in a language and format.
    virtual QString Text(const XkLocaleInfo& language, const XkNameFormat& format,
        const XkNumberTemplate& numberTemplate, bool forEditing) const;
    virtual bool WelldefinedStructure() const { return false; }
    // The object's definition; kinds without one raise an internal fault.
    virtual XkDefinition& Definition();
    virtual const XkDefinition& Definition() const;
    virtual XkDefinition* DefinitionPtr() { return nullptr; }
    virtual const XkDefinition* DefinitionPtr() const { return nullptr; }
    // The whole definition as the place where references picked by the user
    // go (XkExpressionSelectContext.cpp).
    XkExpressionSelectContext GetSelectContext();
    virtual bool PotentialDefinitionSource() const { return false; }
    // The definition has changes not compiled yet.
    virtual bool DirtyStructure() const;
    virtual int CodeSize() const { return 0; }
    virtual bool IsClone() const { return false; }
    virtual bool IsOriginal() const { return false; }
    virtual void OnLockChanged(const XkNamedObject&) { }
    virtual bool IsCurrency() const { return false; }
    virtual bool IsSpecialStockFunction() const { return false; }
    // Each kind returns itself from its own cast; the others raise an
    // internal fault.
    virtual XkProbe& CastToProbe();
    virtual XkNamedVariable& CastToVariable();
    virtual XkNamedType& CastToType();
    virtual XkNamedUnit& CastToUnit();
    virtual XkKeyword& CastToKeyword();
    virtual XkFunction& CastToFunction();
    virtual XkNamedElement& CastToElement();
    virtual XkNamedIndex& CastToIndex();
    virtual XkNamedComponent& CastToComponent();
    virtual XkNamedSubmodel& CastToSubmodel();
    virtual XkNamedLabel& CastToLabel();
    virtual XkNamedDiagram& CastToDiagram();
    virtual XkUnknownObject& CastToUnknown();
    virtual void OnDocumentationInserted(XkTextDocument& document, XkDocumentationId id, bool flag);
    virtual void OnDocumentationInserted(XkDocumentationId id, bool flag);
    virtual void OnDocumentationRemoved(XkTextDocument& document, bool flag);
    virtual void OnDocumentationRemoved(XkDocumentationId id, bool flag);
    virtual void OnDocumentationChanged(XkTextDocument& document, bool flag);
    // Whether the component is a script function (kind function only).
    virtual bool IsScriptFunction() const { return false; }

    // -- Storing in the model part (XkNamedObjectStore.cpp, XkSerializeContext.cpp)
    // Writes the object's element: its attributes, names, documentation,
    // the elements of its kind and its stored children, and clears its
    // must-store mark. A scenario written into a package while the model
    // part is stored becomes a link to a part of its own.
    void Store(XkOutputStorage& storage) const;
    // Written right after the Id of a probe's element.
    virtual void StoreCustomAttributes(XkOutputStorage&) const { }
    // Orders the elements of a list type.
    static bool ListOrderLessThan(const XkNamedObject* a, const XkNamedObject* b)
    {
        return a->ListOrder() < b->ListOrder();
    }
    // Marks the object, its ancestors and (transitively) the sources of its
    // definition as stored by an export of scenarios.
    void SetMustStoreSelfAncestorsAndSources(XkSerializeContext& context) const;
    // The copy of a variable in the active scenario, or null.
    XkNamedObject* FindCurrentScenarioCopy() const;
    // The name in the current language as definitions write it.
    QString NameInMessages() const;
    // A well-defined unit that is a base unit.
    virtual bool IsAtomicUnit() const { return false; }

    // -- Serializable --------------------------------------------------------
    quint32 ElementId() const override { return m_ElementId; }
    void SetElementId(quint32 id) override { m_ElementId = id; }
    // A named object of no storable kind has no tag (internal fault).
    QString Tag() const override;
    // True for an object made by a user (negative predefined id).
    bool GenerateUndoOnCopy() const override { return m_PredefinedId < 0; }
    // Called by the delete command just before it destroys the object.
    void PreDelete(bool topLevel) override;
    // The factory that makes the object again from its property XML (the
    // undo of a deletion): model, parent, the creation flags and the
    // predefined index.
    XkRCreator* Creator() override;
    // Every named object writes its address, so that references to it
    // find the object made again.
    bool MustSerializeAddress() const override { return true; }
    // The snapshot kept for undo: element id, flags, stamps, the kind's own
    // fields, the definition as serialised text and the names.
    void SerializeProperties(QTextStream& stream) const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkSerializable::SetProperty;

    // -- Lifecycle -----------------------------------------------------------
    // Announces a finished object: child index, generated name, archive and
    // component marks, the model's created flag and the owner.
    void WhenCreated();
    // The first step of every kind's destructor.
    void WhenDestroyed();
    // Queues the object for collective destruction and marks its subtree.
    void CollectForDeletion();
    void SetInDeleteSetRecursive();
    void ClearInDeleteSetRecursive();
    void CollectObjectAndDescendants(QSet<XkNamedObject*>& set);
    // Deletes the object and its descendants at the end of the change.
    void DeleteLater();
    void RegisterForLaterDestruction();
    void RawSetRegisteredForLaterDestruction();
    // True when this round already reached the object; else records it.
    bool TestAndSetNotified();

    // The undo units of deferred deletion.
    class RegisterForLaterDestructionCommand : public XkUndoUnit
    {
    public:
        explicit RegisterForLaterDestructionCommand(XkNamedObject& object)
            : m_Object(object)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedObject& m_Object;
    };
    class RegisterForCreationCommand : public XkUndoUnit
    {
    public:
        explicit RegisterForCreationCommand(XkNamedObject& object)
            : m_Object(object)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedObject& m_Object;
    };

    // -- Identity and structure ----------------------------------------------
    int PredefinedId() const { return m_PredefinedId; }
    // A stored object found again in the place of a built-in one takes its
    // slot number.
    void SetPredefinedId(int id) { m_PredefinedId = id; }
    QString DebugName() const;
    int Level() const;
    // other's parents, not other itself.
    bool IsAncestorOf(const XkNamedObject& other) const;
    bool HasChildren() const;
    // The object or an ancestor is the predefined submodel "globals".
    bool GlobalDecendant() const;
    // The object or an ancestor is the predefined submodel "scenarios".
    bool IsPartOfScenarios() const;
    static bool IsStoredRuns(const XkNamedObject* object);
    // A scenario object or the root of an archived model.
    static bool HoldsArchiveChildren(const XkNamedObject* object);
    bool ComputeChildOfArchivedModel() const;
    XkNamedSubmodel& EnclosingArchivedModelRoot();
    XkNamedObject* EnclosingArchivedModelRootPtr();
    // The name lists of the object and its ancestors below ancestor,
    // outermost first.
    QList<XkObjectNameList> ComponentPath(const XkNamedObject& ancestor) const;
    XkNamedObject* FindChild(const QList<const XkNamedObject*>& path, bool matchKind);
    XkNamedObject* FindChild(const XkObjectNameAndForm& name, bool matchKind);
    void SetInThisForeignModelRecursive(bool on) const;
    // The built-in function called when the object's name is used like a
    // function; the function (kind 1) is marked as a function object.
    void SetFunctionObject(XkNamedObject& function);
    void ClearFunctionObject(XkNamedObject& function);
    XkNamedObject* FunctionObjectPtr() const { return m_pFunctionObject; }
    // Calls the visitor on the object, then on every descendant (pre-order
    // over the child index).
    void VisitDescendantsAndSelf(Visitor& visitor);

    // Component and template membership, as the lookups read it.
    bool IsComponentFunction() const { return (m_Flags & c_ComponentFunction) != 0 && Kind() == ComponentObject; }
    // An instance made for one call: a component function with a source that
    // hangs below the calling object rather than in the model tree. Name
    // lookups and the collection of unused functions see only instances.
    bool IsComponentFunctionInstance() const;
    bool IsTemplate() const { return (m_Flags & c_Template) != 0 && Kind() == ComponentObject; }
    // The object is a template or lies inside one.
    bool HoldsTemplateChildren() const { return IsTemplate() || (m_Flags & c_TemplateChild) != 0; }
    XkNamedObject* FarthestEnclosingTemplatePtr() const;
    // The component function that contains the object (not the object itself).
    XkNamedObject* EnclosingComponentFunctionPtr() const;
    bool ComputeChildOfTemplate() const;

    // -- Clones, templates and component instances (XkCloning.cpp) -------------
    // A clone's object is tied to its original only by the path of names
    // below the clone's source; every lookup goes by that path.
    // Whether the kind has a copy in clones; scenario copies and archived
    // model roots have none.
    bool CanClone() const;
    // The component this one reproduces; null for anything that is not a
    // clone (components override it).
    virtual XkNamedObject* ComponentSourcePtr() const { return nullptr; }
    // Sets both placement flags and queues the object for compilation;
    // nothing for objects without definition text or flags already so.
    void SetChildOfTemplate(bool ofTemplate, bool ofComponent);
    // Applied to each descendant by ModifyDecendants.
    class ModifyChildFun
    {
    public:
        virtual void operator()(XkNamedObject& object) = 0;

    protected:
        ~ModifyChildFun() = default;
    };
    class SetChildOfComponentFun;
    class SetChildOfTemplateFun;
    // Every descendant in pre-order, the object itself not included.
    void ModifyDecendants(ModifyChildFun& fun);
    // The nearest ancestor that is a component; only for component children.
    XkNamedObject& EnclosingComponent();
    const XkNamedObject& EnclosingComponent() const;
    // The object itself when a component, else its enclosing component when
    // it lies in one, else null.
    XkNamedObject* CurrentComponentPtr();
    // The nearest enclosing component that has a source; null for none.
    XkNamedObject* EnclosingClonePtr() const;
    // The outermost component reached while the objects climbed through
    // carry the child-of-component flag; null without the flag.
    XkNamedObject* FarthestEnclosingComponentPtr() const;
    bool InsideSameTemplate(const XkNamedObject& other) const;
    bool IsChildOfComponentFunction() const;
    // The objects from ancestor's child down to this one (empty for the
    // ancestor itself).
    QList<const XkNamedObject*> ComponentObjectPath(const XkNamedObject& ancestor) const;
    // The child of this object that carries other's first name.
    XkNamedObject* CorrespondingChildPtr(const XkNamedObject& other) const;
    // The object this one reproduces, looked up by path below the source of
    // the outermost clone that holds one; null outside components.
    XkNamedObject* GetOriginalPtr(bool sameKind);
    // The object at the same path below the source of the nearest enclosing
    // component, when that component is a clone; kinds must match.
    XkNamedObject* CorrespondingOriginalPtr();
    // Names inside either component compare equal to the same names inside
    // the other.
    bool SameDefinitionAsOriginal(const XkNamedObject& original) const;
    bool CanRestoreFromOriginal() const;
    // Takes the original's definition again, undoably.
    void RestoreFromOriginal();

    // Carries the insertion of this object into an original to its clones.
    void SynchronizeChildInserted();
    // The clones of the components that enclose this nested component.
    void SynchronizeViaAncestors(
        QList<const XkNamedObject*> path, const XkNamedObjectSink::NotifyDefinitionFun& notify);
    // Applies a change of the source's child at path on this instance.
    void OnComponentChildDefinitionChanged(
        const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify);
    // Brings this clone's children in line with the original's.
    void SynchronizeChildren(const XkNamedObject& original, bool isMutable);
    void AcquireChild(const XkNamedObject& originalChild, bool isMutable);
    // The source announced a resynchronisation.
    void OnComponentResync();
    // Sets both marks on every child, and on the descendants of children
    // that are not components.
    void MarkChildrenMutatedAndExtra(bool mutated, bool extra);
    // Undoable through the manager's open transaction; nothing when equal.
    void SetIsMutated(bool mutated);
    void SetIsExtra(bool extra);
    void SetIsMutated(XkUndoManager& manager, bool mutated);
    void SetIsExtra(XkUndoManager& manager, bool extra);
    class SetIsMutatedCommand;
    class SetIsExtraCommand;
    // Sets the blueprint root for a scope unless one is set already.
    class LocalBlueprintRoot
    {
    public:
        explicit LocalBlueprintRoot(XkNamedObject* root)
            : m_Saved(c_pBlueprintRoot)
        {
            if (!m_Saved)
                c_pBlueprintRoot = root;
        }
        ~LocalBlueprintRoot() { c_pBlueprintRoot = m_Saved; }
        LocalBlueprintRoot(const LocalBlueprintRoot&) = delete;
        LocalBlueprintRoot& operator=(const LocalBlueprintRoot&) = delete;

    private:
        XkNamedObject* m_Saved;
    };
    // While set, synchronisation only creates missing diagrams and keeps the
    // clone's own ones.
    static thread_local bool s_SyncDiagramsOnly;
    quint32 CloneNotificationStamp() const { return m_CloneNotificationStamp; }

    // -- Role selections (XkRoleRange.cpp) -------------------------------------------
    // The selection of the nearest enclosing component that has one; else
    // the predefined "role list" (all roles).
    const XkNamedObject* EnclosingRoleSelection() const;
    // The enclosing role selection changed from the roles of oldRange to
    // selection: objects with per-role settings map them; the base passes
    // the call on to the children.
    virtual void UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange);
    void UpdateRolesOfDecendants(const XkNamedObject& selection, const XkRoleRange& oldRange);
    // Every diagram among the object and its descendants tells its listeners
    // that the enclosing component's source changed (XkComponentRefresh.cpp).
    void NotifyComponentSourceChanged(XkNamedComponent* oldSource, XkNamedComponent* newSource);

    // -- Component parameters (XkComponentFunction.cpp) --------------------------------
    // Undoable; nothing happens when kind and number are the object's.
    void SetParTypeAndNumber(XkComponentParType kind, unsigned int number);
    class SetParTypeAndNumberCommand;
    // Inputs with a number and return parameters (output 255) among all
    // descendants, nested components not entered, in walk order.
    void GetComponentFunctionSignature(QVector<XkNamedObject*>& inputs, QVector<XkNamedObject*>& returns) const;
    // Parameters of the kind among the children; other children that are
    // not components are searched below.
    void GetInputParameters(QVector<XkNamedObject*>& inputs);
    void GetOutputParameters(QVector<XkNamedObject*>& outputs);
    void GetInputParameters(QVector<const XkNamedObject*>& inputs) const;
    void GetOutputParameters(QVector<const XkNamedObject*>& outputs) const;
    // Empty unless the object is a component.
    QVector<XkNamedObject*> GetInputParameters();
    QVector<XkNamedObject*> GetOutputParameters();
    bool HasInputParameters() const;
    bool HasOutputParameters() const;
    // A child first, else the first found below a child that is not a
    // component; null when none.
    XkNamedObject* FindInput(int number);
    XkNamedObject* FindReturn();
    // The children that are instances of the function.
    int ComponentFunctionCount(const XkNamedComponent& function) const;
    // A return parameter's definition became dirty or clean: its component
    // follows.
    void MakeComponentDirtyIfReturn();
    void MakeComponentCleanIfReturn(unsigned int reason);

    // -- Causal links, link proposals and usage queries (XkCausalLinks.cpp) --------
    // A diagram finds the links it draws in four steps: it marks the objects
    // it places (SetVisibleInDiagram), sets their nearest placed ancestors,
    // asks each placed component, submodel and variable for the links into
    // it (MaintainLinksTo) and ends the search (EndLinkSearch). The marks are
    // chains of the thread that searches: one search at a time per thread.
    static constexpr quint32 c_LinkVisited = 0x1;
    static constexpr quint32 c_LinkPlaced = 0x2;
    static constexpr quint32 c_LinkCluster = 0x4;
    // The mark of a predefined object that a user's definition uses.
    static constexpr quint32 c_UsedByUserDefinition = c_LoadingMark;
    class TermVisitor
    {
    public:
        explicit TermVisitor(const XkNamedObject& object, bool clusterOption = false)
            : m_Object(&object)
            , m_ClusterOption(clusterOption)
        { }
        // Scope guard of the term visits: appends an object to the path in
        // progress and removes the last one again.
        class LocalGrowPath
        {
        public:
            explicit LocalGrowPath(const XkNamedObject& object) { c_Chain.append(&object); }
            ~LocalGrowPath() { c_Chain.removeLast(); }
            LocalGrowPath(const LocalGrowPath&) = delete;
            LocalGrowPath& operator=(const LocalGrowPath&) = delete;
        };
        // The path of the term visit in progress.
        static thread_local QList<const XkNamedObject*> c_Chain;

        // Receives a link that passed the filter: from source's definition to
        // the placed target, found while the links into object were sought.
        virtual void AddLink(const XkNamedObject& source, const XkNamedObject& target, const XkNamedObject& object,
            bool direct, bool a, bool b, bool c) const = 0;
        // The filter; kind 0 is a direct reference. True when passed on.
        bool AddLink(const XkNamedObject& source, const XkNamedObject& target, int kind, bool a, bool b, bool c) const;
        bool HiddenByCluster(const XkNamedObject& target) const;

        const XkNamedObject& Object() const { return *m_Object; }
        bool ClusterOption() const { return m_ClusterOption; }
        bool HiddenChildrenMode() const { return m_HiddenChildrenMode; }
        bool OwnLinksDone() const { return m_OwnLinksDone; }
        int Pass() const { return m_Pass; }

    protected:
        ~TermVisitor() = default;

    private:
        friend class XkNamedObject;
        const XkNamedObject* m_Object;
        bool m_ClusterOption;
        bool m_HiddenChildrenMode = false;
        bool m_OwnLinksDone = false;
        int m_Pass = 0;
    };
    class CountTermsVisitor;
    class HasReadWriteTermVisitor;

    quint32 LinkSearchMark() const { return m_LinkSearchMark; }
    XkNamedObject* NearestVisibleAncestor() const { return m_pNearestVisibleAncestor; }
    // 0 not visited, 1 being visited, 2 visited.
    int VisitState() const { return int(m_Flags & c_VisitMask); }
    void SetVisibleInDiagram(bool cluster) const;
    void SetNearestVisibleAncestor() const;
    static void EndLinkSearch();
    void MaintainLinksTo(TermVisitor& visitor) const;
    void MaintainLinksToHiddenChildren(TermVisitor& visitor) const;
    // Reports each term of the definition through the visitor's filter;
    // nothing for kinds without terms.
    virtual void DerivedMaintainLinksTo(TermVisitor& visitor) const;
    // Marks a visit begun (state 1); EndVisit chains the object.
    void BeginVisit() const;
    // State 2 and pushed on the visit chain.
    void EndVisit() const;
    // Resets the visit state of every object on the visit chain down to and
    // including last (all of them for null) and takes them off the chain.
    static void UnwindVisits(const XkNamedObject* last = nullptr);

    // Candidate sources (second null) and targets (first null) of a link the
    // user draws from one symbol to another.
    static void GetLinkPossibilities(
        const XkNamedObject& from, XkNamedObject& to, QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out);
    void AddInputAlternatives(QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out) const;
    void AddOutputAlternatives(QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out) const;
    // The definition this object would get to refer to source, with the
    // range of the inserted text.
    QString SuggestDefinition(const XkNamedObject& source, QPair<int, int>& selection) const;
    // Four name forms and the definition of a typed equation; U+0001 marks
    // a part not given.
    static void SplitEquation(const QString& equation, QString* parts);

    void GetVariableSinks(QSet<XkNamedObject*>& sinks) const;
    void GetVariableSources(QSet<XkNamedObject*>& sources) const;
    void GetVariableSources(QSet<XkNamedObject*>& sources, QSet<XkNamedObject*>& flowSources) const;
    bool HasVariableSources() const;
    bool HasVariableSinks() const;
    // A definition term (not a subclass of one) listens to the object.
    bool UsedByDefinition() const;
    // Marks the predefined objects that user definitions use, through the
    // chains of definitions; the caller resets the visit chain.
    void ColorIfUserdefinitionSource() const;
    bool PotentialValueSource() const;

    // -- Searches (XkObjectSearch.cpp) --------------------------------------------
    // The text search: the objects from the options' scope whose names in the
    // chosen languages contain (or equal) the text, ignoring case and the
    // characters name comparison ignores. The options are a copy because the
    // start object may widen them.
    QSet<XkNamedObject*> Find(XkSearchOptions options, const QString& text) const;
    // Tests this object and its descendants; the text is already stripped.
    void Find(QSet<XkNamedObject*>& result, const XkSearchOptions& options, const QString& text) const;

    // The questions the model browser offers on an object; stored numbers.
    enum SearchType : qint32
    {
        RemovedFromCloneSearch = 0,
        ExtraInCloneSearch = 1,
        MutatedInCloneSearch = 2,
        OriginalObjectSearch = 3,
        ClonesSearch = 4,
        SinksSearch = 5,
        SourcesSearch = 6,
        ConnectedSearch = 7,
        UnconnectedSearch = 8,
        UnusedSearch = 9,
        IndependentSearch = 10,
        HiddenObjectsSearch = 11,
        UnhealthySearch = 12,
        NameBrothersSearch = 13,
        LocateSearch = 14,
        DesignNoteSearch = 15,
        ScenarioOrphansSearch = 16,
        CreatedLastHourSearch = 17,
        CreatedLastDaySearch = 18,
        CreatedLastWeekSearch = 19,
        ModifiedLastHourSearch = 20,
        ModifiedLastDaySearch = 21,
        ModifiedLastWeekSearch = 22,
        ApprovedSearch = 23,
        ApprovedWithNoteSearch = 24,
        NotApprovedSearch = 25,
        NotReviewedSearch = 26,
        NeedingReviewSearch = 27,
        InputRoleSearch = 28,
        OutputRoleSearch = 29,
        UnvisualizedLabelsSearch = 30,
    };
    static constexpr int c_SearchTypeCount = 31;
    QSet<XkNamedObject*> Search(SearchType kind) const;
    // The kind applies here and finds something.
    bool SearchTypeSupported(SearchType kind) const;
    // "?" for a kind beyond the list.
    static QString SearchTypeName(SearchType kind);

    // What a traversal of the dependency graph visits: bit k of a mask
    // stands for object kind k. Visit hears every object reached.
    class ReachOptions
    {
    public:
        ReachOptions(quint32 visited, quint32 sources, quint32 sinks)
            : visitedKinds(visited)
            , sourceKinds(sources)
            , sinkKinds(sinks)
        { }
        virtual ~ReachOptions() = default;
        virtual void Visit(const XkNamedObject&) const { }

        quint32 visitedKinds;
        quint32 sourceKinds;
        quint32 sinkKinds;
    };
    // Ends the whole traversal (throws the int 0) at the first variable.
    class ReachVariableOptions : public ReachOptions
    {
    public:
        using ReachOptions::ReachOptions;
        void Visit(const XkNamedObject& object) const override;
    };
    void VisitReachableObjects(const ReachOptions& options) const;
    // The objects whose definitions name this one (exact definition terms).
    void VisitTermSinks(const ReachOptions& options) const;
    // The objects this one's definition names.
    void VisitTermSources(const ReachOptions& options) const;

    QSet<XkNamedObject*> DirectSinks() const;
    QSet<XkNamedObject*> DirectSources() const;
    QSet<XkNamedObject*> ConnectedObjects() const;
    QSet<XkNamedObject*> UnconnectedObjects() const;
    QSet<XkNamedObject*> UnusedDescendants() const;
    void UnusedDescendants(QSet<XkNamedObject*>& result) const;
    QSet<XkNamedObject*> IndependentDescendants() const;
    void IndependentDescendants(QSet<XkNamedObject*>& result) const;
    QSet<XkNamedObject*> UnvisualizedLabels() const;
    void UnvisualizedLabels(QSet<XkNamedObject*>& result) const;
    QSet<XkNamedObject*> HiddenObjects() const;
    QSet<XkNamedObject*> NameBrothers() const;
    // Adds the descendants (never this object) that match a children kind.
    void SearchChildren(SearchType kind, QSet<XkNamedObject*>& result) const;
    // The children with no counterpart of the same names under other
    // (components not descended into).
    void MissingChildren(const XkNamedObject& other, QSet<XkNamedObject*>& result) const;
    // The mutated descendants (components not descended into).
    void ModifiedChildren(QSet<XkNamedObject*>& result) const;

    // -- Names ---------------------------------------------------------------
    const XkObjectNameList& Names() const { return m_Names; }
    // The text of a form in a language; empty when the object has none.
    QString NameText(const XkLocaleInfo& language, XkNameForm form) const;
    QString Name(const XkLocaleInfo& language, XkNameForm form) const { return NameText(language, form); }
    // Undoable renaming through the current transaction (run directly on the
    // undo manager when none is open). An empty text deletes the name of
    // that language and form; a conflict with a sibling is settled by the
    // handling. Nothing happens unless the undo manager is in normal mode.
    void SetName(const XkObjectNameAndForm& name, XkNameConflictHandling handling);
    // The same, a name used by a sibling being accepted.
    void SetName(const XkLocaleInfo& language, const QString& text, XkNameForm form = NameForm);
    // Replaces the five forms of one language (reporting conflicts).
    void SetNames(const XkObjectNames& names);
    void SetNames(const QList<XkObjectNames>& names);
    // Replaces every name by the list.
    void SetNames(const XkObjectNameList& list, XkNameConflictHandling handling);
    // Reads the text as names only (as the lexer reads them) and sets them;
    // the lexer's errors pass on.
    void SetNames(const QString& text, const XkLocaleInfo& language);
    // Reads names and an optional definition ("name = definition"): the
    // names, when given, replace those of their languages, and the rest of
    // the text becomes the definition. A text that does not begin with names
    // and "=" is a definition alone; the lexer's errors pass on.
    void SetNamesAndText(const QString& text, const XkLocaleInfo& language);

    // The raw steps of the commands (no undo): name list, name index, dummy
    // names and listeners.
    // Gives a loaded object (or one a load merges into) the names read by
    // XkSymbolTable::LoadNames: entered as they are when a document is
    // opened; in a copy or library load checked against the siblings (a name
    // another sibling holds gives one generated name instead), undoably when
    // the load reached the object before (XkObjectNameStorage.cpp).
    void SetLoadedNames(XkObjectNameList names);
    void RawSetName(const XkObjectNameAndForm& name, XkNameConflictHandling handling);
    void RawSetNames(const XkObjectNameList& list, XkNameConflictHandling handling);
    void RawSetNames(const XkObjectNames& names, XkNameConflictHandling handling);
    void DeleteName(const XkLocaleInfo& language, XkNameForm form);
    void ClearNames(QSet<XkNamedObject*>& affected);
    // An object left without names gets a generated name of its template in
    // the current language, as its dummy name (form 4).
    void SetDummyName(QSet<XkNamedObject*>& affected);
    void RemoveAnyDummyName(QSet<XkNamedObject*>& affected);
    // Tells the listeners (unless the model switched name notifications off),
    // then the descendants' listeners as an ancestor's rename.
    void FireOnNameChanged(bool byOther);
    void FireOnAncestorNameChanged();
    // An extra object of a clone renamed to the name of an object of the
    // clone's source becomes that object's instance (raises
    // XkParser::Exception when the kinds differ).
    void FinishRenamingExtra();
    // Numbers the names a sibling holds too (after a move or an allowed
    // conflict); undoable.
    void EnsureNonAmbiguousNames();
    // The built-in names of a predefined object in one language; siblings
    // holding them move aside. No undo.
    void SetPredefinedNames(const XkObjectNames& names);

    // The undo commands of renaming; their names are packed when recorded
    // as inverses, because a language entry may be made again before they
    // run.
    class SetNameCommand : public XkCommand
    {
    public:
        SetNameCommand(XkNamedObject& object, const XkObjectNameAndForm& name, XkNameConflictHandling handling)
            : m_Object(object)
            , m_Name(name)
            , m_Handling(handling)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedObject& m_Object;
        XkObjectNameAndForm m_Name;
        XkNameConflictHandling m_Handling;
    };
    class SetNamesCommand : public XkCommand
    {
    public:
        SetNamesCommand(XkNamedObject& object, const XkObjectNames& names, XkNameConflictHandling handling)
            : m_Object(object)
            , m_Names(names)
            , m_Handling(handling)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedObject& m_Object;
        XkObjectNames m_Names;
        XkNameConflictHandling m_Handling;
    };
    class SetNameListCommand : public XkCommand
    {
    public:
        SetNameListCommand(XkNamedObject& object, const XkObjectNameList& names, XkNameConflictHandling handling)
            : m_Object(object)
            , m_Names(names)
            , m_Handling(handling)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedObject& m_Object;
        XkObjectNameList m_Names;
        XkNameConflictHandling m_Handling;
    };

    // -- Generated names -------------------------------------------------------
    // The kind's template in the current language, unique among siblings.
    XkObjectNameAndForm GenerateName() const;
    XkObjectName GenerateName(const XkObjectName& nameTemplate) const;
    // Unique among the children of this object's and other's parents.
    XkObjectNameAndForm GenerateName(const XkNamedObject& other) const;
    XkObjectName GenerateName(const XkObjectName& nameTemplate, const XkNamedObject& other) const;

    // -- Name queries -------------------------------------------------------------
    // The five forms in the language (empty where the object has none).
    XkObjectNames GetNames(const XkLocaleInfo& language) const;
    // One set per language, in the order the languages first occur.
    QList<XkObjectNames> GetNames() const;
    bool HasNames(const XkLocaleInfo& language) const;
    // Units take four forms, probes and temporary objects none, the other
    // kinds name and short name; never the dummy name.
    bool SupportsNameForm(const XkNameForm& form) const;
    // "name&short&plural&shortplural" without trailing empty forms, each
    // decorated for input.
    QString GetNamesText(const XkLocaleInfo& language) const;
    QString GetLeftHandNamesText(const XkLocaleInfo& language, bool withDummyName) const;
    // The names in the language the object is best named in when language
    // is wanted, with that language's prefix when it is another.
    QString GetPreferredNames(const XkLocaleInfo& language) const;
    bool CanRename() const;
    bool CanTranslate() const;

    // -- Permissions ----------------------------------------------------------------
    // Checks change nothing; the first failing test decides and writes its
    // reason (nothing is written for a null reason).
    // 0 off, 1 locked for structure, 3 fully locked.
    int LockedDefinition() const;
    bool HasLockedDefinition(bool valuesOnly) const;
    bool HasLockedDefinition() const;
    bool CanModify(QString* reason, bool valuesOnly, int mode) const;
    bool CanSetDefinition(QString* reason, bool valuesOnly, int mode) const;
    bool CanDelete(QString& reason) const;
    bool CanCreateChild(int kind, QString& reason) const;
    bool CanCreateChild(QString& reason) const;
    bool CanSetParent(XkNamedObject* newParent, QString& reason) const;
    bool CanLockChildren() const;
    bool CanLockDefinition() const;
    bool CanSetMutable() const;
    bool CanReview() const;
    bool CanSetRoleInScenario() const;
    // The kind's own rule for a new parent; writes its reason when it says no.
    virtual bool DerivedCanSetParent(QString& reason) const;
    bool IsImported() const { return (m_Flags & (c_LibraryImport | c_ForeignImport)) != 0; }
    // An import made read-only, or to be made read-only.
    bool ImportedAsReadOnly() const { return m_ImportedAsReadOnly; }
    bool ImportAsReadOnly() const { return m_ImportAsReadOnly; }
    bool IsScenarioRoot() const { return ObjectType() == SubmodelObject && (m_Flags & c_ArchivedModelRoot) != 0; }

    // -- Typed text (XkNamedObjectText.cpp) ----------------------------------------
    // Texts typed by a user, compiled and evaluated at once in this object's
    // definition; nothing stored changes and the tokens and code made are
    // discarded. The compile forms answer the texts "", "?", "+?" and "-?"
    // (exactly) with the type's empty, indefinite and infinite values.
    // The constant value of the tokens; compiler errors pass unchanged.
    XkValue Evaluate(const XkTokens& tokens) const;
    // A time span (a value whose unit is a time, not a point in time); any
    // error becomes a plain XkException with its message.
    XkValue CompileTimeSpan(const QString& text, const XkLocaleInfo& language, const XkType& type);
    // A value of the type (unit, currency and kind conversions allowed;
    // converted tells whether one was needed); errors become XkUserException.
    XkValue CompileScalar(const QString& text, const XkLocaleInfo& language, const XkType& type, bool& converted);
    XkValue CompileScalar(const QString& text, const XkLocaleInfo& language, const XkType& type);
    // The value as computed, of any type and shape.
    XkValue CompileScalar(const QString& text, const XkLocaleInfo& language);
    // A type expression; "subset" may precede a bracketed list. Errors
    // become a plain XkException.
    XkConstPtr<XkType> CompileTypeExpression(const QString& text, const XkLocaleInfo& language);
    XkConstPtr<XkType> CompileTypeCastExpression(
        const QString& text, const XkLocaleInfo& language, bool wholeTypeOnly, QFlags<XkParserHint> hints);
    // The value of the stretch of text around range (widened to whole
    // tokens, the caller's range with it); null where it has none. Never
    // raises.
    virtual XkValue EvaluateText(QString text, const XkLocaleInfo& language, QPair<int, int>& range) const;

    // -- Creating objects from text (XkCreateNamedObject.cpp) ------------------------
    // Creates (or, after "redefine", redefines) the object a typed line
    // describes, under this object (under the parent of a temporary object),
    // in one model change. deferParsing: the text is stored unparsed and
    // parsed when the change ends (for files whose lines refer to each
    // other).
    void CreateNamedObject(
        const QString& text, const XkLocaleInfo& language, XkNamedObject*& created, bool deferParsing);
    // Makes named objects of the kind a storage tag names, under a parent.
    class RNamedObjectCreator;
    // The text a new script function starts with (ten lines).
    static QString ScriptFunctionTemplate();

    // -- Moving between parents (XkSetParentCommand.cpp) --------------------------------
    // Undoable move, carried to the instances of an enclosing component.
    // Permission is the caller's business (CanSetParent).
    void SetParent(XkNamedObject* newParent);
    void SyncSetParent(XkNamedObject* newParent);
    class SetParentCommand;
    // The nearest ancestor that is a component; null for none.
    XkNamedObject* EnclosingComponentPtr() const;
    // Carries one change of this object (a child of a component) to the
    // corresponding objects of every instance of the component.
    void SynchronizeInstanceDefinitions(const XkNamedObjectSink::NotifyDefinitionFun& notify);

    // -- Attributes and their undo commands (XkObjectAttributes.cpp) ---------------------
    // Each setter does nothing when the value is unchanged and otherwise
    // executes its command in the model's current transaction.
    // 4 when automatically locked, else LockedDefinition().
    XkLockSetting LockedDefinitionWithAuto() const;
    // Indefinite when automatically locked, else whether locked.
    XkLogical LockedDefinitionEx() const;
    void LockDefinition(XkLockSetting setting, bool automatic);
    void LockDefinitionWithAuto(XkLockSetting setting);
    void LockDefinition(XkLogical value);
    // Without command or notification (loading).
    void RawLockDefinitionWithAuto(XkLockSetting setting);
    void RawLockDefinition(XkLockSetting setting);
    void RawLockDefinition(XkLogical value);
    void LockChildren(bool on);
    void SetMutable(bool on);
    // The stamps: the forms without an undo manager store directly.
    void SetCreationTime();
    void SetModificationTime();
    void SetReviewedTime();
    void SetCreator();
    void SetModificator();
    void SetReviewer();
    void SetCreationTime(XkUndoManager& manager);
    void SetModificationTime(XkUndoManager& manager);
    void SetReviewedTime(XkUndoManager& manager);
    void SetCreator(XkUndoManager& manager);
    void SetModificator(XkUndoManager& manager);
    void SetReviewer(XkUndoManager& manager);
    void SetCreationTime(XkUndoManager& manager, unsigned int time);
    void SetModificationTime(XkUndoManager& manager, unsigned int time);
    void SetCreator(XkUndoManager& manager, unsigned int user);
    void SetModificator(XkUndoManager& manager, unsigned int user);
    // These also reach the instances that follow a component's original.
    void SetReviewedTime(XkUndoManager& manager, unsigned int time);
    void SetReviewer(XkUndoManager& manager, unsigned int user);
    void SetReviewStatus(XkUndoManager& manager, XkReviewStatus status);
    QString CreatorName() const;
    QString ModificatorName() const;
    QString ReviewerName() const;
    // A review older than the last modification, unless the object is an
    // input of scenarios.
    bool ReviewIsExpired() const;
    void GrowObjectHistoryRanges(unsigned int& minCreated, unsigned int& maxCreated, unsigned int& minModified,
        unsigned int& maxModified, unsigned int& minReviewed, unsigned int& maxReviewed) const;
    void SetRoleInScenario(XkUndoManager& manager, XkRoleInScenarioType role);
    void SetRoleInScenario(XkRoleInScenarioType role);
    // The commands (XkObjectAttributes.h).
    class LockDefinitionCommand;
    class LockChildrenCommand;
    class SetMutableCommand;
    class SetCreationTimeCommand;
    class SetModificationTimeCommand;
    class SetReviewedTimeCommand;
    class SetReviewStatusCommand;
    class SetCreatorCommand;
    class SetModificatorCommand;
    class SetReviewerCommand;
    class SetRoleInScenarioCommand;

    // -- Ordering, view groups and error access (XkObjectOrdering.cpp) -----------
    // The groups of the model browser and of object lists.
    enum ViewGroup : qint32
    {
        CurrentComponentGroup = 0,
        InterfaceGroup = 1,
        MutableGroup = 2,
        ImplementationGroup = 3,
        ComponentFunctionGroup = 4,
        SimulationGroup = 5,
        UncertaintyGroup = 6,
        CurrencyGroup = 7,
        MetricUnitGroup = 8,
        CustomaryUnitGroup = 9,
        PredefinedTypeGroup = 10,
        ScenarioGroup = 11,
        UnmodifiedScenarioGroup = 12,
        GamingGroup = 13,
    };
    // -1, 0 or 1: "globals" first, then "model", diagrams last, list
    // elements and list subrange types by position; everything else equal.
    // An object always equals itself. Not a strict weak order (an element
    // and a variable are equal, two elements are not): sort with
    // XkObjectOrdering::Sort, never with this as a comparator.
    int Compare(const XkNamedObject& other, bool ascending) const;
    ViewGroup Group(const XkNamedObject& currentComponent) const;
    // Whether the group is shown without the user asking; AskOwnerMode
    // stands for the document's current mode.
    bool AutoShow(ViewGroup group, XkUserMode mode) const;
    // The translated title; empty for an unknown group.
    static QString ViewGroupName(ViewGroup group);
    // The error records of the object's definition as stretches of its text
    // written in the language; empty without records.
    void GetErrors(const XkLocaleInfo& language, QList<XkErrorAndLocation>& out, bool) const;
    QString FirstErrorMessage(const QSet<int>& excludedCategories, bool includeIgnored) const;
    XkObjectStatus GetStatus(const QSet<int>& excludedCategories, bool includeIgnored) const;
    bool HasErrorInfo() const;
    // The definition from text typed in the language, or from the rest of
    // the parser's input (nothing when the definition may not be set).
    void SetTextInput(const QString& text, const XkLocaleInfo& language);
    void SetDefinitionInput(XkParser& parser);
    // The library (or spreadsheet) an imported object came from; empty for
    // others.
    QString LibraryName() const;

    // -- Flags and state -----------------------------------------------------
    quint32 Flags() const { return m_Flags; }
    bool TestFlag(quint32 bit) const { return (m_Flags & bit) != 0; }
    void SetFlag(quint32 bit, bool on) { m_Flags = on ? (m_Flags | bit) : (m_Flags & ~bit); }
    bool InDeleteSet() const { return m_InDeleteSet; }
    bool InThisForeignModel() const { return m_InThisForeignModel; }
    bool BeingCompiled() const { return m_BeingCompiled; }
    void SetBeingCompiled(bool on) { m_BeingCompiled = on; }
    bool RecompileRequested() const { return m_RecompileRequested; }
    void SetRecompileRequested(bool on) { m_RecompileRequested = on; }
    bool CellReferences() const { return m_CellReferences; }
    void SetCellReferences(bool on) { m_CellReferences = on; }
    XkRoleInScenarioType RoleInScenario() const { return m_RoleInScenario; }
    bool Mutated() const { return m_Mutated; }
    void SetMutated(bool on) { m_Mutated = on; }
    bool Extra() const { return m_Extra; }
    void SetExtra(bool on) { m_Extra = on; }
    XkComponentParType ComponentParType() const { return m_ComponentParType; }
    quint8 ParameterNumber() const { return m_ParameterNumber; }
    void SetComponentParameter(XkComponentParType type, quint8 number)
    {
        m_ComponentParType = type;
        m_ParameterNumber = number;
    }
    // Marks the definition prolog writes: an optional parameter, a grid.
    bool Optional() const { return m_Optional; }
    void SetOptional(bool on) { m_Optional = on; }
    bool Grid() const { return m_Grid; }
    void SetGrid(bool on) { m_Grid = on; }
    bool DescendantsDifferentInScenario() const { return m_DescendantsDifferentInScenario; }
    bool ScenarioDefinitionEmpty() const { return m_ScenarioDefinitionEmpty; }
    quint32 CreationTime() const { return m_CreationTime; }
    quint32 ModificationTime() const { return m_ModificationTime; }
    quint32 ReviewTime() const { return m_ReviewTime; }
    // The author number of the creator (Creator() is the serializable's
    // factory).
    quint16 CreatorIndex() const { return m_Creator; }
    quint16 Modificator() const { return m_Modificator; }
    quint16 Reviewer() const { return m_Reviewer; }
    XkReviewStatus ReviewStatus() const { return m_ReviewStatus; }
    // Archive copies keep their original's role and stamps.
    void CopyRoleAndStamps(const XkNamedObject& other)
    {
        m_RoleInScenario = other.m_RoleInScenario;
        m_CreationTime = other.m_CreationTime;
        m_ModificationTime = other.m_ModificationTime;
        m_Creator = other.m_Creator;
        m_Modificator = other.m_Modificator;
    }
    qint64 ExecutionTime() const { return m_ExecutionTime; }
    void SetExecutionTime(qint64 time) { m_ExecutionTime = time; }

    // The listeners.
    Sinks& GetSinks() { return m_Sinks; }
    const Sinks& GetSinks() const { return m_Sinks; }
    // Tells the model, then the listeners.
    void FireOnIsStockChanged(bool added);
    // The listeners, then every descendant's listeners as OnAncestorParentChanged.
    void FireOnParentChanged(XkNamedObject* oldParent);
    void FireOnAncestorParentChanged();
    void FireOnCellsMoved(int dimension, int from, int count, int to);
    void FireOnCellsShifted(int dimension, const int* positions, const int* shifts, bool insert);
    // Tells the scenarios that the definition is about to change; true when
    // one of them needs the matching end notice.
    bool FireOnBeginSetDefinition();
    // Ends a begun change (with the type notification behind it, or null).
    void FireOnEndSetDefinition(XkTypeClientNotification* notification);

    // -- Queue links of the model's object lists -------------------------------
    // -1 in none; 1 and 2: registered for later destruction.
    int ObjectListIdx() const { return m_ObjectListIdx; }
    void SetObjectListIdx(int index) { m_ObjectListIdx = index; }
    XkNamedObject** ObjectListBack() const { return m_pObjectListBack; }
    void SetObjectListBack(XkNamedObject** back) { m_pObjectListBack = back; }
    XkNamedObject* ObjectListNext() const { return m_pObjectListNext; }
    void SetObjectListNext(XkNamedObject* next) { m_pObjectListNext = next; }

    // The symbol table's list of objects of one kind, newest first.
    XkNamedObject* NextOfKind() const { return m_pNextOfKind; }

    // State of the change in progress, one copy per thread (the thread that
    // holds the model's change).
    static thread_local quint32 c_CloneNotificationSeq;
    static thread_local XkNamedObject* c_pFirstVisited;
    static thread_local XkNamedObject* c_pFirstLinkvisited;
    // The component whose instances are being synchronised (null outside
    // that work); the lexer keeps unresolved relative paths as names then.
    static thread_local XkNamedObject* c_pBlueprintRoot;
    // Raised while the destruction pass runs and while a component function
    // is deleted later.
    static int& PerformDestructionLevel();

protected:
    // An object outside any model: a context for texts that has no model
    // data (used by lower layers and their tests).
    XkNamedObject();

    // The writer's steps that kinds add to: the attributes of the kind
    // (right after the Id, or the label's size), the definition, the
    // elements of the kind after the documentation, and the stored
    // children. The defaults write nothing, the definition's stored tokens
    // and the children the model's index lists under the object.
    virtual void StoreKindAttributes(XkOutputStorage&) const { }
    virtual void StoreDefinition(XkOutputStorage& storage) const;
    virtual void StoreKindElements(XkOutputStorage&) const { }
    virtual void StoreChildObjects(XkOutputStorage& storage) const;
    // Whether the definition step applies; by default when the kind has a
    // definition text.
    virtual bool StoresDefinition() const;
    // Marks the sources of the definition: by default the objects its
    // tokens name.
    virtual void MarkDefinitionSources(XkSerializeContext& context) const;
    // The definition's tokens in their stored form (the binary way).
    static QByteArray StoredTokens(const XkNamedObject& object, const XkDefinition& definition);
    // Stores one child under the general rule (skipping the kinds and the
    // predefined objects that are not stored).
    static void StoreChild(const XkNamedObject& child, XkOutputStorage& storage);

private:
    friend class XkSymbolTable;
    friend class XkModel;

    // The writer's steps of the lock, of a scenario's attributes and of its
    // settings elements.
    void StoreLock(XkOutputStorage& storage) const;
    void StoreScenarioAttributes(XkOutputStorage& storage) const;
    void StoreScenarioSettings(XkOutputStorage& storage) const;
    // The merge of SetLoadedNames: conflicts, the removal of names the
    // loaded list lacks, the undo record, then the names set.
    void SetMergedNames(XkObjectNameList names, QSet<XkNamedObject*>& affected);

    // Scratch of the causal-link search.
    quint32 m_LinkSearchMark = 0;
    XkNamedObject* m_pNearestVisibleAncestor = nullptr;
    XkNamedObject* m_pNextLinkSearched = nullptr;
    XkModel* m_pModel = nullptr;
    quint32 m_ElementId = 0;
    XkObjectNameList m_Names;
    int m_PredefinedId = -1;
    int m_ObjectListIdx = -1;
    XkNamedObject* m_pFunctionObject = nullptr;
    Sinks m_Sinks;
    quint32 m_Flags = 0;
    XkComponentParType m_ComponentParType = NoComponentParameter;
    quint8 m_ParameterNumber = 0;
    bool m_Optional = false;
    bool m_Grid = false;
    bool m_CellReferences = false;
    XkRoleInScenarioType m_RoleInScenario = NoRoleInScenario;
    bool m_Mutated = false;
    bool m_Extra = false;
    bool m_InDeleteSet = false;
    bool m_InThisForeignModel = false;
    bool m_BeingCompiled = false;
    bool m_RecompileRequested = false;
    bool m_DescendantsDifferentInScenario = false;
    bool m_ScenarioDefinitionEmpty = true;
    bool m_ExportAsReadOnly = true;
    bool m_ImportedAsReadOnly = false;
    bool m_ImportAsReadOnly = false;
    XkNamedObject** m_pObjectListBack = nullptr;
    XkNamedObject* m_pObjectListNext = nullptr;
    XkNamedObject* m_pNextVisited = nullptr;
    // The kind list: the next object and the link that points to this one.
    XkNamedObject* m_pNextOfKind = nullptr;
    XkNamedObject** m_ppThisOfKind = nullptr;
    quint32 m_CloneNotificationStamp = 0;
    quint32 m_CreationTime = 0;
    quint32 m_ModificationTime = 0;
    quint32 m_ReviewTime = 0;
    quint16 m_Creator = 0;
    quint16 m_Modificator = 0;
    quint16 m_Reviewer = 0;
    XkReviewStatus m_ReviewStatus = NotReviewed;
    qint64 m_ExecutionTime = 0;
};

using XkNamedObjectType = XkNamedObject::ObjectKind;
