// A variable's equation split into its parts: element lists and their
// implicit dimensions, the expression form with its type cast, stocks and
// flows, data lists, sparse key groups, the dimension count limits, and what
// is left after a failure.
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimension.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// A function that makes a special stock, like the delays.
class VariableEquationSpecialStock : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool IsSpecialStockFunction() const override { return true; }
};

// Counts the times the variable stopped or started being a stock.
class VariableEquationStockSink : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnIsStockChanged() override { ++Changes; }
    int Changes = 0;
};

// A model with the real reserved words and operators, a type T over 1..3,
// the variables a and b, and the variable x whose equation is distributed.
// The symbol table deletes the objects with the model.
class XkVariableEquationTest : public ::testing::Test
{
protected:
    XkVariableEquationTest()
    {
        t.Complete();
        XkNamedObject* root = t.Submodel(XkNamedSubmodel::ModelId);
        type = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("T"), 3);
        for (const char* name : { "a", "b", "x" }) {
            auto* variable = new XkNamedVariable(*t.model, root);
            variable->SetName(t.English(), QString::fromLatin1(name));
            x = variable;
        }
    }
    ~XkVariableEquationTest() override
    {
        // The equation's tokens name a, b and T: they go first.
        Distribute(QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
    }

    VD& Def() { return x->VariableDefinition(); }

    // Reads the text as the definition does and installs it.
    void Distribute(const QString& text) { XkVariableTestDistribute(*x, text, t.English()); }

    QStringList Errors() const { return XkVariableTestErrors(*t.model, *x); }

    QString Text(const XkDefinition& definition)
    {
        const XkTokens& tokens = definition.GetTokens();
        return tokens.IsEmpty() ? QString() : tokens->AsText(t.English(), XkNameFormat::InputDefinitionFormat());
    }
    QString Element(int i) { return Text(*Def().ElementPart().Definitions()[size_t(i)]); }

    // The counts of the value dimensions.
    std::vector<int> ValueDimensionCounts()
    {
        std::vector<int> counts;
        const XkDimensions& dims = Def().DimensionPart().ValueDimensions();
        for (int i = 0; i < dims.Count(); ++i)
            counts.push_back(dims->At(i).KeyCount());
        return counts;
    }

    // After a failure the equation stays whole and no part keeps anything.
    void ExpectUndistributed(const QString& text)
    {
        EXPECT_TRUE(Def().HasTokens()) << qPrintable(text);
        EXPECT_TRUE(Def().TestFlag(XkDefinition::TokensChanged)) << qPrintable(text);
        EXPECT_EQ(Def().DimensionPart().Count(), 0) << qPrintable(text);
        EXPECT_EQ(Def().ElementPart().Count(), 0) << qPrintable(text);
        EXPECT_EQ(Def().ElementPart().Keys(), nullptr) << qPrintable(text);
        EXPECT_FALSE(Def().TypePart().HasTokens()) << qPrintable(text);
        EXPECT_EQ(Def().Flows(), nullptr) << qPrintable(text);
    }

    XkPredefinedTestModel t;
    XkNamedType* type = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkVariableEquationTest, ElementListsGiveElementsAndImplicitDimensions)
{
    struct Row
    {
        const char* text;
        int elements;
        bool elementWise;
        std::vector<int> dimensions;
    };
    const Row rows[] = {
        { "{1, 2, 3}", 3, true, { 3 } },
        { "{1, 2 || 3, 4}", 4, true, { 2, 2 } },
        { "{1, 2, 3 || 4, 5, 6}", 6, true, { 2, 3 } },
        { "{7}", 1, true, { 1 } },
        { "{(1, 2), {3, 4}, [5]}", 3, true, { 3 } },
        { "{1, 2} + a", 1, false, {} },
        { "a + 1", 1, false, {} },
    };
    for (const Row& row : rows) {
        Distribute(QString::fromUtf8(row.text));
        EXPECT_TRUE(Errors().isEmpty()) << row.text << ": " << qPrintable(Errors().join(' '));
        EXPECT_FALSE(Def().HasTokens()) << row.text << ": a distributed equation lives in its parts";
        EXPECT_TRUE(Def().TestFlag(VD::c_RefreshParts)) << row.text;
        EXPECT_EQ(Def().ElementPart().Count(), row.elements) << row.text;
        EXPECT_EQ(Def().ElementPart().TestFlag(VD::c_ElementWise), row.elementWise) << row.text;
        EXPECT_EQ(ValueDimensionCounts(), row.dimensions) << row.text;
    }
    Distribute(QStringLiteral("{1, 2} + a"));
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("{1, 2} + a"));

    // A token list handed over without its end token still ends.
    {
        XkParser parser(QStringLiteral("{1, 2}"), t.English(), x);
        XkTokens tokens(Def());
        Def().DerivedParse(parser, tokens);
        tokens->RemoveTail(tokens.Count() - 1);
        Def().SetTokens(tokens);
        EXPECT_EQ(Def().ElementPart().Count(), 2);
    }

    // With a dimension part the list may be empty.
    Distribute(QStringLiteral("{T | }"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_EQ(Def().ElementPart().Count(), 0);
    EXPECT_TRUE(Def().ElementPart().TestFlag(VD::c_ElementWise));

    // "…" stands for the element definitions there are.
    Distribute(QStringLiteral("{1, 2, 3}"));
    Distribute(QStringLiteral("{T | …}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().ElementPart().Count(), 3);
    EXPECT_EQ(Element(2).simplified(), QStringLiteral("3"));

    // Each element keeps the white space typed around it.
    Distribute(QStringLiteral("{ 1,  2 ||\n3, 4 }"));
    const VD::ElementDefinitions::DefinitionVector& elements = Def().ElementPart().Definitions();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0]->LeadingSpace().Spaces(), 1);
    EXPECT_EQ(elements[1]->LeadingSpace().Spaces(), 2);
    EXPECT_EQ(elements[2]->LeadingSpace().LineBreaks(), 1);
    EXPECT_EQ(elements[2]->SeparatorSpace().Spaces(), 1);
    EXPECT_EQ(Def().RecordedSpaces().ClosingBrace.Spaces(), 1);
    EXPECT_EQ(Element(3).trimmed(), QStringLiteral("4"));
}

TEST_F(XkVariableEquationTest, AScenarioCopyKeepsItsWholeEquationAsOneElement)
{
    x->SetFlag(XkNamedObject::c_ScenarioObject, true);
    // A list that is not plain data (it names a variable).
    Distribute(QStringLiteral("{1, a} as T"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().ElementPart().Count(), 1);
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("{1, a} as T"));
    EXPECT_FALSE(Def().ElementPart().TestFlag(VD::c_ElementWise));
    EXPECT_FALSE(Def().TypePart().HasTokens());
    EXPECT_FALSE(Def().HasTokens());
    x->SetFlag(XkNamedObject::c_ScenarioObject, false);
}

TEST_F(XkVariableEquationTest, NamesInsideBracesAreBoundWhenDistributed)
{
    Distribute(QStringLiteral("{a, b * 2}"));
    ASSERT_EQ(Def().ElementPart().Count(), 2);
    const XkTokens& tokens = Def().ElementPart().Definitions()[0]->GetTokens();
    ASSERT_FALSE(tokens.IsEmpty());
    EXPECT_EQ(tokens.At(0).Type(), XkToken::NameToken);
    EXPECT_EQ(tokens.At(0).ObjectPtr()->Name(), QStringLiteral("a"));

    // An index name of the dimension part names the dimension's index.
    Distribute(QStringLiteral("{i = T | i * 2}"));
    ASSERT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().DimensionPart().Count(), 1);
    const XkNamedObject* index = Def().DimensionPart().Definitions()[0]->IndexVariable();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(Def().ElementPart().Definitions()[0]->GetTokens().At(0).ObjectPtr(), index);
    Distribute(QStringLiteral("{i = T | (i + 1)}"));
    ASSERT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_EQ(Def().ElementPart().Definitions()[0]->GetTokens().At(1).ObjectPtr(),
        Def().DimensionPart().Definitions()[0]->IndexVariable())
        << "inside brackets too";
}

TEST_F(XkVariableEquationTest, TheLexerReadsDataListsAndGridsWithTheirHints)
{
    // A data variable reads "+?" after the bar as a number.
    Distribute(QStringLiteral("data {T | 1}"));
    Distribute(QStringLiteral("data {T | 1, +?}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().ElementPart().Count(), 1);
    const XkTokens& data = Def().ElementPart().Definitions()[0]->GetTokens();
    ASSERT_EQ(data.Count(), 4);
    EXPECT_EQ(data.At(2).Type(), XkToken::IntegerToken);

    // "grid" lets cell references in.
    Distribute(QStringLiteral("grid {A1, 2}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().ElementPart().Count(), 2);
    EXPECT_EQ(Def().ElementPart().Definitions()[0]->GetTokens().At(0).Type(), XkToken::CellReferenceToken);
}

TEST_F(XkVariableEquationTest, TheLastTypeCastOutsideBracketsIsTheTypePart)
{
    struct Row
    {
        const char* text;
        const char* element;
        const char* typePart;
    };
    const Row rows[] = {
        { "a as T as T", "a as T", "T" },
        { "(a as T)", "(a as T)", "" },
        { "{1, 2} as T", "", "T" },
        { "uses a as T", "uses a as T", "" },
    };
    for (const Row& row : rows) {
        Distribute(QString::fromUtf8(row.text));
        EXPECT_TRUE(Errors().isEmpty()) << row.text << ": " << qPrintable(Errors().join(' '));
        if (*row.element) {
            EXPECT_EQ(Element(0).simplified(), QString::fromUtf8(row.element)) << row.text;
        }
        EXPECT_EQ(Text(Def().TypePart()).simplified(), QString::fromUtf8(row.typePart)) << row.text;
    }
    EXPECT_TRUE(Def().TestFlag(VD::c_Qualitative));
    Distribute(QStringLiteral("a"));
    EXPECT_FALSE(Def().TestFlag(VD::c_Qualitative));
    EXPECT_FALSE(Def().TypePart().HasTokens()) << "a type cast that went is emptied";
}

TEST_F(XkVariableEquationTest, AStockHasItsInitialValueAndItsFlows)
{
    Distribute(QStringLiteral("stock 100 inflow a additive linear outflow b as T"));
    ASSERT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_NE(Def().Flows(), nullptr);
    ASSERT_EQ(Def().Flows()->Count(), 2);
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("100"));
    const VD::FlowDefinition& in = Def().Flows()->At(0);
    const VD::FlowDefinition& out = Def().Flows()->At(1);
    EXPECT_EQ(Text(in).simplified(), QStringLiteral("a"));
    EXPECT_TRUE(in.Inflow());
    EXPECT_FALSE(in.Additive() || in.Linear());
    EXPECT_EQ(Text(out).simplified(), QStringLiteral("b"));
    EXPECT_FALSE(out.Inflow());
    EXPECT_TRUE(out.Additive() && out.Linear());
    EXPECT_EQ(Text(Def().TypePart()).simplified(), QStringLiteral("T"));

    // Without flows the stock keeps an empty flow part; without "stock" it
    // has none.
    Distribute(QStringLiteral("stock 100"));
    ASSERT_NE(Def().Flows(), nullptr);
    EXPECT_EQ(Def().Flows()->Count(), 0);
    Distribute(QStringLiteral("100"));
    EXPECT_EQ(Def().Flows(), nullptr);
    EXPECT_TRUE(Def().TestFlag(XkDefinition::PropertyCheckPending)) << "the variable stopped being a stock";
}

TEST_F(XkVariableEquationTest, ASpecialStockHasNoFlowPart)
{
    VariableEquationSpecialStock delay(*t.model, XkNamedObject::FunctionObject, t.Submodel(XkNamedSubmodel::ModelId));
    delay.SetName(t.English(), QStringLiteral("delaying"));
    VariableEquationStockSink sink(*x);
    Distribute(QStringLiteral("stock delaying(a, 2)"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_TRUE(Def().TestFlag(VD::c_SpecialStock));
    EXPECT_EQ(Def().Flows(), nullptr);
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("delaying(a, 2)"));
    EXPECT_EQ(sink.Changes, 1);

    Distribute(QStringLiteral("delaying(a, 2)"));
    EXPECT_FALSE(Def().TestFlag(VD::c_SpecialStock));
    EXPECT_EQ(sink.Changes, 2) << "the listeners learn that it is no stock any more";
    // The equation no longer names the function when it goes.
    Distribute(QStringLiteral("0"));
}

TEST_F(XkVariableEquationTest, DataListsAreOneElementAndNothingMayFollowThemButATypeCast)
{
    Distribute(QStringLiteral("data {1, 2, 3}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_TRUE(x->TestFlag(XkNamedObject::c_DataVariable));
    ASSERT_EQ(Def().ElementPart().Count(), 1);
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("1, 2, 3"));
    EXPECT_TRUE(Def().ElementPart().TestFlag(VD::c_ElementWise));

    Distribute(QStringLiteral("data {1, 2} as T"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_EQ(Text(Def().TypePart()).simplified(), QStringLiteral("T"));

    // Tokens past the list belong to no part: they are reported, not lost.
    const QString trailing = QStringLiteral("data {1, 2} 5");
    Distribute(trailing);
    EXPECT_EQ(Errors(), QStringList { "Unexpected 5." });
    ExpectUndistributed(trailing);

    // Without "data" the stored data become element definitions.
    Distribute(QStringLiteral("data {T | 1, 2, 3}"));
    auto* stored = new XkArrayValue<XkInteger>(*XkIntegerType::NativeBase(),
        XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 3)) }));
    stored->AssignZero();
    Def().SetValueObject(XkValue(stored));
    Distribute(QStringLiteral("{T | …}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_FALSE(x->TestFlag(XkNamedObject::c_DataVariable));
    ASSERT_EQ(Def().ElementPart().Count(), 3);
    EXPECT_EQ(Element(2).simplified(), QStringLiteral("0"));

    // "data" without braces leaves an ordinary variable.
    Distribute(QStringLiteral("data 5"));
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_FALSE(x->TestFlag(XkNamedObject::c_DataVariable));
}

TEST_F(XkVariableEquationTest, StructuralErrorsLeaveTheEquationWholeAndThePartsEmpty)
{
    struct Row
    {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        { "stock data {1}", "Stock cannot be data variable." },
        { "linear stock 1", "Stock cannot be explicitly linear." },
        { "stock 0 as T inflow a as T", "Type cast already defined." },
        { "stock 0 additive a", "additive, linear, inflow, or outflow expected" },
        { "stock 0 additive as T", "inflow or outflow expected" },
        { "{1, 2 || 3}", "Too few columns." },
        { "{1 || 2, 3}", "Too many columns. End of row expected." },
        { "{}", "Compact array cannot be empty." },
        { "{| 1}", "Unexpected |." },
        { "{1, 2", "Unmatched parenthesis." },
        { "{1 => 2}", "Unexpected =>." },
        { "{1, 2} inflow a", "Unexpected inflow." },
        { "(1))", "Unexpected )." },
    };
    for (const Row& row : rows) {
        // A good equation first, so that there are parts to empty.
        Distribute(QStringLiteral("stock {1, 2} as T inflow a"));
        ASSERT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
        const QString text = QString::fromUtf8(row.text);
        Distribute(text);
        EXPECT_EQ(Errors(), QStringList { QString::fromUtf8(row.message) }) << row.text;
        ExpectUndistributed(text);
    }
}

TEST_F(XkVariableEquationTest, AFailureIsRecordedAtItsToken)
{
    Distribute(QStringLiteral("{1 || 2, 3}"));
    const XkNamedObjectErrorInfo* records = t.model->ErrorInfo().Find(x);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(std::distance(records->begin(), records->end()), 1);
    const XkDefinitionErrorInfo& record = records->begin()->second;
    EXPECT_EQ(record.Definition(), &Def());
    // The "," of the second row, the fifth token.
    EXPECT_EQ(record.SourceLocation().From().Rep(), Def().GetTokens().At(4).Rep());
}

TEST_F(XkVariableEquationTest, SparseListsHandEachKeyToTheKeyPart)
{
    Distribute(QStringLiteral("{i <= T | 1 => 10 | 2 => 20, 30}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    ASSERT_EQ(Def().DimensionPart().Count(), 1);
    EXPECT_EQ(Def().DimensionPart().Definitions()[0]->Kind(), VD::DimSparse);
    const VD::KeyDefinitions* keys = Def().ElementPart().Keys();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Count(), 2);
    EXPECT_EQ(Text(*keys->Definitions()[1]).simplified(), QStringLiteral("2"));
    EXPECT_EQ(keys->Definitions()[1]->FirstElement(), 1);
    ASSERT_EQ(Def().ElementPart().Count(), 3);
    EXPECT_EQ(Element(0).simplified(), QStringLiteral("10"));
    EXPECT_EQ(Element(2).simplified(), QStringLiteral("30")) << "only the first element of a group has the key";

    Distribute(QStringLiteral("{i <= T | 1 => 10 | 2}"));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_EQ(Def().ElementPart().Count(), 1) << "a lone token without key is left out";

    struct Row
    {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        { "{i <= T | => 10}", "Sparse array key expected." },
        { "{i <= T | 1 => 10 | 2 3}", "Missing sparse keys before elements." },
        { "{i <= T | 1 | 2 => 3}", "Expected =>." },
        { "data {i <= T | 1, 2}", "data array requires dimension operator =" },
        { "{i <= T | 1 => 2 || 3}", "Unexpected ||." },
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        Distribute(text);
        EXPECT_EQ(Errors(), QStringList { QString::fromUtf8(row.message) }) << row.text;
        ExpectUndistributed(text);
    }
}

TEST_F(XkVariableEquationTest, NineteenDimensionsPassAndMoreAreRefused)
{
    const auto equation = [](int dimensions, const QString& entry) {
        QStringList entries;
        for (int i = 0; i < dimensions; ++i)
            entries.append(entry);
        return QStringLiteral("{%1 | …}").arg(entries.join(QStringLiteral(", ")));
    };
    Distribute(equation(19, QStringLiteral("T")));
    EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
    EXPECT_EQ(Def().DimensionPart().Count(), 19);

    // Fewer entries drop the surplus ones from the end, and the code.
    Def().Chunks().SetSubChunkCount(2);
    Distribute(equation(3, QStringLiteral("T")));
    EXPECT_EQ(Def().DimensionPart().Count(), 3);
    EXPECT_EQ(Def().Chunks().SubChunkCount(), 0);

    Distribute(equation(20, QStringLiteral("T")));
    EXPECT_EQ(Errors(), QStringList { "Too many dimensions." });
    EXPECT_EQ(Def().DimensionPart().Count(), 0);

    // An entry that its dimension would refuse shows whether any was handed
    // over: with 21 none is.
    Distribute(equation(20, QStringLiteral("in T")));
    EXPECT_EQ(Errors(), QStringList { "Unexpected in." });
    Distribute(equation(21, QStringLiteral("in T")));
    EXPECT_EQ(Errors(), QStringList { "Too many dimensions." });

    // From 22 on the scan gives up at the 21st "," and the bar is stray.
    Distribute(equation(22, QStringLiteral("T")));
    EXPECT_EQ(Errors(), QStringList { "Unexpected |." });

    // An empty entry names its separator.
    Distribute(QStringLiteral("{T, , T | 1}"));
    EXPECT_EQ(Errors(), QStringList { "Unexpected ,." });
}

TEST_F(XkVariableEquationTest, ClosingTheElementPartSetsImplicitDimensions)
{
    Distribute(QStringLiteral("{1, 2, 3, 4, 5, 6}"));
    VD::ElementDefinitions& elements = Def().ElementPart();
    struct Row
    {
        int count;
        int columns;
        bool elementWise;
        std::vector<int> dimensions;
    };
    const Row rows[] = {
        { 6, 3, true, { 2, 3 } },
        { 3, 3, true, { 3 } },
        { 1, 1, true, { 1 } },
        { 1, 1, false, {} },
    };
    for (const Row& row : rows) {
        elements.EndSetTokens(Def(), row.count, row.columns, row.elementWise);
        EXPECT_EQ(elements.Count(), row.count);
        EXPECT_EQ(elements.TestFlag(VD::c_ElementWise), row.elementWise);
        EXPECT_EQ(ValueDimensionCounts(), row.dimensions) << row.count << " in " << row.columns;
    }
    EXPECT_FALSE(Def().HasValueDimensions()) << "a single element without braces has no dimensions";

    // At most 20,000,001 elements: the next is refused before it is made.
    XkTokens one(Def());
    one.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    EXPECT_THROW(elements.SetTokens(int(VD::c_MaxElementCount) + 1, one), XkCompilerException);
    EXPECT_EQ(elements.Count(), 1);
}
