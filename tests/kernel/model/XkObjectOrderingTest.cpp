// The order and the view groups of named objects in the model browser, and
// the stable sort that replaces the pairwise comparison.
#include "kernel/model/XkObjectOrdering.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A named type whose compiled type is a list subrange: well defined, as the
// ordering requires.
class ObjectOrderingSubrangeNode : public XkListTestNode
{
public:
    using XkListTestNode::XkListTestNode;
    bool WelldefinedStructure() const override { return true; }
    XkDefinition* DefinitionPtr() override { return XkListTestNode::DefinitionPtr(); }
    const XkDefinition* DefinitionPtr() const override
    {
        return const_cast<ObjectOrderingSubrangeNode*>(this)->XkListTestNode::DefinitionPtr();
    }
};

// The list "L" of the elements a, b and c, the subrange type S over b and c,
// a variable v and a diagram d beside the submodels "model" and "globals".
class XkObjectOrderingTest : public ::testing::Test
{
protected:
    XkObjectOrderingTest()
        : lists(QStringLiteral("a b c"))
    {
        XkTestNamedModel& f = lists.fixture;
        a = lists.Find(QStringLiteral("a"));
        b = lists.Find(QStringLiteral("b"));
        c = lists.Find(QStringLiteral("c"));
        subrange = std::make_unique<ObjectOrderingSubrangeNode>(f.model, XkNamedObject::TypeObject, f.root, 0);
        subrange->SetName(f.english, QStringLiteral("S"));
        XkConstPtr<XkType> run(new XkListSubrangeType(*lists.list, int(b->Ordinal()), 2, nullptr));
        subrange->SetListType(const_cast<XkType&>(*run));
        v = f.Variable(f.root, QStringLiteral("v"));
        d = f.Make(XkNamedObject::DiagramObject, f.root, QStringLiteral("d"));
    }
    ~XkObjectOrderingTest() override
    {
        // The error records keep the objects they checked.
        lists.fixture.model.ErrorInfo().Clear();
        subrange.reset();
    }

    static QStringList Names(const QList<XkNamedObject*>& objects)
    {
        QStringList names;
        for (const XkNamedObject* object : objects)
            names.append(object->Name());
        return names;
    }

    XkListTestModel lists;
    XkListTestNode* a = nullptr;
    XkListTestNode* b = nullptr;
    XkListTestNode* c = nullptr;
    std::unique_ptr<ObjectOrderingSubrangeNode> subrange;
    XkTestObject* v = nullptr;
    XkTestObject* d = nullptr;
};

TEST_F(XkObjectOrderingTest, CompareAnswersPerPair)
{
    XkNamedObject* globals = lists.fixture.globals;
    XkNamedObject* model = lists.fixture.root;
    struct Row
    {
        const char* what;
        XkNamedObject* left;
        XkNamedObject* right;
        int expected;
    };
    const Row rows[] = {
        { "globals before model", globals, model, -1 },
        { "model after globals", model, globals, 1 },
        { "model before a variable", model, v, -1 },
        { "an object equals itself, globals too", globals, globals, 0 },
        { "a diagram after a variable", d, v, 1 },
        { "a variable before a diagram", v, d, -1 },
        { "diagrams are equal", d, d, 0 },
        { "elements by position", a, b, -1 },
        { "an element equals the subrange starting at it", b, subrange.get(), 0 },
        { "the subrange equals the element it starts at", subrange.get(), b, 0 },
        { "an element before the subrange", a, subrange.get(), -1 },
        { "a variable and an element are equal", v, c, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.left->Compare(*row.right, true), row.expected);
        EXPECT_EQ(row.left->Compare(*row.right, false), -row.expected);
    }
}

TEST_F(XkObjectOrderingTest, SortRanksSubmodelsFirstDiagramsLastAndListsByPosition)
{
    QList<XkNamedObject*> objects { d, c, subrange.get(), v, lists.fixture.root, b, a, lists.fixture.globals };
    XkObjectOrdering::Sort(objects, true);
    // The variable has no position and keeps its place before the list
    // objects; b and S start at the same position and keep their order.
    EXPECT_EQ(Names(objects), QStringList({ "globals", "model", "v", "a", "S", "b", "c", "d" }));

    XkObjectOrdering::Sort(objects, false);
    EXPECT_EQ(Names(objects), QStringList({ "d", "c", "S", "b", "a", "v", "model", "globals" }));
}

TEST_F(XkObjectOrderingTest, ErrorAccessReadsTheModelsRecords)
{
    const XkLocaleInfo& english = lists.fixture.english;
    QList<XkErrorAndLocation> errors { { QStringLiteral("stale"), true, 0, 0 } };
    subrange->GetErrors(english, errors, false);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(subrange->HasErrorInfo());
    EXPECT_TRUE(subrange->FirstErrorMessage({}, true).isEmpty());

    XkDefinition& definition = *subrange->DefinitionPtr();
    definition.AddErrorInfo(XkDefinitionErrorInfo(&definition, QStringLiteral("Bad range."), {}, false));
    EXPECT_TRUE(subrange->HasErrorInfo());
    EXPECT_EQ(subrange->FirstErrorMessage({}, true), QStringLiteral("Bad range."));
    subrange->GetErrors(english, errors, false);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Message, QStringLiteral("Bad range."));
    EXPECT_TRUE(errors[0].IsError);
    definition.RemoveErrorInfo();
    EXPECT_FALSE(subrange->HasErrorInfo());
}

// The predefined objects of a model and a component with its children, each
// placed in its view group.
class XkObjectGroupTest : public ::testing::Test
{
protected:
    XkTestObject* Predefined(int kind, int id, XkNamedObject* parent = nullptr, quint32 flags = 0)
    {
        return f.Make(kind, parent ? parent : f.root, QString(), flags | XkNamedObject::c_PredefinedFlags, id);
    }

    XkTestNamedModel f;
};

TEST_F(XkObjectGroupTest, ObjectsFallIntoTheirGroups)
{
    using NO = XkNamedObject;
    XkTestObject* component = f.Make(NO::ComponentObject, f.root, QStringLiteral("C"));
    XkTestObject* input = f.Variable(component, QStringLiteral("in"));
    input->SetFlag(NO::c_ComponentChild, true);
    input->SetComponentParameter(InputComponentParameter, 1);
    XkTestObject* mutableChild = f.Variable(component, QStringLiteral("m"));
    mutableChild->SetFlag(NO::c_ComponentChild | NO::c_Mutable, true);
    XkTestObject* plain = f.Variable(component, QStringLiteral("p"));
    plain->SetFlag(NO::c_ComponentChild, true);
    XkTestObject* function = f.Make(NO::ComponentObject, f.root, QStringLiteral("F"), NO::c_ComponentFunction);
    XkTestObject* inFunction = f.Variable(function, QStringLiteral("x"));
    inFunction->SetFlag(NO::c_ComponentChild, true);
    XkTestObject* copy = f.Variable(f.root, QStringLiteral("copy"));
    copy->SetFlag(NO::c_ScenarioObject, true);
    XkTestObject* natural = Predefined(NO::SubmodelObject, 3);
    XkTestObject* metric = Predefined(NO::UnitObject, 0, nullptr, NO::c_MetricUnit);

    struct Row
    {
        const char* what;
        XkNamedObject* object;
        XkNamedObject* current;
        NO::ViewGroup expected;
    };
    const Row rows[] = {
        { "a parameter seen from inside its component", input, component, NO::CurrentComponentGroup },
        { "a parameter seen from a sibling", input, plain, NO::CurrentComponentGroup },
        { "a parameter seen from outside", input, f.root, NO::InterfaceGroup },
        { "a mutable child seen from outside", mutableChild, f.root, NO::MutableGroup },
        { "an implementation child seen from outside", plain, f.root, NO::ImplementationGroup },
        { "inside a component function", inFunction, component, NO::ComponentFunctionGroup },
        { "a component function", function, f.root, NO::ComponentFunctionGroup },
        { "a scenario copy without a definition", copy, f.root, NO::ScenarioGroup },
        { "a user's variable", f.Variable(f.root, QStringLiteral("u")), f.root, NO::CurrentComponentGroup },
        { "a user's unit", f.Make(NO::UnitObject, f.root), f.root, NO::CurrentComponentGroup },
        { "a metric unit", metric, f.root, NO::MetricUnitGroup },
        { "a customary unit", Predefined(NO::UnitObject, 1), f.root, NO::CustomaryUnitGroup },
        { "predefined submodel 5", Predefined(NO::SubmodelObject, 5), f.root, NO::CustomaryUnitGroup },
        { "the horizon type", Predefined(NO::TypeObject, 8), f.root, NO::SimulationGroup },
        { "the samples type", Predefined(NO::TypeObject, 9), f.root, NO::UncertaintyGroup },
        { "the role list type", Predefined(NO::TypeObject, 12), f.root, NO::GamingGroup },
        { "another predefined type", Predefined(NO::TypeObject, 2), f.root, NO::PredefinedTypeGroup },
        { "a time variable", Predefined(NO::VariableObject, 40), f.root, NO::SimulationGroup },
        { "a game variable", Predefined(NO::VariableObject, 38), f.root, NO::GamingGroup },
        { "the exchange rates", Predefined(NO::VariableObject, 17), f.root, NO::CurrencyGroup },
        { "a natural constant", Predefined(NO::VariableObject, 20, natural), f.root, NO::CurrentComponentGroup },
        { "another predefined variable", Predefined(NO::VariableObject, 20), f.root, NO::PredefinedTypeGroup },
        { "a predefined keyword", Predefined(NO::ReservedWordObject, 5), f.root, NO::PredefinedTypeGroup },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.object->Group(*row.current), row.expected);
    }
}

TEST_F(XkObjectGroupTest, ScenariosSubmodelIsPredefinedOnlyWhileEmpty)
{
    XkTestObject* scenarios = Predefined(XkNamedObject::SubmodelObject, XkSymbolTable::c_ScenariosSubmodel);
    f.table.PredefinedSubmodel(XkSymbolTable::c_ScenariosSubmodel) = scenarios;
    EXPECT_EQ(scenarios->Group(*f.root), XkNamedObject::PredefinedTypeGroup);

    XkTestObject* run = f.Make(XkNamedObject::SubmodelObject, scenarios, QStringLiteral("run"));
    EXPECT_EQ(scenarios->Group(*f.root), XkNamedObject::CurrentComponentGroup);
    // What lies below it is part of the scenarios.
    EXPECT_EQ(run->Group(*f.root), XkNamedObject::ScenarioGroup);
    f.table.PredefinedSubmodel(XkSymbolTable::c_ScenariosSubmodel) = nullptr;
}

TEST_F(XkObjectGroupTest, AutoShowFollowsTheUserMode)
{
    using NO = XkNamedObject;
    const NO& object = *f.root;
    for (XkUserMode mode : { AnalysisMode, InteractiveAnalysisMode }) {
        EXPECT_TRUE(object.AutoShow(NO::UnmodifiedScenarioGroup, mode));
        // No scenario exists.
        EXPECT_FALSE(object.AutoShow(NO::ScenarioGroup, mode));
        EXPECT_FALSE(object.AutoShow(NO::CurrentComponentGroup, mode));
    }
    for (NO::ViewGroup shown : { NO::CurrentComponentGroup, NO::InterfaceGroup, NO::MutableGroup })
        EXPECT_TRUE(object.AutoShow(shown, DesignMode));
    for (NO::ViewGroup hidden :
        { NO::ImplementationGroup, NO::MetricUnitGroup, NO::PredefinedTypeGroup, NO::GamingGroup, NO::SimulationGroup })
        EXPECT_FALSE(object.AutoShow(hidden, DesignMode));
    // A stock makes the simulation objects worth showing.
    f.model.OnStockAddedOrRemoved(true);
    EXPECT_TRUE(object.AutoShow(NO::SimulationGroup, DesignMode));
    f.model.OnStockAddedOrRemoved(false);
    EXPECT_FALSE(object.AutoShow(NO::UnmodifiedScenarioGroup, GameMode));
    // The owner's mode decides when asked.
    f.owner.mode = DesignMode;
    EXPECT_TRUE(object.AutoShow(NO::InterfaceGroup, AskOwnerMode));
    f.owner.mode = AnalysisMode;
    EXPECT_FALSE(object.AutoShow(NO::InterfaceGroup, AskOwnerMode));
}

TEST(XkObjectViewGroup, TitlesNameEachGroup)
{
    EXPECT_EQ(XkNamedObject::ViewGroupName(XkNamedObject::CurrentComponentGroup),
        QStringLiteral("Objects inside the current component"));
    EXPECT_EQ(XkNamedObject::ViewGroupName(XkNamedObject::GamingGroup), QStringLiteral("Gaming objects"));
    EXPECT_TRUE(XkNamedObject::ViewGroupName(XkNamedObject::ViewGroup(14)).isEmpty());
}

} // namespace
