// Unknown objects: shared by their users, gone with the last one.
#include "kernel/model/XkUnknown.h"

#include "XkModelTestSupport.h"

#include <gtest/gtest.h>

using namespace XkModelTest;

TEST(XkUnknownObject, DeletedAtTheEndOfTheChangeInWhichItsLastUserGoes)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject first(model, "first"), second(model, "second");
    XkNamedObject* unknown = nullptr;
    {
        XkModel::LocalChange change(model, true);
        unknown = model.CreateUnknown();
        first.Def.AddSource(*unknown->DefinitionPtr());
        second.Def.AddSource(*unknown->DefinitionPtr());
    }
    ASSERT_EQ(unknown->ObjectType(), XkNamedObject::UnknownObject);
    EXPECT_EQ(model.SymbolTable().FirstOfKind(XkNamedObject::UnknownObject), unknown);
    EXPECT_EQ(unknown->TypeName(), QStringLiteral("unknown"));
    {
        XkModel::LocalChange change(model, true);
        first.Def.RemoveSource(*unknown->DefinitionPtr());
    }
    EXPECT_EQ(model.SymbolTable().FirstOfKind(XkNamedObject::UnknownObject), unknown);
    {
        XkModel::LocalChange change(model, true);
        second.Def.RemoveSource(*unknown->DefinitionPtr());
        EXPECT_EQ(unknown->ObjectListIdx(), LaterDestructionList);
    }
    EXPECT_EQ(model.SymbolTable().FirstOfKind(XkNamedObject::UnknownObject), nullptr);
    EXPECT_TRUE(f.Owner.Informations.isEmpty());
}
