// Component parameters and component functions: the parameter command, the
// searches for parameters and signatures, instances made for calls with
// their names and actual parameters, and the return parameter's state.
#include "kernel/model/XkComponentFunction.h"

#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace {
// A defined object that clones itself with its names and parameter
// settings; clones land in the fixture's list.
class ComponentFunctionChild : public XkDefinedTestObject
{
public:
    ComponentFunctionChild(XkModel& model, XkNamedObject* parent, std::vector<std::unique_ptr<XkNamedObject>>& clones)
        : XkDefinedTestObject(model, VariableObject, parent)
        , m_Clones(clones)
    { }
    XkNamedObject* Clone(XkNamedObject& parent) const override
    {
        auto* copy = new ComponentFunctionChild(*Model(), &parent, m_Clones);
        m_Clones.emplace_back(copy);
        copy->SetNames(Names(), ReportConflict);
        copy->SetComponentParameter(ComponentParType(), ParameterNumber());
        return copy;
    }

private:
    std::vector<std::unique_ptr<XkNamedObject>>& m_Clones;
};

struct ComponentFunctionSink : XkNamedObjectSink
{
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnDefinitionChanged() override { ++definitionChanges; }
    void OnDefinitionTextChanged(bool) override { ++textChanges; }
    int definitionChanges = 0;
    int textChanges = 0;
};

// A function component "f" with inputs a (1) and b (2) and the return r,
// and an object "caller" whose definition calls it.
struct ComponentFunctionFixture
{
    ComponentFunctionFixture()
    {
        function = Component(f.m.root, QStringLiteral("f"));
        function->SetFlag(XkNamedObject::c_ComponentFunction, true);
        a = Child(function, QStringLiteral("a"), InputComponentParameter, 1);
        b = Child(function, QStringLiteral("b"), InputComponentParameter, 2);
        r = Child(function, QStringLiteral("r"), OutputComponentParameter, 255);
        caller = f.Defined(QStringLiteral("caller"));
    }
    ~ComponentFunctionFixture()
    {
        f.m.model.ErrorInfo().Clear();
        for (auto* list : { &clones, &owned }) {
            for (const auto& object : *list) {
                if (auto* defined = dynamic_cast<XkDefinedTestObject*>(object.get()))
                    defined->Def.Forget();
            }
        }
        calls.clear();
        clones.clear();
        while (!instances.empty())
            instances.pop_back();
        while (!owned.empty())
            owned.pop_back();
    }

    XkNamedComponent* Component(XkNamedObject* parent, const QString& name)
    {
        auto* component = new XkNamedComponent(f.m.model, parent, 0);
        owned.emplace_back(component);
        component->SetName(f.m.english, name);
        return component;
    }
    ComponentFunctionChild* Child(XkNamedObject* parent, const QString& name, XkComponentParType kind, int number)
    {
        auto* child = new ComponentFunctionChild(f.m.model, parent, clones);
        owned.emplace_back(child);
        child->SetName(f.m.english, name);
        child->SetComponentParameter(kind, quint8(number));
        return child;
    }

    // The tokens of "f(arguments...)" in the caller's definition, each
    // argument one number, and the positions of the brackets and commas.
    XkTokens::RTokens& Call(const QList<int>& arguments, QVector<int>& positions)
    {
        const XkToken::WhiteSpaceAndAttrib space = XkToken::WhiteSpaceAndAttrib::NoSpace();
        XkTokens tokens(caller->Def);
        tokens.Append(XkToken(space, *function, false));
        positions = { int(tokens.Count()) };
        tokens.Append(XkToken(space, *f.Keyword(0), false));
        for (int i = 0; i < arguments.size(); ++i) {
            if (i > 0) {
                positions.append(int(tokens.Count()));
                tokens.Append(XkToken(space, *f.Keyword(6), false));
            }
            const QString text = QString::number(arguments[i]);
            tokens.Append(XkToken(space, text, XkInteger(arguments[i])));
        }
        positions.append(int(tokens.Count()));
        tokens.Append(XkToken(space, *f.Keyword(1), false));
        tokens.Append(XkToken::CreateEnd(space));
        calls.push_back(tokens);
        return *calls.back().Rep();
    }
    XkNamedComponent* Instance(const QList<int>& arguments)
    {
        QVector<int> positions;
        XkTokens::RTokens& call = Call(arguments, positions);
        XkNamedComponent* instance = function->CreateComponentFunction(call, positions);
        instances.emplace_back(instance);
        return instance;
    }
    QString Text(XkNamedObject& object) { return XkDefinitionCommands::InputText(object.Definition(), f.m.english); }

    XkDefinitionTestModel f;
    std::vector<std::unique_ptr<XkNamedObject>> owned;
    std::vector<std::unique_ptr<XkNamedObject>> instances;
    std::vector<std::unique_ptr<XkNamedObject>> clones;
    std::vector<XkTokens> calls;
    XkNamedComponent* function = nullptr;
    ComponentFunctionChild* a = nullptr;
    ComponentFunctionChild* b = nullptr;
    ComponentFunctionChild* r = nullptr;
    XkDefinedTestObject* caller = nullptr;
};
} // namespace

TEST(XkComponentFunction, ParameterCommandRecordsOnlyChangesAndUndoes)
{
    ComponentFunctionFixture t;
    XkUndoManager& manager = t.f.m.model.UndoManager();
    ComponentFunctionSink sink(*t.a);
    const qsizetype steps = manager.UndoList().size();
    t.a->SetParTypeAndNumber(InputComponentParameter, 1);
    EXPECT_EQ(manager.UndoList().size(), steps);
    EXPECT_EQ(sink.textChanges, 0);

    t.a->SetParTypeAndNumber(OutputComponentParameter, 255);
    EXPECT_EQ(t.a->ComponentParType(), OutputComponentParameter);
    EXPECT_EQ(t.a->ParameterNumber(), 255);
    EXPECT_EQ(sink.textChanges, 1);
    manager.UndoTo(nullptr);
    EXPECT_EQ(t.a->ComponentParType(), InputComponentParameter);
    EXPECT_EQ(t.a->ParameterNumber(), 1);
}

TEST(XkComponentFunction, SearchesFindParametersAndLeaveNestedComponentsAlone)
{
    ComponentFunctionFixture t;
    // A group (not a component) holds input 3; a nested component holds an
    // input 1 and a return that belong to it alone.
    XkNamedObject* group = t.Child(t.function, QStringLiteral("g"), NoComponentParameter, 0);
    XkNamedObject* deep = t.Child(group, QStringLiteral("c"), InputComponentParameter, 3);
    XkNamedComponent* nested = t.Component(t.function, QStringLiteral("n"));
    t.Child(nested, QStringLiteral("x"), InputComponentParameter, 1);
    t.Child(nested, QStringLiteral("y"), OutputComponentParameter, 255);

    QVector<XkNamedObject*> inputs;
    QVector<XkNamedObject*> returns;
    t.function->GetComponentFunctionSignature(inputs, returns);
    EXPECT_EQ(QSet<XkNamedObject*>(inputs.begin(), inputs.end()), (QSet<XkNamedObject*> { t.a, t.b, deep }));
    EXPECT_EQ(returns, QVector<XkNamedObject*> { t.r });

    EXPECT_EQ(t.function->FindInput(1), t.a);
    EXPECT_EQ(t.function->FindInput(3), deep);
    EXPECT_EQ(t.function->FindInput(4), nullptr);
    EXPECT_EQ(t.function->FindReturn(), t.r);
    EXPECT_EQ(t.function->GetInputParameters().size(), 3);
    EXPECT_TRUE(t.function->HasOutputParameters());
    // Only components answer the argument-free forms.
    EXPECT_TRUE(group->GetInputParameters().isEmpty());
    EXPECT_FALSE(t.caller->HasInputParameters());
}

TEST(XkComponentFunction, TheThirdCallIsNamedWithThreeInEveryLanguage)
{
    ComponentFunctionFixture t;
    XkLocaleInfo* german = t.f.m.table.Locales().Append(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
    t.function->SetName(*german, QStringLiteral("fn"));
    t.Instance({ 1, 2 });
    t.Instance({ 1, 2 });
    XkNamedComponent* third = t.Instance({ 1, 2 });

    EXPECT_EQ(third->Parent(), t.caller);
    EXPECT_TRUE(third->IsComponentFunction());
    EXPECT_EQ(third->ComponentSourcePtr(), t.function);
    EXPECT_EQ(third->NameText(t.f.m.english, NameForm), QStringLiteral("f 3"));
    EXPECT_EQ(third->NameText(*german, NameForm), QStringLiteral("fn 3"));
    EXPECT_EQ(t.caller->ComponentFunctionCount(*t.function), 3);
    // The instance's definition names its function.
    EXPECT_EQ(third->Definition().GetTokens().At(0).ObjectPtr(), t.function);
}

TEST(XkComponentFunction, ArgumentsFillTheInputsAndUndoRestoresThem)
{
    ComponentFunctionFixture t;
    // The third argument has no input and is ignored.
    XkNamedComponent* instance = t.Instance({ 1, 2, 3 });
    XkNamedObject* a = instance->FindInput(1);
    XkNamedObject* b = instance->FindInput(2);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, t.a);
    EXPECT_EQ(t.Text(*a), QStringLiteral("1"));
    EXPECT_EQ(t.Text(*b), QStringLiteral("2"));

    // The call cloned again: new arguments, the previous ones recorded.
    XkUndoManager& manager = t.f.m.model.UndoManager();
    const qsizetype steps = manager.UndoList().size();
    QVector<int> positions;
    XkTokens::RTokens& call = t.Call({ 4, 5 }, positions);
    instance->SetActualParameters(call, positions);
    EXPECT_EQ(t.Text(*a), QStringLiteral("4"));
    EXPECT_EQ(t.Text(*b), QStringLiteral("5"));
    ASSERT_EQ(manager.UndoList().size(), steps + 2);
    manager.UndoTo(manager.UndoList().at(1).Get());
    EXPECT_EQ(t.Text(*a), QStringLiteral("1"));
    EXPECT_EQ(t.Text(*b), QStringLiteral("2"));

    // A call without arguments changes no input.
    QVector<int> none;
    instance->SetActualParameters(call, none);
    EXPECT_EQ(t.Text(*a), QStringLiteral("1"));
}

TEST(XkComponentFunction, AReturnParameterPassesItsStateToItsComponent)
{
    ComponentFunctionFixture t;
    // A function's definition follows its return parameter.
    t.r->MakeComponentDirtyIfReturn();
    EXPECT_TRUE(t.function->Definition().IsDirty());
    t.r->MakeComponentCleanIfReturn(0);
    EXPECT_FALSE(t.function->Definition().IsDirty());
    // Another parameter passes nothing on.
    t.a->MakeComponentDirtyIfReturn();
    EXPECT_FALSE(t.function->Definition().IsDirty());

    // An ordinary component hears of a structural change at once, or, while
    // its definition is being refreshed, keeps it as a mark.
    XkNamedComponent* plain = t.Component(t.f.m.root, QStringLiteral("p"));
    ComponentFunctionChild* result = t.Child(plain, QStringLiteral("v"), OutputComponentParameter, 255);
    ComponentFunctionSink sink(*plain);
    result->Definition().SetFlag(XkDefinition::c_StructureChanged, true);
    result->MakeComponentCleanIfReturn(0);
    EXPECT_EQ(sink.definitionChanges, 1);
    plain->Definition().SetFlag(XkDefinition::c_StructureChanged, false);
    plain->Definition().SetFlag(XkDefinition::Refreshing, true);
    result->MakeComponentCleanIfReturn(0);
    EXPECT_EQ(sink.definitionChanges, 1);
    EXPECT_TRUE(plain->Definition().TestFlag(XkDefinition::c_StructureChanged));
    plain->Definition().SetFlag(XkDefinition::Refreshing, false);
}

// Calls of a component function in a variable's equation, in a model made
// the way the application makes one: the cloning pass gives every call an
// instance below the calling variable.
namespace {
class XkComponentFunctionCallTest : public ::testing::Test
{
protected:
    XkComponentFunctionCallTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        function = new XkNamedComponent(*t.model, root, 0);
        function->SetName(t.English(), QStringLiteral("f"));
        function->SetFlag(XkNamedObject::c_ComponentFunction, true);
        a = Variable(function, "a");
        b = Variable(function, "b");
        r = Variable(function, "r");
        x = Variable(root, "x");
    }
    ~XkComponentFunctionCallTest() override
    {
        for (XkNamedVariable* variable : { x, a, b, r })
            Distribute(*variable, QStringLiteral("0"));
        // The operators go before the model: nothing may name them then.
        t.model->ErrorInfo().Clear();
    }

    XkNamedVariable* Variable(XkNamedObject* parent, const char* name)
    {
        auto* variable = new XkNamedVariable(*t.model, parent);
        variable->SetName(t.English(), QString::fromLatin1(name));
        XkVariableTestDistribute(*variable, QStringLiteral("0"), t.English());
        return variable;
    }
    void Distribute(XkNamedVariable& variable, const QString& text)
    {
        XkVariableTestDistribute(variable, text, t.English());
    }
    // Installs x's equation as typed: "f" is found by name.
    void Call(const QString& text)
    {
        XkTokens tokens = XkVariableTestParse(*x, text, t.English());
        XkDefinition::KeepParts keep;
        x->VariableDefinition().FilterProlog(tokens, keep, ParseInput);
        x->VariableDefinition().SetTokens(tokens);
    }
    // The components the tokens of x's equation name, in token order.
    QList<const XkNamedObject*> Named()
    {
        QList<const XkNamedObject*> named;
        for (const XkToken& token : x->VariableDefinition().ElementPart().At(0).GetTokens().List()) {
            if (token.Type() == XkToken::NameToken
                && token.Rep()->Object().ObjectType() == XkNamedObject::ComponentObject)
                named.append(&token.Rep()->Object());
        }
        return named;
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedComponent* function = nullptr;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* b = nullptr;
    XkNamedVariable* r = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkComponentFunctionCallTest, EveryCallGetsItsInstanceAndTheThirdIsF3)
{
    Call(QStringLiteral("f(1, 2, 9) + f(3) + f(4)"));
    t.model->PerformCloning();

    QList<XkNamedObject*> instances;
    for (const char* name : { "f 1", "f 2", "f 3" }) {
        XkNamedObject* instance = t.Child(x, QString::fromLatin1(name));
        ASSERT_NE(instance, nullptr) << name;
        EXPECT_TRUE(instance->IsComponentFunction());
        EXPECT_EQ(instance->ComponentSourcePtr(), function);
        instances.append(instance);
    }
    EXPECT_EQ(x->ComponentFunctionCount(*function), 3);
    // Each call's token names its own instance, and only calls were cloned.
    EXPECT_EQ(Named(), (QList<const XkNamedObject*> { instances[0], instances[1], instances[2] }));
    QList<const XkNamedObject*> watched;
    for (const auto* term : x->VariableDefinition().ElementPart().At(0).GetTokens()->Terms()) {
        if (term->Object().ObjectType() == XkNamedObject::ComponentObject)
            watched.append(&term->Object());
    }
    EXPECT_EQ(watched.size(), 3);
    EXPECT_FALSE(watched.contains(function));

    // Each instance reads the arguments of its own call; the first call's
    // third argument is there to read, the second call has only one.
    for (const auto& [instance, number, text] : std::vector<std::tuple<int, int, QString>> {
             { 0, 1, "1" }, { 0, 2, "2" }, { 0, 3, "9" }, { 1, 1, "3" }, { 2, 1, "4" } }) {
        XkTokens argument(x->VariableDefinition());
        EXPECT_TRUE(instances[instance]->GetSinks().GetActualParameter(argument, number)) << instance << number;
        EXPECT_EQ(argument->AsText(t.English(), XkNameFormat()).trimmed(), text) << instance << number;
    }
    XkTokens none(x->VariableDefinition());
    EXPECT_FALSE(instances[1]->GetSinks().GetActualParameter(none, 2));

    // A second pass has nothing left to clone.
    t.model->RegisterForCloning(*function);
    t.model->PerformCloning();
    EXPECT_EQ(x->ComponentFunctionCount(*function), 3);
}

TEST_F(XkComponentFunctionCallTest, OnlyCallsAreClonedAndFunctionsAreNeverCollected)
{
    // Nothing calls f: the function itself is never collected.
    EXPECT_TRUE(t.model->CollectUnusedComponentFunctions().isEmpty());

    // A plain use of the name stays with the function; the call is cloned.
    Call(QStringLiteral("f + f(5)"));
    t.model->PerformCloning();
    XkNamedObject* instance = t.Child(x, QStringLiteral("f 1"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(t.Child(x, QStringLiteral("f 2")), nullptr);
    EXPECT_EQ(Named(), (QList<const XkNamedObject*> { function, instance }));
    EXPECT_TRUE(t.model->CollectUnusedComponentFunctions().isEmpty());

    // Once the equation no longer calls it, the instance is on its way
    // out already and is not collected a second time; the function stays.
    Distribute(*x, QStringLiteral("1"));
    t.model->ClearObjectLists();
    EXPECT_TRUE(instance->InDeleteSet());
    const QSet<XkNamedObject*> unused = t.model->CollectUnusedComponentFunctions();
    EXPECT_FALSE(unused.contains(instance));
    EXPECT_FALSE(unused.contains(function));
}

TEST_F(XkComponentFunctionCallTest, AReturnVariableCarriesTheFunctionsDefinitionWithIt)
{
    r->SetComponentParameter(OutputComponentParameter, 255);
    XkDefinition& own = r->VariableDefinition();
    own.BecomeDirty();
    EXPECT_TRUE(function->Definition().IsDirty());
    own.BecomeClean(0);
    EXPECT_FALSE(function->Definition().IsDirty());

    // An input passes nothing on.
    a->VariableDefinition().BecomeDirty();
    EXPECT_FALSE(function->Definition().IsDirty());
    a->VariableDefinition().BecomeClean(0);

    // A type returned by the function does the same.
    r->SetComponentParameter(NoComponentParameter, 0);
    auto* type = new XkNamedType(*function, 0, -1);
    type->SetName(t.English(), QStringLiteral("T"));
    type->SetComponentParameter(OutputComponentParameter, 255);
    type->TypeDefinition().BecomeDirty();
    EXPECT_TRUE(function->Definition().IsDirty());
    type->TypeDefinition().BecomeClean(0);
    EXPECT_FALSE(function->Definition().IsDirty());
}
