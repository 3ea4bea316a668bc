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

#include <QSet>
#include <QString>
#include <utility>

class XkDimension;
class XkDimensions;
class XkNamedIndex;
class XkNamedObject;
class XkNamedType;
class XkNamedVariable;
class XkType;

// A handle: copies share the node. Construct one with the arguments of any
// RParameter constructor to get a new pooled node.
class XkFunction::Parameter
{
public:
    class RParameter;
    class ExpressionNode;
    class LiteralArrayNode; // XkArrayLiteral.h

    Parameter() = default;
    explicit Parameter(RParameter* node);
    // Defined below RParameter, which must be complete where it is allocated.
    template <class... Args> explicit Parameter(const XkSourceLocation& location, Args&&... args);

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
        Volatile = 0x1000, // marked by "volatile": never folded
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
    // Bits 25-29: the 1-based subscript position that "redim" left
    // non-specific in a reference (0: none); concatenate joins along it.
    static constexpr int c_NonSpecificShift = 25;
    static constexpr uint32_t c_NonSpecificMask = 0x1Fu << c_NonSpecificShift;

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
    // A variable not yet loaded (kind 2): its current value, no code.
    RParameter(const XkSourceLocation& location, XkNamedVariable& variable);
    // An index (kind 3): the element of its type at the context's position
    // on the index's dimension - fixed, a fixed key, or the loop's (then
    // ReadsModelData and LoopDependent). Its code comes with LoadIndex.
    RParameter(
        const XkSourceLocation& location, XkNamedIndex& index, XkDefinition& definition, ExpressionDimensions& dims);
    // The element of a dimension's type at an index register's loop
    // position (kind 1, ReadsModelData): the index operation of the type's
    // kind with the register and the type.
    RParameter(
        const XkSourceLocation& location, int32_t indexRegister, const XkDimension& dimension, uint16_t subscriptMode);
    // A subscripted reference to a variable (kind 1, ReadsModelData and
    // FreshValue, PendingDefinition while the variable's definition is
    // pending), compiled by InitSubscripts with these arguments.
    RParameter(const XkSourceLocation& location, XkNamedVariable& variable, Parameters& subscripts,
        XkDefinition& definition, const XkDimensions& dimensions, bool history, bool samples, bool baseValue,
        bool singleEvaluation);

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
    // Non-zero on the result of an explicit "as" cast.
    uint8_t ExplicitCast = 0;
    XkValue ConstValue;
    XkNamedObject* Referent = nullptr;
    XkConstPtr<XkType> ReferentType; // kind 7
    XkPtr<ExpressionNode> Node;
    XkPtr<OpCodes> CompiledCode;
    XkSourceLocation Location;
    // The code chunks of variables that the node's value depends on.
    QSet<const Chunk*> SourceChunks;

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
    // A kind-2 node of the variable with that predefined id.
    bool IsVariable(int predefinedId) const;

    // ---- Variable loads (XkVariableLoad.cpp) ---------------------------------
    // Turn a node that names a variable, a type or an object (or a computed
    // value of the wrong shape) into a value node (kind 1) whose code reads
    // the value; "Value expected." for nodes that stand for no value.
    void LoadIfVariable(ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint);
    // As LoadIfVariable, but a node of the predefined variable time stays.
    void LoadIfVariableExceptTime(ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint);
    // Without a dimension context: a variable is read whole, in place.
    void SimpleLoadIfVariable(XkDefinition& definition);
    void SimpleLoadVariable(XkDefinition& definition);
    // A variable's element at the context's current position (hint 0) or
    // its whole array (hint 1).
    void LoadVariable(ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint);
    // A kind-6 node (a named type) becomes a type node (kind 7) of the named
    // type's type.
    void LoadType();
    // A subscripted reference (XkSubscriptAnalysis.cpp): the subscripts are
    // matched to the dimensions by position (for a samples read the samples
    // dimension comes first, for a history read the time dimension next,
    // then the variable's own). baseValue: read the variable's first value
    // object; singleEvaluation: the enclosing context's flag. Analyses the
    // subscripts, chooses the load and appends an interpolation when a
    // subscript reads between elements.
    void InitSubscripts(const XkSourceLocation& location, XkNamedVariable& variable, Parameters& subscripts,
        XkDefinition& definition, XkDimensions dimensions, bool history, bool samples, bool baseValue,
        bool singleEvaluation);
    // An index node becomes the code that reads its element (a literal when
    // the position is fixed).
    void LoadIndex(XkDefinition& definition);
    // An index node of a list type becomes the ordinal of its element's
    // ancestor at a level (the empty element of the super type where the
    // element lies above that level).
    void LoadSuperIndex(ExpressionDimensions& dims, XkDefinition& definition, const XkNamedIndex& index,
        const XkType& indexType, int32_t level, const XkType& superType);
    // A computed array's element at the context's current position.
    void LoadArrayElement(ExpressionDimensions& dims);
    // A computed scalar per position becomes an array over the context.
    void LoadArray(ExpressionDimensions& dims);
    // A named type or object node (kinds 6, 8) / a type node (kind 7) with a
    // static ordinal in its list becomes that ordinal; false otherwise.
    bool TryLoadObjectAsOrdinal();
    bool TryLoadTypeAsOrdinal();

    // ---- Load and lookup emitters (XkLoadEmitters.cpp) -----------------------
    // Each appends one entry, the operation chosen by the element kind of
    // the node's value (of the dimension's type for the subscript emitters).
    // Registers beyond the runtime context's are "Too many dimensions.".
    void AddIndexToOffsetOp(int32_t indexRegister, int32_t distance);
    void AddKeyOp(int32_t indexRegister, int family);
    // The subscript node is made compatible with the dimension's type, its
    // code and source chunks join this node's, then the offset operation.
    void AddSubscriptToOffsetOp(RParameter& subscript, const XkDimension& dimension);
    void AddSubscriptToOffset_LookupBackwardOp(RParameter& subscript, const XkDimension& dimension);
    void AddSubscriptToOffsetInterpolateOp(RParameter& subscript, const XkDimension& dimension);
    void AddSubscriptToRealOffset(RParameter& subscript, const XkDimension& dimension);
    // Scalars. A null address writes the kind's empty literal instead.
    void AddScalarByRefOp(const void* address);
    void AddScalarByValOp(int32_t offset);
    void AddMixedScalarByRefOp(const void* address);
    void AddLookupScalarByValOp(int32_t offset, int32_t n);
    // index 0 or more: the node's value becomes the stored element there.
    void AddLookupScalarByRefOp(const void* address, int32_t n, int32_t index);
    void AddLookupScalarByKeyOp(const void* address, int32_t n, const XkDimensions& dimensions);
    // Arrays. counts and distances: one pair per dimension, outermost first.
    void AddArrayByRefOp(const void* address);
    void AddArrayByValOp(
        const void* source, const void* sourceEnd, int32_t n, const int32_t* counts, const int32_t* distances);
    void AddLookupArrayByRefOp(const void* address, int32_t n);
    void AddLookupArrayByRefKeyOp(const void* address, int32_t n, const XkDimensions& dimensions);
    void AddLookupArrayByValOp(
        const void* address, int32_t n, int32_t m, const int32_t* counts, const int32_t* distances);
    void AddLookupArrayByValKeyOp(const void* address, int32_t n, const XkDimensions& dimensions, int32_t m,
        const int32_t* counts, const int32_t* distances);

    // ---- History reads (XkHistoryOps.cpp) -------------------------------------
    // Each writes a new XkOwnedArchVarObject for the variable (acquiring its
    // archive variable), then the archive offset and the operands of the
    // member chosen by the kind of the node's value: a stored element, the
    // address of stored elements, a block copied into the node's value (d
    // pairs of counts and distances, outermost first); the lookup forms pop n
    // offsets, the keyed ones a key per sparse dimension of the variable's
    // dimensions first.
    void AddArchiveScalarByRefOp(XkNamedVariable& variable, int32_t archiveOffset);
    void AddArchiveArrayByRefOp(XkNamedVariable& variable, int32_t archiveOffset);
    void AddArchiveArrayByValOp(
        XkNamedVariable& variable, int32_t archiveOffset, int32_t d, const int32_t* counts, const int32_t* distances);
    void AddArchiveLookupArrayByValOp(XkNamedVariable& variable, int32_t archiveOffset, int32_t n, int32_t d,
        const int32_t* counts, const int32_t* distances);
    void AddArchiveLookupScalarByRefOp(XkNamedVariable& variable, int32_t archiveOffset, int32_t n);
    void AddArchiveLookupScalarByKeyOp(
        XkNamedVariable& variable, int32_t archiveOffset, int32_t n, const XkDimensions& dimensions);
    void AddArchiveLookupArrayByRefOp(XkNamedVariable& variable, int32_t archiveOffset, int32_t n);
    void AddArchiveLookupArrayByRefKeyOp(
        XkNamedVariable& variable, int32_t archiveOffset, int32_t n, const XkDimensions& dimensions);
    void AddArchiveLookupArrayByValKeyOp(XkNamedVariable& variable, int32_t archiveOffset, int32_t n,
        const XkDimensions& dimensions, int32_t k, const int32_t* counts, const int32_t* distances);

    // ---- Returns and results (XkFunctionReturn.cpp) --------------------------
    // Close the code for storing at the run-time target; no-ops for a node
    // whose code holds no bytes (a constant computed at compile time).
    void AddReturn();
    void AddReturnScalarReal();
    void AddReturnScalarMixed();
    // Marks the value as an optimisation objective of the variable; appends
    // no end entry.
    void AddOptimize(XkNamedObject& variable, bool flag);

    // ---- Harmonisation, promotion/demotion, unit/time/currency conversions ----
    // (XkFunctionHarmonize.cpp, XkFunctionMixed.cpp, XkFunctionConversion.cpp)
    // Bring the node to a target type. The flags: a real may become an
    // integer; a value may become mixed where mixed is expected; a plain
    // number is taken as a number in the target's unit. converted is only
    // ever set, never cleared.
    bool TryHarmonize(XkDefinition& definition, const XkType& target, bool allowDemotion, bool allowMixedPromotion,
        bool unitlessInTargetUnit, bool& converted);
    bool TryHarmonizeScalar(XkDefinition& definition, const XkType& target, bool allowDemotion,
        bool allowMixedPromotion, bool unitlessInTargetUnit, bool& converted);
    bool TryHarmonizeArray(XkDefinition& definition, const XkType& target, bool allowDemotion, bool allowMixedPromotion,
        bool unitlessInTargetUnit, bool& converted);
    // As the trying forms; a failure is "Type or unit mismatch.". Return
    // whether the node was converted.
    bool HarmonizeAndVerifyCompatible(XkDefinition& definition, const XkType& target, bool allowDemotion,
        bool allowMixedPromotion, bool unitlessInTargetUnit);
    bool HarmonizeAndVerifyCompatibleScalar(XkDefinition& definition, const XkType& target, bool allowDemotion,
        bool allowMixedPromotion, bool unitlessInTargetUnit);
    bool HarmonizeAndVerifyCompatibleArray(XkDefinition& definition, const XkType& target, bool allowDemotion,
        bool allowMixedPromotion, bool unitlessInTargetUnit);
    bool HarmonizeAndVerifyIntegerScalar(XkDefinition& definition);
    bool HarmonizeAndVerifyLogicalScalar(XkDefinition& definition);
    bool HarmonizeAndVerifyStringScalar(XkDefinition& definition);
    bool HarmonizeAndVerifyRealUnityScalar(XkDefinition& definition);
    bool HarmonizeAndVerifyRealScalar(XkDefinition& definition);
    bool HarmonizeAndVerifyRealNormalScalar(XkDefinition& definition);
    // An element of the named type's type; "Value from %1 expected." names it.
    bool HarmoinizeAndVerifyElementScalar(const XkNamedType& list, XkDefinition& definition);
    void VerifyAndHarmonizeNormalUnit(XkDefinition& definition, const XkType& target);
    void HarmonizeAndVerifyCompabileTimeSpan(const XkType& target);
    void HarmonizeRate(XkDefinition& definition, const XkType& target);
    void TrimUnit();

    // Checks that raise a compile error at the node's location.
    void VerifyCompatible(const XkType& type) const;
    void VerifyCompatible(const XkUnit& unit) const;
    void VerifyCompatibleNormal(const XkType& type) const;
    void VerifyCompatibleArray(const XkValue& value) const;
    void VerifyNormalUnit() const;
    void VerifyNormalUnitArray() const;
    void VerifyUnity() const;
    void VerifyUnityArray() const;
    void VerifySquareUnit() const;
    void VerifySquareMatrix() const;
    void VerifyArrayValue(bool demoteMixed);
    void VerifyVectorValue();
    void VerifyNonpointRealVector() const;
    void VerifyRealValue();
    void VerifyPointInTime();
    void VerifyPointInTimeVector();
    void VerifyLogical() const;
    void VerifyLogicalArray() const;
    void VerifyType() const;
    void VerifyUnit() const;
    void VerifyNotArchivedUncertainty() const { }

    // Mixed values and the numeric kinds.
    void PromoteToMixedScalar();
    void PromoteToMixedArray();
    bool TryDemoteFromMixedScalar(
        XkDefinition& definition, const XkType& target, bool allowDemotion, bool unitlessInTargetUnit, bool& converted);
    bool CanDemoteFromMixedScalar() const;
    void DemoteFromMixedScalar();
    bool CanDemoteFromMixedArray() const;
    bool DemoteFromMixedArray();
    void DemoteFromMixedArray(const XkType& target);
    void PromoteToReal();
    void PromoteToRealScalar();
    void PromoteToRealArray();
    void PromoteToRealArray(const XkType& target);
    void DemoteToInteger();
    void DemoteToIntegerArray();

    // Units, time bases and currencies.
    void ConvertCurrencyHelper(
        XkDefinition& definition, const char* from, const char* to, int& fromIndex, int& toIndex, int& steps);
    void ConvertCurrencyScalar(XkDefinition& definition, const char* from, const char* to, int power);
    void ConvertCurrencyScalar(
        XkDefinition& definition, const char* from, const char* to, int power, const XkType& target);
    void ConvertCurrencyArray(
        XkDefinition& definition, const char* from, const char* to, int power, const XkType& target);
    void ConvertTime(XkDefinition& definition, int order);
    void ConvertSecondToMonthArray(const XkType& target);
    void ConvertMonthToSecondArray(const XkType& target);
    void ConvertUnitlessToRealArray(const XkType& target);

    // A constant without code gets the code that pushes it, so that it can
    // be stored again at run time (a stock's initial value at every run
    // start).
    void MaterializeConstant()
    {
        if (!HasCodeBytes() && !ConstValue.IsNull())
            SetLiteral(ConstValue);
    }

private:
    void SetLiteral(const XkValue& value);
    // Appends the literal operation of a scalar's kind with its element.
    void AppendScalarLiteral(const XkValue& scalar);

    mutable std::atomic<int32_t> m_RefCount { 0 };
};

template <class... Args>
XkFunction::Parameter::Parameter(const XkSourceLocation& location, Args&&... args)
    : Parameter(new RParameter(location, std::forward<Args>(args)...))
{ }

// The literal operation of a scalar's kind with its element (integer,
// logical, enumeration and error: 4 bytes; real: 8; text: length and
// characters); other kinds raise the internal error naming the operation.
void XkAppendLiteral(XkFunction::OpCodes& code, const XkValue& scalar, const char* operation);
