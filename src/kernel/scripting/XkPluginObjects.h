// XkPluginObjects: the system's side of the plug-in interface, over model
// types, values, units, arguments and the run-time stacks.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/scripting/XkPluginInterface.h"

#include <atomic>

// The three counted operations over an atomic count starting at 0; the last
// Release deletes the object as its own class.
template <class Derived, class Interface> class XkiCounted : public Interface
{
public:
    void AddRef() const override { m_Count.fetch_add(1, std::memory_order_relaxed); }
    void Release() const override
    {
        if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete static_cast<const Derived*>(this);
    }
    int32_t RefCount() const override { return m_Count.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int32_t> m_Count { 0 };
};

class XkiType final : public XkiCounted<XkiType, Xkx::AType>
{
public:
    explicit XkiType(const XkType& type);
    const XkType& Type() const { return *m_Type; }

    int Family() const override;
    bool Countable() const override;
    int Count() const override;
    XkConstPtr<AValue> operator[](unsigned position) const override;
    XkConstPtr<AUnit> Unit() const override;
    XkConstPtr<AValue> Create() const override;
    XkConstPtr<AValue> Create(const AValue::ADimensions& dimensions) const override;

private:
    XkConstPtr<XkType> m_Type;
};

class XkiValue final : public XkiCounted<XkiValue, Xkx::AType::AValue>
{
public:
    explicit XkiValue(const XkValue& value);
    const XkValue& Value() const { return m_Value; }

    XkConstPtr<Xkx::AType> Type() const override;
    XkConstPtr<ADimensions> Dimensions() const override;
    XkxReal& RealAt(unsigned position) const override;
    XkxInteger& IntegerAt(unsigned position) const override;
    XkxLogical& LogicalAt(unsigned position) const override;
    XkxEnumeration& EnumerationAt(unsigned position) const override;
    XkxError& ErrorAt(unsigned position) const override;
    XkxReal& Real() const override;
    XkxInteger& Integer() const override;
    XkxLogical& Logical() const override;
    XkxEnumeration& Enumeration() const override;
    XkxError& Error() const override;

private:
    // The element at the position after the index and family tests, or the
    // scalar element after the scalar and family tests.
    void* ElementAt(unsigned position, int family, const char* label) const;
    void* Scalar(int family, const char* label) const;
    const XkValue::RValue& Held(const char* label) const;

    XkValue m_Value;
};

class XkiDimensions final : public XkiCounted<XkiDimensions, Xkx::AType::AValue::ADimensions>
{
public:
    explicit XkiDimensions(const XkDimensions& dimensions);
    const XkDimensions& Dimensions() const { return m_Dimensions; }

    unsigned Count() const override;
    XkConstPtr<Xkx::AType::AValue::ADimension> operator[](unsigned position) const override;
    void Append(const Xkx::AType::AValue::ADimension& dimension) const override;

private:
    mutable XkDimensions m_Dimensions;
};

class XkiDimension final : public XkiCounted<XkiDimension, Xkx::AType::AValue::ADimension>
{
public:
    explicit XkiDimension(const XkDimension& dimension);
    const XkDimension& Dimension() const { return m_Dimension; }
    XkConstPtr<Xkx::AType> Type() const override;

private:
    XkDimension m_Dimension;
};

class XkiUnit final : public XkiCounted<XkiUnit, Xkx::AType::AUnit>
{
public:
    explicit XkiUnit(const XkUnit& unit);
    bool IsPoint() const override;
    bool IsNumeric() const override;
    XkConstPtr<AUnit> AsNormal() const override;
    XkConstPtr<AUnit> operator*(const AUnit& other) const override;
    XkConstPtr<AUnit> operator/(const AUnit& other) const override;
    XkConstPtr<AUnit> operator^(int power) const override;

private:
    XkUnit m_Unit;
};

class XkiEvaluatorContext final : public Xkx::AEvaluatorContext
{
public:
    explicit XkiEvaluatorContext(XkFunction::RuntimeContext& context)
        : m_Context(context)
    { }

    void PushReal(const XkxReal& element) override;
    void PushInteger(const XkxInteger& element) override;
    void PushLogical(const XkxLogical& element) override;
    void PushEnumeration(const XkxEnumeration& element) override;
    void PushText(XkxText text) override;
    void PushRealArray(const XkxReal* elements) override;
    void PushIntegerArray(const XkxInteger* elements) override;
    void PushLogicalArray(const XkxLogical* elements) override;
    void PushEnumerationArray(const XkxEnumeration* elements) override;
    void PushErrorArray(const XkxError* elements) override;
    XkxReal PopReal() override;
    XkxInteger PopInteger() override;
    XkxLogical PopLogical() override;
    XkxEnumeration PopEnumeration() override;
    XkxError PopError() override;
    XkxText TopText() override;
    void PopText() override;
    XkxReal* PopRealArray() override;
    XkxInteger* PopIntegerArray() override;
    XkxLogical* PopLogicalArray() override;
    XkxEnumeration* PopEnumerationArray() override;
    XkxError* PopErrorArray() override;
    void PushError(const XkxError& element) override;

private:
    void PushAddress(const void* elements);
    void* PopAddress();

    XkFunction::RuntimeContext& m_Context;
};

class XkiCompilerContext final : public Xkx::ACompilerContext
{
public:
    XkiCompilerContext(
        XkDefinition& definition, const XkSourceLocation& location, const XkFunction::Parameters& parameters)
        : m_Definition(definition)
        , m_Location(location)
        , m_Parameters(parameters)
    { }
    XkDefinition& Definition() const { return m_Definition; }

    [[noreturn]] void Throw(XkxText message, int position) override;

private:
    XkDefinition& m_Definition;
    XkSourceLocation m_Location;
    const XkFunction::Parameters& m_Parameters;
};

class XkiArguments final : public Xkx::AArguments
{
public:
    explicit XkiArguments(const XkFunction::Parameters& parameters)
        : m_Parameters(parameters)
    { }
    unsigned Count() const override;
    XkConstPtr<Xkx::AArgument> operator[](unsigned position) const override;

private:
    XkFunction::Parameters m_Parameters;
};

class XkiArgument final : public XkiCounted<XkiArgument, Xkx::AArgument>
{
public:
    explicit XkiArgument(const XkPtr<XkFunction::Parameter::RParameter>& parameter);

    XkxArgumentCategory Category() const override;
    XkConstPtr<Xkx::AType::AValue> Value() const override;
    bool IsConstant() const override;
    void ConvertToReal() const override;
    bool ConvertTo(Xkx::ACompilerContext& context, const Xkx::AType& type) const override;
    void SetCategory(XkxArgumentCategory category) const override;
    void SetValue(Xkx::AType::AValue& value) const override;

private:
    XkPtr<XkFunction::Parameter::RParameter> m_Parameter;
};

// Keeps a plug-in's op alive in the code of a compiled call.
class XkiOwnedPluginOp final : public XkFunction::OpCodes::OwnedObject
{
public:
    explicit XkiOwnedPluginOp(const Xkx::AOpCode* op)
        : m_Op(op)
    { }
    const Xkx::AOpCode& Op() const { return *m_Op; }

private:
    XkConstPtr<Xkx::AOpCode> m_Op;
};

// The UTF-16 text of a QString, zero-terminated, for the interface.
XkxText XkiText(const QString& text);
QString XkiString(XkxText text);
