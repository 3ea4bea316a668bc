// The model side of causal links: the link search a diagram runs with its
// term visitor, the candidates and proposed definition of a link drawn by
// hand, the splitting of typed equations, and the usage queries.
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// A variable that takes no definition text, as the predefined ones.
class XkCausalLinksFixedVariable : public XkNamedVariable
{
public:
    using XkNamedVariable::XkNamedVariable;
    bool RawCanSetDefinitionText() const override { return false; }
};

// Records the links a diagram is offered, as "source>target@object" with
// "~" in front of an indirect one.
class XkCausalLinksRecorder : public XkNamedObject::TermVisitor
{
public:
    using XkNamedObject::TermVisitor::TermVisitor;
    void AddLink(const XkNamedObject& source, const XkNamedObject& target, const XkNamedObject& object, bool direct,
        bool, bool, bool) const override
    {
        links.insert(QStringLiteral("%1%2>%3@%4")
                         .arg(direct ? QString() : QStringLiteral("~"), source.Name(), target.Name(), object.Name()));
    }
    mutable QSet<QString> links;
};

// A model with the real reserved words and operators and the variables a,
// b, h and x under "model".
class XkCausalLinksTest : public ::testing::Test
{
protected:
    XkCausalLinksTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        a = Variable(root, QStringLiteral("a"));
        b = Variable(root, QStringLiteral("b"));
        h = Variable(root, QStringLiteral("h"));
        x = Variable(root, QStringLiteral("x"));
    }
    ~XkCausalLinksTest() override
    {
        XkNamedObject::EndLinkSearch();
        XkNamedObject::UnwindVisits();
        for (XkNamedVariable* variable : defined)
            XkVariableTestDistribute(*variable, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        objects.clear();
    }

    XkNamedVariable* Variable(XkNamedObject* parent, const QString& name)
    {
        auto* variable = new XkNamedVariable(*t.model, parent);
        variable->SetName(t.English(), name);
        return variable;
    }
    void Define(XkNamedVariable* variable, const QString& text)
    {
        XkVariableTestDistribute(*variable, text, t.English());
        defined.append(variable);
    }
    XkTestObject* Make(int kind, XkNamedObject* parent, const QString& name)
    {
        objects.push_back(std::make_unique<XkTestObject>(*t.model, kind, parent));
        objects.back()->SetName(t.English(), name);
        return objects.back().get();
    }
    // The links into object, with the given objects placed on the diagram.
    QSet<QString> LinksInto(const XkNamedObject& object, const QList<const XkNamedObject*>& placed,
        const QList<const XkNamedObject*>& clusters = {}, bool clusterOption = false)
    {
        for (const XkNamedObject* each : placed)
            each->SetVisibleInDiagram(clusters.contains(each));
        for (const XkNamedObject* each : placed)
            each->SetNearestVisibleAncestor();
        XkCausalLinksRecorder recorder(object, clusterOption);
        object.MaintainLinksTo(recorder);
        EXPECT_EQ(XkNamedObject::c_pFirstVisited, nullptr) << "the visit states are reset";
        XkNamedObject::EndLinkSearch();
        return recorder.links;
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* b = nullptr;
    XkNamedVariable* h = nullptr;
    XkNamedVariable* x = nullptr;
    QList<XkNamedVariable*> defined;
    std::vector<std::unique_ptr<XkTestObject>> objects;
};

QSet<QString> XkCausalLinksSet(std::initializer_list<const char*> texts)
{
    QSet<QString> set;
    for (const char* text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}
} // namespace

TEST(XkCausalLinksSplit, ATypedEquationSplitsIntoFourNameFormsAndADefinition)
{
    const QString notGiven(QChar(0x0001));
    struct Row
    {
        const char* equation;
        QStringList parts;
    };
    const Row rows[] = {
        { "x = a+b", { "x", notGiven, notGiven, notGiven, "a+b" } },
        { "a&b=c", { "a", "b", "", "", "c" } },
        { " 'it''s' & 'x=y' = 1 = 2", { "it's", "x", "", "", "y' = 1 = 2" } },
        { "name", { "name", notGiven, notGiven, notGiven, notGiven } },
        { "a&b&c&d&e", { "a", "b", "c", "d", notGiven } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.equation);
        QString parts[5];
        XkNamedObject::SplitEquation(QString::fromUtf8(row.equation), parts);
        EXPECT_EQ(QStringList(parts, parts + 5), row.parts);
    }
}

TEST_F(XkCausalLinksTest, AProposedDefinitionRefersToTheSourceAndSelectsTheInsertedName)
{
    struct Row
    {
        const char* name;
        const char* definition;
        int parameterNumber; // -1: no input parameter
        const char* expected;
        int first;
        int last;
    };
    const Row rows[] = {
        { "placeholder", "\u00ABexpression\u00BB", -1, "a", 0, 1 },
        { "some text", "2 * b", -1, "2 * b + a", 5, 9 },
        { "input parameter 2", "2 * b", 2, "in:2 a", 5, 6 },
        { "input parameter without number", "2 * b", 0, "in a", 3, 4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Define(x, QString::fromUtf8(row.definition));
        if (row.parameterNumber >= 0)
            x->SetComponentParameter(InputComponentParameter, quint8(row.parameterNumber));
        else
            x->SetComponentParameter(NoComponentParameter, 0);
        QPair<int, int> selection;
        EXPECT_EQ(x->SuggestDefinition(*a, selection), QString::fromUtf8(row.expected));
        EXPECT_EQ(selection, qMakePair(row.first, row.last));
    }
    x->SetComponentParameter(NoComponentParameter, 0);
}

TEST_F(XkCausalLinksTest, TheCandidatesOfADrawnLinkAreTheParametersOfComponents)
{
    XkTestObject* empty = Make(XkNamedObject::ComponentObject, root, QStringLiteral("empty"));
    XkTestObject* fixed = Make(XkNamedObject::VariableObject, root, QStringLiteral("fixed"));
    QVector<QPair<const XkNamedObject*, XkNamedObject*>> out { { a, nullptr } };
    XkNamedObject::GetLinkPossibilities(*empty, *fixed, out);
    EXPECT_TRUE(out.isEmpty());

    XkTestObject* component = Make(XkNamedObject::ComponentObject, root, QStringLiteral("c"));
    XkTestObject* inner = Make(XkNamedObject::SubmodelObject, component, QStringLiteral("inner"));
    XkTestObject* output = Make(XkNamedObject::VariableObject, inner, QStringLiteral("out"));
    output->SetComponentParameter(OutputComponentParameter, 1);
    XkTestObject* input = Make(XkNamedObject::VariableObject, component, QStringLiteral("in"));
    input->SetComponentParameter(InputComponentParameter, 1);
    Make(XkNamedObject::VariableObject, component, QStringLiteral("plain"));

    XkNamedObject::GetLinkPossibilities(*component, *x, out);
    using Pair = QPair<const XkNamedObject*, XkNamedObject*>;
    EXPECT_EQ(out, (QVector<Pair> { { output, nullptr }, { nullptr, x } }));
    XkNamedObject::GetLinkPossibilities(*a, *component, out);
    EXPECT_EQ(out, (QVector<Pair> { { a, nullptr }, { nullptr, input } }));
}

TEST_F(XkCausalLinksTest, LinksComeFromPlacedObjectsDirectlyOrThroughHiddenVariables)
{
    Define(h, QStringLiteral("2 * a"));
    Define(x, QStringLiteral("h + b"));
    EXPECT_EQ(LinksInto(*x, { a, b, x }), XkCausalLinksSet({ "x>b@x", "~h>a@x" }));
    // Placed, h is linked itself and not looked through.
    EXPECT_EQ(LinksInto(*x, { a, b, h, x }), XkCausalLinksSet({ "x>b@x", "x>h@x" }));
    EXPECT_EQ(a->LinkSearchMark(), 0u);
    EXPECT_EQ(a->VisitState(), 0);
    // A source shared by two hidden variables is found through both.
    Define(b, QStringLiteral("a + 1"));
    EXPECT_EQ(LinksInto(*x, { a, x }), XkCausalLinksSet({ "~h>a@x", "~b>a@x" }));
}

TEST_F(XkCausalLinksTest, TheHiddenChildrenOfAPlacedSubmodelLinkIntoIt)
{
    XkTestObject* submodel = Make(XkNamedObject::SubmodelObject, root, QStringLiteral("s"));
    XkNamedVariable* inside = Variable(submodel, QStringLiteral("v"));
    XkNamedVariable* shown = Variable(submodel, QStringLiteral("w"));
    Define(inside, QStringLiteral("a + w"));
    Define(shown, QStringLiteral("1"));

    EXPECT_EQ(LinksInto(*submodel, { a, submodel, shown }), XkCausalLinksSet({ "v>a@s", "v>w@s" }));
    // Shown as a cluster, the submodel hides the links between its children.
    EXPECT_EQ(LinksInto(*submodel, { a, submodel, shown }, { submodel }), XkCausalLinksSet({ "v>a@s" }));
    // A placed child is not searched as a hidden one.
    EXPECT_EQ(LinksInto(*submodel, { a, submodel, inside }), QSet<QString>());
    // A hidden child is drawn as the placed submodel that holds it.
    Define(x, QStringLiteral("v"));
    EXPECT_EQ(LinksInto(*x, { a, submodel, x }), XkCausalLinksSet({ "x>s@x" }));
}

TEST_F(XkCausalLinksTest, UsageQueriesFollowTheTermsOfDefinitions)
{
    Define(x, QStringLiteral("a + 2 * a"));
    EXPECT_TRUE(a->UsedByDefinition());
    EXPECT_FALSE(b->UsedByDefinition());
    EXPECT_TRUE(x->HasVariableSources());
    EXPECT_FALSE(b->HasVariableSources());
    QSet<XkNamedObject*> sources { b };
    x->GetVariableSources(sources);
    EXPECT_EQ(sources, (QSet<XkNamedObject*> { a }));
    XkTestObject* label = Make(XkNamedObject::LabelObject, root, QStringLiteral("label"));
    label->GetVariableSources(sources);
    EXPECT_TRUE(sources.isEmpty());
}

TEST_F(XkCausalLinksTest, PredefinedObjectsUsedThroughAChainOfDefinitionsAreMarked)
{
    auto* used = new XkCausalLinksFixedVariable(*t.model, root);
    used->SetName(t.English(), QStringLiteral("used"));
    auto* between = new XkCausalLinksFixedVariable(*t.model, root);
    between->SetName(t.English(), QStringLiteral("between"));
    auto* unused = new XkCausalLinksFixedVariable(*t.model, root);
    unused->SetName(t.English(), QStringLiteral("unused"));
    XkVariableTestDistribute(*between, QStringLiteral("used + 1"), t.English());
    XkVariableTestDistribute(*unused, QStringLiteral("used"), t.English());
    Define(x, QStringLiteral("between"));

    for (XkNamedObject* object : { static_cast<XkNamedObject*>(unused), static_cast<XkNamedObject*>(used) })
        object->ColorIfUserdefinitionSource();
    XkNamedObject::UnwindVisits();
    EXPECT_TRUE(used->TestFlag(XkNamedObject::c_UsedByUserDefinition));
    EXPECT_TRUE(between->TestFlag(XkNamedObject::c_UsedByUserDefinition));
    EXPECT_FALSE(unused->TestFlag(XkNamedObject::c_UsedByUserDefinition));

    XkVariableTestDistribute(*between, QStringLiteral("0"), t.English());
    XkVariableTestDistribute(*unused, QStringLiteral("0"), t.English());
}
