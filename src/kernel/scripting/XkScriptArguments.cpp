// XkScriptArguments: the argument objects of a script function's compiler
// function and the catalogues of units and types.
#include "kernel/scripting/XkScriptArguments.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/scripting/XkScriptObjects.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <cmath>

using RParameter = XkFunction::Parameter::RParameter;

namespace {

constexpr uint32_t c_ScriptArgumentConstantMask = RParameter::c_NonConstantBits;
constexpr uint32_t c_ScriptArgumentStaticMask = RParameter::c_NonStaticBits;

QString ScriptArgumentsTr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

QJSValue ScriptArgumentsWrap(QJSEngine& engine, QObject* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    return engine.newQObject(object);
}

QJSValue ScriptArgumentsNoLonger(QJSEngine& engine, const char* label)
{
    return XkScriptEngine::ThrowError(
        engine, QJSValue::TypeError, label, ScriptArgumentsTr("XkScriptArgument", "Argument is no longer valid"));
}

} // namespace

// ---- Compile context -----------------------------------------------------------

XkScriptCompileContext::XkScriptCompileContext(QJSEngine& engine, XkFunction::ExpressionDimensions& dims,
    XkDefinition& definition, const XkSourceLocation& location, const XkFunction::Parameter& result)
    : m_Engine(&engine)
    , m_Dims(&dims)
    , m_Definition(&definition)
    , m_Location(location)
    , m_Result(result.Get())
{ }

XkScriptCompileContext::~XkScriptCompileContext() = default;

void XkScriptCompileContext::Fail(std::exception_ptr error)
{
    if (!m_Failure)
        m_Failure = error;
    m_Engine->setInterrupted(true);
}

void XkScriptCompileContext::RethrowFailure()
{
    if (!m_Failure)
        return;
    m_Engine->setInterrupted(false);
    std::exception_ptr failure = m_Failure;
    m_Failure = nullptr;
    std::rethrow_exception(failure);
}

void XkScriptCompileContext::Adopt(XkScriptArgument* argument)
{
    m_Arguments.append(argument);
}

void XkScriptCompileContext::Adopt(XkScriptArguments* arguments)
{
    m_Lists.append(arguments);
}

void XkScriptCompileContext::End()
{
    m_Valid = false;
    for (const QPointer<XkScriptArgument>& argument : std::as_const(m_Arguments)) {
        if (argument)
            argument->Detach();
    }
    for (const QPointer<XkScriptArguments>& list : std::as_const(m_Lists)) {
        if (list)
            list->Detach();
    }
    m_Arguments.clear();
    m_Lists.clear();
    // A script may keep an argument, and with it this context, for as long
    // as its engine lives: nothing naming the model's objects stays here.
    m_Result = nullptr;
    m_Location = XkSourceLocation();
}

// ---- One argument ----------------------------------------------------------------

XkScriptArgument::XkScriptArgument(
    const std::shared_ptr<XkScriptCompileContext>& context, const XkPtr<RParameter>& parameter)
    : m_Context(context)
    , m_Parameter(parameter)
{ }

QJSValue XkScriptArgument::Construct(
    const std::shared_ptr<XkScriptCompileContext>& context, const XkPtr<RParameter>& parameter)
{
    auto* argument = new XkScriptArgument(context, parameter);
    context->Adopt(argument);
    return ScriptArgumentsWrap(context->Engine(), argument);
}

void XkScriptArgument::Detach()
{
    m_Parameter = nullptr;
}

bool XkScriptArgument::Alive(const char* label) const
{
    if (m_Parameter.Get() && m_Context->IsValid())
        return true;
    ScriptArgumentsNoLonger(m_Context->Engine(), label);
    return false;
}

bool XkScriptArgument::IsCategory(int category) const
{
    if (!Alive("category"))
        return false;
    return category < 0 ? m_Parameter->Kind != NoArgumentCategory : m_Parameter->Kind == category;
}

XkScriptArgument::Category XkScriptArgument::category() const
{
    return Alive("category") ? Category(m_Parameter->Kind) : NoArgumentCategory;
}

void XkScriptArgument::setCategory(Category category)
{
    if (Alive("category"))
        m_Parameter->Kind = int32_t(category);
}

XkConstPtr<XkType> XkScriptArgument::TypePtr() const
{
    const RParameter& parameter = *m_Parameter;
    switch (parameter.Kind) {
    case ValueArgument:
    case NamedVariableArgument:
    case NamedIndexArgument:
    case NamedUnitArgument:
    case NamedPointUnitArgument:
        return parameter.ConstValue.IsNull() ? nullptr : &parameter.ConstValue->Type();
    case NamedTypeArgument:
        return parameter.Referent ? parameter.Referent->CastToType().TypePtr() : nullptr;
    case TypeArgument:
        return parameter.ReferentType;
    case ReservedArgument9: {
        XkNamedObject* object = parameter.Referent;
        if (!object)
            return nullptr;
        switch (object->ObjectType()) {
        case XkNamedObject::UnitObject:
            return XkRealType::Create(object->CastToUnit().UnitDefinition().Unit(), XkReal::MinusInfinity,
                XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        case XkNamedObject::ElementObject:
        case XkNamedObject::ComponentObject:
        case XkNamedObject::SubmodelObject:
            return object->ListTypePtr();
        case XkNamedObject::VariableObject: {
            const XkValue value = object->CastToVariable().ValueEx();
            return value.IsNull() ? nullptr : &value->Type();
        }
        case XkNamedObject::TypeObject:
            return object->CastToType().TypePtr();
        default:
            return nullptr;
        }
    }
    default:
        return nullptr;
    }
}

bool XkScriptArgument::HasUnit(XkUnit& unit) const
{
    const RParameter& parameter = *m_Parameter;
    if (parameter.Kind == ReservedArgument9) {
        XkNamedObject* object = parameter.Referent;
        const int kind = object ? object->ObjectType() : 0;
        if (kind == XkNamedObject::UnitObject) {
            unit = object->CastToUnit().UnitDefinition().Unit();
            return true;
        }
        if (kind != XkNamedObject::VariableObject && kind != XkNamedObject::TypeObject)
            return false;
    } else if (parameter.Kind == NoArgumentCategory) {
        return false;
    }
    const XkConstPtr<XkType> type = TypePtr();
    if (!type.Get())
        return false;
    unit = type->Unit();
    return true;
}

bool XkScriptArgument::hasUnit() const
{
    XkUnit unit;
    return HasUnit(unit);
}

bool XkScriptArgument::hasValue() const
{
    return !m_Parameter->ConstValue.IsNull();
}

bool XkScriptArgument::isFamily(XkTypeFamily family) const
{
    if (!Alive("isFamily"))
        return false;
    switch (m_Parameter->Kind) {
    case ValueArgument:
    case NamedVariableArgument:
    case NamedIndexArgument:
    case NamedTypeArgument:
    case TypeArgument: {
        const XkConstPtr<XkType> type = TypePtr();
        return type.Get() && type->Family() == family;
    }
    default:
        return false;
    }
}

bool XkScriptArgument::isPoint() const
{
    if (!Alive("isPoint"))
        return false;
    switch (m_Parameter->Kind) {
    case ValueArgument:
    case NamedVariableArgument:
    case NamedIndexArgument:
    case NamedTypeArgument:
    case TypeArgument: {
        XkUnit unit;
        return HasUnit(unit) && !unit.IsNull() && unit->IsPoint();
    }
    case NamedPointUnitArgument:
        return true;
    default:
        return false;
    }
}

QJSValue XkScriptArgument::getValue() const
{
    if (!Alive("getValue"))
        return QJSValue();
    if (m_Parameter->ConstValue.IsNull()) {
        return XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "getValue",
            ScriptArgumentsTr("XkScriptArgument", "Argument has no value"));
    }
    return XkScriptValue::Construct(m_Context->Engine(), m_Parameter->ConstValue);
}

void XkScriptArgument::setValue(const QJSValue& value)
{
    if (!Alive("setValue"))
        return;
    const XkScriptValue* object = XkScriptObjectOf<XkScriptValue>(value);
    if (!object) {
        XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "setValue",
            ScriptArgumentsTr("XkScriptArgument", "XkScriptValue expected"));
        return;
    }
    m_Parameter->ConstValue = object->Value();
    m_Parameter->Kind = ValueArgument;
}

QJSValue XkScriptArgument::getData() const
{
    if (!Alive("getData"))
        return QJSValue();
    if (m_Parameter->Kind != ValueArgument) {
        return XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "getData",
            ScriptArgumentsTr("XkScriptArgument", "Argument is not a value"));
    }
    return XkScriptValue::getData(m_Context->Engine(), m_Parameter->ConstValue);
}

void XkScriptArgument::setData(const QJSValue& data)
{
    if (!Alive("setData"))
        return;
    if (m_Parameter->Kind != ValueArgument) {
        XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "setData",
            ScriptArgumentsTr("XkScriptArgument", "Argument is not a value"));
        return;
    }
    XkScriptValue::setData(m_Context->Engine(), m_Parameter->ConstValue, data);
}

QJSValue XkScriptArgument::getType() const
{
    if (!Alive("getType"))
        return QJSValue();
    const XkConstPtr<XkType> type = TypePtr();
    if (!type.Get()) {
        return XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "getType",
            ScriptArgumentsTr("XkScriptArgument", "Argument has no type"));
    }
    return XkScriptType::Construct(m_Context->Engine(), *type);
}

QJSValue XkScriptArgument::getUnit() const
{
    if (!Alive("getUnit"))
        return QJSValue();
    XkUnit unit;
    if (!HasUnit(unit)) {
        return XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "getUnit",
            ScriptArgumentsTr("XkScriptArgument", "Argument has no unit"));
    }
    return XkScriptUnit::Construct(m_Context->Engine(), unit);
}

QJSValue XkScriptArgument::getDimensions() const
{
    if (!Alive("getDimensions"))
        return QJSValue();
    if (m_Parameter->ConstValue.IsNull()) {
        return XkScriptEngine::ThrowError(m_Context->Engine(), QJSValue::TypeError, "getDimensions",
            ScriptArgumentsTr("XkScriptArgument", "Argument has no dimensions"));
    }
    return ScriptArgumentsWrap(m_Context->Engine(),
        new XkScriptDimensions(m_Context->Engine(), m_Parameter->ConstValue->Dimensions()));
}

double XkScriptArgument::getElementCount() const
{
    if (!Alive("getElementCount"))
        return 0;
    switch (m_Parameter->Kind) {
    case ValueArgument:
    case NamedVariableArgument:
        return m_Parameter->ConstValue.IsNull() ? -1.0 : double(unsigned(m_Parameter->ConstValue->CompactElementCount()));
    case NamedTypeArgument:
    case TypeArgument: {
        const XkConstPtr<XkType> type = TypePtr();
        if (!type.Get() || !type->Countable())
            return std::numeric_limits<double>::infinity();
        return double(type->Cardinality());
    }
    default:
        return 1.0;
    }
}

bool XkScriptArgument::isConstant() const
{
    return Alive("isConstant") && (m_Parameter->PropertyBits & c_ScriptArgumentConstantMask) == 0;
}

void XkScriptArgument::setConstant(bool on)
{
    if (!Alive("isConstant"))
        return;
    if (on)
        m_Parameter->PropertyBits &= ~c_ScriptArgumentConstantMask;
    else
        m_Parameter->PropertyBits |= RParameter::ReadsModelData;
}

bool XkScriptArgument::isVolatile() const
{
    return Alive("isVolatile") && (m_Parameter->PropertyBits & RParameter::Volatile) != 0;
}

void XkScriptArgument::setVolatile(bool on)
{
    if (!Alive("isVolatile"))
        return;
    if (on)
        m_Parameter->PropertyBits |= RParameter::Volatile;
    else
        m_Parameter->PropertyBits &= ~uint32_t(RParameter::Volatile);
}

bool XkScriptArgument::isStatic() const
{
    return Alive("isStatic") && (m_Parameter->PropertyBits & c_ScriptArgumentStaticMask) == 0;
}

bool XkScriptArgument::isStochastic() const
{
    return Alive("isStochastic") && (m_Parameter->PropertyBits & RParameter::Stochastic) != 0;
}

template <class Step> void XkScriptArgument::CompileStep(Step step)
{
    try {
        step();
    } catch (const XkException&) {
        m_Context->Fail(std::current_exception());
    }
}

const XkType* XkScriptArgument::TypeOfArgumentOrType(const QJSValue& value) const
{
    if (const XkScriptType* type = XkScriptObjectOf<XkScriptType>(value))
        return &type->Type();
    if (const XkScriptArgument* argument = XkScriptObjectOf<XkScriptArgument>(value)) {
        if (argument->m_Parameter.Get() && argument->m_Context->IsValid())
            return argument->TypePtr().Get();
    }
    return nullptr;
}

QJSValue XkScriptArgument::match(const QJSValue& Type)
{
    if (!Alive("match"))
        return QJSValue();
    QJSEngine& engine = m_Context->Engine();
    if (m_Parameter->Kind != ValueArgument) {
        return XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "match", ScriptArgumentsTr("XkScriptArgument", "Argument has no value"));
    }
    // The type is held while the compiler converts: an argument's type may
    // be the value it replaces.
    const XkConstPtr<XkType> type = TypeOfArgumentOrType(Type);
    if (!type.Get()) {
        return XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "match", ScriptArgumentsTr("XkScriptArgument", "Type expected"));
    }
    CompileStep([&] {
        m_Parameter->HarmonizeAndVerifyCompatible(m_Context->Definition(), *type, true, false, true);
        m_Context->Result().PropertyBits |= m_Parameter->PropertyBits;
    });
    return QJSValue(QJSValue::NullValue);
}

QJSValue XkScriptArgument::matchNormal(const QJSValue& Type)
{
    if (!Alive("matchNormal"))
        return QJSValue();
    QJSEngine& engine = m_Context->Engine();
    if (m_Parameter->Kind != ValueArgument) {
        return XkScriptEngine::ThrowError(engine, QJSValue::TypeError, "matchNormal",
            ScriptArgumentsTr("XkScriptArgument", "Argument has no value"));
    }
    const XkConstPtr<XkType> type = TypeOfArgumentOrType(Type);
    if (!type.Get()) {
        return XkScriptEngine::ThrowError(engine, QJSValue::TypeError, "matchNormal",
            ScriptArgumentsTr("XkScriptArgument", "Type or argument expected"));
    }
    CompileStep([&] { m_Parameter->VerifyCompatibleNormal(*type); });
    return QJSValue(QJSValue::NullValue);
}

QJSValue XkScriptArgument::verifyArray()
{
    if (!Alive("verifyArray"))
        return QJSValue();
    CompileStep([&] {
        m_Parameter->LoadIfVariable(m_Context->Dims(), m_Context->Definition(), XkFunction::LoadWholeArray);
        m_Parameter->VerifyArrayValue(true);
    });
    return QJSValue(QJSValue::NullValue);
}

QJSValue XkScriptArgument::verifyScalar()
{
    if (!Alive("verifyScalar"))
        return QJSValue();
    CompileStep([&] {
        m_Parameter->LoadIfVariable(m_Context->Dims(), m_Context->Definition(), XkFunction::LoadElement);
        m_Parameter->VerifyScalarValue(true);
    });
    return QJSValue(QJSValue::NullValue);
}

void XkScriptArgument::throwError(const QString& Message)
{
    if (!Alive("throwError"))
        return;
    CompileStep([&] { throw XkCompilerException(Message, m_Parameter->Location); });
}

// ---- The argument list -------------------------------------------------------------

XkScriptArguments::XkScriptArguments(
    const std::shared_ptr<XkScriptCompileContext>& context, const XkFunction::Parameters& parameters)
    : m_Context(context)
    , m_Parameters(parameters)
{ }

QJSValue XkScriptArguments::Construct(
    const std::shared_ptr<XkScriptCompileContext>& context, const XkFunction::Parameters& parameters)
{
    auto* list = new XkScriptArguments(context, parameters);
    context->Adopt(list);
    return ScriptArgumentsWrap(context->Engine(), list);
}

void XkScriptArguments::Detach()
{
    m_Parameters.clear();
}

bool XkScriptArguments::Alive(const char* label) const
{
    if (m_Context->IsValid())
        return true;
    ScriptArgumentsNoLonger(m_Context->Engine(), label);
    return false;
}

XkSymbolTable* XkScriptArguments::SymbolTable() const
{
    XkModel* model = m_Context->Definition().Model();
    return model ? &model->SymbolTable() : nullptr;
}

quint32 XkScriptArguments::length() const
{
    return Alive("length") ? quint32(m_Parameters.size()) : 0u;
}

QJSValue XkScriptArguments::createDimensions() const
{
    return ScriptArgumentsWrap(m_Context->Engine(), new XkScriptDimensions(m_Context->Engine()));
}

QJSValue XkScriptArguments::at(const QJSValue& Index) const
{
    if (!Alive("at"))
        return QJSValue();
    QJSEngine& engine = m_Context->Engine();
    const double index = Index.toNumber();
    switch (XkScriptIndexTest(index, double(m_Parameters.size()))) {
    case XkScriptIndex::NotIntegral:
        return XkScriptEngine::ThrowError(
            engine, QJSValue::TypeError, "at", ScriptArgumentsTr("XkScriptArguments", "Integer expected"));
    case XkScriptIndex::OutOfRange:
        return XkScriptEngine::ThrowError(
            engine, QJSValue::RangeError, "at", ScriptArgumentsTr("XkScriptArguments", "Index out of range"));
    case XkScriptIndex::Valid:
        break;
    }
    return XkScriptArgument::Construct(m_Context, XkPtr<RParameter>(m_Parameters[int(index)].Get()));
}

QJSValue XkScriptArguments::units() const
{
    const XkSymbolTable* table = Alive("units") ? SymbolTable() : nullptr;
    if (!table)
        return QJSValue();
    return ScriptArgumentsWrap(m_Context->Engine(), new XkScriptUnits(m_Context->Engine(), *table));
}

QJSValue XkScriptArguments::types() const
{
    const XkSymbolTable* table = Alive("types") ? SymbolTable() : nullptr;
    if (!table)
        return QJSValue();
    return ScriptArgumentsWrap(m_Context->Engine(), new XkScriptTypes(m_Context->Engine(), *table));
}

// ---- Catalogues ----------------------------------------------------------------------

XkScriptUnits::XkScriptUnits(QJSEngine& engine, const XkSymbolTable& table)
    : m_Engine(&engine)
    , m_Table(&table)
{ }

XkUnit XkScriptUnits::Predefined(int id) const
{
    XkNamedObject* unit = m_Table->PredefinedUnit(id);
    return unit ? unit->CastToUnit().UnitDefinition().Unit() : XkUnit::DefaultUnit();
}

QJSValue XkScriptUnits::getNormalUnit(int id) const
{
    return XkScriptUnit::Construct(*m_Engine, Predefined(id).AsNormal());
}

QJSValue XkScriptUnits::getPointUnit(int id) const
{
    return XkScriptUnit::Construct(*m_Engine, Predefined(id));
}

XkScriptTypes::XkScriptTypes(QJSEngine& engine, const XkSymbolTable& table)
    : m_Engine(&engine)
    , m_Table(&table)
{ }

QJSValue XkScriptTypes::getType(int id) const
{
    XkNamedObject* object = m_Table->PredefinedType(id);
    const XkType* type = object ? object->CastToType().TypePtr() : nullptr;
    if (!type)
        return QJSValue(QJSValue::NullValue);
    return XkScriptType::Construct(*m_Engine, *type);
}

QJSValue XkScriptTypes::createReal(const QJSValue& Unit) const
{
    const XkScriptUnit* unit = XkScriptObjectOf<XkScriptUnit>(Unit);
    if (!unit) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "createReal", ScriptArgumentsTr("XkScriptTypes", "Unit expected"));
    }
    const XkConstPtr<XkType> type = XkRealType::Create(
        unit->Unit(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    return XkScriptType::Construct(*m_Engine, *type);
}

QJSValue XkScriptTypes::createReal(const QJSValue& Start, const QJSValue& Stop, const QJSValue& Step) const
{
    return createReal(Start, Stop, Step, false);
}

XkValue XkScriptTypes::Bound(const QJSValue& bound, const char* expected) const
{
    if (!bound.isObject())
        return XkRealType::NativeBase()->CreateValue(XkReal(bound.toNumber()));
    const XkScriptValue* object = XkScriptObjectOf<XkScriptValue>(bound);
    if (!object || object->Value().IsNull()) {
        XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "createReal", ScriptArgumentsTr("XkScriptTypes", expected));
        return XkValue();
    }
    const XkValue& value = object->Value();
    if (value->Type().Family() == IntegerFamily)
        return XkRealType::NativeBase()->CreateValue(XkReal(value->Integer()));
    return value;
}

QJSValue XkScriptTypes::createReal(
    const QJSValue& Start, const QJSValue& Stop, const QJSValue& Step, bool Intervals) const
{
    const auto fail = [&](const char* text) {
        return XkScriptEngine::ThrowError(
            *m_Engine, QJSValue::TypeError, "createReal", ScriptArgumentsTr("XkScriptTypes", text));
    };
    const XkValue start = Bound(Start, "Start value expected");
    if (start.IsNull())
        return QJSValue();
    const XkValue stop = Bound(Stop, "Stop value expected");
    if (stop.IsNull())
        return QJSValue();
    if (!start->Type().Compatible(stop->Type()))
        return fail("Type mismatch");
    const XkUnit unit = start->Type().Unit().IsNull() ? XkUnit::DefaultUnit() : start->Type().Unit();
    XkUnit step = XkUnit::DefaultUnit();
    if (Step.isObject()) {
        if (const XkScriptValue* value = XkScriptObjectOf<XkScriptValue>(Step); value && !value->Value().IsNull()) {
            const XkValue& number = value->Value();
            switch (number->Type().Family()) {
            case IntegerFamily:
                step = XkUnit::DefaultUnit() * XkReal(number->Integer());
                break;
            case RealFamily: {
                const XkUnit own = number->Type().Unit().IsNull() ? XkUnit::DefaultUnit() : number->Type().Unit();
                step = own.DeriveNormalUnit(number->Real());
                break;
            }
            default:
                return fail("Step type must be numeric");
            }
        } else if (const XkScriptUnit* stepUnit = XkScriptObjectOf<XkScriptUnit>(Step)) {
            step = stepUnit->Unit();
        } else {
            return fail("Step unit expected");
        }
    } else {
        step = XkUnit::DefaultUnit() * XkReal(Step.toNumber());
    }
    if (step->IsPoint() || !step->Compatible(*unit.AsNormal()))
        return fail("Unit mismatch");
    const double first = start->Real();
    const double last = stop->Real();
    const double scale = step->Scale();
    // An empty bound stands aside in the difference.
    const auto minus = [](double a, double b) {
        if (XkReal::IsEmptyCoded(a))
            return XkReal::IsEmptyCoded(b) ? a : -b;
        return XkReal::IsEmptyCoded(b) ? a : a - b;
    };
    const double steps = minus(last, first) / scale;
    const double rounded = steps >= 0 ? std::floor(steps + 0.5) : std::ceil(steps - 0.5);
    const XkInteger count = XkInteger(XkReal(rounded));
    const double plus = XkReal::IsEmptyCoded(first) ? double(XkReal(count)) * scale : first + double(XkReal(count)) * scale;
    double deviation = minus(plus, last) / scale;
    if (XkReal::IsEmptyCoded(deviation))
        deviation = 0;
    if (XkReal::IsLt(std::fabs(deviation), 1e-6) != XkLogical(1))
        return fail("Type must have whole number of steps");
    const XkConstPtr<XkType> type
        = XkRealType::Create(unit, XkReal(first), XkReal(last), step, count, Intervals ? ::Intervals : Fixpoints);
    return XkScriptType::Construct(*m_Engine, *type);
}
