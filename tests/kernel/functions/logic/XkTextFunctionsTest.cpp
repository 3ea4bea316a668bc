// The text functions compiled from text: each rule folded over constants and
// computed at run time alike, the out-of-range positions and counts, the
// defaults of omitted arguments and the kinds each argument accepts.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/logic/XkTextFunctions.h"
#include "kernel/types/XkStringType.h"

#include <gtest/gtest.h>

namespace {

constexpr int c_TextTestIndefinite = 0x7FFFFFFF;

class XkTextFunctionsTest : public ::testing::Test
{
protected:
    XkTextFunctionsTest() { t.Integer(QStringLiteral("n"), 7); }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        try {
            XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
            EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
            return node;
        } catch (const XkException& error) {
            ADD_FAILURE() << text.toStdString() << ": " << error.Message().toStdString();
            throw;
        }
    }
    // The function called on the text and the further arguments, once with
    // the text as a literal (folded) and once read from a variable
    // (computed); both must agree. Returns the text result.
    QString Both(const char* function, const QString& text, const char* rest)
    {
        const QString name = QStringLiteral("v%1").arg(++m_Variables);
        t.Variable(name, XkStringType::NativeBase()->CreateValue(text));
        const QString tail = *rest ? QStringLiteral(", ") + QString::fromUtf8(rest) : QString();
        // A text that a literal cannot hold is only computed.
        bool writable = true;
        for (const QChar c : text)
            writable = writable && c.unicode() >= 0x20 && c != u'"' && c != u'\'';
        const QString literal = QStringLiteral("\"%1\"").arg(text);
        const XkFunction::Parameter folded
            = Compile(QStringLiteral("%1(%2%3)").arg(QString::fromUtf8(function), writable ? literal : name, tail));
        EXPECT_EQ(folded->IsConstant(), writable);
        const XkFunction::Parameter computed
            = Compile(QStringLiteral("%1(%2%3)").arg(QString::fromUtf8(function), name, tail));
        EXPECT_FALSE(computed->IsConstant());
        XkFunction::OpCodes code = computed->Code();
        XkCompilerTestRun(context, code);
        if (computed->TypeEx()->Family() == IntegerFamily) {
            const int run = context.integerStack.Pop();
            if (writable) {
                EXPECT_EQ(int(folded->Value()->Integer()), run);
            }
            return QString::number(run);
        }
        const QString run = context.PopString();
        if (writable) {
            EXPECT_EQ(folded->Value()->String(), run);
        }
        return run;
    }
    std::string Error(const char* text) { return t.Error(QString::fromUtf8(text)).toStdString(); }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    int m_Variables = 0;
};

TEST_F(XkTextFunctionsTest, RulesFoldAndRunAlike)
{
    const QString indefinite = QString::number(c_TextTestIndefinite);
    const struct
    {
        const char* function;
        const char* text;
        const char* rest;
        QString expected;
    } cases[] = {
        { "proper", "hELLO wORLD", "", QStringLiteral("HELLO WORLD") },
        { "proper", "o'neil 2nd", "", QStringLiteral("O'Neil 2Nd") },
        { "upper", "abc", "", QStringLiteral("ABC") },
        { "trim", "  a\t\nb ", "", QStringLiteral("a b") },
        { "clean", "a\tb", "", QStringLiteral("ab") },
        { "code", "", "", QStringLiteral("0") },
        { "code", "A", "", QStringLiteral("65") },
        { "length", "abcd", "", QStringLiteral("4") },
        { "left", "abc", "5", QStringLiteral("abc") },
        { "left", "abc", "0", QString() },
        { "left", "abc", "-1", QString() },
        { "left", "abc", "empty(n)", QStringLiteral("abc") },
        { "left", "abc", "", QStringLiteral("a") },
        { "right", "abc", "2", QStringLiteral("bc") },
        { "mid", "abcdef", "3, 2", QStringLiteral("cd") },
        { "mid", "abcdef", "3", QStringLiteral("c") },
        { "mid", "abcdef", "7", QString() },
        { "mid", "abcdef", "0", QString() },
        { "mid", "abcdef", "5, 10", QStringLiteral("ef") },
        { "mid", "abcdef", "2, infinity()", QStringLiteral("bcdef") },
        { "mid", "abcdef", "2, empty(n)", QStringLiteral("bcdef") },
        { "replace", "abcdef", "2, 3, \"X\"", QStringLiteral("aXef") },
        { "replace", "abcdef", "7, 0, \"X\"", QStringLiteral("abcdefX") },
        { "replace", "abcdef", "8, 0, \"X\"", QStringLiteral("abcdef") },
        { "replace", "abcdef", "2, empty(n), \"X\"", QStringLiteral("aXbcdef") },
        { "substitute", "a-b-c", "\"-\", \"+\"", QStringLiteral("a+b+c") },
        { "substitute", "a-b-c", "\"-\", \"+\", 2", QStringLiteral("a-b+c") },
        { "substitute", "a-b-c", "\"-\", \"+\", 3", QStringLiteral("a-b-c") },
        { "substitute", "a-b-c", "\"\", \"+\"", QString() },
        { "substitute", "a-b-c", "\"-\", \"+\", -1", QString() },
        { "repeat", "ab", "3", QStringLiteral("ababab") },
        { "repeat", "ab", "0", QString() },
        { "repeat", "ab", "", QStringLiteral("ab") },
        // A repetition beyond the longest text is the empty text.
        { "repeat", "ab", "infinity()", QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.text + " " + c.rest);
        EXPECT_EQ(Both(c.function, QString::fromUtf8(c.text), c.rest), c.expected);
    }
}

TEST_F(XkTextFunctionsTest, FindIsExactAndSearchTakesWildcardsWithoutCase)
{
    const QString indefinite = QString::number(c_TextTestIndefinite);
    const struct
    {
        const char* function;
        const char* pattern;
        const char* text;
        const char* position;
        QString expected;
    } cases[] = {
        { "find", "B", "abc", nullptr, indefinite },
        { "search", "B", "abc", nullptr, QStringLiteral("2") },
        { "search", "a?c", "xxABC", nullptr, QStringLiteral("3") },
        { "search", "~?", "a?b", nullptr, QStringLiteral("2") },
        { "search", "a", "abc", nullptr, QStringLiteral("1") },
        { "search", "b*d", "abcd", nullptr, QStringLiteral("2") },
        { "search", "[", "abc", nullptr, indefinite },
        { "find", "", "abc", "4", QStringLiteral("4") },
        { "find", "", "abc", "5", indefinite },
        { "find", "b", "abcb", "3", QStringLiteral("4") },
        { "find", "b", "abc", "0", indefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.pattern + " " + c.text);
        // The text searched in is the second argument: fold a call with the
        // pattern first and compare with the rule itself.
        const QString call = QStringLiteral("%1(\"%2\", \"%3\"%4)")
                                 .arg(QString::fromUtf8(c.function), QString::fromUtf8(c.pattern),
                                     QString::fromUtf8(c.text),
                                     c.position ? QStringLiteral(", ") + QString::fromUtf8(c.position) : QString());
        const XkFunction::Parameter folded = Compile(call);
        ASSERT_TRUE(folded->IsConstant());
        EXPECT_EQ(QString::number(int(folded->Value()->Integer())), c.expected);
    }
    // Computed: the operation pops position, text and pattern.
    t.Variable(QStringLiteral("hay"), XkStringType::NativeBase()->CreateValue(QStringLiteral("xxABC")));
    const XkFunction::Parameter computed = Compile(QStringLiteral("search(\"a?c\", hay)"));
    ASSERT_FALSE(computed->IsConstant());
    XkFunction::OpCodes code = computed->Code();
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.integerStack.Pop(), 3);
}

TEST_F(XkTextFunctionsTest, CharGivesOneCodeUnit)
{
    const XkFunction::Parameter a = Compile(QStringLiteral("char(65601)"));
    EXPECT_EQ(a->Value()->String(), QStringLiteral("A"));
    EXPECT_EQ(Compile(QStringLiteral("char(256)"))->Value()->String(), QString(QChar(0x100)));
    EXPECT_EQ(Compile(QStringLiteral("char(0)"))->Value()->String(), QString());
    EXPECT_EQ(Compile(QStringLiteral("char(infinity())"))->Value()->String(), QString(QChar(0xFFFE)));
    const XkFunction::Parameter computed = Compile(QStringLiteral("char(n + 58)"));
    XkFunction::OpCodes code = computed->Code();
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.PopString(), QStringLiteral("A"));
}

TEST_F(XkTextFunctionsTest, ArgumentsMustBeOfTheirKind)
{
    EXPECT_EQ(Error("left(\"abc\", 1.0)"), "Integer expected.");
    EXPECT_EQ(Error("upper(5)"), "Text expected.");
    EXPECT_EQ(Error("replace(\"abc\", 1, \"x\", \"y\")"), "Integer expected.");
    EXPECT_EQ(Error("mid(\"abc\")"), "Too few parameters.");
    EXPECT_EQ(Error("substitute(\"a\", \"b\", \"c\", 1, 2)"), "Too many parameters.");
}

TEST(XkTextRules, CleanAndProperStopAtTheFirstNullCharacter)
{
    const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    EXPECT_EQ(XkTextRules::Clean(text), QStringLiteral("ab"));
    EXPECT_EQ(XkTextRules::Proper(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
        QStringLiteral("Ab") + QChar(0) + QStringLiteral("cd"));
    EXPECT_EQ(XkTextRules::Repeat(QStringLiteral("ab"), XkInteger(1073741823)), QString());
}

} // namespace
