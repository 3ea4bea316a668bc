// The member bodies of XkSubsetType<T>: the kind rules, construction,
// growth and the set relations. Element access, searches, values and texts
// follow in the topic headers included at the end. Include only where the
// template is instantiated (XkSubsetType.cpp).
#pragma once

#include "foundation/XkException.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/types/XkTypeForwarding.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace XkSubsetDetail {

template <class T>
constexpr bool IsKind32
    = std::is_same_v<T,
          XkInteger> || std::is_same_v<T, XkLogical> || std::is_same_v<T, XkEnumeration> || std::is_same_v<T, XkError>;
// The kinds whose elements interpolate as numbers.
template <class T> constexpr bool IsNumericKind = IsKind32<T> || std::is_same_v<T, XkReal>;

// The rules of one element kind inside a subset: its family, its empty
// element, and the subset order (precedes) and sameness of elements.
template <class T> struct Kind
{
    static bool Precedes(const T& a, const T& b) { return XkElementTraits<T>::Less(a, b); }
    static bool Same(const T& a, const T& b) { return XkElementTraits<T>::Same(a, b); }
    static bool PrecedesOrSame(const T& a, const T& b) { return Precedes(a, b) || Same(a, b); }
    // Neither precedes the other, yet they differ: a number against the
    // real indefinite code.
    static bool Unordered(const T& a, const T& b) { return !Precedes(a, b) && !Precedes(b, a) && !Same(a, b); }

    static XkTypeFamily Family()
    {
        if constexpr (std::is_same_v<T, XkError>)
            return ErrorFamily;
        else if constexpr (std::is_same_v<T, XkValue>)
            return MixedFamily;
        else if constexpr (std::is_same_v<T, XkInteger>)
            return IntegerFamily;
        else if constexpr (std::is_same_v<T, XkReal>)
            return RealFamily;
        else if constexpr (std::is_same_v<T, QString>)
            return StringFamily;
        else if constexpr (std::is_same_v<T, XkLogical>)
            return LogicalFamily;
        else
            return EnumerationFamily;
    }

    // The kind's empty element: a text of no characters that is not the
    // null text, and for the mixed kind the shared empty mixed value.
    static T Empty()
    {
        if constexpr (std::is_same_v<T, QString>) {
            static const QString empty = QStringLiteral("");
            return empty;
        } else if constexpr (std::is_same_v<T, XkValue>) {
            return XkEmptyMixedValue();
        } else {
            return T::Empty;
        }
    }

    // Whether a datum counts as the kind's empty in the membership tests.
    static bool IsEmptyDatum(const T& x)
    {
        if constexpr (std::is_same_v<T, XkReal>)
            return XkReal::IsEmptyCoded(x);
        else if constexpr (IsKind32<T>)
            return int(x) == XkElementCode::Empty;
        else
            return false;
    }
};

// ---- Real arithmetic with the special-value rules of the real kind ------

inline XkReal Add(XkReal a, const XkReal& b)
{
    a += b;
    return a;
}

inline XkReal Sub(XkReal a, const XkReal& b)
{
    a -= b;
    return a;
}

// An empty-coded factor gives empty, even against indefinite.
inline XkReal Mul(const XkReal& a, const XkReal& b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::Empty;
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::Indefinite;
    const double product = double(a) * double(b);
    return XkReal::IsNaN(product) ? XkReal::Indefinite : XkReal(product);
}

// The element as the real that interpolation works on, and back.
template <class T> XkReal ToReal(const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return element;
    else if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>)
        return XkReal(element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return element.CastToReal();
    else
        return int(element) == XkElementCode::Empty ? XkReal::Empty : XkReal::Indefinite;
}

template <class T> T FromReal(const XkReal& x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return x;
    else if constexpr (std::is_same_v<T, XkInteger>)
        return XkInteger(x);
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return XkEnumeration::CastFromReal(x);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return XkLogical::CastFromReal(x);
    else
        return XkError::CastFromReal(x);
}

// The run of count codes of a list from code first on, as a list subrange
// without left-hand side. The subrange refers to its list without changing
// it.
inline XkConstPtr<XkType> NewListSubrange(const XkListType& list, int first, int count)
{
    return new XkListSubrangeType(const_cast<XkListType&>(list), first, count, nullptr);
}

// A count of new positions as a non-negative integer code.
inline int SaturatedCount(unsigned n)
{
    return n > unsigned(XkElementCode::Maximum) ? XkElementCode::Maximum : int(n);
}

} // namespace XkSubsetDetail

// ---- Construction ---------------------------------------------------------

template <class T>
XkSubsetType<T>::XkSubsetType(const XkType& superset, XkNamedObject* leftHandSide)
    : m_Superset(&superset)
    , m_Category(Fixpoints)
    , m_LeftHandSide(leftHandSide)
{ }

template <class T>
XkSubsetType<T>::XkSubsetType(
    const XkType& superset, const QVector<T>& elements, XkTypeCategory category, XkNamedObject* leftHandSide)
    : m_Elements(elements)
    , m_Superset(&superset)
    , m_Category(category == OwnCategory ? Fixpoints : category)
    , m_LeftHandSide(leftHandSide)
{ }

template <class T>
XkSubsetType<T>::XkSubsetType(
    const XkType& superset, const T* first, const T* last, XkTypeCategory category, XkNamedObject* leftHandSide)
    : m_Superset(&superset)
    , m_Category(category == OwnCategory ? Fixpoints : category)
    , m_LeftHandSide(leftHandSide)
{
    m_Elements.reserve(qsizetype(last - first));
    for (const T* element = first; element != last; ++element)
        m_Elements.append(*element);
}

template <class T> XkSubsetType<T>::~XkSubsetType() = default;

template <class T>
XkConstPtr<XkType> XkSubsetType<T>::Create(const XkType& superset, const QVector<T>& elements, XkTypeCategory category)
{
    XkConstPtr<XkType> simple = TrySimplify(superset, elements.constData(), unsigned(elements.size()), category);
    if (simple)
        return simple;
    return new XkSubsetType(superset, elements, category, nullptr);
}

template <class T>
XkConstPtr<XkType> XkSubsetType<T>::Create(
    const XkType& superset, const T* elements, unsigned count, XkTypeCategory category)
{
    XkConstPtr<XkType> simple = TrySimplify(superset, elements, count, category);
    if (simple)
        return simple;
    return new XkSubsetType(superset, elements, elements + count, category, nullptr);
}

// ---- Private helpers ------------------------------------------------------

template <class T> int XkSubsetType<T>::PositionCount() const
{
    const int size = int(m_Elements.size());
    if (m_Category == Fixpoints)
        return size;
    return size > 0 ? size - 1 : 0;
}

template <class T> T XkSubsetType<T>::ElementOrEmpty(int i) const
{
    return InRange(i) ? m_Elements.at(i) : XkSubsetDetail::Kind<T>::Empty();
}

template <class T> XkValue XkSubsetType<T>::NewScalar(const T& element) const
{
    return XkValue(new XkScalarValue<T>(*this, element));
}

template <class T>
XkConstPtr<XkType> XkSubsetType<T>::NewSubset(const QVector<T>& elements, XkTypeCategory category) const
{
    return new XkSubsetType(*m_Superset, elements, category, nullptr);
}

template <class T> const XkSubsetType<T>* XkSubsetType<T>::SameInstance(const XkType& other) const
{
    return dynamic_cast<const XkSubsetType*>(&other);
}

template <class T> bool XkSubsetType<T>::SupersetsAgree(const XkSubsetType& other) const
{
    return *m_Superset == *other.m_Superset || m_Superset->Compatible(*other.m_Superset);
}

// ---- Building element vectors ---------------------------------------------

template <class T> void XkSubsetType<T>::Enter(const T& element)
{
    using Kind = XkSubsetDetail::Kind<T>;
    int low = 0;
    int high = int(m_Elements.size());
    while (low < high) {
        const int middle = (low + high - 1) / 2;
        const T& candidate = m_Elements.at(middle);
        if (Kind::Precedes(element, candidate)) {
            high = middle;
        } else if (Kind::Same(element, candidate)) {
            return;
        } else {
            low = middle + 1;
        }
    }
    m_Elements.insert(low, element);
}

template <class T> template <class K> void XkSubsetType<T>::InsertKind(const K& element)
{
    if constexpr (std::is_same_v<K, T>)
        Enter(element);
    else if constexpr (std::is_same_v<T, XkReal> && std::is_same_v<K, XkInteger>)
        Enter(XkReal(element));
    // Elements of other kinds are not elements of this subset.
}

template <class T> void XkSubsetType<T>::Insert(const XkValue& element)
{
    Enter(XkElementOf<T>(element));
}

template <class T> void XkSubsetType<T>::Insert(XkInteger element)
{
    InsertKind(element);
}

template <class T> void XkSubsetType<T>::Insert(XkReal element)
{
    InsertKind(element);
}

template <class T> void XkSubsetType<T>::Insert(XkLogical element)
{
    InsertKind(element);
}

template <class T> void XkSubsetType<T>::Insert(const QString& element)
{
    InsertKind(element);
}

template <class T> void XkSubsetType<T>::Insert(XkEnumeration element)
{
    InsertKind(element);
}

template <class T> void XkSubsetType<T>::Insert(const XkValueElement& element)
{
    if constexpr (!std::is_same_v<T, XkValue>)
        Enter(XkElementOf<T>(element));
}

// ---- Subsets and subranges ------------------------------------------------

template <class T> XkConstPtr<XkType> XkSubsetType<T>::CreateSubset() const
{
    return m_Superset->CreateSubset();
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<T> elements;
    elements.reserve(positions.size());
    for (unsigned int position : positions) {
        // Positions beyond the vector select nothing.
        if (position < unsigned(m_Elements.size()))
            elements.append(m_Elements.at(int(position)));
    }
    XkConstPtr<XkType> subset = new XkSubsetType(*m_Superset, elements, TypeCategory(), nullptr);
    return subset->Simplify();
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::CreateSubrange(int first, int count) const
{
    const int size = int(m_Elements.size());
    first = std::clamp(first, 0, size);
    count = std::clamp(count, 0, size - first);
    return Create(*m_Superset, m_Elements.constData() + first, unsigned(count), m_Category);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    const int a = Ordinal(from);
    const int b = Ordinal(to);
    if (0 <= a && a <= b && b < int(m_Elements.size()))
        return Create(*m_Superset, m_Elements.constData() + a, unsigned(b - a + 1), m_Category);
    return new XkSubsetType(*m_Superset, nullptr);
}

template <class T>
XkConstPtr<XkType> XkSubsetType<T>::CreateSubrange(
    const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const
{
    return m_Superset->CreateSubrange(from, to, step, category);
}

// Expansion and contraction follow insertions into and deletions from the
// list or dimension the subset describes. For enumeration subsets the
// removed codes travel in `removed` (4 bytes each, host order), so that an
// undone deletion gets its codes back.
template <class T>
XkConstPtr<XkType> XkSubsetType<T>::CreateExpanded(int position, int count, const QByteArray& removed) const
{
    QVector<T> elements = m_Elements;
    position = std::clamp(position, 0, int(elements.size()));
    count = std::max(count, 0);
    elements.insert(position, count, XkSubsetDetail::Kind<T>::Empty());
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        const int saved = std::min(count, int(removed.size() / qsizetype(sizeof(qint32))));
        for (int i = 0; i < saved; ++i) {
            qint32 code;
            std::memcpy(&code, removed.constData() + qsizetype(i) * qsizetype(sizeof(qint32)), sizeof(qint32));
            elements[position + i] = XkEnumeration(code);
        }
    }
    return NewSubset(elements, m_Category);
}

template <class T>
XkConstPtr<XkType> XkSubsetType<T>::CreateContracted(int position, int count, QByteArray& removed) const
{
    QVector<T> elements = m_Elements;
    position = std::clamp(position, 0, int(elements.size()));
    count = std::clamp(count, 0, int(elements.size()) - position);
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        removed.resize(qsizetype(count) * qsizetype(sizeof(qint32)));
        for (int i = 0; i < count; ++i) {
            const qint32 code = elements.at(position + i);
            std::memcpy(removed.data() + qsizetype(i) * qsizetype(sizeof(qint32)), &code, sizeof(qint32));
        }
    }
    elements.remove(position, count);
    return NewSubset(elements, m_Category);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::CreateLevel(unsigned level) const
{
    if constexpr (!std::is_same_v<T, XkEnumeration>) {
        Q_UNUSED(level);
        return {};
    } else {
        const XkType* levelType = m_Superset->LevelPtr(level);
        const XkListType* levelList = levelType ? levelType->CastToList() : nullptr;
        if (!levelList)
            return {};
        QVector<XkEnumeration> codes;
        bool consecutive = true;
        for (int i = 0, n = PositionCount(); i < n; ++i) {
            const XkNamedObject* element = ElementPtrAt(i);
            if (!element || element->LevelInList() < int(level))
                continue;
            // Walk up to the ancestor on the asked level.
            for (int depth = element->LevelInList(); depth > int(level) && element; --depth)
                element = element->Parent();
            if (!element)
                continue;
            const XkEnumeration code = element->Ordinal();
            if (!codes.isEmpty() && int(codes.last()) == int(code))
                continue; // consecutive elements share their ancestor
            if (!codes.isEmpty() && int(code) != int(codes.last()) + 1)
                consecutive = false;
            codes.append(code);
        }
        if (codes.isEmpty())
            return {};
        if (consecutive)
            return XkSubsetDetail::NewListSubrange(*levelList, codes.first(), int(codes.size()));
        return new XkSubsetType<XkEnumeration>(*levelList, codes, Fixpoints, nullptr);
    }
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsSubset() const
{
    return this;
}

// ---- Growth at the head and tail ------------------------------------------

template <class T> XkConstPtr<XkType> XkSubsetType<T>::GrowHead(unsigned n) const
{
    if constexpr (std::is_same_v<T, XkInteger>)
        return GrowIntegers(n, true);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return GrowLogicals(n, true);
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return GrowEnumerations(n, true);
    else
        return {};
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::GrowTail(unsigned n) const
{
    if constexpr (std::is_same_v<T, XkInteger>)
        return GrowIntegers(n, false);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return GrowLogicals(n, false);
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return GrowEnumerations(n, false);
    else
        return {};
}

// The new elements count up from first - n (head) or last + 1 (tail); a
// special code (an infinity reached by saturation) repeats instead.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::GrowIntegers(unsigned n, bool head) const
{
    if constexpr (!std::is_same_v<T, XkInteger>) {
        Q_UNUSED(n);
        Q_UNUSED(head);
        return {};
    } else {
        if (n == 0)
            return this;
        // An empty subset has no end to grow from.
        if (m_Elements.isEmpty())
            return {};
        const auto next
            = [](XkInteger previous) { return previous.IsFinite() ? XkInteger::Add(previous, 1) : previous; };
        QVector<T> elements;
        elements.reserve(m_Elements.size() + qsizetype(n));
        if (head) {
            XkInteger element = XkInteger::Sub(m_Elements.first(), XkSubsetDetail::SaturatedCount(n));
            for (unsigned i = 0; i < n; ++i) {
                elements.append(element);
                element = next(element);
            }
            elements.append(m_Elements);
        } else {
            elements = m_Elements;
            XkInteger element = m_Elements.last();
            for (unsigned i = 0; i < n; ++i) {
                element = next(element);
                elements.append(element);
            }
        }
        return NewSubset(elements, Fixpoints);
    }
}

// The superset's elements are false, true and indefinite, in this order.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::GrowLogicals(unsigned n, bool head) const
{
    if constexpr (!std::is_same_v<T, XkLogical>) {
        Q_UNUSED(n);
        Q_UNUSED(head);
        return {};
    } else {
        if (n == 0)
            return this;
        if (m_Elements.isEmpty() || n > 2)
            return {};
        const int first = m_Elements.first();
        const int last = m_Elements.last();
        QVector<T> elements;
        if (head) {
            if (first == XkLogical::True) {
                if (n == 2)
                    return {};
                if (last == XkLogical::Indefinite)
                    return m_Superset;
                elements.append(XkLogical::False);
            } else if (first == XkLogical::Indefinite) {
                if (n == 2)
                    return m_Superset;
                elements.append(XkLogical::True);
            } else {
                return {};
            }
            elements.append(m_Elements);
        } else {
            elements = m_Elements;
            if (last == XkLogical::False) {
                if (n == 2)
                    return m_Superset;
                elements.append(XkLogical::True);
            } else if (last == XkLogical::True && first == XkLogical::False) {
                if (n == 2)
                    return {};
                return m_Superset;
            } else if (last == XkLogical::True && first == XkLogical::True) {
                if (n == 2)
                    return {};
                elements.append(XkLogical::Indefinite);
            } else {
                return {};
            }
        }
        return NewSubset(elements, Fixpoints);
    }
}

// The room is the number of codes free before the first element (codes
// start at 0) or after the last one, up to the superset's last code.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::GrowEnumerations(unsigned n, bool head) const
{
    if constexpr (!std::is_same_v<T, XkEnumeration>) {
        Q_UNUSED(n);
        Q_UNUSED(head);
        return {};
    } else {
        if (n == 0)
            return this;
        if (m_Elements.isEmpty())
            return {};
        const XkValue supersetLast = m_Superset->Last();
        const XkEnumeration lastCode = XkElementOf<XkEnumeration>(supersetLast);
        const XkInteger room = head ? XkInteger(int(m_Elements.first())) : XkInteger::Sub(lastCode, m_Elements.last());
        const int count = XkSubsetDetail::SaturatedCount(n);
        if (XkInteger::HardIsLtEq(count, room) != XkLogical::True)
            return {};
        if (count == int(room)) {
            const bool reachesOtherEnd = head ? int(m_Elements.last()) == int(lastCode) : int(m_Elements.first()) == 0;
            if (reachesOtherEnd)
                return m_Superset;
        }
        QVector<T> elements;
        elements.reserve(m_Elements.size() + count);
        if (head) {
            for (int code = int(m_Elements.first()) - count; code < int(m_Elements.first()); ++code)
                elements.append(XkEnumeration(code));
            elements.append(m_Elements);
        } else {
            elements = m_Elements;
            for (int i = 1; i <= count; ++i)
                elements.append(XkEnumeration(int(m_Elements.last()) + i));
        }
        return NewSubset(elements, Fixpoints);
    }
}

// ---- Concatenation ----------------------------------------------------------

template <class T> XkConstPtr<XkType> XkSubsetType<T>::Append(const XkType& other) const
{
    if constexpr (std::is_same_v<T, XkError> || std::is_same_v<T, XkValue>) {
        Q_UNUSED(other);
        return {};
    } else {
        if constexpr (std::is_same_v<T, XkEnumeration>) {
            if (other.IsBaseList())
                return {};
        }
        if (!other.IsSubset())
            return AppendNonSubset(other);
        // The casts refuse a subset of another kind.
        if constexpr (std::is_same_v<T, XkReal>)
            return AppendSubsets(*other.CastToRealSubset());
        else if constexpr (std::is_same_v<T, XkInteger>)
            return AppendSubsets(*other.CastToIntegerSubset());
        else if constexpr (std::is_same_v<T, XkLogical>)
            return AppendSubsets(*other.CastToLogicalSubset());
        else if constexpr (std::is_same_v<T, QString>)
            return AppendSubsets(*other.CastToStringSubset());
        else
            return AppendSubsets(*other.CastToListSubset());
    }
}

// The other type is a range of the same kind; its elements follow this
// subset's when they all come after its last element.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::AppendNonSubset(const XkType& other) const
{
    // An empty subset has no last element to compare with.
    if (m_Elements.isEmpty())
        return {};
    QVector<T> elements = m_Elements;
    if constexpr (std::is_same_v<T, XkReal>) {
        const XkRealType* range = other.CastToReal();
        if (!range->Countable())
            return {};
        const int count = range->Cardinality();
        if (count < 1 || !XkSubsetDetail::Kind<T>::Precedes(m_Elements.last(), range->RealAt(0)))
            return {};
        elements.reserve(elements.size() + count);
        for (int i = 0; i < count; ++i)
            elements.append(range->RealAt(i));
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        const XkIntegerType* range = other.CastToInteger();
        if (!range->Countable())
            return {};
        const int count = range->Cardinality();
        if (count < 1 || !(int(m_Elements.last()) < int(range->IntegerAt(0))))
            return {};
        elements.reserve(elements.size() + count);
        for (int i = 0; i < count; ++i)
            elements.append(range->IntegerAt(i));
    } else if constexpr (std::is_same_v<T, XkEnumeration>) {
        // The cast refuses a type that is no list subrange.
        other.CastToListSubrange();
        const int count = other.Cardinality();
        const int first = count > 0 ? int(other.EnumerationAt(0)) : 0;
        if (count < 1 || !(int(m_Elements.last()) < first))
            return {};
        elements.reserve(elements.size() + count);
        for (int i = 0; i < count; ++i)
            elements.append(XkEnumeration(first + i));
    } else {
        Q_UNUSED(other);
        return {};
    }
    return NewSubset(elements, Fixpoints);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AppendSubsets(const XkSubsetType& other) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    // With an empty side there is no pair of ends to compare.
    if (m_Elements.isEmpty() || other.m_Elements.isEmpty())
        return {};
    if (!Kind::Precedes(m_Elements.last(), other.m_Elements.first()))
        return {};
    const int size = int(m_Elements.size() + other.m_Elements.size());
    if (m_Superset->Countable() && size == m_Superset->Cardinality()) {
        const XkValue supersetFirst = m_Superset->First();
        bool startsAtFirst;
        if constexpr (std::is_same_v<T, XkValue>) {
            const XkValue specific = supersetFirst.IsNull() ? XkValue() : supersetFirst->Specific();
            const XkValue& mine = m_Elements.first();
            startsAtFirst = !specific.IsNull() && !mine.IsNull() && mine->CmpEq(*specific);
        } else {
            startsAtFirst = Kind::Same(m_Elements.first(), XkElementOf<T>(supersetFirst));
        }
        if (startsAtFirst)
            return m_Superset;
    }
    QVector<T> elements;
    elements.reserve(size);
    elements.append(m_Elements);
    elements.append(other.m_Elements);
    return Create(*m_Superset, elements, m_Category);
}

template <class T> void XkSubsetType<T>::Sort(void* array, unsigned count) const
{
    m_Superset->Sort(array, count);
}

template <class T>
void XkSubsetType<T>::SortPositions(QVector<int>& positions, const void* array, bool descending) const
{
    m_Superset->SortPositions(positions, array, descending);
}

// ---- Set relations ----------------------------------------------------------

template <class T> XkConstPtr<XkType> XkSubsetType<T>::operator|(const XkType& other) const
{
    if (&other == this)
        return this;
    if (&other == m_Superset.Get())
        return m_Superset;
    if (IsSubset(other))
        return &other;
    if (other.IsSubset(*this))
        return this;
    if (other.IsSubset())
        return DerivedUnion(other);
    XkConstPtr<XkType> listed = other.AsSubset();
    return listed ? DerivedUnion(*listed) : XkConstPtr<XkType>();
}

// Merges the two ascending vectors in one pass.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::DerivedUnion(const XkType& other) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const XkSubsetType* that = SameInstance(other);
    if (!that)
        return {};
    const QVector<T>& mine = m_Elements;
    const QVector<T>& theirs = that->m_Elements;
    QVector<T> merged;
    merged.reserve(mine.size() + theirs.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < mine.size() && j < theirs.size()) {
        const T& a = mine.at(i);
        const T& b = theirs.at(j);
        if (Kind::Precedes(a, b)) {
            merged.append(a);
            ++i;
        } else if (Kind::Same(a, b) || (std::is_same_v<T, XkReal> && Kind::Unordered(a, b))) {
            // A number against the real indefinite code counts as the same
            // element here.
            merged.append(a);
            ++i;
            ++j;
        } else {
            merged.append(b);
            ++j;
        }
    }
    for (; i < mine.size(); ++i)
        merged.append(mine.at(i));
    for (; j < theirs.size(); ++j)
        merged.append(theirs.at(j));
    return Create(*m_Superset, merged, m_Category);
}

template <class T> bool XkSubsetType<T>::IsEqual(const XkType& other, bool) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const XkSubsetType* that = SameInstance(other);
    if (!that || !SupersetsAgree(*that))
        return false;
    if (m_Elements.size() != that->m_Elements.size())
        return false;
    for (qsizetype i = 0; i < m_Elements.size(); ++i) {
        if (!Kind::Same(m_Elements.at(i), that->m_Elements.at(i)))
            return false;
    }
    return m_Category == that->m_Category;
}

// A strict order for ordered containers: superset object, size, elements,
// category.
template <class T> bool XkSubsetType<T>::IsLessThan(const XkType& other) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const XkSubsetType* that = SameInstance(other);
    if (!that)
        return false;
    if (m_Superset.Get() != that->m_Superset.Get())
        return std::less<const XkType*>()(m_Superset.Get(), that->m_Superset.Get());
    if (m_Elements.size() != that->m_Elements.size())
        return m_Elements.size() < that->m_Elements.size();
    for (qsizetype i = 0; i < m_Elements.size(); ++i) {
        const T& a = m_Elements.at(i);
        const T& b = that->m_Elements.at(i);
        if constexpr (std::is_same_v<T, XkValue>) {
            if (!Kind::PrecedesOrSame(a, b))
                return false;
        } else if (Kind::Precedes(b, a)) {
            return false;
        }
        if (Kind::Precedes(a, b))
            return true;
    }
    return int(m_Category) < int(that->m_Category);
}

template <class T> bool XkSubsetType<T>::DerivedHasSameElements(const XkType& other) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const XkSubsetType* that = SameInstance(other);
    if (!that || !SupersetsAgree(*that))
        return false;
    const int count = PositionCount();
    if (count != that->PositionCount())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!Kind::Same(m_Elements.at(i), that->m_Elements.at(i)))
            return false;
    }
    return true;
}

template <class T> bool XkSubsetType<T>::DerivedHasSameStep(const XkType&) const
{
    return false;
}

// Every element of this subset is an element of the other. Both vectors
// are ascending, so the search window narrows from both ends.
template <class T> bool XkSubsetType<T>::DerivedIsSubset(const XkType& other) const
{
    const XkSubsetType* that = SameInstance(other);
    if (!that || !SupersetsAgree(*that))
        return false;
    const int n = PositionCount();
    if (n < 1)
        return true;
    const int m = that->PositionCount();
    if (m < n)
        return false;
    int low = 0;
    int high = m - 1;
    int k = 0;
    for (; k + 1 < n - k; ++k) {
        const int front = that->Find(m_Elements.at(k), low, high);
        if (front < 0)
            return false;
        const int back = that->Find(m_Elements.at(n - 1 - k), front, high);
        if (back < 0)
            return false;
        low = front + 1;
        high = back - 1;
    }
    if (k == n - 1 - k)
        return that->Find(m_Elements.at(k), low, high) >= 0;
    return true;
}

// This subset's stored elements are one unbroken run of the other's stored
// elements; the scan never looks beyond the other's vector.
template <class T> bool XkSubsetType<T>::DerivedIsCompactSubset(const XkType& other) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const XkSubsetType* that = SameInstance(other);
    if (!that || !SupersetsAgree(*that))
        return false;
    const QVector<T>& mine = m_Elements;
    const QVector<T>& theirs = that->m_Elements;
    const int n = int(mine.size());
    const int m = int(theirs.size());
    if (n < 1)
        return true;
    if (m < 1)
        return false;
    if (Kind::Precedes(mine.first(), theirs.first()) || Kind::Precedes(theirs.last(), mine.last()))
        return false;
    for (int j = 0; j < m; ++j) {
        if (m - j < n)
            return false;
        if (Kind::Precedes(theirs.at(j), mine.first()))
            continue;
        if (!Kind::Same(theirs.at(j), mine.first()))
            return false;
        for (int i = 1; i < n; ++i) {
            if (!Kind::Same(mine.at(i), theirs.at(j + i)))
                return false;
        }
        return true;
    }
    return false;
}

template <class T> void XkSubsetType<T>::ElementPositionsInOther(const XkType& other, QVector<int>& positions) const
{
    using Kind = XkSubsetDetail::Kind<T>;
    const int n = std::min(PositionCount(), int(positions.size()));
    if (other.IsSubset()) {
        const XkSubsetType* that = SameInstance(other);
        if (!that)
            return;
        const int m = std::clamp(that->Cardinality(), 0, int(that->m_Elements.size()));
        const T* theirs = that->m_Elements.constData();
        for (int i = 0; i < n; ++i) {
            const T& element = m_Elements.at(i);
            // The first of the other's elements that does not precede this one.
            const T* found = std::lower_bound(
                theirs, theirs + m, element, [](const T& a, const T& b) { return Kind::Precedes(a, b); });
            if (found != theirs + m && Kind::Same(*found, element))
                positions[i] = int(found - theirs);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        positions[i] = other.Ordinal(m_Elements.at(i));
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::WithNewSuperset(const XkType& superset) const
{
    if (&superset == m_Superset.Get())
        return this;
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        if (superset.Family() == IntegerFamily) {
            // Each code becomes its ordinal within this subset.
            QVector<XkInteger> ordinals;
            ordinals.reserve(m_Elements.size());
            for (int i = 0; i < int(m_Elements.size()); ++i)
                ordinals.append(i);
            return new XkSubsetType<XkInteger>(*XkIntegerType::NativeBase(), ordinals, m_Category, nullptr);
        }
    }
    return new XkSubsetType(superset, m_Elements, m_Category, nullptr);
}

// A subset that nobody else holds is bound in place; a shared one is
// copied, sharing the element vector.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::WithLeftHandSide(XkNamedObject& leftHandSide) const
{
    if (RefCount() < 2 || m_LeftHandSide == &leftHandSide) {
        const_cast<XkSubsetType*>(this)->m_LeftHandSide = &leftHandSide;
        return this;
    }
    return new XkSubsetType(*m_Superset, m_Elements, m_Category, &leftHandSide);
}

template <class T> XkNamedObject* XkSubsetType<T>::LeftHandSidePtr()
{
    return m_LeftHandSide;
}

template <class T> const XkNamedObject* XkSubsetType<T>::LeftHandSidePtr() const
{
    return m_LeftHandSide;
}

template <class T> const XkType* XkSubsetType<T>::Superset() const
{
    return m_Superset.Get();
}

template <class T> XkTypeCategory XkSubsetType<T>::TypeCategory() const
{
    return m_Category;
}

template <class T> bool XkSubsetType<T>::IsInterval() const
{
    return m_Category != Fixpoints;
}

template <class T> bool XkSubsetType<T>::IsSubset() const
{
    return true;
}

template <class T> bool XkSubsetType<T>::IsBaseList() const
{
    return false;
}

template <class T> bool XkSubsetType<T>::Constrained() const
{
    return true;
}

template <class T> const XkType* XkSubsetType<T>::Unconstrained() const
{
    return m_Superset->Unconstrained();
}

template <class T> bool XkSubsetType<T>::HasMin() const
{
    return HasLowerLimit();
}

template <class T> bool XkSubsetType<T>::HasMax() const
{
    return HasUpperLimit();
}

template <class T> const XkType* XkSubsetType<T>::Base() const
{
    return m_Superset->Base();
}

template <class T> const XkType* XkSubsetType<T>::Toplevel() const
{
    return m_Superset->Toplevel();
}

template <class T> XkTypeFamily XkSubsetType<T>::Family() const
{
    return XkSubsetDetail::Kind<T>::Family();
}

// Levels of an enumeration subset come from the level of each named list
// element; the other kinds have none.
template <class T> bool XkSubsetType<T>::Hierarchical() const
{
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        if (!m_Superset->Hierarchical())
            return false;
        for (int i = 0, n = PositionCount(); i < n; ++i) {
            const XkNamedObject* element = ElementPtrAt(i);
            if (element && element->LevelInList() != 0)
                return true;
        }
    }
    return false;
}

template <class T> int XkSubsetType<T>::Levels() const
{
    int levels = 0;
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        for (int i = 0, n = PositionCount(); i < n; ++i) {
            if (const XkNamedObject* element = ElementPtrAt(i))
                levels = std::max(levels, element->LevelInList() + 1);
        }
    }
    return levels;
}

template <class T> int XkSubsetType<T>::MinLevels() const
{
    int levels = 0;
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        for (int i = 0, n = PositionCount(); i < n && levels != 1; ++i) {
            if (const XkNamedObject* element = ElementPtrAt(i)) {
                const int depth = element->LevelInList() + 1;
                levels = levels == 0 ? depth : std::min(levels, depth);
            }
        }
    }
    return levels;
}

template <class T> XkNamedObject* XkSubsetType<T>::AncestorPtr()
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return const_cast<XkNamedObject*>(m_Superset->AncestorPtr());
    else
        return XkType::AncestorPtr();
}

template <class T> const XkNamedObject* XkSubsetType<T>::AncestorPtr() const
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return m_Superset->AncestorPtr();
    else
        return XkType::AncestorPtr();
}

#include "kernel/types/XkSubsetTypeAccess_impl.h"
#include "kernel/types/XkSubsetTypeSearch_impl.h"
#include "kernel/types/XkSubsetTypeValues_impl.h"
