// Names in the model part: "m:Names" written with its defaults, read back
// with the language fallbacks, and given to objects by the kind of load.
#include "XkNamedObjectTestSupport.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {
using namespace XkModelTags;

struct NameTags : XkTags
{
    NameTags() { XkModel::Register(*this); }
};

// The "m:Names" an object writes, without the element around it; the
// storage's default language is the built-in English one, "en-GB".
std::string WrittenNames(const XkObjectNameList& names, bool storeDefaults = false)
{
    NameTags tags;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    XkOutputStorage::StorePart parts;
    XkXmlOutputStorage storage(nullptr, tags, parts, writer);
    storage.SetStoreDefaults(storeDefaults);
    names.Store(storage);
    writer.writeEndDocument();
    return buffer.data().trimmed().toStdString();
}

// Reads the names of the first object element of a text whose root
// declares the model namespace.
struct NameReader
{
    explicit NameReader(const QString& body)
        : reader(QStringLiteral("<m:Model xmlns:m=\"urn:m\">%1</m:Model>").arg(body))
        , storage(tags, reader, directory, context, parts, warnings, 99)
    {
        storage.SetDefaultLanguage(QStringLiteral("en-GB"));
        while (storage.ReadToken() != XkInputStorage::BeginElement || storage.CurrentTag() == c_Model) { }
    }
    XkObjectNameList Load(XkSymbolTable& table) { return table.LoadNames(storage, ended); }

    NameTags tags;
    QXmlStreamReader reader;
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    XkXmlInputStorage storage;
    bool ended = false;
};

const XkLocaleInfo& German(XkTestNamedModel& m)
{
    return *m.table.Locales().Append(*XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
}
} // namespace

TEST(XkNamesStorage, FormsBecomeThreeFlags)
{
    XkTestNamedModel m;
    const struct
    {
        XkNameForm form;
        const char* attributes;
    } rows[] = {
        { NameForm, "" },
        { ShortNameForm, " Abbrev=\"true\"" },
        { PluralNameForm, " Plural=\"true\"" },
        { ShortPluralNameForm, " Plural=\"true\" Abbrev=\"true\"" },
        { DummyNameForm, " Dummy=\"true\"" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        EXPECT_EQ(WrittenNames({ XkObjectNameAndForm(m.english, QStringLiteral("Cash"), row.form) }),
            "<m:Names><m:Name" + std::string(row.attributes) + ">Cash</m:Name></m:Names>");
    }
}

TEST(XkNamesStorage, TheDefaultLanguageIsLeftOutAndTheNeutralOneWrittenEmpty)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = German(m);
    const XkObjectNameList names { XkObjectNameAndForm(m.english, QStringLiteral("Cash"), NameForm),
        XkObjectNameAndForm(german, QStringLiteral("Kasse"), NameForm),
        XkObjectNameAndForm(m.neutral, QStringLiteral("x1"), NameForm) };
    EXPECT_EQ(WrittenNames(names),
        "<m:Names><m:Name>Cash</m:Name><m:Name Locale=\"de-DE\">Kasse</m:Name><m:Name Locale=\"\">x1</m:Name>"
        "</m:Names>");
    EXPECT_EQ(WrittenNames({ names.first() }, true),
        "<m:Names><m:Name Locale=\"en-GB\" Plural=\"false\" Abbrev=\"false\" Dummy=\"false\">Cash</m:Name>"
        "</m:Names>");
    EXPECT_EQ(WrittenNames({}), "<m:Names/>");
}

TEST(XkNamesStorage, TheLaterFlagOfTheAttributeWalkDecidesTheForm)
{
    // The walk yields the newest attribute first: the one written last in
    // the element comes first.
    XkTestNamedModel m;
    const struct
    {
        const char* attributes;
        XkNameForm form;
    } rows[] = {
        { "Plural=\"true\" Abbrev=\"true\"", ShortPluralNameForm },
        { "Abbrev=\"true\" Plural=\"true\"", ShortPluralNameForm },
        { "Plural=\"true\" Dummy=\"true\"", PluralNameForm },
        { "Dummy=\"true\" Plural=\"true\"", DummyNameForm },
        { "Dummy=\"false\" Plural=\"false\"", NameForm },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        NameReader reader(QStringLiteral("<m:Variable><m:Names><m:Name %1> Cash </m:Name></m:Names></m:Variable>")
                              .arg(QLatin1String(row.attributes)));
        const XkObjectNameList names = reader.Load(m.table);
        ASSERT_EQ(names.size(), 1);
        EXPECT_EQ(names.first().Form(), row.form);
        EXPECT_EQ(names.first().Text(), QStringLiteral("Cash"));
        EXPECT_FALSE(reader.ended);
    }
}

TEST(XkNamesStorage, NamesInLanguagesTheModelLacksLeaveTheLastInEnglish)
{
    XkTestNamedModel m;
    NameReader reader(QStringLiteral("<m:Variable><m:Names><m:Name Locale=\"fi\">Kassa</m:Name>"
                                     "<m:Name Locale=\"sv\" Abbrev=\"true\">K</m:Name></m:Names></m:Variable>"));
    const XkObjectNameList names = reader.Load(m.table);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.first().Text(), QStringLiteral("K"));
    EXPECT_EQ(names.first().Form(), ShortNameForm);
    EXPECT_EQ(&names.first().Language(), &m.english);

    NameReader known(QStringLiteral("<m:Variable><m:Names><m:Name Locale=\"fi\">Kassa</m:Name>"
                                    "<m:Name Locale=\"\">k</m:Name><m:Name>Cash</m:Name></m:Names></m:Variable>"));
    const XkObjectNameList found = known.Load(m.table);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(&found.at(0).Language(), &m.neutral);
    EXPECT_EQ(&found.at(1).Language(), &m.english);
}

TEST(XkNamesStorage, UnexpectedContentIsWarnedAboutAndSkipped)
{
    XkTestNamedModel m;
    NameReader reader(QStringLiteral("<m:Variable>text<m:Note/><m:Names><m:Name Foo=\"1\">A<m:Note/>b</m:Name>"
                                     "</m:Names></m:Variable>"));
    const XkObjectNameList names = reader.Load(m.table);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.first().Text(), QStringLiteral("Ab"));
    EXPECT_EQ(reader.warnings.size(), 4) << reader.warnings.join(u'\n').toStdString();
}

TEST(XkNamesStorage, AnObjectElementWithoutNamesEndsThere)
{
    // The object's end is read and reported; the element after it stays a
    // sibling.
    XkTestNamedModel m;
    NameReader reader(QStringLiteral("<m:Variable Id=\"obj1\"/><m:Type Id=\"obj2\"><m:Names><m:Name>T</m:Name>"
                                     "</m:Names></m:Type>"));
    const int depth = reader.storage.Depth();
    EXPECT_TRUE(reader.Load(m.table).isEmpty());
    EXPECT_TRUE(reader.ended);
    EXPECT_EQ(reader.storage.CurrentToken(), XkInputStorage::EndElement);
    ASSERT_EQ(reader.storage.ReadToken(), XkInputStorage::BeginElement);
    EXPECT_EQ(reader.storage.CurrentTag(), c_Type);
    EXPECT_EQ(reader.storage.Depth(), depth);
    const XkObjectNameList names = reader.Load(m.table);
    EXPECT_FALSE(reader.ended);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.first().Text(), QStringLiteral("T"));
}

TEST(XkNamesStorage, AnOpenedDocumentEntersNamesAsTheyAre)
{
    XkTestNamedModel m;
    XkScopedSetting<bool> discarding(XkSerializable::c_NondiscardingDelete, false);
    m.Variable(m.root, QStringLiteral("Cash"));
    XkTestObject* loaded = m.Make(XkNamedObject::VariableObject, m.root);
    loaded->SetLoadedNames({ XkObjectNameAndForm(m.english, QStringLiteral("Cash"), NameForm) });
    EXPECT_EQ(loaded->NameText(m.english, NameForm), QStringLiteral("Cash"));
}

TEST(XkNamesStorage, APastedObjectWhoseNameASiblingHoldsGetsOneGeneratedName)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = German(m);
    m.Variable(m.root, QStringLiteral("Cash 1"));
    XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
    XkTestObject* pasted = m.Make(XkNamedObject::VariableObject, m.root);
    pasted->SetLoadedNames({ XkObjectNameAndForm(m.english, QStringLiteral("Cash 1"), NameForm),
        XkObjectNameAndForm(german, QStringLiteral("Kasse"), NameForm) });
    ASSERT_EQ(pasted->Names().size(), 1);
    EXPECT_EQ(pasted->Names().first().Form(), NameForm);
    EXPECT_TRUE(pasted->Names().first().Text().startsWith(QStringLiteral("Cash ")));
    EXPECT_NE(pasted->Names().first().Text(), QStringLiteral("Cash 1"));

    // A sibling that is an unknown object causes no conflict.
    m.Make(XkNamedObject::UnknownObject, m.root, QStringLiteral("Debt"));
    XkTestObject* other = m.Make(XkNamedObject::VariableObject, m.root);
    other->SetLoadedNames({ XkObjectNameAndForm(german, QStringLiteral("Schuld"), NameForm),
        XkObjectNameAndForm(m.english, QStringLiteral("Debt"), NameForm) });
    EXPECT_EQ(other->Names().size(), 2);
}

TEST(XkNamesStorage, AMarkedMergeRemovesNamesTheLoadedListLacks)
{
    XkTestNamedModel m;
    const XkLocaleInfo& german = German(m);
    XkTestObject* object = m.Variable(m.root, QStringLiteral("Cash"));
    object->SetName(german, QStringLiteral("Kasse"));
    object->SetFlag(XkNamedObject::c_LoadingMark, true);
    XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
    object->SetLoadedNames({ XkObjectNameAndForm(german, QStringLiteral("Geld"), NameForm) });
    ASSERT_EQ(object->Names().size(), 1);
    EXPECT_EQ(object->NameText(german, NameForm), QStringLiteral("Geld"));
}
