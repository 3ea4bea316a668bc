// The element definitions of a variable: their layout over the dimension
// kinds, placeholders and checked subscripts, the type they agree on, the
// distribution of one token sequence, validation against the common type
// and typed equations compiling through the variable's definition.
#include "foundation/XkException.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// A model with the real reserved words and operators and the variables a
// and x; x's equation is distributed and compiled.
class XkElementDefinitionsTest : public ::testing::Test
{
protected:
    XkElementDefinitionsTest()
    {
        t.Complete();
        XkNamedObject* root = t.Submodel(XkNamedSubmodel::ModelId);
        for (const char* name : { "a", "x" }) {
            auto* variable = new XkNamedVariable(*t.model, root);
            variable->SetName(t.English(), QString::fromLatin1(name));
            (name[0] == 'a' ? a : x) = variable;
        }
    }
    ~XkElementDefinitionsTest() override
    {
        Def().DimensionPart().Definitions().clear();
        Distribute(*x, QStringLiteral("0"));
        Distribute(*a, QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::ElementDefinitions& Elements() { return Def().ElementPart(); }

    XkTokens Parse(XkNamedVariable& variable, const QString& text)
    {
        return XkVariableTestParse(variable, text, t.English());
    }

    void Distribute(XkNamedVariable& variable, const QString& text)
    {
        XkVariableTestDistribute(variable, text, t.English());
    }

    // Distributes the equation and lets its parts compile as at the end of
    // a change.
    void Compile(XkNamedVariable& variable, const QString& text)
    {
        Distribute(variable, text);
        VD& definition = variable.VariableDefinition();
        definition.BecomeDirtyIfTokensDeep();
        definition.BecomeCleanIfTokensDeep();
        definition.ElementPart().ValidateElements(definition);
    }

    QStringList Errors(const XkNamedVariable& variable) const { return XkVariableTestErrors(*t.model, variable); }

    // Lays x out over the dimension kinds and counts given.
    void LayOut(const std::vector<std::pair<VD::DimDefType, int>>& dimensions)
    {
        QVector<XkDimension> value;
        for (const auto& [kind, count] : dimensions) {
            VD::DimensionDefinition& dimension = Def().DimensionPart().Insert(Def().DimensionPart().Count());
            dimension.SetKind(kind);
            dimension.SetLastValidCardinality(count);
            value.append(XkDimension(*XkIntegerType::Create(1, 1, count)));
        }
        Def().DimensionPart().SetValueDimensions(XkDimensions(value));
    }

    XkPredefinedTestModel t;
    XkNamedVariable* a = nullptr;
    XkNamedVariable* x = nullptr;
};

std::vector<std::tuple<int, int, int>> ElementDefinitionsBounds(const VD::ElementDefinition& element, int& size)
{
    VD::ElementBounds bounds;
    element.ValueBounds(bounds);
    size = bounds.Size();
    std::vector<std::tuple<int, int, int>> result;
    for (const VD::ElementBounds::Bound& bound : bounds.Bounds())
        result.emplace_back(bound.Count, bound.Lower, bound.Upper);
    return result;
}
} // namespace

TEST_F(XkElementDefinitionsTest, ElementDefinitionsAreLaidOutOverTheDimensionKinds)
{
    // One per element over 3, first-and-following over 4: 3 x 2.
    LayOut({ { VD::DimEachElement, 3 }, { VD::DimFirstAndFollowing, 4 } });
    EXPECT_EQ(Def().DimensionPart().CorrespondingElementDefinitionCount(), 6);
    Elements().Acquire(6);
    ASSERT_EQ(Elements().Count(), 6);

    struct Row
    {
        int index;
        std::vector<std::tuple<int, int, int>> bounds;
    };
    const Row rows[] = {
        { 0, { { 3, 0, 0 }, { 4, 0, 0 } } },
        { 3, { { 3, 1, 1 }, { 4, 1, 3 } } },
        { 4, { { 3, 2, 2 }, { 4, 0, 0 } } },
        { 5, { { 3, 2, 2 }, { 4, 1, 3 } } },
    };
    for (const Row& row : rows) {
        int size = 0;
        EXPECT_EQ(ElementDefinitionsBounds(Elements().At(row.index), size), row.bounds) << "index " << row.index;
        EXPECT_EQ(size, 12) << "index " << row.index;
    }

    // Shrinking keeps the leading ones with their indices.
    Elements().Acquire(2);
    ASSERT_EQ(Elements().Count(), 2);
    EXPECT_EQ(Elements().At(1).Index(), 1);
}

TEST_F(XkElementDefinitionsTest, PlaceholdersAndCheckedSubscripts)
{
    Elements().Acquire(6);
    struct Row
    {
        int index;
        int tabs;
        int spaces;
    };
    for (const Row& row : { Row { 0, 1, 0 }, Row { 1, 0, 1 }, Row { 5, 1, 0 } }) {
        VD::ElementDefinition& element = Elements().At(row.index);
        EXPECT_TRUE(element.IsEmptyOrPlaceholder());
        element.SetPlaceholder();
        const QList<XkToken>& tokens = element.GetTokens().List();
        ASSERT_EQ(tokens.size(), 2);
        EXPECT_EQ(tokens.at(0).Type(), XkToken::PlaceholderToken);
        EXPECT_EQ(tokens.at(0).Space().Tabs(), row.tabs) << "index " << row.index;
        EXPECT_EQ(tokens.at(0).Space().Spaces(), row.spaces) << "index " << row.index;
        EXPECT_EQ(tokens.at(1).Type(), XkToken::EndToken);
        EXPECT_TRUE(element.IsEmptyOrPlaceholder());
    }
    Elements().At(2).SetTokens(Parse(*x, QStringLiteral("1")));
    EXPECT_FALSE(Elements().At(2).IsEmptyOrPlaceholder());

    EXPECT_THROW(Elements().At(6), XkSystemException);
    EXPECT_THROW(Elements().At(-1), XkSystemException);
    EXPECT_THROW(Elements().Remove(0, 7), XkSystemException);
    Elements().Remove(3, 3);
    EXPECT_EQ(Elements().Count(), 6);
    Elements().Remove(1, 3);
    ASSERT_EQ(Elements().Count(), 4);
    EXPECT_EQ(Elements().At(3).Index(), 3);
}

TEST_F(XkElementDefinitionsTest, TheAutomaticTypeIsTheOneTheElementDefinitionsAgreeOn)
{
    XkTestUnits units;
    const XkConstPtr<XkType> integer(XkIntegerType::NativeBase());
    const XkConstPtr<XkType> kilograms = XkTestRealType(units.kilogram);
    const XkConstPtr<XkType> error = XkErrorType::Create();
    const XkConstPtr<XkType> logical(XkLogicalType::NativeBase());
    const XkConstPtr<XkType> none;
    struct Row
    {
        const char* name;
        std::vector<XkConstPtr<XkType>> results;
        XkConstPtr<XkType> expected;
    };
    const Row rows[] = {
        { "integer, real with unit", { integer, kilograms }, kilograms->WithTrimmedUnit() },
        { "integer, error", { integer, error }, integer },
        { "error", { error }, error },
        { "logical decides at once", { integer, logical, kilograms }, logical },
        { "nothing compiled", { none, none }, none },
    };
    for (const Row& row : rows) {
        Elements().Acquire(0);
        Elements().Acquire(int(row.results.size()));
        for (size_t i = 0; i < row.results.size(); ++i)
            Elements().At(int(i)).SetValueType(row.results[i]);
        const XkConstPtr<XkType> found = Elements().AutoType();
        ASSERT_EQ(bool(found), bool(row.expected)) << row.name;
        if (found) {
            EXPECT_TRUE(*found == *row.expected) << row.name;
        }
    }

    // A dirty or type-neutral element definition has no say.
    Elements().Acquire(0);
    Elements().Acquire(2);
    Elements().At(0).SetValueType(kilograms);
    Elements().At(1).SetValueType(integer);
    Elements().At(0).SetTypeNeutral(true);
    EXPECT_TRUE(*Elements().AutoType() == *integer);
    Elements().At(0).SetTypeNeutral(false);
    Elements().At(0).AddDirtyMark();
    EXPECT_TRUE(*Elements().AutoType() == *integer);
    Elements().At(0).RemoveDirtyMark();
}

TEST_F(XkElementDefinitionsTest, OneTokenSequenceIsCutAtItsSeparators)
{
    Distribute(*x, QStringLiteral("{1, 2, 3}"));
    ASSERT_EQ(Elements().Count(), 3);
    EXPECT_THROW(Elements().SetTokens(Parse(*x, QStringLiteral("4, 5, 6, 7"))), XkCompilerException);
    try {
        Elements().SetTokens(Parse(*x, QStringLiteral("4, 5, 6, 7")));
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too many elements."));
    }
    try {
        Elements().SetTokens(Parse(*x, QStringLiteral("4, 5")));
        ADD_FAILURE() << "two runs over three element definitions";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too few elements."));
    }
    Elements().SetTokens(Parse(*x, QStringLiteral("7, 8, 9")));
    EXPECT_EQ(Elements().At(2).GetTokens()->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed(),
        QStringLiteral("9"));
}

TEST_F(XkElementDefinitionsTest, WithoutAUsableElementTheTypeIsLost)
{
    Distribute(*x, QStringLiteral("{1, 2}"));
    Def().TypePart().SetValueType(XkConstPtr<XkType>(XkIntegerType::NativeBase()));
    // Nothing compiled yet: no element definition has a result type.
    Elements().ValidateElements(Def());
    EXPECT_EQ(Errors(*x), QStringList { "No valid array elements" });
    EXPECT_FALSE(Def().TypePart().ValueType());
}

TEST_F(XkElementDefinitionsTest, TypedEquationsCompileThroughTheDefinition)
{
    Compile(*x, QStringLiteral("{1, 2.5}"));
    EXPECT_TRUE(Errors(*x).isEmpty()) << qPrintable(Errors(*x).join(' '));
    ASSERT_TRUE(Def().TypePart().ValueType());
    EXPECT_EQ(Def().TypePart().ValueType()->Family(), RealFamily) << "the integer is widened to the real";
    ASSERT_FALSE(Def().Value().IsNull());
    ASSERT_EQ(Def().Value()->CompactElementCount(), 2);
    EXPECT_EQ(double(Def().Value()->ValueElement(0)->Real()), 1.0);
    EXPECT_EQ(double(Def().Value()->ValueElement(1)->Real()), 2.5);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Elements().At(i).CompiledType()) << "element " << i << " is validated";
    }

    Compile(*a, QStringLiteral("2"));
    EXPECT_TRUE(Errors(*a).isEmpty()) << qPrintable(Errors(*a).join(' '));
    Compile(*x, QStringLiteral("a + 1"));
    EXPECT_TRUE(Errors(*x).isEmpty()) << qPrintable(Errors(*x).join(' '));
    ASSERT_EQ(Elements().Count(), 1);
    EXPECT_TRUE(Elements().At(0).ValueType()) << "the expression compiled";
}

// Without a type cast the type follows the element definitions: once every
// one has gone dirty the type part waits for them, and when they go clean
// it takes the type they give now, so that readers compile against it.
TEST_F(XkElementDefinitionsTest, TheAutomaticTypeFollowsTheElementDefinitions)
{
    Compile(*x, QStringLiteral("{1, 2}"));
    ASSERT_TRUE(Def().TypePart().ValueType());
    EXPECT_EQ(Def().TypePart().ValueType()->Family(), IntegerFamily);
    Compile(*a, QStringLiteral("x + 1"));
    ASSERT_TRUE(Errors(*a).isEmpty()) << qPrintable(Errors(*a).join(' '));
    VD::ElementDefinition& reader = a->VariableDefinition().ElementPart().At(0);
    ASSERT_TRUE(reader.ValueType());
    EXPECT_EQ(reader.ValueType()->Family(), IntegerFamily);

    // One dirty element definition leaves the type alone.
    Elements().At(1).BecomeDirty();
    EXPECT_TRUE(Elements().IsDirty());
    EXPECT_FALSE(Def().TypePart().IsDirty());
    EXPECT_FALSE(Elements().TestFlag(VD::c_ImplicitTypeDirty));
    // All of them: the type part and the whole definition wait.
    Elements().At(0).BecomeDirty();
    EXPECT_TRUE(Elements().TestFlag(VD::c_ImplicitTypeDirty));
    EXPECT_TRUE(Def().TypePart().IsDirty());
    EXPECT_TRUE(Def().IsDirty());
    EXPECT_TRUE(reader.IsDirty()) << "the reader waits for x";

    Elements().At(0).SetTokens(Parse(*x, QStringLiteral("2.5")));
    Elements().At(0).BecomeClean(XkDefinition::TokensChanged);
    Elements().At(1).BecomeClean(XkDefinition::TokensChanged);
    EXPECT_FALSE(Elements().TestFlag(VD::c_ImplicitTypeDirty));
    EXPECT_FALSE(Elements().IsDirty());
    EXPECT_FALSE(Def().TypePart().IsDirty());
    EXPECT_FALSE(Def().IsDirty());
    ASSERT_TRUE(Def().TypePart().ValueType());
    EXPECT_EQ(Def().TypePart().ValueType()->Family(), RealFamily);
    ASSERT_FALSE(Def().Value().IsNull());
    EXPECT_EQ(double(Def().Value()->ValueElement(0)->Real()), 2.5);
    EXPECT_EQ(double(Def().Value()->ValueElement(1)->Real()), 2.0);
    EXPECT_FALSE(reader.IsDirty());
    ASSERT_TRUE(reader.ValueType());
    EXPECT_EQ(reader.ValueType()->Family(), RealFamily) << "the reader compiled against the new type";
}

// A definition that reads x and notes what it is told.
class ElementDefinitionsTestProbe : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;
    void ImplicitSinksBecomeDirty() override { ++Dirtied; }
    void Refresh() override { Reasons |= Flags() & RefreshReasons; }
    int Dirtied = 0;
    quint32 Reasons = 0;
};

// The element definitions stop yielding a type while the element part
// validates: the variable definition goes dirty and clean again, so that
// its readers learn of it.
TEST_F(XkElementDefinitionsTest, ALostTypeIsToldToTheReaders)
{
    Compile(*x, QStringLiteral("{1, 2}"));
    ASSERT_TRUE(Def().TypePart().ValueType());
    ElementDefinitionsTestProbe reader(*a);
    reader.AddSource(Def());
    for (int i = 0; i < 2; ++i) {
        Elements().At(i).SetValueType(XkConstPtr<XkType>());
        Elements().At(i).SetCompiledType(XkConstPtr<XkType>());
    }
    Elements().BecomeDirty();
    EXPECT_EQ(reader.Dirtied, 0);
    Elements().BecomeClean(XkDefinition::DefinitionChanged);
    EXPECT_EQ(Errors(*x), QStringList { "No valid array elements" });
    EXPECT_FALSE(Def().TypePart().ValueType());
    EXPECT_FALSE(Elements().TestFlag(VD::c_LostType));
    EXPECT_FALSE(Def().IsDirty());
    EXPECT_EQ(reader.Dirtied, 1);
    EXPECT_FALSE(reader.IsDirty());
    EXPECT_TRUE(reader.Reasons & XkDefinition::SourceDefinitionChanged);

    // Without a type to lose nothing is told.
    reader.Dirtied = 0;
    Elements().BecomeDirty();
    Elements().BecomeClean(XkDefinition::DefinitionChanged);
    EXPECT_EQ(reader.Dirtied, 0);
    reader.RemoveAllSources();
}

// A circle through the automatic type: the type part and the element
// definitions lose their dirty state, and the variable its type and value.
TEST_F(XkElementDefinitionsTest, BreakingACircleThroughTheAutomaticType)
{
    Compile(*x, QStringLiteral("{1, 2}"));
    ASSERT_FALSE(Def().Value().IsNull());
    for (int i = 0; i < Elements().Count(); ++i)
        Elements().At(i).BecomeDirty();
    ASSERT_TRUE(Def().TypePart().IsDirty());
    ASSERT_TRUE(Def().IsDirty());

    Def().BreakIfCircle();
    EXPECT_FALSE(Elements().TestFlag(VD::c_ImplicitTypeDirty));
    EXPECT_FALSE(Def().TypePart().IsDirty());
    EXPECT_FALSE(Def().TypePart().ValueType());
    EXPECT_FALSE(Elements().IsDirty());
    for (int i = 0; i < Elements().Count(); ++i) {
        EXPECT_FALSE(Elements().At(i).IsDirty()) << i;
        EXPECT_TRUE(Elements().At(i).TestFlag(XkDefinition::Invalid)) << i << " is on the circle";
    }
    EXPECT_FALSE(Def().IsDirty());
    EXPECT_TRUE(Def().Value().IsNull()) << "a value without type is dropped";

    // The next change compiles the equation again from scratch.
    Compile(*x, QStringLiteral("{1, 2}"));
    EXPECT_TRUE(Errors(*x).isEmpty()) << qPrintable(Errors(*x).join(' '));
    ASSERT_TRUE(Def().TypePart().ValueType());
    EXPECT_FALSE(Def().Value().IsNull());
}
