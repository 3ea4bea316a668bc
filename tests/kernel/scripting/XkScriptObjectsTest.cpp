// Script values, types, units and dimensions: the element conversions in
// both directions, whole-value data and the members' script errors.
#include "kernel/scripting/XkScriptObjects.h"

#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"

#include <gtest/gtest.h>

namespace {

class XkScriptObjectsTest : public ::testing::Test
{
protected:
    // Runs a script with the global "v" wrapping the value; the result's
    // text, or "throw: " and the error's text.
    QString Run(const XkValue& value, const char* script)
    {
        engine.globalObject().setProperty(QStringLiteral("v"), XkScriptValue::Construct(engine, value));
        XkScriptException exception;
        const QJSValue result = engine.Evaluate(QString::fromUtf8(script), exception);
        return exception.thrown ? QStringLiteral("throw: ") + exception.text : result.toString();
    }
    static XkValue Integers(int count)
    {
        XkValue value = XkIntegerType::NativeBase()->CreateValue(
            XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, count)) }));
        value.MakeUnshared();
        return value;
    }
    static XkValue Real(double x) { return XkRealType::NativeBase()->CreateValue(XkReal(x)); }
    static int IntegerAt(const XkValue& value, unsigned index)
    {
        return int(static_cast<const XkInteger*>(value->AddressCompact())[index]);
    }

    XkScriptEngine engine;
};

} // namespace

TEST_F(XkScriptObjectsTest, ElementsReadAsPlainValues)
{
    EXPECT_EQ(Run(Real(XkReal::NativeEmpty), "v.data === null"), "true");
    EXPECT_EQ(Run(Real(XkReal::NativeIndefinite), "isNaN(v.data)"), "true");
    EXPECT_EQ(Run(Real(2.5), "v.data"), "2.5");
    XkValue integers = Integers(3);
    integers->AssignElement(0u, XkInteger::PlusInfinity);
    integers->AssignElement(1u, XkInteger::Indefinite);
    integers->AssignElement(2u, XkInteger::Empty);
    EXPECT_EQ(Run(integers, "var d = v.data; d[0] === Infinity && isNaN(d[1]) && d[2] === null"), "true");
}

TEST_F(XkScriptObjectsTest, WritesConvertByTheElementKind)
{
    XkValue real = Real(1);
    real.MakeUnshared();
    Run(real, "v.data = new Error('x')");
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(real->Real()));
    EXPECT_EQ(Run(real, "isNaN(v.data)"), "true");
    Run(real, "v.data = null");
    EXPECT_TRUE(XkReal::IsEmptyCoded(real->Real()));

    XkValue integers = Integers(3);
    Run(integers, "v.setAt(0, 3.9); v.setAt(1, -3.9)");
    EXPECT_EQ(IntegerAt(integers, 0), 3);
    EXPECT_EQ(IntegerAt(integers, 1), -3);
}

TEST_F(XkScriptObjectsTest, ArraysAndSubscriptsAreChecked)
{
    XkValue integers = Integers(3);
    EXPECT_EQ(Run(integers, "v.data = [1, 2, 3, 4, 5]"), "throw: RangeError: setArray :Too many elements in array");
    EXPECT_EQ(IntegerAt(integers, 2), 3);
    Run(integers, "v.data = [7, 8]");
    EXPECT_EQ(IntegerAt(integers, 0), 7);
    EXPECT_EQ(IntegerAt(integers, 2), 3);
    EXPECT_EQ(Run(integers, "v.setAt(1.5, 0)"), "throw: TypeError: setScalar :Subscript must be integer");
    EXPECT_EQ(Run(integers, "v.setAt(-1, 0)"), "throw: RangeError: setScalar :Subscript out of range");
    EXPECT_EQ(Run(integers, "v.setAt(0, [1])"), "throw: RangeError: setScalar :Cannot assign array value to element");
    EXPECT_EQ(Run(integers, "v.at(3)"), "throw: RangeError: getScalar :Subscript out of range");
    EXPECT_EQ(Run(Real(1), "v.at(0)"), "throw: RangeError: at :Value is not an array");
    // The engine's NaN carries the bits of the empty real.
    EXPECT_EQ(Run(Real(1), "v.data = 'x'; v.data"), "null");
}

TEST_F(XkScriptObjectsTest, DenseValuesReadLastDimensionFastest)
{
    const XkDimensions dimensions(QVector<XkDimension> {
        XkDimension(*XkIntegerType::Create(1, 1, 2)), XkDimension(*XkIntegerType::Create(1, 1, 3)) });
    XkValue value = XkIntegerType::NativeBase()->CreateValue(dimensions);
    value.MakeUnshared();
    for (unsigned k = 0; k < 6; ++k)
        value->AssignElement(k, XkInteger(int(k)));
    EXPECT_EQ(Run(value, "v.data.join(',') + ' ' + v.dimensions.elementCount + ' ' + v.dimensions.at(1).type.length"),
        "0,1,2,3,4,5 6 3");
    EXPECT_EQ(Run(value, "v.type.createValue(v.dimensions, [9]).data.join(',')"), "9,,,,,");
}

TEST_F(XkScriptObjectsTest, TypesUnitsAndDimensionLists)
{
    const XkValue value = Integers(4);
    EXPECT_EQ(Run(value, "v.dimensions.at(0).type.at(1).data"), "2");
    EXPECT_EQ(Run(value, "v.dimensions.at(0).type.at(4)"), "throw: RangeError: at :Index out of range");
    EXPECT_EQ(Run(value, "v.dimensions.at(0).type.match(3)"), "2");
    EXPECT_EQ(Run(value, "v.dimensions.at(0).type.match('3')"), "throw: TypeError: match :Type mismatch");
    EXPECT_EQ(Run(value, "v.type.isCompatible(5)"), "throw: TypeError: isCompatible :Type expected");
    EXPECT_EQ(Run(value, "v.dimensions.append(v.type)"),
        "throw: TypeError: append :Dimension type must be countable");
    EXPECT_EQ(Run(value, "var d = v.dimensions; d.append(d.at(0)) === d && d.length == 2 && v.dimensions.length == 1"),
        "true");
    EXPECT_EQ(Run(value, "v.unit.pow(Infinity)"), "throw: TypeError: pow :Number expected");
    EXPECT_EQ(Run(value, "v.unit.mul({})"), "throw: TypeError: mul :Unit or number expected");
    EXPECT_EQ(Run(value, "var u = v.unit.mul(2); u.scale + ' ' + u.offset + ' ' + u.isNumeric"), "2 0 true");
    EXPECT_EQ(Run(value, "v.unit.toBasic(null)"), "0");
}
