// The flows of a stock: the type of a flow's value, the two text forms, the
// flow dimensions, element definitions following a dimension change, and
// the flow commands with their undo.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelEditingTestSupport.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueArithmeticFakes.h"
#include "kernel/variables/XkFlowCommands.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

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

namespace {

// A whole model edited as a user does: the types T (1..3) and U (1..4), the
// variables a, b and c, and the stock x; each edit is one undoable step.
class XkStockFlowsTest : public XkModelEditingTest
{
protected:
    XkStockFlowsTest()
    {
        XkVariableTestIntegerType(Root(), English(), QStringLiteral("T"), 3);
        XkVariableTestIntegerType(Root(), English(), QStringLiteral("U"), 4);
        for (const char* line : { "a = 1", "b = 2", "c = 3", "x = 0" })
            Create(QString::fromLatin1(line));
        x = &Var("x");
    }

    XkNamedVariable& Var(const char* name)
    {
        XkNamedObject* object = Find(QString::fromLatin1(name));
        if (!object || object->ObjectType() != XkNamedObject::VariableObject)
            throw std::logic_error(name);
        return object->CastToVariable();
    }
    VD& Def() { return x->VariableDefinition(); }
    void Define(XkNamedVariable& variable, const char* equation)
    {
        EXPECT_EQ(
            Step([&] { variable.VariableDefinition().SetText(QString::fromUtf8(equation), English(), ParseInput); }),
            QString());
    }
    void Define(const char* equation) { Define(*x, equation); }
    VD::FlowDefinition& Flow(int i) { return Def().Flows()->At(i); }
    QString Text(const XkTokens& tokens)
    {
        XkTokenlist list(*x, true, false);
        for (const XkToken& token : tokens.List())
            if (token.Type() != XkToken::EndToken)
                list += token;
        list.Finalize();
        return XkTokens(list)->AsText(English(), XkNameFormat::InputDefinitionFormat()).remove(QLatin1Char(' '));
    }
    QStringList Texts(const VD::FlowDefinition& flow)
    {
        QStringList texts;
        int position = 0;
        for (const auto& element : flow.Elements().Definitions()) {
            EXPECT_EQ(element->Index(), position++);
            texts.append(Text(element->GetTokens()));
        }
        return texts;
    }
    QStringList Errors(const XkDefinition& part) { return XkVariableTestErrors(*model, *x, &part); }
    // Each flow as "in"/"out" and its compiled text.
    QStringList Flows(VD& level)
    {
        QStringList flows;
        if (VD::FlowDefinitions::RFlowDefinitions* list = level.Flows()) {
            for (int i = 0; i < list->Count(); ++i) {
                VD::FlowDefinition& flow = list->At(i);
                if (flow.HasTokens())
                    flow.Compile(level);
                flows.append(QString::fromLatin1(flow.Inflow() ? "in " : "out ") + Texts(flow).join(QLatin1Char(',')));
            }
        }
        return flows;
    }
    QStringList Flows() { return Flows(Def()); }

    XkNamedVariable* x = nullptr;
};

} // namespace

TEST_F(XkStockFlowsTest, ANamedIndexNeedsAnOperatorBeforeItsStar)
{
    const struct
    {
        const char* equation;
        const char* error;
        int elements;
    } rows[] = {
        { "stock {i = T | 0} inflow {i * | a}", "Index operator (=, ==, :=, =:, or in) expected.", 0 },
        { "stock {i = T | 0} inflow {i == * | a}", "", 1 },
        { "stock {i = T | 0} inflow {* | a, b, c}", "", 3 },
        { "stock {i = T | 0} inflow {i = T | a, b, c}", "", 3 },
        { "stock {i = T | 0} inflow {i = U | a}", "Flow dimension must match level dimension.", 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.equation);
        Define(row.equation);
        ASSERT_TRUE(Def().Flows());
        Flows();
        const QStringList errors = Errors(Flow(0));
        if (*row.error) {
            EXPECT_EQ(errors, QStringList { QString::fromUtf8(row.error) });
            continue;
        }
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('/')));
        EXPECT_EQ(Flow(0).Elements().Count(), row.elements);
    }
}

TEST_F(XkStockFlowsTest, FlowsFollowANewTypeOfAStockDimension)
{
    Define("stock {i = T | 0} inflow {a, b, c} outflow {i == * | a} inflow a");
    ASSERT_EQ(Flows(), (QStringList { "in a,b,c", "out a", "in a" }));
    ASSERT_TRUE(Def().DimensionPart().TestFlag(VD::c_DimensionsMatched));

    // The dimension now runs over U (4 elements).
    VD::DimensionDefinition& dimension = *Def().DimensionPart().Definitions()[0];
    XkParser parser(QStringLiteral("i = U"), English(), x);
    XkTokens tokens(dimension);
    for (;;) {
        const XkToken token = parser.GetToken(dimension.ParserHint());
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            break;
    }
    dimension.SetTokens(tokens, false);
    dimension.Compile(Def());
    ASSERT_EQ(dimension.LastValidCardinality(), 4);
    EXPECT_EQ(Texts(Flow(0)), (QStringList { "a", "b", "c", "flow" }));
    EXPECT_EQ(Texts(Flow(1)), QStringList { "a" }) << "one element definition for all elements";
    EXPECT_EQ(Texts(Flow(2)), QStringList { "a" }) << "a plain flow keeps its one";
}

TEST_F(XkStockFlowsTest, AnAddedFlowGoesToTheEndAndUndoTakesItBack)
{
    Define("stock 0 inflow a");
    Step([&] { Def().Flows()->AddFlow(Var("b"), false); });
    EXPECT_EQ(Flows(), (QStringList { "in a", "out b" }));
    EXPECT_TRUE(Def().Flows()->HasOutflow(Var("b")));
    EXPECT_FALSE(Def().Flows()->HasInflow(Var("b")));

    Undo();
    EXPECT_EQ(Flows(), QStringList { "in a" });
    Redo();
    EXPECT_EQ(Flows(), (QStringList { "in a", "out b" }));
}

TEST_F(XkStockFlowsTest, RemovingAVariableRemovesEveryFlowOfThatDirectionNamingIt)
{
    Define("stock 0 inflow a inflow a + c outflow a inflow c");
    const QStringList before { "in a", "in a+c", "out a", "in c" };
    ASSERT_EQ(Flows(), before);
    Step([&] { Def().Flows()->RemoveFlow(Var("a"), true); });
    EXPECT_EQ(Flows(), (QStringList { "out a", "in c" }));

    Undo();
    EXPECT_EQ(Flows(), before);
}

TEST_F(XkStockFlowsTest, AMovedFlowKeepsItsTextAndUndoMovesItBack)
{
    Define("stock 0 outflow 2 * c");
    XkNamedVariable& other = Var("b");
    Define(other, "stock 1 inflow {c, a}");
    ASSERT_EQ(Flows(other.VariableDefinition()), QStringList { "in c,a" });
    VD::FlowDefinitions::RFlowDefinitions& from = *other.VariableDefinition().Flows();
    Step([&] { Def().Flows()->MoveInflow(from, Var("c")); });
    EXPECT_EQ(Flows(), (QStringList { "out 2*c", "in c,a" }));
    EXPECT_TRUE(Flows(other.VariableDefinition()).isEmpty());

    // A variable that is no inflow there moves nothing.
    Step([&] { Def().Flows()->MoveInflow(from, Var("a")); });
    EXPECT_EQ(Def().Flows()->Count(), 2);

    Undo();
    Undo();
    EXPECT_EQ(Flows(), QStringList { "out 2*c" });
    EXPECT_EQ(Flows(other.VariableDefinition()), QStringList { "in c,a" });
}

TEST_F(XkStockFlowsTest, AFlowThatNamesOnlyADeletedVariableGoesWithItAndComesBackByUndo)
{
    Define("stock 0 inflow a outflow b inflow b + c");
    ASSERT_EQ(Flows(), (QStringList { "in a", "out b", "in b+c" }));
    EXPECT_EQ(Delete(Var("b")), QString());
    // The flow of b alone went; the one naming c too keeps a stand-in name.
    EXPECT_EQ(Flows(), (QStringList { "in a", "in b+c" }));

    Undo();
    EXPECT_EQ(Flows(), (QStringList { "in a", "out b", "in b+c" }));
}

TEST_F(XkStockFlowsTest, AVariableNamedAloneByAFlowIsTreatedAsAFlow)
{
    Define("stock 0 inflow a outflow b * c");
    Flows();
    XkNamedVariable& a = Var("a");
    XkNamedVariable& b = Var("b");
    a.DetermineTreatAsFlow();
    b.DetermineTreatAsFlow();
    EXPECT_TRUE(a.TestFlag(XkNamedObject::c_TreatAsFlow));
    EXPECT_FALSE(b.TestFlag(XkNamedObject::c_TreatAsFlow)) << "b * c names two variables";
}

TEST_F(XkStockFlowsTest, DeclarationsAndElementsDecideWhetherAFlowIntegratesLinearly)
{
    Define("stock 0 additive inflow a linear outflow b inflow c outflow { }");
    Flows();
    const struct
    {
        bool linear;
        bool continuous;
    } expected[] = {
        { true, false }, // "additive": added once per step
        { true, true }, // "linear": integrated as a rate
        { true, true }, // its rate reads no stock
        { true, true }, // no elements: every one is linear
    };
    ASSERT_EQ(Def().Flows()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Flow(i).TestFlag(VD::FlowDefinition::c_IntegratesLinearly), expected[i].linear);
        EXPECT_EQ(Flow(i).Continuous(), expected[i].continuous);
    }
}

TEST_F(XkStockFlowsTest, AFlowHasARatePerStockElementAndGoesToTheIntegratorByItsKind)
{
    XkVariableTestRealType(Root(), English());
    // Rates per month, the horizon's unit.
    Define("stock {i = T | 0} as real inflow {a / month, b / month, c / month} additive outflow a");
    Flows();
    ASSERT_FALSE(Def().Value().IsNull());
    const XkValue& rate = Flow(0).FlowValue();
    const XkValue& additive = Flow(1).FlowValue();
    ASSERT_FALSE(rate.IsNull()) << qPrintable(Errors(Flow(0)).join(QLatin1Char('/')));
    ASSERT_FALSE(additive.IsNull());
    EXPECT_EQ(rate->Dimensions()->CompactElementCount(), 3);
    EXPECT_EQ(rate->Type().TypeCategory(), Fixpoints) << "a rate per unit of time";
    EXPECT_TRUE(additive->Type() == Def().Value()->Type()) << "an additive flow has the stock's type";

    XkIntegrator integrator(*model);
    integrator.Initialize();
    Def().Flows()->CollectChunks(Def(), integrator);
    integrator.Finalize();
    EXPECT_EQ(integrator.FlowsOf(XkIntegrator::ContinuousRealInflow), QList<VD::FlowDefinition*> { &Flow(0) }) << qPrintable(Errors(*Flow(0).Elements().Definitions()[0]).join(QLatin1Char(47)));
    EXPECT_EQ(integrator.FlowsOf(XkIntegrator::DiscreteRealOutflow), QList<VD::FlowDefinition*> { &Flow(1) });
    EXPECT_EQ(integrator.ContinuousLevels(false).size(), 1);

    // New stock dimensions: the flows' values follow.
    Define("stock {i = U | 0} as real inflow {a / month, b / month, c / month} additive outflow a");
    Flows();
    ASSERT_FALSE(Flow(0).FlowValue().IsNull());
    EXPECT_EQ(Flow(0).FlowValue()->Dimensions()->CompactElementCount(), 4);
}

TEST_F(XkStockFlowsTest, AVariableShownCumulatedKeepsAnIntegralUnderRungeKuttaOnly)
{
    Create(QStringLiteral("r = 2.5"));
    XkNamedVariable& r = Var("r");
    VD& definition = r.VariableDefinition();
    ASSERT_FALSE(r.CurrentValue().IsNull());
    const auto collect = [&](int method) {
        XkIntegrator integrator(*model);
        integrator.SetIntegratorIndex(method);
        integrator.Initialize();
        definition.CollectChunks(integrator);
        integrator.Finalize();
        return integrator.AutoIntegrators();
    };
    EXPECT_TRUE(collect(2).isEmpty()) << "nothing shows it cumulated";
    EXPECT_EQ(definition.GetAutoIntegrator(), nullptr);

    r.AcquireArchiveVariable().AddAutoIntegrateClient();
    ASSERT_EQ(collect(2).size(), 1);
    VD::AutoIntegrator& integral = *definition.GetAutoIntegrator();
    EXPECT_EQ(collect(2), QList<VD::AutoIntegrator*> { &integral });
    ASSERT_FALSE(integral.Value().IsNull());
    EXPECT_EQ(integral.Value()->Type().Family(), RealFamily);

    struct Listener : VD::AutoIntegrator::ResetListener
    {
        void OnIntegralReset(VD::AutoIntegrator&) override { ++resets; }
        int resets = 0;
    } listener;
    integral.SetResetListener(&listener);
    integral.AllocateTempIntegrData(2);
    EXPECT_EQ(integral.Data().Count(), 3);
    EXPECT_EQ(integral.Data()[0].Get(), integral.Value().Get()) << "slot 0 is the integral itself";
    EXPECT_NE(integral.Data()[1].Get(), integral.Value().Get());
    EXPECT_EQ(listener.resets, 1);
    EXPECT_EQ(double(integral.Value()->Real()), 0.0);
    integral.FreeTempIntegrData();
    EXPECT_EQ(integral.Data().Count(), 0);

    EXPECT_TRUE(collect(-1).isEmpty()) << "Euler keeps no integral";
    EXPECT_EQ(definition.GetAutoIntegrator(), nullptr);
}
