// The value of a variable as its type and dimensions change: element boxes,
// the limit on the number of elements, sparse key records and what happens
// to code that reads a replaced value.
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
using Bounds = XkVariableDefinition::ElementBounds;

class VariableValuesTestCollect : public Bounds::Function
{
public:
    void operator()(int offset) override { Offsets.push_back(offset); }
    std::vector<int> Offsets;
};

XkDimensions VariableValuesTestDims(std::initializer_list<int> counts, int sparsePosition = -1)
{
    QVector<XkDimension> dims;
    int position = 0;
    for (int count : counts)
        dims.append(XkDimension(*XkIntegerType::Create(1, 1, count), position++ == sparsePosition));
    return XkDimensions(dims);
}

// The messages of the compile-time records of a variable.
class XkVariableValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    XkModel model;
};
} // namespace

TEST(XkVariableValues, ElementBoxesWalkTheirPositionsFirstDimensionSlowest)
{
    Bounds box({ { 3, 0, 2 }, { 4, 1, 2 } });
    VariableValuesTestCollect all;
    box.ForAll(all);
    EXPECT_EQ(all.Offsets, (std::vector<int> { 1, 2, 5, 6, 9, 10 }));
    EXPECT_EQ(box.Size(), 12);
    EXPECT_EQ(box.Lower(), 1);
    EXPECT_EQ(box.Upper(), 10);
    EXPECT_EQ(box.Offset(), -1);
    EXPECT_EQ(Bounds({ { 3, 2, 2 }, { 4, 1, 1 } }).Offset(), 9);

    // A sparse first dimension is walked through the stored key offsets.
    XkVariableDefinition::ElementBoundsWithOffsetVector keyed({ { 5, -1, -1 }, { 2, 0, 1 } });
    keyed.Offsets() = { 4, 1 };
    VariableValuesTestCollect byKey;
    keyed.ForAll(byKey);
    EXPECT_EQ(byKey.Offsets, (std::vector<int> { 8, 9, 2, 3 }));
}

TEST_F(XkVariableValuesTest, TheElementLimitAdmitsTwentyMillionAndRefusesOneRowMore)
{
    EXPECT_TRUE(XkVariableDefinition::WithinElementLimit(VariableValuesTestDims({ 5000, 4000 })));
    EXPECT_FALSE(XkVariableDefinition::WithinElementLimit(VariableValuesTestDims({ 5000, 4001 })));

    XkNamedVariable variable(model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.SetValueType(XkRealType::NativeBase());
    XkDimensions dims = VariableValuesTestDims({ 5000, 4001 });
    EXPECT_TRUE(definition.SetValueDimensions(dims, true));
    EXPECT_EQ(dims.Count(), 2) << "the caller learns which dimensions were refused";
    EXPECT_EQ(definition.Chunks().SubChunkCount(), 0);
    EXPECT_TRUE(definition.Value().IsNull());
    EXPECT_EQ(definition.DimensionPart().ValueDimensions().Count(), 0);
    EXPECT_EQ(XkVariableTestErrors(model, variable),
        QStringList { "Too many elements.\nCardinality 20,005,000 = (5,000 * 4,001) must not exceed 20,000,000" });
    EXPECT_EQ(XkVariableDefinition::TooManyElementsMessage(VariableValuesTestDims({ 5000, 4001 }), "Sales"),
        "Too many elements.\nVariable: Sales\nCardinality 20,005,000 = (5,000 * 4,001) must not exceed 20,000,000");

    // Dimensions within the limit give one sub-chunk per element.
    XkDimensions small = VariableValuesTestDims({ 3, 4 });
    definition.DimensionPart().SetFlag(XkVariableDefinition::c_DimensionsMatched, false);
    EXPECT_TRUE(definition.SetValueDimensions(small, true));
    EXPECT_EQ(definition.Chunks().SubChunkCount(), 12);
    XkDimensions same = VariableValuesTestDims({ 3, 4 });
    EXPECT_FALSE(definition.SetValueDimensions(same, false));
    EXPECT_EQ(definition.Chunks().SubChunkCount(), 0);
}

TEST_F(XkVariableValuesTest, ValuesFollowTypeAndDimensions)
{
    XkNamedVariable variable(model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    XkDimensions dims = VariableValuesTestDims({ 3 });
    definition.SetValueDimensions(dims, false);
    EXPECT_TRUE(definition.Value().IsNull()) << "no value without a type";
    definition.SetValueType(XkRealType::NativeBase());
    ASSERT_FALSE(definition.Value().IsNull());
    EXPECT_EQ(definition.Value()->Dimensions().Count(), 1);
    EXPECT_EQ(variable.CurrentValue().Get(), definition.Value().Get());

    // With explicit history a second value holds the step being computed.
    definition.SetExplicitHistory(true);
    definition.CreateValue();
    ASSERT_FALSE(definition.CurrentStepValue().IsNull());
    EXPECT_EQ(definition.CurrentStepValue()->Dimensions().Count(), 0);
    definition.SetExplicitHistory(false);
    definition.CreateValue();
    EXPECT_TRUE(definition.CurrentStepValue().IsNull());

    // A copy of the same structure goes into the present storage: code that
    // writes there keeps its address and nothing counts as changed.
    const XkValue::RValue* storage = definition.Value().Get();
    definition.SetFlag(XkDefinition::DefinitionChanged, false);
    XkValue computed = XkRealType::NativeBase()->CreateValue(VariableValuesTestDims({ 3 }));
    definition.SetValue(computed, false);
    EXPECT_EQ(definition.Value().Get(), storage);
    EXPECT_FALSE(definition.TestFlag(XkDefinition::DefinitionChanged));
    definition.SetValue(computed, true);
    EXPECT_EQ(definition.Value().Get(), computed.Get());
    EXPECT_TRUE(definition.TestFlag(XkDefinition::DefinitionChanged));

    // New dimensions drop the value of a variable that computes it.
    XkDimensions wider = VariableValuesTestDims({ 4 });
    EXPECT_TRUE(definition.SetValueDimensions(wider, false));
    EXPECT_TRUE(definition.Value().IsNull());
}

TEST_F(XkVariableValuesTest, DataVariablesKeepTheirDataWhereTheCountsAllow)
{
    XkNamedVariable variable(model, nullptr, 0x400);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.DimensionPart().Insert(0);
    definition.ElementPart().Insert(0);
    XkDimensions dims = VariableValuesTestDims({ 3 });
    definition.SetValueDimensions(dims, false);
    definition.SetValueType(XkRealType::NativeBase());
    const XkValue data = definition.Value();
    ASSERT_FALSE(data.IsNull());

    definition.ClearValueType();
    EXPECT_EQ(definition.TypePart().ValueType().Get(), nullptr);
    EXPECT_EQ(definition.Value().Get(), data.Get()) << "clearing the type keeps the data";

    XkDimensions sameCount = XkDimensions({ XkDimension(*XkIntegerType::Create(10, 1, 3)) });
    definition.SetValueDimensions(sameCount, false);
    ASSERT_FALSE(definition.Value().IsNull()) << "as many elements: the data change dimensions in place";

    // Outside a list change the data cannot follow other counts.
    XkDimensions more = VariableValuesTestDims({ 5 });
    definition.SetValueDimensions(more, false);
    EXPECT_TRUE(definition.Value().IsNull());
}

TEST_F(XkVariableValuesTest, ADataVariableFollowsAListChangeKeepingItsElementsInPlace)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> from;
        std::initializer_list<int> to;
        // The old element at each new position, -1 for a new empty element.
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "growing from 3 to 5", { 3 }, { 5 }, { 0, 1, 2, -1, -1 } },
        { "shrinking from 3 to 2", { 3 }, { 2 }, { 0, 1 } },
        { "growing the first of two dimensions", { 2, 2 }, { 3, 2 }, { 0, 1, 2, 3, -1, -1 } },
        { "growing the last of two dimensions", { 2, 2 }, { 2, 3 }, { 0, 1, -1, 2, 3, -1 } },
        { "shrinking the last of two dimensions", { 2, 3 }, { 2, 2 }, { 0, 1, 3, 4 } },
    };
    const bool nondiscarding = XkSerializable::c_NondiscardingDelete;
    XkSerializable::c_NondiscardingDelete = true;
    for (const Case& c : cases) {
        XkNamedVariable variable(model, nullptr, 0x400);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.DimensionPart().Insert(0);
        definition.ElementPart().Insert(0);
        XkDimensions dims = VariableValuesTestDims(c.from);
        definition.SetValueDimensions(dims, false);
        definition.SetValueType(XkRealType::NativeBase());
        const XkValue data = definition.Value();
        ASSERT_FALSE(data.IsNull()) << c.name;
        for (unsigned i = 0; i < data->Dimensions()->CompactElementCount(); ++i)
            data->AssignElement(i, XkReal(double(10 + i)));

        // The dimension part passes a list change on to its children.
        definition.DimensionPart().SetFlag(0x2000, true);
        definition.DimensionPart().SetFlag(XkVariableDefinition::c_DimensionsMatched, false);
        XkDimensions changed = VariableValuesTestDims(c.to);
        definition.SetValueDimensions(changed, false);
        const XkValue now = definition.Value();
        ASSERT_FALSE(now.IsNull()) << c.name;
        ASSERT_EQ(now->Dimensions()->CompactElementCount(), unsigned(c.expected.size())) << c.name;
        for (unsigned i = 0; i < c.expected.size(); ++i) {
            const XkValueElement element = now->ValueElement(i);
            if (c.expected[i] < 0) {
                EXPECT_TRUE(element.IsNull() || now->Type().CreateValue(element)->IsEmpty()) << c.name << " at " << i;
            } else {
                ASSERT_FALSE(element.IsNull()) << c.name << " at " << i;
                EXPECT_EQ(XkReal(now->Type().CreateValue(element)->Real()).Bits(), XkReal(10.0 + c.expected[i]).Bits())
                    << c.name << " at " << i;
            }
        }
    }
    XkSerializable::c_NondiscardingDelete = nondiscarding;
}

TEST_F(XkVariableValuesTest, ElementDefinitionsMustMatchTheDimensionsUnlessAListChangeAdaptsThem)
{
    struct Case
    {
        const char* name;
        int elementDefinitions;
        XkVariableDefinition::DimDefType kind;
        QString error;
    };
    const Case cases[] = {
        { "one per element, one short", 2, XkVariableDefinition::DimEachElement, "Too few elements." },
        { "one per element, one over", 4, XkVariableDefinition::DimEachElement, "Too many elements." },
        { "one per element", 3, XkVariableDefinition::DimEachElement, {} },
        { "one for all", 1, XkVariableDefinition::DimAllElements, {} },
        { "first and following", 2, XkVariableDefinition::DimFirstAndFollowing, {} },
        { "leading and last, one over", 3, XkVariableDefinition::DimLeadingAndLast, "Too many elements." },
    };
    for (const Case& c : cases) {
        XkNamedVariable variable(model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.DimensionPart().Insert(0).SetKind(c.kind);
        for (int i = 0; i < c.elementDefinitions; ++i)
            definition.ElementPart().Insert(i);
        XkDimensions dims = VariableValuesTestDims({ 3 });
        EXPECT_TRUE(definition.SetValueDimensions(dims, false)) << c.name;
        const QStringList errors = XkVariableTestErrors(model, variable);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << c.name;
            EXPECT_EQ(definition.DimensionPart().ValueDimensions().Count(), 1) << c.name;
        } else {
            EXPECT_EQ(errors, QStringList { c.error }) << c.name;
            EXPECT_EQ(definition.DimensionPart().ValueDimensions().Count(), 0) << c.name << ": dimensions cleared";
            EXPECT_EQ(dims.Count(), 1) << c.name;
        }
    }

    // A list change passed on by the dimension part adapts the count.
    const bool nondiscarding = XkSerializable::c_NondiscardingDelete;
    XkSerializable::c_NondiscardingDelete = true;
    XkNamedVariable variable(model, nullptr);
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.DimensionPart().Insert(0);
    definition.DimensionPart().SetFlag(0x2000, true);
    definition.ElementPart().Insert(0);
    XkDimensions dims = VariableValuesTestDims({ 4 });
    definition.SetValueDimensions(dims, false);
    EXPECT_EQ(definition.ElementPart().Count(), 4);
    EXPECT_TRUE(XkVariableTestErrors(model, variable).isEmpty());
    definition.DimensionPart().SetFlag(XkVariableDefinition::c_DimensionsMatched, false);
    XkDimensions fewer = VariableValuesTestDims({ 2 });
    definition.SetValueDimensions(fewer, false);
    EXPECT_EQ(definition.ElementPart().Count(), 2);
    XkSerializable::c_NondiscardingDelete = nondiscarding;
}

TEST(XkVariableValues, SparseKeyRecordsRefuseDuplicatesAndKeysOutsideTheirDimension)
{
    QVector<XkDimension> list { XkDimension(*XkIntegerType::Create(1, 1, 5), true),
        XkDimension(*XkIntegerType::Create(1, 1, 5), true) };
    const XkDimensions dims(list);
    auto tuple = [](int a, int b) {
        XkValueElements keys(2);
        keys.Set(0, XkValue(XkIntegerType::NativeBase()->CreateValue(XkInteger(a))));
        keys.Set(1, XkValue(XkIntegerType::NativeBase()->CreateValue(XkInteger(b))));
        return keys;
    };
    const XkDimensions::SparseOffsets record
        = XkVariableDefinition::SparseKeyRecord(dims, { tuple(2, 1), tuple(1, 2) }, { "2, 1", "1, 2" });
    EXPECT_EQ(record->Count(), 2);
    EXPECT_EQ(record->Offset(tuple(1, 2)), 0) << "offsets follow the key order";

    struct Case
    {
        const char* name;
        QVector<XkValueElements> tuples;
        QString message;
    };
    const Case cases[] = {
        { "a key given twice", { tuple(1, 2), tuple(1, 2) }, "Sparse keys 1, 2 already defined." },
        { "a key outside its dimension", { tuple(1, 6) }, "Sparse key value is not member of dimension." },
    };
    for (const Case& c : cases) {
        try {
            XkVariableDefinition::SparseKeyRecord(dims, c.tuples, { "1, 2", "1, 2" });
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message(), c.message) << c.name;
        }
    }
}

TEST_F(XkVariableValuesTest, ReplacingAValueDropsTheCodeOfItsReaders)
{
    XkNamedVariable source(model, nullptr);
    XkNamedVariable reader(model, nullptr);
    XkVariableDefinition& definition = source.VariableDefinition();
    XkDimensions dims = VariableValuesTestDims({ 3 });
    definition.SetValueDimensions(dims, false);
    definition.SetValueType(XkRealType::NativeBase());
    reader.VariableDefinition().SetSources(QList<XkNamedObject*> { &source });
    ASSERT_TRUE(definition.Sinks().contains(&reader.VariableDefinition()));

    // The reader's code was compiled against the present storage.
    reader.VariableDefinition().Chunks().Main().Code();
    reader.VariableDefinition().Chunks().SetData(const_cast<XkValue::RValue*>(definition.Value().Get()));
    reader.VariableDefinition().Chunks().Main().AddSource(definition.Chunks().Main());
    ASSERT_FALSE(reader.VariableDefinition().Chunks().Empty());

    // Copying into the same storage leaves the reader alone ...
    definition.SetValue(XkRealType::NativeBase()->CreateValue(VariableValuesTestDims({ 3 })), false);
    EXPECT_FALSE(reader.VariableDefinition().Chunks().Empty());
    // ... new storage makes it compile again.
    definition.SetValue(XkRealType::NativeBase()->CreateValue(VariableValuesTestDims({ 3 })), true);
    EXPECT_TRUE(reader.VariableDefinition().Chunks().Empty());
}

namespace {
// A sparse variable over two integer dimensions 1..5 in a model that reads
// expressions; key definitions are given as texts.
class XkVariableValuesSparseTest : public ::testing::Test
{
protected:
    XkVariableValuesSparseTest()
    {
        QVector<XkDimension> list { XkDimension(*XkIntegerType::Create(1, 1, 5), true),
            XkDimension(*XkIntegerType::Create(1, 1, 5), true) };
        dims = XkDimensions(list);
        variable = std::make_unique<XkNamedVariable>(x.m.model, x.m.root);
        variable->SetName(x.m.english, QStringLiteral("sales"));
        variable->VariableDefinition().DimensionPart().SetValueDimensions(dims);
    }
    ~XkVariableValuesSparseTest() override
    {
        if (variable)
            variable->VariableDefinition().ElementPart().DeleteKeys();
        x.m.model.ErrorInfo().Clear();
        variable.reset();
    }
    void Keys(const QStringList& texts)
    {
        XkVariableDefinition::KeyDefinitions& keys = variable->VariableDefinition().ElementPart().AcquireKeys();
        for (const QString& text : texts)
            keys.Insert(keys.Count()).SetText(text, x.m.english, ParseInput);
    }
    // The message of matching the keys, empty when they match.
    QString MatchError()
    {
        try {
            record = variable->VariableDefinition().MatchSparseKeys();
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    static XkValueElements Tuple(int a, int b)
    {
        XkValueElements keys(2);
        keys.Set(0, XkValue(XkIntegerType::NativeBase()->CreateValue(XkInteger(a))));
        keys.Set(1, XkValue(XkIntegerType::NativeBase()->CreateValue(XkInteger(b))));
        return keys;
    }

    XkExpressionTestModel x;
    XkDimensions dims;
    std::unique_ptr<XkNamedVariable> variable;
    XkDimensions::SparseOffsets record;
};
} // namespace

TEST_F(XkVariableValuesSparseTest, KeyDefinitionsAreReadAsTuplesOfTheSparseDimensions)
{
    // Each element is a constant expression.
    Keys({ QStringLiteral("1 + 2, 1"), QStringLiteral("1, 4 - 2") });
    ASSERT_EQ(MatchError().toStdString(), "");
    ASSERT_FALSE(record.IsNull());
    EXPECT_EQ(record->Count(), 2);
    EXPECT_EQ(record->Offset(Tuple(1, 2)), 0) << "offsets follow the key order";
    EXPECT_EQ(record->Offset(Tuple(3, 1)), 1);
}

TEST_F(XkVariableValuesSparseTest, MalformedDuplicateAndForeignKeysAreRefused)
{
    const struct
    {
        QStringList keys;
        QString message;
    } cases[] = {
        { { "1, 2", "2, 1", "1, 2" }, "Sparse keys 1, 2 already defined." },
        { { "1 2" }, "List separator , expected." },
        { { "1, 6" }, "Sparse key value is not member of dimension." },
        { { "1, 2, 3" }, "Type or unit mismatch." },
        { { "1" }, "List separator , expected." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.join(QStringLiteral(" | ")).toStdString());
        variable->VariableDefinition().ElementPart().DeleteKeys();
        Keys(c.keys);
        EXPECT_EQ(MatchError().toStdString(), c.message.toStdString());
    }
}

TEST_F(XkVariableValuesSparseTest, SettingDimensionsTakesTheUsedKeysFromTheKeyDefinitions)
{
    XkVariableDefinition& definition = variable->VariableDefinition();
    // Keys first: a key's change passes on to the dimension definitions,
    // which have no text here.
    Keys({ QStringLiteral("2, 5"), QStringLiteral("1, 1") });
    definition.DimensionPart().Insert(0).SetKind(XkVariableDefinition::DimSparse);
    definition.DimensionPart().Insert(1).SetKind(XkVariableDefinition::DimSparse);
    definition.ElementPart().Insert(0);
    definition.ElementPart().Insert(1);
    XkDimensions given = dims;
    EXPECT_TRUE(definition.SetValueDimensions(given, false));
    const XkDimensions& now = definition.DimensionPart().ValueDimensions();
    ASSERT_FALSE(now->Offsets().IsNull());
    EXPECT_EQ(now->Offsets()->Count(), 2);
    EXPECT_EQ(now->Offsets()->Offset(Tuple(2, 5)), 1);
    EXPECT_TRUE(XkVariableTestErrors(x.m.model, *variable).isEmpty());

    // A key given twice is an error of the definition; the dimensions go.
    definition.ElementPart().DeleteKeys();
    definition.DimensionPart().Definitions().clear();
    Keys({ QStringLiteral("1, 1"), QStringLiteral("1, 1") });
    definition.DimensionPart().Insert(0).SetKind(XkVariableDefinition::DimSparse);
    definition.DimensionPart().Insert(1).SetKind(XkVariableDefinition::DimSparse);
    definition.ElementPart().Insert(1);
    definition.DimensionPart().SetFlag(XkVariableDefinition::c_DimensionsMatched, false);
    XkDimensions again = dims;
    EXPECT_TRUE(definition.SetValueDimensions(again, false));
    EXPECT_EQ(XkVariableTestErrors(x.m.model, *variable), QStringList { "Sparse keys 1, 1 already defined." });
    EXPECT_EQ(definition.DimensionPart().ValueDimensions().Count(), 0);
}

TEST_F(XkVariableValuesSparseTest, ElementDefinitionsAreSortedIntoKeyOrderAndTheSortingCanBeUndone)
{
    XkVariableDefinition& definition = variable->VariableDefinition();
    XkVariableDefinition::ElementDefinitions& elements = definition.ElementPart();
    Keys({ QStringLiteral("2, 5"), QStringLiteral("1, 1"), QStringLiteral("1, 3") });
    definition.DimensionPart().Insert(0).SetKind(XkVariableDefinition::DimSparse);
    definition.DimensionPart().Insert(1).SetKind(XkVariableDefinition::DimSparse);
    QStringList keyTexts;
    for (const auto& key : elements.Keys()->Definitions())
        keyTexts.append(key->GetTokens()->SerializedText());
    std::vector<const XkVariableDefinition::ElementDefinition*> written;
    for (int i = 0; i < 3; ++i)
        written.push_back(&elements.Insert(i));
    elements.SetFlag(XkDefinition::Parsed, true);
    XkUndoManager& manager = x.m.model.UndoManager();
    manager.Enable(true);

    XkDimensions given = dims;
    definition.SetValueDimensions(given, false);
    ASSERT_EQ(XkVariableTestErrors(x.m.model, *variable).join("|").toStdString(), "");
    // (1,1) < (1,3) < (2,5): the rows follow the keys, the key part goes.
    ASSERT_EQ(elements.Count(), 3);
    EXPECT_EQ(elements.Definitions()[0].get(), written[1]);
    EXPECT_EQ(elements.Definitions()[1].get(), written[2]);
    EXPECT_EQ(elements.Definitions()[2].get(), written[0]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(elements.Definitions()[size_t(i)]->Index(), i);
    EXPECT_EQ(elements.Keys(), nullptr);
    EXPECT_EQ(definition.DimensionPart().ValueDimensions()->Offsets()->Count(), 3);

    // Undoing brings the keys back as written and every row to its key.
    ASSERT_EQ(manager.UndoList().size(), 1);
    const XkPtr<XkUndoUnit> undo = manager.UndoList().front();
    manager.Rollback(*undo);
    ASSERT_NE(elements.Keys(), nullptr);
    QStringList restored;
    for (const auto& key : elements.Keys()->Definitions())
        restored.append(key->GetTokens()->SerializedText());
    EXPECT_EQ(restored, keyTexts);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(elements.Definitions()[size_t(i)].get(), written[size_t(i)]) << i;
    EXPECT_FALSE(definition.DimensionPart().TestFlag(XkVariableDefinition::c_DimensionsMatched));
    manager.Enable(false);
}

TEST_F(XkVariableValuesSparseTest, EachKeyNeedsExactlyOneBlockOfElementDefinitions)
{
    // Two sparse dimensions and a dense one of two elements: every key owns
    // two element definitions, starting where its key says.
    QVector<XkDimension> list { XkDimension(*XkIntegerType::Create(1, 1, 5), true),
        XkDimension(*XkIntegerType::Create(1, 1, 5), true), XkDimension(*XkIntegerType::Create(1, 1, 2)) };
    const XkDimensions threeDims(list);
    const struct
    {
        const char* name;
        std::vector<int> firsts;
        int elements;
        QString message;
        int faultAt; // element definition at fault, -1 for none
    } cases[] = {
        { "two each", { 0, 2 }, 4, {}, -1 },
        { "three for the first key", { 0, 3 }, 5, "Too many elements.", 2 },
        { "one for the first key", { 0, 1 }, 3, "Too few elements.", 0 },
        { "one for the last key", { 0, 2 }, 3, "Too few elements.", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        variable = std::make_unique<XkNamedVariable>(x.m.model, x.m.root);
        XkVariableDefinition& definition = variable->VariableDefinition();
        Keys({ QStringLiteral("3, 3"), QStringLiteral("1, 1") });
        definition.DimensionPart().Insert(0).SetKind(XkVariableDefinition::DimSparse);
        definition.DimensionPart().Insert(1).SetKind(XkVariableDefinition::DimSparse);
        definition.DimensionPart().Insert(2).SetLastValidCardinality(2);
        ASSERT_EQ(definition.DimensionPart().CorrespondingCompactElementDefinitionCount(), 2);
        for (size_t i = 0; i < c.firsts.size(); ++i)
            definition.ElementPart().Keys()->Definitions()[i]->SetFirstElement(c.firsts[i]);
        std::vector<const XkVariableDefinition::ElementDefinition*> written;
        for (int i = 0; i < c.elements; ++i) {
            XkVariableDefinition::ElementDefinition& element = definition.ElementPart().Insert(i);
            element.SetText(QString::number(i + 10), x.m.english, ParseInput);
            written.push_back(&element);
        }
        XkDimensions given = threeDims;
        definition.SetValueDimensions(given, false);
        const QStringList errors = XkVariableTestErrors(x.m.model, *variable);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty());
            // Key (1,1) comes first: its block moves in front.
            ASSERT_EQ(definition.ElementPart().Count(), 4);
            EXPECT_EQ(definition.ElementPart().Definitions()[0].get(), written[2]);
            EXPECT_EQ(definition.ElementPart().Definitions()[3].get(), written[1]);
            continue;
        }
        EXPECT_EQ(errors, QStringList { c.message });
        EXPECT_EQ(definition.DimensionPart().ValueDimensions().Count(), 0);
        const XkNamedObjectErrorInfo* records = x.m.model.ErrorInfo().Find(variable.get());
        ASSERT_NE(records, nullptr);
        const XkSourceLocation expected(written[size_t(c.faultAt)]->GetTokens().List());
        for (const auto& [at, record] : *records)
            EXPECT_EQ(record.SourceLocation().From().Rep(), expected.From().Rep());
        definition.ElementPart().DeleteKeys();
        x.m.model.ErrorInfo().Clear();
    }
}

TEST_F(XkVariableValuesTest, TheDimensionPartCountsTheElementDefinitionsOfOneKey)
{
    XkNamedVariable variable(model, nullptr);
    XkVariableDefinition::DimensionDefinitions& part = variable.VariableDefinition().DimensionPart();
    XkVariableDefinition::DimensionDefinition& third = part.AcquireAt(2);
    EXPECT_EQ(part.Count(), 3) << "the missing ones before it come too";
    EXPECT_EQ(third.Index(), 2);
    EXPECT_EQ(&part.AcquireAt(2), &third);

    const struct
    {
        XkVariableDefinition::DimDefType kinds[3];
        int expected;
    } cases[] = {
        { { XkVariableDefinition::DimEachElement, XkVariableDefinition::DimEachElement,
              XkVariableDefinition::DimEachElement },
            3 * 7 * 1 },
        { { XkVariableDefinition::DimEachElement, XkVariableDefinition::DimSparse,
              XkVariableDefinition::DimFirstAndFollowing },
            3 * 1 * 2 },
        { { XkVariableDefinition::DimAllElements, XkVariableDefinition::DimLeadingAndLast,
              XkVariableDefinition::DimSparse },
            1 * 2 * 1 },
    };
    const int cardinalities[3] = { 3, 7, 1 };
    for (const auto& c : cases) {
        for (int d = 0; d < 3; ++d) {
            part.Definitions()[size_t(d)]->SetKind(c.kinds[d]);
            part.Definitions()[size_t(d)]->SetLastValidCardinality(cardinalities[d]);
        }
        EXPECT_EQ(part.CorrespondingCompactElementDefinitionCount(), c.expected);
    }
    XkNamedVariable data(model, nullptr, 0x400);
    data.VariableDefinition().DimensionPart().AcquireAt(0).SetLastValidCardinality(5);
    EXPECT_EQ(data.VariableDefinition().DimensionPart().CorrespondingCompactElementDefinitionCount(), 1);

    // A match stores the counts it matched.
    XkNamedVariable matched(model, nullptr);
    XkVariableDefinition& definition = matched.VariableDefinition();
    definition.DimensionPart().AcquireAt(1);
    definition.DimensionPart().Definitions()[1]->SetKind(XkVariableDefinition::DimAllElements);
    for (int i = 0; i < 4; ++i)
        definition.ElementPart().Insert(i);
    XkDimensions dims = VariableValuesTestDims({ 4, 6 });
    definition.SetValueDimensions(dims, false);
    EXPECT_TRUE(XkVariableTestErrors(model, matched).isEmpty());
    EXPECT_EQ(definition.DimensionPart().Definitions()[0]->LastValidCardinality(), 4);
    EXPECT_EQ(definition.DimensionPart().Definitions()[1]->LastValidCardinality(), 6);
}

TEST_F(XkVariableValuesTest, AListChangeReshapesElementDefinitionsBlockByBlock)
{
    struct Case
    {
        const char* name;
        std::vector<int> previous; // the counts the element definitions were laid out for
        std::initializer_list<int> to;
        // The old element definition at each new position, -1 for a new one.
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "growing the columns", { 2, 2 }, { 2, 3 }, { 0, 1, -1, 2, 3, -1 } },
        { "growing the rows", { 2, 2 }, { 3, 2 }, { 0, 1, 2, 3, -1, -1 } },
        { "shrinking the columns", { 2, 3 }, { 2, 2 }, { 0, 1, 3, 4 } },
        { "another layout grows at the end", { 1, 1 }, { 2, 3 }, { 0, 1, 2, 3, -1, -1 } },
    };
    const bool nondiscarding = XkSerializable::c_NondiscardingDelete;
    XkSerializable::c_NondiscardingDelete = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkNamedVariable variable(model, nullptr);
        XkVariableDefinition& definition = variable.VariableDefinition();
        for (int d = 0; d < 2; ++d)
            definition.DimensionPart().Insert(d).SetPreviousCount(c.previous[size_t(d)]);
        const int present = c.previous[0] * c.previous[1] == 1 ? 4 : c.previous[0] * c.previous[1];
        std::vector<const XkVariableDefinition::ElementDefinition*> written;
        for (int i = 0; i < present; ++i)
            written.push_back(&definition.ElementPart().Insert(i));
        definition.DimensionPart().SetFlag(0x2000, true);
        XkDimensions dims = VariableValuesTestDims(c.to);
        definition.SetValueDimensions(dims, false);
        EXPECT_TRUE(XkVariableTestErrors(model, variable).isEmpty());
        const auto& now = definition.ElementPart().Definitions();
        ASSERT_EQ(now.size(), c.expected.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i]->Index(), int(i));
            if (c.expected[i] >= 0)
                EXPECT_EQ(now[i].get(), written[size_t(c.expected[i])]) << "at " << i;
            else
                EXPECT_EQ(std::find(written.begin(), written.end(), now[i].get()), written.end()) << "at " << i;
        }
    }
    XkSerializable::c_NondiscardingDelete = nondiscarding;
}
