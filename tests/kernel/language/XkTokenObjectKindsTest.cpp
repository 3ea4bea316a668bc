// A name token answers its object as the class of the object's kind, and
// the name of that object; other kinds of object and token answer null.
#include "kernel/language/XkToken.h"

#include "foundation/XkException.h"
#include "kernel/model/XkModelEditingTestSupport.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkNamedUnit.h"

#include <gtest/gtest.h>

namespace {

using KindSpace = XkToken::WhiteSpaceAndAttrib;

class XkTokenObjectKindsTest : public XkModelEditingTest
{ };

} // namespace

TEST_F(XkTokenObjectKindsTest, NameTokensAnswerTheClassOfTheirObjectsKind)
{
    XkNamedObject* x = Create(QStringLiteral("x = 2"));
    XkNamedObject* size = Create(QStringLiteral("Size = [small, large]"));
    XkNamedObject* pace = Create(QStringLiteral("pace = unit 0.75 m"));
    XkNamedObject* chart
        = CreateByTag(QString::fromLatin1(XkNamedDiagram::c_XkNamedDiagramTag), Root(), QStringLiteral("Flow chart"));
    ASSERT_TRUE(x && size && pace && chart);
    XkNamedObject* small = Find(QStringLiteral("small"), size);
    ASSERT_NE(small, nullptr);

    struct Case
    {
        XkNamedObject* object;
        bool variable, type, diagram, unit;
    };
    const Case cases[] = {
        { x, true, false, false, false },
        { size, false, true, false, false },
        { chart, false, false, true, false },
        { pace, false, false, false, true },
        { small, false, false, false, false },
        { &Root(), false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->Name().toStdString());
        const XkToken token(KindSpace(), *c.object, false);
        const XkToken::RToken& rep = *token.Rep();
        EXPECT_EQ(static_cast<const void*>(rep.NamedVariablePtr()),
            c.variable ? static_cast<void*>(&c.object->CastToVariable()) : nullptr);
        EXPECT_EQ(static_cast<const void*>(rep.NamedTypePtr()),
            c.type ? static_cast<void*>(&c.object->CastToType()) : nullptr);
        EXPECT_EQ(rep.NamedType(), rep.NamedTypePtr());
        EXPECT_EQ(static_cast<const void*>(rep.NamedDiagramPtr()),
            c.diagram ? static_cast<void*>(&c.object->CastToDiagram()) : nullptr);
        EXPECT_EQ(static_cast<const void*>(rep.NamedUnit()),
            c.unit ? static_cast<void*>(&c.object->CastToUnit()) : nullptr);
    }

    // A token of another kind has no object to answer.
    const XkToken number(KindSpace(), u"2", XkInteger(2));
    EXPECT_EQ(number.Rep()->NamedVariablePtr(), nullptr);
    EXPECT_EQ(number.Rep()->NamedUnit(), nullptr);
}

TEST_F(XkTokenObjectKindsTest, TheNameOfANameTokenIsItsObjectsFullName)
{
    XkNamedObject* revenue = Create(QStringLiteral("Revenue&rev = 5"));
    ASSERT_NE(revenue, nullptr);
    const XkToken token(KindSpace(), *revenue, false);
    const XkObjectName name = token.Rep()->Name();
    EXPECT_EQ(name.Text(), QStringLiteral("Revenue"));
    ASSERT_NE(name.LanguagePtr(), nullptr);
    EXPECT_EQ(name.LanguagePtr(), &English());
    // The name finds the object again.
    EXPECT_EQ(Table().Find(name, &Root(), false), revenue);

    try {
        XkToken(KindSpace(), u"t", XkToken::TextToken).Rep()->Name();
        ADD_FAILURE() << "no error";
    } catch (const XkSystemException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Name type 3 is not a NameToken"));
    }
}
