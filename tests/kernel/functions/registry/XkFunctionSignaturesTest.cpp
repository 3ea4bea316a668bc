// The signatures of the built-in functions: the table every model reads,
// the argument counts and passing kinds derived from a signature, and the
// texts of the signature tips.
#include "kernel/compiler/XkFunctionSignatures.h"
#include "kernel/functions/registry/XkFunctionRegistry.h"
#include "kernel/functions/registry/XkFunctionSpecs.h"
#include "kernel/model/XkPredefinedTestSupport.h"

#include <gtest/gtest.h>

using namespace XkFunctionSignatures;

namespace {

class XkFunctionSignaturesTest : public ::testing::Test
{
protected:
    const Signatures& Of(int id)
    {
        XkNamedObject* object = t.Table().PredefinedFunction(id);
        EXPECT_NE(object, nullptr);
        return object->CastToFunction().Signatures();
    }
    const XkLocaleInfo& English() { return t.English(); }

    XkPredefinedTestModel t;
};

Argument MakeArgument(NameSpec name, int32_t kind, int32_t shape, NameSpec defaultCode)
{
    Argument argument;
    argument.nameCode = name;
    argument.spec.kind = kind;
    argument.spec.shape = shape;
    argument.defaultCode = defaultCode;
    return argument;
}

} // namespace

TEST_F(XkFunctionSignaturesTest, EveryFunctionButEightHasSignaturesInTableOrder)
{
    // binomdist, chidist, chiinv, end, is null, default, reference, value.
    const QSet<int> without { 227, 228, 244, 372, 414, 416, 417, 418 };
    int functions = 0;
    for (const XkFunctionRegistry::CatalogueRow* row = XkFunctionRegistry::CatalogueBegin();
         row != XkFunctionRegistry::CatalogueEnd(); ++row) {
        SCOPED_TRACE(row->id);
        const Signatures& signatures = Of(row->id);
        EXPECT_EQ(signatures.isEmpty(), without.contains(row->id));
        functions += signatures.isEmpty() ? 0 : 1;
        for (const Signature& signature : signatures) {
            EXPECT_LE(signature.arguments.size(), 7);
            EXPECT_LT(signature.repeatIndex, int(signature.arguments.size()));
            EXPECT_EQ(signature.precedence, 11);
            bool optional = false;
            for (const Argument& argument : signature.arguments) {
                EXPECT_FALSE(optional && argument.defaultCode == c_NoName) << "a required argument after an optional one";
                optional = argument.defaultCode != c_NoName;
                EXPECT_GT(argument.nameCode, 26);
                EXPECT_LE(argument.nameCode, c_LastNameSpec);
            }
        }
    }
    EXPECT_EQ(functions, 341);
    // The built-in table names no id that lacks a function.
    for (const XkFunctionSpecs::Record* record = XkFunctionSpecs::Begin(); record != XkFunctionSpecs::End(); ++record) {
        if (record->w0 == 0) {
            EXPECT_NE(XkFunctionRegistry::CatalogueRowOf(int(record->w3 & 0xFFFF)), nullptr) << (record->w3 & 0xFFFF);
        }
    }

    EXPECT_EQ(Of(28).size(), 6); // "+"
    const Signatures& minus = Of(29);
    ASSERT_EQ(minus.size(), 6);
    EXPECT_EQ(minus[0].position, PrefixPosition);
    EXPECT_EQ(minus[1].position, InfixPosition);
    EXPECT_EQ(minus[5].result.kind, 32);
    // grad: the one after degree (from radians) stays before the one after
    // gestep (from degrees).
    const Signatures& grad = Of(77);
    ASSERT_EQ(grad.size(), 2);
    EXPECT_EQ(grad[0].arguments[0].spec.kind, 28);
    EXPECT_EQ(grad[1].arguments[0].spec.kind, 29);
    const Signatures& conjunction = Of(124);
    ASSERT_EQ(conjunction.size(), 3);
    EXPECT_EQ(conjunction[1].repeatIndex, 0);
    EXPECT_EQ(conjunction[2].arguments[0].spec.shape, 13);
}

TEST_F(XkFunctionSignaturesTest, RecordsOfVacantIdsAreSkippedWithTheirArguments)
{
    using XkFunctionSpecs::Record;
    const int absBefore = Of(40).size();
    const Record records[] = {
        { 0, 0, 2, 3 }, // id 3 has no function object
        { 27, 0, 2, 0 },
        { 28, 0, 2, 1 },
        { 0, 0, 2, 40 | 2u << 16 | 2u << 20 },
        { 29, 0, 36, 0 },
        { 0, 0, 0, 5 }, // vacant again: the argument after it goes too
        { 30, 0, 0, 0 },
    };
    XkFunctionSpecs::Read(*t.model, std::begin(records), std::end(records));
    const Signatures& abs = Of(40);
    ASSERT_EQ(abs.size(), absBefore + 1);
    const Signature& added = abs.last();
    EXPECT_EQ(added.position, InfixPosition);
    EXPECT_EQ(added.repeatIndex, 1);
    ASSERT_EQ(added.arguments.size(), 1);
    EXPECT_EQ(added.arguments[0].nameCode, 29);
    EXPECT_EQ(added.arguments[0].spec.kind, 36);
}

TEST_F(XkFunctionSignaturesTest, CountsFollowDefaultsAndRepetition)
{
    EXPECT_EQ(Of(123)[0].MinParCount(), 2u); // if
    EXPECT_EQ(Of(123)[0].MaxParCount(), 4u);
    EXPECT_EQ(Of(124)[0].MaxParCount(), 2u); // infix and
    EXPECT_EQ(Of(124)[1].MaxParCount(), 255u); // repeating and
    Signature optionalOnly;
    optionalOnly.arguments.append(MakeArgument(27, 0, 0, c_OptionalDefault));
    EXPECT_EQ(optionalOnly.MinParCount(), 0u);
    EXPECT_EQ(Signature().MinParCount(), 0u);
}

TEST_F(XkFunctionSignaturesTest, PassByMapsActualArgumentsThroughTheRepeatingGroup)
{
    const auto bytes = [](const Signatures& signatures, int n) {
        QVector<ArgKinds> flags(n);
        signatures.PassBy(flags);
        QVector<int> out;
        for (const ArgKinds& flag : flags)
            out.append(flag.Bits());
        return out;
    };
    EXPECT_EQ(bytes(Of(399), 4), (QVector<int> { 4, 1, 1, 1 })); // vector: a type, then values
    // series sum: arguments 3 to 5 are all "e#".
    const Signature& series = Of(66)[0];
    EXPECT_EQ(series.repeatIndex, 3);
    for (int j = 3; j < 6; ++j)
        EXPECT_EQ(series.ListedIndex(j), 3);
    // abs takes one argument: two fit no signature, none fits nothing.
    EXPECT_EQ(bytes(Of(40), 2), (QVector<int> { 0, 0 }));
    EXPECT_TRUE(bytes(Of(124), 0).isEmpty());
    // name: a reference, then scalars.
    EXPECT_EQ(bytes(Of(362), 3), (QVector<int> { 4, 1, 1 }));
    // and: the array form adds the array bit to the single argument.
    EXPECT_EQ(bytes(Of(124), 1), (QVector<int> { 3 }));
}

TEST_F(XkFunctionSignaturesTest, TextsOfSpecificationsAndArguments)
{
    const auto spec = [this](int32_t kind, int32_t shape) {
        ValueSpec value;
        value.kind = kind;
        value.shape = shape;
        return value.AsText(English());
    };
    EXPECT_EQ(spec(0, 0), QStringLiteral("val"));
    EXPECT_EQ(spec(0, 13), QStringLiteral("array:val"));
    EXPECT_EQ(spec(31, 7), QStringLiteral("matrix(m,n):real"));
    EXPECT_EQ(spec(41, 1), QStringLiteral("vector"));
    EXPECT_EQ(spec(41, 15), QString());
    EXPECT_EQ(spec(18, 0), QStringLiteral("@time"));

    const Signature& abs = Of(40)[0];
    EXPECT_EQ(abs.arguments[0].AsText(English(), 0, true) + QStringLiteral(" :") + abs.result.AsText(English()),
        QStringLiteral("x:unit :unit"));
    const Signature& ceil = Of(49)[0];
    EXPECT_EQ(ceil.arguments[1].AsText(English(), 1, true), QStringLiteral("scale:unit=1"));
    EXPECT_EQ(ceil.arguments[2].AsText(English(), 2, true), QStringLiteral("offset:@unit=0"));
    const Signature& conditional = Of(123)[0];
    EXPECT_EQ(conditional.arguments[2].AsText(English(), 2, true), QStringLiteral("whenfalse:val:opt"));
    EXPECT_EQ(conditional.arguments[2].AsText(English(), 2, false), QStringLiteral("whenfalse"));
    EXPECT_EQ(Of(124)[1].arguments[0].AsText(English(), 2, true), QStringLiteral("e3:log"));
    EXPECT_EQ(Of(63)[0].arguments[1].AsText(English(), 1, true), QStringLiteral("base:real=10"));
    EXPECT_EQ(Of(399)[0].arguments[0].AsText(English(), 0, true), QStringLiteral("t:type"));
    // A reference to any object: the shape's text, then the kind's.
    EXPECT_EQ(Of(362)[0].arguments[0].AsText(English(), 0, true), QStringLiteral("x:obj:val"));
    EXPECT_EQ(Of(365)[0].arguments[1].AsText(English(), 1, true), QStringLiteral("lang:text=\"en\""));

    EXPECT_EQ(MakeArgument(159, 26, 0, 0).AsText(English(), 0, false), QStringLiteral("dim1"));
    EXPECT_EQ(MakeArgument(52, 0, 0, 0).AsText(English(), 9, false), QStringLiteral("e10"));
    EXPECT_EQ(Argument::AsText(English(), 1), QString());
    EXPECT_EQ(Argument::AsText(English(), 163), QString());
    // A declared default shows whatever the code; no default without a code.
    Argument declared = MakeArgument(0, 32, 0, 1);
    declared.nameText = QStringLiteral("count");
    declared.defaultText = QStringLiteral("7");
    EXPECT_EQ(declared.AsText(English(), 0, true), QStringLiteral("count:int=7"));
    declared.defaultCode = 0;
    EXPECT_EQ(declared.AsText(English(), 0, true), QStringLiteral("count:int"));
}
