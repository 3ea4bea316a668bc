// Typed values of the part readers: attribute conversions and getters, dates,
// colours, id lists, bounds, element data and whole data elements.
#include "kernel/storage/XkXmlInputStorage.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/model/XkElementDirectory.h"

#include <QTimeZone>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr XkTag c_ValModel = 2998;
constexpr XkTag c_ValItem = 6;
constexpr XkTag c_ValSub = 7;
constexpr XkTag c_ValA = 100;
constexpr XkTag c_ValB = 101;
constexpr XkTag c_ValColours = 3000;

// "Model" with attributes "A" and "B"; "Item" with "A"; "Sub"; the list
// "/Colours/" with "Red" 1 and "Green" 2.
struct ValueTags : XkTags
{
    ValueTags()
    {
        Register(c_ValModel, "Model", c_NoTag, c_NoTag);
        Register(c_ValA, "A", c_ValModel, c_NoTag);
        Register(c_ValB, "B", c_ValModel, c_NoTag);
        Register(c_ValItem, "Item", c_NoTag, c_NoTag);
        Register(c_ValA, "A", c_ValItem, c_NoTag);
        Register(c_ValSub, "Sub", c_NoTag, c_NoTag);
        Register(c_ValColours, "/Colours/", c_NoTag, c_NoTag);
        Register(1, "Red", c_ValColours, c_NoTag);
        Register(2, "Green", c_ValColours, c_NoTag);
    }
};

// An XML part whose storage stands on its first element.
struct ValuePart
{
    explicit ValuePart(const QByteArray& text)
        : reader(text)
    {
        storage = std::make_unique<XkXmlInputStorage>(tags, reader, directory, context, parts, warnings, 99);
        storage->ReadToken();
    }

    ValueTags tags;
    QXmlStreamReader reader;
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    std::unique_ptr<XkXmlInputStorage> storage;
};

template <class F> QString ValueError(F&& action)
{
    try {
        action();
    } catch (const XkUserException& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

XkInputStorage::AttributeNode TextNode(const QByteArray& text)
{
    XkInputStorage::AttributeNode node;
    node.repr = XkInputStorage::ReprXml;
    node.bytes = text;
    return node;
}

XkInputStorage::AttributeNode ByteNode(const QByteArray& bytes)
{
    XkInputStorage::AttributeNode node;
    node.repr = XkInputStorage::ReprBinary;
    node.bytes = bytes;
    return node;
}

quint64 Bits(double value)
{
    return std::bit_cast<quint64>(value);
}

TEST(XkAttributeValueTest, IntegersKeepTheLowBitsOfQStringsReading)
{
    auto node = TextNode("300");
    node.ConvertInt8();
    EXPECT_EQ(node.value.i8, 44);
    EXPECT_EQ(node.repr, XkInputStorage::ReprValue);
    node = TextNode("4294967297");
    node.ConvertInt32();
    EXPECT_EQ(node.value.i32, 1);
    node = TextNode(" 12 ");
    node.ConvertInt16();
    EXPECT_EQ(node.value.i16, 12);
    node = ByteNode(QByteArray::fromHex("C8"));
    node.ConvertUInt64();
    EXPECT_EQ(node.value.u64, 200u);
    node = ByteNode(QByteArray::fromHex("FF"));
    node.ConvertInt8();
    EXPECT_EQ(node.value.i8, -1);

    struct Case
    {
        QByteArray text;
        void (XkInputStorage::AttributeNode::*convert)();
        const char* error;
    };
    const Case cases[] = {
        { "40000", &XkInputStorage::AttributeNode::ConvertInt8, "Invalid value 40000 of int8" },
        { "1.5", &XkInputStorage::AttributeNode::ConvertInt32, "Invalid value 1.5 of int32" },
        { "-1", &XkInputStorage::AttributeNode::ConvertUInt16, "Invalid value -1 of uint16" },
        { "x", &XkInputStorage::AttributeNode::ConvertUInt64, "Invalid value x of uint64" },
        { "42", &XkInputStorage::AttributeNode::ConvertId, "Invalid value 42 of Id" },
        { "obj-x", &XkInputStorage::AttributeNode::ConvertId, "Invalid value obj-x of Id" },
        { "True", &XkInputStorage::AttributeNode::ConvertBool, "Invalid value True of bool" },
        { " true", &XkInputStorage::AttributeNode::ConvertBool, "Invalid value  true of bool" },
        { "maybe", &XkInputStorage::AttributeNode::ConvertLog, "Invalid value maybe of logical" },
        { "abc", &XkInputStorage::AttributeNode::ConvertDouble, "Invalid value abc of double" },
        { "abc", &XkInputStorage::AttributeNode::ConvertReal, "Invalid value abc of real" },
        { "abc", &XkInputStorage::AttributeNode::ConvertInt, "Invalid value abc of integer" },
        { "abc", &XkInputStorage::AttributeNode::ConvertEnum, "Invalid value abc of enum" },
        { "f00", &XkInputStorage::AttributeNode::ConvertColour, "Invalid value f00 of Colour" },
        { "2000-01-01 00:00:00Z", &XkInputStorage::AttributeNode::ConvertDateTime,
            "Invalid value 2000-01-01 00:00:00Z of DateTime" },
    };
    for (const Case& c : cases) {
        auto bad = TextNode(c.text);
        EXPECT_EQ(ValueError([&] { (bad.*c.convert)(); }), c.error);
        // A failed conversion leaves the node unread.
        EXPECT_EQ(bad.repr, XkInputStorage::ReprXml) << c.error;
    }
}

TEST(XkAttributeValueTest, IdsTakeTheNumberAfterTheFirstDash)
{
    auto node = TextNode("obj-42");
    node.ConvertId();
    EXPECT_EQ(node.value.u32, 42u);
    node = TextNode("-7");
    node.ConvertId();
    EXPECT_EQ(node.value.u32, 7u);

    auto list = TextNode("obj-1 obj-2");
    EXPECT_EQ(list.IdsAttribute(), QVector<quint32>({ 1, 2 }));
    EXPECT_EQ(list.IdsAttribute(), QVector<quint32>({ 1, 2 }));
    EXPECT_EQ(list.repr, XkInputStorage::ReprBytes);
    auto twoSpaces = TextNode("obj-1  obj-2");
    EXPECT_EQ(ValueError([&] { twoSpaces.IdsAttribute(); }), "Invalid value obj-1  obj-2 of IDREFS");
    // What our writers store for the empty list.
    EXPECT_TRUE(TextNode("").IdsAttribute().isEmpty());
    EXPECT_EQ(ByteNode(QByteArray::fromHex("01 8100")).IdsAttribute(), QVector<quint32>({ 1, 128 }));
    EXPECT_TRUE(ByteNode(QByteArray()).IdsAttribute().isEmpty());
}

TEST(XkAttributeValueTest, SpecialWordsAndLogicals)
{
    struct Case
    {
        QByteArray text;
        quint64 realBits;
        qint32 integer;
    };
    const Case cases[] = {
        { "?", Bits(XkReal::NativeIndefinite), XkElementCode::Indefinite },
        { "NaN", Bits(XkReal::NativeIndefinite), XkElementCode::Indefinite },
        { "+?", Bits(XkReal::NativePlusInfinity), XkElementCode::PlusInfinity },
        { "INF", Bits(XkReal::NativePlusInfinity), XkElementCode::PlusInfinity },
        { "-INF", Bits(XkReal::NativeMinusInfinity), XkElementCode::MinusInfinity },
        { "", Bits(XkReal::NativeEmpty), XkElementCode::Empty },
        { "12", Bits(12.0), 12 },
    };
    for (const Case& c : cases) {
        auto real = TextNode(c.text);
        real.ConvertReal();
        EXPECT_EQ(Bits(real.value.d), c.realBits) << c.text.constData();
        auto integer = TextNode(c.text);
        integer.ConvertInt();
        EXPECT_EQ(integer.value.i32, c.integer) << c.text.constData();
    }

    struct LogCase
    {
        XkInputStorage::AttributeNode node;
        qint32 code;
    };
    LogCase logicals[] = {
        { TextNode(""), XkElementCode::Empty },
        { TextNode("?"), XkElementCode::Indefinite },
        { TextNode("1"), 1 },
        { ByteNode(QByteArray()), 0 },
        { ByteNode(QByteArray::fromHex("E1")), XkElementCode::Empty },
        { ByteNode(QByteArray::fromHex("BF")), XkElementCode::Indefinite },
    };
    for (LogCase& c : logicals) {
        c.node.ConvertLog();
        EXPECT_EQ(c.node.value.i32, c.code);
    }
    auto seven = ByteNode(QByteArray::fromHex("07"));
    EXPECT_EQ(ValueError([&] { seven.ConvertLog(); }), QStringLiteral("Invalid value %1 of logical").arg(QChar(7)));
    auto two = ByteNode(QByteArray::fromHex("0101"));
    EXPECT_EQ(ValueError([&] { two.ConvertBool(); }), "Invalid size 2 of bool");
}

TEST(XkAttributeValueTest, DateTimesFromTextAndBytes)
{
    auto node = TextNode("2000-03-01T12:30:45.250Z");
    const QDateTime local = node.DateTimeAttribute();
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.toTimeZone(QTimeZone::utc()),
        QDateTime(QDate(2000, 3, 1), QTime(12, 30, 45, 250), QTimeZone::utc()));
    EXPECT_EQ(node.value.dt.days, 60);
    EXPECT_EQ(node.value.dt.msecs, 45045250);

    bool ok = false;
    const QDateTime noZone = XkInputStorage::ToDateTime(u"2000-03-01T12:30:45.250", Qt::LocalTime, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(noZone.time(), QTime(12, 30, 45, 250));
    XkInputStorage::ToDateTime(u"2000-3-1T7:5:9", Qt::UTC, ok);
    EXPECT_TRUE(ok);
    for (const char16_t* refused : { u"2000-03-01T12:30:60Z", u"2000-13-01T12:30:00Z", u"2000-03-01T24:00:00Z",
             u"2000-03-01T12:75:00Z", u"2000-03-01 12:30:00Z", u"-2000-03-01T12:30:00Z", u"2000-03-01T12:30:00+01:00",
             u"2000-02-30T12:00:00Z" }) {
        const QDateTime none = XkInputStorage::ToDateTime(QStringView(refused), Qt::UTC, ok);
        EXPECT_FALSE(ok) << QString::fromUtf16(refused).toStdString();
        EXPECT_TRUE(none.isNull());
    }

    auto bytes = ByteNode(QByteArray::fromHex("3C000000 0256AF02"));
    EXPECT_EQ(bytes.DateTimeAttribute().toTimeZone(QTimeZone::utc()),
        QDateTime(QDate(2000, 3, 1), QTime(12, 30, 45, 250), QTimeZone::utc()));
    auto seven = ByteNode(QByteArray(7, '\0'));
    EXPECT_EQ(ValueError([&] { seven.ConvertDateTime(); }), "Invalid size 7 of DateTime");
}

TEST(XkAttributeValueTest, ColoursKeepOrAddTheirAlpha)
{
    EXPECT_EQ(TextNode("ff0000").ColourAttribute(), 0xFFFF0000u);
    EXPECT_EQ(TextNode("80ff0000").ColourAttribute(), 0x80FF0000u);
    EXPECT_EQ(ByteNode(QByteArray::fromHex("80FF0000")).ColourAttribute(), 0x80FF0000u);
}

TEST(XkAttributeValueTest, GettersByFamilyWithBounds)
{
    ValuePart part(R"(<Model A="400.5" B="Green"><Item A="7"/></Model>)");
    XkInputStorage& s = *part.storage;
    EXPECT_EQ(ValueError([&] { s.GetDoubleAttribute(c_ValA, 0.0, 0.0, 360.0); }),
        "Value 400 of attribute A of element Model is not between 0 and 360, inclusive.");
    EXPECT_EQ(ValueError([&] { s.GetInt32Attribute(c_ValB, 0, 10); }), "Invalid value Green of int32");
    EXPECT_EQ(s.GetListAttribute(c_ValB, c_ValColours), 2);
    EXPECT_EQ(ValueError([&] { s.GetTextAttribute(102); }), "Missing attribute 102 for element Model");
    EXPECT_EQ(s.GetInt32Attribute(102, 5), 5);
    // A default is never compared with the bounds.
    EXPECT_EQ(s.GetInt32Attribute(102, 99, 0, 10), 99);
    ASSERT_EQ(s.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(ValueError([&] { s.GetInt32Attribute(c_ValA, 0, 5); }),
        "Value 7 of attribute A of element Item is not between 0 and 5, inclusive.");
    EXPECT_EQ(ValueError([&] { s.GetUInt32Attribute(c_ValA, 3000000000u, 4000000000u); }),
        "Value 7 of attribute A of element Item is not between 3000000000 and 4000000000, inclusive.");
    EXPECT_EQ(s.GetInt32Attribute(c_ValA, 0, 10), 7);

    ValuePart nan(R"(<Model A="NaN" B="Blue"/>)");
    EXPECT_TRUE(std::isnan(nan.storage->GetAngleAttribute(c_ValA, 0.0, 0.0, 360.0)));
    EXPECT_EQ(ValueError([&] { nan.storage->GetListAttribute(c_ValB, c_ValColours); }), "Invalid value Blue of list");
}

TEST(XkAttributeValueTest, ReadingMarksTheAttributeRead)
{
    ValuePart part(R"(<Model A="1" B="x"/>)");
    XkInputStorage& s = *part.storage;
    EXPECT_EQ(s.GetInt8Attribute(c_ValA), 1);
    // Read again as the same kind: the cached value.
    EXPECT_EQ(s.GetInt8Attribute(c_ValA, qint8(0)), 1);
    XkInputStorage::AttributeIterator it(s);
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current()->tag, c_ValB);
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(s.GetNmTokensAttribute(c_ValB), QStringList({ "x" }));
}

// A context that refuses every discarded name.
struct RefusingContext : XkDeserializeContext
{
    void RegisterNameOfDiscarded(quint32 id, QString name) override
    {
        throw XkUserException(QStringLiteral("%1 %2 refused").arg(name).arg(id));
    }
};

TEST(XkAttributeValueTest, RegisterNameOfDiscardedTurnsRefusalsIntoWarnings)
{
    ValueTags tags;
    QXmlStreamReader reader(QByteArray(R"(<Model Id="obj-12"/>)"));
    XkElementDirectory directory;
    RefusingContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    XkXmlInputStorage storage(tags, reader, directory, context, parts, warnings, 99);
    storage.ReadToken();
    storage.RegisterNameOfDiscarded(QStringLiteral("Sales"));
    EXPECT_EQ(warnings, QStringList({ "Sales 12 refused" }));
}

TEST(XkElementDataTest, TheLastDataOfTheElementCounts)
{
    ValuePart part("<Model><Item>1<Sub>2</Sub></Item><Item/><Item> \n </Item>"
                   "<Item>3<!-- note -->4</Item><Item>3<!-- note -->4</Item><Item>on</Item></Model>");
    XkInputStorage& s = *part.storage;
    const auto next = [&] {
        while (s.ReadToken() != XkInputStorage::BeginElement) { }
    };
    next();
    EXPECT_EQ(s.ReadInt32Element(), 2);
    EXPECT_EQ(s.CurrentTag(), c_ValModel);
    next();
    EXPECT_EQ(s.ReadLogElement(), XkLogical::Empty);
    next();
    EXPECT_EQ(s.ReadTextElement(), " \n ");
    next();
    EXPECT_EQ(s.ReadInt32Element(), 4);
    next();
    EXPECT_EQ(s.ReadTextElement(), "34");
    next();
    EXPECT_EQ(ValueError([&] { s.ReadBoolElement(); }), "Invalid value on of bool");

    struct Empty
    {
        const char* name;
        std::function<bool(XkInputStorage&)> read;
    };
    const Empty empties[] = {
        { "int32", [](XkInputStorage& r) { return r.ReadInt32Element() == 0; } },
        { "real", [](XkInputStorage& r) { return Bits(r.ReadRealElement()) == Bits(XkReal::NativeEmpty); } },
        { "bool", [](XkInputStorage& r) { return !r.ReadBoolElement(); } },
        { "enum", [](XkInputStorage& r) { return r.ReadEnumElement() == XkEnumeration::Empty; } },
        { "default", [](XkInputStorage& r) { return r.ReadElement(XkLogical::True) == XkLogical::True; } },
        { "date", [](XkInputStorage& r) { return r.ReadDateTimeElement().isNull(); } },
    };
    for (const Empty& e : empties) {
        ValuePart blank("<Model> </Model>");
        blank.storage->ReadToken();
        EXPECT_TRUE(e.read(*blank.storage)) << e.name;
        EXPECT_EQ(blank.storage->ReadToken(), XkInputStorage::EndDocument) << e.name;
    }
}

TEST(XkElementDataTest, DataConversionsByKind)
{
    XkInputStorage::ElementNode text;
    text.repr = XkInputStorage::ReprXml;
    text.data = "obj-42";
    EXPECT_EQ(text.IdData(), 42u);
    text.data = "42";
    EXPECT_EQ(text.IdData(), 42u);
    text.data = "x";
    EXPECT_EQ(ValueError([&] { text.IdData(); }), "Invalid value x of id");
    text.data = "";
    EXPECT_TRUE(text.IdsData().isEmpty());
    text.data = QByteArray("a b\0c", 5);
    EXPECT_EQ(text.NmTokensData(), QStringList({ "a", "b" }));

    XkInputStorage::ElementNode bytes;
    bytes.data = QByteArray::fromHex("BF");
    EXPECT_EQ(bytes.LogData(), XkLogical::Indefinite);
    bytes.data = QByteArray::fromHex("E1");
    EXPECT_EQ(bytes.LogData(), XkLogical::Empty);
    bytes.data = QByteArray::fromHex("07");
    EXPECT_EQ(ValueError([&] { bytes.LogData(); }), "Invalid value of logical");
    EXPECT_EQ(ValueError([&] { bytes.BoolData(); }), "Invalid value 7 of bool");
    bytes.data = QByteArray::fromHex("80FF0000");
    EXPECT_EQ(bytes.ColourData(), 0x80FF0000u);
}

TEST(XkElementDataTest, HeaderReadsStepThroughTheHeader)
{
    XkInputStorage::ElementNode header;
    // A logical, the empty integer, then a date-time cut short.
    header.data = QByteArray::fromHex("BF E1 000000000000");
    EXPECT_EQ(header.GetLog(), XkLogical::Indefinite);
    EXPECT_EQ(header.GetInt(), XkInteger::Empty);
    EXPECT_EQ(header.position, 2u);
    EXPECT_EQ(ValueError([&] { header.GetDateTime(); }), "Unexpected end of header");
    header.data = QByteArray::fromHex("02");
    header.position = 0;
    EXPECT_EQ(ValueError([&] { header.GetBool(); }), "Invalid value 2 of bool");
    header.data = QByteArray::fromHex("05 616263");
    EXPECT_EQ(ValueError([&] { header.GetBinary(); }), "Unexpected end of data");
    header.position = 1;
    EXPECT_EQ(ValueError([&] { header.GetBool(); }), "Invalid value 97 of bool");
    header.position = 4;
    EXPECT_EQ(ValueError([&] { header.GetUInt8(); }), "Unexpected end of data");
}

} // namespace
