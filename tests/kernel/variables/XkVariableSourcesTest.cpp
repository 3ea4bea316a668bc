// What reads of a variable depend on, what happens to its readers when its
// storage is replaced, and where the cells of a grid variable stand.
#include "../model/XkNamedObjectTestSupport.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using VariableSourcesTestNode = XkFunction::Parameter::RParameter;

struct VariableSourcesTestFixture
{
    VariableSourcesTestFixture() { node.PropertyBits = 0; }
    XkModel model;
    VariableSourcesTestNode node { XkSourceLocation() };
};

// A reader that counts how often it compiles again.
class VariableSourcesTestReader : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

XkDimensions VariableSourcesTestDimensions(int rows, int columns, int first = 1, int count = 2)
{
    XkDimensions dims;
    if (count >= 1)
        dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(first, 1, rows)));
    if (count >= 2)
        dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(first, 1, columns)));
    if (count >= 3)
        dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(first, 1, 1)));
    return dims;
}
} // namespace

TEST(XkVariableSources, AReadDependsOnTheChunkThatProducesWhatItReads)
{
    struct Row
    {
        const char* name;
        int subChunks;
        bool archiveCopy;
        int offset; // -2: the whole variable
        int expectedSubChunk; // -1: the main chunk
    };
    const Row rows[] = {
        { "one element of ten", 10, false, 2, 2 },
        { "the whole variable", 10, false, -2, -1 },
        { "no sub-chunks", 0, false, 2, -1 },
        { "a scenario's copy", 10, true, 2, -1 },
        { "an offset past the sub-chunks", 10, false, 10, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr, row.archiveCopy ? XkNamedObject::c_ScenarioObject : 0);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.Chunks().SetSubChunkCount(row.subChunks);
        definition.SetPropertyBits(VariableSourcesTestNode::Stochastic | VariableSourcesTestNode::FreshValue);
        if (row.offset == -2)
            definition.RegisterValueSources(f.node);
        else
            definition.RegisterValueSources(f.node, row.offset);
        const XkFunction::Chunk* expected = row.expectedSubChunk < 0
            ? &definition.Chunks().Main()
            : &definition.Chunks().SubChunk(row.expectedSubChunk);
        EXPECT_EQ(f.node.SourceChunks, QSet<const XkFunction::Chunk*>({ expected }));
        EXPECT_EQ(f.node.PropertyBits,
            uint32_t(VariableSourcesTestNode::ReadsModelData | VariableSourcesTestNode::Stochastic));
    }
}

TEST(XkVariableSources, ReadingFlagsFollowTheKindOfVariable)
{
    using Node = VariableSourcesTestNode;
    struct Row
    {
        const char* name;
        int predefinedId;
        bool flows;
        bool continuous;
        uint32_t expected;
    };
    const Row rows[] = {
        { "pi, a built-in constant", 11, false, false, 0 },
        { "time", 15, false, false, Node::ReadsModelData },
        { "a user's variable", -1, false, false, Node::ReadsModelData },
        { "a stock", -1, true, false, Node::ReadsModelData | Node::ReadsLevel },
        { "a continuous stock", -1, true, true, Node::ReadsModelData | Node::ReadsLevel | Node::ReadsContinuousLevel },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr, 0, row.predefinedId);
        variable.SetFlows(row.flows, row.continuous);
        variable.VariableDefinition().RegisterValueSources(f.node, 0);
        EXPECT_EQ(f.node.PropertyBits, row.expected);
    }
}

// Compiled code holds addresses inside the value's storage: once the storage
// is replaced, every reader drops its code and compiles again.
TEST(XkVariableSources, ReplacedStorageSendsEveryReaderToCompileAgain)
{
    VariableSourcesTestFixture f;
    XkNamedVariable source(f.model, nullptr);
    XkNamedVariable readingVariable(f.model, nullptr);
    XkTestObject readingObject(f.model, XkNamedObject::LabelObject, nullptr);
    auto reader = std::make_unique<VariableSourcesTestReader>(readingObject);

    XkFunction::Chunks& readerChunks = readingVariable.VariableDefinition().Chunks();
    readerChunks.Main().Code();
    readerChunks.Main().AddSource(source.VariableDefinition().Chunks().Main());
    ASSERT_FALSE(readerChunks.Empty());
    reader->AddSource(source.VariableDefinition());
    readingVariable.VariableDefinition().AddSource(source.VariableDefinition());

    QSet<XkNamedObject*> sinks;
    source.VariableDefinition().GetVariableSinks(sinks);
    EXPECT_EQ(sinks, QSet<XkNamedObject*>({ &readingVariable }));

    source.VariableDefinition().InvalidateReaders();
    EXPECT_TRUE(readerChunks.Empty());
    EXPECT_FALSE(readerChunks.Main().HasCode());
    EXPECT_EQ(reader->refreshes, 1);
    EXPECT_FALSE(reader->IsDirty());
    EXPECT_FALSE(source.VariableDefinition().IsDirty());

    reader->RemoveAllSources();
    readingVariable.VariableDefinition().RemoveAllSources();
}

TEST(XkVariableSources, GridCellsStandRowByRowOnTheSheet)
{
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    variable.SetGrid(true);
    definition.ElementPart().SetFlag(XkVariableDefinition::c_ElementWise, true);
    definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(3, 4));
    int row = -1, column = -1, lastRow = -1, lastColumn = -1;
    ASSERT_TRUE(definition.GetPositionInGridAtOffset(6, row, column, lastRow, lastColumn));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(lastRow, 2);
    EXPECT_EQ(lastColumn, 3);

    definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(2, 300));
    EXPECT_TRUE(definition.GetPositionInGridAtOffset(255, row, column, lastRow, lastColumn));
    EXPECT_FALSE(definition.GetPositionInGridAtOffset(256, row, column, lastRow, lastColumn));
    EXPECT_EQ(column, 256);
}

TEST(XkVariableSources, OnlyGridVariablesHavePositions)
{
    struct Row
    {
        const char* name;
        bool grid;
        bool elementWise;
        int first;
        int dimensions;
    };
    const Row rows[] = {
        { "no grid mark", false, true, 1, 2 },
        { "elements not element-wise", true, false, 1, 2 },
        { "three dimensions", true, true, 1, 3 },
        { "one dimension", true, true, 1, 1 },
        { "vectors not starting at 1", true, true, 0, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        variable.SetGrid(row.grid);
        definition.ElementPart().SetFlag(XkVariableDefinition::c_ElementWise, row.elementWise);
        definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(3, 4, row.first, row.dimensions));
        int r = -1, c = -1, lr = -1, lc = -1;
        EXPECT_FALSE(definition.GetPositionInGridAtOffset(0, r, c, lr, lc));
        EXPECT_FALSE(definition.IsGridVariable());
    }
}

namespace {
XkFunction::Parameter VariableSourcesTestConstant(int n)
{
    return XkFunction::Parameter(XkSourceLocation(), XkInteger(n));
}

QSet<const XkFunction::Chunk*> VariableSourcesTestSubChunks(const XkVariableDefinition& definition, QList<int> offsets)
{
    QSet<const XkFunction::Chunk*> chunks;
    for (int offset : offsets)
        chunks.insert(&definition.Chunks().SubChunk(offset));
    return chunks;
}
} // namespace

TEST(XkVariableSources, ASubscriptedReadDependsOnTheElementsItCanReach)
{
    using Node = VariableSourcesTestNode;
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(10, 0, 1, 1));
    definition.Chunks().SetSubChunkCount(10);
    definition.Chunks().SubChunk(2).Flags = uint32_t(Node::Stochastic) | uint32_t(XkFunction::Chunk::Collected);
    XkNamedVariable readingVariable(f.model, nullptr);
    const XkDefinition& reader = readingVariable.VariableDefinition();

    // Element 3 is stored at offset 2: only its chunk and its bits.
    XkFunction::Parameters subscripts { VariableSourcesTestConstant(3) };
    definition.RegisterValueSources(f.node, subscripts, reader);
    EXPECT_EQ(f.node.SourceChunks, VariableSourcesTestSubChunks(definition, { 2 }));
    EXPECT_EQ(f.node.PropertyBits, uint32_t(Node::ReadsModelData | Node::Stochastic));

    // A constant outside the dimension reaches nothing.
    Node outside { XkSourceLocation() };
    subscripts = { VariableSourcesTestConstant(11) };
    definition.RegisterValueSources(outside, subscripts, reader);
    EXPECT_TRUE(outside.SourceChunks.isEmpty());

    // A position known only at run time may reach every element; the
    // chunks the subscript itself depends on come along.
    Node computed { XkSourceLocation() };
    XkFunction::Parameter position = VariableSourcesTestConstant(4);
    position->PropertyBits |= Node::ReadsModelData;
    const XkFunction::Chunk other;
    position->SourceChunks.insert(&other);
    subscripts = { position };
    definition.RegisterValueSources(computed, subscripts, reader);
    EXPECT_EQ(computed.SourceChunks, QSet<const XkFunction::Chunk*>({ &definition.Chunks().Main(), &other }));
}

TEST(XkVariableSources, AReaderWithoutHistoryDependsOnTheWholeExplicitHistory)
{
    using Node = VariableSourcesTestNode;
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.SetExplicitHistory(true);
    // Three steps of history by four elements.
    definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(3, 4));
    definition.Chunks().SetSubChunkCount(12);
    XkNamedVariable readingVariable(f.model, nullptr);

    // The one subscript names element 2 of the second dimension.
    XkFunction::Parameters subscripts { VariableSourcesTestConstant(2) };
    definition.RegisterValueSources(f.node, subscripts, readingVariable.VariableDefinition());
    EXPECT_EQ(f.node.SourceChunks, VariableSourcesTestSubChunks(definition, { 1, 5, 9 }));
    EXPECT_EQ(f.node.PropertyBits & Node::ReadsLevel, uint32_t(Node::ReadsLevel));

    // A reader with a history of its own subscripts the time as well.
    readingVariable.VariableDefinition().SetExplicitHistory(true);
    Node historic { XkSourceLocation() };
    historic.PropertyBits = 0;
    subscripts = { VariableSourcesTestConstant(3), VariableSourcesTestConstant(2) };
    definition.RegisterValueSources(historic, subscripts, readingVariable.VariableDefinition());
    EXPECT_EQ(historic.SourceChunks, VariableSourcesTestSubChunks(definition, { 9 }));
    EXPECT_EQ(historic.PropertyBits & Node::ReadsLevel, 0u);
}

TEST(XkVariableSources, CollectingChunksKeepsCodeThatMustNotRunBetweenSteps)
{
    using Chunk = XkFunction::Chunk;
    struct Row
    {
        const char* name;
        bool linear;
        quint32 objectFlags;
        uint32_t before;
        uint32_t after;
        bool added;
    };
    const Row rows[] = {
        { "linear code of the step", true, 0, 0x400 | 0x800, 0x800, true },
        { "plain continuous code", false, 0, 0x400, 0x400, true },
        { "a template keeps its code out", true, XkNamedObject::c_TemplateChild, 0x400, 0x400, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr);
        variable.SetFlag(row.objectFlags, row.objectFlags != 0);
        XkVariableDefinition& definition = variable.VariableDefinition();
        XkValue value = XkRealType::NativeBase()->CreateValue();
        definition.SetValueObject(value);
        definition.SetFlag(XkDefinition::LinearPrologCopy, row.linear);
        definition.Chunks().Main().Code().AddEmpty(RealFamily);
        definition.Chunks().Main().Flags = row.before | Chunk::StockInitialValue;
        definition.Chunks().SetData(value->AddressCompact());
        XkIntegrator integrator(f.model);
        integrator.SetCurrentObject(&variable);
        definition.CollectChunks(integrator);
        EXPECT_EQ(definition.Chunks().Main().Flags & Chunk::c_PropertyMask, row.after);
        EXPECT_EQ(integrator.ChunksOf(XkIntegrator::IndependentList).size(), row.added ? 1 : 0);
    }
}

// The dependency walk sees the parts of a definition in a fixed order: the
// whole, the dimension part and its definitions last to first, the element
// part and its definitions last to first, the type part, then the flows.
TEST(XkVariableSources, DirectSourcesAndSinksWalkThePartsInOrder)
{
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.DimensionPart().Insert(0);
    definition.DimensionPart().Insert(1);
    definition.ElementPart().Insert(0);
    definition.ElementPart().Insert(1);
    definition.AcquireFlows().Insert(0);

    std::vector<std::unique_ptr<XkNamedVariable>> others;
    std::vector<XkDefinition*> parts = { &definition, &definition.DimensionPart(),
        definition.DimensionPart().Definitions()[1].get(), definition.DimensionPart().Definitions()[0].get(),
        &definition.ElementPart(), definition.ElementPart().Definitions()[1].get(),
        definition.ElementPart().Definitions()[0].get(), &definition.TypePart(), &definition.Flows()->At(0) };
    QList<XkDefinition*> expectedSources, expectedSinks;
    for (XkDefinition* part : parts) {
        others.push_back(std::make_unique<XkNamedVariable>(f.model, nullptr));
        XkDefinition& other = others.back()->VariableDefinition();
        part->AddSource(other);
        expectedSources.append(&other);
        others.push_back(std::make_unique<XkNamedVariable>(f.model, nullptr));
        XkDefinition& reader = others.back()->VariableDefinition();
        reader.AddSource(*part);
        expectedSinks.append(&reader);
    }
    EXPECT_EQ(definition.DirectSources(), expectedSources);
    EXPECT_EQ(definition.DirectSinks(), expectedSinks);

    for (XkDefinition* part : parts)
        part->RemoveAllSources();
    for (const auto& other : others)
        other->VariableDefinition().RemoveAllSources();
}

// Variables read by the element definitions and by the flows, apart or
// together; what a part other than these reads does not count, nor does a
// source that is no variable.
TEST(XkVariableSources, VariableSourcesComeFromElementsAndFlows)
{
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkNamedVariable a(f.model, nullptr), b(f.model, nullptr), c(f.model, nullptr), d(f.model, nullptr);
    XkTestObject label(f.model, XkNamedObject::LabelObject, nullptr);
    VariableSourcesTestReader labelDefinition(label);
    XkVariableDefinition& definition = variable.VariableDefinition();
    XkVariableDefinition::ElementDefinition& element = definition.ElementPart().Insert(0);
    XkVariableDefinition::FlowDefinition& flow = definition.AcquireFlows().Insert(0);
    XkVariableDefinition::ElementDefinition& flowElement = flow.Elements().Insert(0);
    element.AddSource(a.VariableDefinition());
    element.AddSource(labelDefinition);
    flow.AddSource(b.VariableDefinition());
    flowElement.AddSource(c.VariableDefinition());
    definition.DimensionPart().AddSource(d.VariableDefinition());

    QSet<XkNamedObject*> sources, flowSources;
    definition.GetVariableSources(sources, flowSources);
    EXPECT_EQ(sources, QSet<XkNamedObject*>({ &a }));
    EXPECT_EQ(flowSources, QSet<XkNamedObject*>({ &b, &c }));
    QSet<XkNamedObject*> all;
    definition.GetVariableSources(all);
    EXPECT_EQ(all, QSet<XkNamedObject*>({ &a, &b, &c }));

    element.RemoveAllSources();
    flow.RemoveAllSources();
    flowElement.RemoveAllSources();
    definition.DimensionPart().RemoveAllSources();
}

TEST(XkVariableSources, AVariableIndexedByAnIndexIsAffectedByIt)
{
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkNamedVariable index(f.model, nullptr), otherIndex(f.model, nullptr);
    XkDimensions dims;
    dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(1, 1, 3)));
    dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(1, 1, 4), &index));
    variable.VariableDefinition().DimensionPart().SetValueDimensions(dims);

    QSet<XkNamedObject*> affected;
    variable.VariableDefinition().AffectedByIndex(otherIndex, affected);
    EXPECT_TRUE(affected.isEmpty());
    variable.VariableDefinition().AffectedByIndex(index, affected);
    EXPECT_EQ(affected, QSet<XkNamedObject*>({ &variable }));
}

// A read through sparse keys reaches, for the positions its subscripts fix,
// only the stored key tuples it was given.
TEST(XkVariableSources, ASparseReadDependsOnTheStoredKeysItReaches)
{
    using Node = VariableSourcesTestNode;
    struct Row
    {
        const char* name;
        bool archiveCopy;
        int subscript; // 0: none
        QList<int> stored;
        QList<int> expected; // empty: the main chunk
    };
    const Row rows[] = {
        { "one row, two stored keys", false, 2, { 1, 3 }, { 5, 7 } },
        { "every row, one stored key", false, 0, { 2 }, { 2, 6, 10 } },
        { "every row, every key", false, 0, { 0, 1, 2, 3 }, {} },
        { "a scenario's copy", true, 2, { 1 }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr, row.archiveCopy ? XkNamedObject::c_ScenarioObject : 0);
        XkVariableDefinition& definition = variable.VariableDefinition();
        // Three rows by four stored key tuples.
        XkDimensions dims = VariableSourcesTestDimensions(3, 0, 1, 1);
        dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(1, 1, 100), nullptr, true));
        dims.Unshared().DimensionForChange(1).UsedKeys().Unshared().SetCompactCount(4);
        definition.DimensionPart().SetValueDimensions(dims);
        definition.Chunks().SetSubChunkCount(12);
        XkDimensions::SparseOffsets offsets(true);
        for (int offset : row.stored)
            offsets.Unshared()->Insert(XkDimensionsTest::Tuple({ offset + 10 }), offset);
        XkNamedVariable readingVariable(f.model, nullptr);

        XkFunction::Parameters subscripts;
        if (row.subscript)
            subscripts = { VariableSourcesTestConstant(row.subscript) };
        definition.RegisterValueSources(f.node, subscripts, readingVariable.VariableDefinition(), offsets);
        if (row.expected.isEmpty())
            EXPECT_EQ(f.node.SourceChunks, QSet<const XkFunction::Chunk*>({ &definition.Chunks().Main() }));
        else
            EXPECT_EQ(f.node.SourceChunks, VariableSourcesTestSubChunks(definition, row.expected));
        EXPECT_TRUE(f.node.PropertyBits & Node::ReadsModelData);
    }
}

// A read of fixed elements depends only on the element definitions that
// define them, however the dimension definitions group the elements.
TEST(XkVariableSources, AReaderDependsOnTheElementDefinitionsItReaches)
{
    using Kind = XkVariableDefinition::DimDefType;
    struct Row
    {
        const char* name;
        bool elementWise;
        Kind rows, columns;
        int row, column;
        int expected; // -1: the element part, -2: nothing
    };
    const Row cases[] = {
        { "one per element", true, XkVariableDefinition::DimEachElement, XkVariableDefinition::DimEachElement, 2, 3,
            6 },
        { "one for all columns", true, XkVariableDefinition::DimEachElement, XkVariableDefinition::DimAllElements, 2, 3,
            1 },
        { "first row and the following", true, XkVariableDefinition::DimFirstAndFollowing,
            XkVariableDefinition::DimEachElement, 3, 1, 4 },
        { "leading columns and the last", true, XkVariableDefinition::DimEachElement,
            XkVariableDefinition::DimLeadingAndLast, 1, 4, 1 },
        { "a row outside", true, XkVariableDefinition::DimEachElement, XkVariableDefinition::DimEachElement, 5, 1, -2 },
        { "not element-wise", false, XkVariableDefinition::DimEachElement, XkVariableDefinition::DimEachElement, 2, 3,
            -1 },
    };
    const auto definitions = [](Kind kind, int count) {
        return kind == XkVariableDefinition::DimAllElements ? 1
            : kind == XkVariableDefinition::DimEachElement  ? count
                                                            : 2;
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr);
        XkNamedVariable readingVariable(f.model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(3, 4));
        definition.DimensionPart().Insert(0).SetKind(c.rows);
        definition.DimensionPart().Insert(1).SetKind(c.columns);
        definition.ElementPart().SetFlag(XkVariableDefinition::c_ElementWise, c.elementWise);
        const int count = definitions(c.rows, 3) * definitions(c.columns, 4);
        for (int i = 0; i < count; ++i)
            definition.ElementPart().Insert(i);

        XkDefinition& reader = readingVariable.VariableDefinition();
        XkFunction::Parameters subscripts { VariableSourcesTestConstant(c.row), VariableSourcesTestConstant(c.column) };
        definition.RegisterDefinitionSources(reader, subscripts, reader);
        QSet<XkDefinition*> expected;
        if (c.expected == -1)
            expected.insert(&definition.ElementPart());
        else if (c.expected >= 0)
            expected.insert(definition.ElementPart().Definitions()[size_t(c.expected)].get());
        EXPECT_EQ(reader.Sources(), expected);
        reader.RemoveAllSources();
    }
}

namespace {
// Three rows by a sparse dimension over 1..100 whose stored keys are 10, 11,
// 12 and 13 (offsets 0 to 3).
XkDimensions VariableSourcesTestKeyedDimensions()
{
    XkDimensions dims = VariableSourcesTestDimensions(3, 0, 1, 1);
    dims.Unshared().AppendDimension(XkDimension(*XkIntegerType::Create(1, 1, 100), nullptr, true));
    XkDimensions::SparseOffsets keys(true);
    for (int key = 10; key < 14; ++key)
        keys.Unshared()->Insert(XkDimensionsTest::Tuple({ key }));
    keys.Unshared()->UpdateOffsets();
    dims.Unshared().SetKeys(keys);
    return dims;
}

XkValue VariableSourcesTestKey(int key)
{
    return XkIntegerType::NativeBase()->CreateValue(XkInteger(key));
}

XkFunction::Parameter VariableSourcesTestRange(int first, int last)
{
    XkFunction::Parameter range = VariableSourcesTestConstant(first);
    range->Kind = VariableSourcesTestNode::KindType;
    range->ReferentType = XkConstPtr<XkType>(XkIntegerType::Create(first, 1, last - first + 1));
    return range;
}
} // namespace

// Compiling over a dimension context: a read through a stored key known at
// compile time depends on that key's sub-chunks at the positions the
// context fixes; anything less certain depends on the whole variable.
TEST(XkVariableSources, AReadInADimensionContextDependsOnTheKeyItNames)
{
    struct Row
    {
        const char* name;
        bool sparse;
        int rowCode; // -1: the loop's position
        int key; // 0: not known at compile time
        QList<int> expected; // empty: the main chunk
    };
    const Row rows[] = {
        { "a fixed row and a known key", true, 1, 12, { 6 } },
        { "every row of a known key", true, -1, 12, { 2, 6, 10 } },
        { "a key known only at run time", true, 1, 0, {} },
        { "a key that is not stored", true, 1, 99, {} },
        { "dense dimensions", false, 1, 12, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.DimensionPart().SetValueDimensions(
            row.sparse ? VariableSourcesTestKeyedDimensions() : VariableSourcesTestDimensions(3, 4));
        definition.Chunks().SetSubChunkCount(12);

        XkFunction::ExpressionDimensions context;
        context.SubscriptCodes = { row.rowCode, -1 };
        context.KeyValues = { XkValue(), row.key ? VariableSourcesTestKey(row.key) : XkValue() };
        definition.RegisterValueSources(f.node, context);
        if (row.expected.isEmpty())
            EXPECT_EQ(f.node.SourceChunks, QSet<const XkFunction::Chunk*>({ &definition.Chunks().Main() }));
        else
            EXPECT_EQ(f.node.SourceChunks, VariableSourcesTestSubChunks(definition, row.expected));
        EXPECT_TRUE(f.node.PropertyBits & VariableSourcesTestNode::ReadsModelData);
    }
}

// Over a sparse dimension, constants and ranges of keys reach the element
// definitions of the stored keys they bound; ranges of a dense dimension
// reach the positions between their ends.
TEST(XkVariableSources, KeyAndTypeRangesNarrowTheElementDefinitionsAReaderReaches)
{
    struct Row
    {
        const char* name;
        XkFunction::Parameter row;
        XkFunction::Parameter key;
        QList<int> expected; // empty: nothing
    };
    const Row rows[] = {
        { "a row and a key", VariableSourcesTestConstant(2), VariableSourcesTestConstant(12), { 6 } },
        { "a row and a range of keys", VariableSourcesTestConstant(2), VariableSourcesTestRange(11, 12), { 5, 6 } },
        { "a range of rows and a key", VariableSourcesTestRange(2, 3), VariableSourcesTestConstant(12), { 6, 10 } },
        { "a key that is not stored", VariableSourcesTestConstant(2), VariableSourcesTestConstant(50), {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VariableSourcesTestFixture f;
        XkNamedVariable variable(f.model, nullptr);
        XkNamedVariable readingVariable(f.model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.DimensionPart().SetValueDimensions(VariableSourcesTestKeyedDimensions());
        definition.DimensionPart().Insert(0);
        definition.DimensionPart().Insert(1).SetKind(XkVariableDefinition::DimSparse);
        definition.ElementPart().SetFlag(XkVariableDefinition::c_ElementWise, true);
        for (int i = 0; i < 12; ++i)
            definition.ElementPart().Insert(i);

        XkDefinition& reader = readingVariable.VariableDefinition();
        definition.RegisterDefinitionSources(reader, XkFunction::Parameters { row.row, row.key }, reader);
        QSet<XkDefinition*> expected;
        for (int i : row.expected)
            expected.insert(definition.ElementPart().Definitions()[size_t(i)].get());
        EXPECT_EQ(reader.Sources(), expected);
        reader.RemoveAllSources();
    }
}

// The element part passes chunk questions on to the element definitions,
// each answering for the sub-chunks of the elements it defines; code handed
// over without a list of sources depends on what its node read.
TEST(XkVariableSources, ElementDefinitionsAnswerForTheirOwnChunks)
{
    using Chunk = XkFunction::Chunk;
    using Node = VariableSourcesTestNode;
    VariableSourcesTestFixture f;
    XkNamedVariable variable(f.model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.DimensionPart().SetValueDimensions(VariableSourcesTestDimensions(2, 0, 1, 1));
    definition.DimensionPart().Insert(0);
    XkVariableDefinition::ElementDefinitions& elements = definition.ElementPart();
    elements.SetFlag(XkVariableDefinition::c_ElementWise, true);
    XkVariableDefinition::ElementDefinition& real = elements.Insert(0);
    XkVariableDefinition::ElementDefinition& other = elements.Insert(1);
    real.SetCompiledType(XkConstPtr<XkType>(XkRealType::NativeBase()));
    XkFunction::Chunks& chunks = definition.Chunks();
    chunks.SetSubChunkCount(2);
    int cell = 0;
    chunks.SubChunk(0).Result = &cell;
    chunks.SubChunk(1).Result = &cell;

    // Every element definition hears of the new type: the targets go, and
    // code compiled for an incompatible type loses its type.
    elements.InvalidateChunks(definition, XkRealType::NativeBase());
    EXPECT_EQ(chunks.SubChunk(0).Result, nullptr);
    EXPECT_EQ(chunks.SubChunk(1).Result, nullptr);
    EXPECT_EQ(real.CompiledType().Get(), XkRealType::NativeBase());

    chunks.SubChunk(0).Flags = Node::Stochastic;
    chunks.SubChunk(1).Flags = Node::ReadsLevel;
    uint32_t bits = Node::Stochastic | Node::ReadsLevel;
    EXPECT_TRUE(elements.SearchPropertyBits(definition, bits));
    bits = Node::Stochastic | Node::ReadsContinuousLevel;
    EXPECT_FALSE(elements.SearchPropertyBits(definition, bits));
    EXPECT_EQ(bits, uint32_t(Node::ReadsContinuousLevel));

    // Only dirty element definitions lose the bits.
    other.BecomeDirty();
    elements.RemovePropertyBitsFromDirty(definition, Node::Stochastic | Node::ReadsLevel);
    EXPECT_EQ(chunks.SubChunk(0).Flags, uint32_t(Node::Stochastic));
    EXPECT_EQ(chunks.SubChunk(1).Flags, 0u);
    other.BecomeClean(0);

    // A node that read two chunks hands them on as the sources of its code.
    XkNamedVariable source(f.model, nullptr);
    source.VariableDefinition().Chunks().SetSubChunkCount(2);
    const Chunk& first = source.VariableDefinition().Chunks().SubChunk(0);
    const Chunk& second = source.VariableDefinition().Chunks().SubChunk(1);
    f.node.SourceChunks = { &second, &first };
    f.node.Code();
    Chunk& target = chunks.Main();
    target.SetCode(definition, f.node, nullptr);
    const QList<Chunk*> list = target.SourceList();
    EXPECT_EQ(QSet<Chunk*>(list.cbegin(), list.cend()),
        QSet<Chunk*>({ const_cast<Chunk*>(&first), const_cast<Chunk*>(&second) }));
    EXPECT_TRUE(target.SameAs(f.node));
    target.Clear();
}

// Compiling a read of one element of another variable: the node depends on
// that element's sub-chunk, the reading definition on its element
// definition.
TEST(XkVariableSources, CompilingASubscriptedReadRecordsWhatItReaches)
{
    VariableSourcesTestFixture f;
    XkNamedVariable sales(f.model, nullptr);
    XkNamedVariable readingVariable(f.model, nullptr);
    const XkDimensions dims = VariableSourcesTestDimensions(3, 0, 1, 1);
    const XkValue value = XkRealType::NativeBase()->CreateValue(dims);
    sales.SetValue(value);
    XkVariableDefinition& definition = sales.VariableDefinition();
    definition.DimensionPart().SetValueDimensions(dims);
    definition.DimensionPart().Insert(0);
    definition.ElementPart().SetFlag(XkVariableDefinition::c_ElementWise, true);
    for (int i = 0; i < 3; ++i)
        definition.ElementPart().Insert(i);
    definition.Chunks().SetSubChunkCount(3);

    XkDefinition& reader = readingVariable.VariableDefinition();
    XkFunction::Parameters subscripts { VariableSourcesTestConstant(2) };
    XkFunction::Parameter node(XkSourceLocation(), sales, subscripts, reader, dims, false, false, false, true);
    EXPECT_EQ(node->SourceChunks, QSet<const XkFunction::Chunk*>({ &definition.Chunks().SubChunk(1) }));
    EXPECT_EQ(reader.Sources(), QSet<XkDefinition*>({ definition.ElementPart().Definitions()[1].get() }));
    reader.RemoveAllSources();
}
