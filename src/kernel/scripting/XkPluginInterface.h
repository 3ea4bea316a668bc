// XkPluginInterface: the contract between the system and separately built
// function plug-ins. Plug-ins implement Xkx::AFunction and Xkx::AOpCode; the
// system implements the rest over its model objects. The order of every
// class's operations, their types and the counting rules are fixed: both
// sides must be built with the same compiler and its standard object layout.
#pragma once

#include "foundation/XkPtr.h"

#include <cstdint>

// Elements as they cross the interface: the layouts and special codes of the
// model's element kinds.
// Real, integer and logical elements are classes with copy operations of
// their own; Kind keeps the integer and logical kinds apart.
template <class Native, int Kind> class XkxElement
{
public:
    XkxElement()
        : m_Value(0)
    { }
    XkxElement(Native value)
        : m_Value(value)
    { }
    XkxElement(const XkxElement& other)
        : m_Value(other.m_Value)
    { }
    XkxElement& operator=(const XkxElement& other)
    {
        m_Value = other.m_Value;
        return *this;
    }
    operator Native() const { return m_Value; }

private:
    Native m_Value;
};

using XkxReal = XkxElement<double, 0>;
using XkxInteger = XkxElement<int32_t, 1>;
using XkxLogical = XkxElement<int32_t, 2>;

struct XkxEnumeration
{
    int32_t ordinal;
};

struct XkxError
{
    int32_t code;
};

// Zero-terminated UTF-16 text.
using XkxText = const unsigned short*;

// The compiler's categories of an argument.
enum XkxArgumentCategory : int32_t
{
    XkxNoArgument = 0,
    XkxValueArgument = 1,
    XkxNamedVariableArgument = 2,
    XkxNamedIndexArgument = 3,
    XkxNamedUnitArgument = 4,
    XkxNamedPointUnitArgument = 5,
    XkxNamedTypeArgument = 6,
    XkxTypeArgument = 7,
    XkxObjectArgument = 8,
};

namespace Xkx {

// The counted interfaces start with AddRef, Release and RefCount; objects
// are destroyed by their own Release, never deleted by the other side.
class AType
{
public:
    class AUnit
    {
    public:
        virtual void AddRef() const = 0;
        virtual void Release() const = 0;
        virtual int32_t RefCount() const = 0;
        virtual bool IsPoint() const = 0;
        virtual bool IsNumeric() const = 0;
        virtual XkConstPtr<AUnit> AsNormal() const = 0;
        virtual XkConstPtr<AUnit> operator*(const AUnit& other) const = 0;
        virtual XkConstPtr<AUnit> operator/(const AUnit& other) const = 0;
        virtual XkConstPtr<AUnit> operator^(int power) const = 0;
    };

    class AValue
    {
    public:
        class ADimension
        {
        public:
            virtual void AddRef() const = 0;
            virtual void Release() const = 0;
            virtual int32_t RefCount() const = 0;
            virtual XkConstPtr<AType> Type() const = 0;
        };

        class ADimensions
        {
        public:
            virtual void AddRef() const = 0;
            virtual void Release() const = 0;
            virtual int32_t RefCount() const = 0;
            // The number of elements a value over these dimensions stores.
            virtual unsigned Count() const = 0;
            virtual XkConstPtr<ADimension> operator[](unsigned position) const = 0;
            virtual void Append(const ADimension& dimension) const = 0;
        };

        virtual void AddRef() const = 0;
        virtual void Release() const = 0;
        virtual int32_t RefCount() const = 0;
        virtual XkConstPtr<AType> Type() const = 0;
        virtual XkConstPtr<ADimensions> Dimensions() const = 0;
        // References into the value's compact element storage.
        virtual XkxReal& RealAt(unsigned position) const = 0;
        virtual XkxInteger& IntegerAt(unsigned position) const = 0;
        virtual XkxLogical& LogicalAt(unsigned position) const = 0;
        virtual XkxEnumeration& EnumerationAt(unsigned position) const = 0;
        virtual XkxError& ErrorAt(unsigned position) const = 0;
        virtual XkxReal& Real() const = 0;
        virtual XkxInteger& Integer() const = 0;
        virtual XkxLogical& Logical() const = 0;
        virtual XkxEnumeration& Enumeration() const = 0;
        virtual XkxError& Error() const = 0;
    };

    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual int32_t RefCount() const = 0;
    virtual int Family() const = 0;
    virtual bool Countable() const = 0;
    virtual int Count() const = 0;
    virtual XkConstPtr<AValue> operator[](unsigned position) const = 0;
    virtual XkConstPtr<AUnit> Unit() const = 0;
    virtual XkConstPtr<AValue> Create() const = 0;
    virtual XkConstPtr<AValue> Create(const AValue::ADimensions& dimensions) const = 0;
};

// The stacks of the running call: handed by reference for one Evaluate.
class AEvaluatorContext
{
public:
    virtual void PushReal(const XkxReal& element) = 0;
    virtual void PushInteger(const XkxInteger& element) = 0;
    virtual void PushLogical(const XkxLogical& element) = 0;
    virtual void PushEnumeration(const XkxEnumeration& element) = 0;
    virtual void PushText(XkxText text) = 0;
    virtual void PushRealArray(const XkxReal* elements) = 0;
    virtual void PushIntegerArray(const XkxInteger* elements) = 0;
    virtual void PushLogicalArray(const XkxLogical* elements) = 0;
    virtual void PushEnumerationArray(const XkxEnumeration* elements) = 0;
    virtual void PushErrorArray(const XkxError* elements) = 0;
    virtual XkxReal PopReal() = 0;
    virtual XkxInteger PopInteger() = 0;
    virtual XkxLogical PopLogical() = 0;
    virtual XkxEnumeration PopEnumeration() = 0;
    virtual XkxError PopError() = 0;
    virtual XkxText TopText() = 0;
    virtual void PopText() = 0;
    virtual XkxReal* PopRealArray() = 0;
    virtual XkxInteger* PopIntegerArray() = 0;
    virtual XkxLogical* PopLogicalArray() = 0;
    virtual XkxEnumeration* PopEnumerationArray() = 0;
    virtual XkxError* PopErrorArray() = 0;
    virtual void PushError(const XkxError& element) = 0;
};

// The compile site: handed by reference for one Compile.
class ACompilerContext
{
public:
    // Throws a compile error at the argument at the position, or at the
    // call for a negative position.
    [[noreturn]] virtual void Throw(XkxText message, int position) = 0;
};

class AArgument
{
public:
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual int32_t RefCount() const = 0;
    virtual XkxArgumentCategory Category() const = 0;
    virtual XkConstPtr<AType::AValue> Value() const = 0;
    virtual bool IsConstant() const = 0;
    virtual void ConvertToReal() const = 0;
    virtual bool ConvertTo(ACompilerContext& context, const AType& type) const = 0;
    virtual void SetCategory(XkxArgumentCategory category) const = 0;
    virtual void SetValue(AType::AValue& value) const = 0;
};

class AArguments
{
public:
    virtual unsigned Count() const = 0;
    virtual XkConstPtr<AArgument> operator[](unsigned position) const = 0;
};

// One compiled call of a plug-in function.
class AOpCode
{
public:
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual int32_t RefCount() const = 0;
    virtual void Evaluate(AEvaluatorContext& context) const = 0;
};

// One function a plug-in offers; owned by the plug-in.
class AFunction
{
public:
    virtual XkxText Name(XkxText language, XkxText country) const = 0;
    virtual bool IsFunction() const = 0;
    virtual bool IsInfix() const = 0;
    virtual bool IsPrefix() const = 0;
    virtual bool IsPostfix() const = 0;
    virtual int Associativity() const = 0;
    virtual int Precedence(int position) const = 0;
    virtual unsigned MinParCount() const = 0;
    virtual unsigned MaxParCount() const = 0;
    virtual void Reserved1() const = 0;
    virtual void Reserved2() const = 0;
    virtual XkConstPtr<AOpCode> Compile(ACompilerContext& context, AArguments& arguments, AArgument& result) const = 0;
};

} // namespace Xkx

// The entry points a plug-in library exports.
extern "C" {
using XkxGetFunctionCount = int32_t (*)();
using XkxGetFunction = Xkx::AFunction* (*)(int32_t position);
}
