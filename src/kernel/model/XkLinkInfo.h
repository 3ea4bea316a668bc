// XkLinkInfo: the model's table of causal-link properties (polarity and
// weight of the link from a tail object to a head object), kept in step with
// the objects through listeners and written with the model as "linkinfo".
#pragma once

#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObjectSink.h"

#include <QSet>
#include <memory>
#include <vector>

class QTextStream;
class XkModel;
class XkNamedObject;

// Only links whose properties were set have an entry; every other link has
// polarity 0 (or the polarity its head's definition implies) and weight 2.
// An entry is linked into two intrusive lists: the list of the tail
// object's tail sink and that of the head object's head sink. A sink exists
// exactly while its list is not empty, so an object's entries are found
// through its own listeners and the table keeps no index of its own.
class XkLinkInfo : public XkSerializable
{
public:
    class TailSink;
    class HeadSink;

    static constexpr QLatin1StringView c_XkLinkInfoTag { "linkinfo" };
    static constexpr unsigned int c_DefaultWeight = 2;

    // The properties of the link from one tail to one head. Created by the
    // table or, while reading, by CreateElement.
    class Properties : public XkSerializable
    {
    public:
        static constexpr QLatin1StringView c_PropertiesTag { "prop" };
        static constexpr QLatin1StringView c_TailTag { "tail" };
        static constexpr QLatin1StringView c_HeadTag { "head" };
        static constexpr QLatin1StringView c_PolarityTag { "polarity" };
        static constexpr QLatin1StringView c_WeightTag { "weight" };

        Properties(int polarity, unsigned int weight)
            : m_Polarity(qint16(polarity))
            , m_Weight(quint16(weight))
        { }
        ~Properties() override;

        // Reading: "tail" and "head" only record the objects they map to;
        // the table links the entry when its element ends.
        void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
        using XkDeserializer::SetProperty;
        QString Tag() const override { return c_PropertiesTag; }
        void SerializeProperties(QTextStream& stream) const override;
        bool HasSerializableContents() const override { return false; }
        bool HasSerializableChildren() const override { return false; }

        int Polarity() const { return m_Polarity; }
        unsigned int Weight() const { return m_Weight; }
        void SetPolarity(int polarity) { m_Polarity = qint16(polarity); }
        void SetWeight(unsigned int weight) { m_Weight = quint16(weight); }
        bool HasDefaults() const { return m_Polarity == 0 && m_Weight == c_DefaultWeight; }
        const XkNamedObject* Tail() const;
        const XkNamedObject* Head() const;

        // Unlink the entry from its tail's or head's list (see Remove).
        void RemoveTail(bool keepForSelfLink);
        void RemoveHead(bool keepForSelfLink);

    private:
        friend class XkLinkInfo;
        friend class TailSink;
        friend class HeadSink;
        TailSink* m_pTailSink = nullptr;
        HeadSink* m_pHeadSink = nullptr;
        Properties* m_pNextOfTail = nullptr;
        Properties* m_pNextOfHead = nullptr;
        qint16 m_Polarity;
        quint16 m_Weight;
        // The objects named by a read element until the table links it.
        const XkNamedObject* m_pReadTail = nullptr;
        const XkNamedObject* m_pReadHead = nullptr;
    };

    // Listens to the tail object of at least one entry.
    class TailSink : public XkNamedObjectSink
    {
    public:
        TailSink(XkLinkInfo& table, XkNamedObject& object)
            : XkNamedObjectSink(object)
            , m_Table(table)
        { }
        ~TailSink() override;

        Properties* First() const { return m_pFirst; }
        // The entry whose head is the object, or null.
        Properties* Find(const XkNamedObject& head) const;
        // The entry for the head; a new one with the defaults (recording its
        // removal as the inverse) when there is none.
        Properties* AcquireProperties(XkLinkInfo& table, const XkNamedObject& head);
        // Removes the entry whose head is the sink's object, recording its
        // re-creation; a sink left empty goes.
        void RemoveProperties(XkLinkInfo& table, const HeadSink& head);
        // Unlinks the entry; an emptied sink leaves the table's set and is
        // destroyed, unless keepForSelfLink and the entry links an object to
        // itself (that sink's own destruction call follows).
        void Remove(Properties& entry, bool keepForSelfLink);
        // Destroys every entry; only while the whole table is emptied.
        void Clear();
        void OnSourceDestroyed() override;

    private:
        friend class XkLinkInfo;
        friend class HeadSink;
        XkLinkInfo& m_Table;
        Properties* m_pFirst = nullptr;
    };

    // Listens to the head object of at least one entry; in no set.
    class HeadSink : public XkNamedObjectSink
    {
    public:
        explicit HeadSink(XkNamedObject& object)
            : XkNamedObjectSink(object)
        { }
        ~HeadSink() override;

        Properties* First() const { return m_pFirst; }
        void Remove(Properties& entry, bool keepForSelfLink);
        void OnSourceDestroyed() override;

    private:
        friend class XkLinkInfo;
        friend class TailSink;
        Properties* m_pFirst = nullptr;
    };

    // Find an object's sink among its listeners.
    class TailVisitor : public XkNamedObjectSink::SinkVisitor
    {
    public:
        bool operator()(XkNamedObjectSink& sink) override;
        TailSink* Found = nullptr;
    };
    class HeadVisitor : public XkNamedObjectSink::SinkVisitor
    {
    public:
        bool operator()(XkNamedObjectSink& sink) override;
        HeadSink* Found = nullptr;
    };

    // Removes the entry of a pair; records its re-creation.
    class AdjustDestroyPropertiesCommand : public XkUndoUnit
    {
    public:
        AdjustDestroyPropertiesCommand(XkLinkInfo& table, const XkNamedObject& tail, const XkNamedObject& head)
            : m_pTable(&table)
            , m_pTail(&tail)
            , m_pHead(&head)
        { }
        ~AdjustDestroyPropertiesCommand() override;
        void Do(XkUndoManager& manager) override;

    private:
        XkLinkInfo* m_pTable;
        const XkNamedObject* m_pTail;
        const XkNamedObject* m_pHead;
    };
    // Creates the entry of a pair with given values; records its removal.
    class AdjustCreatePropertiesCommand : public XkUndoUnit
    {
    public:
        AdjustCreatePropertiesCommand(
            XkLinkInfo& table, const XkNamedObject& tail, const XkNamedObject& head, int polarity, unsigned int weight)
            : m_pTable(&table)
            , m_pTail(&tail)
            , m_pHead(&head)
            , m_Polarity(polarity)
            , m_Weight(weight)
        { }
        ~AdjustCreatePropertiesCommand() override;
        void Do(XkUndoManager& manager) override;

    private:
        XkLinkInfo* m_pTable;
        const XkNamedObject* m_pTail;
        const XkNamedObject* m_pHead;
        int m_Polarity;
        unsigned int m_Weight;
    };

    explicit XkLinkInfo(XkModel& model);
    XkLinkInfo(const XkLinkInfo&) = delete;
    XkLinkInfo& operator=(const XkLinkInfo&) = delete;
    // Destroys the entries; the sinks have gone with their objects before.
    ~XkLinkInfo() override;

    XkModel& Model() const { return m_Model; }
    const QSet<TailSink*>& TailSinks() const { return m_TailSinks; }

    // Whether the user may choose the polarity: not for a flow of the head.
    bool CanSetPolarity(const XkNamedObject& tail, const XkNamedObject& head) const;
    // The polarity the head's definition implies.
    static int AutoPolarity(const XkNamedObject& tail, const XkNamedObject& head);
    // The entry's polarity, else the implied one, else the corresponding
    // link's in the clone's source, else 0.
    int GetPolarity(const XkNamedObject& tail, const XkNamedObject& head) const;
    // The entry's weight, else the corresponding link's in the clone's
    // source, else 2.
    unsigned int GetWeight(const XkNamedObject& tail, const XkNamedObject& head) const;
    // Creates or removes the entry as needed; records only its creation and
    // removal, not the change of a value.
    void SetPolarity(const XkNamedObject& tail, const XkNamedObject& head, int polarity);
    void SetWeight(const XkNamedObject& tail, const XkNamedObject& head, unsigned int weight);

    TailSink* AcquireTail(const XkNamedObject& object);
    HeadSink* AcquireHead(const XkNamedObject& object);
    Properties* AcquireProperties(const XkNamedObject& tail, const XkNamedObject& head);
    Properties* FindProperties(const XkNamedObject& tail, const XkNamedObject& head) const;
    // A new entry at the front of both lists; does not look for an existing
    // one.
    void CreateProperties(const XkNamedObject& tail, const XkNamedObject& head, int polarity, unsigned int weight);
    // Removes the pair's entry without recording, handing out its values;
    // nothing, and the values untouched, when there is none.
    void DestroyProperties(const XkNamedObject& tail, const XkNamedObject& head, int& polarity, unsigned int& weight);
    // Removes the pair's entry, recording its re-creation.
    void RemoveProperties(const XkNamedObject& tail, const XkNamedObject& head);
    // Links a read or loaded entry at the front of both lists.
    void LinkProperties(Properties& entry, const XkNamedObject& tail, const XkNamedObject& head);

    // -- Serializable ----------------------------------------------------------
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    // Links the entries read whose tail and head were found; drops the
    // others.
    void EndElement(XkDeserializeContext& context) override;
    QString Tag() const override { return c_XkLinkInfoTag; }
    void SerializeChildren(QTextStream& stream) const override;
    bool HasSerializableChildren() const override { return !m_TailSinks.isEmpty(); }

private:
    static TailSink* FindTail(const XkNamedObject& object);
    static HeadSink* FindHead(const XkNamedObject& object);
    static void UnlinkFromHead(Properties& entry);

    XkModel& m_Model;
    QSet<TailSink*> m_TailSinks;
    // Entries read from XML, waiting for the end of the element.
    std::vector<std::unique_ptr<Properties>> m_Reading;
};
