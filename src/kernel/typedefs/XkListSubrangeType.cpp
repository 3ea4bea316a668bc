// XkListSubrangeType: element access, search, growth and factories of a run
// of a list's elements; and the search of the named list that defines a
// type's elements.
#include "kernel/typedefs/XkListSubrangeType.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <QDebug>
#include <QDomElement>
#include <algorithm>
#include <functional>

namespace {
const XkListSubrangeType* ListSubrangeTypeOf(const XkType& type)
{
    return type.Family() == EnumerationFamily && type.IsSubrange() ? type.CastToListSubrange() : nullptr;
}
} // namespace

XkListSubrangeType::XkListSubrangeType(const XkListType& list, int first, int count, XkNamedObject* leftHandSide)
    : m_List(&list)
    , m_First(first)
    , m_Count(qMax(0, count))
    , m_LeftHandSide(leftHandSide)
{ }

const XkListType& XkListSubrangeType::List() const
{
    return *m_List;
}

const XkType* XkListSubrangeType::Base() const
{
    return m_List.Get();
}

const XkType* XkListSubrangeType::Unconstrained() const
{
    return Base();
}

XkValue XkListSubrangeType::Scalar(XkEnumeration code) const
{
    return XkValue(new XkScalarValue<XkEnumeration>(*this, code));
}

XkConstPtr<XkType> XkListSubrangeType::WithNewSuperset(const XkType& superset) const
{
    if (superset.Family() == IntegerFamily)
        return XkIntegerType::Create(XkInteger(m_First), XkInteger(1), XkInteger(m_Count));
    if (&superset == Base())
        return this;
    return new XkListSubrangeType(*superset.CastToList(), m_First, m_Count, m_LeftHandSide);
}

// ---- Levels and hierarchy ------------------------------------------------------------

int XkListSubrangeType::Levels() const
{
    if (m_Count == 0)
        return 0;
    int highest = 0;
    for (int i = m_Count - 1; i >= 0; --i) {
        if (const XkNamedObject* element = ElementPtrAt(i))
            highest = std::max(highest, element->LevelInList());
    }
    return highest + 1;
}

int XkListSubrangeType::MinLevels() const
{
    if (m_Count < 1)
        return 0;
    int lowest = -1;
    for (int i = m_Count - 1; i >= 0 && lowest != 0; --i) {
        if (const XkNamedObject* element = ElementPtrAt(i))
            lowest = lowest < 0 ? element->LevelInList() : std::min(lowest, element->LevelInList());
    }
    return std::max(lowest, 0) + 1;
}

bool XkListSubrangeType::IsListSubrange(int first, int last) const
{
    return m_First == first && m_Count == last - first + 1;
}

XkNamedObject* XkListSubrangeType::AncestorPtr()
{
    return const_cast<XkNamedObject*>(m_List->AncestorPtr());
}

const XkNamedObject* XkListSubrangeType::AncestorPtr() const
{
    return m_List->AncestorPtr();
}

const XkType* XkListSubrangeType::Toplevel() const
{
    return m_List->Toplevel();
}

const XkType* XkListSubrangeType::LevelPtr(unsigned level) const
{
    return m_List->LevelPtr(level);
}

XkType* XkListSubrangeType::LevelPtr(unsigned level)
{
    return const_cast<XkType*>(m_List->LevelPtr(level));
}

// Elements above the level are left out; the others are followed up to
// their group at the level, and the run goes from the first such group to
// the last.
XkConstPtr<XkType> XkListSubrangeType::CreateLevel(unsigned level) const
{
    const XkType* levelType = m_List->LevelPtr(level);
    if (!levelType || m_Count == 0)
        return {};
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_Count; ++i) {
        const XkNamedObject* entry = ElementPtrAt(i);
        if (!entry || entry->LevelInList() < int(level))
            continue;
        for (int depth = entry->LevelInList(); depth > int(level) && entry; --depth)
            entry = entry->Parent();
        if (!entry)
            continue;
        const int ordinal = int(entry->Ordinal());
        if (first < 0)
            first = ordinal;
        last = ordinal;
    }
    if (first < 0)
        return {};
    return new XkListSubrangeType(*levelType->CastToList(), first, last - first + 1, nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::WithLeftHandSide(XkNamedObject& leftHandSide) const
{
    if (RefCount() < 2 || m_LeftHandSide == &leftHandSide) {
        m_LeftHandSide = &leftHandSide;
        return this;
    }
    return new XkListSubrangeType(*m_List, m_First, m_Count, &leftHandSide);
}

bool XkListSubrangeType::Hierarchical() const
{
    if (!m_List->Hierarchical())
        return false;
    for (int i = 0; i < m_Count; ++i) {
        const XkNamedObject* element = ElementPtrAt(i);
        if (element && element->LevelInList() != 0)
            return true;
    }
    return false;
}

void XkListSubrangeType::ElementPositionsInOther(const XkType& other, QVector<int>& positions) const
{
    auto store = [&positions](int index, int position) {
        if (unsigned(index) < unsigned(positions.size()))
            positions[index] = position;
    };
    const XkListSubrangeType* run = ListSubrangeTypeOf(other);
    if (run && run->Base() == Base()) {
        const int from = std::max(m_First, run->m_First);
        const int to = std::min(m_First + m_Count, run->m_First + run->m_Count);
        for (int ordinal = from; ordinal < to; ++ordinal)
            store(ordinal - m_First, ordinal - run->m_First);
        return;
    }
    const int otherCount = other.Cardinality();
    if (m_Count < otherCount) {
        for (int i = m_Count - 1; i >= 0; --i)
            store(i, other.Ordinal(EnumerationAt(i)));
        return;
    }
    for (int k = otherCount - 1; k >= 0; --k) {
        const int position = Ordinal(other.EnumerationAt(k));
        if (position >= 0)
            store(position, k);
    }
}

XkValue XkListSubrangeType::operator[](unsigned i) const
{
    return Scalar(EnumerationAt(int(i)));
}

// ---- Element objects: those of the base ---------------------------------------------------

XkValueElement XkListSubrangeType::CreateElement(int i) const
{
    return m_List->CreateElement(m_First + i);
}

XkValueElement XkListSubrangeType::CreateEmptyElement() const
{
    return m_List->CreateEmptyElement();
}

XkValueElement XkListSubrangeType::CreateElement(const QDomElement& element) const
{
    return m_List->CreateElement(element);
}

QDomElement XkListSubrangeType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    return m_List->AsDomElement(document, element);
}

// ---- Bounds and steps ------------------------------------------------------------------------

XkValue XkListSubrangeType::First() const
{
    return Scalar(XkEnumeration(m_First));
}

XkValue XkListSubrangeType::Last() const
{
    return Scalar(XkEnumeration(m_First + m_Count - 1));
}

// Neighbouring elements are one position apart: the integer 1.
void XkListSubrangeType::StepAt(int, XkValue& step) const
{
    step = XkIntegerType::One();
}

void XkListSubrangeType::StepAt(int, XkValue::RValue& step) const
{
    step = XkInteger(1);
}

void XkListSubrangeType::StepAt(int, XkInteger& step) const
{
    step = XkInteger(1);
}

void XkListSubrangeType::StepAt(int, XkEnumeration& step) const
{
    step = XkEnumeration(1);
}

void XkListSubrangeType::ValueAt(int i, XkEnumeration& element) const
{
    element = EnumerationAt(i);
}

void XkListSubrangeType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, EnumerationAt(i), [this](XkEnumeration ordinal) { return Scalar(ordinal); });
}

void XkListSubrangeType::ValueAt(int i, XkValue::RValue& value) const
{
    value = EnumerationAt(i);
}

XkConstPtr<XkType> XkListSubrangeType::DistanceType() const
{
    return XkIntegerType::NativeBase();
}

bool XkListSubrangeType::StepIs(const XkValue& step) const
{
    return int(XkElementOf<XkInteger>(step)) == 1;
}

// ---- Search and ordinals ----------------------------------------------------------------------

int XkListSubrangeType::Ordinal(XkEnumeration element) const
{
    const int baseOrdinal = m_List->Ordinal(element);
    if (baseOrdinal < 0)
        return -1;
    const int position = baseOrdinal - m_First;
    return position >= 0 && position < m_Count ? position : -1;
}

bool XkListSubrangeType::Contains(XkEnumeration element) const
{
    return Ordinal(element) >= 0;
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

// Below the run a position exists only when the lookup extends or clamps
// below, or rounds forward; above it only when it extends or clamps above.
XkReal XkListSubrangeType::RealOrdinalEx(XkEnumeration element, int option, int count) const
{
    const int code = int(element);
    const int ordinal = code >= 0 && code <= m_List->PointCardinality() ? code : -1;
    if (ordinal < m_First) {
        if (ordinal != -1 && ((option & LookupBelowMask) != 0 || (option & LookupMatchMask) == LookupUpper))
            return XkReal(0.0);
        return XkReal::Empty;
    }
    if (ordinal < m_First + count)
        return XkReal(double(ordinal - m_First));
    if ((option & LookupAboveMask) != 0)
        return XkReal(double(count - 1));
    return XkReal::Empty;
}

// ---- Growth --------------------------------------------------------------------------------------

XkConstPtr<XkType> XkListSubrangeType::GrowHead(unsigned n) const
{
    if (n == 0)
        return this;
    if (qint64(m_First) < qint64(n))
        return {};
    return new XkListSubrangeType(*m_List, m_First - int(n), m_Count + int(n), nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::GrowTail(unsigned n) const
{
    if (n == 0)
        return this;
    if (qint64(m_First) + m_Count + qint64(n) > m_List->Cardinality())
        return {};
    return new XkListSubrangeType(*m_List, m_First, m_Count + int(n), nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::SubsetFollowedBy(const QVector<XkEnumeration>& tail) const
{
    QVector<XkEnumeration> members;
    members.reserve(m_Count + tail.size());
    for (int i = 0; i < m_Count; ++i)
        members.append(EnumerationAt(i));
    members += tail;
    return new XkSubsetType<XkEnumeration>(*m_List, members, Fixpoints, nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::Append(const XkType& other) const
{
    if (other.Base() != Base())
        return {};
    const int otherCount = other.Cardinality();
    if (otherCount == 0)
        return this;
    if (m_Count == 0)
        return &other;
    const int last = m_First + m_Count - 1;
    if (other.IsSubset() || other.IsSubrange()) {
        const int otherFirst = int(other.EnumerationAt(0));
        if (!(last < otherFirst))
            return {};
        if (other.IsSubrange() && m_First + m_Count == otherFirst)
            return new XkListSubrangeType(*m_List, m_First, m_Count + otherCount, nullptr);
        QVector<XkEnumeration> tail;
        tail.reserve(otherCount);
        for (int k = 0; k < otherCount; ++k)
            tail.append(other.EnumerationAt(k));
        return SubsetFollowedBy(tail);
    }
    return {};
}

const XkNamedObject* XkListSubrangeType::ElementPtrAt(int i) const
{
    return m_List->ElementPtrAt(m_First + i);
}

XkNamedObject* XkListSubrangeType::ElementPtrAt(int i)
{
    return const_cast<XkNamedObject*>(m_List->ElementPtrAt(m_First + i));
}

// ---- Texts and tokens: those of the base ------------------------------------------------------

QString XkListSubrangeType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(EnumerationAt(i), locale, nameFormat, numberTemplate, context);
}

QString XkListSubrangeType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(EnumerationAt(i), locale, nameFormat, numberTemplate, context);
}

void XkListSubrangeType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    m_List->ValueAsTokens(tokens, space, value);
}

void XkListSubrangeType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const
{
    m_List->ValueAsTokens(tokens, space, element);
}

void XkListSubrangeType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if (m_Count <= 0) {
        tokens.AddLeftBracket(space);
        tokens.AddRightBracket(XkToken::WhiteSpaceAndAttrib::NoSpace());
    } else {
        ValueAsTokens(tokens, space, EnumerationAt(0));
        tokens.AddTo(XkToken::WhiteSpaceAndAttrib::OneSpace());
        ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::OneSpace(), EnumerationAt(m_Count - 1));
    }
    tokens.Finalize();
}

void XkListSubrangeType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if (const XkNamedObject* definer = FindDefiningList(!tokens.IsParseable()))
        tokens.Add(space, *definer, true);
    else
        GetTokensDeep(tokens, space);
}

void XkListSubrangeType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    m_List->InputTypeTokens(tokens, space);
}

QString XkListSubrangeType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
    bool shortForm) const
{
    return m_List->IntervalAsText(from, to, locale, nameFormat, numberTemplate, context, shortForm);
}

QString XkListSubrangeType::IntervalAsText(XkEnumeration from, XkEnumeration to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return m_List->IntervalAsText(from, to, locale, nameFormat, numberTemplate, context);
}

void XkListSubrangeType::IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const
{
    m_List->IntervalAsTokens(tokens, from, to);
}

// ---- Factories ---------------------------------------------------------------------------------

XkValue XkListSubrangeType::CreateValue() const
{
    return Scalar(XkEnumeration::Empty);
}

XkValue XkListSubrangeType::CreateValue(const XkValue& value) const
{
    return m_List->CreateValue(*this, value);
}

XkValue XkListSubrangeType::CreateValue(const XkType& type, const XkValue& value) const
{
    return m_List->CreateValue(type, value);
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
    return Scalar(XkEnumeration::Indefinite);
}

XkValue XkListSubrangeType::CreateMinusInfinityValue() const
{
    return Scalar(XkEnumeration::Indefinite);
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
    return new XkListSubrangeType(*m_List, m_First + first, count, nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    return m_List->CreateSubrange(from, to);
}

XkConstPtr<XkType> XkListSubrangeType::CreateSubrange(
    const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const
{
    return {};
}

XkConstPtr<XkType> XkListSubrangeType::CreateExpanded(int, int count, const QByteArray&) const
{
    return new XkListSubrangeType(*m_List, m_First, m_Count + count, nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::CreateContracted(int, int count, QByteArray&) const
{
    return new XkListSubrangeType(*m_List, m_First, m_Count - count, nullptr);
}

// After the base list shrank: a run that still fits stays, one that runs
// past the end moves back, and one longer than the base covers all of it.
XkConstPtr<XkType> XkListSubrangeType::SlideIntoSuperset() const
{
    const int size = m_List->Cardinality();
    if (size >= m_Count && m_First >= 0 && m_First + m_Count <= size)
        return this;
    int first = 0;
    int count = size;
    if (size >= m_Count) {
        first = m_First < 0 ? 0 : size - m_Count;
        count = m_Count;
    }
    qDebug() << "SlideIntoSuperset"
             << "first" << m_First << "->" << first << "count" << m_Count << "->" << count;
    return new XkListSubrangeType(*m_List, first, count, m_LeftHandSide);
}

// Subsets of a run are subsets of its base: their members are base
// ordinals.
XkConstPtr<XkType> XkListSubrangeType::CreateSubset() const
{
    return m_List->CreateSubset();
}

XkConstPtr<XkType> XkListSubrangeType::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<XkEnumeration> codes;
    codes.reserve(positions.size());
    for (unsigned int position : positions)
        codes.append(EnumerationAt(int(position)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkEnumeration>(*m_List, codes, TypeCategory(), nullptr);
    return subset->Simplify();
}

XkConstPtr<XkType> XkListSubrangeType::AsSubset() const
{
    QVector<XkEnumeration> codes;
    codes.reserve(m_Count);
    for (int i = 0; i < m_Count; ++i)
        codes.append(EnumerationAt(i));
    return new XkSubsetType<XkEnumeration>(*m_List, codes, TypeCategory(), nullptr);
}

XkConstPtr<XkType> XkListSubrangeType::AsNormal() const
{
    return XkIntegerType::NativeBase();
}

bool XkListSubrangeType::Compatible(const XkType& other) const
{
    return other.Base() == Base();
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

XkConstPtr<XkType> XkListSubrangeType::UnionOfSubsets(const XkType& other) const
{
    const XkConstPtr<XkType> own = AsSubset();
    const XkConstPtr<XkType> others = other.AsSubset();
    if (!own || !others)
        return {};
    return *own | *others;
}

XkConstPtr<XkType> XkListSubrangeType::operator|(const XkType& other) const
{
    if (&other == Base())
        return Base();
    if (&other == this || other.IsSubset(*this))
        return this;
    if (IsSubset(other))
        return &other;
    if (ListSubrangeTypeOf(other))
        return DerivedUnion(other);
    return UnionOfSubsets(other);
}

// Runs that overlap or touch are one run; others unite as subsets.
XkConstPtr<XkType> XkListSubrangeType::DerivedUnion(const XkType& other) const
{
    const XkListSubrangeType* run = ListSubrangeTypeOf(other);
    if (!run || run->Base() != Base())
        return UnionOfSubsets(other);
    const int low = std::min(m_First, run->m_First);
    const int span = std::max(m_First + m_Count, run->m_First + run->m_Count) - low;
    if (m_Count + run->m_Count >= span)
        return new XkListSubrangeType(*m_List, low, span, nullptr);
    return UnionOfSubsets(other);
}

void XkListSubrangeType::Sort(void* array, unsigned count) const
{
    m_List->Sort(array, count);
}

void XkListSubrangeType::SortPositions(QVector<int>& positions, const void* array, bool descending) const
{
    m_List->SortPositions(positions, array, descending);
}

void XkListSubrangeType::VisitTerms(XkValueTermVisitor& visitor) const
{
    m_List->VisitTerms(visitor);
}

bool XkListSubrangeType::IsEqual(const XkType& other, bool) const
{
    if (other.IsBaseList())
        return false;
    const XkListSubrangeType* run = ListSubrangeTypeOf(other);
    return run && run->Base() == Base() && run->m_First == m_First && run->m_Count == m_Count;
}

bool XkListSubrangeType::IsLessThan(const XkType& other) const
{
    const XkListSubrangeType* run = ListSubrangeTypeOf(other);
    if (!run)
        return false;
    if (run->Base() != Base())
        return std::less<const XkType*>()(Base(), run->Base());
    if (m_First != run->m_First)
        return m_First < run->m_First;
    return m_Count < run->m_Count;
}

bool XkListSubrangeType::DerivedIsSubset(const XkType& other) const
{
    if (other.IsBaseList())
        return &other == Base();
    const XkListSubrangeType* run = ListSubrangeTypeOf(other);
    return run && run->Base() == Base() && run->m_First <= m_First && m_First + m_Count <= run->m_First + run->m_Count;
}

bool XkListSubrangeType::DerivedIsCompactSubset(const XkType& other) const
{
    return DerivedIsSubset(other);
}

// ---- The named list that defines a type's elements -----------------------------------------------

namespace {
// The compiled type of a named type, or null for other objects and for a
// type whose definition has not compiled.
const XkType* ListSubrangeTypeCompiledType(const XkNamedObject* object)
{
    if (!object || object->ObjectType() != XkNamedObject::TypeObject)
        return nullptr;
    return object->ListTypePtr();
}

// Walks from `start` outwards over at most `limit` named types; a type is a
// candidate when `isCandidate` accepts it, and after a candidate the first
// type that is none ends the walk. `onFirstMiss` runs when the very first
// type examined is no candidate and may end the search with an answer.
struct ListSubrangeTypeCandidates
{
    int count = 0;
    const XkNamedObject* last = nullptr;
};

ListSubrangeTypeCandidates ListSubrangeTypeFindCandidates(
    const XkNamedObject* start, int limit, const std::function<bool(const XkType&)>& isCandidate, bool* firstMissed)
{
    ListSubrangeTypeCandidates found;
    const XkNamedObject* object = start;
    for (int examined = 0; examined < limit && object; ++examined, object = object->Parent()) {
        const XkType* type = ListSubrangeTypeCompiledType(object);
        if (!type)
            break;
        if (isCandidate(*type)) {
            ++found.count;
            found.last = object;
        } else {
            if (examined == 0 && firstMissed)
                *firstMissed = true;
            if (found.count > 0)
                break;
        }
    }
    return found;
}
} // namespace

const XkNamedObject* XkType::FindDefiningList(bool wantElement) const
{
    if (Family() != EnumerationFamily)
        return nullptr;
    const int count = Cardinality();
    if (count <= 0)
        return nullptr;
    const XkNamedObject* first = ElementPtrAt(0);
    const XkNamedObject* last = ElementPtrAt(count - 1);
    if (!first || !last || int(last->Ordinal()) - int(first->Ordinal()) + 1 != count)
        return nullptr;

    ListSubrangeTypeCandidates found;
    if (first == last) {
        const int level = first->LevelInList();
        if (level < 1)
            return nullptr;
        bool firstMissed = false;
        found = ListSubrangeTypeFindCandidates(
            first->Parent(), level,
            [first](const XkType& type) { return type.Cardinality() == 1 && type.ElementPtrAt(0) == first; },
            &firstMissed);
        if (firstMissed && wantElement)
            return first;
    } else {
        const int depth = std::min(first->LevelInList(), last->LevelInList());
        const XkNamedObject* from = first;
        for (int level = first->LevelInList(); level > depth && from; --level)
            from = from->Parent();
        const XkNamedObject* start = from ? from->Parent() : nullptr;
        if (start && start->ObjectType() == XkNamedObject::TypeObject)
            found = ListSubrangeTypeFindCandidates(
                start, depth + 1,
                [count, first, last](const XkType& type) {
                    return type.Cardinality() == count && type.ElementPtrAt(0) == first
                        && type.ElementPtrAt(count - 1) == last;
                },
                nullptr);
    }
    if (found.count == 0) {
        // A list whose elements do not lead to a compiled named type (a list
        // being built, or one made outside a model) is still named by its
        // own left-hand side when the type holds all of its elements.
        const XkType* list = Base();
        if (list->IsBaseList() && int(first->Ordinal()) == 0 && count == list->Cardinality())
            return list->LeftHandSidePtr();
        return nullptr;
    }
    if (found.count < 2)
        return found.last;

    // Nested groups over the same run: prefer the group this type was made
    // for, unless it merely names another type.
    const XkNamedObject* object = LeftHandSidePtr();
    while (const XkType* type = ListSubrangeTypeCompiledType(object)) {
        if (!type->HasSameElements(*this))
            break;
        if (object->LevelInList() != 0)
            return object;
        const XkNamedObject* parent = object->Parent();
        const XkDefinition* parentDefinition = parent ? parent->DefinitionPtr() : nullptr;
        if (parentDefinition && parentDefinition->TestFlag(XkRTypeDefinition::DefinesElements))
            return object;
        const XkDefinition* definition = object->DefinitionPtr();
        if (!definition || definition->GetTokens().Count() != 2 || !definition->GetTokens().At(1).ObjectPtr())
            break;
        object = definition->GetTokens().At(1).ObjectPtr();
    }
    return found.last;
}
