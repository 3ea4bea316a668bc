// XkScriptObjects: units, types, dimensions and values for scripts, and the
// element conversions.
#include "kernel/scripting/XkScriptObjects.h"

#include "foundation/XkException.h"
#include "kernel/scripting/XkScriptEngine.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace {

QString ScriptObjectsTr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

QJSValue ScriptObjectsWrap(QJSEngine& engine, QObject* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    return engine.newQObject(object);
}

// A model exception inside a member (a type without ordinals, say) becomes
// a script error: nothing may unwind through the engine.
template <class Result, class Body> Result ScriptObjectsGuard(QJSEngine& engine, Result failed, Body body)
{
    try {
        return body();
    } catch (const XkException& exception) {
        engine.throwError(QJSValue::GenericError, exception.Message());
        return failed;
    }
}

// The element kinds in one place: how each is read from and written to a
// plain script value, and its empty element.
template <class T> struct ScriptElement;
template <> struct ScriptElement<XkReal>
{
    static XkReal From(const QJSValue& value) { return XkScriptValue::CreateReal(value); }
    static XkReal Empty() { return XkReal::Empty; }
};
template <> struct ScriptElement<XkInteger>
{
    static XkInteger From(const QJSValue& value) { return XkInteger(XkScriptValue::CreateReal(value)); }
    static XkInteger Empty() { return XkInteger::Empty; }
};
template <> struct ScriptElement<XkLogical>
{
    static XkLogical From(const QJSValue& value) { return XkScriptValue::CreateLogical(value); }
    static XkLogical Empty() { return XkLogical::Empty; }
};
template <> struct ScriptElement<XkEnumeration>
{
    static XkEnumeration From(const QJSValue& value) { return XkScriptValue::CreateEnumeration(value); }
    static XkEnumeration Empty() { return XkEnumeration(XkElementCode::Empty); }
};
template <> struct ScriptElement<QString>
{
    static QString From(const QJSValue& value) { return XkScriptValue::CreateString(value); }
    static QString Empty() { return QString(); }
};

template <class T> QJSValue ScriptObjectsArray(QJSEngine& engine, const T* elements, unsigned count)
{
    QJSValue array = engine.newArray(count);
    for (unsigned k = 0; k < count; ++k)
        array.setProperty(k, XkScriptValue::CreateSimpleScalar(engine, elements[k]));
    return array;
}

template <class T> void ScriptObjectsFill(const QJSValue& array, T* elements, unsigned count)
{
    const unsigned length = unsigned(array.property(QStringLiteral("length")).toInt());
    const unsigned given = std::min(length, count);
    for (unsigned k = 0; k < given; ++k)
        elements[k] = ScriptElement<T>::From(array.property(k));
    for (unsigned k = given; k < count; ++k)
        elements[k] = ScriptElement<T>::Empty();
}

// Calls visit with a typed pointer to the value's compact storage; false
// for the families without a script form (error, mixed).
template <class Visit> bool ScriptObjectsByFamily(int family, void* elements, Visit visit)
{
    switch (family) {
    case IntegerFamily:
        visit(static_cast<XkInteger*>(elements));
        return true;
    case RealFamily:
        visit(static_cast<XkReal*>(elements));
        return true;
    case StringFamily:
        visit(static_cast<QString*>(elements));
        return true;
    case LogicalFamily:
        visit(static_cast<XkLogical*>(elements));
        return true;
    case EnumerationFamily:
        visit(static_cast<XkEnumeration*>(elements));
        return true;
    default:
        return false;
    }
}

} // namespace

XkScriptIndex XkScriptIndexTest(double index, double count)
{
    if (std::isnan(index) || (std::isfinite(index) && index != std::trunc(index)))
        return XkScriptIndex::NotIntegral;
    if (!(index >= 0 && index < count))
        return XkScriptIndex::OutOfRange;
    return XkScriptIndex::Valid;
}

// ---- Units -------------------------------------------------------------------

XkScriptUnit::XkScriptUnit(QJSEngine& engine, const XkUnit& unit)
    : m_Engine(&engine)
    , m_Unit(unit.IsNull() ? XkUnit::DefaultUnit() : unit)
{ }

QJSValue XkScriptUnit::Construct(QJSEngine& engine, const XkUnit& unit)
{
    return ScriptObjectsWrap(engine, new XkScriptUnit(engine, unit));
}

QJSValue XkScriptUnit::AsNormal() const
{
    return Construct(*m_Engine, m_Unit.AsNormal());
}

QJSValue XkScriptUnit::Combine(const QJSValue& other, bool product, const char* label) const
{
    if (!other.isQObject() && !other.isObject()) {
        const XkReal number(other.toNumber());
        return Construct(*m_Engine, product ? m_Unit * number : m_Unit / number);
    }
    const XkScriptUnit* unit = XkScriptObjectOf<XkScriptUnit>(other);
    if (!unit) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, label, ScriptObjectsTr("XkScriptUnit", "Unit or number expected"));
    }
    return Construct(*m_Engine, product ? m_Unit * unit->m_Unit : m_Unit / unit->m_Unit);
}

QJSValue XkScriptUnit::mul(const QJSValue& Other) const
{
    return Combine(Other, true, "mul");
}

QJSValue XkScriptUnit::div(const QJSValue& Other) const
{
    return Combine(Other, false, "div");
}

QJSValue XkScriptUnit::pow(const QJSValue& Exp) const
{
    const double exponent = Exp.toNumber();
    if (!std::isfinite(exponent)) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "pow", ScriptObjectsTr("XkScriptUnit", "Number expected"));
    }
    return ScriptObjectsGuard(*m_Engine, QJSValue(), [&] { return Construct(*m_Engine, m_Unit ^ exponent); });
}

bool XkScriptUnit::isCompatible(const QJSValue& Other) const
{
    const XkScriptUnit* unit = XkScriptObjectOf<XkScriptUnit>(Other);
    if (!unit) {
        XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "isCompatible", ScriptObjectsTr("XkScriptUnit", "Unit expected"));
        return false;
    }
    return m_Unit->Compatible(*unit->m_Unit);
}

double XkScriptUnit::toBasic(double Value) const
{
    const double basic = Value * scale() + offset();
    return std::isnan(basic) && XkReal::IsEmptyCoded(Value) ? Value : basic;
}

double XkScriptUnit::fromBasic(double Value) const
{
    const double own = (Value - offset()) / scale();
    return std::isnan(own) && XkReal::IsEmptyCoded(Value) ? Value : own;
}

// ---- Types -------------------------------------------------------------------

XkScriptType::XkScriptType(QJSEngine& engine, const XkType& type)
    : m_Engine(&engine)
    , m_Type(&type)
{ }

QJSValue XkScriptType::Construct(QJSEngine& engine, const XkType& type)
{
    return ScriptObjectsWrap(engine, new XkScriptType(engine, type));
}

QJSValue XkScriptType::getUnit() const
{
    return XkScriptUnit::Construct(*m_Engine, m_Type->Unit());
}

QJSValue XkScriptType::at(const QJSValue& Index) const
{
    switch (XkScriptIndexTest(Index.toNumber(), double(m_Type->Cardinality()))) {
    case XkScriptIndex::NotIntegral:
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "at", ScriptObjectsTr("XkScriptType", "Integer expected"));
    case XkScriptIndex::OutOfRange:
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "at", ScriptObjectsTr("XkScriptType", "Index out of range"));
    case XkScriptIndex::Valid:
        break;
    }
    return ScriptObjectsGuard(*m_Engine, QJSValue(), [&] {
        return XkScriptValue::Construct(*m_Engine, (*m_Type)[unsigned(Index.toNumber())]);
    });
}

QJSValue XkScriptType::createValue() const
{
    return ScriptObjectsGuard(
        *m_Engine, QJSValue(), [&] { return XkScriptValue::Construct(*m_Engine, m_Type->CreateValue()); });
}

QJSValue XkScriptType::createValue(const QJSValue& ValOrDims) const
{
    if (const XkScriptDimensions* dimensions = XkScriptObjectOf<XkScriptDimensions>(ValOrDims)) {
        return ScriptObjectsGuard(*m_Engine, QJSValue(), [&] {
            return XkScriptValue::Construct(*m_Engine, m_Type->CreateValue(dimensions->Dimensions()));
        });
    }
    const int kind = m_Type->Family();
    if (kind == ErrorFamily || kind == MixedFamily) {
        return XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "createValue",
            ScriptObjectsTr("XkScriptType", "Type family not supported"));
    }
    return ScriptObjectsGuard(*m_Engine, QJSValue(), [&] {
        XkValue value = m_Type->CreateValue();
        value.MakeUnshared();
        ScriptObjectsByFamily(kind, value->AddressCompact(), [&](auto* element) {
            *element = ScriptElement<std::remove_pointer_t<decltype(element)>>::From(ValOrDims);
        });
        return XkScriptValue::Construct(*m_Engine, value);
    });
}

QJSValue XkScriptType::createValue(const QJSValue& Dims, const QJSValue& Array) const
{
    const XkScriptDimensions* dimensions = XkScriptObjectOf<XkScriptDimensions>(Dims);
    if (!dimensions) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "createValue", ScriptObjectsTr("XkScriptType", "Dimensions expected"));
    }
    const int kind = m_Type->Family();
    if (kind == ErrorFamily || kind == MixedFamily) {
        return XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "createValue",
            ScriptObjectsTr("XkScriptType", "Type family not supported"));
    }
    return ScriptObjectsGuard(*m_Engine, QJSValue(), [&] {
        XkValue value = m_Type->CreateValue(dimensions->Dimensions());
        value.MakeUnshared();
        XkScriptValue::FillArray(kind, Array, value->AddressCompact(), unsigned(value->CompactElementCount()));
        return XkScriptValue::Construct(*m_Engine, value);
    });
}

const XkType* XkScriptType::OtherType(const QJSValue& other, const char* label) const
{
    if (const XkScriptType* type = XkScriptObjectOf<XkScriptType>(other))
        return type->m_Type.Get();
    XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, label, ScriptObjectsTr("XkScriptType", "Type expected"));
    return nullptr;
}

bool XkScriptType::isCompatible(const QJSValue& Other) const
{
    const XkType* other = OtherType(Other, "isCompatible");
    return other && m_Type->Compatible(*other);
}

bool XkScriptType::isEqual(const QJSValue& Other) const
{
    const XkType* other = OtherType(Other, "isEqual");
    return other && m_Type->HasSameElements(*other);
}

bool XkScriptType::isSubset(const QJSValue& Other) const
{
    const XkType* other = OtherType(Other, "isSubset");
    return other && m_Type->IsSubset(*other);
}

int XkScriptType::match(const QJSValue& Element) const
{
    const auto fail = [&](const char* text) {
        XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "match", ScriptObjectsTr("XkScriptType", text));
        return -1;
    };
    const XkType& type = *m_Type;
    if (Element.isQObject()) {
        const XkScriptValue* object = XkScriptObjectOf<XkScriptValue>(Element);
        if (!object)
            return fail("Value expected");
        const XkValue& value = object->Value();
        if (value.IsNull())
            return -1;
        if (!type.Compatible(value->Type()))
            return fail("Type mismatch");
        return ScriptObjectsGuard(*m_Engine, -1, [&] { return type.Ordinal(value); });
    }
    return ScriptObjectsGuard(*m_Engine, -1, [&] {
        // The model's type families, not this class's own enumeration.
        switch (type.Family()) {
        case ::IntegerFamily:
            return Element.isNumber() ? type.Ordinal(XkInteger(XkReal(Element.toNumber()))) : fail("Type mismatch");
        case ::RealFamily: {
            if (!Element.isNumber())
                return fail("Type mismatch");
            const XkUnit unit = type.Unit().IsNull() ? XkUnit::DefaultUnit() : type.Unit();
            const double number = Element.toNumber();
            double basic = number * unit->Scale() + unit->Offset();
            if (std::isnan(basic) && XkReal::IsEmptyCoded(number))
                basic = number;
            return type.Ordinal(XkReal(basic));
        }
        case StringFamily:
            return Element.isString() ? type.Ordinal(Element.toString()) : fail("Type mismatch");
        case ::LogicalFamily:
            return Element.isBool() ? type.Ordinal(XkLogical(Element.toBool() ? 1 : 0)) : fail("Type mismatch");
        case EnumerationFamily:
            return Element.isNumber() ? type.Ordinal(XkEnumeration(Element.toInt())) : fail("Type mismatch");
        default:
            return fail("Value expected");
        }
    });
}

// ---- Dimensions ----------------------------------------------------------------

XkScriptDimension::XkScriptDimension(QJSEngine& engine, const XkDimension& dimension)
    : m_Engine(&engine)
    , m_Dimension(dimension)
{ }

QJSValue XkScriptDimension::getType() const
{
    return XkScriptType::Construct(*m_Engine, m_Dimension.UsedKeysAsType());
}

QJSValue XkScriptDimension::getUnit() const
{
    return XkScriptUnit::Construct(*m_Engine, m_Dimension.Type().Unit());
}

XkScriptDimensions::XkScriptDimensions(QJSEngine& engine)
    : m_Engine(&engine)
{ }

XkScriptDimensions::XkScriptDimensions(QJSEngine& engine, const XkDimensions& dimensions)
    : m_Engine(&engine)
    , m_Dimensions(dimensions)
{ }

quint32 XkScriptDimensions::elementCount() const
{
    return m_Dimensions.Get() ? m_Dimensions->CompactElementCount() : 1u;
}

QJSValue XkScriptDimensions::at(const QJSValue& Index) const
{
    switch (XkScriptIndexTest(Index.toNumber(), double(m_Dimensions.Count()))) {
    case XkScriptIndex::NotIntegral:
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "at", ScriptObjectsTr("XkScriptDimensions", "Integer expected"));
    case XkScriptIndex::OutOfRange:
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "at", ScriptObjectsTr("XkScriptDimensions", "Index out of range"));
    case XkScriptIndex::Valid:
        break;
    }
    const XkDimension& dimension = (*m_Dimensions)[int(Index.toNumber())];
    return ScriptObjectsWrap(*m_Engine, new XkScriptDimension(*m_Engine, dimension));
}

QJSValue XkScriptDimensions::append(const QJSValue& Dim)
{
    if (const XkScriptDimension* dimension = XkScriptObjectOf<XkScriptDimension>(Dim)) {
        m_Dimensions.Unshared().AppendDimension(dimension->Dimension());
    } else if (const XkScriptType* type = XkScriptObjectOf<XkScriptType>(Dim)) {
        if (!type->Type().Countable()) {
            return XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "append",
                ScriptObjectsTr("XkScriptDimensions", "Dimension type must be countable"));
        }
        m_Dimensions.Unshared().AppendDimension(XkDimension(type->Type()));
    } else {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "append", ScriptObjectsTr("XkScriptDimensions", "Dimensions expected"));
    }
    return m_Engine->newQObject(this);
}

// ---- Values ----------------------------------------------------------------------

XkScriptValue::XkScriptValue(QJSEngine& engine, const XkValue& value)
    : m_Engine(&engine)
    , m_Value(value)
{ }

QJSValue XkScriptValue::Construct(QJSEngine& engine, const XkValue& value)
{
    return ScriptObjectsWrap(engine, new XkScriptValue(engine, value));
}

QJSValue XkScriptValue::getType() const
{
    if (m_Value.IsNull()) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "getType", ScriptObjectsTr("XkScriptValue", "Value has no type"));
    }
    return XkScriptType::Construct(*m_Engine, m_Value->Type());
}

QJSValue XkScriptValue::getUnit() const
{
    if (m_Value.IsNull()) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "getUnit", ScriptObjectsTr("XkScriptValue", "Value has no unit"));
    }
    return XkScriptUnit::Construct(*m_Engine, m_Value->Type().Unit());
}

QJSValue XkScriptValue::getDimensions() const
{
    if (m_Value.IsNull()) {
        return XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "getDimensions",
            ScriptObjectsTr("XkScriptValue", "Value has no dimensions"));
    }
    return ScriptObjectsWrap(*m_Engine, new XkScriptDimensions(*m_Engine, m_Value->Dimensions()));
}

QJSValue XkScriptValue::at(const QJSValue& Index) const
{
    if (m_Value.IsNull()) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "at", ScriptObjectsTr("XkScriptValue", "Value is empty"));
    }
    if (m_Value->DimensionCount() == 0) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "at", ScriptObjectsTr("XkScriptValue", "Value is not an array"));
    }
    return getScalar(Index.toNumber());
}

QJSValue XkScriptValue::getScalar(double index) const
{
    switch (XkScriptIndexTest(index, double(m_Value->CompactElementCount()))) {
    case XkScriptIndex::NotIntegral:
        return XkScriptEngine::ThrowError(*m_Engine, QJSValue::TypeError, "getScalar",
            ScriptObjectsTr("XkScriptValue", "Subscript must be integer"));
    case XkScriptIndex::OutOfRange:
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "getScalar", ScriptObjectsTr("XkScriptValue", "Subscript out of range"));
    case XkScriptIndex::Valid:
        break;
    }
    return ScalarAt(*m_Engine, m_Value, unsigned(index), "getScalar");
}

QJSValue XkScriptValue::setAt(double Index, const QJSValue& Value)
{
    if (m_Value.IsNull()) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "setAt", ScriptObjectsTr("XkScriptValue", "Value is empty"));
    }
    if (m_Value->DimensionCount() == 0) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::RangeError, "setAt", ScriptObjectsTr("XkScriptValue", "Value is not an array"));
    }
    setScalar(*m_Engine, m_Value, Index, Value);
    return Value;
}

XkReal XkScriptValue::CreateReal(const QJSValue& value)
{
    if (value.isNull())
        return XkReal::Empty;
    if (value.isError())
        return XkReal::Indefinite;
    return XkReal(value.toNumber());
}

XkInteger XkScriptValue::CreateInteger(const QJSValue& value)
{
    return XkInteger(CreateReal(value));
}

XkLogical XkScriptValue::CreateLogical(const QJSValue& value)
{
    if (value.isNull())
        return XkLogical::Empty;
    if (value.isError())
        return XkLogical::Indefinite;
    return XkLogical(value.toBool() ? 1 : 0);
}

XkEnumeration XkScriptValue::CreateEnumeration(const QJSValue& value)
{
    return XkEnumeration(int(CreateInteger(value)));
}

QString XkScriptValue::CreateString(const QJSValue& value)
{
    return value.toString();
}

QJSValue XkScriptValue::CreateSimpleScalar(QJSEngine&, XkReal element)
{
    return XkReal::IsEmptyCoded(element) ? QJSValue(QJSValue::NullValue) : QJSValue(double(element));
}

QJSValue XkScriptValue::CreateSimpleScalar(QJSEngine&, XkInteger element)
{
    switch (int(element)) {
    case XkElementCode::Empty:
        return QJSValue(QJSValue::NullValue);
    case XkElementCode::PlusInfinity:
        return QJSValue(std::numeric_limits<double>::infinity());
    case XkElementCode::MinusInfinity:
        return QJSValue(-std::numeric_limits<double>::infinity());
    case XkElementCode::Indefinite:
        return QJSValue(XkReal::NativeIndefinite);
    default:
        return QJSValue(int(element));
    }
}

QJSValue XkScriptValue::CreateSimpleScalar(QJSEngine&, XkLogical element)
{
    switch (int(element)) {
    case 0:
        return QJSValue(false);
    case 1:
        return QJSValue(true);
    case XkElementCode::Empty:
        return QJSValue(QJSValue::NullValue);
    default:
        return QJSValue(XkReal::NativeIndefinite);
    }
}

QJSValue XkScriptValue::CreateSimpleScalar(QJSEngine&, const QString& element)
{
    return QJSValue(element);
}

QJSValue XkScriptValue::CreateSimpleScalar(QJSEngine&, XkEnumeration element)
{
    switch (int(element)) {
    case XkElementCode::Empty:
        return QJSValue(QJSValue::NullValue);
    case XkElementCode::Indefinite:
        return QJSValue(XkReal::NativeIndefinite);
    default:
        return QJSValue(int(element));
    }
}

QJSValue XkScriptValue::CreateSimpleArray(QJSEngine& engine, const XkReal* elements, unsigned count)
{
    return ScriptObjectsArray(engine, elements, count);
}

QJSValue XkScriptValue::CreateSimpleArray(QJSEngine& engine, const XkInteger* elements, unsigned count)
{
    return ScriptObjectsArray(engine, elements, count);
}

QJSValue XkScriptValue::CreateSimpleArray(QJSEngine& engine, const XkLogical* elements, unsigned count)
{
    return ScriptObjectsArray(engine, elements, count);
}

QJSValue XkScriptValue::CreateSimpleArray(QJSEngine& engine, const QString* elements, unsigned count)
{
    return ScriptObjectsArray(engine, elements, count);
}

QJSValue XkScriptValue::CreateSimpleArray(QJSEngine& engine, const XkEnumeration* elements, unsigned count)
{
    return ScriptObjectsArray(engine, elements, count);
}

void XkScriptValue::FillArray(const QJSValue& array, XkReal* elements, unsigned count)
{
    ScriptObjectsFill(array, elements, count);
}

void XkScriptValue::FillArray(const QJSValue& array, XkInteger* elements, unsigned count)
{
    ScriptObjectsFill(array, elements, count);
}

void XkScriptValue::FillArray(const QJSValue& array, XkLogical* elements, unsigned count)
{
    ScriptObjectsFill(array, elements, count);
}

void XkScriptValue::FillArray(const QJSValue& array, XkEnumeration* elements, unsigned count)
{
    ScriptObjectsFill(array, elements, count);
}

void XkScriptValue::FillArray(const QJSValue& array, QString* elements, unsigned count)
{
    ScriptObjectsFill(array, elements, count);
}

void XkScriptValue::FillArray(int family, const QJSValue& array, void* elements, unsigned count)
{
    ScriptObjectsByFamily(family, elements, [&](auto* typed) { FillArray(array, typed, count); });
}

QJSValue XkScriptValue::getData(QJSEngine& engine, const XkValue& value)
{
    if (value.IsNull())
        return QJSValue(QJSValue::NullValue);
    return value->DimensionCount() > 0 ? getArray(engine, value) : getScalar(engine, value);
}

QJSValue XkScriptValue::ScalarAt(QJSEngine& engine, const XkValue& value, unsigned index, const char* label)
{
    QJSValue result;
    if (!ScriptObjectsByFamily(value->Type().Family(), value->AddressCompact(index),
            [&](auto* element) { result = CreateSimpleScalar(engine, *element); })) {
        return XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, label, ScriptObjectsTr("XkScriptValue", "Type not supported"));
    }
    return result;
}

QJSValue XkScriptValue::getScalar(QJSEngine& engine, const XkValue& value)
{
    return ScalarAt(engine, value, 0, "getScalar");
}

QJSValue XkScriptValue::getArray(QJSEngine& engine, const XkValue& value)
{
    QJSValue result;
    const unsigned count = unsigned(value->CompactElementCount());
    if (!ScriptObjectsByFamily(value->Type().Family(), value->AddressCompact(),
            [&](auto* elements) { result = CreateSimpleArray(engine, elements, count); })) {
        return XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "getArray", ScriptObjectsTr("XkScriptValue", "Type not supported"));
    }
    return result;
}

bool XkScriptValue::setData(QJSEngine& engine, const XkValue& value, const QJSValue& data)
{
    if (value.IsNull()) {
        XkScriptEngine::ThrowError(
            engine, QJSValue::RangeError, "setData", ScriptObjectsTr("XkScriptValue", "Destination is empty"));
        return false;
    }
    return value->DimensionCount() > 0 ? setArray(engine, value, data) : setScalar(engine, value, 0, data);
}

bool XkScriptValue::AssignScalar(QJSEngine& engine, const XkValue& value, unsigned index, const QJSValue& data)
{
    if (data.isArray()) {
        XkScriptEngine::ThrowError(engine, QJSValue::RangeError, "setScalar",
            ScriptObjectsTr("XkScriptValue", "Cannot assign array value to element"));
        return false;
    }
    if (data.isCallable()) {
        XkScriptEngine::ThrowError(engine, QJSValue::RangeError, "setScalar",
            ScriptObjectsTr("XkScriptValue", "Cannot assign function to element"));
        return false;
    }
    XkValue::RValue& target = *value;
    if (!ScriptObjectsByFamily(target.Type().Family(), nullptr, [&](auto* kind) {
            using T = std::remove_pointer_t<decltype(kind)>;
            target.AssignElement(index, ScriptElement<T>::From(data));
        })) {
        XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "setScalar", ScriptObjectsTr("XkScriptValue", "Type not supported"));
        return false;
    }
    return true;
}

bool XkScriptValue::setScalar(QJSEngine& engine, const XkValue& value, double index, const QJSValue& data)
{
    switch (XkScriptIndexTest(index, double(value->CompactElementCount()))) {
    case XkScriptIndex::NotIntegral:
        XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "setScalar", ScriptObjectsTr("XkScriptValue", "Subscript must be integer"));
        return false;
    case XkScriptIndex::OutOfRange:
        XkScriptEngine::ThrowError(
            engine, QJSValue::RangeError, "setScalar", ScriptObjectsTr("XkScriptValue", "Subscript out of range"));
        return false;
    case XkScriptIndex::Valid:
        break;
    }
    return AssignScalar(engine, value, unsigned(index), data);
}

bool XkScriptValue::setArray(QJSEngine& engine, const XkValue& value, const QJSValue& data)
{
    if (!data.isArray()) {
        XkScriptEngine::ThrowError(
            engine, QJSValue::RangeError, "setArray", ScriptObjectsTr("XkScriptValue", "Data must be array"));
        return false;
    }
    const int kind = value->Type().Family();
    if (kind == ErrorFamily || kind == MixedFamily) {
        XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "setArray", ScriptObjectsTr("XkScriptValue", "Type not supported"));
        return false;
    }
    const unsigned count = unsigned(value->CompactElementCount());
    const unsigned length = unsigned(data.property(QStringLiteral("length")).toUInt());
    for (unsigned k = 0; k < length && data.hasOwnProperty(QString::number(k)); ++k) {
        if (k >= count) {
            XkScriptEngine::ThrowError(engine, QJSValue::RangeError, "setArray",
                ScriptObjectsTr("XkScriptValue", "Too many elements in array"));
            return false;
        }
        if (!AssignScalar(engine, value, k, data.property(k)))
            return false;
    }
    return true;
}
