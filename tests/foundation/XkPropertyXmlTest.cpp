#include "foundation/XkPropertyXml.h"

#include "XkSerializableFakes.h"
#include "foundation/XkCommands.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkGalleryRef.h"

#include <QDateTime>
#include <QUuid>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// A root whose context records what the reader tells it.
class RecordingRoot : public XkRootDeserializer
{
public:
    explicit RecordingRoot(XkDeserializer& object)
        : m_Object(object)
    { }
    XkDeserializer* CreateElement(const QString&, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return &m_Object;
    }
    void OnElementCreated(XkSerializable& object) override
    {
        m_Events.append("created " + object.Tag());
        if (auto* shape = dynamic_cast<FakeShape*>(&object))
            m_Events.append(QStringLiteral("applied %1").arg(shape->m_Applied.size()));
    }
    void OnElementFinished(XkSerializable& object) override { m_Events.append("finished " + object.Tag()); }
    void Register(QByteArray& addressBytes, XkDeserializer*) override { m_Registered.append(addressBytes); }

    XkDeserializer& m_Object;
    QStringList m_Events;
    QList<QByteArray> m_Registered;
};

QXmlStreamAttributes AttributesOf(const QString& element)
{
    QXmlStreamReader reader(element);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes();
    }
    return {};
}

} // namespace

TEST(PropertyXml, ValuesAreTheHexOfTheirVersion12DataStreamBytes)
{
    EXPECT_EQ(ObjectToString<int>(1), "00000001");
    EXPECT_EQ(ObjectToString<bool>(true), "01");
    EXPECT_EQ(ObjectToString<double>(1.0), "3ff0000000000000");
    EXPECT_EQ(ObjectToString<XkLogical>(XkLogical::Indefinite), "000000007fffffff");
    EXPECT_EQ(ObjectToString<XkLogical>(XkLogical::True), "0000000000000001");
    EXPECT_EQ(ObjectToString<XkLogical>(XkLogical::Empty), "ffffffff80000001");
    EXPECT_EQ(ObjectToString<qint16>(-2), "fffe");
    EXPECT_EQ(ObjectToString<quint64>(0x0102030405060708ULL), "0102030405060708");
    EXPECT_EQ(ObjectToString(QString("A")),
        "00000002"
        "0041");
    EXPECT_EQ(ObjectToString(std::vector<bool> { true, false }),
        "00000002"
        "01"
        "00");
    EXPECT_EQ(ObjectToString(XkGalleryRef(0x20005)), "00020005");
}

TEST(PropertyXml, ValuesReadBackAndShortOnesAreRefused)
{
    XkLogical logical;
    ByteToObject(ObjectToByte(XkLogical(XkLogical::Indefinite)), logical);
    EXPECT_EQ(logical, XkLogical::Indefinite);

    std::vector<bool> flags;
    ByteToObject(ObjectToByte(std::vector<bool> { false, true, true }), flags);
    EXPECT_EQ(flags, (std::vector<bool> { false, true, true }));

    int value = 7;
    EXPECT_THROW(ByteToObject(QByteArray::fromHex("000001"), value), XkSystemException);
    EXPECT_EQ(value, 7);
    QString text = "kept";
    EXPECT_THROW(ByteToObject(QByteArray::fromHex("0000000a0041"), text), XkSystemException);
    EXPECT_EQ(text, "kept");
    // A count far beyond the bytes allocates nothing and is refused.
    EXPECT_THROW(ByteToObject(QByteArray::fromHex("ffffffff01"), flags), XkSystemException);
}

TEST(PropertyXml, StringToByteTakesPairsAndIgnoresAnOddLastDigit)
{
    QByteArray bytes;
    XkDeserializer::StringToByte(u"0a1", bytes);
    EXPECT_EQ(bytes, QByteArray("\x0a", 1));
    XkDeserializer::StringToByte(u"ff00", bytes);
    EXPECT_EQ(bytes, QByteArray("\xff\x00", 2));
}

TEST(PropertyXml, HexToPtrdiffStopsAtTheFirstOtherCharacter)
{
    struct Case
    {
        const char16_t* text;
        qptrdiff value;
        bool ok;
    };
    const Case cases[] = { { u"1F", 31, true }, { u"12z4", 18, false }, { u"", 0, true }, { u"ab", 171, true } };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(HexToPtrdiff(QStringView(c.text), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(PropertyXml, GetAttributeReadsPresentValuesOnly)
{
    const QXmlStreamAttributes attributes = AttributesOf("<T W=\"00000005\" E=\"\" S=\"0001\"/>");
    int width = 1;
    EXPECT_TRUE(GetAttribute("W", attributes, width));
    EXPECT_EQ(width, 5);
    EXPECT_FALSE(GetAttribute("E", attributes, width));
    EXPECT_FALSE(GetAttribute("Missing", attributes, width));
    EXPECT_EQ(width, 5);
    EXPECT_THROW(GetAttribute("S", attributes, width), XkSystemException);

    const QUuid uuid = QUuid::createUuid();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QXmlStreamAttributes typed = AttributesOf("<T U=\"" + ObjectToString(uuid) + "\" D=\"" + ObjectToString(time)
        + "\" C=\"" + ObjectToString<signed char>(-3) + "\"/>");
    QUuid readUuid;
    QDateTime readTime;
    signed char readChar = 0;
    EXPECT_TRUE(
        GetAttribute("U", typed, readUuid) && GetAttribute("D", typed, readTime) && GetAttribute("C", typed, readChar));
    EXPECT_EQ(readUuid, uuid);
    EXPECT_EQ(readTime, time);
    EXPECT_EQ(readChar, -3);

    XkLiveId address = 0;
    EXPECT_TRUE(GetAddressAttribute("W", AttributesOf("<T W=\"000000000000abcd\"/>"), address));
    EXPECT_EQ(address, 0xabcdu);
}

TEST(PropertyXml, AddressesRoundTripInBothForms)
{
    FakeShape shape;
    shape.m_Id = 42;
    QByteArray bytes;
    XkDeserializer::StringToByte(XkSerializable::SerializeAddressAsLiveId(&shape), bytes);
    EXPECT_EQ(XkDeserializeContext::ReadAddress(bytes), shape.LiveId());
    EXPECT_EQ(XkSerializable::SerializeAddressAsLiveId(nullptr), "0000000000000000");

    EXPECT_EQ(XkSerializable::SerializeAddressAsId(&shape), "0000002a");
    {
        XkScopedSetting<XkLiveId (*)(QDataStream&)> idForm(
            XkSerializable::DeserializeAddress, &XkSerializable::DeserializeAddressFromId);
        XkDeserializer::StringToByte(u"0000002a", bytes);
        EXPECT_EQ(XkDeserializeContext::ReadAddress(bytes), 42u);
    }
    EXPECT_EQ(XkSerializable::AddressFromHex(XkSerializable::AddressToHex(&shape)), shape.LiveId());
    EXPECT_EQ(XkSerializable::AddressToHex(&shape), QString::number(shape.LiveId(), 16));
    EXPECT_EQ(XkSerializable::AddressToHex(nullptr), "0");
    for (const char16_t* bad : { u"", u"zz", u"1f0 ", u"0x1f", u"10000000000000000" })
        EXPECT_EQ(XkSerializable::AddressFromHex(bad), 0u) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(XkSerializable::AddressFromHex(u"FfFfFfFfFfFfFfFf"), ~XkLiveId(0));
}

TEST(PropertyXml, WriterEmitsTagAddressPropertiesAndChildrenWithoutWhiteSpace)
{
    FakeShape parent;
    parent.m_Width = 1;
    FakeShape* child = new FakeShape(&parent);
    child->m_Width = 2;
    const QString address = XkSerializable::SerializeAddressAsLiveId(&parent);
    const QString childAddress = XkSerializable::SerializeAddressAsLiveId(child);
    EXPECT_EQ(parent.SerializeToString(),
        "<Shape _Addr=\"" + address + "\" Width=\"00000001\"><Shape _Addr=\"" + childAddress
            + "\" Width=\"00000002\"/></Shape>");
}

TEST(PropertyXml, IdFormOmitsTheAddressOfObjectsWithoutIdFromVersion44)
{
    XkScopedSetting<QString (*)(const XkSerializable*)> idForm(
        XkSerializable::SerializeAddress, &XkSerializable::SerializeAddressAsId);
    FakeShape shape;
    {
        XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 44);
        EXPECT_EQ(shape.SerializeToString(), "<Shape Width=\"00000000\"/>");
    }
    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 43);
    EXPECT_EQ(shape.SerializeToString(), "<Shape _Addr=\"00000000\" Width=\"00000000\"/>");
}

TEST(PropertyXml, ReaderAnnouncesTheElementBeforeApplyingAttributesInOrder)
{
    FakeShape shape;
    RecordingRoot root(shape);
    root.DeserializeFromString("<Shape Name=\"000000020041\" _ID=\"7\" _Addr=\"0000000000000010\" "
                               "Width=\"00000003\"><Shape Width=\"00000004\"/></Shape>");
    EXPECT_EQ(shape.m_Applied, QStringList({ "Name", "Width" }));
    EXPECT_EQ(shape.m_Name, "A");
    EXPECT_EQ(shape.m_Width, 3);
    EXPECT_EQ(root.m_Registered, QList<QByteArray>({ QByteArray::fromHex("0000000000000010") }));
    EXPECT_EQ(root.m_Events,
        QStringList(
            { "created Shape", "applied 0", "created Shape", "applied 0", "finished Shape", "finished Shape" }));
    ASSERT_EQ(shape.m_Children.size(), 1);
    EXPECT_EQ(shape.m_Children.first()->m_Width, 4);
}

TEST(PropertyXml, TextThatDoesNotParseIsRefusedBeforeAnythingIsApplied)
{
    FakeShape shape;
    SingleRoot root(shape);
    for (const char* text : { "<Shape Width=\"00000003\"><Shape></Shape>", "<Shape Width=\"00000003\"", "" }) {
        EXPECT_THROW(root.DeserializeFromString(text), XkSystemException) << text;
        EXPECT_TRUE(shape.m_Applied.isEmpty()) << text;
    }
}

TEST(PropertyXml, UnknownPropertyEndsTheReadWithTheClassName)
{
    TagOnlyObject object;
    SingleRoot root(object);
    try {
        root.DeserializeFromString("<T Colour=\"01\"/>");
        FAIL() << "unknown property accepted";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains("TagOnlyObject::SetProperty(Colour) - Unknown property"));
    }
}

TEST(PropertyXml, SingleObjectHandlerHandsEveryEventToItsObject)
{
    FakeShape shape;
    XkSingleSerializableXmlContentHandler handler(shape);
    XkReadPropertyXml("<Shape><Shape Width=\"" + ObjectToString(6) + "\"/></Shape>", handler);
    ASSERT_EQ(shape.m_Children.size(), 2);
    EXPECT_EQ(shape.m_Children.at(1)->m_Width, 6);
}
