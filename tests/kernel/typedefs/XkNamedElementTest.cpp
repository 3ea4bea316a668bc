// Named elements: the built-in month, day, quarter and basis elements, their
// registration again on a model that lacks some, attaching to and detaching
// from a list, and the fixed answers of elements.
#include "kernel/typedefs/XkNamedElement.h"

#include "kernel/typedefs/XkTypedefsTestSupport.h"
#include "kernel/units/XkNumberTemplate.h"

#include <gtest/gtest.h>

namespace {
// The built-in elements of a family as "ordinal:name/short" texts.
QStringList NamedElementTestFamily(const XkTypedefsTestModel& t, int firstId, int count)
{
    QStringList texts;
    for (int id = firstId; id < firstId + count; ++id) {
        const XkNamedObject* element = t.BuiltInElement(id);
        if (!element) {
            texts << QStringLiteral("missing %1").arg(id);
            continue;
        }
        texts << QStringLiteral("%1:%2/%3")
                     .arg(int(element->Ordinal()))
                     .arg(element->NameText(t.m.english, NameForm), element->NameText(t.m.english, ShortNameForm));
    }
    return texts;
}
} // namespace

TEST(XkNamedElement, RegisterMakesTheTwentyEightBuiltInElementsInTheirLists)
{
    XkTypedefsTestModel t;
    t.RegisterBuiltIns();
    EXPECT_EQ(NamedElementTestFamily(t, 0, 3), (QStringList { "0:January/Jan", "1:February/Feb", "2:March/Mar" }));
    EXPECT_EQ(NamedElementTestFamily(t, 11, 1), QStringList { "11:December/Dec" });
    EXPECT_EQ(NamedElementTestFamily(t, 12, 1), QStringList { "0:Monday/Mon" });
    EXPECT_EQ(NamedElementTestFamily(t, 18, 1), QStringList { "6:Sunday/Sun" });
    EXPECT_EQ(NamedElementTestFamily(t, 19, 4),
        (QStringList { "0:Quarter 1/Q1", "1:Quarter 2/Q2", "2:Quarter 3/Q3", "3:Quarter 4/Q4" }));
    EXPECT_EQ(NamedElementTestFamily(t, 23, 5),
        (QStringList { "0:US 360/", "1:Act/", "2:Act:360/", "3:Act:365/", "4:EU 360/" }));

    const struct
    {
        int typeId;
        int firstId;
        int count;
    } families[] = { { 5, 0, 12 }, { 6, 12, 7 }, { 10, 19, 4 }, { 7, 23, 5 } };
    for (const auto& family : families) {
        SCOPED_TRACE(family.typeId);
        XkNamedType* type = t.BuiltInType(family.typeId);
        const XkRTypeDefinition& definition = type->TypeDefinition();
        ASSERT_TRUE(definition.Welldefined());
        EXPECT_TRUE(definition.DefinesOwnElements());
        EXPECT_FALSE(definition.HasTokens());
        const XkType& list = *definition.TypePtr();
        EXPECT_TRUE(list.IsBaseList());
        EXPECT_EQ(list.LeftHandSidePtr(), type);
        ASSERT_EQ(list.Cardinality(), family.count);
        for (int i = 0; i < family.count; ++i) {
            XkNamedObject* element = t.BuiltInElement(family.firstId + i);
            EXPECT_EQ(list.ElementPtrAt(i), element);
            EXPECT_EQ(element->Parent(), type);
            EXPECT_EQ(element->ListTypePtr(), &list);
            EXPECT_EQ(element->PredefinedId(), family.firstId + i);
            EXPECT_EQ(element->Flags() & 0x300, 0x300u);
            EXPECT_TRUE(element->WelldefinedStructure());
        }
    }

    const int created = int(t.m.owner.created.size());
    XkNamedElement::Register(t.m.model);
    EXPECT_EQ(int(t.m.owner.created.size()), created);
}

TEST(XkNamedElement, RegisterAgainKeepsThePresentElementsInANewList)
{
    XkTypedefsTestModel t;
    t.RegisterBuiltIns();
    XkNamedType* months = t.BuiltInType(XkNamedType::MonthListId);
    const XkType* oldList = months->TypePtr();
    XkNamedObject* january = t.BuiltInElement(0);
    t.BuiltInElement(2)->SetName(t.m.english, "Lenzing");
    t.Destroy(t.BuiltInElement(4)); // May
    EXPECT_EQ(t.BuiltInElement(4), nullptr);

    XkNamedElement::Register(t.m.model);
    const XkType* newList = months->TypePtr();
    ASSERT_NE(newList, oldList);
    ASSERT_EQ(newList->Cardinality(), 12);
    EXPECT_EQ(t.BuiltInElement(0), january);
    EXPECT_EQ(newList->ElementPtrAt(0), january);
    EXPECT_EQ(january->ListTypePtr(), newList);
    EXPECT_EQ(t.Name(t.BuiltInElement(2)), "Lenzing");
    ASSERT_NE(t.BuiltInElement(4), nullptr);
    EXPECT_EQ(t.Name(t.BuiltInElement(4)), "May");
    EXPECT_EQ(newList->ElementPtrAt(4), t.BuiltInElement(4));
    EXPECT_EQ(int(t.BuiltInElement(4)->Ordinal()), 4);
}

TEST(XkNamedElement, StoredBasisChildrenTakeTheirSlots)
{
    XkTypedefsTestModel t;
    XkNamedType::Register(t.m.model, QDate(2026, 6, 15));
    XkNamedType* basis = t.BuiltInType(XkNamedType::BasisListId);
    XkNamedElement* act = t.Element(*basis, "Act");
    XkNamedElement* eu = t.Element(*basis, "EU 360");

    XkNamedElement::Register(t.m.model);
    EXPECT_EQ(t.BuiltInElement(24), act);
    EXPECT_EQ(t.BuiltInElement(27), eu);
    EXPECT_EQ(act->PredefinedId(), 24);
    EXPECT_EQ(int(eu->Ordinal()), 4);
    EXPECT_EQ(basis->TypePtr()->ElementPtrAt(1), act);
    EXPECT_EQ(t.Name(t.BuiltInElement(23)), "US 360");
    int children = 0;
    for (auto child = t.m.table.ChildIndex().Begin(basis); !child.AtEnd(); ++child)
        ++children;
    EXPECT_EQ(children, 5);
}

TEST(XkNamedElement, AttachFindsTheListAboveItsGroupsAndDetachEmptiesOnlyItsSlot)
{
    XkTypedefsTestModel t;
    XkNamedType* regions = t.List("regions", { "a", "b", "c" });
    const XkType* list = regions->TypePtr();
    XkNamedType* outer = t.Type(*regions, "outer");
    XkNamedType* inner = t.Type(*outer, "inner");
    XkNamedElement* element = t.Element(*inner, "deep");
    EXPECT_FALSE(element->WelldefinedStructure());

    element->Attach(XkEnumeration(1));
    EXPECT_EQ(element->LevelInList(), 2);
    EXPECT_EQ(element->ListTypePtr(), list);
    EXPECT_EQ(list->ElementPtrAt(1), element);
    EXPECT_EQ(element->ListDefinerPtr(), regions);
    EXPECT_TRUE(element->WelldefinedStructure());

    element->Detach();
    EXPECT_EQ(list->ElementPtrAt(1), nullptr);
    EXPECT_EQ(element->ListTypePtr(), list);
    EXPECT_EQ(int(element->Ordinal()), 1);

    // An ordinal outside the vector neither attaches nor detaches anything.
    element->Attach(XkEnumeration(7));
    EXPECT_EQ(list->Cardinality(), 3);
    const QVector<XkNamedObject*> before = static_cast<const XkListType*>(list)->GetElements().Vector();
    element->Detach();
    EXPECT_EQ(static_cast<const XkListType*>(list)->GetElements().Vector(), before);

    // Without a list above, the element stays undefined.
    XkNamedType* loose = t.Type(*t.m.root, "loose");
    XkNamedElement* orphan = t.Element(*loose, "orphan");
    orphan->Attach(XkEnumeration(0));
    EXPECT_FALSE(orphan->WelldefinedStructure());
    EXPECT_EQ(orphan->LevelInList(), 0);
}

TEST(XkNamedElement, FixedAnswersOfElements)
{
    XkTypedefsTestModel t;
    XkNamedType* regions = t.List("regions", { "a" });
    XkNamedObject* a = XkLeafAt(*regions, 0);
    EXPECT_EQ(a->ObjectType(), XkNamedObject::ElementObject);
    EXPECT_TRUE(a->Text(t.m.english, XkNameFormat(), XkNumberTemplate::Standard(), false).isEmpty());
    EXPECT_FALSE(a->RawCanDelete());
    EXPECT_FALSE(a->RawCanSetDefinitionText());
    EXPECT_EQ(a->ListMembershipCount(), 1);
    EXPECT_EQ(a->EquationTypeName(), "element");
    QString reason;
    EXPECT_FALSE(a->DerivedCanSetParent(reason));
    EXPECT_EQ(reason, "Cannot change parent of list element.");
    a->DerivedSetParent(nullptr);
    EXPECT_EQ(a->Parent(), regions);
}

TEST(XkNamedElement, OrdinalIsStoredOutsideDeletesOrWhenAskedTo)
{
    const bool wasDeleting = XkSerializable::c_NondiscardingDelete;
    XkSerializable::c_NondiscardingDelete = false;
    EXPECT_TRUE(XkNamedElement::StoresOrdinal());
    XkSerializable::c_NondiscardingDelete = true;
    EXPECT_FALSE(XkNamedElement::StoresOrdinal());
    XkNamedElement::s_StoreElementOrdinalAnyway = true;
    EXPECT_TRUE(XkNamedElement::StoresOrdinal());
    XkNamedElement::s_StoreElementOrdinalAnyway = false;
    XkSerializable::c_NondiscardingDelete = wasDeleting;
}

TEST(XkNamedElement, BuiltInListsAreWrittenAsTheirElements)
{
    XkTypedefsTestModel t;
    t.RegisterBuiltIns();
    const XkNamedType* quarters = t.BuiltInType(XkNamedType::QuarterListId);
    // A definition without text writes the list it owns (spacing is the
    // list's business).
    QString text
        = quarters->Text(t.m.english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Standard(), false);
    text.remove(QLatin1Char(' '));
    EXPECT_EQ(text, "[Q1,Q2,Q3,Q4]");
}
