// The part readers' shared core and the XML form: attribute slots and
// shadowing, the reading protocol, the load messages,
// child storages, the package as part source, and XML names, errors and warnings.
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/storage/XkZip.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkElementDirectory.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr XkTag c_InRoot = 2998;
constexpr XkTag c_InSuper = 16384;
constexpr XkTag c_InChild = 6;
constexpr XkTag c_InPlain = 7;
constexpr XkTag c_InValue = 100;
constexpr XkTag c_InOther = 101;

// "Model" (2998) with attribute "Text" (100); "Variable" (6) under the super
// context 16384 whose attributes are "Value" (100) and "Other" (101);
// "Plain" (7) with no super context.
struct InputTags : XkTags
{
    InputTags()
    {
        Register(c_InRoot, "Model", c_NoTag, c_NoTag);
        Register(c_InValue, "Text", c_InRoot, c_NoTag);
        Register(c_InSuper, "/XkNamedObjectSuperTag/", c_NoTag, c_NoTag);
        Register(c_InValue, "Value", c_InSuper, c_NoTag);
        Register(c_InOther, "Other", c_InSuper, c_NoTag);
        Register(c_InChild, "Variable", c_NoTag, c_InSuper);
        Register(c_InPlain, "Plain", c_NoTag, c_NoTag);
    }
};

// One XML part read from text, with everything a root storage needs.
struct XmlPart
{
    explicit XmlPart(const QByteArray& text, qint32 loadVersion = 99)
        : reader(text)
    {
        storage = std::make_unique<XkXmlInputStorage>(tags, reader, directory, context, parts, warnings,
            loadVersion);
    }

    // Reads tokens until the element with the tag begins.
    void ReadTo(XkTag tag)
    {
        while (storage->ReadToken() != XkInputStorage::BeginElement || storage->CurrentTag() != tag)
            ASSERT_NE(storage->CurrentToken(), XkInputStorage::EndDocument);
    }

    QString Text(XkTag tag) const
    {
        const XkInputStorage::AttributeNode* node = (*storage)[tag];
        return node ? QString::fromUtf8(node->bytes) : QStringLiteral("<none>");
    }

    InputTags tags;
    QXmlStreamReader reader;
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    std::unique_ptr<XkXmlInputStorage> storage;
};

template <class F> QString UserError(F&& action)
{
    try {
        action();
    } catch (const XkUserException& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(XkInputStorageTest, FreshStorageStandsAtTheBeginOfTheDocument)
{
    XmlPart part("<Model/>");
    EXPECT_EQ(part.storage->CurrentToken(), XkInputStorage::BeginDocument);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(part.storage->Depth(), 1);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(part.storage->Depth(), 0);
    EXPECT_EQ(part.storage->CurrentElement(), nullptr);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::EndDocument);
}

TEST(XkInputStorageTest, ChildAttributeShadowsItsParentsWhileOpen)
{
    XmlPart part(R"(<Model Text="outer"><Variable Value="inner" Other="o"/><Variable/></Model>)");
    part.ReadTo(c_InRoot);
    EXPECT_EQ(part.Text(c_InValue), "outer");
    part.ReadTo(c_InChild);
    EXPECT_EQ(part.Text(c_InValue), "inner");
    EXPECT_EQ(part.Text(c_InOther), "o");
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(part.Text(c_InValue), "outer");
    // A tag of an enclosing element is not the current element's.
    part.ReadTo(c_InChild);
    EXPECT_EQ(part.Text(c_InValue), "<none>");
    EXPECT_EQ(part.Text(c_InOther), "<none>");
    // Tags without a slot answer nothing.
    EXPECT_EQ(part.Text(69), "<none>");
    EXPECT_EQ(part.Text(998), "<none>");
}

TEST(XkInputStorageTest, AttributeIteratorYieldsOnlyUnreadAttributesNewestFirst)
{
    XmlPart part(R"(<Variable Value="1" Other="2"/>)");
    part.ReadTo(c_InChild);
    QVector<XkTag> unread;
    for (XkInputStorage::AttributeIterator it(*part.storage); !it.AtEnd(); it.Next())
        unread.append(it.Current()->tag);
    EXPECT_EQ(unread, (QVector<XkTag> { c_InOther, c_InValue }));
    (*part.storage)[c_InOther]->repr = XkInputStorage::ReprText;
    XkInputStorage::AttributeIterator it(*part.storage);
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current()->tag, c_InValue);
    it.Next();
    EXPECT_TRUE(it.AtEnd());
}

TEST(XkInputStorageTest, ReadEmptyElementWarnsOncePerDataTokenAndSkipsChildren)
{
    XmlPart blank("<Model>\n   \t</Model>");
    blank.ReadTo(c_InRoot);
    blank.storage->ReadEmptyElement();
    EXPECT_TRUE(blank.warnings.isEmpty());
    EXPECT_EQ(blank.storage->Depth(), 0);

    // The comment splits the text into two data tokens.
    XmlPart text("<Model>one<!-- c -->two<Plain><Variable>x</Variable></Plain></Model>");
    text.ReadTo(c_InRoot);
    text.storage->ReadEmptyElement();
    EXPECT_EQ(text.warnings,
        (QStringList { "Unexpected data for element Model", "Unexpected data for element Model",
            "Unexpected element Plain" }));
    EXPECT_EQ(text.storage->Depth(), 0);
    EXPECT_EQ(text.storage->ReadToken(), XkInputStorage::EndDocument);
}

TEST(XkInputStorageTest, DiscardElementEndsAtItsOwnEnd)
{
    XmlPart part("<Model><Plain><Plain><Variable><Plain>t</Plain></Variable></Plain></Plain><Variable/></Model>");
    part.ReadTo(c_InRoot);
    part.ReadTo(c_InPlain);
    ASSERT_EQ(part.storage->Depth(), 2);
    part.storage->DiscardElement();
    EXPECT_EQ(part.storage->Depth(), 1);
    EXPECT_EQ(part.storage->CurrentToken(), XkInputStorage::EndElement);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(part.storage->CurrentTag(), c_InChild);
    EXPECT_TRUE(part.warnings.isEmpty());
}

TEST(XkInputStorageTest, NodesAreRecycled)
{
    XmlPart part(R"(<Model><Variable Value="1"/><Variable Value="2"/></Model>)");
    part.ReadTo(c_InChild);
    const XkInputStorage::ElementNode* element = part.storage->CurrentElement();
    const XkInputStorage::AttributeNode* attribute = (*part.storage)[c_InValue];
    part.storage->ReadToken();
    part.ReadTo(c_InChild);
    EXPECT_EQ(part.storage->CurrentElement(), element);
    EXPECT_EQ((*part.storage)[c_InValue], attribute);
    EXPECT_EQ(part.Text(c_InValue), "2");
}

TEST(XkInputStorageTest, ErrorTextsNameTagsFromTheRegistry)
{
    XmlPart part("<Variable/>");
    part.ReadTo(c_InChild);
    const XkInputStorage& s = *part.storage;
    const struct
    {
        std::function<void()> action;
        QString text;
    } cases[] = {
        { [&] { s.ThrowMissingAttribute(c_InOther); }, "Missing attribute Other for element Variable" },
        { [&] { s.ThrowMissingAttribute(c_InChild, 555); }, "Missing attribute 555 for element Variable" },
        { [&] { s.ThrowUnexpectedAttribute(c_InRoot, c_InValue); }, "Unexpected attribute Text for element Model" },
        { [&] { s.ThrowOutOfBounds(c_InValue, qint32(-1), qint32(0), qint32(10)); },
            "Value 10 of attribute Value of element Variable is not between -1 and 0, inclusive." },
        { [&] { s.ThrowOutOfBounds(c_InChild, c_InValue, qint32(0), qint32(10), qint32(-1)); },
            "Value -1 of attribute Value of element Variable is not between 0 and 10, inclusive." },
        { [&] { s.ThrowOutOfBounds(c_InChild, c_InValue, quint32(0), quint32(4294967295u), quint32(4294967295u)); },
            "Value 4294967295 of attribute Value of element Variable is not between 0 and 4294967295, inclusive." },
        { [&] { s.ThrowOutOfBounds(c_InChild, c_InValue, 0.0, 360.0, 400.5); },
            "Value 400.5 of attribute Value of element Variable is not between 0 and 360, inclusive." },
        { [&] { s.ThrowUnexpectedElement(c_InPlain); }, "Unexpected element Plain" },
        { [&] { s.ThrowUnexpectedData(9); }, "Unexpected data for element 9" },
        { [&] { s.ThrowUnexpectedMultipleData(c_InPlain); }, "Unexpected multiple data for element Plain" },
        { [&] { s.ThrowMissingElement(c_InPlain); }, "Missing required element Plain" },
        { [&] { s.ThrowMissingData(c_InPlain); }, "Missing data for element Plain" },
        { [&] { s.ThrowUnexpectedEndElement(c_InRoot); }, "Unexpected end element inside Model" },
        { [&] { s.ThrowWrongData("bad", c_InPlain); }, "Wrong data for element Plain: bad" },
        { [&] { s.ThrowWrongAttribute("bad", c_InChild, c_InOther); },
            "Wrong attribute Other for element Variable: bad" },
        { [&] { s.ThrowCannotMapToNamedVariable(c_InChild, XkInputStorage::c_DataTag); },
            "Cannot map data for element Variable to a variable object" },
        { [&] { s.ThrowCannotMapToNamedVariable(c_InChild, c_InValue); },
            "Cannot map attribute Value for element Variable to a variable object" },
        { [&] { s.ThrowCannotMapToGuiSymbol(c_InPlain, XkInputStorage::c_DataTag); },
            "Cannot map data for element Plain to a symbol of a diagram" },
        { [&] { s.ThrowCannotMapToBook(c_InChild, c_InOther); },
            "Cannot map attribute Other for element Variable to a book" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserError(c.action), c.text);
}

TEST(XkInputStorageTest, WarningsAppendInOrder)
{
    XmlPart part("<Model/>");
    XkInputStorage& s = *part.storage;
    s.AddWarning("as is");
    s.WarnUnexpectedAttribute(c_InChild, c_InOther);
    s.WarnUnexpectedAttribute(c_InChild, QStringLiteral("xlink:Odd"));
    s.WarnUnexpectedMultipleData(c_InPlain);
    s.WarnMissingElement(c_InPlain);
    s.WarnMissingData(c_InPlain);
    s.WarnWrongData("r", c_InPlain);
    s.WarnWrongAttribute("r", c_InRoot, c_InValue);
    EXPECT_EQ(part.warnings,
        (QStringList { "as is", "Unexpected attribute Other for element Variable",
            "Unexpected attribute xlink:Odd for element Variable", "Unexpected multiple data for element Plain",
            "Missing required element Plain", "Missing data for element Plain", "Wrong data for element Plain: r",
            "Wrong attribute Text for element Model: r" }));
}

TEST(XkInputStorageTest, ChildStorageSharesWarningsAndRestoresContextAndVersion)
{
    const qint32 before = XkSerializable::c_LoadVersion;
    {
        XmlPart part("<Model>text</Model>", 99);
        EXPECT_EQ(XkSerializable::c_LoadVersion, 99);
        EXPECT_EQ(part.context.InputStorage(), part.storage.get());
        part.storage->SetDefaultLanguage("de-CH");
        XkSerializable::c_LoadVersion = 42;
        {
            QXmlStreamReader childReader(QByteArray("<Plain>x</Plain>"));
            XkXmlInputStorage child(*part.storage, childReader);
            EXPECT_EQ(part.context.InputStorage(), &child);
            EXPECT_EQ(child.DefaultLanguage(), "de-CH");
            EXPECT_EQ(XkSerializable::c_LoadVersion, 42);
            child.ReadToken();
            child.ReadEmptyElement();
            XkSerializable::c_LoadVersion = 7;
        }
        EXPECT_EQ(part.context.InputStorage(), part.storage.get());
        EXPECT_EQ(XkSerializable::c_LoadVersion, 42);
        part.ReadTo(c_InRoot);
        part.storage->ReadEmptyElement();
        EXPECT_EQ(part.warnings, (QStringList { "Unexpected data for element Plain", "Unexpected data for element Model" }));
    }
    EXPECT_EQ(XkSerializable::c_LoadVersion, before);
}

TEST(XkInputStorageTest, PartsComeFromThePackage)
{
    XkZip zip;
    zip.Insert("a.xml", false, "<Model/>");
    XkInputStorage::LoadPartFromZip parts(zip);
    EXPECT_TRUE(parts.IsZip());
    EXPECT_EQ(parts.ZipPtr(), &zip);
    EXPECT_TRUE(parts.HasPart("a.xml"));
    EXPECT_FALSE(parts.HasPart("b.xml"));
    EXPECT_EQ(parts.GetPart("a.xml"), "<Model/>");
    EXPECT_EQ(parts.TakePart("a.xml"), "<Model/>");
    EXPECT_FALSE(parts.HasPart("a.xml"));
    EXPECT_TRUE(parts.TakePart("a.xml").isNull());

    XkInputStorage::LoadPart none;
    EXPECT_FALSE(none.HasPart("a.xml"));
    EXPECT_TRUE(none.TakePart("a.xml").isEmpty());
    EXPECT_EQ(none.ZipPtr(), nullptr);
}

TEST(XkXmlInputStorageTest, UnknownElementsAreWarnedAndSkippedWhole)
{
    XmlPart part("<Model><Odd a='1'><Variable/><Stranger><Deeper/></Stranger></Odd><Plain/></Model>");
    part.ReadTo(c_InRoot);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(part.storage->CurrentTag(), c_InPlain);
    EXPECT_EQ(part.storage->Depth(), 2);
    EXPECT_EQ(part.warnings,
        (QStringList { "Unexpected element Odd", "Unexpected element Stranger", "Unexpected element Deeper" }));
}

TEST(XkXmlInputStorageTest, DeeplyNestedUnknownElementsDoNotRecurse)
{
    QByteArray text = "<Model>";
    for (int i = 0; i < 100000; ++i)
        text += "<Odd>";
    for (int i = 0; i < 100000; ++i)
        text += "</Odd>";
    text += "</Model>";
    XmlPart part(text);
    part.ReadTo(c_InRoot);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::EndElement);
    EXPECT_EQ(part.warnings.size(), 100000);
}

TEST(XkXmlInputStorageTest, AttributesResolveThroughTheSuperContext)
{
    XmlPart part(R"(<Model Other="1" Text="t"><Variable Other="2" Text="3" xlink:type="simple" xmlns:xlink="http://www.w3.org/1999/xlink"/></Model>)");
    part.ReadTo(c_InRoot);
    EXPECT_EQ(part.Text(c_InValue), "t");
    EXPECT_EQ(part.Text(c_InOther), "<none>");
    part.ReadTo(c_InChild);
    EXPECT_EQ(part.Text(c_InOther), "2");
    EXPECT_EQ(part.Text(XkTags::c_XlinkTypeTag), "simple");
    EXPECT_EQ(part.warnings,
        (QStringList { "Unexpected attribute Other for element Model", "Unexpected attribute Text for element Variable" }));
}

TEST(XkXmlInputStorageTest, DataTokensCarryTheTextAsUtf8)
{
    XmlPart part("<Model><![CDATA[a<b]]>&amp;\xc3\xa9</Model>");
    part.ReadTo(c_InRoot);
    QByteArray data;
    while (part.storage->ReadToken() == XkInputStorage::Data) {
        EXPECT_EQ(part.storage->CurrentElement()->repr, XkInputStorage::ReprXml);
        data += part.storage->CurrentElement()->data;
    }
    EXPECT_EQ(data, "a<b&\xc3\xa9");
    EXPECT_FALSE(part.storage->MoreHeaderData());
}

TEST(XkXmlInputStorageTest, MalformedXmlGivesUserErrorsWithPosition)
{
    const struct
    {
        QByteArray text;
        QString start;
    } cases[] = {
        { "<Model><Plain>", "Premature end of XML: " },
        { "<Model></Plain>", "Not wellformed XML: " },
        // Without a document type an undeclared entity breaks the XML;
        // with an external one it may be declared there, and stays
        // unresolved.
        { "<Model>&nosuch;</Model>", "Not wellformed XML: " },
        { "<!DOCTYPE Model SYSTEM 'm.dtd'><Model>&nosuch;</Model>", "Invalid XML entity name: nosuch" },
        { "", "Premature end of XML: " },
    };
    for (const auto& c : cases) {
        const QString error = UserError([&] {
            XmlPart part(c.text);
            while (part.storage->ReadToken() != XkInputStorage::EndDocument) { }
        });
        EXPECT_TRUE(error.startsWith(c.start)) << error.toStdString();
        EXPECT_TRUE(error.contains("\nLine: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(". Column: ")) << error.toStdString();
    }
}

TEST(XkXmlInputStorageTest, WhatTheWriterWritesReadsBack)
{
    InputTags tags;
    XkOutputStorage::StorePart sink;
    QByteArray text;
    {
        QXmlStreamWriter writer(&text);
        XkXmlOutputStorage out(nullptr, tags, sink, writer);
        out.WriteBeginDocument(QString(), true, true);
        out.WriteBeginElement(c_InRoot);
        out.WriteTextAttribute(c_InValue, QStringLiteral("a \"quoted\" <text>"));
        out.WriteBeginCompactElement(c_InChild);
        out.WriteInt32Attribute(c_InOther, -12);
        out.WriteEndCompactElement();
        out.WriteBeginElement(c_InPlain);
        out.WriteTextData(QStringLiteral("x & y"));
        out.WriteEndElement();
        out.WriteEndElement();
        out.WriteEndDocument();
    }
    XmlPart part(text);
    part.ReadTo(c_InRoot);
    EXPECT_EQ(part.Text(c_InValue), "a \"quoted\" <text>");
    part.ReadTo(c_InChild);
    EXPECT_EQ(part.Text(c_InOther), "-12");
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::EndElement);
    part.ReadTo(c_InPlain);
    EXPECT_EQ(part.storage->ReadToken(), XkInputStorage::Data);
    EXPECT_EQ(part.storage->CurrentElement()->data, "x & y");
    EXPECT_TRUE(part.warnings.isEmpty());
}

} // namespace
