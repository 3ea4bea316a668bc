// The list classes with owners: XkElementListType (the list a named type
// defines, its elements named list elements, possibly grouped over several
// levels), XkObjectListType (the same shape over components or submodels)
// and XkLevelInListType (the groups that make up one level of a grouped
// element list).
#pragma once

#include "kernel/typedefs/XkListType.h"

#include <QVector>

class XkElementListType : public XkListType
{
public:
    // A list of `count` null entries defined by `leftHandSide` (a named type;
    // not owned).
    explicit XkElementListType(XkNamedObject* leftHandSide, int count = 0);
    ~XkElementListType() override;

    // The level types, one per level of groups, the outermost first.
    const QVector<XkConstPtr<XkLevelInListType>>& LevelTypes() const { return m_LevelTypes; }

    XkPtr<XkListType> Create() const override;
    void ClearLevelTypes() override;
    void AppendLevelType(XkLevelInListType& levelType) override;
    void BuildListHierarchy() override;
    const XkNamedObject* ToplevelLeftHandSide() const override { return m_LeftHandSide; }
    XkNamedObject* ToplevelLeftHandSide() override { return m_LeftHandSide; }

    using XkListType::LeftHandSidePtr;
    using XkListType::LevelPtr;

    // 0 when empty, else the number of level types + 1.
    int Levels() const override;
    bool IsElementList() const override { return true; }
    bool IsElementOrObjectList() const override { return true; }
    bool HasLevels() const override { return true; }
    XkNamedObject* AncestorPtr() override { return m_LeftHandSide; }
    const XkNamedObject* AncestorPtr() const override { return m_LeftHandSide; }
    // Level type i below the number of levels, the list itself at that
    // number, null beyond.
    const XkType* LevelPtr(unsigned level) const override;
    XkType* LevelPtr(unsigned level) override;
    XkNamedObject* LeftHandSidePtr() override { return m_LeftHandSide; }
    const XkNamedObject* LeftHandSidePtr() const override { return m_LeftHandSide; }
    bool Hierarchical() const override { return !m_LevelTypes.isEmpty(); }
    const XkElementListType* CastToElementDerivedList() const override { return this; }
    // Detaches every element and, in normal editing, deletes it later.
    void DetachElements(XkDefinition& definition) const override;

protected:
    XkNamedObject* m_LeftHandSide;

private:
    QVector<XkConstPtr<XkLevelInListType>> m_LevelTypes;
};

class XkObjectListType final : public XkElementListType
{
public:
    explicit XkObjectListType(XkNamedObject* leftHandSide, int count = 0);

    XkPtr<XkListType> Create() const override;
    bool IsElementList() const override { return false; }
    bool IsObjectList() const override { return true; }
    // The parent of the first entry (of the first group when grouped); the
    // left-hand side for an empty list.
    XkNamedObject* AncestorPtr() override;
    const XkNamedObject* AncestorPtr() const override;
    // Detaches the entries and the groups; nothing is deleted.
    void DetachElements(XkDefinition& definition) const override;
    // Entries waiting for compilation are left as they are, and the
    // propagation from the other entries passes over them.
    void MakeElementsDirty() const override;
    void MakeElementsClean(unsigned flags) const override;

private:
    template <class Mark> void MarkElementsSparingQueued(Mark mark) const;
};

class XkLevelInListType final : public XkListType
{
public:
    // The groups of one level of `toplevel` (not held: the element list holds
    // its levels), level 0 the outermost.
    XkLevelInListType(const XkElementListType& toplevel, unsigned level, XkNamedObject* leftHandSide, int count = 0);

    unsigned Level() const { return m_Level; }
    const XkElementListType& ToplevelList() const { return *m_Toplevel; }

    const XkNamedObject* ToplevelLeftHandSide() const override { return m_LeftHandSide; }
    XkNamedObject* ToplevelLeftHandSide() override { return m_LeftHandSide; }

    using XkListType::LevelPtr;

    int Levels() const override { return int(m_Level) + 1; }
    int MinLevels() const override { return int(m_Level) + 1; }
    bool IsLevelInList() const override { return true; }
    XkNamedObject* AncestorPtr() override;
    const XkNamedObject* AncestorPtr() const override;
    const XkType* Toplevel() const override;
    const XkType* LevelPtr(unsigned level) const override;
    XkType* LevelPtr(unsigned level) override;
    bool Hierarchical() const override { return m_Level != 0; }
    // "level(k, list)", k counted from 1.
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const override;
    XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const override;

private:
    const XkElementListType* m_Toplevel;
    unsigned m_Level;
    XkNamedObject* m_LeftHandSide;
};
