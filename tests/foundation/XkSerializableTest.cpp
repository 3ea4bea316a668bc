#include "foundation/XkSerializable.h"

#include "XkSerializableFakes.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"

#include <gtest/gtest.h>

namespace {

QString FaultOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const XkSystemException& error) {
        return error.Message();
    }
    return QStringLiteral("<no exception>");
}

class ReadOnlyWidth : public TagOnlyObject
{
public:
    bool PropertyReadOnly(const QString& name) const override { return name == QLatin1String("W"); }
};

class PagesObject : public TagOnlyObject
{
public:
    explicit PagesObject(XkPropertyPageMap pages)
        : m_Pages(std::move(pages))
    { }
    void PropertyPages(XkPropertyPageMap& pages) const override { pages.insert(m_Pages.begin(), m_Pages.end()); }
    XkPropertyPageMap m_Pages;
};

constexpr XkPropertyPageId PageA { 1 };
constexpr XkPropertyPageId PageB { 2 };
constexpr XkPropertyPageId PageC { 3 };

} // namespace

TEST(XkSerializable, DefaultsThatFailNameTheDynamicClass)
{
    TagOnlyObject object;
    XkDeserializeContext context;
    struct Case
    {
        const char* name;
        std::function<void()> action;
        const char* detail;
    };
    const Case cases[] = {
        { "unknown property", [&] { object.SetProperty("W", QByteArray(), context); },
            "TagOnlyObject::SetProperty(W) - Unknown property" },
        { "contents", [&] { object.Contents("x"); }, "TagOnlyObject::Contents() - no contents" },
        { "child element", [&] { object.CreateElement("Kid", context, {}); },
            "TagOnlyObject::CreateElement(Kid) - No element with that name" },
        { "creator", [&] { object.Creator(); }, "TagOnlyObject::Creator() - not implemented" },
        { "member", [&] { object.Member("Axis", "1"); }, "TagOnlyObject::Member(Axis) - No member with that name" },
        { "property text", [&] { object.PropertyToString("W"); },
            "TagOnlyObject::PropertyToString(W) - No property with that name" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FaultOf(c.action).contains(c.detail)) << c.name << ": " << qPrintable(FaultOf(c.action));

    ReadOnlyWidth readOnly;
    EXPECT_TRUE(FaultOf([&] {
        readOnly.SetProperty("W", QByteArray(), context);
    }).contains("ReadOnlyWidth::SetProperty(W) - Attempt to set read-only property"));
}

TEST(XkSerializable, ObjectWithOnlyATagWritesAnEmptyElement)
{
    EXPECT_EQ(EmptyObject().SerializeToString(), "<T/>");
    // With children or contents possible (the defaults), start and end tag.
    EXPECT_EQ(TagOnlyObject().SerializeToString(), "<T></T>");
}

TEST(XkSerializable, DefaultAnswers)
{
    TagOnlyObject object;
    XkDeserializeContext context;
    EXPECT_EQ(object.ElementId(), 0u);
    EXPECT_EQ(object.Address(), &object);
    EXPECT_FALSE(object.IsMetaDeserializer());
    EXPECT_TRUE(object.AddressMappable());
    EXPECT_TRUE(object.GenerateUndoOnCopy());
    EXPECT_EQ(object.GetGalleryContext(), 0);
    EXPECT_TRUE(object.AutoPropertyToString("W").isEmpty());
    EXPECT_FALSE(object.SupportsProperty("W"));

    class CountingUndelete : public TagOnlyObject
    {
    public:
        void PostUndelete(bool topLevel) override { m_Calls.append(topLevel); }
        QList<bool> m_Calls;
    } counting;
    EXPECT_TRUE(counting.PostCopy(context));
    EXPECT_EQ(counting.m_Calls, QList<bool>({ true }));
}

TEST(XkSerializable, NamePropertiesLeaveTheirUndoToTheModel)
{
    TagOnlyObject object;
    for (const char* name : { "Names", "LSing", "SSing", "LPlu", "SPlu" })
        EXPECT_FALSE(object.GenerateSetPropertyUndo(name)) << name;
    EXPECT_TRUE(object.GenerateSetPropertyUndo("Def"));

    for (const char* name : { "LSing", "SSing", "LPlu", "SPlu", "DefMode", "Subscr", "Names", "Cons" })
        EXPECT_TRUE(XkDeserializer::ModelChanging(name)) << name;
    EXPECT_FALSE(XkDeserializer::ModelChanging("Def"));
}

TEST(XkSerializable, NarrowingPropertyPagesKeepsWhatEveryObjectOffers)
{
    XkPropertyPageMap pages { { PageA, XkLogical::False }, { PageB, XkLogical::True } };
    PagesObject({ { PageB, XkLogical::False }, { PageC, XkLogical::True } }).DeterminePropertyPages(pages);
    EXPECT_EQ(pages, (XkPropertyPageMap { { PageB, XkLogical::True } }));

    XkPropertyPageMap forbidden { { PageA, XkLogical::True }, { PageB, XkLogical::False } };
    PagesObject({ { PageA, XkLogical::Indefinite }, { PageB, XkLogical::True } }).DeterminePropertyPages(forbidden);
    EXPECT_EQ(forbidden, (XkPropertyPageMap { { PageB, XkLogical::True } }));
}

TEST(XkSerializable, ProcessWideStateStartsAtItsDefaults)
{
    EXPECT_EQ(XkSerializable::c_StoreVersion, 99);
    EXPECT_EQ(XkSerializable::c_LoadVersion, 99);
    EXPECT_TRUE(XkSerializable::c_NondiscardingDelete);
    EXPECT_TRUE(XkSerializable::c_UseAddressMap);
    EXPECT_TRUE(XkSerializable::c_PastingIntoSameDocument);
    EXPECT_FALSE(XkSerializable::c_SetPropertyOperation);
    EXPECT_FALSE(XkSerializable::c_CopyOperation);
    EXPECT_FALSE(XkSerializable::c_CreateOperation);
    EXPECT_EQ(XkSerializable::SerializeAddress, &XkSerializable::SerializeAddressAsLiveId);
    EXPECT_EQ(XkSerializable::DeserializeAddress, &XkSerializable::DeserializeAddressFromLiveId);

    const std::pair<int, int> readVersions[] = { { 0, 0 }, { 43, 43 }, { 44, 43 }, { 45, 45 }, { 48, 45 }, { 49, 49 },
        { 51, 50 }, { 57, 56 }, { 61, 60 }, { 88, 87 }, { 93, 87 }, { 94, 94 }, { 95, 94 }, { 98, 94 }, { 99, 99 } };
    for (const auto& [version, reader] : readVersions)
        EXPECT_EQ(XkSerializable::c_ReadVersions[version], reader) << version;
}

TEST(XkScopedSetting, RestoresThePreviousValueOnEveryWayOut)
{
    try {
        XkScopedSetting<bool> outer(XkSerializable::c_CopyOperation, true);
        XkScopedSetting<bool> inner(XkSerializable::c_CopyOperation, false);
        EXPECT_FALSE(XkSerializable::c_CopyOperation);
        throw XkUserException("stop");
    } catch (const XkUserException&) { }
    EXPECT_FALSE(XkSerializable::c_CopyOperation);
}

TEST(XkDiscardingDeserializer, SwallowsAnythingToAnyDepth)
{
    SingleRoot root(XkDiscardingDeserializer::c_Discarder);
    root.DeserializeFromString("<X a=\"01\" _Addr=\"00\"><Y b=\"zz\">text<Z/></Y>tail</X>");
    EXPECT_TRUE(XkDiscardingDeserializer::c_Discarder.Tag().isEmpty());
    EXPECT_FALSE(XkDiscardingDeserializer::c_Discarder.AddressMappable());
    EXPECT_FALSE(XkDiscardingDeserializer::c_Discarder.GenerateUndoOnCopy());
}

TEST(XkCollectionDeserializer, InsertsWhenItsElementEndsAndDeletesItself)
{
    static QStringList log;
    class Collector : public XkCollectionDeserializer
    {
    public:
        ~Collector() override { log.append("deleted"); }
        void SetProperty(const QString& name, const QByteArray&, XkDeserializeContext&) override { log.append(name); }
        void Insert() override { log.append("insert"); }
    };
    class Holder : public EmptyObject
    {
    public:
        XkDeserializer* CreateElement(const QString&, XkDeserializeContext&, const QXmlStreamAttributes&) override
        {
            return new Collector;
        }
    } holder;
    SingleRoot root(holder);
    root.DeserializeFromString("<T><Item V=\"01\"/></T>");
    EXPECT_EQ(log, QStringList({ "V", "insert", "deleted" }));
}

TEST(XkRCreator, DefaultCreateRefusesEveryTag)
{
    XkPtr<XkRCreator> creator(new XkRCreator);
    XkDeserializeContext context;
    EXPECT_TRUE(
        FaultOf([&] { creator->Create("Foo", context, nullptr); }).contains("XkRCreator::Create: Unknown tag: Foo"));
}
