// XkKeyEx and XkKeysEx: the keys that select the elements behind one table
// or chart cell - one value, a whole type, a set of values, a mapping
// function or a total - one key per dimension of the value shown. Keys are
// immutable once built and may be read by the feeder thread while it
// fills. Value, type and value-set keys are many and small: each class
// takes its storage from a pool of its own.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

#include <QString>
#include <QVector>

class XkLocaleInfo;
class XkModel;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;

class XkKeyEx : public XkShared<XkKeyEx>
{
public:
    // The aggregation families and their executors (the statistical
    // functions define them).
    class MappingFunFamily;
    class MappingFun;

    virtual ~XkKeyEx();
    // The key selects a whole type.
    virtual bool IsType() const = 0;
    virtual const XkType* TypePtr() const = 0;
    // The key selects exactly this one value.
    virtual bool operator==(const XkValue& value) const = 0;
    // How many values the key selects, and the i-th.
    virtual unsigned Count() const = 0;
    virtual XkValue operator[](unsigned i) const = 0;
    // The text of headers and labels.
    virtual QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context, XkTypeCategory category) const = 0;
    virtual bool IsTotal() const { return false; }
};

// The keys of all dimensions of a value, in dimension order.
class XkKeysEx
{
public:
    class ValueKey;
    class TypeKey;
    class ValuesKey;
    class TotalKey;
    // A key standing for an aggregation family (with the statistical
    // functions).
    class MappingFunKey;

    XkKeysEx& operator+=(const XkPtr<XkKeyEx>& key)
    {
        m_Keys.append(key);
        return *this;
    }
    int Count() const { return int(m_Keys.size()); }
    bool IsEmpty() const { return m_Keys.isEmpty(); }
    const XkKeyEx& operator[](int i) const { return *m_Keys.at(i); }
    const XkPtr<XkKeyEx>& At(int i) const { return m_Keys.at(i); }

private:
    QVector<XkPtr<XkKeyEx>> m_Keys;
};

class XkKeysEx::ValueKey final : public XkKeyEx, public XkFastHeapObject<XkKeysEx::ValueKey>
{
public:
    using XkFastHeapObject<ValueKey>::operator new;
    using XkFastHeapObject<ValueKey>::operator delete;

    explicit ValueKey(const XkValue& value)
        : m_Value(value)
    { }
    const XkValue& Value() const { return m_Value; }
    bool IsType() const override { return false; }
    const XkType* TypePtr() const override { return nullptr; }
    bool operator==(const XkValue& value) const override;
    unsigned Count() const override { return 1; }
    XkValue operator[](unsigned) const override { return m_Value; }
    // The element's text in its type; "?" for a value outside its type.
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, XkTypeCategory category) const override;

private:
    XkValue m_Value;
};

class XkKeysEx::TypeKey final : public XkKeyEx, public XkFastHeapObject<XkKeysEx::TypeKey>
{
public:
    using XkFastHeapObject<TypeKey>::operator new;
    using XkFastHeapObject<TypeKey>::operator delete;

    explicit TypeKey(XkConstPtr<XkType> type)
        : m_Type(std::move(type))
    { }
    bool IsType() const override { return true; }
    const XkType* TypePtr() const override { return m_Type.Get(); }
    bool operator==(const XkValue&) const override { return false; }
    unsigned Count() const override;
    XkValue operator[](unsigned i) const override;
    // A subrange of dates shows its time interval; else the type's text.
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, XkTypeCategory category) const override;

private:
    XkConstPtr<XkType> m_Type;
};

class XkKeysEx::ValuesKey : public XkKeyEx, public XkFastHeapObject<XkKeysEx::ValuesKey>
{
public:
    using XkFastHeapObject<ValuesKey>::operator new;
    using XkFastHeapObject<ValuesKey>::operator delete;

    ValuesKey() = default;
    explicit ValuesKey(QVector<XkValue> values)
        : m_Values(std::move(values))
    { }
    void Append(const XkValue& value) { m_Values.append(value); }
    const QVector<XkValue>& Values() const { return m_Values; }
    bool IsType() const override { return false; }
    const XkType* TypePtr() const override { return nullptr; }
    // Only a set of exactly one value equals a value.
    bool operator==(const XkValue& value) const override;
    unsigned Count() const override { return unsigned(m_Values.size()); }
    XkValue operator[](unsigned i) const override { return m_Values.at(int(i)); }
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, XkTypeCategory category) const override;

private:
    QVector<XkValue> m_Values;
};

// The shown leaves of a level taken together: a value set that equals no
// single value.
class XkKeysEx::TotalKey final : public XkKeysEx::ValuesKey
{
public:
    using ValuesKey::ValuesKey;
    bool operator==(const XkValue&) const override { return false; }
    bool IsTotal() const override { return true; }
};
