// Components: the refresh that resolves a component's source from its text,
// the checks of its parameters, the prolog words "original" and "clone",
// and the edits a clone allows inside itself.
#include "kernel/model/XkComponent.h"

#include "XkTypedTextTestSupport.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkErrorStatus.h"

#include <gtest/gtest.h>

namespace {
// Components "S" and "K" under the root, "P" holding "I" holding "C", and
// a variable "v".
class ComponentTestModel
{
public:
    ComponentTestModel()
    {
        source = Component(&f.Root(), "S");
        clone = Component(&f.Root(), "K");
        outer = Component(&f.Root(), "P");
        inner = Component(outer, "I");
        innermost = Component(inner, "C");
        f.x.m.Variable(&f.Root(), QStringLiteral("v"));
    }

    XkNamedComponent* Component(XkNamedObject* parent, const char* name)
    {
        auto* component = new XkNamedComponent(f.Model(), parent, 0);
        f.made.emplace_back(component);
        component->SetName(f.English(), QString::fromUtf8(name));
        return component;
    }
    // A plain child object (a variable unless told) with a parameter setting.
    XkNamedObject* Child(XkNamedObject* parent, const char* name, XkComponentParType type = NoComponentParameter,
        int number = 0, bool optional = false, int kind = XkNamedObject::VariableObject)
    {
        auto* child = new XkTestObject(f.Model(), kind, parent, XkNamedObject::c_ComponentChild);
        f.made.emplace_back(child);
        child->SetName(f.English(), QString::fromUtf8(name));
        child->SetComponentParameter(type, quint8(number));
        child->SetOptional(optional);
        return child;
    }
    // Parses the text into the component's definition and refreshes it, as
    // the compilation pass does.
    void Define(XkNamedComponent& component, const char* text, bool synchronize = false)
    {
        XkDefinition& definition = component.Definition();
        XkParser parser(QString::fromUtf8(text), f.English(), &component);
        definition.Parse(parser, ParseStored);
        // Loading and pasting ask for the source to be recorded alone: most
        // tests are not about the children.
        definition.SetFlag(XkNamedComponent::ComponentDefinition::c_NoSynchronization, !synchronize);
        definition.BecomeDirty();
        definition.BecomeClean(XkDefinition::TokensChanged);
    }
    QString Error(const XkNamedComponent& component) const
    {
        const XkNamedObjectErrorInfo* records = f.x.m.model.ErrorInfo().Find(&component);
        const XkDefinitionErrorInfo* record = records ? records->Find(&component.Definition()) : nullptr;
        return record ? record->Message() : QString();
    }

    XkTypedTextTestModel f;
    XkNamedComponent* source = nullptr;
    XkNamedComponent* clone = nullptr;
    XkNamedComponent* outer = nullptr;
    XkNamedComponent* inner = nullptr;
    XkNamedComponent* innermost = nullptr;
};

class ComponentFixture : public ::testing::Test, public ComponentTestModel
{
};
} // namespace

TEST_F(ComponentFixture, TheTextNamesTheSourceOrRecordsWhyItCannot)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* definedOn;
        const char* source;
        const char* message;
    } cases[] = {
        { "empty text: an original", "", "K", nullptr, "" },
        { "another component", "S", "K", "S", "" },
        { "a variable", "v", "K", nullptr, "Component expected." },
        { "itself", "K", "K", nullptr, "Component cannot be its own source." },
        { "an ancestor", "P", "I", nullptr, "Component source cannot be ancestor." },
        { "a descendant", "I", "P", nullptr, "Component source cannot be descendant." },
        { "two names", "S K", "K", nullptr, "End of definition expected." },
    };
    const auto named = [this](const char* name) -> XkNamedComponent* {
        for (XkNamedComponent* component : { source, clone, outer, inner, innermost }) {
            if (name && component->Name() == QString::fromUtf8(name))
                return component;
        }
        return nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XkNamedComponent& component = *named(c.definedOn);
        // Every case starts from a clone of S, so that an error is seen to
        // drop the source.
        Define(component, "S");
        ASSERT_EQ(component.GetComponentDefinition().Source(), source);
        Define(component, c.text);
        EXPECT_EQ(component.GetComponentDefinition().Source(), named(c.source));
        EXPECT_EQ(component.IsClone(), c.source != nullptr);
        EXPECT_EQ(Error(component), QString::fromUtf8(c.message));
        EXPECT_EQ(component.WelldefinedStructure(), *c.text == '\0' || c.source != nullptr);
        Define(component, "");
    }
}

TEST_F(ComponentFixture, TheErrorOfTwoNamesPointsAtTheSecond)
{
    Define(*clone, "S K");
    const XkDefinitionErrorInfo* record = f.x.m.model.ErrorInfo().Find(clone)->Find(&clone->Definition());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->SourceLocation().From().ObjectPtr(), clone);
}

TEST_F(ComponentFixture, OriginalAndCloneWordsAreKeptAsAMarkAndWrittenBack)
{
    Define(*clone, "clone S");
    EXPECT_EQ(clone->GetComponentDefinition().Source(), source);
    EXPECT_TRUE(clone->Definition().TestFlag(XkNamedComponent::ComponentDefinition::c_OriginalOrClone));
    EXPECT_EQ(f.DefinitionText(*clone), QStringLiteral("clone S"));

    Define(*clone, "original original");
    EXPECT_TRUE(clone->IsOriginal());
    EXPECT_EQ(Error(*clone), QString());
    EXPECT_EQ(f.DefinitionText(*clone), QStringLiteral("original"));

    // Without the words the mark goes.
    Define(*clone, "S");
    EXPECT_FALSE(clone->Definition().TestFlag(XkNamedComponent::ComponentDefinition::c_OriginalOrClone));
    EXPECT_EQ(f.DefinitionText(*clone), QStringLiteral("S"));
}

TEST_F(ComponentFixture, TheComponentsTextIsItsDefinitionWithOrWithoutItsWords)
{
    Define(*clone, "clone S");
    const auto text = [&](bool omitProlog) {
        return clone->Text(
            f.English(), XkNameFormat::InputDefinitionFormat(), f.English().NumberTemplate(), omitProlog);
    };
    EXPECT_EQ(text(false), QStringLiteral("clone S"));
    EXPECT_EQ(text(true), QStringLiteral("S"));
}

TEST(Component, ParametersAreNumberedFromOneWithoutGapsOrDuplicates)
{
    using P = XkComponentParType;
    constexpr P in = InputComponentParameter;
    constexpr P out = OutputComponentParameter;
    const struct
    {
        const char* name;
        struct
        {
            const char* name;
            P type;
            int number;
            bool optional;
        } parameters[4];
        const char* message;
        // Objects with equal numbers are named in the order of the child
        // walk, which the test does not fix.
        const char* otherOrder = nullptr;
    } cases[] = {
        { "complete", { { "a", in, 1, false }, { "b", in, 2, true }, { "r", out, 255, false } }, "" },
        { "duplicate", { { "a", in, 1, false }, { "b", in, 2, false }, { "d", in, 2, false } },
            "Duplicate input parameters: b, d.", "Duplicate input parameters: d, b." },
        { "gap", { { "a", in, 1, false }, { "b", in, 3, false } }, "Input parameter 2 is missing." },
        { "no first", { { "b", in, 2, false } }, "Input parameter 1 is missing." },
        { "optional before required", { { "a", in, 1, true }, { "b", in, 2, false } },
            "Optional input parameter a followed required parameter b." },
        { "nearest optional named", { { "a", in, 1, true }, { "b", in, 2, true }, { "d", in, 3, false } },
            "Optional input parameter b followed required parameter d." },
        { "two returns hide the inputs", { { "a", in, 3, false }, { "r", out, 255, false }, { "t", out, 255, false } },
            "Multiple return parameters: r, t.", "Multiple return parameters: t, r." },
        { "outputs are not inputs", { { "a", in, 1, false }, { "o", out, 7, false } }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentTestModel m;
        XkNamedComponent& component = *m.Component(&m.f.Root(), "F");
        for (const auto& parameter : c.parameters) {
            if (parameter.name)
                m.Child(&component, parameter.name, parameter.type, parameter.number, parameter.optional);
        }
        m.Define(component, "");
        const QString error = m.Error(component);
        EXPECT_TRUE(error == QString::fromUtf8(c.message) || (c.otherOrder && error == QString::fromUtf8(c.otherOrder)))
            << qPrintable(error);
    }
}

TEST_F(ComponentFixture, ParametersBelowPlainChildrenCountButNotThoseOfNestedComponents)
{
    XkNamedObject* group = Child(outer, "group", NoComponentParameter, 0, false, XkNamedObject::SubmodelObject);
    Child(group, "a", InputComponentParameter, 1);
    Child(inner, "b", InputComponentParameter, 1);
    Define(*outer, "");
    EXPECT_EQ(Error(*outer), QString());

    Child(outer, "x", InputComponentParameter, 1);
    Define(*outer, "");
    // Equal numbers come in the order of the walk.
    const QString error = Error(*outer);
    EXPECT_TRUE(error == QStringLiteral("Duplicate input parameters: a, x.")
        || error == QStringLiteral("Duplicate input parameters: x, a."))
        << qPrintable(error);
}

TEST_F(ComponentFixture, ASourceErrorIsTheOnlyFinding)
{
    Child(clone, "a", InputComponentParameter, 2);
    Define(*clone, "v");
    EXPECT_EQ(Error(*clone), QStringLiteral("Component expected."));
    Define(*clone, "");
    EXPECT_EQ(Error(*clone), QStringLiteral("Input parameter 1 is missing."));
}

TEST_F(ComponentFixture, ANonMutableCloneAllowsEditsOfInputsAndMutableObjectsOnly)
{
    XkNamedObject* plain = Child(clone, "x");
    XkNamedObject* input = Child(clone, "a", InputComponentParameter, 1);
    XkNamedObject* free = Child(clone, "m");
    free->SetFlag(XkNamedObject::c_Mutable, true);

    EXPECT_TRUE(clone->CanModifyChild(*plain, false)) << "an original";
    Define(*clone, "S");
    EXPECT_FALSE(clone->CanModify());
    EXPECT_FALSE(clone->CanModifyChild(*plain, false));
    EXPECT_TRUE(clone->CanModifyChild(*input, false));
    EXPECT_TRUE(clone->CanModifyChild(*free, false));

    clone->SetFlag(XkNamedObject::c_Mutable, true);
    EXPECT_TRUE(clone->CanModifyChild(*plain, false));

    // An enclosing component function refuses for everything inside it.
    Define(*inner, "S");
    EXPECT_FALSE(innermost->CanModify()) << "inside a non-mutable clone";
    Define(*inner, "");
    EXPECT_TRUE(innermost->CanModify());
    outer->SetFlag(XkNamedObject::c_ComponentFunction, true);
    EXPECT_FALSE(innermost->CanModify());
    outer->SetFlag(XkNamedObject::c_ComponentFunction, false);
}

TEST_F(ComponentFixture, TheFirstRefreshIsAnnouncedOnceAndStructuralChangesAlways)
{
    struct Listener : XkNamedObjectSink
    {
        using XkNamedObjectSink::XkNamedObjectSink;
        void OnSourceDestroyed() override { LeaveSource(); }
        void OnDefinitionChanged() override { ++changes; }
        int changes = 0;
    } listener(*clone);
    XkDefinition& definition = clone->Definition();
    definition.BecomeDirty();
    definition.BecomeClean(XkDefinition::TokensChanged);
    definition.BecomeDirty();
    definition.BecomeClean(XkDefinition::TokensChanged);
    EXPECT_EQ(listener.changes, 1);
    definition.BecomeDirty();
    definition.BecomeClean(XkDefinition::c_StructureChanged);
    EXPECT_EQ(listener.changes, 2);
}

TEST_F(ComponentFixture, ANewSourceBringsItsChildrenUnlessLoadingAskedNot)
{
    struct Listener : XkNamedObjectSink
    {
        using XkNamedObjectSink::XkNamedObjectSink;
        void OnSourceDestroyed() override { LeaveSource(); }
        void OnComponentResync() override { ++resyncs; }
        int resyncs = 0;
    } listener(*clone);
    XkNamedComponent* original = Component(source, "N");
    const auto child = [this](XkNamedObject& parent, const char* name) {
        return f.Model().SymbolTable().FindChild(&parent, XkObjectName(f.English(), QString::fromUtf8(name)), false);
    };

    Define(*clone, "S");
    EXPECT_EQ(clone->GetComponentDefinition().Source(), source);
    EXPECT_EQ(child(*clone, "N"), nullptr) << "recorded without synchronising";
    Define(*clone, "");

    Define(*clone, "S", true);
    XkNamedObject* copy = child(*clone, "N");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Kind(), XkNamedObject::ComponentObject);
    EXPECT_TRUE(copy->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_EQ(listener.resyncs, 1);
    // Each side finds the other's object by its path.
    EXPECT_EQ(clone->OriginalObject(*copy), QSet<XkNamedObject*> { original });
    EXPECT_EQ(source->Clones(*original), QSet<XkNamedObject*> { copy });
    EXPECT_TRUE(source->OriginalObject(*original).isEmpty()) << "an original";
    // The copy goes with the fixture's other objects.
    for (auto& owned : f.made) {
        if (owned.get() == copy)
            return;
    }
    f.made.emplace_back(copy);
}

TEST_F(ComponentFixture, AComponentIsUsedWhileADefinitionNotBeingDeletedNamesIt)
{
    EXPECT_FALSE(source->UsedInEquation());
    auto* user = new XkDefinedTestObject(f.Model(), XkNamedObject::VariableObject, &f.Root());
    f.made.emplace_back(user);
    user->Def.SetText(QStringLiteral("S"), f.English(), ParseInput);
    EXPECT_TRUE(source->UsedInEquation());
    user->SetInDeleteSetRecursive();
    EXPECT_FALSE(source->UsedInEquation());
    user->ClearInDeleteSetRecursive();
}

TEST_F(ComponentFixture, AClonesObjectsAreComparedWithItsSourceByName)
{
    Define(*clone, "S");
    ASSERT_EQ(clone->GetComponentDefinition().Source(), source);
    // Both sides: "a", a submodel "M" and a nested component "N".
    Child(source, "a");
    XkNamedObject* copyOfA = Child(clone, "a");
    XkNamedObject* gone = Child(source, "gone");
    XkNamedObject* extra = Child(clone, "extra");
    XkNamedObject* sourceSubmodel = Child(source, "M", NoComponentParameter, 0, false, XkNamedObject::SubmodelObject);
    XkNamedObject* cloneSubmodel = Child(clone, "M", NoComponentParameter, 0, false, XkNamedObject::SubmodelObject);
    XkNamedObject* goneInside = Child(sourceSubmodel, "inside");
    XkNamedObject* extraInside = Child(cloneSubmodel, "added");
    XkNamedComponent* sourceNested = Component(source, "N");
    XkNamedComponent* cloneNested = Component(clone, "N");
    Child(sourceNested, "deep");
    XkNamedObject* mutatedDeep = Child(cloneNested, "other");

    EXPECT_EQ(clone->MissingObjects(), (QSet<XkNamedObject*> { gone, goneInside })) << "submodels are looked into";
    EXPECT_EQ(clone->ExtraObjects(), (QSet<XkNamedObject*> { extra, extraInside })) << "components are not";

    copyOfA->SetMutated(true);
    mutatedDeep->SetMutated(true);
    cloneNested->SetMutated(true);
    EXPECT_EQ(clone->ModifiedObjects(), (QSet<XkNamedObject*> { copyOfA, cloneNested }));

    // An original has nothing to miss or add.
    EXPECT_TRUE(source->MissingObjects().isEmpty());
    EXPECT_TRUE(source->ExtraObjects().isEmpty());
    EXPECT_TRUE(source->ModifiedObjects().isEmpty());
}
