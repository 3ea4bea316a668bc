// The output storages: the XML text forms and the binary token stream of
// the same calls, the default rules, and the folder part store.
#include "kernel/storage/XkBinOutputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr XkTag c_Root = 2998;
constexpr XkTag c_Super = 16384;
constexpr XkTag c_Child = 6;
constexpr XkTag c_Value = 100;
constexpr XkTag c_Other = 101;
constexpr XkTag c_List = 16385;

// A registry with the root element 2998 "Model", an element 6 "Variable"
// under the super context 16384 (attributes 100 "Value" and 101 "Other"),
// attribute 100 "Text" of the root, and a list 16385 with 0 "Off", 1 "On".
struct StorageTags : XkTags
{
    StorageTags()
    {
        Register(c_Root, "Model", c_NoTag, c_NoTag);
        Register(c_Value, "Text", c_Root, c_NoTag);
        Register(c_Super, "/XkNamedObjectSuperTag/", c_NoTag, c_NoTag);
        Register(c_Value, "Value", c_Super, c_NoTag);
        Register(c_Other, "Other", c_Super, c_NoTag);
        Register(c_Child, "Variable", c_NoTag, c_Super);
        Register(c_List, "/SwitchList/", c_NoTag, c_NoTag);
        Register(0, "Off", c_List, c_NoTag);
        Register(1, "On", c_List, c_NoTag);
    }
};

class XmlStorage : public ::testing::Test
{
protected:
    XmlStorage()
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setDevice(&buffer);
    }

    // The text written so far, after the stream writer has closed what it
    // holds open.
    std::string Text() { return buffer.data().toStdString(); }

    // One attribute of the root written by `write`.
    std::string RootAttribute(const std::function<void()>& write)
    {
        storage.WriteBeginElement(c_Root);
        write();
        storage.WriteEndElement();
        return Text();
    }

    StorageTags tags;
    XkOutputStorage::StorePart parts;
    QBuffer buffer;
    QXmlStreamWriter writer;
    XkXmlOutputStorage storage { nullptr, tags, parts, writer };
};

TEST_F(XmlStorage, IdsCarryTheirPrefixAndAHyphen)
{
    storage.WriteBeginElement(c_Child, 17, QStringLiteral("obj"));
    storage.WriteEndElement();
    storage.WriteBeginElement(c_Child, 17, QString());
    storage.WriteIdsAttribute(c_Value, { 1, 2 }, QStringLiteral("v"));
    storage.WriteEndElement();
    EXPECT_EQ(Text(),
        std::string("<Variable Id=\"obj-17\"/><Variable Id=\"-17\" Value=\"v-1 v-2\"/>"));
}

TEST_F(XmlStorage, ValueKindsTakeTheirTextForms)
{
    struct TextCase
    {
        const char* name;
        QString text;
        const char* expected;
    };
    const QDateTime eastOfUtc(QDate(2012, 3, 4), QTime(7, 6, 7, 89), QTimeZone(7200));
    const TextCase cases[] = {
        { "1234567", XkXmlOutputStorage::DoubleText(1234567.0), "1.23457e+06" },
        { "1/3", XkXmlOutputStorage::DoubleText(1.0 / 3.0), "0.333333" },
        { "0.1", XkXmlOutputStorage::DoubleText(0.1), "0.1" },
        { "2.5", XkXmlOutputStorage::DoubleText(2.5), "2.5" },
        { "100000", XkXmlOutputStorage::DoubleText(100000.0), "100000" },
        { "1000000", XkXmlOutputStorage::DoubleText(1000000.0), "1e+06" },
        { "0.0001", XkXmlOutputStorage::DoubleText(0.0001), "0.0001" },
        { "0.00001", XkXmlOutputStorage::DoubleText(0.00001), "1e-05" },
        { "empty real", XkXmlOutputStorage::DoubleText(XkReal::NativeEmpty), "" },
        { "indefinite real", XkXmlOutputStorage::DoubleText(XkReal::NativeIndefinite), "?" },
        { "plus infinity", XkXmlOutputStorage::DoubleText(HUGE_VAL), "+?" },
        { "minus infinity", XkXmlOutputStorage::DoubleText(-HUGE_VAL), "-?" },
        { "integer", XkXmlOutputStorage::IntegerText(-42), "-42" },
        { "empty integer", XkXmlOutputStorage::IntegerText(XkElementCode::Empty), "" },
        { "integer +inf", XkXmlOutputStorage::IntegerText(0x7FFFFFFE), "+?" },
        { "integer -inf", XkXmlOutputStorage::IntegerText(XkElementCode::MinusInfinity), "-?" },
        { "integer indefinite", XkXmlOutputStorage::IntegerText(XkElementCode::Indefinite), "?" },
        { "integer invalid", XkXmlOutputStorage::IntegerText(XkElementCode::Invalid), "?" },
        { "false", XkXmlOutputStorage::LogicalText(0), "false" },
        { "true", XkXmlOutputStorage::LogicalText(1), "true" },
        { "empty logical", XkXmlOutputStorage::LogicalText(XkElementCode::Empty), "" },
        { "indefinite logical", XkXmlOutputStorage::LogicalText(XkElementCode::Indefinite), "?" },
        { "moment", XkXmlOutputStorage::DateTimeText(eastOfUtc), "2012-03-04T05:06:07.089Z" },
        { "opaque red", XkXmlOutputStorage::ColourText(0xFFFF0000u), "ffff0000" },
        { "transparent white", XkXmlOutputStorage::ColourText(0x00FFFFFFu), "00ffffff" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    }
}

TEST_F(XmlStorage, AttributesAreNamedInTheContextOfTheirElement)
{
    storage.WriteBeginElement(c_Root);
    storage.WriteTextAttribute(c_Value, QStringLiteral("a<b"));
    storage.WriteBeginElement(c_Child);
    storage.WriteRealAttribute(c_Value, XkReal(2.5));
    // A compact element without values leaves the current element as it
    // was: the stream writer puts the attribute on the compact element, but
    // it is named as an attribute of the variable.
    storage.WriteCompactElement(c_Root);
    storage.WriteNmTokensAttribute(c_Other, { QStringLiteral("x"), QStringLiteral("y "), QStringLiteral("z") });
    storage.WriteEndElement();
    storage.WriteBeginCompactElement(c_Child);
    storage.WriteListAttribute(c_Value, c_List, 1);
    storage.WriteEndCompactElement();
    storage.WriteTextData(QStringLiteral("t&"));
    storage.WriteEndElement();
    EXPECT_EQ(Text(),
        std::string("<Model Text=\"a&lt;b\"><Variable Value=\"2.5\"><Model Other=\"x y  z\"/></Variable>"
                       "<Variable Value=\"On\"/>t&amp;</Model>"))
        ;
}

TEST_F(XmlStorage, NmTokensAreNotTrimmed)
{
    EXPECT_EQ(RootAttribute([this] {
        storage.WriteNmTokensAttribute(c_Value, { QStringLiteral("x"), QStringLiteral("y "), QStringLiteral("z") });
    }),
        std::string("<Model Text=\"x y  z\"/>"));
}

TEST_F(XmlStorage, AListValueWithoutANameFailsAndWritesNothing)
{
    storage.WriteBeginElement(c_Child);
    try {
        storage.WriteListAttribute(c_Value, c_List, 7);
        FAIL() << "no error";
    } catch (const XkUserException& error) {
        EXPECT_EQ(error.Message(),
            QStringLiteral("Element Variable, Attribute Value, List value 7 has no text. Please report this fault."));
    }
    storage.WriteEndElement();
    EXPECT_EQ(Text(),
        std::string("<Variable/>"));
}

TEST_F(XmlStorage, DefaultValuesAreLeftOutUnlessStoreDefaultsIsOn)
{
    storage.WriteBeginElement(c_Child);
    storage.WriteTextAttribute(c_Value, QStringLiteral("d"), QStringLiteral("d"));
    storage.WriteColourAttribute(c_Other, 0xFF000000u, 0xFF000000u);
    storage.WriteEndElement();
    storage.SetStoreDefaults(true);
    storage.WriteBeginElement(c_Child);
    storage.WriteTextAttribute(c_Value, QStringLiteral("d"), QStringLiteral("d"));
    storage.WriteColourAttribute(c_Other, 0xFF000000u, 0xFF000000u);
    storage.WriteEndElement();
    EXPECT_EQ(Text(),
        std::string("<Variable/><Variable Value=\"d\" Other=\"ff000000\"/>"));
}

TEST_F(XmlStorage, BinaryTextSurvivesAsBase64)
{
    EXPECT_EQ(RootAttribute([this] { storage.WriteBinaryTextAttribute(c_Value, QStringLiteral("\u00e9\x01")); }),
        std::string("<Model Text=\"w6kB\"/>"));
}

TEST_F(XmlStorage, DocumentCarriesTheDeclarationAndThePartHeader)
{
    storage.WriteBeginDocument(QString(), true, false);
    storage.WriteBeginElement(c_Root);
    storage.WritePartHeader(true);
    storage.WriteEndDocument();
    EXPECT_EQ(Text(),
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Model AppBuildNumber=\"5763\" Version=\"99\" ReadVersion=\"99\"/>\n"));
}

// --- the binary token stream --------------------------------------------------

class BinStorage : public ::testing::Test
{
protected:
    BinStorage() { buffer.open(QIODevice::WriteOnly); }

    QByteArray Hex()
    {
        writer.Flush();
        return buffer.data().toHex(' ').toUpper();
    }

    StorageTags tags;
    XkOutputStorage::StorePart parts;
    QBuffer buffer;
    XkStorageWriter writer { buffer };
    XkBinOutputStorage storage { nullptr, tags, parts, writer };
};

TEST_F(BinStorage, TokensOutsideAHeader)
{
    struct TokenCase
    {
        const char* name;
        std::function<void(XkOutputStorage&)> write;
        const char* hex;
    };
    const TokenCase cases[] = {
        { "version", [](XkOutputStorage& s) { s.WriteUInt16Attribute(805, 99); }, "86 25 01 63" },
        { "id", [](XkOutputStorage& s) { s.WriteIdAttribute(70, 300, QStringLiteral("obj")); }, "46 02 01 2C" },
        { "false logical", [](XkOutputStorage& s) { s.WriteLogAttribute(100, XkLogical::False); }, "64 00" },
        { "empty logical", [](XkOutputStorage& s) { s.WriteLogAttribute(100, XkLogical::Empty); }, "64 01 E1" },
        { "text", [](XkOutputStorage& s) { s.WriteTextAttribute(100, QStringLiteral("obj")); }, "64 03 6F 62 6A" },
        { "text data", [](XkOutputStorage& s) { s.WriteTextData(QStringLiteral("obj")); }, "03 03 6F 62 6A" },
        { "zero integer", [](XkOutputStorage& s) { s.WriteInt32Attribute(100, 0); }, "64 00" },
        { "false bool", [](XkOutputStorage& s) { s.WriteBoolAttribute(100, false); }, "64 00" },
        { "list value", [](XkOutputStorage& s) { s.WriteListAttribute(100, c_List, 300); }, "64 02 01 2C" },
        { "empty integer", [](XkOutputStorage& s) { s.WriteIntAttribute(100, XkInteger::Empty); }, "64 01 C1" },
        { "real", [](XkOutputStorage& s) { s.WriteRealAttribute(100, XkReal(0.1)); }, "64 03 99 B9 3F" },
        { "colour", [](XkOutputStorage& s) { s.WriteColourAttribute(100, 0xFF000001u); }, "64 04 FF 00 00 01" },
        { "nmtokens", [](XkOutputStorage& s) { s.WriteNmTokensAttribute(100, { QStringLiteral(" a "),
                                                                               QStringLiteral("b") }); },
            "64 03 61 20 62" },
        { "no ids", [](XkOutputStorage& s) { s.WriteIdsAttribute(100, {}, QString()); }, "64 00" },
        { "ids", [](XkOutputStorage& s) { s.WriteIdsAttribute(100, { 1, 300 }, QString()); }, "64 03 01 82 2C" },
        { "moment", [](XkOutputStorage& s) {
             s.WriteDateTimeAttribute(100, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
         },
            "64 08 FF FF FF FF FF 5B 26 05" },
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.buffer().clear();
        buffer.seek(0);
        c.write(storage);
        EXPECT_EQ(Hex(), QByteArray(c.hex));
    }
}

TEST_F(BinStorage, HeaderValuesArePositionalAndAlwaysWritten)
{
    storage.WriteBeginElementHeader(c_Root, 17, QStringLiteral("obj"));
    EXPECT_TRUE(storage.InsideHeader());
    storage.WriteInt32Attribute(c_Value, 5);
    storage.WriteDoubleAttribute(c_Value, 0.5);
    storage.WriteEndElementHeader();
    EXPECT_FALSE(storage.InsideHeader());
    EXPECT_EQ(Hex(), QByteArray("00 08 97 36 11 05 7F F7 3F E0"));

    buffer.buffer().clear();
    buffer.seek(0);
    storage.WriteBeginCompactElement(c_Child);
    storage.WriteTextAttribute(c_Value, QStringLiteral("d"), QStringLiteral("d"));
    storage.WriteIdsAttribute(c_Value, {}, QString());
    storage.WriteLogAttribute(c_Value, XkLogical::Indefinite);
    storage.WriteEndCompactElement();
    storage.WriteCompactElement(c_Root);
    EXPECT_EQ(Hex(), QByteArray("02 05 06 01 64 00 BF 02 02 97 36"));
}

TEST_F(BinStorage, AWholePartWithItsHeaderAttributes)
{
    storage.WriteBeginDocument(QString(), true, false);
    storage.WriteBeginElement(c_Root);
    storage.WritePartHeader(true);
    storage.WriteEndElement();
    storage.WriteEndDocument();
    EXPECT_EQ(Hex(), QByteArray("87 66 01 01 00 02 97 36 86 27 02 16 83 86 25 01 63 86 26 01 63 01 87 67 00"));
}

TEST_F(BinStorage, AFailedWriteIsAUserError)
{
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    try {
        storage.WriteTextAttribute(c_Value, QStringLiteral("x"));
        writer.Flush();
        FAIL() << "no error";
    } catch (const XkUserException& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Write error: "))) << qPrintable(error.Message());
    }
}

// --- the folder part store -----------------------------------------------------

TEST(StorePartInDir, WritesPartsUnderItsFolderAndLeavesTheProcessWhereItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    XkOutputStorage::StorePartInDir store(folder.path());
    store.Store(QStringLiteral("a/b/c.xml"), true, QByteArray("first"));
    store.Store(QStringLiteral("a/b/c.xml"), true, QByteArray("2nd"));
    store.Store(QStringLiteral("d.bin"), false, 3, QByteArray("xyz"), 0, 0);
    QBuffer device;
    device.setData("abc");
    device.open(QIODevice::ReadOnly);
    store.Store(QStringLiteral("e.bin"), false, device);
    EXPECT_EQ(QDir::currentPath(), before);
    QFile written(folder.filePath(QStringLiteral("a/b/c.xml")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("2nd"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("d.bin"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("e.bin"))));
    EXPECT_FALSE(store.IsZip());
}

TEST(StorePartInDir, RefusesNamesOutsideItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    XkOutputStorage::StorePartInDir store(folder.filePath(QStringLiteral("inner")));
    for (const char* name : { "../x.xml", "a/../../x.xml", "/tmp/x.xml" }) {
        SCOPED_TRACE(name);
        try {
            store.Store(QString::fromLatin1(name), true, QByteArray("x"));
            FAIL() << "no error";
        } catch (const XkUserException& error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to create file ")));
        }
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.xml"))));
}

} // namespace
