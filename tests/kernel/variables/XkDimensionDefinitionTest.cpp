// Dimension entries of a variable's equation: index name, operator and kind
// read from the front of an entry and written back, time markers, compiling
// the type, changing the kind with the sparse keys and element definitions
// that follow, and the dimension part's subscript text, element offsets,
// index lookup and validation.
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// A model with the real reserved words and operators, the types Region
// (1..3) and Products (1..4), and the variable x whose dimension part is
// filled entry by entry. The symbol table deletes the objects with the
// model.
class XkDimensionDefinitionTest : public ::testing::Test
{
protected:
    XkDimensionDefinitionTest()
    {
        t.Complete();
        XkNamedObject* root = t.Submodel(XkNamedSubmodel::ModelId);
        for (const auto& [name, count] : { std::pair { "Region", 3 }, std::pair { "Products", 4 } })
            XkVariableTestIntegerType(*root, t.English(), QString::fromLatin1(name), count);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
    }
    ~XkDimensionDefinitionTest() override
    {
        // Tokens name the types and indexes: they go first.
        for (auto& dimension : Def().DimensionPart().Definitions())
            dimension->ClearTokens();
        t.model->ErrorInfo().Clear();
        // Compiles outside a model change leave x queued for a property
        // check; the symbol table deletes it before the model's lists go.
        t.model->UnregisterFromObjectLists(*x);
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::DimensionDefinition& Dim(int i) { return *Def().DimensionPart().Definitions()[size_t(i)]; }

    // The tokens of one entry as the lexer reads it for a dimension.
    XkTokens Entry(VD::DimensionDefinition& dimension, const QString& text)
    {
        XkParser parser(text, t.English(), x);
        XkTokens tokens(dimension);
        for (;;) {
            const XkToken token = parser.GetToken(dimension.ParserHint());
            tokens.Append(token);
            if (token.Type() == XkToken::EndToken)
                break;
        }
        return tokens;
    }
    // Entries handed to the dimension definitions 0, 1, ... in order.
    void Read(const QStringList& entries)
    {
        if (Def().DimensionPart().Count() == 0)
            Def().DimensionPart().Allocate(int(entries.size()));
        for (int i = 0; i < entries.size(); ++i)
            Dim(i).SetTokens(Entry(Dim(i), entries[i]), false);
    }
    QString Written(const VD::DimensionDefinition& dimension)
    {
        XkTokenlist list(*x, true, false);
        dimension.GetTokensDeep(list);
        list.Finalize();
        return XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    QStringList Errors(const XkDefinition& definition) const { return XkVariableTestErrors(*t.model, *x, &definition); }
    // A dense variable over Region whose three element definitions are
    // matched to the dimension.
    void MatchedOverRegion()
    {
        Read({ QStringLiteral("Region") });
        Dim(0).Compile(Def());
        for (int i = 0; i < 3; ++i)
            Def().ElementPart().Insert(i);
        Def().DimensionPart().ValidateElements(Def());
        ASSERT_TRUE(Def().HasValueDimensions());
        ASSERT_TRUE(Def().DimensionPart().TestFlag(VD::c_DimensionsMatched));
    }

    XkPredefinedTestModel t;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkDimensionDefinitionTest, AnEntryGivesKindAndIndexAndIsWrittenBackWithItsOperator)
{
    struct Row
    {
        const char* entry;
        int kind;
        const char* index; // null: none
        const char* written;
    };
    const Row rows[] = {
        { "i = Region", VD::DimEachElement, "i", "i = Region" },
        { "Region", VD::DimEachElement, nullptr, "Region" },
        { "== Region", VD::DimAllElements, nullptr, "== Region" },
        { "k := Region", VD::DimFirstAndFollowing, "k", "k := Region" },
        { "k =: Region", VD::DimLeadingAndLast, "k", "k =: Region" },
        { "r <= Products", VD::DimSparse, "r", "r <= Products" },
        { "r old in Products", VD::DimSparse, "r", "r <= Products" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Def().DimensionPart().Clear(t.model->UndoManager());
        Read({ QString::fromUtf8(row.entry) });
        VD::DimensionDefinition& dimension = Dim(0);
        EXPECT_EQ(dimension.Kind(), row.kind);
        if (row.index) {
            ASSERT_NE(dimension.IndexVariable(), nullptr);
            EXPECT_EQ(dimension.IndexVariable()->NameText(t.English(), NameForm), QString::fromUtf8(row.index));
            EXPECT_EQ(dimension.IndexVariable()->Parent(), x);
            EXPECT_EQ(dimension.IndexVariable()->DimensionNumber(), 0);
            EXPECT_EQ(dimension.IndexVariable()->DimensionDefinitionPtr(), &dimension);
        } else {
            EXPECT_EQ(dimension.IndexVariable(), nullptr);
        }
        EXPECT_EQ(Written(dimension), QString::fromUtf8(row.written)) << qPrintable(Written(dimension));
        // The type expression alone stays as the entry's tokens.
        EXPECT_EQ(dimension.DefinitionText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed(),
            QString::fromUtf8(row.written).section(QLatin1Char(' '), -1));
    }
}

TEST_F(XkDimensionDefinitionTest, InWhereAnOperatorMayStandIsRefused)
{
    Def().DimensionPart().Allocate(1);
    for (const char* entry : { "in Region", "i in Region" }) {
        SCOPED_TRACE(entry);
        try {
            Dim(0).SetTokens(Entry(Dim(0), QString::fromUtf8(entry)), false);
            ADD_FAILURE() << "no exception";
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unexpected in."));
        }
    }
}

TEST_F(XkDimensionDefinitionTest, AnEntryThatLosesItsIndexNameLosesTheIndex)
{
    Read({ QStringLiteral("i = Region") });
    ASSERT_NE(Dim(0).IndexVariable(), nullptr);
    Dim(0).SetTokens(Entry(Dim(0), QStringLiteral("Region")), false);
    EXPECT_EQ(Dim(0).IndexVariable(), nullptr);
    EXPECT_EQ(Written(Dim(0)), QStringLiteral("Region"));
}

TEST_F(XkDimensionDefinitionTest, TimeMarkersSetTheirLookupModes)
{
    const std::pair<int, int> markers[]
        = { { 41, 0xA1 }, { 55, 0x22 }, { 56, 0x83 }, { 57, 0x04 }, { 71, 0x61 }, { 72, 0x21 }, { 73, 0x91 },
              { 74, 0x51 }, { 75, 0x11 }, { 76, 0x81 }, { 77, 0x41 }, { 78, 0x01 }, { 79, 0x02 }, { 80, 0x03 } };
    for (const auto& [word, mode] : markers)
        EXPECT_EQ(VD::DimensionDefinition::TimeModeOfMarker(word), mode) << word;
    // Neither "in" nor "==" is a marker.
    EXPECT_EQ(VD::DimensionDefinition::TimeModeOfMarker(33), 0);
    EXPECT_EQ(VD::DimensionDefinition::TimeModeOfMarker(28), 0);
}

TEST_F(XkDimensionDefinitionTest, OnlyTheFirstDimensionMayBeAnExplicitTimeDimension)
{
    Read({ QStringLiteral("Region"), QStringLiteral("~ Products") });
    Dim(1).Compile(Def());
    EXPECT_EQ(Errors(Dim(1)), QStringList { QStringLiteral("Explicit history must come first") });
    EXPECT_FALSE(Dim(1).NotifiedType());
    EXPECT_EQ(Dim(1).TimeMode(), 0);
}

TEST_F(XkDimensionDefinitionTest, CompilingGivesTheTypeOrAnErrorAndNoType)
{
    Read({ QStringLiteral("Region") });
    Dim(0).Compile(Def());
    ASSERT_TRUE(Dim(0).NotifiedType());
    EXPECT_EQ(Dim(0).NotifiedType()->Cardinality(), 3);
    EXPECT_EQ(Dim(0).LastValidCardinality(), 3);
    EXPECT_TRUE(Errors(Dim(0)).isEmpty());

    // Text after the type: no type, the tokens stay.
    Dim(0).SetTokens(Entry(Dim(0), QStringLiteral("Region, Products")), false);
    Dim(0).Compile(Def());
    EXPECT_EQ(Errors(Dim(0)), QStringList { QStringLiteral("End of definition expected.") });
    EXPECT_FALSE(Dim(0).NotifiedType());
    EXPECT_TRUE(Dim(0).HasTokens());
}

TEST_F(XkDimensionDefinitionTest, BecomingSparseMakesOneKeyPerElementAndLeavingItMakesTheVariableDense)
{
    MatchedOverRegion();
    Dim(0).SetDimDef(VD::DimSparse);
    const XkDimensions& sparse = Def().DimensionPart().ValueDimensions();
    ASSERT_TRUE(sparse->IsSparse());
    EXPECT_EQ(sparse->Offsets()->Count(), 3);
    EXPECT_EQ(Dim(0).Kind(), VD::DimSparse);
    // One element definition per key, as before.
    EXPECT_EQ(Def().ElementPart().Count(), 3);

    Dim(0).SetDimDef(VD::DimEachElement);
    EXPECT_FALSE(Def().DimensionPart().ValueDimensions()->IsSparse());
    EXPECT_EQ(Def().DimensionPart().ValueDimensions().Count(), 1);
}

TEST_F(XkDimensionDefinitionTest, ANewKindConvertsTheElementDefinitionsFromTheCountsBeforeTheChange)
{
    MatchedOverRegion();
    struct Row
    {
        VD::DimDefType kind;
        int elements;
    };
    // Each from the state the row before left.
    const Row rows[] = { { VD::DimAllElements, 1 }, { VD::DimFirstAndFollowing, 2 }, { VD::DimLeadingAndLast, 2 },
        { VD::DimEachElement, 3 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.kind));
        Dim(0).SetDimDef(row.kind);
        EXPECT_EQ(Def().ElementPart().Count(), row.elements);
        for (int i = 0; i < Def().ElementPart().Count(); ++i)
            EXPECT_EQ(Def().ElementPart().Definitions()[size_t(i)]->Index(), i);
    }
}

TEST_F(XkDimensionDefinitionTest, TheDimensionPartCountsAndAddressesElementDefinitionsByKind)
{
    Read({ QStringLiteral(":= Region"), QStringLiteral("Region") });
    for (int i = 0; i < 2; ++i)
        Dim(i).Compile(Def());
    EXPECT_EQ(Def().DimensionPart().ElementOffsetFromElementOffsets({ 1, 2 }), 5);
    EXPECT_EQ(Def().DimensionPart().CorrespondingElementDefinitionCount(), 6);

    x->SetFlag(XkNamedObject::c_DataVariable, true);
    EXPECT_EQ(Def().DimensionPart().CorrespondingElementDefinitionCount(), 1);
    EXPECT_EQ(Def().DimensionPart().ElementOffsetFromElementOffsets({ 1, 2 }), 0);
    x->SetFlag(XkNamedObject::c_DataVariable, false);
}

TEST_F(XkDimensionDefinitionTest, SubscriptTextNamesTheIndexesWithTheLanguagesListSeparator)
{
    XkLocaleInfo* german
        = t.Table().Locales().Append(*XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
    german->Refresh();
    ASSERT_EQ(german->ListSep(), QLatin1Char(';'));
    Read({ QStringLiteral("reg = Region"), QStringLiteral("Products") });
    Dim(0).IndexVariable()->SetName(*german, QStringLiteral("Region"));
    EXPECT_EQ(Def().DimensionPart().SubscriptText(*german), QStringLiteral("Region;*"));
}

TEST_F(XkDimensionDefinitionTest, FindIndexComparesTheLanguageOnlyWhenExact)
{
    XkLocaleInfo* german
        = t.Table().Locales().Append(*XkLocale::Acquire(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE"))), true);
    Read({ QStringLiteral("i = Region") });
    XkNamedIndex* index = Dim(0).IndexVariable();
    ASSERT_NE(index, nullptr);
    const VD::DimensionDefinitions& part = Def().DimensionPart();
    EXPECT_EQ(part.FindIndex(XkObjectName(t.English(), QStringLiteral("i")), true), index);
    EXPECT_EQ(part.FindIndex(XkObjectName(*german, QStringLiteral("i")), true), nullptr);
    EXPECT_EQ(part.FindIndex(XkObjectName(*german, QStringLiteral("i")), false), index);
    EXPECT_EQ(part.FindIndex(XkObjectName(t.English(), QStringLiteral("j")), false), nullptr);
}

TEST_F(XkDimensionDefinitionTest, ValidationNeedsATypeForEveryDimension)
{
    Read({ QStringLiteral("i = Region"), QStringLiteral("r <= Products") });
    Dim(0).Compile(Def());
    Def().DimensionPart().ValidateElements(Def());
    EXPECT_FALSE(Def().HasValueDimensions());

    Dim(1).Compile(Def());
    Def().DimensionPart().ValidateElements(Def());
    ASSERT_TRUE(Def().HasValueDimensions());
    const XkDimensions& dims = Def().DimensionPart().ValueDimensions();
    ASSERT_EQ(dims.Count(), 2);
    EXPECT_EQ(dims->At(0).NamedObject(), Dim(0).IndexVariable());
    EXPECT_FALSE(dims->At(0).IsSparse());
    EXPECT_TRUE(dims->At(1).IsSparse());
    EXPECT_FALSE(Def().DimensionPart().TestFlag(VD::c_ValidateDimensions));
}

TEST_F(XkDimensionDefinitionTest, WithASecondSparseDimensionKeysGainAndLoseTheirElementAndMerge)
{
    Read({ QStringLiteral("Region"), QStringLiteral("Products") });
    for (int i = 0; i < 2; ++i)
        Dim(i).Compile(Def());
    for (int i = 0; i < 12; ++i)
        Def().ElementPart().Insert(i);
    Def().DimensionPart().ValidateElements(Def());
    ASSERT_TRUE(Def().HasValueDimensions());
    const auto keyCount = [&] {
        const XkDimensions& dims = Def().DimensionPart().ValueDimensions();
        return dims->IsSparse() ? dims->Offsets()->Count() : -1;
    };

    Dim(1).SetDimDef(VD::DimSparse);
    EXPECT_EQ(keyCount(), 4);
    // Every key tuple takes each region in front of its product.
    Dim(0).SetDimDef(VD::DimSparse);
    EXPECT_EQ(keyCount(), 12);
    const XkValueElements& first = Def().DimensionPart().ValueDimensions()->Offsets()->Tuples().begin()->first;
    ASSERT_EQ(first.Count(), 2);
    // Dropping the region again: tuples that become equal merge.
    Dim(0).SetDimDef(VD::DimEachElement);
    EXPECT_EQ(keyCount(), 4);
    EXPECT_FALSE(Def().DimensionPart().ValueDimensions()->At(0).IsSparse());
    Dim(1).SetDimDef(VD::DimEachElement);
    EXPECT_EQ(keyCount(), -1);
    EXPECT_EQ(Def().ElementPart().Count(), 12);
}

TEST_F(XkDimensionDefinitionTest, ATimeMarkerReadsTheFirstDimensionAgainstTheHorizon)
{
    auto* horizon = static_cast<XkNamedType*>(t.Table().PredefinedType(XkNamedType::HorizonId));
    horizon->TypeDefinition().SetType(XkConstPtr<XkType>());
    Read({ QStringLiteral("~ Region") });

    // Without a horizon type the time dimension cannot be validated.
    Dim(0).Compile(Def());
    EXPECT_EQ(Errors(Dim(0)), QStringList { QStringLiteral("Cannot validate time dimension against horizon.") });
    EXPECT_FALSE(Dim(0).NotifiedType());

    horizon->TypeDefinition().SetType(XkIntegerType::Create(1, 1, 3));
    struct Row
    {
        const char* entry;
        int mode;
    };
    const Row rows[] = { { "~ Region", 0xA1 }, { "/~/ Region", 0x51 }, { "|< Region", 0x02 }, { "Region", 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Dim(0).SetTokens(Entry(Dim(0), QString::fromUtf8(row.entry)), false);
        Dim(0).Compile(Def());
        EXPECT_TRUE(Errors(Dim(0)).isEmpty());
        EXPECT_EQ(Dim(0).TimeMode(), row.mode);
        ASSERT_TRUE(Dim(0).NotifiedType());
        EXPECT_EQ(Dim(0).NotifiedType()->Cardinality(), 3);
    }

    // A horizon whose definition is still dirty: the compile starts again
    // later, without an error and without losing the type.
    Dim(0).SetTokens(Entry(Dim(0), QStringLiteral("~ Region")), false);
    horizon->TypeDefinition().BecomeDirty();
    Dim(0).Compile(Def());
    EXPECT_TRUE(Errors(Dim(0)).isEmpty());
    EXPECT_TRUE(Dim(0).NotifiedType());
    horizon->TypeDefinition().BecomeClean(0);
    Dim(0).ClearTokens();
}

TEST_F(XkDimensionDefinitionTest, ADefinitionTextThatDoesNotReadLeavesTheEntryAsItWas)
{
    Read({ QStringLiteral("Region") });
    EXPECT_THROW(Dim(0).SetDefinitionText(QStringLiteral("'Products"), t.English()), XkException);
    EXPECT_EQ(
        Dim(0).DefinitionText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed(), QStringLiteral("Region"));
    Dim(0).SetDefinitionText(QStringLiteral("Products"), t.English());
    EXPECT_EQ(Dim(0).DefinitionText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed(),
        QStringLiteral("Products"));
}

TEST_F(XkDimensionDefinitionTest, AnEquationHandsItsEntriesToTheDimensionDefinitions)
{
    const auto distribute = [&](const QString& text) {
        XkParser parser(text, t.English(), x);
        XkTokens tokens(Def());
        Def().DerivedParse(parser, tokens);
        XkDefinition::KeepParts keep;
        Def().FilterProlog(tokens, keep, ParseInput);
        Def().SetTokens(tokens);
    };
    distribute(QStringLiteral("{r old in Products | 1 => 10}"));
    ASSERT_EQ(Def().DimensionPart().Count(), 1) << qPrintable(Errors(Def()).join(QLatin1Char('/')));
    EXPECT_EQ(Dim(0).Kind(), VD::DimSparse);
    EXPECT_EQ(Written(Dim(0)), QStringLiteral("r <= Products"));

    // "in" where the operator stands: the equation stays whole.
    distribute(QStringLiteral("{in Region | 1}"));
    EXPECT_EQ(Def().DimensionPart().Count(), 0);
    EXPECT_EQ(Errors(Def()), QStringList { QStringLiteral("Unexpected in.") });
    distribute(QStringLiteral("0"));
}

TEST_F(XkDimensionDefinitionTest, AtTheEndOfAChangeTheEntriesCompileIntoTheValueDimensions)
{
    {
        XkModel::LocalChange change(*t.model);
        Def().SetText(QStringLiteral("{i = Region, == Products | 1, 2, 3}"), t.English(), ParseInput);
    }
    ASSERT_EQ(Def().DimensionPart().Count(), 2);
    ASSERT_TRUE(Dim(0).NotifiedType());
    ASSERT_TRUE(Dim(1).NotifiedType());
    ASSERT_TRUE(Def().HasValueDimensions()) << qPrintable(Errors(Def()).join(QLatin1Char('/')));
    const XkDimensions& dims = Def().DimensionPart().ValueDimensions();
    ASSERT_EQ(dims.Count(), 2);
    EXPECT_EQ(dims->At(0).KeyCount(), 3);
    EXPECT_EQ(dims->At(1).KeyCount(), 4);
    EXPECT_EQ(dims->At(0).NamedObject(), Dim(0).IndexVariable());
    EXPECT_EQ(Def().DimensionPart().CorrespondingElementDefinitionCount(), 3);
}

TEST_F(XkDimensionDefinitionTest, ATimeMarkerOnTheSecondEntryOfAnEquationLeavesTheVariableWithoutDimensions)
{
    {
        XkModel::LocalChange change(*t.model);
        Def().SetText(QStringLiteral("{Region, ~ Products | 1, 2, 3}"), t.English(), ParseInput);
    }
    ASSERT_EQ(Def().DimensionPart().Count(), 2);
    EXPECT_EQ(Errors(Dim(1)), QStringList { QStringLiteral("Explicit history must come first") });
    EXPECT_TRUE(Dim(0).NotifiedType());
    EXPECT_FALSE(Dim(1).NotifiedType());
    EXPECT_FALSE(Def().HasValueDimensions());
    // The entry stays as typed, to be corrected.
    EXPECT_EQ(Written(Dim(1)), QStringLiteral("~ Products"));
}
