// XkType: the defaults and refusals of the type interface, and the
// behaviour every type shares (comparisons, set relations, ordinal lookup).
#include "kernel/types/XkType.h"

#include "foundation/XkException.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueElement.h"

#include <QByteArray>
#include <QDomElement>
#include <cmath>

namespace {
XkConstPtr<XkType> Same(const XkType* type)
{
    return XkConstPtr<XkType>(type);
}
} // namespace

void XkType::Release() const noexcept
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

XkType::~XkType() = default;

int XkType::Size() const
{
    return 16;
}

// ---- Shape and category ------------------------------------------------

const XkType* XkType::Unconstrained() const
{
    return this;
}

XkConstPtr<XkType> XkType::WithTrimmedUnit() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsMidpoints() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsIntervals() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsIntervalsGrow() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsFixpoints() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsStages() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::AsLockedStages() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::WithNewSuperset(const XkType&) const
{
    return Same(this);
}

bool XkType::IsInterval() const
{
    return false;
}

XkTypeCategory XkType::TypeCategory() const
{
    return Fixpoints;
}

XkIntervalNaming XkType::IntervalNaming(const XkModel&) const
{
    return TypeCategory() == Fixpoints ? PointNaming : FromToNaming;
}

// ---- Levels, lists and hierarchy ---------------------------------------

int XkType::Levels() const
{
    return 0;
}

int XkType::MinLevels() const
{
    return 0;
}

bool XkType::SupportsLiterals() const
{
    return false;
}

bool XkType::IsListSubrange(int, int) const
{
    return false;
}

bool XkType::IsBaseList() const
{
    return false;
}

bool XkType::IsElementList() const
{
    return false;
}

bool XkType::IsElementOrObjectList() const
{
    return false;
}

bool XkType::IsLevelInList() const
{
    return false;
}

XkNamedObject* XkType::AncestorPtr()
{
    XK_INVALID_CALL(QStringLiteral("AncestorPtr"));
}

const XkNamedObject* XkType::AncestorPtr() const
{
    XK_INVALID_CALL(QStringLiteral("AncestorPtr"));
}

bool XkType::IsObjectList() const
{
    return false;
}

const XkType* XkType::Toplevel() const
{
    return this;
}

bool XkType::HasLevels() const
{
    return false;
}

const XkType* XkType::LevelPtr(unsigned) const
{
    return nullptr;
}

XkType* XkType::LevelPtr(unsigned)
{
    return nullptr;
}

XkNamedObject* XkType::LeftHandSidePtr()
{
    return nullptr;
}

const XkNamedObject* XkType::LeftHandSidePtr() const
{
    return nullptr;
}

XkConstPtr<XkType> XkType::WithLeftHandSide(XkNamedObject&) const
{
    return Same(this);
}

bool XkType::IsSubset() const
{
    return false;
}

bool XkType::IsSubrange() const
{
    return false;
}

bool XkType::Hierarchical() const
{
    return false;
}

// ---- Kind and extent ---------------------------------------------------

const XkType* XkType::Superset() const
{
    return this;
}

void XkType::ElementPositionsInOther(const XkType&, QVector<int>&) const
{ }

int XkType::PointCardinality() const
{
    return Cardinality();
}

bool XkType::IsStandardVector() const
{
    return false;
}

// ---- Element objects ---------------------------------------------------

XkValueElement XkType::CreateElement(int) const
{
    XK_INVALID_CALL(QStringLiteral("CreateElement"));
}

XkValueElement XkType::CreateEmptyElement() const
{
    XK_INVALID_CALL(QStringLiteral("CreateEmptyElement"));
}

XkValueElement XkType::CreateElement(const QDomElement&) const
{
    XK_INVALID_CALL(QStringLiteral("CreateElement"));
}

QDomElement XkType::AsDomElement(QDomDocument&, const XkValueElement&) const
{
    XK_INVALID_CALL(QStringLiteral("AsDomElement"));
}

XkValueElementVector XkType::CreateValueElementVector(unsigned n) const
{
    return Base()->CreateValueElementVector(n);
}

XkValueElement XkType::CreateValueElement(const void* element) const
{
    return Base()->CreateValueElement(element);
}

XkValueElement XkType::CreateValueElement(const void* array, unsigned index) const
{
    return Base()->CreateValueElement(array, index);
}

// ---- Bounds and steps --------------------------------------------------

XkValue XkType::Min() const
{
    return First();
}

XkValue XkType::Max() const
{
    return Last();
}

void XkType::StepAt(int, XkReal&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::StepAt(XkReal)"));
}

void XkType::StepAt(int, XkInteger&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::StepAt(XkInteger)"));
}

void XkType::StepAt(int, XkEnumeration&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::StepAt(XkEnumeration)"));
}

// ---- Element access ----------------------------------------------------

XkValue XkType::ValueAt(double position, XkLookupOption) const
{
    return (*this)[unsigned(int(position))];
}

XkValue XkType::EndValueAt(int i) const
{
    return (*this)[unsigned(i)];
}

void XkType::EndValueAt(int, XkReal&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::EndValueAt(XkReal)"));
}

void XkType::EndValueAt(int, XkInteger&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::EndValueAt(XkInteger)"));
}

void XkType::EndValueAt(int i, XkEnumeration& element) const
{
    ValueAt(i, element);
}

void XkType::EndValueAt(int i, XkLogical& element) const
{
    ValueAt(i, element);
}

void XkType::EndValueAt(int i, XkError& element) const
{
    ValueAt(i, element);
}

void XkType::EndValueAt(int i, QString& element) const
{
    ValueAt(i, element);
}

void XkType::EndValueAt(int i, XkValue& element) const
{
    ValueAt(i, element);
}

XkValue XkType::MidValueAt(int i) const
{
    return (*this)[unsigned(i)];
}

void XkType::MidValueAt(int, XkReal&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::MidValueAt(XkReal)"));
}

void XkType::MidValueAt(int, XkInteger&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::MidValueAt(XkInteger)"));
}

void XkType::MidValueAt(int i, XkEnumeration& element) const
{
    ValueAt(i, element);
}

void XkType::MidValueAt(int i, XkLogical& element) const
{
    ValueAt(i, element);
}

void XkType::MidValueAt(int i, XkError& element) const
{
    ValueAt(i, element);
}

void XkType::MidValueAt(int i, QString& element) const
{
    ValueAt(i, element);
}

void XkType::MidValueAt(int i, XkValue& element) const
{
    ValueAt(i, element);
}

void XkType::ValueAt(int, XkReal&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(XkReal)"));
}

void XkType::ValueAt(int, XkInteger&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(XkInteger)"));
}

void XkType::ValueAt(int, XkLogical&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(XkLogical)"));
}

void XkType::ValueAt(int, XkEnumeration&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(XkEnumeration)"));
}

void XkType::ValueAt(int, QString&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(QString)"));
}

void XkType::ValueAt(int, XkError&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::ValueAt(XkError)"));
}

// ---- Step types --------------------------------------------------------

XkConstPtr<XkType> XkType::StepType() const
{
    return DistanceType();
}

// ---- Search, ordinals and lookup ---------------------------------------

XkError XkType::LowerBound(XkError) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(XkError)"));
}

XkInteger XkType::LowerBound(XkInteger) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(XkInteger)"));
}

XkReal XkType::LowerBound(XkReal) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(XkReal)"));
}

XkLogical XkType::LowerBound(XkLogical) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(XkLogical)"));
}

XkEnumeration XkType::LowerBound(XkEnumeration) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(XkEnumeration)"));
}

QString XkType::LowerBound(const QString&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::LowerBound(QString)"));
}

int XkType::OrdinalLowerBound(XkError) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkError)"));
}

int XkType::OrdinalLowerBound(XkInteger) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkInteger)"));
}

int XkType::OrdinalLowerBound(XkReal) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkReal)"));
}

int XkType::OrdinalLowerBound(XkLogical) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkLogical)"));
}

int XkType::OrdinalLowerBound(XkEnumeration) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkEnumeration)"));
}

int XkType::OrdinalLowerBound(const QString&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(QString)"));
}

int XkType::OrdinalLowerBound(const XkValueElement&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::OrdinalLowerBound(XkValueElement)"));
}

bool XkType::Contains(XkError) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(XkError)"));
}

bool XkType::Contains(XkInteger) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(XkInteger)"));
}

bool XkType::Contains(XkReal) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(XkReal)"));
}

bool XkType::Contains(XkLogical) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(XkLogical)"));
}

bool XkType::Contains(XkEnumeration) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(XkEnumeration)"));
}

bool XkType::Contains(const QString&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Contains(QString)"));
}

XkReal XkType::RealOrdinalEx(XkError, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(XkError)"));
}

XkReal XkType::RealOrdinalEx(XkInteger, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(XkInteger)"));
}

XkReal XkType::RealOrdinalEx(XkReal, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(XkReal)"));
}

XkReal XkType::RealOrdinalEx(XkLogical, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(XkLogical)"));
}

XkReal XkType::RealOrdinalEx(const QString&, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(QString)"));
}

XkReal XkType::RealOrdinalEx(XkEnumeration, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::RealOrdinalEx(XkEnumeration)"));
}

int XkType::Ordinal(XkError) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(XkError)"));
}

int XkType::Ordinal(XkInteger) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(XkInteger)"));
}

int XkType::Ordinal(XkReal) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(XkReal)"));
}

int XkType::Ordinal(XkLogical) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(XkLogical)"));
}

int XkType::Ordinal(XkEnumeration) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(XkEnumeration)"));
}

int XkType::Ordinal(const QString&) const
{
    XK_INVALID_CALL(QStringLiteral("XkType::Ordinal(QString)"));
}

// ---- Growth ------------------------------------------------------------

void XkType::Insert(XkError)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkError)"));
}

void XkType::Insert(const XkValue&)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkValue)"));
}

void XkType::Insert(XkInteger)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkInteger)"));
}

void XkType::Insert(XkReal)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkReal)"));
}

void XkType::Insert(XkLogical)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkLogical)"));
}

void XkType::Insert(const QString&)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(QString)"));
}

void XkType::Insert(XkEnumeration)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkEnumeration)"));
}

void XkType::Insert(const XkValueElement&)
{
    XK_INVALID_CALL(QStringLiteral("XkType::Insert(XkValueElement)"));
}

XkConstPtr<XkType> XkType::GrowHead(unsigned) const
{
    return {};
}

XkConstPtr<XkType> XkType::GrowTail(unsigned) const
{
    return {};
}

XkConstPtr<XkType> XkType::Append(const XkType&) const
{
    return {};
}

// ---- Element by kind ---------------------------------------------------

XkError XkType::ErrorAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("ErrorAt"));
}

XkInteger XkType::IntegerAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("IntegerAt"));
}

XkReal XkType::RealAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("RealAt"));
}

XkLogical XkType::LogicalAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("LogicalAt"));
}

QString XkType::StringAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("StringAt"));
}

XkEnumeration XkType::EnumerationAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("EnumerationAt"));
}

const XkNamedObject* XkType::ElementPtrAt(int) const
{
    XK_INVALID_CALL(QStringLiteral("ElementPtrAt"));
}

XkNamedObject* XkType::ElementPtrAt(int)
{
    XK_INVALID_CALL(QStringLiteral("ElementPtrAt"));
}

// ---- Raw-element tokens and texts: nothing unless a kind's type writes them

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, const XkValue&) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, XkError) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, XkReal) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, XkInteger) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, XkLogical) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, XkEnumeration) const
{ }

void XkType::ValueAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, const QString&) const
{ }

QString XkType::IntervalAsText(
    XkError, XkError, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const
{
    return {};
}

QString XkType::IntervalAsText(
    XkReal, XkReal, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&, bool) const
{
    return {};
}

QString XkType::IntervalAsText(
    XkInteger, XkInteger, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const
{
    return {};
}

QString XkType::IntervalAsText(
    XkLogical, XkLogical, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const
{
    return {};
}

QString XkType::IntervalAsText(XkEnumeration, XkEnumeration, const XkLocaleInfo&, const XkNameFormat&,
    const XkNumberTemplate&, const XkNamedObject&) const
{
    return {};
}

QString XkType::IntervalAsText(const QString&, const QString&, const XkLocaleInfo&, const XkNameFormat&,
    const XkNumberTemplate&, const XkNamedObject&) const
{
    return {};
}

// ---- Value and type factories ------------------------------------------

XkValue XkType::CreateValue(const XkValue& value) const
{
    return CreateValue(*this, value);
}

XkConstPtr<XkType> XkType::CreateExpanded(int, int, const QByteArray&) const
{
    return {};
}

XkConstPtr<XkType> XkType::CreateContracted(int, int, QByteArray&) const
{
    return {};
}

XkConstPtr<XkType> XkType::SlideIntoSuperset() const
{
    return Same(this);
}

bool XkType::CanExpand() const
{
    return false;
}

// ---- Normal form, compatibility, unit and algebra ----------------------

XkConstPtr<XkType> XkType::AsNormal() const
{
    return Same(this);
}

XkConstPtr<XkType> XkType::Simplify() const
{
    return Same(this);
}

bool XkType::HasFactorlessUnit() const
{
    return true;
}

bool XkType::HasNormalFactorlessIdentityUnit() const
{
    return true;
}

bool XkType::HasNormalTermlessIdentityUnit() const
{
    return HasNormalFactorlessIdentityUnit();
}

bool XkType::IsTermlessNumeric() const
{
    return false;
}

XkUnit XkType::Unit() const
{
    return XkUnit::DefaultUnit();
}

XkConstPtr<XkType> XkType::operator*(const XkType&) const
{
    return {};
}

XkConstPtr<XkType> XkType::operator/(const XkType&) const
{
    return {};
}

XkConstPtr<XkType> XkType::operator^(int) const
{
    return {};
}

// ---- Casts -------------------------------------------------------------

const XkMixedType* XkType::CastToMixed() const
{
    XK_INVALID_CALL(QStringLiteral("CastToMixed"));
}

const XkErrorType* XkType::CastToError() const
{
    XK_INVALID_CALL(QStringLiteral("CastToError"));
}

const XkRealType* XkType::CastToReal() const
{
    XK_INVALID_CALL(QStringLiteral("CastToReal"));
}

const XkIntegerType* XkType::CastToInteger() const
{
    XK_INVALID_CALL(QStringLiteral("CastToInteger"));
}

const XkLogicalType* XkType::CastToLogical() const
{
    XK_INVALID_CALL(QStringLiteral("CastToLogical"));
}

const XkListType* XkType::CastToList() const
{
    XK_INVALID_CALL(QStringLiteral("CastToList"));
}

const XkElementListType* XkType::CastToElementDerivedList() const
{
    XK_INVALID_CALL(QStringLiteral("CastToElementDerivedList"));
}

const XkListSubrangeType* XkType::CastToListSubrange() const
{
    XK_INVALID_CALL(QStringLiteral("CastToListSubrange"));
}

const XkStringType* XkType::CastToString() const
{
    XK_INVALID_CALL(QStringLiteral("CastToString"));
}

const XkSubsetType<XkValue>* XkType::CastToMixedSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToMixedSubset"));
}

const XkSubsetType<XkReal>* XkType::CastToRealSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToRealSubset"));
}

const XkSubsetType<XkInteger>* XkType::CastToIntegerSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToIntegerSubset"));
}

const XkSubsetType<XkLogical>* XkType::CastToLogicalSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToLogicalSubset"));
}

const XkSubsetType<QString>* XkType::CastToStringSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToStringSubset"));
}

const XkSubsetType<XkEnumeration>* XkType::CastToListSubset() const
{
    XK_INVALID_CALL(QStringLiteral("CastToListSubset"));
}

// ---- Element definitions -----------------------------------------------

void XkType::DetachElements(XkDefinition&) const
{ }

void XkType::MakeElementsDirty() const
{ }

void XkType::MakeElementsClean(unsigned) const
{ }

// ---- Comparison hooks --------------------------------------------------

bool XkType::DerivedHasSameElements(const XkType& other) const
{
    return IsEqual(other, false);
}

bool XkType::DerivedHasSameStep(const XkType&) const
{
    return true;
}

bool XkType::DerivedIsCompactSubset(const XkType&) const
{
    return true;
}

bool XkType::DerivedIsSubset(const XkType&) const
{
    return true;
}

// ---- Shared behaviour --------------------------------------------------

namespace {
// The logical element of a comparison value; anything else counts as not true.
bool IsTrue(const XkValue& value)
{
    return !value.IsNull() && value->Type().Family() == LogicalFamily && int(value->Logical()) == 1;
}

bool ValuesEqual(const XkValue& a, const XkValue& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull();
    return a->CmpEq(*b);
}

bool LtEq(const XkValue& a, const XkValue& b)
{
    return IsTrue(XkValue::IsLtEqValue(a, b));
}
} // namespace

bool XkType::operator==(const XkType& other) const
{
    return IsEq(other, false);
}

bool XkType::IsEq(const XkType& other, bool flag) const
{
    if (this == &other)
        return true;
    if (Family() != other.Family() || IsSubset() != other.IsSubset())
        return false;
    return IsEqual(other, flag);
}

bool XkType::operator<(const XkType& other) const
{
    if (Family() != other.Family())
        return Family() < other.Family();
    if (IsSubset() != other.IsSubset())
        return !IsSubset();
    if (IsBaseList() != other.IsBaseList())
        return !IsBaseList();
    return IsLessThan(other);
}

bool XkType::HasSameStep(const XkType& other) const
{
    if (this == &other)
        return true;
    if (Base() != other.Base())
        return false;
    return IsSubset() == other.IsSubset() && DerivedHasSameStep(other);
}

bool XkType::HasSameElements(const XkType& other) const
{
    if (this == &other)
        return true;
    if (Base() != other.Base())
        return false;
    if ((IsSubrange() && other.IsSubrange()) || (IsSubset() && other.IsSubset()))
        return DerivedHasSameElements(other);
    // A list and a run of that list: the run must start at the list's first
    // element and be as long as the list.
    if (IsBaseList() != other.IsBaseList() && (IsSubrange() || other.IsSubrange())) {
        const XkType& run = IsBaseList() ? other : *this;
        return int(run.EnumerationAt(0)) == 0 && Cardinality() == other.Cardinality();
    }
    if (!(IsSubset() ? other.Countable() : Countable()))
        return false;
    const int n = Cardinality();
    if (n != other.Cardinality())
        return false;
    for (int i = n - 1; i >= 0; --i) {
        if (!ValuesEqual(other[unsigned(i)], (*this)[unsigned(i)]))
            return false;
    }
    return true;
}

bool XkType::IsSubset(const XkType& other) const
{
    if (this == &other)
        return true;
    if (Base() != other.Base())
        return false;
    const int n = Cardinality();
    if (n == 0)
        return true;
    if (IsSubset() == other.IsSubset())
        return DerivedIsSubset(other);
    if (n == -1)
        return false;
    const int m = other.Cardinality();
    if (m >= 0 && m < n)
        return false;
    if (other.HasLowerLimit() && !LtEq(other.First(), First()))
        return false;
    if (other.HasUpperLimit() && !LtEq(Last(), other.Last()))
        return false;
    if (other.Continuous())
        return true;
    // From both ends towards the middle, so that a subset overshooting either
    // end is rejected after one or two tests.
    for (int low = 0, high = n - 1; low <= high; ++low, --high) {
        if (!other.Contains((*this)[unsigned(low)]))
            return false;
        if (high != low && !other.Contains((*this)[unsigned(high)]))
            return false;
    }
    return true;
}

bool XkType::IsCompactSubset(const XkType& other) const
{
    if (this == &other)
        return true;
    if (Base() != other.Base())
        return false;
    if (IsSubset() == other.IsSubset())
        return DerivedIsCompactSubset(other);
    if (IsSubset() && !other.Countable())
        return false;
    if (!Countable())
        return false;
    if (Cardinality() == 0)
        return true;
    const int otherCount = other.Cardinality();
    if (otherCount == 0)
        return false;
    const XkValue bounds
        = XkValue::OrValue(XkValue::IsLtEqValue(other.First(), First()), XkValue::IsLtEqValue(Last(), other.Last()));
    if (!IsTrue(bounds))
        return false;
    const XkReal start = other.RealOrdinalEx(First(), LookupExactNoClamp, otherCount);
    const XkReal end = other.RealOrdinalEx(Last(), LookupExactNoClamp, otherCount);
    if (XkReal::IsNaN(start) || XkReal::IsNaN(end))
        return false;
    const int s = int(double(start));
    const int e = int(double(end));
    const int d = e - s;
    for (int k = s; k <= e; ++k) {
        if (!ValuesEqual(other[unsigned(k)], (*this)[unsigned(k - s)]))
            return false;
    }
    if (!IsInterval())
        return true;
    if (other.IsInterval())
        return ValuesEqual(other.EndValueAt(e), EndValueAt(d));
    if (otherCount <= e + 1)
        return false;
    return ValuesEqual(other[unsigned(e + 1)], EndValueAt(d));
}

XkReal XkType::RealOrdinalHelper(const XkReal& position, int count, int option)
{
    const double x = position;
    const bool beforeFirst = int(XkReal::IsLt(-1e-6, x)) != 1;
    if (!beforeFirst && x < count - 0.999999) {
        switch (option & LookupMatchMask) {
        case LookupInterpolate:
            return position;
        case LookupUpper:
            return std::ceil(x - 1e-6);
        case LookupLower:
            return std::floor(x + 1e-6);
        default: {
            if (x < 1e-6)
                return 0.0;
            const double whole = std::floor(x);
            const double fraction = x - whole;
            if (fraction < 1e-6)
                return whole;
            if (fraction > 0.999999)
                return std::ceil(x);
            return XkReal::Empty;
        }
        }
    }
    if (!beforeFirst) {
        switch (option & LookupAboveMask) {
        case LookupAboveClamp:
            return count > 0 ? XkReal(count - 1) : XkReal::Empty;
        case LookupAboveExtrapolate:
            return position;
        case 0:
            return (option & LookupMatchMask) == LookupLower && count > 0 ? XkReal(count - 1) : XkReal::Empty;
        default:
            return XkReal::Empty;
        }
    }
    if (count <= 0)
        return XkReal::Empty;
    switch (option & LookupBelowMask) {
    case LookupBelowClamp:
        return 0.0;
    case LookupBelowExtrapolate:
        return position;
    case 0:
        return (option & LookupMatchMask) == LookupUpper ? XkReal(0.0) : XkReal::Empty;
    default:
        return XkReal::Empty;
    }
}

XkValue XkType::StepAt(int i) const
{
    const XkConstPtr<XkType> distanceType = DistanceType();
    XkValue step = distanceType->CreateValue();
    StepAt(i, *step);
    return step;
}

XkValue XkType::OrdinalInList() const
{
    const XkNamedObject* leftHandSide = LeftHandSidePtr();
    return leftHandSide ? leftHandSide->OrdinalInList() : XkValue();
}

bool XkType::IsNormalReal() const
{
    if (Family() != RealFamily)
        return false;
    const XkUnit unit = Unit();
    return unit.IsNull() || !unit->IsPoint();
}
