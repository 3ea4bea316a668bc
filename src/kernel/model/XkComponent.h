// XkNamedComponent: a reusable group of model objects - an original, a
// template or a clone of another component - with a definition that names
// its source, and the role selection that restricts it to some roles of a
// networked game.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/types/XkType.h"

#include <QList>
#include <QSet>
#include <QVector>
#include <memory>

class XkRoleRange;

// Holds its children, its parent and its definition. The definition is
// empty for an original and names another component, the source, for a
// clone; prolog words in front mark templates, functions and mutability.
class XkNamedComponent : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedComponentTag = "XkNamedComponent";

    // Follows the role selection object of a component.
    class RoleSelection : public XkNamedObjectSink
    {
    public:
        RoleSelection(const XkNamedObject& selection, XkNamedComponent& component);
        ~RoleSelection() override;

        XkNamedComponent& Component() const { return *m_pComponent; }
        // The component falls back to its enclosing selection, unless it is
        // being deleted itself.
        void OnSourceDestroyed() override;
        // A selection does not follow a replacement of its object.
        bool OnSourceChanging(XkNamedObject&) override { return false; }
        void OnParentChanged(XkNamedObject*) override { }

    private:
        XkNamedComponent* m_pComponent;
    };

    class ComponentDefinition : public XkDefinition
    {
    public:
        // Marks of this kind in the definition's flag word. The resynchronise
        // mark is the base's MutableDropped.
        static constexpr quint32 c_Announced = 0x8000; // the listeners heard of the definition once
        static constexpr quint32 c_OriginalOrClone = 0x400000; // the text carries "original" or "clone"
        // The source is recorded without synchronising the children: set on
        // definitions made while loading or pasting.
        static constexpr quint32 c_NoSynchronization = 0x1000000;

        explicit ComponentDefinition(XkNamedComponent& owner);
        ~ComponentDefinition() override;

        XkNamedComponent& Component() const;

        void OnDestruction() override;
        // Resolves the source and checks the parameters of the component.
        void Refresh() override;
        void BecomeDirtyIfTokensDeep() override;
        void BecomeCleanIfTokensDeep() override;
        void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;
        void SetSerializedText(const QString& text) override;
        XkParserHints ParserHint() const override;
        void SetTokens(const XkTokens& tokens) override;
        const XkTokens& GetTokens() const override { return m_Tokens; }
        void GetTokensDeep(XkTokenlist& list) const override;
        bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
        bool HasSerializedTokens() const override;

        // Drops the words "original" and "clone" in front of the source's
        // name and places the descendants when the structure changed.
        virtual void CompileProlog();
        virtual bool IsClone() const { return m_pSource != nullptr; }
        virtual bool IsOriginal() const { return m_pSource == nullptr; }
        // False for an original whose text did not resolve to a source, and
        // for a component in two or more lists.
        bool Welldefined() const;

        XkNamedComponent* Source() const { return m_pSource; }
        // Makes the component a clone of source and brings its children in
        // step (unless loading or pasting asked for no synchronisation).
        void SetComponentSource(const XkNamedComponent& source);
        void ClearComponentSource();
        // Makes the component an instance of a component function
        // (XkComponentFunction.cpp).
        void SetComponentFunctionSource(const XkNamedComponent& function);
        // Stores the source alone: no synchronisation, no notification.
        void RawSetSource(XkNamedComponent* source) { m_pSource = source; }

        const XkNamedObject* RoleSelectionPtr() const;
        // No notification, no undo.
        void RawSetRoleSelection(const XkNamedObject* selection);

        // List membership.
        unsigned int ListMembershipCount() const { return m_ListMembershipCount; }
        void IncListMembershipCount() { ++m_ListMembershipCount; }
        void DecListMembershipCount();
        const XkType* ListType() const { return m_ListType.Get(); }
        void SetListType(const XkType& type) { m_ListType = XkConstPtr<XkType>(&type); }
        unsigned int LevelInList() const { return m_LevelInList; }
        void SetLevelInList(unsigned int level) { m_LevelInList = level; }
        XkEnumeration Ordinal() const { return m_Ordinal; }
        void SetOrdinal(XkEnumeration ordinal);
        const XkType* ElementTypePtr() const;

    private:
        // A compile error leaves the component without a source and is
        // recorded; false then.
        bool ResolveSource();
        // The signature checks; their findings are error records at the
        // whole definition.
        void CheckParameters();
        // The name of a parameter as the user types it inside the component.
        QString ParameterName(const XkNamedObject& parameter) const;

        XkTokens m_Tokens;
        XkNamedComponent* m_pSource = nullptr;
        std::unique_ptr<RoleSelection> m_pRoleSelection;
        unsigned int m_ListMembershipCount = 0;
        XkConstPtr<XkType> m_ListType;
        unsigned int m_LevelInList = 0;
        XkEnumeration m_Ordinal = XkEnumeration::Indefinite;
    };

    // Sets a component's role selection object; its inverse holds the old
    // one. Raises the model's role-changed mark. The command watches its
    // selection object: one that is destroyed meanwhile (and comes back as a
    // new object on undo, if at all) leaves the command without selection.
    class AdjustSetRoleSelectionCommand : public XkUndoUnit
    {
    public:
        AdjustSetRoleSelectionCommand(XkNamedComponent& component, const XkNamedObject* selection);
        ~AdjustSetRoleSelectionCommand() override;
        void Do(XkUndoManager& manager) override;

    private:
        class Hold;
        XkNamedComponent& m_Component;
        std::unique_ptr<Hold> m_pHold;
    };

    // Carry a changed role selection to the instances of a component: the
    // instance selects the role of the same name below its own enclosing
    // selection, or clears its selection.
    class SetRoleSelectionFun : public XkNamedObjectSink::NotifyDefinitionFun
    {
    public:
        using NotifyDefinitionFun::NotifyDefinitionFun;
        void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;
    };
    class ClearRoleSubtypeFun : public XkNamedObjectSink::NotifyDefinitionFun
    {
    public:
        using NotifyDefinitionFun::NotifyDefinitionFun;
        void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;
    };

    // Announces itself; flag 0x10000 makes a template.
    XkNamedComponent(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedComponent() override;

    static QString TypeNameComponent();

    ComponentDefinition& GetComponentDefinition() { return m_Definition; }
    const ComponentDefinition& GetComponentDefinition() const { return m_Definition; }

    // -- Role selection (XkRoleRange.cpp) ------------------------------------------
    void SetRoleSelection(const XkNamedObject& selection);
    void SetRoleSelection(const XkNamedObject* selection);
    // Selects the child with these names of the enclosing role selection
    // (a list type); clears the selection when there is none such.
    void SetRoleSelection(const XkObjectNameList& names);
    void ClearRoleSelection();
    const XkNamedObject* RoleSelectionPtr() const { return m_Definition.RoleSelectionPtr(); }
    void UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange) override;

    // -- Permissions and use ---------------------------------------------------------
    // Refused inside a non-mutable clone, a read-only import or a component
    // function, on this component or any enclosing one.
    bool CanModify() const;
    bool CanModifyChild(const XkNamedObject& child, bool valuesOnly) const;
    // A definition of an object not being deleted names the component.
    bool UsedInEquation() const;

    // -- Objects of clones ------------------------------------------------------------
    // Objects of the source with no counterpart of the same names in this
    // clone; empty for an original. Nested components are not looked into.
    QSet<XkNamedObject*> MissingObjects() const;
    // Objects of this clone with no counterpart in the source; empty for an
    // original.
    QSet<XkNamedObject*> ExtraObjects() const;
    // Objects of this clone whose definitions differ from their originals.
    QSet<XkNamedObject*> ModifiedObjects() const;
    // The object at object's path (below this component) below the source,
    // kinds matching; empty for an original or when there is none.
    QSet<XkNamedObject*> OriginalObject(const XkNamedObject& object) const;
    // The objects at object's path below every clone of this component.
    QSet<XkNamedObject*> Clones(const XkNamedObject& object) const;

    // -- Component functions (XkComponentFunction.cpp) --------------------------------
    // An instance of this function for the call in the definition that owns
    // call; positions are those of the call's brackets and separators.
    XkNamedComponent* CreateComponentFunction(XkTokens::RTokens& call, const QVector<int>& positions) const;
    void SetActualParameters(XkTokens::RTokens& call, const QVector<int>& positions);

    // -- XkNamedObject -------------------------------------------------------------
    int ObjectType() const override { return ComponentObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedComponentTag); }
    bool Explicit() const override { return true; }
    QString TypeName() const override { return TypeNameComponent(); }
    QString EquationTypeName() const override;
    QString NameTemplate() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return true; }
    bool DerivedCanSetParent(QString&) const override { return true; }
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override { return true; }
    bool RawCanDelete() const override { return true; }
    bool IsClone() const override { return m_Definition.IsClone(); }
    XkNamedObject* ComponentSourcePtr() const override { return m_Definition.Source(); }
    bool IsOriginal() const override { return m_Definition.IsOriginal(); }
    bool WelldefinedStructure() const override { return m_Definition.Welldefined(); }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool omitProlog) const override
    {
        return m_Definition.Text(language, format, numberTemplate, omitProlog);
    }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedComponent& CastToComponent() override { return *this; }

    int ListOrder() const override { return m_Definition.Ordinal(); }
    int LevelInList() const override { return int(m_Definition.LevelInList()); }
    bool HasOrdinal() const override { return m_Definition.ListMembershipCount() == 1 && m_Definition.ListType(); }
    XkEnumeration Ordinal() const override { return m_Definition.Ordinal(); }
    void SetLevelInList(unsigned int level) override { m_Definition.SetLevelInList(level); }
    void SetOrdinal(XkEnumeration ordinal) override { m_Definition.SetOrdinal(ordinal); }
    void SetListType(XkType& type) override { m_Definition.SetListType(type); }
    const XkType* ElementTypePtr() const override { return m_Definition.ElementTypePtr(); }
    const XkType* ListTypePtr() const override { return m_Definition.ListType(); }
    const XkType* ListSubrangeTypePtr() const override;
    using XkNamedObject::ListAncestorPtr;
    using XkNamedObject::ListDefinerPtr;
    const XkNamedObject* ListDefinerPtr() const override;
    const XkNamedObject* ListAncestorPtr() const override;
    void Attach() override { m_Definition.IncListMembershipCount(); }
    void Detach() override { m_Definition.DecListMembershipCount(); }
    int ListMembershipCount() const override { return int(m_Definition.ListMembershipCount()); }
    // A new component under parent with this one's lock and mutable flags,
    // parameter settings, names, definition text (parsed when the change
    // ends) and role selection; its children come from the synchronisation.
    XkNamedObject* Clone(XkNamedObject& parent) const override;
    // The scenario copy: mutable and component-child flags, parameter
    // settings, names and stamps; no definition.
    XkNamedObject* CloneForArchive(XkNamedObject& parent) const override;

protected:
    // The model part: the role selection of the definition.
    void StoreKindAttributes(XkOutputStorage& storage) const override;

private:
    XkNamedObject* m_pParent;
    ComponentDefinition m_Definition;
};
