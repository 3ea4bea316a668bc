// The element list of a variable's copy inside a scenario read as data: the
// kinds, the one- and two-row shapes, the special values, and the lists
// that stay one element expression.
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using VD = XkVariableDefinition;

// A model with the reserved words and operators, the functions "empty",
// "infinity" and "indefinite", the types "integer", "real" and "error", the constants
// "true", "false" and an error constant "DivZero", a type T over 1..3, two
// lists L (p, q, r) and M (s), and the archive copy x.
class XkScenarioDataTest : public ::testing::Test
{
protected:
    XkScenarioDataTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        for (auto [id, name] : { std::pair { 154, "empty" }, { 155, "infinity" }, { 156, "indefinite" } }) {
            auto& function
                = functions.emplace_back(std::make_unique<XkTestObject>(*t.model, XkNamedObject::FunctionObject, root));
            function->SetName(t.English(), QString::fromLatin1(name));
            function->SetPredefinedId(id);
        }
        for (auto [id, name] : { std::pair { 1, "integer" }, { 2, "real" }, { 11, "error" } }) {
            if (t.Table().PredefinedType(id))
                continue;
            auto* type = new XkNamedType(*root, 0, id);
            type->SetName(t.English(), QString::fromLatin1(name));
        }
        for (auto [id, name] : { std::pair { 1, "DivZero" }, { 9, "false" }, { 10, "true" } }) {
            auto* constant = new XkNamedVariable(*t.model, root);
            constant->SetName(t.English(), QString::fromLatin1(name));
            constant->SetPredefinedId(id);
        }
        type = XkVariableTestIntegerType(*root, t.English(), QStringLiteral("T"), 3);
        MakeList(listL, QStringLiteral("L"), { "p", "q", "r" });
        MakeList(listM, QStringLiteral("M"), { "s" });
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        x->SetFlag(XkNamedObject::c_ScenarioObject, true);
    }
    ~XkScenarioDataTest() override
    {
        // The equation's tokens name the objects above: they go first.
        Distribute(QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
        functions.clear();
    }

    void MakeList(XkPtr<XkElementListType>& list, const QString& name, std::initializer_list<const char*> names)
    {
        auto* owner = new XkNamedType(*root, 0, -1);
        owner->SetName(t.English(), name);
        list = XkPtr<XkElementListType>(new XkElementListType(owner));
        for (const char* elementName : names) {
            auto* element = new XkNamedElement(*owner, XkEnumeration::Empty, 0, -1);
            element->SetName(t.English(), QString::fromLatin1(elementName));
            list->EditElements().Append(*element);
            element->SetListType(*list);
            elements.push_back(element);
        }
        owner->TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
    }

    VD& Def() { return x->VariableDefinition(); }
    const XkValue& Data() { return Def().ScenarioDataValue(); }
    void Distribute(const QString& text) { XkVariableTestDistribute(*x, text, t.English()); }
    QStringList Errors() const { return XkVariableTestErrors(*t.model, *x); }

    std::vector<int> DataCounts()
    {
        std::vector<int> counts;
        const XkDimensions dims = Data()->Dimensions();
        for (int i = 0; i < dims.Count(); ++i)
            counts.push_back(dims->At(i).KeyCount());
        return counts;
    }
    XkValueElement At(int i) { return Data()->ValueElement(unsigned(i)); }

    XkPredefinedTestModel t;
    std::vector<std::unique_ptr<XkTestObject>> functions;
    XkNamedObject* root = nullptr;
    XkNamedType* type = nullptr;
    XkPtr<XkElementListType> listL;
    XkPtr<XkElementListType> listM;
    std::vector<XkNamedElement*> elements;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkScenarioDataTest, LiteralListsBecomeTheDataWithoutElementDefinitions)
{
    struct Row
    {
        const char* text;
        std::vector<int> dimensions;
    };
    const Row rows[] = {
        { "{1, 2, 3}", { 3 } },
        { "{1, 2 || 3, 4}", { 2, 2 } },
        { "{\"a\", \"b\"}", { 2 } },
        { "{- infinity(real), 0.0}", { 2 } },
        { "{empty(real), 1.5}", { 2 } },
        { "{1, empty, +infinity}", { 3 } },
        { "{true, false, indefinite}", { 3 } },
        { "{DivZero, empty(error)}", { 2 } },
        { "{p, r}", { 2 } },
        { "{1, 2} as T", { 2 } },
    };
    for (const Row& row : rows) {
        Distribute(QString::fromUtf8(row.text));
        EXPECT_TRUE(Errors().isEmpty()) << row.text << ": " << qPrintable(Errors().join(' '));
        ASSERT_FALSE(Data().IsNull()) << row.text;
        EXPECT_EQ(DataCounts(), row.dimensions) << row.text;
        EXPECT_EQ(Def().ElementPart().Count(), 0) << row.text << ": no element definitions";
    }
    // The type cast after the brace is taken.
    EXPECT_TRUE(Def().TypePart().HasTokens());
    EXPECT_TRUE(Def().ElementPart().TestFlag(VD::c_ScenarioData));
}

TEST_F(XkScenarioDataTest, DataHoldTheValuesOfTheirKindInRowOrder)
{
    Distribute(QStringLiteral("{1, 2 || 3, 4}"));
    ASSERT_FALSE(Data().IsNull());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int(At(i)->Integer()), i + 1);

    Distribute(QStringLiteral("{- infinity(real), 0.0}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(At(0)->Real(), XkReal::MinusInfinity);
    EXPECT_EQ(double(At(1)->Real()), 0.0);

    Distribute(QStringLiteral("{1, empty, +infinity}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(int(At(1)->Integer()), int(XkInteger::Empty));
    EXPECT_EQ(int(At(2)->Integer()), int(XkInteger::PlusInfinity));

    Distribute(QStringLiteral("{\"a\", \"b\"}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(At(1)->String(), QStringLiteral("b"));

    Distribute(QStringLiteral("{true, false}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(int(At(0)->Logical()), int(XkLogical::True));
    EXPECT_EQ(int(At(1)->Logical()), int(XkLogical::False));

    Distribute(QStringLiteral("{DivZero, empty(error)}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(int(At(0)->Error()), 1);

    // List elements keep their own list type, not a built-in one.
    Distribute(QStringLiteral("{p, r}"));
    ASSERT_FALSE(Data().IsNull());
    EXPECT_EQ(&Data()->Type(), listL.Get());
    EXPECT_EQ(int(At(1)->Enumeration()), int(elements[2]->Ordinal()));
}

TEST_F(XkScenarioDataTest, OtherListsStayOneElementExpression)
{
    const char* const texts[] = {
        "{1, 2.5}", // integer and real mixed
        "{1, 2 || 3}", // rows of different length
        "{1 || 2 || 3}", // more than two rows
        "{\"a\", empty}", // a text list holds plain texts only
        "{- 1, 2}", // a sign only before infinity
        "{}",
        "{empty, indefinite}", // no datum of its own kind
        "{1, T}", "{infinity(integer), 1.5}", "{true, infinity}",
        "{p, s}", // elements of two lists
    };
    for (const char* text : texts) {
        Distribute(QStringLiteral("{1, 2, 3}"));
        ASSERT_FALSE(Data().IsNull()) << text;
        Distribute(QString::fromUtf8(text));
        EXPECT_TRUE(Data().IsNull()) << text << ": the earlier data are removed";
        EXPECT_EQ(Def().ElementPart().Count(), 1) << text;
        EXPECT_FALSE(Def().ElementPart().TestFlag(VD::c_ScenarioData)) << text;
    }
}

TEST_F(XkScenarioDataTest, DataAreWrittenBackAndReadAgainWhole)
{
    // The data hold no element definitions: the write-back writes them from
    // the value, and reading that text gives the same data.
    const char* texts[] = { "{1, 2, 3}", "{1, 2 || 3, 4}", "{p, r}", "{1, 2} as T", "{i = T | 1, 2, 3}",
        "{\"a\", \"b\"}", "{true, false}", "{1.5, 2.25}", "{1, empty, +infinity}" };
    const auto written = [&] {
        return Def().Text(t.English(), XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), false);
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Distribute(QString::fromUtf8(text));
        ASSERT_FALSE(Data().IsNull());
        const XkValue first = Data();
        const QString once = written();
        EXPECT_TRUE(once.startsWith(u'{')) << qPrintable(once);
        Distribute(once);
        EXPECT_TRUE(Errors().isEmpty()) << qPrintable(Errors().join(' '));
        ASSERT_FALSE(Data().IsNull()) << qPrintable(once);
        EXPECT_EQ(Data()->Dimensions()->Count(), first->Dimensions()->Count());
        ASSERT_EQ(Data()->CompactElementCount(), first->CompactElementCount());
        for (int i = 0; i < first->CompactElementCount(); ++i)
            EXPECT_TRUE(*Data()->ValueElement(unsigned(i)) == *first->ValueElement(unsigned(i))) << i;
        EXPECT_EQ(written(), once);
    }
}
