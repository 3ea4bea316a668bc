// vector and array: building arrays from elements and scattering by keys.
#include "kernel/functions/arrays/XkVectorFunctions.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"

TEST_F(XkArrayFunctionsTest, VectorAndArrayBuildTheirResults)
{
    t.Type(QStringLiteral("two"), Range(1, 2));
    t.Type(QStringLiteral("three"), Range(1, 3));
    t.Integer(QStringLiteral("n"), 7);
    EXPECT_EQ(Run<int>(QStringLiteral("vector(two, n, 2)")), (std::vector<int> { 7, 2 }));
    EXPECT_EQ(t.Error(QStringLiteral("vector(three, 1, 2)")).toStdString(),
        "Vector length does not match cardinality of first parameter");
    EXPECT_EQ(t.Error(QStringLiteral("vector(5, 1, 2)")).toStdString(), "Type expected.");

    // 10 goes to X, 20 everywhere, 30 to Y.
    const XkConstPtr<XkType> letters = List(QStringLiteral("Key"), { QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z") });
    Vector<XkReal>(QStringLiteral("v"), Range(1, 3), *XkRealType::NativeBase(), { 10.0, 20.0, 30.0 });
    Vector<XkEnumeration>(QStringLiteral("k"), Range(1, 3), *letters, { 0, XkEnumeration::Empty, 1 });
    const std::vector<double> scattered = Run<double>(QStringLiteral("array(v, k)"));
    EXPECT_EQ(scattered, (std::vector<double> { 20, 30, 20 }));
    Vector<XkEnumeration>(QStringLiteral("outside"), Range(1, 3), *letters, { 0, 7, XkEnumeration::Empty });
    const std::vector<double> dropped = Run<double>(QStringLiteral("array(v, outside)"));
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0], 30);
    EXPECT_EQ(dropped[1], 30);
    EXPECT_EQ(dropped[2], 30);
    Vector<XkReal>(QStringLiteral("short"), Range(1, 2), *XkRealType::NativeBase(), { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("array(short, k)")).toStdString(), "Dimension mismatch.");
    EXPECT_EQ(t.Error(QStringLiteral("array(v, v)")).toStdString(), "Value with countable type expected.");
}
