// A refused prolog tells its caller where the error lies in the text given:
// the tokens read are gone with the refusal, so the error carries the
// characters itself.
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkModelEditingTestSupport.h"

#include <gtest/gtest.h>

namespace {
class XkPrologErrorRangeTest : public XkModelEditingTest
{
protected:
    struct Refusal
    {
        QString message;
        QPair<int, int> range { -1, -1 };
    };
    // Runs the reading as one step of the document and answers the compile
    // error it raised.
    Refusal Refused(const std::function<void()>& read)
    {
        Refusal refusal;
        Step([&] {
            try {
                read();
            } catch (const XkCompilerException& error) {
                refusal.message = error.Message();
                refusal.range = error.TextRange();
                throw;
            }
        });
        return refusal;
    }
};
} // namespace

TEST_F(XkPrologErrorRangeTest, ADefinitionTextRefusedByItsPrologNamesTheCharactersOfTheError)
{
    XkNamedObject* x = Create(QStringLiteral("x = 1"));
    ASSERT_NE(x, nullptr);
    const struct
    {
        const char* text;
        const char* message;
        int start;
        int end;
    } cases[] = {
        { "template 5", "template only supported by component.", 0, 8 },
        { "  grid  template 1", "template only supported by component.", 8, 16 },
        { "parameter in out 5", "Parameter type already defined.", 13, 16 },
        { "function 1", "Cannot create functions explicitly.", 0, 8 },
        { "in:300 1", "Subscript out of range.", 3, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const Refusal refusal = Refused([&] {
            XkParser parser(text, English(), x);
            x->Definition().SetDefinition(parser, ParseInput);
        });
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal.range, qMakePair(c.start, c.end));
        // The definition keeps what it held.
        EXPECT_EQ(Text(*x), QStringLiteral("1"));
    }
}
