// XkNamedIndex: the named index of one dimension of a variable - a name
// that stands for the element at the running position along that
// dimension. It belongs to the dimension definition that declares it (its
// variable is its parent); a key index reads the sparse key there instead.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/variables/XkVariableDefinition.h"

class XkModel;
class XkType;

class XkNamedIndex : public XkNamedObject
{
public:
    // The storage tag and the class name a creator makes an index from.
    static constexpr const char* c_XkNamedIndexTag = "XkNamedIndex";
    // What Position answers for an index that belongs to no dimension: a
    // number beyond every dimension, so that reads through it fail.
    static constexpr int c_DetachedPosition = 32;
    using DimensionDefinition = XkVariableDefinition::DimensionDefinition;

    // The index of a dimension definition, under its variable, attached.
    explicit XkNamedIndex(DimensionDefinition& dimension);
    // An index read from a model part: detached, dimension number -1 until
    // it is attached.
    explicit XkNamedIndex(XkNamedObject& parent);
    // An index standing for dimension 0 of the definer's value (the parent
    // unless told otherwise), without a dimension definition.
    XkNamedIndex(XkModel& model, XkNamedObject* parent, XkNamedObject* definer = nullptr);
    ~XkNamedIndex() override;

    // ---- Dimension definition ---------------------------------------------------
    // Takes the definition's dimension number and the definition, then
    // hands itself to it.
    using XkNamedObject::Attach;
    void Attach(DimensionDefinition& dimension);
    // Cuts the link both ways, keeping the dimension number; the second
    // form returns the definition it belonged to.
    void Detach() override { DetachDimension(); }
    DimensionDefinition* DetachDimension();
    DimensionDefinition* DimensionDefinitionPtr() const { return m_pDimension; }
    // -1 before the index is attached.
    int DimensionNumber() const { return m_DimensionNumber; }
    // The link alone, for the set-index command.
    void Bind(DimensionDefinition* dimension, int number);

    // ---- Named object -----------------------------------------------------------
    bool Explicit() const override { return false; }
    int ObjectType() const override { return IndexObject; }
    static QString TypeNamedIndex();
    QString TypeName() const override { return TypeNamedIndex(); }
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_Parent; }
    // An index never moves: its parent is the variable of its dimension.
    void DerivedSetParent(XkNamedObject* parent) override;
    bool DerivedCanSetParent(QString& reason) const override;
    bool CanBecomeParent() const override { return false; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    bool RawCanDelete() const override { return false; }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    // Attached to a dimension definition whose type is known.
    bool WelldefinedStructure() const override;
    XkDefinition& Definition() override;
    const XkDefinition& Definition() const override;
    XkDefinition* DefinitionPtr() override { return m_pDimension; }
    const XkDefinition* DefinitionPtr() const override { return m_pDimension; }
    QString Tag() const override;
    // Makes an index under the same parent again (undoing a deletion).
    XkRCreator* Creator() override;
    XkNamedIndex& CastToIndex() override { return *this; }

    // ---- What the compiler reads ------------------------------------------------
    // The dimension of the definer's value the index stands for.
    int Position() const { return m_DimensionNumber < 0 ? c_DetachedPosition : m_DimensionNumber; }
    void SetPosition(int position);
    // A key index reads the sparse key of its dimension.
    bool IsKeyIndex() const { return m_KeyIndex; }
    void SetKeyIndex(bool on) { m_KeyIndex = on; }
    // The type whose elements the index takes: the one set, else the
    // dimension definition's compiled type; null when neither is known.
    const XkType* TypePtr() const;
    void SetType(const XkConstPtr<XkType>& type) { m_Type = type; }
    XkNamedObject* Definer() const { return m_Definer; }

protected:
    // The model part: the dimension's position.
    void StoreKindAttributes(XkOutputStorage& storage) const override;

private:
    XkNamedObject* m_Parent;
    XkNamedObject* m_Definer;
    DimensionDefinition* m_pDimension = nullptr;
    XkConstPtr<XkType> m_Type;
    int m_DimensionNumber = -1;
    bool m_KeyIndex = false;
};
