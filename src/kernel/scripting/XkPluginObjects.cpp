// XkPluginObjects: the interface objects over model data, each failure an
// XkUserException "operation : text".
#include "kernel/scripting/XkPluginObjects.h"

#include "foundation/XkException.h"
#include "kernel/language/XkCompilerException.h"

#include <QCoreApplication>

using RParameter = XkFunction::Parameter::RParameter;

namespace {

[[noreturn]] void PluginObjectsFail(const char* operation, const char* text)
{
    throw XkUserException(
        QString::fromLatin1(operation) + QStringLiteral(" : ") + QCoreApplication::translate("XkPluginObjects", text));
}

const char* PluginObjectsFamilyText(int family)
{
    switch (family) {
    case RealFamily:
        return "Type is not real";
    case IntegerFamily:
        return "Type is not integer";
    case LogicalFamily:
        return "Type is not logical";
    case EnumerationFamily:
        return "Type is not list";
    default:
        return "Type is not error";
    }
}

} // namespace

XkxText XkiText(const QString& text)
{
    return reinterpret_cast<XkxText>(text.utf16());
}

QString XkiString(XkxText text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
}

// ---- Types, values, dimensions, units ----------------------------------------------

XkiType::XkiType(const XkType& type)
    : m_Type(&type)
{ }

int XkiType::Family() const
{
    return m_Type->Family();
}

bool XkiType::Countable() const
{
    return m_Type->Countable();
}

int XkiType::Count() const
{
    return m_Type->Cardinality();
}

XkConstPtr<Xkx::AType::AValue> XkiType::operator[](unsigned position) const
{
    return new XkiValue((*m_Type)[position]);
}

XkConstPtr<Xkx::AType::AUnit> XkiType::Unit() const
{
    return new XkiUnit(m_Type->Unit());
}

XkConstPtr<Xkx::AType::AValue> XkiType::Create() const
{
    return new XkiValue(m_Type->CreateValue());
}

XkConstPtr<Xkx::AType::AValue> XkiType::Create(const AValue::ADimensions& dimensions) const
{
    const auto* own = dynamic_cast<const XkiDimensions*>(&dimensions);
    if (!own)
        PluginObjectsFail("Create", "Invalid argument class");
    XkValue value = m_Type->CreateValue(own->Dimensions());
    value.MakeUnshared();
    return new XkiValue(value);
}

XkiValue::XkiValue(const XkValue& value)
    : m_Value(value)
{ }

const XkValue::RValue& XkiValue::Held(const char* label) const
{
    if (m_Value.IsNull())
        PluginObjectsFail(label, "Value is empty");
    return *m_Value;
}

XkConstPtr<Xkx::AType> XkiValue::Type() const
{
    return new XkiType(Held("Type").Type());
}

XkConstPtr<Xkx::AType::AValue::ADimensions> XkiValue::Dimensions() const
{
    return new XkiDimensions(Held("Dimensions").Dimensions());
}

void* XkiValue::ElementAt(unsigned position, int family, const char* label) const
{
    const XkValue::RValue& value = Held(label);
    if (position >= unsigned(value.CompactElementCount()))
        PluginObjectsFail(label, "Index out of range");
    if (value.Type().Family() != family)
        PluginObjectsFail(label, PluginObjectsFamilyText(family));
    return m_Value->AddressCompact(position);
}

void* XkiValue::Scalar(int family, const char* label) const
{
    const XkValue::RValue& value = Held(label);
    if (value.DimensionCount() > 0)
        PluginObjectsFail(label, "Value not scalar");
    if (value.Type().Family() != family)
        PluginObjectsFail(label, PluginObjectsFamilyText(family));
    return m_Value->AddressCompact();
}

XkxReal& XkiValue::RealAt(unsigned position) const
{
    return *static_cast<XkxReal*>(ElementAt(position, RealFamily, "RealAt"));
}

XkxInteger& XkiValue::IntegerAt(unsigned position) const
{
    return *static_cast<XkxInteger*>(ElementAt(position, IntegerFamily, "IntegerAt"));
}

XkxLogical& XkiValue::LogicalAt(unsigned position) const
{
    return *static_cast<XkxLogical*>(ElementAt(position, LogicalFamily, "LogicalAt"));
}

XkxEnumeration& XkiValue::EnumerationAt(unsigned position) const
{
    return *static_cast<XkxEnumeration*>(ElementAt(position, EnumerationFamily, "EnumerationAt"));
}

XkxError& XkiValue::ErrorAt(unsigned position) const
{
    return *static_cast<XkxError*>(ElementAt(position, ErrorFamily, "ErrorAt"));
}

XkxReal& XkiValue::Real() const
{
    return *static_cast<XkxReal*>(Scalar(RealFamily, "Real"));
}

XkxInteger& XkiValue::Integer() const
{
    return *static_cast<XkxInteger*>(Scalar(IntegerFamily, "Integer"));
}

XkxLogical& XkiValue::Logical() const
{
    return *static_cast<XkxLogical*>(Scalar(LogicalFamily, "Logical"));
}

XkxEnumeration& XkiValue::Enumeration() const
{
    return *static_cast<XkxEnumeration*>(Scalar(EnumerationFamily, "Enumeration"));
}

XkxError& XkiValue::Error() const
{
    return *static_cast<XkxError*>(Scalar(ErrorFamily, "Error"));
}

XkiDimensions::XkiDimensions(const XkDimensions& dimensions)
    : m_Dimensions(dimensions)
{ }

unsigned XkiDimensions::Count() const
{
    return m_Dimensions.Get() ? m_Dimensions->CompactElementCount() : 1u;
}

XkConstPtr<Xkx::AType::AValue::ADimension> XkiDimensions::operator[](unsigned position) const
{
    if (position >= unsigned(m_Dimensions.Count())) {
        throw XkUserException(QCoreApplication::translate("XkPluginObjects", "%s: Index out of range")
                                  .replace(QLatin1String("%s"), QLatin1String("operator[]")));
    }
    return new XkiDimension((*m_Dimensions)[int(position)]);
}

void XkiDimensions::Append(const Xkx::AType::AValue::ADimension& dimension) const
{
    const auto* own = dynamic_cast<const XkiDimension*>(&dimension);
    if (!own)
        PluginObjectsFail("Append", "Invalid argument class");
    m_Dimensions.Unshared().AppendDimension(own->Dimension());
}

XkiDimension::XkiDimension(const XkDimension& dimension)
    : m_Dimension(dimension)
{ }

XkConstPtr<Xkx::AType> XkiDimension::Type() const
{
    return new XkiType(m_Dimension.UsedKeysAsType());
}

XkiUnit::XkiUnit(const XkUnit& unit)
    : m_Unit(unit.IsNull() ? XkUnit::DefaultUnit() : unit)
{ }

bool XkiUnit::IsPoint() const
{
    return m_Unit->IsPoint();
}

bool XkiUnit::IsNumeric() const
{
    return m_Unit->GetFactors().isEmpty();
}

XkConstPtr<Xkx::AType::AUnit> XkiUnit::AsNormal() const
{
    return new XkiUnit(m_Unit.AsNormal());
}

XkConstPtr<Xkx::AType::AUnit> XkiUnit::operator*(const AUnit& other) const
{
    const auto* own = dynamic_cast<const XkiUnit*>(&other);
    if (!own)
        PluginObjectsFail("operator*", "Invalid argument class");
    return new XkiUnit(m_Unit * own->m_Unit);
}

XkConstPtr<Xkx::AType::AUnit> XkiUnit::operator/(const AUnit& other) const
{
    const auto* own = dynamic_cast<const XkiUnit*>(&other);
    if (!own)
        PluginObjectsFail("operator/", "Invalid argument class");
    return new XkiUnit(m_Unit / own->m_Unit);
}

XkConstPtr<Xkx::AType::AUnit> XkiUnit::operator^(int power) const
{
    return new XkiUnit(m_Unit ^ power);
}

// ---- The run-time stacks ---------------------------------------------------------------

void XkiEvaluatorContext::PushReal(const XkxReal& element)
{
    m_Context.realStack.Push(double(element));
}

void XkiEvaluatorContext::PushInteger(const XkxInteger& element)
{
    m_Context.integerStack.Push(int32_t(element));
}

void XkiEvaluatorContext::PushLogical(const XkxLogical& element)
{
    m_Context.integerStack.Push(int32_t(element));
}

void XkiEvaluatorContext::PushEnumeration(const XkxEnumeration& element)
{
    m_Context.integerStack.Push(element.ordinal);
}

void XkiEvaluatorContext::PushError(const XkxError& element)
{
    m_Context.integerStack.Push(element.code);
}

void XkiEvaluatorContext::PushText(XkxText text)
{
    m_Context.PushText(XkiString(text));
}

void XkiEvaluatorContext::PushAddress(const void* elements)
{
    m_Context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
}

void* XkiEvaluatorContext::PopAddress()
{
    return reinterpret_cast<void*>(m_Context.pointerStack.Pop());
}

void XkiEvaluatorContext::PushRealArray(const XkxReal* elements)
{
    PushAddress(elements);
}

void XkiEvaluatorContext::PushIntegerArray(const XkxInteger* elements)
{
    PushAddress(elements);
}

void XkiEvaluatorContext::PushLogicalArray(const XkxLogical* elements)
{
    PushAddress(elements);
}

void XkiEvaluatorContext::PushEnumerationArray(const XkxEnumeration* elements)
{
    PushAddress(elements);
}

void XkiEvaluatorContext::PushErrorArray(const XkxError* elements)
{
    PushAddress(elements);
}

XkxReal XkiEvaluatorContext::PopReal()
{
    return XkxReal(m_Context.realStack.Pop());
}

XkxInteger XkiEvaluatorContext::PopInteger()
{
    return XkxInteger(m_Context.integerStack.Pop());
}

XkxLogical XkiEvaluatorContext::PopLogical()
{
    return XkxLogical(m_Context.integerStack.Pop());
}

XkxEnumeration XkiEvaluatorContext::PopEnumeration()
{
    return XkxEnumeration { m_Context.integerStack.Pop() };
}

XkxError XkiEvaluatorContext::PopError()
{
    return XkxError { m_Context.integerStack.Pop() };
}

XkxText XkiEvaluatorContext::TopText()
{
    if (m_Context.textStack.isEmpty())
        PluginObjectsFail("TopText", "Stack underflow");
    return XkiText(m_Context.textStack.last());
}

void XkiEvaluatorContext::PopText()
{
    if (m_Context.textStack.isEmpty())
        PluginObjectsFail("PopText", "Stack underflow");
    m_Context.textStack.removeLast();
}

XkxReal* XkiEvaluatorContext::PopRealArray()
{
    return static_cast<XkxReal*>(PopAddress());
}

XkxInteger* XkiEvaluatorContext::PopIntegerArray()
{
    return static_cast<XkxInteger*>(PopAddress());
}

XkxLogical* XkiEvaluatorContext::PopLogicalArray()
{
    return static_cast<XkxLogical*>(PopAddress());
}

XkxEnumeration* XkiEvaluatorContext::PopEnumerationArray()
{
    return static_cast<XkxEnumeration*>(PopAddress());
}

XkxError* XkiEvaluatorContext::PopErrorArray()
{
    return static_cast<XkxError*>(PopAddress());
}

// ---- Compile sites and arguments -----------------------------------------------------

void XkiCompilerContext::Throw(XkxText message, int position)
{
    if (position >= int(m_Parameters.size()))
        PluginObjectsFail("Throw", "Index out of range");
    const XkSourceLocation& location = position < 0 ? m_Location : m_Parameters[position]->Location;
    throw XkCompilerException(XkiString(message), location);
}

unsigned XkiArguments::Count() const
{
    return unsigned(m_Parameters.size());
}

XkConstPtr<Xkx::AArgument> XkiArguments::operator[](unsigned position) const
{
    if (position >= unsigned(m_Parameters.size()))
        PluginObjectsFail("operator[]", "Index out of range");
    return new XkiArgument(XkPtr<RParameter>(m_Parameters[int(position)].Get()));
}

XkiArgument::XkiArgument(const XkPtr<RParameter>& parameter)
    : m_Parameter(parameter)
{ }

XkxArgumentCategory XkiArgument::Category() const
{
    return XkxArgumentCategory(m_Parameter->Kind);
}

XkConstPtr<Xkx::AType::AValue> XkiArgument::Value() const
{
    return new XkiValue(m_Parameter->ConstValue);
}

bool XkiArgument::IsConstant() const
{
    return m_Parameter->IsConstant();
}

void XkiArgument::ConvertToReal() const
{
    if (!m_Parameter->ConstValue.IsNull() && m_Parameter->ConstValue->Type().Family() == IntegerFamily)
        m_Parameter->PromoteToReal();
}

bool XkiArgument::ConvertTo(Xkx::ACompilerContext& context, const Xkx::AType& type) const
{
    auto* site = dynamic_cast<XkiCompilerContext*>(&context);
    const auto* target = dynamic_cast<const XkiType*>(&type);
    if (!site || !target)
        PluginObjectsFail("ConvertTo", "Invalid argument class");
    return m_Parameter->HarmonizeAndVerifyCompatible(site->Definition(), target->Type(), true, false, false);
}

void XkiArgument::SetCategory(XkxArgumentCategory category) const
{
    m_Parameter->Kind = int32_t(category);
}

void XkiArgument::SetValue(Xkx::AType::AValue& value) const
{
    const auto* own = dynamic_cast<const XkiValue*>(&value);
    if (!own)
        PluginObjectsFail("SetValue", "Invalid argument class");
    m_Parameter->ConstValue = own->Value();
}
