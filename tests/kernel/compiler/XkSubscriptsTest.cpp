#include "kernel/compiler/XkSubscripts.h"

#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkDimension.h"

#include <gtest/gtest.h>

namespace {

// A list element (or the list's named type) whose structure is defined.
class XkSubscriptsTestNode : public XkListTestNode
{
public:
    using XkListTestNode::XkListTestNode;
    bool WelldefinedStructure() const override { return true; }
};

class XkSubscriptsTest : public ::testing::Test
{
protected:
    XkSubscriptsTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "redim", 61 }, { "index", 65 }, { "conserve", 66 }, { "cumulate", 67 }, { "decumulate", 68 },
            { "|", 26 }, { "~<", 55 }, { "~>", 56 }, { "~=", 57 }, { "~/", 71 }, { "~|", 72 }, { "/~", 73 },
            { "/~/", 74 }, { "/~|", 75 }, { "|~", 76 }, { "|~/", 77 }, { "|~|", 78 }, { "|<", 79 }, { ">|", 80 } };
        for (const auto& word : words) {
            if (t.m.table.PredefinedKeyword(word.id))
                continue;
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
        t.Real(QStringLiteral("x"), 4.0);
    }
    ~XkSubscriptsTest() override
    {
        // The definition's tokens name the list elements: they go first.
        t.Tokens(QStringLiteral("0"));
        t.tokens.clear();
        t.m.model.ErrorInfo().Clear();
        list = {};
    }

    // The list "L" of the elements a to e, under the model.
    const XkType& List()
    {
        listNodes.push_back(std::make_unique<XkSubscriptsTestNode>(t.m.model, XkNamedObject::TypeObject, t.m.root, 0));
        listNodes.back()->SetName(t.m.english, QStringLiteral("L"));
        list = new XkElementListType(listNodes.back().get());
        for (const char* name : { "a", "b", "c", "d", "e" }) {
            listNodes.push_back(std::make_unique<XkSubscriptsTestNode>(
                t.m.model, XkNamedObject::ElementObject, listNodes.front().get(), 0));
            listNodes.back()->SetName(t.m.english, QString::fromUtf8(name));
            list->EditElements().Append(*listNodes.back());
        }
        for (std::size_t i = 1; i < listNodes.size(); ++i)
            listNodes[i]->SetListType(*list);
        return *list;
    }

    // Reads one subscript of the text on the dimension; the cursor must end
    // on the end of the tokens.
    XkFunction::Parameter Read(
        const QString& text, const XkDimension& on, XkFunction::ExpressionDimensions& dims, unsigned int& indexCount)
    {
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetSubscript(dims, t.Definition(), cursor, on, false, indexCount);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }
    XkFunction::Parameter Read(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        unsigned int indexCount = 0;
        return Read(text, tenDimension, dims, indexCount);
    }
    // The compile error of reading the text, empty when it reads.
    QString Error(const QString& text, const XkDimension& on)
    {
        try {
            XkFunction::ExpressionDimensions dims;
            unsigned int indexCount = 0;
            const XkToken* cursor = t.Tokens(text);
            XkFunction::GetSubscript(dims, t.Definition(), cursor, on, false, indexCount);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }

    static QList<int> Integers(const XkType& type)
    {
        QList<int> elements;
        for (int i = 0; i < type.Cardinality(); ++i)
            elements.append(int(type[unsigned(i)]->Integer()));
        return elements;
    }

    XkExpressionTestModel t;
    // The integers 1 to 10.
    XkConstPtr<XkType> ten { XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(10)) };
    XkDimension tenDimension { *ten };
    std::vector<std::unique_ptr<XkSubscriptsTestNode>> listNodes;
    XkPtr<XkElementListType> list;
};

} // namespace

TEST_F(XkSubscriptsTest, LookupWordsGiveTheirOptionToTheExpression)
{
    const struct
    {
        const char* text;
        uint16_t option;
    } cases[] = {
        { "3", 0 },
        { "~ 3.5", 0x1A1 },
        { "~< 3.5", 0x122 },
        { "|~| 3.5", 0x101 },
        { ">| 3.5", 0x103 },
        { "~= 3", 0 },
        { "< 3.5", 0x112 },
        { "> 3.5", 0x143 },
        { "= 3", 0 },
        { "conserve ~ x", 0x7A1 },
        { "decumulate |< x", 0x502 },
        { "cumulate ~/ x", 0x361 },
        // Alone, the accumulation words interpolate; "<" and ">" choose the
        // backward and forward searches.
        { "conserve x", 0x751 },
        { "conserve < x", 0x712 },
        { "conserve > x", 0x743 },
        { "cumulate x", 0x3A1 },
        { "cumulate > x", 0x383 },
        { "decumulate < x", 0x522 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Read(QString::fromUtf8(c.text));
        EXPECT_NE(node->Kind, XkFunction::Parameter::RParameter::KindType);
        EXPECT_EQ(node->SubscriptMode, c.option);
    }
    EXPECT_TRUE(XkSubscriptOption::Interpolates(0x1A1));
    EXPECT_FALSE(XkSubscriptOption::Interpolates(0x122));
    EXPECT_FALSE(XkSubscriptOption::Interpolates(0x001));
}

TEST_F(XkSubscriptsTest, WholeDimensionForms)
{
    const struct
    {
        const char* text;
        uint16_t option;
    } cases[] = {
        { "*", 0 },
        { "redim *", 0x3000 },
        { "redim", 0x3000 },
        { "cumulate", 0x3A1 },
        { "decumulate <", 0x522 },
        { "~ *", 0x1A1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Read(QString::fromUtf8(c.text));
        ASSERT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindType);
        EXPECT_EQ(node->ReferentType.Get(), ten.Get());
        EXPECT_EQ(node->SubscriptMode, c.option);
    }
    // "conserve" has no whole-dimension form: an expression must follow.
    EXPECT_EQ(Error(QStringLiteral("conserve"), tenDimension), QStringLiteral("Factor expected."));
}

TEST_F(XkSubscriptsTest, RangesBecomeTypeNodes)
{
    const struct
    {
        const char* text;
        QList<int> elements;
        uint16_t option;
    } cases[] = {
        { "2 to 5", { 2, 3, 4, 5 }, 0 },
        { "2 to 8 step 2", { 2, 4, 6, 8 }, 0 },
        { "redim 3 to *", { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 0x1000 },
        { "redim 11 to 20", { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 }, 0x1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Read(QString::fromUtf8(c.text));
        ASSERT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindType);
        EXPECT_EQ(Integers(*node->ReferentType), c.elements);
        EXPECT_EQ(node->SubscriptMode, c.option);
    }
}

TEST_F(XkSubscriptsTest, RangeErrors)
{
    const XkDimension reals(*XkRealType::NativeBase());
    const struct
    {
        const char* text;
        const XkDimension& on;
        const char* message;
    } cases[] = {
        { "5 to 2", tenDimension, "Lower limit cannot be greater than upper limit." },
        { "0 to 5", tenDimension, "Value outside type limits." },
        { "2 to 11", tenDimension, "Value outside type limits." },
        { "2 to 8 step 0", tenDimension, "Step size must be greater than zero." },
        { "0 to 1", reals, "Subscript must have step." },
        { "redim 1 to 5", tenDimension, "Wrong number of elements for redim" },
        { "redim 1.5 to *", tenDimension, "Upper limit must be specified" },
        { "redim 1.5 to 2.5", tenDimension, "Subscript must have step." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Error(QString::fromUtf8(c.text), c.on), QString::fromUtf8(c.message));
    }

    // The lower limit is the one out of range.
    try {
        const XkToken* cursor = t.Tokens(QStringLiteral("0 to 5"));
        XkFunction::ExpressionDimensions dims;
        unsigned int indexCount = 0;
        XkFunction::GetSubscript(dims, t.Definition(), cursor, tenDimension, false, indexCount);
        ADD_FAILURE() << "accepted";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Location().From().Rep(), t.tokens.at(0).Rep());
        EXPECT_EQ(error.Location().To().Rep(), t.tokens.at(0).Rep());
    }
}

TEST_F(XkSubscriptsTest, IndexSubscriptsUseTheLoopDimensions)
{
    // A context over the integers 1 to 10 whose position is the loop's.
    const XkDimensions loop(QVector<XkDimension> { tenDimension });
    XkFunction::ExpressionDimensions dims(loop, false, true, true);
    dims.LoopIndicesAllowed = true;
    unsigned int indexCount = 0;
    XkFunction::Parameter node = Read(QStringLiteral("index"), tenDimension, dims, indexCount);
    EXPECT_EQ(indexCount, 1u);
    EXPECT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindValue);
    EXPECT_TRUE(node->HasCodeBytes());
    EXPECT_TRUE(node->PropertyBits & XkFunction::Parameter::RParameter::ReadsModelData);

    // A second index has no loop dimension to use here.
    dims.MayAddDimensions = false;
    try {
        Read(QStringLiteral("index"), tenDimension, dims, indexCount);
        ADD_FAILURE() << "accepted";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too many dimensions."));
    }

    // Again from the first loop dimension: "redim" marks every element.
    indexCount = 0;
    XkFunction::Parameter redim = Read(QStringLiteral("redim index"), tenDimension, dims, indexCount);
    EXPECT_EQ(redim->SubscriptMode, 0x3000);

    // A context whose only position is fixed gives that element as a
    // constant.
    const XkConstPtr<XkType> one(XkIntegerType::Create(XkInteger(5), XkInteger(1), XkInteger(1)));
    const XkDimension oneDimension(*one);
    XkFunction::ExpressionDimensions fixed(XkDimensions(QVector<XkDimension> { oneDimension }), false, true, true);
    fixed.LoopIndicesAllowed = true;
    indexCount = 0;
    XkFunction::Parameter constant = Read(QStringLiteral("index"), oneDimension, fixed, indexCount);
    EXPECT_TRUE(constant->IsConstant());
    ASSERT_FALSE(constant->ConstValue.IsNull());
    EXPECT_EQ(int(constant->ConstValue->Integer()), 5);

    // A context that allows no loop indices refuses "index" outright.
    EXPECT_EQ(
        Error(QStringLiteral("index"), tenDimension), QStringLiteral("Index not allowed for explicit arrays using {}"));
}

TEST_F(XkSubscriptsTest, ListRanges)
{
    const XkType& letters = List();
    const XkConstPtr<XkType> three(XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(3)));
    const XkDimension threeDimension(*three);
    const XkDimension letterDimension(letters);

    // "redim" from an element: the run of as many elements as the dimension
    // has, as a subrange of the list.
    XkFunction::ExpressionDimensions dims;
    unsigned int indexCount = 0;
    XkFunction::Parameter run = Read(QStringLiteral("redim b to *"), threeDimension, dims, indexCount);
    ASSERT_EQ(run->Kind, XkFunction::Parameter::RParameter::KindType);
    const XkType& subrange = *run->ReferentType;
    ASSERT_EQ(subrange.Cardinality(), 3);
    EXPECT_EQ(subrange.First()->Enumeration(), XkEnumeration(1));
    EXPECT_EQ(subrange.Last()->Enumeration(), XkEnumeration(3));
    EXPECT_EQ(run->SubscriptMode, 0x1000);

    XkFunction::Parameter inside = Read(QStringLiteral("b to d"), letterDimension, dims, indexCount);
    ASSERT_EQ(inside->Kind, XkFunction::Parameter::RParameter::KindType);
    EXPECT_EQ(inside->ReferentType->Cardinality(), 3);

    EXPECT_EQ(Error(QStringLiteral("redim d to *"), threeDimension), QStringLiteral("Subscript out of range."));
    EXPECT_EQ(Error(QStringLiteral("b to d step 1"), letterDimension), QStringLiteral("Step not supported for lists."));
    EXPECT_EQ(Error(QStringLiteral("d to b"), letterDimension),
        QStringLiteral("Lower limit cannot be greater than upper limit."));
}

TEST_F(XkSubscriptsTest, LookupSubscriptsReadBetweenElements)
{
    // w over the reals 1, 2, 3 holds 10, 20, 40.
    const XkConstPtr<XkType> keys(new XkSubsetType<XkReal>(
        *XkRealType::NativeBase(), QVector<XkReal> { XkReal(1.0), XkReal(2.0), XkReal(3.0) }, Fixpoints, nullptr));
    const XkValue values(
        new XkArrayValue<XkReal>(*XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
    double* elements = XkCompilerTestReals(values);
    elements[0] = 10.0;
    elements[1] = 20.0;
    elements[2] = 40.0;
    t.Variable(QStringLiteral("w"), values);

    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "w(~ 2.5)", 30.0 },
        { "w(< 2.5)", 20.0 },
        { "w(> 2.5)", 40.0 },
        { "w(2)", 20.0 },
    };
    XkFunction::RuntimeContext context(t.m.model);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(QString::fromUtf8(c.text));
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        node->AddReturn();
        double result = 0;
        context.Execute(&t.Definition(), &result, node->Code());
        EXPECT_DOUBLE_EQ(result, c.expected);
    }
}

TEST_F(XkSubscriptsTest, IndexSubscriptsMustCoverTheLoopDimensions)
{
    t.Variable(QStringLiteral("v"), XkCompilerTestRealArray(10));
    const XkDimensions loops(QVector<XkDimension> { tenDimension, tenDimension });
    XkFunction::ExpressionDimensions dims(loops, false, true, true);
    dims.LoopIndicesAllowed = true;
    const XkToken* cursor = t.Tokens(QStringLiteral("v(index)"));
    try {
        XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        ADD_FAILURE() << "accepted";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too few index subscripts"));
    }
    EXPECT_FALSE(dims.MayAddDimensions);
}
