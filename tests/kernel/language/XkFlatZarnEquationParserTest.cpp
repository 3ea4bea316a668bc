// Flat equations texts: which lines begin equations, how equations are
// joined, and the errors for quotes, brackets, ";" and missing "=".
#include "kernel/language/XkFlatZarnEquationParser.h"

#include "foundation/XkException.h"

#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Keeps every equation with its "=" column, in the order processed.
class FlatEquationRecorder : public XkFlatZarnEquationParser
{
public:
    explicit FlatEquationRecorder(QTextStream& stream)
        : XkFlatZarnEquationParser(stream)
    { }
    QStringList Equations;
    QList<unsigned int> Columns;

protected:
    void Process(const QString& equation, unsigned int equalsColumn) override
    {
        Equations.append(equation);
        Columns.append(equalsColumn);
    }
};

struct FlatEquationResult
{
    QStringList equations;
    QList<unsigned int> columns;
    QString error; // empty when the text was read without error
};

FlatEquationResult FlatEquationsOf(const QString& text)
{
    QString source = text;
    QTextStream stream(&source);
    FlatEquationRecorder parser(stream);
    FlatEquationResult result;
    try {
        parser.Parse();
    } catch (const XkUserException& error) {
        result.error = error.Message();
    }
    result.equations = parser.Equations;
    result.columns = parser.Columns;
    return result;
}

} // namespace

TEST(FlatEquations, SplitsTextIntoEquations)
{
    const struct
    {
        const char* name;
        const char* text;
        QStringList equations;
        QList<unsigned int> columns;
    } cases[] = {
        { "blank lines only", "\n  \n\n", {}, {} },
        { "two equations after a blank line", "a = 1\n\nb = 2", { "a = 1\n", "b = 2" }, { 2, 2 } },
        { "continuation lines", "a = 1 +\n  2\nb=3", { "a = 1 +\n  2", "b=3" }, { 2, 1 } },
        { "equation shape inside an open bracket", "a = f(1,\n b = 2,\n 3\n )\nc = 4",
            { "a = f(1,\n b = 2,\n 3\n )", "c = 4" }, { 2, 2 } },
        { "underscore inside a name", "my_var = 1", { "my_var = 1" }, { 7 } },
        { "language prefix", "_en_total cost = 2", { "_en_total cost = 2" }, { 15 } },
        { "quoted name with a doubled quote", "'it''s' = 1", { "'it''s' = 1" }, { 8 } },
        { "name forms and digits", "a1 & b = 1", { "a1 & b = 1" }, { 7 } },
        { "percent as a whole name", "% = 1", { "% = 1" }, { 2 } },
        { "percent after a name continues", "a = 1\na% = 1", { "a = 1\na% = 1" }, { 2 } },
        { "currency name", "\u20AC = 1", { "\u20AC = 1" }, { 2 } },
        { "letter after a currency continues", "a = 1\n$x = 2", { "a = 1\n$x = 2" }, { 2 } },
        { "semicolon inside brackets", "a = {1; 2}", { "a = {1; 2}" }, { 2 } },
        { "brackets inside quotes", "a = \"(\" & '['", { "a = \"(\" & '['" }, { 2 } },
        { "equals before any name continues", "a = 1\n= 2", { "a = 1\n= 2" }, { 2 } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const FlatEquationResult result = FlatEquationsOf(QString::fromUtf8(row.text));
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.equations, row.equations);
        EXPECT_EQ(result.columns, row.columns);
    }
}

TEST(FlatEquations, ErrorsNameLineAndPosition)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* error;
        int processed;
    } cases[] = {
        { "semicolon outside brackets", "a = 1; b", "Line 1: Unexpected ; at position 5.", 0 },
        { "quote closed on the next line", "a = \"x\ny\"", "Line 1: Unmatched opening \" at position 4.", 0 },
        { "closing bracket without opening", "a = 1\nb = 2)",
            "Line 2: Closing parenthesis ) without corresponding "
            "opening parenthesis at position 6.",
            0 },
        { "wrong closing bracket", "a = (1\n]", "Line 1: Unmatched opening parenthesis ( at position 5.", 0 },
        { "bracket left open", "a = 1\nb = [1,\n2", "Line 2: Unmatched opening parenthesis [ at position 5.", 1 },
        { "comment before the first equation", "some comment\na = 1", "Line 2: Missing '=' in equation", 0 },
        { "no equation at all", "just text", "Line 1: Missing '=' in equation", 0 },
        { "unclosed quoted name", "'abc = 1", "Line 1: Unmatched opening ' at position 0.", 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const FlatEquationResult result = FlatEquationsOf(QString::fromUtf8(row.text));
        EXPECT_EQ(result.error, QString::fromUtf8(row.error));
        EXPECT_EQ(result.equations.size(), row.processed);
    }
}
