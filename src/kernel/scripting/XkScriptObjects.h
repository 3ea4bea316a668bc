// XkScriptObjects: the model's units, types, dimensions and values as a
// script sees them, and the one set of conversions between model elements
// and plain script values.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>

// Every object below is made for one engine, wrapped with script ownership
// (the engine deletes it once no script refers to it) and holds a handle on
// a shared model representation. A failing member raises a script error
// "label :text" and changes nothing.

class XkScriptUnit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPoint READ isPoint)
    Q_PROPERTY(bool isNormal READ isNormal)
    Q_PROPERTY(bool isNumeric READ isNumeric)
    Q_PROPERTY(bool isPercent READ isPercent)
    Q_PROPERTY(QJSValue asNormal READ AsNormal)
    Q_PROPERTY(double scale READ scale)
    Q_PROPERTY(double offset READ offset)

public:
    XkScriptUnit(QJSEngine& engine, const XkUnit& unit);
    // A new unit object wrapping the unit.
    static QJSValue Construct(QJSEngine& engine, const XkUnit& unit);
    QJSValue AsNormal() const;
    const XkUnit& Unit() const { return m_Unit; }

    Q_INVOKABLE QJSValue mul(const QJSValue& Other) const;
    Q_INVOKABLE QJSValue div(const QJSValue& Other) const;
    Q_INVOKABLE QJSValue pow(const QJSValue& Exp) const;
    Q_INVOKABLE bool isCompatible(const QJSValue& Other) const;
    Q_INVOKABLE double toBasic(double Value) const;
    Q_INVOKABLE double fromBasic(double Value) const;

    bool isPoint() const { return m_Unit->IsPoint(); }
    bool isNormal() const { return !m_Unit->IsPoint(); }
    bool isNumeric() const { return m_Unit->GetFactors().isEmpty(); }
    bool isPercent() const { return m_Unit->IsPercent(); }
    double scale() const { return m_Unit->Scale(); }
    double offset() const { return m_Unit->Offset(); }

private:
    QJSValue Combine(const QJSValue& other, bool product, const char* label) const;

    QJSEngine* m_Engine;
    XkUnit m_Unit;
};

class XkScriptType : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Family family READ family)
    Q_PROPERTY(bool countable READ countable)
    Q_PROPERTY(quint32 length READ length)
    Q_PROPERTY(QJSValue unit READ getUnit)
    Q_PROPERTY(bool isReal READ isReal)
    Q_PROPERTY(bool isInteger READ isInteger)
    Q_PROPERTY(bool isLogical READ isLogical)
    Q_PROPERTY(bool isText READ isText)
    Q_PROPERTY(bool isList READ isList)

public:
    enum Family
    {
        ErrorFamily = 0,
        MixedFamily = 1,
        IntegerFamily = 2,
        RealFamily = 3,
        TextFamily = 4,
        LogicalFamily = 5,
        ListFamily = 6,
    };
    Q_ENUM(Family)

    XkScriptType(QJSEngine& engine, const XkType& type);
    static QJSValue Construct(QJSEngine& engine, const XkType& type);
    const XkType& Type() const { return *m_Type; }
    QJSValue getUnit() const;

    Q_INVOKABLE QJSValue at(const QJSValue& Index) const;
    Q_INVOKABLE QJSValue createValue() const;
    Q_INVOKABLE QJSValue createValue(const QJSValue& ValOrDims) const;
    Q_INVOKABLE QJSValue createValue(const QJSValue& Dims, const QJSValue& Array) const;
    Q_INVOKABLE bool isCompatible(const QJSValue& Other) const;
    Q_INVOKABLE bool isEqual(const QJSValue& Other) const;
    Q_INVOKABLE bool isSubset(const QJSValue& Other) const;
    Q_INVOKABLE int match(const QJSValue& Element) const;

    Family family() const { return Family(m_Type->Family()); }
    bool countable() const { return m_Type->Countable(); }
    quint32 length() const { return quint32(m_Type->Cardinality()); }
    bool isReal() const { return family() == RealFamily; }
    bool isInteger() const { return family() == IntegerFamily; }
    bool isLogical() const { return family() == LogicalFamily; }
    bool isText() const { return family() == TextFamily; }
    bool isList() const { return family() == ListFamily; }

private:
    const XkType* OtherType(const QJSValue& other, const char* label) const;

    QJSEngine* m_Engine;
    XkConstPtr<XkType> m_Type;
};

class XkScriptDimension : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue type READ getType)
    Q_PROPERTY(QJSValue unit READ getUnit)

public:
    XkScriptDimension(QJSEngine& engine, const XkDimension& dimension);
    const XkDimension& Dimension() const { return m_Dimension; }
    QJSValue getType() const;
    QJSValue getUnit() const;

private:
    QJSEngine* m_Engine;
    XkDimension m_Dimension;
};

class XkScriptDimensions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 length READ length)
    Q_PROPERTY(quint32 elementCount READ elementCount)

public:
    explicit XkScriptDimensions(QJSEngine& engine);
    XkScriptDimensions(QJSEngine& engine, const XkDimensions& dimensions);
    const XkDimensions& Dimensions() const { return m_Dimensions; }

    Q_INVOKABLE QJSValue at(const QJSValue& Index) const;
    Q_INVOKABLE QJSValue append(const QJSValue& Dim);

    quint32 length() const { return quint32(m_Dimensions.Count()); }
    quint32 elementCount() const;

private:
    QJSEngine* m_Engine;
    XkDimensions m_Dimensions;
};

class XkScriptValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue type READ getType)
    Q_PROPERTY(QJSValue unit READ getUnit)
    Q_PROPERTY(QJSValue dimensions READ getDimensions)
    Q_PROPERTY(QJSValue data READ getData WRITE setData)
    Q_PROPERTY(bool isReal READ isReal)
    Q_PROPERTY(bool isInteger READ isInteger)
    Q_PROPERTY(bool isLogical READ isLogical)
    Q_PROPERTY(bool isText READ isText)
    Q_PROPERTY(bool isList READ isList)
    Q_PROPERTY(quint32 length READ length)

public:
    XkScriptValue(QJSEngine& engine, const XkValue& value);
    static QJSValue Construct(QJSEngine& engine, const XkValue& value);
    const XkValue& Value() const { return m_Value; }

    Q_INVOKABLE QJSValue at(const QJSValue& Index) const;
    Q_INVOKABLE QJSValue setAt(double Index, const QJSValue& Value);

    QJSValue getType() const;
    QJSValue getUnit() const;
    QJSValue getDimensions() const;
    QJSValue getData() const { return getData(*m_Engine, m_Value); }
    void setData(const QJSValue& data) { setData(*m_Engine, m_Value, data); }
    // The element at a compact position, by the index test.
    QJSValue getScalar(double index) const;
    bool isReal() const { return IsFamily(RealFamily); }
    bool isInteger() const { return IsFamily(IntegerFamily); }
    bool isLogical() const { return IsFamily(LogicalFamily); }
    bool isText() const { return IsFamily(StringFamily); }
    bool isList() const { return IsFamily(EnumerationFamily); }
    quint32 length() const { return m_Value.IsNull() ? 0 : quint32(m_Value->CompactElementCount()); }

    // ---- Conversions between plain script values and elements --------------
    static XkReal CreateReal(const QJSValue& value);
    static XkInteger CreateInteger(const QJSValue& value);
    static XkLogical CreateLogical(const QJSValue& value);
    static XkEnumeration CreateEnumeration(const QJSValue& value);
    static QString CreateString(const QJSValue& value);

    static QJSValue CreateSimpleScalar(QJSEngine& engine, XkReal element);
    static QJSValue CreateSimpleScalar(QJSEngine& engine, XkInteger element);
    static QJSValue CreateSimpleScalar(QJSEngine& engine, XkLogical element);
    static QJSValue CreateSimpleScalar(QJSEngine& engine, const QString& element);
    static QJSValue CreateSimpleScalar(QJSEngine& engine, XkEnumeration element);

    static QJSValue CreateSimpleArray(QJSEngine& engine, const XkReal* elements, unsigned count);
    static QJSValue CreateSimpleArray(QJSEngine& engine, const XkInteger* elements, unsigned count);
    static QJSValue CreateSimpleArray(QJSEngine& engine, const XkLogical* elements, unsigned count);
    static QJSValue CreateSimpleArray(QJSEngine& engine, const QString* elements, unsigned count);
    static QJSValue CreateSimpleArray(QJSEngine& engine, const XkEnumeration* elements, unsigned count);

    // A script array into count elements; missing ones become empty.
    static void FillArray(const QJSValue& array, XkReal* elements, unsigned count);
    static void FillArray(const QJSValue& array, XkInteger* elements, unsigned count);
    static void FillArray(const QJSValue& array, XkLogical* elements, unsigned count);
    static void FillArray(const QJSValue& array, XkEnumeration* elements, unsigned count);
    static void FillArray(const QJSValue& array, QString* elements, unsigned count);
    // By the element kind of a family (2 to 6).
    static void FillArray(int family, const QJSValue& array, void* elements, unsigned count);

    // Whole values as plain data; false after a script error was raised.
    static QJSValue getData(QJSEngine& engine, const XkValue& value);
    static QJSValue getScalar(QJSEngine& engine, const XkValue& value);
    static QJSValue getArray(QJSEngine& engine, const XkValue& value);
    static bool setData(QJSEngine& engine, const XkValue& value, const QJSValue& data);
    static bool setScalar(QJSEngine& engine, const XkValue& value, double index, const QJSValue& data);
    static bool setArray(QJSEngine& engine, const XkValue& value, const QJSValue& data);

private:
    bool IsFamily(XkTypeFamily family) const { return !m_Value.IsNull() && m_Value->Type().Family() == family; }
    static QJSValue ScalarAt(QJSEngine& engine, const XkValue& value, unsigned index, const char* label);
    static bool AssignScalar(QJSEngine& engine, const XkValue& value, unsigned index, const QJSValue& data);

    QJSEngine* m_Engine;
    XkValue m_Value;
};

// The index test of the script objects: an index is integral when its
// fractional part is exactly zero (NaN is not; the infinities are, and then
// fail the range), and in range when 0 <= index < count.
enum class XkScriptIndex
{
    Valid,
    NotIntegral,
    OutOfRange,
};
XkScriptIndex XkScriptIndexTest(double index, double count);

// The object of a class that a script value wraps, or null.
template <class T> T* XkScriptObjectOf(const QJSValue& value)
{
    return value.isQObject() ? qobject_cast<T*>(value.toQObject()) : nullptr;
}
