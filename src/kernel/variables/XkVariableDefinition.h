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
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class XkExpressionSelectInfo;
class XkNumberTemplate;
class XkNamedIndex;
class XkNamedVariable;
class XkNameFormat;
class XkUndoManager;
class XkValueElements;
class XkType;
class XkTypeClientNotification;
class XkUnit;
class XkNamedType;
class XkRoleRange;
enum XkNetworkGameType : int;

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
    // The element definitions made an automatic type part dirty; the
    // compiler asked for a new automatic type while the type part was
    // becoming clean; the element definitions no longer yield a type and
    // made the variable definition dirty.
    static constexpr quint32 c_ImplicitTypeDirty = 0x400000;
    static constexpr quint32 c_RederivePending = 0x1000000;
    static constexpr quint32 c_LostType = 0x2000000;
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
        // A data variable's data follow their value type: a change of that
        // type marks the part and the definition changed.
        void OnTypeChanging(XkTypeClientNotification& notification);
        // ---- Equation distribution (XkVariableEquation.cpp) ----
        // The type-cast tokens of the equation: the variable's value type
        // goes until they are compiled.
        void SetTokens(const XkTokens& tokens) override;
        // No type cast: a part holding tokens is emptied.
        void SetImplicit();
        // ---- Type cast compile and default elements (XkTypePart.cpp) ----
        // The category of the record that a default expression which does not
        // compile leaves; the type part still compiles.
        static constexpr quint32 c_DefaultDoesNotCompile = 0x10000;
        // Compiles "type [default expression]" into the value type and, for a
        // constant default, the constant default value. Failures become error
        // records; the variable is then left without value type and value.
        void Compile(XkVariableDefinition& definition);
        // Refreshed as a definition of its own (it became clean): as
        // Refresh(Whole()); a changed part asks the element part to validate
        // and the whole to refresh its parts.
        void Refresh() override;
        const XkValue& ConstantDefault() const { return m_ConstantDefault; }
        // A "default" whose expression names neither the scenarios nor an
        // archive copy.
        bool HasExplicitDefault() const;
        // The constant default; empty when it is an array of another
        // structure than the variable's current-step value.
        XkValue ConstantDefaultElementValue() const;
        // The variable whose value gives default elements: the one named as
        // the default, or (implicit part, reference set) the variable the
        // reference scenario holds for the owner.
        XkNamedVariable* DefaultElementVariablePtr(bool& reference) const;
        XkNamedVariable* ReferenceElementVariablePtr() const;
        // The value default elements are taken from; empty when none.
        XkValue DefaultElementValue() const;
        // The text shown for element i without a definition of its own;
        // perElement is set when the text is that of element i of an array.
        QString DefaultElementText(int element, bool& perElement) const;
        // The default as tokens of this part (empty when none).
        XkTokens DefaultElementTokens() const;
        // An explicit cast comes before the element definitions: they stay
        // dirty while it is and go clean (and compile against it) after it;
        // the variable definition follows the part either way. An implicit
        // cast follows from the element definitions instead.
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition* from) override;
        void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;

    private:
        XkConstPtr<XkType> m_ValueType;
        XkValue m_ConstantDefault;
    };

    class DimensionDefinition : public PartDefinition, public XkTypeClient
    {
    public:
        DimensionDefinition(XkVariableDefinition& whole, int index);
        // ---- Following the list type (XkVariableListChanges.cpp) ---------------
        // The type of the dimension changes: as one parent undo unit that
        // records the last valid cardinality, the data, element definitions
        // and sparse keys of the variable follow the inserted, deleted,
        // moved and replaced elements, and the dimension takes the new type.
        // Nothing when the notification does not concern the dimension.
        void OnTypeChanging(XkTypeClientNotification& notification);
        const XkType* NotifiedType(void* data) const override;
        void OnTypeElementInserted(void* data, int position, int count, bool after, int level) override;
        void OnTypeElementMoved(void* data, int destination, int source, int count) override;
        void OnTypeElementDeleted(void* data, int position, int count) override;
        void OnTypeElementReplaced(void* data, int position, int count) override;
        void OnTypeStructureChanged(void* data) override;
        void OnEndTypeChange(void* data, const XkType& oldType, const XkType* newType, int shift, int count) override;
        // How many element definitions one sparse key needs along this
        // dimension: the last valid cardinality for kind 0, 2 for kinds 2
        // and 3, 1 otherwise (and for a data variable).
        int CorrespondingCompactElementDefinitionCount() const;
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(c_DimensionPartLocation + 1 + quint32(m_Index));
        }
        int Index() const { return m_Index; }
        void SetIndex(int index) { m_Index = index; }
        DimDefType Kind() const { return m_Kind; }
        void SetKind(DimDefType kind) { m_Kind = kind; }
        // The compact element count of this dimension as last matched to the
        // element definitions (1 at construction); the dimension's compile
        // sets it to its type's cardinality (a sparse one to its used keys).
        int LastValidCardinality() const { return m_LastValidCardinality; }
        void SetLastValidCardinality(int count) { m_LastValidCardinality = count; }
        // ---- Element addressing (XkElementAddressing.cpp) ----------------------
        // The element-definition position along this dimension of the element
        // at the ordinal (0 to the last valid cardinality - 1); -1 for any
        // other ordinal and for kinds that map no element.
        int CorrespondingElementDefinitionIndex(int ordinal) const;
        // The same for an element value of the dimension's type.
        int CorrespondingElementIndex(const XkValue& value) const;
        // The table label of the element definition covering the value:
        // the value itself, "*", "first"/"following" or "leading"/"last".
        QString ElementDefinitionKey(const XkValue& value, const XkLocaleInfo& language, const XkNameFormat& nameFormat,
            const XkNumberTemplate& numberTemplate) const;

        // ---- Entry, kind, index and compile (XkDimensionDefinition.cpp) -------
        // An entry of the dimension part: "[time marker] [index] [operator]
        // type". It decides the dimension's type, how its elements map onto
        // element definitions (the kind), the index variable that names the
        // running position and, for the first dimension only, the explicit
        // time dimension with its lookup mode.
        ~DimensionDefinition() override;
        XkParserHints ParserHint() const override { return XkParserHints(5); }
        // The lookup mode a time-marker reserved word sets; 0 for any other
        // word.
        static int TimeModeOfMarker(int keywordId);
        // 0, or the lookup mode of an explicit time dimension.
        int TimeMode() const { return m_TimeMode; }
        void SetTimeMode(int mode) { m_TimeMode = mode; }
        int PreviousCount() const { return m_PreviousCount; }
        void SetPreviousCount(int count) { m_PreviousCount = count; }
        // How many element definitions a dimension of the kind needs.
        static int ElementDefinitionCount(int kind, int cardinality);
        int ElementDefinitionCount() const { return ElementDefinitionCount(m_Kind, m_LastValidCardinality); }
        // The compiled type; null before a compile and after a failure.
        const XkConstPtr<XkType>& NotifiedType() const { return m_Type; }
        XkNamedIndex* IndexVariable() const { return m_pIndexVariable; }
        // Same kind and both without a type or with types of the same
        // elements.
        bool SameStructure(const DimensionDefinition& other) const;
        // The dimension over the type (or 1 to the last valid cardinality
        // while there is none), defined by the index variable.
        XkDimension Dimension() const;
        // The reserved word or operator function that spells the kind.
        XkNamedObject* DimDefObject() const;
        // What tables show as defining the dimension.
        XkNamedObject* ObjectDefiningDimension() const;
        // The type expression as text (no index, no operator).
        QString DefinitionText(const XkLocaleInfo& language, const XkNameFormat& format) const;
        // Reads a type expression; a text that does not read raises the
        // lexer's exception and leaves the tokens as they were.
        void SetDefinitionText(const QString& text, const XkLocaleInfo& language);
        void SetDefinitionTokens(const XkTokens& tokens);
        void SetSerializedText(const QString& text) override;
        bool HasSerializedTokens() const override;
        void ClearTokens();
        void OnDestruction() override;
        void SetDirtyTokensInvalidDeep() override;
        XkNamedObject* FindIndex(const XkObjectName& name, bool exactOnly) const override;
        // Creates a (nameless) index through the undo manager when the entry
        // has none.
        void AcquireIndexVariable();
        // Returns the index it replaces (null when none or the same); the
        // old index's listeners move to the new one in normal edits.
        XkNamedIndex* SetIndexVariable(XkNamedIndex* index);
        void ClearIndexVariable() { m_pIndexVariable = nullptr; }
        void DestroyNamedIndex(XkUndoManager& manager);
        // The index and the operator object; nothing for kind 0 without an
        // index.
        void GetIndexOpTokens(XkTokenlist& list) const;
        void GetTokensDeep(XkTokenlist& list) const override;
        // A new kind picked in a table; sparse keys follow.
        void SetDimDef(DimDefType kind);
        // Undoable record of the last valid cardinality (XkVariableTextCommands.h).
        class SetLastValidCardinalityCommand;
        void SetTokens(const XkTokens& tokens) override;
        // Reads index name, operator and kind from the front of the entry;
        // the rest is the type expression. Throws XkCompilerException.
        void SetTokens(const XkTokens& tokens, bool dataVariable);
        void Refresh(XkVariableDefinition& definition);
        void Refresh() override;
        void Compile(XkVariableDefinition& definition);
        // Compiles when clean.
        void Validate(XkVariableDefinition& definition);
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition* from) override;
        void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;
        // The white space in front of the entry in the equation (of the "{"
        // for the first, of the "," for the others); set by the distributor.
        const XkToken::WhiteSpaceAndAttrib& LeadingSpace() const { return m_LeadingSpace; }
        void SetLeadingSpace(const XkToken::WhiteSpaceAndAttrib& space) { m_LeadingSpace = space; }

    private:
        XkToken::WhiteSpaceAndAttrib m_LeadingSpace;
        // One count per dimension definition of the owner, the kinds'
        // needs (1 each for a data variable).
        std::vector<int> PreviousCounts(bool dataVariable) const;
        void MarkChanged();
        // The stock's flows follow this dimension, which had oldCount
        // elements (kernel/simulation/XkVariableLevel.cpp).
        void FlowsFollow(XkVariableDefinition& definition, int oldCount);
        // A new index created and bound through the undo manager; refresh:
        // the definition refreshes afterwards.
        XkNamedIndex* CreateIndexVariable(bool refresh);
        void CompileFailed();
        // Removes, undoably, the stored key tuples whose key in this sparse
        // dimension the new type no longer holds; answers how many went.
        int RemoveKeysOutside(XkVariableDefinition& definition, const XkType& old, const XkType& type);

        int m_Index;
        DimDefType m_Kind = DimEachElement;
        int m_LastValidCardinality = 1;
        XkToken::WhiteSpaceAndAttrib m_IndexWhiteSpace;
        XkToken::WhiteSpaceAndAttrib m_OperatorWhiteSpace;
        int m_TimeMode = 0;
        int m_PreviousCount = 1;
        XkNamedIndex* m_pIndexVariable = nullptr;
        XkConstPtr<XkType> m_Type;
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
        // The dimension entries with their separators, without braces and bar.
        void GetTokensDeep(XkTokenlist& list) const override;
        // Validates the dimensions when the part becomes clean, before its
        // element definitions do: they compile over the value dimensions.
        void Refresh() override { Refresh(Whole()); }
        void Refresh(XkVariableDefinition& definition);
        // Values and matching (XkVariableValues.cpp).
        // With a sparse-key record in the value dimensions: each dimension's
        // compact element count becomes the last valid cardinality of the
        // dimension definition at its position.
        void UpdateLastValidCardinality();
        // The dimension definition at the index, created together with the
        // missing ones before it.
        DimensionDefinition& AcquireAt(int index);
        // How many element definitions one sparse key needs: 1 for a data
        // variable, else the product over the dimension definitions of the
        // last valid cardinality (one per element), 2 (first and following,
        // leading and last) or 1 (the others).
        int CorrespondingCompactElementDefinitionCount() const;
        // The element-definition index at value subscripts and the number
        // of element definitions along each dimension (XkElementAddressing.cpp).
        int CorrespondingElementIndex(const QVector<int>& subscripts) const;
        void CorrespondingElementCounts(QVector<int>& counts) const;
        // ---- Container (XkDimensionDefinition.cpp) ------------------------------
        XkParserHints ParserHint() const override { return XkParserHints(1); }
        bool HasTokens() const override { return false; }
        bool HasSerializedTokens() const override { return false; }
        // Fills an empty part with count dimension definitions.
        void Allocate(int count);
        bool SameStructure(const DimensionDefinitions& other) const;
        // The names of the objects defining the dimensions ("*" for none),
        // separated by the language's list separator.
        QString SubscriptText(const XkLocaleInfo& language) const;
        // The element definition at per-dimension element-definition
        // positions (a mixed-radix number over the kinds' needs).
        int ElementOffsetFromElementOffsets(const QVector<int>& positions) const;
        XkNamedObject* FindIndex(const XkObjectName& name, bool exactOnly) const override;
        // Every name of a dimension-defining object whose text equals the
        // text, with the name's language.
        void FindIndices(const QString& text, QList<QPair<XkNamedObject*, int>>& found) const;
        // 1 for a data variable, else the product of the kinds' needs.
        int CorrespondingElementDefinitionCount() const;
        // Destroys the index objects (last first) and the definitions.
        void Clear(XkUndoManager& manager);
        // Compiles every clean dimension definition; a dirty one asks for
        // another validation.
        void CompileElements(XkVariableDefinition& definition);
        // Builds the dimensions from the dimension definitions and hands
        // them to the value; a dimension without a type leaves the variable
        // without dimensions.
        void ValidateElements(XkVariableDefinition& definition);
        void ContractDimension(int dimension, int first, int count);
        void ExpandDimension(int dimension, int first, int count);
        // The value dimensions were staged at the last validation.
        static constexpr quint32 c_Staged = 0x200000;
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition* from) override;
        void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;
        // ---- Equation distribution (XkVariableEquation.cpp) ----
        using PartDefinition::SetTokens;
        // Hands entry index the tokens [first, end) of the equation, creating
        // the entry when it is missing; wasData: the variable was a data
        // variable before this equation.
        void SetTokens(int index, const XkToken* first, const XkToken* end, bool wasData);
        // The equation had count entries: surplus entries go, last first.
        // Throws "Too many dimensions." for more than 19.
        void EndSetTokens(int count);
        // The equation has no dimension part.
        void SetImplicit(XkVariableDefinition& definition);

    private:
        void Renumber();
        DefinitionVector m_Definitions;
        XkDimensions m_ValueDimensions;
        XkDimensions m_DimensionsWithoutTime;
    };

    class ElementBounds;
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
        // ---- Element addressing (XkElementAddressing.cpp) ----
        // The part of the variable's value (of the current step with explicit
        // history) this element definition defines; true when there was one.
        bool ExtractValue(XkValue& value) const override;
        // The value offset at which this element definition's value starts;
        // -1 when it covers no single element.
        int ValueOffset(const XkVariableDefinition& definition) const;
        // Holds a value that never changes during a run (LiteralElement).
        bool IsScalarLiteral() const override;
        // ---- Flow identity and terms (XkVariableDefinition.cpp) ----
        // The one variable the definition merely passes on: its tokens are
        // object references only - that variable, a flow of an output
        // parameter reaching levels with the same "linear" mark, the "flow"
        // word and functions of the user. Null otherwise.
        XkNamedVariable* GetIdenticalDefiningFlowPtr(bool inflows, QSet<XkNamedVariable*>& levels) const;
        // Whether the definition is the given variable alone in that sense.
        bool IsDefinedEqualTo(const XkNamedVariable& variable) const;
        // The term on the object, null when the tokens name it nowhere.
        XkTokens::RTokens::Term* FindTerm(const XkNamedObject& object) const;
        // The objects read by the input of a function with memory that has
        // all its arguments (its initial value last) are no sources: they
        // become delayed sources of the whole definition, and the variable
        // compiles such calls in a second phase.
        using PartDefinition::SetSources;
        void SetSources(const XkTokens& tokens) override;

        // ---- Compile state (XkElementDefinitionCompile.cpp) ----------------
        // Flag bits of an element definition beside XkDefinition's.
        static constexpr quint32 c_NoNewInstructions = 0x10;
        static constexpr quint32 c_ExplicitHistoryBit = 0x800;
        static constexpr quint32 c_PromotedToRealScalar = 0x100000;
        static constexpr quint32 c_ConvertedToCast = 0x200000;
        static constexpr quint32 c_SharedCompositeSubChunks = 0x400000;
        static constexpr quint32 c_ExpressionProperty4000 = 0x800000;
        static constexpr quint32 c_MixedElements = 0x1000000;
        static constexpr quint32 c_ExpressionProperty2000 = 0x2000000;
        static constexpr quint32 c_LoopOrSubChunks = 0x4000000;
        // The element definition was added by an undo or redo; a drag edit
        // that ends clears the mark on every element definition.
        static constexpr quint32 c_UndoAdded = 0x10000000;
        // What every compile keeps of the flag word.
        static constexpr quint32 c_CompileKeepMask = 0xF84FF5FF;

        // The value type and the type of the compiled expression; both are
        // cleared when a compile starts.
        const XkConstPtr<XkType>& ValueType() const { return m_ValueType; }
        void SetValueType(const XkConstPtr<XkType>& type) { m_ValueType = type; }
        const XkConstPtr<XkType>& CompiledType() const { return m_CompiledType; }
        void SetCompiledType(const XkConstPtr<XkType>& type) { m_CompiledType = type; }
        // Set when the compiled expression uses a vector operation.
        quint8 VectorOp() const { return m_VectorOp; }
        void SetVectorOp(quint8 on) { m_VectorOp = on; }
        // The code of the whole variable, which this definition compiles into.
        XkFunction::Chunks& Chunks() const { return m_pWhole->Chunks(); }

        // One expression for every element of the range: into the main chunk
        // (looping over the range), or into one sub-chunk per element.
        // typeCast is the variable's compiled explicit type cast or null.
        // Throws XkCompilerException.
        void CompileSimple(XkVariableDefinition& definition, const XkConstPtr<XkType>& typeCast);
        // The expression once per element of the range into that element's
        // sub-chunk; an element's errors are recorded and the rest go on.
        void CompileSimpleSubchunks(XkVariableDefinition& definition, XkFunction::ExpressionDimensions& dims);
        // Code of its own for every element in place of shared code.
        void CompileIndividualChunks();
        // Element by element without the vector operation.
        void RemoveVectorOp();
        // The variable's value type changed: code compiled for a compatible
        // type keeps its code and loses only its result addresses.
        void InvalidateChunks(XkVariableDefinition& definition, const XkConstPtr<XkType>& type);
        // ---- Equation distribution (XkVariableEquation.cpp) ----
        // Errors, tokens, sources and the invalid mark go.
        void ClearTokens();
        // Index names are the variable's.
        XkNamedObject* FindIndex(const XkObjectName& name, bool prefixed) const override
        {
            return m_pWhole->FindIndex(name, prefixed);
        }
        // The white space in front of the separator before the element and
        // in front of its first token, as typed.
        const XkToken::WhiteSpaceAndAttrib& SeparatorSpace() const { return m_SeparatorSpace; }
        void SetSeparatorSpace(const XkToken::WhiteSpaceAndAttrib& space) { m_SeparatorSpace = space; }
        const XkToken::WhiteSpaceAndAttrib& LeadingSpace() const { return m_LeadingSpace; }
        void SetLeadingSpace(const XkToken::WhiteSpaceAndAttrib& space) { m_LeadingSpace = space; }
        // The white space typed before the "=>" of the sparse key this
        // element starts, written back with it so that the equation keeps
        // its own form; one space for an element that was not typed so.
        const XkToken::WhiteSpaceAndAttrib& KeySpace() const { return m_KeySpace; }
        void SetKeySpace(const XkToken::WhiteSpaceAndAttrib& space) { m_KeySpace = space; }
        // The listed data become the variable's value; errors are recorded.
        void CompileDataArray(XkVariableDefinition& definition, const XkConstPtr<XkType>& typeCast);
        // ---- Composite and qualitative parts (XkCompositeDefinitionCompile.cpp) ----
        // Flag bits of a composite part beside the compile-state ones.
        static constexpr quint32 c_ConstantZero = 0x8000000;
        static constexpr quint32 c_CompositeKeepMask = 0xF60FFDFF;
        static constexpr quint32 c_QualitativeKeepMask = 0xF94FFDFE;
        // The positions of the variable's elements this part covers, per
        // value dimension, from its index and the dimension definitions.
        void ValueBounds(ElementBounds& bounds) const;
        // One part of a variable defined part by part: a scalar per covered
        // element, into the elements' sub-chunks (shared code where it can).
        // typeCast may be set to the type the compile determines. Errors are
        // recorded on the part.
        void CompileComposite(XkVariableDefinition& definition, XkConstPtr<XkType>& typeCast);
        // The covered elements' sub-chunks cleared; their property bits are
        // withdrawn from the variable unless another clean part has them.
        void InvalidateCompositeSubchunks(XkVariableDefinition& definition);
        // Result addresses of the covered sub-chunks dropped, or set again
        // after the variable's value was replaced.
        void ClearCompositeCodeData(XkVariableDefinition& definition);
        void SetCompositeCodeData(XkVariableDefinition& definition);
        // The per-part halves of the variable's property bits: a clean part
        // removes the bits its sub-chunks have from the set; a dirty part
        // clears the bits in its sub-chunks.
        void SearchPropertyBits(const XkVariableDefinition& definition, uint32_t& bits) const;
        void RemovePropertyBitsFromDirty(XkVariableDefinition& definition, uint32_t bits);
        // "uses" with the influencing variables and their polarities; the
        // variable's value becomes the empty error.
        void CompileQualitative(XkVariableDefinition& definition);
        // The part's one code stream shared by every covered sub-chunk, or
        // the expression compiled once per covered element; store: the
        // elements' results go into the variable's value.
        void ShareCompositeSubchunks(
            XkVariableDefinition& definition, const ElementBounds& bounds, XkFunction::Parameter& node, bool store);
        void CompileCompositeSubchunks(XkVariableDefinition& definition, const ElementBounds& bounds,
            XkFunction::ExpressionDimensions& dims, bool store);
        // For a variable without dimension definitions: the element whose
        // sub-chunk this part compiles into.
        int ElementIndex() const { return m_ElementIndex >= 0 ? m_ElementIndex : m_Index; }
        void SetElementIndex(int index) { m_ElementIndex = index; }
        // Set when the expression carries its own "as" cast.
        quint8 OwnCast() const { return m_OwnCast; }
        // ---- Layout, common type and compile dispatch (XkElementDefinitions.cpp) ----
        // The tokens become the placeholder asking for an expression: a tab
        // in front at the start of every row of five, else a space.
        void SetPlaceholder();
        // No tokens, only an end token, or only the placeholder.
        bool IsEmptyOrPlaceholder() const;
        // Marks of the compiler: the expression may become real without a
        // conversion; the expression has no say in the automatic type.
        bool RealAdaptable() const { return m_RealAdaptable; }
        void SetRealAdaptable(bool on) { m_RealAdaptable = on; }
        bool TypeNeutral() const { return m_TypeNeutral; }
        void SetTypeNeutral(bool on) { m_TypeNeutral = on; }
        // Compiles in the form the element part asks for, against the type
        // of the type part: simple (or qualitative) for one expression,
        // composite (or data array) for an element list.
        void Refresh() override;
        void CompileSecondPhase(XkVariableDefinition& definition, const XkConstPtr<XkType>& type);
        // Brings the compiled expression (ValueType) to the common type of
        // the element definitions; CompiledType() becomes that type, or null
        // with "Type mismatch." recorded.
        void Validate(XkVariableDefinition& definition, const XkConstPtr<XkType>& common);
        // Wipes the value elements this definition covers.
        void WipeValueElements(XkVariableDefinition& definition);
        // The element part follows every element definition (and the
        // dimension part one expression for the whole value); an automatic
        // type follows the element definitions through the element part.
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition* from) override;
        void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;

    private:
        bool m_RealAdaptable = false;
        bool m_TypeNeutral = false;
        int m_Index;
        XkConstPtr<XkType> m_ValueType;
        XkConstPtr<XkType> m_CompiledType;
        quint8 m_VectorOp = 0;
        quint8 m_OwnCast = 0;
        int m_ElementIndex = -1;
        XkToken::WhiteSpaceAndAttrib m_SeparatorSpace;
        XkToken::WhiteSpaceAndAttrib m_LeadingSpace;
        XkToken::WhiteSpaceAndAttrib m_KeySpace = XkToken::WhiteSpaceAndAttrib::OneSpace();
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
        // The index of the first element definition that belongs to this key
        // (the key owns those up to the next key's first); -1 when not
        // known, and then every key owns the same number.
        int FirstElement() const { return m_FirstElement; }
        void SetFirstElement(int index) { m_FirstElement = index; }

        // ---- Key tokens (XkKeyDefinition.cpp) -----------------------------------
        XkParserHints ParserHint() const override { return XkParserHints(1); }
        bool HasSerializedTokens() const override { return false; }
        // Marks the key parsed and takes the tokens with their sources.
        void SetTokens(const XkTokens& tokens) override;
        void GetTokensDeep(XkTokenlist& list) const override;
        void Clear();
        void OnDestruction() override;
        XkNamedObject* FindIndex(const XkObjectName&, bool) const override { return nullptr; }
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor&, XkDefinition*) override { }
        void VisitImplicitSources(DefinitionVisitor&, XkDefinition*) override { }

    private:
        int m_Index;
        int m_FirstElement = -1;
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

        // ---- Keys (XkKeyDefinition.cpp) -------------------------------------------
        ~KeyDefinitions() override;
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(XkDefinitionLocation::Key, 0, 0, 0);
        }
        XkParserHints ParserHint() const override { return XkParserHints(1); }
        bool HasTokens() const override { return false; }
        bool HasSerializedTokens() const override { return false; }
        // A new key for the element definition: a copy of the tokens from
        // first up to end, an end token, unresolved names looked up.
        KeyDefinition& Add(const XkToken* first, const XkToken* end, int elementNumber);
        // A new key numbered by the count of keys, read from serialised text.
        KeyDefinition& AppendSerialized(const QString& text);
        // Every key loses its errors, tokens and sources and goes.
        void Clear();
        void OnDestruction() override;
        void Refresh() override { }
        void GetTokensDeep(XkTokenlist&) const override { }
        XkNamedObject* FindIndex(const XkObjectName&, bool) const override { return nullptr; }
        void BecomeDirtyIfTokensDeep() override;
        // After the keys the part itself goes once the element definitions
        // have been matched to the sparse dimensions.
        void BecomeCleanIfTokensDeep() override;
        void ImplicitSinksBecomeDirty() override;
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        void VisitImplicitSinks(DefinitionVisitor&, XkDefinition*) override { }
        void VisitImplicitSources(DefinitionVisitor&, XkDefinition*) override { }
        // The part's own, then every key's, last first.
        QList<XkDefinition*> DirectSources() const;
        QList<XkDefinition*> DirectSinks() const;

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
        // Clears the undo-added mark of every element definition.
        void ClearUndoAdded();
        // The key part, null without sparse keys.
        KeyDefinitions* Keys() const { return m_pKeys; }
        KeyDefinitions& AcquireKeys();
        // Deletes the key part, or marks it to delete itself when its
        // refresh is running.
        void DeleteKeys();
        // Keys, sources and element definitions go.
        void Clear();
        void ClearTokensDeep();
        // The element list (or the single element expression) as written in
        // the equation.
        void GetTokensDeep(XkTokenlist& list) const override;
        void Refresh(XkVariableDefinition& definition);
        // The element definitions give way to one data array holding the
        // values; the variable becomes a data variable.
        void ConvertToDataArray(XkVariableDefinition& definition);
        // Whether every element definition compiled without errors.
        bool Welldefined() const;
        // The variables the element definitions read.
        using PartDefinition::GetVariableSources;
        void GetVariableSources(QSet<XkNamedObject*>& sources) const;
        // A dimension changed its kind or type (XkDimensionDefinition.cpp):
        // once matched to the dimensions the element definitions follow,
        // converting from the counts the dimensions needed before.
        void OnExplicitDimensionChanged(
            XkVariableDefinition& definition, DimensionDefinition& dimension, const std::vector<int>& previousCounts);
        // ---- Equation distribution (XkVariableEquation.cpp) ----
        using PartDefinition::SetTokens;
        // Hands element index the tokens [first, end) of the equation;
        // [first, keyEnd) is its sparse key when keyEnd differs from first
        // (keyEnd then stands on the "=>"). Indexes come in order from 0.
        void SetTokens(int index, const XkToken* first, const XkToken* keyEnd, const XkToken* end);
        // Hands element index a ready token list (no key, no white space).
        void SetTokens(int index, const XkTokens& tokens);
        // The equation had count elements in rows of columns; an array
        // without dimension part gets implicit integer dimensions.
        void EndSetTokens(XkVariableDefinition& definition, int count, int columns, bool elementWise);
        // Code kept by the element definitions (XkVariableSources.cpp),
        // passed on to each element definition: invalidating it for a new
        // type; searching the bits in their code in order until none is
        // left (true then); taking the bits out of the code of dirty ones.
        void InvalidateChunks(XkVariableDefinition& definition, const XkType* type);
        bool SearchPropertyBits(const XkVariableDefinition& definition, uint32_t& bits) const;
        void RemovePropertyBitsFromDirty(XkVariableDefinition& definition, uint32_t bits);
        // Sorts the element definitions into the order of the sparse keys
        // (XkVariableValues.cpp; called by SetValueDimensions).
        void MatchSparseToDimensions(XkVariableDefinition& definition, bool& changed);
        // Replaces the element definitions (indices follow the positions).
        void SetDefinitions(DefinitionVector definitions);
        // ---- Rearranging (XkElementRearrange.cpp) ----
        // The vector is laid out in mixed radix over the dimensions' element
        // definition counts, the last dimension varying fastest. Each of the
        // three list-following adjustments records its inverse with the
        // undo manager; discard: an undone insertion keeps no texts; grow:
        // new positions at either end copy their neighbour.
        void AdjustInsert(XkUndoManager& manager, XkVariableDefinition& definition, int dimension, int first, int count,
            bool discard, bool grow);
        void AdjustDelete(XkUndoManager& manager, XkVariableDefinition& definition, int dimension, int first, int count,
            bool discard, bool grow);
        // The count positions from `from` come to stand before position `to`;
        // keep: definitions that did not move stay compiled.
        void AdjustMove(XkUndoManager& manager, XkVariableDefinition& definition, int dimension, int to, int from,
            int count, bool keep);
        // The explicit definition of a dimension changed its number of
        // element definitions from oldCounts[dimension] (one old count per
        // dimension) to what it needs now; undoable through the model's
        // undo manager.
        void Adjust(XkVariableDefinition& definition, int dimension, const std::vector<int>& oldCounts);
        // Rotates the definitions at base + step * i, i in [first, last), so
        // that the one at middle comes first; indices are not touched.
        void Swap(int first, int middle, int last, int base, int step);
        // Deletes the definition at the index; past the end a system
        // exception.
        void Remove(int index);
        // The first term on the object among the element definitions.
        XkTokens::RTokens::Term* FindFirstTerm(const XkNamedObject& object) const;
        // Stores (removes) a sparse key tuple through the model's undo
        // manager; InsertSparse answers the tuple's offset.
        int InsertSparse(const XkValueElements& keys);
        void RemoveSparse(const XkValueElements& keys);
        // ---- Layout, common type and validation (XkElementDefinitions.cpp) ----
        // The element definition at the index; outside the vector a system
        // exception.
        ElementDefinition& At(int index);
        const ElementDefinition& At(int index) const;
        // Deletes the element definitions in [first, end).
        void Remove(int first, int end);
        // Grows (appending) or shrinks (from the end) to count.
        void Acquire(int count);
        // One token sequence cut at its "," over the element definitions
        // there are: "Too many elements." / "Too few elements." otherwise.
        void SetTokens(const XkTokens& tokens) override;
        // The type the element definitions agree on when the type part has
        // no tokens: the first mixed, text, logical, list or real type (its
        // unit trimmed), else a unitless real, else integer, else error.
        XkConstPtr<XkType> AutoType() const;
        // One integer dimension 1..count for an element list, else none.
        XkDimensions AutoDimensions() const;
        // Validates every element definition against the common type
        // (widened where a later one needs it); errors on the part.
        void ValidateElements(XkVariableDefinition& definition);
        // The explicit type cast became dirty or clean: every element
        // definition follows, last first when dirty, first to last when
        // clean (only the definition-changed reason passes on).
        void ExplicitTypeSinksBecomeDirty();
        void ExplicitTypeSinksBecomeClean(quint32 reasons);
        // Validates when asked to (nothing while a new automatic type is
        // pending).
        void Refresh() override;
        // The automatic type follows the element definitions: the type part
        // goes dirty once every element definition is dirty, and takes the
        // new automatic type when they go clean.
        void ImplicitElementSinksBecomeDirty();
        void ImplicitElementSinksBecomeClean();
        // A lost type made the variable definition dirty: it goes clean now.
        void ImplicitSinksBecomeClean(quint32 reasons) override;
        // Breaks every element definition, then drops its own dirty state.
        void BreakIfCircle() override;

    protected:
        // A new empty element definition of this list at the index.
        virtual std::unique_ptr<ElementDefinition> CreateElement(int index);

    private:
        void Renumber();
        DefinitionVector m_Definitions;
        PKeyDefinitions m_pKeys = nullptr;
    };

    // How a flow's elements map onto one dimension of its stock, and the
    // white space written before the entry.
    struct FlowDimensionDefinition
    {
        int IndexOp = DimEachElement;
        XkToken::WhiteSpaceAndAttrib Space;
    };
    // The dimension part of a composite flow: one entry per dimension of the
    // stock (empty when the flow has no explicit dimensions).
    using FlowDimensionDefinitions = QVector<FlowDimensionDefinition>;

    class FlowDefinition;

    // One element definition of a flow: the rate of a block of the stock's
    // elements (XkFlowDefinition.cpp).
    class FlowElementDefinition : public ElementDefinition
    {
    public:
        FlowElementDefinition(XkVariableDefinition& whole, int index, FlowDefinition& flow)
            : ElementDefinition(whole, index)
            , m_pFlow(&flow)
        { }
        FlowDefinition& Flow() const { return *m_pFlow; }
        // Inside its flow's element list (XkFlowDefinition.cpp).
        XkDefinitionLocation Location() const override;
        // The last variable its terms name that is marked as a flow decides
        // whether the source is used as the flow; without one, whether the
        // expression names the source alone.
        bool UsesSourceAsFlow(const XkNamedObject& source) const override;
        // A flow of one element that names only the dying object is removed
        // with it, undoably.
        bool DeletedWhenSourceTermDestroyed(const XkNamedObject& object) override;
        // A rate does not define its stock: it reaches neither the stock's
        // element part nor its dimensions, so a stock and the rates that
        // read it make no circle.
        void ImplicitSinksBecomeDirty() override { }
        void ImplicitSinksBecomeClean(quint32) override { }
        void VisitImplicitSinks(DefinitionVisitor&, XkDefinition*) override { }
        void VisitImplicitSources(DefinitionVisitor&, XkDefinition*) override { }

        // ---- Compile (kernel/simulation/XkVariableFlowCompiler.cpp) ---------
        // Compiles in its flow's form, then passes its change mark on to the
        // flow.
        void Refresh() override;
        // The only element of a plain flow: the rate for every element of
        // the stock, into the flow's main chunk (looping over the stock's
        // dimensions) or one sub-chunk per element.
        void CompileSimple();
        // One element of a braced flow: a scalar rate into the sub-chunk of
        // every flow element it covers. Errors become the element's records.
        void CompileComposite();
        // How many variables the rate names; notes when several are named
        // and not exactly one is marked as the flow.
        int ComputeNumberOfFlowRates();
        // The positions of the flow's elements this element covers, per
        // dimension of the stock, from its index and the flow dimensions.
        void ValueBounds(ElementBounds& bounds) const;
        // The sub-chunks it covers, cleared.
        void InvalidateCompositeSubchunks();

    private:
        void CompileSubchunks(XkFunction::ExpressionDimensions& dims, ElementBounds& bounds, const XkType& flowType,
            uint32_t mask);
        FlowDefinition* m_pFlow;
    };

    // The element list of a flow.
    class FlowElementDefinitions : public ElementDefinitions
    {
    public:
        FlowElementDefinitions(XkVariableDefinition& whole, FlowDefinition& flow)
            : ElementDefinitions(whole)
            , m_pFlow(&flow)
        { }
        XkDefinitionLocation Location() const override;

    protected:
        std::unique_ptr<ElementDefinition> CreateElement(int index) override;

    private:
        FlowDefinition* m_pFlow;
    };

    // The flow part of a stock: the inflow and outflow definitions, shared
    // between the definition and compiled code. Each flow definition has an
    // element list of its own, one element definition per block of the
    // stock's elements with its own rate (kernel/simulation/XkVariableLevel.cpp).
    class FlowDefinition : public PartDefinition
    {
    public:
        // Flow bits of the definition flags.
        static constexpr quint32 c_OfExplicitHistory = 0x800;
        static constexpr quint32 c_Inflow = 0x100000;
        static constexpr quint32 c_IntegratesLinearly = 0x200000;
        static constexpr quint32 c_DeclaredAdditive = 0x400000;
        static constexpr quint32 c_DeclaredLinear = 0x800000;
        // The element list's mark of a flow written in braces.
        static constexpr quint32 c_CompositeMark = 0x100000;
        // Marks the compile of a flow's element definition leaves: its rate
        // is linear; it has no rate variable and is the constant zero.
        static constexpr quint32 c_ElementLinear = 0x200000;
        static constexpr quint32 c_ElementNullConstant = 0x10000000;

        FlowDefinition(XkVariableDefinition& whole, int number);
        XkDefinitionLocation Location() const override
        {
            return XkDefinitionLocation(XkDefinitionLocation::Flow, m_Number, 0, 0);
        }
        int Number() const { return m_Number; }
        void SetNumber(int number) { m_Number = number; }
        // Index names are the stock's.
        XkNamedObject* FindIndex(const XkObjectName& name, bool prefixed) const override
        {
            return Whole().FindIndex(name, prefixed);
        }
        ElementDefinitions& Elements() { return m_Elements; }
        const ElementDefinitions& Elements() const { return m_Elements; }
        bool Welldefined() const;
        // Discrete: declared "additive" and integrated linearly.
        bool Continuous() const { return !TestFlag(c_IntegratesLinearly) || !TestFlag(c_DeclaredAdditive); }
        void SetContinuous(bool on) { SetFlag(c_IntegratesLinearly | c_DeclaredAdditive, !on); }
        uint32_t PropertyBits() const { return m_PropertyBits; }
        void SetPropertyBits(uint32_t bits) { m_PropertyBits = bits; }
        const XkValue& FlowValue() const { return m_Value; }
        void SetFlowValue(const XkValue& value) { m_Value = value; }
        // What the equation said in front of the flow ("linear",
        // "additive", "inflow" or "outflow"), and the white space in front
        // of its first keyword.
        bool Linear() const { return TestFlag(c_DeclaredLinear); }
        bool Additive() const { return TestFlag(c_DeclaredAdditive); }
        bool Inflow() const { return TestFlag(c_Inflow); }
        void SetFlowMarks(bool linear, bool additive, bool inflow)
        {
            SetFlag(c_DeclaredLinear, linear);
            SetFlag(c_DeclaredAdditive, additive);
            SetFlag(c_Inflow, inflow);
        }
        const XkToken::WhiteSpaceAndAttrib& LeadingSpace() const { return m_LeadingSpace; }
        void SetLeadingSpace(const XkToken::WhiteSpaceAndAttrib& space) { m_LeadingSpace = space; }
        // The integrator's link through the flows of one flow category.
        void* NextFlow = nullptr;
        // The code of the rates: the main chunk of a plain flow, or one
        // sub-chunk per element of the flow's value.
        XkFunction::Chunks& Chunks() { return m_Chunks; }
        const XkFunction::Chunks& Chunks() const { return m_Chunks; }
        void ClearChunks();

        // ---- Integration (kernel/simulation/XkFlowIntegration.cpp) ------------
        // The flow's rate into or out of its stock's current value, by the
        // stock's element kind; continuous real flows over dt * weight.
        void IntegrateRealInflow(const double& dt, const double& weight);
        void IntegrateRealOutflow(const double& dt, const double& weight);
        void IntegrateDiscreteRealInflow();
        void IntegrateDiscreteRealOutflow();
        void IntegrateIntInflow();
        void IntegrateIntOutflow();
        void IntegrateLogicalInflow();
        void IntegrateLogicalOutflow();
        void IntegrateStringInflow();
        void IntegrateStringOutflow();
        void IntegrateErrorInflow();
        void IntegrateErrorOutflow();
        void IntegrateMixedInflow(const XkValue& dt, const XkReal& weight);
        void IntegrateMixedOutflow(const XkValue& dt, const XkReal& weight);
        void IntegrateDiscreteMixedInflow();
        void IntegrateDiscreteMixedOutflow();

        // ---- Text forms (kernel/simulation/XkVariableLevel.cpp) ----------------
        // Splits the own tokens into the plain form (one expression) or the
        // composite form "{" [dimension part "|"] element list "}", fills
        // the flow dimensions and the element definitions, and empties the
        // own tokens. Compile errors become error records of the flow.
        void Compile(XkVariableDefinition& level);
        // Compiles while the own tokens are there; a change of them makes the
        // evaluator prepare its instructions anew. The chunks' property bits
        // become the flow's: every step (0x200), and every Runge-Kutta
        // sub-phase (0x400) for a continuous flow.
        void Refresh() override;
        // The flow integrates linearly (is discrete when also "additive")
        // when declared "additive" or "linear", else exactly when every
        // element definition compiled linear or as the constant zero.
        void ValidateIntegrationOrders();
        bool Composite() const { return m_Elements.TestFlag(c_CompositeMark); }
        const FlowDimensionDefinitions& FlowDimensions() const { return m_FlowDimensions; }
        // ---- Type and value (XkFlowDefinition.cpp) ------------------------------
        // The type of the flow's value: the stock's unit per horizon unit for
        // a real stock (its own type when declared "additive"), integers for
        // a list stock, the stock's type otherwise. The horizon's unit comes
        // from the model (a horizon that is not well defined is a compile
        // error); the static form takes it.
        XkConstPtr<XkType> ComputeFlowType(const XkType& levelValueType) const;
        static XkConstPtr<XkType> FlowType(const XkType& levelValueType, const XkUnit& horizonUnit, bool additive);
        // One rate per element of the stock, of the flow type, over the
        // dimensions given or the stock's (without the time dimension of an
        // explicit history). Throws XkCompilerException.
        void CreateValue(const XkDimensions& dimensions);
        void CreateValue();
        // As CreateValue, a failure recorded as the flow's error.
        void TryCreateValue();
        void ClearValue();
        // The stock's dimensions changed; the value goes when asked.
        void SetValueDimensions(const XkDimensions& dimensions, bool removeValue);
        void ClearChunksAndValue()
        {
            ClearChunks();
            ClearValue();
        }
        void OnHorizonChanged() override { ClearChunksAndValue(); }
        // The flow's own text: its tokens while uncompiled, else the element
        // list, braced with its dimension part in composite form.
        void GetTokensDeep(XkTokenlist& list) const override;
        void SetSerializedText(const QString& text) override;
        bool HasSerializedTokens() const override;
        // Follows a change of the stock dimension at position p from
        // oldCount elements, keeping each element definition at its place
        // in the row-major layout; a shrink is undoable.
        void OnExplicitDimensionChanged(int position, int oldCount);
        // The number of element definitions the flow dimensions need over the
        // stock's dimension definitions.
        int CorrespondingElementDefinitionCount() const;
        static int FlowElementDefinitionCount(int indexOp, int elements);
        // The block of flow elements that element definition `index` covers,
        // over dimensions of the counts given: a mixed-radix number whose
        // last digit belongs to the last dimension (operators 0 and 4 a
        // digit of its count, 2 and 3 of base 2, operator 1 none).
        static void ElementBoundsOf(
            const QVector<int>& counts, const FlowDimensionDefinitions& operators, int index, ElementBounds& bounds);
        // Whether an element definition names the variable (before the
        // compile: the flow's own tokens).
        bool HasFlow(const XkNamedVariable& variable) const;
        // The flow is about to be deleted: it, its element list and its
        // element definitions leave the error records and their sources.
        void WhenDeleted();

    private:
        // The main chunk cleared; one sub-chunk per element of the
        // dimensions in braced form, none in plain form.
        void ShapeChunks(const XkDimensions& dimensions);
        // Compiles every element definition, then decides how the flow
        // integrates (kernel/simulation/XkVariableLevel.cpp).
        void RefreshElements();
        void ReadFlowDimensions(XkVariableDefinition& level, const XkToken* first, const XkToken* end);
        // Keeps the row-major layout while the count along one dimension
        // goes from oldCount to newCount, inner element definitions per
        // position of it and total in all afterwards.
        void AdjustElements(int total, int newCount, int oldCount, int inner);
        void DistributeElements(const XkToken* first, const XkToken* end, bool composite);

        int m_Number;
        XkToken::WhiteSpaceAndAttrib m_LeadingSpace;
        XkFunction::Chunks m_Chunks;
        FlowElementDefinitions m_Elements;
        FlowDimensionDefinitions m_FlowDimensions;
        uint32_t m_PropertyBits = 0;
        XkValue m_Value;
    };

    // Copies of a value in which the integration methods keep their stage
    // results: slot 0 is the value itself (shared), slots 1 to n private
    // copies of it (XkAutoIntegrator.cpp).
    class IntegrationData
    {
    public:
        void Allocate(const XkValue& value, int n);
        void Free() { m_Slots.clear(); }
        int Count() const { return int(m_Slots.size()); }
        XkValue& operator[](int i) { return m_Slots[size_t(i)]; }

    private:
        std::vector<XkValue> m_Slots;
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
            // Deletes the flow definition at the index; the later ones move
            // up (kernel/simulation/XkVariableLevel.cpp).
            void Remove(int index);
            // Hands the flows to the integrator by flow category, and the
            // stock to its lists of continuous and staged levels, when the
            // stock has a value type, value dimensions and well-defined
            // element definitions (kernel/simulation/XkVariableLevel.cpp).
            void CollectChunks(XkVariableDefinition& level, XkIntegrator& integrator);
            void DeleteChildren();
            void ClearTokens();
            void OnDestruction();
            bool Welldefined() const;
            bool HasContinuousFlow() const;
            // The union of the flows' property bits (XkKeyDefinition.cpp).
            uint32_t PropertyBits() const;
            void OnVariableBecomeDirty();
            void OnVariableBecomeClean(quint32 reasons);
            // A dimension of the stock that had oldCount elements changed:
            // every flow's element definitions follow it.
            void OnExplicitDimensionChanged(const DimensionDefinition& dimension, int oldCount);
            // The values of every flow follow the stock's (XkFlowDefinition.cpp).
            void CreateValue();
            void ClearValue();
            void SetValueDimensions(const XkDimensions& dimensions, bool removeValue);
            XkVariableDefinition& Whole() const { return *m_pWhole; }
            // The integrator's link through the stocks of one list.
            void* NextLevel = nullptr;
            // While a Runge-Kutta method integrates: the stock's current value
            // (slot 0) and n private copies of it (XkFlowIntegration.cpp).
            void AllocateTempIntegrData(int n);
            void FreeTempIntegrData() { m_Data.Free(); }
            IntegrationData& Data() { return m_Data; }

            // ---- Editing (kernel/simulation/XkVariableLevel.cpp) -----------
            // Every change is an undoable command run in the model's current
            // transaction. A new flow goes to the end: just the variable's
            // name, or the tokens given.
            void AddFlow(const XkNamedVariable& variable, bool inflow);
            void AddFlow(XkTokenlist& tokens, bool inflow);
            // The first inflow (outflow) whose element definitions name the
            // variable; null when there is none.
            FlowDefinition* InflowPtr(const XkNamedVariable& variable) const;
            FlowDefinition* OutflowPtr(const XkNamedVariable& variable) const;
            bool HasInflow(const XkNamedVariable& variable) const { return InflowPtr(variable) != nullptr; }
            bool HasOutflow(const XkNamedVariable& variable) const { return OutflowPtr(variable) != nullptr; }
            bool HasFlow(const XkNamedVariable& variable) const;
            // The variable's flow leaves the other stock's flows and joins
            // these with its text; nothing happens when the other stock has
            // no such flow.
            void MoveInflow(RFlowDefinitions& from, const XkNamedVariable& variable);
            void MoveOutflow(RFlowDefinitions& from, const XkNamedVariable& variable);
            // Removes every flow of that direction that names the variable.
            void RemoveFlow(const XkNamedVariable& variable, bool inflow);

        private:
            XkVariableDefinition* m_pWhole;
            std::vector<std::unique_ptr<FlowDefinition>> m_Flows;
            IntegrationData m_Data;
        };
    };

    // The integral over time of a variable that a table or chart shows
    // cumulated; the integrator adds the variable's value times the time
    // step to it in every step (XkAutoIntegrator.cpp).
    class AutoIntegrator
    {
    public:
        // Told whenever the integral starts again from zero.
        class ResetListener
        {
        public:
            virtual ~ResetListener() = default;
            virtual void OnIntegralReset(AutoIntegrator& integrator) = 0;
        };

        explicit AutoIntegrator(XkVariableDefinition& definition)
            : m_pDefinition(&definition)
        { }
        // The integral: reals in the variable's unit times the horizon's,
        // over the dimensions of the variable's current value.
        void CreateValue(const XkNamedType& horizon);
        // The integration data are made from the integral, which restarts
        // at zero; the listener hears it.
        void AllocateTempIntegrData(int n);
        void FreeTempIntegrData() { m_Data.Free(); }
        const XkValue& Value() const { return m_Value; }
        IntegrationData& Data() { return m_Data; }
        XkVariableDefinition& Definition() const { return *m_pDefinition; }
        void SetResetListener(ResetListener* listener) { m_pListener = listener; }
        // The integrator's link through its auto-integrators.
        void* NextAutoIntegrator = nullptr;

    private:
        XkValue m_Value;
        IntegrationData m_Data;
        XkVariableDefinition* m_pDefinition;
        ResetListener* m_pListener = nullptr;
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
    // The variable's integral, kept while a display shows it cumulated and
    // the integration method is a Runge-Kutta one (XkAutoIntegrator.cpp).
    AutoIntegrator* GetAutoIntegrator() const { return m_AutoIntegrator.get(); }
    bool HasAutoIntegrateClients() const;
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
    // The whole equation: the own tokens while it is undistributed, else
    // the parts written back in the order the grammar reads them, with the
    // white space recorded when it was distributed.
    void GetTokensDeep(XkTokenlist& list) const override;
    // Installs the whole equation (its distribution to the parts follows).
    void SetTokens(const XkTokens& tokens) override;
    void ClearTokens();
    // The whole equation as one token of text to parse later (in the
    // language it is written in) or of serialized text; errors and sources
    // go.
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;
    void SetSerializedText(const QString& text) override;

    // ---- Dirty and clean across the parts ---------------------------------------------
    void BecomeDirtyIfTokensDeep() override;
    void BecomeCleanIfTokensDeep() override;
    void SetDirtyTokensInvalidDeep() override;
    void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from) override;
    void ImplicitSinksBecomeDirty() override;
    void ImplicitSinksBecomeClean(quint32 reasons) override;
    // A circular definition is broken: the parts on it lose their dirty
    // state, and code and value follow (XkElementDefinitions.cpp).
    void BreakIfCircle() override;
    // Set while the code of an element definition is unshared: the dimension
    // part and the automatic type do not follow the element definition.
    static thread_local bool s_UnsharingCode;
    // Set while a forecast is rolled with "copy last element": positions
    // inserted into data take copies of their neighbour instead of empty
    // values (the scenario data follow the same rule).
    static thread_local bool s_RollingForecastGrowByCopying;
    // Rolls the dimensions defined over the horizon to the horizon from
    // start to stop (XkRollForecast.cpp): their types, their text where a
    // literal limit is cut, and the data and element definitions along
    // them, undoably in the model's current transaction. Throws
    // XkTimeDimensionException when a dimension cannot be analysed; every
    // begun notice is ended first.
    void RollForecast(XkNamedVariable& variable, const XkValue& start, const XkValue& startFuture, const XkValue& stop,
        bool clearBefore, bool clearAfter, bool copyLast);

    // ---- Lifecycle --------------------------------------------------------------------------
    void OnDestruction() override;
    void Refresh() override;
    bool RefreshDefinitionProperties() override;
    void PotentialDefinitionPropertyChange();
    // The size of the compiled code of the variable and its flows.
    int CodeSize() const;
    // With one element definition and neither dimension definitions nor a
    // type cast: its answers (above); null and false otherwise.
    XkNamedVariable* GetIdenticalDefiningFlowPtr(bool inflows, QSet<XkNamedVariable*>& levels) const;
    bool IsDefinedEqualTo(const XkNamedVariable& variable) const;
    // The first term on the object among the element definitions.
    XkTokens::RTokens::Term* FindFirstTerm(const XkNamedObject& object) const;
    // A type the definition may use is about to change: the parts whose
    // data lie along types follow it.
    void OnTypeChanging(XkTypeClientNotification& notification);
    void CompileSecondPhase();
    // The element definitions that are not dirty compile their second
    // phase.
    void CompileElementsSecondPhase();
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
    // The decision-maker of a networked game: -1 all players, else the
    // ordinal of a role of the model's role list.
    int DecisionMaker() const { return m_DecisionMaker; }
    void RawSetDecisionMaker(int role) { m_DecisionMaker = role; }
    bool InteractiveInput() const { return m_InteractiveInput; }
    void SetInteractiveInput(bool on) { m_InteractiveInput = on; }
    const XkValue& SavedCompleteValue() const { return m_SavedCompleteValue; }
    void SetSavedCompleteValue(const XkValue& value) { m_SavedCompleteValue = value; }

    // ---- Decisions and interactive input (XkVariableDecisions.h) ---------------------
    // Undoable; in an asymmetric game the clones of the enclosing component
    // follow. Nothing when the decision-maker stays.
    void SetDecisionMaker(int role);
    class SetDecisionMakerCommand;
    // An enclosing component's role selection changed from range.
    void UpdateRoles(const XkNamedObject& selection, const XkRoleRange& range);
    // oldIndexOf[i]: the old ordinal of the role now at position i.
    void OnRoleListReordered(const QVector<int>& oldIndexOf);
    bool DecideByAll(XkNetworkGameType gameType) const;
    // Whether the variable can be a decision input, else false with the
    // reason.
    bool IsValidDecision(
        const XkNamedType& roleList, XkNetworkGameType gameType, int decisionMaker, QString& reason) const;
    // Keeps an unshared copy of the complete value before the first
    // interactive change.
    void SaveCompleteValue();
    // Marks the variable (and the model) as holding interactive input.
    void SetSetInteractiveInput();
    // Writes the interactive changes into the definition (apply) or puts the
    // saved value back; the saved value and the mark go either way.
    void ClearInteractiveInput(bool apply);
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

    // ---- Optimisation edits of the equation (XkTypePart.cpp) ------------------------
    // Each sets a new equation text through the model's undo manager, one
    // undoable edit, written in English with input-definition names.
    // The equation without "minimise" and "maximise".
    void RemoveObjectiveFromEquation();
    // "parameter <value> as <type part>": an optimum kept as the default.
    void SetDefaultOfParameterEquation(const XkValue& value);
    // The value alone.
    void RemoveParameterFromEquation(const XkValue& value);

    // ---- Equation distribution (XkVariableEquation.cpp) ----------------------------
    // Reads the equation with the lexer hints of braces, data lists and
    // cell references.
    void DerivedParse(XkParser& parser, XkTokens& tokens) override;
    // Splits the own tokens into the parts. Never throws: a failure is
    // recorded on the definition, the parts are emptied and the own tokens
    // keep the equation.
    void DistributeTokens();
    // The element list of a scenario copy read straight into a value
    // (XkScenarioData.cpp); false removes that value and leaves the cursor.
    bool ParseScenarioData(const XkToken*& cursor);
    // The data the last successful ParseScenarioData read, held here until
    // the archive variable takes them; null otherwise.
    const XkValue& ScenarioDataValue() const { return m_ScenarioDataValue; }
    // Binds the names still unbound in the own tokens and in every part but
    // the keys.
    void ResolveTokens() override;
    // The index names belong to the dimension part.
    XkNamedObject* FindIndex(const XkObjectName& name, bool prefixed) const override;
    void FindIndices(const QString& text, QList<QPair<XkNamedObject*, int>>& found) const;
    // The white space typed in front of "{", the "|" ending the dimension
    // part, "}" and the "as" of the type cast.
    struct EquationSpaces
    {
        XkToken::WhiteSpaceAndAttrib OpeningBrace;
        XkToken::WhiteSpaceAndAttrib Bar;
        XkToken::WhiteSpaceAndAttrib ClosingBrace;
        XkToken::WhiteSpaceAndAttrib As;
    };
    const EquationSpaces& RecordedSpaces() const { return m_EquationSpaces; }
    // The single walk over the own tokens that DistributeTokens runs.
    class EquationDistributor;

    // ---- Subarray selection text (XkSelectionText.cpp) ------------------------------
    // Appends a reference to the selected block of this variable's cells:
    // the name and one subscript per dimension (the explicit time dimension
    // left out).
    void SelectSubarrayText(XkTokenlist& list, const XkExpressionSelectInfo& selection) const;
    // The same, written for an element definition of the variable whose
    // dimension part is context: subscripts follow that element through the
    // context's index variables where the dimensions match; contextPositions
    // name the element (one per context dimension), row and column its grid
    // cell (-1 without one).
    void SelectSubarrayText(XkTokenlist& list, const XkExpressionSelectInfo& selection,
        const DimensionDefinitions& context, const QVector<int>& contextPositions, int row, int column) const;

    // ---- Element addressing and indirect input (XkElementAddressing.cpp) --------------
    // The element definition that defines the element at value subscripts
    // (one position per value dimension) or along one dimension.
    int ElementDefinitionIndex(const QVector<int>& subscripts) const;
    int ElementDefinitionIndex(int dimension, const XkValue& value) const;
    void ElementDefinitionCounts(QVector<int>& counts) const;
    QString ElementDefinitionKey(int dimension, const XkValue& value, const XkLocaleInfo& language,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate) const;
    ElementDefinition* ElementAtValueIndex(int valueOffset);
    const ElementDefinition* ElementAtValueIndex(int valueOffset) const;
    // The element definition defining exactly the element at the
    // subscripts, or null with the reason (when reason is given).
    ElementDefinition* ElementAtValueSubscriptsPtr(const QVector<int>& subscripts, int& valueOffset, QString* reason);
    // The element definition that receives input typed into the cell at
    // the subscripts when the cell refers to another variable (possibly of
    // that variable, with the subscripts left for it), or null with the
    // reason; null without a reason for a cell that refers to nothing.
    ElementDefinition* IndirectElementDefnitionPtr(QVector<int>& subscripts, int& valueOffset, QString* reason);
    // Whether the element definition at the index defines one element whose
    // code has nothing that changes during a run.
    bool LiteralElement(int index) const;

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
    void GetVariableSources(QSet<XkNamedObject*>& sources, QSet<XkNamedObject*>& flowSources) const override;
    // Adds the variable when one of its value's dimensions is indexed by the
    // index variable.
    void AffectedByIndex(const XkNamedObject& index, QSet<XkNamedObject*>& affected) const;
    // Hands the code chunks to the integrator before a run: a scenario's
    // copy only tells whether the run is dynamic, a template only drops its
    // values; code that must not run between steps loses the bits that would
    // run it there.
    void CollectChunks(XkIntegrator& integrator) override;
    // Clears the walk marks of its chunks and its flows' before the model's
    // code is collected again.
    void InitSortChunks() override;
    // Makes (or drops) the variable's integral as the collection of its
    // chunks does under the integration method of that index; null when
    // none is kept (XkAutoIntegrator.cpp).
    AutoIntegrator* PrepareAutoIntegrator(int methodIndex);
    // Moves the staged stocks of the special stocks that its element code
    // owns one stage on; unless list is 1, their staged inputs too
    // (kernel/simulation/XkFlowIntegration.cpp).
    void NextStageSpecialStock(int list);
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
    // Undoes the sorting of element definitions into sparse-key order: the
    // key definitions come back from their stored texts and every row of
    // element definitions goes back to the key that owned it.
    class UndoMatchSparseCommand;
    // The sparse keys of the key part over the value dimensions (in key
    // definition order). Errors are thrown as XkCompilerException located
    // in the key definition at fault.
    XkDimensions::SparseOffsets MatchSparseKeys();
    // Records a changed sparse layout as the value dimensions as they stand
    // (stored tuples included), an explicit history dimension split off.
    void RecordSparseDimensions(const XkDimensions& dimensions)
    {
        RecordValueDimensions(dimensions, HasExplicitHistory());
    }

    // ---- Data following list-type changes (XkVariableListChanges.cpp) ---------------
    // The value grows by count positions at first along the dimension. New
    // positions take the packed elements when given (the inverse of a
    // deletion); else, with grow (or while a forecast roll grows by
    // copying), a copy of the neighbouring position at either end; else the
    // type part's scalar default element; else they stay empty. Records
    // the deletion that undoes it. Nothing without a value.
    void AdjustInsertValueElements(XkUndoManager& manager, int dimension, int first, int count, bool discard, bool grow,
        const QByteArray& packed = QByteArray());
    // The value loses count positions at first along the dimension; unless
    // discard or grow is set the inverse keeps the removed elements packed.
    void AdjustDeleteValueElements(
        XkUndoManager& manager, int dimension, int first, int count, bool discard, bool grow);
    // The count positions from `from` come to stand before position `to`:
    // every block along the dimension is rotated in place.
    void AdjustMoveValueElements(XkUndoManager& manager, int dimension, int to, int from, int count);
    // Rotates the value elements at base + step * i, i in [first, last), so
    // that the one at middle comes first.
    void SwapValues(int first, int middle, int last, int base, int step);

private:
    // Writers of the parts into one equation.
    void WriteDimensionPart(XkTokenlist& list) const;
    // The data of a scenario copy read as a value, as a literal list.
    void WriteScenarioData(XkTokenlist& list) const;
    void WriteElementPart(XkTokenlist& list) const;
    void WriteFlowPart(XkTokenlist& list) const;
    // A variable of an old model whose element definitions are one number
    // each: its data go into a data array.
    bool HoldsOldLiteralArray() const;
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
    // Element definitions laid out for the dimension definitions' previous
    // counts, grown or cut dimension by dimension at the end of each block;
    // false when the layout is not the previous one.
    bool ReshapeElementDefinitions(qint64 needed);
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
    std::unique_ptr<AutoIntegrator> m_AutoIntegrator;
    XkFunction::Chunks m_Chunks;
    XkValue m_Value;
    XkValue m_CurrentStepValue;
    uint32_t m_PropertyBits = 0;
    int m_StageBits = 0;
    int m_DecisionMaker = -1;
    bool m_InteractiveInput = false;
    XkValue m_SavedCompleteValue;
    XkValue m_ScenarioDataValue; // see ScenarioDataValue()
    quint8 m_ErrorIgnoreFlags = 0;
    bool m_ExplicitHistory = false;
    EquationSpaces m_EquationSpaces;
};
