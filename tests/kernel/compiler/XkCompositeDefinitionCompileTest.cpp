// Variables defined part by part: each part's code in the sub-chunks of the
// elements it covers, the variable's property bits kept exact when parts go,
// and qualitative definitions with their polarities.
#include "XkExpressionTestSupport.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimension.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using CompositeTestPart = XkVariableDefinition::ElementDefinition;

class XkCompositeDefinitionCompileTest : public ::testing::Test
{
protected:
    XkCompositeDefinitionCompileTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "uses", 53 }, { "past", 54 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
        XkNamedVariable& level = t.Real(QStringLiteral("level"), 1.0);
        level.VariableDefinition().SetPropertyBits(0x200);
        t.Real(QStringLiteral("x"), 4.0);
    }
    ~XkCompositeDefinitionCompileTest() override
    {
        // The parts name other variables: their tokens go first.
        for (const auto& variable : t.variables)
            for (const auto& part : variable->VariableDefinition().ElementPart().Definitions())
                part->ClearTokensAndSources();
    }

    // A real variable of n elements (n 0: a scalar), one part per text, the
    // dimension definition of the given kind when there is one.
    XkNamedVariable& Make(const QString& name, int n, const QStringList& parts, int predefinedId = -1, int kind = -1)
    {
        t.variables.push_back(std::make_unique<XkNamedVariable>(t.m.model, t.m.root, 0, predefinedId));
        XkNamedVariable& variable = *t.variables.back();
        variable.SetName(t.m.english, name);
        XkVariableDefinition& definition = variable.VariableDefinition();
        if (kind >= 0)
            definition.DimensionPart().Insert(0).SetKind(XkVariableDefinition::DimDefType(kind));
        XkDimensions dimensions;
        if (n > 0)
            dimensions = XkDimensions(
                QVector<XkDimension> { XkDimension(*XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(n))) });
        // The texts are read in the test model's definition, where the
        // names resolve, and handed to the parts.
        for (int i = 0; i < parts.size(); ++i) {
            t.Tokens(parts.at(i));
            definition.ElementPart().Insert(i).SetTokens(t.Definition().GetTokens());
        }
        definition.SetValueDimensions(dimensions, true);
        definition.SetValueType(m_Reals);
        definition.CreateValue();
        return variable;
    }
    void CompileAll(XkNamedVariable& variable)
    {
        XkVariableDefinition& definition = variable.VariableDefinition();
        for (const auto& part : definition.ElementPart().Definitions()) {
            XkConstPtr<XkType> cast = m_Reals;
            part->CompileComposite(definition, cast);
        }
    }
    static CompositeTestPart& Part(XkNamedVariable& variable, int i)
    {
        return *variable.VariableDefinition().ElementPart().Definitions()[size_t(i)];
    }
    QString FirstError(const XkDefinition& definition)
    {
        QList<XkErrorAndLocation> errors;
        definition.GetErrors(t.m.english, errors, false);
        return errors.isEmpty() ? QString() : errors.front().Message;
    }
    static std::vector<double> Elements(const XkNamedVariable& variable)
    {
        const XkValue& value = variable.VariableDefinition().Value();
        const double* stored = static_cast<const double*>(value->AddressCompact());
        return std::vector<double>(stored, stored + value->Dimensions()->CompactElementCount());
    }

    XkExpressionTestModel t;
    XkConstPtr<XkType> m_Reals { XkRealType::NativeBase() };
};

TEST_F(XkCompositeDefinitionCompileTest, EachPartCompilesIntoTheSubChunkOfItsElement)
{
    XkNamedVariable& v = Make(QStringLiteral("v"), 2, { QStringLiteral("2 * 3"), QStringLiteral("x") });
    CompileAll(v);
    XkFunction::Chunks& chunks = v.VariableDefinition().Chunks();
    ASSERT_EQ(chunks.SubChunkCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FirstError(Part(v, i)), QString());
        EXPECT_EQ(chunks.SubChunk(i).Definition(), &Part(v, i));
        EXPECT_EQ(chunks.SubChunk(i).Result, v.VariableDefinition().Value()->AddressCompact(unsigned(i)));
        EXPECT_FALSE(Part(v, i).TestFlag(CompositeTestPart::c_LoopOrSubChunks));
    }
    // Known values are in place at once.
    EXPECT_EQ(Elements(v), (std::vector<double> { 6, 4 }));
    EXPECT_NE(chunks.SubChunk(1).Flags & 0x100, 0u);

    // The code of a part that reads a variable stores its element when it
    // runs.
    const XkValue x = t.variables.at(1)->CurrentValue();
    const_cast<XkValue::RValue*>(x.Get())->AssignElement(0u, XkReal(9.0));
    XkFunction::RuntimeContext context(t.m.model);
    chunks.SubChunk(1).Execute(context);
    EXPECT_EQ(Elements(v), (std::vector<double> { 6, 9 }));

    // Around a replacement of the value the result addresses go and come
    // back.
    XkVariableDefinition& definition = v.VariableDefinition();
    for (int i = 0; i < 2; ++i)
        Part(v, i).ClearCompositeCodeData(definition);
    EXPECT_EQ(chunks.SubChunk(1).Result, nullptr);
    for (int i = 0; i < 2; ++i)
        Part(v, i).SetCompositeCodeData(definition);
    EXPECT_EQ(chunks.SubChunk(1).Result, definition.Value()->AddressCompact(1u));
}

TEST_F(XkCompositeDefinitionCompileTest, APartOverSeveralElementsSharesOrCompilesPerElement)
{
    // "==": the only part covers every element: the main chunk loops over
    // the value, the sub-chunks share its code, and a constant is in place
    // at once.
    XkNamedVariable& all
        = Make(QStringLiteral("all"), 3, { QStringLiteral("5") }, -1, XkVariableDefinition::DimAllElements);
    CompileAll(all);
    EXPECT_TRUE(Part(all, 0).TestFlag(CompositeTestPart::c_LoopOrSubChunks));
    XkFunction::Chunks& whole = all.VariableDefinition().Chunks();
    EXPECT_NE(whole.Main().Flags & XkFunction::Chunk::SharedSimpleArrayCode, 0u);
    EXPECT_EQ(whole.SubChunkCount(), 3);
    EXPECT_EQ(Elements(all), (std::vector<double> { 5, 5, 5 }));

    // ":=": the first element, then the rest. A constant rest shares one
    // code stream; an expression that reads a variable compiles per element.
    for (const bool constant : { true, false }) {
        SCOPED_TRACE(constant);
        XkNamedVariable& split = Make(constant ? QStringLiteral("constant") : QStringLiteral("computed"), 3,
            { QStringLiteral("1"), constant ? QStringLiteral("5") : QStringLiteral("x + 1") }, -1,
            XkVariableDefinition::DimFirstAndFollowing);
        CompileAll(split);
        CompositeTestPart& rest = Part(split, 1);
        EXPECT_TRUE(rest.TestFlag(CompositeTestPart::c_LoopOrSubChunks));
        EXPECT_EQ(rest.TestFlag(CompositeTestPart::c_SharedCompositeSubChunks), constant);
        XkFunction::Chunks& chunks = split.VariableDefinition().Chunks();
        EXPECT_EQ(chunks.SubChunk(1).CodePtr().Get() == chunks.SubChunk(2).CodePtr().Get(), constant);
        EXPECT_EQ(chunks.SubChunk(2).Definition(), &rest);
        EXPECT_EQ(chunks.SubChunk(2).Result, split.VariableDefinition().Value()->AddressCompact(2u));
        EXPECT_EQ(Elements(split), (std::vector<double> { 1, 5, 5 }));
    }
}

TEST_F(XkCompositeDefinitionCompileTest, APlainNumberIsReadInTheUnitOfTheTypeCast)
{
    XkUnitDefinition gram { XkUnit::c_GramId };
    const XkConstPtr<XkType> kilograms(new XkRealType(XkUnit(gram, 1000.0, 0.0, false), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    XkNamedVariable& v = Make(QStringLiteral("v"), 2, { QStringLiteral("2"), QStringLiteral("0.5") });
    XkVariableDefinition& definition = v.VariableDefinition();
    t.Tokens(QStringLiteral("R"));
    definition.TypePart().SetTokens(t.Definition().GetTokens());
    definition.SetValueType(kilograms);
    definition.CreateValue();
    for (const auto& part : definition.ElementPart().Definitions()) {
        XkConstPtr<XkType> cast = kilograms;
        part->CompileComposite(definition, cast);
        EXPECT_EQ(FirstError(*part), QString());
        EXPECT_TRUE(part->TestFlag(CompositeTestPart::c_ConvertedToCast));
    }
    EXPECT_EQ(Elements(v), (std::vector<double> { 2000, 500 }));
    definition.TypePart().ClearTokensAndSources();
}

TEST_F(XkCompositeDefinitionCompileTest, NumbersMeetAnIntegerOrRealCast)
{
    // A real under an integer cast is rounded to the integer; an integer
    // under a real cast becomes a real.
    const XkConstPtr<XkType> integers(XkIntegerType::NativeBase());
    XkNamedVariable& counts = Make(QStringLiteral("counts"), 2, { QStringLiteral("2.5 * 3"), QStringLiteral("4") });
    XkVariableDefinition& definition = counts.VariableDefinition();
    definition.SetValueType(integers);
    definition.CreateValue();
    for (const auto& part : definition.ElementPart().Definitions()) {
        XkConstPtr<XkType> cast = integers;
        part->CompileComposite(definition, cast);
        EXPECT_EQ(FirstError(*part), QString());
    }
    EXPECT_TRUE(Part(counts, 0).TestFlag(CompositeTestPart::c_ConvertedToCast));
    const int* stored = static_cast<const int*>(definition.Value()->AddressCompact());
    EXPECT_EQ(std::vector<int>(stored, stored + 2), (std::vector<int> { 8, 4 }));

    XkNamedVariable& reals = Make(QStringLiteral("reals"), 2, { QStringLiteral("3"), QStringLiteral("x") });
    CompileAll(reals);
    EXPECT_TRUE(Part(reals, 0).TestFlag(CompositeTestPart::c_PromotedToRealScalar));
    EXPECT_EQ(Elements(reals), (std::vector<double> { 3, 4 }));
}

TEST_F(XkCompositeDefinitionCompileTest, ABitLeavesTheVariableOnlyWhenNoOtherPartHasIt)
{
    const struct
    {
        const char* name;
        QStringList parts;
        int removed;
        bool dynamicAfter;
    } cases[] = {
        { "dynamic part removed", { "level", "1" }, 0, false },
        { "static part removed", { "level", "1" }, 1, true },
        { "one of two dynamic parts removed", { "level", "level + 1" }, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XkNamedVariable& v = Make(QString::fromUtf8(c.name), 2, c.parts);
        CompileAll(v);
        XkVariableDefinition& definition = v.VariableDefinition();
        ASSERT_NE(definition.PropertyBits() & 0x200, 0u);
        Part(v, c.removed).InvalidateCompositeSubchunks(definition);
        EXPECT_EQ(definition.Chunks().SubChunk(c.removed).Flags, 0u);
        EXPECT_EQ((definition.PropertyBits() & 0x200) != 0, c.dynamicAfter);
    }
}

TEST_F(XkCompositeDefinitionCompileTest, ADirtyPartLosesTheWithdrawnBitsToo)
{
    XkNamedVariable& v = Make(QStringLiteral("v"), 2, { QStringLiteral("level"), QStringLiteral("level * 2") });
    CompileAll(v);
    XkVariableDefinition& definition = v.VariableDefinition();
    // The second part is being changed: its bits do not hold the variable's.
    Part(v, 1).AddDirtyMark();
    Part(v, 0).InvalidateCompositeSubchunks(definition);
    EXPECT_EQ(definition.PropertyBits() & 0x200, 0u);
    EXPECT_EQ(definition.Chunks().SubChunk(1).Flags & 0x200, 0u);
    Part(v, 1).RemoveDirtyMark();
}

TEST_F(XkCompositeDefinitionCompileTest, ErrorsAreRecordedOnThePart)
{
    const struct
    {
        const char* text;
        int predefinedId;
        const char* message;
    } cases[] = {
        { "2", 40, "Value must be scalar." },
        { "2 )", -1, "End of definition expected." },
        { "x ~", -1, "Variable x is not dynamic." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkNamedVariable& v = Make(QStringLiteral("v%1").arg(t.variables.size()), 2,
            { QString::fromUtf8(c.text), QStringLiteral("1") }, c.predefinedId);
        XkConstPtr<XkType> cast = m_Reals;
        Part(v, 0).CompileComposite(v.VariableDefinition(), cast);
        EXPECT_EQ(FirstError(Part(v, 0)).toStdString(), c.message);
    }
}

TEST_F(XkCompositeDefinitionCompileTest, InvalidTokensClearTheSubChunkWithoutError)
{
    XkNamedVariable& v = Make(QStringLiteral("v"), 2, { QStringLiteral("level"), QStringLiteral("1") });
    CompileAll(v);
    CompositeTestPart& part = Part(v, 0);
    part.SetFlag(XkDefinition::Invalid, true);
    XkConstPtr<XkType> cast = m_Reals;
    part.CompileComposite(v.VariableDefinition(), cast);
    EXPECT_EQ(v.VariableDefinition().Chunks().SubChunk(0).Flags, 0u);
    EXPECT_FALSE(part.CompiledType());
    EXPECT_EQ(FirstError(part), QString());
}

TEST_F(XkCompositeDefinitionCompileTest, APlaceholderIsRecordedAndCompilesToTheEmptyError)
{
    XkNamedVariable& v = Make(QStringLiteral("v"), 2, { QStringLiteral("1"), QStringLiteral("1") });
    CompositeTestPart& part = Part(v, 0);
    XkTokens tokens(part);
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib::NoSpace(), u"?", XkToken::PlaceholderToken));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    part.SetTokens(tokens);
    XkConstPtr<XkType> cast = m_Reals;
    part.CompileComposite(v.VariableDefinition(), cast);
    EXPECT_EQ(FirstError(part), QStringLiteral("Please enter data for placeholder"));
    EXPECT_EQ(part.ValueType()->Family(), ErrorFamily);
    EXPECT_TRUE(std::isnan(Elements(v)[0]));
}

TEST_F(XkCompositeDefinitionCompileTest, QualitativeTermsTakeTheirPolarity)
{
    const struct
    {
        const char* text;
        unsigned int xRole;
        unsigned int levelRole;
    } cases[] = {
        { "uses x, level", 0, 0 },
        { "uses - - x, -level", 0x10, 0x20 },
        { "uses + past x, - + level", 0x10, 0x20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkNamedVariable& v = Make(QStringLiteral("q%1").arg(t.variables.size()), 0, { QString::fromUtf8(c.text) });
        CompositeTestPart& part = Part(v, 0);
        part.CompileQualitative(v.VariableDefinition());
        EXPECT_EQ(FirstError(part), QString());
        const auto role = [&](const QString& name) {
            for (const auto& variable : t.variables)
                if (variable->Name() == name)
                    return part.FindTerm(*variable)->Roles() & 0x30;
            return 0xFFu;
        };
        EXPECT_EQ(role(QStringLiteral("x")), c.xRole);
        EXPECT_EQ(role(QStringLiteral("level")), c.levelRole);
        const XkVariableDefinition& definition = v.VariableDefinition();
        EXPECT_EQ(definition.Value()->Type().Family(), ErrorFamily);
        EXPECT_EQ(definition.Chunks().Main().Flags & 0xFFFFF, 0x40100u);
    }
}

TEST_F(XkCompositeDefinitionCompileTest, QualitativeErrors)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "x", "Expected uses." },
        { "uses x, -", "past or variable." },
        { "uses past", "Variable expected." },
        { "uses - uses", "Unexpected uses." },
        { "uses + 2", "Variable expected." },
        { "uses x * level", "Unexpected *." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkNamedVariable& v = Make(QStringLiteral("q%1").arg(t.variables.size()), 0, { QString::fromUtf8(c.text) });
        CompositeTestPart& part = Part(v, 0);
        part.CompileQualitative(v.VariableDefinition());
        EXPECT_EQ(FirstError(part).toStdString(), c.message);
    }
}

} // namespace
