// Values: handles and counts, unsharing, kind readers, comparisons, sorted
// insertion, elements and element vectors.
#include "kernel/values/XkValue.h"

#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <gtest/gtest.h>

namespace {
XkValue Real(double x)
{
    return XkRealType::NativeBase()->CreateValueFromReal(x);
}
} // namespace

TEST(XkValueHandle, CopiesShareAndTheLastReleaseDeletes)
{
    XkValue a = Real(2.0);
    EXPECT_EQ(a->RefCount(), 1);
    {
        XkValue b = a;
        EXPECT_EQ(a->RefCount(), 2);
        b = b; // self-assignment keeps the count
        EXPECT_EQ(a->RefCount(), 2);
    }
    EXPECT_EQ(a->RefCount(), 1);
    XkValue null;
    EXPECT_TRUE(null.IsNull());
    QString text = QStringLiteral("x");
    null.GetValue(text);
    EXPECT_TRUE(text.isNull());
}

TEST(XkValueHandle, UnsharedValueCopiesOnlyWhenShared)
{
    XkValue a = Real(2.0);
    EXPECT_EQ(a->UnsharedValue().Get(), a.Get());
    XkValue b = a;
    XkValue c = b->UnsharedValue();
    EXPECT_NE(c.Get(), a.Get());
    *c = XkReal(5.0);
    EXPECT_EQ(double(a->Real()), 2.0);
    EXPECT_EQ(double(c->Real()), 5.0);
    EXPECT_EQ(&c->Type(), &a->Type());
}

TEST(XkValueReaders, RealScalarReadAsOtherKinds)
{
    const XkValue x = Real(7.9);
    EXPECT_EQ(int(x->Integer()), 7);
    EXPECT_EQ(int(x->Logical()), XkElementCode::Indefinite);
    EXPECT_TRUE(Real(XkReal::NativeEmpty)->IsEmpty());
    EXPECT_EQ(int(Real(XkReal::NativeEmpty)->Integer()), XkElementCode::Empty);
    // Storing an integer maps its special codes to the real ones.
    XkValue y = Real(0.0);
    *y = XkInteger::PlusInfinity;
    EXPECT_EQ(double(y->Real()), XkReal::NativePlusInfinity);
}

TEST(XkValueOrder, SubsetOrderAndSortedInsertion)
{
    EXPECT_TRUE(Real(XkReal::NativeEmpty)->CmpLt(*Real(-1e300)));
    EXPECT_TRUE(Real(1.0)->CmpEq(*Real(1.0)));
    EXPECT_TRUE(Real(XkReal::NativeEmpty)->CmpEq(*Real(XkReal::NativeDefault)));
    QList<XkValue> list;
    for (double x : {3.0, 1.0, 2.0, 1.0, 3.0})
        XkValue::InsertSorted(list, Real(x));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(double(list.at(0)->Real()), 1.0);
    EXPECT_EQ(double(list.at(2)->Real()), 3.0);
}

TEST(XkValueArrays, ArrayOverDimensionsStartsEmpty)
{
    const XkConstPtr<XkType> index(new XkRealType(XkUnit::DefaultUnit(), 1.0, XkUnit::DefaultUnit(), XkInteger(3),
                                                  Fixpoints));
    const XkDimensions dimensions(QVector<XkDimension>{XkDimension(*index), XkDimension(*index)});
    EXPECT_EQ(dimensions->CompactElementCount(), 9);
    const XkValue array = XkRealType::NativeBase()->CreateValue(dimensions);
    EXPECT_EQ(array->DimensionCount(), 2);
    EXPECT_EQ(array->CompactElementCount(), 9);
    EXPECT_TRUE(array->IsEmpty());
    EXPECT_TRUE(XkRealType::NativeBase()->CreateValue(XkDimensions())->DimensionCount() == 0);
}

TEST(XkValueElements, ElementsReadAndStoreTheirKind)
{
    XkElement<XkError> error(XkError::DivZero);
    EXPECT_EQ(error.Ordinal(), 1);
    EXPECT_TRUE(error.IsNormal());
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(error.Real()));
    error = XkInteger(4); // another kind's store does nothing
    EXPECT_EQ(int(error.Error()), 1);
    XkElement<XkReal> real(XkReal::Indefinite);
    EXPECT_TRUE(real.IsIndefinite());
    EXPECT_FALSE(real.IsNormal());
    EXPECT_EQ(real.Size(), 8);
    XkElement<XkEnumeration> code(3);
    EXPECT_TRUE(code < XkElement<XkEnumeration>(4));
    code.Inc(2);
    EXPECT_EQ(int(code.Enumeration()), 5);
}

TEST(XkValueElements, EnumerationVectorsPackAndUnpack)
{
    XkValueElementVector::Elements<XkEnumeration> codes(3);
    const XkEnumeration seven(7);
    codes.Assign(1, &seven);
    EXPECT_EQ(int(static_cast<const XkEnumeration*>(codes.Data())[1]), 7);
    const QByteArray packed = codes.Pack();
    EXPECT_EQ(packed.size(), 12);
    XkValueElementVector::Elements<XkEnumeration> back(0);
    back.Unpack(packed + QByteArray(2, '\0'));
    EXPECT_EQ(back.Count(), 3u);
    EXPECT_EQ(int(*static_cast<const XkEnumeration*>(back[1])), 7);
    EXPECT_EQ(int(*static_cast<const XkEnumeration*>(back[0])), XkElementCode::Empty);
}
