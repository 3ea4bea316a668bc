// XkSubsetType<T>: the values and element objects a subset creates, its
// bounds and counts, what it passes to its superset (units, compatibility,
// normal form), simplification and static conversion, its tokens and texts,
// and its shape variants. Included by XkSubsetType_impl.h.
#pragma once

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkSubsetType_impl.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimensions.h"

#include <QDomDocument>
#include <QDomElement>

namespace XkSubsetDetail {

// The special values of a kind as a subset hands them out; the kinds
// without infinities answer with their indefinite (the error kind with
// "#NUM!", the text kind with the texts "+?" and "-?").
template <class T> struct Specials
{
    static T Indefinite()
    {
        if constexpr (std::is_same_v<T, QString>)
            return Kind<QString>::Empty();
        else if constexpr (std::is_same_v<T, XkValue>)
            return XkIndefiniteMixedValue();
        else
            return T::Indefinite;
    }
    static T PlusInfinity()
    {
        if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger>) {
            return T::PlusInfinity;
        } else if constexpr (std::is_same_v<T, XkError>) {
            return XkError::NumError;
        } else if constexpr (std::is_same_v<T, QString>) {
            static const QString text = QStringLiteral("+?");
            return text;
        } else if constexpr (std::is_same_v<T, XkValue>) {
            return XkIntegerType::PlusInfinityValue();
        } else {
            return T::Indefinite;
        }
    }
    static T MinusInfinity()
    {
        if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger>) {
            return T::MinusInfinity;
        } else if constexpr (std::is_same_v<T, XkError>) {
            return XkError::NumError;
        } else if constexpr (std::is_same_v<T, QString>) {
            static const QString text = QStringLiteral("-?");
            return text;
        } else if constexpr (std::is_same_v<T, XkValue>) {
            return XkIntegerType::MinusInfinityValue();
        } else {
            return T::Indefinite;
        }
    }
};

// Whether a unit is the calendar point unit of seconds or of months.
inline bool IsPointUnit(const XkUnit& unit, XkUnit::UnitId id)
{
    return !unit.IsNull() && unit->Compatible(id, true);
}

// The step base unit of a calendar range whose points are not equidistant
// in their own unit: the unit of the month span type (months) or of the day
// span type (seconds) of the model that owns the point unit's definition.
// A unit outside a model has neither, and its points stay a subset.
inline XkUnit CalendarStepBaseUnit(const XkUnit& pointUnit, bool months)
{
    const XkUnit::RUnit::Factors& factors = pointUnit->GetFactors();
    const XkUnitDefinition* definition = factors.isEmpty() ? nullptr : factors.front().m_Definition;
    const XkNamedObject* owner = definition ? definition->Owner() : nullptr;
    const XkModel* model = owner ? owner->Model() : nullptr;
    if (!model)
        return XkUnit(XkPtr<XkUnit::RUnit>());
    const XkSymbolTable& symbols = model->SymbolTable();
    return (months ? symbols.MonthTimeSpanType() : symbols.DayTimeSpanType()).Unit();
}

// Whether the values advance by one step, accumulated by repeated
// addition and compared exactly; the last value closes the range by
// construction and is not tested.
template <class Map> bool Equidistant(const XkReal* elements, unsigned count, Map map, double& step)
{
    const double first = map(elements[0]);
    step = (map(elements[count - 1]) - first) / double(count - 1);
    double running = first;
    for (unsigned i = 1; i + 1 < count; ++i) {
        running += step;
        if (!(running == map(elements[i])))
            return false;
    }
    return true;
}

inline double MonthsOf(const XkReal& time)
{
    return double(XkMonth(XkTime(double(time))));
}

inline double SecondsOf(const XkReal& month)
{
    return double(XkTime(XkMonth(double(month))));
}

// A token of the reserved word "subset": a reference to the reserved-word
// object, or the word as the list writes it in its language.
inline bool IsSubsetWord(const XkTokenlist& tokens, const XkToken& token)
{
    const QString english = QString::fromUtf8(XkKeyword::EnglishName(XkKeyword::Subset));
    if (const XkNamedObject* object = token.ObjectPtr())
        return object->ObjectType() == XkNamedObject::ReservedWordObject && object->Name() == english;
    if (token.TokenKind() != XkToken::Word)
        return false;
    QString word;
    if (tokens.Locale())
        word = tokens.Locale()->FormatKeyword(
            XkKeyword::Subset, XkNameFormat::InputDefinitionFormat(), tokens.Context());
    if (word.isEmpty())
        word = english;
    return token.TokenText() == word;
}

inline bool HoldsSubsetWord(const XkTokenlist& tokens)
{
    for (int i = tokens.Count() - 1; i >= 0; --i) {
        if (IsSubsetWord(tokens, tokens.At(i)))
            return true;
    }
    return false;
}

} // namespace XkSubsetDetail

// ---- Values ---------------------------------------------------------------------

template <class T> XkValue XkSubsetType<T>::CreateValue() const
{
    return NewScalar(XkSubsetDetail::Kind<T>::Empty());
}

template <class T> XkValue XkSubsetType<T>::CreateEmptyValue() const
{
    return CreateValue();
}

template <class T> XkValue XkSubsetType<T>::CreateIndefiniteValue() const
{
    return NewScalar(XkSubsetDetail::Specials<T>::Indefinite());
}

template <class T> XkValue XkSubsetType<T>::CreatePlusInfinityValue() const
{
    return NewScalar(XkSubsetDetail::Specials<T>::PlusInfinity());
}

template <class T> XkValue XkSubsetType<T>::CreateMinusInfinityValue() const
{
    return NewScalar(XkSubsetDetail::Specials<T>::MinusInfinity());
}

// The mixed subset leaves the value to its superset, whose type it then
// carries.
template <class T> XkValue XkSubsetType<T>::CreateValueFromReal(XkReal x) const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return m_Superset->CreateValueFromReal(x);
    else if constexpr (std::is_same_v<T, QString>)
        return NewScalar(XkSubsetDetail::Specials<QString>::Indefinite());
    else
        return NewScalar(XkSubsetDetail::FromReal<T>(x));
}

// The superset converts the value; the result is typed by this subset.
template <class T> XkValue XkSubsetType<T>::CreateValue(const XkValue& value) const
{
    return m_Superset->CreateValue(*this, value);
}

template <class T> XkValue XkSubsetType<T>::CreateValue(const XkType&, const XkValue& value) const
{
    return m_Superset->CreateValue(*this, value);
}

template <class T> XkValue XkSubsetType<T>::CreateValue(const XkValueElement& element) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(element);
        XK_INVALID_CALL(QStringLiteral("CreateValue"));
    } else {
        return NewScalar(XkElementOf<T>(element));
    }
}

template <class T> XkValue XkSubsetType<T>::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<T>(*this, dimensions));
}

template <class T> XkValueElement XkSubsetType<T>::CreateElement(int i) const
{
    return XkValueElement(new XkElement<T>(ElementOrEmpty(i)));
}

template <class T> XkValueElement XkSubsetType<T>::CreateEmptyElement() const
{
    return XkValueElement(new XkElement<T>(XkSubsetDetail::Kind<T>::Empty()));
}

// An element of a subset is stored and read as an element of its superset.
template <class T> XkValueElement XkSubsetType<T>::CreateElement(const QDomElement& element) const
{
    return m_Superset->CreateElement(element);
}

template <class T>
QDomElement XkSubsetType<T>::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    return m_Superset->AsDomElement(document, element);
}

// ---- Bounds and counts ----------------------------------------------------------

template <class T> XkValue XkSubsetType<T>::First() const
{
    return NewScalar(ElementOrEmpty(0));
}

// The start of the last element: the end boundary of an interval subset is
// no element.
template <class T> XkValue XkSubsetType<T>::Last() const
{
    const int size = int(m_Elements.size());
    return NewScalar(ElementOrEmpty(m_Category == Fixpoints ? size - 1 : size - 2));
}

template <class T> XkValue XkSubsetType<T>::EndLast() const
{
    return Last();
}

template <class T> XkValue XkSubsetType<T>::Stop() const
{
    return NewScalar(ElementOrEmpty(int(m_Elements.size()) - 1));
}

// Integer points end one beyond themselves; every other kind ends at its
// last point.
template <class T> XkValue XkSubsetType<T>::EndStop() const
{
    if constexpr (std::is_same_v<T, XkInteger>) {
        if (!m_Elements.isEmpty())
            return NewScalar(XkInteger::Add(m_Elements.last(), 1));
    }
    return Stop();
}

template <class T> XkValue XkSubsetType<T>::operator[](unsigned i) const
{
    if (i < unsigned(m_Elements.size()))
        return NewScalar(m_Elements.at(int(i)));
    return CreateValue();
}

template <class T> bool XkSubsetType<T>::Countable() const
{
    return true;
}

template <class T> bool XkSubsetType<T>::Continuous() const
{
    return false;
}

template <class T> bool XkSubsetType<T>::HasOrdinals() const
{
    return true;
}

// An empty interval subset answers -1: it has no end boundary either.
template <class T> int XkSubsetType<T>::Cardinality() const
{
    const int size = int(m_Elements.size());
    return m_Category == Fixpoints ? size : size - 1;
}

template <class T> int XkSubsetType<T>::PointCardinality() const
{
    return int(m_Elements.size());
}

template <class T> bool XkSubsetType<T>::Numerical() const
{
    return m_Superset->Numerical();
}

template <class T> bool XkSubsetType<T>::HasLowerLimit() const
{
    return !m_Elements.isEmpty();
}

template <class T> bool XkSubsetType<T>::HasUpperLimit() const
{
    return !m_Elements.isEmpty();
}

// ---- Units, compatibility and normal form: the superset's ------------------------

template <class T> XkUnit XkSubsetType<T>::Unit() const
{
    return m_Superset->Unit();
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::operator*(const XkType& other) const
{
    return *m_Superset * other;
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::operator/(const XkType& other) const
{
    return *m_Superset / other;
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::operator^(int power) const
{
    return *m_Superset ^ power;
}

template <class T> bool XkSubsetType<T>::HasFactorlessUnit() const
{
    return m_Superset->HasFactorlessUnit();
}

template <class T> bool XkSubsetType<T>::HasNormalFactorlessIdentityUnit() const
{
    return m_Superset->HasNormalFactorlessIdentityUnit();
}

template <class T> bool XkSubsetType<T>::Compatible(const XkType& other) const
{
    return m_Superset->Compatible(other);
}

template <class T> bool XkSubsetType<T>::CompatibleNormal(const XkType& other) const
{
    return m_Superset->CompatibleNormal(other);
}

template <class T> bool XkSubsetType<T>::StaticConvertible(const XkType& other, bool flag) const
{
    return m_Superset->StaticConvertible(other, flag);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsNormal() const
{
    return m_Superset->AsNormal();
}

template <class T> const XkRealType* XkSubsetType<T>::CastToReal() const
{
    return m_Superset->CastToReal();
}

template <class T> void XkSubsetType<T>::VisitTerms(XkValueTermVisitor& visitor) const
{
    if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkEnumeration>) {
        m_Superset->VisitTerms(visitor);
    } else if constexpr (std::is_same_v<T, XkValue>) {
        for (const XkValue& element : m_Elements) {
            if (!element.IsNull())
                element->VisitTerms(visitor);
        }
    } else {
        Q_UNUSED(visitor);
    }
}

// ---- Casts to subset classes ------------------------------------------------------

template <class T> const XkSubsetType<XkValue>* XkSubsetType<T>::CastToMixedSubset() const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return this;
    else
        return XkType::CastToMixedSubset();
}

template <class T> const XkSubsetType<XkReal>* XkSubsetType<T>::CastToRealSubset() const
{
    if constexpr (std::is_same_v<T, XkReal>)
        return this;
    else
        return XkType::CastToRealSubset();
}

template <class T> const XkSubsetType<XkInteger>* XkSubsetType<T>::CastToIntegerSubset() const
{
    if constexpr (std::is_same_v<T, XkInteger>)
        return this;
    else
        return XkType::CastToIntegerSubset();
}

template <class T> const XkSubsetType<XkLogical>* XkSubsetType<T>::CastToLogicalSubset() const
{
    if constexpr (std::is_same_v<T, XkLogical>)
        return this;
    else
        return XkType::CastToLogicalSubset();
}

template <class T> const XkSubsetType<QString>* XkSubsetType<T>::CastToStringSubset() const
{
    if constexpr (std::is_same_v<T, QString>)
        return this;
    else
        return XkType::CastToStringSubset();
}

template <class T> const XkSubsetType<XkEnumeration>* XkSubsetType<T>::CastToListSubset() const
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return this;
    else
        return XkType::CastToListSubset();
}

// ---- Simplification and static conversion ----------------------------------------

// Integers, list codes and reals that form a regular run are held as the
// range type; logical, text, error and mixed subsets stay subsets.
template <class T>
XkConstPtr<XkType> XkSubsetType<T>::TrySimplify(
    const XkType& base, const T* elements, unsigned count, XkTypeCategory category)
{
    using namespace XkSubsetDetail;
    if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>) {
        if (count == 0)
            return {};
        const int first = elements[0];
        const int last = elements[count - 1];
        // A range starts and ends at numbers: a special code at either end
        // (empty, an infinity) would turn into a different element.
        if (XkElementCode::IsSpecial(first) || XkElementCode::IsSpecial(last))
            return {};
        // Ascending without duplicates: the run holds every integer between.
        if (int(XkInteger::Add(XkInteger::Sub(last, first), 1)) != int(count))
            return {};
        if constexpr (std::is_same_v<T, XkInteger>) {
            return new XkIntegerType(XkInteger(first), XkInteger(last), XkInteger(1), category);
        } else {
            const XkListType* list = base.IsBaseList() ? base.CastToList() : base.Base()->CastToList();
            if (first == 0 && int(count) == list->Cardinality())
                return list;
            return NewListSubrange(*list, first, int(count));
        }
    } else if constexpr (std::is_same_v<T, XkReal>) {
        // A range needs finite ends; empty, indefinite or infinite ends stay
        // in a subset.
        if (count < 2 || XkReal::IsAbnormal(elements[0]) || XkReal::IsAbnormal(elements[count - 1]))
            return {};
        const XkUnit unit = base.Unit();
        XkUnit stepBase = unit;
        double step = 0;
        if (!Equidistant(
                elements, count, [](const XkReal& x) { return double(x); }, step)) {
            // Calendar points may be equidistant in the other calendar unit:
            // dates a month apart, or months a fixed number of days apart.
            const bool seconds = IsPointUnit(unit, XkUnit::c_SecondId);
            const bool months = IsPointUnit(unit, XkUnit::c_MonthId);
            if (seconds) {
                if (!Equidistant(elements, count, MonthsOf, step))
                    return {};
                stepBase = CalendarStepBaseUnit(unit, true);
            } else if (months) {
                if (!Equidistant(elements, count, SecondsOf, step))
                    return {};
                stepBase = CalendarStepBaseUnit(unit, false);
            } else {
                return {};
            }
            if (stepBase.IsNull())
                return {};
        }
        return new XkRealType(
            unit, elements[0], elements[count - 1], stepBase.DeriveNormalUnit(step), XkInteger(int(count)), category);
    } else {
        Q_UNUSED(base);
        Q_UNUSED(elements);
        Q_UNUSED(count);
        Q_UNUSED(category);
        return {};
    }
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::Simplify() const
{
    XkConstPtr<XkType> simple
        = TrySimplify(*m_Superset, m_Elements.constData(), unsigned(m_Elements.size()), m_Category);
    return simple ? simple : XkConstPtr<XkType>(this);
}

// The type this subset becomes when converted to `other` ahead of run time,
// or null when the conversion needs run-time work.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::TryStaticConvert(const XkType& other) const
{
    using namespace XkSubsetDetail;
    if constexpr (std::is_same_v<T, XkReal>) {
        if (other.Family() != RealFamily)
            return {};
        const XkUnit unit = m_Superset->Unit();
        const XkUnit target = other.Unit();
        if (!unit.IsNull() && !target.IsNull() && unit->Compatible(*target))
            return this;
        const bool toMonths = IsPointUnit(unit, XkUnit::c_SecondId) && IsPointUnit(target, XkUnit::c_MonthId);
        const bool toSeconds = IsPointUnit(unit, XkUnit::c_MonthId) && IsPointUnit(target, XkUnit::c_SecondId);
        if (!toMonths && !toSeconds)
            return {};
        QVector<XkReal> converted;
        converted.reserve(m_Elements.size());
        for (const XkReal& element : m_Elements)
            converted.append(toMonths ? MonthsOf(element) : SecondsOf(element));
        return new XkSubsetType<XkReal>(other, converted, Fixpoints, nullptr);
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        if (other.Family() == IntegerFamily)
            return this;
        if (other.Family() != RealFamily)
            return {};
        const XkUnit target = other.Unit();
        if (!target.IsNull() && !target->GetFactors().isEmpty())
            return {};
        QVector<XkReal> converted;
        converted.reserve(m_Elements.size());
        for (const XkInteger& element : m_Elements)
            converted.append(XkReal(element));
        return new XkSubsetType<XkReal>(other, converted, Fixpoints, nullptr);
    } else if constexpr (std::is_same_v<T, QString>) {
        return other.Family() == StringFamily ? XkConstPtr<XkType>(this) : XkConstPtr<XkType>();
    } else {
        Q_UNUSED(other);
        return {};
    }
}

// ---- Tokens and texts ---------------------------------------------------------------

// The subset writes its own structure - category words, "subset", the
// brackets - and every element through its superset, so that an element of
// a subset looks exactly like the same element of the superset.
template <class T>
void XkSubsetType<T>::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    using Space = XkToken::WhiteSpaceAndAttrib;
    if constexpr (std::is_same_v<T, XkValue>) {
        tokens.AddLeftBracket(space);
        for (qsizetype i = 0; i < m_Elements.size(); ++i) {
            if (i > 0)
                tokens.AddListSep(Space::NoSpace());
            const XkValue& element = m_Elements.at(i);
            if (element.IsNull())
                tokens.AddEmpty(Space::OneSpace());
            else
                element->GetTokensDeep(tokens, Space::OneSpace());
        }
        tokens.AddRightBracket(Space::OneSpace());
    } else {
        // Only a type being defined in parseable text says "subset".
        const bool definingType = tokens.IsParseable() && tokens.Context().ObjectType() == XkNamedObject::TypeObject;
        switch (m_Category) {
        case Intervals:
            tokens.AddIntervals(space);
            break;
        case Stages:
            tokens.AddStages(space);
            break;
        case LockedStages:
            tokens.AddLocked(space);
            tokens.AddStages(Space::OneSpace());
            break;
        case Fixpoints:
            break;
        default:
            XK_INVALID_CASE(QStringLiteral("XkSubsetType::GetTokensDeep"));
        }
        if (m_Category != Fixpoints) {
            if (definingType)
                tokens.AddSubset(Space::OneSpace());
            tokens.AddLeftBracket(Space::OneSpace());
        } else if (definingType && !XkSubsetDetail::HoldsSubsetWord(tokens)) {
            tokens.AddSubset(space);
            if (const XkNamedObject* superset = m_Superset->LeftHandSidePtr())
                tokens.Add(Space::OneSpace(), *superset, false);
            tokens.AddLeftBracket(Space::OneSpace());
        } else {
            tokens.AddLeftBracket(space);
        }
        for (qsizetype i = 0; i < m_Elements.size(); ++i) {
            if (i > 0)
                tokens.AddListSep(Space::NoSpace());
            m_Superset->ValueAsTokens(tokens, Space::OneSpace(), m_Elements.at(i));
        }
        tokens.AddRightBracket(Space::OneSpace());
    }
}

// An enumeration subset that covers a named list, or a named level of one,
// is shown by that name.
template <class T>
void XkSubsetType<T>::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        if (const XkNamedObject* list = FindDefiningList(!tokens.IsParseable())) {
            tokens.Add(space, *list, false);
            return;
        }
    }
    GetTokensDeep(tokens, space);
}

template <class T>
void XkSubsetType<T>::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    m_Superset->InputTypeTokens(tokens, space);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    m_Superset->ValueAsTokens(tokens, space, value);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkError element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkLogical element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
void XkSubsetType<T>::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const QString& element) const
{
    m_Superset->ValueAsTokens(tokens, space, element);
}

template <class T>
QString XkSubsetType<T>::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        XkValue element;
        ValueAt(i, element);
        return m_Superset->ValueAsText(element, locale, nameFormat, numberTemplate, context);
    } else {
        T element = XkSubsetDetail::Kind<T>::Empty();
        ValueAt(i, element);
        return m_Superset->ValueAsText(element, locale, nameFormat, numberTemplate, context);
    }
}

template <class T>
QString XkSubsetType<T>::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        XkValue start;
        XkValue end;
        ValueAt(i, start);
        EndValueAt(i, end);
        return m_Superset->IntervalAsText(start, end, locale, nameFormat, numberTemplate, context, false);
    } else {
        T start = XkSubsetDetail::Kind<T>::Empty();
        T end = XkSubsetDetail::Kind<T>::Empty();
        ValueAt(i, start);
        EndValueAt(i, end);
        if constexpr (std::is_same_v<T, XkReal>)
            return m_Superset->IntervalAsText(start, end, locale, nameFormat, numberTemplate, context, false);
        else
            return m_Superset->IntervalAsText(start, end, locale, nameFormat, numberTemplate, context);
    }
}

template <class T>
QString XkSubsetType<T>::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
    bool shortForm) const
{
    return m_Superset->IntervalAsText(from, to, locale, nameFormat, numberTemplate, context, shortForm);
}

// ---- Shapes ------------------------------------------------------------------------

// The same elements in another category; the vector is shared.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::WithCategory(XkTypeCategory category) const
{
    if (category == m_Category)
        return this;
    return NewSubset(m_Elements, category);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsFixpoints() const
{
    return WithCategory(Fixpoints);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsIntervals() const
{
    return WithCategory(Intervals);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsStages() const
{
    return WithCategory(Stages);
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsLockedStages() const
{
    return WithCategory(LockedStages);
}

// Each point moves to the middle of the span it starts; the last point
// moves by the same amount as the point before it.
template <class T> XkConstPtr<XkType> XkSubsetType<T>::AsMidpoints() const
{
    const int n = int(m_Elements.size());
    if constexpr (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger>) {
        if (n < 2)
            return this;
        QVector<T> midpoints = m_Elements;
        for (int i = 0; i + 1 < n; ++i) {
            if constexpr (std::is_same_v<T, XkReal>)
                midpoints[i] = XkSubsetDetail::RealMiddle(m_Elements.at(i), m_Elements.at(i + 1));
            else
                midpoints[i] = XkInteger::Div(XkInteger::Add(m_Elements.at(i), m_Elements.at(i + 1)), 2);
        }
        if constexpr (std::is_same_v<T, XkReal>)
            midpoints[n - 1] = XkSubsetDetail::Add(
                m_Elements.at(n - 1), XkSubsetDetail::Sub(midpoints.at(n - 2), m_Elements.at(n - 2)));
        else
            midpoints[n - 1]
                = XkInteger::Add(m_Elements.at(n - 1), XkInteger::Sub(midpoints.at(n - 2), m_Elements.at(n - 2)));
        return NewSubset(midpoints, m_Category);
    } else {
        Q_UNUSED(n);
        return this;
    }
}
