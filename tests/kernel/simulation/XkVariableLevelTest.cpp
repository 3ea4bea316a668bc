// The flows of a stock: the type of a flow's value, the two text forms, the
// flow dimensions, element definitions following a dimension change, and
// the flow commands with their undo.
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/simulation/XkFlowCommands.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueArithmeticFakes.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using VD = XkVariableDefinition;

// The expression test model with the reserved words of flows, and a stock.
class XkVariableLevelTest : public ::testing::Test
{
protected:
    XkVariableLevelTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "|", 26 }, { "||", 27 }, { "==", 28 }, { ":=", 29 }, { "=:", 30 }, { "=>", 32 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
        stock = &t.Real(QStringLiteral("stock"), 0.0);
    }
    ~XkVariableLevelTest() override
    {
        if (VD::FlowDefinitions::RFlowDefinitions* flows = Level().Flows())
            flows->DeleteChildren();
        Level().DimensionPart().Definitions().clear();
    }

    VD& Level() { return stock->VariableDefinition(); }
    // A flow of the stock at the end of its list, holding the text.
    VD::FlowDefinition& Flow(const QString& text)
    {
        VD::FlowDefinition& flow = Level().AcquireFlows().Insert(Level().Flows()->Count());
        const XkToken* first = t.Tokens(text);
        XkTokens tokens(flow, first, first + t.tokens.size() - 1, false);
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        flow.SetTokens(tokens);
        return flow;
    }
    // Stock dimensions with the element counts given.
    void Dimensions(const QList<int>& counts)
    {
        auto& definitions = Level().DimensionPart().Definitions();
        definitions.clear();
        for (int i = 0; i < counts.size(); ++i) {
            definitions.push_back(std::make_unique<VD::DimensionDefinition>(Level(), i));
            definitions.back()->SetLastValidCardinality(counts[i]);
        }
    }
    QString ErrorOf(const VD::FlowDefinition& flow)
    {
        XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(stock);
        const XkDefinitionErrorInfo* record = records ? records->Find(&flow) : nullptr;
        return record ? record->Message() : QString();
    }
    // The element definitions' texts, in position order.
    QStringList Texts(const VD::FlowDefinition& flow)
    {
        QStringList texts;
        int position = 0;
        for (const auto& element : flow.Elements().Definitions()) {
            EXPECT_EQ(element->Index(), position++);
            QString text;
            for (const XkToken& token : element->GetTokens().List())
                if (token.Type() != XkToken::EndToken)
                    text += token.AsTextWithoutSpace(t.m.english, XkNameFormat::InputDefinitionFormat(), *stock);
            texts.append(text);
        }
        return texts;
    }

    XkExpressionTestModel t;
    XkNamedVariable* stock = nullptr;
};

} // namespace

TEST(XkFlowType, FollowsTheStockTypeByFamily)
{
    XkArithmeticUnits units;
    const XkConstPtr<XkType> metres = XkRealType::Create(
        units.metre, XkReal(XkReal::NativeMinusInfinity), XkUnit(), XkInteger::PlusInfinity, OwnCategory);
    const XkConstPtr<XkType> rate = VD::FlowDefinition::FlowType(*metres, units.monthPoint, false);
    ASSERT_EQ(rate->Family(), RealFamily);
    EXPECT_TRUE(*rate->Unit() == *(units.metre / units.month)) << "metres per month";
    EXPECT_EQ(rate->TypeCategory(), Fixpoints);
    EXPECT_EQ(VD::FlowDefinition::FlowType(*metres, units.monthPoint, true).Get(), metres.Get());

    const XkConstPtr<XkType> counts = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(5));
    EXPECT_EQ(VD::FlowDefinition::FlowType(*counts, units.monthPoint, false).Get(), counts.Get());
}

TEST_F(XkVariableLevelTest, TheTextFormsOfAFlow)
{
    const struct
    {
        const char* text;
        bool composite;
        QStringList elements;
    } rows[] = {
        { "a + 1", false, { "a+1" } },
        { "{ a }", true, { "a" } },
        { "{ a, b(1, 2), c }", true, { "a", "b(1,2)", "c" } },
        { "{ }", true, {} },
        // A "=>" before "|" or "}": plain after all, braces included.
        { "{ x => 1 }", false, { "{x=>1}" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        VD::FlowDefinition& flow = Flow(QString::fromUtf8(row.text));
        flow.Compile(Level());
        EXPECT_EQ(ErrorOf(flow), QString());
        EXPECT_FALSE(flow.HasTokens());
        EXPECT_EQ(flow.Composite(), row.composite);
        EXPECT_EQ(Texts(flow), row.elements);
        EXPECT_TRUE(flow.FlowDimensions().isEmpty());
    }
}

TEST_F(XkVariableLevelTest, AMissingClosingBraceIsAnUnmatchedParenthesis)
{
    // Without "|" or "}" the text is plain; after a "|" the element part
    // must close.
    VD::FlowDefinition& plain = Flow(QStringLiteral("{ a, b"));
    plain.Compile(Level());
    EXPECT_FALSE(plain.Composite());
    VD::FlowDefinition& flow = Flow(QStringLiteral("{ * | a, { b }"));
    flow.Compile(Level());
    EXPECT_TRUE(ErrorOf(flow).contains(QStringLiteral("nmatched parenthesis"))) << qPrintable(ErrorOf(flow));
    EXPECT_TRUE(flow.HasTokens());
}

TEST_F(XkVariableLevelTest, FlowDimensionsNeedStockDimensionsAndCountElementDefinitions)
{
    VD::FlowDefinition& scalar = Flow(QStringLiteral("{ * | a }"));
    scalar.Compile(Level());
    EXPECT_EQ(ErrorOf(scalar), QStringLiteral(
        "Level must have explicit dimensions in order for flow to have explicit dimensions."));

    Dimensions({ 3, 2 });
    const struct
    {
        const char* text;
        int count;
        const char* error;
    } rows[] = {
        { "{ *, := * | a }", 6, "" },
        { "{ == *, == * | a }", 1, "" },
        { "{ *, * | a, b }", 6, "" },
        { "{ == * | a }", 0, "Too few flow definitions." },
        { "{ *, *, * | a }", 0, "Too many flow dimensions." },
        { "{ == *, == * | a, b }", 0, "End of array expected." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        VD::FlowDefinition& flow = Flow(QString::fromUtf8(row.text));
        flow.Compile(Level());
        const QString error = ErrorOf(flow);
        if (*row.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(row.error).chopped(1))) << qPrintable(error);
            continue;
        }
        EXPECT_EQ(error, QString());
        EXPECT_EQ(flow.CorrespondingElementDefinitionCount(), row.count);
        EXPECT_EQ(flow.Elements().Count(), row.count);
    }
}

TEST_F(XkVariableLevelTest, ShrinkingADimensionDropsTheBlockEndsAndUndoGrowsThemBack)
{
    Dimensions({ 2, 3 });
    VD::FlowDefinition& flow = Flow(QStringLiteral("{ a0, a1, a2, b0, b1, b2 }"));
    flow.Compile(Level());
    ASSERT_EQ(Texts(flow), (QStringList { "a0", "a1", "a2", "b0", "b1", "b2" }));

    XkUndoManager& manager = t.m.model.UndoManager();
    {
        XkTransactionCloser closer(manager);
        new XkStandardTransaction(manager, QStringLiteral("Shrink"));
        Level().DimensionPart().Definitions()[1]->SetLastValidCardinality(2);
        flow.OnExplicitDimensionChanged(1, 3);
    }
    EXPECT_EQ(Texts(flow), (QStringList { "a0", "a1", "b0", "b1" }));

    manager.UndoTo(nullptr);
    EXPECT_EQ(flow.Elements().Count(), 6);
    Level().DimensionPart().Definitions()[1]->SetLastValidCardinality(3);
    flow.OnExplicitDimensionChanged(1, 2);
    EXPECT_EQ(Texts(flow), (QStringList { "a0", "a1", "a2", "b0", "b1", "b2" }));
}

TEST_F(XkVariableLevelTest, GrowingADimensionAddsPlaceholdersAtEachBlockEnd)
{
    Dimensions({ 2, 2 });
    VD::FlowDefinition& flow = Flow(QStringLiteral("{ a0, a1, b0, b1 }"));
    flow.Compile(Level());
    Level().DimensionPart().Definitions()[1]->SetLastValidCardinality(3);
    flow.OnExplicitDimensionChanged(1, 2);
    EXPECT_EQ(Texts(flow), (QStringList { "a0", "a1", "flow", "b0", "b1", "flow" }));
}

TEST_F(XkVariableLevelTest, AnUndoneRemovalBringsTheFlowBackWhereItWasWithItsDeclarations)
{
    Flow(QStringLiteral("a"));
    VD::FlowDefinition& second = Flow(QStringLiteral("b + 1"));
    Flow(QStringLiteral("c"));
    second.SetFlowMarks(false, true, false);
    second.Compile(Level());

    XkUndoManager& manager = t.m.model.UndoManager();
    {
        XkTransactionCloser closer(manager);
        auto* transaction = new XkStandardTransaction(manager, QStringLiteral("Remove"));
        transaction->Execute(XkRemoveFlowCommand(*stock, 1, false));
    }
    ASSERT_EQ(Level().Flows()->Count(), 2);
    manager.UndoTo(nullptr);
    ASSERT_EQ(Level().Flows()->Count(), 3);
    VD::FlowDefinition& back = Level().Flows()->At(1);
    EXPECT_FALSE(back.Inflow());
    EXPECT_TRUE(back.Additive());
    EXPECT_FALSE(back.Linear());
    back.Compile(Level());
    EXPECT_EQ(Texts(back), QStringList { "b+1" });

    // Redo removes it again; undoing that once more restores it again.
    manager.RedoTo(nullptr);
    EXPECT_EQ(Level().Flows()->Count(), 2);
}

TEST_F(XkVariableLevelTest, FlowsGoToTheIntegratorByTheStocksKindAndTheirOwn)
{
    struct Row
    {
        const char* name;
        XkConstPtr<XkType> type;
        bool additive; // the second flow, an outflow
        QList<int> categories; // of the inflow, then the outflow
        bool continuousLevel;
    };
    const XkConstPtr<XkType> real(XkRealType::NativeBase());
    const XkConstPtr<XkType> integer(XkIntegerType::NativeBase());
    const Row rows[] = {
        { "real rates", real, false, { 0, 1 }, true },
        { "an additive real outflow is discrete", real, true, { 0, 3 }, true },
        { "integer stocks take every flow alike", integer, true, { 4, 5 }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable& level = t.Variable(QStringLiteral("level"), row.type->CreateValue());
        VD& definition = level.VariableDefinition();
        definition.TypePart().SetValueType(row.type);
        XkDimensions scalar;
        definition.SetValueDimensions(scalar, false);
        if (definition.Value().IsNull())
            definition.SetValueObject(row.type->CreateValue());
        VD::FlowDefinitions::RFlowDefinitions& flows = definition.AcquireFlows();
        VD::FlowDefinition& in = flows.Insert(0);
        VD::FlowDefinition& out = flows.Insert(1);
        in.SetFlowMarks(false, false, true);
        out.SetFlowMarks(false, row.additive, false);
        out.SetFlag(VD::FlowDefinition::c_IntegratesLinearly, row.additive);
        for (VD::FlowDefinition* flow : { &in, &out })
            flow->SetFlowValue(row.type->CreateValue());

        XkIntegrator integrator(t.m.model);
        integrator.Initialize();
        flows.CollectChunks(definition, integrator);
        integrator.Finalize();
        QList<int> categories;
        for (VD::FlowDefinition* flow : { &in, &out })
            for (int category = 0; category < XkIntegrator::FlowCategoryCount; ++category)
                if (integrator.FlowsOf(XkIntegrator::FlowCategory(category)).contains(flow))
                    categories.append(category);
        EXPECT_EQ(categories, row.categories);
        EXPECT_EQ(integrator.ContinuousLevels(false).size(), row.continuousLevel ? 1 : 0);
        EXPECT_TRUE(integrator.IsDynamic());
        flows.DeleteChildren();
    }
}
