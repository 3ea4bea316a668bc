// The index of a dimension: what it answers as a named object, its link to
// the dimension definition, the command that attaches and detaches it, and
// its creation by storage tag.
#include "kernel/variables/XkNamedIndex.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <gtest/gtest.h>

namespace {
// A variable with two dimension definitions; the symbol table deletes the
// objects with the model.
class XkNamedIndexTest : public ::testing::Test
{
protected:
    XkNamedIndexTest()
    {
        t.Complete();
        x = new XkNamedVariable(*t.model, t.Submodel(XkNamedSubmodel::ModelId));
        x->VariableDefinition().DimensionPart().Allocate(2);
    }
    ~XkNamedIndexTest() override
    {
        // Compiles outside a model change leave records and queue entries
        // of x; the symbol table deletes x before the model clears them.
        t.model->ErrorInfo().Clear();
        t.model->UnregisterFromObjectLists(*x);
    }
    XkVariableDefinition::DimensionDefinition& Dim(int i)
    {
        return *x->VariableDefinition().DimensionPart().Definitions()[size_t(i)];
    }

    XkPredefinedTestModel t;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkNamedIndexTest, AnIndexAnswersAsAFixedNamelessChildOfItsVariable)
{
    auto* index = new XkNamedIndex(Dim(1));
    EXPECT_EQ(index->ObjectType(), XkNamedObject::IndexObject);
    EXPECT_EQ(index->EquationTypeName(), QStringLiteral("idx"));
    EXPECT_EQ(index->NameTemplate(), QStringLiteral("i%1"));
    EXPECT_EQ(index->TypeName(), QStringLiteral("index"));
    EXPECT_EQ(index->Tag(), QStringLiteral("XkNamedIndex"));
    EXPECT_EQ(index->Parent(), x);
    EXPECT_EQ(index->DimensionNumber(), 1);
    EXPECT_TRUE(index->TestFlag(XkNamedObject::c_AutomaticLock));
    EXPECT_FALSE(index->Explicit());
    EXPECT_FALSE(index->CanBecomeParent());
    EXPECT_FALSE(index->HasDefinitionText());
    EXPECT_FALSE(index->RawCanDelete());
    EXPECT_TRUE(
        index->Text(t.English(), XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Standard(), false).isEmpty());
    EXPECT_EQ(index->DefinitionPtr(), &Dim(1));

    // An index never moves.
    QString reason;
    EXPECT_FALSE(index->DerivedCanSetParent(reason));
    EXPECT_EQ(reason, QStringLiteral("?"));
    EXPECT_THROW(index->DerivedSetParent(nullptr), XkSystemException);
    EXPECT_EQ(index->Parent(), x);
}

TEST_F(XkNamedIndexTest, AttachingAndDetachingLinkBothWaysAndKeepTheNumber)
{
    auto* index = new XkNamedIndex(*x);
    EXPECT_EQ(index->DimensionNumber(), -1);
    EXPECT_FALSE(index->WelldefinedStructure());
    EXPECT_EQ(index->DefinitionPtr(), nullptr);

    index->Attach(Dim(1));
    EXPECT_EQ(index->DimensionNumber(), 1);
    EXPECT_EQ(Dim(1).IndexVariable(), index);
    // Attached, but the dimension has no type yet.
    EXPECT_FALSE(index->WelldefinedStructure());

    EXPECT_EQ(index->DetachDimension(), &Dim(1));
    EXPECT_EQ(Dim(1).IndexVariable(), nullptr);
    EXPECT_EQ(index->DimensionDefinitionPtr(), nullptr);
    EXPECT_EQ(index->DimensionNumber(), 1);
}

TEST_F(XkNamedIndexTest, TheSetIndexCommandAttachesAndDetachesCreatingMissingDimensions)
{
    auto* index = new XkNamedIndex(*x);
    XkUndoManager& manager = t.model->UndoManager();
    XkNamedVariable::SetClearIndexCommand set(*x, 3, index);
    set.Do(manager);
    ASSERT_EQ(x->VariableDefinition().DimensionPart().Count(), 4);
    EXPECT_EQ(Dim(3).IndexVariable(), index);
    EXPECT_EQ(index->DimensionNumber(), 3);
    EXPECT_TRUE(Dim(3).TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_TRUE(x->VariableDefinition().DimensionPart().TestFlag(XkVariableDefinition::c_ValidateDimensions));

    XkNamedVariable::SetClearIndexCommand clear(*x, 3, nullptr);
    clear.Do(manager);
    EXPECT_EQ(Dim(3).IndexVariable(), nullptr);
    EXPECT_EQ(index->DimensionDefinitionPtr(), nullptr);
}

TEST_F(XkNamedIndexTest, TheCreatorMakesADetachedIndexFromItsTag)
{
    XkNamedObject::RNamedObjectCreator creator(*t.model, x, 0x300, -1);
    XkDeserializeContext context;
    XkSerializable* made = creator.Create(QStringLiteral("XkNamedIndex"), context, nullptr);
    auto* index = dynamic_cast<XkNamedIndex*>(made);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Parent(), x);
    EXPECT_EQ(index->DimensionNumber(), -1);

    // A dimension that acquires an index gets a new one bound to it.
    Dim(0).AcquireIndexVariable();
    ASSERT_NE(Dim(0).IndexVariable(), nullptr);
    EXPECT_EQ(Dim(0).IndexVariable()->DimensionNumber(), 0);
    EXPECT_EQ(Dim(0).IndexVariable()->Parent(), x);
}
