// XkFunction::Parameter: the compile-time node of one operand or partial
// result (what is known at compile time and the code that computes it at run
// time), its handle, the uncompiled expression node, and the literal
// operations its constructors emit.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/values/XkValue.h"

#include <QString>
#include <utility>

class XkNamedObject;
class XkType;

// A handle: copies share the node. Construct one with the arguments of any
// RParameter constructor to get a new pooled node.
class XkFunction::Parameter
{
public:
    class RParameter;
    class ExpressionNode;

    Parameter() = default;
    explicit Parameter(RParameter* node);
    template <class... Args>
    explicit Parameter(const XkSourceLocation& location, Args&&... args)
        : Parameter(new RParameter(location, std::forward<Args>(args)...))
    { }

    RParameter* Get() const { return m_Node.Get(); }
    RParameter* operator->() const { return m_Node.Get(); }
    RParameter& operator*() const { return *m_Node.Get(); }
    bool IsNull() const { return m_Node.Get() == nullptr; }

    // A new handle holding a copy of the node with code of its own.
    Parameter Clone() const;

    // Compiles an uncompiled expression node (kind KindNode) in the
    // dimension context and replaces this handle's node by the result;
    // KeepMixed carries over.
    void CompileNode(ExpressionDimensions& dims, XkDefinition& definition);
    void CompileIfNode(ExpressionDimensions& dims, XkDefinition& definition);
    // The argument as one element (vector operations off for the duration);
    // demote: a mixed scalar becomes its specific kind where allowed.
    void CompileScalar(ExpressionDimensions& dims, XkDefinition& definition, bool demote);
    void CompileScalarExceptTime(ExpressionDimensions& dims, XkDefinition& definition);
    // The argument as a whole array, in a nested context that allows arrays.
    void CompileArray(ExpressionDimensions& dims, XkDefinition& definition, bool demote);
    void CompileScalarOrArray(ExpressionDimensions& dims, XkDefinition& definition, bool demote);
    // Makes the node's code the given code (shared).
    void SetCode(const XkPtr<OpCodes>& code);

private:
    XkPtr<RParameter> m_Node;
};

// The abstract uncompiled expression (a function call not yet compiled, a
// literal array). Reference counted; a KindNode parameter shares it.
class XkFunction::Parameter::ExpressionNode
{
public:
    ExpressionNode() = default;
    ExpressionNode(const ExpressionNode&) = delete;
    ExpressionNode& operator=(const ExpressionNode&) = delete;
    virtual ~ExpressionNode() = default;

    virtual Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location)
        = 0;
    virtual XkPtr<ExpressionNode> Clone() const = 0;

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int32_t> m_RefCount { 0 };
};

class XkFunction::Parameter::RParameter : public XkFastHeapObject<XkFunction::Parameter::RParameter>
{
public:
    enum NodeKind : int32_t
    {
        KindEmpty = 0,
        KindValue = 1,
        KindVariable = 2,
        KindIndex = 3,
        KindUnit = 4,
        KindUnitOffset = 5,
        KindNamedType = 6,
        KindType = 7,
        KindNamedObject = 8,
        KindNode = 9,
    };

    // Property bits: what a value depends on. Operations or together the
    // bits of their arguments.
    enum PropertyBit : uint32_t
    {
        ReadsModelData = 0x100,
        ReadsLevel = 0x200,
        ReadsContinuousLevel = 0x400,
        Stochastic = 0x800,
        FloatingType = 0x2000,
        PendingDefinition = 0x20000,
        FreshValue = 0x40000,
        DependsOnCurrency = 0x80000,
        LoopDependent = 0x100000,
    };
    // Any of these: not a compile-time constant.
    static constexpr uint32_t c_NonConstantBits = 0x1FFF;
    // Any of these: the value may change during a run.
    static constexpr uint32_t c_NonStaticBits = 0x101EFF;
    // The bits of a variable that pass to a node reading it.
    static constexpr uint32_t c_InheritedBits = 0xBBFFF;

    // A placeholder (kind 0).
    explicit RParameter(const XkSourceLocation& location);
    // Literals (kind 1) with the literal operation of their kind. A logical
    // literal carries no property bits; every other literal is FreshValue.
    RParameter(const XkSourceLocation& location, XkError element);
    RParameter(const XkSourceLocation& location, XkInteger element);
    RParameter(const XkSourceLocation& location, XkLogical element);
    RParameter(const XkSourceLocation& location, XkReal element);
    RParameter(const XkSourceLocation& location, const QString& text);
    RParameter(const XkSourceLocation& location, const QString& text, const XkType& type);
    RParameter(const XkSourceLocation& location, XkInteger element, const XkType& type);
    RParameter(const XkSourceLocation& location, XkReal element, const XkType& type);
    RParameter(const XkSourceLocation& location, XkEnumeration element, const XkType& type);
    // A constant value of any shape (null: the empty mixed value).
    RParameter(const XkSourceLocation& location, const XkValue& value);
    // An uncompiled expression (kind 9); the node is shared.
    RParameter(const XkSourceLocation& location, const XkPtr<ExpressionNode>& node);
    // A type (kind 7) used with a subscript mode; a reference is held.
    RParameter(const XkSourceLocation& location, const XkType& type, uint16_t subscriptMode);
    // A named object (kind 8), e.g. a list element.
    RParameter(const XkSourceLocation& location, XkNamedObject& object);

    // A copy: value shared, code of its own, expression node cloned.
    RParameter(const RParameter& other);
    RParameter& operator=(const RParameter&) = delete;
    ~RParameter();

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

    // ---- Fields -------------------------------------------------------------
    int32_t Kind = KindEmpty;
    uint32_t PropertyBits = 0;
    uint16_t SubscriptMode = 0;
    uint8_t KeepMixed = 0;
    XkValue ConstValue;
    XkNamedObject* Referent = nullptr;
    XkConstPtr<XkType> ReferentType; // kind 7
    XkPtr<ExpressionNode> Node;
    XkPtr<OpCodes> CompiledCode;
    XkSourceLocation Location;

    // ---- Operations ---------------------------------------------------------
    // The code, created empty on first use.
    OpCodes& Code();
    bool HasCodeBytes() const { return CompiledCode.Get() != nullptr && !CompiledCode->IsEmpty(); }
    Parameter Clone() const;

    // The type of the node: kind 7 its type, otherwise the value's type (null
    // without value).
    const XkType* TypeEx() const;
    const XkType* TypePtr(bool fromValue) const;
    // The compile-time value; "Value expected." without one.
    const XkValue& Value() const;
    void VerifyValue() const;
    // The compile-time value where one is known (kinds 1 to 5), else null.
    XkValue ValueEx() const;
    // "Static value expected." when the value may change during a run.
    void VerifyStatic() const;
    // A scalar: "Value expected." without value, "Scalar expected." for an
    // array. demoteMixed: a mixed scalar without KeepMixed and FloatingType
    // is demoted to the kind it holds.
    void VerifyScalarValue(bool demoteMixed);
    void VerifyScalarValueKeepMixed() const;
    bool ConstantZero() const;
    bool IsConstant() const { return (PropertyBits & c_NonConstantBits) == 0; }
    // Kind 1: the empty mixed value, computed by EmptyMixedOp.
    void SetValueAndCodeToEmptyMixed();

    // ---- Returns and results (XkFunctionReturn.cpp) --------------------------
    // Close the code for storing at the run-time target; no-ops for a node
    // whose code holds no bytes (a constant computed at compile time).
    void AddReturn();
    void AddReturnScalarReal();
    void AddReturnScalarMixed();
    // Marks the value as an optimisation objective of the variable; appends
    // no end entry.
    void AddOptimize(XkNamedObject& variable, bool flag);

private:
    void SetLiteral(const XkValue& value);
    // Appends the literal operation of a scalar's kind with its element.
    void AppendScalarLiteral(const XkValue& scalar);

    mutable std::atomic<int32_t> m_RefCount { 0 };
};
