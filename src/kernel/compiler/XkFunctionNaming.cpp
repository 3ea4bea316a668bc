// The run-time text and count operations and the read of a parameter value.
#include "kernel/compiler/XkFunctionNaming.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkParameterValue.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkValue.h"

#include <bit>
#include <cstring>

namespace {

template <class T> T NamingPop(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<T, QString>)
        return context.PopString();
    else if constexpr (std::is_same_v<T, XkValue>)
        return context.PopValue();
    else
        return std::bit_cast<T>(qint32(context.integerStack.Pop()));
}

} // namespace

XkNamingOptions XkNamingOptionsOf(const XkModel& model, const XkNamedObject* object, int n, bool list,
    const QString& language, qint32 shortForm, bool plural, bool quote, bool path, const XkNamedObject* scope)
{
    XkNamingOptions options;
    options.object = object;
    options.scope = scope ? scope : object ? object->Parent() : nullptr;
    const XkSymbolTable::LocaleCollection& locales = model.SymbolTable().Locales();
    options.language = locales.Current();
    if (n >= 2 && language.startsWith(QLatin1Char('_'))) {
        options.language = locales.Neutral();
    } else if (n >= 2 && !language.isEmpty()) {
        QString code;
        QString country;
        options.language
            = XkLocaleId::Split(language, code, country) ? locales.Find(XkLocaleId(code, country), true) : nullptr;
    }
    XkNameFormat format(XkLogical::False, path ? XkLogical::True : XkLogical::False, quote, quote,
        std::bit_cast<XkLogical>(shortForm), plural);
    quint32 word = (format.Word() & ~XkNameFormat::c_ScopeTypeMask) | (quint32(XkNameFormat::ListScope) << 12);
    if (n == 7)
        word |= XkNameFormat::c_RelativePath;
    else if (n <= 5 && list)
        word = (word & ~XkNameFormat::c_PathMask) | (2u << 4);
    options.format = XkNameFormat(word);
    return options;
}

namespace {

// The options of the text function, popped last argument first, and the
// language it asks for (null: the model has none such).
XkNamingOptions NamingPopOptions(XkFunction::RuntimeContext& context, const XkNamedObject* object, int n, bool list)
{
    const XkNamedObject* scope = nullptr;
    qint32 shortForm = XkElementCode::Indefinite;
    bool plural = false;
    bool quote = false;
    bool path = false;
    QString language;
    if (n >= 2 && n <= 7) {
        if (n == 7)
            scope = reinterpret_cast<const XkNamedObject*>(context.pointerStack.Pop());
        if (n >= 6)
            path = context.integerStack.Pop() == qint32(XkLogical::True);
        if (n >= 5)
            quote = context.integerStack.Pop() == qint32(XkLogical::True);
        if (n >= 4)
            plural = context.integerStack.Pop() == qint32(XkLogical::True);
        if (n >= 3)
            shortForm = qint32(context.integerStack.Pop());
        language = context.PopString();
    }
    return XkNamingOptionsOf(*context.model, object, n, list, language, shortForm, plural, quote, path, scope);
}

QString NamingText(const XkValue& value, const XkNamingOptions& options)
{
    // Names are written as seen from the scope; without one (an object at the
    // top of the model), from the calling object itself.
    return value.Text(
        *options.language, options.format, XkNumberTemplate(), options.scope ? options.scope : options.object);
}

} // namespace

template <class T> int32_t ValNameOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const auto* object = context.Operand<const XkNamedObject*>(24);
    const int n = context.Operand<uint8_t>(32);
    const XkNamingOptions options = NamingPopOptions(context, object, n, type.Family() == EnumerationFamily);
    const T element = NamingPop<T>(context);
    if (!options.language) {
        context.PushText(QString());
        return 33;
    }
    XkValue value;
    if constexpr (std::is_same_v<T, XkValue>) {
        value = type.CreateValue(element);
    } else {
        value = type.CreateValue();
        value.MakeUnshared();
        *value = element;
    }
    context.PushText(NamingText(value, options));
    return 33;
}

template <class T> int32_t ArrayValNameOp(XkFunction::RuntimeContext& context)
{
    const XkDimensions& dimensions = context.Owned<XkFunction::OpCodes::OwnedDimensionsObject>(8)->Dimensions();
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(24)->Type();
    const auto* object = context.Operand<const XkNamedObject*>(40);
    const int n = context.Operand<uint8_t>(48);
    const XkNamingOptions options = NamingPopOptions(context, object, n, type.Family() == EnumerationFamily);
    const void* source = reinterpret_cast<const void*>(context.pointerStack.Pop());
    if (!options.language || !source) {
        context.PushText(QString());
        return 49;
    }
    XkValue value = type.CreateValue(dimensions);
    value.MakeUnshared();
    value->AssignElements(value->AddressCompact(), source, int(value->CompactElementCount()));
    context.PushText(NamingText(value, options));
    return 49;
}

bool XkIsEmptyElement(const XkValue& element)
{
    return element.IsNull() || element->IsEmpty();
}

template <class T> int32_t CountOp(XkFunction::RuntimeContext& context)
{
    const int32_t m = context.Operand<int32_t>(8);
    const auto* source = reinterpret_cast<const T*>(context.pointerStack.Pop());
    qint32 count = 0;
    for (int32_t i = 0; source && i < m; ++i) {
        count += XkIsEmptyElement(source[i]) ? 0 : 1;
    }
    context.integerStack.Push(count);
    return 12;
}

int32_t ObjNameOp(XkFunction::RuntimeContext& context)
{
    const auto* object = context.Operand<const XkNamedObject*>(8);
    const int n = context.Operand<uint8_t>(16);
    const XkNamingOptions options = NamingPopOptions(context, object, n, object && object->HasOrdinal());
    if (!options.language || !object) {
        context.PushText(QString());
        return 17;
    }
    context.PushText(context.model->SymbolTable().Name(*object, *options.language, options.format, nullptr, options.scope));
    return 17;
}

namespace {
template <bool ValueDimensions> int32_t NamingTypeOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const auto* object = context.Operand<const XkNamedObject*>(24);
    const int n = context.Operand<uint8_t>(32);
    const XkNamingOptions options = NamingPopOptions(context, object, n, type.Family() == EnumerationFamily);
    if (!options.language || !object) {
        context.PushText(QString());
        return 33;
    }
    if constexpr (ValueDimensions)
        context.PushText(type.ValueDimText(*options.language, options.format, *object));
    else
        context.PushText(type.Text(*options.language, options.format, XkNumberTemplate(), *object));
    return 33;
}
} // namespace

int32_t TypeNameOp(XkFunction::RuntimeContext& context)
{
    return NamingTypeOp<false>(context);
}

int32_t TypeTextOp(XkFunction::RuntimeContext& context)
{
    return NamingTypeOp<true>(context);
}

int32_t PushObjectOp(XkFunction::RuntimeContext& context)
{
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(context.Operand<const XkNamedObject*>(8)));
    return 16;
}

#define XK_NAMING_INSTANCES(T)                                                                                         \
    template int32_t ValNameOp<T>(XkFunction::RuntimeContext&);                                                        \
    template int32_t ArrayValNameOp<T>(XkFunction::RuntimeContext&);                                                   \
    template int32_t CountOp<T>(XkFunction::RuntimeContext&);
XK_NAMING_INSTANCES(XkReal)
XK_NAMING_INSTANCES(XkInteger)
XK_NAMING_INSTANCES(XkEnumeration)
XK_NAMING_INSTANCES(XkLogical)
XK_NAMING_INSTANCES(XkError)
XK_NAMING_INSTANCES(QString)
XK_NAMING_INSTANCES(XkValue)
#undef XK_NAMING_INSTANCES

template <class T> int32_t ParameterValueOp(XkFunction::RuntimeContext& context)
{
    const XkValue& value = context.Owned<XkParameterValue>(8)->CurrentValue();
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(value.IsNull() ? XkReal::NativeEmpty : double(value->Real()));
    else if constexpr (std::is_same_v<T, XkInteger>)
        context.integerStack.Push(value.IsNull() ? XkElementCode::Empty : std::bit_cast<qint32>(value->Integer()));
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        context.integerStack.Push(value.IsNull() ? XkElementCode::Empty : std::bit_cast<qint32>(value->Enumeration()));
    else
        context.integerStack.Push(value.IsNull() ? XkElementCode::Empty : std::bit_cast<qint32>(value->Logical()));
    return 24;
}

template int32_t ParameterValueOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t ParameterValueOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t ParameterValueOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t ParameterValueOp<XkLogical>(XkFunction::RuntimeContext&);

void XkAppendParameterValueOp(XkFunction::OpCodes& code, XkParameterValue* value, const XkSourceLocation& location)
{
    XkFunction::Operation operation = nullptr;
    switch (value->Type().Family()) {
    case RealFamily:
        operation = &ParameterValueOp<XkReal>;
        break;
    case IntegerFamily:
        operation = &ParameterValueOp<XkInteger>;
        break;
    case EnumerationFamily:
        operation = &ParameterValueOp<XkEnumeration>;
        break;
    case LogicalFamily:
        operation = &ParameterValueOp<XkLogical>;
        break;
    default:
        ThrowRealIntEnumLogExpected(location);
    }
    code += operation;
    code += value;
}
