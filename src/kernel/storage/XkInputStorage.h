// The one interface through which persistent objects read themselves from a
// document part, whatever its form: a flat sequence of tokens with the
// attributes of every open element reachable by tag, the messages of a load,
// the element directory that maps stored ids to live objects, and the source
// of the package's other parts.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/storage/XkTags.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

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

    // A converted value: exactly one member is meaningful, the one of the
    // kind the node was read as. Logicals, integers and enumerations keep
    // their raw 32-bit codes, colours their ARGB value, date-times the UTC
    // days since 2000-01-01 and milliseconds since midnight.
    union Value
    {
        bool b;
        qint8 i8;
        quint8 u8;
        qint16 i16;
        quint16 u16;
        qint32 i32;
        quint32 u32;
        qint64 i64;
        quint64 u64;
        double d;
        struct
        {
            qint32 days;
            qint32 msecs;
        } dt;
    };

    // One attribute of an open element. It answers lookups only while the
    // storage's depth equals the depth at which it was attached.
    //
    // Its bytes stay as they arrived (XML text as UTF-8, or binary bytes)
    // until a getter converts them to the kind it asks for. A conversion
    // acts only on an unread node and caches the value; a node already read
    // keeps its value, so a node is read as one kind. A failing conversion
    // raises XkUserException ("Invalid value %1 of %2", "Invalid size %1 of
    // %2") and leaves the node unread.
    struct AttributeNode
    {
        XkInputStorage* storage = nullptr;
        XkTag tag = 0;
        qint32 depth = 0;
        DataRepr repr = ReprBinary;
        Value value {};
        // In a binary part these may view the part's bytes: a copy that
        // outlives the part must be detached (the getters return their own).
        QByteArray bytes;
        // The node of an enclosing element that held the slot before.
        AttributeNode* shadowed = nullptr;
        // The next older attribute of the element; the free-list link.
        AttributeNode* next = nullptr;

        bool IsUnread() const { return repr == ReprBinary || repr == ReprXml; }

        void ConvertBool();
        void ConvertLog();
        void ConvertInt8();
        void ConvertInt16();
        void ConvertInt32();
        void ConvertInt64();
        void ConvertUInt8();
        void ConvertUInt16();
        void ConvertUInt32();
        void ConvertUInt64();
        void ConvertId();
        void ConvertDouble();
        void ConvertReal();
        void ConvertInt();
        void ConvertEnum();
        void ConvertDateTime();
        void ConvertColour();
        // The bytes become the decoded bytes (Base64 in XML).
        void ConvertBinary();
        void ConvertText();
        // XML: a value name registered under the list; binary: its number.
        void ConvertList(XkTag list);

        // Converted and checked against min <= value <= max; outside it,
        // the out-of-bounds error of the storage's current element.
        qint8 Int8Attribute(qint8 minimum, qint8 maximum);
        qint16 Int16Attribute(qint16 minimum, qint16 maximum);
        qint32 Int32Attribute(qint32 minimum, qint32 maximum);
        quint8 UInt8Attribute(quint8 minimum, quint8 maximum);
        quint16 UInt16Attribute(quint16 minimum, quint16 maximum);
        quint32 UInt32Attribute(quint32 minimum, quint32 maximum);
        qint32 ListAttribute(XkTag list, qint32 minimum, qint32 maximum);
        // A value that is not a number passes.
        double DoubleAttribute(double minimum, double maximum);
        double AngleAttribute(double minimum, double maximum) { return DoubleAttribute(minimum, maximum); }

        // In local time.
        QDateTime DateTimeAttribute();
        // The ARGB value, alpha kept.
        XkArgb ColourAttribute();
        // XML: ids written prefix-number, separated by single spaces (the
        // empty text is the empty list); binary: chained numbers.
        QVector<quint32> IdsAttribute();
        QString NmTokenAttribute();
        QStringList NmTokensAttribute();
        QString TextAttribute();

        [[noreturn]] void ThrowOutOfBounds(qint32 minimum, qint32 maximum, qint32 value) const;
        [[noreturn]] void ThrowOutOfBounds(quint32 minimum, quint32 maximum, quint32 value) const;

        // Records a date-time as the converted value.
        AttributeNode& operator=(const QDateTime& dateTime);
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

        // The whole data converted; the node does not change. Errors as for
        // attributes, with the data as text in "Invalid value %1 of %2".
        QString DataToStr() const;
        bool BoolData() const;
        XkLogical LogData() const;
        qint8 Int8Data() const;
        qint16 Int16Data() const;
        qint32 Int32Data() const;
        qint64 Int64Data() const;
        quint32 IdData() const;
        QVector<quint32> IdsData() const;
        double DoubleData() const;
        XkReal RealData() const;
        XkInteger IntData() const;
        XkEnumeration EnumData() const;
        QDateTime DateTimeData() const;
        XkArgb ColourData() const;
        QByteArray BinaryData() const;
        // These four read up to the first zero byte.
        QString TextData() const;
        QString TokenData() const;
        QString NmTokenData() const;
        QStringList NmTokensData() const;

        // One header value at the read position, which moves past it.
        bool GetBool();
        XkLogical GetLog();
        qint8 GetInt8();
        quint8 GetUInt8();
        qint16 GetInt16();
        qint32 GetInt32();
        qint64 GetInt64();
        quint16 GetUInt16();
        quint32 GetUInt32();
        quint64 GetUInt64();
        XkInteger GetInt();
        XkEnumeration GetEnum();
        double GetDouble();
        XkReal GetReal();
        QDateTime GetDateTime();
        XkArgb GetColour();
        QByteArray GetBinary();
        QString GetText();

    private:
        const quint8* Unread() const { return reinterpret_cast<const quint8*>(data.constData()) + position; }
        qint64 Left() const { return data.size() - qint64(position); }
        // The text of the data, up to its first zero byte.
        QByteArray TextBytes() const;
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

    // The next positional header value of the current element (binary), or
    // the attribute (XML), recorded under the tag so that lookups find it.
    virtual bool GetBoolHeaderAttribute(XkTag tag) = 0;
    virtual XkLogical GetLogHeaderAttribute(XkTag tag) = 0;
    virtual qint8 GetInt8HeaderAttribute(XkTag tag) = 0;
    virtual qint16 GetInt16HeaderAttribute(XkTag tag) = 0;
    virtual qint32 GetInt32HeaderAttribute(XkTag tag) = 0;
    virtual qint64 GetInt64HeaderAttribute(XkTag tag) = 0;
    virtual quint8 GetUInt8HeaderAttribute(XkTag tag) = 0;
    virtual quint16 GetUInt16HeaderAttribute(XkTag tag) = 0;
    virtual quint32 GetUInt32HeaderAttribute(XkTag tag) = 0;
    virtual quint64 GetUInt64HeaderAttribute(XkTag tag) = 0;
    virtual quint32 GetIdHeaderAttribute(XkTag tag) = 0;
    virtual XkInteger GetIntHeaderAttribute(XkTag tag) = 0;
    virtual XkEnumeration GetEnumHeaderAttribute(XkTag tag) = 0;
    virtual qint32 GetListHeaderAttribute(XkTag tag, XkTag list) = 0;
    virtual double GetDoubleHeaderAttribute(XkTag tag) = 0;
    virtual XkReal GetRealHeaderAttribute(XkTag tag) = 0;
    virtual QDateTime GetDateTimeHeaderAttribute(XkTag tag) = 0;
    virtual XkArgb GetColourHeaderAttribute(XkTag tag) = 0;
    virtual QByteArray GetBinaryHeaderAttribute(XkTag tag) = 0;
    virtual QString GetTextHeaderAttribute(XkTag tag) = 0;
    virtual QString GetBinaryTextHeaderAttribute(XkTag tag) = 0;
    // Whether positional header values of the current element remain.
    virtual bool MoreHeaderData() const = 0;
    virtual void SkipHeaderData() const = 0;

    // Header values with bounds.
    qint8 GetInt8HeaderAttribute(XkTag tag, qint8 minimum, qint8 maximum);
    qint16 GetInt16HeaderAttribute(XkTag tag, qint16 minimum, qint16 maximum);
    qint32 GetInt32HeaderAttribute(XkTag tag, qint32 minimum, qint32 maximum);
    quint8 GetUInt8HeaderAttribute(XkTag tag, quint8 minimum, quint8 maximum);
    quint16 GetUInt16HeaderAttribute(XkTag tag, quint16 minimum, quint16 maximum);
    quint32 GetUInt32HeaderAttribute(XkTag tag, quint32 minimum, quint32 maximum);
    qint32 GetListHeaderAttribute(XkTag tag, XkTag list, qint32 minimum, qint32 maximum);

    // Typed getters of the current element's attributes, in three families:
    //  - required (tag): the next header value while MoreHeaderData, else
    //    the attribute; absent is "Missing attribute %1 for element %2";
    //  - with a default (tag, default): absent gives the default; header
    //    values are not consulted (except by GetIdAttribute);
    //  - with bounds (tag, [default,] minimum, maximum): as above, a present
    //    value checked against the bounds (a default is never checked).
    bool GetBoolAttribute(XkTag tag);
    bool GetBoolAttribute(XkTag tag, bool defaultValue);
    XkLogical GetLogAttribute(XkTag tag);
    XkLogical GetLogAttribute(XkTag tag, XkLogical defaultValue);
    qint8 GetInt8Attribute(XkTag tag);
    qint8 GetInt8Attribute(XkTag tag, qint8 defaultValue);
    qint8 GetInt8Attribute(XkTag tag, qint8 minimum, qint8 maximum);
    qint8 GetInt8Attribute(XkTag tag, qint8 defaultValue, qint8 minimum, qint8 maximum);
    qint16 GetInt16Attribute(XkTag tag);
    qint16 GetInt16Attribute(XkTag tag, qint16 defaultValue);
    qint16 GetInt16Attribute(XkTag tag, qint16 minimum, qint16 maximum);
    qint16 GetInt16Attribute(XkTag tag, qint16 defaultValue, qint16 minimum, qint16 maximum);
    qint32 GetInt32Attribute(XkTag tag);
    qint32 GetInt32Attribute(XkTag tag, qint32 defaultValue);
    qint32 GetInt32Attribute(XkTag tag, qint32 minimum, qint32 maximum);
    qint32 GetInt32Attribute(XkTag tag, qint32 defaultValue, qint32 minimum, qint32 maximum);
    qint64 GetInt64Attribute(XkTag tag);
    qint64 GetInt64Attribute(XkTag tag, qint64 defaultValue);
    quint8 GetUInt8Attribute(XkTag tag);
    quint8 GetUInt8Attribute(XkTag tag, quint8 defaultValue);
    quint8 GetUInt8Attribute(XkTag tag, quint8 defaultValue, quint8 minimum, quint8 maximum);
    quint16 GetUInt16Attribute(XkTag tag);
    quint16 GetUInt16Attribute(XkTag tag, quint16 defaultValue);
    quint16 GetUInt16Attribute(XkTag tag, quint16 defaultValue, quint16 minimum, quint16 maximum);
    quint32 GetUInt32Attribute(XkTag tag);
    quint32 GetUInt32Attribute(XkTag tag, quint32 defaultValue);
    quint32 GetUInt32Attribute(XkTag tag, quint32 minimum, quint32 maximum);
    quint32 GetUInt32Attribute(XkTag tag, quint32 defaultValue, quint32 minimum, quint32 maximum);
    quint64 GetUInt64Attribute(XkTag tag);
    quint64 GetUInt64Attribute(XkTag tag, quint64 defaultValue);
    quint32 GetIdAttribute(XkTag tag);
    quint32 GetIdAttribute(XkTag tag, quint32 defaultValue);
    // Absent: the empty list.
    QVector<quint32> GetIdsAttribute(XkTag tag);
    XkInteger GetIntAttribute(XkTag tag);
    XkInteger GetIntAttribute(XkTag tag, XkInteger defaultValue);
    XkEnumeration GetEnumAttribute(XkTag tag);
    XkEnumeration GetEnumAttribute(XkTag tag, XkEnumeration defaultValue);
    qint32 GetListAttribute(XkTag tag, XkTag list);
    qint32 GetListAttribute(XkTag tag, XkTag list, qint32 defaultValue);
    qint32 GetListAttribute(XkTag tag, XkTag list, qint32 minimum, qint32 maximum);
    qint32 GetListAttribute(XkTag tag, XkTag list, qint32 defaultValue, qint32 minimum, qint32 maximum);
    double GetDoubleAttribute(XkTag tag);
    double GetDoubleAttribute(XkTag tag, double defaultValue);
    double GetDoubleAttribute(XkTag tag, double defaultValue, double minimum, double maximum);
    double GetAngleAttribute(XkTag tag, double defaultValue, double minimum, double maximum);
    XkReal GetRealAttribute(XkTag tag);
    XkReal GetRealAttribute(XkTag tag, XkReal defaultValue);
    QDateTime GetDateTimeAttribute(XkTag tag);
    QDateTime GetDateTimeAttribute(XkTag tag, const QDateTime& defaultValue);
    XkArgb GetColourAttribute(XkTag tag);
    XkArgb GetColourAttribute(XkTag tag, XkArgb defaultValue);
    QByteArray GetBinaryAttribute(XkTag tag);
    QByteArray GetBinaryAttribute(XkTag tag, const QByteArray& defaultValue);
    // The binary getter's bytes as UTF-8.
    QString GetBinaryTextAttribute(XkTag tag);
    QString GetTextAttribute(XkTag tag);
    QString GetTextAttribute(XkTag tag, const QString& defaultValue);
    QString GetNmTokenAttribute(XkTag tag);
    QStringList GetNmTokensAttribute(XkTag tag);

    // Days since 2000-01-01 and milliseconds added as a time of day
    // (wrapping at midnight), taken as UTC and converted to the spec.
    static QDateTime ToDateTime(qint32 days, qint32 milliseconds, Qt::TimeSpec spec);
    // A text "YYYY-MM-DDThh:mm:ss[.fff][Z]": UTC with the "Z", local time
    // without it (another zone suffix is not applied). ok false and a null
    // date-time when the text is not accepted.
    static QDateTime ToDateTime(QStringView text, Qt::TimeSpec spec, bool& ok);

    // Typed reads of a whole data element, called right after its begin:
    // they read to its end and return the last non-blank data converted,
    // or the value for no data. Sub-elements are read through.
    qint8 ReadInt8Element();
    qint16 ReadInt16Element();
    qint32 ReadInt32Element();
    qint64 ReadInt64Element();
    bool ReadBoolElement();
    XkLogical ReadLogElement();
    XkLogical ReadLogElement(XkLogical defaultValue) { return ReadElement(defaultValue); }
    XkEnumeration ReadEnumElement();
    XkEnumeration ReadEnumElement(XkEnumeration defaultValue) { return ReadElement(defaultValue); }
    double ReadDoubleElement();
    XkReal ReadRealElement();
    XkReal ReadRealElement(XkReal defaultValue) { return ReadElement(defaultValue); }
    QDateTime ReadDateTimeElement();
    // 0 (fully transparent black) when the element holds no data.
    XkArgb ReadColourElement();
    QByteArray ReadBinaryElement();
    // Every data token's text appended, blanks included.
    QString ReadTextElement();
    XkLogical ReadElement(XkLogical defaultValue);
    XkEnumeration ReadElement(XkEnumeration defaultValue);
    XkReal ReadElement(XkReal defaultValue);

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
    // Tells the context the name of an object the load drops, under the
    // current element's required "Id"; an error of the context becomes a
    // warning.
    void RegisterNameOfDiscarded(const QString& name);

    // The internal fault "Invalid case %1" of a reading operation that met a
    // token it cannot handle.
    [[noreturn]] static void ThrowInvalidCase(const char* operation);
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
    // As PushAttribute, leaving the node's bytes to the caller: a recycled
    // node keeps its buffer, which the caller may fill in place.
    AttributeNode* AttachAttribute(XkTag tag, DataRepr repr);
    AttributeNode* AllocAttribute(XkTag tag);

    QString ElementName(XkTag elementTag) const;
    QString AttributeName(XkTag attributeTag, XkTag elementTag) const;

    // The current element; null only where a storage form's own tokens
    // break the nesting, which is a fault of the storage.
    ElementNode& Current() const;
    // Reads the data element to its end; convert(element) for each data
    // token that is not blank.
    template <class Result, class Convert> Result ReadDataElement(const char* operation, Result result, Convert convert);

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
    std::vector<AttributeNode*> m_Slots;
    ElementNode* m_Current = nullptr;
    qint32 m_Depth = 0;
    QStringList& m_Warnings;
    AttributeNode* m_FreeAttributes = nullptr;
    ElementNode* m_FreeElements = nullptr;
    XkInputStorage* m_Parent = nullptr;
    qint32 m_CurrentToken = BeginDocument;
    qint32 m_SavedLoadVersion;
};
