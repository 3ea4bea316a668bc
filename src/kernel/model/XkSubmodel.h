// XkNamedSubmodel: a named container of model objects - the roots "model"
// and "scenarios", the predefined groups below "globals", the user's groups,
// the roots of scenarios and elements of object-list types.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/types/XkType.h"

class XkModel;

class XkNamedSubmodel : public XkNamedObject
{
public:
    // Predefined submodel ids (the symbol table's slots).
    enum PredefinedSubmodel
    {
        ModelId = 0,
        GlobalsId = 1,
        ScenariosId = 2,
        NaturalConstantsId = 3,
        BritishVolumesId = 4,
        UsVolumesId = 5,
        TroyWeightsId = 6,
        UsSurveyLengthsId = 7,
    };
    static constexpr int c_PredefinedCount = 8;

    // A submodel has no text; its definition carries its membership of list
    // types and lets definitions that name it hear of changes.
    class SubmodelDefinition : public XkDefinition
    {
    public:
        explicit SubmodelDefinition(XkNamedSubmodel& owner);
        ~SubmodelDefinition() override;

        void OnDestruction() override;
        void Refresh() override { }
        void BecomeDirtyIfTokensDeep() override;
        void BecomeCleanIfTokensDeep() override;
        void GetTokensDeep(XkTokenlist&) const override { }
        bool HasTokens() const override { return false; }
        bool HasSerializedTokens() const override { return false; }

        unsigned int ListMembershipCount() const { return m_ListMembershipCount; }
        void IncListMembershipCount() { ++m_ListMembershipCount; }
        // The last membership going while the list's defining type is dirty
        // releases the dirty mark the membership carried.
        void DecListMembershipCount();
        const XkType* ListType() const { return m_ListType.Get(); }
        void SetListType(const XkType& type) { m_ListType = XkConstPtr<XkType>(&type); }
        unsigned int LevelInList() const { return m_LevelInList; }
        void SetLevelInList(unsigned int level) { m_LevelInList = level; }
        XkEnumeration Ordinal() const { return m_Ordinal; }
        // A new ordinal marks the structure changed and tells the listeners.
        void SetOrdinal(XkEnumeration ordinal);
        // The type of the submodel as an element: none unless it belongs to
        // exactly one list; the level's type inside a subrange.
        const XkType* ElementTypePtr() const;

    private:
        unsigned int m_ListMembershipCount = 0;
        XkConstPtr<XkType> m_ListType;
        unsigned int m_LevelInList = 0;
        XkEnumeration m_Ordinal = XkEnumeration::Indefinite;
    };

    // Runs over the listeners of a submodel whose ordinal changed: sums over
    // the list are consolidated again.
    class ConsolidateVisitor : public XkNamedObjectSink::SinkVisitor
    {
    public:
        bool operator()(XkNamedObjectSink& sink) override;
    };

    // Announced (WhenCreated) before the constructor returns. A predefined id
    // other than -1 fills that predefined slot. The root of a scenario
    // (c_ArchivedModelRoot) is never itself a scenario object.
    XkNamedSubmodel(XkModel& model, XkNamedObject* parent, unsigned int flags, int predefinedId);
    ~XkNamedSubmodel() override;

    // Creates the predefined submodels whose slots are empty, in creation
    // order, with their English names.
    static void Register(XkModel& model);
    // Makes every new model create its predefined submodels.
    static void InstallRegistration();

    static QString TypeNameSubmodel();

    SubmodelDefinition& GetSubmodelDefinition() { return m_Definition; }
    const SubmodelDefinition& GetSubmodelDefinition() const { return m_Definition; }

    // -- XkNamedObject -------------------------------------------------------------
    QString Tag() const override;
    int ListOrder() const override { return m_Definition.Ordinal(); }
    int LevelInList() const override { return int(m_Definition.LevelInList()); }
    bool HasOrdinal() const override;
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
    // A new submodel under parent with this one's lock flags and all its
    // names; no children are copied.
    XkNamedObject* Clone(XkNamedObject& parent) const override;
    // The scenario copy: mutable and component-child flags, component
    // parameter fields, names and creation and modification stamps.
    XkNamedObject* CloneForArchive(XkNamedObject& parent) const override;
    bool Explicit() const override { return true; }
    int ObjectType() const override { return SubmodelObject; }
    QString TypeName() const override { return TypeNameSubmodel(); }
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    bool CanBecomeParent() const override { return true; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    // The predefined submodels cannot be deleted.
    bool RawCanDelete() const override { return PredefinedId() < 0; }
    QString Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const override
    {
        return QString();
    }
    bool WelldefinedStructure() const override { return m_Definition.ListMembershipCount() < 2; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    bool PotentialDefinitionSource() const override { return true; }
    XkNamedSubmodel& CastToSubmodel() override { return *this; }
    bool DerivedCanSetParent(QString&) const override { return true; }

private:
    SubmodelDefinition m_Definition;
    XkNamedObject* m_Parent;
};
