// XkFunction: the home of compiled code. OpCodes is threaded code (an 8-byte
// operation pointer followed by its operands, packed); RuntimeContext is the
// virtual machine that runs it. The compile-time parts of the class (the
// parameter nodes, call and return compilation) are declared here and
// defined in their own headers.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunctionSignatures.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>

class XkDefinition;
class XkDimension;
class XkModel;
class XkToken;
class XkType;

class XkFunction
{
public:
    class OpCodes;
    class RuntimeContext;
    template <class T> class SimpleValueStack;

    // Compile-time nodes and call compilation (defined in
    // XkFunctionParameter.h, XkFunctionCall.h, XkFunctionReturn.h).
    class Parameter;
    class Parameters;
    class FunctionNode;
    class ExpressionDimensions;
    // Compiled code of a definition (XkFunctionChunk.h).
    class Chunk;
    class Chunks;
    class ChunkStackNode;

    // How a variable's value is wanted: its element at the current position
    // of the expression's dimensions, or the whole array read in place.
    enum LoadVariableHint : int32_t
    {
        LoadElement = 0,
        LoadWholeArray = 1,
    };

    // An operation of compiled code: returns the number of bytes to move the
    // instruction pointer (its own entry size; 0 when it moved it itself).
    using Operation = int32_t (*)(RuntimeContext&);

    // The number of index registers of a runtime context.
    static constexpr int c_IndexRegisterCount = 20;

    // Makes the model's built-in function objects, names them and fills
    // the symbol table's function table (vacant ids stay null). Once per
    // model, while it is constructed.
    static void Register(XkModel& model);
    // Appends to every function object of the model the signatures that the
    // built-in table holds for its id. Once per model, after Register has
    // made the objects.
    static void CreateSpecification(XkModel& model);

    // The ways of calling the function, in table order (the tips of the
    // equation editor; the argument passing of script functions).
    const XkFunctionSignatures::Signatures& Signatures() const { return m_Signatures; }
    XkFunctionSignatures::Signatures& Signatures() { return m_Signatures; }

    // ---- Function objects: how a call of this function compiles ----------------
    // (CompileFromNode, CompileToNode and c_Nesting live in XkFunctionCall.cpp.)
    virtual ~XkFunction() = default;
    virtual bool HasDelayedFirstPar() const { return false; }
    virtual int Associativity() const { return 0; }
    virtual bool IsPrefix() const { return false; }
    virtual bool IsInfix() const { return false; }
    virtual bool IsPostfix() const { return false; }
    virtual bool IsFunction() const { return false; }
    // Every function that is no operator binds tightest.
    virtual XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const { return 11; }
    virtual unsigned MinParCount() const = 0;
    virtual unsigned MaxParCount() const = 0;
    virtual Parameter CompileFromNode(
        ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters);
    virtual Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const = 0;
    virtual bool HasVectorOp() const { return false; }
    virtual bool PreloadVariables() const { return true; }
    Parameter CompileToNode(const XkSourceLocation& location, Parameters& parameters) const;
    static thread_local int32_t c_Nesting;
    // The function whose compile step ran last on this thread: every compile
    // step of a built-in function records itself here first.
    static thread_local const XkFunction* m_pLastCompiledFunction;

    // ---- The expression parser (XkExpressionParser.cpp, XkFactor.cpp) -----------
    // Each reads at the token cursor, advances it past what it consumed and
    // takes the minimum precedence level (0 for a whole expression).
    // A whole expression, type-expression, "to" and "as" forms included,
    // compiled.
    static Parameter GetExpr(ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level);
    // The same, left uncompiled (but for the "as" form).
    static Parameter GetExprTree(
        ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level);
    // An operand with its prefix operators and every operator binding tighter
    // than the level.
    static Parameter GetBasicExprTree(
        ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level);
    static Parameter GetBasicExpr(
        ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level);
    // The same in a private copy of a context made by the caller.
    static Parameter GetBasicExpr(
        ExpressionDimensions&& dims, XkDefinition& definition, const XkToken*& cursor, int level);
    // ---- Type and subset expressions (XkTypeExpression.cpp, XkSubsetExpression.cpp)
    // The type a type expression denotes. cast: the type part of a cast;
    // dimension: the type becomes a dimension (countable, category prefixes
    // allowed); wholeTypeOnly (casts): no subsets or ranges, and a list
    // element stands for its list. expected may be null; a category prefix
    // in the text replaces the category given.
    static XkConstPtr<XkType> GetTypeExprEx(XkDefinition& definition, const XkToken*& cursor, bool cast, bool dimension,
        bool wholeTypeOnly, const XkConstPtr<XkType>& expected, XkTypeCategory category);
    static XkConstPtr<XkType> GetTypeExpr(XkDefinition& definition, const XkToken*& cursor, bool dimension,
        const XkConstPtr<XkType>& expected, XkTypeCategory category);
    static XkConstPtr<XkType> GetTypeCastExpr(XkDefinition& definition, const XkToken*& cursor, bool wholeTypeOnly);
    // A subset read from "[" (or the token after "subset"); definer, when
    // given, becomes the subset's left-hand side.
    static XkConstPtr<XkType> GetSubsetExpr(XkDefinition& definition, const XkToken*& cursor,
        const XkConstPtr<XkType>& expected, XkTypeCategory category, XkNamedObject* definer);
    // Continues an expression whose left operand is read; the second form
    // starts with the operator already peeked.
    static Parameter GetTailExpr(
        ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, Parameter left, int level);
    static Parameter GetTailExpr(ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
        Parameter left, const XkFunction* peeked, int level);
    // The operator a token stands for, or null; nothing is consumed. Between
    // two operands without an operator stands the implicit multiplication.
    static const XkFunction* PeekPrefixOperator(const XkToken& token);
    static const XkFunction* PeekInfixOrPostfixOperator(const XkToken& token, const XkDefinition& definition);
    // One operand: a literal, a name, a call, a bracketed expression.
    static Parameter GetFactor(ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor);
    // An array literal from its "{" to its "}" and the cast after it
    // (XkArrayLiteral.cpp).
    static Parameter GetArrayFactor(ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor);
    // One subscript of a variable reference on the given dimension
    // (XkSubscripts.cpp): the node, unloaded, with its lookup option; the
    // cursor ends on the "," or ")" after it. timeSubscript: the subscript
    // stands on the time dimension of a history read. indexCount counts the
    // "index" subscripts of the whole subscript list.
    static Parameter GetSubscript(ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
        const XkDimension& dimension, bool timeSubscript, unsigned int& indexCount);

private:
    XkFunctionSignatures::Signatures m_Signatures;
};

// ---------------------------------------------------------------------------
// Operation code stream
// ---------------------------------------------------------------------------
class XkFunction::OpCodes
{
public:
    // Everything code keeps alive for run time; owned through 16-byte
    // entries in the code: [object pointer][int32 previous entry or -1][4 reserved].
    class OwnedObject
    {
    public:
        OwnedObject() = default;
        OwnedObject(const OwnedObject&) = delete;
        OwnedObject& operator=(const OwnedObject&) = delete;
        virtual ~OwnedObject() = default;
        // False for objects with per-instance run-time state.
        virtual bool CanShare() const { return true; }
        // Bytes accounted for in code-size statistics.
        virtual int Size() const { return 16; }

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

    // A value (literal arrays, result arrays of conversions).
    class OwnedValueObject : public OwnedObject
    {
    public:
        explicit OwnedValueObject(XkValue value)
            : m_Value(std::move(value))
        { }
        int Size() const override;
        const XkValue& Value() const { return m_Value; }
        XkValue& Value() { return m_Value; }
        // Address of the first element of the value's storage (null without value).
        void* Elements() const;

    private:
        XkValue m_Value;
    };

    class OwnedTypeObject : public OwnedObject
    {
    public:
        explicit OwnedTypeObject(const XkType& type);
        ~OwnedTypeObject() override;
        int Size() const override;
        const XkType& Type() const { return *m_Type; }

    private:
        const XkType* m_Type;
    };

    // The dimensions of a sparse loop.
    class OwnedDimensionsObject : public OwnedObject
    {
    public:
        explicit OwnedDimensionsObject(XkDimensions dimensions)
            : m_Dimensions(std::move(dimensions))
        { }
        int Size() const override;
        const XkDimensions& Dimensions() const { return m_Dimensions; }

    private:
        XkDimensions m_Dimensions;
    };

    // Sizes of owned-object entries and the end entry.
    static constexpr int c_OwnedEntrySize = 16;
    static constexpr int c_EndEntrySize = 8;

    // One dimension of a loop prologue: its type's cardinality and whether it
    // has used sparse keys.
    struct LoopDimension
    {
        int32_t cardinality = 0;
        bool sparse = false;
    };
    // What a loop prologue needs of an expression's dimensions: the first
    // index register, the dimensions (needed only when some are sparse) and
    // one entry per dimension.
    struct LoopShape
    {
        int32_t firstRegister = 0;
        XkDimensions dimensions;
        QVector<LoopDimension> sizes;
        // Where nesting beyond the index registers is reported.
        XkSourceLocation location;
        bool HasSparse() const;
    };

    OpCodes() = default;
    // Shares the bytes and the owned objects.
    OpCodes(const OpCodes& other);
    OpCodes& operator=(const OpCodes& other);
    ~OpCodes();

    // Reference counting for XkPtr<OpCodes>; objects come from a pool.
    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept;
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }
    static void* operator new(size_t size);
    static void operator delete(void* pointer) noexcept;

    OpCodes& operator+=(Operation operation);
    OpCodes& operator+=(OwnedObject* object);
    OpCodes& operator+=(const QString& text);
    OpCodes& operator+=(const OpCodes& other);
    // Appends an int32, double or pointer operand.
    OpCodes& operator+=(int32_t number)
    {
        Append(&number, 4);
        return *this;
    }
    OpCodes& operator+=(double number)
    {
        Append(&number, 8);
        return *this;
    }
    OpCodes& AddPointer(const void* pointer)
    {
        Append(&pointer, 8);
        return *this;
    }

    // Appends raw bytes (nothing for a length below 1); returns where they went.
    char* Append(const void* bytes, int32_t length);
    // Grows the code by n bytes and returns them for the caller to fill.
    char* Reserve(int32_t n);
    // The end entry: 8 zero bytes.
    void End();
    // An entry that pushes the empty element of an element family
    // (XkTypeFamily numbering: 0 error ... 6 enumeration).
    void AddEmpty(int family);
    void Clear();

    XkPtr<OpCodes> Clone() const;
    void ShareObjects() const;
    void UnshareObjects() const;

    int32_t CodeSize() const;
    bool CanShareCode() const;
    int32_t OwnedElementCount() const;
    int32_t LastOwned() const { return m_LastOwned; }

    // Loop prologues: the entries that derive the index registers from the
    // target, or repeat the code for every position.
    void PrependSetIndices(const LoopShape& shape);
    void AddForeach(const LoopShape& shape);

    // ---- Entries and their fusion -------------------------------------------
    // The one registry of entry sizes: whatever walks the entries of code
    // reads an entry's size here, fixed or computed from the entry's operands.
    // Filled once at start-up, before any code is compiled (the function
    // registry does it), and read without a lock from then on.
    using EntrySizeFunction = int32_t (*)(const char* entry);
    static void RegisterEntrySize(Operation operation, int32_t size);
    static void RegisterEntrySize(Operation operation, EntrySizeFunction size);
    // The size of the entry at the address; 0 for an operation without a
    // registered size (and for the end entry).
    static int32_t EntrySize(const char* entry);
    // A run of consecutive entries that one fused operation executes with a
    // single dispatch: FusedOp of the same operations (XkBasicOps.h), or of
    // inline forms of them. Every operation of a run returns its own entry
    // size. The fused operation's entry has the first one's size.
    static void RegisterFusion(std::initializer_list<Operation> run, Operation fused);
    // The first operation of the run a fused operation stands for; the
    // operation itself when it is none.
    static Operation UnfusedOperation(Operation operation);
    // Puts the fused operation of every registered run in the place of the
    // run's first operation, walking the entries from the start for as long
    // as their sizes are registered; the longest run wins. The code keeps
    // its layout: every other entry still starts with its own operation, so
    // a jump into a run runs the rest of it unfused. Called when a chunk's
    // code is complete.
    void Fuse();
    // A copy with every fused operation replaced by the first operation of
    // its run: the same code as before Fuse.
    OpCodes Unfused() const;

    bool IsEmpty() const { return m_Code.isEmpty(); }
    int32_t Size() const { return int32_t(m_Code.size()); }
    const char* Data() const { return m_Code.constData(); }
    const QVector<char>& Bytes() const { return m_Code; }
    bool operator==(const OpCodes& other) const { return m_Code == other.m_Code; }
    // Every object the code owns, the last added first (the visit must not
    // change the code).
    template <class Visit> void ForEachOwned(Visit visit) const;

    mutable std::atomic<int32_t> m_RefCount { 0 };
    QVector<char> m_Code;
    int32_t m_LastOwned = -1;
};

template <class Visit> void XkFunction::OpCodes::ForEachOwned(Visit visit) const
{
    const char* bytes = m_Code.constData();
    for (int32_t at = m_LastOwned; at >= 0;) {
        OwnedObject* object;
        std::memcpy(&object, bytes + at, 8);
        std::memcpy(&at, bytes + at + 8, 4);
        visit(object);
    }
}

// ---------------------------------------------------------------------------
// Typed value stack: raw buffer, grows in large steps, never shrinks.
// ---------------------------------------------------------------------------
template <class T> class XkFunction::SimpleValueStack
{
public:
    SimpleValueStack() = default;
    SimpleValueStack(const SimpleValueStack&) = delete;
    SimpleValueStack& operator=(const SimpleValueStack&) = delete;
    ~SimpleValueStack() { Free(); }

    // The checks below are single compares with the slow paths out of line,
    // so operations that push or pop stay leaf functions without a frame.
    void Push(T element)
    {
        if (m_Top == m_End) [[unlikely]] {
            PushGrowing(element);
            return;
        }
        *m_Top++ = element;
    }
    T Pop()
    {
        if (m_Top == m_Bottom) [[unlikely]]
            ThrowUnderflow();
        return *--m_Top;
    }
    // For binary operations: removes the right operand and returns the left
    // one, which the result replaces in place; the right operand stays
    // readable at [1] until the next push. One underflow check for both.
    T* PopRight()
    {
        if (m_Top - m_Bottom < 2) [[unlikely]]
            ThrowUnderflow();
        return --m_Top - 1;
    }
    // Removes n elements at once and returns the lowest of them.
    T* PopBlock(int n)
    {
        if (n < 0 || m_Top - m_Bottom < n)
            ThrowUnderflow();
        m_Top -= n;
        return m_Top;
    }
    T& Top()
    {
        if (m_Top == m_Bottom) [[unlikely]]
            ThrowUnderflow();
        return m_Top[-1];
    }
    int Count() const { return int(m_Top - m_Bottom); }
    int Capacity() const { return int(m_End - m_Bottom); }
    bool IsEmpty() const { return m_Top == m_Bottom; }
    // Releases the buffer: the never-used state.
    void Free();

private:
    void Grow();
    [[gnu::noinline]] void PushGrowing(T element);
    [[noreturn, gnu::cold]] static void ThrowUnderflow();

    T* m_Bottom = nullptr;
    T* m_Top = nullptr;
    T* m_End = nullptr;
};

// ---------------------------------------------------------------------------
// The virtual machine.
// ---------------------------------------------------------------------------
class XkFunction::RuntimeContext
{
public:
    explicit RuntimeContext(XkModel& model);
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;
    ~RuntimeContext();

    // ---- Execution ----------------------------------------------------------
    // Runs code that ends with an end entry. Every operation finds its entry
    // in `code` and returns its entry size (a forward jump: plus the distance
    // skipped), or 0 after moving `code` itself; `code` is not read back
    // otherwise. A refresh request is honoured when a body has run: at the
    // end of the code and after every loop position.
    void Execute(XkDefinition* definition, void* target, const OpCodes& code);
    void Execute(XkDefinition* definition, void* target, const char* code);
    // Dense loop over count dimensions from the first register.
    void ExecuteForeach(const char* body, int32_t firstRegister, int32_t count, const int32_t* sizes);
    // Loop over dimensions of which some are sparse.
    void ExecuteForeach(const char* body, int32_t firstRegister, int32_t depth, int32_t remaining, const int32_t* sizes,
        const XkDimensions& dimensions);
    // Bodies of ForeachOp, SparseForeachOp, LoadArrayOp, SetIndiciesOp and
    // SetSparseIndiciesOp; each returns the size to advance.
    int32_t Foreach();
    int32_t SparseForeach();
    int32_t LoadArray();
    int32_t SetIndices();
    int32_t SetSparseIndicies();
    // Clears a refresh request and yields; the executor calls it whenever a
    // body has run.
    void KeepGuiAlive()
    {
        int32_t expected = 1;
        if (refreshRequest.load(std::memory_order_relaxed) == 1
            && refreshRequest.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
            Yield();
    }
    static void Yield();
    // Raised from the refresh timer.
    void RequestRefresh() { refreshRequest.store(1, std::memory_order_release); }

    // ---- Operands of the current entry (unaligned, read with memcpy) --------
    template <class T> T Operand(int offset) const
    {
        T value;
        std::memcpy(&value, code + offset, sizeof(T));
        return value;
    }
    // The owned object of the 16-byte entry at the offset.
    template <class T> T* Owned(int offset) const { return static_cast<T*>(Operand<OpCodes::OwnedObject*>(offset)); }
    // A text operand at the offset; bytes receives its operand size.
    QString StringOperand(int offset, int32_t* bytes = nullptr) const;

    // ---- Stacks ---------------------------------------------------------------
    QString PopString();
    XkValue PopValue();
    XkValue PopValue(const XkType& type);
    void Pop(XkValue& value);
    void Pop(QString& text);
    void Push(const char* text);
    void PushText(const QString& text) { textStack.push_back(text); }
    void PushValue(const XkValue& value) { valueStack.push_back(value); }

    // ---- Assignments at the target -----------------------------------------
    void AssignIntegerArray(int32_t n);
    void AssignRealArray(int32_t n);
    void AssignLogicalArray(int32_t n);
    void AssignEnumerationArray(int32_t n);
    void AssignErrorArray(int32_t n);
    void AssignStringArray(int32_t n);
    void AssignValueArray(int32_t n);
    // T one of XkReal, XkInteger, XkLogical, QString, XkEnumeration, XkError.
    template <class T> void AssignMixed();
    void AssignIntToReal();

    // ---- Time -----------------------------------------------------------------
    void SetHorizon(const XkType* type);
    void Reset(XkValue::RValue* time, int32_t eraStep, double t, double dt);
    void Advance(int32_t step, double t, double dt);
    void GotoTime(int32_t step, double previous, XkValue::RValue* time, double t, double dt);
    void ResetDiscrete(XkValue::RValue* time, int32_t unused, double t, double dt);
    void AdvanceDiscrete(int32_t step, int32_t dt);
    void GotoTimeDiscrete(int32_t step, XkValue::RValue* time, double dt);
    XkValue TimeAtStartStep() const;
    // Logical codes (XkLogical numbering).
    int32_t TimeIsEq(double t) const;
    int32_t TimeIsNe(double t) const;
    int32_t TimeIsLt(int32_t n) const;
    int32_t TimeIsGt(int32_t n) const;

    // Empties every stack and raises XkResetEvaluatorException.
    [[noreturn]] void ThrowEvaluatorResetException();

    // ---- State (public: operations are free functions) ------------------------
    XkModel* model;
    XkDefinition* definition = nullptr;
    SimpleValueStack<unsigned long long> pointerStack;
    SimpleValueStack<double> realStack;
    SimpleValueStack<int> integerStack;
    QVector<QString> textStack;
    QVector<XkValue> valueStack;
    void* lastElement = nullptr;
    const char* code = nullptr;
    void* destination = nullptr;
    int32_t indices[c_IndexRegisterCount] = {};
    XkValue keys[c_IndexRegisterCount];
    const double* exchangeRates = nullptr;
    const XkType* horizon = nullptr;
    XkValue::RValue* timeValue = nullptr;
    XkValue horizonElement;
    bool checkIntrospection = false;
    int32_t step = 0;
    // The start-future step: steps up to it are historical.
    int32_t eraStep = 0;
    // Cleared while the first pass of a run computes the constant,
    // independent and static dependent chunks the first time; set from
    // then on.
    bool initialPass = false;
    double secondsPerMonth;
    double time;
    double timeStep;
    double stepStart;
    double stepEnd;
    int32_t subPhase = 0;
    int32_t subPhaseCount = 1;
    std::atomic<int32_t> refreshRequest { 0 };
    // The first element of the value whose elements the running code stores
    // and the size of one element: SetIndices derives the loop position from
    // the distance of the destination to it. Set by whoever executes code
    // that computes one element alone.
    const void* targetBase = nullptr;
    int32_t targetElementSize = 8;

private:
    void RunBody(const char* body);
    void StoreHorizonElement();
};
