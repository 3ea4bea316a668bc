// The one interface through which persistent objects read themselves from a
// document part, whatever its form: a flat sequence of tokens with the
// attributes of every open element reachable by tag, the messages of a load,
// the element directory that maps stored ids to live objects, and the source
// of the package's other parts.
#pragma once

#include "kernel/storage/XkTags.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class XkDeserializeContext;
// The id table of a load, shared by all storages of it; the model owns it.
class XkElementDirectory;
class XkSerializable;
class XkZip;

class XkInputStorage
{
public:
    enum Token : qint32
    {
        BeginDocument = 0,
        BeginElement = 1,
        Data = 2,
        EndElement = 3,
        EndDocument = 4,
    };

    // The state of an attribute's bytes: ReprBinary and ReprXml are unread,
    // the next three mark a node a getter has read, ReprAllocated a node whose
    // value its caller stores.
    enum DataRepr : qint32
    {
        ReprBinary = 0,
        ReprXml = 1,
        ReprValue = 2,
        ReprBytes = 3,
        ReprText = 4,
        ReprAllocated = 5,
    };

    // Attribute tags have one slot each; 998 and 999 are the document tokens
    // of the binary form.
    static constexpr XkTag c_FirstAttributeTag = 70;
    static constexpr XkTag c_LastAttributeTag = 997;
    static constexpr int c_SlotCount = c_LastAttributeTag - c_FirstAttributeTag + 1;
    static constexpr bool IsAttributeTag(quint32 tag) { return tag >= c_FirstAttributeTag && tag <= c_LastAttributeTag; }

    // One attribute of an open element. It answers lookups only while the
    // storage's depth equals the depth at which it was attached.
    struct AttributeNode
    {
        XkInputStorage* storage = nullptr;
        XkTag tag = 0;
        qint32 depth = 0;
        DataRepr repr = ReprBinary;
        QByteArray bytes;
        // The node of an enclosing element that held the slot before.
        AttributeNode* shadowed = nullptr;
        // The next older attribute of the element; the free-list link.
        AttributeNode* next = nullptr;
    };

    // One open element.
    struct ElementNode
    {
        XkTag tag = 0;
        DataRepr repr = ReprBinary;
        QByteArray data;
        // Where the unread part of data begins.
        quint32 position = 0;
        // Newest first.
        AttributeNode* attributes = nullptr;
        // The element below on the stack; the free-list link.
        ElementNode* enclosing = nullptr;

        // Whether the unread data is empty or only blanks, tabs and line ends.
        bool DataIsWhitespace() const;
    };

    // Walks the current element's attributes, newest first, yielding only
    // those no getter has read.
    class AttributeIterator
    {
    public:
        explicit AttributeIterator(const XkInputStorage& storage);
        AttributeNode* Current() const { return m_Node; }
        bool AtEnd() const { return !m_Node; }
        void Next();

    private:
        void SkipRead();
        AttributeNode* m_Node;
    };

    // The other parts of the package. The base serves loads without a
    // package: it has no parts.
    class LoadPart
    {
    public:
        virtual ~LoadPart() = default;
        virtual bool HasPart(const QString& name) const;
        virtual QByteArray GetPart(const QString& name);
        // As GetPart, and the source forgets the part.
        virtual QByteArray TakePart(const QString& name);
        virtual bool IsZip() const { return false; }
        virtual XkZip* ZipPtr() { return nullptr; }
    };

    class LoadPartFromZip final : public LoadPart
    {
    public:
        explicit LoadPartFromZip(XkZip& zip)
            : m_Zip(zip)
        { }
        bool HasPart(const QString& name) const override;
        QByteArray GetPart(const QString& name) override;
        QByteArray TakePart(const QString& name) override;
        bool IsZip() const override { return true; }
        XkZip* ZipPtr() override { return &m_Zip; }

    private:
        XkZip& m_Zip;
    };

    // A root storage: sets this thread's load version to loadVersion
    // (restored on destruction) and becomes the context's current storage.
    XkInputStorage(const XkTags& tags, XkElementDirectory& directory, XkDeserializeContext& context,
        LoadPart& loadPart, QStringList& warnings, qint32 loadVersion);
    // A child storage for a part read while the parent's part is being read:
    // shares the parent's registry, directory, context, part source, default
    // language and warnings; gives the context back to the parent when it
    // ends.
    explicit XkInputStorage(XkInputStorage& parent);
    virtual ~XkInputStorage();
    XkInputStorage(const XkInputStorage&) = delete;
    XkInputStorage& operator=(const XkInputStorage&) = delete;

    const XkTags& Tags() const { return m_Tags; }
    XkElementDirectory& Directory() const { return m_Directory; }
    LoadPart& PartSource() const { return m_LoadPart; }
    XkDeserializeContext& Context() const { return m_Context; }
    XkInputStorage* Parent() const { return m_Parent; }
    const QString& DefaultLanguage() const { return m_DefaultLanguage; }
    void SetDefaultLanguage(const QString& language) { m_DefaultLanguage = language; }
    const QStringList& Warnings() const { return m_Warnings; }
    ElementNode* CurrentElement() const { return m_Current; }
    // The current element's tag, c_NoTag when none is open.
    XkTag CurrentTag() const { return m_Current ? m_Current->tag : XkTags::c_NoTag; }
    qint32 Depth() const { return m_Depth; }
    qint32 CurrentToken() const { return m_CurrentToken; }
    void SetCurrentToken(qint32 token) { m_CurrentToken = token; }

    // The next token; the storage stores it as the current token.
    virtual qint32 ReadToken() = 0;
    // Whether positional header values of the current element remain.
    virtual bool MoreHeaderData() const = 0;
    virtual void SkipHeaderData() const = 0;

    // The node of the current element with the tag, or null (also for a
    // node of an enclosing element and for tags without a slot).
    AttributeNode* operator[](XkTag tag);
    const AttributeNode* operator[](XkTag tag) const;

    // Reads to the end of the current element, which is to hold nothing:
    // blank data is ignored, other data and children become warnings.
    void ReadEmptyElement();
    // Skips the rest of the current element with all it holds, up to and
    // including its end.
    void DiscardElement();
    void DiscardUnexpectedElement();

    // Errors: each raises XkUserException naming elements and attributes by
    // the registry.
    [[noreturn]] void ThrowMissingAttribute(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowMissingAttribute(XkTag attributeTag) const;
    [[noreturn]] void ThrowUnexpectedAttribute(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, qint32 minimum, qint32 maximum,
        qint32 value) const;
    [[noreturn]] void ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, quint32 minimum, quint32 maximum,
        quint32 value) const;
    [[noreturn]] void ThrowOutOfBounds(XkTag elementTag, XkTag attributeTag, double minimum, double maximum,
        double value) const;
    [[noreturn]] void ThrowOutOfBounds(XkTag attributeTag, qint32 minimum, qint32 maximum, qint32 value) const;
    [[noreturn]] void ThrowOutOfBounds(XkTag attributeTag, quint32 minimum, quint32 maximum, quint32 value) const;
    [[noreturn]] void ThrowUnexpectedElement(XkTag elementTag) const;
    [[noreturn]] void ThrowUnexpectedData(XkTag elementTag) const;
    [[noreturn]] void ThrowUnexpectedMultipleData(XkTag elementTag) const;
    [[noreturn]] void ThrowMissingElement(XkTag elementTag) const;
    [[noreturn]] void ThrowMissingData(XkTag elementTag) const;
    [[noreturn]] void ThrowUnexpectedEndElement(XkTag elementTag) const;
    [[noreturn]] void ThrowWrongData(const QString& reason, XkTag elementTag) const;
    [[noreturn]] void ThrowWrongAttribute(const QString& reason, XkTag elementTag, XkTag attributeTag) const;

    // A stored id or reference that leads to no object of the kind: with
    // attribute tag 3 the id was the element's data.
    static constexpr XkTag c_DataTag = 3;
    [[noreturn]] void ThrowCannotMapToNamedObject(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToSerializable(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToNamedVariable(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToNamedSubmodel(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToNamedUnit(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToNamedDiagram(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToNamedType(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToBook(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToDiagram(XkTag elementTag, XkTag attributeTag) const;
    [[noreturn]] void ThrowCannotMapToGuiSymbol(XkTag elementTag, XkTag attributeTag) const;

    // Warnings: each appends one text to the load's warnings.
    void AddWarning(const QString& text);
    void WarnUnexpectedElement(XkTag elementTag);
    void WarnUnexpectedAttribute(XkTag elementTag, XkTag attributeTag);
    // The name as written in the file.
    void WarnUnexpectedAttribute(XkTag elementTag, const QString& attributeName);
    void WarnUnexpectedData(XkTag elementTag);
    void WarnUnexpectedMultipleData(XkTag elementTag);
    void WarnMissingElement(XkTag elementTag);
    void WarnMissingData(XkTag elementTag);
    void WarnWrongData(const QString& reason, XkTag elementTag);
    void WarnWrongAttribute(const QString& reason, XkTag elementTag, XkTag attributeTag);

protected:
    // Node operations of the storage forms.
    void PushElement(XkTag tag);
    void PushElement(XkTag tag, const QByteArray& data, quint32 position);
    void PopElement();
    AttributeNode* PushAttribute(XkTag tag, const QByteArray& bytes, DataRepr repr);
    AttributeNode* AllocAttribute(XkTag tag);

    QString ElementName(XkTag elementTag) const;
    QString AttributeName(XkTag attributeTag, XkTag elementTag) const;
    [[noreturn]] static void ThrowInvalidCase(const char* operation);

private:
    // The text and the names of a mapping error.
    [[noreturn]] void ThrowCannotMap(const char* dataText, const char* attributeText, XkTag elementTag,
        XkTag attributeTag) const;
    static void FreeAttributes(AttributeNode* node);
    static void FreeElements(ElementNode* node);

    const XkTags& m_Tags;
    XkElementDirectory& m_Directory;
    LoadPart& m_LoadPart;
    XkDeserializeContext& m_Context;
    QString m_DefaultLanguage;
    QVector<AttributeNode*> m_Slots;
    ElementNode* m_Current = nullptr;
    qint32 m_Depth = 0;
    QStringList& m_Warnings;
    AttributeNode* m_FreeAttributes = nullptr;
    ElementNode* m_FreeElements = nullptr;
    XkInputStorage* m_Parent = nullptr;
    qint32 m_CurrentToken = BeginDocument;
    qint32 m_SavedLoadVersion;
};
