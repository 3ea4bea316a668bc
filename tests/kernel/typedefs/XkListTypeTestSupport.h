// Test fixtures for the list types: model objects that take a place in a
// list (ordinal, level, parent, list type) and a small model that builds
// grouped lists out of them from a compact description.
#pragma once

#include "../model/XkNamedObjectTestSupport.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkListSubrangeType.h"

#include <QStringList>
#include <memory>
#include <vector>

// An element (kind 3) or a named type (kind 8) with the list place that
// the list classes read and write. It remembers how often it was detached.
class XkListTestNode : public XkNamedObject
{
public:
    XkListTestNode(XkModel& model, int kind, XkNamedObject* parent, int level)
        : XkNamedObject(model, 0, -1, 0)
        , m_Kind(kind)
        , m_Parent(parent)
        , m_Level(level)
    {
        model.SymbolTable().ObjectListInsert(*this);
        WhenCreated();
    }
    ~XkListTestNode() override { WhenDestroyed(); }

    int ObjectType() const override { return m_Kind; }
    XkNamedObject* Parent() const override { return m_Parent; }
    QString Tag() const override { return QStringLiteral("test"); }
    int LevelInList() const override { return m_Level; }
    void SetLevelInList(unsigned int level) override { m_Level = int(level); }
    XkEnumeration Ordinal() const override { return m_Ordinal; }
    void SetOrdinal(XkEnumeration ordinal) override { m_Ordinal = ordinal; }
    void SetListType(XkType& type) override
    {
        m_Type = &type;
        ++typeSets;
    }
    const XkType* ListTypePtr() const override { return m_Type.Get(); }
    const XkType* ListSubrangeTypePtr() const override
    {
        return m_Type && m_Type->IsSubrange() ? m_Type.Get() : nullptr;
    }
    void Detach() override { detachOrder.append(this); }
    // A definition of its own, made on first use.
    XkDefinition* DefinitionPtr() override
    {
        if (!m_Definition)
            m_Definition = std::make_unique<XkDefinition>(*this);
        return m_Definition.get();
    }

    int typeSets = 0;
    // Shared by all nodes of a test: who was detached, in order.
    static inline QList<const XkNamedObject*> detachOrder;

private:
    int m_Kind;
    XkNamedObject* m_Parent;
    int m_Level;
    XkEnumeration m_Ordinal = XkEnumeration::Empty;
    XkConstPtr<XkType> m_Type;
    std::unique_ptr<XkDefinition> m_Definition;
};

// A named type "L" with a list built from a description such as
// "a b G[p q] z": names are leaves, "G[ ... ]" a group.
class XkListTestModel
{
public:
    explicit XkListTestModel(const QString& description = QString(), bool objectList = false)
    {
        top = Node(XkNamedObject::TypeObject, fixture.globals, QStringLiteral("L"), 0);
        list = objectList ? XkPtr<XkElementListType>(new XkObjectListType(top))
                          : XkPtr<XkElementListType>(new XkElementListType(top));
        const QStringList words = QString(description)
                                      .replace(QLatin1Char('['), QStringLiteral(" [ "))
                                      .replace(QLatin1Char(']'), QStringLiteral(" ] "))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<XkListTestNode*> groups { top };
        for (int i = 0; i < words.size(); ++i) {
            const QString& word = words.at(i);
            const int level = int(groups.size()) - 1;
            if (word == QStringLiteral("]")) {
                groups.removeLast();
            } else if (i + 1 < words.size() && words.at(i + 1) == QStringLiteral("[")) {
                groups.append(Node(XkNamedObject::TypeObject, groups.last(), word, level));
                ++i;
            } else {
                XkListTestNode* leaf = Node(XkNamedObject::ElementObject, groups.last(), word, level);
                list->EditElements().Append(*leaf);
            }
        }
    }
    ~XkListTestModel()
    {
        list = {};
        while (!nodes.empty())
            nodes.pop_back();
        XkListTestNode::detachOrder.clear();
    }

    XkListTestNode* Node(int kind, XkNamedObject* parent, const QString& name, int level)
    {
        nodes.push_back(std::make_unique<XkListTestNode>(fixture.model, kind, parent, level));
        nodes.back()->SetName(fixture.english, name);
        return nodes.back().get();
    }
    XkListTestNode* Find(const QString& name) const
    {
        for (const auto& node : nodes) {
            if (node->Name() == name)
                return node.get();
        }
        return nullptr;
    }
    XkValue Value(int ordinal) const { return (*list)[unsigned(ordinal)]; }

    XkTestNamedModel fixture;
    XkListTestNode* top = nullptr;
    XkPtr<XkElementListType> list;
    std::vector<std::unique_ptr<XkListTestNode>> nodes;
};

// The token texts a writer produced, white space left out.
inline QStringList XkListTestTokenTexts(const XkTokenlist& tokens)
{
    QStringList texts;
    for (const XkToken& token : tokens.Tokens()) {
        if (token.Type() != XkToken::EndToken)
            texts.append(token.TokenText());
    }
    return texts;
}
