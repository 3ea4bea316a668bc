// From value positions to the element definitions that define them, the
// labels of element definitions in table headers, and indirect input: a
// cell defined as a reference to another variable hands input on to it.
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using VD = XkVariableDefinition;
using Space = XkToken::WhiteSpaceAndAttrib;

// Variables over integer dimensions, the reserved words "(" "," ")" and a
// function standing for "vector"; element definitions get tokens naming
// them directly.
class XkElementAddressingTest : public ::testing::Test
{
protected:
    XkElementAddressingTest()
    {
        leftPar = m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral("("), 0, XkKeywordIds::LeftPar);
        rightPar = m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral(")"), 0, XkKeywordIds::RightPar);
        comma = m.Make(XkNamedObject::ReservedWordObject, m.globals, QStringLiteral(","), 0, XkKeywordIds::ListSep);
        vector = m.Make(XkNamedObject::FunctionObject, m.globals, QStringLiteral("vector"), 0, 399);
        region = m.Make(XkNamedObject::TypeObject, m.root, QStringLiteral("Region"));
    }
    ~XkElementAddressingTest() override
    {
        for (auto& variable : variables) {
            for (auto& element : variable->VariableDefinition().ElementPart().Definitions())
                element->ClearTokens();
        }
        m.model.ErrorInfo().Clear();
        while (!variables.empty())
            variables.pop_back();
    }

    XkNamedVariable& Variable(const char* name, const std::vector<int>& cardinalities = {})
    {
        variables.push_back(std::make_unique<XkNamedVariable>(m.model, m.root));
        XkNamedVariable& variable = *variables.back();
        variable.SetName(m.english, QString::fromLatin1(name));
        QVector<XkDimension> list;
        for (int count : cardinalities)
            list.append(XkDimension(*XkIntegerType::Create(1, 1, count)));
        XkDimensions dimensions(list);
        variable.VariableDefinition().SetValueDimensions(dimensions, false);
        return variable;
    }
    // One element definition per entry; an entry lists the objects its
    // tokens name (a null object stands for the integer 5).
    void Elements(XkNamedVariable& variable, const std::vector<std::vector<XkNamedObject*>>& entries)
    {
        VD::ElementDefinitions& part = variable.VariableDefinition().ElementPart();
        for (const auto& entry : entries) {
            VD::ElementDefinition& element = part.Insert(part.Count());
            XkTokens tokens(element);
            for (XkNamedObject* object : entry) {
                if (object)
                    tokens.Append(XkToken(Space::NoSpace(), *object, false));
                else
                    tokens.Append(XkToken(Space::NoSpace(), QStringLiteral("5"), XkInteger(5)));
            }
            tokens.Append(XkToken::CreateEnd(Space::NoSpace()));
            element.SetTokens(tokens);
        }
        part.SetFlag(VD::c_ElementWise, entries.size() > 1);
    }
    VD::DimensionDefinition& Dimension(XkNamedVariable& variable, VD::DimDefType kind, int cardinality)
    {
        VD::DimensionDefinitions& part = variable.VariableDefinition().DimensionPart();
        part.Allocate(1);
        VD::DimensionDefinition& dimension = *part.Definitions().front();
        dimension.SetKind(kind);
        dimension.SetLastValidCardinality(cardinality);
        return dimension;
    }
    QString Key(const VD::DimensionDefinition& dimension, int ordinal)
    {
        return dimension.ElementDefinitionKey(dimension.Dimension()[unsigned(ordinal)], m.english,
            XkNameFormat::InputDefinitionFormat(), XkNumberTemplate());
    }

    XkTestNamedModel m;
    XkNamedObject* leftPar = nullptr;
    XkNamedObject* rightPar = nullptr;
    XkNamedObject* comma = nullptr;
    XkNamedObject* vector = nullptr;
    XkNamedObject* region = nullptr;
    std::vector<std::unique_ptr<XkNamedVariable>> variables;
};

TEST_F(XkElementAddressingTest, KindsMapElementsOntoElementDefinitionsAndLabelThem)
{
    const struct
    {
        VD::DimDefType kind;
        std::vector<int> indexes;
        QStringList keys;
    } cases[] = {
        { VD::DimFirstAndFollowing, { 0, 1, 1, 1, 1 },
            { "first", "following", "following", "following", "following" } },
        { VD::DimLeadingAndLast, { 0, 0, 0, 0, 1 }, { "leading", "leading", "leading", "leading", "last" } },
        { VD::DimAllElements, { 0, 0, 0, 0, 0 }, { "*", "*", "*", "*", "*" } },
        { VD::DimEachElement, { 0, 1, 2, 3, 4 }, { "1", "2", "3", "4", "5" } },
    };
    const char* names[] = { "x0", "x1", "x2", "x3" };
    int named = 0;
    for (const auto& c : cases) {
        XkNamedVariable& x = Variable(names[named++], { 5 });
        const VD::DimensionDefinition& dimension = Dimension(x, c.kind, 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(dimension.CorrespondingElementDefinitionIndex(i), c.indexes[std::size_t(i)]) << c.kind << i;
            EXPECT_EQ(
                x.VariableDefinition().DimensionPart().CorrespondingElementIndex({ i }), c.indexes[std::size_t(i)]);
            EXPECT_EQ(Key(dimension, i), c.keys.at(i)) << c.kind << i;
        }
        EXPECT_EQ(dimension.CorrespondingElementDefinitionIndex(5), -1);
        QVector<int> counts;
        x.VariableDefinition().ElementDefinitionCounts(counts);
        EXPECT_EQ(counts, QVector<int>({ dimension.ElementDefinitionCount() }));
    }
}

TEST_F(XkElementAddressingTest, WithoutDimensionDefinitionsSubscriptsCountOverTheValueDimensions)
{
    XkNamedVariable& x = Variable("x", { 2, 3 });
    Elements(x, { { nullptr }, { nullptr }, { nullptr }, { nullptr }, { nullptr }, { nullptr } });
    VD& definition = x.VariableDefinition();
    EXPECT_EQ(definition.ElementDefinitionIndex({ 1, 0 }), 3);
    EXPECT_EQ(definition.ElementAtValueIndex(4), definition.ElementPart().Definitions()[4].get());
    int offset = -1;
    EXPECT_EQ(definition.ElementAtValueSubscriptsPtr({ 1, 2 }, offset, nullptr),
        definition.ElementPart().Definitions()[5].get());
    EXPECT_EQ(offset, 5);

    // One expression for all elements: one label "*", and no single element.
    XkNamedVariable& y = Variable("y", { 3 });
    Elements(y, { { nullptr } });
    EXPECT_EQ(y.VariableDefinition().ElementDefinitionKey(
                  0, XkValue(), m.english, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate()),
        QStringLiteral("*"));
    QString reason;
    EXPECT_EQ(y.VariableDefinition().ElementAtValueSubscriptsPtr({ 1 }, offset, &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("Element refers to multiple values"));
}

TEST_F(XkElementAddressingTest, AnOperatorOtherThanEachElementPreventsAddressingOneElement)
{
    XkNamedVariable& x = Variable("x", { 5 });
    Dimension(x, VD::DimFirstAndFollowing, 5);
    Elements(x, { { nullptr }, { nullptr } });
    int offset = -1;
    QString reason;
    EXPECT_EQ(x.VariableDefinition().ElementAtValueSubscriptsPtr({ 2 }, offset, &reason), nullptr);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Dimension uses "))) << reason.toStdString();
    QVector<int> subscripts { 2 };
    EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Dimension using "))) << reason.toStdString();
}

TEST_F(XkElementAddressingTest, IndirectInputFollowsReferencesToLiteralScalars)
{
    XkNamedVariable& y = Variable("y");
    Elements(y, { { nullptr } });
    y.VariableDefinition().SetValueObject(XkRealType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions));
    XkNamedVariable& z = Variable("z");
    Elements(z, { { nullptr } });
    XkNamedVariable& x = Variable("x", { 2 });
    Elements(x, { { &y }, { &z, comma, &y } });
    int offset = -1;
    QString reason;
    QVector<int> subscripts { 0 };
    EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason),
        y.VariableDefinition().ElementPart().Definitions().front().get());
    EXPECT_TRUE(subscripts.isEmpty());
    subscripts = { 1 };
    EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("Equation syntax does not support indirect input"));

    // x = y with y a literal: y holds neither a reference nor a vector, and
    // no reason is passed down.
    XkNamedVariable& w = Variable("w");
    Elements(w, { { &y } });
    reason.clear();
    subscripts = {};
    EXPECT_EQ(w.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_TRUE(reason.isEmpty());

    // A copy inside a scenario takes no indirect input.
    x.SetFlag(XkNamedObject::c_ScenarioObject, true);
    subscripts = { 0 };
    EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("Cannot make indirect input to variable that is part of a scenario"));
    x.SetFlag(XkNamedObject::c_ScenarioObject, false);

    // A y whose code changes during a run is no literal to type into.
    y.VariableDefinition().Chunks().Main().Flags = XkFunction::Chunk::Stochastic;
    subscripts = { 0 };
    reason.clear();
    EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("Equation syntax does not support indirect input"));
    y.VariableDefinition().Chunks().Main().Flags = 0;
    y.VariableDefinition().SetValueObject(XkValue());
}

// Where an element definition's value starts, and whether the code that
// holds it stays fixed during a run.
TEST_F(XkElementAddressingTest, ValueOffsetsAndLiteralElements)
{
    // One element per element definition: the offsets follow the index,
    // and each element's own sub-chunk decides.
    XkNamedVariable& x = Variable("x", { 4 });
    VD& each = x.VariableDefinition();
    Dimension(x, VD::DimEachElement, 4);
    Elements(x, { { nullptr }, { nullptr }, { nullptr }, { nullptr } });
    each.Chunks().CreateSubChunks(4);
    each.Chunks().SubChunk(2).Flags = XkFunction::Chunk::Dynamic;
    each.Chunks().SubChunk(3).Flags = 0x8000;
    each.Chunks().Main().Flags = XkFunction::Chunk::Stochastic; // not read with sub-chunks
    const struct
    {
        int index;
        int offset;
        bool literal;
    } perElement[] = { { 0, 0, true }, { 1, 1, true }, { 2, 2, false }, { 3, 3, false } };
    for (const auto& c : perElement) {
        EXPECT_EQ(each.ElementPart().At(c.index).ValueOffset(each), c.offset) << c.index;
        EXPECT_EQ(each.LiteralElement(c.index), c.literal) << c.index;
        EXPECT_EQ(each.ElementPart().At(c.index).IsScalarLiteral(), c.literal) << c.index;
    }
    EXPECT_FALSE(each.LiteralElement(4));
    EXPECT_FALSE(each.LiteralElement(-1));
    // Property bits of constant code do not count.
    each.Chunks().SubChunk(2).Flags = 0x1FF;
    EXPECT_TRUE(each.LiteralElement(2));

    // One element definition for the first and one for the rest: the second
    // covers several elements and has no single offset.
    XkNamedVariable& f = Variable("f", { 4 });
    Dimension(f, VD::DimFirstAndFollowing, 4);
    Elements(f, { { nullptr }, { nullptr } });
    EXPECT_EQ(f.VariableDefinition().ElementPart().At(0).ValueOffset(f.VariableDefinition()), 0);
    EXPECT_EQ(f.VariableDefinition().ElementPart().At(1).ValueOffset(f.VariableDefinition()), -1);
    EXPECT_FALSE(f.VariableDefinition().LiteralElement(1));

    // Without dimension definitions a value of one element starts at 0; no
    // value, or one of several elements, has no offset - unless the
    // definition is a flow's, whose element definitions follow the index.
    XkNamedVariable& s = Variable("s");
    VD& scalar = s.VariableDefinition();
    Elements(s, { { nullptr } });
    EXPECT_EQ(scalar.ElementPart().At(0).ValueOffset(scalar), -1);
    EXPECT_FALSE(scalar.LiteralElement(0));
    scalar.SetValueObject(XkRealType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions));
    EXPECT_EQ(scalar.ElementPart().At(0).ValueOffset(scalar), 0);
    EXPECT_TRUE(scalar.LiteralElement(0));
    scalar.Chunks().Main().Flags = XkFunction::Chunk::DependsOnSeed;
    EXPECT_FALSE(scalar.LiteralElement(0));
    scalar.SetValueObject(XkValue());

    XkNamedVariable& list = Variable("list", { 3 });
    VD& elements = list.VariableDefinition();
    Elements(list, { { nullptr }, { nullptr }, { nullptr } });
    elements.SetValueObject(XkRealType::NativeBase()->CreateValue(elements.DimensionPart().ValueDimensions()));
    EXPECT_EQ(elements.ElementPart().At(1).ValueOffset(elements), -1);
    elements.SetFlag(XkDefinition::FlowProlog, true);
    EXPECT_EQ(elements.ElementPart().At(1).ValueOffset(elements), 1);
    elements.SetValueObject(XkValue());
}

TEST_F(XkElementAddressingTest, IndirectInputIntoAnArgumentOfVector)
{
    XkNamedVariable& a = Variable("a");
    XkNamedVariable& b = Variable("b");
    XkNamedVariable& c = Variable("c");
    for (XkNamedVariable* v : { &a, &b, &c })
        Elements(*v, { { nullptr } });
    XkNamedVariable& x = Variable("x", { 3 });
    Elements(x, { { vector, leftPar, region, comma, &a, comma, &b, comma, &c, rightPar } });
    for (int i = 0; i < 3; ++i) {
        XkNamedVariable* expected = i == 0 ? &a : i == 1 ? &b : &c;
        QVector<int> subscripts { i };
        int offset = -1;
        EXPECT_EQ(x.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, nullptr),
            expected->VariableDefinition().ElementPart().Definitions().front().get())
            << i;
        EXPECT_TRUE(subscripts.isEmpty());
    }
    // A nested first argument: the later ones are still found by counting
    // from the comma after which only single arguments follow.
    XkNamedVariable& u = Variable("u", { 3 });
    Elements(u, { { vector, leftPar, region, comma, leftPar, &a, rightPar, comma, &b, comma, &c, rightPar } });
    for (int i = 0; i < 3; ++i) {
        QVector<int> subscripts { i };
        int offset = -1;
        QString reason;
        const VD::ElementDefinition* expected = i == 0 ? nullptr
            : i == 1 ? b.VariableDefinition().ElementPart().Definitions().front().get()
                     : c.VariableDefinition().ElementPart().Definitions().front().get();
        EXPECT_EQ(u.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), expected) << i;
        if (!expected) {
            EXPECT_EQ(reason, QStringLiteral("Equation syntax does not support indirect input"));
        }
    }
    // An argument that is not a plain variable.
    XkNamedVariable& v = Variable("v", { 3 });
    Elements(v, { { vector, leftPar, region, comma, &a, comma, nullptr, comma, &c, rightPar } });
    QVector<int> subscripts { 1 };
    int offset = -1;
    QString reason;
    EXPECT_EQ(v.VariableDefinition().IndirectElementDefnitionPtr(subscripts, offset, &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("Indirect element is not a variable"));
}

TEST_F(XkElementAddressingTest, AnElementDefinitionExtractsTheElementItDefines)
{
    XkNamedVariable& x = Variable("x", { 3 });
    XkVariableDefinition& definition = x.VariableDefinition();
    Elements(x, { { nullptr }, { nullptr }, { nullptr } });
    XkValue out = XkRealType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions);
    const XkValue::RValue* untouched = out.Get();
    EXPECT_FALSE(definition.ElementPart().Definitions()[1]->ExtractValue(out)) << "no value yet";
    EXPECT_TRUE(out.IsNull());

    XkValue value = XkRealType::NativeBase()->CreateValue(definition.DimensionPart().ValueDimensions());
    for (unsigned i = 0; i < 3; ++i)
        value->AssignElement(i, XkReal(10.0 * (i + 1)));
    definition.SetValueObject(value);
    ASSERT_TRUE(definition.ElementPart().Definitions()[1]->ExtractValue(out));
    EXPECT_EQ(out->Dimensions().Count(), 0);
    EXPECT_TRUE(out->Real() == XkReal(20.0));

    // Two element definitions over three elements: the caller's value stays.
    XkNamedVariable& y = Variable("y", { 3 });
    Elements(y, { { nullptr }, { nullptr } });
    y.VariableDefinition().SetValueObject(value);
    out = XkRealType::NativeBase()->CreateValue(XkDimensions::c_ScalarDimensions);
    untouched = out.Get();
    EXPECT_FALSE(y.VariableDefinition().ElementPart().Definitions()[1]->ExtractValue(out));
    EXPECT_EQ(out.Get(), untouched);
    y.VariableDefinition().SetValueObject(XkValue());
    definition.SetValueObject(XkValue());
}
} // namespace
