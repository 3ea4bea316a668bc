// Undoable text edits of the parts of a variable's equation: one dimension
// entry (its index kept in front of typed text), one element definition,
// the element list, and the record of a dimension's last valid cardinality;
// each with undo and redo, and failing texts that leave nothing behind.
#include "kernel/variables/XkVariableTextCommands.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// A model with the types Region (1..3) and Products (1..4) and the variable
// x over Region with three element definitions. Edits run in transactions
// of the model's undo manager.
class XkVariableTextCommandsTest : public ::testing::Test
{
protected:
    XkVariableTextCommandsTest()
    {
        t.Complete();
        XkNamedObject* root = t.Submodel(XkNamedSubmodel::ModelId);
        for (const auto& [name, count] : { std::pair { "Region", 3 }, std::pair { "Products", 4 } })
            XkVariableTestIntegerType(*root, t.English(), QString::fromLatin1(name), count);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        previousWarning = XkTransaction::c_ShowWarning;
        XkTransaction::c_ShowWarning = [this](const QString&, const QString& text) { warnings.append(text); };
    }
    ~XkVariableTextCommandsTest() override
    {
        XkTransaction::c_ShowWarning = previousWarning;
        t.model->UndoManager().Enable(false);
        for (auto& dimension : Def().DimensionPart().Definitions())
            dimension->ClearTokens();
        Def().ElementPart().Clear();
        t.model->ErrorInfo().Clear();
        t.model->UnregisterFromObjectLists(*x);
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::DimensionDefinition& Dim(int i) { return *Def().DimensionPart().Definitions()[size_t(i)]; }
    XkUndoManager& Manager() { return t.model->UndoManager(); }

    void SetEquation(const QString& text)
    {
        XkModel::LocalChange change(*t.model);
        Def().SetText(text, t.English(), ParseInput);
    }
    // A part's tokens as input text.
    QString Written(const XkDefinition& part)
    {
        XkTokenlist list(*x, true, false);
        part.GetTokensDeep(list);
        list.Finalize();
        return XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    QString Element(int i) { return Written(Def().ElementPart().At(i)); }

    // Runs the command as one undoable edit; true when the edit succeeded
    // and left an entry in the history.
    bool Edit(XkUndoUnit* command)
    {
        XkPtr<XkUndoUnit> held(command);
        const qsizetype before = Manager().UndoList().size();
        bool ok = false;
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
            ok = transaction.Execute(*held);
        }
        return ok && Manager().UndoList().size() > before;
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    XkPredefinedTestModel t;
    XkNamedVariable* x = nullptr;
    QStringList warnings;
    std::function<void(const QString&, const QString&)> previousWarning;
};
} // namespace

TEST_F(XkVariableTextCommandsTest, TypedDimensionTextKeepsTheEntrysIndexAndUndoRestoresTheOldEntry)
{
    struct Row
    {
        const char* equation;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        { "{i = Region | 1, 2, 3}", "i = Region", "i = Products" },
        { "{Region | 1, 2, 3}", "Region", "Products" },
        { "{k := Region | 1, 2}", "k := Region", "k := Products" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.equation);
        SetEquation(QString::fromLatin1(row.equation));
        ASSERT_EQ(Def().DimensionPart().Count(), 1);
        ASSERT_EQ(Written(Dim(0)), QString::fromLatin1(row.before));

        auto* command
            = new XkNamedVariable::SetDimensionDefinitionTextCommand(*x, 0, QStringLiteral("Products"), &t.English());
        EXPECT_EQ(command->Text(), QString::fromLatin1(row.after));
        ASSERT_TRUE(Edit(command)) << qPrintable(warnings.join(QLatin1Char('/')));
        EXPECT_EQ(Written(Dim(0)), QString::fromLatin1(row.after));
        Undo();
        EXPECT_EQ(Written(Dim(0)), QString::fromLatin1(row.before));
        Redo();
        EXPECT_EQ(Written(Dim(0)), QString::fromLatin1(row.after));
    }
}

TEST_F(XkVariableTextCommandsTest, ElementTextIsSetUndoneAndRedoneExactly)
{
    SetEquation(QStringLiteral("{Region | 1, 2 + 3, 4}"));
    ASSERT_EQ(Def().ElementPart().Count(), 3);
    ASSERT_TRUE(Edit(new XkNamedVariable::SetElementDefinitionTextCommand(*x, 1, QStringLiteral("20*2"), &t.English())))
        << qPrintable(warnings.join(QLatin1Char('/')));
    EXPECT_EQ(Element(1), QStringLiteral("20*2"));
    Undo();
    EXPECT_EQ(Element(1), QStringLiteral("2 + 3"));
    Redo();
    EXPECT_EQ(Element(1), QStringLiteral("20*2"));
    EXPECT_EQ(Element(0), QStringLiteral("1"));
    EXPECT_EQ(Element(2), QStringLiteral("4"));
}

TEST_F(XkVariableTextCommandsTest, AFailingTextFailsTheEditAndLeavesThePartAsItWas)
{
    SetEquation(QStringLiteral("{i = Region | 1, 2, 3}"));
    const qsizetype entries = Manager().UndoList().size();
    // An element index outside the element definitions: the edit fails
    // and the subscript error reaches the caller.
    {
        XkPtr<XkUndoUnit> command(
            new XkNamedVariable::SetElementDefinitionTextCommand(*x, 3, QStringLiteral("5"), &t.English()));
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        EXPECT_THROW(transaction.Execute(*command), XkSystemException);
        EXPECT_FALSE(transaction.Succeeded());
    }
    // A dimension entry that does not read.
    EXPECT_FALSE(
        Edit(new XkNamedVariable::SetDimensionDefinitionTextCommand(*x, 0, QStringLiteral("'Products"), &t.English())));
    EXPECT_EQ(Manager().UndoList().size(), entries);
    EXPECT_EQ(Element(0), QStringLiteral("1"));
    EXPECT_EQ(Written(Dim(0)), QStringLiteral("i = Region"));
}

TEST_F(XkVariableTextCommandsTest, TheElementListIsReplacedAsAWholeAndStampsTheVariable)
{
    SetEquation(QStringLiteral("{Region | 1, 2, 3}"));
    const QString before = Written(Def().ElementPart());
    ASSERT_TRUE(
        Edit(new XkNamedVariable::SetElementDefinitionsTextCommand(*x, QStringLiteral("7, 8, 9"), &t.English())))
        << qPrintable(warnings.join(QLatin1Char('/')));
    EXPECT_EQ(Written(Def().ElementPart()), QStringLiteral("7, 8, 9"));
    EXPECT_NE(x->ModificationTime(), 0u);
    Undo();
    EXPECT_EQ(Written(Def().ElementPart()), before);
    Redo();
    EXPECT_EQ(Written(Def().ElementPart()), QStringLiteral("7, 8, 9"));
}

TEST_F(XkVariableTextCommandsTest, TheLastValidCardinalityIsRecordedAndPutBack)
{
    SetEquation(QStringLiteral("{Region | 1, 2, 3}"));
    ASSERT_EQ(Dim(0).LastValidCardinality(), 3);
    ASSERT_TRUE(Edit(new VD::DimensionDefinition::SetLastValidCardinalityCommand(*x, 0, 3, 7)));
    EXPECT_EQ(Dim(0).LastValidCardinality(), 7);
    Undo();
    EXPECT_EQ(Dim(0).LastValidCardinality(), 3);
    Redo();
    EXPECT_EQ(Dim(0).LastValidCardinality(), 7);
}

namespace {
// x over Region (3 elements) with its stored values: one block, no outer
// run dimensions.
class XkVariableStoredDimensionTest : public XkVariableTextCommandsTest
{
protected:
    XkVariableStoredDimensionTest()
    {
        t.model->SetLanguage(&t.English());
        SetEquation(QStringLiteral("{Region | 1, 2, 3}"));
        const XkDimensions dims(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 3)) });
        x->SetValue(XkRealType::NativeBase()->CreateValue(dims));
        archive = &x->AcquireArchiveVariable();
        archive->MakeConsistant({});
    }
    int StoredCount() const { return archive->StoredDimensions()->At(0).KeyCount(); }

    XkArchiveVariable* archive = nullptr;
};
} // namespace

TEST_F(XkVariableStoredDimensionTest, TheStoredDimensionTakesTheTypeOfItsTextAndUndoPutsTheOldOneBack)
{
    ASSERT_EQ(archive->StoredDimensions().Count(), 1);
    ASSERT_EQ(StoredCount(), 3);
    // Built from the current type, the command names it.
    EXPECT_FALSE(XkArchiveVariable::SetDimFromTextParentCommand(*x, 0, 0).TypeText().isEmpty());
    ASSERT_TRUE(Edit(new XkArchiveVariable::SetDimFromTextParentCommand(QStringLiteral("Products"), *x, 0, 0)))
        << qPrintable(warnings.join(QLatin1Char('/')));
    EXPECT_EQ(StoredCount(), 4);
    Undo();
    EXPECT_EQ(StoredCount(), 3);
    Redo();
    EXPECT_EQ(StoredCount(), 4);
}

TEST_F(XkVariableStoredDimensionTest, ATypeTextThatNoLongerCompilesFailsTheEditAndRollsBackWhatItsChildrenDid)
{
    ASSERT_EQ(Dim(0).LastValidCardinality(), 3);
    const qsizetype entries = Manager().UndoList().size();
    // The child stands for the values the change moved before the type is
    // set.
    XkPtr<XkArchiveVariable::SetDimFromTextParentCommand> command(
        new XkArchiveVariable::SetDimFromTextParentCommand(QStringLiteral("NoSuchType"), *x, 0, 1));
    command->Add(XkPtr<XkUndoUnit>(new VD::DimensionDefinition::SetLastValidCardinalityCommand(*x, 0, 3, 7)));
    bool succeeded = true;
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        try {
            succeeded = transaction.Execute(*command);
        } catch (const XkException&) {
            succeeded = false;
        }
    }
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(Dim(0).LastValidCardinality(), 3);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(Manager().UndoList().size(), entries);
}

TEST_F(XkVariableTextCommandsTest, AHorizonEntryReadsSerialisedTextAndDependsOnTheHorizon)
{
    SetEquation(QStringLiteral("{i = Region | 1, 2, 3}"));
    // A plain named type stands in for the predefined horizon.
    XkNamedObject*& slot = t.model->SymbolTable().PredefinedType(XkNamedType::HorizonId);
    XkNamedObject* const saved = slot;
    auto* horizon
        = XkVariableTestIntegerType(*t.Submodel(XkNamedSubmodel::ModelId), t.English(), QStringLiteral("Span"), 2);
    slot = horizon;
    // Serialised text of the entry as it will be: "i = Products".
    ASSERT_TRUE(
        Edit(new XkNamedVariable::SetDimensionDefinitionTextCommand(*x, 0, QStringLiteral("Products"), &t.English())));
    XkTokenlist list(*x, true, true);
    Dim(0).GetTokensDeep(list);
    const QString serialized = XkSerializedText::AsSerialized(list);
    Undo();
    ASSERT_TRUE(Edit(new XkNamedVariable::SetDimensionDefinitionHorizonTextCommand(*x, 0, serialized)));
    EXPECT_EQ(Written(Dim(0)), QStringLiteral("i = Products"));
    EXPECT_TRUE(Dim(0).Sources().contains(horizon->DefinitionPtr()));
    Dim(0).RemoveAllSources();
    Undo();
    EXPECT_EQ(Written(Dim(0)), QStringLiteral("i = Region"));
    t.model->SymbolTable().PredefinedType(XkNamedType::HorizonId) = saved;
}

TEST_F(XkVariableTextCommandsTest, NamesAndADefinitionAreReadFromOneText)
{
    XkModel::LocalChange change(*t.model);
    x->SetNamesAndText(QStringLiteral("y&why = 1 + 2"), t.English());
    EXPECT_EQ(x->NameText(t.English(), NameForm), QStringLiteral("y"));
    EXPECT_EQ(x->NameText(t.English(), ShortNameForm), QStringLiteral("why"));
    EXPECT_EQ(Written(Def()), QStringLiteral("1 + 2"));

    // Without names and "=" in front the whole text is the definition.
    x->SetNamesAndText(QStringLiteral("3 * 4"), t.English());
    EXPECT_EQ(x->NameText(t.English(), NameForm), QStringLiteral("y"));
    EXPECT_EQ(Written(Def()), QStringLiteral("3 * 4"));
}
