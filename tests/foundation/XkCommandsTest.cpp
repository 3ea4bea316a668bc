#include "foundation/XkCommands.h"

#include "XkSerializableFakes.h"
#include "XkUndoFakes.h"
#include "foundation/XkException.h"
#include "foundation/XkGalleryRef.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkTransaction.h"

#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace {

QString Hex(int value)
{
    return ObjectToString(value);
}

class CommandsTest : public ::testing::Test
{
protected:
    CommandsTest()
    {
        m_Window.m_MainManager = &m_Manager;
        XkTransaction::c_ShowWarning = [](const QString&, const QString&) {};
        FakeShape::s_Events.clear();
    }
    ~CommandsTest() override { XkTransaction::c_ShowWarning = nullptr; }

    // Runs the step as one edit; answers whether it succeeded.
    bool Edit(const XkUndoUnit& step)
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, "Edit");
        try {
            return transaction->Execute(step);
        } catch (const XkException&) {
            return false;
        }
    }
    void Undo()
    {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.UndoTo(nullptr);
    }
    void Redo()
    {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.RedoTo(nullptr);
    }
    // The units that the newest undo entry recorded, newest first.
    const QList<XkPtr<XkUndoUnit>>& NewestRecord() const
    {
        return m_Manager.UndoList().first()->CastToParent()->Children();
    }

    FakeWindow m_Window;
    RecordingOwner m_Owner;
    XkUndoManager m_Manager { m_Window, &m_Owner };
    FakeShape m_Document;
};

} // namespace

TEST_F(CommandsTest, SetPropertyRecordsTheOldValueAsItsInverse)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 5;
    ASSERT_TRUE(Edit(XkSetPropertyCommand(false, *shape, "<_SetProp Width=\"" + Hex(9) + "\"/>")));

    EXPECT_EQ(shape->m_Width, 9);
    ASSERT_EQ(NewestRecord().size(), 1);
    auto* inverse = dynamic_cast<XkSetPropertyCommand*>(NewestRecord().first().Get());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->PropertyText(), "<_SetProp  Width=\"" + Hex(5) + "\"/>");
    EXPECT_EQ(&inverse->Target(), shape);
    EXPECT_FALSE(XkSerializable::c_SetPropertyOperation);
}

TEST_F(CommandsTest, UndoAndRedoOfASetPropertyAlternate)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 5;
    Edit(XkSetPropertyCommand(false, *shape, "<_SetProp Width=\"" + Hex(9) + "\"/>"));
    Undo();
    EXPECT_EQ(shape->m_Width, 5);
    auto* redo
        = dynamic_cast<XkSetPropertyCommand*>(m_Manager.RedoList().first()->CastToParent()->Children().first().Get());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->PropertyText(), "<_SetProp  Width=\"" + Hex(9) + "\"/>");
    Redo();
    EXPECT_EQ(shape->m_Width, 9);
    Undo();
    EXPECT_EQ(shape->m_Width, 5);
}

TEST_F(CommandsTest, SetPropertyReachesMembersThroughAPropertyTree)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 5;
    XkPropertyTree tree;
    tree.Add("Font#1.Size", Hex(14));
    tree.Add("Width", Hex(3));
    ASSERT_TRUE(Edit(XkSetPropertyCommand(false, *shape, tree.toString(1))));
    EXPECT_EQ(shape->m_Font.m_Size, 14);
    EXPECT_EQ(shape->m_Width, 3);

    Undo();
    EXPECT_EQ(shape->m_Font.m_Size, 10);
    EXPECT_EQ(shape->m_Width, 5);
    Redo();
    EXPECT_EQ(shape->m_Font.m_Size, 14);
}

TEST_F(CommandsTest, MissingMemberAbortsAndRollsTheEditBack)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 5;
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, "Edit");
        EXPECT_TRUE(transaction->Execute(XkSetPropertyCommand(false, *shape, "<_SetProp Width=\"" + Hex(6) + "\"/>")));
        EXPECT_THROW(transaction->Execute(XkSetPropertyCommand(
                         false, *shape, "<_SetProp><Axis _ID=\"2\" Size=\"" + Hex(1) + "\"/></_SetProp>")),
            XkSystemException);
    }
    EXPECT_EQ(shape->m_Width, 5);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_FALSE(XkSerializable::c_SetPropertyOperation);
    EXPECT_EQ(m_Manager.GetOpenParentState(), 2);
}

TEST_F(CommandsTest, HalfReadableTextsAreNeverApplied)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 5;
    EXPECT_FALSE(Edit(XkSetPropertyCommand(false, *shape, "<_SetProp Width=\"" + Hex(6) + "\"><Font")));
    EXPECT_FALSE(Edit(XkSetPropertyCommand(false, *shape, "<_SetProp Width=\"0006\"/>")));
    EXPECT_EQ(shape->m_Width, 5);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
}

TEST_F(CommandsTest, SetPropertyWithModelChangeWrapsTheRunInAnUnrecordedChange)
{
    FakeModel model;
    m_Window.m_Model = &model;
    auto* shape = new FakeShape(&m_Document);
    Edit(XkSetPropertyCommand(true, *shape, "<_SetProp Width=\"" + Hex(2) + "\"/>"));
    Undo();
    EXPECT_EQ(model.m_Log,
        QStringList({ "BeginChange(false,false,true)", "EndChange(false)", "BeginChange(true,false,true)",
            "EndChange(true)" }));
    EXPECT_EQ(model.m_Nesting, 0);

    model.m_Log.clear();
    EXPECT_FALSE(Edit(XkSetPropertyCommand(true, *shape, "<_SetProp Colour=\"01\"/>")));
    EXPECT_EQ(model.m_Nesting, 0);
    EXPECT_EQ(model.m_Log.first(), "BeginChange(false,false,true)");
}

TEST_F(CommandsTest, DeletedObjectComesBackAtItsAddressEachTime)
{
    auto* shape = new FakeShape(&m_Document);
    shape->m_Width = 7;
    shape->m_Name = "N";
    (new FakeShape(shape))->m_Width = 8;
    const int alive = FakeShape::s_Alive;

    ASSERT_TRUE(Edit(XkDeleteCommand(shape, true)));
    EXPECT_TRUE(m_Document.m_Children.isEmpty());
    EXPECT_EQ(FakeShape::s_Alive, alive - 2);

    for (int round = 0; round < 2; ++round) {
        Undo();
        ASSERT_EQ(m_Document.m_Children.size(), 1);
        FakeShape* back = m_Document.m_Children.first();
        EXPECT_EQ(back, shape);
        EXPECT_EQ(back->m_Width, 7);
        EXPECT_EQ(back->m_Name, "N");
        ASSERT_EQ(back->m_Children.size(), 1);
        EXPECT_EQ(back->m_Children.first()->m_Width, 8);
        if (round == 0) {
            Redo();
            EXPECT_TRUE(m_Document.m_Children.isEmpty());
        }
    }
    EXPECT_EQ(
        FakeShape::s_Events, QStringList({ "PreDelete(1)", "PostUndelete(1)", "PreDelete(1)", "PostUndelete(1)" }));
    EXPECT_EQ(XkSerializable::c_pToplevelDelete, nullptr);
}

TEST_F(CommandsTest, DeletingWithRecordingOffFreesTheObject)
{
    static int freed = 0;
    class CountedShape : public FakeShape
    {
    public:
        using FakeShape::FakeShape;
        static void* operator new(std::size_t size) { return ::operator new(size); }
        static void operator delete(void* storage)
        {
            ++freed;
            ::operator delete(storage);
        }
    };
    auto* shape = new CountedShape(&m_Document);
    m_Manager.Enable(false);
    XkDeleteCommand(shape, true).Do(m_Manager);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(m_Document.m_Children.isEmpty());
}

TEST_F(CommandsTest, DeletedObjectLeavesTheModifiedSelection)
{
    QStringList selections;
    m_Window.m_SelectionLog = &selections;
    auto* shape = new FakeShape(&m_Document);
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkModifyTransaction(m_Manager, new FakeSelection({ shape }), "Delete");
        transaction->Execute(XkDeleteCommand(shape, true));
    }
    auto* closing = dynamic_cast<FakeSelectionRecord*>(NewestRecord().first().Get());
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->Size(), 0);
}

TEST_F(CommandsTest, CreateCommandWritesTheObjectAndUndoDeletesIt)
{
    XkSerializable* created = nullptr;
    ASSERT_TRUE(Edit(XkCreateCommand(&created, new FakeShapeCreator(&m_Document), "Shape")));
    ASSERT_EQ(m_Document.m_Children.size(), 1);
    EXPECT_EQ(created, m_Document.m_Children.first());

    Undo();
    EXPECT_TRUE(m_Document.m_Children.isEmpty());
    Redo();
    ASSERT_EQ(m_Document.m_Children.size(), 1);
    EXPECT_EQ(m_Document.m_Children.first(), created);
    EXPECT_FALSE(XkSerializable::c_CreateOperation);
}

TEST_F(CommandsTest, FailedCreationLeavesAnEmptyDeleteRecord)
{
    XkSerializable* created = nullptr;
    EXPECT_FALSE(Edit(XkCreateCommand(&created, new FakeShapeCreator(&m_Document), "Unknown")));
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(m_Document.m_Children.isEmpty());
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_FALSE(XkSerializable::c_CreateOperation);
}

TEST_F(CommandsTest, PasteFillsTheCreatedListPerFragmentAndUndoDeletesWhatAskedForIt)
{
    FakeShape second;
    const XkCopyFragments fragments {
        { &m_Document,
            "<Copy><Shape Width=\"" + Hex(1) + "\"/><Shape Width=\"" + Hex(2) + "\"><Shape Width=\"" + Hex(3)
                + "\"/></Shape><Pinned Width=\"" + Hex(5) + "\"/></Copy>" },
        { &second, "<Copy><Shape Width=\"" + Hex(4) + "\" Name=\"" + ObjectToString(QString("drop")) + "\"/></Copy>" }
    };
    XkCopyCreated created;
    ASSERT_TRUE(Edit(XkCopyCommand(&fragments, &created, nullptr, nullptr)));

    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(0).first, &m_Document);
    EXPECT_EQ(created.at(1).first, &second);
    ASSERT_EQ(created.at(0).second.size(), 3);
    EXPECT_EQ(static_cast<FakeShape*>(created.at(0).second.at(1))->m_Width, 2);
    EXPECT_TRUE(created.at(1).second.isEmpty());
    EXPECT_EQ(FakeShape::s_Events.filter("Finished"), QStringList({ "Finished(1)", "Finished(2)", "Finished(5)" }));
    EXPECT_EQ(m_Window.m_PastedInto, QList<XkSerializable*>({ &m_Document }));
    EXPECT_FALSE(XkSerializable::c_CopyOperation);
    EXPECT_TRUE(XkSerializable::c_NondiscardingDelete);

    Undo();
    ASSERT_EQ(m_Document.m_Children.size(), 1);
    EXPECT_EQ(m_Document.m_Children.first()->m_Width, 5);
    EXPECT_TRUE(second.m_Children.isEmpty());
    Redo();
    ASSERT_EQ(m_Document.m_Children.size(), 3);
    ASSERT_EQ(m_Document.m_Children.at(2)->m_Children.size(), 1);
}

TEST_F(CommandsTest, PastedAddressesMapToPastedOrKnownObjectsAndAnUnknownOneRefusesThePaste)
{
    FakeShape known;
    const QString stored = "00000000000000a1";
    const QString storedKnown = "00000000000000b2";
    const XkCopyFragments fragments { { &m_Document,
        "<Copy><Shape _Addr=\"" + stored + "\"/><Shape Ref=\"" + stored + "\"/><Shape Ref=\"" + storedKnown
            + "\"/></Copy>" } };
    const XkKnownAddresses knownAddresses { { 0xb2, &known } };
    XkCopyCreated created;
    ASSERT_TRUE(Edit(XkCopyCommand(&fragments, &created, &knownAddresses, nullptr)));
    ASSERT_EQ(m_Document.m_Children.size(), 3);
    EXPECT_EQ(m_Document.m_Children.at(1)->m_Ref, m_Document.m_Children.at(0));
    EXPECT_EQ(m_Document.m_Children.at(2)->m_Ref, &known);

    // A reference that names nothing the paste knows: a warning, and the
    // paste rolls back as a whole.
    const XkCopyFragments dangling { { &m_Document,
        "<Copy><Shape _Addr=\"" + stored + "\"/><Shape Ref=\"0000000000000bad\"/></Copy>" } };
    XkCopyCreated none;
    QStringList warnings;
    XkTransaction::c_ShowWarning = [&warnings](const QString&, const QString& text) { warnings.append(text); };
    const int alive = FakeShape::s_Alive;
    EXPECT_FALSE(Edit(XkCopyCommand(&dangling, &none, nullptr, nullptr)));
    EXPECT_EQ(m_Document.m_Children.size(), 3);
    EXPECT_EQ(FakeShape::s_Alive, alive);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains("do not exist")) << warnings.first().toStdString();
}

// Clipboard text carries the process token: under this process's token a
// reference outside the copy resolves through the registry; under any other
// token (even one naming an id that is live here) it names nothing, and the
// paste is refused.
TEST_F(CommandsTest, PastedReferencesResolveThroughTheRegistryOnlyUnderThisProcessToken)
{
    FakeShape outside;
    FakeShape original;
    original.m_Width = 6;
    original.m_Ref = &outside;
    const QString text = XkCopyRootDeserializer::CopyText({ &original });
    const QString token = ObjectToString(XkLiveRegistry::Instance().ProcessToken());
    ASSERT_TRUE(text.startsWith("<Copy _Token=\"" + token + "\"><Shape _Addr=\"")) << text.toStdString();

    const XkCopyFragments own { { &m_Document, text } };
    XkCopyCreated created;
    ASSERT_TRUE(Edit(XkCopyCommand(&own, &created, nullptr, nullptr)));
    ASSERT_EQ(m_Document.m_Children.size(), 1);
    EXPECT_EQ(m_Document.m_Children.at(0)->m_Ref, &outside);
    EXPECT_EQ(m_Document.m_Children.at(0)->m_Width, 6);

    QStringList warnings;
    XkTransaction::c_ShowWarning = [&warnings](const QString&, const QString& text) { warnings.append(text); };
    for (const QString& foreign :
        { QString(text).replace(token, ObjectToString(~XkLiveRegistry::Instance().ProcessToken())),
            QString(text).replace(" _Token=\"" + token + "\"", QString()) }) {
        const XkCopyFragments fragments { { &m_Document, foreign } };
        XkCopyCreated none;
        const int alive = FakeShape::s_Alive;
        EXPECT_FALSE(Edit(XkCopyCommand(&fragments, &none, nullptr, nullptr)));
        EXPECT_EQ(m_Document.m_Children.size(), 1);
        EXPECT_EQ(FakeShape::s_Alive, alive);
    }
    EXPECT_EQ(warnings.size(), 2);

    // The same process, but the object referred to is gone.
    auto target = std::make_unique<FakeShape>();
    original.m_Ref = target.get();
    const XkCopyFragments dead { { &m_Document, XkCopyRootDeserializer::CopyText({ &original }) } };
    target.reset();
    XkCopyCreated none;
    EXPECT_FALSE(Edit(XkCopyCommand(&dead, &none, nullptr, nullptr)));
    EXPECT_EQ(m_Document.m_Children.size(), 1);
}

// Undo snapshots name objects by live id: a deleted object comes back under
// its old id, so references written before the delete find it again.
TEST_F(CommandsTest, UndeleteGivesTheObjectItsOldIdBack)
{
    FakeShape* shape = new FakeShape(&m_Document);
    shape->m_Width = 3;
    const XkLiveId id = shape->LiveId();
    ASSERT_TRUE(Edit(XkDeleteCommand(shape, true)));
    EXPECT_EQ(XkLiveRegistry::Instance().Resolve(id), nullptr);
    Undo();
    ASSERT_EQ(m_Document.m_Children.size(), 1);
    EXPECT_EQ(m_Document.m_Children.at(0)->LiveIdIfAny(), id);
    EXPECT_EQ(XkLiveRegistry::Instance().Resolve<FakeShape>(id), m_Document.m_Children.at(0));
}

// Ids keep all 64 bits through writing and reading; a number that is the
// address of a live object names nothing.
TEST(XkSetPropertyRootDeserializer, ResolvesFullWidthIdsAndNoAddresses)
{
    XkLiveRegistry::Instance().AdvanceCounterForTest(0xFFFFFFF0);
    std::vector<std::unique_ptr<FakeShape>> shapes;
    while (shapes.empty() || shapes.back()->LiveId() <= 0xFFFFFFFFull)
        shapes.push_back(std::make_unique<FakeShape>());
    FakeShape& target = *shapes.back();
    FakeShape referrer;
    referrer.m_Ref = &target;
    const QString written = referrer.SerializeToString();
    const QString id = ObjectToString(quint64(target.LiveId()));
    ASSERT_EQ(id.size(), 16);
    EXPECT_TRUE(written.contains("Ref=\"" + id + "\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("_Addr=\"" + ObjectToString(quint64(referrer.LiveId())) + "\""));

    FakeWindow window;
    XkUndoManager manager(window, nullptr);
    FakeShape reader;
    XkSetPropertyRootDeserializer(manager, reader).DeserializeFromString(written);
    EXPECT_EQ(reader.m_Ref, &target);

    const QString address = ObjectToString(quint64(quintptr(static_cast<XkDeserializer*>(&target))));
    reader.m_Ref = &referrer;
    XkSetPropertyRootDeserializer(manager, reader).DeserializeFromString("<Shape Ref=\"" + address + "\"/>");
    EXPECT_EQ(reader.m_Ref, nullptr);
}

TEST(XkUndeleteRootDeserializer, MapsAnIdNoObjectHoldsToNull)
{
    FakeWindow window;
    XkUndoManager manager(window, nullptr);
    void* storage = nullptr;
    XkUndeleteRootDeserializer root(manager, storage, XkPtr<XkRCreator>(new FakeShapeCreator(nullptr)));
    XkLiveId dead = 0;
    {
        FakeShape gone;
        dead = gone.LiveId();
    }
    FakeShape live;
    EXPECT_EQ(root.Map(dead), nullptr);
    EXPECT_EQ(root.Map(XkLiveId(1) << 60), nullptr);
    EXPECT_EQ(root.Map(0), nullptr);
    EXPECT_EQ(root.Map(live.LiveId()), &live);
    // A number that is the address of a live object is no id of it.
    EXPECT_EQ(root.Map(XkLiveId(quintptr(static_cast<XkDeserializer*>(&live)))), nullptr);
}

TEST(XkCopyRootDeserializer, MapsRegisteredIdsAndGalleryIndexes)
{
    FakeWindow window;
    XkUndoManager manager(window, nullptr);
    XkCopyCreated created;
    XkCopyRootDeserializer root(manager, {}, created, nullptr);
    FakeShape live;
    live.m_Id = 50;
    root.RegisterId(7, live);
    quint32 id = 7;
    root.MapId(id);
    EXPECT_EQ(id, 50u);
    id = 8;
    root.MapId(id);
    EXPECT_EQ(id, 8u);

    root.RegisterGalleryIndex(3, 30);
    EXPECT_EQ(root.MapGalleryIndex(3), 30);
    EXPECT_EQ(root.MapGalleryIndex(4), 4);
    XkGalleryRef reference(0x00010003);
    root.MapGalleryRef(reference);
    EXPECT_EQ(reference.Word(), 0x0001001Eu);
}

TEST_F(CommandsTest, PasteWithAFragmentThatDoesNotParseAppliesNothing)
{
    const XkCopyFragments fragments { { &m_Document, "<Copy><Shape Width=\"" + Hex(1) + "\"/></Copy>" },
        { &m_Document, "<Copy><Shape" } };
    XkCopyCreated created;
    EXPECT_FALSE(Edit(XkCopyCommand(&fragments, &created, nullptr, nullptr)));
    EXPECT_TRUE(m_Document.m_Children.isEmpty());
    EXPECT_TRUE(created.isEmpty());
}
