// Test fakes for the type tests: a named object and model to write texts
// for, a small countable type over a vector of reals that records which
// elements it is asked to contain, and a check of a type's sorting.
#pragma once

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkElementOrder.h"
#include "kernel/values/XkScalarValue.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <numeric>
#include <utility>
#include <vector>

class FakeNamedObject : public XkNamedObject
{
public:
    explicit FakeNamedObject(QString name, XkModel* model = nullptr)
        : m_Name(std::move(name))
        , m_Model(model)
    { }

    QString Name() const override { return m_Name; }
    int ObjectType() const override { return TypeObject; }
    XkModel* Model() const override { return m_Model; }

private:
    QString m_Name;
    XkModel* m_Model;
};

// A countable type whose elements are the given reals (as scalars of this
// type). Its base is the given base type, or itself.
struct FakeTypeOptions
{
    bool subset = false;
    bool continuous = false;
    bool standardVector = false;
    XkTypeFamily family = RealFamily;
    const XkType* base = nullptr;
};

class FakeType : public XkType
{
public:
    using Options = FakeTypeOptions;

    // A fake on the test's stack keeps a reference of its own, so that the
    // values and pointers made of it never delete it. One made with new
    // belongs to the pointers that hold it and goes with the last of them.
    explicit FakeType(QVector<double> elements, Options options = {})
        : m_Elements(std::move(elements))
        , m_Options(options)
    {
        if (!std::exchange(s_OnHeap, false))
            AddRef();
    }

    static void* operator new(std::size_t size)
    {
        void* storage = ::operator new(size);
        s_OnHeap = true;
        return storage;
    }
    static void operator delete(void* storage) noexcept { ::operator delete(storage); }

    // The elements Contains was asked about, in order.
    mutable QVector<double> m_Asked;

    using XkType::Contains;
    using XkType::CreateValue;
    using XkType::IsSubset;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAt;

    XkValue Scalar(double x) const { return XkValue(new XkScalarValue<XkReal>(*this, XkReal(x))); }
    double At(int i) const { return i >= 0 && i < m_Elements.size() ? m_Elements.at(i) : XkReal::NativeEmpty; }

    XkConstPtr<XkType> CreateLevel(unsigned) const override { return {}; }
    bool IsSubset() const override { return m_Options.subset; }
    XkTypeFamily Family() const override { return m_Options.family; }
    const XkType* Base() const override { return m_Options.base ? m_Options.base : this; }
    bool Countable() const override { return true; }
    bool Continuous() const override { return m_Options.continuous; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return true; }
    bool HasLowerLimit() const override { return !m_Elements.isEmpty(); }
    bool HasUpperLimit() const override { return !m_Elements.isEmpty(); }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    // A continuous fake stands for a real range: not enumerable, its
    // elements are only its bounds.
    int Cardinality() const override { return m_Options.continuous ? 0x7FFFFFFE : int(m_Elements.size()); }
    bool Numerical() const override { return true; }
    bool IsStandardVector() const override { return m_Options.standardVector; }
    XkValue operator[](unsigned i) const override { return Scalar(At(int(i))); }
    XkValue First() const override { return Scalar(At(0)); }
    XkValue Last() const override { return Scalar(At(int(m_Elements.size()) - 1)); }
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    void StepAt(int, XkValue&) const override { }
    void StepAt(int i, XkValue::RValue& step) const override { step = XkReal(At(i + 1) - At(i)); }
    void ValueAt(int i, XkValue& value) const override { value = Scalar(At(i)); }
    void ValueAt(int i, XkValue::RValue& value) const override { value = XkReal(At(i)); }
    XkConstPtr<XkType> DistanceType() const override { return XkRealType::NativeBase(); }
    bool EquidistantSteps() const override { return false; }
    bool StepIs(const XkValue&) const override { return false; }
    int MatchExact(const XkValue&, const void*, int) const override { return -1; }
    int MatchLowerAscending(const XkValue&, const void*, int) const override { return -1; }
    int MatchUpperDescending(const XkValue&, const void*, int) const override { return -1; }
    XkValue LowerBound(const XkValue&) const override { return {}; }
    int OrdinalLowerBound(const XkValue&) const override { return -1; }
    bool Contains(const XkValue& value) const override
    {
        const double x = value.IsNull() ? XkReal::NativeEmpty : double(value->Real());
        m_Asked.append(x);
        return m_Elements.contains(x);
    }
    bool Contains(const void*, unsigned) const override { return false; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(const XkValue& value, int, int) const override
    {
        const int i = Ordinal(value);
        return i < 0 ? XkReal::Empty : XkReal(i);
    }
    XkReal RealOrdinalEx(const XkValueElement&, int, int) const override { return XkReal::Empty; }
    int Ordinal(const XkValue& value) const override
    {
        return value.IsNull() ? -1 : int(m_Elements.indexOf(double(value->Real())));
    }
    int Ordinal(const XkValueElement&) const override { return -1; }
    QString ElementAsPoint(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return QStringLiteral("point");
    }
    QString ElementAsInterval(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return QStringLiteral("interval");
    }
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override
    {
        tokens.Add(space, XkInteger(1));
        tokens.AddTo(XkToken::WhiteSpaceAndAttrib::OneSpace());
        tokens.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkInteger(Cardinality()));
    }
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override
    {
        GetTokensDeep(tokens, space);
    }
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override
    {
        GetTokensDeep(tokens, space);
    }
    QString IntervalAsText(const XkValue&, const XkValue&, const XkLocaleInfo&, const XkNameFormat&,
        const XkNumberTemplate&, const XkNamedObject&, bool) const override
    {
        return {};
    }
    XkValue CreateValue() const override { return Scalar(XkReal::NativeEmpty); }
    XkValue CreateValue(const XkType&, const XkValue& value) const override { return value; }
    XkValue CreateValue(const XkValueElement&) const override { return CreateValue(); }
    XkValue CreateValue(const XkDimensions&) const override { return CreateValue(); }
    XkValue CreatePlusInfinityValue() const override { return Scalar(XkReal::NativePlusInfinity); }
    XkValue CreateMinusInfinityValue() const override { return Scalar(XkReal::NativeMinusInfinity); }
    XkValue CreateIndefiniteValue() const override { return Scalar(XkReal::NativeIndefinite); }
    XkValue CreateEmptyValue() const override { return CreateValue(); }
    XkValue CreateValueFromReal(XkReal x) const override { return Scalar(x); }
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override { return {}; }
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>&) const override { return {}; }
    XkConstPtr<XkType> AsSubset() const override { return {}; }
    bool Compatible(const XkType&) const override { return false; }
    bool CompatibleNormal(const XkType&) const override { return false; }
    bool StaticConvertible(const XkType&, bool) const override { return false; }
    XkConstPtr<XkType> TryStaticConvert(const XkType&) const override { return {}; }
    XkConstPtr<XkType> operator|(const XkType&) const override { return {}; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return {}; }
    void Sort(void*, unsigned) const override { }
    void SortPositions(QVector<int>&, const void*, bool) const override { }
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType& other, bool) const override
    {
        const auto* fake = dynamic_cast<const FakeType*>(&other);
        return fake && fake->m_Elements == m_Elements;
    }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    // Set by operator new for the constructor that follows it.
    static inline thread_local bool s_OnHeap = false;

    QVector<double> m_Elements;
    Options m_Options;
};

// Whether the type sorts the elements into the sorting order of their kind
// and keeps every one of them (compared by key), and orders positions of
// them ascending and descending, stably.
template <class T, class Key>
testing::AssertionResult SortsInElementOrder(const XkType& type, const std::vector<T>& elements, Key key)
{
    const auto less = [](const T& a, const T& b) { return XkElementOrder::Less<T>(a, b); };
    std::vector<T> sorted = elements;
    type.Sort(sorted.data(), unsigned(sorted.size()));
    if (!std::is_sorted(sorted.begin(), sorted.end(), less))
        return testing::AssertionFailure() << "Sort leaves elements out of order";
    const auto keys = [&key](const std::vector<T>& block) {
        std::vector<decltype(key(block.front()))> result;
        for (const T& element : block)
            result.push_back(key(element));
        std::sort(result.begin(), result.end());
        return result;
    };
    if (keys(sorted) != keys(elements))
        return testing::AssertionFailure() << "Sort loses or repeats elements";

    QVector<int> all(int(elements.size()));
    std::iota(all.begin(), all.end(), 0);
    for (const bool descending : { false, true }) {
        QVector<int> positions = all;
        type.SortPositions(positions, elements.data(), descending);
        QVector<int> seen = positions;
        std::sort(seen.begin(), seen.end());
        if (seen != all)
            return testing::AssertionFailure() << "SortPositions loses or repeats positions";
        for (int i = 1; i < positions.size(); ++i) {
            const T& previous = elements[std::size_t(positions[i - 1])];
            const T& current = elements[std::size_t(positions[i])];
            const bool outOfOrder = descending ? less(previous, current) : less(current, previous);
            const bool tie = !less(previous, current) && !less(current, previous);
            if (outOfOrder || (tie && positions[i - 1] > positions[i]))
                return testing::AssertionFailure()
                    << "SortPositions (" << (descending ? "descending" : "ascending") << ") out of order at " << i;
        }
    }
    return testing::AssertionSuccess();
}
