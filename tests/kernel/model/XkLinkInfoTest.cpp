// The table of causal-link properties: defaults and implied polarities,
// entries made and removed by the setters with their undo, entries that go
// with an end object, the reading of clones' links from their source, and
// the "linkinfo" property XML.
#include "kernel/model/XkLinkInfo.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkPropertyXml.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// A model with the real reserved words and operators, the variables a, b and
// x, and plain objects p, q and r of no particular kind.
class XkLinkInfoTest : public ::testing::Test
{
protected:
    XkLinkInfoTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        for (XkNamedVariable** variable : { &a, &b, &x }) {
            *variable = new XkNamedVariable(*t.model, root);
            (*variable)->SetName(t.English(), QString(QLatin1Char(variable == &a ? 'a' : variable == &b ? 'b' : 'x')));
        }
        p = Make(XkNamedObject::LabelObject, root, QStringLiteral("p"));
        q = Make(XkNamedObject::LabelObject, root, QStringLiteral("q"));
        r = Make(XkNamedObject::LabelObject, root, QStringLiteral("r"));
    }
    ~XkLinkInfoTest() override
    {
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        // The destruction walk the delete command runs before destroying.
        for (const std::unique_ptr<XkTestObject>& object : objects)
            object->GetSinks().FireOnSourceDestroyed();
        objects.clear();
    }

    XkTestObject* Make(int kind, XkNamedObject* parent, const QString& name, quint32 flags = 0)
    {
        objects.push_back(std::make_unique<XkTestObject>(*t.model, kind, parent, flags));
        objects.back()->SetName(t.English(), name);
        return objects.back().get();
    }
    XkLinkInfo& Table() { return *t.model->LinkProperties(); }
    XkUndoManager& Manager() { return t.model->UndoManager(); }
    QString Xml() { return Table().SerializeToString(); }
    static bool NoSinks(const XkNamedObject& object) { return object.GetSinks().IsEmpty(); }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* b = nullptr;
    XkNamedVariable* x = nullptr;
    XkTestObject* p = nullptr;
    XkTestObject* q = nullptr;
    XkTestObject* r = nullptr;
    std::vector<std::unique_ptr<XkTestObject>> objects;
};

// Reads one "linkinfo" element into the model's table; stored ids are the
// objects' own, and only the objects listed map to anything.
class XkLinkInfoTestReader : public XkRootDeserializer
{
public:
    XkLinkInfoTestReader(XkLinkInfo& table, QSet<const XkNamedObject*> known)
        : m_Table(table)
        , m_Known(std::move(known))
    { }
    XkDeserializer* CreateElement(const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return tag == XkLinkInfo::c_XkLinkInfoTag ? &m_Table : nullptr;
    }
    XkDeserializer* Map(XkLiveId stored) const override
    {
        for (const XkNamedObject* object : m_Known)
            if (object->LiveIdIfAny() == stored)
                return const_cast<XkNamedObject*>(object);
        return nullptr;
    }

private:
    XkLinkInfo& m_Table;
    QSet<const XkNamedObject*> m_Known;
};
} // namespace

TEST_F(XkLinkInfoTest, UnsetLinksHaveTheDefaultsOrThePolarityOfAFlow)
{
    XkVariableTestDistribute(*x, QStringLiteral("stock 0 inflow a outflow b"), t.English());
    struct Row
    {
        const char* name;
        const XkNamedObject* tail;
        const XkNamedObject* head;
        int polarity;
        bool canSet;
    };
    const Row rows[] = {
        { "inflow of the head", a, x, 1, false },
        { "outflow of the head", b, x, -1, false },
        { "head is the stock's flow, not the stock", x, a, 0, true },
        { "not two variables", p, x, 0, true },
        { "plain objects", p, q, 0, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(t.model->GetLinkPolarity(*row.tail, *row.head), row.polarity);
        EXPECT_EQ(t.model->GetLinkWeight(*row.tail, *row.head), XkModel::DefaultLinkWeight());
        EXPECT_EQ(t.model->CanSetLinkPolarity(*row.tail, *row.head), row.canSet);
    }
    // An entry decides even where it says none.
    t.model->SetLinkWeight(*a, *x, 3);
    t.model->SetLinkPolarity(*a, *x, 0);
    EXPECT_EQ(t.model->GetLinkPolarity(*a, *x), 0);
}

TEST_F(XkLinkInfoTest, SignedTermsOfAQualitativeDefinitionGiveThePolarity)
{
    XkVariableTestDistribute(*x, QStringLiteral("uses + a, - b"), t.English());
    XkVariableDefinition& definition = x->VariableDefinition();
    ASSERT_TRUE(definition.TestFlag(XkVariableDefinition::c_Qualitative));
    definition.ElementPart().Definitions().front()->CompileQualitative(definition);
    EXPECT_EQ(t.model->AutoLinkPolarity(*a, *x), 1);
    EXPECT_EQ(t.model->AutoLinkPolarity(*b, *x), -1);
    EXPECT_TRUE(t.model->CanSetLinkPolarity(*a, *x));
}

TEST_F(XkLinkInfoTest, OnlyPropertiesOtherThanTheDefaultsAreKeptAndWritten)
{
    t.model->SetLinkPolarity(*p, *q, 0);
    EXPECT_TRUE(NoSinks(*p) && NoSinks(*q)) << "setting a default leaves no entry";
    EXPECT_FALSE(Table().HasSerializableChildren());

    t.model->SetLinkWeight(*p, *q, 3);
    EXPECT_EQ(t.model->GetLinkWeight(*p, *q), 3u);
    QString xml = Xml();
    EXPECT_TRUE(xml.contains(QLatin1String(" weight=\"03\""))) << qPrintable(xml);
    EXPECT_FALSE(xml.contains(QLatin1String("polarity"))) << qPrintable(xml);

    t.model->SetLinkPolarity(*p, *q, -1);
    xml = Xml();
    EXPECT_TRUE(xml.contains(QLatin1String(" polarity=\"ff\""))) << qPrintable(xml);
    EXPECT_EQ(xml.count(QLatin1String("<prop ")), 1);

    // Back to both defaults: the entry goes, and with it both sinks.
    t.model->SetLinkPolarity(*p, *q, 0);
    t.model->SetLinkWeight(*p, *q, 2);
    EXPECT_EQ(Table().FindProperties(*p, *q), nullptr);
    EXPECT_TRUE(NoSinks(*p) && NoSinks(*q));
    EXPECT_TRUE(Table().TailSinks().isEmpty());
    EXPECT_FALSE(Table().HasSerializableChildren());
    EXPECT_FALSE(Xml().contains(QLatin1String("<prop")));
}

// Undoing the removal brings back the values the entry had before the
// setter that removed it, never an entry of defaults.
TEST_F(XkLinkInfoTest, TheSettersRecordTheCreationAndRemovalOfEntries)
{
    t.model->SetLinkWeight(*p, *q, 5);
    t.model->SetLinkWeight(*p, *q, 2);
    ASSERT_EQ(Table().FindProperties(*p, *q), nullptr);
    Manager().UndoTo(nullptr); // the removal
    ASSERT_NE(Table().FindProperties(*p, *q), nullptr);
    EXPECT_EQ(t.model->GetLinkWeight(*p, *q), 5u);
    Manager().UndoTo(nullptr); // the creation
    EXPECT_EQ(Table().FindProperties(*p, *q), nullptr);
    EXPECT_TRUE(NoSinks(*p) && NoSinks(*q));
    Manager().RedoTo(nullptr);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Table().FindProperties(*p, *q), nullptr);
}

TEST_F(XkLinkInfoTest, AnEndObjectTakesItsEntriesAlongAndUndoBringsThemBack)
{
    t.model->SetLinkPolarity(*p, *q, -1);
    t.model->SetLinkWeight(*p, *q, 3);
    t.model->SetLinkWeight(*r, *p, 7);
    t.model->SetLinkWeight(*q, *r, 4);
    Manager().Enable(true); // a clean history

    const XkPtr<XkParentCommand> deletion(new XkParentCommand(QStringLiteral("Delete")));
    Manager().Open(*deletion);
    p->GetSinks().FireOnSourceDestroyed(); // the destruction walk of p
    Manager().Close(*deletion, true);

    EXPECT_TRUE(NoSinks(*p));
    EXPECT_EQ(Table().FindProperties(*p, *q), nullptr);
    EXPECT_EQ(Table().FindProperties(*r, *p), nullptr);
    EXPECT_NE(Table().FindProperties(*q, *r), nullptr) << "a link between others stays";
    EXPECT_EQ(Table().TailSinks().size(), 1);

    Manager().UndoTo(nullptr);
    EXPECT_EQ(t.model->GetLinkPolarity(*p, *q), -1);
    EXPECT_EQ(t.model->GetLinkWeight(*p, *q), 3u);
    EXPECT_EQ(t.model->GetLinkWeight(*r, *p), 7u);
    EXPECT_EQ(Table().TailSinks().size(), 3);
}

TEST_F(XkLinkInfoTest, AnObjectLinkedToItselfLeavesNoSinkBehind)
{
    for (const bool withOtherLinks : { false, true }) {
        SCOPED_TRACE(withOtherLinks ? "with other links" : "alone");
        XkTestObject* self = Make(XkNamedObject::LabelObject, root, QStringLiteral("self"));
        t.model->SetLinkWeight(*self, *self, 4);
        if (withOtherLinks) {
            t.model->SetLinkWeight(*self, *q, 4);
            t.model->SetLinkWeight(*q, *self, 4);
        }
        ASSERT_EQ(t.model->GetLinkWeight(*self, *self), 4u);
        self->PreDelete(true); // as the delete command does before destroying
        objects.pop_back();
        EXPECT_TRUE(Table().TailSinks().isEmpty());
        EXPECT_TRUE(NoSinks(*q));
    }
}

TEST_F(XkLinkInfoTest, ALinkInACloneShowsItsSourcesPropertiesUntilItHasItsOwn)
{
    XkTestObject* source = Make(XkNamedObject::ComponentObject, root, QStringLiteral("source"));
    XkTestObject* clone = Make(XkNamedObject::ComponentObject, root, QStringLiteral("clone"));
    clone->componentSource = source;
    XkTestObject* su = Make(XkNamedObject::LabelObject, source, QStringLiteral("u"), XkNamedObject::c_ComponentChild);
    XkTestObject* sv = Make(XkNamedObject::LabelObject, source, QStringLiteral("v"), XkNamedObject::c_ComponentChild);
    XkTestObject* cu = Make(XkNamedObject::LabelObject, clone, QStringLiteral("u"), XkNamedObject::c_ComponentChild);
    XkTestObject* cv = Make(XkNamedObject::LabelObject, clone, QStringLiteral("v"), XkNamedObject::c_ComponentChild);
    ASSERT_EQ(cu->CorrespondingOriginalPtr(), su);

    t.model->SetLinkPolarity(*su, *sv, -1);
    t.model->SetLinkWeight(*su, *sv, 5);
    EXPECT_EQ(t.model->GetLinkPolarity(*cu, *cv), -1);
    EXPECT_EQ(t.model->GetLinkWeight(*cu, *cv), 5u);

    t.model->SetLinkWeight(*cu, *cv, 3);
    EXPECT_EQ(t.model->GetLinkWeight(*cu, *cv), 3u);
    EXPECT_EQ(t.model->GetLinkPolarity(*cu, *cv), 0) << "the clone's own entry decides";
    EXPECT_EQ(t.model->GetLinkWeight(*su, *sv), 5u);
}

// A "Tail" holding the numeric address of a live object names no object.
TEST_F(XkLinkInfoTest, AnAddressInTailNamesNoObject)
{
    t.model->SetLinkWeight(*p, *q, 9);
    const QString xml = Xml();
    const QString tail = XkSerializable::SerializeAddressAsLiveId(p);
    ASSERT_TRUE(xml.contains(tail));
    int polarity = 0;
    unsigned int weight = 0;
    Table().DestroyProperties(*p, *q, polarity, weight);
    const QString address = ObjectToString(quint64(quintptr(static_cast<const XkDeserializer*>(p))));
    XkLinkInfoTestReader reader(Table(), { p, q });
    reader.DeserializeFromString(QString(xml).replace(tail, address));
    EXPECT_EQ(Table().FindProperties(*p, *q), nullptr);
    EXPECT_TRUE(NoSinks(*p) && NoSinks(*q));

    XkLinkInfoTestReader again(Table(), { p, q });
    again.DeserializeFromString(xml);
    ASSERT_NE(Table().FindProperties(*p, *q), nullptr);
    EXPECT_EQ(Table().FindProperties(*p, *q)->Tail(), p);
}

TEST_F(XkLinkInfoTest, ReadEntriesAreLinkedAndThoseWithAnUnknownEndDropped)
{
    t.model->SetLinkPolarity(*p, *q, 1);
    t.model->SetLinkWeight(*q, *r, 9);
    t.model->SetLinkWeight(*r, *x, 6); // x will not map
    const QString xml = Xml();
    EXPECT_EQ(xml.count(QLatin1String("<prop ")), 3);
    int polarity = 0;
    unsigned int weight = 0;
    Table().DestroyProperties(*p, *q, polarity, weight);
    Table().DestroyProperties(*q, *r, polarity, weight);
    Table().DestroyProperties(*r, *x, polarity, weight);
    ASSERT_TRUE(Table().TailSinks().isEmpty());

    XkLinkInfoTestReader reader(Table(), { p, q, r });
    reader.DeserializeFromString(xml);

    EXPECT_EQ(t.model->GetLinkPolarity(*p, *q), 1);
    EXPECT_EQ(t.model->GetLinkWeight(*p, *q), 2u);
    EXPECT_EQ(t.model->GetLinkWeight(*q, *r), 9u);
    EXPECT_EQ(Table().FindProperties(*r, *x), nullptr);
    EXPECT_TRUE(NoSinks(*x)) << "the dropped entry is in no list";
    EXPECT_EQ(Table().TailSinks().size(), 2) << "r is the tail of nothing read";
}
