// The signature notation of script functions: forms, precedences,
// repetition and the one error.
#include "kernel/scripting/XkSignatureCompiler.h"

#include <gtest/gtest.h>

using namespace XkFunctionSignatures;

namespace {

struct SignatureCase
{
    const char* text;
    PositionType position;
    int precedence;
    int associativity;
    int argumentCount;
    int repeatIndex;
    unsigned minimum;
    unsigned maximum;
};

const SignatureCase c_SignatureCases[] = {
    { "_ ( x : scalar , y : array ) : scalar", FunctionPosition, 11, 0, 2, -1, 2, 2 },
    { "_ : scalar", FunctionPosition, 11, 0, 0, -1, 0, 0 },
    { "_ ( ) : scalar", FunctionPosition, 11, 0, 0, -1, 0, 0 },
    { "_(x:scalar,...):array", FunctionPosition, 11, 0, 1, 0, 1, 255 },
    { "_ ( a : type , b : scalar , c : array , ... , ... ) : scalar", FunctionPosition, 11, 0, 3, 1, 3, 255 },
    { "x : scalar _+ y : scalar : scalar", InfixPosition, 6, 0, 2, -1, 2, 2 },
    { "right x : scalar _^ y : scalar : scalar", InfixPosition, 9, 1, 2, -1, 2, 2 },
    { "_~ x : scalar : scalar", PrefixPosition, 3, 0, 1, -1, 1, 1 },
    { "x : scalar _! : scalar", PostfixPosition, 10, 0, 1, -1, 1, 1 },
    { "x : scalar __ y : scalar : scalar", InfixPosition, 8, 0, 2, -1, 2, 2 },
};

} // namespace

TEST(SignatureCompiler, ReadsFormsPrecedencesAndRepeats)
{
    for (const SignatureCase& row : c_SignatureCases) {
        SCOPED_TRACE(row.text);
        const SignatureCompiler compiler(QString::fromUtf8(row.text));
        ASSERT_EQ(compiler.Error(), QString());
        const Signature& signature = compiler.Signature();
        EXPECT_EQ(signature.position, row.position);
        EXPECT_EQ(signature.precedence, row.precedence);
        EXPECT_EQ(signature.associativity, row.associativity);
        EXPECT_EQ(signature.arguments.size(), row.argumentCount);
        EXPECT_EQ(signature.repeatIndex, row.repeatIndex);
        EXPECT_EQ(signature.MinParCount(), row.minimum);
        EXPECT_EQ(signature.MaxParCount(), row.maximum);
    }
}

TEST(SignatureCompiler, KindsNamesAndDefaults)
{
    const SignatureCompiler compiler("_ ( a : type , b#1 : object , x[] = 0 , y : scalar = pi ) : object");
    ASSERT_EQ(compiler.Error(), QString());
    const Signature& signature = compiler.Signature();
    ASSERT_EQ(signature.arguments.size(), 4);
    EXPECT_EQ(signature.arguments[0].spec.kind, TypeKind);
    EXPECT_EQ(signature.arguments[0].spec.PassBy(), ReferenceArg);
    EXPECT_EQ(signature.arguments[1].nameText, "b#1");
    EXPECT_EQ(signature.arguments[1].spec.shape, ReferenceShape);
    EXPECT_EQ(signature.arguments[2].spec.shape, ArrayShape);
    EXPECT_EQ(signature.arguments[2].defaultText, "0");
    EXPECT_EQ(signature.arguments[2].defaultCode, c_NoName);
    EXPECT_EQ(signature.arguments[3].defaultText, "pi");
    EXPECT_EQ(signature.result.shape, ReferenceShape);
    EXPECT_EQ(signature.MinParCount(), 4u);
}

TEST(SignatureCompiler, NamesTheFirstTokenThatDoesNotFit)
{
    const struct
    {
        const char* text;
        const char* token;
    } rows[] = {
        { "_ ( x : number ) : scalar", "number" },
        { "_ ( x : scalar ) : scalar ;", ";" },
        { "_ ( x : Scalar ) : scalar", "Scalar" },
        { "_ - x : scalar : scalar", "-" },
        { "_ ( a : scalar , ... , ... ) : scalar", "..." },
        { "_ ( a : scalar , ... , b : scalar ) : scalar", "b" },
        { "right right _ : scalar", "right" },
        { "_ ( right : scalar ) : scalar", "right" },
        { "_ ( x : scalar ) scalar", "scalar" },
        { "_ ( x : scalar ) : 5", "5" },
        { "_ ( x .. ) : scalar", ".." },
        { "_ ( x [ ) : scalar", "[" },
        { "x : scalar ... _ : scalar", "..." },
        { "_ ( x : scalar", "" },
        { "5", "5" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SignatureCompiler(QString::fromUtf8(row.text)).Error(),
            QStringLiteral("Unexpected token: %1").arg(QString::fromUtf8(row.token)));
    }
}

TEST(SignatureCompiler, RefusesTheTwoHundredFiftySixthArgument)
{
    QStringList arguments;
    for (int k = 0; k < 255; ++k)
        arguments << QStringLiteral("a%1 : scalar").arg(k);
    EXPECT_EQ(SignatureCompiler("_ ( " + arguments.join(", ") + " ) : scalar").Error(), QString());
    arguments << "z : scalar";
    EXPECT_EQ(SignatureCompiler("_ ( " + arguments.join(", ") + " ) : scalar").Error(), "Unexpected token: z");
}
