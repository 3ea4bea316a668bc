// The generic commands that change, create, delete and paste any persistent
// object with undo, without the object's class writing undo code: their
// snapshots are property XML. Also their root deserializers and the content
// handler that captures present property values.
//
// Deleting ends an object's life in place but keeps its storage; undeleting
// constructs the object again in that storage. Records of the history that
// hold plain pointers to the object are thus valid again when the history
// reaches them. The storage is released when the last record that could
// bring the object back is destroyed.
#pragma once

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkPtr.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <utility>

class XkNamedObject;

// Sets properties of a target and of its members from a property text whose
// outermost element is "_SetProp" (made with XkPropertyTree). Running it
// records the inverse: the same command over the values the properties had.
// Its texts are snapshots of this process (made by the tree or captured
// from live objects): stored addresses in them are taken as they are, so a
// text from the clipboard or a file must go through XkCopyCommand instead.
class XkSetPropertyCommand : public XkParentUndoUnit
{
public:
    XkSetPropertyCommand(bool withModelChange, XkSerializable& target, QString propertyText);

    void Do(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;

    XkSerializable& Target() const { return *m_Target; }
    const QString& PropertyText() const { return m_PropertyText; }

private:
    bool m_WithModelChange;
    XkSerializable* m_Target;
    QString m_PropertyText;
};

// Deletes an object and records how to bring it back. Runs once.
class XkDeleteCommand : public XkCommand
{
public:
    XkDeleteCommand(XkSerializable* object, bool topLevel);

    void Do(XkUndoManager& manager) override;
    void SetObject(XkSerializable* object) { m_Object = object; }
    XkSerializable* Object() const { return m_Object; }

private:
    XkSerializable* m_Object;
    bool m_TopLevel;
};

// Rebuilds a deleted object at its old address from its property XML. Made
// only by the delete command; owns the object's storage until it runs.
class XkUndeleteCommand : public XkCommand
{
public:
    XkUndeleteCommand(void* storage, XkPtr<XkRCreator> creator, QString propertyText, QString tag, bool topLevel);
    ~XkUndeleteCommand() override;

    void Do(XkUndoManager& manager) override;
    const QString& PropertyText() const { return m_PropertyText; }
    // Hands the record the storage of the object that the delete command
    // has just destroyed.
    void TakeStorage(void* storage);

private:
    void* m_Storage;
    XkPtr<XkRCreator> m_Creator;
    QString m_PropertyText;
    QString m_Tag;
    bool m_TopLevel;
};

// Creates an object by tag through a creator and writes it to the result.
class XkCreateCommand : public XkCommand
{
public:
    XkCreateCommand(XkSerializable** result, XkPtr<XkRCreator> creator, QString tag);

    void Do(XkUndoManager& manager) override;

private:
    XkSerializable** m_Result;
    XkPtr<XkRCreator> m_Creator;
    QString m_Tag;
};

// Each text read into its target.
using XkCopyFragments = QList<std::pair<XkSerializable*, QString>>;
// Per fragment: the target and the objects created directly inside it.
using XkCopyCreated = QList<std::pair<XkSerializable*, QList<XkSerializable*>>>;
// Reference mappings known before a paste: stored id, live receiver.
using XkKnownAddresses = QList<std::pair<XkLiveId, XkDeserializer*>>;

// Pastes property XML (the clipboard's "Copy" elements) into targets; undo
// deletes every pasted object that asks for it. The four pointers refer to
// the caller's data, which outlives the command.
class XkCopyCommand : public XkCommand
{
public:
    XkCopyCommand(const XkCopyFragments* fragments, XkCopyCreated* created, const XkKnownAddresses* knownAddresses,
        XkNamedObject* copyRoot);

    void Do(XkUndoManager& manager) override;

private:
    const XkCopyFragments* m_Fragments;
    XkCopyCreated* m_Created;
    const XkKnownAddresses* m_KnownAddresses;
    XkNamedObject* m_CopyRoot;
};

// Hands the outermost element to the target. Set-property texts are this
// process's own: their references resolve through the live-object registry,
// with the kind checked by the reader.
class XkSetPropertyRootDeserializer : public XkRootDeserializer
{
public:
    XkSetPropertyRootDeserializer(XkUndoManager& manager, XkSerializable& target);

    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    XkDeserializer* Map(XkLiveId stored) const override;

private:
    XkSerializable& m_Target;
};

// Constructs the outermost element in the deleted object's storage and maps
// the addresses and ids that the snapshot registers. Each re-created object
// takes back the live id its snapshot recorded, so that references written
// before the delete find it again; other references resolve through the
// registry, and one that names no object maps to null.
class XkUndeleteRootDeserializer : public XkRootDeserializer
{
public:
    // Takes the storage over (sets it null) once the object is constructed.
    XkUndeleteRootDeserializer(XkUndoManager& manager, void*& storage, XkPtr<XkRCreator> creator);

    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    void Register(QByteArray& addressBytes, XkDeserializer* receiver) override;
    XkDeserializer* Map(XkLiveId stored) const override;
    void RegisterId(quint32 stored, const XkSerializable& live) override;
    void MapId(quint32& id) const override;

    XkSerializable* Object() const { return m_Object; }

private:
    void*& m_Storage;
    XkPtr<XkRCreator> m_Creator;
    XkSerializable* m_Object = nullptr;
    QHash<XkLiveId, XkDeserializer*> m_Addresses;
    IdMap m_Ids;
};

// Reads pasted fragments into their targets. Its maps and depth carry over
// from fragment to fragment. Pasted text comes from outside: a stored
// reference that the paste did not register and the caller did not know
// resolves through the live-object registry only when every fragment's root
// carries this process's token; otherwise it maps to null. Every reference
// that maps to nothing is counted, and the copy command refuses the paste.
class XkCopyRootDeserializer : public XkRootDeserializer
{
public:
    static constexpr QLatin1StringView c_CopyTag { "Copy" };

    XkCopyRootDeserializer(XkUndoManager& manager, QList<XkSerializable*> targets, XkCopyCreated& created,
        const XkKnownAddresses* knownAddresses);

    // The clipboard's property XML of the objects: one "Copy" element with
    // this process's token on it, holding each object's copy snapshot.
    static QString CopyText(const QList<const XkSerializable*>& objects);
    // How many references named no object the paste could use.
    int Unresolved() const { return m_Unresolved; }

    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    void OnElementCreated(XkSerializable& object) override;
    void OnElementFinished(XkSerializable& object) override;
    void Register(QByteArray& addressBytes, XkDeserializer* receiver) override;
    XkDeserializer* Map(XkLiveId stored) const override;
    XkDeserializer* MapOptional(XkLiveId stored) const override;
    bool CreatedByLoad(XkLiveId stored) const override { return stored != 0 && m_Addresses.contains(stored); }
    void RegisterId(quint32 stored, const XkSerializable& live) override;
    void MapId(quint32& id) const override;
    int MapGalleryIndex(int stored) override;
    void RegisterGalleryIndex(int stored, int live) override;

private:
    bool IsTarget(const XkSerializable& object) const;

    QList<XkSerializable*> m_Targets;
    XkCopyCreated& m_Created;
    int m_Depth = 0;
    QHash<XkLiveId, XkDeserializer*> m_Addresses;
    IdMap m_Ids;
    QHash<int, int> m_GalleryIndexes;
    // Whether every fragment read so far came from this process.
    bool m_OwnProcess = true;
    mutable int m_Unresolved = 0;
};

// Reads a set-property text and writes, instead of applying it, a text of
// the same shape holding the values that the named properties have now.
class XkUndoXmlContentHandler : public XkXmlEventHandler
{
public:
    explicit XkUndoXmlContentHandler(XkSerializable& target);

    void StartElement(const QString& localName, const QXmlStreamAttributes& attributes) override;
    void EndElement(const QString& localName) override;
    void Characters(const QString& text) override;

    const QString& Text() const { return m_Text; }

private:
    // The object whose properties an open element names, and the tag that
    // closes the element in the output.
    struct Frame
    {
        XkSerializable* object;
        QString closingTag;
    };

    QVector<Frame> m_Frames;
    QString m_Text;
};

// Hands every event of a read straight to one object, with a default
// context of its own.
class XkSingleSerializableXmlContentHandler : public XkXmlEventHandler
{
public:
    explicit XkSingleSerializableXmlContentHandler(XkSerializable& object);

    void StartElement(const QString& localName, const QXmlStreamAttributes& attributes) override;
    void EndElement(const QString& localName) override;
    void Characters(const QString& text) override;

private:
    XkSerializable& m_Object;
    XkDeserializeContext m_Context;
};
