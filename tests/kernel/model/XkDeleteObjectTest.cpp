// Deleting named objects of every kind as a user does, with undo and redo
// bringing back the same objects, names and definitions; and a failed
// creation that hands back no object.
#include "XkModelEditingTestSupport.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkLinkInfo.h"
#include "kernel/model/XkNamedLabel.h"
#include "kernel/model/XkUnknown.h"

#include <gtest/gtest.h>

namespace {
class XkDeleteObjectTest : public XkModelEditingTest
{
protected:
    const int unknownsOfANewModel = CountOfUnknownObjects();

    // What undo must bring back: the place, the element id, the names and
    // the definition's text.
    struct Snapshot
    {
        int kind = -1;
        XkNamedObject* parent = nullptr;
        quint32 elementId = 0;
        XkObjectNameList names;
        QString text;
    };
    Snapshot Take(const XkNamedObject& object)
    {
        Snapshot snapshot;
        snapshot.kind = object.ObjectType();
        snapshot.parent = object.Parent();
        snapshot.elementId = object.ElementId();
        snapshot.names = object.Names();
        snapshot.text = object.HasDefinitionText() ? Text(object) : QString();
        return snapshot;
    }
    void ExpectRestored(const Snapshot& before, const QString& name)
    {
        XkNamedObject* object = Find(name, before.parent);
        ASSERT_NE(object, nullptr) << name.toStdString();
        EXPECT_EQ(object->ObjectType(), before.kind);
        EXPECT_EQ(object->Parent(), before.parent);
        EXPECT_EQ(object->ElementId(), before.elementId);
        EXPECT_EQ(directory.At(before.elementId), object);
        EXPECT_EQ(object->Names(), before.names);
        if (object->HasDefinitionText()) {
            EXPECT_EQ(Text(*object), before.text);
        }
    }
    // Only unknown objects may carry the name while the object is gone.
    void ExpectGone(const QString& name, XkNamedObject* parent)
    {
        XkNamedObject* found = Find(name, parent);
        EXPECT_TRUE(!found || found->ObjectType() == XkNamedObject::UnknownObject) << name.toStdString();
    }
};
} // namespace

TEST_F(XkDeleteObjectTest, EveryKindComesBackByUndoAndGoesAgainByRedo)
{
    XkNamedObject* group = Create(QStringLiteral("Group = submodel"));
    ASSERT_NE(group, nullptr);
    struct Case
    {
        const char* name;
        std::function<XkNamedObject*()> make;
        // A definition that uses the object, when the kind can be used.
        const char* user;
    };
    const Case cases[] = {
        { "x", [&] { return Create(QStringLiteral("x = 2")); }, "y = x + 1" },
        { "Size", [&] { return Create(QStringLiteral("Size = [small, large]")); }, "s = Size.small" },
        { "pace", [&] { return Create(QStringLiteral("pace = unit 0.75 m")); }, "w = 3 pace" },
        { "Part", [&] { return Create(QStringLiteral("Part = submodel")); }, nullptr },
        { "Note", [&] { return Create(QStringLiteral("Note = label Read me")); }, nullptr },
        { "Flow chart",
            [&] { return CreateByTag(QString::fromLatin1(XkNamedDiagram::c_XkNamedDiagramTag), Root(),
                      QStringLiteral("Flow chart")); },
            nullptr },
        { "inner", [&] { return Create(QStringLiteral("inner = 7"), group); }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        XkNamedObject* object = c.make();
        ASSERT_NE(object, nullptr);
        XkNamedObject* user = c.user ? Create(QString::fromUtf8(c.user)) : nullptr;
        const QString userText = user ? Text(*user) : QString();
        const Snapshot before = Take(*object);
        XkNamedObject* const parent = before.parent;

        EXPECT_EQ(Delete(*object), QString());
        ExpectGone(name, parent);
        if (user) {
            EXPECT_EQ(Text(*user), userText);
        }

        Undo();
        ExpectRestored(before, name);
        if (user) {
            EXPECT_EQ(Text(*user), userText);
            EXPECT_EQ(model->ErrorInfo().FirstErrorMessage(user, {}, true), QString());
        }
        Redo();
        ExpectGone(name, parent);
        Undo();
        ExpectRestored(before, name);
    }
    // Every unknown object made while a name was missing went with the undo.
    EXPECT_EQ(CountOfUnknownObjects(), unknownsOfANewModel);
}

TEST_F(XkDeleteObjectTest, AnObjectTakingTheNameOfAnUnknownOneDeletesItUndoably)
{
    XkNamedObject* user = Create(QStringLiteral("total = price * 2"));
    ASSERT_NE(user, nullptr);
    XkNamedObject* unknown = Find(QStringLiteral("price"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->ObjectType(), XkNamedObject::UnknownObject);

    XkNamedObject* price = Create(QStringLiteral("price = 5"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(Find(QStringLiteral("price")), price);
    EXPECT_EQ(CountOfUnknownObjects(), unknownsOfANewModel);
    EXPECT_EQ(Value(QStringLiteral("total")), QStringLiteral("10"));

    // Undo gives the name back to an unknown object; redo takes it again.
    Undo();
    XkNamedObject* again = Find(QStringLiteral("price"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ObjectType(), XkNamedObject::UnknownObject);
    EXPECT_EQ(Text(*user), QStringLiteral("price * 2"));
    Redo();
    ASSERT_NE(Find(QStringLiteral("price")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("price"))->ObjectType(), XkNamedObject::VariableObject);
    EXPECT_EQ(CountOfUnknownObjects(), unknownsOfANewModel);
    EXPECT_EQ(Value(QStringLiteral("total")), QStringLiteral("10"));
}

TEST_F(XkDeleteObjectTest, AFailedCreationHandsBackNoObject)
{
    XkNamedObject* first = Create(QStringLiteral("dup = 1"));
    ASSERT_NE(first, nullptr);
    // The second object is made before its names clash: the transaction
    // takes it back, and the caller gets no object.
    XkNamedObject* created = first;
    const QString failure
        = Step([&] { Root().CreateNamedObject(QStringLiteral("dup = 2"), English(), created, false); });
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(Find(QStringLiteral("dup")), first);
    int variables = 0;
    for (auto it = Table().ChildIndex().Begin(&Root()); !it.AtEnd(); ++it)
        variables += (*it)->ObjectType() == XkNamedObject::VariableObject ? 1 : 0;
    EXPECT_EQ(variables, 1);
}

// References to a deleted variable (a link's tail, a serialised definition
// text written before the delete) find it again after undo: the undeleted
// variable takes its old live id back.
TEST_F(XkDeleteObjectTest, UndoGivesAVariableItsIdAndItsReferencesBack)
{
    XkNamedObject* x = Create(QStringLiteral("x = 2"));
    XkNamedObject* y = Create(QStringLiteral("y = 3"));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(Step([&] { model->SetLinkWeight(*x, *y, 5); }), QString());
    const XkLiveId id = x->LiveId();
    const QString record = XkSerializedText::AsSerialized(XkToken(XkToken::WhiteSpaceAndAttrib(), *x, false), y);
    ASSERT_EQ(record,
        QString(QChar(XkSerializedText::AddressRecord)) + QChar(XkSerializedText::c_FieldSeparator)
            + QString::number(id, 16));

    EXPECT_EQ(Delete(*x), QString());
    EXPECT_EQ(XkLiveRegistry::Instance().Resolve(id), nullptr);
    Undo();
    XkNamedObject* back = Find(QStringLiteral("x"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LiveIdIfAny(), id);
    EXPECT_EQ(XkLiveRegistry::Instance().Resolve<XkNamedObject>(id), back);
    const XkLinkInfo::Properties* link = model->LinkProperties()->FindProperties(*back, *y);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Tail(), back);
    EXPECT_EQ(model->GetLinkWeight(*back, *y), 5u);

    ASSERT_NE(y->DefinitionPtr(), nullptr);
    XkTokens tokens(*y->DefinitionPtr());
    XkDeserializeContext context;
    XkSerializedText::Deserialize(tokens, record, context);
    ASSERT_EQ(tokens.At(0).Type(), XkToken::NameToken);
    EXPECT_EQ(&tokens.At(0).Rep()->Object(), back);
}

// The undelete command tells the object through the serializable's virtual:
// a variable must hear it there, or its listeners are never told that it
// came back.
TEST_F(XkDeleteObjectTest, AVariableBroughtBackMarksItsDefinitionChanged)
{
    XkNamedObject* x = Create(QStringLiteral("x = 2"));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->DefinitionPtr(), nullptr);
    x->DefinitionPtr()->SetFlag(XkDefinition::DefinitionChanged, false);
    static_cast<XkDeserializer*>(x)->PostUndelete(true);
    EXPECT_TRUE(x->DefinitionPtr()->TestFlag(XkDefinition::DefinitionChanged));
}
