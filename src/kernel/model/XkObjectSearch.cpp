// XkObjectSearch: the text search of objects (XkNamedObject::Find) and the
// searches by kind the model browser offers (XkNamedObject::Search).
#include "kernel/model/XkObjectSearch.h"

#include "foundation/XkTransaction.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSearchOptions.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkNameString.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QHash>
#include <typeinfo>

QString XkStripIgnoreInName(const QString& text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (QChar character : text) {
        if (!XkNameString::Ignore(character))
            stripped.append(character);
    }
    return stripped;
}

// -- Text search ---------------------------------------------------------------------

namespace {

// The value sources that make a variable an auxiliary rather than a constant.
constexpr quint32 ObjectSearchAuxiliaryBits = 0x1FFF;

bool ObjectSearchAdmitsKind(const XkSearchOptions& options, int kind)
{
    return kind >= 0 && kind < 32 && (options.kinds & (1u << kind)) != 0;
}

bool ObjectSearchStampsAdmit(const XkNamedObject& object, const XkSearchOptions& options)
{
    const quint32 created = object.CreationTime();
    const quint32 modified = object.ModificationTime();
    const quint32 reviewed = object.ReviewTime();
    if (created < options.createdAfter || created > options.createdBefore)
        return false;
    if (modified < options.modifiedAfter || modified > options.modifiedBefore)
        return false;
    if (reviewed < options.reviewedAfter || reviewed > options.reviewedBefore)
        return false;
    if (!XkSearchOptions::Admits(options.creators, object.CreatorIndex()))
        return false;
    // Whoever never modified or reviewed an object cannot exclude it.
    if (modified != 0 && !XkSearchOptions::Admits(options.modifiers, object.Modificator()))
        return false;
    if (reviewed != 0 && !XkSearchOptions::Admits(options.reviewers, object.Reviewer()))
        return false;
    return true;
}

bool ObjectSearchVariableAdmitted(const XkNamedObject& object, const XkSearchOptions& options)
{
    const auto* variable = dynamic_cast<const XkNamedVariable*>(&object);
    const bool stock = variable && variable->HasFlows();
    const bool flow = object.TestFlag(XkNamedObject::c_TreatAsFlow);
    if (stock || flow)
        return (!stock || options.stocks) && (!flow || options.flows);
    const bool auxiliary = variable && (variable->PropertyBits() & ObjectSearchAuxiliaryBits) != 0;
    return auxiliary ? options.auxiliaries : options.constants;
}

bool ObjectSearchNameMatches(const XkNamedObject& object, const XkSearchOptions& options, const QString& text)
{
    if (text.isEmpty() && !options.wholeNameOnly)
        return true;
    for (const XkLocaleInfo* language : options.languages) {
        for (const XkObjectNameAndForm& name : object.Names()) {
            if (name.Name().LanguagePtr() != language)
                continue;
            if (options.wholeNameOnly ? XkNameString::Eq(name.Text(), text)
                                      : XkStripIgnoreInName(name.Text()).contains(text, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

QSet<XkNamedObject*> XkNamedObject::Find(XkSearchOptions options, const QString& text) const
{
    QSet<XkNamedObject*> result;
    const XkModel* model = Model();
    if (!model)
        return result;
    const QString stripped = XkStripIgnoreInName(text);
    const XkSymbolTable& table = model->SymbolTable();
    const XkNamedObject* start = this;
    switch (options.scope) {
    case XkSearchOptions::ComponentScope:
        if (XkNamedObject* component = FarthestEnclosingComponentPtr())
            start = component;
        break;
    case XkSearchOptions::ModelScope:
        start = table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel);
        break;
    case XkSearchOptions::ScenariosScope:
        start = table.PredefinedSubmodel(XkSymbolTable::c_ScenariosSubmodel);
        break;
    case XkSearchOptions::AllScope:
        for (int id : { XkSymbolTable::c_ModelSubmodel, XkSymbolTable::c_ScenariosSubmodel }) {
            if (const XkNamedObject* root = table.PredefinedSubmodel(id))
                root->Find(result, options, stripped);
        }
        return result;
    default:
        break;
    }
    if (!start)
        return result;
    // Searching from inside a clone or a template looks inside it.
    if (start->IsClone())
        options.searchInsideClones = true;
    if (start->IsTemplate())
        options.searchInsideTemplates = true;
    start->Find(result, options, stripped);
    return result;
}

void XkNamedObject::Find(QSet<XkNamedObject*>& result, const XkSearchOptions& options, const QString& text) const
{
    const int kind = ObjectType();
    bool qualifies = (m_PredefinedId < 0 || options.includePredefined) && ObjectSearchAdmitsKind(options, kind)
        && ObjectSearchStampsAdmit(*this, options);
    bool descend = true;
    switch (kind) {
    case ReservedWordObject:
    case IndexObject:
    case ProbeObject:
    case UnknownObject:
    case TemporaryObject:
        return;
    case FunctionObject:
        qualifies = qualifies && IsScriptFunction();
        break;
    case ComponentObject: {
        const bool clone = IsClone();
        const bool isTemplate = IsTemplate();
        descend = options.searchInsideClones || !clone;
        if (!options.searchInsideTemplates && isTemplate)
            descend = false;
        qualifies = qualifies && (options.originals || !IsOriginal()) && (options.clones || !clone)
            && (options.templates || !isTemplate);
        break;
    }
    case VariableObject:
        qualifies = qualifies && ObjectSearchVariableAdmitted(*this, options);
        break;
    default:
        break;
    }
    if (qualifies && ObjectSearchNameMatches(*this, options, text))
        result.insert(const_cast<XkNamedObject*>(this));
    if (!descend)
        return;
    bool children = CanBecomeParent();
    if (!children && kind == TypeObject
        && (ObjectSearchAdmitsKind(options, ElementObject) || ObjectSearchAdmitsKind(options, TypeObject))) {
        const auto* type = dynamic_cast<const XkNamedType*>(this);
        children = type && type->TypeDefinition().IsPartOfBaseList();
    }
    if (!children || !Model())
        return;
    for (auto it = Model()->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        it.Child()->Find(result, options, text);
}

// -- Searches by kind -----------------------------------------------------------------

namespace {

constexpr quint32 ObjectSearchBit(int kind)
{
    return 1u << kind;
}
constexpr quint32 ObjectSearchUnit = ObjectSearchBit(XkNamedObject::UnitObject);
constexpr quint32 ObjectSearchElement = ObjectSearchBit(XkNamedObject::ElementObject);
constexpr quint32 ObjectSearchComponent = ObjectSearchBit(XkNamedObject::ComponentObject);
constexpr quint32 ObjectSearchVariable = ObjectSearchBit(XkNamedObject::VariableObject);
constexpr quint32 ObjectSearchType = ObjectSearchBit(XkNamedObject::TypeObject);
constexpr quint32 ObjectSearchValueKinds
    = ObjectSearchUnit | ObjectSearchComponent | ObjectSearchVariable | ObjectSearchType;

// The exception with which ReachVariableOptions ends a traversal.
constexpr int ObjectSearchVariableReached = 0;

// Calls the function with every listener of the object that is a definition
// term itself (a kind derived from one does not count).
template <class Fun> void ObjectSearchForEachTerm(const XkNamedObject& object, Fun fun)
{
    auto& sinks = const_cast<XkNamedObject&>(object).GetSinks();
    for (auto it = sinks.Begin(); it != sinks.End(); ++it) {
        auto& sink = **it;
        if (typeid(sink) == typeid(XkTokens::RTokens::Term))
            fun(static_cast<XkTokens::RTokens::Term&>(sink));
    }
}

// The objects each definition names, found from the terms the named objects
// listen with. One index serves a whole search; the outermost guard makes
// it, inner ones reuse it.
class ObjectSearchSourceIndex
{
public:
    explicit ObjectSearchSourceIndex(const XkSymbolTable& table)
    {
        if (s_pCurrent)
            return;
        s_pCurrent = this;
        m_Owner = true;
        for (int kind = 0; kind < XkNamedObject::c_KindCount; ++kind) {
            for (XkNamedObject* object = table.FirstOfKind(kind); object; object = object->NextOfKind()) {
                ObjectSearchForEachTerm(*object, [&](XkTokens::RTokens::Term& term) {
                    if (XkNamedObject* owner = term.Owner())
                        m_Sources[owner].append(object);
                });
            }
        }
    }
    ~ObjectSearchSourceIndex()
    {
        if (m_Owner)
            s_pCurrent = nullptr;
    }
    ObjectSearchSourceIndex(const ObjectSearchSourceIndex&) = delete;
    ObjectSearchSourceIndex& operator=(const ObjectSearchSourceIndex&) = delete;

    static QList<XkNamedObject*> SourcesOf(const XkNamedObject& owner)
    {
        return s_pCurrent ? s_pCurrent->m_Sources.value(&owner) : QList<XkNamedObject*>();
    }

private:
    static inline thread_local ObjectSearchSourceIndex* s_pCurrent = nullptr;
    QHash<const XkNamedObject*, QList<XkNamedObject*>> m_Sources;
    bool m_Owner = false;
};

// Clears the visit marks of a traversal on every way out.
class ObjectSearchVisitGuard
{
public:
    ObjectSearchVisitGuard() = default;
    ~ObjectSearchVisitGuard() { XkNamedObject::UnwindVisits(); }
    ObjectSearchVisitGuard(const ObjectSearchVisitGuard&) = delete;
    ObjectSearchVisitGuard& operator=(const ObjectSearchVisitGuard&) = delete;
};

// The objects visited so far: the chain of marked objects.
QSet<XkNamedObject*> ObjectSearchVisited(const XkSymbolTable& table, quint32 kinds)
{
    QSet<XkNamedObject*> visited;
    for (int kind = 0; kind < XkNamedObject::c_KindCount; ++kind) {
        if (!(kinds & ObjectSearchBit(kind)))
            continue;
        for (XkNamedObject* object = table.FirstOfKind(kind); object; object = object->NextOfKind()) {
            if (object->VisitState() != 0)
                visited.insert(object);
        }
    }
    return visited;
}

// Whether a traversal with the options reaches a variable.
template <class Visit> bool ObjectSearchReachesVariable(Visit visit)
{
    ObjectSearchVisitGuard guard;
    try {
        visit();
    } catch (int reached) {
        if (reached != ObjectSearchVariableReached)
            throw;
        return true;
    }
    return false;
}

template <class Fun> void ObjectSearchForEachChild(const XkNamedObject& parent, Fun fun)
{
    const XkModel* model = parent.Model();
    if (!model)
        return;
    for (auto it = model->SymbolTable().ChildIndex().Begin(&parent); !it.AtEnd(); ++it)
        fun(*it.Child());
}

const XkNamedObject* ObjectSearchRoot(const XkNamedObject& object)
{
    const XkModel* model = object.Model();
    return model ? model->SymbolTable().PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel) : nullptr;
}

bool ObjectSearchChildMatches(const XkNamedObject& child, XkNamedObject::SearchType kind)
{
    const quint32 now = XkTransaction::c_CreatedTimeT;
    // Stamps are unsigned: a window reaching past 2106 wraps, as stored.
    auto within = [now](quint32 stamp, quint32 window) { return quint32(stamp + window) > now; };
    switch (kind) {
    case XkNamedObject::CreatedLastHourSearch:
        return within(child.CreationTime(), 3600);
    case XkNamedObject::CreatedLastDaySearch:
        return within(child.CreationTime(), 86400);
    case XkNamedObject::CreatedLastWeekSearch:
        return within(child.CreationTime(), 604800);
    case XkNamedObject::ModifiedLastHourSearch:
        return within(child.ModificationTime(), 3600);
    case XkNamedObject::ModifiedLastDaySearch:
        return within(child.ModificationTime(), 86400);
    case XkNamedObject::ModifiedLastWeekSearch:
        return within(child.ModificationTime(), 604800);
    case XkNamedObject::ApprovedSearch:
        return child.CanReview() && child.ReviewStatus() == Approved;
    case XkNamedObject::ApprovedWithNoteSearch:
        return child.CanReview() && child.ReviewStatus() == ApprovedWithNote;
    case XkNamedObject::NotApprovedSearch:
        return child.CanReview() && child.ReviewStatus() == NotApproved;
    case XkNamedObject::NotReviewedSearch:
        return child.CanReview() && child.ReviewStatus() == NotReviewed;
    case XkNamedObject::NeedingReviewSearch:
        return child.CanReview() && child.ReviewIsExpired();
    case XkNamedObject::InputRoleSearch:
        return child.RoleInScenario() == InputRoleInScenario;
    case XkNamedObject::OutputRoleSearch:
        return child.RoleInScenario() == OutputRoleInScenario;
    default:
        return false;
    }
}

} // namespace

void XkNamedObject::ReachVariableOptions::Visit(const XkNamedObject& object) const
{
    if (object.ObjectType() == VariableObject)
        throw int(ObjectSearchVariableReached);
}

void XkNamedObject::VisitReachableObjects(const ReachOptions& options) const
{
    if (!(options.visitedKinds & ObjectSearchBit(ObjectType())) || VisitState() != 0)
        return;
    options.Visit(*this);
    BeginVisit();
    EndVisit();
    if (options.sourceKinds & ObjectSearchBit(ObjectType()))
        VisitTermSources(options);
    if (options.sinkKinds & ObjectSearchBit(ObjectType()))
        VisitTermSinks(options);
}

void XkNamedObject::VisitTermSinks(const ReachOptions& options) const
{
    // Collected first: visiting may not change the listeners, but a walk of
    // an unordered set must not outlive a later insertion either.
    QList<XkNamedObject*> owners;
    ObjectSearchForEachTerm(*this, [&](XkTokens::RTokens::Term& term) {
        if (XkNamedObject* owner = term.Owner())
            owners.append(owner);
    });
    for (XkNamedObject* owner : owners)
        owner->VisitReachableObjects(options);
}

void XkNamedObject::VisitTermSources(const ReachOptions& options) const
{
    const XkModel* model = Model();
    if (!model)
        return;
    ObjectSearchSourceIndex index(model->SymbolTable());
    for (XkNamedObject* source : ObjectSearchSourceIndex::SourcesOf(*this))
        source->VisitReachableObjects(options);
}

QSet<XkNamedObject*> XkNamedObject::DirectSinks() const
{
    const quint32 kind = ObjectSearchBit(ObjectType());
    if (!(kind & (ObjectSearchValueKinds | ObjectSearchElement)) || !Model())
        return {};
    ObjectSearchVisitGuard guard;
    VisitTermSinks(ReachOptions(ObjectSearchValueKinds, 0, 0));
    return ObjectSearchVisited(Model()->SymbolTable(), ObjectSearchValueKinds);
}

QSet<XkNamedObject*> XkNamedObject::DirectSources() const
{
    if (!(ObjectSearchBit(ObjectType()) & ObjectSearchValueKinds) || !Model())
        return {};
    const quint32 visited = ObjectSearchValueKinds | ObjectSearchElement;
    ObjectSearchSourceIndex index(Model()->SymbolTable());
    ObjectSearchVisitGuard guard;
    VisitTermSources(ReachOptions(visited, 0, 0));
    return ObjectSearchVisited(Model()->SymbolTable(), visited);
}

namespace {

// The traversal that decides which objects are connected with one of the
// kind.
bool ObjectSearchConnectedOptions(int kind, quint32& visited, quint32& sources, quint32& sinks)
{
    switch (kind) {
    case XkNamedObject::UnitObject:
        visited = sources = sinks = ObjectSearchUnit;
        return true;
    case XkNamedObject::ComponentObject:
        visited = sources = sinks = ObjectSearchComponent;
        return true;
    case XkNamedObject::VariableObject:
        visited = sources = ObjectSearchValueKinds;
        sinks = ObjectSearchComponent | ObjectSearchVariable;
        return true;
    case XkNamedObject::TypeObject:
        visited = sources = ObjectSearchUnit | ObjectSearchType;
        sinks = ObjectSearchType;
        return true;
    default:
        return false;
    }
}

QSet<XkNamedObject*> ObjectSearchConnection(const XkNamedObject& object, bool connected)
{
    quint32 visited = 0;
    quint32 sources = 0;
    quint32 sinks = 0;
    const XkModel* model = object.Model();
    if (!model || !ObjectSearchConnectedOptions(object.ObjectType(), visited, sources, sinks))
        return {};
    const XkSymbolTable& table = model->SymbolTable();
    ObjectSearchSourceIndex index(table);
    ObjectSearchVisitGuard guard;
    object.VisitReachableObjects(XkNamedObject::ReachOptions(visited, sources, sinks));
    QSet<XkNamedObject*> result;
    const bool predefinedToo = object.PredefinedId() >= 0;
    for (int kind = 0; kind < XkNamedObject::c_KindCount; ++kind) {
        if (!(visited & ObjectSearchBit(kind)))
            continue;
        for (XkNamedObject* other = table.FirstOfKind(kind); other; other = other->NextOfKind()) {
            const bool marked = other->VisitState() != 0;
            if (connected ? marked : (!marked && (predefinedToo || other->PredefinedId() < 0)))
                result.insert(other);
        }
    }
    return result;
}

} // namespace

QSet<XkNamedObject*> XkNamedObject::ConnectedObjects() const
{
    return ObjectSearchConnection(*this, true);
}

QSet<XkNamedObject*> XkNamedObject::UnconnectedObjects() const
{
    return ObjectSearchConnection(*this, false);
}

QSet<XkNamedObject*> XkNamedObject::UnusedDescendants() const
{
    QSet<XkNamedObject*> result;
    UnusedDescendants(result);
    return result;
}

void XkNamedObject::UnusedDescendants(QSet<XkNamedObject*>& result) const
{
    if (DefinitionPtr()) {
        constexpr quint32 kinds = ObjectSearchValueKinds | ObjectSearchElement;
        const ReachVariableOptions options(kinds, 0, kinds);
        if (!ObjectSearchReachesVariable([&] { VisitTermSinks(options); }))
            result.insert(const_cast<XkNamedObject*>(this));
    }
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) { child.UnusedDescendants(result); });
}

QSet<XkNamedObject*> XkNamedObject::IndependentDescendants() const
{
    QSet<XkNamedObject*> result;
    if (Model()) {
        ObjectSearchSourceIndex index(Model()->SymbolTable());
        IndependentDescendants(result);
    }
    return result;
}

void XkNamedObject::IndependentDescendants(QSet<XkNamedObject*>& result) const
{
    if (ObjectType() == VariableObject) {
        const ReachVariableOptions options(ObjectSearchVariable, ObjectSearchVariable, 0);
        if (!ObjectSearchReachesVariable([&] { VisitTermSources(options); }))
            result.insert(const_cast<XkNamedObject*>(this));
    }
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) { child.IndependentDescendants(result); });
}

QSet<XkNamedObject*> XkNamedObject::UnvisualizedLabels() const
{
    QSet<XkNamedObject*> result;
    UnvisualizedLabels(result);
    return result;
}

void XkNamedObject::UnvisualizedLabels(QSet<XkNamedObject*>& result) const
{
    if (ObjectType() == LabelObject && m_Sinks.VisualizationCount() == 0)
        result.insert(const_cast<XkNamedObject*>(this));
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) { child.UnvisualizedLabels(result); });
}

QSet<XkNamedObject*> XkNamedObject::HiddenObjects() const
{
    // The document hides no objects on its diagrams.
    return {};
}

QSet<XkNamedObject*> XkNamedObject::NameBrothers() const
{
    return Model() ? Model()->SymbolTable().NameBrothers(*this) : QSet<XkNamedObject*>();
}

QSet<XkNamedObject*> XkSymbolTable::NameBrothers(const XkNamedObject& object) const
{
    QSet<XkNamedObject*> brothers;
    for (const XkObjectNameAndForm& name : object.Names()) {
        for (auto it = m_Objects.Find(name.Text()); it != m_Objects.end() && XkNameString::Eq(it->first, name.Text());
             ++it)
            brothers.insert(it->second.object);
    }
    if (brothers.size() <= 1)
        brothers.clear();
    return brothers;
}

void XkNamedObject::SearchChildren(SearchType kind, QSet<XkNamedObject*>& result) const
{
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) {
        if (ObjectSearchChildMatches(child, kind))
            result.insert(const_cast<XkNamedObject*>(&child));
        child.SearchChildren(kind, result);
    });
}

void XkNamedObject::MissingChildren(const XkNamedObject& other, QSet<XkNamedObject*>& result) const
{
    const XkModel* model = Model();
    if (!model)
        return;
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) {
        XkNamedObject* found = model->SymbolTable().FindChild(&other, child.Names());
        if (!found)
            result.insert(const_cast<XkNamedObject*>(&child));
        else if (child.ObjectType() != ComponentObject)
            child.MissingChildren(*found, result);
    });
}

void XkNamedObject::ModifiedChildren(QSet<XkNamedObject*>& result) const
{
    ObjectSearchForEachChild(*this, [&](const XkNamedObject& child) {
        if (child.Mutated())
            result.insert(const_cast<XkNamedObject*>(&child));
        if (child.ObjectType() != ComponentObject)
            child.ModifiedChildren(result);
    });
}

QString XkNamedObject::SearchTypeName(SearchType kind)
{
    static const char* const names[c_SearchTypeCount] = {
        QT_TRANSLATE_NOOP("QObject", "Removed from clone"),
        QT_TRANSLATE_NOOP("QObject", "Extra in clone"),
        QT_TRANSLATE_NOOP("QObject", "Mutated in clone"),
        QT_TRANSLATE_NOOP("QObject", "Original object"),
        QT_TRANSLATE_NOOP("QObject", "Clones"),
        QT_TRANSLATE_NOOP("QObject", "Sinks"),
        QT_TRANSLATE_NOOP("QObject", "Sources"),
        QT_TRANSLATE_NOOP("QObject", "Connected objects"),
        QT_TRANSLATE_NOOP("QObject", "Unconnected objects"),
        QT_TRANSLATE_NOOP("QObject", "Unused objects"),
        QT_TRANSLATE_NOOP("QObject", "Independent objects"),
        QT_TRANSLATE_NOOP("QObject", "Hidden objects"),
        QT_TRANSLATE_NOOP("QObject", "Unhealthy objects"),
        QT_TRANSLATE_NOOP("QObject", "Name brothers"),
        QT_TRANSLATE_NOOP("QObject", "Locate this object"),
        QT_TRANSLATE_NOOP("QObject", "Objects with design note"),
        QT_TRANSLATE_NOOP("QObject", "Scenario orphans"),
        QT_TRANSLATE_NOOP("QObject", "Children created the last hour"),
        QT_TRANSLATE_NOOP("QObject", "Children created the last day"),
        QT_TRANSLATE_NOOP("QObject", "Children created the last week"),
        QT_TRANSLATE_NOOP("QObject", "Children modified the last hour"),
        QT_TRANSLATE_NOOP("QObject", "Children modified the last day"),
        QT_TRANSLATE_NOOP("QObject", "Children modified the last week"),
        QT_TRANSLATE_NOOP("QObject", "Children approved"),
        QT_TRANSLATE_NOOP("QObject", "Children approved with note"),
        QT_TRANSLATE_NOOP("QObject", "Children not approved"),
        QT_TRANSLATE_NOOP("QObject", "Children not reviewed"),
        QT_TRANSLATE_NOOP("QObject", "Children needing new review"),
        QT_TRANSLATE_NOOP("QObject", "Objects with input role"),
        QT_TRANSLATE_NOOP("QObject", "Objects with output role"),
        QT_TRANSLATE_NOOP("QObject", "Unvisualized labels"),
    };
    if (kind < 0 || kind >= c_SearchTypeCount)
        return QStringLiteral("?");
    return QCoreApplication::translate("QObject", names[kind], "search option");
}

QSet<XkNamedObject*> XkNamedObject::Search(SearchType kind) const
{
    const XkModel* model = Model();
    if (!model)
        return {};
    const XkSymbolTable& table = model->SymbolTable();
    auto* self = const_cast<XkNamedObject*>(this);
    // The component of the clone questions: this one, or the one around it.
    auto clone
        = [&]() -> const XkNamedObject* { return ObjectType() == ComponentObject ? this : EnclosingComponentPtr(); };
    auto enclosing = [&]() -> const XkNamedComponent* {
        return TestFlag(c_ComponentChild) ? dynamic_cast<const XkNamedComponent*>(EnclosingComponentPtr()) : nullptr;
    };
    QSet<XkNamedObject*> result;
    switch (kind) {
    case RemovedFromCloneSearch:
        if (const XkNamedObject* component = clone()) {
            if (const XkNamedObject* source = component->ComponentSourcePtr())
                source->MissingChildren(*component, result);
        }
        break;
    case ExtraInCloneSearch:
        if (const XkNamedObject* component = clone()) {
            if (const XkNamedObject* source = component->ComponentSourcePtr())
                component->MissingChildren(*source, result);
        }
        break;
    case MutatedInCloneSearch:
        if (const XkNamedObject* component = clone())
            component->ModifiedChildren(result);
        break;
    case OriginalObjectSearch:
        if (const XkNamedComponent* component = enclosing())
            result = component->OriginalObject(*this);
        break;
    case ClonesSearch:
        if (const XkNamedComponent* component = enclosing())
            result = component->Clones(*this);
        break;
    case SinksSearch:
        return DirectSinks();
    case SourcesSearch:
        return DirectSources();
    case ConnectedSearch:
        return ConnectedObjects();
    case UnconnectedSearch:
        return UnconnectedObjects();
    case UnusedSearch:
        if (const XkNamedObject* root = ObjectSearchRoot(*this))
            root->UnusedDescendants(result);
        break;
    case IndependentSearch:
        if (const XkNamedObject* root = ObjectSearchRoot(*this))
            result = root->IndependentDescendants();
        break;
    case HiddenObjectsSearch:
        return HiddenObjects();
    case UnhealthySearch:
        for (const XkNamedObject* object : model->ErrorInfo().DirectErrorObjects())
            result.insert(const_cast<XkNamedObject*>(object));
        break;
    case NameBrothersSearch:
        return NameBrothers();
    case LocateSearch:
        result.insert(self);
        break;
    case DesignNoteSearch:
        return table.Services().DesignNoteObjects();
    case ScenarioOrphansSearch:
        return table.Services().ScenarioOrphans();
    case CreatedLastHourSearch:
    case CreatedLastDaySearch:
    case CreatedLastWeekSearch:
    case ModifiedLastHourSearch:
    case ModifiedLastDaySearch:
    case ModifiedLastWeekSearch:
    case ApprovedSearch:
    case ApprovedWithNoteSearch:
    case NotApprovedSearch:
    case NotReviewedSearch:
    case NeedingReviewSearch:
        SearchChildren(kind, result);
        break;
    case InputRoleSearch:
    case OutputRoleSearch:
        if (const XkNamedObject* root = ObjectSearchRoot(*this))
            root->SearchChildren(kind, result);
        break;
    case UnvisualizedLabelsSearch:
        if (const XkNamedObject* root = ObjectSearchRoot(*this))
            root->UnvisualizedLabels(result);
        break;
    default:
        break;
    }
    return result;
}

bool XkNamedObject::SearchTypeSupported(SearchType kind) const
{
    const XkModel* model = Model();
    if (!model)
        return false;
    const XkSymbolTable& table = model->SymbolTable();
    if (kind == ScenarioOrphansSearch)
        return !table.Services().ScenarioOrphans().isEmpty();
    // Nothing is asked about stored runs.
    if (TestFlag(c_ScenarioObject) || IsScenarioRoot()
        || this == table.PredefinedSubmodel(XkSymbolTable::c_ScenariosSubmodel))
        return false;
    const bool component = ObjectType() == ComponentObject;
    switch (kind) {
    case RemovedFromCloneSearch:
    case ExtraInCloneSearch:
        if (!component || !IsClone() || !TestFlag(c_Mutable))
            return false;
        break;
    case MutatedInCloneSearch:
        if (!component || !IsClone())
            return false;
        break;
    case OriginalObjectSearch: {
        const XkNamedObject* enclosing = TestFlag(c_ComponentChild) ? EnclosingComponentPtr() : nullptr;
        if (!enclosing || !enclosing->IsClone())
            return false;
        break;
    }
    case ClonesSearch:
        if (!TestFlag(c_ComponentChild))
            return false;
        break;
    case SourcesSearch:
        if (!HasDefinitionText())
            return false;
        break;
    case UnusedSearch:
    case IndependentSearch:
    case UnvisualizedLabelsSearch:
        if (this != ObjectSearchRoot(*this))
            return false;
        break;
    case HiddenObjectsSearch:
        if (ObjectType() != DiagramObject)
            return false;
        break;
    case UnhealthySearch:
        return model->ErrorInfo().HasDirectError();
    case LocateSearch:
        return true;
    case DesignNoteSearch:
        return !table.Services().DesignNoteObjects().isEmpty();
    default:
        break;
    }
    return !Search(kind).isEmpty();
}
