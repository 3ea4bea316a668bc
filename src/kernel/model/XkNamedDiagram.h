// XkNamedDiagram: the model side of a diagram page - its names, parent,
// locks and the roles of a networked game that may see it. The page itself
// belongs to the user interface.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"

#include <QVector>

class XkNamedDiagram;
class XkRoleRange;

// Bit i stands for the role at position i of the model's role list (the
// predefined list type "role list"); 0 is the empty set.
using XkRoleSet = quint64;

// A diagram's definition has no text: it carries the role access only.
class XkDiagramDefinition : public XkDefinition
{
public:
    explicit XkDiagramDefinition(XkNamedDiagram& owner);

    XkNamedDiagram& Diagram() const;
    XkRoleSet RoleAccess() const { return m_RoleAccess; }
    // Without undo or propagation (loading, cloning).
    void RawSetRoleAccess(XkRoleSet access) { m_RoleAccess = access; }
    // Undoable; in an asymmetric game the change reaches the corresponding
    // diagrams of the enclosing component's clones and instances.
    void SetRoleAccess(XkRoleSet access);
    // The role list changed: entry i is the former position of the role
    // now at position i, -1 for a new role.
    void OnRoleListReordered(const QVector<int>& oldIndexOf);
    // The enclosing component's role selection changed from oldRange to the
    // roles of roleSelection.
    void UpdateRoles(const XkNamedObject& roleSelection, const XkRoleRange& oldRange);

    // A diagram never has definition text or tokens.
    void Refresh() override { }
    void SetUnparsedText(const QString&, const XkLocaleInfo&) override { }
    void SetSerializedText(const QString&) override { }
    void DerivedParse(XkParser&, XkTokens&) override { }
    void SetTokens(const XkTokens&) override { }
    void GetTokensDeep(XkTokenlist&) const override { }
    bool HasTokens() const override { return false; }
    bool HasSerializedTokens() const override { return false; }

    class SetRoleAccesssCommand : public XkCommand
    {
    public:
        SetRoleAccesssCommand(XkNamedDiagram& diagram, XkRoleSet access)
            : m_Diagram(diagram)
            , m_Access(access)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedDiagram& m_Diagram;
        XkRoleSet m_Access;
    };

private:
    XkRoleSet m_RoleAccess = 0;
};

class XkNamedDiagram : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedDiagramTag = "XkNamedDiagram";

    // A predefined diagram (id 0 or 1) takes its slot in the symbol table; a
    // user diagram has id -1. Announces itself.
    XkNamedDiagram(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedDiagram() override;

    // The two predefined diagrams "diagram", under "model" and "globals",
    // for the slots that are still empty.
    static void Register(XkModel& model);
    static void InstallRegistration();

    XkNamedObject* Clone(XkNamedObject& parent) const override;
    bool Explicit() const override { return false; }
    int ObjectType() const override { return DiagramObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedDiagramTag); }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return false; }
    bool RawCanDelete() const override { return PredefinedId() < 0; }
    bool WelldefinedStructure() const override { return true; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedDiagram& CastToDiagram() override { return *this; }
    void UpdateRoles(const XkNamedObject& roleSelection, const XkRoleRange& oldRange) override;
    bool DerivedCanSetParent(QString&) const override { return true; }

    XkDiagramDefinition& DiagramDefinition() { return m_Definition; }
    const XkDiagramDefinition& DiagramDefinition() const { return m_Definition; }
    XkRoleSet RoleAccess() const { return m_Definition.RoleAccess(); }
    // The game admits the current player to the diagram.
    bool Viewable() const;
    // Undoable, through the game's home diagrams.
    void SetHomeDiagramForRoles(XkRoleSet roles);
    XkRoleSet GetHomeDiagramForRoles() const;

protected:
    // The model part: the game roles that may view the diagram.
    void StoreKindElements(XkOutputStorage& storage) const override;

private:
    XkDiagramDefinition m_Definition;
    XkNamedObject* m_pParent;
};

// Carries a role-access change to the corresponding diagram of one clone or
// instance, translating the roles through the two role selections.
class XkSetRoleAccessFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkSetRoleAccessFun(XkDefinition& changed, XkRoleSet access)
        : NotifyDefinitionFun(changed)
        , m_Access(access)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    XkRoleSet m_Access;
};
