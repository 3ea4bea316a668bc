// The binary part reader, and the round trip of every value kind through
// both writers and both readers.
#include "kernel/storage/XkBinInputStorage.h"
#include "kernel/storage/XkBinOutputStorage.h"
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkElementDirectory.h"

#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr XkTag c_BinModel = 2998;
constexpr XkTag c_BinItem = 6;
constexpr XkTag c_BinA = 100;
constexpr XkTag c_BinB = 101;
constexpr XkTag c_BinList = 3000;

// "Model" (2998, chained 97 36) and "Item" (6), each with the attributes
// "A" (100, chained 64) and "B" (101); the list "/Kinds/" with "One" and
// "Two"; "V0" ... "V39" (200 ...) on "Item" for the round trip.
struct BinTags : XkTags
{
    BinTags()
    {
        Register(c_BinModel, "Model", c_NoTag, c_NoTag);
        Register(c_BinItem, "Item", c_NoTag, c_NoTag);
        for (XkTag element : { c_BinModel, c_BinItem }) {
            Register(c_BinA, "A", element, c_NoTag);
            Register(c_BinB, "B", element, c_NoTag);
            for (int i = 0; i < 40; ++i)
                Register(XkTag(200 + i), c_ValueNames[i], element, c_NoTag);
        }
        Register(c_BinList, "/Kinds/", c_NoTag, c_NoTag);
        Register(1, "One", c_BinList, c_NoTag);
        Register(2, "Two", c_BinList, c_NoTag);
    }
    static inline const char* const c_ValueNames[40] = { "V0", "V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8",
        "V9", "V10", "V11", "V12", "V13", "V14", "V15", "V16", "V17", "V18", "V19", "V20", "V21", "V22", "V23", "V24",
        "V25", "V26", "V27", "V28", "V29", "V30", "V31", "V32", "V33", "V34", "V35", "V36", "V37", "V38", "V39" };
};

// What every storage of a load needs, and the part's bytes.
struct BinLoad
{
    BinTags tags;
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
};

// A binary part over a buffer, or the error its construction raises.
struct BinPart : BinLoad
{
    explicit BinPart(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        storage = std::make_unique<XkBinInputStorage>(tags, reader, directory, context, parts, warnings, 99);
    }

    QByteArray data;
    QBuffer buffer;
    XkStorageReader reader { buffer };
    std::unique_ptr<XkBinInputStorage> storage;
};

template <class F> QString BinError(F&& action)
{
    try {
        action();
    } catch (const XkUserException& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

QString ReadAll(const QByteArray& hex)
{
    return BinError([&] {
        BinPart part(QByteArray::fromHex(hex));
        while (part.storage->ReadToken() != XkInputStorage::EndDocument) { }
    });
}

// Begin document, the begin of "Model" without header, end document.
const QByteArray c_Begin = "8766 01 01";
const QByteArray c_Model = "00 02 9736";
const QByteArray c_End = "8767 00";

TEST(XkBinInputStorageTest, BrokenStreamsAreUserErrors)
{
    struct Case
    {
        QByteArray hex;
        const char* error;
    };
    const Case cases[] = {
        { c_Model + c_End, "Misplaced begin element" },
        { "02 02 9736" + c_Begin + c_End, "Misplaced begin element" },
        { c_Begin + "64 01 05" + c_End, "Misplaced attribute" },
        { c_Begin + "03 01 05" + c_End, "Misplaced data" },
        { c_Begin + "01" + c_End, "Misplaced end element" },
        { c_Begin + c_Model + c_End, "Misplaced end document" },
        { c_Begin + c_Begin, "Misplaced begin document" },
        { c_Begin + "8767 01 00", "Unexpected data for end document" },
        { c_Begin + "80808000", "Invalid packed uint16" },
        { c_Begin + "64 808080808000", "Invalid packed uint32" },
        { c_Begin + c_Model + "64 05 0102" + "01" + c_End, "Unexpected end of data" },
        { c_Begin + c_Model + "32 01 05" + "01" + c_End, "Misplaced attribute" },
        { c_Begin + c_Model + "8768 01 05" + "01" + c_End, "Misplaced attribute" },
        { c_Begin + c_Model + "64", "Unexpected end of data" },
        { c_Begin + "00 00", "Unexpected end of packed uint16" },
        // The document ends inside a data element: an error, never a wait.
        { c_Begin + c_Model + "03 04 0102", "Unexpected end of data" },
        { "", "Unexpected end of data" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.hex), c.error) << c.hex.constData();
}

TEST(XkBinInputStorageTest, AttributesArriveWithTheirElement)
{
    BinPart part(QByteArray::fromHex(c_Begin + c_Model + "64 01 07" + "65 01 2A" + "03 01 05" + "02 01 06" + "01" + c_End));
    XkInputStorage& s = *part.storage;
    EXPECT_EQ(s.CurrentToken(), XkInputStorage::BeginDocument);
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(s.CurrentTag(), c_BinModel);
    EXPECT_EQ(s.GetInt32Attribute(c_BinA), 7);
    EXPECT_EQ(s.GetInt32Attribute(c_BinB), 42);
    EXPECT_FALSE(s.MoreHeaderData());
    ASSERT_EQ(s.ReadToken(), XkInputStorage::Data);
    EXPECT_EQ(s.CurrentElement()->Int32Data(), 5);
    // The compact element: its begin, then its end, no data.
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(s.CurrentTag(), c_BinItem);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndDocument);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndDocument);
    EXPECT_EQ(s.CurrentToken(), XkInputStorage::EndDocument);
}

TEST(XkBinInputStorageTest, HeaderValuesAreReadInPlaceAndRecorded)
{
    // "Model" with the header values 7 (chained) and true; "Item" with an
    // exhausted header.
    BinPart part(QByteArray::fromHex(c_Begin + "00 04 9736 07 01" + "64 01 09" + "00 01 06" + "01" + "01" + c_End));
    XkInputStorage& s = *part.storage;
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_TRUE(s.MoreHeaderData());
    // A with-default getter leaves the header alone; the required one
    // takes the next header value.
    EXPECT_EQ(s.GetInt32Attribute(c_BinA, 0), 9);
    EXPECT_EQ(s.GetInt32Attribute(c_BinB), 7);
    EXPECT_EQ(s[c_BinB]->value.i32, 7);
    EXPECT_TRUE(s.GetBoolAttribute(201));
    EXPECT_FALSE(s.MoreHeaderData());
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(BinError([&] { s.GetInt32HeaderAttribute(c_BinA); }), "Unexpected end of packed int32");
    s.SkipHeaderData();
    EXPECT_FALSE(s.MoreHeaderData());
}

// An object that keeps the id a load gives it.
class BinLoaded : public XkSerializable
{
public:
    QString Tag() const override { return QStringLiteral("Loaded"); }
    quint32 ElementId() const override { return m_Id; }
    void SetElementId(quint32 id) override { m_Id = id; }

private:
    quint32 m_Id = 0;
};

TEST(XkBinInputStorageTest, HugeIdsAndLengthsAllocateNothingLarge)
{
    // 40 bytes: "Model" with the id 0xFFFFFFFE, an "Item", then an attribute
    // that claims 0xFFFFFFF0 bytes.
    const QByteArray bytes = QByteArray::fromHex(c_Begin + "00 07 9736 8FFFFFFF7E" + "00 01 06" + "64 8FFFFFFF70")
        + QByteArray(18, '\x01');
    ASSERT_EQ(bytes.size(), 40);
    BinPart part(bytes);
    XkInputStorage& s = *part.storage;
    BinLoaded loaded;
    const QString error = BinError([&] {
        ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
        s.Directory().Set(loaded, s.GetIdAttribute(XkTags::c_IdTag));
        s.ReadToken();
    });
    EXPECT_EQ(error, "Unexpected end of data");
    EXPECT_EQ(loaded.ElementId(), 0xFFFFFFFEu);
    EXPECT_EQ(part.directory.Count(), 1);

    // The same over a device that is not a buffer: the bytes are taken as
    // they come, never reserved from the claim.
    QByteArray stream = bytes;
    QBuffer plain(&stream);
    plain.open(QIODevice::ReadOnly);
    struct Sequential : QIODevice
    {
        explicit Sequential(QIODevice& source)
            : source(source)
        {
            open(ReadOnly);
        }
        bool isSequential() const override { return true; }
        qint64 readData(char* data, qint64 size) override { return source.read(data, size); }
        qint64 writeData(const char*, qint64) override { return -1; }
        QIODevice& source;
    } device(plain);
    BinLoad load;
    XkStorageReader reader(device);
    EXPECT_EQ(BinError([&] {
        XkBinInputStorage storage(load.tags, reader, load.directory, load.context, load.parts, load.warnings, 99);
        while (storage.ReadToken() != XkInputStorage::EndDocument) { }
    }),
        "Unexpected end of data");
}

// --- round trip ----------------------------------------------------------------

// Writes one "Model" holding: a header element with the id and a header
// value of every kind, an element with an attribute of every kind, and one
// data element per kind. Values come from the row (special values in one
// row, ordinary ones in the other).
struct RoundValues
{
    bool b;
    qint32 log;
    qint8 i8;
    qint16 i16;
    qint32 i32;
    qint64 i64;
    quint8 u8;
    quint16 u16;
    quint32 u32;
    quint64 u64;
    quint32 id;
    qint32 intEx;
    qint32 enumEx;
    quint16 list;
    double d;
    double real;
    QDateTime dateTime;
    XkArgb colour;
    QByteArray binary;
    QString text;
    QVector<quint32> ids;
};

void WriteRound(XkOutputStorage& out, const RoundValues& v)
{
    out.WriteBeginDocument(QString(), true, true);
    out.WriteBeginElement(c_BinModel);
    // Header values, in the order the reader takes them.
    out.WriteBeginElementHeader(c_BinItem, v.id, QStringLiteral("obj"));
    out.WriteBoolAttribute(200, v.b);
    out.WriteLogAttribute(201, v.log);
    out.WriteInt8Attribute(202, v.i8);
    out.WriteInt16Attribute(203, v.i16);
    out.WriteInt32Attribute(204, v.i32);
    out.WriteInt64Attribute(205, v.i64);
    out.WriteUInt8Attribute(206, v.u8);
    out.WriteUInt16Attribute(207, v.u16);
    out.WriteUInt32Attribute(208, v.u32);
    out.WriteUInt64Attribute(209, v.u64);
    out.WriteIntAttribute(210, v.intEx);
    out.WriteEnumAttribute(211, v.enumEx);
    out.WriteListAttribute(212, c_BinList, v.list);
    out.WriteDoubleAttribute(213, v.d);
    out.WriteRealAttribute(214, v.real);
    out.WriteDateTimeAttribute(215, v.dateTime);
    out.WriteColourAttribute(216, v.colour);
    out.WriteBinaryAttribute(217, v.binary);
    out.WriteTextAttribute(218, v.text);
    out.WriteBinaryTextAttribute(219, v.text);
    out.WriteEndElementHeader();
    out.WriteEndElement();
    // Tagged attributes.
    out.WriteBeginEmptyElement(c_BinItem);
    out.WriteBoolAttribute(200, v.b);
    out.WriteLogAttribute(201, v.log);
    out.WriteInt8Attribute(202, v.i8);
    out.WriteInt16Attribute(203, v.i16);
    out.WriteInt32Attribute(204, v.i32);
    out.WriteInt64Attribute(205, v.i64);
    out.WriteUInt8Attribute(206, v.u8);
    out.WriteUInt16Attribute(207, v.u16);
    out.WriteUInt32Attribute(208, v.u32);
    out.WriteUInt64Attribute(209, v.u64);
    out.WriteIntAttribute(210, v.intEx);
    out.WriteEnumAttribute(211, v.enumEx);
    out.WriteListAttribute(212, c_BinList, v.list);
    out.WriteDoubleAttribute(213, v.d);
    out.WriteRealAttribute(214, v.real);
    out.WriteDateTimeAttribute(215, v.dateTime);
    out.WriteColourAttribute(216, v.colour);
    out.WriteBinaryAttribute(217, v.binary);
    out.WriteTextAttribute(218, v.text);
    out.WriteBinaryTextAttribute(219, v.text);
    out.WriteIdAttribute(220, v.id, QStringLiteral("obj"));
    out.WriteIdsAttribute(221, v.ids, QStringLiteral("obj"));
    out.WriteNmTokensAttribute(222, { QStringLiteral("a"), QStringLiteral("b") });
    out.WriteEndEmptyElement();
    // Data elements.
    const auto data = [&](auto write) {
        out.WriteBeginElement(c_BinItem);
        write();
        out.WriteEndElement();
    };
    data([&] { out.WriteBoolData(v.b); });
    data([&] { out.WriteLogData(v.log); });
    data([&] { out.WriteInt8Data(v.i8); });
    data([&] { out.WriteInt16Data(v.i16); });
    data([&] { out.WriteInt32Data(v.i32); });
    data([&] { out.WriteInt64Data(v.i64); });
    data([&] { out.WriteEnumData(v.enumEx); });
    data([&] { out.WriteDoubleData(v.d); });
    data([&] { out.WriteRealData(v.real); });
    data([&] { out.WriteDateTimeData(v.dateTime); });
    data([&] { out.WriteColourData(v.colour); });
    data([&] { out.WriteBinaryData(v.binary); });
    data([&] { out.WriteTextData(v.text); });
    data([&] { out.WriteIdData(v.id, QStringLiteral("obj")); });
    data([&] { out.WriteIdsData(v.ids, QStringLiteral("obj")); });
    out.WriteEndElement();
    out.WriteEndDocument();
}

quint64 RoundBits(double value)
{
    return std::bit_cast<quint64>(value);
}

// Reads the values back through the required getters, header values
// included, and checks them against the row.
void ReadRound(XkInputStorage& s, const RoundValues& v, const char* form)
{
    SCOPED_TRACE(form);
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    for (int element = 0; element < 2; ++element) {
        ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
        if (element == 0) {
            EXPECT_EQ(s.GetIdAttribute(XkTags::c_IdTag), v.id);
        }
        EXPECT_EQ(s.GetBoolAttribute(200), v.b);
        EXPECT_EQ(qint32(s.GetLogAttribute(201)), v.log);
        EXPECT_EQ(s.GetInt8Attribute(202), v.i8);
        EXPECT_EQ(s.GetInt16Attribute(203), v.i16);
        EXPECT_EQ(s.GetInt32Attribute(204), v.i32);
        EXPECT_EQ(s.GetInt64Attribute(205), v.i64);
        EXPECT_EQ(s.GetUInt8Attribute(206), v.u8);
        EXPECT_EQ(s.GetUInt16Attribute(207), v.u16);
        EXPECT_EQ(s.GetUInt32Attribute(208), v.u32);
        EXPECT_EQ(s.GetUInt64Attribute(209), v.u64);
        EXPECT_EQ(qint32(s.GetIntAttribute(210)), v.intEx);
        EXPECT_EQ(qint32(s.GetEnumAttribute(211)), v.enumEx);
        EXPECT_EQ(s.GetListAttribute(212, c_BinList), v.list);
        EXPECT_EQ(RoundBits(s.GetDoubleAttribute(213)), RoundBits(v.d));
        EXPECT_EQ(RoundBits(s.GetRealAttribute(214)), RoundBits(v.real));
        EXPECT_EQ(s.GetDateTimeAttribute(215), v.dateTime);
        EXPECT_EQ(s.GetColourAttribute(216), v.colour);
        EXPECT_EQ(s.GetBinaryAttribute(217), v.binary);
        EXPECT_EQ(s.GetTextAttribute(218), v.text);
        EXPECT_EQ(s.GetBinaryTextAttribute(219), v.text);
        EXPECT_FALSE(s.MoreHeaderData());
        if (element == 1) {
            EXPECT_EQ(s.GetIdAttribute(220), v.id);
            EXPECT_EQ(s.GetIdsAttribute(221), v.ids);
            EXPECT_EQ(s.GetNmTokensAttribute(222), QStringList({ "a", "b" }));
            EXPECT_TRUE(XkInputStorage::AttributeIterator(s).AtEnd());
        } else {
            // The header values are found again by their tags.
            EXPECT_EQ(s[204]->value.i32, v.i32);
        }
        ASSERT_EQ(s.ReadToken(), XkInputStorage::EndElement);
    }
    const auto next = [&] { EXPECT_EQ(s.ReadToken(), XkInputStorage::BeginElement); };
    next();
    EXPECT_EQ(s.ReadBoolElement(), v.b);
    next();
    EXPECT_EQ(qint32(s.ReadLogElement()), v.log);
    next();
    EXPECT_EQ(s.ReadInt8Element(), v.i8);
    next();
    EXPECT_EQ(s.ReadInt16Element(), v.i16);
    next();
    EXPECT_EQ(s.ReadInt32Element(), v.i32);
    next();
    EXPECT_EQ(s.ReadInt64Element(), v.i64);
    next();
    EXPECT_EQ(qint32(s.ReadEnumElement()), v.enumEx);
    next();
    // XML writes no data for the empty double, which reads as 0.
    const bool emptyInXml = s.MoreHeaderData() == false && dynamic_cast<XkXmlInputStorage*>(&s)
        && RoundBits(v.d) == RoundBits(XkReal::NativeEmpty);
    EXPECT_EQ(RoundBits(s.ReadDoubleElement()), RoundBits(emptyInXml ? 0.0 : v.d));
    next();
    EXPECT_EQ(RoundBits(s.ReadRealElement()), RoundBits(v.real));
    next();
    EXPECT_EQ(s.ReadDateTimeElement(), v.dateTime);
    next();
    EXPECT_EQ(s.ReadColourElement(), v.colour);
    next();
    EXPECT_EQ(s.ReadBinaryElement(), v.binary);
    next();
    EXPECT_EQ(s.ReadTextElement(), v.text);
    next();
    EXPECT_EQ(s.ReadToken(), XkInputStorage::Data);
    EXPECT_EQ(s.CurrentElement()->IdData(), v.id);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndElement);
    next();
    // XML writes no data for the empty list.
    QVector<quint32> ids;
    while (s.ReadToken() == XkInputStorage::Data)
        ids = s.CurrentElement()->IdsData();
    EXPECT_EQ(s.CurrentToken(), XkInputStorage::EndElement);
    EXPECT_EQ(ids, v.ids);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(s.ReadToken(), XkInputStorage::EndDocument);
}

TEST(XkBinInputStorageTest, EveryValueKindReadsBackAsWritten)
{
    const QDateTime when(QDate(2026, 12, 17), QTime(18, 55, 1, 250), QTimeZone::utc());
    const RoundValues rows[] = {
        { true, 1, -100, -30000, -2000000000, -5000000000000LL, 200, 60000, 4000000000u, 18000000000000000000ull,
            0xFFFFFFFEu, 123456, 7, 2, 0.1, -300.0, when.toLocalTime(), 0x80FF0000u,
            QByteArray("\x00\xFF bytes", 8), QStringLiteral("Größe <&> \"x\""), { 1, 4000000000u, 7 } },
        { false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0.0, 0.0, when.toLocalTime(), 0, QByteArray(), QString(),
            {} },
        { false, XkElementCode::Empty, 127, 32767, 2147483647, 9223372036854775807LL, 255, 65535, 0xFFFFFFFFu,
            0xFFFFFFFFFFFFFFFFull, 2, XkElementCode::Empty, XkElementCode::Indefinite, 1, XkReal::NativeEmpty,
            XkReal::NativeIndefinite, when.toLocalTime(), 0xFFFFFFFFu, QByteArray("x"), QStringLiteral(" "), { 0 } },
        { true, XkElementCode::Indefinite, -128, -32768, qint32(0x80000000u), qint64(0x8000000000000000ull), 1, 1,
            1, 1, 3, XkElementCode::PlusInfinity, XkElementCode::MinusInfinity, 2, XkReal::NativePlusInfinity,
            XkReal::NativeMinusInfinity, when.toLocalTime(), 1, QByteArray(), QStringLiteral("a"), { 5, 6 } },
    };
    for (const RoundValues& row : rows) {
        BinLoad load;
        XkOutputStorage::StorePart sink;
        {
            QByteArray xml;
            QXmlStreamWriter writer(&xml);
            XkXmlOutputStorage out(nullptr, load.tags, sink, writer);
            WriteRound(out, row);
            QXmlStreamReader reader(xml);
            XkXmlInputStorage in(load.tags, reader, load.directory, load.context, load.parts, load.warnings, 99);
            ReadRound(in, row, "xml");
        }
        {
            QByteArray bytes;
            QBuffer device(&bytes);
            device.open(QIODevice::WriteOnly);
            {
                XkStorageWriter writer(device);
                XkBinOutputStorage out(nullptr, load.tags, sink, writer);
                WriteRound(out, row);
            }
            device.close();
            device.open(QIODevice::ReadOnly);
            XkStorageReader reader(device);
            XkBinInputStorage in(load.tags, reader, load.directory, load.context, load.parts, load.warnings, 99);
            ReadRound(in, row, "bin");
        }
        EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join(u'\n').toStdString();
    }
}

} // namespace
