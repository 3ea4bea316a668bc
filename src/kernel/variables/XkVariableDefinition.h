// XkVariableDefinition: the definition of one variable. The equation is held
// whole until it is distributed into parts - a type part, a dimension part
// (one dimension definition per dimension), an element part (element
// definitions and an optional key part) and, for a stock, a flow part. Each
// part is a definition of its own with tokens, sources, sinks and a dirty
// count, so that a change of one part recompiles only what depends on it.
// The definition also keeps the compiled code, the current value and the
// property bits that every read of the variable inherits.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QSet>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class XkNamedVariable;
class XkValueElements;
class XkType;

class XkVariableDefinition : public XkDefinition
{
public:
    // Flags of the whole definition (beside the ones of XkDefinition).
    static constexpr quint32 c_RefreshParts = 0x100;
    static constexpr quint32 c_RefreshFlows = 0x400;
    static constexpr quint32 c_ExplicitHistoryFlag = 0x800;
    static constexpr quint32 c_Qualitative = 0x4000000;
    static constexpr quint32 c_SpecialStockExpression = 0x10000000;
    static constexpr quint32 c_SpecialStock = 0x20000000;
    // Flags of the element part.
    static constexpr quint32 c_ValidateElements = 0x140;
    static constexpr quint32 c_ElementWise = 0x100000;
    static constexpr quint32 c_ScenarioData = 0x4000000;
    // Flags of the dimension part.
    static constexpr quint32 c_ValidateDimensions = 0x100;
    static constexpr quint32 c_DimensionsMatched = 0x100000;
    // A type part whose value type changed.
    static constexpr quint32 c_ValueTypeChanged = 0x200;

    // Property bits the variable sets itself, and the masks read elsewhere.
    static constexpr uint32_t c_StagedOrHistory = 0x200;
    static constexpr uint32_t c_ContinuousLevel = 0x400;
    static constexpr uint32_t c_ChangesDuringRun = 0x19EFF;
    static constexpr uint32_t c_VariableTermBits = 0x1EFF;
    static constexpr uint32_t c_ChangeMarkingBits = 0xBBFFF;
    static constexpr uint32_t c_NonStaticBits = 0x1FFF;
    static constexpr uint32_t c_NotPassedToReaders = 0x40000;

    // Location codes of the parts (error locations and operator[]).
    static constexpr quint32 c_DimensionPartLocation = 0x20000000;
    static constexpr quint32 c_ElementPartLocation = 0x40000000;
    static constexpr quint32 c_TypePartLocation = 0x60000000;
    // The predefined exchange-rate variable, whose state the model owner
    // follows.
    static constexpr int c_ExchangeRateId = 17;

    // How dimension definitions map element definitions to elements.
    enum DimDefType
    {
        DimEachElement = 0, // "=" or none: one per element
        DimAllElements = 1, // "==": one for all
        DimFirstAndFollowing = 2, // ":=": one for the first, one for the rest
        DimLeadingAndLast = 3, // "=:": one for the leading ones, one for the last
        DimSparse = 4, // "<=": one per used key
    };

    // A definition that is one part of the variable's definition; its owner
    // is the variable and it knows the whole definition.
    class PartDefinition : public XkDefinition
    {
    public:
        explicit PartDefinition(XkVariableDefinition& whole);
        XkVariableDefinition& Whole() const { return *m_pWhole; }
        bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
        const XkTokens& GetTokens() const override;
        void SetTokens(const XkTokens& tokens) override { m_Tokens = tokens; }
        // Drops tokens and sources.
        void ClearTokensAndSources();

    protected:
        XkVariableDefinition* m_pWhole;
        XkTokens m_Tokens;
    };

    class TypeDefinition : public PartDefinition
    {
    public:
        using PartDefinition::PartDefinition;
        XkDefinitionLocation Location() const override { return XkDefinitionLocation(c_TypePartLocation); }
        XkConstPtr<XkType> ValueType() const { return m_ValueType; }
        void SetValueType(const XkConstPtr<XkType>& type) { m_ValueType = type; }
        // Errors, value type, tokens and sources go.
        void Clear();
        void Refresh(XkVariableDefinition& definition);

    private:
        XkConstPtr<XkType> m_ValueType;
    };

    class DimensionDefinition : public PartDefinition
    {
    public:
        DimensionDefinition(XkVariableDefinition& whole, int index);
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(c_DimensionPartLocation + 1 + quint32(m_Index));
        }
        int Index() const { return m_Index; }
        void SetIndex(int index) { m_Index = index; }
        DimDefType Kind() const { return m_Kind; }
        void SetKind(DimDefType kind) { m_Kind = kind; }

    private:
        int m_Index;
        DimDefType m_Kind = DimEachElement;
    };

    class DimensionDefinitions : public PartDefinition
    {
    public:
        using DefinitionVector = std::vector<std::unique_ptr<DimensionDefinition>>;
        using PartDefinition::PartDefinition;
        XkDefinitionLocation Location() const override { return XkDefinitionLocation(c_DimensionPartLocation); }
        DefinitionVector& Definitions() { return m_Definitions; }
        const DefinitionVector& Definitions() const { return m_Definitions; }
        int Count() const { return int(m_Definitions.size()); }
        DimensionDefinition& Insert(int index);
        // The value's dimensions (null until known) and, for an explicit
        // time dimension first, the dimensions without it.
        const XkDimensions& ValueDimensions() const { return m_ValueDimensions; }
        void SetValueDimensions(const XkDimensions& dims) { m_ValueDimensions = dims; }
        const XkDimensions& DimensionsWithoutTime() const { return m_DimensionsWithoutTime; }
        void SetDimensionsWithoutTime(const XkDimensions& dims) { m_DimensionsWithoutTime = dims; }
        void Refresh(XkVariableDefinition& definition);

    private:
        void Renumber();
        DefinitionVector m_Definitions;
        XkDimensions m_ValueDimensions;
        XkDimensions m_DimensionsWithoutTime;
    };

    class ElementDefinition : public PartDefinition
    {
    public:
        ElementDefinition(XkVariableDefinition& whole, int index);
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(c_ElementPartLocation + 1 + quint32(m_Index));
        }
        int Index() const { return m_Index; }
        void SetIndex(int index) { m_Index = index; }

    private:
        int m_Index;
    };

    class KeyDefinition : public PartDefinition
    {
    public:
        KeyDefinition(XkVariableDefinition& whole, int index);
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(XkDefinitionLocation::Key, 0, 0, m_Index + 1);
        }
        int Index() const { return m_Index; }
        void SetIndex(int index) { m_Index = index; }

    private:
        int m_Index;
    };

    // The key part: one key definition per sparse key.
    class KeyDefinitions : public PartDefinition
    {
    public:
        using DefinitionVector = std::vector<std::unique_ptr<KeyDefinition>>;
        using PartDefinition::PartDefinition;
        DefinitionVector& Definitions() { return m_Definitions; }
        const DefinitionVector& Definitions() const { return m_Definitions; }
        int Count() const { return int(m_Definitions.size()); }
        KeyDefinition& Insert(int index);

    private:
        DefinitionVector m_Definitions;
    };
    using PKeyDefinitions = KeyDefinitions*;

    class ElementDefinitions : public PartDefinition
    {
    public:
        using DefinitionVector = std::vector<std::unique_ptr<ElementDefinition>>;
        using PartDefinition::PartDefinition;
        ~ElementDefinitions() override;
        XkDefinitionLocation Location() const override { return XkDefinitionLocation(c_ElementPartLocation); }
        DefinitionVector& Definitions() { return m_Definitions; }
        const DefinitionVector& Definitions() const { return m_Definitions; }
        int Count() const { return int(m_Definitions.size()); }
        ElementDefinition& Insert(int index);
        // The key part, null without sparse keys.
        KeyDefinitions* Keys() const { return m_pKeys; }
        KeyDefinitions& AcquireKeys();
        // Deletes the key part, or marks it to delete itself when its
        // refresh is running.
        void DeleteKeys();
        // Keys, sources and element definitions go.
        void Clear();
        void ClearTokensDeep();
        void Refresh(XkVariableDefinition& definition);
        // Whether every element definition compiled without errors.
        bool Welldefined() const;
        // The variables the element definitions read.
        void GetVariableSources(QSet<XkNamedObject*>& sources) const;

    private:
        void Renumber();
        DefinitionVector m_Definitions;
        PKeyDefinitions m_pKeys = nullptr;
    };

    // The flow part of a stock: the inflow and outflow definitions, shared
    // between the definition and compiled code. Each flow definition has an
    // element part of its own.
    class FlowDefinition : public PartDefinition
    {
    public:
        FlowDefinition(XkVariableDefinition& whole, int number);
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(XkDefinitionLocation::Flow, m_Number, 0, 0);
        }
        int Number() const { return m_Number; }
        void SetNumber(int number) { m_Number = number; }
        ElementDefinitions& Elements() { return m_Elements; }
        const ElementDefinitions& Elements() const { return m_Elements; }
        bool Welldefined() const;
        bool Continuous() const { return m_Continuous; }
        void SetContinuous(bool on) { m_Continuous = on; }
        uint32_t PropertyBits() const { return m_PropertyBits; }
        void SetPropertyBits(uint32_t bits) { m_PropertyBits = bits; }
        void SetFlowValue(const XkValue& value) { m_Value = value; }

    private:
        int m_Number;
        ElementDefinitions m_Elements;
        bool m_Continuous = false;
        uint32_t m_PropertyBits = 0;
        XkValue m_Value;
    };

    class FlowDefinitions
    {
    public:
        class RFlowDefinitions : public XkShared<RFlowDefinitions>
        {
        public:
            explicit RFlowDefinitions(XkVariableDefinition& whole)
                : m_pWhole(&whole)
            { }
            int Count() const { return int(m_Flows.size()); }
            FlowDefinition& At(int i) const { return *m_Flows[size_t(i)]; }
            // A new flow definition of the owner at the index (numbers 1...).
            FlowDefinition& Insert(int index);
            void DeleteChildren() { m_Flows.clear(); }
            void ClearTokens();
            void OnDestruction();
            bool Welldefined() const;
            bool HasContinuousFlow() const;
            void OnVariableBecomeDirty();
            void OnVariableBecomeClean(quint32 reasons);

        private:
            XkVariableDefinition* m_pWhole;
            std::vector<std::unique_ptr<FlowDefinition>> m_Flows;
        };
    };

    // A box of element positions of a value: per dimension (count, lower,
    // upper), the first dimension varying slowest.
    class ElementBounds
    {
    public:
        struct Bound
        {
            int Count = 0;
            int Lower = 0;
            int Upper = 0;
        };
        class Function
        {
        public:
            virtual ~Function() = default;
            virtual void operator()(int offset) = 0;
        };

        ElementBounds() = default;
        explicit ElementBounds(std::vector<Bound> bounds);
        virtual ~ElementBounds() = default;
        const std::vector<Bound>& Bounds() const { return m_Bounds; }
        void Add(const Bound& bound);
        // The product of the counts.
        int Size() const { return m_Size; }
        int Lower() const;
        int Upper() const;
        // The single element covered, -1 when the box holds more.
        int Offset() const;
        // Calls the function with every offset of the box in order.
        void ForAll(Function& function) { DerivedForAll(function, 0, 0, m_Size); }
        virtual void DerivedForAll(Function& function, int dimension, int base, int size);

    protected:
        std::vector<Bound> m_Bounds;
        int m_Size = 1;
    };

    // Dimensions whose lower position is -1 are walked through the stored
    // offsets (sparse keys).
    class ElementBoundsWithOffsetVector : public ElementBounds
    {
    public:
        using ElementBounds::ElementBounds;
        std::vector<int>& Offsets() { return m_Offsets; }
        void DerivedForAll(Function& function, int dimension, int base, int size) override;

    private:
        std::vector<int> m_Offsets;
    };

    // Bound to the dimensions of an expression being compiled: a walk stores
    // the position of every dimension that is not sparse as predetermined.
    class ElementBoundsWithExpressionDimensions : public ElementBounds
    {
    public:
        explicit ElementBoundsWithExpressionDimensions(std::vector<Bound> bounds, std::vector<bool> sparse = {});
        void DerivedForAll(Function& function, int dimension, int base, int size) override;
        // A dimension with lower == upper is predetermined (index = lower)
        // unless it is sparse in the expression.
        void SetPredeterminedIndices();
        const std::vector<int>& PredeterminedIndices() const { return m_Predetermined; }
        const std::vector<XkValue>& PredeterminedKeys() const { return m_PredeterminedKeys; }
        std::vector<XkValue>& PredeterminedKeys() { return m_PredeterminedKeys; }
        bool AllPredetermined() const { return m_AllPredetermined; }

    private:
        std::vector<bool> m_Sparse;
        std::vector<int> m_Predetermined;
        std::vector<XkValue> m_PredeterminedKeys;
        bool m_AllPredetermined = false;
    };

    explicit XkVariableDefinition(XkNamedVariable& owner);
    ~XkVariableDefinition() override;

    XkNamedVariable& Variable() const;

    // ---- Parts -----------------------------------------------------------------
    TypeDefinition& TypePart() { return m_Type; }
    const TypeDefinition& TypePart() const { return m_Type; }
    DimensionDefinitions& DimensionPart() { return m_Dimensions; }
    const DimensionDefinitions& DimensionPart() const { return m_Dimensions; }
    ElementDefinitions& ElementPart() { return m_Elements; }
    const ElementDefinitions& ElementPart() const { return m_Elements; }
    // The flow part, null unless the variable is a stock with flows.
    FlowDefinitions::RFlowDefinitions* Flows() const { return m_Flows.Get(); }
    FlowDefinitions::RFlowDefinitions& AcquireFlows();
    // The part kind of a location code (1 dimensions, 2 elements, 3 type).
    static int Location0(quint32 location) { return int(location >> 29); }

    // Definitions (of other models too) that wait for this one as a delayed
    // source; neither side owns the other.
    void AddDelayedSink(XkVariableDefinition& sink);
    void RemoveDelayedSink(XkVariableDefinition& sink);
    const std::vector<XkVariableDefinition*>& DelayedSinks() const { return m_DelayedSinks; }
    const std::vector<XkVariableDefinition*>& DelayedSources() const { return m_DelayedSources; }

    XkDefinition* operator[](const XkDefinitionLocation& location) override;
    XkDefinition* InstanceDefinitionPtr(XkDefinition& definition) override;
    XkParserHints ParserHint() const override { return XkParserHints(69); }

    // ---- Own tokens (the whole equation before distribution) ------------------------
    bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
    const XkTokens& GetTokens() const override;
    bool HasSerializedTokens() const override;
    // Installs the whole equation (its distribution to the parts follows).
    void SetTokens(const XkTokens& tokens) override;
    void ClearTokens();

    // ---- Dirty and clean across the parts ---------------------------------------------
    void BecomeDirtyIfTokensDeep() override;
    void BecomeCleanIfTokensDeep() override;
    void SetDirtyTokensInvalidDeep() override;
    void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;
    void ImplicitSinksBecomeDirty() override;
    void ImplicitSinksBecomeClean(quint32 reasons) override;

    // ---- Lifecycle --------------------------------------------------------------------------
    void OnDestruction() override;
    void Refresh() override;
    bool RefreshDefinitionProperties() override;
    void PotentialDefinitionPropertyChange();
    void CompileSecondPhase();
    bool SearchPropertyBits(uint32_t& bits) const;
    bool Welldefined() const;
    bool ExtractValue(XkValue& value) const override;

    // ---- Value and state ----------------------------------------------------------------
    // The current value (null until created) and, with explicit history,
    // the value of the current step.
    const XkValue& Value() const { return m_Value; }
    void SetValueObject(const XkValue& value) { m_Value = value; }
    const XkValue& CurrentStepValue() const { return m_CurrentStepValue; }
    // Whether the value's dimensions are known (a scalar's are known and
    // empty).
    bool HasValueDimensions() const { return m_ValueDimensionsKnown; }
    void SetCurrentStepValue(const XkValue& value) { m_CurrentStepValue = value; }
    int StageBits() const { return m_StageBits; }
    void SetStageBits(int bits) { m_StageBits = bits; }
    int DecisionMaker() const { return m_DecisionMaker; }
    void SetDecisionMaker(int role) { m_DecisionMaker = role; }
    bool InteractiveInput() const { return m_InteractiveInput; }
    void SetInteractiveInput(bool on) { m_InteractiveInput = on; }
    const XkValue& SavedCompleteValue() const { return m_SavedCompleteValue; }
    void SetSavedCompleteValue(const XkValue& value) { m_SavedCompleteValue = value; }
    quint8 ErrorIgnoreFlags() const { return m_ErrorIgnoreFlags; }
    void SetErrorIgnoreFlags(quint8 flags) { m_ErrorIgnoreFlags = flags; }
    XkFunction::Chunks& Chunks() { return m_Chunks; }
    const XkFunction::Chunks& Chunks() const { return m_Chunks; }

    // The property bits of the variable's value (the bits of its compiled
    // definition); a node reading the variable inherits them.
    uint32_t PropertyBits() const { return m_PropertyBits; }
    void SetPropertyBits(uint32_t bits) { m_PropertyBits = bits; }

    bool HasExplicitHistory() const override { return m_ExplicitHistory; }
    void SetExplicitHistory(bool on) { m_ExplicitHistory = on; }

    // ---- Sources and code chunks (XkVariableSources.cpp) ------------------------------
    // Records on a node what it reads of the variable: the reading flags
    // (ReadsModelData for every variable but the built-in constants,
    // ReadsLevel for a stock, ReadsContinuousLevel when a flow is
    // continuous), the chunks whose code produces what it reads, and the
    // variable's own bits except FreshValue. The whole variable, the
    // element at a compact offset, or the elements a dimension context
    // reaches.
    void RegisterValueSources(XkFunction::Parameter::RParameter& node) const;
    void RegisterValueSources(XkFunction::Parameter::RParameter& node, int elementOffset) const;
    void RegisterValueSources(
        XkFunction::Parameter::RParameter& node, const XkFunction::ExpressionDimensions& dims) const;
    // A subscripted read by the reading definition: only the sub-chunks of
    // the elements the subscripts can reach. A constant outside its
    // dimension, or a type range that lies outside it, reaches nothing.
    void RegisterValueSources(XkFunction::Parameter::RParameter& node, const XkFunction::Parameters& subscripts,
        const XkDefinition& reader) const;
    // The same for a read through sparse keys: the sparse dimensions are not
    // subscripted, the first one reaches the stored key tuples given.
    void RegisterValueSources(XkFunction::Parameter::RParameter& node, const XkFunction::Parameters& subscripts,
        const XkDefinition& reader, const XkDimensions::SparseOffsets& sparseOffsets) const;
    // Makes the element definitions a subscripted read can reach sources
    // of the reading definition; the whole element part when the elements
    // are not defined one by one.
    void RegisterDefinitionSources(
        XkDefinition& reader, const XkFunction::Parameters& subscripts, const XkDefinition& readerTop);
    // Adds the sub-chunk of each element offset it is called with.
    class AddSourceChunkFunction;
    // The reading flags alone.
    void AddReadingFlags(XkFunction::Parameter::RParameter& node) const;
    // The variables that read this one (scenario copies left out).
    void GetVariableSinks(QSet<XkNamedObject*>& sinks) const;
    // The definitions this one and its parts read (are read by): its own,
    // the dimension part's and its dimension definitions' (last to first),
    // the element part's and its element definitions' (last to first), the
    // type part's, then the flow definitions'.
    QList<XkDefinition*> DirectSources() const;
    QList<XkDefinition*> DirectSinks() const;
    // The variables the element and flow definitions read; the second form
    // keeps the flows' apart.
    void GetVariableSources(QSet<XkNamedObject*>& sources) const;
    void GetVariableSources(QSet<XkNamedObject*>& sources, QSet<XkNamedObject*>& flowSources) const;
    // Adds the variable when one of its value's dimensions is indexed by the
    // index variable.
    void AffectedByIndex(const XkNamedObject& index, QSet<XkNamedObject*>& affected) const;
    // Hands the code chunks to the integrator before a run: a scenario's
    // copy only tells whether the run is dynamic, a template only drops its
    // values; code that must not run between steps loses the bits that would
    // run it there.
    void CollectChunks(XkIntegrator& integrator) override;
    // Compiled code holds addresses of the value's storage: after the
    // storage has been replaced, every reading definition drops its code
    // and compiles again.
    void InvalidateReaders();

    // ---- Grid positions (XkVariableSources.cpp) ------------------------------------
    // A grid variable: the grid mark, element-wise elements and exactly two
    // standard-vector dimensions with at least one element.
    bool IsGridVariable() const;
    // Stores the position of every element definition in its tokens;
    // nothing for other variables.
    void UpdatePositionsInGrid();
    // The position of the element at a compact offset; false when the
    // variable is no grid or the cell lies outside the sheet.
    bool GetPositionInGridAtOffset(int offset, int& row, int& column, int& lastRow, int& lastColumn) const;

    // ---- Value, value type and value dimensions ---------------------------------------
    // The most elements (compact count) a value may hold.
    static constexpr qint64 c_MaxElementCount = 20000000;
    // The value (and, with explicit history, the value of the step being
    // computed) of the value type over the value dimensions.
    void CreateValue();
    // Stores a value computed elsewhere; share false copies the elements
    // into the present private value when both have the same structure.
    void SetValue(const XkValue& value, bool share);
    void ClearValue();
    void ClearChunksAndValue();
    // The compiled code must be built again (for the type given, or all).
    void InvalidateChunks(const XkType* type);
    void SetValueType(const XkConstPtr<XkType>& type);
    void ClearValueType();
    // Records new value dimensions; on return dimensions holds the ones in
    // force. True when they changed. subChunks asks for one code chunk per
    // element.
    bool SetValueDimensions(XkDimensions& dimensions, bool subChunks);
    void ClearValueDimensions();
    // "Too many elements." with the count and the limit for a value over the
    // dimensions; the variable's name goes in while a library is loading.
    static bool WithinElementLimit(const XkDimensions& dimensions);
    static QString TooManyElementsMessage(const XkDimensions& dimensions, const QString& variableName = {});
    // The record of the key tuples of a sparse variable, one tuple per key
    // definition in order (texts name them in messages). A duplicate tuple
    // or a key outside its dimension throws XkCompilerException.
    static XkDimensions::SparseOffsets SparseKeyRecord(
        const XkDimensions& dimensions, const QVector<XkValueElements>& tuples, const QStringList& texts);
    // The key tuple a key definition's tokens give: one constant per sparse
    // dimension, separated by the list separator, each of its dimension's
    // type. Throws XkCompilerException.
    static XkValueElements SparseKeyTuple(KeyDefinition& key, const XkDimensions& dimensions);
    // The sparse keys of the key part over the value dimensions (in key
    // definition order). Errors are thrown as XkCompilerException located
    // in the key definition at fault.
    XkDimensions::SparseOffsets MatchSparseKeys();

private:
    // A new value object: code compiled against the old storage must go.
    void MarkValueChanged();
    void StoreValue(const XkValue& value, const XkValue& currentStep);
    void ValueChangeTail(bool created);
    void RecordValueDimensions(const XkDimensions& dimensions, bool splitHistory);
    // The data of a data variable carried over to new dimensions: each
    // dimension grows or shrinks at its end.
    void ReshapeDataValue(const XkDimensions& dimensions);
    // Element definitions matched in number to dense value dimensions:
    // grown or cut at the end when adapting, else a compile error.
    void MatchElementDefinitions(bool adapting);
    // Whether the value dimensions are known (an empty list is a scalar).
    bool m_ValueDimensionsKnown = false;

    void ForgetDelayedLinks();

    XkTokens m_Tokens;
    std::vector<XkVariableDefinition*> m_DelayedSinks;
    std::vector<XkVariableDefinition*> m_DelayedSources;
    DimensionDefinitions m_Dimensions;
    ElementDefinitions m_Elements;
    TypeDefinition m_Type;
    XkPtr<FlowDefinitions::RFlowDefinitions> m_Flows;
    XkFunction::Chunks m_Chunks;
    XkValue m_Value;
    XkValue m_CurrentStepValue;
    uint32_t m_PropertyBits = 0;
    int m_StageBits = 0;
    int m_DecisionMaker = -1;
    bool m_InteractiveInput = false;
    XkValue m_SavedCompleteValue;
    quint8 m_ErrorIgnoreFlags = 0;
    bool m_ExplicitHistory = false;
};
