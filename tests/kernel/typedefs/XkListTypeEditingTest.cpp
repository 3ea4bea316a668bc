// Editing a list from the object tables: each edit rewrites the text of the
// list's named type, which the compile turns back into a list. The tests
// read the list that the written text compiles to, and the position report
// of each edit.
#include "XkListCompileTestSupport.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/typedefs/XkListType.h"

#include <gtest/gtest.h>

namespace {
class XkListTypeEditingTest : public ::testing::Test
{
protected:
    // A list type "L" compiled from the text.
    XkNamedType& MakeList(const QString& text)
    {
        XkNamedType& type = c.NewType(QStringLiteral("L"));
        EXPECT_EQ(c.Set(type, text).toStdString(), "");
        return type;
    }
    const XkListType& List(const XkNamedType& type) const
    {
        const XkListType* list = c.List(type);
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // The list as written from its elements, e.g. "[a, G = [p, q]]".
    std::string Written(const XkNamedType& type) const
    {
        return XkDefinitionCommands::InputText(type.TypeDefinition(), c.t.m.english).toStdString();
    }
    // The element or group of that name under the parent (the list type
    // when none is given).
    XkNamedObject& Object(const XkNamedType& type, const QString& name, const XkNamedObject* parent = nullptr) const
    {
        XkNamedObject* object = c.Child(parent ? *parent : type, name);
        EXPECT_NE(object, nullptr) << name.toStdString();
        return *object;
    }
    static std::string Report(const XkListType::EditReport& report)
    {
        return QStringLiteral("%1 %2 %3").arg(report.level).arg(report.index).arg(report.count).toStdString();
    }
    // The element names in order, separated by "|".
    // New elements carry generated names, which the element's name shows.
    std::string Names(const XkNamedType& type) const
    {
        QStringList names;
        const XkListType* list = c.List(type);
        for (int i = 0; list && i < list->Cardinality(); ++i)
            names.append(list->ElementPtrAt(i) ? list->ElementPtrAt(i)->Name() : QStringLiteral("-"));
        return names.join(QLatin1Char('|')).toStdString();
    }

    XkListCompileTestModel c;
};

TEST_F(XkListTypeEditingTest, NewElementsTakeTheFirstFreeNumberAmongTheirSiblings)
{
    XkNamedType& type = MakeList(QStringLiteral("['element 1', 'element 3', G = ['element 2', p]]"));
    const XkNamedObject* first = c.At(type, 0);

    // Between element 1 and element 3: element 2, since the one in G is no
    // sibling.
    EXPECT_EQ(Report(List(type).InsertElement(Object(type, "element 1"), false)), "1 1 1");
    EXPECT_EQ(Names(type), "element 1|element 2|element 3|element 2|p");
    EXPECT_EQ(c.At(type, 0), first);

    // After the last element of a group: at the end of the group.
    XkNamedObject& group = Object(type, "G");
    EXPECT_EQ(Report(List(type).InsertElement(Object(type, "p", &group), false)), "2 5 1");
    EXPECT_EQ(Names(type), "element 1|element 2|element 3|element 2|p|element 1");
    EXPECT_EQ(Written(type), "[ 'element 1', 'element 2', 'element 3', G=[ G.'element 2', p, G.'element 1']]");

    // At the front of the list.
    EXPECT_EQ(Report(List(type).InsertElementFirst(type)), "0 0 1");
    EXPECT_EQ(Names(type).substr(0, 10), "element 4|");

    // A new group beside group 1 is group 2.
    XkNamedType& other = c.NewType(QStringLiteral("M"));
    ASSERT_EQ(c.Set(other, QStringLiteral("[a, 'group 1' = [b]]")).toStdString(), "");
    EXPECT_EQ(Report(List(other).GroupObjects(Object(other, "a"), Object(other, "a"))), "1 0 1");
    EXPECT_EQ(Written(other), "[ 'group 2'=[ a], 'group 1'=[ b]]");
}

TEST_F(XkListTypeEditingTest, RemovingTheOnlyElementsOfAGroupRemovesTheEmptyGroupsAbove)
{
    XkNamedType& type = MakeList(QStringLiteral("[a, G = [H = [p, q]], z]"));
    XkNamedObject& g = Object(type, "G");
    XkNamedObject& h = Object(type, "H", &g);
    EXPECT_TRUE(List(type).CanRemoveObjects(Object(type, "p", &h), Object(type, "q", &h)));
    EXPECT_FALSE(List(type).CanRemoveObjects(Object(type, "a"), Object(type, "q", &h)));
    // The report gives the place of p and what stands there now: z.
    EXPECT_EQ(Report(List(type).RemoveObjects(Object(type, "q", &h), Object(type, "p", &h))), "3 1 1");
    EXPECT_EQ(Written(type), "[ a, z]");

    // Removing the last elements of the list reports count 0.
    EXPECT_EQ(Report(List(type).RemoveObjects(Object(type, "z"), Object(type, "z"))), "1 1 0");
    EXPECT_EQ(Names(type), "a");
}

TEST_F(XkListTypeEditingTest, MovedSiblingsLandBesideTheTarget)
{
    const struct
    {
        const char* target;
        bool before;
        const char* names;
        const char* report;
    } cases[] = {
        { "e4", false, "e0 e3 e4 e1 e2 e5", "1 3 2" },
        { "e0", true, "e1 e2 e0 e3 e4 e5", "1 0 2" },
        { "e5", false, "e0 e3 e4 e5 e1 e2", "1 4 2" },
        // Beside itself nothing moves.
        { "e2", false, "e0 e1 e2 e3 e4 e5", "1 1 2" },
        { "e1", true, "e0 e1 e2 e3 e4 e5", "1 1 2" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.target);
        XkListCompileTestModel model;
        XkNamedType& type = *model.t.Type(*model.t.m.root, QStringLiteral("L"));
        ASSERT_EQ(model.Set(type, QStringLiteral("[e0, e1, e2, e3, e4, e5]")).toStdString(), "");
        const XkListType& list = *model.List(type);
        XkNamedObject* e1 = model.At(type, 1);
        XkNamedObject* e2 = model.At(type, 2);
        XkNamedObject* target = model.Child(type, QString::fromLatin1(test.target));
        QString reason;
        ASSERT_TRUE(list.CanMoveObjects(*e1, *e2, *target, test.before, reason)) << reason.toStdString();
        EXPECT_EQ(Report(list.MoveObjects(*e1, *e2, *target, test.before)), test.report);
        EXPECT_EQ(model.Names(type).join(QLatin1Char(' ')).toStdString(), test.names);
        // The moved elements keep their objects.
        const int at = model.Names(type).indexOf(QStringLiteral("e1"));
        EXPECT_EQ(model.At(type, at), e1);
        EXPECT_EQ(model.At(type, at + 1), e2);
    }
}

TEST_F(XkListTypeEditingTest, MovesIntoThemselvesOrOfNonSiblingsAreRefused)
{
    XkNamedType& type = MakeList(QStringLiteral("[a, G = [H = [p], q], b, c, d]"));
    const XkListType& list = List(type);
    XkNamedObject& g = Object(type, "G");
    XkNamedObject& h = Object(type, "H", &g);
    XkNamedObject& p = Object(type, "p", &h);
    XkNamedObject& q = Object(type, "q", &g);
    XkNamedObject& a = Object(type, "a");
    XkNamedObject& b = Object(type, "b");
    XkNamedObject& c2 = Object(type, "c");
    XkNamedObject& d = Object(type, "d");
    const struct
    {
        const char* what;
        XkNamedObject &first, &last, &target;
        bool before;
        const char* move;
        const char* copy;
    } cases[] = {
        { "group into itself", g, g, q, true, "Cannot move into self", "Cannot copy into self" },
        { "group below itself", g, g, p, false, "Cannot move into self", "Cannot copy into self" },
        { "different groups", a, q, b, true, "Moved objects must be siblings", "Copied objects must be siblings" },
        // A place inside the range would put the range into itself.
        { "inside the range", b, d, c2, true, "Cannot move into self", "" },
        { "after its middle", b, d, c2, false, "Cannot move into self", "" },
        { "outside", b, c2, a, true, "", "" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The reason is written only on a refusal.
        QString reason = QStringLiteral("unchanged");
        EXPECT_EQ(list.CanMoveObjects(test.first, test.last, test.target, test.before, reason), !*test.move);
        EXPECT_EQ(reason.toStdString(), *test.move ? test.move : "unchanged");
        reason = QStringLiteral("unchanged");
        EXPECT_EQ(list.CanCopyObjects(test.first, test.last, test.target, test.before, reason), !*test.copy);
        EXPECT_EQ(reason.toStdString(), *test.copy ? test.copy : "unchanged");
    }
    // The edit itself refuses what the check refuses, and leaves the text.
    const std::string before = Written(type);
    EXPECT_THROW(list.MoveObjects(b, d, c2, true), XkUserException);
    EXPECT_EQ(Written(type), before);
}

TEST_F(XkListTypeEditingTest, CopiesAndDuplicatesGetUniqueNames)
{
    XkNamedType& type = MakeList(QStringLiteral("[Apples, Q3, G = [x, y]]"));
    const XkListType* list = &List(type);
    XkNamedObject& apples = Object(type, "Apples");
    EXPECT_EQ(Report(list->CopyObjects(apples, apples, apples, false)), "1 1 1");
    EXPECT_EQ(Names(type), "Apples|Apples 2|Q3|x|y");
    list = &List(type);
    XkNamedObject& q3 = Object(type, "Q3");
    list->CopyObjects(q3, q3, q3, true);
    EXPECT_EQ(Names(type), "Apples|Apples 2|Q2|Q3|x|y");

    // A duplicated group gets a unique name, its elements keep theirs.
    list = &List(type);
    XkNamedObject& g = Object(type, "G");
    EXPECT_EQ(Report(list->DuplicateGroup(g)), "1 6 2");
    EXPECT_EQ(Written(type), "[ Apples, 'Apples 2', Q2, Q3, G=[ G.x, G.y], 'G 2'=[ 'G 2'.x, 'G 2'.y]]");

    // Names are compared without case, spaces and "_": "apples_2" is taken.
    XkNamedType& other = c.NewType(QStringLiteral("M"));
    ASSERT_EQ(c.Set(other, QStringLiteral("[apples_2, Apples, pear]")).toStdString(), "");
    XkNamedObject& moved = Object(other, "Apples");
    List(other).CopyObjects(moved, moved, Object(other, "pear"), false);
    EXPECT_EQ(Names(other), "apples_2|Apples|pear|Apples 3");
}

TEST_F(XkListTypeEditingTest, GroupingAndUngroupingKeepTheElements)
{
    XkNamedType& type = MakeList(QStringLiteral("[a, b, c, d]"));
    XkNamedObject* b = c.At(type, 1);
    EXPECT_EQ(Report(List(type).GroupObjects(Object(type, "c"), Object(type, "b"))), "1 1 2");
    EXPECT_EQ(Written(type), "[ a, 'group 1'=[ b, c], d]");
    EXPECT_EQ(c.At(type, 1), b);

    XkNamedObject& group = Object(type, "group 1");
    EXPECT_EQ(Report(List(type).Ungroup(group)), "1 1 2");
    EXPECT_EQ(Written(type), "[ a, b, c, d]");
    EXPECT_EQ(c.At(type, 1), b);
}

TEST_F(XkListTypeEditingTest, AnEditInATransactionUndoesAsOneStep)
{
    XkNamedType& type = MakeList(QStringLiteral("[a, b, c]"));
    const QString before = XkSetTextCommand::SerializedText(type);
    XkUndoManager& manager = c.t.m.owner.UndoManager();
    manager.DiscardFrom(nullptr);
    {
        XkTransaction transaction(manager, new XkParentCommand(QStringLiteral("Delete elements")));
        List(type).RemoveObjects(Object(type, "a"), Object(type, "b"));
    }
    EXPECT_EQ(Names(type), "c");
    EXPECT_EQ(manager.UndoList().size(), 1);
    // Undo gives the definition its old text back (the end of the model's
    // change compiles it).
    manager.UndoTo(nullptr);
    EXPECT_EQ(XkSetTextCommand::SerializedText(type).toStdString(), before.toStdString());
}

TEST_F(XkListTypeEditingTest, ListPositionsInAnotherTypeAreItsOrdinals)
{
    XkNamedType& type = MakeList(QStringLiteral("[a, b, c, d]"));
    const XkListType& list = List(type);
    const XkConstPtr<XkType> run = list.CreateSubrange(1, 2);
    QVector<int> positions(4, 99);
    list.ElementPositionsInOther(*run, positions);
    EXPECT_EQ(positions, (QVector<int> { -1, 0, 1, -1 }));
}
} // namespace
