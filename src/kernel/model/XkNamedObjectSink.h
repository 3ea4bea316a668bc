// XkNamedObjectSink: a listener bound to one named object, its source.
#pragma once

#include "foundation/XkUndo.h"

#include <QList>
#include <QSet>
#include <vector>

class XkDefinition;
class XkNamedComponent;
class XkNamedDiagram;
class XkNamedGuiObject;
class XkNamedObject;
class XkNamedVariable;
class XkTextDocument;
class XkTokens;
enum XkDocumentationId : int;
enum XkRoleInScenarioType : int;

// A listener registers in its source's listener set when constructed and
// leaves it when destroyed. Everything outside a named object that follows it
// (terms of definitions, symbols, accessors, browser items) is one. The
// source's set owns nothing.
class XkNamedObjectSink
{
public:
    // Applied to the listeners themselves; true stops the walk.
    class SinkVisitor
    {
    public:
        virtual bool operator()(XkNamedObjectSink& sink) = 0;

    protected:
        ~SinkVisitor() = default;
    };
    // Applied to the diagram symbols and labels that show an object.
    class SymbolVisitor
    {
    public:
        virtual bool operator()(XkNamedGuiObject& symbol) = 0;

    protected:
        ~SymbolVisitor() = default;
    };

    // Carries one change of a component's child to the corresponding objects
    // of the component's clones and instances.
    class NotifyDefinitionFun
    {
    public:
        explicit NotifyDefinitionFun(XkDefinition& changed)
            : m_Changed(&changed)
        { }
        virtual ~NotifyDefinitionFun() = default;

        // Applies the change to the instance's definition; justCloned: the
        // instance object was created or reached in this round already.
        virtual void Notify(XkDefinition& instanceDefinition, bool justCloned) const = 0;
        // Whether a missing or mismatched instance object is cloned from the
        // original.
        virtual bool CloneIfNotFound() const { return false; }
        // Whether the change reaches instances in the undo manager's state:
        // only in normal editing.
        virtual bool Process(XkUndoManager::ManagerState state) const { return state == XkUndoManager::Normal; }

        XkDefinition& Changed() const { return *m_Changed; }
        // The instance component that receives the change; set before each
        // Notify.
        XkNamedObject* Instance() const { return m_Instance; }
        void SetInstance(XkNamedObject* instance) const { m_Instance = instance; }
        // The component whose child changed: the receiving instance's source.
        XkNamedObject* SendingComp() const;

    private:
        XkDefinition* m_Changed;
        mutable XkNamedObject* m_Instance = nullptr;
    };

    explicit XkNamedObjectSink(XkNamedObject& source);
    XkNamedObjectSink(const XkNamedObjectSink&) = delete;
    XkNamedObjectSink& operator=(const XkNamedObjectSink&) = delete;
    // Moves every protected walk past this listener, then leaves the source.
    virtual ~XkNamedObjectSink();

    // Null once the listener has left its source.
    XkNamedObject* Source() const { return m_pSource; }
    // Leaves the source early (the destructor's steps without the skip).
    void LeaveSource();
    // Leaves the present source and listens to another.
    void ChangeSource(XkNamedObject& newSource);

    // The source is being deleted: the listener must leave it (or destroy
    // itself) here.
    virtual void OnSourceDestroyed() = 0;

    virtual unsigned int VisualizationCount() const { return 0; }
    virtual unsigned int CloneCount() const { return 0; }
    virtual bool UsesSourceAsFlow() const { return false; }
    virtual void GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>& outflowFrom) const;
    virtual void GetFlowUsage(unsigned int& inflows, unsigned int& outflows) const;
    virtual bool HasSpecialOutflow(const XkNamedVariable& level) const;
    // indirect: the object's own names were not set, but the way it is
    // written changed.
    virtual void OnNameChanged(bool indirect);
    virtual void OnAncestorNameChanged() { OnNameChanged(true); }
    virtual void OnLockChanged() { }
    virtual void OnDefinitionChanged() { }
    virtual void OnErrorStatusChanged() { }
    virtual void OnDefinitionTextChanged(bool indirect);
    virtual void OnReviewStatusChanged() { }
    // false keeps the listener with its present source.
    virtual bool OnSourceChanging(XkNamedObject& newSource);
    virtual void OnParentChanged(XkNamedObject* oldParent);
    virtual void OnAncestorParentChanged() { OnNameChanged(true); }
    virtual void OnCloneAboutToDie(XkNamedObject& original);
    virtual void OnMovedIntoComponent() { }
    virtual void OnGetFirstChild() { }
    virtual void OnLoseLastChild() { }
    virtual void OnTreatAsFlowChanged() { }
    virtual void OnIsStockChanged() { }
    virtual void OnImportStateChanged() { }
    virtual void OnDocumentationInserted(XkTextDocument& document, XkDocumentationId id, bool flag);
    virtual void OnDocumentationInserted(XkDocumentationId id, bool flag);
    virtual void OnDocumentationRemoved(XkTextDocument& document, bool flag);
    virtual void OnDocumentationRemoved(XkDocumentationId id, bool flag);
    virtual void OnDocumentationChanged(XkTextDocument& document, bool flag);
    virtual void OnActiveRunStateChanged(bool active);
    virtual void OnElementsMoved(int from, int count, int to);
    virtual void OnCellsMoved(XkUndoManager& manager, int dimension, int from, int count, int to);
    virtual void OnCellsShifted(
        XkUndoManager& manager, int dimension, const int* positions, const int* shifts, bool insert);
    virtual void OnComponentChildDefinitionChanged(
        const QList<const XkNamedObject*>& path, const NotifyDefinitionFun& notify);
    virtual void OnComponentResync() { }
    virtual void OnComponentSourceChanged(XkNamedComponent* oldSource, XkNamedComponent* newSource);
    // Answers for a component function's input parameter; clearing searchOn
    // ends the search.
    virtual bool GetActualParameter(XkTokens& tokens, int number, bool& searchOn);
    // true when the listener created a component-function instance.
    virtual bool CloneIfFunction() { return false; }
    virtual void OnDifferentInScenarioChanged(bool different);
    virtual void OnRoleInScenarioChanged(XkRoleInScenarioType role);
    virtual bool Visit(SymbolVisitor& visitor);
    virtual bool VisitIfVisualization(SinkVisitor& visitor);
    virtual void OnRenamingExtraToExisting(XkNamedObject& existing);
    virtual void OnScenarioLinkSourceDestroyed(XkNamedObject& master);
    virtual void OnReferenceScenarioChanged() { }

    // Moves the position of every running protected walk that designates the
    // dying listener on to the next listener of its set.
    static void AdvanceIteratorPastDyingSink(XkNamedObjectSink* dying);

private:
    friend class XkNamedObject;
    XkNamedObject* m_pSource;
};
