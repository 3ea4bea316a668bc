// XkNamedElement: the model object that is one element of a list type, and
// the built-in elements of the month, day, quarter and basis lists.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkType.h"

class XkListType;
class XkModel;

// An element carries its names like any model object, and its place in its
// list: the list, its ordinal there and its level in a grouped list.
// Invariant: an attached element stands in its list's element vector at
// its ordinal, and holds that list (never a subrange of it).
class XkNamedElement : public XkNamedObject
{
public:
    // Elements have no text of their own; their definition only carries
    // them in the graph of definitions, so that users of an element hear of
    // changes to it.
    class ElementDefinition : public XkDefinition
    {
    public:
        explicit ElementDefinition(XkNamedElement& owner)
            : XkDefinition(owner)
        { }
        void BecomeDirtyIfTokensDeep() override;
        void BecomeCleanIfTokensDeep() override;
        void Refresh() override { }
        bool HasTokens() const override { return false; }
    };

    // Predefined element ids of the four built-in families.
    static constexpr int c_FirstMonth = 0;
    static constexpr int c_FirstDay = 12;
    static constexpr int c_FirstQuarter = 19;
    static constexpr int c_FirstBasis = 23;
    static constexpr int c_PredefinedCount = 28;
    static constexpr const char* c_Tag = "XkNamedElement";

    // While a non-discarding delete is in progress the storage writers keep
    // an element's ordinal only while this is set (a failed list compile
    // being rolled back).
    static thread_local bool s_StoreElementOrdinalAnyway;

    // An unattached element under parent in the parent's model.
    XkNamedElement(XkNamedObject& parent, XkEnumeration ordinal, quint32 flags, int predefinedId);
    ~XkNamedElement() override;

    // Creates the built-in elements the model lacks; a family with any slot
    // empty gets a new list that keeps the elements it has.
    static void Register(XkModel& model);
    // The names of the day-count bases, ordinal 0 first.
    static const char* const c_BasisNames[5];

    static QString TypeNameElement();

    // Takes the ordinal; an element without a list finds it through the
    // named type at the top of its parents and stands in that list at its
    // ordinal.
    void Attach(XkEnumeration ordinal);
    using XkNamedObject::Attach;
    // Clears the element's slot in its list; the element keeps its list and
    // its ordinal.
    void Detach() override;
    // Whether the storage writers keep the ordinal now.
    static bool StoresOrdinal();

    const XkListType* List() const;

    // -- XkNamedObject -------------------------------------------------------------
    QString Tag() const override;
    int ListOrder() const override { return m_Ordinal; }
    int LevelInList() const override { return int(m_LevelInList); }
    bool HasOrdinal() const override { return true; }
    XkEnumeration Ordinal() const override { return m_Ordinal; }
    void SetLevelInList(unsigned int level) override { m_LevelInList = level; }
    void SetOrdinal(XkEnumeration ordinal) override;
    // Keeps the base list of the type.
    void SetListType(XkType& type) override;
    const XkType* ElementTypePtr() const override { return m_List.Get(); }
    const XkType* ListTypePtr() const override { return m_List.Get(); }
    using XkNamedObject::ListAncestorPtr;
    using XkNamedObject::ListDefinerPtr;
    const XkNamedObject* ListDefinerPtr() const override;
    const XkNamedObject* ListAncestorPtr() const override { return ListDefinerPtr(); }
    int ListMembershipCount() const override { return 1; }
    bool Explicit() const override { return false; }
    int ObjectType() const override { return ElementObject; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override;
    bool CanBecomeParent() const override { return false; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    bool RawCanDelete() const override { return false; }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool omitProlog) const override;
    bool WelldefinedStructure() const override { return !m_List.IsNull(); }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    bool PotentialDefinitionSource() const override { return true; }
    XkNamedElement& CastToElement() override { return *this; }
    bool DerivedCanSetParent(QString& reason) const override;

protected:
    // The model part: the ordinal, outside the non-discarding mode.
    void StoreKindAttributes(XkOutputStorage& storage) const override;

private:
    XkNamedObject* m_Parent;
    XkConstPtr<XkType> m_List;
    unsigned m_LevelInList = 0;
    ElementDefinition m_Definition;
    XkEnumeration m_Ordinal;
};
