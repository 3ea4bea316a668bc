// The view of a scenario copy's definition: how it splits the definition,
// which shapes it refuses, how it writes the data back, and how a copy's
// data follow a change of their list - or stay as they were, with the
// scenario marked and the user warned.
#include "kernel/variables/XkScenarioVariableDefinition.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using ScenarioViewTestView = XkScenarioVariableDefinition;

// The archive layer as far as the view asks: which scenarios were marked as
// needing an update.
class ScenarioViewTestArchiveSeam : public XkModelArchiveSeam
{
public:
    void SetMustUpdate(XkUndoManager&, XkNamedObject& scenario) override { marked.append(&scenario); }
    QList<XkNamedObject*> marked;
};

// A model with the reserved words and operators, two lists L (p, q, r) and
// M (s, t), a scenario and its copy x, an input of the scenario.
class XkScenarioVariableDefinitionTest : public ::testing::Test
{
protected:
    XkScenarioVariableDefinitionTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        MakeList(listL, QStringLiteral("L"), { "p", "q", "r" });
        MakeList(listM, QStringLiteral("M"), { "s", "t" });
        scenario = new XkNamedSubmodel(*t.model, root, XkNamedObject::c_ArchivedModelRoot, -1);
        scenario->SetName(t.English(), QStringLiteral("Scenario 1"));
        x = new XkNamedVariable(*t.model, scenario);
        x->SetName(t.English(), QStringLiteral("x"));
        x->SetFlag(XkNamedObject::c_ScenarioObject, true);
        x->SetRoleInScenario(InputRoleInScenario);
        auto installed = std::make_unique<ScenarioViewTestArchiveSeam>();
        seam = installed.get();
        saved = std::exchange(t.model->Seams().Archive, std::move(installed));
    }
    ~XkScenarioVariableDefinitionTest() override
    {
        // The equation's tokens name the objects above: they go first.
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        t.model->Seams().Archive = std::move(saved);
    }

    void MakeList(XkPtr<XkElementListType>& list, const QString& name, std::initializer_list<const char*> names)
    {
        auto* owner = new XkNamedType(*root, 0, -1);
        owner->SetName(t.English(), name);
        list = XkPtr<XkElementListType>(new XkElementListType(owner));
        for (const char* elementName : names) {
            auto* element = new XkNamedElement(*owner, XkEnumeration::Empty, 0, -1);
            element->SetName(t.English(), QString::fromLatin1(elementName));
            list->EditElements().Append(*element);
            element->SetListType(*list);
        }
        owner->TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
    }

    // x's value over the types (its stored values before anything is
    // stored).
    void SetDimensions(std::initializer_list<const XkType*> types)
    {
        QVector<XkDimension> dimensions;
        for (const XkType* type : types)
            dimensions.append(XkDimension(*type));
        x->SetValue(XkIntegerType::NativeBase()->CreateValue(XkDimensions(dimensions)));
    }
    QList<XkToken> Parse(const QString& text)
    {
        XkTokens tokens = XkVariableTestParse(*x, text, t.English());
        return tokens.List();
    }
    // What a token list holds, as typed.
    QString Text(const XkSerializingTokenlist& list)
    {
        XkTokens tokens(list);
        return tokens->AsText(t.English(), XkNameFormat::InputDefinitionFormat());
    }
    QString Written(const ScenarioViewTestView& view)
    {
        XkSerializingTokenlist list(*x);
        view.GetTokensDeep(list);
        list.Finalize();
        return Text(list);
    }
    XkUndoManager& Manager() { return t.model->UndoManager(); }
    QString Definition()
    {
        XkSerializingTokenlist list(*x);
        x->VariableDefinition().GetTokensDeep(list);
        list.Finalize();
        return Text(list);
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkPtr<XkElementListType> listL;
    XkPtr<XkElementListType> listM;
    XkNamedSubmodel* scenario = nullptr;
    XkNamedVariable* x = nullptr;
    ScenarioViewTestArchiveSeam* seam = nullptr;
    std::unique_ptr<XkModelArchiveSeam> saved;
};

} // namespace

TEST_F(XkScenarioVariableDefinitionTest, DimensionEntriesMustFitTheStoredValues)
{
    const XkConstPtr<XkType> steps = XkIntegerType::Create(1, 1, 4);
    struct Row
    {
        const char* text;
        int ownDimensions; // over L
        bool simulation; // stored values carry the time steps first
        const char* error; // null: accepted
        int offset;
    };
    const Row rows[] = {
        { "{i = L, j = L, k = L | 1}", 3, false, nullptr, 0 },
        { "{i = L, j = L, k = L, l = L | 1}", 3, false, "Too many dimensions", 0 },
        { "{i = L, j = L | 1}", 3, false, "Wrong numer of dimensions", 0 },
        // With stored time steps the first entry may stand for them.
        { "{i = L, j = L, k = L | 1}", 2, true, nullptr, 0 },
        { "{i = L, j = L | 1}", 2, true, nullptr, 1 },
        { "{i = L | 1}", 2, true, "Wrong numer of dimensions", 0 },
        { "{i <= L | 1}", 1, false, "Sparse not supported", 0 },
        // Without "{" there is nothing to adjust.
        { "3", 1, false, nullptr, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QVector<XkDimension> dimensions(row.ownDimensions, XkDimension(*listL));
        x->SetValue(XkIntegerType::NativeBase()->CreateValue(XkDimensions(dimensions)));
        XkArchiveVariable& archive = x->AcquireArchiveVariable();
        QVector<XkArchiveVariable::OuterDimension> outer;
        if (row.simulation)
            outer.append({ XkArchiveVariable::SimulationDimension, XkDimension(*steps), true });
        // A scenario copy is made consistent only when asked to.
        archive.RequestConsistency();
        archive.MakeConsistant(outer);
        try {
            ScenarioViewTestView view(*x, Parse(QString::fromUtf8(row.text)));
            EXPECT_EQ(row.error, nullptr);
            EXPECT_EQ(view.Dimensions().FirstDimensionOffset(), row.offset);
            for (int j = 0; j < view.Dimensions().Count(); ++j) {
                const XkType* expected = row.simulation && row.offset + j == 0 ? steps.Get() : listL.Get();
                EXPECT_EQ(view.Dimensions().At(j).Type(), expected) << j;
            }
        } catch (const XkUserException& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(row.error ? row.error : ""));
        }
    }
}

TEST_F(XkScenarioVariableDefinitionTest, TheOperatorAmongTheFirstFourTokensDecidesTheLayout)
{
    SetDimensions({ listL.Get() });
    struct Row
    {
        const char* text;
        int kind, operatorPosition, lookupPosition, expressionStart;
        int lookupOption, expressionCount;
    };
    const Row rows[] = {
        { "{i = L | 1}", 0, 1, -1, 2, 0, 3 },
        { "{L | 1}", 0, -1, -1, 0, 0, 3 },
        { "{i == L | 1}", 1, 1, -1, 2, 0, 1 },
        { "{i := L | 1}", 2, 1, -1, 2, 0, 2 },
        { "{i =: L | 1}", 3, 1, -1, 2, 0, 2 },
        { "{i = ~< L | 1}", 0, 1, 2, 2, 0x22, 3 },
        // An operator in the fifth token is not seen.
        { "{(p + q) == L | 1}", 0, -1, -1, 0, 0, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScenarioViewTestView view(*x, Parse(QString::fromUtf8(row.text)));
        ASSERT_EQ(view.Dimensions().Count(), 1);
        const ScenarioViewTestView::DimensionDefinition& dimension = view.Dimensions().At(0);
        EXPECT_EQ(dimension.Kind(), row.kind);
        EXPECT_EQ(dimension.OperatorPosition(), row.operatorPosition);
        EXPECT_EQ(dimension.LookupPosition(), row.lookupPosition);
        EXPECT_EQ(dimension.ExpressionStart(), row.expressionStart);
        EXPECT_EQ(dimension.HorizonLookupOption(), row.lookupOption);
        EXPECT_EQ(dimension.ExpressionCount(), row.expressionCount);
    }
}

TEST_F(XkScenarioVariableDefinitionTest, BracketedGroupsStayWholeAndUnfinishedListsAreRefused)
{
    SetDimensions({ listL.Get() });
    // "(" ... "]" closes a group: its "," does not end the element.
    ScenarioViewTestView view(*x, Parse(QStringLiteral("{i = L | (1, 2], f(3, 4)} as integer")));
    ASSERT_EQ(view.Elements().Count(), 2);
    EXPECT_EQ(view.Elements()[0].Tokens().size(), 5);
    EXPECT_EQ(view.Cast().Tokens().size(), 3); // "as", "integer", end
    EXPECT_EQ(view.GetProlog().Tokens().size(), 1); // "{"

    struct Row
    {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        { "{i = L | 1, 2", "Unexpected end" },
        { "{i = L | (1, 2", "Missing end parenthesis" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            ScenarioViewTestView failing(*x, Parse(QString::fromUtf8(row.text)));
            ADD_FAILURE() << "accepted";
        } catch (const XkUserException& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(row.error));
        }
    }
}

TEST_F(XkScenarioVariableDefinitionTest, WrittenBackDataUseCommasAndOneClosingBrace)
{
    SetDimensions({ listL.Get() });
    const QString text = QStringLiteral("{i = L | 1,  2, 3} as integer");
    ScenarioViewTestView view(*x, Parse(text));
    EXPECT_EQ(Written(view), text);

    // Reordered and shortened: each entry keeps its own white space.
    const ScenarioViewTestView::ElementDefinition reordered[] = { view.Elements()[2], view.Elements()[0] };
    view.Elements().Replace(t.Table(), reordered, 2);
    EXPECT_EQ(Written(view), QStringLiteral("{i = L | 3, 1} as integer"));

    view.Elements().Replace(t.Table(), nullptr, 0);
    EXPECT_EQ(Written(view), QStringLiteral("{i = L | } as integer"));

    // Entries without tokens are never written empty.
    const ScenarioViewTestView::ElementDefinition empty[2];
    view.Elements().Replace(t.Table(), empty, 2);
    ASSERT_EQ(view.Elements().Count(), 2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(view.Elements()[k].Tokens().size(), 1);
        EXPECT_EQ(view.Elements()[k].Tokens().first().Type(), XkToken::PlaceholderToken);
    }
    EXPECT_EQ(XkTokens::KeywordId(view.Elements()[0].Separator()), XkKeywordIds::ListSep);
    EXPECT_EQ(XkTokens::KeywordId(view.Elements()[1].Separator()), XkKeywordIds::RightBrace);
}

TEST_F(XkScenarioVariableDefinitionTest, ACopysDataFollowTheirListAndTheChangeCanBeUndone)
{
    XkVariableTestDistribute(*x, QStringLiteral("{i = L | 1 + 0, 2, 3}"), t.English());
    SetDimensions({ listL.Get() });
    x->AcquireArchiveVariable();
    const QString before = Definition();
    ASSERT_EQ(before, QStringLiteral("{i = L | 1 + 0, 2, 3}"));

    // L becomes (r, p, q).
    const QVector<int> newToOld { 2, 0, 1 };
    const QVector<int> oldToNew { 1, 2, 0 };
    XkTypeClientNotification notification(newToOld, oldToNew, *listL, listL.Get(), XkLogical::Indefinite, true);
    // A list that is itself an input of the scenarios changes without
    // carrying the scenario data along.
    XkRTypeDefinition::s_UpdateScenarioMetadata = false;
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Reorder")));
        XkModel::LocalChange change(*t.model);
        t.model->OnTypeChanging(notification);
    }
    XkRTypeDefinition::s_UpdateScenarioMetadata = true;
    EXPECT_EQ(Definition(), before);
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Reorder")));
        XkModel::LocalChange change(*t.model);
        // The model tells its variables, the scenario copies among them.
        t.model->OnTypeChanging(notification);
    }
    EXPECT_EQ(Definition(), QStringLiteral("{i = L | 3, 1 + 0, 2}"));
    EXPECT_TRUE(t.owner.warnings.isEmpty()) << qPrintable(t.owner.warnings.join('/'));
    EXPECT_TRUE(seam->marked.isEmpty());

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Definition(), before);
}

TEST_F(XkScenarioVariableDefinitionTest, DataThatCannotFollowStayAsTheyWereAndTheUserIsWarned)
{
    struct Row
    {
        const char* text;
        std::vector<const XkType*> dimensions;
        const char* reason;
    };
    const Row rows[] = {
        { "{i = L, j = M | 1 + 0, 2, 3, 4, 5, 6}", { listL.Get() }, "Too many dimensions" },
        { "{i = L, j = M | 1 + 0, 2, 3, 4, 5, 6}", { listM.Get(), listL.Get(), listM.Get() },
            "Wrong numer of dimensions" },
        { "{i <= L | 1 + 0}", { listL.Get() }, "Sparse not supported" },
        // Two entries where L needs three: never cut or padded on a guess.
        { "{i = L | 1 + 0, 2}", { listL.Get() }, "The data hold 2 elements where their dimensions need 3" },
    };
    const QVector<int> newToOld { 2, 0, 1 };
    const QVector<int> oldToNew { 1, 2, 0 };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        XkVariableTestDistribute(*x, QString::fromUtf8(row.text), t.English());
        QVector<XkDimension> dimensions;
        for (const XkType* type : row.dimensions)
            dimensions.append(XkDimension(*type));
        x->SetValue(XkIntegerType::NativeBase()->CreateValue(XkDimensions(dimensions)));
        x->AcquireArchiveVariable();
        const QString before = Definition();
        seam->marked.clear();
        t.owner.warnings.clear();
        XkTypeClientNotification notification(newToOld, oldToNew, *listL, listL.Get(), XkLogical::Indefinite, true);
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Reorder")));
            XkModel::LocalChange change(*t.model);
            x->OnTypeChanging(notification);
        }
        EXPECT_EQ(Definition(), before);
        EXPECT_EQ(seam->marked, QList<XkNamedObject*> { scenario });
        ASSERT_EQ(t.owner.warnings.size(), 1);
        EXPECT_TRUE(t.owner.warnings.first().contains(QString::fromUtf8(row.reason)))
            << qPrintable(t.owner.warnings.first());
    }
}

TEST_F(XkScenarioVariableDefinitionTest, ALiteralVectorFollowsAsOneToken)
{
    SetDimensions({ listL.Get() });
    x->AcquireArchiveVariable();
    QList<XkToken> tokens = Parse(QStringLiteral("data {i = L | 0}"));
    const XkReal values[] = { XkReal(1.5), XkReal(2.5), XkReal(3.5) };
    const int at = int(tokens.size()) - 3; // "0" before "}" and the end
    ASSERT_EQ(tokens.at(at).Type(), XkToken::IntegerToken);
    tokens[at] = XkToken(tokens.at(at).Space(), new XkToken::RToken(values, 3));
    ScenarioViewTestView view(*x, tokens);
    ASSERT_TRUE(view.GetProlog().Data());

    // A fourth element of L at the end, filled like the one before it.
    const QVector<int> newToOld { 0, 1, 2, -1 };
    const QVector<int> oldToNew { 0, 1, 2 };
    XkTypeClientNotification notification(newToOld, oldToNew, *listL, listL.Get(), XkLogical::True, true);
    XkVariableDefinition::s_RollingForecastGrowByCopying = true;
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Insert")));
        XkModel::LocalChange change(*t.model);
        view.Dimensions().At(0).Notify(notification, 0, 0, false);
    }
    XkVariableDefinition::s_RollingForecastGrowByCopying = false;
    const XkToken& vector = view.Elements()[0].Tokens().first();
    unsigned int count = 0;
    ASSERT_EQ(vector.Rep()->VectorType(count), 3U);
    ASSERT_EQ(count, 4U);
    for (unsigned int k = 0; k < 4; ++k)
        EXPECT_EQ(double(vector.Rep()->RealAt(k)), k < 3 ? double(values[k]) : 3.5) << k;
    EXPECT_EQ(view.Dimensions().At(0).Adjuster(), nullptr);
}
