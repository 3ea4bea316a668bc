// The type cast of a variable's equation: its compile into the value type
// and the constant default, the failures that leave the variable without a
// type, where default elements come from, and the equation edits of
// optimisation runs.
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
using VD = XkVariableDefinition;

// A model with the real reserved words and operators, the named type real,
// the variables a (holding 7) and x, whose equation the tests set. The symbol
// table deletes the objects with the model.
class XkTypePartTest : public ::testing::Test
{
protected:
    XkTypePartTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestRealType(*root, t.English());
        a = new XkNamedVariable(*t.model, root);
        a->SetName(t.English(), QStringLiteral("a"));
        a->SetValue(XkRealType::NativeBase()->CreateValue(XkReal(7.0)));
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
    }
    ~XkTypePartTest() override
    {
        // The equation's tokens name a and real: they go first.
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        t.model->SetReferenceScenario(nullptr, false);
        Distribute(QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
        // The unknown names the tests typed go with their last user.
        t.model->DeleteUnusedUnknownObjects();
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::TypeDefinition& Type() { return Def().TypePart(); }

    // Reads the text as the definition does, distributes it and compiles the
    // type part.
    void Distribute(const QString& text)
    {
        XkVariableTestDistribute(*x, text, t.English());
        if (Type().HasTokens())
            Type().Compile(Def());
    }

    struct Record
    {
        QString message;
        quint32 category;
    };
    std::vector<Record> Records() const
    {
        std::vector<Record> records;
        if (const XkNamedObjectErrorInfo* found = t.model->ErrorInfo().Find(x))
            for (const auto& [definition, record] : *found)
                records.push_back({ record.Message(), record.Category() });
        return records;
    }

    QString Messages() const
    {
        QStringList messages;
        for (const Record& record : Records())
            messages.append(record.message);
        return messages.join(QLatin1Char('|'));
    }

    bool HasRealType() { return Type().ValueType() && Type().ValueType()->Family() == RealFamily; }

    // The whole equation as input text.
    QString EquationText()
    {
        XkFormattingTokenlist list(*x, t.English(), XkNameFormat::InputDefinitionFormat());
        Def().GetTokensDeep(list);
        list.Finalize();
        return list.AsText(x, x->Parent()).simplified();
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* x = nullptr;
};
// The scenario layer as far as the type part asks: the copy of x in the
// reference scenario.
class TypePartTestArchiveSeam : public XkModelArchiveSeam
{
public:
    XkNamedObject* FindCopy(XkNamedObject& scenario, XkNamedObject& object) const override
    {
        return &scenario == Scenario && &object == Original ? Copy : nullptr;
    }
    const XkNamedObject* Scenario = nullptr;
    const XkNamedObject* Original = nullptr;
    XkNamedObject* Copy = nullptr;
};
} // namespace

TEST_F(XkTypePartTest, ATypeCastCompilesIntoTheValueTypeAndItsDefault)
{
    struct Row
    {
        const char* text;
        bool constant; // a constant default was found
        double value;
        bool explicitDefault;
        const char* defaultText;
    };
    const Row rows[] = {
        { "1 as real", false, 0, false, "empty" },
        { "1 as real default 0", true, 0, true, "0.0" },
        { "1 as real default 2 + 3", true, 5, true, "5.0" },
        // A variable as the default is no constant: its value is taken as
        // it stands when an element is inserted.
        { "1 as real default a", false, 0, true, "7.0" },
    };
    for (const Row& row : rows) {
        Distribute(QString::fromLatin1(row.text));
        EXPECT_TRUE(Records().empty()) << row.text << ": " << qPrintable(Messages());
        EXPECT_TRUE(HasRealType()) << row.text;
        EXPECT_EQ(!Type().ConstantDefault().IsNull(), row.constant) << row.text;
        if (row.constant) {
            EXPECT_DOUBLE_EQ(Type().ConstantDefault()->Real(), row.value) << row.text;
        }
        EXPECT_EQ(Type().HasExplicitDefault(), row.explicitDefault) << row.text;
        bool perElement = true;
        EXPECT_EQ(Type().DefaultElementText(0, perElement), QString::fromLatin1(row.defaultText)) << row.text;
        EXPECT_FALSE(perElement) << row.text;
    }
}

TEST_F(XkTypePartTest, ADefaultNamingAVariableGivesThatVariablesValue)
{
    Distribute(QStringLiteral("1 as real default a"));
    bool reference = true;
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), a);
    EXPECT_FALSE(reference);
    const XkValue value = Type().DefaultElementValue();
    ASSERT_FALSE(value.IsNull());
    EXPECT_DOUBLE_EQ(value->Real(), 7.0);
    // The default as tokens is the value, written as a literal that reads
    // back as a real.
    const XkTokens tokens = Type().DefaultElementTokens();
    ASSERT_FALSE(tokens.IsEmpty());
    EXPECT_EQ(tokens->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed(), QStringLiteral("7.0"));
}

TEST_F(XkTypePartTest, ADefaultThatDoesNotCompileIsRecordedAndTheTypeStays)
{
    Distribute(QStringLiteral("1 as real default 1/q"));
    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message,
        QStringLiteral("Default value does not compile.\nIt may still be valid when applied to elements which are "
                       "inserted or cleared."));
    EXPECT_EQ(records[0].category, 0x10000u);
    EXPECT_TRUE(HasRealType());
    EXPECT_TRUE(Type().ConstantDefault().IsNull());
    // So does a "default" without an expression.
    Distribute(QStringLiteral("1 as real default"));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].category, 0x10000u);
    EXPECT_TRUE(HasRealType());

    Distribute(QStringLiteral("1 as real default 1/q"));
    // Its text is still what the user typed.
    bool perElement = false;
    EXPECT_EQ(Type().DefaultElementText(0, perElement).remove(QLatin1Char(' ')), QStringLiteral("1/q"));
    EXPECT_TRUE(Type().DefaultElementValue().IsNull());

    // A data variable's default must compile: its type part fails instead.
    x->SetFlag(XkNamedObject::c_DataVariable, true);
    Type().Compile(Def());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_NE(Records()[0].category, 0x10000u);
    EXPECT_EQ(Type().ValueType(), nullptr);
}

TEST_F(XkTypePartTest, AFailingTypeCastLeavesNoTypeButKeepsItsTokens)
{
    struct Row
    {
        const char* text;
        const char* message; // empty: any message
    };
    const Row rows[] = {
        { "1 as real then", "End of definition expected." },
        { "1 as nothing", "" },
    };
    for (const Row& row : rows) {
        Distribute(QStringLiteral("1 as real"));
        ASSERT_TRUE(HasRealType()) << row.text;
        Distribute(QString::fromLatin1(row.text));
        const std::vector<Record> records = Records();
        ASSERT_FALSE(records.empty()) << row.text;
        if (*row.message) {
            EXPECT_EQ(records.front().message, QString::fromLatin1(row.message)) << row.text;
        }
        EXPECT_EQ(Type().ValueType(), nullptr) << row.text;
        EXPECT_TRUE(Def().Value().IsNull()) << row.text;
        EXPECT_TRUE(Type().HasTokens()) << row.text;
        EXPECT_TRUE(Type().ConstantDefault().IsNull()) << row.text;
    }
}

TEST_F(XkTypePartTest, WithoutATypeCastTheDefaultsComeFromTheReference)
{
    Distribute(QStringLiteral("1"));
    ASSERT_FALSE(Type().HasTokens());
    bool reference = false;
    // No reference scenario: nothing.
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), nullptr);
    EXPECT_TRUE(reference);
    EXPECT_TRUE(Type().DefaultElementValue().IsNull());

    // A reference that is a plain submodel, no scenario: the variable itself,
    // whose defaults are fresh values of its type.
    t.model->SetReferenceScenario(root, false);
    Type().SetValueType(XkConstPtr<XkType>(XkRealType::NativeBase()));
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), x);
    EXPECT_TRUE(reference);
    const XkValue fresh = Type().DefaultElementValue();
    ASSERT_FALSE(fresh.IsNull());
    EXPECT_EQ(fresh->Type().Family(), RealFamily);
    // An implicit part shows "empty" with its type.
    bool perElement = false;
    EXPECT_EQ(Type().DefaultElementText(0, perElement), QStringLiteral("empty(real)"));
}

TEST_F(XkTypePartTest, OptimisationRunsRewriteTheEquation)
{
    // What the user gets who types the parameter form. A real optimum is
    // written with one decimal so that it reads back as a real.
    // Each edit runs in a model change, whose end compiles the new equation.
    t.model->BeginChange();
    Def().SetText(QStringLiteral("parameter 5.0 as real"), t.English(), ParseInput);
    t.model->EndChange(true);
    const QString typed = EquationText();
    ASSERT_TRUE(typed.endsWith(QStringLiteral(" 5.0 as real"))) << qPrintable(typed);

    Distribute(QStringLiteral("a + 1 as real"));
    t.model->BeginChange();
    Def().SetDefaultOfParameterEquation(XkRealType::NativeBase()->CreateValue(XkReal(5.0)));
    t.model->EndChange(true);
    EXPECT_EQ(EquationText(), typed);
    EXPECT_TRUE(Def().TestFlag(XkDefinition::ParameterProlog));
    // Reserved words are written in their short form unless a format asks
    // for full names; in full the equation reads as the optimum was set.
    XkNameFormat fullNames = XkNameFormat::InputDefinitionFormat();
    fullNames.SetShortForm(XkLogical::False);
    XkFormattingTokenlist full(*x, t.English(), fullNames);
    Def().GetTokensDeep(full);
    full.Finalize();
    EXPECT_EQ(full.AsText(x, x->Parent()).simplified(), QStringLiteral("parameter 5.0 as real"));
    EXPECT_TRUE(HasRealType());

    Distribute(QStringLiteral("maximise a + 1"));
    const QString objective = EquationText();
    t.model->BeginChange();
    Def().RemoveObjectiveFromEquation();
    t.model->EndChange(true);
    EXPECT_EQ(EquationText(), QStringLiteral("a + 1")) << qPrintable(objective);

    t.model->BeginChange();
    Def().RemoveParameterFromEquation(XkRealType::NativeBase()->CreateValue(XkReal(2.5)));
    t.model->EndChange(true);
    EXPECT_EQ(EquationText().toDouble(), 2.5);
    EXPECT_FALSE(Def().TestFlag(XkDefinition::ParameterProlog));
}

// A whole equation set in a model change: the end of the change compiles
// the type cast before the element definitions, which then read it.
TEST_F(XkTypePartTest, AModelChangeCompilesTheCastBeforeTheElements)
{
    const struct
    {
        const char* equation;
        int elements;
    } cases[] = {
        { "parameter 5 as real", 1 },
        { "5 as real", 1 },
        { "{1, 2} as real", 2 },
        { "a + 1 as real default 0", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        t.model->BeginChange();
        Def().SetText(QString::fromUtf8(c.equation), t.English(), ParseInput);
        t.model->EndChange(true);
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages());
        EXPECT_TRUE(HasRealType());
        EXPECT_FALSE(Type().IsDirty());
        for (const auto& element : Def().ElementPart().Definitions()) {
            EXPECT_FALSE(element->IsDirty());
            EXPECT_TRUE(element->CompiledType() && element->CompiledType()->Family() == RealFamily);
        }
        ASSERT_FALSE(Def().Value().IsNull());
        EXPECT_EQ(Def().Value()->Type().Family(), RealFamily);
        EXPECT_EQ(Def().Value()->CompactElementCount(), c.elements);
        EXPECT_FALSE(Def().IsDirty());
    }
}

TEST_F(XkTypePartTest, TheReferenceScenarioSuppliesTheDefaultsOfItsCopy)
{
    XkTestObject scenario(*t.model, XkNamedObject::SubmodelObject, root, XkNamedObject::c_ArchivedModelRoot);
    auto* copy = new XkNamedVariable(*t.model, root);
    copy->SetName(t.English(), QStringLiteral("x copy"));
    copy->SetValue(XkRealType::NativeBase()->CreateValue(XkReal(3.0)));
    auto seam = std::make_unique<TypePartTestArchiveSeam>();
    seam->Scenario = &scenario;
    seam->Original = x;
    seam->Copy = copy;
    std::unique_ptr<XkModelArchiveSeam> saved = std::exchange(t.model->Seams().Archive, std::move(seam));
    t.model->SetReferenceScenario(&scenario, false);

    // Without a type cast the copy is the reference.
    Distribute(QStringLiteral("1"));
    bool reference = false;
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), copy);
    EXPECT_TRUE(reference);

    // "default scenarios" names it too; it is no explicit default, and a
    // compile of it that fails records nothing.
    Distribute(QStringLiteral("1 as real default scenarios"));
    EXPECT_TRUE(Records().empty()) << qPrintable(Messages());
    EXPECT_TRUE(HasRealType());
    EXPECT_FALSE(Type().HasExplicitDefault());
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), copy);
    EXPECT_FALSE(reference);
    const XkValue value = Type().DefaultElementValue();
    ASSERT_FALSE(value.IsNull());
    EXPECT_DOUBLE_EQ(value->Real(), 3.0);

    // Without a reference the scenarios give nothing.
    t.model->SetReferenceScenario(nullptr, false);
    EXPECT_EQ(Type().DefaultElementVariablePtr(reference), nullptr);
    EXPECT_TRUE(Type().DefaultElementValue().IsNull());
    t.model->Seams().Archive = std::move(saved);
}

TEST_F(XkTypePartTest, ADefaultWithoutValueShowsWhatTheModeAndTypeAllow)
{
    auto* text = new XkNamedType(*root, 0, -1);
    text->SetName(t.English(), QStringLiteral("text"));
    text->TypeDefinition().SetType(XkConstPtr<XkType>(XkStringType::NativeBase()));
    struct Row
    {
        const char* equation;
        int userMode;
        const char* shown;
    };
    const Row rows[] = {
        // The scenarios give no value without a reference scenario.
        { "\"a\" as text default scenarios", 0, "\"\"" },
        { "\"a\" as text default scenarios", 1, "\u00ABexpression\u00BB" },
        { "1 as real default scenarios", 0, "empty" },
        { "1 as real default scenarios", 1, "\u00ABexpression\u00BB" },
        // A design view shows that an expression stands there.
        { "1", 1, "\u00ABexpression\u00BB" },
    };
    for (const Row& row : rows) {
        t.owner.mode = row.userMode;
        Distribute(QString::fromUtf8(row.equation));
        bool perElement = true;
        EXPECT_EQ(Type().DefaultElementText(0, perElement), QString::fromUtf8(row.shown)) << row.equation;
        EXPECT_FALSE(perElement) << row.equation;
    }
    t.owner.mode = 0;
}
