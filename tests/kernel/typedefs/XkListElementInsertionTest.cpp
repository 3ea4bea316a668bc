// Inserting and removing positions of a compiled list: the element objects
// keep their identity, clients hear the moves, undo and redo restore the
// list structure with the same objects, groups and subranges follow, and
// positions that would read a missing element are refused.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/typedefs/XkTypedefsTestSupport.h"

#include <gtest/gtest.h>

namespace {
// A variable-kind object that hears the model's type changes and records
// them as runs: "+position,count" inserted (">" after, "<" before),
// "-position,count" deleted.
class ListElementInsertionListener : public XkTestObject, public XkTypeClient
{
public:
    ListElementInsertionListener(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::VariableObject, parent)
    { }
    void OnTypeChanging(XkTypeClientNotification& notification) override
    {
        newToOld = notification.NewToOld();
        oldToNew = notification.OldToNew();
        if (notification.IsClient(notification.OldType()))
            notification.Notify(*this, nullptr);
    }
    const XkType* NotifiedType(void*) const override { return nullptr; }
    void OnTypeElementInserted(void*, int position, int count, bool after, int) override
    {
        runs.append(QStringLiteral("+%1,%2%3").arg(position).arg(count).arg(after ? '>' : '<'));
    }
    void OnTypeElementMoved(void*, int destination, int source, int count) override
    {
        runs.append(QStringLiteral("~%1,%2,%3").arg(destination).arg(source).arg(count));
    }
    void OnTypeElementDeleted(void*, int position, int count) override
    {
        runs.append(QStringLiteral("-%1,%2").arg(position).arg(count));
    }
    void OnTypeStructureChanged(void*) override { runs.append(QStringLiteral("structure")); }

    QVector<int> newToOld;
    QVector<int> oldToNew;
    QStringList runs;
};

class XkListElementInsertionTest : public ::testing::Test
{
protected:
    XkListElementInsertionTest()
        : listener(t.m.model, t.m.root)
    {
        // Subranges are rewritten as "first to last".
        t.m.objects.push_back(std::make_unique<XkTypedefsTestKeyword>(t.m.model, XkNamedObject::ReservedWordObject,
            t.m.globals, XkNamedObject::c_PredefinedFlags, XkKeyword::To));
        t.m.objects.back()->SetName(t.m.english, QStringLiteral("to"));
        t.m.table.PredefinedKeyword(XkKeyword::To) = t.m.objects.back().get();
    }

    // Tokens name elements, which the model destroys first.
    ~XkListElementInsertionTest() override
    {
        for (XkNamedObject* type = t.m.table.FirstOfKind(XkNamedObject::TypeObject); type; type = type->NextOfKind())
            static_cast<XkNamedType*>(type)->TypeDefinition().SetTokens(XkTokens());
    }

    // Gives the group the text "first to last".
    static void SetRange(XkNamedType& group, XkNamedObject& first, XkNamedObject& last)
    {
        XkTokenlist list(group, true, false);
        list.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), first, false);
        list.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::To);
        list.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), last, false);
        list.Finalize();
        XkTokens tokens(group.TypeDefinition());
        const XkTokens written(list);
        for (const XkToken& token : written.List())
            tokens.Append(token);
        group.TypeDefinition().SetTokens(tokens);
    }

    XkUndoManager& Manager() { return t.m.owner.UndoManager(); }
    const XkListType& ListOf(const XkNamedType& type) const { return *type.TypePtr()->CastToList(); }
    // The element objects of the list, in order.
    QVector<XkNamedObject*> Elements(const XkNamedType& type) const
    {
        QVector<XkNamedObject*> elements;
        const XkListType& list = ListOf(type);
        for (int i = 0; i < list.Cardinality(); ++i)
            elements.append(const_cast<XkNamedObject*>(list.ElementPtrAt(i)));
        return elements;
    }
    // The names of the elements in order; "?" for a new element without one.
    QString Names(const XkNamedType& type) const
    {
        QStringList names;
        for (const XkNamedObject* element : Elements(type)) {
            const QString name = element ? element->NameText(t.m.english, NameForm) : QStringLiteral("-");
            names.append(name.isEmpty() ? QStringLiteral("?") : name);
        }
        return names.join(QLatin1Char(' '));
    }
    // Every element knows its place and its list.
    void ExpectConsistent(const XkNamedType& type) const
    {
        const XkListType& list = ListOf(type);
        for (int i = 0; i < list.Cardinality(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(list.ElementPtrAt(i), nullptr);
            EXPECT_EQ(int(list.ElementPtrAt(i)->Ordinal()), i);
            EXPECT_EQ(list.ElementPtrAt(i)->ListTypePtr(), &list);
        }
    }

    XkTypedefsTestModel t;
    ListElementInsertionListener listener;
};

TEST_F(XkListElementInsertionTest, InsertedElementsAreNewObjectsBetweenTheKeptOnes)
{
    XkNamedType* list = t.List(QStringLiteral("L"), { "a", "b", "c", "d", "e" });
    const QVector<XkNamedObject*> before = Elements(*list);
    Manager().DiscardFrom(nullptr);
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Insert")));
        list->TypeDefinition().Insert(2, 2, false);
    }
    EXPECT_EQ(Names(*list).toStdString(), "a b ? ? c d e");
    ExpectConsistent(*list);
    const QVector<XkNamedObject*> inserted = Elements(*list);
    EXPECT_EQ(inserted.mid(0, 2), before.mid(0, 2));
    EXPECT_EQ(inserted.mid(4), before.mid(2));
    EXPECT_EQ(inserted.at(2)->Parent(), list);
    EXPECT_EQ(listener.newToOld, (QVector<int> { 0, 1, -1, -1, 2, 3, 4 }));
    EXPECT_EQ(listener.oldToNew, (QVector<int> { 0, 1, 4, 5, 6 }));
    EXPECT_EQ(listener.runs.join(QLatin1Char(' ')).toStdString(), "+2,2<");
    EXPECT_TRUE(list->TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));

    // Undo takes the new positions out again; redo brings the very same
    // element objects back at the same places.
    Manager().UndoTo(nullptr);
    EXPECT_EQ(Elements(*list), before);
    ExpectConsistent(*list);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Elements(*list), inserted);
    ExpectConsistent(*list);
}

TEST_F(XkListElementInsertionTest, RemovedElementsComeBackOnUndo)
{
    XkNamedType* list = t.List(QStringLiteral("L"), { "a", "b", "c", "d", "e" });
    const QVector<XkNamedObject*> before = Elements(*list);
    Manager().DiscardFrom(nullptr);
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Delete")));
        list->TypeDefinition().Remove(1, 2);
    }
    EXPECT_EQ(Names(*list).toStdString(), "a d e");
    ExpectConsistent(*list);
    EXPECT_EQ(listener.oldToNew, (QVector<int> { 0, -1, -1, 1, 2 }));
    EXPECT_EQ(listener.newToOld, (QVector<int> { 0, 3, 4 }));

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Elements(*list), before);
    ExpectConsistent(*list);
    Manager().RedoTo(nullptr);
    EXPECT_EQ(Names(*list).toStdString(), "a d e");
    ExpectConsistent(*list);
}

TEST_F(XkListElementInsertionTest, NewElementsJoinTheGroupBesideThem)
{
    XkNamedType* list = t.List(QStringLiteral("L"), { "a", "G=p,q", "z" });
    const QVector<XkNamedObject*> old = Elements(*list);
    auto* group = static_cast<XkNamedType*>(old.at(1)->Parent());
    ASSERT_NE(group, list);
    SetRange(*group, *old.at(1), *old.at(2));

    // Before the group's first element: the group starts at the new one.
    list->TypeDefinition().Insert(1, 1, false);
    XkNamedObject* first = Elements(*list).at(1);
    EXPECT_EQ(first->Parent(), group);
    EXPECT_EQ(first->LevelInList(), 1);
    EXPECT_EQ(group->TypeDefinition().GetTokens().At(0).ObjectPtr(), first);
    EXPECT_EQ(group->TypeDefinition().GetTokens().At(2).ObjectPtr(), old.at(2));

    // After the group's last element: the group ends at the new one.
    list->TypeDefinition().Insert(4, 1, true);
    XkNamedObject* last = Elements(*list).at(4);
    EXPECT_EQ(last->Parent(), group);
    EXPECT_EQ(group->TypeDefinition().GetTokens().At(2).ObjectPtr(), last);
    EXPECT_EQ(Elements(*list).at(5), old.at(3));
    ExpectConsistent(*list);
}

TEST_F(XkListElementInsertionTest, SubrangeForwardsToItsListAndFollowsRemovals)
{
    XkNamedType* list = t.List(QStringLiteral("L"), { "a", "b", "c", "d", "e", "f" });
    const QVector<XkNamedObject*> old = Elements(*list);
    // Three subranges of L under L: b to c, c to e and e to f.
    const struct
    {
        const char* name;
        int first, count;
    } runs[] = { { "S1", 1, 2 }, { "S2", 2, 3 }, { "S3", 4, 2 } };
    QVector<XkNamedType*> subranges;
    for (const auto& run : runs) {
        XkNamedType* type = t.Type(*list, QString::fromLatin1(run.name));
        type->TypeDefinition().HoldType(ListOf(*list).CreateSubrange(run.first, run.count)->WithLeftHandSide(*type));
        subranges.append(type);
    }

    // Inserting through the subrange S2 at its position 1 inserts at 3.
    subranges.at(1)->TypeDefinition().Insert(1, 1, false);
    EXPECT_EQ(Elements(*list).at(4), old.at(3));
    ASSERT_EQ(ListOf(*list).Cardinality(), 7);

    // The new list is a b c x d e f; S1 still b to c, S2 c to e, S3 e to f
    // in their compiled form. Remove b and c (positions 1, 2): S1 lies
    // wholly in the run and goes, S2 now starts after the run.
    XkNamedType* s1 = subranges.at(0);
    s1->TypeDefinition().HoldType(ListOf(*list).CreateSubrange(1, 2)->WithLeftHandSide(*s1));
    XkNamedType* s2 = subranges.at(1);
    s2->TypeDefinition().HoldType(ListOf(*list).CreateSubrange(2, 4)->WithLeftHandSide(*s2));
    XkNamedObject* x = Elements(*list).at(3);
    list->TypeDefinition().Remove(1, 2);
    EXPECT_EQ(Names(*list).count(QLatin1Char(' ')), 4);
    EXPECT_EQ(s1->ObjectListIdx(), LaterDestructionList);
    EXPECT_EQ(s2->TypeDefinition().GetTokens().At(0).ObjectPtr(), x);
    EXPECT_EQ(s2->TypeDefinition().GetTokens().At(2).ObjectPtr(), old.at(4));
}

TEST_F(XkListElementInsertionTest, PositionsThatWouldReadAMissingElementAreRefused)
{
    XkNamedType* list = t.List(QStringLiteral("L"), { "a", "b", "c" });
    const QVector<XkNamedObject*> before = Elements(*list);
    XkRTypeDefinition& definition = list->TypeDefinition();
    const struct
    {
        const char* what;
        int position, count;
        bool after;
    } inserts[] = {
        { "after nothing", 0, 1, true },
        { "before nothing", 3, 1, false },
        { "past the end", 5, 1, true },
        { "negative", -1, 1, false },
        { "no count", 1, 0, false },
    };
    for (const auto& c : inserts) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(definition.Insert(c.position, c.count, c.after), XkSystemException);
    }
    const struct
    {
        int position, count;
    } removes[] = { { 2, 2 }, { -1, 1 }, { 0, 3 }, { 1, 0 } };
    for (const auto& c : removes) {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.count);
        EXPECT_THROW(definition.Remove(c.position, c.count), XkSystemException);
    }
    EXPECT_EQ(Elements(*list), before);
    EXPECT_TRUE(listener.runs.isEmpty());
    // The checks tell the same for the last element.
    EXPECT_TRUE(definition.CanRemove(0, 2));
    EXPECT_FALSE(definition.CanRemove(0, 3));
    EXPECT_TRUE(definition.CanInsert(0, 1));
    // Appending after the last element is fine.
    definition.Insert(3, 1, true);
    EXPECT_EQ(ListOf(*list).Cardinality(), 4);
}

TEST(XkListElementVectorTest, InsertRemoveAndMoveRenumberTheirElements)
{
    XkListTestModel model(QStringLiteral("a b c d e f"));
    XkListType::Elements& elements = model.list->EditElements();
    auto names = [&elements] {
        QStringList texts;
        for (XkNamedObject* element : elements.Vector()) {
            texts.append(element->Name());
            EXPECT_EQ(int(element->Ordinal()), int(texts.size()) - 1) << element->Name().toStdString();
        }
        return texts.join(QString());
    };
    elements.Move(1, 2, 2); // b c after e
    EXPECT_EQ(names(), QStringLiteral("adebcf"));
    elements.Move(3, 2, -3); // back to the front
    EXPECT_EQ(names(), QStringLiteral("bcadef"));
    elements.Move(4, 2, 1); // would leave the vector: nothing moves
    EXPECT_EQ(names(), QStringLiteral("bcadef"));
    elements.Remove(1, 2);
    EXPECT_EQ(names(), QStringLiteral("bdef"));
    elements.Insert(1, *model.Find(QStringLiteral("a")));
    EXPECT_EQ(names(), QStringLiteral("badef"));
    elements.Remove(4, 5); // clamped to the vector
    EXPECT_EQ(names(), QStringLiteral("bade"));
}
} // namespace
