// XkScalarValue<T>: the value representation that holds exactly one element
// of kind T (XkReal, XkInteger, XkLogical, XkEnumeration, QString, XkError,
// or XkValue for the mixed kind), and the typed base that it shares with
// XkArrayValue<T>.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkElementTraits.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/values/XkValueStock.h"
#include "kernel/values/XkValueTimeSeries.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <type_traits>

// What scalars and arrays of kind T share: their compact element block read
// as elements of T.
template <class T> class XkTypedValue : public XkValue::RValue
{
public:
    using RValue::RValue;

    T* Elements() { return static_cast<T*>(AddressCompact()); }
    const T* Elements() const { return static_cast<const T*>(RValue::AddressCompact()); }

    // ---- Comparison, logic, stock and time-series operations: one
    // implementation for every kind and shape, choosing by the family
    // (XkValueCompare.h, XkValueStock.h, XkValueTimeSeries.h) ----------------
    using RValue::NextStage;
    using RValue::RateValue;
    XkLogical IsLtEmpty() const override { return XkValueCompare::IsLtEmpty(*this); }
    XkLogical IsLtEqEmpty() const override { return XkValueCompare::IsLtEqEmpty(*this); }
    XkLogical IsEqEmpty() const override { return XkValueCompare::IsEqEmpty(*this); }
    XkLogical And(const RValue& other, XkError* error) const override
    {
        return XkValueCompare::And(*this, other, error);
    }
    XkLogical Or(const RValue& other, XkError* error) const override { return XkValueCompare::Or(*this, other, error); }
    XkLogical XOr(const RValue& other, XkError* error) const override
    {
        return XkValueCompare::XOr(*this, other, error);
    }
    XkLogical IsLt(const RValue& other, XkError* error) const override
    {
        return XkValueCompare::IsLt(*this, other, error);
    }
    XkLogical IsLtEq(const RValue& other, XkError* error) const override
    {
        return XkValueCompare::IsLtEq(*this, other, error);
    }
    XkLogical IsEq(const RValue& other, XkError* error) const override
    {
        return XkValueCompare::IsEq(*this, other, error);
    }
    void AccumulateReal(const RValue& flow, const XkReal& factor) override
    {
        XkValueStock::AccumulateReal(*this, flow, factor);
    }
    void AccumulateReal(const RValue& flow) override { XkValueStock::AccumulateReal(*this, flow); }
    void DrainReal(const RValue& flow, const XkReal& factor) override { XkValueStock::DrainReal(*this, flow, factor); }
    void DrainReal(const RValue& flow) override { XkValueStock::DrainReal(*this, flow); }
    void AccumulateInt(const RValue& flow) override { XkValueStock::AccumulateInt(*this, flow); }
    void DrainInt(const RValue& flow) override { XkValueStock::DrainInt(*this, flow); }
    void AccumulateLogical(const RValue& flow) override { XkValueStock::AccumulateLogical(*this, flow); }
    void AccumulateString(const RValue& flow) override { XkValueStock::AccumulateString(*this, flow); }
    void AccumulateError(const RValue& flow) override { XkValueStock::AccumulateError(*this, flow); }
    void AccumulateMixed(const RValue& flow) override { XkValueStock::AccumulateMixed(*this, flow); }
    void AccumulateMixed(const RValue& flow, const XkValue& factor) override
    {
        XkValueStock::AccumulateMixed(*this, flow, factor);
    }
    void DrainLogical(const RValue& flow) override { XkValueStock::DrainLogical(*this, flow); }
    void DrainString(const RValue& flow) override { XkValueStock::DrainString(*this, flow); }
    void DrainError(const RValue& flow) override { XkValueStock::DrainError(*this, flow); }
    void DrainMixed(const RValue& flow) override { XkValueStock::DrainMixed(*this, flow); }
    void DrainMixed(const RValue& flow, const XkValue& factor) override
    {
        XkValueStock::DrainMixed(*this, flow, factor);
    }
    void AssignNumber(const RValue& source) override { XkValueStock::AssignNumber(*this, source); }
    void AssignDifference(const RValue& a, const RValue& b) override { XkValueStock::AssignDifference(*this, a, b); }
    void AssignDifference(const RValue& a, const RValue& b, const XkReal& factor) override
    {
        XkValueStock::AssignDifference(*this, a, b, factor);
    }
    void IntegrateDifference(const RValue& a, const RValue& b, const XkReal& factor) override
    {
        XkValueStock::IntegrateDifference(*this, a, b, factor);
    }
    void IntegrateDifference(const RValue& a, const RValue& b) override
    {
        XkValueStock::IntegrateDifference(*this, a, b);
    }
    void NextStage(XkIntegrator& integrator, const XkReal& factor, unsigned int lockedStages) override
    {
        XkValueStock::NextStage(*this, integrator, factor, lockedStages);
    }
    XkValue OpeningValue(int dimension, int periods) const override
    {
        return XkValueTimeSeries::OpeningValue(*this, dimension, periods);
    }
    XkValue ClosingValue(int dimension, int periods) const override
    {
        return XkValueTimeSeries::ClosingValue(*this, dimension, periods);
    }
    XkValue DeltaValue(int dimension, int periods) const override
    {
        return XkValueTimeSeries::DeltaValue(*this, dimension, periods);
    }
    XkValue Cumulative(int dimension, int periods) const override
    {
        return XkValueTimeSeries::Cumulative(*this, dimension, periods);
    }
    XkValue RateValue(int dimension, int periods, const XkInteger* weights) const override
    {
        return XkValueTimeSeries::RateValue(*this, dimension, periods, weights);
    }
    XkValue RateValue(int dimension, int periods, const XkReal* weights) const override
    {
        return XkValueTimeSeries::RateValue(*this, dimension, periods, weights);
    }
    XkValue Interpolate(const XkReal& position, int offset, int stride, int option) const override
    {
        return XkValueTimeSeries::Interpolate(*this, position, offset, stride, option);
    }
};

// The element field of a scalar. The mixed scalar's storage adds its one
// operation of its own: taking a value handle as its element.
template <class T> class XkScalarStorage : public XkTypedValue<T>
{
protected:
    XkScalarStorage(const XkType& type, const T& element)
        : XkTypedValue<T>(type)
        , m_Element(element)
    { }

    T m_Element;
};

template <> class XkScalarStorage<XkValue> : public XkTypedValue<XkValue>
{
public:
    using RValue::operator=;
    // The given handle becomes the element.
    virtual RValue& operator=(const XkValue& element);

protected:
    XkScalarStorage(const XkType& type, const XkValue& element)
        : XkTypedValue<XkValue>(type)
        , m_Element(element)
    { }

    XkValue m_Element;
};

// A scalar has no dimension list of its own (every scalar answers the empty
// list) and stores its element inline; block operations on it are single
// stores, so code written for arrays handles scalars at no cost. It starts
// with count 0 and is handed to its creator inside an XkValue.
template <class T> class XkScalarValue final : public XkScalarStorage<T>
{
    using Storage = XkScalarStorage<T>;

public:
    using RValue = XkValue::RValue;
    using Storage::operator=;

    // The element is stored unchecked (for enumerations too).
    XkScalarValue(const XkType& type, const T& element);

    const T& Element() const { return this->m_Element; }

    int Size() const override;
    XkValue ChangeType(const XkType& type) override;
    void Wipe() override;
    void WipeGently() override;
    void AssignIndefiniteGently() override;
    void AssignZero() override;
    XkValue UnsharedValue() const override;
    RValue* Clone() const override;
    int Sign() const override;
    XkValue Abs() const override;
    XkDimensions Dimensions() const override;
    void AssignAssumingSameStructure(const RValue& other) override;
    bool IsFiniteAt(int index) const override;
    void* AddressCompact(const XkValueElements& keys) override;

    RValue& operator=(const XkError& element) override;
    RValue& operator=(const XkInteger& element) override;
    RValue& operator=(const XkReal& element) override;
    RValue& operator=(const XkLogical& element) override;
    RValue& operator=(const QString& element) override;
    RValue& operator=(const XkEnumeration& element) override;
    RValue& operator=(const int& number) override;
    RValue& operator=(const double& number) override;
    RValue& operator=(const XkValueElementVector& vector) override;

    bool IsEmpty() const override;
    bool IsIndefinite() const override;
    bool IsNormal() const override;
    bool IsAbnormal() const override;
    bool IsFinite() const override;
    bool IsExactZero() const override;
    bool BinaryIsZeroOrEmpty() const override;
    XkLogical IsZeroOrEmpty() const override;

    QString TextAt(int index, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;

    XkValue Specific() const override;
    XkValue SpecificEx() const override;
    XkReal CastToReal() const override;
    XkError Error() const override;
    XkReal Real() const override;
    XkInteger Integer() const override;
    XkLogical Logical() const override;
    XkEnumeration Enumeration() const override;
    QString String() const override;
    XkValue Mixed() const override;
    XkValueElement ValueElement() const override;
    XkValueElement ValueElement(unsigned int index) const override;
    XkValueElementVector ElementVector() const override;
    bool HasValueEx() const override;
    bool IsMixed() const override;

    XkValue TryStaticConvertTo(const XkType& type, bool allowUnit, bool allowFraction) const override;
    bool CmpEq(const RValue& other) const override;
    bool CmpLt(const RValue& other) const override;
    bool CmpLtEq(const RValue& other) const override;

    void* AddressCompact(unsigned int index) override;
    const void* AddressCompactEnd() const override;
    void* AddressCompactEx(unsigned int index) override;
    void* AddressCompact() override;
    void* AddressCompactEx() override;
    using RValue::AddressCompact;

    void AssignElement(void* block, int index, const void* element) const override;
    void AssignElements(void* target, const void* source, int count) const override;
    void WipeElement(void* block, int index) const override;
    void AssignIndefiniteElement(void* block, int index) const override;
    void WipeElements(void* block, int first, int count) const override;
    void AssignIndefiniteElements(void* block, int first, int count) const override;
    void AssignElement(unsigned int index, const void* element) override;
    void WipeElement(unsigned int index) override;
    void AssignIndefiniteElement(unsigned int index) override;
    void AssignElement(unsigned int index, const XkError& element) override;
    void AssignElement(unsigned int index, const XkInteger& element) override;
    void AssignElement(unsigned int index, const XkReal& element) override;
    void AssignElement(unsigned int index, const XkLogical& element) override;
    void AssignElement(unsigned int index, const QString& element) override;
    void AssignElement(unsigned int index, const XkEnumeration& element) override;
    void AssignElement(unsigned int index, const XkValue& element) override;
    void PileElement(unsigned int index, const XkError& element) override;
    void PileElement(unsigned int index, const XkInteger& element) override;
    void PileElement(unsigned int index, const XkReal& element) override;
    void PileElement(unsigned int index, const XkLogical& element) override;
    void PileElement(unsigned int index, const QString& element) override;
    void PileElement(unsigned int index, const XkEnumeration& element) override;
    void PileElement(unsigned int index, const XkValue& element) override;
    bool EmptyElement(unsigned int index) const override;
    XkValue ValueAt(const void* element, unsigned int index) const override;
    int CompatibleContents(XkUnitSet& units) const override;
    void VisitTerms(XkValueTermVisitor& visitor) const override;

private:
    // Element conversions and whole-value rules shared by the slots above.
    template <class S> void AssignOwnKind(const S& element);
    template <class S> void PileOwnKind(const S& element);
    T ConvertedFrom(const XkValue& value) const;
    // The other scalar's element when it is of this class, else the other
    // value read as this kind.
    T OtherElement(const RValue& other) const;
};

extern template class XkScalarValue<XkReal>;
extern template class XkScalarValue<XkInteger>;
extern template class XkScalarValue<XkLogical>;
extern template class XkScalarValue<XkEnumeration>;
extern template class XkScalarValue<XkError>;
extern template class XkScalarValue<QString>;
extern template class XkScalarValue<XkValue>;

// Arrays share the typed base above; their own header completes this one.
#include "kernel/values/XkArrayValue.h"
