// Test fakes for the subset type tests: a flat or two-level list of named
// elements to draw enumeration subsets from.
#pragma once

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkScalarValue.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

// One element of a fake list: its code, its level and its parent one level
// up.
class FakeListElement : public XkNamedObject
{
public:
    FakeListElement(QString name, int code, int level, XkNamedObject* parent)
        : m_Name(std::move(name))
        , m_Code(code)
        , m_Level(level)
        , m_Parent(parent)
    { }

    QString Name() const override { return m_Name; }
    int ObjectType() const override { return ElementObject; }
    XkNamedObject* Parent() const override { return m_Parent; }
    XkEnumeration Ordinal() const override { return m_Code; }
    int LevelInList() const override { return m_Level; }

private:
    QString m_Name;
    int m_Code;
    int m_Level;
    XkNamedObject* m_Parent;
};

// A list whose elements are the codes 0 .. n - 1. A list may name the list
// of its level 0 (the parents of its elements), which makes it hierarchical.
class FakeList : public XkListType
{
public:
    // `parents` gives, for each element, the code of its parent in
    // `topLevel`; without a top level the elements are top-level ones.
    explicit FakeList(int count, const FakeList* topLevel = nullptr, QVector<int> parents = {})
        : m_TopLevel(topLevel)
    {
        for (int code = 0; code < count; ++code) {
            XkNamedObject* parent = topLevel ? topLevel->Element(parents.at(code)) : nullptr;
            m_Elements.push_back(
                std::make_unique<FakeListElement>(QStringLiteral("e%1").arg(code), code, topLevel ? 1 : 0, parent));
        }
    }

    FakeListElement* Element(int code) const { return m_Elements.at(size_t(code)).get(); }
    // The named object that denotes the list (its name in type texts).
    void SetLeftHandSide(XkNamedObject* leftHandSide) { m_LeftHandSide = leftHandSide; }
    XkValue Scalar(int code) const { return XkValue(new XkScalarValue<XkEnumeration>(*this, code)); }

    using XkType::Contains;
    using XkType::CreateValue;
    using XkType::ElementPtrAt;
    using XkType::IsSubset;
    using XkType::LeftHandSidePtr;
    using XkType::LevelPtr;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    const XkNamedObject* ElementPtrAt(int code) const override
    {
        return code >= 0 && code < Cardinality() ? Element(code) : nullptr;
    }
    const XkNamedObject* ToplevelLeftHandSide() const override { return nullptr; }
    const XkType* LevelPtr(unsigned level) const override
    {
        if (level == 0 && m_TopLevel)
            return m_TopLevel;
        return level == 0 || (level == 1 && m_TopLevel) ? this : nullptr;
    }
    bool Hierarchical() const override { return m_TopLevel != nullptr; }
    const XkNamedObject* LeftHandSidePtr() const override { return m_LeftHandSide; }
    // A list element is written by its name.
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration code) const override
    {
        if (const XkNamedObject* element = ElementPtrAt(code))
            tokens.Add(space, *element, false);
    }

    XkConstPtr<XkType> CreateLevel(unsigned) const override { return {}; }
    bool Countable() const override { return true; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return true; }
    bool HasLowerLimit() const override { return true; }
    bool HasUpperLimit() const override { return true; }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    int Cardinality() const override { return int(m_Elements.size()); }
    bool Numerical() const override { return false; }
    XkValue operator[](unsigned i) const override { return Scalar(int(i)); }
    XkValue First() const override { return Scalar(0); }
    XkValue Last() const override { return Scalar(Cardinality() - 1); }
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    void StepAt(int, XkValue&) const override { }
    void StepAt(int, XkValue::RValue&) const override { }
    void ValueAt(int i, XkValue& value) const override { value = Scalar(i); }
    void ValueAt(int i, XkValue::RValue& value) const override { value = XkEnumeration(i); }
    XkConstPtr<XkType> DistanceType() const override { return this; }
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue&) const override { return false; }
    int MatchExact(const XkValue&, const void*, int) const override { return -1; }
    int MatchLowerAscending(const XkValue&, const void*, int) const override { return -1; }
    int MatchUpperDescending(const XkValue&, const void*, int) const override { return -1; }
    XkValue LowerBound(const XkValue& value) const override { return value; }
    int OrdinalLowerBound(const XkValue&) const override { return -1; }
    bool Contains(const XkValue&) const override { return true; }
    bool Contains(const void*, unsigned) const override { return true; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(const XkValue&, int, int) const override { return XkReal::Empty; }
    XkReal RealOrdinalEx(const XkValueElement&, int, int) const override { return XkReal::Empty; }
    int Ordinal(const XkValue& value) const override { return value.IsNull() ? -1 : int(value->Enumeration()); }
    int Ordinal(const XkValueElement&) const override { return -1; }
    QString ElementAsPoint(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return {};
    }
    QString ElementAsInterval(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return {};
    }
    void GetTokensDeep(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&) const override { }
    void ValueDimTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&) const override { }
    void InputTypeTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&) const override { }
    QString IntervalAsText(const XkValue&, const XkValue&, const XkLocaleInfo&, const XkNameFormat&,
        const XkNumberTemplate&, const XkNamedObject&, bool) const override
    {
        return {};
    }
    XkValue CreateValue() const override { return Scalar(XkEnumeration::Empty); }
    XkValue CreateValue(const XkType&, const XkValue& value) const override { return value; }
    XkValue CreateValue(const XkValueElement&) const override { return CreateValue(); }
    XkValue CreateValue(const XkDimensions&) const override { return CreateValue(); }
    XkValue CreatePlusInfinityValue() const override { return CreateValue(); }
    XkValue CreateMinusInfinityValue() const override { return CreateValue(); }
    XkValue CreateIndefiniteValue() const override { return CreateValue(); }
    XkValue CreateEmptyValue() const override { return CreateValue(); }
    XkValue CreateValueFromReal(XkReal) const override { return CreateValue(); }
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override { return new XkSubsetType<XkEnumeration>(*this, nullptr); }
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>&) const override { return {}; }
    XkConstPtr<XkType> AsSubset() const override { return {}; }
    bool Compatible(const XkType& other) const override { return other.Base() == this; }
    bool CompatibleNormal(const XkType& other) const override { return Compatible(other); }
    bool StaticConvertible(const XkType& other, bool) const override { return Compatible(other); }
    XkConstPtr<XkType> TryStaticConvert(const XkType&) const override { return {}; }
    XkConstPtr<XkType> operator|(const XkType&) const override { return {}; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return {}; }
    void Sort(void*, unsigned) const override { }
    void SortPositions(QVector<int>&, const void*, bool) const override { }
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType& other, bool) const override { return &other == this; }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    const FakeList* m_TopLevel;
    XkNamedObject* m_LeftHandSide = nullptr;
    std::vector<std::unique_ptr<FakeListElement>> m_Elements;
};
