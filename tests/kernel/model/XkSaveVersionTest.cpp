// Whether a model can be written in an older store version: the obsolete
// versions, the owner's say on equations, the words and functions each
// version knows, and the role list defined as an object list.
#include "kernel/model/XkSaveVersion.h"

#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/units/XkUnitModelTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// The predefined model with the variables a and x.
class XkSaveVersionTest : public XkUnitModelTest
{
protected:
    XkSaveVersionTest()
    {
        Complete();
        for (const char* text : { "a", "x" }) {
            auto* variable = new XkNamedVariable(*model, Table().ModelSubmodel());
            variable->SetName(English(), QString::fromLatin1(text));
            x = variable;
        }
    }
    ~XkSaveVersionTest() override
    {
        Distribute(QStringLiteral("0"));
        model->ErrorInfo().Clear();
    }

    void Distribute(const QString& text) { XkVariableTestDistribute(*x, text, English()); }
    XkTokens Parse(const QString& text) { return XkVariableTestParse(*x, text, English()); }
    // Name tokens of the objects, closed by an end token, in x's definition.
    XkTokens Words(std::initializer_list<const XkNamedObject*> objects)
    {
        XkTokens tokens(x->VariableDefinition());
        for (const XkNamedObject* object : objects)
            tokens.Append(XkToken({}, const_cast<XkNamedObject&>(*object), false));
        tokens.Append(XkToken::CreateEnd({}));
        return tokens;
    }
    const XkNamedObject* Keyword(int id) { return Table().PredefinedKeyword(id); }

    XkNamedVariable* x = nullptr;
};

TEST_F(XkSaveVersionTest, WordsAndFunctionsPassFromTheirFirstVersion)
{
    struct Row
    {
        const char* text;
        unsigned version;
        bool legal;
        const char* reason;
    };
    const Row rows[] = {
        { "sort(a)", 58, false, "Cannot save x because file format does not support sort." },
        { "sort(a)", 59, true, "" },
        { "name(a, a, a, a, a)", 80, false,
            "Cannot save x because file format does not support name function with more than four parameters." },
        { "name(a, a, a, a, a)", 94, true, "" },
        { "name(a, a, a, a)", 80, true, "" },
        // The parameters of a short call are words of their own.
        { "name(a, sort(a))", 58, false, "Cannot save x because file format does not support sort." },
        { "a + 1", 43, true, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QString reason;
        EXPECT_EQ(UsingLegalTokens(Parse(QString::fromUtf8(row.text)), row.version, reason), row.legal);
        EXPECT_EQ(reason, QString::fromUtf8(row.reason));
    }
}

TEST_F(XkSaveVersionTest, ReservedWordsPassFromTheirFirstVersion)
{
    struct Row
    {
        int keyword;
        unsigned failsIn;
    };
    for (const Row& row : { Row { XkKeyword::Default, 67 }, Row { XkKeyword::ObjectList, 56 },
             Row { XkKeyword::TildeSlash, 41 }, Row { XkKeyword::GreaterBar, 41 } }) {
        const XkNamedObject* word = Keyword(row.keyword);
        ASSERT_NE(word, nullptr) << row.keyword;
        QString reason;
        EXPECT_FALSE(UsingLegalTokens(Words({ word }), row.failsIn, reason)) << row.keyword;
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Cannot save x because file format does not support ")));
        EXPECT_TRUE(UsingLegalTokens(Words({ word }), row.failsIn + 1, reason)) << row.keyword;
    }
    QString reason;
    EXPECT_TRUE(UsingLegalTokens(XkTokens(), 43, reason));
    EXPECT_TRUE(reason.isEmpty());
}

TEST_F(XkSaveVersionTest, CurrentAndOriginalVersionsPassWithoutChecks)
{
    Distribute(QStringLiteral("sort(a)"));
    owner.equationsRefusal = QStringLiteral("no");
    owner.fileVersion = 50;
    QString reason;
    EXPECT_TRUE(model->CanSaveTo(99, reason));
    EXPECT_TRUE(model->CanSaveTo(50, reason));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(owner.equationsAsked, 0);

    EXPECT_FALSE(model->CanSaveTo(42, reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot save to obsolete version"));
    EXPECT_FALSE(model->CanSaveTo(79, reason));
    EXPECT_EQ(reason, QStringLiteral("no"));
    EXPECT_EQ(owner.equationsAsked, 1);
    // From version 80 on the owner is not asked.
    EXPECT_TRUE(model->CanSaveTo(80, reason));
    EXPECT_EQ(owner.equationsAsked, 1);
}

TEST_F(XkSaveVersionTest, LastElementDefinitionIsChecked)
{
    Distribute(QStringLiteral("{1, 2, sort(a)}"));
    ASSERT_EQ(x->VariableDefinition().ElementPart().Count(), 3);
    QString reason;
    EXPECT_FALSE(model->CanSaveTo(58, reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot save x because file format does not support sort."));
    reason.clear();
    EXPECT_TRUE(model->CanSaveTo(59, reason)) << qPrintable(reason);
}

TEST_F(XkSaveVersionTest, RoleListAsObjectListNeedsVersion59)
{
    QString reason;
    EXPECT_TRUE(model->CanSaveTo(58, reason)) << qPrintable(reason);
    XkNamedObject* roleList = Table().PredefinedType(12);
    ASSERT_NE(roleList, nullptr);
    XkNamedType& type = roleList->CastToType();
    const XkConstPtr<XkType> before(type.TypePtr());
    type.TypeDefinition().SetType(XkConstPtr<XkType>(new XkObjectListType(&type)));

    EXPECT_FALSE(model->CanSaveTo(58, reason));
    EXPECT_EQ(reason.toStdString(), "Cannot save model with 'role list' defined as 'object list' to file version 58");
    EXPECT_TRUE(model->CanSaveTo(59, reason));
    type.TypeDefinition().SetType(before);
}

} // namespace
