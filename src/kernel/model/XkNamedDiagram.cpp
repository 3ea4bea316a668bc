// XkNamedDiagram: construction, the predefined diagrams, cloning, and the
// bookkeeping of role access - undoable changes, their propagation to clones
// and instances, and remapping when the role list or a role selection
// changes.
#include "kernel/model/XkNamedDiagram.h"

#include "foundation/XkTransaction.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkRoleRange.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

#include <QCoreApplication>

namespace {
constexpr int c_DiagramAsymmetricGame = 2;
constexpr quint32 c_DiagramCloneFlags = 0x3c0;
// The predefined list type "role list": the roles of a networked game.
constexpr int c_DiagramRoleListType = 12;

bool DiagramHasBit(XkRoleSet set, int position)
{
    return position >= 0 && position < 64 && (set & (XkRoleSet(1) << position)) != 0;
}

XkRoleSet DiagramWithBit(XkRoleSet set, int position, bool on)
{
    if (position < 0 || position >= 64)
        return set;
    const XkRoleSet bit = XkRoleSet(1) << position;
    return on ? (set | bit) : (set & ~bit);
}

// Every role of a list of count roles (all 64 bits for 64 and more).
XkRoleSet DiagramFullMask(int count)
{
    if (count <= 0)
        return 0;
    return count >= 64 ? ~XkRoleSet(0) : (XkRoleSet(1) << count) - 1;
}

// The ordinal of a role object, -1 when it has none.
int DiagramOrdinal(const XkNamedObject* role)
{
    if (!role || !role->HasOrdinal())
        return -1;
    const XkEnumeration ordinal = role->Ordinal();
    return ordinal.IsSpecial() ? -1 : int(ordinal);
}

// Runs the command in the manager's current transaction, directly when
// none is open.
void DiagramExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// Nesting of SetRoleAccess: only the outermost call opens a notification
// round.
thread_local int g_DiagramRoleAccessDepth = 0;
} // namespace

// -- The definition --------------------------------------------------------------------------

XkDiagramDefinition::XkDiagramDefinition(XkNamedDiagram& owner)
    : XkDefinition(owner)
{ }

XkNamedDiagram& XkDiagramDefinition::Diagram() const
{
    return static_cast<XkNamedDiagram&>(Owner());
}

void XkDiagramDefinition::SetRoleAccess(XkRoleSet access)
{
    if (access == m_RoleAccess)
        return;
    XkNamedDiagram& diagram = Diagram();
    XkModel& model = *diagram.Model();
    DiagramExecute(model.UndoManager(), new SetRoleAccesssCommand(diagram, access));
    if (model.Seams().Game->GameType() != c_DiagramAsymmetricGame)
        return;
    if (g_DiagramRoleAccessDepth == 0)
        ++XkNamedObject::c_CloneNotificationSeq;
    struct Depth
    {
        Depth() { ++g_DiagramRoleAccessDepth; }
        ~Depth() { --g_DiagramRoleAccessDepth; }
    } depth;
    diagram.SynchronizeInstanceDefinitions(XkSetRoleAccessFun(*this, access));
}

void XkDiagramDefinition::SetRoleAccesssCommand::Do(XkUndoManager& manager)
{
    XkDiagramDefinition& definition = m_Diagram.DiagramDefinition();
    manager.Add(XkPtr<XkUndoUnit>(new SetRoleAccesssCommand(m_Diagram, definition.RoleAccess())));
    definition.RawSetRoleAccess(m_Access);
    m_Diagram.Model()->SetChangeFlag(XkModel::RolesChanged);
}

void XkDiagramDefinition::OnRoleListReordered(const QVector<int>& oldIndexOf)
{
    if (m_RoleAccess == 0)
        return;
    XkRoleSet access = 0;
    for (int i = 0; i < oldIndexOf.size() && i < 64; ++i) {
        if (oldIndexOf[i] >= 0 && DiagramHasBit(m_RoleAccess, oldIndexOf[i]))
            access |= XkRoleSet(1) << i;
    }
    SetRoleAccess(access);

    XkNamedDiagram& diagram = Diagram();
    const XkNamedObject* original = diagram.GetOriginalPtr(true);
    if (!original || original->ObjectType() != XkNamedObject::DiagramObject)
        return;
    const XkRoleSet home = diagram.Model()->Seams().Game->HomeDiagramRoles(*original);
    if (home == 0)
        return;
    XkRoleSet roles = 0;
    for (int i = 0; i < oldIndexOf.size() && i < 64; ++i) {
        if (oldIndexOf[i] >= 0 && !DiagramHasBit(home, i) && DiagramHasBit(home, oldIndexOf[i]))
            roles |= XkRoleSet(1) << i;
    }
    if (roles != 0)
        diagram.SetHomeDiagramForRoles(roles);
}

void XkDiagramDefinition::UpdateRoles(const XkNamedObject& roleSelection, const XkRoleRange& oldRange)
{
    XkNamedDiagram& diagram = Diagram();
    int first = oldRange.First();
    int count = oldRange.Count();
    XkRoleSet access = m_RoleAccess;
    if (count == 0) {
        const XkNamedObject* original = diagram.GetOriginalPtr(true);
        if (original && original->ObjectType() == XkNamedObject::DiagramObject) {
            const XkRoleRange range(original->EnclosingRoleSelection());
            first = range.First();
            count = range.Count();
            access = static_cast<const XkNamedDiagram*>(original)->RoleAccess();
        }
    }
    if (access == 0)
        return;

    const XkRoleRange now(roleSelection);
    if (count == 1 && now.Count() == 1) {
        if (first != now.First()) {
            const bool had = DiagramHasBit(access, first);
            access = DiagramWithBit(access, now.First(), had);
            if (had)
                access = DiagramWithBit(access, first, false);
            SetRoleAccess(access);
        }
        return;
    }

    XkModel& model = *diagram.Model();
    const XkNamedObject* roleList = model.SymbolTable().PredefinedType(c_DiagramRoleListType);
    const XkType* list = roleList ? roleList->ListTypePtr() : nullptr;
    if (!list)
        return;
    const int n = list->Cardinality();
    const XkRoleSet full = DiagramFullMask(n);
    if ((access & full) == full) {
        if ((m_RoleAccess & full) != full)
            SetRoleAccess(access);
        return;
    }
    QVector<int> map(n);
    for (int i = 0; i < n; ++i)
        map[i] = i;
    XkRoleSet selected = 0;
    XkNamedObject& selection = const_cast<XkNamedObject&>(roleSelection);
    for (int i = first; i < first + count && i < n; ++i) {
        const XkNamedObject* role = list->ElementPtrAt(i);
        map[i] = -1;
        XkNamedObject* child = role ? model.SymbolTable().FindChild(&selection, role->Names()) : nullptr;
        const int j = DiagramOrdinal(child);
        if (j >= 0 && j < n) {
            map[j] = i;
            selected = DiagramWithBit(selected, j, true);
        }
    }
    if (m_RoleAccess == 0) {
        if (selected != 0)
            SetRoleAccess(selected);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (map[i] != i) {
            OnRoleListReordered(map);
            return;
        }
    }
}

// -- Propagation -----------------------------------------------------------------------------

void XkSetRoleAccessFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& target = instanceDefinition.Owner();
    if (target.TestAndSetNotified() || target.ObjectType() != XkNamedObject::DiagramObject)
        return;
    XkNamedDiagram& diagram = target.CastToDiagram();
    const XkNamedObject* targetSelection = diagram.EnclosingRoleSelection();
    const XkNamedObject* sourceSelection = Changed().Owner().EnclosingRoleSelection();
    XkRoleSet access = diagram.RoleAccess();
    if (!targetSelection || !sourceSelection) {
        // A model without a role list: nothing to translate.
        access = m_Access;
    } else if (const XkType* subrange = targetSelection->ListSubrangeTypePtr()) {
        XkNamedObject& source = const_cast<XkNamedObject&>(*sourceSelection);
        for (int i = 0; i < subrange->Cardinality(); ++i) {
            const XkNamedObject* element = subrange->ElementPtrAt(i);
            const int ordinal = DiagramOrdinal(element);
            if (ordinal < 0)
                continue;
            // The element's path below the target's selection, found again
            // below the source's.
            QList<const XkNamedObject*> path;
            for (const XkNamedObject* step = element; step && step != targetSelection; step = step->Parent())
                path.prepend(step);
            const int o = DiagramOrdinal(source.FindChild(path, true));
            if (o >= 0)
                access = DiagramWithBit(access, ordinal, DiagramHasBit(m_Access, o));
        }
    } else {
        // One role each: the bit moves to the target's role; the same role
        // on both sides leaves the target as it is.
        const int targetOrdinal = DiagramOrdinal(targetSelection);
        const int sourceOrdinal = DiagramOrdinal(sourceSelection);
        if (targetOrdinal >= 0 && sourceOrdinal >= 0 && targetOrdinal != sourceOrdinal)
            access = DiagramWithBit(access, targetOrdinal, DiagramHasBit(m_Access, sourceOrdinal));
    }
    diagram.DiagramDefinition().SetRoleAccess(access);
}

// -- The diagram -----------------------------------------------------------------------------

XkNamedDiagram::XkNamedDiagram(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_Definition(*this)
    , m_pParent(parent)
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    if (predefinedId >= 0 && predefinedId < XkSymbolTable::c_PredefinedDiagrams)
        model.SymbolTable().PredefinedDiagram(predefinedId) = this;
    WhenCreated();
}

XkNamedDiagram::~XkNamedDiagram()
{
    WhenDestroyed();
    XkModel* model = Model();
    const int id = PredefinedId();
    if (model && id >= 0 && id < XkSymbolTable::c_PredefinedDiagrams
        && model->SymbolTable().PredefinedDiagram(id) == this)
        model->SymbolTable().PredefinedDiagram(id) = nullptr;
}

void XkNamedDiagram::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo& english = *table.Locales().English();
    XkNamedObject* parents[XkSymbolTable::c_PredefinedDiagrams]
        = { table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel),
              table.PredefinedSubmodel(XkSymbolTable::c_GlobalsSubmodel) };
    for (int id = 0; id < XkSymbolTable::c_PredefinedDiagrams; ++id) {
        if (table.PredefinedDiagram(id))
            continue;
        auto* diagram = new XkNamedDiagram(model, parents[id], c_PredefinedFlags, id);
        diagram->SetName(XkObjectNameAndForm(english, QStringLiteral("diagram"), NameForm), SkipConflict);
    }
}

void XkNamedDiagram::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Diagrams] = &XkNamedDiagram::Register;
}

XkNamedObject* XkNamedDiagram::Clone(XkNamedObject& parent) const
{
    XkModel& model = *Model();
    auto* clone = new XkNamedDiagram(model, &parent, Flags() & c_DiagramCloneFlags, -1);
    model.RaiseInternalOperation();
    struct Lower
    {
        XkModel& model;
        ~Lower() { model.LowerInternalOperation(); }
    } lower { model };
    clone->SetNames(Names(), ReportConflict);
    clone->m_Definition.RawSetRoleAccess(RoleAccess());
    return clone;
}

QString XkNamedDiagram::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "diagram");
}

QString XkNamedDiagram::EquationTypeName() const
{
    static const QString word = QStringLiteral("diagram");
    return word;
}

void XkNamedDiagram::UpdateRoles(const XkNamedObject& roleSelection, const XkRoleRange& oldRange)
{
    m_Definition.UpdateRoles(roleSelection, oldRange);
}

bool XkNamedDiagram::Viewable() const
{
    return Model()->Seams().Game->Accessible(RoleAccess());
}

void XkNamedDiagram::SetHomeDiagramForRoles(XkRoleSet roles)
{
    XkModel& model = *Model();
    model.Seams().Game->SetHomeDiagramForRoles(model.UndoManager(), roles, *this);
}

XkRoleSet XkNamedDiagram::GetHomeDiagramForRoles() const
{
    return Model()->Seams().Game->HomeDiagramRoles(*this);
}
