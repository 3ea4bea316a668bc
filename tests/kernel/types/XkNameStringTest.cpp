#include "kernel/types/XkNameString.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
const QString c_SoftHyphen = QString(QChar(0x00AD));
}

TEST(XkNameString, EqualityIgnoresCaseSpacesUnderscoresAndSoftHyphens)
{
    const struct
    {
        QString a;
        QString b;
        bool equal;
    } cases[] = {
        { QStringLiteral("Unit Cost"), QStringLiteral("unit_cost"), true },
        { QStringLiteral("unitcost "), QStringLiteral("UNIT COST"), true },
        { QString(), QStringLiteral("_ _"), true },
        { QStringLiteral("a"), QStringLiteral("b"), false },
        { QStringLiteral("ab"), QStringLiteral("a"), false },
        { QStringLiteral("a"), QStringLiteral("ab"), false },
        { QStringLiteral("Unit") + c_SoftHyphen + QStringLiteral("cost"), QStringLiteral("unit cost"), true },
        { QStringLiteral("unit\tcost\u2003"), QStringLiteral("UnitCost"), true }, // tab and em space
        { QStringLiteral("cafe"), QStringLiteral("café"), false },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(XkNameString::Eq(row.a, row.b), row.equal) << row.a.toStdString() << " / " << row.b.toStdString();
        EXPECT_EQ(XkNameString::Eq(row.b, row.a), row.equal) << row.b.toStdString() << " / " << row.a.toStdString();
        // Equal names hash alike (the symbol table finds a run by its hash).
        if (row.equal)
            EXPECT_EQ(XkNameString::Hash(row.a), XkNameString::Hash(row.b)) << row.a.toStdString();
        else
            EXPECT_NE(XkNameString::Hash(row.a), XkNameString::Hash(row.b)) << row.a.toStdString();
    }
    // Letters beyond ASCII fold as QChar does.
    EXPECT_TRUE(XkNameString::Eq(QStringLiteral("ÄRGER"), QStringLiteral("ärger")));
    EXPECT_EQ(XkNameString::Hash(QStringLiteral("ÄRGER")), XkNameString::Hash(QStringLiteral("ärger")));
}

TEST(XkNameString, Ordering)
{
    EXPECT_TRUE(XkNameString::Lt(QStringLiteral("Abc"), QStringLiteral("abd")));
    EXPECT_TRUE(XkNameString::Lt(QStringLiteral("ab"), QStringLiteral("a b c")));
    EXPECT_FALSE(XkNameString::Lt(QStringLiteral("a_b"), QStringLiteral("AB")));
    EXPECT_FALSE(XkNameString::Lt(QStringLiteral("AB"), QStringLiteral("a_b")));
    EXPECT_FALSE(XkNameString::Lt(QStringLiteral("abc"), QStringLiteral("ab")));
    EXPECT_FALSE(XkNameString::Gt(QString(), QStringLiteral("x")));
    EXPECT_FALSE(XkNameString::Gt(QString(), QString()));
    EXPECT_TRUE(XkNameString::Gt(QStringLiteral("x"), QStringLiteral(" _ ")));
    EXPECT_TRUE(XkNameString::Gt(QStringLiteral("b"), QStringLiteral("A")));
}

TEST(XkNameString, OrderedMapFindsANameHoweverItIsTyped)
{
    QMap<XkNameString, int> names;
    names.insert(QStringLiteral("Unit Cost"), 1);
    names.insert(QStringLiteral("price"), 2);
    EXPECT_EQ(names.value(QStringLiteral("UNIT_COST")), 1);
    EXPECT_EQ(names.value(QStringLiteral("Pri ce")), 2);
    names.insert(QStringLiteral("unitcost"), 3);
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(XkNameString(QStringLiteral("a b")) == XkNameString(QStringLiteral("AB")));
}

TEST(XkNameString, LengthAndLeft)
{
    const QString text = QStringLiteral(" a_b c ");
    EXPECT_EQ(XkNameString::Length(text), 3);
    EXPECT_EQ(XkNameString::Length(QString()), 0);
    EXPECT_EQ(XkNameString::Left(QStringLiteral("a_b c"), 2), QStringLiteral("a_b"));
    EXPECT_EQ(XkNameString::Left(QStringLiteral("a_b c"), 0), QString());
    EXPECT_EQ(XkNameString::Left(QStringLiteral("a_b c"), 10), QStringLiteral("a_b c"));
    EXPECT_EQ(XkNameString::Left(text, 1), QStringLiteral(" a"));
    EXPECT_EQ(XkNameString::Left(QStringLiteral("__"), 5), QStringLiteral("__"));
}
