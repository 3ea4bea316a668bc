// "predecessor", "successor" and "span" over countable types and plain
// integers, folded and computed alike; and the hexadecimal digit rule.
#include "kernel/functions/math/XkNeighbourFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/functions/math/XkScalarOps.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkSubsetType.h"

namespace {

class XkNeighbourFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkNeighbourFunctionsTest()
        : m_OneToThree(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(3)))
        , m_Letters(new XkSubsetType<QString>(*XkStringType::NativeBase(),
              { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, Fixpoints, nullptr))
        , m_Points(new XkSubsetType<XkReal>(*XkRealType::NativeBase(), { XkReal(1.0), XkReal(2.5), XkReal(4.0) },
              Fixpoints, nullptr))
    { }

    // The element of a result: a real as its bits, an integer as its code,
    // a text as itself; the node's family first.
    QString Show(XkFunction::Parameter node)
    {
        const int family = node->TypeEx()->Family();
        if (node->IsConstant()) {
            const XkValue& value = node->Value();
            if (family == StringFamily)
                return QStringLiteral("text:") + value->String();
            if (family == RealFamily)
                return QStringLiteral("real:%1").arg(std::bit_cast<uint64_t>(double(value->Real())));
            return QStringLiteral("int:%1").arg(int(value->Integer()));
        }
        node->AddReturn();
        if (family == StringFamily) {
            QString text;
            context.Execute(nullptr, &text, node->Code());
            return QStringLiteral("text:") + text;
        }
        if (family == RealFamily) {
            double x = -1;
            context.Execute(nullptr, &x, node->Code());
            return QStringLiteral("real:%1").arg(std::bit_cast<uint64_t>(x));
        }
        int n = -1;
        context.Execute(nullptr, &n, node->Code());
        return QStringLiteral("int:%1").arg(n);
    }

    // The function of the id over the constant value, and "name(v)" with
    // a variable v holding it: both must show alike; the folded one is
    // returned.
    QString Both(int id, const char* name, const XkValue& value)
    {
        XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), value) };
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter folded = t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        EXPECT_TRUE(folded->IsConstant());
        const QString shown = Show(folded);
        const QString variable = QStringLiteral("v%1").arg(m_Count++);
        t.Variable(variable, value);
        XkFunction::Parameter computed = Compile(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name), variable));
        EXPECT_FALSE(computed->IsConstant());
        EXPECT_EQ(computed->TypeEx()->Family(), folded->TypeEx()->Family());
        EXPECT_EQ(Show(computed).toStdString(), shown.toStdString()) << name;
        return shown;
    }
    static QString Int(int n) { return QStringLiteral("int:%1").arg(n); }
    static QString Real(double x) { return QStringLiteral("real:%1").arg(std::bit_cast<uint64_t>(x)); }
    static QString Text(const char* text) { return QStringLiteral("text:") + QString::fromUtf8(text); }

    XkConstPtr<XkType> m_OneToThree;
    XkConstPtr<XkType> m_Letters;
    XkConstPtr<XkType> m_Points;
};

TEST_F(XkNeighbourFunctionsTest, CountableTypesStepAmongTheirValues)
{
    const auto integer = [this](int n) { return m_OneToThree->CreateValue(*m_OneToThree, XkIntegerType::NativeBase()->CreateValue(XkInteger(n))); };
    EXPECT_EQ(Both(401, "pred", integer(2)).toStdString(), Int(1).toStdString());
    EXPECT_EQ(Both(401, "predecessor", integer(1)).toStdString(), Int(XkElementCode::Empty).toStdString());
    EXPECT_EQ(Both(402, "succ", integer(2)).toStdString(), Int(3).toStdString());
    EXPECT_EQ(Both(402, "successor", integer(3)).toStdString(), Int(XkElementCode::Empty).toStdString());
    // A value that is not one of the type's.
    EXPECT_EQ(Both(402, "succ", integer(7)).toStdString(), Int(XkElementCode::Empty).toStdString());

    const auto letter = [this](const char* text) {
        return m_Letters->CreateValue(m_Letters->CreateElement(m_Letters->Ordinal(QString::fromUtf8(text))));
    };
    EXPECT_EQ(Both(402, "succ", letter("b")).toStdString(), Text("c").toStdString());
    EXPECT_EQ(Both(401, "pred", letter("b")).toStdString(), Text("a").toStdString());
    EXPECT_EQ(Both(401, "pred", letter("a")).toStdString(), Text("").toStdString());
    EXPECT_EQ(Both(402, "succ", letter("c")).toStdString(), Text("").toStdString());

    const auto point = [this](int i) { return m_Points->CreateValue(m_Points->CreateElement(i)); };
    EXPECT_EQ(Both(402, "succ", point(0)).toStdString(), Real(2.5).toStdString());
    EXPECT_EQ(Both(403, "span", point(1)).toStdString(), Real(1.5).toStdString());
    EXPECT_EQ(Both(403, "span", point(2)).toStdString(), Real(XkReal::NativeEmpty).toStdString());
    // The distance between list elements is an integer.
    EXPECT_EQ(Both(403, "span", integer(1)).toStdString(), Int(1).toStdString());
    EXPECT_EQ(Both(403, "span", integer(3)).toStdString(), Int(XkElementCode::Empty).toStdString());
}

TEST_F(XkNeighbourFunctionsTest, PlainIntegersStepByOneWithSaturation)
{
    EXPECT_EQ(I("pred(%1)", "5"), 4);
    EXPECT_EQ(I("succ(%1)", "5"), 6);
    EXPECT_EQ(I("succ(%1)", "2147483645"), int(XkElementCode::PlusInfinity));
    t.Integer(QStringLiteral("nothing"), XkElementCode::Empty);
    XkFunction::Parameter afterNothing = Compile(QStringLiteral("succ(nothing)"));
    // The integer addition's rule for an empty operand.
    EXPECT_EQ(Bits(afterNothing, false), uint32_t(int(XkInteger::Add(XkElementCode::Empty, 1))));
    // The span of a plain integer is a constant, without code.
    t.Integer(QStringLiteral("n"), 5);
    XkFunction::Parameter span = Compile(QStringLiteral("span(n)"));
    EXPECT_TRUE(span->IsConstant());
    EXPECT_EQ(int(span->Value()->Integer()), 1);
}

TEST_F(XkNeighbourFunctionsTest, Messages)
{
    t.Variable(QStringLiteral("flag"), XkLogicalType::NativeBase()->CreateValue(XkLogical(XkLogical::True)));
    EXPECT_EQ(t.Error(QStringLiteral("pred(flag)")), QStringLiteral("Type of value not supported"));
    EXPECT_EQ(t.Error(QStringLiteral("span(flag)")), QStringLiteral("Type of value not supported"));
    EXPECT_EQ(t.Error(QStringLiteral("succ(s)")), QStringLiteral("Value with countable type expected"));
    EXPECT_EQ(t.Error(QStringLiteral("span(len)")), QStringLiteral("Value with countable type expected"));
}

TEST(XkHexDigVal, DigitsOfAnyCaseAndScript)
{
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'a')), 10);
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'A')), 10);
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'F')), 15);
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'7')), 7);
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'\u0663')), 3); // Arabic-Indic three
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u'G')), -1);
    EXPECT_EQ(XkScalarRules::HexDigVal(QChar(u' ')), -1);
}

} // namespace
