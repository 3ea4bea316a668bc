// The stored keys of a sparse dimension when the type of the dimension
// changes under it: keys the new type no longer holds go, undoably; list
// types are left to the list edits.
#include "kernel/model/XkModelEditingTestSupport.h"

#include <gtest/gtest.h>

namespace {
class XkSparseKeysEditTest : public XkModelEditingTest
{
protected:
    // The equation without white space: keys brought back by undo are
    // written without the spacing they were typed with.
    QString Compact(const XkNamedObject& object) { return Text(object).remove(u' '); }
};
} // namespace

TEST_F(XkSparseKeysEditTest, KeysOutsideTheNewTypeGoAndComeBackByUndo)
{
    const struct
    {
        const char* type;
        const char* kept;
    } cases[] = {
        { "1 to 5", "{i<=N|2=>20}" },
        { "3 to 12", "{i<=N|7=>70|9=>90}" },
        { "8 to 9", "{i<=N|9=>90}" },
        { "1 to 20", "{i<=N|2=>20|7=>70|9=>90}" },
        { "2 to 9", "{i<=N|2=>20|7=>70|9=>90}" },
        // A type the keys cannot belong to keeps none.
        { "[p, q]", "{i<=N|}" },
    };
    XkNamedObject* type = Create(QStringLiteral("N = 1 to 10"));
    ASSERT_NE(type, nullptr);
    XkNamedObject* variable = Create(QStringLiteral("x = {i <= N | 2 => 20 | 7 => 70 | 9 => 90}"));
    ASSERT_NE(variable, nullptr);
    const QString all = Compact(*variable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Edit(*type, QString::fromUtf8(c.type)), QString());
        EXPECT_EQ(Compact(*variable), QString::fromUtf8(c.kept));
        EXPECT_EQ(Error(*variable), QString());
        Undo();
        EXPECT_EQ(Compact(*variable), all);
    }
}
