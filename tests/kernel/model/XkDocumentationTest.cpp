// Documentation texts in the model part: the text parts of a save, the
// inline form, version gates, reading back and merging into existing texts.
#include "XkNamedObjectTestSupport.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkNamedLabel.h"
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QBuffer>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {
using namespace XkModelTags;

struct DocumentationTags : XkTags
{
    DocumentationTags()
    {
        XkModel::Register(*this);
        Register(c_TextFormat, "Format", c_TextDocument, c_NoTag);
    }
};

// Keeps the parts a save hands over, and serves them to a load.
struct RecordingParts : XkOutputStorage::StorePart, XkInputStorage::LoadPart
{
    void Store(const QString& name, bool encrypted, const QByteArray& bytes) override
    {
        parts.insert(name, bytes);
        encryptedParts += encrypted ? 1 : 0;
    }
    using XkOutputStorage::StorePart::Store;
    bool HasPart(const QString& name) const override { return parts.contains(name); }
    QByteArray GetPart(const QString& name) override { return parts.value(name); }
    QByteArray TakePart(const QString& name) override { return parts.take(name); }
    QMap<QString, QByteArray> parts;
    int encryptedParts = 0;
};

// A language of exactly the id (the registry would answer a plain "de" with
// a German of some country).
const XkLocaleInfo& Language(XkTestNamedModel& m, const QString& language, const QString& country = {})
{
    const XkLocaleId id(language, country);
    XkLocale* locale = XkLocale::Find(id);
    if (!locale || locale->Id() != id) {
        locale = new XkLocale(id, QLocale(QLocale::C, QLocale::AnyTerritory), QString());
        XkLocale::Insert(id, *locale);
    }
    return *m.table.Locales().Append(*locale, true);
}

struct Writer
{
    Writer()
        : writer(&buffer)
        , storage(nullptr, tags, parts, writer)
    {
        buffer.open(QIODevice::WriteOnly);
    }
    std::string Text()
    {
        writer.writeEndDocument();
        return buffer.data().trimmed().toStdString();
    }
    DocumentationTags tags;
    RecordingParts parts;
    QBuffer buffer;
    QXmlStreamWriter writer;
    XkXmlOutputStorage storage;
};

struct Reader
{
    Reader(const QString& body, RecordingParts& source)
        : reader(QStringLiteral("<m:Model xmlns:m=\"urn:m\" xmlns:xlink=\"urn:x\">%1</m:Model>").arg(body))
        , storage(tags, reader, directory, context, source, warnings, 99)
    {
        while (storage.ReadToken() != XkInputStorage::BeginElement || storage.CurrentTag() == c_Model) { }
    }
    DocumentationTags tags;
    QXmlStreamReader reader;
    XkElementDirectory directory;
    XkDeserializeContext context;
    QStringList warnings;
    XkXmlInputStorage storage;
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
} // namespace

TEST(XkDocumentationStorage, ASaveWritesEachLanguageAsAPart)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = Language(m, QStringLiteral("de"));
    XkTestObject* object = m.Variable(m.root, QStringLiteral("Cash"));
    object->SetElementId(7);
    XkDocumentation& description = m.model.DocumentationMap(DescriptionId).Acquire(*object);
    description.SetSize(300, 200);
    description.Acquire(m.english).SetHtml(QStringLiteral("<p>Money</p>"));
    description.Acquire(german).SetHtml(QStringLiteral("<p>Geld \u00e4</p>"));

    XkScopedSetting<bool> saving(XkSerializable::c_NondiscardingDelete, false);
    Writer w;
    description.Store(w.storage);
    EXPECT_EQ(w.Text(),
        "<m:Description DocumentWidth=\"300\" DocumentHeight=\"200\">"
        "<m:TextDocument Format=\"xhtml\" Locale=\"en-GB\" xlink:href=\"xk/texts/en-GB/descr_7.html\"/>"
        "<m:TextDocument Format=\"xhtml\" Locale=\"de\" xlink:href=\"xk/texts/de/descr_7.html\"/></m:Description>");
    EXPECT_EQ(w.parts.parts.value(QStringLiteral("xk/texts/de/descr_7.html")), QStringLiteral("<p>Geld \u00e4</p>").toUtf8());
    EXPECT_EQ(w.parts.encryptedParts, 2);

    // Read back through the same parts: both documents, the size, the HTML.
    XkTestObject* copy = m.Variable(m.root, QStringLiteral("Copy"));
    Reader r(QString::fromStdString(w.buffer.data().toStdString()), w.parts);
    XkDocumentation& loaded = m.model.DocumentationMap(DescriptionId).Acquire(*copy);
    loaded.Load(r.storage);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Width(), 300);
    EXPECT_EQ(loaded.Find(german)->ToHtml(false), QStringLiteral("<p>Geld \u00e4</p>"));
    EXPECT_TRUE(loaded.At(0).MustRefreshTiedTexts());
    EXPECT_TRUE(w.parts.parts.isEmpty());
}

TEST(XkDocumentationStorage, ALabelTextGoesToItsOwnPart)
{
    XkTestNamedModel m;
    const XkLocaleInfo& french = Language(m, QStringLiteral("fr"));
    XkNamedLabel label(m.model, m.root, 0);
    label.SetElementId(9);
    label.Text().Acquire(french).SetHtml(QStringLiteral("<p>Bonjour</p>"));
    XkScopedSetting<bool> saving(XkSerializable::c_NondiscardingDelete, false);
    Writer w;
    label.Text().Store(w.storage);
    EXPECT_TRUE(w.parts.parts.contains(QStringLiteral("xk/texts/fr/label_9.html")));
}

TEST(XkDocumentationStorage, OutsideASaveTheHtmlIsInlineAndModifiedFollowsTheVersion)
{
    XkTestNamedModel m;
    XkTestObject* object = m.Variable(m.root, QStringLiteral("Cash"));
    XkDocumentation& note = m.model.DocumentationMap(DesignNoteId).Acquire(*object);
    XkTextDocument& document = note.Acquire(m.english);
    document.SetHtml(QStringLiteral("<b>x</b>"));
    document.SetModificationTime(86400);
    {
        Writer w;
        note.Store(w.storage);
        EXPECT_EQ(w.Text(),
            "<m:Note DocumentWidth=\"0\" DocumentHeight=\"0\"><m:TextDocument Format=\"xhtml\" Locale=\"en-GB\" "
            "Modified=\"1970-01-02T00:00:00.000Z\">PGI+eDwvYj4=</m:TextDocument></m:Note>");
        EXPECT_TRUE(w.parts.parts.isEmpty());
    }
    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 87);
    Writer w;
    document.Store(w.storage);
    EXPECT_EQ(w.Text().find("Modified"), std::string::npos);
}

TEST(XkDocumentationStorage, ReadingRefusesOtherFormatsAndMissingParts)
{
    XkTestNamedModel m;
    // A fresh description for each case: the first text of a language wins.
    const auto fresh = [&m] {
        return &m.model.DocumentationMap(DescriptionId).Acquire(*m.Make(XkNamedObject::VariableObject, m.root));
    };
    RecordingParts none;
    XkDocumentation* description = fresh();
    {
        Reader r(QStringLiteral("<m:Description DocumentWidth=\"1\" DocumentHeight=\"1\">"
                                "<m:TextDocument Format=\"html\"/></m:Description>"),
            none);
        EXPECT_TRUE(
            UserError([&] { description->Load(r.storage); }).endsWith(QStringLiteral("Attribute value must be 'xhtml'")));
    }
    description = fresh();
    {
        Reader r(QStringLiteral("<m:Description DocumentWidth=\"1\" DocumentHeight=\"1\">"
                                "<m:TextDocument xlink:href=\"xk/texts/en-GB/descr_0.html\"/></m:Description>"),
            none);
        EXPECT_EQ(UserError([&] { description->Load(r.storage); }),
            QStringLiteral("Missing part xk/texts/en-GB/descr_0.html in input"));
    }
    description = fresh();
    {
        Reader r(QStringLiteral("<m:Description DocumentHeight=\"1\"/>"), none);
        EXPECT_NE(UserError([&] { description->Load(r.storage); }), QStringLiteral("<no error>"));
    }
}

TEST(XkDocumentationStorage, TheFirstTextOfALanguageWins)
{
    XkTestNamedModel m;
    XkTestObject* object = m.Variable(m.root, QStringLiteral("Cash"));
    XkDocumentation& description = m.model.DocumentationMap(DescriptionId).Acquire(*object);
    RecordingParts none;
    Reader r(QStringLiteral("<m:Description DocumentWidth=\"1\" DocumentHeight=\"1\">"
                            "<m:TextDocument>PGI+eDwvYj4=</m:TextDocument><m:TextDocument>eQ==</m:TextDocument>"
                            "</m:Description>"),
        none);
    r.storage.SetDefaultLanguage(QStringLiteral("en-GB"));
    description.Load(r.storage);
    ASSERT_EQ(description.Count(), 1);
    EXPECT_EQ(description.At(0).ToHtml(false), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(&description.At(0).Language(), &m.english);
}

TEST(XkDocumentationStorage, AMergeReplacesAndRemovesTranslationsUndoably)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = Language(m, QStringLiteral("de"));
    XkTestObject* object = m.Variable(m.root, QStringLiteral("Cash"));
    XkDocumentation& description = m.model.DocumentationMap(DescriptionId).Acquire(*object);
    description.Acquire(m.english).SetHtml(QStringLiteral("old en"));
    description.Acquire(german).SetHtml(QStringLiteral("old de"));

    m.owner.UndoManager().Enable(true);
    XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
    RecordingParts none;
    Reader r(QStringLiteral("<m:Description DocumentWidth=\"1\" DocumentHeight=\"1\">"
                            "<m:TextDocument Locale=\"de\">bmV1</m:TextDocument></m:Description>"),
        none);
    description.Load(r.storage);
    ASSERT_EQ(description.Count(), 1);
    EXPECT_EQ(description.At(0).ToHtml(false), QStringLiteral("neu"));

    // The recorded inverse puts both texts back.
    ASSERT_FALSE(m.owner.UndoManager().UndoList().isEmpty());
    m.owner.UndoManager().UndoTo(nullptr);
    ASSERT_EQ(description.Count(), 2);
    EXPECT_EQ(description.Find(german)->ToHtml(false), QStringLiteral("old de"));
    EXPECT_EQ(description.Find(m.english)->ToHtml(false), QStringLiteral("old en"));
}

TEST(XkDocumentationStorage, PartNamesStayInsideTheirFolder)
{
    EXPECT_EQ(XK_TEXT_PARTNAME(QStringLiteral("en-GB"), QStringLiteral("descr"), 7),
        QStringLiteral("xk/texts/en-GB/descr_7.html"));
    for (const char* tampered : { "de/..", "../x", "/etc", "de-..", "d e" }) {
        SCOPED_TRACE(tampered);
        EXPECT_EQ(UserError([&] { XK_TEXT_PARTNAME(QLatin1String(tampered), QStringLiteral("descr"), 7); }),
            QStringLiteral("Invalid part name %1").arg(QLatin1String(tampered)));
    }
}
