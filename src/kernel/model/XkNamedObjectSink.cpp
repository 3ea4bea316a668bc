// XkNamedObjectSink and XkNamedObject::Sinks: registration, the four kinds
// of walk over an object's listeners, aggregate queries and moving listeners.
#include "kernel/model/XkNamedObjectSink.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"

#include <vector>

namespace {
// The positions of the protected walks that are running, innermost last.
// Only the thread that holds the model's change walks listeners.
struct ActiveIterator
{
    XkNamedObject::Sinks::Position* position;
    XkNamedObject::Sinks* sinks;
};

std::vector<ActiveIterator>& ActiveIterators()
{
    thread_local std::vector<ActiveIterator> iterators;
    return iterators;
}
} // namespace

// -- Listener base -------------------------------------------------------------------

XkNamedObjectSink::XkNamedObjectSink(XkNamedObject& source)
    : m_pSource(&source)
{
    source.GetSinks().Insert(this);
}

XkNamedObjectSink::~XkNamedObjectSink()
{
    AdvanceIteratorPastDyingSink(this);
    LeaveSource();
}

void XkNamedObjectSink::LeaveSource()
{
    if (m_pSource && m_pSource->GetSinks().Remove(this))
        m_pSource = nullptr;
}

void XkNamedObjectSink::ChangeSource(XkNamedObject& newSource)
{
    LeaveSource();
    m_pSource = &newSource;
    newSource.GetSinks().Insert(this);
}

void XkNamedObjectSink::AdvanceIteratorPastDyingSink(XkNamedObjectSink* dying)
{
    for (const ActiveIterator& active : ActiveIterators()) {
        if (*active.position != active.sinks->End() && **active.position == dying)
            ++*active.position;
    }
}

void XkNamedObjectSink::GetLevels(QSet<XkNamedVariable*>&, QSet<XkNamedVariable*>&) const
{ }
void XkNamedObjectSink::GetFlowUsage(unsigned int&, unsigned int&) const
{ }
bool XkNamedObjectSink::HasSpecialOutflow(const XkNamedVariable&) const
{
    return false;
}
void XkNamedObjectSink::OnNameChanged(bool)
{ }
void XkNamedObjectSink::OnDefinitionTextChanged(bool)
{ }
bool XkNamedObjectSink::OnSourceChanging(XkNamedObject&)
{
    return true;
}
void XkNamedObjectSink::OnParentChanged(XkNamedObject*)
{ }
void XkNamedObjectSink::OnCloneAboutToDie(XkNamedObject&)
{ }
void XkNamedObjectSink::OnDocumentationInserted(XkTextDocument&, XkDocumentationId, bool)
{ }
void XkNamedObjectSink::OnDocumentationInserted(XkDocumentationId, bool)
{ }
void XkNamedObjectSink::OnDocumentationRemoved(XkTextDocument&, bool)
{ }
void XkNamedObjectSink::OnDocumentationRemoved(XkDocumentationId, bool)
{ }
void XkNamedObjectSink::OnDocumentationChanged(XkTextDocument&, bool)
{ }
void XkNamedObjectSink::OnActiveRunStateChanged(bool)
{ }
void XkNamedObjectSink::OnElementsMoved(int, int, int)
{ }
void XkNamedObjectSink::OnCellsMoved(XkUndoManager&, int, int, int, int)
{ }
void XkNamedObjectSink::OnCellsShifted(XkUndoManager&, int, const int*, const int*, bool)
{ }
void XkNamedObjectSink::OnComponentChildDefinitionChanged(
    const QList<const XkNamedObject*>&, const NotifyDefinitionFun&)
{ }

XkNamedObject* XkNamedObjectSink::NotifyDefinitionFun::SendingComp() const
{
    return m_Instance ? m_Instance->ComponentSourcePtr() : nullptr;
}
void XkNamedObjectSink::OnComponentSourceChanged(XkNamedComponent*, XkNamedComponent*)
{ }
bool XkNamedObjectSink::GetActualParameter(XkTokens&, int, bool&)
{
    return false;
}
void XkNamedObjectSink::OnDifferentInScenarioChanged(bool)
{ }
void XkNamedObjectSink::OnRoleInScenarioChanged(XkRoleInScenarioType)
{ }
bool XkNamedObjectSink::Visit(SymbolVisitor&)
{
    return false;
}
bool XkNamedObjectSink::VisitIfVisualization(SinkVisitor&)
{
    return false;
}
void XkNamedObjectSink::OnRenamingExtraToExisting(XkNamedObject&)
{ }
void XkNamedObjectSink::OnScenarioLinkSourceDestroyed(XkNamedObject&)
{ }

// -- Walks -------------------------------------------------------------------------

template <class Call> void XkNamedObject::Sinks::Walk(Call call)
{
    for (Position position = m_Set.begin(); position != m_Set.end();) {
        XkNamedObjectSink* sink = *position;
        ++position;
        call(*sink);
    }
}

template <class Call> void XkNamedObject::Sinks::CallThenAdvance(Call call) const
{
    for (XkNamedObjectSink* sink : m_Set)
        call(*sink);
}

void XkNamedObject::Sinks::FireOnNameChanged(bool indirect)
{
    Walk([indirect](XkNamedObjectSink& sink) { sink.OnNameChanged(indirect); });
}

void XkNamedObject::Sinks::FireOnAncestorNameChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnAncestorNameChanged(); });
}

void XkNamedObject::Sinks::FireOnLockChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnLockChanged(); });
}

void XkNamedObject::Sinks::FireOnDefinitionChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnDefinitionChanged(); });
}

void XkNamedObject::Sinks::FireOnErrorStatusChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnErrorStatusChanged(); });
}

void XkNamedObject::Sinks::FireOnDefinitionTextChanged(bool indirect)
{
    Walk([indirect](XkNamedObjectSink& sink) { sink.OnDefinitionTextChanged(indirect); });
}

void XkNamedObject::Sinks::FireOnReviewStatusChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnReviewStatusChanged(); });
}

void XkNamedObject::Sinks::FireOnParentChanged(XkNamedObject* oldParent)
{
    Walk([oldParent](XkNamedObjectSink& sink) { sink.OnParentChanged(oldParent); });
}

void XkNamedObject::Sinks::FireOnAncestorParentChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnAncestorParentChanged(); });
}

void XkNamedObject::Sinks::FireOnCloneAboutToDie(XkNamedObject& original)
{
    Walk([&original](XkNamedObjectSink& sink) { sink.OnCloneAboutToDie(original); });
}

void XkNamedObject::Sinks::FireOnMovedIntoComponent()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnMovedIntoComponent(); });
}

void XkNamedObject::Sinks::FireOnGetFirstChild()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnGetFirstChild(); });
}

void XkNamedObject::Sinks::FireOnLoseLastChild()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnLoseLastChild(); });
}

void XkNamedObject::Sinks::FireOnTreatAsFlowChanged()
{
    CallThenAdvance([](XkNamedObjectSink& sink) { sink.OnTreatAsFlowChanged(); });
}

void XkNamedObject::Sinks::FireOnIsStockChanged()
{
    CallThenAdvance([](XkNamedObjectSink& sink) { sink.OnIsStockChanged(); });
}

void XkNamedObject::Sinks::FireOnImportStateChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnImportStateChanged(); });
}

void XkNamedObject::Sinks::FireOnDocumentationInserted(XkTextDocument& document, XkDocumentationId id, bool flag)
{
    Walk([&document, id, flag](XkNamedObjectSink& sink) { sink.OnDocumentationInserted(document, id, flag); });
}

void XkNamedObject::Sinks::FireOnDocumentationInserted(XkDocumentationId id, bool flag)
{
    Walk([id, flag](XkNamedObjectSink& sink) { sink.OnDocumentationInserted(id, flag); });
}

void XkNamedObject::Sinks::FireOnDocumentationRemoved(XkTextDocument& document, bool flag)
{
    Walk([&document, flag](XkNamedObjectSink& sink) { sink.OnDocumentationRemoved(document, flag); });
}

void XkNamedObject::Sinks::FireOnDocumentationRemoved(XkDocumentationId id, bool flag)
{
    Walk([id, flag](XkNamedObjectSink& sink) { sink.OnDocumentationRemoved(id, flag); });
}

void XkNamedObject::Sinks::FireOnDocumentationChanged(XkTextDocument& document, bool flag)
{
    Walk([&document, flag](XkNamedObjectSink& sink) { sink.OnDocumentationChanged(document, flag); });
}

void XkNamedObject::Sinks::FireOnActiveRunStateChanged(bool active)
{
    Walk([active](XkNamedObjectSink& sink) { sink.OnActiveRunStateChanged(active); });
}

void XkNamedObject::Sinks::FireOnCellsMoved(XkUndoManager& manager, int dimension, int from, int count, int to)
{
    Walk([&](XkNamedObjectSink& sink) { sink.OnCellsMoved(manager, dimension, from, count, to); });
}

void XkNamedObject::Sinks::FireOnCellsShifted(
    XkUndoManager& manager, int dimension, const int* positions, const int* shifts, bool insert)
{
    Walk([&](XkNamedObjectSink& sink) { sink.OnCellsShifted(manager, dimension, positions, shifts, insert); });
}

void XkNamedObject::Sinks::FireOnComponentChildDefinitionChanged(
    const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify)
{
    Walk([&](XkNamedObjectSink& sink) { sink.OnComponentChildDefinitionChanged(path, notify); });
}

void XkNamedObject::Sinks::FireOnComponentResync()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnComponentResync(); });
}

void XkNamedObject::Sinks::FireOnComponentSourceChanged(XkNamedComponent* oldSource, XkNamedComponent* newSource)
{
    Walk([=](XkNamedObjectSink& sink) { sink.OnComponentSourceChanged(oldSource, newSource); });
}

void XkNamedObject::Sinks::FireOnDifferentInScenarioChanged(bool different)
{
    Walk([different](XkNamedObjectSink& sink) { sink.OnDifferentInScenarioChanged(different); });
}

void XkNamedObject::Sinks::FireOnRoleInScenarioChanged(XkRoleInScenarioType role)
{
    // A listener destroyed by another one during this walk moves the position
    // past itself in its destructor, so it is never called.
    Position position = m_Set.begin();
    ActiveIterators().push_back({ &position, this });
    struct PopOnExit
    {
        ~PopOnExit() { ActiveIterators().pop_back(); }
    } pop;
    while (position != m_Set.end()) {
        XkNamedObjectSink* sink = *position;
        ++position;
        sink->OnRoleInScenarioChanged(role);
    }
}

void XkNamedObject::Sinks::FireOnRenamingExtraToExisting(XkNamedObject& existing)
{
    Walk([&existing](XkNamedObjectSink& sink) { sink.OnRenamingExtraToExisting(existing); });
}

void XkNamedObject::Sinks::FireOnScenarioLinkSourceDestroyed(XkNamedObject& master)
{
    Walk([&master](XkNamedObjectSink& sink) { sink.OnScenarioLinkSourceDestroyed(master); });
}

void XkNamedObject::Sinks::FireOnReferenceScenarioChanged()
{
    Walk([](XkNamedObjectSink& sink) { sink.OnReferenceScenarioChanged(); });
}

void XkNamedObject::Sinks::FireOnSourceDestroyed()
{
    while (!m_Set.empty())
        (*m_Set.begin())->OnSourceDestroyed();
}

// -- Queries and visits ----------------------------------------------------------------

unsigned int XkNamedObject::Sinks::VisualizationCount() const
{
    unsigned int count = 0;
    for (const XkNamedObjectSink* sink : m_Set)
        count += sink->VisualizationCount();
    return count;
}

bool XkNamedObject::Sinks::UsesSourceAsFlow() const
{
    for (const XkNamedObjectSink* sink : m_Set) {
        if (sink->UsesSourceAsFlow())
            return true;
    }
    return false;
}

void XkNamedObject::Sinks::GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>& outflowFrom) const
{
    inflowTo.clear();
    outflowFrom.clear();
    CallThenAdvance([&](XkNamedObjectSink& sink) { sink.GetLevels(inflowTo, outflowFrom); });
}

void XkNamedObject::Sinks::GetFlowUsage(unsigned int& inflows, unsigned int& outflows) const
{
    inflows = 0;
    outflows = 0;
    CallThenAdvance([&](XkNamedObjectSink& sink) { sink.GetFlowUsage(inflows, outflows); });
}

bool XkNamedObject::Sinks::HasSpecialOutflow(const XkNamedVariable& level) const
{
    for (const XkNamedObjectSink* sink : m_Set) {
        if (sink->HasSpecialOutflow(level))
            return true;
    }
    return false;
}

bool XkNamedObject::Sinks::GetActualParameter(XkTokens& tokens, int number)
{
    bool searchOn = true;
    bool result = false;
    for (Position position = m_Set.begin(); position != m_Set.end() && searchOn;) {
        XkNamedObjectSink* sink = *position;
        ++position;
        result = sink->GetActualParameter(tokens, number, searchOn);
    }
    return result;
}

bool XkNamedObject::Sinks::Visit(XkNamedObjectSink::SymbolVisitor& visitor)
{
    for (XkNamedObjectSink* sink : m_Set) {
        if (sink->Visit(visitor))
            return true;
    }
    return false;
}

bool XkNamedObject::Sinks::VisitVisualizations(XkNamedObjectSink::SinkVisitor& visitor)
{
    for (XkNamedObjectSink* sink : m_Set) {
        if (sink->VisitIfVisualization(visitor))
            return true;
    }
    return false;
}

bool XkNamedObject::Sinks::VisitSinksAndSelf(XkNamedObjectSink::SinkVisitor& visitor)
{
    for (Position position = m_Set.begin(); position != m_Set.end();) {
        XkNamedObjectSink* sink = *position;
        ++position;
        if (visitor(*sink))
            return true;
    }
    return false;
}

void XkNamedObject::Sinks::NotifyCloneIfFunction()
{
    bool restart = true;
    while (restart) {
        restart = false;
        for (Position position = m_Set.begin(); position != m_Set.end();) {
            XkNamedObjectSink* sink = *position;
            ++position;
            if (sink->CloneIfFunction()) {
                // The listener changed the set: walk it again from the start.
                restart = true;
                break;
            }
        }
    }
}

void XkNamedObject::Sinks::MoveSinks(XkNamedObject& target)
{
    Set moving;
    moving.swap(m_Set);
    for (XkNamedObjectSink* sink : moving) {
        if (sink->OnSourceChanging(target)) {
            sink->m_pSource = &target;
            target.GetSinks().Insert(sink);
        } else {
            m_Set.insert(sink);
        }
    }
}
