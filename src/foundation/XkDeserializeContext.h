// The context of one load: where stored identities (element ids, addresses,
// gallery indexes, author numbers) meet live ones, and the root
// deserializer that is both the first receiver and the context of a read.
//
// The base context maps nothing and ignores registrations; each kind of load
// uses a derived context that keeps the maps it needs. Contexts live for one
// load on the user-interface thread and nest: each restores on destruction
// the load version it found.
#pragma once

#include "foundation/XkSerializable.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <QtGlobal>

class XkGalleryRef;
class XkInputStorage;
class XkModelServices;
class XkNamedObject;
class XkUndoManager;

class XkDeserializeContext
{
public:
    // A scenario input link read during the load: the object that takes its
    // input from another one, and that source, by element id.
    struct LinkedInput
    {
        quint32 object;
        quint32 source;
    };

    // Stored element ids to live ones. Ids come from outside, so the map is
    // a hash: a stored id of any size costs one entry.
    class IdMap
    {
    public:
        // A live id of 0 means no mapping.
        void Enter(quint32 stored, quint32 live);
        // The object's element id; an object without one maps nothing.
        void Enter(quint32 stored, const XkSerializable& live);
        // Replaces the id when it has a mapping; answers whether it had one.
        bool Map(quint32& id) const;
        int Size() const { return m_Entries.size(); }

    private:
        QHash<quint32, quint32> m_Entries;
    };

    // The build number of the running program; the application sets it at
    // start-up from its version record.
    static qint32 c_RunningBuild;

    XkDeserializeContext();
    explicit XkDeserializeContext(int loadVersion);
    explicit XkDeserializeContext(XkUndoManager& manager);
    XkDeserializeContext(XkUndoManager& manager, int loadVersion);
    // Makes the linked inputs and restores the load version; never throws.
    virtual ~XkDeserializeContext();
    XkDeserializeContext(const XkDeserializeContext&) = delete;
    XkDeserializeContext& operator=(const XkDeserializeContext&) = delete;

    // Maps the gallery index of a reference whose top eight bits are zero.
    virtual void MapGalleryRef(XkGalleryRef& reference);
    // The live index of a stored gallery index; must fit in 16 bits.
    virtual int MapGalleryIndex(int stored);
    virtual void RegisterGalleryIndex(int stored, int live);
    virtual void MapAuthor(unsigned short& author);
    virtual void RegisterAuthor(quint32 stored, quint32 live);
    // The receiver that a stored object reference (a live id, or an element
    // id for legacy documents) names, or null. The base context knows no
    // reference and maps every one to null; the contexts of this process's
    // own snapshots resolve the rest through the live-object registry.
    virtual XkDeserializer* Map(XkLiveId stored) const;
    // As Map, for a reference whose absence the reader handles itself (it
    // drops what refers to nothing): a paste does not count it against the
    // paste.
    virtual XkDeserializer* MapOptional(XkLiveId stored) const { return Map(stored); }
    // Whether the stored reference names an object this load created.
    virtual bool CreatedByLoad(XkLiveId) const { return false; }
    // Reads and maps an address value; null as well when the object is not
    // a T.
    template <class T> T* MapAddress(const QByteArray& addressBytes) const
    {
        return dynamic_cast<T*>(Map(ReadAddress(addressBytes)));
    }
    virtual void MapId(quint32& id) const;
    virtual void RegisterId(quint32 stored, const XkSerializable& live);
    virtual void RegisterNameOfDiscarded(quint32 id, QString name);
    virtual QString NameOfDiscarded(quint32 id) const;
    // Called for every "_Addr" attribute with its decoded bytes and the
    // receiver created for the element.
    virtual void Register(QByteArray& addressBytes, XkDeserializer* receiver);
    virtual void RegisterExternal(XkNamedObject& object);
    virtual void OnElementCreated(XkSerializable& object);
    virtual void OnElementFinished(XkSerializable& object);
    virtual QSet<XkNamedObject*> Contents() const;

    // Also takes the model from the first of the manager's owners that has
    // one.
    void SetUndoManager(XkUndoManager& manager);
    void InitBuild();
    // Makes the recorded links, newest first, and forgets them.
    void ProcessLinkedInputs();
    void AddLinkedInput(LinkedInput link) { m_LinkedInputs.append(link); }
    const QVector<LinkedInput>& LinkedInputs() const { return m_LinkedInputs; }

    XkUndoManager* UndoManager() const { return m_UndoManager; }
    XkModelServices* Model() const { return m_Model; }
    int Build() const { return m_Build; }
    // The tag-storage reader that currently reads into this context.
    XkInputStorage* InputStorage() const { return m_InputStorage; }
    void SetInputStorage(XkInputStorage* storage) { m_InputStorage = storage; }

    // The stored reference in the bytes of an address value, read with the
    // current address form; throws when the bytes are too short.
    static XkLiveId ReadAddress(const QByteArray& addressBytes);

private:
    XkInputStorage* m_InputStorage = nullptr;
    XkModelServices* m_Model = nullptr;
    XkUndoManager* m_UndoManager = nullptr;
    int m_Build = 0;
    int m_SavedLoadVersion;
    QVector<LinkedInput> m_LinkedInputs;
};

// The first receiver on the reader's stack and the context of the read at
// once. A concrete root overrides CreateElement to hand out the object of
// the outermost element, and the context operations its load needs.
class XkRootDeserializer : public XkDeserializer, public XkDeserializeContext
{
public:
    XkRootDeserializer();
    explicit XkRootDeserializer(int loadVersion);
    explicit XkRootDeserializer(XkUndoManager& manager);
    XkRootDeserializer(XkUndoManager& manager, int loadVersion);

    using XkDeserializeContext::Contents;
    using XkDeserializer::Contents;

    // Reads one property-XML text into the objects that CreateElement hands
    // out. A text that is not well-formed raises XkSystemException before
    // anything is applied.
    void DeserializeFromString(const QString& text);
};
