// The variable definition as a whole: addressing its parts, their location
// codes, the dirty and clean passes across the parts, the property bits and
// the refresh, and the element-bounds walks.
#include "kernel/variables/XkVariableDefinition.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkSerializable.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using Location = XkDefinitionLocation;
using VD = XkVariableDefinition;

// A variable with three dimension definitions, four element definitions,
// a key part with two keys and one flow with two element definitions.
class XkVariableDefinitionTest : public ::testing::Test
{
protected:
    XkVariableDefinitionTest()
        : Variable(Model, nullptr)
        , Def(Variable.VariableDefinition())
    { }

    void BuildParts()
    {
        for (int i = 0; i < 3; ++i)
            Def.DimensionPart().Insert(i);
        for (int i = 0; i < 4; ++i)
            Def.ElementPart().Insert(i);
        VD::KeyDefinitions& keys = Def.ElementPart().AcquireKeys();
        keys.Insert(0);
        keys.Insert(1);
        VD::FlowDefinition& flow = Def.AcquireFlows().Insert(0);
        flow.Elements().Insert(0);
        flow.Elements().Insert(1);
    }

    // Gives a part one serialised token so that it counts as holding tokens.
    static void GiveTokens(VD::PartDefinition& part, const QString& text)
    {
        XkTokens tokens(part);
        tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
        part.SetTokens(tokens);
    }

    XkModel Model;
    XkNamedVariable Variable;
    XkVariableDefinition& Def;
};

// Collects the offsets a walk passes.
class VariableDefinitionTestCollector : public VD::ElementBounds::Function
{
public:
    void operator()(int offset) override { Offsets.push_back(offset); }
    std::vector<int> Offsets;
};
} // namespace

TEST_F(XkVariableDefinitionTest, ALocationAddressesThePartItNames)
{
    BuildParts();
    VD::FlowDefinition& flow = Def.Flows()->At(0);
    struct Row
    {
        const char* name;
        Location location;
        XkDefinition* expected;
    };
    const Row rows[] = {
        { "dimension part", Location(1, 0, 0, 0), &Def.DimensionPart() },
        { "dimension definition 1", Location(1, 0, 0, 2), Def.DimensionPart().Definitions()[1].get() },
        { "dimension past the end", Location(1, 0, 0, 4), nullptr },
        { "element part", Location(2, 0, 0, 0), &Def.ElementPart() },
        { "element definition 2", Location(2, 0, 0, 3), Def.ElementPart().Definitions()[2].get() },
        { "element past the end", Location(2, 0, 0, 5), nullptr },
        { "type part", Location(3, 0, 0, 7), &Def.TypePart() },
        { "flow 0 is the whole", Location(4, 0, 2, 1), &Def },
        { "flow itself", Location(4, 1, 0, 0), &flow },
        { "flow element part", Location(4, 1, 2, 0), &flow.Elements() },
        { "flow element definition 1", Location(4, 1, 2, 2), flow.Elements().Definitions()[1].get() },
        { "flow without keys", Location(4, 1, 1, 1), nullptr },
        { "missing flow", Location(4, 2, 0, 0), nullptr },
        { "key definition 1", Location(5, 0, 0, 2), Def.ElementPart().Keys()->Definitions()[1].get() },
        { "key 0 names none", Location(5, 0, 0, 0), nullptr },
        { "kind 0", Location(0, 0, 0, 3), &Def },
        { "kind 6", Location(6, 0, 0, 1), &Def },
        { "kind 7", Location(7, 0, 0, 1), &Def },
    };
    for (const Row& row : rows)
        EXPECT_EQ(Def[row.location], row.expected) << row.name;
}

TEST_F(XkVariableDefinitionTest, EveryPartCarriesItsLocationCode)
{
    BuildParts();
    EXPECT_EQ(Def.DimensionPart().Location().Word(), 0x20000000u);
    EXPECT_EQ(Def.ElementPart().Location().Word(), 0x40000000u);
    EXPECT_EQ(Def.TypePart().Location().Word(), 0x60000000u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Def.DimensionPart().Definitions()[size_t(i)]->Location().Word(), 0x20000001u + quint32(i));
    for (int i = 0; i < 4; ++i) {
        const VD::ElementDefinition& element = *Def.ElementPart().Definitions()[size_t(i)];
        EXPECT_EQ(element.Location().Word(), 0x40000000u + quint32(i) + 1);
        // The code leads back to the same definition.
        EXPECT_EQ(Def[element.Location()], &element);
    }
    // Inserting in front renumbers the ones behind.
    Def.ElementPart().Insert(0);
    EXPECT_EQ(Def.ElementPart().Definitions()[4]->Location().Word(), 0x40000005u);
    EXPECT_EQ(VD::Location0(0x40000003u), 2);
    EXPECT_EQ(VD::Location0(0x60000000u), 3);
}

TEST_F(XkVariableDefinitionTest, ACounterpartIsFoundOnlyInTheSameStructure)
{
    BuildParts();
    XkNamedVariable other(Model, nullptr);
    XkVariableDefinition& theirs = other.VariableDefinition();
    for (int i = 0; i < 3; ++i)
        theirs.DimensionPart().Insert(i);
    theirs.ElementPart().Insert(0);

    EXPECT_EQ(Def.InstanceDefinitionPtr(theirs), &Def);
    EXPECT_EQ(Def.InstanceDefinitionPtr(theirs.TypePart()), &Def.TypePart());
    EXPECT_EQ(Def.InstanceDefinitionPtr(*theirs.DimensionPart().Definitions()[2]),
        Def.DimensionPart().Definitions()[2].get());
    // Four element definitions here, one there.
    EXPECT_EQ(Def.InstanceDefinitionPtr(*theirs.ElementPart().Definitions()[0]), nullptr);
    for (int i = 1; i < 4; ++i)
        theirs.ElementPart().Insert(i);
    EXPECT_EQ(
        Def.InstanceDefinitionPtr(*theirs.ElementPart().Definitions()[3]), Def.ElementPart().Definitions()[3].get());
    theirs.DimensionPart().Definitions()[1]->SetKind(VD::DimSparse);
    EXPECT_EQ(Def.InstanceDefinitionPtr(*theirs.ElementPart().Definitions()[3]), nullptr);
    EXPECT_EQ(Def.InstanceDefinitionPtr(theirs.ElementPart()), nullptr);
}

TEST_F(XkVariableDefinitionTest, DirtyAndCleanPassThroughThePartsWithTokens)
{
    BuildParts();
    GiveTokens(Def.TypePart(), "real");
    for (auto& dimension : Def.DimensionPart().Definitions())
        GiveTokens(*dimension, "d");
    for (auto& element : Def.ElementPart().Definitions())
        GiveTokens(*element, "1");
    ASSERT_FALSE(Def.HasTokens());

    Def.BecomeDirtyIfTokensDeep();
    EXPECT_TRUE(Def.TypePart().IsDirty());
    for (auto& dimension : Def.DimensionPart().Definitions())
        EXPECT_TRUE(dimension->IsDirty());
    for (auto& element : Def.ElementPart().Definitions())
        EXPECT_TRUE(element->IsDirty());
    EXPECT_TRUE(Def.Flows()->At(0).IsDirty());
    EXPECT_FALSE(Def.ElementPart().TestFlag(XkDefinition::TokensDeepDirty));

    Def.BecomeCleanIfTokensDeep();
    EXPECT_FALSE(Def.TypePart().IsDirty());
    EXPECT_FALSE(Def.TypePart().TestFlag(XkDefinition::TokensDeepDirty));
    for (auto& dimension : Def.DimensionPart().Definitions())
        EXPECT_FALSE(dimension->IsDirty());
    for (auto& element : Def.ElementPart().Definitions())
        EXPECT_FALSE(element->IsDirty());
    EXPECT_FALSE(Def.Flows()->At(0).IsDirty());
}

TEST_F(XkVariableDefinitionTest, TheWholeEquationIsDirtiedAndCleanedAsOne)
{
    BuildParts();
    GiveTokens(Def.TypePart(), "real");
    XkTokens tokens(Def);
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), QStringLiteral("a = 1"), XkToken::SerializedToken));
    Def.SetTokens(tokens);
    ASSERT_TRUE(Def.HasTokens());
    EXPECT_TRUE(Def.HasSerializedTokens());

    Def.BecomeDirtyIfTokensDeep();
    EXPECT_TRUE(Def.IsDirty());
    EXPECT_FALSE(Def.TypePart().IsDirty());
    // Still dirty after compilation: a circle, recorded at the equation.
    Def.SetDirtyTokensInvalidDeep();
    EXPECT_TRUE(Def.TestFlag(XkDefinition::Invalid));
    EXPECT_TRUE(Def.HasCompiletimeError());
    EXPECT_FALSE(Def.TypePart().HasCompiletimeError());

    Def.ClearTokens();
    EXPECT_FALSE(Def.HasTokens());
    EXPECT_FALSE(Def.HasCompiletimeError());
    EXPECT_FALSE(Def.TypePart().HasTokens());
    Def.BecomeClean(0);
}

TEST_F(XkVariableDefinitionTest, PartsStillDirtyAfterCompilationAreMarkedCircular)
{
    BuildParts();
    GiveTokens(Def.TypePart(), "real");
    GiveTokens(*Def.ElementPart().Definitions()[1], "a");
    Def.TypePart().BecomeDirty();
    Def.ElementPart().BecomeDirty();
    Def.ElementPart().Definitions()[1]->BecomeDirty();
    Def.BecomeDirty();

    Def.SetDirtyTokensInvalidDeep();
    EXPECT_TRUE(Def.TypePart().HasCompiletimeError());
    EXPECT_TRUE(Def.TypePart().TestFlag(XkDefinition::Invalid));
    EXPECT_TRUE(Def.ElementPart().Definitions()[1]->HasCompiletimeError());
    // Element 0 waits for the dirty type cast, so it is in the circle too.
    EXPECT_TRUE(Def.ElementPart().Definitions()[0]->HasCompiletimeError());
    EXPECT_FALSE(Def.HasCompiletimeError());

    Def.ElementPart().Definitions()[0]->RemoveErrorInfo();
    Def.ElementPart().Definitions()[1]->RemoveErrorInfo();
    Def.TypePart().RemoveErrorInfo();
}

TEST_F(XkVariableDefinitionTest, PropertyBitsFollowHistoryAndLinear)
{
    // Explicit history: bit 0x200 and flag 0x800, and the definition counts
    // as changed because the bits changed.
    Def.SetExplicitHistory(true);
    Def.SetFlag(XkDefinition::PropertyCheckPending, true);
    Def.RefreshDefinitionProperties();
    EXPECT_EQ(Def.PropertyBits() & VD::c_StagedOrHistory, VD::c_StagedOrHistory);
    EXPECT_TRUE(Def.TestFlag(VD::c_ExplicitHistoryFlag));
    EXPECT_TRUE(Def.TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_FALSE(Def.TestFlag(XkDefinition::PropertyCheckPending));

    Def.SetFlag(XkDefinition::DefinitionChanged, false);
    Def.SetExplicitHistory(false);
    Def.RefreshDefinitionProperties();
    EXPECT_EQ(Def.PropertyBits(), 0u);
    EXPECT_FALSE(Def.TestFlag(VD::c_ExplicitHistoryFlag));

    // Unchanged bits and an unchanged type leave the definition unchanged.
    Def.SetFlag(XkDefinition::DefinitionChanged, false);
    EXPECT_FALSE(Def.RefreshDefinitionProperties());
    // A changed value type marks it changed and is taken.
    Def.TypePart().SetFlag(VD::c_ValueTypeChanged, true);
    EXPECT_TRUE(Def.RefreshDefinitionProperties());
    EXPECT_FALSE(Def.TypePart().TestFlag(VD::c_ValueTypeChanged));

    // A qualitative definition keeps its bits.
    Def.SetFlag(XkDefinition::DefinitionChanged, false);
    Def.SetFlag(VD::c_Qualitative, true);
    Def.SetExplicitHistory(true);
    EXPECT_FALSE(Def.RefreshDefinitionProperties());
    EXPECT_EQ(Def.PropertyBits(), 0u);
}

TEST_F(XkVariableDefinitionTest, RefreshOfAVariableQueuedForParsingChangesNothing)
{
    Def.SetFlag(VD::c_RefreshParts | XkDefinition::PropertyCheckPending | XkDefinition::DefinitionChanged, true);
    Def.ElementPart().SetFlag(VD::c_ScenarioData, true);
    const int listBefore = Variable.ObjectListIdx();
    Variable.SetObjectListIdx(ParsingList);
    const quint32 flags = Def.Flags();
    Def.Refresh();
    EXPECT_EQ(Def.Flags(), flags);
    EXPECT_TRUE(Def.ElementPart().TestFlag(VD::c_ScenarioData));
    Variable.SetObjectListIdx(listBefore);

    // Out of the queue the parts are refreshed and the property check runs.
    Def.Refresh();
    EXPECT_FALSE(Def.ElementPart().TestFlag(VD::c_ScenarioData));
    EXPECT_FALSE(Def.TestFlag(XkDefinition::PropertyCheckPending));
}

TEST_F(XkVariableDefinitionTest, AKeyPartInsideItsRefreshDeletesItselfLater)
{
    VD::KeyDefinitions& keys = Def.ElementPart().AcquireKeys();
    keys.SetFlag(XkDefinition::Refreshing, true);
    keys.AddDirtyMark();
    Def.ElementPart().DeleteKeys();
    EXPECT_EQ(Def.ElementPart().Keys(), nullptr);
    EXPECT_TRUE(keys.TestFlag(XkDefinition::DeleteWhenClean));
    // Its clean-up ends: it goes (valgrind sees the rest).
    keys.SetFlag(XkDefinition::Refreshing, false);
    keys.BecomeClean(0);

    Def.ElementPart().AcquireKeys().Insert(0);
    Def.ElementPart().Insert(0);
    Def.ElementPart().SetFlag(VD::c_ElementWise, true);
    Def.ElementPart().Clear();
    EXPECT_EQ(Def.ElementPart().Keys(), nullptr);
    EXPECT_EQ(Def.ElementPart().Count(), 0);
    EXPECT_FALSE(Def.ElementPart().TestFlag(VD::c_ElementWise));
}

TEST(XkVariableDefinitionBounds, WalksVisitTheBoxInOrder)
{
    using Bound = VD::ElementBounds::Bound;
    const std::vector<Bound> box = { { 3, 0, 2 }, { 4, 1, 2 } };
    const std::vector<int> expected = { 1, 2, 5, 6, 9, 10 };

    VD::ElementBounds plain(box);
    VariableDefinitionTestCollector plainOffsets;
    plain.ForAll(plainOffsets);
    EXPECT_EQ(plainOffsets.Offsets, expected);
    EXPECT_EQ(plain.Size(), 12);
    EXPECT_EQ(plain.Lower(), 1);
    EXPECT_EQ(plain.Upper(), 10);
    EXPECT_EQ(plain.Offset(), -1);
    EXPECT_EQ(VD::ElementBounds({ { 3, 2, 2 }, { 4, 1, 1 } }).Offset(), 9);

    VD::ElementBoundsWithExpressionDimensions expression(box);
    VariableDefinitionTestCollector expressionOffsets;
    expression.ForAll(expressionOffsets);
    EXPECT_EQ(expressionOffsets.Offsets, expected);
    // The walk leaves the last positions as the predetermined indices.
    EXPECT_EQ(expression.PredeterminedIndices(), (std::vector<int> { 2, 2 }));

    // A sparse dimension walks the stored key offsets.
    VD::ElementBoundsWithOffsetVector sparse({ { 3, 1, 1 }, { 4, -1, -1 } });
    sparse.Offsets() = { 3, 0 };
    VariableDefinitionTestCollector sparseOffsets;
    sparse.ForAll(sparseOffsets);
    EXPECT_EQ(sparseOffsets.Offsets, (std::vector<int> { 7, 4 }));
}

TEST(XkVariableDefinitionBounds, PredeterminedIndicesComeFromSinglePositions)
{
    using Bound = VD::ElementBounds::Bound;
    VD::ElementBoundsWithExpressionDimensions bounds({ { 3, 1, 1 }, { 4, 0, 3 }, { 5, 2, 2 } }, { false, false, true });
    bounds.SetPredeterminedIndices();
    EXPECT_EQ(bounds.PredeterminedIndices(), (std::vector<int> { 1, -1, 2 }));
    EXPECT_FALSE(bounds.AllPredetermined());

    VD::ElementBoundsWithExpressionDimensions single(std::vector<Bound> { { 3, 1, 1 }, { 4, 2, 2 } });
    single.SetPredeterminedIndices();
    EXPECT_TRUE(single.AllPredetermined());
    EXPECT_EQ(single.Offset(), 6);
}

TEST_F(XkVariableDefinitionTest, ADeletedDefinitionKeepsItsEquationAsSerialisedText)
{
    BuildParts();
    GiveTokens(Def.TypePart(), "real");
    XkTokens tokens(Def);
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), QStringLiteral("42"), XkInteger(42)));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
    Def.SetTokens(tokens);

    Def.OnDestruction();
    ASSERT_TRUE(Def.HasSerializedTokens());
    EXPECT_EQ(Def.GetTokens().Count(), 1);
    EXPECT_TRUE(Def.GetTokens().At(0).TokenText().contains(QStringLiteral("42")));
    EXPECT_FALSE(Def.TypePart().HasTokens());
    EXPECT_TRUE(Def.IsDirty());
}

TEST_F(XkVariableDefinitionTest, TheSecondPhaseTellsSinksOfAChangedDefinition)
{
    XkNamedVariable reader(Model, nullptr);
    XkVariableDefinition& readerDef = reader.VariableDefinition();
    readerDef.AddSource(Def);
    Model.SetChangeFlag(XkModel::RestartEvaluation, false);

    Def.SetFlag(XkDefinition::DefinitionChanged, true);
    Def.CompileSecondPhase();
    EXPECT_FALSE(Def.TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_TRUE(Def.TestFlag(XkDefinition::ValueChanged));
    EXPECT_FALSE(readerDef.IsDirty());
    EXPECT_TRUE(Model.ChangeFlag(XkModel::RestartEvaluation));
    readerDef.RemoveSource(Def);
}

TEST_F(XkVariableDefinitionTest, DelayedLinksAreDroppedFromBothSides)
{
    auto waiting = std::make_unique<XkNamedVariable>(Model, nullptr);
    XkVariableDefinition& waitingDef = waiting->VariableDefinition();
    Def.AddDelayedSink(waitingDef);
    Def.AddDelayedSink(waitingDef);
    ASSERT_EQ(Def.DelayedSinks().size(), 1u);
    EXPECT_EQ(waitingDef.DelayedSources().front(), &Def);

    // A changed definition makes the waiting one's model refresh.
    Model.SetChangeFlag(XkModel::DefinitionsRefreshed, false);
    Def.SetFlag(XkDefinition::DefinitionChanged, true);
    Def.Refresh();
    EXPECT_TRUE(Model.ChangeFlag(XkModel::DefinitionsRefreshed));

    // The waiting side goes first: this side forgets it.
    waiting.reset();
    EXPECT_TRUE(Def.DelayedSinks().empty());
}

TEST_F(XkVariableDefinitionTest, AStockWithAContinuousFlowOfAContinuousTypeRunsBetweenSteps)
{
    struct Row
    {
        const char* name;
        bool continuousFlow;
        bool realType;
        uint32_t expected;
    };
    const Row rows[] = {
        { "continuous flow, real type", true, true, VD::c_ContinuousLevel },
        { "continuous flow, integer type", true, false, 0 },
        { "discrete flow, real type", false, true, 0 },
    };
    for (const Row& row : rows) {
        XkNamedVariable stock(Model, nullptr);
        XkVariableDefinition& def = stock.VariableDefinition();
        def.AcquireFlows().Insert(0).SetContinuous(row.continuousFlow);
        if (row.realType)
            def.TypePart().SetValueType(XkRealType::NativeBase());
        else
            def.TypePart().SetValueType(XkIntegerType::NativeBase());
        def.RefreshDefinitionProperties();
        EXPECT_EQ(def.PropertyBits() & VD::c_ContinuousLevel, row.expected) << row.name;
        EXPECT_FALSE(def.Welldefined()) << row.name;
    }
    // Without flows "linear" takes the continuous bit away.
    Def.SetPropertyBits(VD::c_ContinuousLevel);
    Def.SetFlag(XkDefinition::LinearProlog, true);
    Def.RefreshDefinitionProperties();
    EXPECT_EQ(Def.PropertyBits() & VD::c_ContinuousLevel, 0u);
}

namespace {
// A model with the real reserved words and operators, a type T over 1..3
// and the variables a, b and x; x's equation is distributed and written
// back.
class XkVariableDefinitionWriteBackTest : public ::testing::Test
{
protected:
    XkVariableDefinitionWriteBackTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestIntegerType(*root, t.English(), QStringLiteral("T"), 3);
        for (XkNamedVariable** variable : { &a, &b, &x }) {
            *variable = new XkNamedVariable(*t.model, root);
            (*variable)->SetName(t.English(), QString(QLatin1Char(variable == &a ? 'a' : variable == &b ? 'b' : 'x')));
        }
    }
    ~XkVariableDefinitionWriteBackTest() override
    {
        Distribute(QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
    }

    VD& Def() { return x->VariableDefinition(); }
    void Distribute(const QString& text) { XkVariableTestDistribute(*x, text, t.English()); }
    // The whole equation as the formula bar writes it; placeholder as given.
    QString Written(XkLogical placeholder = XkLogical::False)
    {
        XkFormattingTokenlist list(*x, t.English(), XkNameFormat::InputDefinitionFormat());
        list.SetUseElementPlaceholder(placeholder);
        Def().GetTokensDeep(list);
        return list.AsText(x, root);
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* b = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkVariableDefinitionWriteBackTest, ADistributedEquationIsWrittenBackAsTyped)
{
    const char* const equations[] = {
        "a + b",
        "{1, 2 || 3, 4}",
        "{1,  2,\t3}",
        "2 * a as T",
        "{a, b, 3} as T",
        "{i = T | 1, 2, 3}",
        "data {1, 2, 3}",
        "stock 0 inflow a outflow b",
        "stock 0 additive inflow a linear outflow b",
        "stock 1 as T inflow a",
    };
    for (const char* equation : equations) {
        const QString text = QString::fromUtf8(equation);
        Distribute(text);
        ASSERT_FALSE(Def().HasTokens()) << equation << ": not distributed";
        EXPECT_EQ(Written().toStdString(), equation);
    }
}

TEST_F(XkVariableDefinitionWriteBackTest, LongElementListsMayBeShownAsAPlaceholder)
{
    Distribute(QStringLiteral("{1, 2, 3, 4, 5, 6}"));
    EXPECT_EQ(Written(XkLogical::Empty), QString::fromUtf8("{ \u2026}"));
    EXPECT_EQ(Written(XkLogical::False), QStringLiteral("{1, 2, 3, 4, 5, 6}"));
    Distribute(QStringLiteral("{1, 2, 3, 4, 5}"));
    EXPECT_EQ(Written(XkLogical::Empty), QStringLiteral("{1, 2, 3, 4, 5}"));
}

// A stored equation carries every element whatever the list it was written
// with would show, and reads back into the same equation.
TEST_F(XkVariableDefinitionWriteBackTest, StoredEquationsCarryEveryElementAndReadBack)
{
    const char* const equations[] = {
        "{1, 2, 3, 4, 5, 6}",
        "{i = T | 1, 2, 3, 4, 5, 6, 7}",
        "data {1, 2, 3, 4, 5, 6}",
        "{1, 2 || 3, 4} as T",
        "stock 0 additive inflow a outflow 2 * b",
        "stock 1 as T linear inflow a",
    };
    for (const char* equation : equations) {
        SCOPED_TRACE(equation);
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        Distribute(QString::fromUtf8(equation));
        ASSERT_FALSE(Def().HasTokens());
        QBuffer stored;
        stored.open(QIODevice::WriteOnly);
        XkStoringTokenlist list(*x, stored);
        list.SetUseElementPlaceholder(XkLogical::True);
        Def().GetTokensDeep(list);
        EXPECT_TRUE(list.IsEmpty());

        Distribute(QStringLiteral("0"));
        Def().SetSerializedText(QString::fromUtf8(stored.data()));
        XkDeserializeContext context(t.owner.UndoManager());
        Def().DeserializeText(context);
        EXPECT_FALSE(Def().HasTokens());
        EXPECT_EQ(Written().toStdString(), equation);
    }
    x->SetFlag(XkNamedObject::c_DataVariable, false);
}

// Stores of version 55 and older know no "data": the word is left out, and
// the stored values of a data array are written as plain tokens.
TEST_F(XkVariableDefinitionWriteBackTest, OldStoresGetNoDataKeyword)
{
    Distribute(QStringLiteral("data {1, 2, 3}"));
    ASSERT_TRUE(x->TestFlag(XkNamedObject::c_DataVariable));
    {
        const qint32 version = std::exchange(XkSerializable::c_StoreVersion, 55);
        EXPECT_EQ(Written(), QStringLiteral("{1, 2, 3}"));
        XkSerializable::c_StoreVersion = 56;
        EXPECT_EQ(Written(), QStringLiteral("data {1, 2, 3}"));
        XkSerializable::c_StoreVersion = version;
    }
    x->SetFlag(XkNamedObject::c_DataVariable, false);
}

// A data array without element tokens is written from its stored values;
// shown with the list's choice left open, six or more become "…".
TEST_F(XkVariableDefinitionWriteBackTest, ADataArrayIsWrittenFromItsStoredValues)
{
    const XkConstPtr<XkType> integers = XkIntegerType::Create(1, 1, 6);
    struct Row
    {
        int count;
        qint32 version;
        const char* shown;
        const char* stored;
    };
    const Row rows[] = {
        { 3, 56, "data {i = T | 1, 2, 3} as T", "data {i = T | 1, 2, 3} as T" },
        { 3, 55, "{i = T | 1, 2, 3} as T", "{i = T | 1, 2, 3} as T" },
        { 6, 56, "data {i = T | \u2026} as T", "data {i = T | 1, 2, 3, 4, 5, 6} as T" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        Distribute(QStringLiteral("{i = T | 1, 2, 3} as T"));
        const XkConstPtr<XkType> type = XkIntegerType::Create(1, 1, row.count);
        Def().TypePart().SetValueType(integers);
        XkValue value = integers->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*type, false) }));
        value.MakeUnshared();
        for (int i = 0; i < row.count; ++i)
            value->AssignElement(unsigned(i), XkInteger(i + 1));
        Def().SetValueObject(value);
        Def().ElementPart().ConvertToDataArray(Def());
        ASSERT_TRUE(x->TestFlag(XkNamedObject::c_DataVariable));
        const qint32 version = std::exchange(XkSerializable::c_StoreVersion, row.version);
        EXPECT_EQ(Written(XkLogical::Empty).toStdString(), row.shown);
        EXPECT_EQ(Written(XkLogical::False).toStdString(), row.stored);
        XkSerializable::c_StoreVersion = version;
        Def().SetValueObject(XkValue());
    }
    x->SetFlag(XkNamedObject::c_DataVariable, false);
}

TEST_F(XkVariableDefinitionWriteBackTest, AnUndistributedEquationIsWrittenAsGiven)
{
    Def().SetUnparsedText(QStringLiteral("a +  b"), t.English());
    EXPECT_EQ(Written(), QStringLiteral("a +  b"));
}

TEST_F(XkVariableDefinitionWriteBackTest, AnOldModelsTableOfNumbersBecomesADataArray)
{
    struct Row
    {
        const char* name;
        const char* equation;
        qint32 version;
        bool converts;
    };
    const Row rows[] = {
        { "numbers of an old model", "{i = T | 1, 2, -3} as T", 55, true },
        { "the same in a newer model", "{i = T | 1, 2, -3} as T", 56, false },
        { "an element that computes", "{i = T | 1, a, 3} as T", 55, false },
        { "no type cast", "{i = T | 1, 2, 3}", 55, false },
    };
    const XkConstPtr<XkType> integers = XkIntegerType::Create(1, 1, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        Distribute(QString::fromUtf8(row.equation));
        ASSERT_EQ(Def().ElementPart().Count(), 3);
        Def().TypePart().SetValueType(integers);
        Def().SetValueObject(
            integers->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*integers, false) })));
        const qint32 version = std::exchange(XkSerializable::c_LoadVersion, row.version);
        Def().Refresh();
        XkSerializable::c_LoadVersion = version;
        EXPECT_EQ(x->TestFlag(XkNamedObject::c_DataVariable), row.converts);
        EXPECT_EQ(Def().ElementPart().Count(), row.converts ? 1 : 3);
        if (row.converts) {
            const VD::ElementDefinition& data = *Def().ElementPart().Definitions().front();
            EXPECT_FALSE(data.HasTokens());
            EXPECT_EQ(data.ValueType(), integers);
            EXPECT_TRUE(Def().Chunks().Empty());
        }
        Def().SetValueObject(XkValue());
    }
    x->SetFlag(XkNamedObject::c_DataVariable, false);
}

TEST_F(XkVariableDefinitionWriteBackTest, AStocksFlowsAreTheVariablesItsFlowsName)
{
    Distribute(QStringLiteral("stock 0 inflow a outflow b inflow 2 * b"));
    QSet<XkNamedVariable*> inflows;
    QSet<XkNamedVariable*> outflows;
    x->GetFlows(inflows, outflows);
    EXPECT_EQ(inflows, (QSet<XkNamedVariable*> { a, b }));
    EXPECT_EQ(outflows, (QSet<XkNamedVariable*> { b }));
    // The first term on an object, among the element definitions only.
    Distribute(QStringLiteral("{1, a, b + a}"));
    const XkTokens::RTokens::Term* term = Def().FindFirstTerm(*a);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(&term->Tokens(), Def().ElementPart().Definitions()[1]->GetTokens().Rep());
    EXPECT_EQ(Def().FindFirstTerm(*x), nullptr);
}

// A list compiled into something else leaves its clients the integer
// positions: the model tells every variable, and a data variable laid out
// along the list marks its type part changed.
TEST_F(XkVariableDefinitionWriteBackTest, AListGivenUpReachesTheDataVariablesAlongIt)
{
    auto* owner = new XkNamedType(*root, 0, -1);
    owner->SetName(t.English(), QStringLiteral("L"));
    XkPtr<XkElementListType> list(new XkElementListType(owner));
    std::vector<XkNamedElement*> elements;
    for (const char* name : { "p", "q", "r" }) {
        auto* element = elements.emplace_back(new XkNamedElement(*owner, XkEnumeration::Empty, 0, -1));
        element->SetName(t.English(), QString::fromLatin1(name));
        list->EditElements().Append(*element);
        element->SetListType(*list);
    }
    owner->TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
    x->SetFlag(XkNamedObject::c_DataVariable, true);
    Def().TypePart().SetValueType(XkConstPtr<XkType>(list.Get()));
    XkModel::c_HandledTypeChange.clear();

    owner->TypeDefinition().XkDefinition::SetText(QStringLiteral("1 to 5"), t.English(), ParseInput);
    owner->TypeDefinition().Compile();
    EXPECT_TRUE(XkModel::c_HandledTypeChange.contains(x));
    EXPECT_TRUE(XkModel::c_HandledTypeChange.contains(a));
    EXPECT_TRUE(Def().TypePart().TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_FALSE(a->VariableDefinition().TypePart().TestFlag(XkDefinition::DefinitionChanged));
    XkModel::c_HandledTypeChange.clear();
    x->SetFlag(XkNamedObject::c_DataVariable, false);
    Def().TypePart().SetValueType(XkConstPtr<XkType>());
    // The list and its detached elements wait for the end of a change that
    // never comes; the model deletes them with the rest.
    t.model->UnregisterFromObjectLists(*owner);
    for (XkNamedElement* element : elements)
        t.model->UnregisterFromObjectLists(*element);
}

// Once the keys are matched they live in the value dimensions: the equation
// is written from the stored tuples.
TEST_F(XkVariableDefinitionWriteBackTest, MatchedSparseKeysAreWrittenFromTheStoredTuples)
{
    Distribute(QStringLiteral("{10, 20}"));
    ASSERT_EQ(Def().ElementPart().Count(), 2);
    const XkConstPtr<XkType> integers = XkIntegerType::Create(1, 1, 3);
    XkDimensions dims(QVector<XkDimension> { XkDimension(*integers, true) });
    auto key = [](int k) {
        XkValueElements tuple(1);
        tuple.Set(0, XkValue(XkIntegerType::NativeBase()->CreateValue(XkInteger(k))));
        return tuple;
    };
    dims.Unshared().SetKeys(VD::SparseKeyRecord(dims, { key(3), key(1) }, { "3", "1" }));
    Def().DimensionPart().SetValueDimensions(dims);
    // The white space is what the list without keys recorded.
    EXPECT_EQ(Written().remove(QLatin1Char(' ')).toStdString(), "{1=>10|3=>20}");
    Def().DimensionPart().SetValueDimensions(XkDimensions());
}
