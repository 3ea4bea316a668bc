// XkListSubrangeType: element access, search and factories of a run of a
// list's elements.
#include "kernel/typedefs/XkListSubrangeType.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>

XkListSubrangeType::XkListSubrangeType(XkListType& list, int first, int count, XkNamedObject* leftHandSide)
    : m_List(&list)
    , m_First(first)
    , m_Count(qMax(0, count))
    , m_LeftHandSide(leftHandSide)
{ }

const XkListType& XkListSubrangeType::List() const
{
    return static_cast<const XkListType&>(*m_List);
}

const XkType* XkListSubrangeType::Base() const
{
    return m_List->Base();
}

bool XkListSubrangeType::IsListSubrange(int first, int last) const
{
    return m_First == first && m_Count == last - first + 1;
}

XkConstPtr<XkType> XkListSubrangeType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

XkValue XkListSubrangeType::Scalar(XkEnumeration code) const
{
    return XkValue(new XkScalarValue<XkEnumeration>(*this, code));
}

XkValue XkListSubrangeType::operator[](unsigned i) const
{
    return Scalar(EnumerationAt(int(i)));
}

XkValue XkListSubrangeType::First() const
{
    return m_Count > 0 ? Scalar(m_First) : Scalar(XkEnumeration::Empty);
}

XkValue XkListSubrangeType::Last() const
{
    return m_Count > 0 ? Scalar(m_First + m_Count - 1) : Scalar(XkEnumeration::Empty);
}

// Neighbouring elements of a list are one code apart.
void XkListSubrangeType::StepAt(int, XkValue& step) const
{
    step = Scalar(1);
}

void XkListSubrangeType::StepAt(int, XkValue::RValue& step) const
{
    step = XkEnumeration(1);
}

void XkListSubrangeType::StepAt(int, XkEnumeration& step) const
{
    step = 1;
}

void XkListSubrangeType::ValueAt(int i, XkEnumeration& element) const
{
    element = EnumerationAt(i);
}

void XkListSubrangeType::ValueAt(int i, XkValue& value) const
{
    if (value.IsNull()) {
        value = Scalar(EnumerationAt(i));
        return;
    }
    value = value->UnsharedValue();
    *value = EnumerationAt(i);
}

void XkListSubrangeType::ValueAt(int i, XkValue::RValue& value) const
{
    value = EnumerationAt(i);
}

XkConstPtr<XkType> XkListSubrangeType::DistanceType() const
{
    return this;
}

bool XkListSubrangeType::StepIs(const XkValue& step) const
{
    return !step.IsNull() && int(step->Enumeration()) == 1;
}

int XkListSubrangeType::OrdinalLowerBound(XkEnumeration element) const
{
    if (element.IsSpecial() || m_Count == 0 || int(element) < m_First)
        return -1;
    return qMin(int(element) - m_First, m_Count - 1);
}

XkEnumeration XkListSubrangeType::LowerBound(XkEnumeration element) const
{
    const int ordinal = OrdinalLowerBound(element);
    return ordinal < 0 ? XkEnumeration::Empty : EnumerationAt(ordinal);
}

XkValue XkListSubrangeType::LowerBound(const XkValue& value) const
{
    return Scalar(LowerBound(XkElementOf<XkEnumeration>(value)));
}

bool XkListSubrangeType::Contains(XkEnumeration element) const
{
    return !element.IsSpecial() && int(element) >= m_First && int(element) - m_First < m_Count;
}

bool XkListSubrangeType::Contains(const XkValue& value) const
{
    return Contains(XkElementOf<XkEnumeration>(value));
}

bool XkListSubrangeType::Contains(const void* array, unsigned count) const
{
    const auto* codes = static_cast<const XkEnumeration*>(array);
    for (unsigned i = 0; i < count; ++i) {
        if (int(codes[i]) != XkElementCode::Empty && !Contains(codes[i]))
            return false;
    }
    return true;
}

QList<XkValue> XkListSubrangeType::NonMembers(const void* array, unsigned count) const
{
    const auto* codes = static_cast<const XkEnumeration*>(array);
    QList<XkValue> nonMembers;
    for (unsigned i = 0; i < count && nonMembers.size() < 10; ++i) {
        if (int(codes[i]) != XkElementCode::Empty && !Contains(codes[i]))
            XkValue::InsertSorted(nonMembers, Scalar(codes[i]));
    }
    return nonMembers;
}

XkReal XkListSubrangeType::RealOrdinalEx(XkEnumeration element, int option, int count) const
{
    if (element.IsSpecial())
        return XkReal::Empty;
    return RealOrdinalHelper(double(int(element) - m_First), count, option);
}

int XkListSubrangeType::Ordinal(XkEnumeration element) const
{
    return Contains(element) ? int(element) - m_First : -1;
}

const XkNamedObject* XkListSubrangeType::ElementPtrAt(int i) const
{
    return List().ElementPtrAt(m_First + i);
}

XkNamedObject* XkListSubrangeType::ElementPtrAt(int i)
{
    return const_cast<XkNamedObject*>(List().ElementPtrAt(m_First + i));
}

// ---- Texts and tokens: elements are written by their names -----------------

QString XkListSubrangeType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(EnumerationAt(i), locale, nameFormat, numberTemplate, context);
}

QString XkListSubrangeType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ElementAsPoint(i, locale, nameFormat, numberTemplate, context);
}

void XkListSubrangeType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0)
        ArrayAsTokens(tokens, space, value);
    else
        ValueAsTokens(tokens, space, XkElementOf<XkEnumeration>(value));
}

void XkListSubrangeType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const
{
    const XkNamedObject* object = element.IsSpecial() ? nullptr : List().ElementPtrAt(element);
    if (object)
        tokens.Add(space, *object, false);
    else if (int(element) == XkElementCode::Empty)
        tokens.AddEmpty(space);
    else
        tokens.AddIndefinite(space);
}

// "[first to last]" in the list's names.
void XkListSubrangeType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddLeftBracket(space);
    if (m_Count > 0) {
        ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), EnumerationAt(0));
        tokens.AddTo(XkToken::WhiteSpaceAndAttrib::OneSpace());
        ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::OneSpace(), EnumerationAt(m_Count - 1));
    }
    tokens.AddRightBracket(XkToken::WhiteSpaceAndAttrib::NoSpace());
}

void XkListSubrangeType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    GetTokensDeep(tokens, space);
}

void XkListSubrangeType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    GetTokensDeep(tokens, space);
}

QString XkListSubrangeType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    QString text = ValueAsText(from, locale, nameFormat, numberTemplate, context);
    if (XkElementOf<XkEnumeration>(from) != XkElementOf<XkEnumeration>(to))
        text += QLatin1Char(' ') + locale.FormatKeyword(21, nameFormat, context) + QLatin1Char(' ')
            + ValueAsText(to, locale, nameFormat, numberTemplate, context);
    return text;
}

// ---- Factories -------------------------------------------------------------

XkValue XkListSubrangeType::CreateValue() const
{
    return Scalar(XkEnumeration::Empty);
}

XkValue XkListSubrangeType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (type.Family() != EnumerationFamily)
        return {};
    if (value.IsNull() || value->IsEmpty())
        return type.CreateValue();
    if (&value->Type() == &type)
        return value;
    if (value->Type().Base() != type.Base())
        return {};
    XkValue converted = type.CreateValue();
    *converted = value->Enumeration();
    return converted;
}

XkValue XkListSubrangeType::CreateValue(const XkValueElement& element) const
{
    return Scalar(XkElementOf<XkEnumeration>(element));
}

XkValue XkListSubrangeType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkEnumeration>(*this, dimensions));
}

XkValue XkListSubrangeType::CreatePlusInfinityValue() const
{
    return Scalar(XkEnumeration::PlusInfinity);
}

XkValue XkListSubrangeType::CreateMinusInfinityValue() const
{
    return Scalar(XkEnumeration::MinusInfinity);
}

XkValue XkListSubrangeType::CreateIndefiniteValue() const
{
    return Scalar(XkEnumeration::Indefinite);
}

XkValue XkListSubrangeType::CreateEmptyValue() const
{
    return Scalar(XkEnumeration::Empty);
}

XkValue XkListSubrangeType::CreateValueFromReal(XkReal x) const
{
    return Scalar(XkEnumeration::CastFromReal(x));
}

XkConstPtr<XkType> XkListSubrangeType::CreateSubrange(int first, int count) const
{
    return new XkListSubrangeType(const_cast<XkListType&>(List()), m_First + first, count, nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    const XkEnumeration first = XkElementOf<XkEnumeration>(from);
    const XkEnumeration last = XkElementOf<XkEnumeration>(to);
    if (first.IsSpecial() || last.IsSpecial())
        return {};
    return new XkListSubrangeType(const_cast<XkListType&>(List()), first, int(last) - int(first) + 1, nullptr);
}

// A list has no steps.
XkConstPtr<XkType> XkListSubrangeType::CreateSubrange(
    const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const
{
    return {};
}

// Subsets of a run are subsets of its list: their elements are list codes,
// which the list turns into its element objects.
XkConstPtr<XkType> XkListSubrangeType::CreateSubset() const
{
    return List().CreateSubset();
}

// The codes at the given positions of the run, in the order given; a run of
// codes comes back as a subrange.
XkConstPtr<XkType> XkListSubrangeType::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<XkEnumeration> codes;
    codes.reserve(positions.size());
    for (unsigned int position : positions)
        codes.append(EnumerationAt(int(position)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkEnumeration>(List(), codes, Fixpoints, nullptr);
    return subset->Simplify();
}

XkConstPtr<XkType> XkListSubrangeType::AsSubset() const
{
    QVector<XkEnumeration> codes;
    codes.reserve(m_Count);
    for (int i = 0; i < m_Count; ++i)
        codes.append(EnumerationAt(i));
    return new XkSubsetType<XkEnumeration>(List(), codes, Fixpoints, nullptr);
}

bool XkListSubrangeType::Compatible(const XkType& other) const
{
    return other.Family() == EnumerationFamily && other.Base() == Base();
}

bool XkListSubrangeType::StaticConvertible(const XkType& other, bool) const
{
    return Compatible(other);
}

XkConstPtr<XkType> XkListSubrangeType::TryStaticConvert(const XkType& other) const
{
    if (Compatible(other))
        return this;
    return {};
}

XkConstPtr<XkType> XkListSubrangeType::operator|(const XkType& other) const
{
    if (&other == this || other.IsSubset(*this))
        return this;
    if (IsSubset(other))
        return &other;
    return DerivedUnion(other);
}

// Two runs of one list that overlap or touch are one run.
XkConstPtr<XkType> XkListSubrangeType::DerivedUnion(const XkType& other) const
{
    const auto* run = dynamic_cast<const XkListSubrangeType*>(&other);
    if (!run || run->Base() != Base())
        return {};
    const int first = qMin(m_First, run->m_First);
    const int end = qMax(m_First + m_Count, run->m_First + run->m_Count);
    if (qMax(m_First, run->m_First) > qMin(m_First + m_Count, run->m_First + run->m_Count))
        return {};
    return new XkListSubrangeType(const_cast<XkListType&>(List()), first, end - first, nullptr);
}

void XkListSubrangeType::Sort(void* array, unsigned count) const
{
    auto* codes = static_cast<XkEnumeration*>(array);
    std::sort(codes, codes + count, XkEnumeration::CmpLt);
}

void XkListSubrangeType::SortPositions(QVector<int>& positions, const void* array, bool descending) const
{
    const auto* codes = static_cast<const XkEnumeration*>(array);
    std::stable_sort(positions.begin(), positions.end(), [codes, descending](int a, int b) {
        return descending ? int(codes[b]) < int(codes[a]) : int(codes[a]) < int(codes[b]);
    });
}

void XkListSubrangeType::VisitTerms(XkValueTermVisitor& visitor) const
{
    m_List->VisitTerms(visitor);
}

bool XkListSubrangeType::IsEqual(const XkType& other, bool) const
{
    const auto* run = dynamic_cast<const XkListSubrangeType*>(&other);
    return run && run->m_List.Get() == m_List.Get() && run->m_First == m_First && run->m_Count == m_Count;
}

bool XkListSubrangeType::IsLessThan(const XkType& other) const
{
    const auto* run = dynamic_cast<const XkListSubrangeType*>(&other);
    if (!run)
        return false;
    if (m_First != run->m_First)
        return m_First < run->m_First;
    return m_Count < run->m_Count;
}
