// Persistent objects for the tests: a tag-only object, and a shape with
// properties, a member, children, an element id and a reference to another
// object, which its parent owns and a creator can rebuild in place.
#pragma once

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkSerializable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <new>

// Overrides nothing but its tag.
class TagOnlyObject : public XkSerializable
{
public:
    QString Tag() const override { return QStringLiteral("T"); }
};

// Has nothing to write: no properties, no address, no contents, no children.
class EmptyObject : public TagOnlyObject
{
public:
    bool HasSerializableChildren() const override { return false; }
    bool HasSerializableContents() const override { return false; }
};

// A member of a shape, found by tag and member id.
class FakeFont : public XkSerializable
{
public:
    QString Tag() const override { return QStringLiteral("Font"); }
    // A member belongs to its shape: undoing a paste never deletes it.
    bool GenerateUndoOnCopy() const override { return false; }
    bool HasSerializableChildren() const override { return false; }
    bool HasSerializableContents() const override { return false; }
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override
    {
        if (name == QLatin1String("Size"))
            ByteToObject(value, m_Size);
        else
            XkSerializable::SetProperty(name, value, context);
    }
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override
    {
        if (name == QLatin1String("Size"))
            return ObjectToString(m_Size);
        if (name == XkDeserializer::c_MemberIDTag)
            return m_MemberId;
        return XkSerializable::PropertyToString(name);
    }
    // Indentation of set-property texts reaches members as contents.
    void Contents(const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            XkSerializable::Contents(text);
    }

    int m_Size = 10;
    QString m_MemberId = QStringLiteral("1");
};

class FakeShape;

// Creates shapes inside a parent, in given storage or allocated.
class FakeShapeCreator : public XkRCreator
{
public:
    explicit FakeShapeCreator(FakeShape* parent)
        : m_Parent(parent)
    { }
    XkSerializable* Create(const QString& tag, XkDeserializeContext& context, void* storage) override;

    FakeShape* m_Parent;
};

class FakeShape : public XkSerializable
{
public:
    static inline int s_Alive = 0;
    static inline quint32 s_NextId = 100;
    static inline QStringList s_Events;

    explicit FakeShape(FakeShape* parent = nullptr)
        : m_Parent(parent)
    {
        ++s_Alive;
        if (m_Parent)
            m_Parent->m_Children.append(this);
    }
    ~FakeShape() override
    {
        --s_Alive;
        while (!m_Children.isEmpty())
            delete m_Children.last();
        if (m_Parent)
            m_Parent->m_Children.removeOne(this);
    }

    QString Tag() const override { return QStringLiteral("Shape"); }
    quint32 ElementId() const override { return m_Id; }
    void SetElementId(quint32 id) override { m_Id = id; }
    bool MustSerializeAddress() const override { return true; }
    bool HasSerializableChildren() const override { return !m_Children.isEmpty(); }
    bool HasSerializableContents() const override { return false; }
    bool GenerateUndoOnCopy() const override { return m_GenerateUndo; }

    void SerializeProperties(QTextStream& stream) const override
    {
        if (m_Id)
            PropertyToStream(c_ElementIDTag, ObjectToString(m_Id), stream);
        PropertyToStream(c_WidthTag, ObjectToString(m_Width), stream);
        if (!m_Name.isEmpty())
            PropertyToStream(QStringLiteral("Name"), ObjectToString(m_Name), stream);
        if (m_Ref)
            PropertyToStream(QStringLiteral("Ref"), SerializeAddress(m_Ref), stream);
    }
    void SerializeChildren(QTextStream& stream) const override
    {
        for (const FakeShape* child : m_Children)
            child->Serialize(stream);
    }

    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override
    {
        m_Applied.append(name);
        if (name == c_WidthTag) {
            ByteToObject(value, m_Width);
        } else if (name == QLatin1String("Name")) {
            ByteToObject(value, m_Name);
        } else if (name == QLatin1String("Ref")) {
            m_Ref = context.MapAddress<XkSerializable>(value);
        } else if (name == c_ElementIDTag) {
            quint32 stored = 0;
            ByteToObject(value, stored);
            m_Id = s_NextId++;
            context.RegisterId(stored, *this);
        } else {
            XkSerializable::SetProperty(name, value, context);
        }
    }
    using XkDeserializer::SetProperty;

    QString PropertyToString(const QString& name) const override
    {
        if (name == c_WidthTag)
            return ObjectToString(m_Width);
        if (name == QLatin1String("Name"))
            return ObjectToString(m_Name);
        return XkSerializable::PropertyToString(name);
    }

    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override
    {
        if (tag == QLatin1String("Shape"))
            return new FakeShape(this);
        if (tag == QLatin1String("Pinned")) {
            auto* pinned = new FakeShape(this);
            pinned->m_GenerateUndo = false;
            return pinned;
        }
        if (tag == QLatin1String("Font"))
            return &m_Font;
        return XkSerializable::CreateElement(tag, context, attributes);
    }
    XkSerializable* Member(const QString& tag, const QString& memberId) override
    {
        if (tag == QLatin1String("Font") && (memberId.isEmpty() || memberId == m_Font.m_MemberId))
            return &m_Font;
        return XkSerializable::Member(tag, memberId);
    }
    void Contents(const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            XkSerializable::Contents(text);
    }
    XkRCreator* Creator() override { return new FakeShapeCreator(m_Parent); }

    void PreDelete(bool topLevel) override { s_Events.append(QStringLiteral("PreDelete(%1)").arg(topLevel)); }
    void PostUndelete(bool topLevel) override { s_Events.append(QStringLiteral("PostUndelete(%1)").arg(topLevel)); }
    bool PostCopy(XkDeserializeContext& context) override
    {
        XkSerializable::PostCopy(context);
        return m_Name != QLatin1String("drop");
    }
    void OnPostCopyFinished() override { s_Events.append(QStringLiteral("Finished(%1)").arg(m_Width)); }

    FakeShape* m_Parent;
    QList<FakeShape*> m_Children;
    FakeFont m_Font;
    int m_Width = 0;
    QString m_Name;
    XkSerializable* m_Ref = nullptr;
    quint32 m_Id = 0;
    bool m_GenerateUndo = true;
    QStringList m_Applied;
};

inline XkSerializable* FakeShapeCreator::Create(const QString& tag, XkDeserializeContext& context, void* storage)
{
    if (tag != QLatin1String("Shape"))
        return XkRCreator::Create(tag, context, storage);
    return storage ? new (storage) FakeShape(m_Parent) : new FakeShape(m_Parent);
}

// A root that hands out one object for the outermost element.
class SingleRoot : public XkRootDeserializer
{
public:
    explicit SingleRoot(XkDeserializer& object)
        : m_Object(object)
    { }
    XkDeserializer* CreateElement(const QString&, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return &m_Object;
    }

    XkDeserializer& m_Object;
};
