// Compiling a variable's element definitions: simple expressions (the
// built-ins, loops with shared or per-element code, explicit history, the
// decision step) and data arrays.
#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimension.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ElementCompileTestDefinition = XkVariableDefinition::ElementDefinition;

class XkElementDefinitionCompileTest : public ::testing::Test
{
protected:
    XkElementDefinitionCompileTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "minimise", 23 }, { "maximise", 24 }, { "||", 27 }, { "data", 81 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
    }
    ~XkElementDefinitionCompileTest() override
    {
        t.m.table.PredefinedType(8) = nullptr;
        t.m.table.PredefinedVariable(14) = nullptr;
        // Element definitions name the other variables: their tokens go
        // before any variable does.
        for (const auto& variable : t.variables)
            for (const auto& element : variable->VariableDefinition().ElementPart().Definitions())
                element->ClearTokensAndSources();
    }

    XkModel& Model() { return t.m.model; }

    // A variable of the test model, with a predefined id and flags.
    XkNamedVariable& Make(const QString& name, int predefinedId = -1, quint32 flags = 0)
    {
        t.variables.push_back(std::make_unique<XkNamedVariable>(Model(), t.m.root, flags, predefinedId));
        XkNamedVariable& variable = *t.variables.back();
        variable.SetName(t.m.english, name);
        return variable;
    }
    // The single element definition of the variable, holding the text.
    ElementCompileTestDefinition& Element(XkNamedVariable& variable, const QString& text)
    {
        auto& part = variable.VariableDefinition().ElementPart();
        ElementCompileTestDefinition& element = part.Count() > 0 ? *part.Definitions().front() : part.Insert(0);
        // The test model's own definition resolves the names.
        t.Tokens(text);
        const QList<XkToken> tokens = t.Definition().GetTokens().List();
        element.SetTokens(XkTokens(element, tokens.cbegin(), tokens.cend(), false));
        // The test model's definition reads nothing any more.
        t.Tokens(QStringLiteral("0"));
        return element;
    }
    // A named type as the model's horizon (predefined type 8).
    void Horizon(const XkConstPtr<XkType>& type)
    {
        XkNamedType& named = t.Type(QStringLiteral("horizon"), type);
        t.m.table.PredefinedType(8) = &named;
    }
    std::string FirstError(const XkDefinition& definition)
    {
        QList<XkErrorAndLocation> errors;
        definition.GetErrors(t.m.english, errors, false);
        return errors.isEmpty() ? std::string() : errors.front().Message.toStdString();
    }
    static std::string Raised(const std::function<void()>& compile)
    {
        try {
            compile();
        } catch (const XkCompilerException& error) {
            return error.Message().toStdString();
        }
        return std::string();
    }

    XkExpressionTestModel t;
};

XkValue ElementCompileTestArray(const XkType& type, int n)
{
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, n)) });
    return type.CreateValue(dimensions);
}

// ---------------------------------------------------------------------------
// Simple definitions
// ---------------------------------------------------------------------------

TEST_F(XkElementDefinitionCompileTest, BuiltInsAreRecognisedByTheirOwnName)
{
    Horizon(XkRealType::Create(
        XkUnit::DefaultUnit(), 0.0, XkUnit::DefaultUnit().DeriveNormalUnit(1.0), XkInteger(10), Fixpoints));
    XkNamedVariable& truth = Make(QStringLiteral("true"), 10);
    XkNamedVariable& pi = Make(QStringLiteral("pi"), 11);
    XkNamedVariable& time = Make(QStringLiteral("time"), 15);

    Element(truth, QStringLiteral("true")).CompileSimple(truth.VariableDefinition(), {});
    ASSERT_FALSE(truth.FirstValue().IsNull());
    EXPECT_EQ(truth.FirstValue()->Logical(), XkLogical::True);

    Element(pi, QStringLiteral("pi")).CompileSimple(pi.VariableDefinition(), {});
    EXPECT_DOUBLE_EQ(double(pi.FirstValue()->Real()), M_PI);
    EXPECT_EQ(pi.VariableDefinition().Chunks().Main().Flags & 0x1FFF, 0u);

    // A continuous horizon makes time change within a step as well.
    ElementCompileTestDefinition& element = Element(time, QStringLiteral("time(horizon)"));
    element.CompileSimple(time.VariableDefinition(), {});
    EXPECT_EQ(time.VariableDefinition().Chunks().Main().Flags & 0x600, 0x600u);
    EXPECT_EQ(element.ValueType()->Family(), RealFamily);
    EXPECT_FALSE(time.FirstValue().IsNull());
}

TEST_F(XkElementDefinitionCompileTest, TimeWithoutAWelldefinedHorizonClearsTheValueAndRaises)
{
    Horizon(XkConstPtr<XkType>());
    XkNamedVariable& time = Make(QStringLiteral("time"), 15);
    time.SetValue(XkRealType::NativeBase()->CreateValue(XkReal(1.0)));
    ElementCompileTestDefinition& element = Element(time, QStringLiteral("time(horizon)"));
    EXPECT_EQ(
        Raised([&] { element.CompileSimple(time.VariableDefinition(), {}); }), "Name horizon is not welldefined.");
    EXPECT_TRUE(time.FirstValue().IsNull());
}

TEST_F(XkElementDefinitionCompileTest, AConstantExpressionIsStoredAsTheValueWithoutCode)
{
    t.Real(QStringLiteral("x"), 3.0);
    XkNamedVariable& a = Make(QStringLiteral("a"));
    ElementCompileTestDefinition& element = Element(a, QStringLiteral("2 * 3.5"));
    element.CompileSimple(a.VariableDefinition(), {});
    ASSERT_FALSE(a.FirstValue().IsNull());
    EXPECT_DOUBLE_EQ(double(a.FirstValue()->Real()), 7.0);
    EXPECT_TRUE(a.VariableDefinition().Chunks().Main().IsConstant());
    EXPECT_TRUE(a.VariableDefinition().TestFlag(XkDefinition::ValueChanged));
    EXPECT_EQ(element.CompiledType()->Family(), RealFamily);

    // An explicit cast converts the result; a cast that did not compile is
    // an error of the element definition.
    t.Tokens(QStringLiteral("1"));
    a.VariableDefinition().TypePart().SetTokens(t.Definition().GetTokens());
    t.Tokens(QStringLiteral("0"));
    EXPECT_EQ(Raised([&] { element.CompileSimple(a.VariableDefinition(), {}); }), "Invalid explicit type cast.");
    element.CompileSimple(a.VariableDefinition(), XkConstPtr<XkType>(XkIntegerType::NativeBase()));
    EXPECT_EQ(element.CompiledType()->Family(), IntegerFamily);
    EXPECT_EQ(int(a.FirstValue()->Integer()), 7);
    a.VariableDefinition().TypePart().SetTokens(XkTokens());

    // A trailing token is no part of the expression.
    EXPECT_EQ(Raised([&] { Element(a, QStringLiteral("1 )")).CompileSimple(a.VariableDefinition(), {}); }),
        "End of definition expected.");
}

TEST_F(XkElementDefinitionCompileTest, InvalidTokensClearChunksAndValueSilently)
{
    XkNamedVariable& a = Make(QStringLiteral("a"));
    ElementCompileTestDefinition& element = Element(a, QStringLiteral("1.5"));
    element.CompileSimple(a.VariableDefinition(), {});
    ASSERT_FALSE(a.FirstValue().IsNull());
    a.VariableDefinition().Chunks().Main().Code();
    element.SetFlag(XkDefinition::Invalid, true);
    EXPECT_EQ(Raised([&] { element.CompileSimple(a.VariableDefinition(), {}); }), "");
    EXPECT_TRUE(a.FirstValue().IsNull());
    EXPECT_TRUE(a.VariableDefinition().Chunks().Empty());
    // The tokens turned invalid since the last change: the shape changed.
    EXPECT_TRUE(element.TestFlag(XkDefinition::DefinitionChanged));
}

// An expression over an array that no whole-array operation computes ("mod"
// has none) loops over the array's dimension: with shared
// code every element's sub-chunk takes the main chunk's code, without it
// each element compiles code of its own that stores its element.
TEST_F(XkElementDefinitionCompileTest, ALoopSharesItsCodeOrCompilesEveryElement)
{
    const XkValue vector = XkCompilerTestRealArray(3);
    for (int i = 0; i < 3; ++i)
        XkCompilerTestReals(vector)[i] = 10.0 * (i + 1);
    t.Variable(QStringLiteral("v"), vector);

    for (const bool share : { true, false }) {
        SCOPED_TRACE(share);
        Model().SetShareCode(share);
        XkNamedVariable& a = Make(share ? QStringLiteral("shared") : QStringLiteral("own"));
        ElementCompileTestDefinition& element = Element(a, QStringLiteral("v mod 7"));
        element.CompileSimple(a.VariableDefinition(), {});
        EXPECT_TRUE(FirstError(element).empty()) << FirstError(element);
        XkFunction::Chunks& chunks = a.VariableDefinition().Chunks();
        ASSERT_EQ(chunks.SubChunkCount(), 3);
        ASSERT_FALSE(a.FirstValue().IsNull());
        EXPECT_EQ(a.FirstValue()->CompactElementCount(), 3);
        EXPECT_TRUE(element.TestFlag(ElementCompileTestDefinition::c_LoopOrSubChunks));

        XkFunction::RuntimeContext context(Model());
        auto run = [&] {
            double* values = XkCompilerTestReals(a.FirstValue());
            std::fill(values, values + 3, 0.0);
            if (chunks.Main().HasCode())
                chunks.Main().Execute(context);
            for (int i = 0; i < 3; ++i)
                chunks.SubChunk(i).Execute(context);
            return std::vector<double>(values, values + 3);
        };
        const std::vector<double> expected { 3.0, 6.0, 2.0 };
        if (share) {
            EXPECT_TRUE(chunks.Main().Flags & XkFunction::Chunk::SharedSimpleArrayCode);
            EXPECT_FALSE(chunks.SubChunk(1).HasCode());
            EXPECT_EQ(run(), expected);
            // A circle through the shared code: the integrator has every
            // element compiled on its own.
            XkIntegrator integrator(Model());
            integrator.AddDefinitionToUnshare(element);
            ASSERT_TRUE(integrator.HasSharedCode());
            integrator.UnshareCode();
            EXPECT_FALSE(integrator.HasSharedCode());
        }
        EXPECT_FALSE(chunks.Main().HasCode());
        EXPECT_FALSE(chunks.Main().Flags & XkFunction::Chunk::SharedSimpleArrayCode);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(chunks.SubChunk(i).HasCode());
            EXPECT_EQ(chunks.SubChunk(i).Result, a.FirstValue()->AddressCompact(unsigned(i)));
        }
        EXPECT_EQ(run(), expected);
    }
}

TEST_F(XkElementDefinitionCompileTest, AVectorOperationOnACircleIsCompiledAwayElementByElement)
{
    const XkValue vector = XkCompilerTestRealArray(2);
    XkCompilerTestReals(vector)[0] = 1.0;
    XkCompilerTestReals(vector)[1] = 2.0;
    t.Variable(QStringLiteral("v"), vector);
    XkNamedVariable& a = Make(QStringLiteral("a"));
    ElementCompileTestDefinition& element = Element(a, QStringLiteral("v * 2"));
    element.CompileSimple(a.VariableDefinition(), {});
    element.SetVectorOp(1);

    XkIntegrator integrator(Model());
    integrator.AddDefinitionToRemoveVectorOp(a.VariableDefinition());
    ASSERT_TRUE(integrator.HasCircularVectorOps());
    integrator.RemoveVectorOp();
    EXPECT_FALSE(XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle);
    EXPECT_EQ(element.VectorOp(), 0);
    XkFunction::Chunks& chunks = a.VariableDefinition().Chunks();
    ASSERT_EQ(chunks.SubChunkCount(), 2);
    EXPECT_FALSE(chunks.Main().HasCode());
    XkFunction::RuntimeContext context(Model());
    chunks.SubChunk(1).Execute(context);
    EXPECT_DOUBLE_EQ(XkCompilerTestReals(a.FirstValue())[1], 4.0);
}

// An objective opens no loop: the expression is compiled whole, with the
// optimiser's entry before the return.
TEST_F(XkElementDefinitionCompileTest, AnObjectiveCompilesIntoTheMainChunk)
{
    t.Real(QStringLiteral("x"), 3.0);
    XkNamedVariable& a = Make(QStringLiteral("a"));
    ElementCompileTestDefinition& element = Element(a, QStringLiteral("minimise x * 2"));
    EXPECT_EQ(Raised([&] { element.CompileSimple(a.VariableDefinition(), {}); }), "");
    EXPECT_TRUE(a.VariableDefinition().Chunks().Main().HasCodeBytes());
    EXPECT_EQ(a.VariableDefinition().Chunks().SubChunkCount(), 0);
    EXPECT_FALSE(element.TestFlag(ElementCompileTestDefinition::c_LoopOrSubChunks));
}

TEST_F(XkElementDefinitionCompileTest, ExplicitHistoryNeedsAStaticArrayOverTheHorizon)
{
    Horizon(XkIntegerType::Create(1, 1, 4));
    const XkValue overHorizon = ElementCompileTestArray(*XkRealType::NativeBase(), 4);
    t.Variable(QStringLiteral("h"), overHorizon);
    t.Variable(QStringLiteral("w"), ElementCompileTestArray(*XkRealType::NativeBase(), 3));
    t.Real(QStringLiteral("s"), 2.0);

    XkNamedVariable& a = Make(QStringLiteral("a"));
    const struct
    {
        const char* text;
        const char* error;
    } rows[] = {
        { "~ h", "" },
        { "~ s", "Array expected." },
        { "~ w", "First dimension must match horizon" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ElementCompileTestDefinition& element = Element(a, QString::fromUtf8(row.text));
        const std::string error = Raised([&] { element.CompileSimple(a.VariableDefinition(), {}); });
        EXPECT_EQ(error, std::string(row.error));
        EXPECT_TRUE(element.TestFlag(ElementCompileTestDefinition::c_ExplicitHistoryBit));
        if (error.empty()) {
            EXPECT_TRUE(a.VariableDefinition().Chunks().Main().Flags & XkFunction::Chunk::ExplicitHistory);
        }
    }
}

TEST_F(XkElementDefinitionCompileTest, TheDecisionStepIsAWholePositiveNumberOfStepsWithinTheHorizon)
{
    Horizon(XkIntegerType::Create(1, 1, 10));
    XkNamedVariable& step = Make(QStringLiteral("time step"), 14);
    step.SetValue(XkRealType::NativeBase()->CreateValue(XkReal(1.0)));
    t.m.table.PredefinedVariable(14) = &step;
    XkNamedVariable& decision = Make(QStringLiteral("decision step"), 40);

    const struct
    {
        const char* text;
        const char* error;
    } rows[] = {
        { "3.0", "" },
        { "2.5", "Value must be whole number of time steps." },
        { "0.0", "Value must be positive number of time steps." },
        { "-2.0", "Value must be positive number of time steps." },
        { "10.0", "" },
        { "11.0", "Value must be less than length of horizon." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ElementCompileTestDefinition& element = Element(decision, QString::fromUtf8(row.text));
        EXPECT_EQ(Raised([&] { element.CompileSimple(decision.VariableDefinition(), {}); }), std::string(row.error));
    }
}

// ---------------------------------------------------------------------------
// Data arrays
// ---------------------------------------------------------------------------

class XkDataArrayCompileTest : public XkElementDefinitionCompileTest
{
protected:
    // A data variable of n elements with a type part.
    XkNamedVariable& Data(int n, bool dimensions = true, bool typeText = true)
    {
        XkNamedVariable& variable = Make(QStringLiteral("d%1").arg(t.variables.size()));
        XkVariableDefinition& definition = variable.VariableDefinition();
        if (dimensions) {
            definition.DimensionPart().Insert(0);
            definition.DimensionPart().SetValueDimensions(
                XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, n)) }));
        }
        if (typeText) {
            t.Tokens(QStringLiteral("1"));
            definition.TypePart().SetTokens(t.Definition().GetTokens());
        }
        return variable;
    }
    // Compiles the text into the variable and answers the recorded error.
    std::string Compile(XkNamedVariable& variable, const QString& text, const XkConstPtr<XkType>& type)
    {
        ElementCompileTestDefinition& element = Element(variable, text);
        element.CompileDataArray(variable.VariableDefinition(), type);
        return FirstError(element);
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
};

TEST_F(XkDataArrayCompileTest, ListedElementsFillTheValueAndGapsAreEmpty)
{
    const XkConstPtr<XkType> integers(XkIntegerType::NativeBase());
    const XkConstPtr<XkType> reals(XkRealType::NativeBase());
    const XkConstPtr<XkType> kilometres(new XkRealType(XkUnit(m_Metre, 1000.0, 0.0, false), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));

    {
        XkNamedVariable& d = Data(4);
        EXPECT_EQ(Compile(d, QStringLiteral("1, 2, , 4"), integers), "");
        const auto* n = static_cast<const qint32*>(d.FirstValue()->AddressCompact());
        EXPECT_EQ(n[0], 1);
        EXPECT_EQ(n[1], 2);
        EXPECT_EQ(n[2], qint32(XkInteger::Empty));
        EXPECT_EQ(n[3], 4);
        // The tokens go: the value is the only copy of the data.
        EXPECT_TRUE(d.VariableDefinition().ElementPart().Definitions().front()->GetTokens().IsEmpty());
        EXPECT_TRUE(d.VariableDefinition().Chunks().Empty());
    }
    {
        XkNamedVariable& d = Data(4);
        EXPECT_EQ(Compile(d, QStringLiteral("1, 2"), reals), "");
        const double* x = XkCompilerTestReals(d.FirstValue());
        EXPECT_EQ(x[1], 2.0);
        EXPECT_TRUE(XkReal::IsEmptyCoded(x[2]));
        EXPECT_TRUE(XkReal::IsEmptyCoded(x[3]));
    }
    {
        // Numbers are written in the type's unit and stored in its base.
        XkNamedVariable& d = Data(2);
        EXPECT_EQ(Compile(d, QStringLiteral("5, 0.25"), kilometres), "");
        const double* x = XkCompilerTestReals(d.FirstValue());
        EXPECT_DOUBLE_EQ(x[0], 5000.0);
        EXPECT_DOUBLE_EQ(x[1], 250.0);
    }
    {
        // A trailing separator leaves the text indefinite, the integer empty.
        XkNamedVariable& texts = Data(3);
        EXPECT_EQ(Compile(texts, QStringLiteral("\"a\", \"b\","), XkConstPtr<XkType>(XkStringType::NativeBase())), "");
        const auto* text = static_cast<const QString*>(texts.FirstValue()->AddressCompact());
        EXPECT_EQ(text[0], QStringLiteral("a"));
        EXPECT_EQ(text[1], QStringLiteral("b"));
        EXPECT_EQ(text[2], XkStringType::NativeBase()->CreateIndefiniteValue()->String());
        XkNamedVariable& numbers = Data(3);
        EXPECT_EQ(Compile(numbers, QStringLiteral("1, 2,"), integers), "");
        EXPECT_EQ(static_cast<const qint32*>(numbers.FirstValue()->AddressCompact())[2], qint32(XkInteger::Empty));
    }
}

TEST_F(XkDataArrayCompileTest, ErrorsAreRecordedOnTheElementDefinition)
{
    const XkConstPtr<XkType> integers(XkIntegerType::NativeBase());
    t.Integer(QStringLiteral("k"), 1);
    EXPECT_EQ(Compile(Data(2, false), QStringLiteral("1, 2"), integers), "Data variable requires explicit dimensions.");
    EXPECT_EQ(Compile(Data(2, true, false), QStringLiteral("1, 2"), integers), "Data variable requires explicit type.");
    EXPECT_EQ(Compile(Data(2), QStringLiteral("1, 2"), {}), "Invalid explicit type cast.");
    EXPECT_EQ(Compile(Data(2), QStringLiteral("1, k + 1"), integers), "Data array elements must be constant.");
    EXPECT_EQ(Compile(Data(2), QStringLiteral("1 2"), integers), "Separator expected.");
    EXPECT_EQ(Compile(Data(2), QStringLiteral("1, 2, 3"), integers), "End of definition expected.");
}

TEST_F(XkDataArrayCompileTest, APackedVectorMustHoldEveryElement)
{
    const XkConstPtr<XkType> integers(XkIntegerType::NativeBase());
    const XkInteger three[] = { XkInteger(7), XkInteger(8), XkInteger(9) };
    for (const int n : { 3, 4 }) {
        SCOPED_TRACE(n);
        XkNamedVariable& d = Data(n);
        ElementCompileTestDefinition& element = d.VariableDefinition().ElementPart().Insert(0);
        const QList<XkToken> tokens { XkToken(XkToken::WhiteSpaceAndAttrib(), new XkToken::RToken(three, 3)),
            XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()) };
        element.SetTokens(XkTokens(element, tokens.cbegin(), tokens.cend(), false));
        element.CompileDataArray(d.VariableDefinition(), integers);
        if (n == 3) {
            EXPECT_EQ(FirstError(element), "");
            EXPECT_EQ(static_cast<const qint32*>(d.FirstValue()->AddressCompact())[2], 9);
        } else {
            EXPECT_EQ(FirstError(element), "Wrong number of elements.");
        }
    }
}

// A data variable keeps its data in its equation as one packed vector; a
// compile without tokens keeps the value while it fits.
TEST_F(XkDataArrayCompileTest, ADataVariableGetsItsDataBackAsAPackedVector)
{
    const XkConstPtr<XkType> reals(XkRealType::NativeBase());
    XkNamedVariable& d = Make(QStringLiteral("data1"), -1, XkNamedObject::c_DataVariable);
    XkVariableDefinition& definition = d.VariableDefinition();
    definition.DimensionPart().Insert(0);
    definition.DimensionPart().SetValueDimensions(
        XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 3)) }));
    t.Tokens(QStringLiteral("1"));
    definition.TypePart().SetTokens(t.Definition().GetTokens());

    ElementCompileTestDefinition& element = Element(d, QStringLiteral("1.5, 2.5, 3.5"));
    element.CompileDataArray(definition, reals);
    ASSERT_EQ(FirstError(element), "");
    const QList<XkToken>& tokens = element.GetTokens().List();
    ASSERT_EQ(tokens.size(), 2);
    unsigned int count = 0;
    EXPECT_EQ(tokens[0].Rep()->VectorType(count), unsigned(RealFamily));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(double(tokens[0].Rep()->RealAt(2)), 3.5);

    // Compiling again from no tokens keeps the data.
    element.ClearTokensAndSources();
    const XkValue before = d.FirstValue();
    element.CompileDataArray(definition, reals);
    EXPECT_EQ(d.FirstValue().Get(), before.Get());
    EXPECT_EQ(XkCompilerTestReals(d.FirstValue())[1], 2.5);
}

} // namespace
