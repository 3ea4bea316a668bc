// Creating objects from typed lines: the kind from the first word or the
// content, the definition text that remains, names, flags, redefinition,
// refusals and deferred parsing.
#include "kernel/model/XkCreateNamedObject.h"

#include "XkTypedTextTestSupport.h"
#include "kernel/language/XkParser.h"
#include "kernel/scripting/XkScriptFun.h"

#include <gtest/gtest.h>

namespace {
struct CreateNamedObjectCase
{
    const char* line;
    int kind;
    const char* definition;
};
} // namespace

TEST(XkCreateNamedObject, TheFirstWordOrTheContentDecidesTheKind)
{
    const CreateNamedObjectCase cases[] = {
        { "A = 1 to 10", XkNamedObject::TypeObject, "1 to 10" },
        { "A = (1 to 10)", XkNamedObject::VariableObject, "(1 to 10)" },
        { "A = [1, 2]", XkNamedObject::TypeObject, "[1, 2]" },
        { "A = x + y", XkNamedObject::VariableObject, "x + y" },
        { "A = (x", XkNamedObject::VariableObject, "(x" },
        { "A = unit", XkNamedObject::UnitObject, "unit" },
        { "A = unit 1000", XkNamedObject::UnitObject, "1000" },
        { "A = type 1 to 3", XkNamedObject::TypeObject, "1 to 3" },
        { "A = type(x)", XkNamedObject::TypeObject, "type(x)" },
        { "C = component", XkNamedObject::ComponentObject, "original" },
        { "C = original", XkNamedObject::ComponentObject, "original" },
        { "C = mutable clone x", XkNamedObject::ComponentObject, "mutable clone x" },
        { "A = mutable 5", XkNamedObject::VariableObject, "mutable 5" },
        { "A = variable 5", XkNamedObject::VariableObject, "5" },
        { "F = script", XkNamedObject::FunctionObject, "" },
        { "Sales", XkNamedObject::VariableObject, "" },
        { "42", XkNamedObject::VariableObject, "42" },
    };
    XkTypedTextTestModel f;
    f.x.Real(QStringLiteral("x"), 1.0);
    f.x.Real(QStringLiteral("y"), 2.0);
    for (const CreateNamedObjectCase& c : cases) {
        const XkTypedLine line = XkReadTypedLine(f.Temporary(), QString::fromUtf8(c.line), f.English());
        EXPECT_EQ(line.kind, c.kind) << c.line;
        EXPECT_EQ(line.definition, QString::fromUtf8(c.definition)) << c.line;
        EXPECT_EQ(line.namesFound, QString::fromUtf8(c.line) != QStringLiteral("42")) << c.line;
    }
    // A line of names alone waits for its expression.
    EXPECT_EQ(XkTypedLineDefaultText(XkNamedObject::VariableObject),
        QChar(0x00AB) + QStringLiteral("expression") + QChar(0x00BB));
}

TEST(XkCreateNamedObject, CreatesTheObjectUnderTheTemporaryObjectsParent)
{
    const CreateNamedObjectCase cases[] = {
        { "A = 1 to 10", XkNamedObject::TypeObject, "1 to 10" },
        { "A = (1 to 10)", XkNamedObject::VariableObject, nullptr },
        { "A = unit", XkNamedObject::UnitObject, "unit" },
        { "C = component", XkNamedObject::ComponentObject, "original" },
        { "Sales", XkNamedObject::VariableObject, nullptr },
    };
    for (const CreateNamedObjectCase& c : cases) {
        XkTypedTextTestModel f;
        XkNamedObject* created = f.Create(QString::fromUtf8(c.line));
        ASSERT_NE(created, nullptr) << c.line;
        EXPECT_EQ(created->ObjectType(), c.kind) << c.line;
        EXPECT_EQ(created->Parent(), &f.Root()) << c.line;
        EXPECT_EQ(created->NameText(f.English(), NameForm), QString::fromUtf8(c.line).section(u' ', 0, 0)) << c.line;
        if (c.definition) {
            EXPECT_EQ(f.DefinitionText(*created), QString::fromUtf8(c.definition)) << c.line;
        }
    }
}

TEST(XkCreateNamedObject, OtherKindsAndFlags)
{
    XkTypedTextTestModel f;
    XkNamedObject* kit = f.Create(QStringLiteral("Kit = template"));
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->ObjectType(), XkNamedObject::ComponentObject);
    EXPECT_TRUE(kit->IsTemplate());
    XkNamedObject* group = f.Create(QStringLiteral("Group = submodel"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ObjectType(), XkNamedObject::SubmodelObject);
    XkNamedObject* note = f.Create(QStringLiteral("Note = label whatever follows"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->ObjectType(), XkNamedObject::LabelObject);

    // Without names: a generated name and the whole line as definition.
    XkNamedObject* number = f.Create(QStringLiteral("42"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->ObjectType(), XkNamedObject::VariableObject);
    EXPECT_TRUE(number->TestFlag(XkNamedObject::c_NeedsGeneratedName));
    EXPECT_FALSE(kit->TestFlag(XkNamedObject::c_AutomaticLock));

    // In design mode every created object carries both locks.
    f.x.m.owner.mode = DesignMode;
    XkNamedObject* designed = f.Create(QStringLiteral("D = 1 to 2"));
    ASSERT_NE(designed, nullptr);
    EXPECT_EQ(designed->Flags() & (XkNamedObject::c_AutomaticLock | XkNamedObject::c_ChildrenLocked),
        XkNamedObject::c_AutomaticLock | XkNamedObject::c_ChildrenLocked);
    EXPECT_EQ(designed->Flags() & (XkNamedObject::c_LockedForStructure | XkNamedObject::c_FullyLocked), 0u);
}

TEST(XkCreateNamedObject, RedefineChangesTheDefinitionOfAnExistingObject)
{
    XkTypedTextTestModel f;
    XkNamedObject* x = f.Create(QStringLiteral("x = unit 1"));
    ASSERT_NE(x, nullptr);
    XkNamedObject* redefined = f.Create(QStringLiteral("x = redefine 7"));
    EXPECT_EQ(redefined, x);
    EXPECT_EQ(f.DefinitionText(*x), QStringLiteral("7"));
    EXPECT_EQ(x->NameText(f.English(), NameForm), QStringLiteral("x"));

    const int before = int(f.made.size());
    try {
        f.Create(QStringLiteral("nowhere = redefine 7"));
        ADD_FAILURE() << "no exception";
    } catch (const XkParser::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Name nowhere not found"));
        EXPECT_EQ(error.Start, 0);
        EXPECT_EQ(error.End, 8);
    }
    EXPECT_EQ(int(f.made.size()), before);
}

TEST(XkCreateNamedObject, AContextThatRefusesChildrenRaisesItsReason)
{
    XkTypedTextTestModel f;
    XkTestObject* leaf = f.x.m.Make(XkNamedObject::SubmodelObject, &f.Root(), QStringLiteral("leaf"));
    leaf->canBecomeParent = false;
    XkTemporaryObject temporary(*leaf);
    XkNamedObject* created = nullptr;
    try {
        temporary.CreateNamedObject(QStringLiteral("A = 1"), f.English(), created, false);
        ADD_FAILURE() << "no exception";
    } catch (const XkParser::Exception& error) {
        EXPECT_FALSE(error.Message().isEmpty());
        EXPECT_EQ(error.Start, 0);
        EXPECT_EQ(error.End, 5);
    }
    EXPECT_EQ(created, nullptr);
}

TEST(XkCreateNamedObject, DeferredParsingLetsLinesReferToLaterOnes)
{
    XkTypedTextTestModel f;
    // The model leaves its constructor inside an open change: close it, so
    // that the file's change is the outermost one and runs the passes.
    f.Model().EndChange(true);
    XkNamedObject* first = nullptr;
    XkNamedObject* second = nullptr;
    {
        XkModel::LocalChange file(f.Model());
        first = f.Create(QStringLiteral("kilo = unit 1000 gram"), nullptr, true);
        second = f.Create(QStringLiteral("gram = unit"), nullptr, true);
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    bool namesGram = false;
    for (const XkToken& token : first->Definition().GetTokens().List())
        namesGram = namesGram || token.ObjectPtr() == second;
    EXPECT_TRUE(namesGram);
    EXPECT_EQ(f.DefinitionText(*first), QStringLiteral("1000 gram"));
}

TEST(XkCreateNamedObject, TheScriptTemplateHasTenLines)
{
    const QString text = XkNamedObject::ScriptFunctionTemplate();
    EXPECT_EQ(text.count(u'\n'), 10);
    EXPECT_TRUE(text.startsWith(QStringLiteral("signatures=[/*signature*/];\nfunction(args,ret) {\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("     /* return expression */;\n  }\n}\n")));
}

TEST(XkCreateNamedObject, AScriptLineMakesAScriptFunctionWithTheTemplate)
{
    XkTypedTextTestModel f;
    XkNamedObject* function = f.Create(QStringLiteral("F = script"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->ObjectType(), XkNamedObject::FunctionObject);
    EXPECT_TRUE(function->IsScriptFunction());
    EXPECT_EQ(static_cast<XkScriptFun*>(function)->Script(), XkNamedObject::ScriptFunctionTemplate());
}

TEST(XkCreateNamedObject, AVariableOfAQualitativeModelStartsWithUses)
{
    XkTypedTextTestModel f;
    f.x.m.owner.qualitative = true;
    XkNamedObject* a = f.Create(QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ObjectType(), XkNamedObject::VariableObject);
    EXPECT_EQ(f.DefinitionText(*a), QStringLiteral("uses"));
    // Only variables: other kinds start as in any model.
    EXPECT_EQ(XkTypedLineDefaultText(XkNamedObject::TypeObject, true),
        QChar(0x00AB) + QStringLiteral("expression") + QChar(0x00BB));
    EXPECT_EQ(XkTypedLineDefaultText(XkNamedObject::FunctionObject, true), XkNamedObject::ScriptFunctionTemplate());
}
