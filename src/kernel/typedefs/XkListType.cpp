// XkListType: the element vector, ordinal queries, factories and relations of
// lists; and the search of the named list that defines a type's elements.
#include "kernel/typedefs/XkListType.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>
#include <functional>

// ---- The element vector ------------------------------------------------------

void XkListType::Elements::Append(XkNamedObject& element)
{
    element.SetOrdinal(XkEnumeration(Count()));
    m_Entries.append(&element);
}

void XkListType::Elements::Attach(XkNamedObject& element)
{
    const int ordinal = int(element.Ordinal());
    if (unsigned(ordinal) < unsigned(m_Entries.size()))
        m_Entries[ordinal] = &element;
}

void XkListType::Elements::Detach(const XkNamedObject& element)
{
    const int ordinal = int(element.Ordinal());
    if (unsigned(ordinal) < unsigned(m_Entries.size()))
        m_Entries[ordinal] = nullptr;
}

// ---- Construction and the operations of lists ----------------------------------

XkListType::XkListType(int count)
    : m_Elements(count)
{ }

XkPtr<XkListType> XkListType::Create() const
{
    return {};
}

void XkListType::ClearLevelTypes()
{ }

void XkListType::AppendLevelType(XkLevelInListType&)
{ }

void XkListType::BuildListHierarchy()
{ }

XkNamedObject* XkListType::ToplevelLeftHandSide()
{
    return const_cast<XkNamedObject*>(std::as_const(*this).ToplevelLeftHandSide());
}

XkValue XkListType::Scalar(XkEnumeration ordinal) const
{
    return XkValue(new XkScalarValue<XkEnumeration>(*this, ordinal));
}

// ---- Levels ---------------------------------------------------------------------

// Siblings share their level, so an entry is asked only when its parent
// differs from that of the entry visited before; top-level entries (whose
// parent is the list's named type) are never asked.
int XkListType::Levels() const
{
    const int count = Cardinality();
    if (count == 0)
        return 0;
    int highest = 0;
    const XkNamedObject* previousParent = ToplevelLeftHandSide();
    for (int i = count - 1; i >= 0; --i) {
        const XkNamedObject* entry = ElementPtrAt(i);
        if (!entry || entry->Parent() == previousParent)
            continue;
        previousParent = entry->Parent();
        highest = std::max(highest, entry->LevelInList());
    }
    return highest + 1;
}

int XkListType::MinLevels() const
{
    const int count = Cardinality();
    if (count == 0)
        return 0;
    int lowest = -1;
    for (int i = count - 1; i >= 0 && lowest != 0; --i) {
        if (const XkNamedObject* entry = ElementPtrAt(i))
            lowest = lowest < 0 ? entry->LevelInList() : std::min(lowest, entry->LevelInList());
    }
    return std::max(lowest, 0) + 1;
}

XkConstPtr<XkType> XkListType::CreateLevel(unsigned level) const
{
    return LevelPtr(level);
}

XkValue XkListType::operator[](unsigned i) const
{
    return Scalar(XkEnumeration(int(i)));
}

// ---- Element objects ----------------------------------------------------------------

XkValueElement XkListType::CreateElement(int i) const
{
    return XkValueElement(new XkElement<XkEnumeration>(XkEnumeration(i)));
}

XkValueElement XkListType::CreateEmptyElement() const
{
    return XkValueElement(new XkElement<XkEnumeration>(XkEnumeration::Empty));
}

XkValueElementVector XkListType::CreateValueElementVector(unsigned n) const
{
    return XkValueElementVector(new XkValueElementVector::Elements<XkEnumeration>(n));
}

XkValueElement XkListType::CreateValueElement(const void* element) const
{
    return XkValueElement(new XkElement<XkEnumeration>(*static_cast<const XkEnumeration*>(element)));
}

XkValueElement XkListType::CreateValueElement(const void* array, unsigned index) const
{
    return XkValueElement(new XkElement<XkEnumeration>(static_cast<const XkEnumeration*>(array)[index]));
}

// ---- Bounds and steps ----------------------------------------------------------------

XkValue XkListType::First() const
{
    return Scalar(XkEnumeration(0));
}

XkValue XkListType::Last() const
{
    return Scalar(XkEnumeration(Cardinality() - 1));
}

void XkListType::StepAt(int, XkValue& step) const
{
    step = XkIntegerType::One();
}

void XkListType::StepAt(int, XkValue::RValue& step) const
{
    step = XkInteger(1);
}

void XkListType::StepAt(int, XkInteger& step) const
{
    step = XkInteger(1);
}

void XkListType::StepAt(int, XkEnumeration& step) const
{
    step = XkEnumeration(1);
}

// ---- Element access ---------------------------------------------------------------------

void XkListType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, XkEnumeration(i), [this](XkEnumeration ordinal) { return Scalar(ordinal); });
}

void XkListType::ValueAt(int i, XkValue::RValue& value) const
{
    value = XkEnumeration(i);
}

XkConstPtr<XkType> XkListType::DistanceType() const
{
    return XkIntegerType::NativeBase();
}

bool XkListType::StepIs(const XkValue& step) const
{
    return int(XkElementOf<XkInteger>(step)) == 1;
}

// ---- Search and ordinals --------------------------------------------------------------------

// Compared unsigned, so that no special ordinal is ever contained.
bool XkListType::Contains(XkEnumeration element) const
{
    return unsigned(int(element)) < unsigned(Cardinality());
}

bool XkListType::Contains(const XkValue& value) const
{
    return Contains(XkElementOf<XkEnumeration>(value));
}

bool XkListType::Contains(const void* array, unsigned count) const
{
    const auto* ordinals = static_cast<const XkEnumeration*>(array);
    for (unsigned i = 0; i < count; ++i) {
        if (int(ordinals[i]) != XkElementCode::Empty && !Contains(ordinals[i]))
            return false;
    }
    return true;
}

QList<XkValue> XkListType::NonMembers(const void* array, unsigned count) const
{
    const auto* ordinals = static_cast<const XkEnumeration*>(array);
    QList<XkValue> nonMembers;
    for (unsigned i = 0; i < count && nonMembers.size() < 10; ++i) {
        if (int(ordinals[i]) != XkElementCode::Empty && !Contains(ordinals[i]))
            XkValue::InsertSorted(nonMembers, Scalar(ordinals[i]));
    }
    return nonMembers;
}

XkReal XkListType::RealOrdinalEx(XkEnumeration element, int, int) const
{
    return XkReal(double(Ordinal(element)));
}

int XkListType::Ordinal(XkEnumeration element) const
{
    return Contains(element) ? int(element) : -1;
}

// ---- Value and type factories ------------------------------------------------------------------

XkValue XkListType::CreateValue() const
{
    return Scalar(XkEnumeration::Empty);
}

XkValue XkListType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull() || value->IsEmpty())
        return type.CreateEmptyValue();
    const XkType& valueType = value->Type();
    if (&valueType == &type)
        return value;
    if (valueType.Base() == this)
        return XkValue(new XkScalarValue<XkEnumeration>(type, value->Enumeration()));
    if (valueType.Family() == MixedFamily) {
        const XkValue specific = value->Specific();
        // A mixed value whose specific value is mixed again has nothing to
        // offer; asking once more would never end.
        if (specific.IsNull() || specific->Type().Family() == MixedFamily)
            return {};
        return CreateValue(type, specific);
    }
    return {};
}

XkValue XkListType::CreateValue(const XkValueElement& element) const
{
    return Scalar(XkElementOf<XkEnumeration>(element));
}

XkValue XkListType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkEnumeration>(*this, dimensions));
}

XkValue XkListType::CreatePlusInfinityValue() const
{
    return Scalar(XkEnumeration::Indefinite);
}

XkValue XkListType::CreateMinusInfinityValue() const
{
    return Scalar(XkEnumeration::Indefinite);
}

XkValue XkListType::CreateIndefiniteValue() const
{
    return Scalar(XkEnumeration::Indefinite);
}

XkValue XkListType::CreateEmptyValue() const
{
    return Scalar(XkEnumeration::Empty);
}

XkValue XkListType::CreateValueFromReal(XkReal x) const
{
    return Scalar(XkEnumeration::CastFromReal(x));
}

XkConstPtr<XkType> XkListType::CreateSubrange(int first, int count) const
{
    return new XkListSubrangeType(*this, first, count, nullptr);
}

// A special ordinal bounds no run.
XkConstPtr<XkType> XkListType::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    const XkEnumeration first = XkElementOf<XkEnumeration>(from);
    const XkEnumeration last = XkElementOf<XkEnumeration>(to);
    if (first.IsSpecial() || last.IsSpecial())
        return {};
    return new XkListSubrangeType(*this, int(first), int(last) - int(first) + 1, nullptr);
}

XkConstPtr<XkType> XkListType::CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const
{
    return {};
}

XkListType::Elements XkListType::ExpandedElements(int position, int count) const
{
    QVector<XkNamedObject*> entries = m_Elements.Vector();
    position = std::clamp(position, 0, int(entries.size()));
    entries.insert(position, std::max(count, 0), nullptr);
    Elements expanded;
    expanded.Resize(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        expanded.Set(i, entries.at(i));
    return expanded;
}

XkListType::Elements XkListType::ContractedElements(int position, int count) const
{
    QVector<XkNamedObject*> entries = m_Elements.Vector();
    position = std::clamp(position, 0, int(entries.size()));
    count = std::clamp(count, 0, int(entries.size()) - position);
    entries.remove(position, count);
    Elements contracted;
    contracted.Resize(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        contracted.Set(i, entries.at(i));
    return contracted;
}

// A plain, element or object list expands into an element list without
// levels that keeps the top-level left-hand side.
XkConstPtr<XkType> XkListType::CreateExpanded(int position, int count, const QByteArray&) const
{
    auto* expanded = new XkElementListType(const_cast<XkNamedObject*>(ToplevelLeftHandSide()));
    XkConstPtr<XkType> result = expanded;
    expanded->TakeElements(ExpandedElements(position, count));
    return result;
}

XkConstPtr<XkType> XkListType::CreateContracted(int position, int count, QByteArray&) const
{
    auto* contracted = new XkElementListType(const_cast<XkNamedObject*>(ToplevelLeftHandSide()));
    XkConstPtr<XkType> result = contracted;
    contracted->TakeElements(ContractedElements(position, count));
    return result;
}

XkConstPtr<XkType> XkListType::CreateSubset() const
{
    return new XkSubsetType<XkEnumeration>(*this, nullptr);
}

XkConstPtr<XkType> XkListType::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<XkEnumeration> ordinals;
    ordinals.reserve(positions.size());
    for (unsigned int position : positions)
        ordinals.append(XkEnumeration(int(position)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkEnumeration>(*this, ordinals, TypeCategory(), nullptr);
    return subset->Simplify();
}

XkConstPtr<XkType> XkListType::AsSubset() const
{
    QVector<XkEnumeration> ordinals;
    ordinals.reserve(Cardinality());
    for (int i = 0; i < Cardinality(); ++i)
        ordinals.append(XkEnumeration(i));
    return new XkSubsetType<XkEnumeration>(*this, ordinals, Fixpoints, nullptr);
}

// ---- Normal form and compatibility ------------------------------------------------------------------

XkConstPtr<XkType> XkListType::AsNormal() const
{
    return XkIntegerType::NativeBase();
}

bool XkListType::Compatible(const XkType& other) const
{
    return other.Base() == Base();
}

bool XkListType::StaticConvertible(const XkType& other, bool) const
{
    return Compatible(other);
}

XkConstPtr<XkType> XkListType::TryStaticConvert(const XkType& other) const
{
    if (Compatible(other))
        return this;
    return {};
}

XkConstPtr<XkType> XkListType::operator|(const XkType&) const
{
    return this;
}

XkConstPtr<XkType> XkListType::DerivedUnion(const XkType&) const
{
    return this;
}

void XkListType::Sort(void* array, unsigned count) const
{
    auto* ordinals = static_cast<XkEnumeration*>(array);
    std::sort(ordinals, ordinals + count, [](XkEnumeration a, XkEnumeration b) { return int(a) < int(b); });
}

// Equal ordinals keep no particular order.
void XkListType::SortPositions(QVector<int>& positions, const void* array, bool descending) const
{
    const auto* ordinals = static_cast<const XkEnumeration*>(array);
    std::sort(positions.begin(), positions.end(), [ordinals, descending](int a, int b) {
        return descending ? int(ordinals[b]) < int(ordinals[a]) : int(ordinals[a]) < int(ordinals[b]);
    });
}

// ---- Element definitions ----------------------------------------------------------------------------

void XkListType::MakeElementsDirty() const
{
    for (int i = 0; i < Cardinality(); ++i) {
        if (const XkNamedObject* entry = ElementPtrAt(i)) {
            if (XkDefinition* definition = const_cast<XkNamedObject*>(entry)->DefinitionPtr())
                definition->BecomeDirty();
        }
    }
}

void XkListType::MakeElementsClean(unsigned flags) const
{
    for (int i = 0; i < Cardinality(); ++i) {
        if (const XkNamedObject* entry = ElementPtrAt(i)) {
            if (XkDefinition* definition = const_cast<XkNamedObject*>(entry)->DefinitionPtr())
                definition->BecomeClean(flags);
        }
    }
}

// ---- Comparison hooks ---------------------------------------------------------------------------------

void XkListType::VisitTerms(XkValueTermVisitor& visitor) const
{
    if (const XkNamedObject* leftHandSide = ToplevelLeftHandSide())
        visitor(*leftHandSide);
}

bool XkListType::IsEqual(const XkType& other, bool) const
{
    return &other == this;
}

bool XkListType::IsLessThan(const XkType& other) const
{
    return std::less<const XkType*>()(this, &other);
}

// The list lies within itself and within a run of itself that covers it.
bool XkListType::DerivedIsSubset(const XkType& other) const
{
    if (other.IsBaseList())
        return &other == this;
    const XkListSubrangeType* run = other.IsSubrange() ? other.CastToListSubrange() : nullptr;
    return run && &run->List() == this && run->FirstCode() == 0 && run->Count() == Cardinality();
}

bool XkListType::DerivedIsCompactSubset(const XkType& other) const
{
    return DerivedIsSubset(other);
}

const XkType* XkListSubrangeOf(const XkType* listType)
{
    return listType && listType->IsSubrange() ? listType : nullptr;
}

const XkNamedObject* XkListDefinerOf(const XkType* listType)
{
    const XkType* base = listType ? listType->Base() : nullptr;
    const XkListType* list = base ? base->CastToList() : nullptr;
    return list ? list->ToplevelLeftHandSide() : nullptr;
}

const XkNamedObject* XkListAncestorOf(const XkType* listType)
{
    return listType ? listType->AncestorPtr() : nullptr;
}
