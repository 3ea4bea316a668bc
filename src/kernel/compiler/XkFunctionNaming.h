// The run-time operations of the text and count functions on values computed
// at run time: writing a value as the expression language would write it,
// and counting the non-empty elements of an array; and the read of a
// parameter variable's current value.
//
// T below is one of XkReal, XkInteger, XkEnumeration, XkLogical, XkError,
// QString and XkValue. Operand offsets count from the start of the entry; an
// owned object takes a 16-byte entry.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkNameFormat.h"

#include <QString>

class XkLocaleInfo;
class XkModel;
class XkNamedObject;
class XkParameterValue;
class XkSourceLocation;

// The language, name format and scope of the name and text functions from
// their options: n is the argument count (1 to 7), list tells whether the
// subject is of the list family (with five arguments or fewer its path
// option becomes indefinite), shortForm a logical code (indefinite when
// absent); without a scope the names are seen from the object's parent. A
// language text starting with "_" names the model's neutral language, an
// empty one keeps the model's current language; a language the model lacks
// leaves the language null ("en" also finds the built-in English entry).
struct XkNamingOptions
{
    const XkLocaleInfo* language = nullptr;
    const XkNamedObject* scope = nullptr;
    const XkNamedObject* object = nullptr; // the object whose definition calls
    XkNameFormat format;
};
XkNamingOptions XkNamingOptionsOf(const XkModel& model, const XkNamedObject* object, int n, bool list,
    const QString& language, qint32 shortForm, bool plural, bool quote, bool path, const XkNamedObject* scope);

// Object address, uint8 count (17 bytes): pops the options and pushes the
// object's name seen from the scope (the object's parent without one).
int32_t ObjNameOp(XkFunction::RuntimeContext& context);
// Owned type, context object address, uint8 count (33 bytes): pops the
// options and pushes the type's written form (TypeNameOp) or its
// value-dimension text (TypeTextOp).
int32_t TypeNameOp(XkFunction::RuntimeContext& context);
int32_t TypeTextOp(XkFunction::RuntimeContext& context);
// Object address (16 bytes): pushes it on the pointer stack.
int32_t PushObjectOp(XkFunction::RuntimeContext& context);

// Owned value type, context object address, uint8 argument count n (33
// bytes). Pops the options given (n = 7: the scope object from the pointer
// stack; then path, quote, plural, short from the integer stack, as many as
// given), the language text when 2 <= n <= 7, then the value of T; pushes
// its text, or "" when the model has no such language. A language text
// starting with "_" names the model's neutral language, an empty one keeps
// the model's current language.
template <class T> int32_t ValNameOp(XkFunction::RuntimeContext& context);
// Owned dimensions, owned value type, context object address, uint8 count
// (49 bytes). As ValNameOp over the array at the address popped from the
// pointer stack after the options; "" for a null address.
template <class T> int32_t ArrayValNameOp(XkFunction::RuntimeContext& context);
// Whether an element counts as empty for count: a real whose upper 32 bits
// masked with 0xFFF80000 are 0x7FF80000 (the indefinite value is a value), a
// 32-bit code 0x80000001, an empty text, a mixed value that is missing or
// empty.
inline bool XkIsEmptyElement(const XkReal& element)
{
    return XkReal::IsEmptyCoded(double(element));
}
inline bool XkIsEmptyElement(const QString& element)
{
    return element.isEmpty();
}
bool XkIsEmptyElement(const XkValue& element);
template <class T> bool XkIsEmptyElement(const T& element)
{
    return qint32(element) == XkElementCode::Empty;
}

// int32 element count (12 bytes): pops an array address and pushes the number
// of its non-empty elements (0 for a null address) onto the integer stack.
template <class T> int32_t CountOp(XkFunction::RuntimeContext& context);

// Owned XkParameterValue (24 bytes): pushes the parameter's current value as
// T (its empty element when there is none). T: XkReal, XkInteger,
// XkEnumeration, XkLogical.
template <class T> int32_t ParameterValueOp(XkFunction::RuntimeContext& context);
// Appends ParameterValueOp of the family of the value's type and the value
// as an owned operand (the code takes its own reference; the caller keeps
// its own). Any other family is the compile error "Real, integer, list
// element, or logical expected." at the location, and nothing is appended.
void XkAppendParameterValueOp(XkFunction::OpCodes& code, XkParameterValue* value, const XkSourceLocation& location);
